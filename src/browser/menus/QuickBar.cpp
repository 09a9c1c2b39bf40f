#include "browser/menus/QuickBar.h"

#include "browser/model/FileTrashActions.h"
#include "browser/menus/FileContextMenu.h"
#include "browser/menus/MenuFeatures.h"
#include "browser/menus/QuickActions.h"
#include "browser/model/DirectoryModel.h"
#include "settings/PathQuoting.h"
#include "settings/AppSettings.h"
#include "platform/InstalledApplications.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>

namespace {

using E = MenuEntry;

QString quickBarTr(const char *text, const char *comment = nullptr, int n = -1)
{
    return QCoreApplication::translate("QuickBar", text, comment, n);
}

QString first(const QSet<QString> &paths)
{
    return paths.isEmpty() ? QString() : *paths.cbegin();
}

// The one picked folder the pane lists, for Paste.
std::optional<QString> pickedFolder(const QSet<QString> &paths, DirectoryModel &pane)
{
    if (paths.size() != 1)
        return std::nullopt;
    const std::optional<FileItem> item = FileContextMenu::listedItem(pane, first(paths));
    if (item && item->isFolder)
        return item->path();
    return std::nullopt;
}

QList<QPointer<DirectoryModel>> &registered()
{
    static QList<QPointer<DirectoryModel>> panes;
    return panes;
}

}

namespace QuickBar {

bool offers(MenuEntry entry, const QSet<QString> &paths, DirectoryModel &pane)
{
    if (!MenuEntries::fitsBar(entry) || !MenuEntries::isOnThisSystem(entry))
        return false;
    // In the Trash only what acts on what lies there: nothing that makes items in it,
    // renames them (their Put Back goes by name) or trashes them again.
    if (FileTrashActions::showsTrash(pane))
        return entry == E::open || entry == E::peek || entry == E::singlePeek || entry == E::copy
            || entry == E::showInFileManager || entry == E::copyPath;
    switch (entry) {
    case E::symbol:
        return !pane.actions().folderPaths(paths).isEmpty();
    case E::addToSidebar:
    case E::addToQuickAccess:
        return !pane.actions().folderTargets(paths).isEmpty();
    case E::pinToShelf:
        return !pane.actions().folderTargets(paths).isEmpty() && AppSettings::shared().shelfEnabled();
    default:
        return true;
    }
}

bool enables(MenuEntry entry, const QSet<QString> &paths, DirectoryModel &pane)
{
    if (paths.isEmpty() || !offers(entry, paths, pane))
        return false;
    switch (entry) {
    case E::peek:
        return MenuFeatures::isInstalled(QStringLiteral("peek"));
    case E::singlePeek:
        // The system's preview panel is Peek here, on the one item.
        return paths.size() == 1 && MenuFeatures::isInstalled(QStringLiteral("peek"));
    case E::cut:
    case E::copy:
    case E::makeAlias:
    case E::newFolderWithSelection:
        return MenuFeatures::isInstalled(MenuEntries::rawValue(entry));
    case E::paste:
        return pickedFolder(paths, pane) ? MenuFeatures::isEnabled(QStringLiteral("pasteInto"), pane)
                                         : MenuFeatures::isEnabled(QStringLiteral("paste"), pane);
    case E::rename:
        if (paths.size() > 1)
            return MenuFeatures::isInstalled(QStringLiteral("batchRename"));
        if (const auto item = FileContextMenu::listedItem(pane, first(paths)))
            return item->category != FileCategory::downloading;
        return true;
    case E::addToSidebar:
        return pane.actions().canAddToSavedFolders(SavedFolderList::sidebarFavorites);
    case E::pinToShelf:
        return pane.actions().canAddToSavedFolders(SavedFolderList::shelfFolders);
    case E::addToQuickAccess:
        return pane.actions().canAddToSavedFolders(SavedFolderList::quickAccessFolders);
    case E::uninstall:
        return paths.size() == 1 && InstalledApplications::isApplicationFile(first(paths)) && bool(pane.services().opensUninstall);
    case E::showInFileManager:
        return !FileContextMenu::showsInOwnFolder(pane, paths);
    default:
        return true;
    }
}

void perform(MenuEntry entry, const QSet<QString> &paths, DirectoryModel &pane)
{
    if (!enables(entry, paths, pane))
        return;
    switch (entry) {
    case E::open:
        pane.opening().openItems(paths);
        break;
    case E::peek:
    case E::singlePeek:
        pane.selection().set(paths);
        pane.opening().closePeek();
        pane.opening().togglePeek();
        break;
    case E::cut:
    case E::copy:
    case E::makeAlias:
    case E::newFolderWithSelection:
        MenuFeatures::runOn(MenuEntries::rawValue(entry), pane, paths);
        break;
    case E::paste:
        if (pickedFolder(paths, pane))
            MenuFeatures::runOn(QStringLiteral("pasteInto"), pane, paths);
        else
            MenuFeatures::runOn(QStringLiteral("paste"), pane, {});
        break;
    case E::duplicate:
        pane.actions().duplicateSelection(paths);
        break;
    case E::showInFileManager:
        FileContextMenu::showInEnclosingFolder(pane, pane.actions().orderedAsShown(paths));
        break;
    case E::copyPath: {
        // The user's Copy Path quoting applies.
        const PathQuoting quoting = AppSettings::shared().copyPathQuoting();
        pane.actions().copyPaths(paths, [quoting](const QStringList &list) { return PathQuotings::joined(list, quoting); });
        break;
    }
    case E::rename:
        if (paths.size() == 1)
            pane.actions().startRename(first(paths), false);
        else
            MenuFeatures::runOn(QStringLiteral("batchRename"), pane, paths);
        break;
    case E::symbol:
        pane.actions().pickSymbol(paths);
        break;
    case E::addToSidebar:
        pane.actions().addToSidebar(paths);
        break;
    case E::pinToShelf:
        pane.actions().pinToShelf(paths);
        break;
    case E::addToQuickAccess:
        pane.actions().addToQuickAccess(paths);
        break;
    case E::uninstall: {
        const QString path = first(paths);
        if (InstalledApplications::isApplicationFile(path) && pane.services().opensUninstall)
            pane.services().opensUninstall(path);
        break;
    }
    case E::moveToTrash:
        pane.actions().moveToTrash(paths);
        break;
    default:
        break;
    }
}

QList<MenuEntry> offered(const QSet<QString> &paths, DirectoryModel &pane)
{
    QList<MenuEntry> entries;
    for (MenuEntry entry : QuickActions::shared().layout().shownBar())
        if (offers(entry, paths, pane))
            entries << entry;
    return entries;
}

QString title(const QSet<QString> &paths, DirectoryModel &pane)
{
    if (paths.size() == 1) {
        if (const auto item = FileContextMenu::listedItem(pane, first(paths)))
            return item->name;
        return QFileInfo(first(paths)).fileName();
    }
    return quickBarTr("%n Items", "the quick bar's title for several picked items", int(paths.size()));
}

QPointF panelOrigin(const QSizeF &size, const QPointF &point, const QRectF &window)
{
    const qreal w = size.width();
    const qreal h = size.height();
    const qreal x = std::min(std::max(window.left() + 8, window.right() - w - 8),
                             std::max(point.x() - w / 2, window.left() + 8));
    qreal y;
    if (point.y() - 14 - h >= window.top() + 52)
        y = point.y() - 14 - h;
    else
        y = std::min(window.bottom() - 8 - h, point.y() + 14);
    return {x, y};
}

void registerPane(DirectoryModel *pane)
{
    QList<QPointer<DirectoryModel>> &panes = registered();
    panes.removeIf([pane](const QPointer<DirectoryModel> &p) { return !p || p == pane; });
    panes.append(pane);
}

DirectoryModel *paneFor(const QString &path)
{
    const QString parent = QFileInfo(path).path();
    for (const QPointer<DirectoryModel> &pane : std::as_const(registered())) {
        if (!pane)
            continue;
        if (FileContextMenu::listedItem(*pane, path) || pane->inPlace().openInPlace().contains(QDir::cleanPath(parent)))
            return pane;
    }
    return nullptr;
}

}
