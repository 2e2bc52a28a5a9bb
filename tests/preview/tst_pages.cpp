// The three preview pages as laid out in the main window at its designed size and wider, and a
// screenshot of each, dressed in a demo skin, kept for the README (docs/screenshots/ in the build
// folder).

#include "resources/BuiltInPicture.h"
#include "tests/preview/PreviewFixture.h"
#include "tests/support/Pointer.h"
#include "tests/support/WindowSuite.h"

#include <QAbstractButton>
#include <QWindow>

using namespace previewFixture;

namespace {

// init sets this size before every test, and screenshots checks that the window still has it when
// it grabs.
const QSize DesignedSize(653, 444);

QRect geometryIn(const QWidget *widget, const QWidget *ancestor)
{
    // mapTo needs ancestor to be an ancestor of widget, and the result is widget's rectangle in
    // ancestor's coordinates.
    return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

// Opening a page lays it out when the event loop next runs.
void settle()
{
    QCoreApplication::processEvents();
    // A second pass handles events posted while the first pass was running.
    QCoreApplication::processEvents();
}

void resizeMainWindow(QSize size)
{
    Form2->resize(size);
    // The resize may not take effect at once, so QTRY_COMPARE polls until the size matches or the
    // timeout runs out.
    QTRY_COMPARE(Form2->size(), size);
    settle();
}

QString screenshotFolder()
{
    // cleanPath folds the "..", giving a docs/screenshots folder beside the built program's
    // folder.
    return QDir::cleanPath(QStringLiteral(LUMENO_BUILT_PROGRAM_DIR "/../docs/screenshots"));
}

} // namespace

class PagesTest : public WindowSuite
{
    Q_OBJECT

private slots:
    void initTestCase() { loadBuiltInPictures(); }
    void init()
    {
        // Every test starts from the demo on drive C with Aurora.VX chosen and the window at
        // DesignedSize.
        WindowSuite::init();
        startWithDemoQipOnDriveC(*m_env);
        chooseSkin(QStringLiteral("Aurora.VX"));
        resizeMainWindow(DesignedSize);
    }
    void cleanup()
    {
        // Errors are collected before the base cleanup and checked after it, because a failing
        // QVERIFY2 returns early and would otherwise skip WindowSuite::cleanup.
        const QStringList errors = errorsShown(*m_env);
        WindowSuite::cleanup();
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    }

    void designedPageArea();
    void mainWindowMockupFillsItsColumn();
    void chatMockupKeepsItsWidthBesideTheFittingGroup_data();
    void chatMockupKeepsItsWidthBesideTheFittingGroup();
    void otherWindowsAsPlaced();
    void mockupButtonsShowTheirGlyphs_data();
    void mockupButtonsShowTheirGlyphs();
    void screenshots_data();
    void screenshots();
};

void PagesTest::designedPageArea()
{
    QCOMPARE(Form2->PageControl1->size(), QSize(474, 360));
    // The pages add nothing to the window's smallest size.
    QVERIFY(Form2->minimumSizeHint().width() <= DesignedSize.width());
    QVERIFY(Form2->minimumSizeHint().height() <= DesignedSize.height());
}

void PagesTest::mainWindowMockupFillsItsColumn()
{
    Form3->Button1->click();
    settle();
    QWidget *page = Form2->TabSheet3;
    // The main-window mock-up is a column 188 wide at the page's left edge, running the page's
    // full height.
    QCOMPARE(geometryIn(Form2->GroupBox1, page), QRect(0, 0, 188, page->height()));

    // The list picture fills the room between the toolbar and the spacer above the bottom bar,
    // with the frame over the same area.
    QWidget *list = Form2->Panel4;
    const QRect area = geometryIn(Form2->Image10, list);
    QCOMPARE(geometryIn(Form2->Bevel1, list), area);
    // Panel5 is a strip 20 high at the top of Panel4 and Panel6 is 44 high at its bottom. Panel20
    // starts at area.bottom() + 1, because QRect::bottom is top + height - 1.
    QCOMPARE(geometryIn(Form2->Panel5, list), QRect(0, 0, list->width(), 20));
    QCOMPARE(area.top(), 20);
    QCOMPARE(area.width(), list->width());
    QCOMPARE(geometryIn(Form2->Panel20, list), QRect(0, area.bottom() + 1, list->width(), 5));
    QCOMPARE(geometryIn(Form2->Panel6, list), QRect(0, list->height() - 44, list->width(), 44));
    QCOMPARE(Form2->SpeedButton5->size(), QSize(23, 20));
    QCOMPARE(geometryIn(Form2->BitBtn5, Form2->Panel8).right(), Form2->Panel8->width() - 1);

    // Wider and taller, the column keeps its width and the list takes the extra height.
    resizeMainWindow(DesignedSize + QSize(200, 100));
    QCOMPARE(Form2->GroupBox1->width(), 188);
    // All 100 pixels of extra height go to the list picture, while the column width stays fixed.
    QCOMPARE(Form2->Image10->height(), area.height() + 100);
}

void PagesTest::chatMockupKeepsItsWidthBesideTheFittingGroup_data()
{
    QTest::addColumn<int>("extraWidth");
    QTest::newRow("designed size") << 0;
    QTest::newRow("a little wider") << 60;
    QTest::newRow("much wider") << 300;
}

void PagesTest::chatMockupKeepsItsWidthBesideTheFittingGroup()
{
    QFETCH(int, extraWidth);
    Form3->Button2->click();
    resizeMainWindow(DesignedSize + QSize(extraWidth, 0));
    QWidget *page = Form2->TabSheet4;

    // The fitting group is 129 wide against the page's right edge. The chat mock-up is at least
    // 480 wide and otherwise reaches the group's left edge; when group.left is below 480 it keeps
    // 480 and runs under the group.
    const QRect group(page->width() - 129, 0, 129, page->height());
    QCOMPARE(Form2->GroupBox12->geometry(), group);
    QCOMPARE(Form2->GroupBox2->geometry(), QRect(0, 0, qMax(480, group.left()), page->height()));

    // The history takes what the header and the typing half leave; both pictures fill their areas.
    QWidget *history = Form2->Panel14;
    QCOMPARE(Form2->Panel15->height(), 57);
    QCOMPARE(geometryIn(Form2->Image15, history).top(), 57);
    QCOMPARE(geometryIn(Form2->Image15, history).bottom(), history->height() - 1);
    QCOMPARE(geometryIn(Form2->Bevel6, history), geometryIn(Form2->Image15, history));
    QCOMPARE(Form2->Panel32->height(), 155);
    // The typing picture gets the 155-pixel panel less 26 and 59, which is 70 pixels.
    QCOMPARE(Form2->Image18->height(), 155 - 26 - 59);
    QCOMPARE(geometryIn(Form2->Bevel8, Form2->Panel32), geometryIn(Form2->Image18, Form2->Panel32));
    QVERIFY(!Form2->ScrollBar1->isEnabled());
    QVERIFY(Form2->ScrollBar2->isEnabled());
}

void PagesTest::otherWindowsAsPlaced()
{
    Form3->Button3->click();
    settle();
    QCOMPARE(geometryIn(Form2->Image20, Form2->Panel44), QRect(6, 6, 236, 49));
    const QList<QPair<QWidget *, QRect>> placed{
        {Form2->Image21, {8, 16, 160, 17}},   {Form2->Image22, {8, 32, 160, 130}},
        {Form2->Image23, {174, 16, 160, 17}}, {Form2->Image24, {174, 32, 160, 130}},
        {Form2->Image25, {340, 16, 160, 17}}, {Form2->Image26, {340, 32, 160, 130}}};
    // Each image's rectangle is taken relative to GroupBox4, so moving the group as a whole does
    // not change these values.
    for (const auto &[image, rect] : placed)
        QCOMPARE(geometryIn(image, Form2->GroupBox4), rect);
    // The right-hand notification is cut off at the designed size.
    QVERIFY(geometryIn(Form2->GroupBox4, Form2->TabSheet5).right() >= Form2->TabSheet5->width());
}

void PagesTest::mockupButtonsShowTheirGlyphs_data()
{
    QTest::addColumn<QString>("button");
    // Each row is named after the button it checks.
    for (const char *button : {"SpeedButton8", "SpeedButton1", "BitBtn4", "SpeedButton12", "SpeedButton26", "BitBtn8"})
        QTest::newRow(button) << QString::fromLatin1(button);
}

// Each mock-up button shows the glyph named after it, fitted to its designed icon size.
void PagesTest::mockupButtonsShowTheirGlyphs()
{
    QFETCH(QString, button);
    const auto *control = Form2->findChild<QAbstractButton *>(button);
    QVERIFY(control);
    const QIcon glyph(builtInPicture(QStringLiteral(":/glyphs/") + button + QStringLiteral(".png")));
    QVERIFY(!control->icon().isNull());
    // Both icons are rendered at the button's icon size and converted to ARGB32, so only the
    // pixels are compared and not the image format.
    QCOMPARE(control->icon().pixmap(control->iconSize()).toImage().convertToFormat(QImage::Format_ARGB32),
             glyph.pixmap(control->iconSize()).toImage().convertToFormat(QImage::Format_ARGB32));
}

void PagesTest::screenshots_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("skin"); // empty: the built-in pictures
    // This gives six rows: each page once with Aurora.VX and once with the built-in pictures.
    for (const char *page : {"main", "chat", "other"}) {
        const QString name = QStringLiteral("preview-") + QLatin1String(page);
        QTest::newRow(qPrintable(name)) << name << QStringLiteral("Aurora.VX");
        QTest::newRow(qPrintable(name + "-builtin")) << name + QStringLiteral("-builtin") << QString();
    }
}

void PagesTest::screenshots()
{
    QFETCH(QString, name);
    QFETCH(QString, skin);
    chooseSkin(skin);
    const bool builtIn = skin.isEmpty();
    if (name.startsWith(QStringLiteral("preview-main"))) {
        // Fitting is turned on before the page opens. Built-in rows open the page directly, and
        // skin rows go through Form3's buttons.
        Form2->Button16->click();
        if (builtIn)
            Form2->openPage(Form2->TabSheet3);
        else
            Form3->Button1->click();
    } else if (name.startsWith(QStringLiteral("preview-chat"))) {
        Form2->Button18->click();
        if (builtIn)
            Form2->openPage(Form2->TabSheet4);
        else
            Form3->Button2->click();
    } else {
        Form3->Button3->click();
        // For skin rows, each image on the other-windows page is right-clicked before the grab.
        if (!builtIn)
            for (QWidget *image : {Form2->Image20, Form2->Image21, Form2->Image22, Form2->Image23, Form2->Image24,
                                   Form2->Image25, Form2->Image26})
                rightClick(image);
    }
    QVERIFY(errorsShown(*m_env).isEmpty());
    // The page steps must not resize the window, so every screenshot has the same size.
    QCOMPARE(Form2->size(), DesignedSize);
    settle();

    const QImage shot = Form2->grab().toImage();
    // The grabbed image must be exactly DesignedSize, so a grab at any other pixel size fails
    // instead of being saved.
    QCOMPARE(shot.size(), DesignedSize);
    // mkpath creates any missing folders and also succeeds when the folder already exists.
    QVERIFY(QDir().mkpath(screenshotFolder()));
    const QString file = screenshotFolder() + QLatin1Char('/') + name + QStringLiteral(".png");
    QVERIFY2(shot.save(file), qPrintable(file));
}

QTEST_MAIN(PagesTest)
#include "tst_pages.moc"
