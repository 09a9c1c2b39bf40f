#pragma once

#include "settings/ShortcutAction.h"

#include <QList>
#include <QString>

// The fixed layout of the window's menus: each menu is a list of groups (shown with
// dividers between them), each group a list of items. An item is one of the shortcut
// commands or one of ten fixed entries. The user cannot move or hide items; only the
// shortcuts change.
namespace MenuLayout {

struct Item {
    enum class Kind { action, cut, copy, paste, selectAll, rename, addToWorkspace, iconSize, groupBy, sortBy, layout };
    Kind kind = Kind::action;
    ShortcutAction action = ShortcutAction::newFolder; // meaningful for Kind::action only

    static Item of(ShortcutAction a) { return {Kind::action, a}; }
    static Item fixed(Kind k) { return {k, ShortcutAction::newFolder}; }
    bool operator==(const Item &other) const
    {
        return kind == other.kind && (kind != Kind::action || action == other.action);
    }
};

using Group = QList<Item>;
using Layout = QList<Group>;

const Layout &file();
const Layout &edit();
const Layout &view();
const Layout &go();
const Layout &help();

// Submenus: Group By has two groups; Sort By and Layout one list each.
const QList<QList<ShortcutAction>> &groupByMenu();
const QList<ShortcutAction> &sortByMenu();
const QList<ShortcutAction> &layoutMenu();

// "Rename" below two selected items, else "Rename %n Items…".
QString renameTitle(int selectionCount);

// The stable name of an item for lookups and tests: the action's name, or the fixed
// entry's ("cut", "copy", "paste", "selectAll", "rename", "addToWorkspace", "iconSize",
// "groupBy", "sortBy", "layout").
QString itemName(const Item &item);

// Renders a layout the one way every menu is rendered: a divider before every group but
// the first, then each item of the group in order. An item the caller leaves out leaves no
// gap (menus collapse neighbouring dividers).
template<typename Render, typename Divider>
void renderGroups(const Layout &layout, Render render, Divider divider)
{
    for (int g = 0; g < layout.size(); ++g) {
        if (g > 0)
            divider();
        for (const Item &item : layout.at(g))
            render(item);
    }
}

}
