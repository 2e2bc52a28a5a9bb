#include "gallery/TileView.h"

#include "gallery/TileDelegate.h"
#include "platform/Handlers.h"

#include <QContextMenuEvent>
#include <QListView>
#include <QShortcut>

namespace {

// Takes the menu key's context-menu event, which otherwise opens at the pointer.
class MenuKeyFilter final : public QObject
{
public:
    MenuKeyFilter(QObject *parent, std::function<void()> open)
        : QObject(parent)
        , m_open(std::move(open))
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::ContextMenu
            || static_cast<QContextMenuEvent *>(event)->reason() != QContextMenuEvent::Keyboard)
            return false;
        platform::runHandler(m_open);
        return true;
    }

private:
    std::function<void()> m_open;
};

} // namespace

void setUpTileView(QListView *view)
{
    view->setItemDelegate(new TileDelegate(view));
    // Rows of tiles laid out as a wrapped list: unlike the icon mode, which places every item
    // anew for each search, a list of uniform items lays out by arithmetic.
    view->setFlow(QListView::LeftToRight);
    view->setMovement(QListView::Static);
    view->setResizeMode(QListView::Adjust);
    view->setWrapping(true);
    view->setUniformItemSizes(true);
    view->setSpacing(4);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setGridSize(TileDelegate::tileSize(view->fontMetrics()) + QSize(8, 8));
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    view->setMinimumSize(view->gridSize() + QSize(40, 20));
}

void bindTileMenuKeys(QListView *view, QObject *context, std::function<void()> openForCurrent)
{
    auto *menuKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), view);
    menuKey->setContext(Qt::WidgetShortcut);
    platform::onSignal(menuKey, &QShortcut::activated, context, openForCurrent);
    view->installEventFilter(new MenuKeyFilter(context, std::move(openForCurrent)));
}

QModelIndex tileForMenu(QListView *view, const QPoint &viewportPos, bool fromKeyboard, QPoint *at)
{
    const QModelIndex index = fromKeyboard ? view->currentIndex() : view->indexAt(viewportPos);
    if (!index.isValid())
        return index;
    view->setCurrentIndex(index);
    const QRect tile = view->visualRect(index);
    *at = tile.contains(viewportPos) ? viewportPos : tile.center();
    return index;
}
