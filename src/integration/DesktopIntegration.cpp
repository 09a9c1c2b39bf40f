/*
 * Connects the program to the desktop at startup. start() builds the actions, the search writer
 * and, when there is a session bus, the objects other programs call; it then starts the search
 * index, at once or when the welcome ends. startFileManager() separately offers the file manager
 * service and asks for its name when the settings change in its favour. What is made here is tied
 * to the application object or held by shared pointers, as both functions return long before it is
 * used.
 */
#include "integration/DesktopIntegration.h"

#include "app/WindowRequests.h"
#include "bookmarks/BookmarkPictures.h"
#include "bookmarks/Bookmarks.h"
#include "bookmarks/LinkInbox.h"
#include "integration/AppActions.h"
#include "integration/AppBusObjects.h"
#include "integration/SearchProviderWriter.h"
#include "integration/DesktopSearchIndex.h"
#include "integration/FileManagerBus.h"
#include "platform/AppBus.h"
#include "settings/AppSettings.h"
#include "settings/DefaultFileManager.h"
#include "workspaces/Workspaces.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcDesktopIntegration, "quendo.integration")

namespace DesktopIntegration {

void start(Hooks hooks)
{
    QObject *owner = QCoreApplication::instance();
    // The first hook stays empty, so AppActions falls back to the link intake's welcome gate.
    auto *actions = new AppActions(Workspaces::shared(), Bookmarks::shared(),
                                   {{}, hooks.showMainWindow, hooks.openLink, hooks.hasSmartClean});
    // AppActions is no QObject and cannot have a parent. Deleting it when the application object
    // goes keeps it there for the bus objects and hooks that point to it.
    QObject::connect(owner, &QObject::destroyed, [actions] { delete actions; });

    SearchProviderWriter::Hooks writerHooks;
    // The outcome is dropped: a pick that is refused just does nothing.
    writerHooks.open = [actions](const DesktopSearchItem &item) { actions->open(item); };
    writerHooks.showProgram = hooks.showMainWindow;
    // The desktop's "search in Quendo": the window's own search of the home for the words.
    writerHooks.launchSearch = [showMainWindow = hooks.showMainWindow](const QString &text) {
        WindowRequests::shared().setPending(WindowRequest::search(text));
        if (showMainWindow)
            showMainWindow();
    };
    writerHooks.iconFolder = BookmarkPictures::shared().folder();
    // Shared, because startIndex below holds a copy that may have to wait for the end of the
    // welcome, after this function has returned.
    auto writer = std::make_shared<SearchProviderWriter>(writerHooks);

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        auto *actionsBus = new ActionsBus(*actions, owner);
        // The stores are read anew at each query, so replies follow later changes. The icon folder
        // is the same one the search writer gets.
        auto *entitiesBus = new EntitiesBus(
            {[] {
                 return DesktopSearchIndex::Contents{Workspaces::shared().all(), Bookmarks::shared().collections(),
                                                 Bookmarks::shared().links()};
             },
             {}, BookmarkPictures::shared().folder()},
            owner);
        // The first failure skips the steps after it, and one warning stands for them all.
        const bool published = AppBus::publishSearch(bus, *writer, owner)
            && AppBus::publishObject(bus, AppBus::kActionsPath, actionsBus)
            && AppBus::publishObject(bus, AppBus::kEntitiesPath, entitiesBus);
        if (!published)
            qCWarning(lcDesktopIntegration, "the program's objects could not be put on the session bus");
        // Comes after the objects are published, so a caller that sees the name can already find
        // them.
        AppBus::claimName(bus, owner, [](bool owned) {
            if (!owned)
                qCWarning(lcDesktopIntegration, "the name %s on the session bus is taken",
                          qUtf8Printable(AppBus::kService));
        });
    } else {
        qCInfo(lcDesktopIntegration, "no session bus: the desktop's search cannot ask for workspaces and links");
    }

    // The index runs with or without a bus, from the end of the welcome on.
    auto startIndex = [writer] { DesktopSearchIndex::shared().start(writer); };
    const std::function<bool()> &gate = LinkIntake::welcomeGate();
    // An unset gate counts as an open one, and the index starts right away.
    if (gate && !gate())
        AppSettings::shared().whenWelcomeDone(startIndex);
    else
        startIndex();
}

void startFileManager(FileManagerHooks hooks)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QObject *owner = QCoreApplication::instance();
    auto *object = new FileManagerBus({hooks.showFolders, hooks.showItems, hooks.showItemProperties}, owner);
    DefaultFileManager &defaults = DefaultFileManager::shared();
    FileManagerBus::publish(bus, object, defaults.opensFolders(), [](bool owned) {
        if (!owned)
            qCInfo(lcDesktopIntegration, "another file manager answers %s now; this program waits its turn",
                   qUtf8Printable(AppBus::kFileManagerService));
    });
    // Made the desktop's file manager (here or elsewhere): the name comes here.
    auto asked = std::make_shared<bool>(defaults.opensFolders());
    // `object` is the context, so the connection ends with it and the lambda cannot run with a
    // dead pointer.
    QObject::connect(&defaults, &DefaultFileManager::changed, object, [bus, object, asked] {
        const DefaultFileManager &now = DefaultFileManager::shared();
        const bool want = now.opensFolders() && !now.revealsHere();
        // `asked` holds opensFolders() as it was at the last signal, so further signals while it
        // stays true do not ask for the name again.
        if (want && !*asked)
            AppBus::requestName(bus, AppBus::kFileManagerService,
                                uint(AppBus::allowReplacement) | uint(AppBus::replaceExisting), object,
                                [](AppBus::NameAnswer) {});
        *asked = now.opensFolders();
    });
}

}
