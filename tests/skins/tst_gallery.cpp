// «Галерея скинов»: opening it, its tiles in the catalogue's order, the keys between tiles,
// choosing as the skin list chooses, the search, the staging folder followed, the tiles' names
// for a screen reader, a tile's menu, placeholders and the window's kept place.

#include "tests/support/SkinsFixture.h"

#include "engine/Catalogue.h"
#include "gallery/GalleryModel.h"
#include "gallery/SkinGallery.h"
#include "gallery/StagedPackagesPage.h"
#include "gallery/ThumbnailLoader.h"
#include "preview/Unit3.h"
#include "settings/SettingsKey.h"
#include "tests/support/BitmapFiles.h"
#include "tests/support/Pointer.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>

using namespace skinsFixture;
using Box = ScriptedDialogs::Box;

namespace {

// What the gallery shows of a package, copied into another.
void copyPackage(const QString &from, const QString &to)
{
    // Only the background pictures and the description are copied, so the copy shows in the
    // gallery as its source does. The folder is made first because QFile::copy needs an existing
    // target folder. A copy that fails, for example because the source file is missing, is
    // ignored.
    QDir().mkpath(to);
    for (const QString &file : {QStringLiteral("/clbg.bmp"), QStringLiteral("/msgbg.bmp"), QStringLiteral("/desc.txt")})
        QFile::copy(from + file, to + file);
}

// The user types `text` into `field`, any letters (QTest's own typing knows Latin-1 only).
void typeInto(QWidget *field, const QString &text)
{
    // Each letter goes as a press and release pair carrying the letter as its text with
    // Key_unknown as the key, so a widget that reads the event's text gets Cyrillic letters too.
    // sendEvent delivers both at once, so the field holds the text when this returns.
    for (const QChar letter : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(letter));
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(letter));
        QApplication::sendEvent(field, &release);
    }
}

// The user presses Ctrl+G in the main window.
void pressCtrlG(QWidget *focus = nullptr)
{
    // The main window must be active before the key is sent, or the shortcut may not reach it. A
    // failed wait records the failure and returns from this helper only.
    Form2->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form2));
    if (focus)
        focus->setFocus();
    // With a focus widget given, the shortcut is sent to it, so the test shows Ctrl+G works from
    // inside another field as well.
    QTest::keyClick(focus ? focus : Form2, Qt::Key_G, Qt::ControlModifier);
}

// Null until the gallery has been opened, because findChild finds nothing before that.
SkinGallery *gallery()
{
    return Form2->findChild<SkinGallery *>();
}

// Needs an opened gallery: every tile helper below goes through this view.
QListView *tiles()
{
    return gallery()->stagedPage()->view();
}

// Reads the view's model row by row. After a search that model holds only the matching tiles, so
// the list shrinks with the filter.
QStringList tileNames()
{
    QStringList names;
    const QAbstractItemModel *model = tiles()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->index(row, 0).data().toString();
    return names;
}

// An empty string when no tile is current, because an invalid index gives no data.
QString currentTile()
{
    return tiles()->currentIndex().data().toString();
}

// The count label reads as "Показано <shown> из <all>", for example "Показано 1 из 4" after a
// search that leaves one tile.
QString countText()
{
    return gallery()->findChild<QLabel *>(QStringLiteral("GalleryCount"))->text();
}

// The menu that popped up last, once it shows.
QMenu *poppedMenu(const QString &name)
{
    QMenu *menu = nullptr;
    // The wait runs inside a lambda because QTRY_VERIFY returns from its function with no value on
    // failure. That fits the lambda but not this helper, which returns a menu. If no popup shows
    // in time, menu stays null.
    [&] { QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()))); }();
    // A popup with another object name counts as no menu, so a test cannot act on the wrong menu
    // by mistake.
    return menu && menu->objectName() == name ? menu : nullptr;
}

// Separators are left out, so a text's position here is its place among the real actions only.
QStringList actionTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions())
        if (!action->isSeparator())
            texts << action->text();
    return texts;
}

// The first action whose text matches exactly, or null when none matches.
QAction *actionOf(const QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

void rightClickTile(int row)
{
    QListView *view = tiles();
    // The row must exist in the view's model. Its centre is in viewport coordinates, which are
    // what the click needs.
    const QRect tile = view->visualRect(view->model()->index(row, 0));
    rightClick(view->viewport(), tile.center());
}

} // namespace

// Each test starts from a fresh copy of the demo root, and init points the thumbnail cache into
// the test's own folder.
class GalleryTest : public WindowSuite
{
    Q_OBJECT

private slots:
    // Runs once before all tests, not once per test.
    void initTestCase() { loadBuiltInPictures(); }
    void init();
    void cleanup();

    void opensFromMenuAndKey_data();
    void opensFromMenuAndKey();
    void keysMoveBetweenTiles_data();
    void keysMoveBetweenTiles();
    void choosingIsTheSkinListsChoice_data();
    void choosingIsTheSkinListsChoice();
    void searchFiltersNameAndDescription_data();
    void searchFiltersNameAndDescription();
    void followsTheStagingFolder();
    void tilesAreNamedForScreenReaders();
    void tileMenuPreviewsAndChecks();
    void unreadablePicturesShowWhy();
    void thumbnailsAreMadeForTheTilesInView();
    void keepsItsSizeAndPlace();
    void screenshot();

private:
    // The demo root set, sounds and tips on, the gallery opened with Ctrl+G.
    void openOnDemo(int extraPackages = 0);

    QString m_root;
    // A null array means the variable was unset before the test, so cleanup unsets it again
    // instead of setting it to an empty value.
    QByteArray m_oldCacheHome;
};

void GalleryTest::init()
{
    // The base setup runs first, since m_env is used below.
    WindowSuite::init();
    m_env->writeLabelledTextTable();
    // Each test works on its own copy, so packages that a test adds or removes do not reach the
    // next test.
    m_root = m_env->copyDemoQip();
    // Thumbnails are kept in the test's folder, never in the user's cache.
    m_oldCacheHome = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_env->root() + QStringLiteral("/cache")));
}

void GalleryTest::cleanup()
{
    // The base teardown runs first, then the environment is restored for the next test.
    WindowSuite::cleanup();
    if (m_oldCacheHome.isNull())
        qunsetenv("XDG_CACHE_HOME");
    else
        qputenv("XDG_CACHE_HOME", m_oldCacheHome);
}

void GalleryTest::openOnDemo(int extraPackages)
{
    // The extra packages are made before the program starts, so the first listing already has
    // them. For example, i = 3 gives "Копия 03.VX". With 26 extra packages and the 4 in the demo,
    // there are 30 tiles.
    for (int i = 0; i < extraPackages; ++i)
        copyPackage(packageOf(m_root, QStringLiteral("Aurora.VX")),
                    packageOf(m_root, QStringLiteral("Копия %1.VX").arg(i, 2, 10, QLatin1Char('0'))));
    // Sounds and hints are on so that choosing can be checked by its sound and by the hint label.
    m_env->setSetting(SettingsValue::Sound);
    m_env->setSetting(SettingsValue::Help);
    startProgram(*m_env);
    setRoot(*m_env, m_root);
    // Boxes and sounds from the start-up and from setting the root are forgotten, so only what the
    // gallery causes is checked.
    m_env->dialogs().clear();
    m_env->clearSounds();
    pressCtrlG();
    QVERIFY(gallery());
    QVERIFY(QTest::qWaitForWindowActive(gallery()));
    // The list view must hold the focus once the window is active, so arrow keys work without a
    // click first.
    QTRY_COMPARE(QApplication::focusWidget(), tiles()); // the tiles take the keys at once
}

void GalleryTest::opensFromMenuAndKey_data()
{
    QTest::addColumn<bool>("fromMenu");
    QTest::newRow("skin list's menu") << true;
    QTest::newRow("Ctrl+G") << false;
}

void GalleryTest::opensFromMenuAndKey()
{
    QFETCH(bool, fromMenu);
    // The program starts without openOnDemo, so sounds and hints stay at their defaults here.
    startProgram(*m_env);
    setRoot(*m_env, m_root);
    m_env->dialogs().clear();
    if (fromMenu) {
        rightClick(Form2->ComboBox1->lineEdit());
        QMenu *menu = poppedMenu(QStringLiteral("SkinListMenu"));
        QVERIFY(menu);
        const QStringList texts = actionTexts(menu);
        // The gallery entry must come directly after «Проверить скин» among the non-separator
        // actions.
        const qsizetype check = texts.indexOf(QStringLiteral("Проверить скин"));
        QVERIFY(check >= 0);
        QCOMPARE(texts.value(check + 1), QStringLiteral("Галерея скинов…"));
        // The action is triggered directly instead of being clicked, and the menu is closed
        // afterwards by hand.
        menu->activateWindow();
        actionOf(menu, QStringLiteral("Галерея скинов…"))->trigger();
        menu->close();
    } else {
        // The focus is put into another field, to show the shortcut works from there too.
        pressCtrlG(Form2->Edit1);
    }
    QVERIFY(gallery());
    QVERIFY(QTest::qWaitForWindowExposed(gallery()));
    QCOMPARE(gallery()->windowTitle(), QStringLiteral("Галерея скинов"));
    QVERIFY(gallery()->isWindow());
    // The gallery is a separate, non-modal window, so the main window stays enabled behind it.
    QCOMPARE(gallery()->windowModality(), Qt::NonModal);
    QVERIFY(Form2->isEnabled());
    // The tiles follow the catalogue's order of usable packages.
    QCOMPARE(tileNames(), engine::usableSkinPackages(m_root));
    QCOMPARE(countText(), QStringLiteral("Показано 4 из 4"));
    // Opening the gallery raises no box.
    QCOMPARE(m_env->dialogs().texts(), QStringList());
}

void GalleryTest::keysMoveBetweenTiles_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    // A plain number is an exact row. The other words are checked against the column count
    // measured in the test.
    QTest::addColumn<QString>("to"); // a row, or "next row", "previous row", "last", "further down"
    QTest::newRow("Right") << 0 << int(Qt::Key_Right) << "1";
    QTest::newRow("Left") << 2 << int(Qt::Key_Left) << "1";
    QTest::newRow("Down") << 1 << int(Qt::Key_Down) << "next row";
    QTest::newRow("Up") << 5 << int(Qt::Key_Up) << "previous row";
    QTest::newRow("End") << 0 << int(Qt::Key_End) << "last";
    QTest::newRow("Home") << 20 << int(Qt::Key_Home) << "0";
    QTest::newRow("Page Down") << 0 << int(Qt::Key_PageDown) << "further down";
}

void GalleryTest::keysMoveBetweenTiles()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(QString, to);
    // 26 copies plus the 4 demo packages make 30 tiles, enough for several rows and for Page Down.
    openOnDemo(26);
    QListView *view = tiles();
    const int count = view->model()->rowCount();
    QCOMPARE(count, 30);
    // Integer division gives the number of whole tiles per row. For example, a 700 pixel viewport
    // with 200 pixel grid cells gives 3, so Down from row 1 must reach row 4.
    const int columns = view->viewport()->width() / view->gridSize().width();
    QVERIFY(columns >= 2);
    view->setCurrentIndex(view->model()->index(from, 0));
    QCOMPARE(QApplication::focusWidget(), view);

    QTest::keyClick(view, Qt::Key(key));

    const int row = view->currentIndex().row();
    if (to == u"next row")
        QCOMPARE(row, from + columns);
    else if (to == u"previous row")
        QCOMPARE(row, from - columns);
    else if (to == u"last")
        QCOMPARE(row, count - 1);
    else if (to == u"further down")
        QVERIFY2(row >= 2 * columns, qPrintable(QString::number(row)));
    else
        QCOMPARE(row, to.toInt());
    // Whichever key moved it, the new current tile is scrolled into view.
    QVERIFY(view->viewport()->rect().intersects(view->visualRect(view->currentIndex())));
}

void GalleryTest::choosingIsTheSkinListsChoice_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Enter") << "Enter";
    QTest::newRow("double-click") << "double-click";
    QTest::newRow("Enter in the search field") << "search";
    QTest::newRow("menu «Выбрать»") << "menu";
}

void GalleryTest::choosingIsTheSkinListsChoice()
{
    QFETCH(QString, how);
    const QString skin = QStringLiteral("Lagoon.VX");
    openOnDemo();
    // Both buttons are disabled beforehand, so the checks at the end show that choosing in the
    // gallery enables them.
    Form2->Button2->setEnabled(false);
    Form2->Button3->setEnabled(false);
    QListView *view = tiles();
    const int row = tileNames().indexOf(skin);
    QVERIFY(row >= 0);
    view->setCurrentIndex(view->model()->index(row, 0));

    if (how == u"Enter") {
        QTest::keyClick(view, Qt::Key_Return);
    } else if (how == u"double-click") {
        const QPoint at = view->visualRect(view->currentIndex()).center();
        // A single click comes first, because a real double-click arrives that way.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    } else if (how == u"search") {
        QLineEdit *search = gallery()->stagedPage()->searchField();
        search->setFocus();
        // "лагуна" is in Lagoon's description, so Lagoon stays as the one match, becomes current,
        // and Enter in the field chooses it.
        typeInto(search, QStringLiteral("лагуна"));
        // The keypad's Enter key is sent here, unlike Return in the first case.
        QTest::keyClick(search, Qt::Key_Enter);
    } else {
        rightClickTile(row);
        QMenu *menu = poppedMenu(QStringLiteral("GalleryTileMenu"));
        QVERIFY(menu);
        // The menu opens with no active item, so one Down reaches the first action.
        QTest::keyClick(menu, Qt::Key_Down); // «Выбрать», the first
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(!menu->isVisible());
    }

    QCOMPARE(m_env->dialogs().texts(), QStringList());
    // Exactly one sound plays, and no box opens.
    QCOMPARE(m_env->sounds(), QStringList{QStringLiteral("Data\\Sound\\Deployment.wav")});
    QCOMPARE(Form2->ComboBox1->currentText(), skin);
    QCOMPARE(Form2->ComboBox1->currentIndex(), Form2->ComboBox1->findText(skin));
    QCOMPARE(m_env->setting(SettingsValue::SkinName), skin);
    // The memo shows the chosen name and "1", as it does after choosing in the skin list.
    QCOMPARE(memoLines(Form2->Memo2), (QStringList{skin, QStringLiteral("1")}));
    QCOMPARE(Form2->Memo1->toPlainText(), descriptionOf(packageOf(m_root, skin) + QStringLiteral("/desc.txt")));
    // The hint comes from the text table written in init, because hints are switched on.
    QCOMPARE(Form2->Label21->text(), QStringLiteral("Help/2"));
    QVERIFY(Form2->Button2->isEnabled());
    QVERIFY(Form2->Button3->isEnabled());
    // After choosing, the main window becomes active again.
    QTRY_COMPARE(QApplication::activeWindow(), Form2);
    QVERIFY(gallery()->isVisible()); // it stays open for the next look
}

void GalleryTest::searchFiltersNameAndDescription_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("name, other case") << "aURORA" << QStringList{"Aurora.VX"};
    // The row names say the search treats е and ё alike, and that capital letters match small
    // ones.
    QTest::newRow("description without ё") << "зеленые и сиреневые" << QStringList{"Aurora.VX"};
    QTest::newRow("description with Ё, capitals") << "ТЁПЛ" << QStringList{"Ember.VX", "Lagoon.VX"};
    QTest::newRow("name without a description") << "broken" << QStringList{"Broken.VX"};
    // A match may come from any line of desc.txt, not only the first.
    QTest::newRow("a later line") << "автор: veldrake" << QStringList{"Aurora.VX", "Ember.VX", "Lagoon.VX"};
    QTest::newRow("nothing") << "нет такого" << QStringList{};
}

void GalleryTest::searchFiltersNameAndDescription()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, shown);
    openOnDemo();
    QLineEdit *search = gallery()->stagedPage()->searchField();
    search->setFocus();
    typeInto(search, typed);

    QStringList expected = engine::usableSkinPackages(m_root);
    // The expected list keeps the catalogue's order, so the order of the row's list does not
    // matter.
    expected.removeIf([&](const QString &name) { return !shown.contains(name); });
    QCOMPARE(tileNames(), expected);
    QCOMPARE(countText(), QStringLiteral("Показано %1 из 4").arg(shown.size()));
    // The first shown tile becomes current. When nothing matches, both sides are empty strings.
    QCOMPARE(currentTile(), expected.value(0));

    // Clearing the field brings back every tile and the full count.
    search->clear();
    QCOMPARE(tileNames(), engine::usableSkinPackages(m_root));
    QCOMPARE(countText(), QStringLiteral("Показано 4 из 4"));
}

void GalleryTest::followsTheStagingFolder()
{
    openOnDemo();
    // Ember is made current, to show later that removing another package keeps the current tile.
    tiles()->setCurrentIndex(tiles()->model()->index(tileNames().indexOf(QStringLiteral("Ember.VX")), 0));

    // Copied by hand: the folder first, its files after.
    const QString added = packageOf(m_root, QStringLiteral("Новый.VX"));
    // An empty folder is already a usable package: its tile appears before any file is written.
    QVERIFY(QDir().mkpath(added));
    QTRY_COMPARE(tileNames(), engine::usableSkinPackages(m_root));
    QVERIFY(tileNames().contains(QStringLiteral("Новый.VX")));
    QCOMPARE(countText(), QStringLiteral("Показано 5 из 5"));
    // Writing the picture afterwards must reach the existing tile, so changes to a package's files
    // are watched too.
    writeFile(added + QStringLiteral("/clbg.bmp"), bitmapFiles::encoded(bitmapFiles::halves(200, 400), "BMP"));
    const auto addedTile
        = [] { return tiles()->model()->index(int(tileNames().indexOf(QStringLiteral("Новый.VX"))), 0); };
    QTRY_VERIFY(!addedTile().data(GalleryModel::ContactListRole).value<QImage>().isNull());

    // A deleted package's tile goes, and the list matches the catalogue again.
    QVERIFY(QDir(packageOf(m_root, QStringLiteral("Aurora.VX"))).removeRecursively());
    QTRY_VERIFY(!tileNames().contains(QStringLiteral("Aurora.VX")));
    QCOMPARE(tileNames(), engine::usableSkinPackages(m_root));
    QCOMPARE(countText(), QStringLiteral("Показано 4 из 4"));
    QCOMPARE(currentTile(), QStringLiteral("Ember.VX"));
}

void GalleryTest::tilesAreNamedForScreenReaders()
{
    openOnDemo();
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(tiles());
    QVERIFY(list);
    QCOMPARE(list->childCount(), 4);
    // A tile's name is the package name, then ". " and the description. Broken.VX has no
    // description, so its name stays alone.
    const QHash<QString, QString> named{
        {QStringLiteral("Aurora.VX"), QStringLiteral("Aurora.VX. Скин «Aurora» — северное сияние для QIP.")},
        {QStringLiteral("Broken.VX"), QStringLiteral("Broken.VX")}, // no description
        {QStringLiteral("Ember.VX"), QStringLiteral("Ember.VX. Скин «Ember» — уютный огонь камина.")},
        {QStringLiteral("Lagoon.VX"), QStringLiteral("Lagoon.VX. Скин «Lagoon» — тёплая лагуна.")}};
    QStringList names, expected;
    for (int i = 0; i < list->childCount(); ++i)
        names << list->child(i)->text(QAccessible::Name);
    // The names are expected in catalogue order, the same order as the accessible children.
    for (const QString &package : engine::usableSkinPackages(m_root))
        expected << named.value(package);
    QCOMPARE(names, expected);
    QLineEdit *search = gallery()->stagedPage()->searchField();
    QAccessibleInterface *field = QAccessible::queryAccessibleInterface(search);
    // The search field has its own accessible name as well.
    QCOMPARE(field->text(QAccessible::Name), QStringLiteral("Поиск"));
}

void GalleryTest::tileMenuPreviewsAndChecks()
{
    openOnDemo();
    const int row = tileNames().indexOf(QStringLiteral("Ember.VX"));
    const QString listText = Form2->ComboBox1->currentText();

    tiles()->setFocus();
    tiles()->setCurrentIndex(tiles()->model()->index(row, 0));
    // Shift+F10 opens the tile's menu from the keyboard, for the current tile.
    QTest::keyClick(tiles(), Qt::Key_F10, Qt::ShiftModifier);
    QMenu *menu = poppedMenu(QStringLiteral("GalleryTileMenu"));
    QVERIFY(menu);
    QCOMPARE(actionTexts(menu), (QStringList{"Выбрать", "Просмотреть", "Проверить скин"}));
    actionOf(menu, QStringLiteral("Проверить скин"))->trigger();
    menu->close();
    // Checking shows exactly one report, and the report names the package.
    QCOMPARE(m_env->dialogs().texts(Box::Report).size(), 1);
    QVERIFY(m_env->dialogs().texts(Box::Report).first().contains(QStringLiteral("Ember.VX")));
    QCOMPARE(Form2->ComboBox1->currentText(), listText); // checking is not choosing

    // Between tiles there is no tile to act on.
    QListView *view = tiles();
    const QRect last = view->visualRect(view->model()->index(view->model()->rowCount() - 1, 0));
    // The click lands 40 pixels below the last tile's corner, in empty space.
    rightClick(view->viewport(), last.bottomLeft() + QPoint(10, 40));
    // The short wait gives a wrongly opened menu time to show before the check that none is open.
    QTest::qWait(100);
    QVERIFY(!QApplication::activePopupWidget());

    rightClickTile(row);
    menu = poppedMenu(QStringLiteral("GalleryTileMenu"));
    QVERIFY(menu);
    actionOf(menu, QStringLiteral("Просмотреть"))->trigger();
    menu->close();
    // Previewing chooses the skin in the list and opens the preview window.
    QCOMPARE(Form2->ComboBox1->currentText(), QStringLiteral("Ember.VX"));
    QTRY_VERIFY(Form3->isVisible());
}

void GalleryTest::unreadablePicturesShowWhy()
{
    const QString package = packageOf(m_root, QStringLiteral("Hostile.VX"));
    QDir().mkpath(package);
    // The package has an unreadable clbg.bmp and no msgbg.bmp, so neither picture can be made.
    writeFile(package + QStringLiteral("/clbg.bmp"), bitmapFiles::endingAtOnce(8000, 8000, bitmapFiles::Rle8));
    openOnDemo();
    const QModelIndex tile = tiles()->model()->index(int(tileNames().indexOf(QStringLiteral("Hostile.VX"))), 0);
    // Pictures are loaded in the background, so the test waits for the tooltip to be filled.
    QTRY_VERIFY(!tile.data(Qt::ToolTipRole).toString().isEmpty());
    const QString tip = tile.data(Qt::ToolTipRole).toString();
    // The tooltip names both files it could not show.
    QVERIFY2(tip.contains(QStringLiteral("clbg.bmp")) && tip.contains(QStringLiteral("msgbg.bmp")), qPrintable(tip));
    QVERIFY(tile.data(GalleryModel::ContactListRole).value<QImage>().isNull());
    QVERIFY(tile.data(GalleryModel::ChatRole).value<QImage>().isNull());

    const QModelIndex good = tiles()->model()->index(int(tileNames().indexOf(QStringLiteral("Aurora.VX"))), 0);
    QTRY_VERIFY(!good.data(GalleryModel::ChatRole).value<QImage>().isNull());
    // A tile whose pictures load has no tooltip at all, not an empty one.
    QCOMPARE(good.data(Qt::ToolTipRole), QVariant());
    // The chat picture is made at the view's own pixel ratio.
    QCOMPARE(good.data(GalleryModel::ChatRole).value<QImage>().devicePixelRatio(), tiles()->devicePixelRatioF());
}

void GalleryTest::thumbnailsAreMadeForTheTilesInView()
{
    // 56 copies plus the 4 demo packages make 60 tiles, far more than one screen shows.
    openOnDemo(56);
    StagedPackagesPage *page = gallery()->stagedPage();
    QListView *view = tiles();
    const qreal scale = view->devicePixelRatioF();
    const auto made = [&](const engine::GalleryPackage &package) {
        // A thumbnail counts as made when the cache holds the contact-list picture at the tile's
        // box size and the view's scale.
        return page->loader()->cache().cached(package.contactList, GalleryModel::PictureBox, scale).has_value();
    };
    const auto inView
        = [&](int row) { return view->viewport()->rect().intersects(view->visualRect(view->model()->index(row, 0))); };
    const QList<engine::GalleryPackage> &packages = page->model()->packages();
    QCOMPARE(packages.size(), 60);
    const auto shownAreMade = [&] {
        for (int row = 0; row < packages.size(); ++row)
            if (inView(row) && !made(packages[row]))
                return false;
        return true;
    };
    QTRY_VERIFY(shownAreMade());
    // The loader is left to finish first, so the check below cannot pass just because loading has
    // not reached the last tile yet.
    page->loader()->waitForIdle();
    // Those scrolled past wait until they come into view.
    QVERIFY(!inView(59));
    QVERIFY(!made(packages.last()));
    // Scrolling to the bottom brings the last tile into view, and its thumbnail is then made.
    view->scrollToBottom();
    QTRY_VERIFY(made(packages.last()));
}

void GalleryTest::keepsItsSizeAndPlace()
{
    openOnDemo();
    gallery()->setGeometry(QRect(QPoint(70, 90), QSize(700, 500)));
    // The new size is waited for, since the window system applies it later.
    QTRY_COMPARE(gallery()->size(), QSize(700, 500));
    // The place actually taken is kept, not the one asked for, because the window system may move
    // it.
    const QRect kept = gallery()->geometry();
    // Escape hides the gallery and stores its geometry in the settings.
    QTest::keyClick(tiles(), Qt::Key_Escape);
    QVERIFY(!gallery()->isVisible());
    QVERIFY(m_env->hasSetting(SettingsValue::GalleryGeometry));
    // Deleting the gallery makes the next Ctrl+G build a new one, so the place must come from the
    // settings, not from a hidden window.
    delete gallery();

    pressCtrlG();
    QVERIFY(gallery());
    QVERIFY(QTest::qWaitForWindowExposed(gallery()));
    QCOMPARE(gallery()->geometry(), kept);
    QTabBar *tabs = gallery()->pages()->tabBar();
    QVERIFY(tabs->isVisible());
    // The gallery has exactly two tabs, staged packages first.
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Для установки"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Установленные"));
}

// The gallery on the demo installation, its thumbnails painted, for the README (docs/screenshots/
// in the build folder).
void GalleryTest::screenshot()
{
    openOnDemo();
    // The size of the picture that is saved.
    gallery()->resize(980, 300);
    QListView *view = tiles();
    // A tile is ready when it has both pictures, or a tooltip explaining why a picture is missing.
    const auto ready = [view] {
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            const QModelIndex tile = view->model()->index(row, 0);
            for (const int role : {GalleryModel::ContactListRole, GalleryModel::ChatRole})
                if (tile.data(role).value<QImage>().isNull() && tile.data(Qt::ToolTipRole).isNull())
                    return false;
        }
        return true;
    };
    QTRY_VERIFY(ready());
    // A short wait lets the last thumbnails be painted before the grab.
    QTest::qWait(50);
    const QImage shot = gallery()->grab().toImage();
    // A picture painted: the first tile's contact-list picture is no plain background.
    const QRect first
        = view->visualRect(view->model()->index(0, 0)).translated(view->viewport()->mapTo(gallery(), QPoint()));
    // A point inside the picture must differ from a point near the tile's corner; otherwise no
    // thumbnail was painted.
    QVERIFY(shot.pixelColor(first.left() + 56, first.top() + 100) != shot.pixelColor(first.topLeft() + QPoint(2, 2)));
    // The screenshot is saved beside the built program's folder, whatever the current directory
    // is.
    const QString folder = QDir::cleanPath(QStringLiteral(LUMENO_BUILT_PROGRAM_DIR "/../docs/screenshots"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(shot.save(folder + QStringLiteral("/gallery.png")));
}

QTEST_MAIN(GalleryTest)
#include "tst_gallery.moc"
