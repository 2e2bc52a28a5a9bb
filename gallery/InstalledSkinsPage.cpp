/*
 * Builds the installed-skins page: a tile view over a GalleryModel filled by installedTiles, a row
 * of buttons, and a watcher on the skin directory. reload replaces m_skins and the model's
 * packages together and in the same order, so a view row is also an index into m_skins, and
 * current() relies on that. A change the watcher reports restarts a single-shot timer, so a burst
 * of changes ends in one reload. showSkinsOf only marks the page stale while it is hidden, and
 * showEvent lists it then. makeCurrent always ends by reloading, and remove does so when it
 * succeeds.
 */
#include "gallery/InstalledSkinsPage.h"

#include "engine/History.h"
#include "engine/InstalledSkinActions.h"
#include "engine/Outcome.h"
#include "engine/SkinPaths.h"
#include "gallery/GalleryModel.h"
#include "gallery/InstalledTiles.h"
#include "gallery/ThumbnailLoader.h"
#include "gallery/TileView.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/Handlers.h"
#include "platform/Paths.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>

namespace {

// Several changes of the folder in a row (a skin copied file by file) make one listing.
constexpr int ReloadDelayMs = 150;

} // namespace

InstalledSkinsPage::InstalledSkinsPage(std::shared_ptr<engine::ThumbnailCache> cache, QWidget *parent)
    : QWidget(parent)
    , m_loader(new ThumbnailLoader(std::move(cache), this))
    , m_model(new GalleryModel(m_loader, this))
    , m_view(new QListView(this))
    , m_buttons(new QWidget(this))
    , m_watcher(new QFileSystemWatcher(this))
    , m_reload(new QTimer(this))
{
    m_view->setObjectName(QStringLiteral("InstalledView"));
    m_view->setAccessibleName(QStringLiteral("Установленные скины"));
    m_view->setModel(m_model);
    setUpTileView(m_view);

    auto *buttons = new QHBoxLayout(m_buttons);
    buttons->setContentsMargins(0, 0, 0, 0);
    // Each button is appended to m_buttons' layout in this order, and updateButtons later finds
    // them as that widget's children.
    addButton(QStringLiteral("Сделать текущим"), QStringLiteral("MakeCurrentButton"), &InstalledSkinsPage::makeCurrent);
    addButton(QStringLiteral("Удалить"), QStringLiteral("RemoveButton"), &InstalledSkinsPage::remove);
    addButton(QStringLiteral("Просмотреть"), QStringLiteral("PreviewInstalledButton"), &InstalledSkinsPage::preview);
    addButton(QStringLiteral("Открыть папку"), QStringLiteral("OpenFolderButton"), &InstalledSkinsPage::openFolder);
    buttons->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_buttons);
    setFocusProxy(m_view);

    // The keyboard menu opens at the current tile: no position is given and fromKeyboard is true.
    bindTileMenuKeys(m_view, this, [this] { showTileMenu({}, true); });
    auto *removeKey = new QShortcut(QKeySequence(Qt::Key_Delete), m_view);
    // With WidgetShortcut, Delete removes a skin only while the view itself has focus.
    removeKey->setContext(Qt::WidgetShortcut);
    platform::onSignal(removeKey, &QShortcut::activated, this, [this] { remove(); });
    // Activating a tile makes it QIP's current skin, the same as the first button.
    platform::onSignal(m_view, &QAbstractItemView::activated, this, [this] { makeCurrent(); });
    platform::onSignal(m_view, &QWidget::customContextMenuRequested, this,
                       [this](const QPoint &pos) { showTileMenu(pos, false); });
    // The buttons follow the current index, because each action works on the current tile.
    platform::onSignal(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
                       [this] { updateButtons(); });
    m_reload->setSingleShot(true);
    // Each reported change restarts the timer. Changes 100 ms apart keep pushing the reload back,
    // and it runs 150 ms after the last one.
    m_reload->setInterval(ReloadDelayMs);
    platform::onSignal(m_reload, &QTimer::timeout, this, [this] { reload(); });
    platform::onSignal(m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { m_reload->start(); });
    // current.cfg is watched as a file, so a current skin switched from outside moves the mark on
    // the tiles.
    platform::onSignal(m_watcher, &QFileSystemWatcher::fileChanged, this, [this] { m_reload->start(); });
    // No tile is current yet, so every button starts disabled.
    updateButtons();
}

InstalledSkinsPage::~InstalledSkinsPage() = default;

void InstalledSkinsPage::addButton(const QString &text, const QString &name, void (InstalledSkinsPage::*action)())
{
    auto *button = new QPushButton(text, m_buttons);
    button->setObjectName(name);
    button->setAutoDefault(false);
    m_buttons->layout()->addWidget(button);
    // The member pointer is captured by value and called on this page at each click.
    platform::onSignal(button, &QPushButton::clicked, this, [this, action] { (this->*action)(); });
}

void InstalledSkinsPage::showSkinsOf(const QString &qipRoot)
{
    m_root = qipRoot;
    // The scale is taken from the widget's device pixel ratio each time a root is given.
    m_model->setScale(devicePixelRatioF());
    // While hidden the listing waits: m_stale makes showEvent run it on the next showing.
    if (isVisible())
        reload();
    else
        m_stale = true;
}

void InstalledSkinsPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // m_stale is cleared inside reload, and only once a root is set.
    if (m_stale)
        platform::runHandler([this] { reload(); });
}

void InstalledSkinsPage::reload()
{
    // With no root there is nothing to list, and m_stale keeps its value.
    if (m_root.isEmpty())
        return;
    m_stale = false;
    // The name is read before setPackages resets the model and with it the view's current index.
    const QString was = currentSkin();
    m_skins = engine::installedSkins(m_root);
    m_model->setPackages(installedTiles(m_skins));
    // The watched paths are set again after every listing, because the root, the directory or
    // current.cfg may have changed since.
    follow();
    // The previous skin becomes current again if it is still listed. A removed skin falls through
    // to the first row.
    if (!was.isEmpty())
        setCurrentSkin(was);
    if (!m_view->currentIndex().isValid() && m_model->rowCount() > 0)
        m_view->setCurrentIndex(m_model->index(0));
    if (m_view->currentIndex().isValid())
        m_view->scrollTo(m_view->currentIndex());
    updateButtons();
}

QString InstalledSkinsPage::currentSkin() const
{
    // The display role holds the package name, which is the skin's name.
    return m_view->currentIndex().data().toString();
}

void InstalledSkinsPage::setCurrentSkin(const QString &name)
{
    const int row = m_model->rowOf(name);
    if (row >= 0)
        m_view->setCurrentIndex(m_model->index(row));
}

const engine::InstalledSkin *InstalledSkinsPage::current() const
{
    const int row = m_view->currentIndex().row();
    // The bounds check also turns the -1 row of an invalid index into nullptr.
    return row >= 0 && row < m_skins.size() ? &m_skins[row] : nullptr;
}

void InstalledSkinsPage::makeCurrent()
{
    const engine::InstalledSkin *skin = current();
    if (!skin)
        return;
    // The name is copied out of m_skins, which reload replaces.
    const QString name = skin->name;
    try {
        engine::makeCurrentSkin(m_root, name);
    } catch (const engine::Refusal &refusal) {
        platform::showMessage(refusal.message());
    }
    reload();
}

void InstalledSkinsPage::remove()
{
    const engine::InstalledSkin *skin = current();
    if (!skin)
        return;
    const QString name = skin->name;
    // Refused for the stock skin and the current one, with the reason, before anything moves.
    try {
        engine::removeInstalledSkin(m_root, name);
    } catch (const engine::Refusal &refusal) {
        platform::showMessage(refusal.message());
        // After a refusal the list is left untouched.
        return;
    }
    reload();
}

void InstalledSkinsPage::preview()
{
    if (const engine::InstalledSkin *skin = current())
        emit previewAsked(skin->name);
}

void InstalledSkinsPage::openFolder()
{
    if (const engine::InstalledSkin *skin = current())
        platform::openWithDesktop(skin->folder);
}

void InstalledSkinsPage::showTileMenu(const QPoint &viewportPos, bool fromKeyboard)
{
    QPoint at;
    // An invalid index from tileForMenu means no menu is shown; otherwise `at` is the viewport
    // point to open it at.
    if (!tileForMenu(m_view, viewportPos, fromKeyboard, &at).isValid())
        return;

    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("InstalledTileMenu"));
    // The menu deletes itself when it closes, so each opening builds a new one.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *makeCurrent = menu->addAction(QStringLiteral("Сделать текущим"));
    // The entries call the same slots as the buttons, so they act on the view's current tile.
    platform::onSignal(makeCurrent, &QAction::triggered, this, &InstalledSkinsPage::makeCurrent);
    QAction *remove = menu->addAction(QStringLiteral("Удалить"));
    platform::onSignal(remove, &QAction::triggered, this, &InstalledSkinsPage::remove);
    QAction *preview = menu->addAction(QStringLiteral("Просмотреть"));
    platform::onSignal(preview, &QAction::triggered, this, &InstalledSkinsPage::preview);
    QAction *open = menu->addAction(QStringLiteral("Открыть папку"));
    platform::onSignal(open, &QAction::triggered, this, &InstalledSkinsPage::openFolder);
    menu->addSeparator();
    // The newest history step gives the undo entry's caption, and with no step the entry is
    // disabled.
    const std::optional<engine::HistoryStep> step = engine::newestStep();
    QAction *undo = menu->addAction(engine::undoCaption(step));
    undo->setEnabled(step.has_value());
    platform::onSignal(undo, &QAction::triggered, this, [this] { emit undoAsked(); });
    menu->setDefaultAction(makeCurrent);
    menu->popup(m_view->viewport()->mapToGlobal(at));
}

void InstalledSkinsPage::updateButtons()
{
    const bool any = m_view->currentIndex().isValid();
    for (QPushButton *button : m_buttons->findChildren<QPushButton *>())
        button->setEnabled(any);
}

void InstalledSkinsPage::follow()
{
    // The skin directory for skins added and removed, and current.cfg for the current mark.
    if (!m_watcher->directories().isEmpty())
        m_watcher->removePaths(m_watcher->directories());
    if (!m_watcher->files().isEmpty())
        m_watcher->removePaths(m_watcher->files());
    const QString skins = platform::nativePath(engine::SkinPath::skinDirectory(m_root));
    // Only paths that exist are added: a missing skin directory or current.cfg leaves that path
    // unwatched.
    if (QFileInfo(skins).isDir())
        m_watcher->addPath(skins);
    const QString config = skins + QStringLiteral("/current.cfg");
    if (QFileInfo(config).isFile())
        m_watcher->addPath(config);
}
