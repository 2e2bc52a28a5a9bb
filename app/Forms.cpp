#include "app/Forms.h"

#include "app/Unit1.h"
#include "app/Unit2.h"
#include "guidance/Unit4.h"
#include "platform/Accessibility.h"
#include "platform/ImageBox.h"
#include "preview/Unit3.h"
#include "resources/BuiltInPicture.h"
#include "settings/DataPaths.h"
#include "settings/SettingsKey.h"
#include "settings/SoundCues.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QPointer>
#include <QTimer>
#include <QTranslator>
#include <QWindow>

namespace {

// Runs `then` once, after `window` has first been drawn on the screen (exposed).
class AfterFirstDrawing final : public QObject
{
public:
    AfterFirstDrawing(QWindow *window, void (*then)())
        : QObject(window)
        , m_then(then)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Expose) {
            QTimer::singleShot(0, m_then); // after the drawing this event brings
            deleteLater();
        }
        return false;
    }

private:
    void (*m_then)();
};

// What the splash window need not wait for.
void afterSplash()
{
    QApplication::setWindowIcon(programIcon());
    // The cues load into the sound server, so that even the first of each starts at once; the
    // cue thread does that while the preview pages are built here.
    prepareCues(SettingsKey());
    Form2->buildPreviewPages(); // ready before the main window shows
}

} // namespace

void createForms()
{
    platform::installAccessibility();
    platform::ImageBox::setBuiltInPictureReader(builtInPicture);
    Form1 = new TForm1;
    Form1->Image1->setAccessibleName(QStringLiteral("Lumeno (skin)")); // the splash banner
    Form2 = new TForm2;
    Form3 = new TForm3;
    Form4 = new TForm4;
}

int runForms()
{
    // A box of the main window's creation read past the splash's time has seen the hand-over
    // already (the main window showing, the splash's timer off): the splash does not come back.
    if (Form1->Timer1->isActive()) {
        Form1->winId(); // makes its window, watched before it is first drawn
        new AfterFirstDrawing(Form1->windowHandle(), afterSplash);
        Form1->show();
    } else {
        QTimer::singleShot(0, afterSplash);
    }
    return QApplication::exec();
}

void destroyForms()
{
    delete Form4;
    delete Form3;
    delete Form2;
    delete Form1;
    Form4 = nullptr;
    Form3 = nullptr;
    Form2 = nullptr;
    Form1 = nullptr;
}

void loadBuiltInPictures()
{
    Q_INIT_RESOURCE(resources);
}

bool loadQtTranslation()
{
    // Only the widgets' catalogue: the program shows no text of Qt's other modules, and the
    // combined "qt_ru" would open one file per module at every start.
    static QPointer<QTranslator> translator; // goes with the application
    if (translator)
        return true;
    auto *candidate = new QTranslator(QCoreApplication::instance());
    if (!candidate->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete candidate;
        return false;
    }
    QCoreApplication::installTranslator(candidate);
    translator = candidate;
    return true;
}

QFont programFont()
{
    // The windows are laid out for Tahoma. Linux desktops rarely have it, but Wine's own
    // metric-compatible Tahoma (Debian's fonts-wine) is usually there, as QIP runs under Wine.
    static const bool tahomaLoaded = [] {
        for (const char *file : {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"})
            QFontDatabase::addApplicationFont(QString::fromLatin1(file));
        return true;
    }();
    Q_UNUSED(tahomaLoaded);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    return font;
}

QIcon programIcon()
{
    // Read when a window first needs it: when it is shown.
    return builtInIcon({QStringLiteral(":/pictures/icon.png"), QStringLiteral(":/pictures/icon256.png")});
}
