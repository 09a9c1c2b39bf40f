#pragma once

#include "platform/DefaultsRecords.h"
#include "settings/ShortcutAction.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

class Defaults;

// A key that cannot change: listed beside the commands and refused for anything else.
struct FixedShortcut {
    enum class Area { files, view, panes, go, workspaces, shelf, app };
    // What each fixed key does.
    enum class Key {
        peek, rename, deleteForGood, cut, copy, paste, selectAll, undo, redo, reload, switchPane, goBack,
        workspaces, pinnedFolder, shelfAway, settings, newWindow, closeWindow, fullScreen, quit,
    };
    Key key;
    Area area;
    QString title;
    QList<KeyCombo> combos; // empty where the key needs no clash check
    QString keys;           // as drawn
    // Taken by the file views while they have the keys, not by the window.
    bool inViews = false;
    // A second key of this command, bound beside the command's own.
    std::optional<ShortcutAction> alsoFor;

    // The keys the window really binds and that no command may take, in listing order.
    static const QList<FixedShortcut> &all();
    static const FixedShortcut &of(Key key);
    // Its first combination as the window binds it; empty without one.
    static QKeySequence sequence(Key key);
    // The fixed second keys of a command.
    static QList<QKeySequence> alternatesOf(ShortcutAction action);
    // The key that opens the workspace at `index` (0 to 8) of the active list.
    static QKeySequence workspaceKey(int index);
};

// The user's changes to the keyboard shortcuts, kept in Defaults under "shortcuts" as one
// JSON object: a command's name, then its combination ({"key", "modifiers"}) or null for
// "no shortcut". Installed as ShortcutActions' provider: every change is announced, so
// menus follow at once. A damaged member is skipped (and the stored value kept aside under
// a key of its own, "shortcuts.kept-<time>", before the next save, so a later damaged value
// never overwrites an earlier one); the other changes stay. Main thread.
class Shortcuts : public QObject {
    Q_OBJECT
public:
    static Shortcuts &shared();
    explicit Shortcuts(Defaults &defaults, QObject *parent = nullptr);
    ~Shortcuts() override;

    inline static const QString kKey = QStringLiteral("shortcuts");

    using Changes = QMap<QString, std::optional<KeyCombo>>;
    const Changes &changes() const { return m_changes; }
    // Replaces every change (nothing stored until save()).
    void setChanges(const Changes &changes);

    std::optional<KeyCombo> combo(ShortcutAction action) const;
    // Gives the command a combination, or none; the default removes the change. Saves.
    void set(const std::optional<KeyCombo> &combo, ShortcutAction action);
    // Back to the default. Saves.
    void reset(ShortcutAction action);
    void save();
    // The key the damaged stored value was kept aside under, once it was.
    QString keptAsideKey() const { return m_records.keptAsideKey(); }
    bool isChanged(ShortcutAction action) const;
    int changedCount() const;

    // Who already uses a combination: a fixed key, a command (other than `editing`), the
    // drop shelf's key or the link key (each compared only when given).
    struct Owner {
        enum class Kind { action, fixed, shelf, link };
        Kind kind;
        std::optional<ShortcutAction> action;
        QString fixedTitle;
        bool operator==(const Owner &) const = default;
    };
    std::optional<Owner> owner(const KeyCombo &combo, std::optional<ShortcutAction> editing,
                               const std::optional<KeyCombo> &shelf = std::nullopt,
                               const std::optional<KeyCombo> &link = std::nullopt) const;

    // Installs this store as the source of the combinations in force.
    void install();

    // The stored form of the changes, and the changes read back member by member;
    // `skipped` counts members that could not be read.
    static QByteArray encode(const Changes &changes);
    static Changes decode(const QByteArray &json, int *skipped = nullptr);

Q_SIGNALS:
    void changesChanged();

private:
    Defaults &m_defaults;
    Changes m_changes;
    DefaultsRecords m_records;
};

namespace KeyCombos {
// The same combination: equal modifiers and keys, one-letter keys without regard to case.
bool same(const KeyCombo &a, const KeyCombo &b);
// The combination in this desktop's notation ("Ctrl+Shift+N").
QString display(const KeyCombo &combo);
// The texts of its keycaps ("Ctrl", "Shift", "N").
QStringList caps(const KeyCombo &combo);
// The combination a key press records: none for a press of modifiers alone or of a key
// that types white space other than the space bar.
std::optional<KeyCombo> fromKey(int key, Qt::KeyboardModifiers modifiers, const QString &text = QString());
// The stored modifier bits of Qt's modifiers, and back.
quint32 storedModifiers(Qt::KeyboardModifiers modifiers);
}

namespace ShortcutAreas {
using Area = FixedShortcut::Area;
QList<Area> all();
QString title(Area area);
Area of(ShortcutAction action);
// False for the commands of services this desktop lacks (AirDrop, iCloud Drive): the
// keyboard settings leave them out.
bool isOffered(ShortcutAction action);
}
