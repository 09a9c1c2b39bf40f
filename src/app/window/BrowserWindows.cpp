#include "app/window/BrowserWindows.h"

#include "app/ContentState.h"
#include "app/LaunchArguments.h"
#include "app/LaunchPlan.h"
#include "app/UrlIntake.h"
#include "app/window/MainWindow.h"
#include "app/window/WindowFit.h"
#include "browser/model/DirectoryModel.h"
#include "browser/model/ViewChoices.h"
#include "browser/panes/Panes.h"
#include "platform/Clock.h"
#include "settings/AppSettings.h"
#include "platform/WebLink.h"

#include <QApplication>
#include <QPointer>

namespace BrowserWindows {

namespace {
QList<QPointer<MainWindow>> &windows()
{
    static QList<QPointer<MainWindow>> list;
    return list;
}

}

QList<MainWindow *> all()
{
    QList<MainWindow *> list;
    for (const QPointer<MainWindow> &window : std::as_const(windows()))
        if (window)
            list << window;
    return list;
}

void add(MainWindow *window)
{
    windows() << window;
}

void remove(MainWindow *window)
{
    windows().removeIf([window](const QPointer<MainWindow> &w) { return !w || w == window; });
}

void leaveHome(MainWindow &window)
{
    Panes &panes = window.state().panes();
    if (panes.page() && panes.page()->kind == PanesPage::Kind::home) {
        panes.setPage(std::nullopt);
        // The folder asked for is where the window starts: Home was never the user's place.
        window.state().startsHere();
    }
}

namespace {

// The folder a plain new window shows: while new windows open on the folder open last, the
// front window's folder, or with no window the one the last window showed (kept across
// runs; a folder gone since leaves the pane on the home folder); otherwise the Downloads
// folder in use, which the pane shows behind Home.
QString plainStart()
{
    AppSettings &settings = AppSettings::shared();
    if (!settings.opensOnHome()) {
        if (MainWindow *window = front())
            if (DirectoryModel *pane = window->state().active())
                return pane->currentFolder();
        if (const QStringList stored = settings.paneFolders(); !stored.isEmpty() && !stored.first().isEmpty())
            return stored.first();
    }
    return ViewChoices::downloadsInUse();
}

}

MainWindow *open(const QString &startFolder, const QWidget *over)
{
    const QString folder = startFolder.isEmpty() ? plainStart() : startFolder;
    auto *window = new MainWindow(AppSettings::shared(), folder);
    // Only a plain new window opens on Home: one opened for a folder shows that folder.
    if (!startFolder.isEmpty())
        window->state().opensForFolder();
    if (over)
        WindowFit::centreOn(*window, *over);
    window->show();
    return window;
}

MainWindow *front()
{
    const QList<MainWindow *> list = all();
    for (MainWindow *window : list)
        if (window->isActiveWindow())
            return window;
    return list.isEmpty() ? nullptr : list.last();
}

MainWindow *showMainWindow(const QWidget *over)
{
    MainWindow *window = front();
    if (!window)
        return open({}, over);
    if (window->isMinimized())
        window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

void closeAll()
{
    for (MainWindow *window : all())
        window->close();
}

namespace {

QList<MainWindow *> showPlanned(const QStringList &paths, bool reuseFront, int newWindows,
                                const std::function<bool(const QString &)> &isFolder)
{
    const int reused = reuseFront && front() ? 1 : 0;
    // Something always shows of what was asked for, in a new window when there is none.
    const int most = std::clamp(reused + newWindows, 1, LaunchPlan::kMaxWindows);
    const LaunchPlan::Plan plan = LaunchPlan::make(paths, isFolder, most);
    QList<MainWindow *> shown;
    for (const LaunchPlan::Window &place : plan.windows) {
        MainWindow *window = shown.isEmpty() && reuseFront && front() ? showMainWindow() : open(place.folder);
        window->state().showItems(place.folder, place.selected);
        shown << window;
    }
    if (const std::optional<LaunchPlan::Notice> notice = LaunchPlan::leftOutNotice(plan); notice && !shown.isEmpty())
        // Something asked for was not done: said with the error look.
        shown.last()->state().active()->actions().showToast(PaneToast::failure(notice->message, notice->detail));
    return shown;
}

}

QList<MainWindow *> showPaths(const QStringList &paths, bool reuseFront, int newWindows)
{
    return showPlanned(paths, reuseFront, newWindows, [](const QString &path) { return LaunchArguments::isFolder(path); });
}

QList<MainWindow *> revealPaths(const QStringList &paths)
{
    return showPlanned(paths, true, LaunchPlan::kMaxWindows, {});
}

QList<MainWindow *> showItemDetails(const QStringList &paths)
{
    const QList<MainWindow *> shown = revealPaths(paths);
    for (MainWindow *window : shown)
        if (DirectoryModel *pane = window->state().active())
            pane->setShowPreview(true);
    return shown;
}

void takeArguments(const QStringList &arguments, const QString &workingFolder)
{
    const LaunchArguments::Parsed parsed = LaunchArguments::parse(arguments, workingFolder);
    // A link that saves nothing (any quendo: link but a save link) still asks for the program.
    bool wantsWindow = false;
    for (const QUrl &url : parsed.urls)
        if (!UrlIntake::take(url) && !WebLink::isSaveAddress(url))
            wantsWindow = true;
    struct Burst {
        double last = 0;
        int opened = 0;
    };
    static Burst burst;
    const double now = Clock::shared().monotonic();
    if (burst.opened > 0 && now - burst.last > kHandOffBurstSeconds)
        burst.opened = 0;
    burst.last = now;
    const qsizetype before = all().size();
    showPaths(parsed.paths, true, LaunchPlan::kMaxWindows - (front() ? 1 : 0) - burst.opened);
    burst.opened += int(std::max<qsizetype>(0, all().size() - before));
    if (parsed.paths.isEmpty() && (parsed.urls.isEmpty() || wantsWindow || !parsed.missing.isEmpty()))
        showMainWindow(); // a plain launch brings a window forward, as reopening does
    sayMissing(parsed.missing);
}

void sayMissing(const QStringList &missing)
{
    const std::optional<LaunchArguments::MissingNotice> notice = LaunchArguments::missingNotice(missing);
    if (MainWindow *window = front(); notice && window)
        window->state().active()->actions().setAlertMessage(notice->message, notice->title);
}

}
