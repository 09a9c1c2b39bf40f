/*
 * Hands the applications features to the registries that the menus, toolbar, sidebar, settings and
 * window pages use. registerAppsParts installs local functions and lambdas, which do their work
 * later, when a menu, button or page calls for them. The pane or window they were made for may be
 * gone by then, so what outlasts a call holds it through QPointer and checks it first. The apps
 * themselves live in the shared AppsModel, so the page, the sidebar count and Uninstall… work from
 * the same reading.
 */
#include "tools/apps/views/AppsParts.h"

#include "app/ContentState.h"
#include "app/FileCommands.h"
#include "app/window/WindowParts.h"
#include "browser/sidebar/SidebarInstalled.h"
#include "app/window/MainToolbar.h"
#include "browser/menus/MenuFeatures.h"
#include "browser/menus/views/ShareButton.h"
#include "browser/model/DirectoryModel.h"
#include "platform/FirstFrame.h"
#include "platform/Opener.h"
#include "settings/SettingsSearch.h"
#include "settings/window/SettingsWindow.h"
#include "tools/apps/AppsModel.h"
#include "tools/apps/EmailPortal.h"
#include "browser/openin/OpenInCommands.h"
#include "tools/apps/OpenWithMenu.h"
#include "browser/openin/views/AppChooser.h"
#include "tools/apps/views/AppsView.h"
#include "browser/openin/views/OpenInSettingsPage.h"
#include "browser/openin/views/OpenInToolbarMenu.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QToolBar>
#include <QWidgetAction>

namespace {

using Role = OpenInCommands::Role;

// Free functions have no class to give a translation context, so the words are looked up under
// "AppsParts".
QString tr(const char *text)
{
    return QCoreApplication::translate("AppsParts", text);
}

// The lambdas copy the role, as they outlive this call. Whether the command is enabled depends on
// an app being known for the role, not on what the pane has picked.
CommandHandlers::Handler openInHandler(Role role)
{
    CommandHandlers::Handler handler;
    handler.isEnabled = [role](DirectoryModel &) { return OpenInCommands::current(role).has_value(); };
    handler.perform = [role](DirectoryModel &pane) {
        const QStringList ordered = pane.actions().orderedAsShown(pane.selection().paths());
        if (role == Role::terminal)
            OpenInCommands::openFolderInTerminal(pane, ordered);
        else
            OpenInCommands::openSelection(pane, ordered);
    };
    return handler;
}

// Share: sending by email, where the desktop's portal offers it.
QList<MenuLine> shareLines(DirectoryModel &pane, const QStringList &ordered)
{
    // Gives no Share line at all, rather than a disabled one, when the portal is not available or
    // these paths cannot be sent.
    EmailPortal &portal = EmailPortal::shared();
    const auto isFolder = [&pane](const QString &path) { return !pane.actions().folderPaths({path}).isEmpty(); };
    if (!portal.isAvailable() || !EmailPortal::canSend(ordered, isFolder))
        return {};
    // The answer to a send may come after the pane has closed; the pointer is null then and the
    // failure is dropped.
    QPointer<DirectoryModel> guarded(&pane);
    MenuLine email;
    email.kind = MenuLine::Kind::command;
    email.id = QStringLiteral("share.email");
    email.title = tr("Send by email");
    email.icon = QStringLiteral("mail-message-new");
    // Sends the paths the menu was built for, even if the selection has changed since.
    email.perform = [guarded, ordered] {
        EmailPortal::shared().send(ordered, [guarded](const std::optional<QString> &failure) {
            if (guarded && failure)
                guarded->actions().setAlertMessage(*failure);
        });
    };
    MenuLine share;
    share.kind = MenuLine::Kind::submenu;
    share.id = QStringLiteral("share");
    share.title = tr("Share");
    share.enabled = true;
    share.children = {email};
    return {share};
}

// An empty list and nullopt differ here: the first says the entry is handled but has no lines, the
// second that this function does not answer for the entry.
std::optional<QList<MenuLine>> entryLines(MenuEntry entry, DirectoryModel &pane, const QStringList &ordered)
{
    switch (entry) {
    case MenuEntry::openIn:
        return OpenInCommands::menuItems(pane, ordered);
    case MenuEntry::openWith:
        return QList<MenuLine>{OpenWithMenu::submenu(pane, ordered, Opener::shared())};
    case MenuEntry::share:
        return shareLines(pane, ordered);
    case MenuEntry::airDrop:
        return QList<MenuLine>(); // no such service here
    default:
        return std::nullopt;
    }
}

// Paths and type are copied into the callback, so the choice applies to what was picked when the
// chooser was asked for. Without paths the type is empty, and so is the "always" line.
void chooseOther(DirectoryModel &pane, const QStringList &paths)
{
    QPointer<DirectoryModel> guarded(&pane);
    // The kind the "always" line speaks of is the first item's, as the menu's apps are.
    const QString type = paths.isEmpty() ? QString() : OpenWithMenu::typeOf(pane, paths.first());
    const QString always = type.isEmpty() ? QString() : OpenWithMenu::alwaysText(type);
    //: Title of the chooser of an app, from Open With › Other…
    AppChooser::askRemembering(QApplication::activeWindow(), tr("Open With"), tr("Open"),
                               Opener::shared().shownApplications(), always,
                               [guarded, paths, type](const DesktopEntry &app, bool remember) {
                                   if (!guarded)
                                       return;
                                   // Remembering needs the type as well, to know which kind of
                                   // file the app is kept for; otherwise the app is used for these
                                   // paths alone.
                                   if (remember)
                                       OpenWithMenu::openAlways(*guarded, paths, app, type, Opener::shared());
                                   else
                                       OpenWithMenu::openItems(*guarded, paths, app, Opener::shared());
                               });
}

// Uninstall… on an app's file: its sheet opens once the page has read the apps, which a
// first visit has not yet done.
void prepareUninstall(const QString &application)
{
    AppsModel &model = AppsModel::shared();
    // At most one request waits. A new one deletes the waiting object and with it its connection:
    // asked for A and then B before the first reading ends, only B gets a plan.
    static QPointer<QObject> waiting;
    delete waiting;
    if (model.hasRead()) {
        model.uninstallPlan(application);
        return;
    }
    waiting = new QObject(&model);
    // Connected before the reading is started below, so its end cannot be missed. Deleting the
    // context object ends the connection, so the request is not repeated later.
    QObject::connect(&model, &AppsModel::hasReadChanged, waiting, [application, &model] {
        waiting->deleteLater();
        model.uninstallPlan(application);
    });
    // A reading already under way ends with the same signal, so a second is not started.
    if (!model.isReading())
        model.read();
}

// Makes the page for one window. Filter, sort, query and apps are kept in the shared model, not in
// the view, so they outlast the page.
QWidget *appsPage(ContentState &window, QWidget *parent)
{
    QPointer<ContentState> state(&window);
    AppsView::Hooks hooks;
    hooks.openFreeUpSpace = [state] {
        if (state)
            state->openSmartClean();
    };
    hooks.reveal = [state](const QString &path) {
        if (state)
            state->revealFromPage(path);
    };
    // Looked up at the moment of use, since the active pane can change while the page shows; null
    // without a window or a pane.
    hooks.undoStack = [state]() -> QUndoStack * {
        DirectoryModel *pane = state ? state->active() : nullptr;
        return pane ? pane->actions().undoStack() : nullptr;
    };
    AppsModel &model = AppsModel::shared();
    auto *view = new AppsView(model, std::move(hooks), parent);
    // The toolbar's search field searches the apps while the page shows.
    const auto takeSearch = [state] {
        if (!state)
            return;
        // The search field belongs to the window, so its text goes to the model only while the
        // apps page is the one showing.
        const std::optional<PanesPage> page = state->panes().page();
        if (page && page->kind == PanesPage::Kind::apps)
            AppsModel::shared().setQuery(state->searchFieldText());
    };
    QObject::connect(&window, &ContentState::stateChanged, view, takeSearch);
    // Text already in the field when the page is made counts at once, without waiting for a state
    // change.
    takeSearch();
    return view;
}

}

void registerAppsParts()
{
    CommandHandlers::install(QStringLiteral("openInTerminal"), openInHandler(Role::terminal));
    CommandHandlers::install(QStringLiteral("openInEditor"), openInHandler(Role::editor));
    // The title is worked out on request, so it follows a change of app; without one it is empty.
    // Writing role = role copies the structured binding, which C++17 does not let a lambda capture
    // by name.
    for (const auto &[name, role] : {std::pair{QStringLiteral("openInTerminal"), Role::terminal},
                                     std::pair{QStringLiteral("openInEditor"), Role::editor}})
        CommandHandlers::installTitle(name, [role = role] {
            const auto app = OpenInCommands::current(role);
            return app ? OpenInCommands::itemTitle(app->app.name) : QString();
        });
    MenuFeatures::Services services;
    services.entryLines = &entryLines;
    MenuFeatures::merge(services);
    OpenWithMenu::setChooseOther(&chooseOther);
    MainToolbar::registerItem(QStringLiteral("openIn"), [](ContentState &window, QToolBar *toolbar) -> QAction * {
        auto *action = new QWidgetAction(toolbar);
        QPointer<ContentState> state(&window);
        // The button gets a way to find the pane, not the pane itself, as the pane in command can
        // change while the toolbar stays.
        auto *button = new OpenInToolbarMenu([state]() -> DirectoryModel * { return state ? state->commandPane() : nullptr; }, toolbar);
        button->setToolButtonStyle(toolbar->toolButtonStyle());
        // A widget supplied through QWidgetAction does not take on the toolbar's button style by
        // itself: it is copied once above and followed here.
        QObject::connect(toolbar, &QToolBar::toolButtonStyleChanged, button, &QToolButton::setToolButtonStyle);
        action->setDefaultWidget(button);
        action->setText(tr("Open In"));
        return action;
    });
    MainToolbar::registerItem(QStringLiteral("share"), [](ContentState &window, QToolBar *toolbar) -> QAction * {
        QPointer<ContentState> state(&window);
        ShareButton::Source source;
        source.pane = [state]() -> DirectoryModel * { return state ? state->commandPane() : nullptr; };
        source.items = [state] {
            DirectoryModel *pane = state ? state->commandPane() : nullptr;
            return pane ? pane->actions().orderedAsShown(pane->selection().paths()) : QStringList();
        };
        auto *button = new ShareButton(source, toolbar);
        button->setAutoRaise(true);
        button->setToolButtonStyle(toolbar->toolButtonStyle());
        QObject::connect(toolbar, &QToolBar::toolButtonStyleChanged, button, &QToolButton::setToolButtonStyle);
        // What is picked decides whether there is anything to share: follow the pane in command.
        auto *watched = new QPointer<DirectoryModel>;
        // The connection below keeps its own copy of follow, so the state is on the heap, where
        // the copies share one watched pane and one link.
        auto *link = new QMetaObject::Connection;
        const auto follow = [state, button, watched, link] {
            DirectoryModel *pane = state ? state->commandPane() : nullptr;
            // The old link is cut before the new one is made, or a selection change in the former
            // pane would still refresh the button. On the first run the link is empty and cutting
            // it does nothing.
            if (pane != *watched) {
                QObject::disconnect(*link);
                *watched = pane;
                if (pane)
                    *link = QObject::connect(&pane->selection(), &PaneSelection::changed, button, &ShareButton::refresh);
            }
            button->refresh();
        };
        // The heap state lives as long as the button; the link is cut before the object holding it
        // is freed.
        QObject::connect(button, &QObject::destroyed, [watched, link] {
            QObject::disconnect(*link);
            delete watched;
            delete link;
        });
        QObject::connect(&window, &ContentState::stateChanged, button, follow);
        QObject::connect(&EmailPortal::shared(), &EmailPortal::availableChanged, button, &ShareButton::refresh);
        follow();
        auto *action = new QWidgetAction(toolbar);
        action->setDefaultWidget(button);
        action->setText(button->text());
        return action;
    });
    // The registrations above are repeated by a second call; those in this block are made once per
    // run.
    static bool pageInstalled = false;
    if (!pageInstalled) {
        pageInstalled = true;
        WindowParts::registerPage(DetailRouting::View::apps, &appsPage);
        WindowParts::setUninstallPreparer(&prepareUninstall);
        WindowParts::setApplicationVersions(&AppsModel::versionReader);
        SidebarInstalled &sidebar = SidebarInstalled::applications();
        // The count shows once the apps have been read in this run.
        sidebar.count = []() -> std::optional<qint64> {
            // nullopt means not yet known, unlike 0, which is a reading that found no apps.
            const AppsModel &model = AppsModel::shared();
            return model.hasRead() ? std::optional<qint64>(model.apps().size()) : std::nullopt;
        };
        SettingsWindow::registerPage(SettingsPage::openIn, [](QWidget *parent) -> QWidget * { return new OpenInSettingsPage(parent); });
        SettingsSearch::registerEntries(SettingsPage::openIn, [] {
            const auto t = [](const char *text) { return QCoreApplication::translate("OpenInSettings", text); };
            return QList<SettingsSearch::Entry>{
                {t("Markdown files"), SettingsPage::openIn, t("Open files"), QStringLiteral("markdown md open double-click")},
                {t("Terminal"), SettingsPage::openIn, t("Open folders in"), QStringLiteral("terminal console shell open in")},
                {t("Code editor"), SettingsPage::openIn, t("Open folders in"), QStringLiteral("editor code ide open in")},
            };
        });
        // The count depends on the list and on the hasRead flag, so both signals report a change.
        // Both connections end with the context.
        sidebar.watch = [](QObject *context, std::function<void()> changed) {
            QObject::connect(&AppsModel::shared(), &AppsModel::appsChanged, context, changed);
            QObject::connect(&AppsModel::shared(), &AppsModel::hasReadChanged, context, changed);
        };
    }
    // The first menu finds the apps looked up and the portal asked; the portal's question
    // goes on the bus once the first window is drawn.
    OpenInCatalogue::Store::shared();
    FirstFrame::whenDrawn(QCoreApplication::instance(), [] { EmailPortal::shared(); });
}
