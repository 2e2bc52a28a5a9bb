#pragma once

// Helpers shared by the preview tests: a copy of the demo QIP folder as the stored root, the
// windows created as at start, skin packages and bitmaps made on the spot, and looks at pictures.

#include "app/Forms.h"
#include "app/Unit2.h"
#include "platform/ImageBox.h"
#include "platform/Paths.h"
#include "preview/Unit3.h"
#include "settings/DataPaths.h"
#include "settings/SettingsKey.h"
#include "tests/support/BitmapFiles.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WindowSuite.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTabWidget>
#include <QTest>

namespace previewFixture {

// The demo QIP folder's copy, stored as the QIP root; the windows created as at start with the
// main window shown; what start-up showed and played is forgotten. Returns the root.
inline QString startWithDemoQip(TestEnvironment &env, bool sound = false)
{
    const QString root = env.copyDemoQip();
    env.setSetting(SettingsValue::Dir, root);
    if (sound)
        env.setSetting(SettingsValue::Sound);
    startProgram(env);
    return root;
}

// The same, with the demo folder at "C:\Program Files\QIP" on Wine's drive C and the program's
// own text table, as a user would have it. Returns the root as the program names it.
inline QString startWithDemoQipOnDriveC(TestEnvironment &env)
{
    env.copyDemoQip(QDir(env.root()).relativeFilePath(env.driveC() + QStringLiteral("/Program Files/QIP")));
    QFile::copy(QStringLiteral(LUMENO_SOURCE_DIR "/data/Lumeno.INI"), env.textTableFile());
    const QString root = QStringLiteral("C:\\Program Files\\QIP");
    env.setSetting(SettingsValue::Dir, root);
    startProgram(env);
    return root;
}

inline QString packageOf(const QString &root, const QString &skin)
{
    return root + Staging + QLatin1Char('/') + skin;
}

// The name the user has in the catalogue's box, as the chooser reads it.
inline void chooseSkin(const QString &skin)
{
    Form2->ComboBox1->setEditText(skin);
}

inline QByteArray encoded(const QImage &image, const char *format = "BMP")
{
    return bitmapFiles::encoded(image, format);
}

inline QImage filled(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Red, green, blue and yellow quarters, left to right and top to bottom.
inline const QList<QColor> QuarterColours{Qt::red, Qt::green, Qt::blue, Qt::yellow};

inline QImage quarters(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    const int w = size.width() / 2;
    const int h = size.height() / 2;
    painter.fillRect(0, 0, w, h, QuarterColours[0]);
    painter.fillRect(w, 0, size.width() - w, h, QuarterColours[1]);
    painter.fillRect(0, h, w, size.height() - h, QuarterColours[2]);
    painter.fillRect(w, h, size.width() - w, size.height() - h, QuarterColours[3]);
    return image;
}

// A picture as compared in the tests: 32-bit, opaque pixels as they are.
inline QImage comparable(const QImage &image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}

inline QImage pictureOf(const platform::ImageBox *box)
{
    return comparable(box->picture().toImage());
}

inline QImage bitmapFile(const QString &nativePath)
{
    return comparable(QImage(nativePath, "BMP"));
}

// What the image control paints on its own, over nothing: pixels it leaves are transparent.
inline QImage paintedBy(platform::ImageBox *box)
{
    return comparable(box->grab().toImage());
}

inline bool isTabShown(QWidget *page)
{
    return Form2->PageControl1->isTabVisible(Form2->PageControl1->indexOf(page));
}

inline QWidget *activePage()
{
    return Form2->PageControl1->currentWidget();
}

// The texts of the error boxes shown so far.
inline QStringList errorsShown(TestEnvironment &env)
{
    return env.dialogs().texts(ScriptedDialogs::Box::Exception);
}

} // namespace previewFixture
