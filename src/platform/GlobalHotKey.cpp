/*
 * Takes one key combination for the whole X11 session and emits pressed() when it is struck.
 * take() turns the Qt key into a keysym and then a keycode, grabs it on the root window over a
 * connection it opens, and sets handle() as that connection's handler. release() undoes this;
 * take() starts with it, so one object holds at most one combination.
 */
#include "platform/GlobalHotKey.h"

#include "platform/X11Connection.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>

namespace {

// Lock bits a grab must ignore: Caps Lock and Num Lock (Mod2 on every common layout).
constexpr quint16 kGrabLockVariants[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

quint16 grabModifiers(Qt::KeyboardModifiers modifiers)
{
    quint16 mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & Qt::AltModifier)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & Qt::MetaModifier)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

struct GrabNamedKey {
    int key;
    quint32 keysym;
};
constexpr GrabNamedKey kGrabNamedKeys[] = {
    {Qt::Key_Space, 0x0020},     {Qt::Key_Return, 0xff0d},   {Qt::Key_Enter, 0xff8d},
    {Qt::Key_Tab, 0xff09},       {Qt::Key_Backspace, 0xff08}, {Qt::Key_Escape, 0xff1b},
    {Qt::Key_Delete, 0xffff},    {Qt::Key_Insert, 0xff63},   {Qt::Key_Home, 0xff50},
    {Qt::Key_End, 0xff57},       {Qt::Key_PageUp, 0xff55},   {Qt::Key_PageDown, 0xff56},
    {Qt::Key_Left, 0xff51},      {Qt::Key_Up, 0xff52},       {Qt::Key_Right, 0xff53},
    {Qt::Key_Down, 0xff54},
};

}

GlobalHotKey::GlobalHotKey(QObject *parent) : QObject(parent)
{
}

GlobalHotKey::~GlobalHotKey()
{
    release();
}

bool GlobalHotKey::available()
{
    return X11Connection::sessionIsX11() || !X11Connection::displayOverride().isEmpty();
}

quint32 GlobalHotKey::keysymOf(int key)
{
    for (const GrabNamedKey &named : kGrabNamedKeys)
        if (named.key == key)
            return named.keysym;
    // F5 is 4 past F1, so it gives 0xffbe + 4 = 0xffc2.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return 0xffbe + quint32(key - Qt::Key_F1);
    // Comes before the Latin-1 test, which would also accept these keys but give the capital's
    // code: Key_C (0x43) becomes 'c' (0x63).
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return quint32(key - Qt::Key_A) + 'a';
    // Latin-1 keys: the keysym is the character's code.
    if ((key >= 0x21 && key <= 0x7e) || (key >= 0xa0 && key <= 0xff))
        return quint32(key);
    return 0;
}

GlobalHotKey::Result GlobalHotKey::take(int key, Qt::KeyboardModifiers modifiers)
{
    // The old combination goes first, so a take() that fails leaves none held.
    release();
    if (!available())
        return Result::unavailable;
    std::unique_ptr<X11Connection> connection = X11Connection::open();
    if (!connection)
        return Result::unavailable;
    xcb_connection_t *c = connection->connection();
    xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(c);
    // The result is a list ended by 0, or null when no key gives the keysym. Only its first
    // keycode is used, and the caller has to free it.
    xcb_keycode_t *codes = symbols ? xcb_key_symbols_get_keycode(symbols, keysymOf(key)) : nullptr;
    const quint8 keycode = codes ? codes[0] : 0;
    std::free(codes);
    if (symbols)
        xcb_key_symbols_free(symbols);
    if (keycode == 0)
        return Result::refused;
    const quint16 mask = grabModifiers(modifiers);
    bool refused = false;
    // A grab matches the exact modifier state, so each mix of locks needs its own. Ctrl+Shift is
    // mask 5, and the four grabs are for 5, 7, 21 and 23.
    for (const quint16 lock : kGrabLockVariants) {
        const xcb_void_cookie_t cookie = xcb_grab_key_checked(c, 1, connection->root(), mask | lock, keycode,
                                                              XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        if (xcb_generic_error_t *error = xcb_request_check(c, cookie)) {
            // BadAccess: another program holds the combination.
            refused = true;
            std::free(error);
        }
    }
    if (refused) {
        // Nothing of a refused key stays taken.
        for (const quint16 lock : kGrabLockVariants)
            xcb_ungrab_key(c, keycode, connection->root(), mask | lock);
        xcb_flush(c);
        return Result::refused;
    }
    m_keycode = keycode;
    m_modifiers = mask;
    m_connection = std::move(connection);
    // The handler holds this, so the connection must not outlive the object; m_connection owns it
    // and release() resets it.
    m_connection->handler = [this](xcb_generic_event_t *event) { handle(event); };
    m_connection->flush();
    return Result::taken;
}

void GlobalHotKey::release()
{
    if (!m_connection)
        return;
    // Needs the keycode and mask that take() saved, so they are cleared only afterwards.
    for (const quint16 lock : kGrabLockVariants)
        xcb_ungrab_key(m_connection->connection(), m_keycode, m_connection->root(), m_modifiers | lock);
    xcb_flush(m_connection->connection());
    m_connection.reset();
    m_keycode = 0;
    m_modifiers = 0;
}

void GlobalHotKey::handle(void *raw)
{
    auto *event = static_cast<xcb_generic_event_t *>(raw);
    // The top bit marks an event made with SendEvent; the type is in the other seven.
    const quint8 type = event->response_type & 0x7f;
    if (type == XCB_KEY_RELEASE) {
        // Kept for the press that follows: a repeat releases and presses both at, say, 5000 and is
        // dropped, while a new press at 5200 gets through.
        m_lastRelease = reinterpret_cast<xcb_key_release_event_t *>(event)->time;
        return;
    }
    if (type != XCB_KEY_PRESS)
        return;
    const auto *press = reinterpret_cast<xcb_key_press_event_t *>(event);
    if (press->detail != m_keycode)
        return;
    // Key repeat without detectable repeat sends a release and a press at the same time.
    if (press->time == m_lastRelease)
        return;
    Q_EMIT pressed();
}
