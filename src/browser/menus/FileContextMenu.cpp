/*
 * Turns a pane and its picked paths into a flat list of menu lines, each holding its title, its
 * state and the closure that carries it out. The entry point chooses between the empty-space menu,
 * the Trash menu and the menu arranged by the user. In the arranged menu an entry is first offered
 * to the features, then tested for whether it applies, and only then turned into lines. Titles and
 * enabled states are fixed while the menu is built, but closures run later, so they keep a guarded
 * pointer to the pane and their own copies of the paths.
 */
#include "browser/menus/FileContextMenu.h"

#include "browser/model/FileTrashActions.h"
#include "browser/menus/FileServices.h"
#include "browser/menus/MenuFeatures.h"
#include "browser/lookups/StoreLookups.h"
#include "browser/menus/QuickActions.h"
#include "browser/menus/QuickBar.h"
#include "browser/model/DirectoryModel.h"
#include "platform/InstalledApplications.h"
#include "settings/AppSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace {

using E = MenuEntry;
using FileContextMenuKind = MenuLine::Kind;

// Free functions have no tr() of their own, so the translation context is given here by name. With
// `n` at -1 a %n in the text is left alone; a count such as 3 replaces it and selects the plural
// form.
QString fileContextMenuTr(const char *text, const char *comment = nullptr, int n = -1)
{
    return QCoreApplication::translate("FileContextMenu", text, comment, n);
}

// Joined with + and not through arg(), so a folder name that contains "%1" is shown as it is.
QString fileContextMenuQuoted(const QString &name)
{
    return QStringLiteral("\u201C") + name + QStringLiteral("\u201D");
}

// The base of nearly all lines here; toggles start from it too and then change its kind. `enabled`
// is the state at building time and is not asked again when the menu opens or the line is chosen.
MenuLine command(const QString &id, const QString &title, bool enabled, std::function<void()> perform,
                 const QKeySequence &keys = {})
{
    MenuLine line;
    line.kind = FileContextMenuKind::command;
    line.id = id;
    line.title = title;
    line.enabled = enabled;
    line.perform = std::move(perform);
    line.keys = keys;
    return line;
}

// The submenu's own enabled state is derived from its children, so a caller has to pass them
// complete; lines added afterwards would not count.
MenuLine submenu(const QString &id, const QString &title, QList<MenuLine> children)
{
    MenuLine line;
    line.kind = FileContextMenuKind::submenu;
    line.id = id;
    line.title = title;
    line.children = std::move(children);
    // Starts at false and turns true with the first enabled child that is no divider. A greyed
    // row, a divider and an enabled row give true; an empty list, or greyed rows with a divider
    // between them, leave the submenu greyed.
    line.enabled = false;
    for (const MenuLine &child : line.children)
        line.enabled = line.enabled || (child.kind != FileContextMenuKind::divider && child.enabled);
    return line;
}

// A menu command of a bar entry: enabled by the shared rules, carried out by them.
MenuLine entryCommand(MenuEntry entry, const QString &title, DirectoryModel &pane, const QSet<QString> &paths,
                      const QKeySequence &keys = {})
{
    // The line can outlive the pane. QPointer becomes null when the pane is destroyed, and
    // choosing the line then does nothing.
    QPointer<DirectoryModel> guarded(&pane);
    // The rules are asked now for the enabled state, while the action later works on the paths
    // copied here, whatever is picked by then.
    return command(MenuEntries::rawValue(entry), title, QuickBar::enables(entry, paths, pane),
                   [guarded, entry, paths] {
                       if (guarded)
                           QuickBar::perform(entry, paths, *guarded);
                   },
                   keys);
}

// A command of another feature, greyed out until that feature is in the program.
MenuLine featureCommand(const QString &id, const QString &name, const QString &title, DirectoryModel &pane,
                        const QSet<QString> &paths)
{
    // `name` is the key under which the feature is asked and run, while `id` only identifies the
    // line; the two can differ, as with "openIn.terminal" and "openInTerminal".
    QPointer<DirectoryModel> guarded(&pane);
    return command(id, title, MenuFeatures::isEnabled(name, pane), [guarded, name, paths] {
        if (guarded)
            MenuFeatures::runOn(name, *guarded, paths);
    });
}

// "/srv/data" gives "data". The root folder "/" has an empty file name, so the whole path is shown
// in its place and the title never ends in empty quotes.
QString folderDisplayName(const QString &folder)
{
    const QString name = QFileInfo(folder).fileName();
    return name.isEmpty() ? folder : name;
}


// The open-in items of the pane: its folder, or the one picked folder, in the user's
// terminal or code editor (each greyed out or left out as the menu bar does while the
// application choice is not in the program).
QList<MenuLine> openInItems(DirectoryModel &pane, const QSet<QString> &paths)
{
    // The terminal line is there in every case and at most greyed, so the list is never empty; the
    // editor line is added only when its feature is installed. Empty `paths` stand for the pane's
    // own folder.
    QList<MenuLine> lines;
    MenuLine terminal = featureCommand(QStringLiteral("openIn.terminal"), QStringLiteral("openInTerminal"),
                                       fileContextMenuTr("Open in %1").arg(fileContextMenuTr("Terminal")), pane, paths);
    lines << terminal;
    if (MenuFeatures::isInstalled(QStringLiteral("openInEditor")))
        lines << featureCommand(QStringLiteral("openIn.editor"), QStringLiteral("openInEditor"),
                                fileContextMenuTr("Open in %1").arg(fileContextMenuTr("Code Editor")), pane, paths);
    return lines;
}

}

namespace FileContextMenu {

std::optional<FileItem> listedItem(DirectoryModel &pane, const QString &path)
{
    // Names first: building every item's path of a long listing would cost the menu.
    const QString name = path.section(u'/', -1);
    // The full path still has to match, because search results can list two items of the same name
    // from different folders. The result is a copy, so it doesn't depend on the listing staying
    // unchanged.
    for (const FileItem &item : pane.allItems())
        if (item.name == name && item.path() == path)
            return item;
    return std::nullopt;
}

// Compares parent folders as text, without resolving links on disk. "/a/x" and "/a/y" both give
// "/a" and pass, while "/a/x" and "/b/y" fail at the second path. An empty set and a single path
// pass.
bool shareOneFolder(const QSet<QString> &paths)
{
    std::optional<QString> parent;
    for (const QString &path : paths) {
        // Cleaning comes first because of a trailing slash: the parent of "/a/x/" would otherwise
        // come out as "/a/x" and not "/a".
        const QString folder = QFileInfo(QDir::cleanPath(path)).path();
        if (parent && *parent != folder)
            return false;
        parent = folder;
    }
    return true;
}

// The order of the list matters, since its first path decides which folder is opened; a list
// without a first path is turned away before that.
void showInEnclosingFolder(DirectoryModel &pane, const QStringList &ordered)
{
    if (ordered.isEmpty())
        return;
    // The first item's folder, with the others of that folder selected beside it.
    pane.showInEnclosingFolder(ordered.first(), QSet<QString>(ordered.cbegin(), ordered.cend()));
}

// Both sides are cleaned before they are compared, so a current folder of "/a/b/" still equals the
// parent of "/a/b/x". One path from elsewhere is enough for false, and an empty set gives true.
bool showsInOwnFolder(DirectoryModel &pane, const QSet<QString> &paths)
{
    const QString folder = QDir::cleanPath(pane.currentFolder());
    for (const QString &path : paths)
        if (QFileInfo(QDir::cleanPath(path)).path() != folder)
            return false;
    return true;
}

QString shownInOwnFolderReason()
{
    return fileContextMenuTr("It's already shown in its folder");
}

// Asked by the arranged menu only for entries that no feature has built itself. `folders` must be
// the folders among `paths`, as build() works them out. An entry without a case of its own is
// shown, so a new entry that needs a condition has to get a case here.
bool applies(MenuEntry entry, DirectoryModel &pane, const QSet<QString> &paths, const QStringList &folders)
{
    switch (entry) {
    case E::packageContents:
        return false; // no package here is a folder in disguise
    case E::newFolderWithSelection:
        return shareOneFolder(paths);
    case E::otherPane:
        return pane.otherPane() != nullptr;
    case E::airDrop:
    case E::share:
        return false; // only a feature's own lines (MenuFeatures::entryLines) share anything
    case E::symbol:
    case E::colour:
        return !folders.isEmpty();
    case E::addToSidebar:
    case E::addToQuickAccess:
        return !pane.actions().folderTargets(paths).isEmpty();
    case E::pinToShelf:
        return !pane.actions().folderTargets(paths).isEmpty() && AppSettings::shared().shelfEnabled();
    case E::uninstall:
        // The count is tested first because taking the first element of an empty set is not
        // allowed. The pane's services must also have an opener for the uninstall view, or the
        // line would have nothing to call.
        return paths.size() == 1 && InstalledApplications::isApplicationFile(*paths.cbegin()) && bool(pane.services().opensUninstall);
    case E::services:
        // Without a fitting service the entry is left out altogether, so no empty Services submenu
        // appears. itemMenu() asks for the same list again when it builds the lines.
        return !FileServicesList::shared().applicable(pane, paths).isEmpty();
    case E::showInFileManager:
        return !showsInOwnFolder(pane, paths);
    default:
        return true;
    }
}

// Doesn't ask applies() itself, so that is up to the caller. `paths` serves the shared rules, and
// `ordered` holds the same items in the pane's order for actions where the order counts. An empty
// list means that the entry adds nothing to its group.
QList<MenuLine> itemMenu(MenuEntry entry, DirectoryModel &pane, const QSet<QString> &paths,
                         const QStringList &ordered, const QStringList &folders)
{
    QPointer<DirectoryModel> guarded(&pane);
    const int count = int(paths.size());
    switch (entry) {
    case E::open:
        return {entryCommand(entry, fileContextMenuTr("Open"), pane, paths)};
    case E::openWith:
        // The applications' feature builds Open With whole (MenuFeatures::entryLines).
        return {};
    case E::peek:
        return {entryCommand(entry, fileContextMenuTr("Peek"), pane, paths)};
    case E::singlePeek:
        // The system's preview panel is Peek here, which has its own entry.
        return {};
    case E::packageContents:
        return {};
    case E::openIn:
        // The path goes along only when a single folder is all that is picked. One folder with one
        // file gives one folder but a count of 2, so the set is empty and the lines act on the
        // pane's folder; so do two folders.
        return openInItems(pane, folders.size() == 1 && count == 1 ? paths : QSet<QString>());
    case E::cut:
        return {entryCommand(entry, fileContextMenuTr("Cut"), pane, paths)};
    case E::copy:
        return {entryCommand(entry, fileContextMenuTr("Copy"), pane, paths)};
    case E::paste: {
        QString title = fileContextMenuTr("Paste");
        // The folder is named only for a single picked folder that the pane lists. A file, several
        // items or an unlisted path keep the plain title; the command itself is the same in each
        // case.
        if (count == 1) {
            const std::optional<FileItem> item = listedItem(pane, *paths.cbegin());
            if (item && item->isFolder)
                title = fileContextMenuTr("Paste into ") + fileContextMenuQuoted(item->name);
        }
        return {entryCommand(entry, title, pane, paths)};
    }
    case E::duplicate:
        return {entryCommand(entry, fileContextMenuTr("Duplicate"), pane, paths, MenuFeatures::shortcut(QStringLiteral("duplicate")))};
    case E::makeAlias:
        return {entryCommand(entry, fileContextMenuTr("Make Link"), pane, paths, MenuFeatures::shortcut(QStringLiteral("makeAlias")))};
    // One item has its own text and other counts go through %n, so 3 items read "New Folder with
    // Selection (3 Items)" where there is no translation.
    case E::newFolderWithSelection:
        return {entryCommand(entry, count == 1 ? fileContextMenuTr("New Folder with Selection (1 Item)")
                                        : fileContextMenuTr("New Folder with Selection (%n Items)", nullptr, count), pane, paths,
                             MenuFeatures::shortcut(QStringLiteral("newFolderWithSelection")))};
    case E::otherPane: {
        DirectoryModel *other = pane.otherPane();
        // Needed in addition to the test in applies(), because the name below is read from the
        // other pane and this function can be called directly.
        if (!other)
            return {};
        const QString name = folderDisplayName(other->currentFolder());
        const bool canSend = bool(MenuFeatures::current().transfer);
        // Builds the two closures from one body; `move` is the only difference between Copy to and
        // Move to. Each looks up the pane, its other pane and the transfer function again when
        // chosen, because any of them may be gone since the menu was built.
        auto send = [guarded, ordered](bool move) {
            return [guarded, ordered, move] {
                DirectoryModel *from = guarded.data();
                DirectoryModel *to = from ? from->otherPane() : nullptr;
                const auto &transfer = MenuFeatures::current().transfer;
                // The destination is the other pane's folder at the moment of choosing.
                if (from && to && transfer && !ordered.isEmpty())
                    transfer(*from, ordered, to->currentFolder(), move);
            };
        };
        return {command(QStringLiteral("otherPane.copy"), fileContextMenuTr("Copy to ") + fileContextMenuQuoted(name), canSend, send(false)),
                command(QStringLiteral("otherPane.move"), fileContextMenuTr("Move to ") + fileContextMenuQuoted(name), canSend, send(true))};
    }
    case E::airDrop:
    case E::share:
        return {};
    case E::showInFileManager:
        return {entryCommand(entry, fileContextMenuTr("Open Item Location"), pane, paths)};
    case E::copyPath:
        return {entryCommand(entry, count == 1 ? fileContextMenuTr("Copy Path") : fileContextMenuTr("Copy %n Paths", nullptr, count), pane, paths)};
    case E::rename:
        return {entryCommand(entry, count == 1 ? fileContextMenuTr("Rename") : fileContextMenuTr("Rename %n Items…", nullptr, count), pane, paths)};
    case E::symbol: {
        QList<MenuLine> lines{entryCommand(entry, fileContextMenuTr("Choose Symbol…"), pane, paths)};
        // The line back to the automatic symbol appears only if some picked folder has a symbol of
        // its own. It works on just those folders, in the list captured here, and passes an empty
        // symbol for them.
        const QStringList withSymbol = pane.actions().foldersWithPickedSymbol(paths);
        if (!withSymbol.isEmpty())
            lines << command(QStringLiteral("symbol.automatic"), fileContextMenuTr("Back to Automatic Symbol"), true,
                             [guarded, withSymbol] {
                                 if (guarded)
                                     guarded->actions().setFolderSymbol({}, withSymbol);
                             });
        return lines;
    }
    // This row carries data in place of an action: no `perform` is set, and whoever draws the row
    // finds the picked paths and the folders among them in its fields.
    case E::colour: {
        MenuLine row;
        row.kind = FileContextMenuKind::colourRow;
        row.id = QStringLiteral("colour");
        row.title = fileContextMenuTr("Colour");
        row.paths = paths;
        row.folders = folders;
        return {row};
    }
    case E::addToSidebar:
        return {entryCommand(entry, fileContextMenuTr("Add to Sidebar"), pane, paths,
                             MenuFeatures::shortcut(QStringLiteral("addToSidebar")))};
    case E::pinToShelf:
        return {entryCommand(entry, fileContextMenuTr("Pin to Drop Shelf"), pane, paths)};
    case E::addToQuickAccess:
        return {entryCommand(entry, fileContextMenuTr("Add to Quick Access"), pane, paths)};
    case E::addToWorkspace: {
        // One row per active workspace, then New Workspace…; greyed out while the
        // workspaces are not in the program.
        QList<MenuLine> rows;
        // One answer for all workspace rows. The row for a new workspace asks for its own feature,
        // so either kind can be greyed without the other.
        const bool canAdd = bool(MenuFeatures::current().addToWorkspace);
        for (const StoreLookups::WorkspaceInfo &workspace : StoreLookups::shared().active()) {
            // The id is built from the workspace's unique id, so two workspaces of the same name
            // still have different lines. The closure copies that id because the loop variable is
            // gone when the line is chosen.
            rows << command(QStringLiteral("addToWorkspace.") + workspace.id.toString(QUuid::WithoutBraces),
                            workspace.name, canAdd, [guarded, id = workspace.id, ordered] {
                                if (guarded)
                                    MenuFeatures::addToWorkspace(id, *guarded, ordered);
                            });
        }
        // With no active workspace the submenu holds only the row for a new one, and a divider
        // would stand above it with nothing to divide.
        if (!rows.isEmpty())
            rows << MenuLine::divider();
        rows << featureCommand(QStringLiteral("addToWorkspace.new"), QStringLiteral("newWorkspaceWithItems"), fileContextMenuTr("New Workspace…"),
                               pane, paths);
        // submenu() greys the whole entry when none of these rows is enabled.
        return {submenu(QStringLiteral("addToWorkspace"), fileContextMenuTr("Add to Workspace"), rows)};
    }
    case E::uninstall:
        return {entryCommand(entry, fileContextMenuTr("Uninstall…"), pane, paths)};
    case E::moveToTrash:
        return {entryCommand(entry, fileContextMenuTr("Move to Trash"), pane, paths)};
    case E::services:
        return {FileServicesList::submenu(FileServicesList::shared().applicable(pane, paths), ordered, &pane)};
    }
    // The switch has no default, so a compiler that warns about unhandled enumerators can point at
    // an entry without a case. Such an entry adds no lines.
    return {};
}

// The item menu inside the Trash: what a user does with what lies there, nothing that
// makes new items in it.
QList<MenuLine> trashItemMenu(DirectoryModel &pane, const QSet<QString> &paths, const QStringList &ordered)
{
    QPointer<DirectoryModel> guarded(&pane);
    QList<MenuLine> lines;
    // These entries are taken straight from itemMenu(), without applies(). The empty folder list
    // does no harm because their cases don't read it.
    lines << itemMenu(E::open, pane, paths, ordered, {}) << itemMenu(E::peek, pane, paths, ordered, {});
    lines << MenuLine::divider();
    // Whether the items can be put back is decided for the picked set as a whole while the menu is
    // built; the action then gets them in the pane's order.
    lines << command(QStringLiteral("putBack"), fileContextMenuTr("Put Back"), FileTrashActions::canPutBack(paths), [guarded, ordered] {
        if (guarded)
            FileTrashActions::of(guarded)->putBack(ordered);
    });
    lines << MenuLine::divider();
    lines << itemMenu(E::copy, pane, paths, ordered, {}) << itemMenu(E::copyPath, pane, paths, ordered, {});
    lines << MenuLine::divider();
    lines << command(QStringLiteral("deletePermanently"), fileContextMenuTr("Delete Permanently…"), true, [guarded, ordered] {
        if (guarded)
            FileTrashActions::of(guarded)->askToDelete(ordered);
    });
    return lines;
}

// Only the first block differs between the Trash and other folders; the open-in lines and the two
// toggles follow in both.
QList<MenuLine> emptySpaceMenu(DirectoryModel &pane)
{
    QPointer<DirectoryModel> guarded(&pane);
    QList<MenuLine> lines;
    if (FileTrashActions::showsTrash(pane)) {
        // Nothing is made or pasted in the Trash; it is emptied.
        lines << command(QStringLiteral("emptyTrash"), fileContextMenuTr("Empty Trash…"), FileTrashActions::of(&pane)->canEmpty(), [guarded] {
            if (guarded)
                FileTrashActions::of(guarded)->askToEmpty();
        });
    } else {
        // Asked only once the listing is in; while it is still read the item does nothing.
        lines << command(QStringLiteral("newFolder"), fileContextMenuTr("New Folder"),
                         MenuFeatures::isInstalled(QStringLiteral("newFolder")), [guarded] {
                             if (guarded)
                                 MenuFeatures::runOn(QStringLiteral("newFolder"), *guarded, {});
                         });
        lines << MenuLine::divider();
        lines << featureCommand(QStringLiteral("paste"), QStringLiteral("paste"), fileContextMenuTr("Paste"), pane, {});
    }
    lines << MenuLine::divider();
    // As in build(), lines provided by a feature replace the ones made here, even when the
    // provided list is empty.
    if (const auto provided = MenuFeatures::entryLines(E::openIn, pane, {}))
        lines << *provided;
    else
        lines << openInItems(pane, {});
    lines << MenuLine::divider();

    // Made as a command first and then turned into a toggle. The check mark shows the state at
    // building time, but the action reads the pane again and flips what it finds, so a change made
    // in between is not overwritten with an old value.
    MenuLine hidden = command(QStringLiteral("showHidden"), fileContextMenuTr("Show Hidden Files"), true, [guarded] {
        if (guarded)
            guarded->setShowHidden(!guarded->showHidden());
    });
    hidden.kind = FileContextMenuKind::toggle;
    hidden.checked = pane.showHidden();
    lines << hidden;
    // The pane stores the choice in the shared view choices and announces it to the
    // panes made with the same store.
    MenuLine filesFirst = command(QStringLiteral("filesFirst"), fileContextMenuTr("Files First"), true, [guarded] {
        if (guarded)
            guarded->setFilesFirst(!guarded->filesFirst());
    });
    filesFirst.kind = FileContextMenuKind::toggle;
    filesFirst.checked = pane.filesFirst();
    lines << filesFirst;
    return lines;
}

// The order of the tests matters: an empty selection is settled first, so the Trash has its own
// empty-space lines, and the user's arrangement is not read for either of the two special menus.
QList<MenuLine> build(DirectoryModel &pane, const QSet<QString> &paths)
{
    if (paths.isEmpty())
        return emptySpaceMenu(pane);
    // A set has no order of its own, so the order shown in the pane is worked out once here and
    // handed to all actions that need it.
    const QStringList ordered = pane.actions().orderedAsShown(paths);
    if (FileTrashActions::showsTrash(pane))
        return trashItemMenu(pane, paths, ordered);
    const QStringList folders = pane.actions().folderPaths(paths);
    const ContextMenuLayout &layout = QuickActions::shared().layout();

    QList<MenuLine> lines;
    // While the bar stands on top, shownGroups() leaves the bar's entries out of the groups below,
    // so an entry isn't offered twice. The divider after the row is also why the first group adds
    // none.
    if (layout.onMenuTop && !layout.bar.isEmpty()) {
        MenuLine row;
        row.kind = FileContextMenuKind::topRow;
        row.id = QStringLiteral("topRow");
        row.title = QuickBar::title(paths, pane);
        row.paths = paths;
        row.entries = QuickBar::offered(paths, pane);
        lines << row << MenuLine::divider();
    }
    // Stays true until a group has really added lines, so dividers stand only between filled
    // groups. Groups of 3, 0 and 2 lines give three lines, one divider and two lines.
    bool firstGroup = true;
    for (const QList<MenuEntry> &group : layout.shownGroups()) {
        QList<MenuLine> groupLines;
        for (MenuEntry entry : group) {
            // An entry another feature builds whole decides itself whether it shows.
            if (const auto provided = MenuFeatures::entryLines(entry, pane, ordered))
                groupLines << *provided;
            else if (applies(entry, pane, paths, folders))
                groupLines << itemMenu(entry, pane, paths, ordered, folders);
        }
        // A group can hold entries and still end up empty, when none of them applies to the picked
        // items. It is passed over before the divider is added, or two dividers would follow each
        // other.
        if (groupLines.isEmpty())
            continue;
        if (!firstGroup)
            lines << MenuLine::divider();
        firstGroup = false;
        lines << groupLines;
    }
    return lines;
}

}
