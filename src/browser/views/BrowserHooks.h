#pragma once

#include <QSet>
#include <QString>

#include <functional>

class DirectoryModel;
class QMenu;
class QWidget;

// What the browser views take from parts of the window built elsewhere: the content of
// the right-click menus (the item menu for a set of paths; with no paths, the empty-space
// menu of the pane's folder), and the preview pane the column browser shows as its last
// column, which follows the pane's selection. Unset: no menu opens, no preview column
// shows. Set once by the window.
namespace BrowserHooks {

using MenuFiller = std::function<void(QMenu &menu, DirectoryModel *pane, const QSet<QString> &paths)>;

void setMenuFiller(MenuFiller filler);
const MenuFiller &menuFiller();

using ColumnPreviewMaker = std::function<QWidget *(DirectoryModel *pane, QWidget *parent)>;

void setColumnPreviewMaker(ColumnPreviewMaker maker);
const ColumnPreviewMaker &columnPreviewMaker();

}
