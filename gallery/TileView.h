#pragma once

#include <QModelIndex>
#include <QPoint>

#include <functional>

class QListView;
class QObject;

// What the gallery's pages share about their views of tiles.

// Lays `view` out as rows of uniform tiles painted by TileDelegate.
void setUpTileView(QListView *view);

// Shift+F10 and the menu key on `view` call `openForCurrent` (the current tile's menu, wherever
// the pointer is).
void bindTileMenuKeys(QListView *view, QObject *context, std::function<void()> openForCurrent);

// The tile a menu is for: the pointer's, or the current one for the keyboard; invalid between
// tiles. It becomes the current tile; `at` is where its menu opens, in viewport coordinates.
QModelIndex tileForMenu(QListView *view, const QPoint &viewportPos, bool fromKeyboard, QPoint *at);
