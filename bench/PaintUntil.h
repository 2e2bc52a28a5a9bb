#pragma once

#include <QCoreApplication>
#include <QListView>

// Paints `view` until `ready(view)` says its first screen is complete, letting the thumbnail
// threads' results in between, then paints once more: what the user sees when it settles.
template <typename Ready> void paintUntil(QListView *view, Ready ready)
{
    view->viewport()->repaint();
    while (!ready(view)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        view->viewport()->repaint();
    }
    QCoreApplication::processEvents();
    view->viewport()->repaint();
}
