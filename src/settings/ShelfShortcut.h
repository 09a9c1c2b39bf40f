#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// One global hot key: the shelf's and the link saver's. Stored as a JSON object with the
// members "keyCode", "modifiers" and "key", all three required.
struct ShelfShortcut {
    // Modifier bits, as the stored form keeps them.
    static constexpr quint64 kShift = 0x20000;
    static constexpr quint64 kControl = 0x40000;
    static constexpr quint64 kOption = 0x80000;
    static constexpr quint64 kCommand = 0x100000;

    quint32 keyCode = 0;
    quint64 modifiers = 0;
    QString key;

    bool operator==(const ShelfShortcut &) const = default;

    // True when Command, Option or Control is held: a combination of Shift alone, or of
    // no modifier, is never taken as a hot key.
    bool hasCommandKey() const { return (modifiers & (kCommand | kOption | kControl)) != 0; }

    QJsonObject toJsonObject() const;
    QByteArray toJson() const;
    // Empty when a member is missing or of the wrong kind.
    static std::optional<ShelfShortcut> fromJsonObject(const QJsonObject &object);
    static std::optional<ShelfShortcut> fromJson(const QByteArray &json);

    // Ctrl+Alt+Space (Command-Option-Space): Alt+Space alone opens the window menu on the
    // common Linux desktops. keyCode holds a Qt key (0x20 is Qt::Key_Space).
    static ShelfShortcut defaultShelf() { return {0x20, kCommand | kOption, QStringLiteral("Space")}; }
    // Ctrl+Alt+Shift+B: the desktop keeps Meta for itself. keyCode is Qt::Key_B, as the grab takes it.
    static ShelfShortcut defaultLink() { return {0x42, kShift | kOption | kCommand, QStringLiteral("B")}; }
};
