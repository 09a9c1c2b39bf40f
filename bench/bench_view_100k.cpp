// How fast the three browser views show and scroll a pane of 100,000 items (offscreen):
// the time from the listing being applied to the first painted frame, and every step of
// scrolling from the top to the bottom page by page (ten pages a step at ten times the
// size), and the longest turn on the way to the first frame and while the folders' sizes
// arrive. Goals: first frame within 100 ms, no scroll step and no turn above 16 ms, at the fixture's size
// and at ten times it (with how each grew). The peer is a plain QListView over a
// QStringListModel of the same names: the cheapest item view Qt offers, shown beside ours
// (it draws names only, so the goals are ours alone).
//
// QUENDO_BENCH_VIEWS=icons,list picks views. QUENDO_BENCH_DETAIL=1 prints every turn on the
// way to each first frame (wall, the main thread's CPU, its context switches);
// QUENDO_BENCH_PERF_CTL=ctl-fifo,ack-fifo switches a `perf record --control=fifo:...` on for
// the way to the larger folder's first frame only.

#include "browser/model/DirectoryModel.h"
#include "browser/views/ColumnPanel.h"
#include "browser/views/ColumnsView.h"
#include "browser/views/FileListView.h"
#include "browser/views/IconGridView.h"
#include "browser/views/PaneItemModel.h"
#include "browser/model/PaneShown.h"
#include "browser/preview/ThumbnailLoader.h"
#include "support/BenchFixtures.h"
#include "support/BenchReport.h"

#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QAbstractItemView>
#include <QListView>
#include <QTreeView>
#include <QScrollBar>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QThread>

#include <sys/resource.h>
#include <execinfo.h>
#include <pthread.h>
#include <csignal>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <vector>

namespace {

constexpr int kItems = 100000;
int g_items = kItems; // the folder's entries in this part of the run
constexpr double kFirstFrameGoalMs = 100;
constexpr double kScrollStepGoalMs = 16;
constexpr double kTurnGoalMs = 16;
const QSize kViewSize(1000, 720);

double g_longestTurnMs = 0; // the longest event-loop turn of the last wait
double g_longestTurnCpuMs = 0; // the main thread's own CPU in it (the rest it was preempted or waited)
double g_costliestTurnCpuMs = 0; // the most CPU the main thread spent in one turn of the last wait
double threadCpuMs();

// Diagnostics only: the turns of a wait, for QUENDO_BENCH_DETAIL.
struct TurnLog {
    double wallMs;
    double cpuMs;
    long voluntary; // the main thread gave the core up (it waited)
    long involuntary; // the core was taken from it
};
std::vector<TurnLog> *g_turnLog = nullptr;
std::pair<long, long> threadSwitches()
{
    rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    return {usage.ru_nvcsw, usage.ru_nivcsw};
}

// Diagnostics only: every event that took long on the way to a first frame, with its depth.
struct EventLog {
    QString receiver;
    int type;
    int depth;
    double wallMs;
    double cpuMs;
    long turn; // the wait's turn it came in
};
std::vector<EventLog> *g_eventLog = nullptr;
long g_turnIndex = 0; // counts the turns of the current wait, for the events' log

// Diagnostics only (QUENDO_BENCH_STACKS=ms): the main thread's stack, printed whenever one
// outermost event has run that long and every such span again while it lasts, so a rare
// long event names its code without a profiler over the whole run.
std::atomic<qint64> g_eventStartNs {0}; // monotonic ns when the outermost event began; 0 between
pthread_t g_mainThread;
void printStack(int)
{
    void *frames[64];
    const int count = backtrace(frames, 64);
    const char header[] = "stack of a long event:\n";
    [[maybe_unused]] const auto written = write(2, header, sizeof header - 1);
    backtrace_symbols_fd(frames, count, 2);
}
qint64 monotonicNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}
void watchLongEvents()
{
    const int ms = qEnvironmentVariableIntValue("QUENDO_BENCH_STACKS");
    if (ms <= 0)
        return;
    g_mainThread = pthread_self();
    void *warm[2];
    backtrace(warm, 2); // loads the unwinder outside the signal
    signal(SIGUSR2, printStack);
    std::thread([ms] {
        qint64 sampled = 0;
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            const qint64 start = g_eventStartNs.load();
            if (!start)
                continue;
            const qint64 now = monotonicNs();
            if (now - start >= ms * 1'000'000LL && now - std::max(sampled, start) >= ms * 1'000'000LL) {
                sampled = now;
                pthread_kill(g_mainThread, SIGUSR2);
            }
        }
    }).detach();
}
class TimingApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        if (!g_eventLog)
            return QApplication::notify(receiver, event);
        static int depth = 0;
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = threadCpuMs();
        const int type = event->type();
        const QString name = QString::fromLatin1(receiver->metaObject()->className()) + QLatin1Char(':') + receiver->objectName();
        ++depth;
        if (depth == 1)
            g_eventStartNs.store(monotonicNs());
        const bool result = QApplication::notify(receiver, event);
        if (depth == 1)
            g_eventStartNs.store(0);
        --depth;
        const double ms = timer.nsecsElapsed() / 1e6;
        if (ms > 0.5 && g_eventLog)
            g_eventLog->push_back({name, type, depth, ms, threadCpuMs() - cpuStart, g_turnIndex});
        return result;
    }
};

// A turn is one pass of the event loop: input that came meanwhile is taken between two.
bool waitFor(const std::function<bool()> &condition)
{
    QElapsedTimer timer;
    timer.start();
    g_longestTurnMs = 0;
    g_longestTurnCpuMs = 0;
    g_costliestTurnCpuMs = 0;
    g_turnIndex = 0;
    while (!condition()) {
        ++g_turnIndex;
        if (timer.elapsed() > 180000)
            return false;
        QElapsedTimer turn;
        turn.start();
        const double cpuStart = threadCpuMs();
        const auto switches = g_turnLog ? threadSwitches() : std::pair<long, long>();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        const double cpu = threadCpuMs() - cpuStart;
        if (g_turnLog) {
            const auto after = threadSwitches();
            g_turnLog->push_back({turn.nsecsElapsed() / 1e6, cpu, after.first - switches.first, after.second - switches.second});
        }
        g_costliestTurnCpuMs = std::max(g_costliestTurnCpuMs, cpu);
        if (turn.nsecsElapsed() / 1e6 > g_longestTurnMs) {
            g_longestTurnMs = turn.nsecsElapsed() / 1e6;
            g_longestTurnCpuMs = cpu;
        }
        QThread::yieldCurrentThread();
    }
    return true;
}

// The machine is virtual: now and then the host takes the core away for tens of
// milliseconds, which no program can help (the plain peer shows it too). So the scroll is
// run three times and each step is judged by its best time; the worst single step of the
// first run, cold caches and all, is printed beside it.
constexpr int kScrollPasses = 3;

struct Scroll {
    double maxMs = 0;       // the slowest step, each step at its best of the passes
    double firstPassMaxMs = 0;
    double meanMs = 0;
    double p99Ms = 0;
    double cpuMaxMs = 0; // the main thread's own CPU in its costliest step, each step at its best
    int steps = 0;
};

double threadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Scrolls `bar` from the top to the bottom, painting `viewport` after each step as the
// window system would. A step moves a page at the fixture's size; in a folder ten times as
// large it moves ten pages, so both sizes take as many steps, each showing only rows not
// shown before, and the slowest step is the worst of as many samples at both sizes.
int pagesPerStep()
{
    return std::max(1, g_items / kItems);
}

Scroll scrollThrough(QScrollBar *bar, QWidget *viewport)
{
    Scroll scroll;
    const int stride = pagesPerStep();
    std::vector<double> best;
    std::vector<double> bestCpu;
    for (int pass = 0; pass < kScrollPasses; ++pass) {
        bar->setValue(0);
        viewport->repaint();
        for (size_t step = 0; bar->value() < bar->maximum(); ++step) {
            QElapsedTimer timer;
            timer.start();
            const double cpuStart = threadCpuMs();
            bar->setValue(std::min(bar->maximum(), bar->value() + bar->pageStep() * stride));
            QCoreApplication::sendPostedEvents();
            viewport->repaint();
            const double ms = timer.nsecsElapsed() / 1e6;
            const double cpu = threadCpuMs() - cpuStart;
            if (pass == 0) {
                best.push_back(ms);
                bestCpu.push_back(cpu);
                scroll.firstPassMaxMs = std::max(scroll.firstPassMaxMs, ms);
            } else if (step < best.size()) {
                best[step] = std::min(best[step], ms);
                bestCpu[step] = std::min(bestCpu[step], cpu);
            }
        }
    }
    scroll.steps = int(best.size());
    if (best.empty())
        return scroll;
    double total = 0;
    for (double ms : best)
        total += ms;
    scroll.meanMs = total / best.size();
    scroll.cpuMaxMs = *std::max_element(bestCpu.cbegin(), bestCpu.cend());
    std::sort(best.begin(), best.end());
    scroll.maxMs = best.back();
    scroll.p99Ms = best.at(std::min(best.size() - 1, size_t(best.size() * 0.99)));
    return scroll;
}

// Down pressed one row at a time from the top (Home, where the view takes it), as a person
// walks a folder: each press until the view has moved and drawn, at its best of the runs;
// the costliest press.
constexpr int kArrowPresses = 40;
double arrowsThrough(QWidget *keys, QWidget *viewport, DirectoryModel &pane)
{
    std::vector<double> best(kArrowPresses, 1e9);
    const auto press = [&](Qt::Key key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(keys, &down);
        QCoreApplication::sendEvent(keys, &up);
        QCoreApplication::sendPostedEvents();
        viewport->repaint();
    };
    bool moved = true;
    for (int pass = 0; pass < kScrollPasses; ++pass) {
        press(Qt::Key_Home);
        const QString from = pane.selection().only();
        for (int i = 0; i < kArrowPresses; ++i) {
            QElapsedTimer timer;
            timer.start();
            press(Qt::Key_Down);
            best[size_t(i)] = std::min(best[size_t(i)], timer.nsecsElapsed() / 1e6);
        }
        // Presses that moved nothing timed nothing.
        moved = moved && !pane.selection().only().isEmpty() && pane.selection().only() != from;
    }
    return moved ? *std::max_element(best.cbegin(), best.cend()) : -1;
}

// Select All, then a band drawn with Ctrl held from empty space across the first screen, as a
// person adds to a selection: each move of the pointer until the view has drawn, at its best
// of the runs; the costliest move. -1 when the view has no empty space on screen to start
// a band from (a column's rows fill it).
constexpr int kBandMoves = 30;
double bandThrough(QAbstractItemView *view, DirectoryModel &pane, const std::function<bool(QPoint)> &isHeader)
{
    QWidget *viewport = view->viewport();
    view->verticalScrollBar()->setValue(0);
    viewport->repaint();
    QPoint start(-1, -1);
    for (int y = 2; y < viewport->height() - 2 && start.x() < 0; y += 3)
        for (int x = 2; x < viewport->width() / 2; x += 3)
            if (!view->indexAt({x, y}).isValid() && !isHeader({x, y})) {
                start = {x, y};
                break;
            }
    if (start.x() < 0)
        return -1;
    pane.selectAll();
    waitFor([&] { return !pane.isArranging() && pane.selection().size() > g_items / 2; });
    const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, viewport->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          buttons, Qt::ControlModifier);
        QCoreApplication::sendEvent(viewport, &event);
        QCoreApplication::sendPostedEvents();
        viewport->repaint();
    };
    std::vector<double> best(kBandMoves, 1e9);
    for (int pass = 0; pass < kScrollPasses; ++pass) {
        send(QEvent::MouseButtonPress, start, Qt::LeftButton);
        for (int i = 0; i < kBandMoves; ++i) {
            const QPoint at(std::min(viewport->width() - 2, start.x() + 8 + i * 24),
                            std::min(viewport->height() - 2, start.y() + 8 + i * 18));
            QElapsedTimer timer;
            timer.start();
            send(QEvent::MouseMove, at, Qt::LeftButton);
            best[size_t(i)] = std::min(best[size_t(i)], timer.nsecsElapsed() / 1e6);
        }
        send(QEvent::MouseButtonRelease, start, Qt::NoButton);
    }
    pane.selection().set({});
    return *std::max_element(best.cbegin(), best.cend());
}

void report(const QString &name, double quendo, const QString &peerName, double peer, double goal, const QString &note)
{
    BenchReport::Figure figure;
    figure.name = name;
    figure.ours = quendo;
    figure.peerName = peerName;
    figure.peer = peer;
    figure.goalValue = goal;
    figure.note = note;
    BenchReport::report(figure);
}

struct Figures {
    double firstFrameMs = 0;
    double firstFrameCpuMs = 0; // the main thread's own CPU in it (the rest it waited or was preempted)
    double firstFrameTurnMs = 0; // the longest main-thread turn from the listing applied to the first frame
    double firstFrameTurnCpuMs = 0;
    double firstFrameCostliestCpuMs = 0; // the most CPU of any one turn on the way
    double sizesTurnMs = 0; // the longest main-thread turn while the folder sizes arrive
    double sizesTurnCpuMs = 0;
    double sizesCostliestCpuMs = 0;
    double bareTreeTurnMs = -1; // the list only: a plain QTreeView's layout and first paint of the same rows
    Scroll scroll;
    double arrowMaxMs = 0; // the costliest press of Down, each at its best of the runs
    int arrowPresses = 0;
    double bandMaxMs = -1; // the costliest move of a Ctrl band over Select All, at its best of the runs
};

// The peer: a plain list view of the names.
Figures peerFigures(const QStringList &names)
{
    Figures figures;
    QListView view;
    view.setUniformItemSizes(true);
    view.resize(kViewSize);
    view.show();
    QCoreApplication::processEvents();
    QStringListModel model;
    QElapsedTimer timer;
    timer.start();
    model.setStringList(names);
    view.setModel(&model);
    view.doItemsLayout();
    view.viewport()->repaint();
    figures.firstFrameMs = timer.nsecsElapsed() / 1e6;
    figures.scroll = scrollThrough(view.verticalScrollBar(), view.viewport());
    return figures;
}

// 100,000 entries: 200 folders and files of assorted kinds (the kinds decide the icons and
// the thumbnails asked for; the bytes are not pictures, so no thumbnail is made).
void makeFolder(const QString &folder)
{
    QDir().mkpath(folder);
    const char *const extensions[] = {"txt", "jpg", "pdf", "png", "mp3", "zip", "md", "docx", "mp4", "csv"};
    for (int i = 0; i < g_items; ++i) {
        const QString number = QString::number(i).rightJustified(7, QLatin1Char('0'));
        if (i % 500 == 0) {
            QDir().mkdir(folder + QStringLiteral("/Folder ") + number);
            continue;
        }
        QFile file(folder + QStringLiteral("/file ") + number + QLatin1Char('.') + QLatin1String(extensions[i % 10]));
        file.open(QIODevice::WriteOnly);
    }
}

// Moves `pane` to the big folder and starts `timer` the moment its listing is applied,
// noting the main thread's CPU then in `cpuAtStart` and calling `onApplied`.
void navigateAndTime(DirectoryModel &pane, const QString &big, QElapsedTimer &timer, double *cpuAtStart = nullptr,
                     const std::function<void()> &onApplied = {})
{
    bool applied = false;
    const QMetaObject::Connection connection = QObject::connect(&pane, &DirectoryModel::itemsChanged, &pane, [&] {
        if (!applied && pane.items().size() >= g_items) {
            applied = true;
            timer.start();
            if (cpuAtStart)
                *cpuAtStart = threadCpuMs();
            if (onApplied)
                onApplied();
        }
    });
    pane.navigate(big);
    waitFor([&] { return applied; });
    QObject::disconnect(connection);
}

// The pane alone, without a view: its own share of applying the listing.
double modelAloneMs(const QString &big, const QString &empty, const QString &home)
{
    DirectoryModel pane(empty, nullptr, home);
    waitFor([&] { return !pane.isListing() && pane.state().isLoaded(); });
    QElapsedTimer timer;
    navigateAndTime(pane, big, timer);
    QCoreApplication::sendPostedEvents();
    pane.shownItems();
    pane.displayRows();
    const double ms = timer.nsecsElapsed() / 1e6;
    waitFor([&] { return !pane.isListing() && !pane.statistics().isComputingSizes(); });
    return ms;
}

// Notes the first paint of a view's rows of the big folder: the viewport `target`, or, with
// none, the viewport of any item view holding the big folder's rows (a column made for it).
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget *target) : m_target(target) { qApp->installEventFilter(this); }
    ~FirstPaint() override { qApp->removeEventFilter(this); }
    bool armed = false; // paints count once the listing is applied
    bool painted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!armed || painted || event->type() != QEvent::Paint)
            return false;
        if (m_target) {
            painted = watched == m_target;
        } else if (auto *view = qobject_cast<QAbstractItemView *>(watched->parent())) {
            painted = view->viewport() == watched && view->model() && view->model()->rowCount() >= g_items;
        }
        return false;
    }

private:
    QWidget *m_target;
};

// A view of `mode` on a pane that moves from an empty folder to the big one: from the
// moment the listing is applied to the end of the event-loop turn that painted its first
// frame, and the longest turn on the way.
Figures viewFigures(ViewMode mode, const QString &big, const QString &empty, const QString &home)
{
    Figures figures;
    DirectoryModel pane(empty, nullptr, home);
    waitFor([&] { return !pane.isListing() && pane.state().isLoaded(); });
    pane.setViewMode(mode);
    std::unique_ptr<QWidget> view;
    QWidget *viewport = nullptr;
    QScrollBar *bar = nullptr;
    switch (mode) {
    case ViewMode::icons: {
        auto *grid = new IconGridView(&pane);
        viewport = grid->viewport();
        bar = grid->verticalScrollBar();
        view.reset(grid);
        break;
    }
    case ViewMode::list: {
        auto *list = new FileListView(&pane);
        viewport = list->viewport();
        bar = list->verticalScrollBar();
        view.reset(list);
        break;
    }
    case ViewMode::columns:
        view.reset(new ColumnsView(&pane, home));
        break;
    }
    view->resize(kViewSize);
    view->show();
    QCoreApplication::processEvents();

    QElapsedTimer timer;
    double cpuAtStart = 0;
    {
        FirstPaint firstPaint(viewport);
        const bool detail = qEnvironmentVariableIsSet("QUENDO_BENCH_DETAIL");
        const bool perf = g_items > kItems;
        const auto perfSay = [](const char *command) { BenchFixtures::perfControl(command); };
        std::pair<long, long> switchesAtStart;
        navigateAndTime(pane, big, timer, &cpuAtStart, [&] {
            firstPaint.armed = true;
            if (detail)
                switchesAtStart = threadSwitches();
            if (perf)
                perfSay("enable\n");
        });
        // The turn that applied the listing counts from the moment it was applied.
        const double applyingTurnMs = timer.nsecsElapsed() / 1e6;
        const double applyingTurnCpuMs = threadCpuMs() - cpuAtStart;
        std::vector<TurnLog> turns;
        if (detail) {
            const auto after = threadSwitches();
            turns.push_back({applyingTurnMs, applyingTurnCpuMs, after.first - switchesAtStart.first,
                             after.second - switchesAtStart.second});
            g_turnLog = &turns;
        }
        std::vector<EventLog> events;
        if (detail)
            g_eventLog = &events;
        waitFor([&] { return firstPaint.painted; });
        g_turnLog = nullptr;
        g_eventLog = nullptr;
        if (perf)
            perfSay("disable\n");
        if (detail) {
            std::fprintf(stderr, "detail %d items: %zu turns to the first frame (the first from the listing applied)\n",
                         g_items, turns.size());
            for (size_t i = 0; i < turns.size(); ++i)
                if (turns[i].wallMs > 1 || turns[i].cpuMs > 1)
                    std::fprintf(stderr, "  turn %zu: wall %.2f ms, cpu %.2f ms, switches %ld waited / %ld taken\n", i,
                                 turns[i].wallMs, turns[i].cpuMs, turns[i].voluntary, turns[i].involuntary);
            // Logged as they end: a nested event comes before the one holding it.
            for (const EventLog &e : events)
                std::fprintf(stderr, "  %*sevent %d to %s: wall %.2f ms, cpu %.2f ms\n", e.depth * 2, "", e.type,
                             qPrintable(e.receiver), e.wallMs, e.cpuMs);
        }
        figures.firstFrameMs = timer.nsecsElapsed() / 1e6;
        figures.firstFrameCpuMs = threadCpuMs() - cpuAtStart;
        figures.firstFrameTurnMs = std::max(applyingTurnMs, g_longestTurnMs);
        figures.firstFrameTurnCpuMs = applyingTurnMs > g_longestTurnMs ? applyingTurnCpuMs : g_longestTurnCpuMs;
        figures.firstFrameCostliestCpuMs = std::max(applyingTurnCpuMs, g_costliestTurnCpuMs);
    }
    if (mode == ViewMode::list) {
        // The floor under the list's first frame: a plain tree view with uniform rows lays
        // out and paints the same model's rows in one turn.
        QTreeView bare;
        bare.setUniformRowHeights(true);
        bare.resize(kViewSize);
        bare.show();
        QCoreApplication::processEvents();
        QElapsedTimer turn;
        turn.start();
        const double cpuStart = threadCpuMs();
        bare.setModel(static_cast<FileListView *>(view.get())->itemModel());
        bare.doItemsLayout();
        bare.viewport()->repaint();
        figures.bareTreeTurnMs = turn.nsecsElapsed() / 1e6;
        if (qEnvironmentVariableIsSet("QUENDO_BENCH_DETAIL"))
            std::fprintf(stderr, "detail %d items: the bare tree's turn wall %.2f ms, cpu %.2f ms\n", g_items,
                         figures.bareTreeTurnMs, threadCpuMs() - cpuStart);
    }
    if (mode == ViewMode::columns) {
        auto *columns = static_cast<ColumnsView *>(view.get());
        Columns::Column *current = columns->columns().isEmpty() ? nullptr : columns->columns().last();
        viewport = current ? current->list()->viewport() : columns->viewport();
        bar = current ? current->list()->verticalScrollBar() : columns->verticalScrollBar();
    }
    // Scrolling is measured once the folder sizes are in, so it times the view alone.
    {
        const bool detail = qEnvironmentVariableIsSet("QUENDO_BENCH_DETAIL");
        std::vector<TurnLog> turns;
        std::vector<EventLog> events;
        if (detail) {
            g_turnLog = &turns;
            g_eventLog = &events;
        }
        waitFor([&] { return !pane.isListing() && !pane.statistics().isComputingSizes(); });
        g_turnLog = nullptr;
        g_eventLog = nullptr;
        if (detail) {
            // Only the long turns while the sizes arrive, each with the long events in it.
            std::fprintf(stderr, "detail %d items: %zu turns while the folder sizes arrive\n", g_items, turns.size());
            for (size_t i = 0; i < turns.size(); ++i) {
                if (turns[i].wallMs <= 8 && turns[i].cpuMs <= 8)
                    continue;
                std::fprintf(stderr, "  sizes turn %zu: wall %.2f ms, cpu %.2f ms, switches %ld waited / %ld taken\n", i,
                             turns[i].wallMs, turns[i].cpuMs, turns[i].voluntary, turns[i].involuntary);
                for (const EventLog &e : events)
                    if (e.turn == long(i) + 1)
                        std::fprintf(stderr, "  %*sevent %d to %s: wall %.2f ms, cpu %.2f ms\n", e.depth * 2, "", e.type,
                                     qPrintable(e.receiver), e.wallMs, e.cpuMs);
            }
        }
    }
    if (qEnvironmentVariableIsSet("QUENDO_BENCH_SIZES_ONLY")) {
        // Diagnostics: stop once the sizes are in, to repeat the larger folder's wait quickly.
        figures.sizesTurnMs = g_longestTurnMs;
        figures.sizesTurnCpuMs = g_longestTurnCpuMs;
        figures.sizesCostliestCpuMs = g_costliestTurnCpuMs;
        return figures;
    }
    if (mode == ViewMode::list && qEnvironmentVariableIsSet("QUENDO_BENCH_DETAIL")) {
        // The list's layout and first paint again with nothing else running: the rows walked
        // (Qt's layout over the model) apart from the paint of a screenful.
        auto *list = static_cast<FileListView *>(view.get());
        QTreeView bare;
        bare.setUniformRowHeights(true);
        bare.resize(kViewSize);
        bare.setModel(list->itemModel());
        bare.show();
        QCoreApplication::processEvents();
        const bool perf = qgetenv("QUENDO_BENCH_PERF_AT") == "idle";
        const auto perfSay = [perf](const char *command) {
            if (perf && g_items > kItems)
                BenchFixtures::perfControl(command);
        };
        {
            // What the layout asks of the model for each row (an index and its flags twice),
            // alone, through the same virtual calls.
            const QAbstractItemModel *model = list->itemModel();
            double best = 1e9;
            unsigned sink = 0;
            for (int rep = 0; rep < 5; ++rep) {
                const double cpu = threadCpuMs();
                for (int r = 0, rows = model->rowCount(); r < rows; ++r) {
                    const QModelIndex index = model->index(r, 0);
                    sink += unsigned(model->flags(index)) + unsigned(model->flags(index));
                }
                best = std::min(best, threadCpuMs() - cpu);
            }
            std::fprintf(stderr, "detail %d items: the model's answers for the layout alone %.2f ms (%.1f ns a row)%s\n",
                         g_items, best, best * 1e6 / g_items, sink == 1 ? " " : "");
        }
        for (QTreeView *tree : {static_cast<QTreeView *>(list), &bare}) {
            double layoutBest = 1e9, layoutCpuBest = 1e9, paintBest = 1e9, faultsAtBest = 0;
            perfSay("enable\n");
            for (int rep = 0; rep < 7; ++rep) {
                rusage before {};
                getrusage(RUSAGE_THREAD, &before);
                QElapsedTimer timer;
                timer.start();
                const double cpu = threadCpuMs();
                tree->doItemsLayout();
                const double ms = timer.nsecsElapsed() / 1e6;
                const double layoutCpu = threadCpuMs() - cpu;
                rusage after {};
                getrusage(RUSAGE_THREAD, &after);
                timer.start();
                tree->viewport()->repaint();
                paintBest = std::min(paintBest, timer.nsecsElapsed() / 1e6);
                if (ms < layoutBest) {
                    layoutBest = ms;
                    layoutCpuBest = layoutCpu;
                    faultsAtBest = double(after.ru_minflt - before.ru_minflt);
                }
            }
            perfSay("disable\n");
            std::fprintf(stderr,
                         "detail %d items, %s at rest: layout best %.2f ms (cpu %.2f ms, %.1f ns a row, %.0f page "
                         "faults), a paint of the first screen best %.2f ms\n",
                         g_items, tree == &bare ? "bare tree" : "list", layoutBest, layoutCpuBest, layoutCpuBest * 1e6 / g_items,
                         faultsAtBest, paintBest);
        }
        {
            // A thumbnail's arrival after new rows (what the list does with it), beside a
            // look-up of a row by path then, which indexes every row first.
            PaneItemModel *model = list->itemModel();
            const QString path = model->pathOfRow(0);
            double readyBest = 1e9, lookUpBest = 1e9;
            for (int rep = 0; rep < 3; ++rep) {
                pane.shown().resetRows(PaneShown::Rows::shown);
                QCoreApplication::processEvents();
                double cpu = threadCpuMs();
                Q_EMIT ThumbnailLoader::shared().ready(path);
                readyBest = std::min(readyBest, threadCpuMs() - cpu);
                pane.shown().resetRows(PaneShown::Rows::shown);
                QCoreApplication::processEvents();
                cpu = threadCpuMs();
                model->indexOfPath(path);
                lookUpBest = std::min(lookUpBest, threadCpuMs() - cpu);
            }
            std::fprintf(stderr,
                         "detail %d items: a thumbnail's arrival after new rows, cpu best %.2f ms; a row looked up by "
                         "path then, cpu best %.2f ms\n",
                         g_items, readyBest, lookUpBest);
        }
    }
    figures.sizesTurnMs = g_longestTurnMs;
    figures.sizesTurnCpuMs = g_longestTurnCpuMs;
    figures.sizesCostliestCpuMs = g_costliestTurnCpuMs;
    QCoreApplication::processEvents();
    figures.scroll = scrollThrough(bar, viewport);
    figures.arrowMaxMs = arrowsThrough(view.get(), viewport, pane);
    figures.arrowPresses = kArrowPresses;
    if (mode == ViewMode::icons) {
        auto *grid = static_cast<IconGridView *>(view.get());
        figures.bandMaxMs = bandThrough(grid, pane, [grid](QPoint at) {
            for (int section = 0; section < int(grid->gridLayout().sections().size()); ++section)
                if (grid->headerRect(section).contains(at))
                    return true;
            return false;
        });
    } else if (mode == ViewMode::columns) {
        auto *columns = static_cast<ColumnsView *>(view.get());
        if (!columns->columns().isEmpty())
            figures.bandMaxMs = bandThrough(columns->columns().last()->list(), pane, [](QPoint) { return false; });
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
    // Settings and thumbnails of this run stay in its own folder.
    const QString home = dir.path() + QStringLiteral("/home");
    BenchFixtures::usePrivateHome(home);
    std::unique_ptr<QApplication> application(qEnvironmentVariableIsSet("QUENDO_BENCH_DETAIL")
                                                  ? new TimingApplication(argc, argv)
                                                  : new QApplication(argc, argv));
    if (qEnvironmentVariableIsSet("QUENDO_BENCH_DETAIL"))
        watchLongEvents();

    const QString empty = home + QStringLiteral("/empty");
    QDir().mkpath(empty);
    const QByteArray only = qgetenv("QUENDO_BENCH_VIEWS");
    const struct {
        ViewMode mode;
        const char *name;
    } modes[] = {{ViewMode::icons, "icons"}, {ViewMode::list, "list"}, {ViewMode::columns, "columns"}};
    std::map<QString, double> figuresAt[2];
    const int scale = BenchFixtures::scale();
    for (int size = 0; size < (scale > 1 ? 2 : 1); ++size) {
        // Diagnostics: QUENDO_BENCH_SIZES_ONLY or QUENDO_BENCH_LARGE_ONLY runs the larger folder alone.
        if (size == 0 && scale > 1
            && (qEnvironmentVariableIsSet("QUENDO_BENCH_SIZES_ONLY") || qEnvironmentVariableIsSet("QUENDO_BENCH_LARGE_ONLY")))
            continue;
        g_items = size == 0 ? kItems : kItems * scale;
        const QString suffix = size == 0 ? QString() : QStringLiteral("-x%1").arg(scale);
        const QString big = home + QStringLiteral("/big-") + QString::number(g_items);
        makeFolder(big);
        QStringList names = QDir(big).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const Figures peer = peerFigures(names);
        names.clear();
        const double model = modelAloneMs(big, empty, home);
        const QString items = BenchFixtures::count(g_items) + QStringLiteral(" items");
        BenchReport::shown(QStringLiteral("apply-listing-100k-pane") + suffix, model, QStringLiteral("ms"),
                           QStringLiteral("no peer: the pane alone, part of every first frame; ") + items);
        // Diagnostics: QUENDO_BENCH_REPEAT=n goes through the views n times over the same folder.
        const int repeats = std::max(1, qEnvironmentVariableIntValue("QUENDO_BENCH_REPEAT"));
        for (int repeat = 0; repeat < repeats; ++repeat)
        for (const auto &mode : modes) {
            if (!only.isEmpty() && !only.split(',').contains(mode.name))
                continue;
            const Figures figures = viewFigures(mode.mode, big, empty, home);
            const QString first = QStringLiteral("view-100k-") + QLatin1String(mode.name) + QStringLiteral("-first-frame");
            const QString step = QStringLiteral("view-100k-") + QLatin1String(mode.name) + QStringLiteral("-scroll-step-max");
            report(first + suffix, figures.firstFrameMs, QStringLiteral("QListView"), peer.firstFrameMs, kFirstFrameGoalMs,
                   QStringLiteral("%1; the view's own share %2 ms; the main thread's own CPU in the first frame %4 ms; "
                                  "the longest turn while folder sizes arrive %3 ms")
                       .arg(items)
                       .arg(figures.firstFrameMs - model, 0, 'f', 1)
                       .arg(figures.sizesTurnMs, 0, 'f', 1)
                       .arg(figures.firstFrameCpuMs, 0, 'f', 1));
            report(step + suffix, figures.scroll.maxMs, QStringLiteral("QListView"), peer.scroll.maxMs, kScrollStepGoalMs,
                   QStringLiteral("%1; %2 steps of %10 at their best of %3 runs: mean %4 ms, p99 %5 ms; the first run's "
                                  "slowest %6 ms (the peer's %7 ms); the main thread's own CPU in its costliest step "
                                  "%8 ms (the peer's %9 ms)")
                       .arg(items)
                       .arg(figures.scroll.steps)
                       .arg(kScrollPasses)
                       .arg(figures.scroll.meanMs, 0, 'f', 2)
                       .arg(figures.scroll.p99Ms, 0, 'f', 2)
                       .arg(figures.scroll.firstPassMaxMs, 0, 'f', 1)
                       .arg(peer.scroll.firstPassMaxMs, 0, 'f', 1)
                       .arg(figures.scroll.cpuMaxMs, 0, 'f', 1)
                       .arg(peer.scroll.cpuMaxMs, 0, 'f', 1)
                       .arg(pagesPerStep() == 1 ? QStringLiteral("a page") : QStringLiteral("%1 pages").arg(pagesPerStep())));
            const QString arrow = QStringLiteral("view-100k-") + QLatin1String(mode.name) + QStringLiteral("-arrow-step-max");
            if (figures.arrowMaxMs < 0)
                BenchReport::skipped(arrow + suffix, QStringLiteral("Down moved no selection"));
            else
                report(arrow + suffix, figures.arrowMaxMs, {}, -1, kScrollStepGoalMs,
                   QStringLiteral("no peer: %1; Down pressed %2 times a run from the top, each press at its best of %3 runs")
                       .arg(items)
                       .arg(figures.arrowPresses)
                       .arg(kScrollPasses));
            const QString firstTurn = first + QStringLiteral("-turn");
            if (figures.bareTreeTurnMs >= 0)
                report(firstTurn + suffix, figures.firstFrameTurnMs, QStringLiteral("bare QTreeView"), figures.bareTreeTurnMs,
                       kTurnGoalMs,
                       QStringLiteral("%1; the longest pass of the event loop from the moment the listing is applied to "
                                      "the end of the first painted frame, the main thread's own CPU in it %2 ms (the "
                                      "most in any one pass %3 ms); the peer lays out and paints the same rows in a "
                                      "plain tree view with uniform rows, in one pass")
                           .arg(items)
                           .arg(figures.firstFrameTurnCpuMs, 0, 'f', 1)
                           .arg(figures.firstFrameCostliestCpuMs, 0, 'f', 1));
            else
                BenchReport::against(firstTurn + suffix, figures.firstFrameTurnMs, kTurnGoalMs, QStringLiteral("ms"),
                                     QStringLiteral("no peer: %1; the longest pass of the event loop from the moment the "
                                                    "listing is applied to the end of the first painted frame, the main "
                                                    "thread's own CPU in it %2 ms (the most in any one pass %3 ms)")
                                         .arg(items)
                                         .arg(figures.firstFrameTurnCpuMs, 0, 'f', 1)
                                         .arg(figures.firstFrameCostliestCpuMs, 0, 'f', 1));
            figuresAt[size][firstTurn] = figures.firstFrameTurnMs;
            const QString sizesTurn = QStringLiteral("view-100k-") + QLatin1String(mode.name) + QStringLiteral("-sizes-turn-max");
            BenchReport::against(sizesTurn + suffix, figures.sizesTurnMs, kTurnGoalMs, QStringLiteral("ms"),
                                 QStringLiteral("no peer measures folders; %1; the longest pass of the event loop from the "
                                                "first frame until every folder's size is in, the main thread's own CPU "
                                                "in it %2 ms (the most in any one pass %3 ms)")
                                     .arg(items)
                                     .arg(figures.sizesTurnCpuMs, 0, 'f', 1)
                                     .arg(figures.sizesCostliestCpuMs, 0, 'f', 1));
            figuresAt[size][sizesTurn] = figures.sizesTurnMs;
            figuresAt[size][first] = figures.firstFrameMs;
            figuresAt[size][step] = figures.scroll.maxMs;
            if (figures.arrowMaxMs >= 0)
                figuresAt[size][arrow] = figures.arrowMaxMs;
            if (mode.mode != ViewMode::list) {
                const QString band = QStringLiteral("view-100k-") + QLatin1String(mode.name) + QStringLiteral("-band-move-max");
                if (figures.bandMaxMs < 0) {
                    BenchReport::skipped(band + suffix, QStringLiteral("the rows fill the view: no empty space to start a band from"));
                } else {
                    BenchReport::against(band + suffix, figures.bandMaxMs, kTurnGoalMs, QStringLiteral("ms"),
                                         QStringLiteral("no peer: %1, all selected; a band drawn with Ctrl from empty space, "
                                                        "%2 moves a run, each at its best of %3 runs")
                                             .arg(items)
                                             .arg(kBandMoves)
                                             .arg(kScrollPasses));
                    figuresAt[size][band] = figures.bandMaxMs;
                }
            }
        }
        QDir(big).removeRecursively();
    }
    const QString sizes = BenchFixtures::count(kItems) + QStringLiteral(" and ") + BenchFixtures::count(kItems * scale)
        + QStringLiteral(" items");
    for (const auto &[name, figure] : figuresAt[0])
        if (figuresAt[1].count(name))
            // A page on screen, a scroll step or a turn does as much whatever the folder holds.
            BenchReport::growth(name + QStringLiteral("-growth"), figure, figuresAt[1][name], scale, sizes, QStringLiteral("ms"),
                                name.endsWith(QLatin1String("first-frame")) ? double(scale) : 2.0);
    return 0;
}
