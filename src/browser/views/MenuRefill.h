#pragma once

class QMenu;

// Menus filled anew on each showing. QMenu::clear() removes the entries, but submenus and
// action groups made for the last showing stay children of the menu: this deletes them too.
namespace MenuRefill {

void clear(QMenu *menu);

}
