#pragma once

#include <QList>
#include <QString>

#include <optional>

// The vocabulary of the item menu, the quick bar and the menu's top row: one value per
// command or submenu the user can arrange. Stored by its raw value (the case name).
enum class MenuEntry : quint8 {
    open, openWith, peek, singlePeek, packageContents, openIn,
    cut, copy, paste, duplicate, makeAlias, newFolderWithSelection,
    otherPane, airDrop, share, showInFileManager, copyPath,
    rename, symbol, colour,
    addToSidebar, pinToShelf, addToQuickAccess, addToWorkspace,
    uninstall, moveToTrash, services,
};

namespace MenuEntries {

// Every entry, in declaration order.
const QList<MenuEntry> &all();

QString rawValue(MenuEntry entry);
std::optional<MenuEntry> fromRawValue(const QString &raw);

// The settings name of the entry ("Copy and Move to the Other Pane").
QString title(MenuEntry entry);
// The short word of a bar tile ("Alias").
QString tileWord(MenuEntry entry);
// The symbol name drawn beside the entry.
QString symbolName(MenuEntry entry);
// Whether the entry may stand on the quick bar.
bool fitsBar(MenuEntry entry);
// Whether the entry can show on this system at all: there is no AirDrop here, and no
// package is a folder in disguise, so nothing has package contents to show. A stored layout
// may hold those; they show nowhere, settings included, and take no place on the bar. Share
// is here: its feature offers it where the desktop's mail portal answers, for files.
bool isOnThisSystem(MenuEntry entry);
// Whether the entry is another one here, so lists name that one only: the system's preview
// panel is Peek (the quick bar still takes a stored one, as Peek on one item).
bool isAnotherHere(MenuEntry entry);

}
