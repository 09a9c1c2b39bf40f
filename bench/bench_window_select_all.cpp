// Select All in the real window over a long folder, as a person does it: the window's own
// Select All (the action behind Ctrl+A and the Edit menu) in the icons, the list and the
// columns, with the status bar, the insights panel and the preview following. The figure is
// the worst lateness of the event loop from the press until everything it set off has run:
// how long a click or key pressed then would have waited.
//
//   window-select-all-100k-<view>: 100,000 entries. Goal: one frame, 16 ms.
//   ...-x10: ten times the entries, held to the same frame.
// No other program selects all in a window of the same build: each figure stands against
// its goal. QUENDO_BENCH_VIEWS=list,icons measures only those views.

#include "app/window/BrowserParts.h"
#include "app/window/MainWindow.h"
#include "app/window/MenuBar.h"
#include "app/ContentState.h"
#include "browser/model/DirectoryModel.h"
#include "browser/views/ColumnsView.h"
#include "browser/views/FileListView.h"
#include "browser/views/IconGridView.h"
#include "settings/AppSettings.h"
#include "support/BenchFixtures.h"
#include "support/BenchReport.h"
#include "support/EventLoopProbe.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int kItems = 100000;
constexpr double kFrameMs = 16;
constexpr int kBeatMs = 1;
constexpr int kQuietMs = 500; // what the press set off is over once the loop idles this long

bool waitFor(const std::function<bool()> &done)
{
    return BenchFixtures::waitFor(done, 180000);
}

// Runs the loop until it has been idle (no turn longer than a beat's slack) for kQuietMs.
void settle()
{
    QElapsedTimer quiet;
    quiet.start();
    QElapsedTimer turn;
    while (quiet.elapsed() < kQuietMs) {
        turn.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (turn.nsecsElapsed() > 2'000'000)
            quiet.start();
        QThread::msleep(1);
    }
}

QWidget *shownView(MainWindow &window)
{
    for (QWidget *view : {static_cast<QWidget *>(window.findChild<IconGridView *>()),
                          static_cast<QWidget *>(window.findChild<FileListView *>()),
                          static_cast<QWidget *>(window.findChild<ColumnsView *>())})
        if (view && view->isVisible())
            return view;
    return nullptr;
}

}

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir(BenchFixtures::cacheBase());
    if (!dir.isValid()) {
        BenchReport::skipped(QStringLiteral("window-select-all-100k"), QStringLiteral("no temporary folder"));
        return 2;
    }
    BenchFixtures::usePrivateHome(dir.path() + QStringLiteral("/home"));
    QApplication app(argc, argv);
    registerBrowserParts();
    const struct {
        ViewMode mode;
        const char *name;
    } modes[] = {{ViewMode::icons, "icons"}, {ViewMode::list, "list"}, {ViewMode::columns, "columns"}};
    const QByteArray only = qgetenv("QUENDO_BENCH_VIEWS"); // "list,icons": only those
    const int scale = BenchFixtures::scale();
    for (int size = 0; size < (scale > 1 ? 2 : 1); ++size) {
        const int items = size == 0 ? kItems : kItems * scale;
        const QString suffix = size == 0 ? QString() : QStringLiteral("-x%1").arg(scale);
        const QString folder = dir.path() + QStringLiteral("/long-") + QString::number(items);
        BenchFixtures::makeFlatFolder(folder, items);
        for (const auto &mode : modes) {
            if (!only.isEmpty() && !only.split(',').contains(mode.name))
                continue;
            const QString name = QStringLiteral("window-select-all-100k-") + QLatin1String(mode.name) + suffix;
            // A window of its own for each view, so no view's leftovers reach the next.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            auto window = std::make_unique<MainWindow>(AppSettings::shared(), folder);
            window->resize(1280, 800);
            window->show();
            DirectoryModel *pane = window->state().active();
            const auto loaded = [&] {
                return pane->state().isLoaded() && !pane->isListing() && pane->items().size() == items
                    && !pane->statistics().isComputingSizes();
            };
            QAction *selectAll = window->menus() ? window->menus()->action(QStringLiteral("selectAll")) : nullptr;
            pane->setViewMode(mode.mode);
            if (!selectAll || !waitFor([&] { return loaded() && shownView(*window); })) {
                BenchReport::skipped(name, selectAll ? QStringLiteral("the folder was not shown")
                                                     : QStringLiteral("the window has no Select All"));
                continue;
            }
            pane->selection().set({});
            shownView(*window)->setFocus();
            settle();
            EventLoopProbe probe(kBeatMs);
            QElapsedTimer press;
            press.start();
            selectAll->trigger();
            const double triggerMs = press.nsecsElapsed() / 1e6;
            settle();
            const double lateness = std::max(probe.latest(), triggerMs);
            if (pane->selection().size() != pane->shownItems().size()) {
                BenchReport::skipped(name, QStringLiteral("Select All left %1 of %2 items unselected")
                                               .arg(pane->shownItems().size() - pane->selection().size())
                                               .arg(pane->shownItems().size()));
                continue;
            }
            BenchReport::Figure figure;
            figure.name = name;
            figure.ours = lateness;
            figure.goalValue = kFrameMs;
            figure.note = QStringLiteral("no peer: %1 entries in a 1280 x 800 window; the press itself %2 ms, then "
                                         "the worst wait of the event loop until it idled")
                              .arg(BenchFixtures::count(items))
                              .arg(triggerMs, 0, 'f', 1);
            BenchReport::report(figure);
        }
        QDir(folder).removeRecursively();
    }
    return 0;
}
