#pragma once

#include "settings/ShelfShortcut.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

class GlobalHotKey;

// One global hot key of the program: the drop shelf's (id 1) and the link saver's (id 2).
// Registering takes the key for the whole desktop (an X11 key grab) and enters the action
// under the id in the shared table the key presses are looked up in; releasing gives the
// key back and drops the id. A stored shortcut keeps a Qt key in keyCode and the modifier
// bits of the stored form: Command is Ctrl, Option is Alt, Control is Meta, Shift is Shift.
// Main thread.
class HotKey {
public:
    enum : quint32 { shelf = 1, linkSaver = 2 };

    HotKey(quint32 id, std::function<void()> action);
    ~HotKey();
    HotKey(const HotKey &) = delete;
    HotKey &operator=(const HotKey &) = delete;

    quint32 id() const { return m_id; }
    bool isRegistered() const;

    // Releases any earlier registration, then takes the key; false when the desktop refused
    // it or cannot grab keys at all (see isAvailable()).
    bool registerKey(const ShelfShortcut &shortcut);
    void release();

    // Whether this session can take global keys (X11: yes; Wayland: no).
    static bool isAvailable();
    // The shared table: the action of a registered id.
    static std::function<void()> action(quint32 id);

    // The stored modifier bits as Qt's and back.
    static Qt::KeyboardModifiers qtModifiers(quint64 bits);
    static quint64 storedModifiers(Qt::KeyboardModifiers modifiers);
    // The shortcut as this desktop writes one: "Ctrl+Alt+Space".
    static QString text(const ShelfShortcut &shortcut);

private:
    quint32 m_id;
    std::function<void()> m_action;
    std::unique_ptr<GlobalHotKey> m_key;
};
