/*
 * Builds the page of staged packages: a GalleryModel of every package, a GalleryFilter between it
 * and the view, and a search field that drives the filter. View indexes belong to the filter, so
 * going from a package name to a tile maps a model row through mapFromSource. reload lists the
 * packages under the root again and keeps the same package current where it can. The search,
 * reload and the timer-delayed watcher all end by updating the shown count and keeping a visible
 * current tile. The page itself only emits chosen, previewAsked and checkAsked for a package name.
 */
#include "gallery/StagedPackagesPage.h"

#include "engine/SkinPaths.h"
#include "gallery/GalleryFilter.h"
#include "gallery/GalleryModel.h"
#include "gallery/ThumbnailLoader.h"
#include "gallery/TileView.h"
#include "platform/Handlers.h"
#include "platform/Paths.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QTimer>

namespace {

// Several changes of the folder in a row (a package copied file by file) make one listing.
constexpr int ReloadDelayMs = 150;

} // namespace

StagedPackagesPage::StagedPackagesPage(std::shared_ptr<engine::ThumbnailCache> cache, QWidget *parent)
    : QWidget(parent)
    , m_loader(new ThumbnailLoader(std::move(cache), this))
    , m_model(new GalleryModel(m_loader, this))
    , m_filter(new GalleryFilter(this))
    , m_search(new QLineEdit(this))
    , m_count(new QLabel(this))
    , m_view(new QListView(this))
    , m_watcher(new QFileSystemWatcher(this))
    , m_reload(new QTimer(this))
{
    m_search->setObjectName(QStringLiteral("GallerySearch"));
    m_search->setClearButtonEnabled(true);
    m_count->setObjectName(QStringLiteral("GalleryCount"));
    auto *label = new QLabel(QStringLiteral("Поиск"), this);
    label->setBuddy(m_search);

    // The view gets m_filter, never m_model, so every view index is a filter index.
    m_filter->setSourceModel(m_model);
    m_view->setObjectName(QStringLiteral("GalleryView"));
    m_view->setAccessibleName(QStringLiteral("Скины"));
    m_view->setModel(m_filter);
    setUpTileView(m_view);

    auto *top = new QHBoxLayout;
    top->addWidget(label);
    top->addWidget(m_search, 1);
    top->addWidget(m_count);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_view, 1);
    setFocusProxy(m_view);

    platform::onSignal(m_search, &QLineEdit::textChanged, this, [this](const QString &text) { search(text); });
    // The event filter lets navigation keys and Enter typed in the field act on the view.
    m_search->installEventFilter(this);
    bindTileMenuKeys(m_view, this, [this] { showTileMenu({}, true); });
    platform::onSignal(m_view, &QAbstractItemView::activated, this,
                       [this](const QModelIndex &index) { emit chosen(index.data().toString()); });
    platform::onSignal(m_view, &QWidget::customContextMenuRequested, this,
                       [this](const QPoint &pos) { showTileMenu(pos, false); });
    m_reload->setSingleShot(true);
    m_reload->setInterval(ReloadDelayMs);
    platform::onSignal(m_reload, &QTimer::timeout, this, [this] { reload(); });
    // Only directories are watched here, so directoryChanged is the only signal needed.
    platform::onSignal(m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { m_reload->start(); });
}

StagedPackagesPage::~StagedPackagesPage() = default;

void StagedPackagesPage::showPackagesOf(const QString &qipRoot)
{
    m_root = qipRoot;
    m_model->setScale(devicePixelRatioF());
    // Unlike the installed page, this page lists at once, even while hidden.
    reload();
}

void StagedPackagesPage::reload()
{
    // The name is read before the model reset clears the current index.
    const QString current = currentPackage();
    m_model->setPackages(engine::galleryPackages(m_root));
    follow();
    showCount();
    // The package stays current if it is still listed and still passes the search. Otherwise
    // keepACurrentTile takes the first shown row.
    if (!current.isEmpty())
        setCurrentPackage(current);
    keepACurrentTile();
}

QString StagedPackagesPage::currentPackage() const
{
    return m_view->currentIndex().data().toString();
}

void StagedPackagesPage::setCurrentPackage(const QString &name)
{
    const int row = m_model->rowOf(name);
    // For an unknown name the current tile is left unchanged.
    if (row < 0)
        return;
    // A row hidden by the search maps to an invalid index, so the current tile stays as it was.
    const QModelIndex index = m_filter->mapFromSource(m_model->index(row));
    if (index.isValid())
        m_view->setCurrentIndex(index);
}

bool StagedPackagesPage::eventFilter(QObject *watched, QEvent *event)
{
    // From the search field, the keys that move between tiles move between them, and Enter
    // chooses the current one, so the user need not leave the field.
    if (watched != m_search || event->type() != QEvent::KeyPress)
        return false;
    // The cast holds because the event type was checked to be KeyPress.
    auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
        // Focus goes to the view before the same event is sent to it, so after Down the user is in
        // the tiles, not the field.
        m_view->setFocus(Qt::OtherFocusReason);
        QCoreApplication::sendEvent(m_view, event);
        // Returning true keeps the field from also handling the key, so Up does not move the text
        // cursor.
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter is taken from the field even when no tile is shown, for example when the search
        // matches nothing; then nothing is chosen.
        if (m_view->currentIndex().isValid())
            platform::runHandler([&] { emit chosen(currentPackage()); });
        return true;
    default:
        return false;
    }
}

void StagedPackagesPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Only a screen change reaches setScale here, and a screen of the same scale leaves the
    // thumbnails as they are.
    if (event->type() == QEvent::ScreenChangeInternal) // moved to a screen of another scale
        m_model->setScale(devicePixelRatioF());
}

void StagedPackagesPage::search(const QString &text)
{
    // The new search may filter out the current tile, so the count and the current tile are redone
    // afterwards.
    m_filter->setSearch(text);
    showCount();
    keepACurrentTile();
}

void StagedPackagesPage::showCount()
{
    // With 3 of 40 packages matching, the label reads «Показано 3 из 40».
    m_count->setText(QStringLiteral("Показано %1 из %2").arg(m_filter->rowCount()).arg(m_model->rowCount()));
}

void StagedPackagesPage::keepACurrentTile()
{
    // An invalid current index (the first listing, or a tile the search hid) falls to the first
    // shown row. With no shown rows there is no current tile.
    if (!m_view->currentIndex().isValid() && m_filter->rowCount() > 0)
        m_view->setCurrentIndex(m_filter->index(0, 0));
    if (m_view->currentIndex().isValid())
        m_view->scrollTo(m_view->currentIndex());
}

void StagedPackagesPage::showTileMenu(const QPoint &viewportPos, bool fromKeyboard)
{
    QPoint at;
    const QModelIndex index = tileForMenu(m_view, viewportPos, fromKeyboard, &at);
    if (!index.isValid())
        return;
    // The name is captured by value, so each entry acts on the tile the menu opened for, whatever
    // becomes current later.
    const QString package = index.data().toString();

    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("GalleryTileMenu"));
    // The menu deletes itself when it closes, so each opening builds a new one.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *choose = menu->addAction(QStringLiteral("Выбрать"));
    platform::onSignal(choose, &QAction::triggered, this, [this, package] { emit chosen(package); });
    QAction *preview = menu->addAction(QStringLiteral("Просмотреть"));
    platform::onSignal(preview, &QAction::triggered, this, [this, package] { emit previewAsked(package); });
    QAction *check = menu->addAction(QStringLiteral("Проверить скин"));
    platform::onSignal(check, &QAction::triggered, this, [this, package] { emit checkAsked(package); });
    menu->setDefaultAction(choose);
    menu->popup(m_view->viewport()->mapToGlobal(at));
}

void StagedPackagesPage::follow()
{
    // The staging folder for packages added and removed; a package whose pictures are not all
    // there yet (being copied by hand) for the pictures arriving. The folder above, for a
    // staging folder made or removed.
    if (!m_watcher->directories().isEmpty())
        m_watcher->removePaths(m_watcher->directories());
    QStringList folders;
    const QString staging = platform::nativePath(engine::SkinPath::stagingFolder(m_root));
    folders << platform::nativePath(engine::SkinPath::skinDirectory(m_root)) << staging;
    for (const engine::GalleryPackage &package : m_model->packages())
        if (package.contactList.size < 0 || package.chat.size < 0)
            folders << QFileInfo(package.contactList.nativePath).path();
    // Paths that are not existing folders are dropped. With no staging folder, only the skin
    // directory and the package folders stay.
    folders.removeIf([](const QString &folder) { return !QFileInfo(folder).isDir(); });
    if (!folders.isEmpty())
        m_watcher->addPaths(folders);
}
