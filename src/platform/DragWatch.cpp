/*
 * Follows the drag selection over an X connection of its own that exists only while watching is
 * on. setWatched() prepares the atoms, a window and the XFixes subscription, then routes events to
 * handle(). An owner change is judged at once from the type list if there is one; otherwise a
 * request goes out and a later SelectionNotify settles the answer, so changed() can fire twice for
 * one drag.
 */
#include "platform/DragWatch.h"

#include "platform/X11Connection.h"

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <cstdlib>

DragWatch::DragWatch(QObject *parent) : QObject(parent)
{
}

// Defined here because the unique_ptr needs X11Connection as a complete type to delete it.
DragWatch::~DragWatch() = default;

bool DragWatch::available()
{
    // Tells only whether watching is worth trying; setWatched() can still fail and leave
    // isWatched() false.
    return X11Connection::sessionIsX11() || !X11Connection::displayOverride().isEmpty();
}

void DragWatch::setWatched(bool on)
{
    if (on == isWatched())
        return;
    if (!on) {
        m_connection.reset();
        m_offersFiles.reset();
        return;
    }
    std::unique_ptr<X11Connection> connection = X11Connection::open();
    if (!connection)
        return;
    xcb_connection_t *c = connection->connection();
    const xcb_query_extension_reply_t *xfixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (!xfixes || !xfixes->present)
        return;
    // XFixes expects a client to negotiate the version before its other requests. The reply is not
    // used, but it is ours to free.
    std::free(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr));
    // The server assigns extension event numbers at run time, so handle() needs this base.
    m_xfixesEvent = xfixes->first_event;
    m_selection = connection->atom("XdndSelection");
    m_uriList = connection->atom("text/uri-list");
    m_typeList = connection->atom("XdndTypeList");
    m_property = connection->atom("QUENDO_DRAG_TARGETS");
    // A window of our own that receives the owner's answer; never mapped.
    m_window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, m_window, connection->root(), 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    // The last two masks report an owner that vanishes without giving up the selection, such as a
    // program that crashes in mid-drag.
    xcb_xfixes_select_selection_input(c, m_window, m_selection,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                                          | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                                          | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    // Stored only after the checks above have passed, since isWatched() reads this pointer; an
    // early return closes the local connection instead.
    m_connection = std::move(connection);
    m_connection->handler = [this](xcb_generic_event_t *event) { handle(event); };
    m_connection->flush();
}

void DragWatch::handle(void *raw)
{
    auto *event = static_cast<xcb_generic_event_t *>(raw);
    xcb_connection_t *c = m_connection->connection();
    // The top bit marks an event sent by another client, as a selection owner's answer is, so it
    // is masked off before comparing.
    const quint8 type = event->response_type & 0x7f;
    if (type == m_xfixesEvent + XCB_XFIXES_SELECTION_NOTIFY) {
        const auto *notify = reinterpret_cast<xcb_xfixes_selection_notify_event_t *>(event);
        ++m_changes;
        m_offersFiles.reset();
        // No owner means no drag, which is a known "no" and not an open question.
        if (notify->owner == XCB_NONE) {
            m_offersFiles = false;
        } else if (const std::optional<bool> listed = typeListOffersFiles(notify->owner)) {
            // A drag of more than three types lists them on its window.
            m_offersFiles = listed;
        } else {
            // Otherwise the owner is asked for the file list itself: a drag of files gives it.
            xcb_convert_selection(c, m_window, m_selection, m_uriList, m_property, notify->selection_timestamp);
            xcb_flush(c);
        }
        Q_EMIT changed();
        return;
    }
    if (type != XCB_SELECTION_NOTIFY)
        return;
    const auto *notify = reinterpret_cast<xcb_selection_notify_event_t *>(event);
    if (notify->requestor != m_window || notify->selection != m_selection)
        return;
    // Nothing of the answer is kept: only whether there was one.
    if (notify->property != XCB_NONE)
        xcb_delete_property(c, m_window, m_property);
    xcb_flush(c);
    // An owner that refuses the conversion answers with no property.
    m_offersFiles = notify->property != XCB_NONE;
    Q_EMIT changed();
}

std::optional<bool> DragWatch::typeListOffersFiles(quint32 owner)
{
    xcb_connection_t *c = m_connection->connection();
    xcb_get_property_reply_t *reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, owner, m_typeList, XCB_ATOM_ATOM, 0, 1024), nullptr);
    // Stays empty when there is no usable list, which makes handle() ask the owner; false means a
    // list without text/uri-list.
    std::optional<bool> files;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) > 0) {
        const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
        // The length is in bytes and an atom takes four: 20 bytes are 5 atoms.
        const int count = xcb_get_property_value_length(reply) / 4;
        files = std::find(atoms, atoms + count, m_uriList) != atoms + count;
    }
    std::free(reply);
    return files;
}
