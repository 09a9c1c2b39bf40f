#pragma once

#include "browser/menus/MenuFeatures.h"
#include "browser/menus/MenuLine.h"

#include <QPoint>
#include <QSet>
#include <QString>
#include <QWidget>

class DirectoryModel;
class QMenu;

// The right-click menus drawn as menus: the lines of FileContextMenu turned into actions,
// submenus, switches and the two rows of buttons (the quick actions on top, the folder
// colours). Main thread.
namespace ContextMenus {

// Fills `menu` with the pane's menu for the picked paths (none: the empty-space menu).
void fill(QMenu &menu, DirectoryModel *pane, const QSet<QString> &paths);
void fillLines(QMenu &menu, DirectoryModel *pane, const QList<MenuLine> &lines);

// Puts the menus, the quick bar, the Services list and the symbol sheet into the program:
// sets the views' menu filler, watches for held presses and the menu key, and takes the
// program's hooks for commands of other features.
void install(const MenuFeatures::Services &services);

}

// The colour row of the item menu: nine swatches, the folders' current colour marked.
class FolderColourRow : public QWidget {
    Q_OBJECT
public:
    FolderColourRow(DirectoryModel *pane, const QStringList &folders, const QSet<QString> &paths,
                    QWidget *parent = nullptr);
Q_SIGNALS:
    void chosen();
};

// The quick actions as a row of buttons at the top of the item menu, under the items' title.
class QuickActionsMenuRow : public QWidget {
    Q_OBJECT
public:
    QuickActionsMenuRow(DirectoryModel *pane, const QSet<QString> &paths, const QList<MenuEntry> &entries,
                        const QString &title, QWidget *parent = nullptr);
Q_SIGNALS:
    void chosen();
};
