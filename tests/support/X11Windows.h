#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

struct xcb_connection_t;

// Looks at the top-level windows of another process on the test's X server, and asks one to
// close as a window manager's close box would (WM_DELETE_WINDOW).
class X11Windows
{
public:
    X11Windows();
    ~X11Windows();
    X11Windows(const X11Windows &) = delete;
    X11Windows &operator=(const X11Windows &) = delete;

    bool isConnected() const { return m_connection != nullptr; }

    // The top-level window titled `title` that is mapped and viewable; 0 when there is none.
    uint32_t viewableWindow(const QString &title) const;
    // True when the window is mapped and viewable.
    bool isViewable(uint32_t window) const;
    // Every top-level window titled `title`, mapped or not.
    QList<uint32_t> windows(const QString &title) const;
    bool requestClose(uint32_t window) const;
    // The window's types as it tells a window manager (_NET_WM_WINDOW_TYPE), by atom name,
    // such as "_NET_WM_WINDOW_TYPE_SPLASH"; empty when it names none.
    QStringList windowTypes(uint32_t window) const;

private:
    QString title(uint32_t window) const;
    uint32_t atom(const char *name) const;

    xcb_connection_t *m_connection = nullptr;
    uint32_t m_root = 0;
};
