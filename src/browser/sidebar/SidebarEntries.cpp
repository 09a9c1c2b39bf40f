/*
 * Builds the sidebar's complete row list anew on each call, from top to bottom: workspaces,
 * bookmarks, favourites, tools and locations. Three local helpers append a header, a selectable
 * row or a button to one list, and the header's answer decides whether the section's rows are
 * built at all. Nothing is cached here: folds and hidden tools come from the settings, and
 * contents from the stores or from hooks that may be unset. The position of an entry in the list
 * is its place on screen, so the order of the appends matters.
 */
#include "browser/sidebar/SidebarModel.h"

#include "browser/sidebar/SidebarModelParts.h"
#include "browser/sidebar/SidebarPhones.h"

#include "browser/model/DirectoryModel.h"
#include "browser/panes/Panes.h"
#include "browser/sidebar/SidebarInstalled.h"
#include "platform/ByteCountText.h"
#include "platform/Defaults.h"
#include "platform/UserDirs.h"
#include "platform/Volumes.h"
#include "settings/AppSettings.h"
#include "settings/ShortcutAction.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QFileInfo>
#include <QLocale>

// The rows of the sidebar, built from the stores and the settings.

using namespace SidebarModelParts;

namespace {

// A workspace row's help: its description, else its folders' names, else that it has none.
QString workspaceHelp(const SidebarWorkspaces::Workspace &workspace)
{
    // The first of the three that applies is the help, so a description hides the folder names
    // even when there are folders.
    if (!workspace.description.isEmpty())
        return workspace.description;
    if (workspace.folders.isEmpty())
        return sidebarText("No folders yet", "Sidebar › Workspaces: help of a workspace without folders");
    QStringList names;
    for (const SidebarWorkspaces::Folder &folder : workspace.folders) {
        // The last part of a path is empty for the root "/" and for a path ending in a slash; the
        // whole path stands in, so no name is blank.
        const QString name = QFileInfo(folder.path).fileName();
        names << (name.isEmpty() ? folder.path : name);
    }
    return names.join(QStringLiteral(", "));
}

}

QList<SidebarEntry> SidebarModel::entries() const
{
    QList<SidebarEntry> list;
    // Appends the header in either case and returns whether the section is unfolded. Used as the
    // condition around a section's rows, it keeps a folded section's header on screen while
    // skipping the work for its contents.
    const auto header = [&](const QString &key, bool hasAdd, const QString &addHelp, bool addEnabled) {
        SidebarEntry entry;
        entry.type = SidebarEntry::Type::header;
        entry.section = key;
        entry.title = sectionTitle(key);
        entry.folded = m_settings.isSidebarSectionFolded(key);
        entry.hasAdd = hasAdd;
        entry.addHelp = addHelp;
        entry.enabled = addEnabled;
        list.append(entry);
        return !entry.folded;
    };
    // The entry returned lives inside the list. The next append may move the list's storage, so
    // callers must finish setting its fields before they add another row.
    const auto row = [&](const QString &key, const SidebarSelection &selection, const QString &title,
                         const QString &symbol, const QString &help) -> SidebarEntry & {
        SidebarEntry entry;
        entry.section = key;
        entry.selection = selection;
        entry.title = title;
        entry.symbol = symbol;
        entry.help = help;
        list.append(entry);
        return list.last();
    };
    // Makes a row that starts an action and selects nothing, which is why it has no selection; its
    // enabled state is the caller's to give.
    const auto button = [&](const QString &key, const QString &title, bool enabled, const QString &help) {
        SidebarEntry entry;
        entry.type = SidebarEntry::Type::button;
        entry.section = key;
        entry.title = title;
        entry.symbol = QStringLiteral("plus");
        entry.enabled = enabled;
        entry.help = help;
        list.append(entry);
    };

    // Workspaces
    const QString workspacesKey = QStringLiteral("Workspaces");
    // The shortcut is written in this system's own notation.
    if (header(workspacesKey, true,
               ShortcutActions::withShortcut(sidebarText("New Workspace…", "Sidebar: help of the + beside Workspaces"),
                                             ShortcutAction::newWorkspace),
               canStartWorkspace())) {
        // One pass over the workspaces shows the active ones at once and puts the archived ones
        // aside, so those come after the active ones whatever their place in the store.
        QList<SidebarWorkspaces::Workspace> archived;
        int activeCount = 0;
        for (const SidebarWorkspaces::Workspace &workspace : allWorkspaces()) {
            if (workspace.archived) {
                archived.append(workspace);
                continue;
            }
            const bool open = isWorkspaceOpen(workspace.id);
            // The parent's fields are set before the folder rows are added below, as those appends
            // can make this reference invalid.
            SidebarEntry &entry = row(workspacesKey, SidebarSelection::workspace(workspace.id), workspace.name,
                                      QStringLiteral("folder"), workspaceHelp(workspace));
            entry.colour = workspace.colour;
            entry.hasMore = true;
            // The setting may hold no id, so the workspace's id is wrapped too; an unset setting
            // then equals no workspace.
            entry.isSample = m_settings.sampleWorkspaceID() == std::optional<QUuid>(workspace.id);
            // Counts active workspaces only. With an active, an archived and another active one in
            // the store, the indexes are 0 and 1, without a gap.
            entry.workspaceIndex = activeCount++;
            // A workspace without folders has nothing to unfold, so it is neither foldable nor
            // folded, even if it is recorded as open.
            entry.foldable = !workspace.folders.isEmpty();
            entry.folded = entry.foldable && !open;
            if (!entry.foldable || !open)
                continue;
            // Only the first kWorkspaceFolderRows folders get a row, so one large workspace cannot
            // push the rest of the sidebar out of reach.
            for (qsizetype i = 0; i < workspace.folders.size() && i < kWorkspaceFolderRows; ++i) {
                const SidebarWorkspaces::Folder &folder = workspace.folders.at(i);
                const QString name = QFileInfo(folder.path).fileName();
                // The selection needs both ids, the workspace's and the folder's, so the same
                // folder in two workspaces gives two separate rows.
                SidebarEntry &child = row(workspacesKey, SidebarSelection::workspaceFolder(workspace.id, folder.id),
                                          name.isEmpty() ? folder.path : name, QStringLiteral("folder"), folder.path);
                child.colour = workspace.colour;
                child.indent = 1;
                child.path = folder.path;
                // A folder that was not found keeps its row, dimmed, instead of vanishing from the
                // workspace.
                child.dimmed = !folder.found;
                child.inAnotherPane = shownInAnotherPane(folder.path);
            }
            // Added only when some folders were left out; exactly kWorkspaceFolderRows folders
            // need no such row. The number shown is the total, not how many are left out.
            if (workspace.folders.size() > kWorkspaceFolderRows) {
                SidebarEntry all;
                all.type = SidebarEntry::Type::button;
                all.section = workspacesKey;
                all.title = sidebarText("All %1 folders on the page…",
                                        "Sidebar › Workspaces: the row under a workspace's first folders; the value is "
                                        "how many it has")
                                .arg(workspace.folders.size());
                all.indent = 1;
                all.secondary = true;
                // A button has no selection, so the workspace whose page it leads to is carried in
                // a field of its own.
                all.workspace = workspace.id;
                list.append(all);
            }
        }
        // Archived workspaces do not count here: with nothing but archived ones the button is
        // still shown, above the Archived row.
        if (activeCount == 0)
            button(workspacesKey, sidebarText("New Workspace…", "Sidebar: the row shown while there is no workspace"),
                   canStartWorkspace(),
                   ShortcutActions::withShortcut(sidebarText("Folders from anywhere, together in one place",
                                                             "Sidebar › Workspaces: help of the New Workspace… row"),
                                                 ShortcutAction::newWorkspace));
        // The Archived row is there whenever something is archived, shown or not, since it is also
        // the way to bring those rows back.
        if (!archived.isEmpty()) {
            const bool shown = m_settings.showsArchivedWorkspaces();
            SidebarEntry toggle;
            toggle.type = SidebarEntry::Type::button;
            toggle.section = workspacesKey;
            toggle.title = sidebarText("Archived", "Sidebar › Workspaces: the row that shows or hides the archived ones");
            toggle.symbol = QStringLiteral("archivebox");
            toggle.count = QLocale().toString(archived.size());
            toggle.archivedToggle = true;
            // Its fold follows its own setting and not the workspaces section's, so the archived
            // rows can stay hidden while the section is open.
            toggle.folded = !shown;
            toggle.secondary = true;
            toggle.help = shown ? sidebarText("Hide the archived workspaces", "Sidebar › Workspaces: help of the Archived row")
                                : sidebarText("Show the archived workspaces", "Sidebar › Workspaces: help of the Archived row");
            toggle.spoken = sidebarText("Archived workspaces, %1",
                                        "Sidebar › Workspaces: spoken name of the Archived row; the value is how many")
                                .arg(archived.size());
            list.append(toggle);
            if (shown) {
                // These rows get no index, no fold and no folder rows: an archived workspace can
                // be selected but takes no part in the numbering of the active ones.
                for (const SidebarWorkspaces::Workspace &workspace : std::as_const(archived)) {
                    const QString help = workspace.description.isEmpty()
                        ? sidebarText("Archived", "Archived (one workspace): help of an archived workspace's row")
                        : sidebarText("Archived · %1", "Sidebar › Workspaces: help of an archived workspace's row; "
                                                       "the value is its description")
                              .arg(workspace.description);
                    SidebarEntry &entry = row(workspacesKey, SidebarSelection::workspace(workspace.id), workspace.name,
                                              QStringLiteral("folder"), help);
                    entry.colour = workspace.colour;
                    entry.archived = true;
                    entry.secondary = true;
                }
            }
        }
    }

    // Bookmarks: read through the hooks the saved links install; without them the store
    // reads as empty.
    const QString bookmarksKey = QStringLiteral("Bookmarks");
    if (header(bookmarksKey, true, sidebarText("New Collection…", "Sidebar: help of the + beside Bookmarks"),
               canStartCollection())) {
        const SidebarBookmarks &hooks = SidebarBookmarks::shared();
        // Read once for the whole section, so the counts, the collections and the tags come from
        // the same answer.
        const SidebarBookmarks::Summary summary = hooks.summary ? hooks.summary() : SidebarBookmarks::Summary();
        // Zero gives an empty text, so a scope without links shows no number at all instead of a
        // 0.
        const auto count = [](int n) { return n > 0 ? QLocale().toString(n) : QString(); };
        // The returned reference obeys the same rule as row's: use it before the next append. The
        // title comes from the caller because a tag's row carries the tag's own name.
        const auto scopeRow = [&](const BookmarkScope &scope, const QString &title, const char *symbol, int n) -> SidebarEntry & {
            SidebarEntry &entry = row(bookmarksKey, SidebarSelection::bookmarks(scope), title, QString::fromLatin1(symbol), {});
            entry.count = count(n);
            return entry;
        };
        // A row accepts dropped links only if there is a hook to save them; otherwise the drop
        // would have nowhere to go.
        scopeRow(BookmarkScope::all(), BookmarkScope::all().title(), "bookmark",
                 summary.all)
            .takesLinks = bool(hooks.saveLink);
        // Without collections each link would be unsorted and the row would repeat the one for all
        // links, so it waits for the first collection.
        if (!summary.collections.isEmpty())
            scopeRow(BookmarkScope::unsorted(), BookmarkScope::unsorted().title(),
                     "tray", summary.unsorted);
        scopeRow(BookmarkScope::favourites(), BookmarkScope::favourites().title(), "star",
                 summary.favourites);
        for (int i = 0; i < summary.collections.size(); ++i) {
            const SidebarBookmarks::Collection &collection = summary.collections.at(i);
            SidebarEntry &entry = row(bookmarksKey, SidebarSelection::bookmarks(BookmarkScope::ofCollection(collection.id)),
                                      collection.name, collection.symbol, {});
            entry.count = count(collection.count);
            // The place among the collections, from 0, not the place in the sidebar, which also
            // has the fixed rows above.
            entry.collectionIndex = i;
            entry.takesLinks = bool(hooks.saveLink);
        }
        if (!summary.tags.isEmpty()) {
            // Built by hand because this row selects nothing: it has a fold key in place of a
            // selection, and its tags follow only while that fold is open.
            SidebarEntry entry;
            entry.section = bookmarksKey;
            entry.title = sidebarText("Tags", "Sidebar › Bookmarks: the fold that lists the links' tags");
            entry.symbol = QStringLiteral("tag");
            // The number of different tags, not of links that have one; each tag's own row below
            // gives its links.
            entry.count = count(int(summary.tags.size()));
            entry.foldKey = kTagsFold;
            entry.folded = m_settings.isSidebarSectionFolded(kTagsFold);
            list.append(entry);
            if (!entry.folded) {
                for (const SidebarBookmarks::Tag &tag : summary.tags)
                    scopeRow(BookmarkScope::ofTag(tag.name), tag.name, "number", tag.count).indent = 1;
            }
        }
        // As with the workspaces, the empty section offers a way to begin, and the button goes
        // once there is a collection.
        if (summary.collections.isEmpty())
            button(bookmarksKey, sidebarText("New Collection…", "Sidebar › Bookmarks: the row shown while there is no collection"),
                   canStartCollection(), sidebarText("A collection of links, like a folder in Bookmarks", "Sidebar › Bookmarks: help"));
    }

    // Favorites
    const QString favoritesKey = QStringLiteral("Favorites");
    if (header(favoritesKey, false, {}, true)) {
        const QList<SavedFolders::Favorite> &favorites = m_saved.favorites();
        // The symbols of the user's own folders are looked up once for the loop, and not at all
        // when there is no favourite to use them.
        const QHash<QString, QString> userFolders = favorites.isEmpty() ? QHash<QString, QString>() : userFolderSymbols();
        for (int i = 0; i < favorites.size(); ++i) {
            const SavedFolders::Favorite &favorite = favorites.at(i);
            const QString name = favorite.name();
            SidebarEntry &entry = row(favoritesKey, SidebarSelection::favorite(favorite.id), name, {}, {});
            // The index is the place in the saved list. No favourite is skipped, so missing and
            // unconnected ones keep their number and can be reordered like the others.
            entry.favoriteIndex = i;
            entry.path = favorite.path;
            // Asked before missing, because a folder on a disk that is not connected needs a
            // different message: connecting the disk brings it back, while a missing folder has to
            // be located.
            if (favorite.isNotConnected) {
                entry.symbol = QStringLiteral("externaldrive.badge.xmark");
                entry.secondary = true;
                entry.notConnected = true;
                entry.help = notConnectedText(name);
            } else if (favorite.missing()) {
                entry.symbol = QStringLiteral("questionmark.folder");
                entry.secondary = true;
                entry.help = sidebarText("“%1” can’t be found. Click to locate it.",
                                  "Sidebar › Favorites: help of a missing folder; the value is its name")
                                 .arg(name);
            } else {
                // The symbol is chosen by the saved path, while the help shows the resolved one,
                // which tells where the favourite really leads.
                entry.symbol = favoriteSymbol(favorite.path, userFolders);
                entry.help = favorite.resolvedPath();
            }
        }
    }

    // Tools: left out whole when every tool is hidden.
    const QString toolsKey = QStringLiteral("Tools");
    // Worked out before the header is made, since calling header already appends it; the short
    // circuit below then leaves no header over an empty section.
    bool anyTool = false;
    for (const SidebarModelToolRow &tool : kSidebarModelToolRows)
        anyTool = anyTool || !m_settings.isToolHidden(tool.tool);
    if (anyTool && header(toolsKey, false, {}, true)) {
        for (const SidebarModelToolRow &tool : kSidebarModelToolRows) {
            // The selection, title, symbol and help come from one table entry, so hiding a tool
            // drops them together and the others keep the table's order.
            if (m_settings.isToolHidden(tool.tool))
                continue;
            SidebarEntry &entry = row(toolsKey, SidebarSelection::of(tool.selection), SidebarTools::title(tool.tool),
                                      SidebarTools::symbol(tool.tool),
                                      QCoreApplication::translate("Sidebar", tool.help));
            // A tool whose page cannot be opened stays listed but disabled; only the setting above
            // removes a row.
            entry.enabled = opensPage(tool.selection);
            // An amount of zero leaves the count empty, so the row does not promise space that is
            // not there.
            if (tool.tool == SidebarTool::freeUpSpace && couldFree() > 0)
                entry.count = ByteCountText::text(couldFree());
            // Two things can be absent: the hook, and the number it returns. Either leaves the
            // count empty, while a known 0 is shown as 0, unlike in the bookmarks.
            if (tool.tool == SidebarTool::installed && SidebarInstalled::shared().count)
                if (const std::optional<qint64> count = SidebarInstalled::shared().count())
                    entry.count = QLocale().toString(*count);
            if (tool.tool == SidebarTool::applications && SidebarInstalled::applications().count)
                if (const std::optional<qint64> count = SidebarInstalled::applications().count())
                    entry.count = QLocale().toString(*count);
        }
    }

    // Locations
    const QString locationsKey = QStringLiteral("Locations");
    if (header(locationsKey, false, {}, true)) {
        // The store has already decided which places are visible and in what order; the rows
        // follow it one to one.
        for (const SidebarLocation &location : visibleLocations()) {
            SidebarEntry &entry = row(locationsKey, SidebarSelection::location(location.id()), location.title,
                                      LocationsStore::symbol(location.kind), location.path);
            entry.path = location.path;
            entry.canEject = location.canEject;
            // Marks the bin by its kind and not by its path or title, so the mark does not depend
            // on the language or on where the bin lies.
            entry.isBin = location.kind == SidebarLocation::Kind::bin;
        }
        // Phones come after the other locations and only when the hook is set. They have no path,
        // so their rows carry neither a path nor a help text.
        if (SidebarPhones::shared().phones)
            for (const SidebarPhones::Phone &phone : SidebarPhones::shared().phones())
                row(locationsKey, SidebarSelection::iPhone(phone.id), phone.name, QStringLiteral("iphone"), {});
    }
    return list;
}
