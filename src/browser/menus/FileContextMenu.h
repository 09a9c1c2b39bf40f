#pragma once

#include "browser/menus/MenuEntry.h"
#include "browser/menus/MenuLine.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class DirectoryModel;
struct FileItem;

// The right-click menu of a pane: with picked paths, the item menu built from the user's
// arrangement of quick actions (the top row of bar buttons, then the arrangement's groups
// with what applies to the picked items); with none, the pane's short empty-space menu.
// Built each time the menu opens, from what the pane and the stores hold then. Main thread.
namespace FileContextMenu {

QList<MenuLine> build(DirectoryModel &pane, const QSet<QString> &paths);

// Whether `entry` is shown for the picked items.
bool applies(MenuEntry entry, DirectoryModel &pane, const QSet<QString> &paths, const QStringList &folders);
// The lines one entry contributes.
QList<MenuLine> itemMenu(MenuEntry entry, DirectoryModel &pane, const QSet<QString> &paths,
                         const QStringList &ordered, const QStringList &folders);
QList<MenuLine> emptySpaceMenu(DirectoryModel &pane);

// The one picked application or other package shown as a file.
std::optional<FileItem> packageItem(DirectoryModel &pane, const QSet<QString> &paths);
// The picked item, when the pane lists it.
std::optional<FileItem> listedItem(DirectoryModel &pane, const QString &path);
// Whether all picked items lie in one folder.
bool shareOneFolder(const QSet<QString> &paths);

// The pane's own reveal: the enclosing folder with the items selected.
void showInEnclosingFolder(DirectoryModel &pane, const QStringList &ordered);
// Whether every path lies in the pane's own folder, so showing it in its folder shows
// nothing new (search results and pages list items of other folders).
bool showsInOwnFolder(DirectoryModel &pane, const QSet<QString> &paths);
// Why Open Item Location is greyed there: the pane shows the items in their folder already.
QString shownInOwnFolderReason();

}
