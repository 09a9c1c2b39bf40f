/*
 * Builds the sidebar for a browser window and ties it to that window through callbacks. install()
 * registers makeSidebar() as the factory of the sidebar part; makeSidebar() hooks the window's
 * panes, fills a SidebarWindow with lambdas and makes the model and view from it. Lambdas that
 * need the window hold it through a QPointer, so one that runs after the window is gone does
 * nothing or gives a fallback answer. Hooks for optional features stay unset when the feature is
 * absent while the sidebar is being built. Saved folders and locations are shared by all windows,
 * so one handler on the application refreshes them.
 */
#include "app/window/SidebarPart.h"

#include "app/FileCommands.h"

#include "app/ContentState.h"
#include "app/WindowHandOffs.h"
#include "app/DriveNotices.h"
#include "app/window/DriveEjectAlerts.h"
#include "browser/lookups/StoreLookups.h"
#include "app/window/WindowParts.h"
#include "browser/model/DirectoryModel.h"
#include "browser/sidebar/LocationsStore.h"
#include "browser/sidebar/PathTrail.h"
#include "browser/sidebar/SavedFolders.h"
#include "browser/sidebar/SidebarDrafts.h"
#include "browser/sidebar/SidebarModel.h"
#include "browser/sidebar/views/SidebarView.h"
#include "browser/menus/FileContextMenu.h"
#include "platform/Volumes.h"
#include "settings/window/SettingsWindow.h"
#include "settings/AppSettings.h"
#include "settings/HotKey.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QUrl>

namespace {

// Returns the shared list itself, so changes made through the reference show wherever that list is
// used. The return after the switch serves a value that is none of the three enumerators.
SavedFolders &listOf(SavedFolderList list)
{
    switch (list) {
    case SavedFolderList::sidebarFavorites: return SavedFolders::sidebar();
    case SavedFolderList::shelfFolders: return SavedFolders::shelf();
    case SavedFolderList::quickAccessFolders: return SavedFolders::quickAccess();
    }
    return SavedFolders::sidebar();
}

// Gives each pane Add to Sidebar and the path trail from the sidebar's places.
void hookPanes(Panes &panes)
{
    for (DirectoryModel *pane : panes.models()) {
        // The hooks are set on a copy; the pane has them once setServices() below hands the copy
        // back.
        PaneServices services = pane->services();
        // A filled showsSavedFolders marks a pane that is already hooked. This lets the function
        // run again on every modelsChanged and change just the new panes.
        if (services.showsSavedFolders)
            continue;
        services.addToSavedFolders = [](SavedFolderList list, const QStringList &folders, std::function<void(int)> done) {
            listOf(list).addLater(folders, std::nullopt, std::move(done));
        };
        // The Drop Shelf and Quick Access lists show once their features exist (the drop
        // shelf installs its hand-off at start-up).
        services.showsSavedFolders = [](SavedFolderList list) {
            return list == SavedFolderList::sidebarFavorites || WindowHandOffs::handOff() != nullptr;
        };
        // The shortcut is read when the text is asked for, so a changed setting shows without
        // hooking the pane again. The trail starts below are read late in the same way.
        services.shelfShortcutText = [] { return HotKey::text(AppSettings::shared().shelfShortcut()); };
        services.pathTrail = [](const QString &folder) {
            return PathTrail::start(folder, LocationsStore::shared().trailStarts());
        };
        pane->setServices(std::move(services));
    }
}

QWidget *makeSidebar(ContentState &window, QWidget *parent)
{
    Panes &panes = window.panes();
    hookPanes(panes);
    // Panes added later need the hooks too. The window is the context object, so the connection
    // ends with it and the captured reference is not used afterwards.
    QObject::connect(&panes, &Panes::modelsChanged, &window, [&panes] { hookPanes(panes); });

    QPointer<ContentState> state(&window);
    SidebarWindow hooks;
    hooks.showsBrushUp = [state] { return state && state->showsSmartClean(); };
    hooks.setShowsBrushUp = [state](bool on) {
        if (state)
            state->setSmartClean(on);
    };
    if (window.parts().quickSwitcher || window.parts().homePage)
        hooks.openSearch = [state] {
            if (state)
                state->openSearch();
        };
    // A place's own folder, with it selected, in the window's active pane.
    hooks.reveal = [state](const QStringList &paths) {
        // Without an active pane, or with no paths, there is nothing to select and the call is
        // dropped.
        if (state && state->panes().active() && !paths.isEmpty())
            FileContextMenu::showInEnclosingFolder(*state->panes().active(), paths);
    };
    if (SettingsWindow::hasPage(SettingsPage::window))
        hooks.openSettings = [](const QString &heading) { SettingsWindow::go(SettingsPage::window, heading); };
    QPointer<QWidget> alertParent(parent);
    // done still runs when the window is gone, so whoever waits for the end of the eject is not
    // left waiting. The alert's parent is tracked by its own QPointer, because that widget can go
    // before the window state does; the alert then gets a null parent.
    hooks.eject = [state, alertParent](const QString &mountPoint, std::function<void()> done) {
        if (state)
            DriveEjectAlerts::eject(*state, alertParent ? alertParent->window() : nullptr, mountPoint, std::move(done));
        else if (done)
            done();
    };
    if (window.parts().workspaceSheet) {
        // The request carries a fresh id each time, so asking twice for the same workspace makes
        // two distinct requests.
        hooks.editWorkspace = [state](const QUuid &workspace) {
            if (state && state->panes().active())
                state->setWorkspaceSheet(state->panes().active(), WorkspaceSheetRequest{QUuid::createUuid(), workspace, {}});
        };
    }
    if (window.parts().draftCard) {
        hooks.startNewWorkspace = [state] {
            if (state)
                state->panes().setSidebarDraft(SidebarDrafts::newWorkspace({}, StoreLookups::shared().newWorkspaceColour()));
        };
    }
    // The window's card makes workspaces only: a new collection is named in the saved
    // links' own sheet.
    if (CommandHandlers::find(QStringLiteral("newCollection"))) {
        // The handler is looked up again at each call, so no pointer to it is kept. The lookup
        // outside the lambda decides just whether the hook is offered.
        hooks.startNewCollection = [state] {
            const CommandHandlers::Handler *h = CommandHandlers::find(QStringLiteral("newCollection"));
            if (state && state->active() && h && h->perform)
                h->perform(*state->active());
        };
    }
    // Pages are looked up at the time of the question, so one registered after the sidebar was
    // built still counts. Both agent kinds share one page, and kinds without a case here, which
    // need no registered page, answer true.
    hooks.hasPage = [](SidebarSelection::Kind kind) {
        using K = SidebarSelection::Kind;
        switch (kind) {
        case K::home: return bool(WindowParts::page(DetailRouting::View::home));
        case K::brushUp: return bool(WindowParts::page(DetailRouting::View::smartClean));
        case K::packages: return bool(WindowParts::page(DetailRouting::View::packages));
        case K::agents: case K::agentsRunning: return bool(WindowParts::page(DetailRouting::View::agents));
        case K::apps: return bool(WindowParts::page(DetailRouting::View::apps));
        case K::aboutComputer: return bool(WindowParts::page(DetailRouting::View::aboutComputer));
        case K::iPhone: return bool(WindowParts::page(DetailRouting::View::iPhone));
        default: return true;
        }
    };
    // The model comes first because the view's constructor needs it, and is then given to the view
    // as a child. Qt deletes children in the QObject destructor, so the model is still there while
    // the view's own destructor runs.
    auto *model = new SidebarModel(panes, window.settings(), SavedFolders::sidebar(), LocationsStore::shared(), hooks);
    auto *view = new SidebarView(*model, parent);
    model->setParent(view);
    QObject::connect(&window, &ContentState::stateChanged, model, &SidebarModel::changed);
    return view;
}

}

void SidebarPart::install()
{
    // The guard keeps a second call from connecting a second activation handler, which would
    // refresh everything twice.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    WindowParts::registerWindowPart(WindowParts::WindowPart::sidebar, &makeSidebar);
    // The application object must exist before the first call: without a QGuiApplication the part
    // is registered but no refresh is connected, and later calls return at the guard.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QObject::connect(app, &QGuiApplication::applicationStateChanged, app, [](Qt::ApplicationState state) {
            // The signal also reports the change to inactive or hidden; the lists are read again
            // just on the way back to the front.
            if (state != Qt::ApplicationActive)
                return;
            SavedFolders::sidebar().refresh();
            LocationsStore::shared().reload();
        });
    }
}
