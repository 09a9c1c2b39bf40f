/*
 * Plugs the browser's widgets and commands into the places the window code asks for them: the
 * WindowParts factories, the command handlers, and two hooks held by PathField and PaneController.
 * Registering builds no widget; the stored functions run later with the window or pane they are to
 * serve. The path bar's search and the quick switcher both take their ranking from userPlaces(),
 * so they weigh found folders by the same places. The switcher's visibility is state of the
 * window, and its view follows that.
 */
#include "app/window/BrowserParts.h"
#include "app/ToolPages.h"

#include "app/FileCommands.h"
#include "app/window/FolderColumn.h"
#include "app/window/WindowParts.h"
#include "browser/model/FileTrashActions.h"
#include "browser/model/DirectoryModel.h"
#include "browser/content/views/BrowserContent.h"
#include "browser/model/PaneActions.h"
#include "browser/views/PaneController.h"
#include "browser/content/views/StatusBar.h"
#include "app/ContentState.h"
#include "browser/panes/Panes.h"
#include "browser/panes/PathField.h"
#include "browser/lookups/StoreLookups.h"
#include "browser/search/PaneFind.h"
#include "browser/search/SwitchRouting.h"
#include "browser/search/SwitcherSearch.h"
#include "browser/search/views/QuickSwitcherView.h"
#include "browser/sidebar/SavedFolders.h"
#include "platform/Defaults.h"
#include "platform/LinkOpener.h"

#include <QDir>

namespace {

// The user's own places, which found folders are ranked by: the workspaces, the sidebar's
// favourites and the folders visited lately.
QuickSwitcherModel::Inputs userPlaces()
{
    // Read from the stores on every call and never kept, so a favourite or recent folder added
    // since the last search counts in the next one.
    QuickSwitcherModel::Inputs inputs;
    const StoreLookups &stores = StoreLookups::shared();
    inputs.workspaces = stores.active();
    inputs.recentFolders = stores.recentFolderPaths();
    for (const SavedFolders::Favorite &favourite : SavedFolders::sidebar().favorites())
        inputs.favourites.append(favourite.path);
    inputs.home = QDir::homePath();
    return inputs;
}

// The tool pages this program has, which the switcher offers by name as the Go menu does.
QList<QuickSwitch::PageInfo> toolPages(ContentState &window)
{
    // A page is listed only when the window has a hasPage test and that test accepts the page's
    // view; with no test set the list comes back empty.
    QList<QuickSwitch::PageInfo> pages;
    const ContentState::Parts &parts = window.parts();
    for (const ToolPages::Page &page : ToolPages::all())
        if (parts.hasPage && parts.hasPage(page.view))
            pages.append({PanesPage::of(page.kind).key(), SidebarTools::title(page.tool), SidebarTools::symbol(page.tool)});
    return pages;
}

// The quick switcher over a window: made afresh from the stores each time it shows; a pick
// closes it and changes the window.
QWidget *makeQuickSwitcher(ContentState &window, QWidget *parent)
{
    // The functions below run long after this call returns, so they hold the window's state by
    // pointer. It has to stay alive for as long as the view can ask for another model.
    ContentState *state = &window;
    auto makeModel = [state](QObject *owner) {
        QuickSwitcherModel::Inputs inputs = userPlaces();
        const StoreLookups &stores = StoreLookups::shared();
        // The descriptions run parallel to the workspaces, the one at index 2 belonging to the
        // workspace at index 2. One is therefore appended for each workspace, in the same order
        // and without skipping an empty one.
        for (const StoreLookups::WorkspaceInfo &workspace : inputs.workspaces)
            inputs.descriptions.append(stores.descriptionOf(workspace.id));
        inputs.current = state->panes().openWorkspace();
        QuickSwitcherModel::Sources sources = SwitcherSearch::sources(PaneFind::index());
        // Handed over as a function, so the pages are worked out when the model asks for them.
        sources.pages = [state] { return toolPages(*state); };
        return std::make_unique<QuickSwitcherModel>(inputs, sources, Defaults::shared(), owner);
    };
    auto *view = new QuickSwitcherView(makeModel, parent);
    // The view is shown or hidden from the window's flag. A close request only lowers that flag,
    // so a close from the view and one from elsewhere in the window take the same path.
    QObject::connect(state, &ContentState::switcherChanged, view, [state, view] { view->setShown(state->showsSwitcher()); });
    QObject::connect(view, &QuickSwitcherView::closeRequested, state, [state] { state->setShowsSwitcher(false); });
    QObject::connect(view, &QuickSwitcherView::openRequested, state, [state](const QuickSwitchItem &item, QuickSwitchAction action) {
        // The switcher is closed before the pick is carried out, so the change to the panes starts
        // with the flag already down.
        state->setShowsSwitcher(false);
        SwitchRouting::Hooks hooks;
        hooks.leaveSmartClean = [state] { state->setSmartClean(false); };
        hooks.openLink = [](const QUrl &url) { LinkOpener::open(url); };
        SwitchRouting::open(state->panes(), item, action, hooks);
    });
    return view;
}

}

void registerBrowserParts()
{
    // A bare name typed in a path bar also offers the folders of that name, as the quick
    // switcher finds them.
    PathField::setNamedSearch([](const QString &name, const QSet<QString> &excluded,
                                 std::function<void(const QStringList &)> done) {
        // `done` is copied into the callback, which keeps it valid if the rows arrive after this
        // function has returned. The paths go out in the order of the rows.
        SwitcherSearch::findPlaces(PaneFind::index(), name, excluded, userPlaces(),
                                   [done](const QList<QuickSwitchItem> &rows) {
                                       QStringList folders;
                                       for (const QuickSwitchItem &row : rows)
                                           folders.append(row.path);
                                       done(folders);
                                   });
    });
    WindowParts::registerPanePart(WindowParts::PanePart::browserContent,
                                  [](ContentState &window, DirectoryModel &pane, QWidget *parent) -> QWidget * {
                                      auto *content = new BrowserContent(&pane, parent);
                                      // The property is read once, while the content is made, so
                                      // the parent must carry it by then. A parent without it
                                      // gives an invalid variant, which reads as false.
                                      if (parent && parent->property(FolderColumn::kCompactProperty).toBool()) {
                                          Panes &panes = window.panes();
                                          const auto follow = [content, &panes] { content->setInPaneGrid(panes.models().size() > 1); };
                                          // With `content` as the context the connection ends when
                                          // the content is destroyed, which the raw pointer in
                                          // `follow` relies on. The signal tells only of later
                                          // changes, so `follow` is also called once for the panes
                                          // there now: one model gives false, two give true.
                                          QObject::connect(&panes, &Panes::modelsChanged, content, follow);
                                          follow();
                                      }
                                      return content;
                                  });
    WindowParts::registerPanePart(WindowParts::PanePart::statusBar,
                                  [](ContentState &, DirectoryModel &pane, QWidget *parent) -> QWidget * {
                                      // Fixed when the bar is made: the compact mark alone
                                      // decides, not the number of panes.
                                      const bool inGrid = parent && parent->property(FolderColumn::kCompactProperty).toBool();
                                      return new StatusBar(&pane, parent, inGrid);
                                  });
    WindowParts::registerWindowPart(WindowParts::WindowPart::quickSwitcher, &makeQuickSwitcher);
    CommandHandlers::install(QStringLiteral("newFolder"),
                             {[](DirectoryModel &pane) { return pane.state().isLoaded() && !FileTrashActions::showsTrash(pane); },
                              [](DirectoryModel &pane) { PaneActions::of(&pane)->requestNewFolder(); }});
    // F4 of the function-key commands: the editor of Open In, as its menu command has it.
    PaneController::commanderEdit() = [](DirectoryModel &pane) {
        // Looked up at each use, so the handler may be installed after this function has run.
        // False tells the caller that nothing was done: no handler, no action in it, or a test
        // that refuses this pane. A handler without a test counts as enabled.
        const CommandHandlers::Handler *editor = CommandHandlers::find(QStringLiteral("openInEditor"));
        if (!editor || !editor->perform || (editor->isEnabled && !editor->isEnabled(pane)))
            return false;
        editor->perform(pane);
        return true;
    };
}
