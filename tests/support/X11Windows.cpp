/*
 * Queries the X server over xcb for top-level windows by title, their map state and their declared
 * types, and sends a close request as a window manager would. The constructor connects to the
 * default display and keeps its first screen's root. If connecting fails, every public query
 * returns empty, false or 0. Each query makes a blocking round trip and frees the reply that xcb
 * allocated with std::free.
 */
#include "tests/support/X11Windows.h"

#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

X11Windows::X11Windows()
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        // A failed connection must still be disconnected to free it; m_connection stays null, so
        // isConnected() reports false.
        xcb_disconnect(connection);
        return;
    }
    m_connection = connection;
    // Only the first screen's root is used, so windows on other screens are not listed.
    m_root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

X11Windows::~X11Windows()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

uint32_t X11Windows::atom(const char *name) const
{
    // only_if_exists is 0, so the server creates a new atom when needed; a missing reply yields 0.
    xcb_intern_atom_reply_t *reply
        = xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, std::strlen(name), name), nullptr);
    const uint32_t result = reply ? reply->atom : 0;
    std::free(reply);
    return result;
}

QString X11Windows::title(uint32_t window) const
{
    // Reads up to 1024 32-bit units of WM_NAME of any type and decodes them as UTF-8; a window
    // without a name gives an empty title.
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
        nullptr);
    QString result;
    if (reply) {
        result = QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(reply)),
                                   xcb_get_property_value_length(reply));
        std::free(reply);
    }
    return result;
}

QList<uint32_t> X11Windows::windows(const QString &wanted) const
{
    QList<uint32_t> result;
    if (!m_connection)
        return result;
    // Only direct children of the root are compared, in the server's stacking order.
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr);
    if (!tree)
        return result;
    const xcb_window_t *children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
        if (title(children[i]) == wanted)
            result << children[i];
    std::free(tree);
    return result;
}

bool X11Windows::isViewable(uint32_t window) const
{
    if (!m_connection || !window)
        return false;
    xcb_get_window_attributes_reply_t *attributes
        = xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr);
    const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    return viewable;
}

uint32_t X11Windows::viewableWindow(const QString &wanted) const
{
    // Returns the first viewable match, so an unmapped window of the same title is skipped.
    for (const uint32_t window : windows(wanted))
        if (isViewable(window))
            return window;
    return 0;
}

QStringList X11Windows::windowTypes(uint32_t window) const
{
    QStringList types;
    if (!m_connection || !window)
        return types;
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 0, 32),
        nullptr);
    if (!reply)
        return types;
    const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
    // The length is in bytes, so dividing by the 4-byte atom size gives the count; at most 32
    // atoms are read.
    const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t));
    for (int i = 0; i < count; ++i) {
        // Each name costs another round trip, and an atom without a name reply is skipped.
        xcb_get_atom_name_reply_t *name
            = xcb_get_atom_name_reply(m_connection, xcb_get_atom_name(m_connection, atoms[i]), nullptr);
        if (name) {
            types << QString::fromLatin1(xcb_get_atom_name_name(name), xcb_get_atom_name_name_length(name));
            std::free(name);
        }
    }
    std::free(reply);
    return types;
}

bool X11Windows::requestClose(uint32_t window) const
{
    if (!m_connection || !window)
        return false;
    // The event carries type WM_PROTOCOLS, WM_DELETE_WINDOW as its first datum and the current
    // time as its second. An empty event mask delivers it to the client that created the window.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
    // True means only that the request reached the server, not that the window closed.
    return xcb_flush(m_connection) > 0;
}
