// On a screen scaled by two the built-in pictures come from their twice-size drawings and show
// at their usual size, sharp, still read without Qt's image plugins.

#include "app/Forms.h"
#include "app/Unit1.h"
#include "app/Unit2.h"
#include "platform/ImageBox.h"
#include "resources/BuiltInPicture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WindowSuite.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QTest>

#include <memory>

namespace {

QImage readPng(const QString &path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace

class HighDensityTest : public WindowSuite
{
    Q_OBJECT

private slots:
    void init();
    void everyPictureHasATwiceSizeDrawing();
    void picturesComeSharpAtTheirUsualSize_data();
    void picturesComeSharpAtTheirUsualSize();
    void windowsDrawTheSharpPictures_data();
    void windowsDrawTheSharpPictures();

private:
};

void HighDensityTest::init()
{
    QCOMPARE(qApp->devicePixelRatio(), 2.0);
    WindowSuite::init();
    createForms();
}

void HighDensityTest::everyPictureHasATwiceSizeDrawing()
{
    int pictures = 0;
    for (const QString &folder : {QStringLiteral(":/pictures"), QStringLiteral(":/glyphs")}) {
        for (QDirIterator it(folder); it.hasNext();) {
            const QString path = it.next();
            if (path.endsWith(QLatin1String("@2x.png")) || path.endsWith(QLatin1String("icon256.png")))
                continue; // the large icon is for the desktop, which scales it itself
            ++pictures;
            QString sharp = path;
            sharp.insert(sharp.size() - 4, QLatin1String("@2x"));
            QVERIFY2(QFile::exists(sharp), qPrintable(sharp));
            QCOMPARE(readPng(sharp).size(), readPng(path).size() * 2);
        }
    }
    QVERIFY(pictures > 50);
}

void HighDensityTest::picturesComeSharpAtTheirUsualSize_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("button face") << QStringLiteral(":/pictures/face_grin.png");
    QTest::newRow("splash banner") << QStringLiteral(":/pictures/splash.png");
    QTest::newRow("mock-up glyph") << QStringLiteral(":/glyphs/SpeedButton6.png");
}

void HighDensityTest::picturesComeSharpAtTheirUsualSize()
{
    QFETCH(QString, path);
    const QPixmap picture = builtInPicture(path.toLatin1().constData());
    QCOMPARE(picture.devicePixelRatio(), 2.0);
    QCOMPARE(picture.deviceIndependentSize().toSize(), readPng(path).size());
    QCOMPARE(picture.size(), readPng(path).size() * 2);
}

void HighDensityTest::windowsDrawTheSharpPictures_data()
{
    QTest::addColumn<bool>("stretched");
    QTest::newRow("at its own size") << false;
    QTest::newRow("stretched") << true;
}

// The splash banner fills its control: on the screen it is the twice-size drawing, pixel for
// pixel, and drawing it stretched to the same size changes nothing.
void HighDensityTest::windowsDrawTheSharpPictures()
{
    QFETCH(bool, stretched);
    Form1->Image1->setStretch(stretched);
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    QVERIFY2(!maps.readAll().contains("/imageformats/"), "an image plugin was loaded");

    const QImage shown = Form1->Image1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage drawing = readPng(QStringLiteral(":/pictures/splash@2x.png")).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), drawing.size());
    if (!stretched) {
        QCOMPARE(shown, drawing);
        return;
    }
    // Smooth scaling to the same size may round a channel by one.
    for (int y = 0; y < drawing.height(); y += 7) {
        for (int x = 0; x < drawing.width(); x += 7) {
            const QRgb a = shown.pixel(x, y), b = drawing.pixel(x, y);
            QVERIFY2(qAbs(qRed(a) - qRed(b)) <= 2 && qAbs(qGreen(a) - qGreen(b)) <= 2 && qAbs(qBlue(a) - qBlue(b)) <= 2,
                     qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }
    }
}

int main(int argc, char *argv[])
{
    qputenv("QT_SCALE_FACTOR", "2"); // a screen scaled by two, before the application starts
    QApplication application(argc, argv);
    HighDensityTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_highdensity.moc"
