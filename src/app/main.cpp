#include "about/views/AboutParts.h"
#include "app/LaunchArguments.h"
#include "app/Relaunch.h"
#include "app/StartUp.h"
#include "app/UrlIntake.h"
#include "app/WhatsNewState.h"
#include "app/window/AppLook.h"
#include "app/window/LateIconStyle.h"
#include "app/settings/views/SettingsPageParts.h"
#include "platform/LinkOpener.h"
#include "settings/DesktopSettingsFollower.h"
#include "settings/ProgramLanguage.h"
#include "settings/Shortcuts.h"
#include "app/window/BrowserParts.h"
#include "browser/preview/MediaBackend.h"
#include "browser/search/PaneFind.h"
#include "browser/search/SearchIndex.h"
#include "app/window/BrowserWindows.h"
#include "app/ContentState.h"
#include "browser/fileops/BatchRenameJournal.h"
#include "browser/fileops/InterruptedCopies.h"
#include "browser/model/DirectoryModel.h"
#include "browser/panes/Panes.h"
#include "browser/views/DemoFolderCards.h"
#include "welcome/views/MakeYoursPreview.h"
#include "app/window/MainWindow.h"
#include "app/window/WindowParts.h"
#include "app/window/WindowFit.h"
#include "bookmarks/views/BookmarkParts.h"
#include "home/views/HomeParts.h"
#include "browser/views/ViewAccessibility.h"
#include "integration/DesktopIntegration.h"
#include "integration/views/DesktopSearchSettings.h"
#include "platform/TrashPutBack.h"
#include "platform/BusWarmUp.h"
#include "platform/FirstFrame.h"
#include "platform/FontConfigWarmUp.h"
#include "platform/MediaModule.h"
#include "platform/MemoryUse.h"
#include "platform/Archive.h"
#include "platform/ProcessInfo.h"
#include "platform/QuitSignals.h"
#include "platform/SingleInstance.h"
#include "platform/Symbols.h"
#include "settings/DefaultFileManager.h"
#include "tools/agents/views/AgentsParts.h"
#include "tools/phone/views/PhoneParts.h"
#include "tools/apps/views/AppsParts.h"
#include "tools/archive/views/ArchiveParts.h"
#include "tools/markdown/views/MarkdownParts.h"
#include "tools/markdown/views/MarkdownSession.h"
#include "tools/packages/views/PackagesParts.h"
#include "settings/AppSettings.h"
#include "tools/clean/views/SmartCleanParts.h"
#include "welcome/views/WelcomeGate.h"
#include "shelf/views/ShelfParts.h"
#include "workspaces/SampleWorkspace.h"
#include "workspaces/WorkspaceParts.h"
#include "workspaces/Workspaces.h"
#include "workspaces/picker/views/WorkspacePickerSheet.h"
#include "workspaces/views/WorkspaceViews.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <cstdio>
#include <cstring>

namespace {

// What other programs ask of the desktop's file manager; while the welcome shows, only the
// welcome comes forward.
DesktopIntegration::FileManagerHooks fileManagerHooks()
{
    DesktopIntegration::FileManagerHooks hooks;
    hooks.showFolders = [](const QStringList &folders) {
        if (!WelcomeGate::takeLaunch())
            BrowserWindows::showPaths(folders, true);
    };
    hooks.showItems = [](const QStringList &paths) {
        if (!WelcomeGate::takeLaunch())
            BrowserWindows::revealPaths(paths);
    };
    hooks.showItemProperties = [](const QStringList &paths) {
        if (!WelcomeGate::takeLaunch())
            BrowserWindows::showItemDetails(paths);
    };
    return hooks;
}

}

int main(int argc, char **argv)
{
    // Started by the session bus for the desktop's file manager interface: the interface is
    // answered at once, and the window opens for what is asked.
    bool asFileManagerService = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Quendo %s\n", QUENDO_VERSION);
            return 0;
        }
        if (std::strcmp(argv[i], DefaultFileManager::kServiceArgument) == 0)
            asFileManagerService = true;
    }
    // Before any thread starts: the allocator's limits hold for every thread.
    MemoryUse::returnLargeBlocks();
    // The font configuration is read on a worker while the first window is made.
    FontConfigWarmUp::start();
    MediaBackend::choose();
    Archive::keepTimeZone();
    QApplication app(argc, argv);
    QApplication::setStyle(new LateIconStyle);
    QApplication::setApplicationName(QStringLiteral("Quendo"));
    QApplication::setApplicationVersion(QStringLiteral(QUENDO_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("quendo"));
    ViewAccessibility::install();
    // Every window opens whole inside its screen's free area, whatever the window manager does.
    WindowFit::install();
    // A signal (logout, kill) ends the program as Quit does, without its questions: pending
    // settings are written and Markdown drafts kept for the next start.
    QuitSignals::install();

    // Under a test host the program shows nothing and touches nothing.
    if (ProcessInfo::isRunningTests()) {
        QApplication::setQuitOnLastWindowClosed(false);
        return app.exec();
    }
    // Work that can wait (the pictures of files) waits for the first window to be drawn.
    FirstFrame::expect();
    StartUp::afterFirstFrame(&FirstFrame::drawn);

    // One program per user: a later launch hands what it was asked to show to the running
    // one and ends.
    // From the bytes the program was given (Qt's own options already taken out): a name that
    // is not UTF-8 keeps its bytes, where app.arguments() would put U+FFFD in their place.
    const LaunchArguments::Parsed launch = LaunchArguments::parse(LaunchArguments::fromArgv(argc, argv), QDir::currentPath());
    const QStringList handOff = LaunchArguments::forHandOff(launch);
    auto *instance = new SingleInstance({}, &app);
    const auto handedOff = [&] {
        const LaunchArguments::HandOffEnd end = LaunchArguments::afterHandOff(handOff.size(), instance->droppedArguments());
        if (!end.message.isEmpty())
            std::fprintf(stderr, "%s\n", qUtf8Printable(end.message));
        return end.exitCode;
    };
    if (instance->tryHandOff(handOff))
        return handedOff();
    if (!instance->listen() && instance->tryHandOff(handOff))
        return handedOff();
    if (instance->anotherIsRunning()) {
        // Never a second program beside one that does not answer.
        std::fprintf(stderr, "Quendo is already running but did not take this launch (%s). Try again.\n",
                     qUtf8Printable(instance->errorString()));
        return 1;
    }
    // Qt's list of the installed fonts, filled on the fonts' worker while the first window is
    // made; only here, so a launch handed to the running program ends without waiting for it.
    FontConfigWarmUp::fillDatabase();
    // The session and system buses are connected on a worker meanwhile, for the same reason.
    BusWarmUp::start();
    // While the welcome is pending a later launch only brings the welcome window forward.
    QObject::connect(instance, &SingleInstance::argumentsReceived, &app, [](const QStringList &arguments) {
        if (WelcomeGate::takeLaunch())
            return;
        BrowserWindows::takeArguments(arguments, QDir::rootPath());
    });
    // A relaunch stops listening once the new program has started.
    Relaunch::setReleaseInstance([guarded = QPointer<SingleInstance>(instance)] { delete guarded.data(); });


    // The program's icon is drawn at four sizes for each window it goes to: once the first
    // window is drawn.
    StartUp::afterFirstFrame([] { QApplication::setWindowIcon(Symbols::programIcon()); });
    // The language forced for this program, else the desktop's, before any text is made.
    ProgramLanguage::apply(AppSettings::shared().defaults());
    // The user's shortcuts, for every menu from the first window on.
    Shortcuts::shared();
    // The appearance setting and the desktop's look, for every window.
    new AppLook(&app);
    // The desktop's icon theme, font and text scale, followed while the program runs.
    DesktopSettingsFollower::shared().startForDesktop();
    DemoFolderCards::install();
    MakeYoursPreview::lendToMotionDemo();
    registerBrowserParts();
    registerWorkspaceParts();
    registerBookmarkParts();
    registerSmartCleanParts();
    registerPackagesParts();
    registerAppsParts();
    registerAgentsParts();
    registerArchiveViews();
    registerMarkdownParts();
    MarkdownSession::start();
    registerPhoneParts();
    registerWorkspaceViews();
    registerWorkspacePicker();
    registerShelfParts();
    registerSettingsPages();
    DesktopSearchSettings::registerPage();
    registerHomeParts();
    registerAboutParts();
    // Whether What's New is due, before any window: a window that comes presents it.
    WhatsNewState::shared().checkVersion(AppSettings::shared().defaults(), QStringLiteral(QUENDO_VERSION),
                                         AppSettings::shared().welcomeFinished());
    // The welcome gate, before any service starts: links, the shelf, the tray, the desktop
    // search and the bus actions wait for it. A link dropped meanwhile brings the welcome
    // window forward.
    // Only what the first window needs happens before it shows; the paths asked for open in
    // a handful of windows at most, and not at all while the welcome window shows.
    WelcomeGate::start({[&launch, asFileManagerService] {
        if (BrowserWindows::showPaths(launch.paths, false).isEmpty() && !asFileManagerService)
            BrowserWindows::open();
        BrowserWindows::sayMissing(launch.missing);
    }, {}});
    if (asFileManagerService)
        DesktopIntegration::startFileManager(fileManagerHooks());
    // The sample workspace is retired once a browser window shows.
    AppSettings::shared().whenWelcomeDone([] {
        SampleWorkspace::remove(AppSettings::shared(), Workspaces::shared(), SampleWorkspace::Links::shared(),
                                SampleWorkspace::folder());
    });
    for (const QUrl &url : launch.urls)
        UrlIntake::take(url);
    // What the first window does not show starts once that window is drawn.
    StartUp::afterFirstFrame([] {
        // Copies a killed or crashed run left half-written, hidden under their partial names,
        // go, and the window says so.
        InterruptedCopies::clearInBackground([](const QString &title, const QString &notice) {
            if (MainWindow *front = BrowserWindows::front())
                front->state().panes().active()->actions().setAlertMessage(notice, title);
        });
        // Renames a killed or crashed run left half done: every item gets its earlier name
        // back, and the window says so.
        BatchRenameJournal::restoreInBackground([](const QString &title, const QString &notice) {
            if (MainWindow *front = BrowserWindows::front())
                front->state().panes().active()->actions().setAlertMessage(notice, title);
        });
        // A Put Back a killed run left part way is finished when all of it is in place, and
        // the window says so either way.
        TrashPutBack::finishInBackground([](const QString &title, const QString &notice) {
            if (MainWindow *front = BrowserWindows::front())
                front->state().panes().active()->actions().setAlertMessage(notice, title);
        });
    });
    // The media library opens on its worker once the window is drawn, before a first sound,
    // video or PDF needs it.
    StartUp::afterFirstFrame([] { MediaModule::openSoon(); });
    // The home folder's name index builds on its own thread once the first window is up.
    PaneFind::setIndex(&SearchIndex::shared());
    StartUp::afterFirstFrame([] { SearchIndex::shared().start(); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { SearchIndex::shared().stop(); });
    // Workspaces, collections and links in the desktop's search, and the program's methods
    // on the session bus.
    StartUp::afterFirstFrame([asFileManagerService] {
        DesktopIntegration::start({[] { BrowserWindows::showMainWindow(); },
                                   [](const QUrl &url) { LinkOpener::open(url); },
                                   [] { return bool(WindowParts::page(DetailRouting::View::smartClean)); }});
        if (!asFileManagerService)
            DesktopIntegration::startFileManager(fileManagerHooks());
    });
    // The drop shelf and the tray icon start once the welcome is done, without a relaunch.
    AppSettings::shared().whenWelcomeDone([] { StartUp::afterFirstFrame(&startShelf); });
    return app.exec();
}
