#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The commands that take a keyboard shortcut. Every menu item of the window that is not
// one of the fixed pasteboard or submenu entries is one of these; their names are stable
// (tests and the shortcut settings find a command by name).
enum class ShortcutAction {
    // File
    newFolder, newFolderWithSelection, newWorkspace, newCollection, addLink,
    open, peek, quickActions, openInTerminal, openInEditor,
    duplicate, makeAlias, copyToOtherPane, moveToOtherPane,
    airDrop, showInFileManager, copyPath,
    addToSidebar, pinToShelf, addToQuickAccess, tidy, eject, moveToTrash,
    // Edit
    moveItemHere, search,
    // View
    asList, asIcons, asColumns, iconsBigger, iconsSmaller,
    sidebar, preview, insights, hiddenFiles, reload,
    dualPane, swapPanes, openInOtherPane,
    // Go
    homeScreen, back, forward, enclosingFolder,
    documents, desktop, downloads, home, iCloudDrive, applications, installed, agents, iPhone,
    bookmarks, smartClean, quickSwitch, goToFolder, typePath,
    // Help
    quendoHelp,
    // Submenus
    groupByKind, groupByDateAdded, noGrouping,
    sortByName, sortByDateModified,
    layoutOne, layoutSideBySide, layoutStacked, layoutThree, layoutBigAndTwo, layoutFour,
};

// A key combination as the shortcut store keeps it: a key name ("K", "↓", "F5", "Space")
// and modifier flags.
struct KeyCombo {
    static constexpr quint32 Command = 0x100000; // Ctrl here
    static constexpr quint32 Option = 0x80000;   // Alt
    static constexpr quint32 Control = 0x40000;  // Meta
    static constexpr quint32 Shift = 0x20000;

    QString key;
    quint32 modifiers = 0;

    bool operator==(const KeyCombo &) const = default;
};

// Tells the menus and help texts that a shortcut changed, so they show the one in force.
class ShortcutChanges : public QObject {
    Q_OBJECT
public:
    static ShortcutChanges &shared();
    // The keyboard settings call this after the user changed a shortcut.
    void announce() { Q_EMIT changed(); }
Q_SIGNALS:
    void changed();
};

namespace ShortcutActions {

// All 65 commands in declaration order.
QList<ShortcutAction> all();
// The stable name ("newFolder", "moveToTrash", ...).
QString name(ShortcutAction action);
std::optional<ShortcutAction> fromName(const QString &name);
// The command's localized name, as the shortcut settings list it.
QString title(ShortcutAction action);
// The default combination: the keys Dolphin and Nautilus share where they have one (Return
// opens, F5 reloads, F3 a second pane, F4 a terminal, F1 help, Delete trashes, Alt+arrows
// go back, forward and up, Alt+Home home, Ctrl+H hidden files), else the program's own.
// None holds Meta, which the desktop keeps for itself. None when the command has none.
std::optional<KeyCombo> defaultCombo(ShortcutAction action);

// The combination in force: the user's change when a provider is installed and has one
// (a removal gives none), else the default.
std::optional<KeyCombo> combo(ShortcutAction action);
// Where the user's shortcut changes come from; the keyboard settings install theirs. The
// provider answers nullopt for "no change", or a change (which may be "no shortcut").
using Provider = std::function<std::optional<std::optional<KeyCombo>>(ShortcutAction)>;
void setProvider(Provider provider);

// The key of a stored key name: the named keys (arrows, delete, return, tab, Space, home,
// end, page up and down), "F1"–"F12", else the name's first character; 0 for an empty name.
int keyForName(const QString &name);
// The combination as a key sequence; empty when the key name gives no key.
QKeySequence keySequence(const KeyCombo &combo);
// The sequence of the combination in force (empty without one).
QKeySequence shortcut(ShortcutAction action);
// The combination in force in this platform's notation ("Ctrl+Shift+N"), empty without one.
QString shortcutText(ShortcutAction action);
// `text` followed by " (shortcut)" when the command has one, else `text` alone.
QString withShortcut(const QString &text, ShortcutAction action);

}
