// The insights panel over a pane of 100,000 items while the folder sizes arrive
// (offscreen): the longest main-thread turn from the listing being applied until every size
// is in and the panel shows the folder's total. Goal: no turn above 16 ms while sizes
// arrive, at the fixture's size and at ten times it (with how it grew). No other program
// shows this panel: the same pane measuring the same folder without the panel is shown beside
// it (the difference is the panel's own share), not as a peer. Also printed: the panel's one tally of the new
// listing, and its longest update for one batch of arriving sizes; and for the longest turn
// of each run, which turn it was, how much of it the main thread ran (the rest it was
// preempted or blocked), and its costliest event with the receiver's class.
//
// With QUENDO_BENCH_TRACE set it also prints when that event ended on the monotonic clock,
// to find it in a profile recorded with `perf record -k CLOCK_MONOTONIC`.

#include "browser/insights/InsightsPanelModel.h"
#include "browser/insights/views/InsightsPanel.h"
#include "browser/model/DirectoryModel.h"
#include "support/BenchFixtures.h"
#include "support/BenchReport.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QMetaEnum>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <set>
#include <utility>

namespace {

constexpr int kItems = 100000;
int g_items = kItems; // the folder's entries in this part of the run
// One entry in fifty is a folder holding a small file, so every folder has a size to find.
constexpr int kFolderEvery = 50;
constexpr double kTurnGoalMs = 16;

// The costliest event delivered in a turn: what it was, to whom, and whether that receiver
// met that kind of event for the first time (a first show or paint pays polish and caches).
struct Delivery {
    double ms = 0;
    QString type;
    QString receiver;
    bool firstOfItsKind = false;
    qint64 endNs = 0; // when it ended, on the monotonic clock (to find it in a profile)
    int events = 0;      // how many events the turn delivered
    double eventsMs = 0; // and their time together
};

// Times every event the application delivers, outermost deliveries only (nested ones are
// part of their caller's time).
class TimingApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (m_depth > 0 || !m_watching)
            return deliver(receiver, event);
        const int type = event->type();
        QString className = QString::fromLatin1(receiver->metaObject()->className());
        if (!receiver->objectName().isEmpty())
            className += u'#' + receiver->objectName();
        const bool first = m_seen.insert({receiver, type}).second;
        QElapsedTimer timer;
        timer.start();
        const bool result = deliver(receiver, event);
        const double ms = timer.nsecsElapsed() / 1e6;
        ++m_slowest.events;
        m_slowest.eventsMs += ms;
        if (ms > m_slowest.ms) {
            m_slowestEnd = std::chrono::steady_clock::now().time_since_epoch().count();
            const char *name = QMetaEnum::fromType<QEvent::Type>().valueToKey(type);
            m_slowest = {ms, name ? QString::fromLatin1(name) : QString::number(type), className, first, m_slowestEnd,
                         m_slowest.events, m_slowest.eventsMs};
        }
        return result;
    }

    void watch(bool on) { m_watching = on; }
    // The slowest delivery since the last call.
    Delivery takeSlowest() { return std::exchange(m_slowest, Delivery{}); }

private:
    bool deliver(QObject *receiver, QEvent *event)
    {
        ++m_depth;
        const bool result = QApplication::notify(receiver, event);
        --m_depth;
        return result;
    }

    int m_depth = 0;
    bool m_watching = false;
    Delivery m_slowest;
    qint64 m_slowestEnd = 0;
    std::set<std::pair<const QObject *, int>> m_seen;
};

TimingApplication *timingApp()
{
    return static_cast<TimingApplication *>(QCoreApplication::instance());
}

// The main thread's own CPU time, to tell a turn that worked from one that waited.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

struct Turns {
    double longestMs = 0;
    double longestCpuMs = 0; // of which the main thread ran
    int count = 0;
    int longestIndex = -1;  // which turn of the wait was the longest
    Delivery slowest;       // the costliest delivery of that turn
};

// Runs the event loop until `condition`, timing every turn.
bool waitFor(const std::function<bool()> &condition, Turns *turns = nullptr)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > 300000)
            return false;
        QElapsedTimer turn;
        timingApp()->takeSlowest();
        const double cpuBefore = threadCpuMs();
        turn.start();
        // One pass of the event loop: input that came meanwhile is taken between two.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (turns) {
            const double ms = turn.nsecsElapsed() / 1e6;
            if (ms > turns->longestMs) {
                turns->longestMs = ms;
                turns->longestCpuMs = threadCpuMs() - cpuBefore;
                turns->longestIndex = turns->count;
                turns->slowest = timingApp()->takeSlowest();
            }
            ++turns->count;
        }
        // Between turns the thread sleeps a moment as the application's loop would when idle:
        // spinning made it a busy thread in the scheduler's eyes, preempted by the workers
        // in the middle of its turns.
        QThread::usleep(300);
    }
    return true;
}

void makeFolder(const QString &folder)
{
    QDir().mkpath(folder);
    const char *const extensions[] = {"txt", "jpg", "pdf", "png", "mp3", "zip", "md", "docx", "mp4", "deb"};
    for (int i = 0; i < g_items; ++i) {
        const QString number = QString::number(i).rightJustified(7, QLatin1Char('0'));
        if (i % kFolderEvery == 0) {
            const QString sub = folder + QStringLiteral("/Folder ") + number;
            QDir().mkdir(sub);
            QFile inner(sub + QStringLiteral("/inside.bin"));
            inner.open(QIODevice::WriteOnly);
            inner.write(QByteArray(1 + i % 7000, 'x'));
            continue;
        }
        QFile file(folder + QStringLiteral("/file ") + number + QLatin1Char('.') + QLatin1String(extensions[i % 10]));
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray(i % 300, 'f'));
    }
}

struct Figures {
    double sizesTurnMs = 0;   // the longest turn while sizes arrive
    int turns = 0;
    double tallyMs = 0;       // the panel's tally of the new listing
    double updateMaxMs = 0;   // the panel's longest update for arriving sizes
    int rebuilds = 0;
    int sizeUpdates = 0;
    double madeMs = 0;        // making the panel, and then showing it the first time
    double shownMs = 0;
    int longestTurn = -1;
    double longestCpuMs = 0;
    Delivery slowest;
};

// A pane moved from an empty folder to the big one, with the panel beside it or not.
Figures run(bool withPanel, const QString &big, const QString &empty, const QString &home)
{
    Figures figures;
    DirectoryModel pane(empty, nullptr, home);
    waitFor([&] { return !pane.isListing() && pane.state().isLoaded(); });
    std::unique_ptr<InsightsPanel> panel;
    if (withPanel) {
        QElapsedTimer timer;
        timer.start();
        panel = std::make_unique<InsightsPanel>(&pane);
        figures.madeMs = timer.nsecsElapsed() / 1e6;
        panel->resize(340, 900);
        panel->show();
        QCoreApplication::processEvents();
        figures.shownMs = timer.nsecsElapsed() / 1e6 - figures.madeMs;
    }

    // The listing is applied (and, with the panel, tallied once) before sizes start arriving.
    bool applied = false;
    QObject::connect(&pane, &DirectoryModel::itemsChanged, &pane, [&] {
        if (applied || pane.items().size() < g_items)
            return;
        applied = true;
        if (panel) {
            QElapsedTimer timer;
            timer.start();
            panel->panelModel()->refreshNow();
            figures.tallyMs = timer.nsecsElapsed() / 1e6;
        }
    });
    pane.navigate(big);
    waitFor([&] { return applied; });
    QCoreApplication::sendPostedEvents();
    if (panel) {
        // Each later batch of sizes: the panel's update, timed where the event loop would run it.
        QObject::connect(&pane, &DirectoryModel::itemsChanged, panel.get(), [&] {
            QElapsedTimer timer;
            timer.start();
            panel->panelModel()->refreshNow();
            panel->repaint();
            figures.updateMaxMs = std::max(figures.updateMaxMs, timer.nsecsElapsed() / 1e6);
        });
    }

    Turns turns;
    waitFor(
        [&] {
            return !pane.isListing() && !pane.statistics().isComputingSizes()
                   && (!panel || panel->panelModel()->content().total.has_value());
        },
        &turns);
    figures.sizesTurnMs = turns.longestMs;
    figures.turns = turns.count;
    figures.longestTurn = turns.longestIndex;
    figures.longestCpuMs = turns.longestCpuMs;
    figures.slowest = turns.slowest;
    if (panel) {
        figures.rebuilds = panel->panelModel()->rebuildCount();
        figures.sizeUpdates = panel->panelModel()->sizeUpdateCount();
    }
    return figures;
}

}

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir(BenchFixtures::cacheBase());
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 2;
    }
    const QString home = dir.path() + QStringLiteral("/home");
    BenchFixtures::usePrivateHome(home);
    TimingApplication app(argc, argv);
    app.watch(true);

    const QString empty = home + QStringLiteral("/empty");
    QDir().mkpath(empty);
    const int scale = BenchFixtures::scale();
    double turnAt[2] = {-1, -1};
    for (int size = 0; size < (scale > 1 ? 2 : 1); ++size) {
        g_items = size == 0 ? kItems : kItems * scale;
        const QString suffix = size == 0 ? QString() : QStringLiteral("-x%1").arg(scale);
        const QString big = home + QStringLiteral("/big-") + QString::number(g_items);
        makeFolder(big);
        run(false, big, empty, home); // warms the file system's caches for both runs
        if (size == 0) {
            // The window's other widgets are up before the panel is made: the style, the
            // fonts and the backing store are loaded once per process, not by the panel.
            QLabel window(QStringLiteral("Quendo"));
            window.show();
            QCoreApplication::processEvents();
        }
        const Figures alone = run(false, big, empty, home);
        const Figures panel = run(true, big, empty, home);
        turnAt[size] = panel.sizesTurnMs;
        BenchReport::against(QStringLiteral("insights-100k-sizes-turn-max") + suffix, panel.sizesTurnMs, kTurnGoalMs,
                             QStringLiteral("ms"),
                             QStringLiteral("no peer shows this panel; %1 items; the pane alone %2 ms; %3 turns; the panel's "
                                            "tally %4 ms, its longest update for a batch of sizes %5 ms")
                                 .arg(BenchFixtures::count(g_items))
                                 .arg(alone.sizesTurnMs, 0, 'f', 1)
                                 .arg(panel.turns)
                                 .arg(panel.tallyMs, 0, 'f', 1)
                                 .arg(panel.updateMaxMs, 0, 'f', 2));
        std::printf("  (%d tallies, %d size updates; the panel made in %.1f ms and first shown in %.1f ms)\n", panel.rebuilds,
                    panel.sizeUpdates, panel.madeMs, panel.shownMs);
        const auto describe = [](const char *who, const Figures &figures) {
            std::printf("  %s: longest turn is turn %d of the wait%s (%.1f ms of it running; %d events, %.1f ms); its "
                        "costliest event %s to %s, %.1f ms%s\n",
                        who, figures.longestTurn, figures.longestTurn == 0 ? " (the first after the listing is in)" : "",
                        figures.longestCpuMs, figures.slowest.events, figures.slowest.eventsMs,
                        qPrintable(figures.slowest.type), qPrintable(figures.slowest.receiver), figures.slowest.ms,
                        figures.slowest.firstOfItsKind ? ", the first such event for that receiver" : "");
            if (qEnvironmentVariableIsSet("QUENDO_BENCH_TRACE"))
                std::printf("    (it ended at %.6f s on the monotonic clock)\n", figures.slowest.endNs / 1e9);
        };
        describe("quendo", panel);
        describe("pane-alone", alone);
        std::fflush(stdout);
        QDir(big).removeRecursively();
    }
    if (scale > 1)
        // Each turn handles a batch of sizes, however many the folder holds.
        BenchReport::growth(QStringLiteral("insights-100k-sizes-turn-max-growth"), turnAt[0], turnAt[1], scale,
                            BenchFixtures::count(kItems) + QStringLiteral(" and ") + BenchFixtures::count(kItems * scale)
                                + QStringLiteral(" items"),
                            QStringLiteral("ms"), 2.0);
    return 0;
}
