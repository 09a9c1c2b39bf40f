// The View, Go, application and Help menus' commands of FileCommands.
#include "app/ToolPages.h"
#include "app/ContentState.h"
#include "app/Feedback.h"
#include "app/FileCommands.h"
#include "app/ToolbarButtons.h"

#include "platform/PathText.h"
#include "browser/menus/MenuFeatures.h"
#include "app/WindowCommands.h"
#include "browser/model/DirectoryModel.h"
#include "browser/model/InstalledFeatures.h"
#include "browser/model/ViewChoices.h"
#include "browser/panes/SavedLayouts.h"
#include "browser/lookups/StoreLookups.h"
#include "browser/sidebar/SidebarPhones.h"
#include "platform/UserDirs.h"
#include "settings/AppSettings.h"
#include "settings/Shortcuts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// Builds the commands behind the view, navigation, application and help menu items as MenuCommand
// values: a title, check mark and greyed state read when the command is built, and a closure that
// runs on a click. Pane closures either ask target() again at the click or hold a QPointer,
// because the menu can outlast the pane or window it was built for. viewCommand and goCommand
// choose by ShortcutAction, submenu supplies the parent items, and the list methods supply the
// rows and sections beneath. Window, settings and callbacks come from the shared m_context, and a
// missing one greys the item that needs it.
QString fileCommandsNavigationTr(const char *text, const char *comment = nullptr)
{
    // translate() returns the English source text when no translation is found, so a title is
    // never blank for want of one. A null comment means no disambiguation is used in the lookup.
    return QCoreApplication::translate("Menu", text, comment);
}

// An empty answer from UserDirs selects a plain folder name under the home folder: with no
// "DESKTOP" entry, a home of /home/ann gives /home/ann/Desktop. The result is only a path; nothing
// here checks that the folder exists.
QString userFolder(const char *key, const char *fallback)
{
    const QString folder = UserDirs::folder(QString::fromLatin1(key));
    return folder.isEmpty() ? QDir::home().filePath(QString::fromLatin1(fallback)) : folder;
}

// The default answers for the single pane and also for any action not listed. viewCommand's own
// default passes its unhandled actions here, so a new view action without a case there turns into
// the one-pane layout command.
PaneArrangement arrangementOf(ShortcutAction action)
{
    switch (action) {
    case ShortcutAction::layoutSideBySide: return PaneArrangement::sideBySide;
    case ShortcutAction::layoutStacked: return PaneArrangement::stacked;
    case ShortcutAction::layoutThree: return PaneArrangement::three;
    case ShortcutAction::layoutBigAndTwo: return PaneArrangement::bigAndTwo;
    case ShortcutAction::layoutFour: return PaneArrangement::four;
    default: return PaneArrangement::one;
    }
}

}

QString FileCommands::documentsFolder()
{
    return userFolder("DOCUMENTS", "Documents");
}

QString FileCommands::desktopFolder()
{
    return userFolder("DESKTOP", "Desktop");
}

QString FileCommands::homeFolder()
{
    return QDir::homePath();
}

// Leaves the folder view showing the given folder: an open page is closed, the active pane moves,
// then an open workspace is closed. The parts are tested separately, so a missing pane still lets
// the page and workspace close.
void FileCommands::goTo(const QString &folder) const
{
    if (Panes *p = panes())
        p->setPage(std::nullopt);
    if (DirectoryModel *m = anchor())
        m->navigate(folder);
    // The panes are asked for again instead of reusing the pointer from before navigate(), so no
    // raw pointer is carried across that call.
    if (Panes *p = panes())
        p->setOpenWorkspace(std::nullopt);
}

// Moves the size by a number of places along IconSizes::all(). The list has a size of its own; any
// other view mode reads and writes the icon size. Callers pass 1 for bigger and -1 for smaller, so
// the sizes must be ordered from small to large.
void FileCommands::stepIconSize(int by) const
{
    DirectoryModel *m = model();
    if (!m || !m_context.window)
        return;
    AppSettings &settings = m_context.window->settings();
    const bool list = m->viewMode() == ViewMode::list;
    const auto &sizes = IconSizes::all();
    const IconSize current = list ? settings.listSize() : settings.iconSize();
    const auto at = std::find(sizes.cbegin(), sizes.cend(), current);
    // A stored size that is not among the choices counts as the first one, so a step of 1 from it
    // lands on the second entry.
    const int position = at == sizes.cend() ? 0 : int(at - sizes.cbegin());
    // The clamp keeps the index inside the list: at position 0 a step of -1 gives -1 and is
    // brought back to 0, so the size stays. The list of sizes must not be empty, or the upper
    // bound would fall below the lower one.
    const IconSize next = sizes.at(std::clamp(position + by, 0, int(sizes.size()) - 1));
    if (list)
        settings.setListSize(next);
    else
        settings.setIconSize(next);
}

// Title, check mark and greyed state describe the pane at build time, so a kept command must be
// built again to show a later change. Toggle titles name what a click will do: while the preview
// shows, the item reads "Hide Preview".
MenuCommand FileCommands::viewCommand(ShortcutAction action) const
{
    using A = ShortcutAction;
    DirectoryModel *m = model();
    // The panes' arrangement changes only while the panes show.
    Panes *p = m ? panes() : nullptr;
    // target() gives a callable, not a pane. The closures call it at the click and test the
    // answer, since there may be no pane by then.
    const Target pane = target();
    QPointer<Panes> guardedPanes(p);
    // Zero stands for no panes at all, so the tests for fewer than two further down also cover a
    // missing Panes object.
    const int paneCount = p ? int(p->models().size()) : 0;
    const bool paneGrid = InstalledFeatures::has(InstalledFeatures::Feature::paneGrid);
    MenuCommand c;
    c.title = ShortcutActions::title(action);
    switch (action) {
    case A::asList:
    case A::asIcons:
    case A::asColumns: {
        const ViewMode mode = action == A::asList ? ViewMode::list : action == A::asIcons ? ViewMode::icons : ViewMode::columns;
        c.title = action == A::asList ? fileCommandsNavigationTr("as List") : action == A::asIcons ? fileCommandsNavigationTr("as Icons") : fileCommandsNavigationTr("as Columns");
        c.checked = m && m->viewMode() == mode;
        c.isDisabled = !m;
        c.perform = [pane, mode] {
            if (DirectoryModel *p = pane())
                p->setViewMode(mode);
        };
        return c;
    }
    case A::iconsBigger:
    case A::iconsSmaller: {
        const bool bigger = action == A::iconsBigger;
        c.title = bigger ? fileCommandsNavigationTr("Make Icons Bigger") : fileCommandsNavigationTr("Make Icons Smaller");
        // The columns view has no step for icon size, and without a window there are no settings
        // to read the size from.
        if (!m || m->viewMode() == ViewMode::columns || !m_context.window) {
            c.isDisabled = true;
        } else {
            const AppSettings &settings = m_context.window->settings();
            const IconSize size = m->viewMode() == ViewMode::list ? settings.listSize() : settings.iconSize();
            // The smallest size depends on the view: the list ends at small, the icons go on to
            // tiny. In the list at small, "smaller" is therefore greyed, while the icon view at
            // small can still go one step down.
            const IconSize limit = bigger ? IconSize::large : (m->viewMode() == ViewMode::list ? IconSize::small : IconSize::tiny);
            c.isDisabled = size == limit;
        }
        // The closure owns a copy of this object, so it does not depend on the one that built the
        // menu. stepIconSize then reads the view mode afresh, and a pane switched to the list in
        // the meantime has its list size changed.
        const FileCommands self = *this;
        c.perform = [self, bigger] { self.stepIconSize(bigger ? 1 : -1); };
        return c;
    }
    case A::sidebar: {
        WindowCommands *commands = windowCommands();
        c.title = !commands || commands->sidebarShown() ? fileCommandsNavigationTr("Hide Sidebar") : fileCommandsNavigationTr("Show Sidebar");
        c.isDisabled = !commands;
        QPointer<WindowCommands> guarded(commands);
        c.perform = [guarded] {
            if (guarded)
                guarded->toggleSidebar();
        };
        return c;
    }
    case A::preview:
        c.title = m && m->showPreview() ? fileCommandsNavigationTr("Hide Preview") : fileCommandsNavigationTr("Show Preview");
        c.isDisabled = !m || !InstalledFeatures::has(InstalledFeatures::Feature::previewPane);
        c.perform = [pane] {
            // The current value is read at the click and flipped, so the toggle is right even if
            // the preview was changed elsewhere after the menu was built.
            if (DirectoryModel *p = pane())
                p->setShowPreview(!p->showPreview());
        };
        return c;
    case A::insights: {
        // Insights is a setting and not a property of a pane, so the item works without a window
        // by using the shared settings. The closure keeps a plain pointer, so the settings object
        // must outlive the command.
        AppSettings *settings = m_context.window ? &m_context.window->settings() : &AppSettings::shared();
        c.title = settings->showsInsights() ? fileCommandsNavigationTr("Hide Insights") : fileCommandsNavigationTr("Show Insights");
        c.isDisabled = !InstalledFeatures::has(InstalledFeatures::Feature::insights);
        c.perform = [settings] { settings->setShowsInsights(!settings->showsInsights()); };
        return c;
    }
    case A::hiddenFiles:
        c.title = m && m->showHidden() ? fileCommandsNavigationTr("Hide Hidden Files") : fileCommandsNavigationTr("Show Hidden Files");
        c.isDisabled = !m;
        c.perform = [pane] {
            if (DirectoryModel *p = pane())
                p->setShowHidden(!p->showHidden());
        };
        return c;
    case A::reload:
        // The folder the pane shows, listed again from the disk.
        c.title = fileCommandsNavigationTr("Reload");
        c.isDisabled = !m;
        c.perform = [pane] {
            if (DirectoryModel *p = pane())
                p->reload(false);
        };
        return c;
    case A::dualPane:
        c.title = paneCount >= 2 ? fileCommandsNavigationTr("Hide Dual Pane") : fileCommandsNavigationTr("Show Dual Pane");
        c.isDisabled = !p || !paneGrid;
        c.perform = [guardedPanes, pane] {
            // pane() is called only as a test. It repeats at the click the rule used at build
            // time, that the arrangement changes only while there is a pane to show.
            if (guardedPanes && pane())
                guardedPanes->toggleDualPane();
        };
        return c;
    case A::swapPanes:
        c.title = fileCommandsNavigationTr("Swap Panes");
        c.isDisabled = paneCount < 2 || !paneGrid;
        c.perform = [guardedPanes, pane] {
            if (guardedPanes && pane())
                guardedPanes->swapPanes();
        };
        return c;
    case A::openInOtherPane:
        c.title = fileCommandsNavigationTr("Open This Folder in the Other Pane");
        c.isDisabled = paneCount < 2 || !paneGrid;
        c.perform = [guardedPanes, pane] {
            if (guardedPanes && pane())
                guardedPanes->showFolderInNextPane();
        };
        return c;
    case A::groupByKind:
    case A::groupByDateAdded:
    case A::noGrouping: {
        const GroupMode mode = action == A::groupByKind ? GroupMode::kind
            : action == A::groupByDateAdded             ? GroupMode::dateAdded
                                                        : GroupMode::off;
        c.title = action == A::groupByKind ? fileCommandsNavigationTr("Kind") : action == A::groupByDateAdded ? fileCommandsNavigationTr("Date Added") : fileCommandsNavigationTr("Don't Group");
        c.checked = m && m->groupMode() == mode;
        c.isDisabled = !m;
        c.perform = [pane, mode] {
            if (DirectoryModel *p = pane())
                p->setGroupMode(mode);
        };
        return c;
    }
    case A::sortByName:
    case A::sortByDateModified: {
        const bool name = action == A::sortByName;
        c.title = name ? fileCommandsNavigationTr("Name") : fileCommandsNavigationTr("Date Modified");
        const SortField field = name ? SortField::name : SortField::dateModified;
        // The mark goes by the field alone, not by direction. Choosing the marked item still sets
        // the whole order again, as comparators() gives it for that field.
        c.checked = m && m->sortField() == field;
        c.isDisabled = !m;
        c.perform = [pane, field, name] {
            if (DirectoryModel *p = pane())
                p->setSortOrder(SortOrders::comparators(field, name));
        };
        return c;
    }
    default: {
        // Every layout action arrives here, and so does any action without a case above;
        // arrangementOf turns those into the single pane.
        const PaneArrangement arrangement = arrangementOf(action);
        c.title = PaneArrangements::title(arrangement);
        c.isDisabled = !p || !paneGrid;
        c.checked = p && p->arrangement() == arrangement;
        c.perform = [guardedPanes, pane, arrangement] {
            if (guardedPanes && pane())
                guardedPanes->setArrangement(arrangement);
        };
        return c;
    }
    }
}

MenuCommand FileCommands::goCommand(ShortcutAction action) const
{
    using A = ShortcutAction;
    // Going somewhere moves the active pane, whose folder then shows.
    DirectoryModel *m = anchor();
    Panes *p = panes();
    // Unlike viewCommand, which asks target() at the click, these closures stay with the pane that
    // was active when the command was built. The QPointer turns null if that pane is destroyed,
    // and the closure then does nothing.
    QPointer<DirectoryModel> pane(m);
    QPointer<Panes> guardedPanes(p);
    const FileCommands self = *this;
    MenuCommand c;
    c.title = ShortcutActions::title(action);
    switch (action) {
    case A::homeScreen:
        c.title = QCoreApplication::translate("WindowTitles", "Home (the page)");
        // Getting the source text back means there was no translation. The words in brackets only
        // set this entry apart for translators and must not reach the menu.
        if (c.title == QLatin1String("Home (the page)"))
            c.title = QStringLiteral("Home");
        // Without its page, Home would show an empty page.
        c.isDisabled = !p || !m_context.window || !m_context.window->parts().homePage;
        c.perform = [guardedPanes] {
            if (!guardedPanes)
                return;
            guardedPanes->setOpenWorkspace(std::nullopt);
            guardedPanes->setPage(PanesPage::of(PanesPage::Kind::home));
        };
        return c;
    case A::back: {
        // The toolbar's Back: a page is closed, never passed over by moving the pane behind it.
        c.title = fileCommandsNavigationTr("Back");
        QPointer<ContentState> window(m_context.window);
        c.isDisabled = !window || !m || !window->canGoBack();
        c.perform = [window] {
            // Asked again at the click, because the history can have changed since the menu was
            // built.
            if (window && window->canGoBack())
                window->goBack();
        };
        return c;
    }
    case A::forward: {
        c.title = fileCommandsNavigationTr("Forward");
        QPointer<ContentState> window(m_context.window);
        c.isDisabled = !window || !m || !window->canGoForward();
        c.perform = [window] {
            if (window && window->canGoForward())
                window->goForward();
        };
        return c;
    }
    case A::enclosingFolder:
        c.title = fileCommandsNavigationTr("Enclosing Folder");
        // No greyed state is worked out for this item; without a pane a click simply has no
        // effect.
        c.perform = [pane] {
            if (pane)
                pane->goUp();
        };
        return c;
    case A::documents:
    case A::downloads: {
        // The pane moves, and the window shows the folder: its change of folder returns the
        // window to the folder view, and a pane already there is shown all the same.
        const bool documents = action == A::documents;
        c.title = documents ? fileCommandsNavigationTr("Documents") : fileCommandsNavigationTr("Downloads");
        QPointer<ContentState> window(m_context.window);
        c.perform = [pane, window, documents] {
            if (!pane)
                return;
            pane->navigate(documents ? FileCommands::documentsFolder() : ViewChoices::downloadsInUse());
            // Runs after navigate(), so it clears only what still covers the folder. If neither
            // Smart Clean, a page nor a workspace is open, nothing is touched.
            if (window && (window->showsSmartClean() || window->panes().page() || window->panes().openWorkspace())) {
                window->setSmartClean(false);
                window->panes().setPage(std::nullopt);
                window->panes().setOpenWorkspace(std::nullopt);
            }
        };
        return c;
    }
    case A::desktop:
    case A::home: {
        const bool desktop = action == A::desktop;
        c.title = desktop ? fileCommandsNavigationTr("Desktop") : fileCommandsNavigationTr("Home Folder");
        // goTo runs on a copy of this object and looks up the active pane at the click, whereas
        // Documents and Downloads move the pane held since the command was built.
        c.perform = [self, desktop] { self.goTo(desktop ? FileCommands::desktopFolder() : FileCommands::homeFolder()); };
        return c;
    }
    case A::iCloudDrive:
        // No iCloud Drive on this system.
        c.title = fileCommandsNavigationTr("iCloud Drive");
        c.isHidden = true;
        c.isDisabled = true;
        return c;
    case A::applications:
    case A::installed:
    case A::agents: {
        // The tool pages, as the sidebar's Tools open them.
        const QList<ToolPages::Page> &pages = ToolPages::all();
        // The result of the search is used without comparing it to the end, so ToolPages::all()
        // must hold an entry for each of the three actions in this case. Adding an action here
        // means adding its page there too.
        const ToolPages::Page &tool = *std::find_if(pages.cbegin(), pages.cend(),
                                                    [action](const ToolPages::Page &t) { return t.action == action; });
        const ContentState::Parts *parts = m_context.window ? &m_context.window->parts() : nullptr;
        // hasPage is a callback that may be unset, so it is tested before it is called; the order
        // of these conditions matters.
        c.isDisabled = !p || !parts || !parts->hasPage || !parts->hasPage(tool.view);
        c.perform = [guardedPanes, kind = tool.kind] {
            if (!guardedPanes)
                return;
            guardedPanes->setOpenWorkspace(std::nullopt);
            guardedPanes->setPage(PanesPage::of(kind));
        };
        return c;
    }
    case A::iPhone: {
        // The first phone attached; none attached, the item says where one shows.
        const QList<SidebarPhones::Phone> phones =
            SidebarPhones::shared().phones ? SidebarPhones::shared().phones() : QList<SidebarPhones::Phone>();
        const ContentState::Parts *parts = m_context.window ? &m_context.window->parts() : nullptr;
        const bool hasPage = parts && parts->hasPage && parts->hasPage(DetailRouting::View::iPhone);
        // Two different answers: a window with no iPhone page hides the item, while a window that
        // has the page but no phone attached keeps it visible, greyed and with a reason.
        c.isHidden = !hasPage;
        c.isDisabled = !p || !hasPage || phones.isEmpty();
        if (phones.isEmpty())
            c.whyDisabled = fileCommandsNavigationTr("Connect an iPhone with a cable: it shows under Locations");
        // The id is copied at build time. A phone attached later is reached only by a newly built
        // command; this one keeps an empty id and does nothing.
        const QString id = phones.isEmpty() ? QString() : phones.first().id;
        c.perform = [guardedPanes, id] {
            if (!guardedPanes || id.isEmpty())
                return;
            guardedPanes->setOpenWorkspace(std::nullopt);
            guardedPanes->setPage(PanesPage::iPhone(id));
        };
        return c;
    }
    case A::bookmarks:
        c.title = fileCommandsNavigationTr("Bookmarks");
        c.isDisabled = !p;
        c.perform = [guardedPanes] {
            if (guardedPanes)
                guardedPanes->setPage(PanesPage::bookmarks(BookmarkScope::all()));
        };
        return c;
    case A::smartClean: {
        c.title = fileCommandsNavigationTr("Smart Clean");
        WindowCommands *commands = windowCommands();
        // The window is dereferenced once commands is known to be set, so windowCommands() may
        // return non-null only while m_context.window exists. The quick switcher below relies on
        // the same rule.
        c.isDisabled = !commands || !m_context.window->parts().smartCleanPage;
        QPointer<WindowCommands> guarded(commands);
        c.perform = [guarded] {
            if (guarded)
                guarded->showSmartClean();
        };
        return c;
    }
    case A::quickSwitch: {
        c.title = fileCommandsNavigationTr("Go to Workspace or Folder…");
        WindowCommands *commands = windowCommands();
        c.isDisabled = !commands || !m_context.window->parts().quickSwitcher;
        QPointer<WindowCommands> guarded(commands);
        c.perform = [guarded] {
            if (guarded)
                guarded->quickSwitch();
        };
        return c;
    }
    case A::goToFolder:
    case A::typePath:
        c.title = action == A::goToFolder ? fileCommandsNavigationTr("Go to Folder…") : fileCommandsNavigationTr("Type a Path…");
        // The path bar takes the typed path; without it there is nowhere to type.
        c.isDisabled = !m_context.window || !m_context.window->parts().pathBar;
        c.perform = [guardedPanes, pane] {
            // A page hides the path bar: the pane's folder comes back to type in.
            if (guardedPanes) {
                guardedPanes->setPage(std::nullopt);
                guardedPanes->setOpenWorkspace(std::nullopt);
            }
            if (pane)
                pane->history().setEditingPath(true);
        };
        return c;
    case A::quendoHelp:
        // The guide lives in the About window.
        return viaWindowHandler(QStringLiteral("quendoHelp"), fileCommandsNavigationTr("Quendo Help"));
    default:
        // An action that leads nowhere keeps its general title and is greyed, unlike in
        // viewCommand, where the default is a working layout command.
        c.isDisabled = true;
        return c;
    }
}

// Gives only the parent item's title and greyed state; the rows come from other methods, such as
// iconSizeChoices for the icon sizes. A kind not listed returns an untitled default command.
MenuCommand FileCommands::submenu(MenuLayout::Item::Kind kind) const
{
    using K = MenuLayout::Item::Kind;
    DirectoryModel *m = model();
    MenuCommand c;
    switch (kind) {
    case K::iconSize:
        c.title = fileCommandsNavigationTr("Icon Size");
        // Open to the icon view alone, because iconSizeChoices writes the icon size and never the
        // list's own size. "Make Icons Bigger" is wider and works in the list too.
        c.isDisabled = !m || m->viewMode() != ViewMode::icons;
        break;
    case K::groupBy:
        c.title = fileCommandsNavigationTr("Group By");
        c.isDisabled = !m;
        break;
    case K::sortBy:
        c.title = fileCommandsNavigationTr("Sort By");
        c.isDisabled = !m;
        break;
    case K::layout:
        c.title = fileCommandsNavigationTr("Layout");
        c.isDisabled = !m || !panes() || !InstalledFeatures::has(InstalledFeatures::Feature::paneGrid);
        break;
    case K::addToWorkspace:
        c.title = fileCommandsNavigationTr("Add to Workspace");
        c.isDisabled = selectionIsEmpty();
        break;
    default:
        break;
    }
    return c;
}

// Without a window the sizes are still listed, but greyed and unmarked, since there is no fallback
// to the shared settings here. The closures hold the settings by plain pointer, so the settings
// must outlive the menu.
QList<MenuCommand> FileCommands::iconSizeChoices() const
{
    QList<MenuCommand> choices;
    AppSettings *settings = m_context.window ? &m_context.window->settings() : nullptr;
    for (IconSize size : IconSizes::all()) {
        MenuCommand c;
        c.title = IconSizes::title(size);
        c.checked = settings && settings->iconSize() == size;
        c.isDisabled = !settings;
        c.perform = [settings, size] {
            if (settings)
                settings->setIconSize(size);
        };
        choices << c;
    }
    return choices;
}

MenuCommand FileCommands::filesFirst() const
{
    DirectoryModel *m = model();
    MenuCommand c;
    c.title = fileCommandsNavigationTr("Files First");
    c.checked = m && m->filesFirst();
    c.isDisabled = !m;
    c.perform = [pane = target()] {
        if (DirectoryModel *p = pane())
            p->setFilesFirst(!p->filesFirst());
    };
    return c;
}

QList<MenuCommand> FileCommands::savedLayouts() const
{
    QList<MenuCommand> items;
    // Panes count only while there is a model, the same rule as in viewCommand, so layouts are
    // greyed when no pane shows.
    QPointer<Panes> p(model() ? panes() : nullptr);
    for (const SavedLayout &layout : SavedLayouts::shared().all()) {
        MenuCommand c;
        // A menu entry stays a menu's width, however long the saved name.
        constexpr qsizetype kLongestTitle = 60;
        c.title = layout.name;
        if (c.title.size() > kLongestTitle) {
            // Lengths are in UTF-16 units. A 75-unit name is cut to 59 and the ellipsis makes 60;
            // a name of exactly 60 stays whole. If the unit at index 58 is the first half of a
            // surrogate pair, the cut is at 58 instead, because half a character would be left
            // before the ellipsis.
            c.title.truncate(c.title.at(kLongestTitle - 2).isHighSurrogate() ? kLongestTitle - 2 : kLongestTitle - 1);
            c.title += u'…';
        }
        c.isDisabled = !p || !InstalledFeatures::has(InstalledFeatures::Feature::paneGrid);
        // The layout is captured by value, so the click applies the one this row was built from,
        // even if the saved list has changed since.
        c.perform = [p, layout] {
            if (p)
                p->applyLayout(layout);
        };
        items << c;
    }
    return items;
}

MenuCommand FileCommands::saveCurrentLayout() const
{
    QPointer<Panes> p(model() ? panes() : nullptr);
    auto ask = m_context.askLayoutName;
    MenuCommand c;
    c.title = fileCommandsNavigationTr("Save Current Layout…");
    c.isDisabled = !p || !ask || !InstalledFeatures::has(InstalledFeatures::Feature::paneGrid);
    c.perform = [p, ask] {
        if (!p || !ask)
            return;
        const auto name = ask();
        // No name means nothing is saved. The panes are tested a second time because they can be
        // destroyed while the name is being asked for.
        if (!name || !p)
            return;
        SavedLayouts::shared().saveCurrent(*name, *p);
    };
    return c;
}

QList<MenuCommand> FileCommands::addToWorkspaceItems() const
{
    QList<MenuCommand> items;
    // Adding is done through a callback in MenuFeatures; while it is unset the workspaces are
    // still listed, but greyed.
    const bool canAdd = bool(MenuFeatures::current().addToWorkspace);
    for (const StoreLookups::WorkspaceInfo &workspace : StoreLookups::shared().active()) {
        MenuCommand c;
        c.title = workspace.name;
        c.isDisabled = !canAdd || selectionIsEmpty();
        c.perform = [pane = target(), id = workspace.id] {
            // The selection is read at the click, not when the menu was built, and may be empty by
            // then. orderedAsShown passes the paths in the order the pane shows them.
            if (DirectoryModel *p = pane(); p && !p->selection().isEmpty())
                MenuFeatures::addToWorkspace(id, *p, p->actions().orderedAsShown(p->selection().paths()));
        };
        items << c;
    }
    QPointer<ContentState> window(m_context.window);
    MenuCommand create;
    create.title = fileCommandsNavigationTr("New Workspace with Selection…");
    // This row comes last and is there even when no workspace exists, so the submenu is never
    // empty.
    create.isDisabled = !window || !window->parts().workspaceSheet || selectionIsEmpty();
    create.perform = [window, pane = target()] {
        if (DirectoryModel *p = pane(); window && p && !p->selection().isEmpty())
            window->setWorkspaceSheet(
                p, WorkspaceSheetRequest{QUuid::createUuid(), std::nullopt, p->actions().orderedAsShown(p->selection().paths())});
    };
    items << create;
    return items;
}

MenuCommand FileCommands::customizeToolbar() const
{
    MenuCommand c;
    c.title = fileCommandsNavigationTr("Customize Toolbar…");
    // A window that gives no showsToolbar callback counts as showing its toolbar; only an explicit
    // "no" hides it and brings the reason below.
    const bool hidden = m_context.showsToolbar && !m_context.showsToolbar();
    c.isDisabled = !m_context.customizeToolbar || hidden;
    if (hidden)
        c.whyDisabled = ToolbarButtons::hiddenToolbarReason();
    // The choice is made at build time. A command built while the toolbar was hidden gets an empty
    // closure, so it does nothing until it is built again, but it can still be called.
    c.perform = m_context.customizeToolbar && !hidden ? m_context.customizeToolbar : [] {};
    return c;
}

// Returns no section at all, heading included, when no workspace is open, its id is no longer
// found, or it has no pins.
std::optional<FileCommands::Section> FileCommands::pinnedSection() const
{
    Panes *p = panes();
    if (!p || !p->openWorkspace())
        return std::nullopt;
    const auto workspace = StoreLookups::shared().findWorkspace(*p->openWorkspace());
    if (!workspace || workspace->pins.isEmpty())
        return std::nullopt;
    Section section;
    section.heading = fileCommandsNavigationTr("Pinned in %1").arg(workspace->name);
    auto open = m_context.openFile;
    // Stops at six, and the index also picks the key: pin 0 gets 1 and pin 5 gets 6, with Meta and
    // Alt held.
    for (int i = 0; i < workspace->pins.size() && i < 6; ++i) {
        const StoreLookups::WorkspacePin &pin = workspace->pins.at(i);
        MenuCommand c;
        c.title = PathText::shown(pin.url.fileName());
        // A pin whose file is not found is greyed but keeps its place and number, so the keys of
        // the pins after it do not shift.
        c.isDisabled = !pin.found || !open;
        const QString path = PathText::pathOfUrl(pin.url);
        c.perform = [open, path] {
            if (open)
                open(path);
        };
        section.items << std::make_pair(c, QKeySequence(QKeyCombination(Qt::MetaModifier | Qt::AltModifier,
                                                                        Qt::Key(Qt::Key_1 + i))));
    }
    return section;
}

std::optional<FileCommands::Section> FileCommands::workspacesSection() const
{
    const QList<StoreLookups::WorkspaceInfo> active = StoreLookups::shared().active();
    if (active.isEmpty())
        return std::nullopt;
    Section section;
    section.heading = fileCommandsNavigationTr("Workspaces");
    QPointer<Panes> p(panes());
    // Only the first nine workspaces get a row. The index given to workspaceKey starts at 0, and
    // as the key follows the position, reordering the workspaces moves the keys as well.
    for (int i = 0; i < active.size() && i < 9; ++i) {
        MenuCommand c;
        c.title = active.at(i).name;
        c.isDisabled = !p;
        const QUuid id = active.at(i).id;
        c.perform = [p, id] {
            if (p)
                p->setOpenWorkspace(id);
        };
        section.items << std::make_pair(c, FixedShortcut::workspaceKey(i));
    }
    return section;
}

MenuCommand FileCommands::about() const
{
    return viaWindowHandler(QStringLiteral("aboutQuendo"), fileCommandsNavigationTr("About Quendo"));
}

MenuCommand FileCommands::whatsNew() const
{
    return viaWindowHandler(QStringLiteral("whatsNew"), fileCommandsNavigationTr("What’s New in Quendo"));
}

QList<MenuCommand> FileCommands::feedback() const
{
    QList<MenuCommand> items;
    auto open = m_context.openUrl;
    // Without a mail program the mail could not be written. Not asked (a menu filled for its
    // keys), nobody sees the answer: the program is looked for when the menu opens.
    const bool mail = open && (!asksHandlers() || !m_context.hasMailClient || m_context.hasMailClient());
    for (Feedback::Kind kind : {Feedback::Kind::bug, Feedback::Kind::idea}) {
        MenuCommand c;
        c.title = Feedback::menuTitle(kind);
        // Both items share one answer. With an opener set and hasMailClient returning false they
        // are greyed; if that callback is unset, or asksHandlers() is false, a mail program is
        // assumed and they stay enabled.
        c.isDisabled = !mail;
        c.perform = [open, kind] {
            if (open)
                open(Feedback::mailUrl(kind, Feedback::versionLine(), Feedback::supportAddress()));
        };
        items << c;
    }
    // Greyed, they say why under them.
    if (open && !mail) {
        // The explaining row is added only when an opener exists and the mail program is what is
        // lacking. With no opener the items are greyed too, but this reason would not be the true
        // one.
        MenuCommand why;
        why.title = fileCommandsNavigationTr("No mail program is set up to write them");
        why.isDisabled = true;
        items << why;
    }
    return items;
}
