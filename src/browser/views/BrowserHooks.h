#pragma once

#include <QSet>
#include <QString>

#include <functional>

class DirectoryModel;
class QMenu;

// What the browser views take from parts of the window built elsewhere: the content of
// the right-click menus (the item menu for a set of paths; with no paths, the empty-space
// menu of the pane's folder). Unset: no menu opens. Set once by the window.
namespace BrowserHooks {

using MenuFiller = std::function<void(QMenu &menu, DirectoryModel *pane, const QSet<QString> &paths)>;

void setMenuFiller(MenuFiller filler);
const MenuFiller &menuFiller();

}
