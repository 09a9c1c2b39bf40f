/*
 * Takes a global key and runs an action when it is pressed. registerKey takes the key through
 * GlobalHotKey and enters the action in a process-wide table; a press finds the action there by
 * id, and release undoes both. The other methods convert modifiers between Qt's and the stored
 * bits and write a shortcut as text.
 */
#include "settings/HotKey.h"

#include "platform/GlobalHotKey.h"

#include <QKeySequence>
#include <QObject>

namespace {
// Holds one action per id. If two registered objects shared an id, the later would replace the
// earlier's action, and releasing either would remove it.
QHash<quint32, std::function<void()>> &table()
{
    static QHash<quint32, std::function<void()>> actions;
    return actions;
}
}

HotKey::HotKey(quint32 id, std::function<void()> action) : m_id(id), m_action(std::move(action))
{
}

HotKey::~HotKey()
{
    release();
}

bool HotKey::isRegistered() const
{
    return m_key && m_key->isTaken();
}

bool HotKey::isAvailable()
{
    return GlobalHotKey::available();
}

bool HotKey::registerKey(const ShelfShortcut &shortcut)
{
    // Releasing comes first, so after a refused key the earlier one is gone too and nothing is
    // registered.
    release();
    auto key = std::make_unique<GlobalHotKey>();
    if (key->take(int(shortcut.keyCode), qtModifiers(shortcut.modifiers)) != GlobalHotKey::Result::taken)
        return false;
    const quint32 id = m_id;
    // Captures the id rather than this and runs a copy of the action, so the table entry may
    // change while the action runs.
    QObject::connect(key.get(), &GlobalHotKey::pressed, key.get(), [id] {
        if (const std::function<void()> run = action(id))
            run();
    });
    m_key = std::move(key);
    table().insert(m_id, m_action);
    return true;
}

void HotKey::release()
{
    if (!m_key)
        return;
    m_key.reset();
    table().remove(m_id);
}

std::function<void()> HotKey::action(quint32 id)
{
    // An unknown id gives an empty function, which must be tested before it is called.
    return table().value(id);
}

Qt::KeyboardModifiers HotKey::qtModifiers(quint64 bits)
{
    Qt::KeyboardModifiers modifiers;
    if (bits & ShelfShortcut::kCommand)
        modifiers |= Qt::ControlModifier;
    if (bits & ShelfShortcut::kOption)
        modifiers |= Qt::AltModifier;
    if (bits & ShelfShortcut::kControl)
        modifiers |= Qt::MetaModifier;
    if (bits & ShelfShortcut::kShift)
        modifiers |= Qt::ShiftModifier;
    return modifiers;
}

quint64 HotKey::storedModifiers(Qt::KeyboardModifiers modifiers)
{
    quint64 bits = 0;
    if (modifiers & Qt::ControlModifier)
        bits |= ShelfShortcut::kCommand;
    if (modifiers & Qt::AltModifier)
        bits |= ShelfShortcut::kOption;
    if (modifiers & Qt::MetaModifier)
        bits |= ShelfShortcut::kControl;
    if (modifiers & Qt::ShiftModifier)
        bits |= ShelfShortcut::kShift;
    return bits;
}

QString HotKey::text(const ShelfShortcut &shortcut)
{
    const QKeyCombination combination(qtModifiers(shortcut.modifiers), Qt::Key(shortcut.keyCode));
    const QString text = QKeySequence(combination).toString(QKeySequence::NativeText);
    // When Qt has no text for the combination, the key text stored with the shortcut is shown.
    return text.isEmpty() ? shortcut.key : text;
}
