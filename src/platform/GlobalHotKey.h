#pragma once

#include <QObject>

#include <memory>

class X11Connection;

// One key combination taken for the whole desktop: an X11 key grab on the root window
// (also with Caps Lock and Num Lock on), on a connection of its own that is open only
// while the key is taken. Where the session cannot grab keys (Wayland) it is unavailable,
// never faked. Main thread.
class GlobalHotKey : public QObject {
    Q_OBJECT
public:
    enum class Result {
        taken,       // the key is ours until release()
        refused,     // another program holds it (BadAccess) or the key has no key code
        unavailable, // no X11 session
    };

    explicit GlobalHotKey(QObject *parent = nullptr);
    ~GlobalHotKey() override;

    static bool available();

    // Takes `key` (a Qt key) with `modifiers` (Ctrl, Alt, Shift, Meta), releasing any key
    // taken before.
    Result take(int key, Qt::KeyboardModifiers modifiers);
    void release();
    bool isTaken() const { return bool(m_connection); }

    // The X keysym of a Qt key (letters lower case); 0 when there is none.
    static quint32 keysymOf(int key);

Q_SIGNALS:
    // The key was pressed (key repeat does not press it again).
    void pressed();

private:
    void handle(void *event);

    std::unique_ptr<X11Connection> m_connection;
    quint8 m_keycode = 0;
    quint16 m_modifiers = 0;
    quint32 m_lastRelease = 0;
};
