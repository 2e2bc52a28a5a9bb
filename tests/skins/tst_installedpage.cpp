// The gallery's «Установленные» page: its tiles and marks, the skin folder followed, making a
// skin current and removing one by keys, the refused removals, opening a folder, previewing an
// installed skin in its own pictures, and the undo entry named for each kind of step, undone by
// Ctrl+Z in the gallery.

#include "tests/support/SkinsFixture.h"

#include "tests/preview/PreviewFixture.h"
#include "tests/support/Pointer.h"

#include "engine/InstalledSkinActions.h"
#include "gallery/GalleryModel.h"
#include "gallery/InstalledSkinsPage.h"
#include "gallery/SkinGallery.h"
#include "gallery/StagedPackagesPage.h"
#include "gallery/ThumbnailLoader.h"
#include "settings/SettingsKey.h"
#include "tests/support/BitmapFiles.h"

#include <QApplication>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

using namespace skinsFixture;
using Box = ScriptedDialogs::Box;

namespace {

SkinGallery *gallery()
{
    return Form2->findChild<SkinGallery *>();
}

InstalledSkinsPage *page()
{
    return gallery()->installedPage();
}

QListView *tiles()
{
    return page()->view();
}

QStringList tileTexts(int role = Qt::DisplayRole)
{
    QStringList texts;
    const QAbstractItemModel *model = tiles()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, 0).data(role).toString();
    return texts;
}

// The user moves to the tile `name` with the arrow keys.
void goToTile(const QString &name)
{
    const int row = int(tileTexts().indexOf(name));
    QVERIFY2(row >= 0, qPrintable(name + QStringLiteral(" has no tile")));
    QTest::keyClick(tiles(), Qt::Key_Home);
    for (int i = 0; i < row; ++i)
        QTest::keyClick(tiles(), Qt::Key_Right);
    QCOMPARE(page()->currentSkin(), name);
}

// The current tile's menu, opened by Shift+F10; its entries' texts and whether each is enabled.
QStringList tileMenuEntries()
{
    tiles()->setFocus();
    [] { QTRY_VERIFY(tiles()->hasFocus()); }();
    QTest::keyClick(tiles(), Qt::Key_F10, Qt::ShiftModifier);
    QMenu *menu = nullptr;
    [&] { QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()))); }();
    if (!menu)
        return {};
    QStringList entries;
    for (const QAction *action : menu->actions())
        if (!action->isSeparator())
            entries << action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (disabled)"));
    QTest::keyClick(menu, Qt::Key_Escape);
    return entries;
}

} // namespace

class InstalledPageTest : public WindowSuite
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void tilesShowSkinsAndMarks();
    void followsTheSkinFolder();
    void stepByKeyUndoneByCtrlZ_data();
    void stepByKeyUndoneByCtrlZ();
    void removalRefused_data();
    void removalRefused();
    void menuAndButtons();
    void previewShowsTheInstalledPictures_data();
    void previewShowsTheInstalledPictures();
    void actionsNeedATile();
    void ctrlZInTheSearchFieldIsTheFields();
    void screenshot();

private:
    // The program on the test root, the gallery opened with Ctrl+G and turned to «Установленные»
    // with Ctrl+Tab.
    void openInstalledPage();
    QString skins() const { return skinsOf(m_root); }
    QString trash() const { return m_env->dataHome() + QStringLiteral("/Trash"); }

    QString m_root;
    QByteArray m_oldCacheHome;
};

void InstalledPageTest::init()
{
    WindowSuite::init();
    m_env->writeLabelledTextTable();
    m_root = m_env->copyDemoQip();
    writeFile(skins() + QStringLiteral("/Blue/clbg.bmp"), bitmapFiles::encoded(bitmapFiles::halves(40, 60), "BMP"));
    writeFile(skins() + QStringLiteral("/Blue/skin.ini"), "blue");
    writeFile(skins() + QStringLiteral("/Green/skin.ini"), "green");
    writeFile(skins() + QStringLiteral("/Green/Sub/a.bmp"), "abc");
    writeFile(skins() + QStringLiteral("/current.cfg"), "Blue\r\n1\r\n");
    QDir().mkpath(skins() + QStringLiteral("/.hidden"));
    // Thumbnails are kept in the test's folder, never in the user's cache.
    m_oldCacheHome = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_env->root() + QStringLiteral("/cache")));
}

void InstalledPageTest::cleanup()
{
    WindowSuite::cleanup();
    if (m_oldCacheHome.isNull())
        qunsetenv("XDG_CACHE_HOME");
    else
        qputenv("XDG_CACHE_HOME", m_oldCacheHome);
}

void InstalledPageTest::openInstalledPage()
{
    startProgram(*m_env);
    setRoot(*m_env, m_root);
    m_env->dialogs().clear();
    Form2->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form2));
    QTest::keyClick(Form2, Qt::Key_G, Qt::ControlModifier);
    QVERIFY(gallery());
    QVERIFY(QTest::qWaitForWindowActive(gallery()));
    QTRY_COMPARE(QApplication::focusWidget(), gallery()->stagedPage()->view());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(gallery()->pages()->currentWidget(), page());
    QTRY_COMPARE(QApplication::focusWidget(), tiles());
}

void InstalledPageTest::tilesShowSkinsAndMarks()
{
    openInstalledPage();

    QCOMPARE(tileTexts(), (QStringList{u"Blue"_qs, u"Green"_qs, u"ICQ5"_qs}));
    const QStringList lines = tileTexts(GalleryModel::FirstLineRole);
    QVERIFY2(lines.at(0).startsWith(u"текущий · "_qs) && lines.at(0).endsWith(u", файлов: 2"_qs),
             qPrintable(lines.at(0)));
    QCOMPARE(lines.at(1), u"8 Б, файлов: 2"_qs);
    QVERIFY2(lines.at(2).startsWith(u"стандартный · "_qs), qPrintable(lines.at(2)));
    // A screen reader hears the name and the line.
    QCOMPARE(tiles()->model()->index(1, 0).data(Qt::AccessibleTextRole).toString(), u"Green. 8 Б, файлов: 2"_qs);

    // Blue's contact-list picture is made; Green, without one, shows the placeholder and why.
    page()->loader()->waitForIdle();
    const QModelIndex blue = tiles()->model()->index(0, 0);
    const QModelIndex green = tiles()->model()->index(1, 0);
    QTRY_VERIFY(!blue.data(GalleryModel::ContactListRole).value<QImage>().isNull());
    QVERIFY(blue.data(GalleryModel::ChatRole).value<QImage>().isNull());
    QVERIFY(blue.data(GalleryModel::ChatRefusalRole).toString().isEmpty()); // no chat picture at all
    QVERIFY(blue.data(GalleryModel::SinglePictureRole).toBool());
    QTRY_VERIFY(!green.data(GalleryModel::ContactListRefusalRole).toString().isEmpty());
    // The line, which a long one may not fit on the tile, is the tooltip too, before the reason.
    QCOMPARE(blue.data(Qt::ToolTipRole).toString(), lines.at(0));
    QVERIFY(green.data(Qt::ToolTipRole).toString().startsWith(lines.at(1) + QLatin1Char('\n')));
}

void InstalledPageTest::followsTheSkinFolder()
{
    openInstalledPage();

    writeFile(skins() + QStringLiteral("/Aqua/skin.ini"), "aqua");
    QTRY_COMPARE(tileTexts(), (QStringList{u"Aqua"_qs, u"Blue"_qs, u"Green"_qs, u"ICQ5"_qs}));
    // Another program makes Green current: the mark moves.
    writeFile(skins() + QStringLiteral("/current.cfg"), "Green\r\n1\r\n");
    QTRY_VERIFY(tileTexts(GalleryModel::FirstLineRole).at(2).startsWith(u"текущий · "_qs));
    QVERIFY(!tileTexts(GalleryModel::FirstLineRole).at(1).startsWith(u"текущий"_qs));
    QVERIFY(QDir(skins() + QStringLiteral("/Aqua")).removeRecursively());
    QTRY_COMPARE(tileTexts(), (QStringList{u"Blue"_qs, u"Green"_qs, u"ICQ5"_qs}));
}

void InstalledPageTest::stepByKeyUndoneByCtrlZ_data()
{
    QTest::addColumn<QString>("step"); // "switch", "removal" or "installation"
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("undoBox"); // how the box after the undo starts

    QTest::newRow("Enter makes Green current")
        << "switch" << u"Отменить выбор текущего скина «Green»"_qs << u"Выбор текущего скина «Green» отменён"_qs;
    QTest::newRow("Delete removes Green")
        << "removal" << u"Отменить удаление «Green»"_qs << u"Удаление скина «Green» отменено"_qs;
    QTest::newRow("installation in the main window")
        << "installation" << u"Отменить установку «Aurora.VX»"_qs << u"Установка отменена"_qs;
}

void InstalledPageTest::stepByKeyUndoneByCtrlZ()
{
    QFETCH(QString, step);
    QFETCH(QString, caption);
    QFETCH(QString, undoBox);
    const QMap<QString, QByteArray> before = snapshot(m_root);
    const QMap<QString, QByteArray> green = snapshot(skins() + QStringLiteral("/Green"));
    openInstalledPage();
    QCOMPARE(tileMenuEntries().last(), u"Отменить последнее действие (disabled)"_qs);

    if (step == u"switch") {
        goToTile(u"Green"_qs);
        QTest::keyClick(tiles(), Qt::Key_Return);
        QCOMPARE(contentsOf(skins() + QStringLiteral("/current.cfg")), QByteArray("Green\r\n1\r\n"));
        QVERIFY(tileTexts(GalleryModel::FirstLineRole).at(1).startsWith(u"текущий · "_qs));
    } else if (step == u"removal") {
        goToTile(u"Green"_qs);
        QTest::keyClick(tiles(), Qt::Key_Delete);
        QVERIFY(!QFileInfo::exists(skins() + QStringLiteral("/Green")));
        QCOMPARE(snapshot(trash() + QStringLiteral("/files/Green")), green);
        QVERIFY(QFileInfo(trash() + QStringLiteral("/info/Green.trashinfo")).isFile());
        QCOMPARE(tileTexts(), (QStringList{u"Blue"_qs, u"ICQ5"_qs}));
    } else {
        pick(u"Aurora.VX"_qs);
        QTest::mouseClick(Form2->Button2, Qt::LeftButton);
        QTRY_VERIFY(tileTexts().contains(u"Aurora.VX"_qs)); // the page follows the skin folder
        gallery()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(gallery()));
        tiles()->setFocus();
        QTRY_VERIFY(tiles()->hasFocus());
    }
    QCOMPARE(tileMenuEntries().last(), caption);
    QVERIFY(snapshot(m_root) != before);

    m_env->dialogs().clear();
    QTest::keyClick(tiles(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_env->dialogs().texts(Box::Message).size(), 1);
    QVERIFY2(m_env->dialogs().texts(Box::Message).first().startsWith(undoBox),
             qPrintable(m_env->dialogs().texts(Box::Message).first()));
    QCOMPARE(snapshot(m_root), before);
    QCOMPARE(namesIn(trash() + QStringLiteral("/files")), QStringList());
    QCOMPARE(namesIn(trash() + QStringLiteral("/info")), QStringList());
    // The pages are listed again at once, not only when the folder's watcher reports.
    QCOMPARE(tileTexts(), (QStringList{u"Blue"_qs, u"Green"_qs, u"ICQ5"_qs}));
    QVERIFY(tileTexts(GalleryModel::FirstLineRole).at(0).startsWith(u"текущий · "_qs));
    QCOMPARE(tileMenuEntries().last(), u"Отменить последнее действие (disabled)"_qs);
}

void InstalledPageTest::removalRefused_data()
{
    QTest::addColumn<QString>("skin");
    QTest::newRow("stock skin") << u"ICQ5"_qs;
    QTest::newRow("current skin") << u"Blue"_qs;
}

void InstalledPageTest::removalRefused()
{
    QFETCH(QString, skin);
    const QMap<QString, QByteArray> before = snapshot(m_root);
    const QString why = engine::whyNotRemovable(engine::installedSkins(m_root).at(skin == u"ICQ5" ? 2 : 0));
    QVERIFY(!why.isEmpty());
    openInstalledPage();

    goToTile(skin);
    QTest::keyClick(tiles(), Qt::Key_Delete);
    QCOMPARE(m_env->dialogs().texts(Box::Message), QStringList{why});
    // The button says the same.
    m_env->dialogs().clear();
    QTest::mouseClick(page()->findChild<QPushButton *>(u"RemoveButton"_qs), Qt::LeftButton);
    QCOMPARE(m_env->dialogs().texts(Box::Message), QStringList{why});
    QCOMPARE(snapshot(m_root), before);
    QVERIFY(!QFileInfo::exists(trash() + QStringLiteral("/files"))
            || namesIn(trash() + QStringLiteral("/files")).isEmpty());
    QCOMPARE(tileMenuEntries().last(), u"Отменить последнее действие (disabled)"_qs);
}

void InstalledPageTest::menuAndButtons()
{
    openInstalledPage();
    goToTile(u"Green"_qs);
    QCOMPARE(tileMenuEntries(),
             (QStringList{u"Сделать текущим"_qs, u"Удалить"_qs, u"Просмотреть"_qs, u"Открыть папку"_qs,
                          u"Отменить последнее действие (disabled)"_qs}));

    // «Открыть папку» hands the skin's folder to the desktop.
    QTest::mouseClick(page()->findChild<QPushButton *>(u"OpenFolderButton"_qs), Qt::LeftButton);
    QCOMPARE(m_env->desktopRequests(), QStringList{skins() + QStringLiteral("/Green")});

    // «Сделать текущим» under the view, as Enter.
    QTest::mouseClick(page()->findChild<QPushButton *>(u"MakeCurrentButton"_qs), Qt::LeftButton);
    QCOMPARE(contentsOf(skins() + QStringLiteral("/current.cfg")), QByteArray("Green\r\n1\r\n"));
    QCOMPARE(page()->currentSkin(), u"Green"_qs);
    QVERIFY(m_env->dialogs().boxes().isEmpty());
}

void InstalledPageTest::previewShowsTheInstalledPictures_data()
{
    QTest::addColumn<QString>("skin");
    QTest::addColumn<bool>("byMenu"); // the tile menu's entry by keys, else the button
    QTest::addColumn<QString>("contactList"); // the skin's picture files, in their letter case
    QTest::addColumn<QString>("chat");

    QTest::newRow("a package's namesake, by the button")
        << u"Aurora.VX"_qs << false << u"CLBG.BMP"_qs << u"MsgBg.bmp"_qs;
    QTest::newRow("the current skin, by the menu") << u"Blue"_qs << true << u"clbg.bmp"_qs << u"msgbg.bmp"_qs;
    QTest::newRow("the stock skin, by the menu") << u"ICQ5"_qs << true << u"clbg.bmp"_qs << u"msgbg.bmp"_qs;
}

void InstalledPageTest::previewShowsTheInstalledPictures()
{
    QFETCH(QString, skin);
    QFETCH(bool, byMenu);
    QFETCH(QString, contactList);
    QFETCH(QString, chat);
    using previewFixture::bitmapFile;
    using previewFixture::encoded;
    using previewFixture::filled;
    using previewFixture::pictureOf;
    // Aurora.VX installed in pictures of its own, not its package's.
    writeFile(skins() + QStringLiteral("/Aurora.VX/CLBG.BMP"), encoded(filled({30, 50}, Qt::green)));
    writeFile(skins() + QStringLiteral("/Aurora.VX/MsgBg.bmp"), encoded(filled({60, 20}, Qt::magenta)));
    writeFile(skins() + QStringLiteral("/Blue/msgbg.bmp"), encoded(filled({60, 20}, Qt::cyan)));
    const QString folder = skins() + QLatin1Char('/') + skin + QLatin1Char('/');
    const QString package = packageOf(m_root, u"Aurora.VX"_qs) + QLatin1Char('/');
    QVERIFY(bitmapFile(folder + contactList) != bitmapFile(package + u"clbg.bmp"_qs));
    QVERIFY(bitmapFile(folder + chat) != bitmapFile(package + u"msgbg.bmp"_qs));
    openInstalledPage();
    pick(u"Aurora.VX"_qs); // the skin list holds the package of the same name
    gallery()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(gallery()));
    tiles()->setFocus();
    QTRY_VERIFY(tiles()->hasFocus());
    goToTile(skin);

    if (byMenu) {
        QTest::keyClick(tiles(), Qt::Key_F10, Qt::ShiftModifier);
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        QCOMPARE(menu->activeAction()->text(), u"Просмотреть"_qs);
        QTest::keyClick(menu, Qt::Key_Return);
    } else {
        QTest::mouseClick(page()->findChild<QPushButton *>(u"PreviewInstalledButton"_qs), Qt::LeftButton);
    }
    QTRY_VERIFY(Form3->isVisible());
    QCOMPARE(Form3->windowTitle(), u"Установленный скин «%1»"_qs.arg(skin));
    QTest::mouseClick(Form3->Button1, Qt::LeftButton);
    QCOMPARE(pictureOf(Form2->Image10), bitmapFile(folder + contactList));
    QTest::mouseClick(Form3->Button2, Qt::LeftButton);
    QCOMPARE(pictureOf(Form2->Image15), bitmapFile(folder + chat));
    QVERIFY(m_env->dialogs().boxes().isEmpty());

    // A picture the skin lacks is refused as a package's is, naming the file in the skin's folder.
    QVERIFY(!QFileInfo::exists(folder + u"splash.bmp"_qs));
    QTest::mouseClick(Form3->Button3, Qt::LeftButton);
    rightClick(Form2->Image20, QPoint(6, 6));
    const QStringList errors = previewFixture::errorsShown(*m_env);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains(folder + u"splash.bmp"_qs), qPrintable(errors[0]));

    // Picking in the skin list brings the package back, and the main window's «Просмотреть»
    // shows the package's pictures, under the chooser's own title.
    for (QWidget *previewPage : {Form2->TabSheet5, Form2->TabSheet4, Form2->TabSheet3})
        Form2->closePage(previewPage);
    pick(u"Aurora.VX"_qs);
    QCOMPARE(Form3->windowTitle(), u"Предпросмотр..."_qs);
    QTest::mouseClick(Form2->Button3, Qt::LeftButton);
    QTest::mouseClick(Form3->Button1, Qt::LeftButton);
    QCOMPARE(pictureOf(Form2->Image10), bitmapFile(package + u"clbg.bmp"_qs));
}

void InstalledPageTest::actionsNeedATile()
{
    for (const QString &skin : {u"Blue"_qs, u"Green"_qs, u"ICQ5"_qs})
        QVERIFY(QDir(skins() + QLatin1Char('/') + skin).removeRecursively());
    openInstalledPage();
    const QList<QPushButton *> buttons = page()->findChildren<QPushButton *>();
    QCOMPARE(buttons.size(), 4);
    for (const QPushButton *button : buttons)
        QVERIFY2(!button->isEnabled(), qPrintable(button->text()));
    QTest::keyClick(tiles(), Qt::Key_F10, Qt::ShiftModifier);
    QTest::qWait(50);
    QVERIFY(!QApplication::activePopupWidget());

    writeFile(skins() + QStringLiteral("/Aqua/skin.ini"), "aqua");
    QTRY_COMPARE(page()->currentSkin(), u"Aqua"_qs);
    for (const QPushButton *button : buttons)
        QVERIFY2(button->isEnabled(), qPrintable(button->text()));
}

void InstalledPageTest::ctrlZInTheSearchFieldIsTheFields()
{
    openInstalledPage();
    goToTile(u"Green"_qs);
    QTest::keyClick(tiles(), Qt::Key_Return);
    const QByteArray switched = contentsOf(skins() + QStringLiteral("/current.cfg"));

    QTest::keyClick(tiles(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(gallery()->pages()->currentWidget(), gallery()->stagedPage());
    gallery()->stagedPage()->searchField()->setFocus();
    QTRY_VERIFY(gallery()->stagedPage()->searchField()->hasFocus());
    QTest::keyClick(gallery()->stagedPage()->searchField(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(m_env->dialogs().boxes().isEmpty());
    QCOMPARE(contentsOf(skins() + QStringLiteral("/current.cfg")), switched);

    // On the staged packages' tiles it undoes, and the other page shows it.
    gallery()->stagedPage()->view()->setFocus();
    QTRY_VERIFY(gallery()->stagedPage()->view()->hasFocus());
    QTest::keyClick(gallery()->stagedPage()->view(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_env->dialogs().boxes().size(), 1);
    QCOMPARE(contentsOf(skins() + QStringLiteral("/current.cfg")), QByteArray("Blue\r\n1\r\n"));
    QVERIFY(tileTexts(GalleryModel::FirstLineRole).at(0).startsWith(u"текущий · "_qs));
}

// The «Установленные» tab with its pictures painted, for the README (docs/screenshots/ in the
// build folder).
void InstalledPageTest::screenshot()
{
    openInstalledPage();
    gallery()->resize(980, 330);
    page()->loader()->waitForIdle();
    const QModelIndex blue = tiles()->model()->index(0, 0);
    QTRY_VERIFY(!blue.data(GalleryModel::ContactListRole).value<QImage>().isNull());
    QTest::qWait(50);
    const QImage shot = gallery()->grab().toImage();
    // Blue's picture painted: its left half is red, its right half blue.
    const QRect first = tiles()->visualRect(blue).translated(tiles()->viewport()->mapTo(gallery(), QPoint()));
    // The one picture stands in the middle of the tile: red left of the centre, blue right of it.
    const int x = first.center().x();
    QCOMPARE(shot.pixelColor(x - 10, first.top() + 100), QColor(Qt::red));
    QCOMPARE(shot.pixelColor(x + 10, first.top() + 100), QColor(Qt::blue));
    const QString folder = QDir::cleanPath(QStringLiteral(LUMENO_BUILT_PROGRAM_DIR "/../docs/screenshots"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(shot.save(folder + QStringLiteral("/installed.png")));
}

QTEST_MAIN(InstalledPageTest)
#include "tst_installedpage.moc"
