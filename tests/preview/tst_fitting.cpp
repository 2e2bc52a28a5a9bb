// Picture fitting on the main-window and chat-window previews: the buttons, the stored values
// read back at the next start, a store that cannot be written, and what the pictures look like
// stretched and at their own size.

#include "tests/preview/PreviewFixture.h"

#include "platform/Registry.h"
#include "tests/support/FileChecks.h"
#include "tests/support/WindowSuite.h"

using namespace previewFixture;

namespace {

// The fitting the window shows, one word per pair: "stretched" or "natural" when its images and
// its two buttons agree, otherwise what disagrees.
QString pairState(const QList<platform::ImageBox *> &images, QPushButton *on, QPushButton *off)
{
    // The first image sets the reference fitting and every other image in the list must match it,
    // so callers pass at least one image.
    bool stretched = images.first()->stretch();
    for (platform::ImageBox *image : images)
        if (image->stretch() != stretched)
            return QStringLiteral("images disagree");
    // The pair reads as consistent only when exactly one button is enabled and the off button is
    // the enabled one exactly when the images are stretched. For example, stretched images with on
    // disabled and off enabled give "stretched", while both buttons enabled give a message naming
    // both button states.
    if (on->isEnabled() == off->isEnabled() || off->isEnabled() != stretched)
        return QStringLiteral("buttons %1/%2 with %3 images")
            .arg(on->isEnabled())
            .arg(off->isEnabled())
            .arg(stretched ? "stretched" : "natural");
    return stretched ? QStringLiteral("stretched") : QStringLiteral("natural");
}

// Joins both windows into the form the data rows use, such as "main stretched, chat natural". The
// chat side reads as stretched or natural only when both of its images and its two buttons agree.
QString shownFitting()
{
    return QStringLiteral("main %1, chat %2")
        .arg(pairState({Form2->Image10}, Form2->Button16, Form2->Button17),
             pairState({Form2->Image15, Form2->Image18}, Form2->Button18, Form2->Button19));
}

// Reads the stored values back in the same wording as shownFitting, so one expected string checks
// both the window and the store.
QString storedFitting(const TestEnvironment &env)
{
    const auto word = [&env](const QString &value) {
        // A missing value reads as natural and "yes" as stretched. Any other stored text comes
        // back as "data " plus that text, so an unexpected value fails the comparison and shows
        // what was stored.
        if (!env.hasSetting(value))
            return QStringLiteral("natural");
        return env.setting(value) == QStringLiteral("yes") ? QStringLiteral("stretched")
                                                           : QStringLiteral("data ") + env.setting(value);
    };
    return QStringLiteral("main %1, chat %2").arg(word(SettingsValue::PodgonGlav), word(SettingsValue::PodgonMsg));
}

QPushButton *fittingButton(const QString &name)
{
    // findChild gives null for an unknown name, and callers click the result at once, so every
    // button name in the data rows must exist on Form2.
    return Form2->findChild<QPushButton *>(name);
}

// The store becomes a file below a file: it cannot be opened, so writes fail.
void breakTheStore(const TestEnvironment &env)
{
    writeFile(env.root() + QStringLiteral("/blocker"), "not a folder");
    platform::Registry::setStoreFile(env.root() + QStringLiteral("/blocker/settings.ini"));
}

bool near(QRgb a, QRgb b)
{
    // Each colour channel may differ by up to 8 while alpha must match exactly. For example, red
    // 100 against 108 passes, but 100 against 109 fails.
    return qAbs(qRed(a) - qRed(b)) <= 8 && qAbs(qGreen(a) - qGreen(b)) <= 8 && qAbs(qBlue(a) - qBlue(b)) <= 8
        && qAlpha(a) == qAlpha(b);
}

// Points inside each corner of an area of `size`.
QList<QPoint> cornersOf(QSize size)
{
    // The points are inset 3 from the left and top and 4 from the right and bottom. For a 188x300
    // area they are (3,3), (184,3), (3,296) and (184,296), in the order top-left, top-right,
    // bottom-left, bottom-right. largePicture relies on that order.
    const int right = size.width() - 4;
    const int bottom = size.height() - 4;
    return {{3, 3}, {right, 3}, {3, bottom}, {right, bottom}};
}

} // namespace

class FittingTest : public WindowSuite
{
    Q_OBJECT

private slots:
    void initTestCase() { loadBuiltInPictures(); }

    void buttonsStoreTheFittingForTheNextStart_data();
    void buttonsStoreTheFittingForTheNextStart();
    void failedWriteChangesNothing_data();
    void failedWriteChangesNothing();
    void failedDeleteIsIgnored_data();
    void failedDeleteIsIgnored();

    void stretchingBelongsToTheImage();
    void largePicture_data();
    void largePicture();
    void smallPictureAtItsOwnSizeLeavesTheRestUncovered();

private:
    void restart();
};

void FittingTest::restart()
{
    // Rebuilding the forms means the fitting shown afterwards can only come from the store, not
    // from widget state left behind by the click.
    destroyForms();
    createForms();
    Form2->buildPreviewPages(); // as right after the splash is first drawn
    Form2->show();
    // The window must be exposed before its images and buttons are read.
    QVERIFY(QTest::qWaitForWindowExposed(Form2));
}

void FittingTest::buttonsStoreTheFittingForTheNextStart_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    // The expected strings use the shownFitting and storedFitting format. "before" is what the
    // stored values alone give at start; "after" is what the click must give in the window, in the
    // store and after a restart.
    const QString none = QStringLiteral("main natural, chat natural");
    const QString mainOnly = QStringLiteral("main stretched, chat natural");
    const QString chatOnly = QStringLiteral("main natural, chat stretched");
    const QString both = QStringLiteral("main stretched, chat stretched");
    // Button16 and Button17 turn the main fitting on and off, and Button18 and Button19 do the
    // same for chat. The last two rows check that a click leaves the other window's value as it
    // was.
    QTest::newRow("main on") << QStringList{} << "Button16" << none << mainOnly;
    QTest::newRow("main off") << QStringList{"PodgonGlav"} << "Button17" << mainOnly << none;
    QTest::newRow("chat on") << QStringList{} << "Button18" << none << chatOnly;
    QTest::newRow("chat off") << QStringList{"PodgonMsg"} << "Button19" << chatOnly << none;
    QTest::newRow("main on beside chat") << QStringList{"PodgonMsg"} << "Button16" << chatOnly << both;
    QTest::newRow("chat off beside main") << QStringList{"PodgonGlav", "PodgonMsg"} << "Button19" << both << mainOnly;
}

void FittingTest::buttonsStoreTheFittingForTheNextStart()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, button);
    QFETCH(QString, before);
    QFETCH(QString, after);
    // The values are written before start, so the window finds them when it reads the store at
    // start-up.
    for (const QString &value : stored)
        m_env->setSetting(value);
    startWithDemoQip(*m_env, true);
    QCOMPARE(shownFitting(), before);

    // The buttons work with the page's tab hidden and nothing loaded.
    QVERIFY(!isTabShown(Form2->TabSheet3) && !isTabShown(Form2->TabSheet4));
    fittingButton(button)->click();
    QCOMPARE(shownFitting(), after);
    // The store must already hold the new value right after the click, not at some later point.
    QCOMPARE(storedFitting(*m_env), after);
    // A click plays no sound and opens no message box.
    QVERIFY(m_env->sounds().isEmpty());
    QVERIFY(m_env->dialogs().boxes().isEmpty());

    // Only the stored value can carry the fitting across a restart, so this checks that it was
    // read back.
    restart();
    QCOMPARE(shownFitting(), after);
}

void FittingTest::failedWriteChangesNothing_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("value");
    QTest::newRow("main") << "Button16"
                          << "PodgonGlav";
    QTest::newRow("chat") << "Button18"
                          << "PodgonMsg";
}

void FittingTest::failedWriteChangesNothing()
{
    QFETCH(QString, button);
    QFETCH(QString, value);
    startWithDemoQip(*m_env);
    // The store is broken only after start, so start-up reads work and only the click's write
    // fails.
    breakTheStore(*m_env);

    fittingButton(button)->click();
    const QStringList errors = errorsShown(*m_env);
    // Exactly one error is shown, and it names the value that could not be written, PodgonGlav for
    // the main row.
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains(value), qPrintable(errors[0]));
    // The failed write leaves both windows natural, with images and buttons unchanged.
    QCOMPARE(shownFitting(), QStringLiteral("main natural, chat natural"));
}

void FittingTest::failedDeleteIsIgnored_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("after");
    QTest::newRow("main") << "Button17"
                          << "main natural, chat stretched";
    QTest::newRow("chat") << "Button19"
                          << "main stretched, chat natural";
}

void FittingTest::failedDeleteIsIgnored()
{
    QFETCH(QString, button);
    QFETCH(QString, after);
    // Both values start set, so each off button has something to remove. Once the store is broken,
    // the click must still make its own window natural without any message box, and the other
    // window stays stretched.
    m_env->setSetting(SettingsValue::PodgonGlav);
    m_env->setSetting(SettingsValue::PodgonMsg);
    startWithDemoQip(*m_env);
    breakTheStore(*m_env);

    fittingButton(button)->click();
    QVERIFY(m_env->dialogs().boxes().isEmpty());
    QCOMPARE(shownFitting(), after);
}

void FittingTest::stretchingBelongsToTheImage()
{
    const QString root = startWithDemoQip(*m_env);
    // Opening the page first gives Image10 its laid-out size before that size is read.
    Form2->PageControl1->setCurrentWidget(Form2->TabSheet3);
    platform::ImageBox *list = Form2->Image10;
    const QSize area = list->size();
    const QImage builtIn = pictureOf(list);
    // The built-in strip must be shorter than a quarter of the area, so the bottom test point lies
    // well outside it at natural size.
    QVERIFY(builtIn.height() < area.height() / 4);

    // At its own size the built-in strip covers the top rows only.
    QImage shown = paintedBy(list);
    // At natural size, (10,2) comes straight from the picture, while a point near the bottom is
    // fully transparent.
    QCOMPARE(shown.pixel(10, 2), builtIn.pixel(10, 2));
    QCOMPARE(qAlpha(shown.pixel(10, area.height() - 4)), 0);

    // Fitting on before any skin picture: the built-in picture fills the area.
    Form2->Button16->click();
    shown = paintedBy(list);
    // Stretching ignores the aspect ratio, so the reference is the picture scaled to the whole
    // area. Corners are compared with near, which tolerates small smoothing differences.
    const QImage scaled = builtIn.scaled(area, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    for (const QPoint &at : cornersOf(area))
        QVERIFY2(near(shown.pixel(at), scaled.pixel(at)),
                 qPrintable(QStringLiteral("at %1,%2").arg(at.x()).arg(at.y())));

    // A picture loaded afterwards is stretched too.
    chooseSkin(QStringLiteral("Aurora.VX"));
    Form3->Button1->click();
    const QImage aurora = bitmapFile(packageOf(root, QStringLiteral("Aurora.VX/clbg.bmp")));
    // A picture exactly the area's size would look the same stretched or not, so the skin picture
    // must differ in size.
    QVERIFY(aurora.size() != area);
    shown = paintedBy(list);
    const QImage auroraScaled = aurora.scaled(area, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    for (const QPoint &at : cornersOf(area))
        QVERIFY2(near(shown.pixel(at), auroraScaled.pixel(at)),
                 qPrintable(QStringLiteral("at %1,%2").arg(at.x()).arg(at.y())));
}

void FittingTest::largePicture_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("fittingOn");
    QTest::newRow("contact list") << "Image10"
                                  << "clbg.bmp"
                                  << "Button1"
                                  << "Button16";
    // The message history and typing area rows share msgbg.bmp and the same two buttons, so one
    // chat picture and one fitting button serve both images.
    QTest::newRow("message history") << "Image15"
                                     << "msgbg.bmp"
                                     << "Button2"
                                     << "Button18";
    QTest::newRow("typing area") << "Image18"
                                 << "msgbg.bmp"
                                 << "Button2"
                                 << "Button18";
}

void FittingTest::largePicture()
{
    QFETCH(QString, image);
    QFETCH(QString, file);
    QFETCH(QString, choice);
    QFETCH(QString, fittingOn);
    const QString root = startWithDemoQip(*m_env);
    auto *box = Form2->findChild<platform::ImageBox *>(image);
    // The picture is checked below to be more than twice the area in each direction. At natural
    // size, every corner point of the area therefore falls inside the picture's top-left quarter.
    const QSize picture(1200, 900);
    // The picture goes into a new Big.VX package under the file name that the row's window loads.
    writeFile(packageOf(root, QStringLiteral("Big.VX/")) + file, encoded(quarters(picture)));
    chooseSkin(QStringLiteral("Big.VX"));
    Form3->findChild<QPushButton *>(choice)->click();
    QVERIFY(errorsShown(*m_env).isEmpty());
    const QSize area = box->size();
    QVERIFY(area.width() * 2 < picture.width() && area.height() * 2 < picture.height());

    // At its own size only the top-left quarter shows, cut off at the right and bottom.
    QImage shown = paintedBy(box);
    for (const QPoint &at : cornersOf(area))
        QCOMPARE(QColor(shown.pixel(at)), QuarterColours[0]);

    // Stretched, the whole picture is squeezed into the area.
    Form2->findChild<QPushButton *>(fittingOn)->click();
    shown = paintedBy(box);
    const QList<QPoint> corners = cornersOf(area);
    // Once stretched, each corner lands in its own quarter, and corner i is compared with
    // QuarterColours[i], so the two lists must share one order.
    for (int i = 0; i < corners.size(); ++i)
        QCOMPARE(QColor(shown.pixel(corners[i])), QuarterColours[i]);
}

void FittingTest::smallPictureAtItsOwnSizeLeavesTheRestUncovered()
{
    const QString root = startWithDemoQip(*m_env);
    // The picture is a single colour of 20x12, so any pixel it covers must equal small.pixel(0,
    // 0).
    const QImage small = filled(QSize(20, 12), QColor(10, 120, 200));
    writeFile(packageOf(root, QStringLiteral("Small.VX/clbg.bmp")), encoded(small));
    chooseSkin(QStringLiteral("Small.VX"));
    Form3->Button1->click();
    platform::ImageBox *list = Form2->Image10;

    QImage shown = paintedBy(list);
    // (19,11) is the picture's last pixel, so the picture sits at the top-left at its own size.
    // (20,5) and (5,12) lie one pixel past its right and bottom edges and must be transparent.
    QCOMPARE(shown.pixel(19, 11), small.pixel(0, 0));
    QCOMPARE(qAlpha(shown.pixel(20, 5)), 0);
    QCOMPARE(qAlpha(shown.pixel(5, 12)), 0);
    QCOMPARE(qAlpha(shown.pixel(list->width() - 4, list->height() - 4)), 0);

    Form2->Button16->click();
    shown = paintedBy(list);
    // Scaling a single colour keeps that colour, so an exact match holds at every corner.
    for (const QPoint &at : cornersOf(list->size()))
        QCOMPARE(shown.pixel(at), small.pixel(0, 0));
}

QTEST_MAIN(FittingTest)
#include "tst_fitting.moc"
