// A Smart Clean duplicates review of 10,000 rows, and of ten times that: how long the review
// page takes to open and draw, the slowest step while it scrolls from top to bottom, and the
// longest wait of the main thread while 1,000 ticked copies go to the Trash (the file work
// runs on a worker). Each figure is printed at both sizes with how much it grew: a cost
// that grows faster than the rows is a fault. No peer does this work: the figures stand
// against their goals.
#include "bench_clean_support.h"
#include "platform/Defaults.h"
#include "support/BenchFixtures.h"
#include "support/BenchReport.h"
#include "tools/clean/BrushUpModel.h"
#include "tools/clean/views/ReviewBar.h"
#include "tools/clean/views/ReviewDelegate.h"
#include "tools/clean/views/ReviewHeader.h"
#include "tools/clean/views/ReviewListModel.h"
#include "tools/clean/views/ReviewPage.h"

#include <QApplication>
#include <QListView>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int kSets = 5000;   // three copies each: two listed per set (at the fixture's size)
constexpr int kMoved = 1000;

// A file of 1,000,000 bytes that holds only its set's number at both ends (the rest a hole).
void writeSparse(const QByteArray &path, int set)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    const QByteArray tag = QByteArray::number(set).rightJustified(12, '0');
    ::pwrite(fd, tag.constData(), size_t(tag.size()), 0);
    ::pwrite(fd, tag.constData(), size_t(tag.size()), 1'000'000 - tag.size());
    ::close(fd);
}


// The calling thread's user and system time (ms) and page faults, for QUENDO_BENCH_DETAIL:
// a slow step that spent its time in the kernel or faulting pages in is no painting cost.
struct ThreadUsage {
    double userMs = 0, systemMs = 0;
    long minorFaults = 0, majorFaults = 0, switches = 0;
    static ThreadUsage now()
    {
        rusage usage {};
        ::getrusage(RUSAGE_THREAD, &usage);
        ThreadUsage u;
        u.userMs = double(usage.ru_utime.tv_sec) * 1e3 + double(usage.ru_utime.tv_usec) / 1e3;
        u.systemMs = double(usage.ru_stime.tv_sec) * 1e3 + double(usage.ru_stime.tv_usec) / 1e3;
        u.minorFaults = usage.ru_minflt;
        u.majorFaults = usage.ru_majflt;
        u.switches = usage.ru_nivcsw;
        return u;
    }
};

// QUENDO_BENCH_PERF_CTL (BenchFixtures::perfControl): the profile then holds only the opening
// and the first scroll steps (QUENDO_BENCH_PERF_STEPS).

// How often the machine's threads have had to free memory themselves before they could take
// a page (direct reclaim, charged to them as system time): a step that faulted pages in while
// this grew waited on the machine's memory, not on its own work.
long directReclaims()
{
    QFile vmstat(QStringLiteral("/proc/vmstat"));
    if (!vmstat.open(QIODevice::ReadOnly))
        return -1;
    long stalls = 0;
    for (const QByteArray &line : vmstat.readAll().split('\n'))
        if (line.startsWith("allocstall_"))
            stalls += line.mid(line.indexOf(' ') + 1).toLong();
    return stalls;
}

struct ReviewFigures {
    qsizetype rows = 0;
    double openMs = 0, openCpuMs = 0;
    int steps = 0;
    double slowestStepMs = 0, slowestStepCpuMs = 0, medianStepCpuMs = 0;
    qsizetype moved = 0;
    double moveMs = 0, longestTurnMs = 0, longestTurnCpuMs = 0;
};

ReviewFigures runReview(const QString &base, int sets)
{
    ReviewFigures figures;
    // Moves go to a Trash of this size's own.
    qputenv("XDG_DATA_HOME", QFile::encodeName(base + QStringLiteral("/data")));
    const QString home = base + QStringLiteral("/home");
    for (int set = 0; set < sets; ++set) {
        const QByteArray folder = QFile::encodeName(home) + "/Documents/shoot" + QByteArray::number(set / 100);
        if (set % 100 == 0)
            QDir().mkpath(QString::fromUtf8(folder));
        for (int copy = 0; copy < 3; ++copy)
            writeSparse(folder + "/frame" + QByteArray::number(set)
                            + (copy ? QByteArray(" copy " + QByteArray::number(copy)) : QByteArray()) + ".raw",
                        set);
    }
    Defaults defaults(base + QStringLiteral("/defaults.json"));
    BrushUpModel::Setup setup;
    setup.root = base + QStringLiteral("/root");
    QDir().mkpath(setup.root);
    setup.trashURL = base + QStringLiteral("/data/Trash");
    setup.defaults = &defaults;
    const BrushUp::Places places = BrushUp::Places::empty(home, QDateTime::currentDateTimeUtc().addDays(30));
    setup.places = [places] { return places; };
    setup.sound = [](SoundEffects::Effect) {};
    setup.isPreview = true;
    BrushUpModel model(setup);
    model.search();
    CleanBench::runUntil([&] { return !model.isSearching() && !model.isMeasuring(); });
    const std::optional<BrushUp::Suggestion> duplicates = model.suggestion(BrushUp::Kind::duplicates);
    figures.rows = duplicates ? duplicates->items.size() : 0;

    // Drawing as a screen does: into one surface kept for all frames.
    QPixmap surface;
    auto draw = [&surface](QWidget *viewport) {
        if (surface.size() != viewport->size())
            surface = QPixmap(viewport->size());
        viewport->render(&surface);
    };
    // Opening: the page is made, laid out and drawn once.
    const bool detail = qEnvironmentVariableIsSet("QUENDO_BENCH_DETAIL");
    BenchFixtures::perfControl("enable\n");
    const ThreadUsage openUsage = ThreadUsage::now();
    const long openReclaims = detail ? directReclaims() : 0;
    QElapsedTimer open;
    open.start();
    const double openCpu = CleanBench::threadCpuMs();
    ReviewPage page(model, BrushUp::Kind::duplicates, {});
    const double madeCpu = CleanBench::threadCpuMs();
    page.resize(1100, 800);
    page.show();
    const double shownCpu = CleanBench::threadCpuMs();
    draw(page.list()->viewport());
    figures.openMs = double(open.nsecsElapsed()) / 1e6;
    figures.openCpuMs = CleanBench::threadCpuMs() - openCpu;
    if (detail) {
        const ThreadUsage after = ThreadUsage::now();
        std::printf("review detail: open of %lld rows: cpu %.1f ms (made %.1f, shown %.1f, drawn %.1f; user %.1f, system %.1f, "
                    "%ld minor faults; the machine's direct reclaims meanwhile %ld)\n",
                    qlonglong(figures.rows), figures.openCpuMs, madeCpu - openCpu, shownCpu - madeCpu,
                    CleanBench::threadCpuMs() - shownCpu, after.userMs - openUsage.userMs, after.systemMs - openUsage.systemMs,
                    after.minorFaults - openUsage.minorFaults, directReclaims() - openReclaims);
    }

    // Scrolling half a screen at a time from top to bottom, each step drawn as a screen draws
    // it: the view moves what it showed and paints the half that came into view, in the turn
    // after the scroll. (A whole render of the viewport besides would paint each step twice.)
    QScrollBar *bar = page.list()->verticalScrollBar();
    std::vector<double> stepCpus;
    // QUENDO_BENCH_SCROLL_LOOP=n scrolls n times, for a profiler.
    const int loops = std::max(1, qEnvironmentVariableIntValue("QUENDO_BENCH_SCROLL_LOOP"));
    // QUENDO_BENCH_DETAIL_MS sets how slow a step must be to be told of (8 ms unless set).
    const double detailMs = qEnvironmentVariableIsSet("QUENDO_BENCH_DETAIL_MS") ? qEnvironmentVariableIntValue("QUENDO_BENCH_DETAIL_MS") : 8.0;
    const auto *delegate = detail ? qobject_cast<const ReviewDelegate *>(page.list()->itemDelegate()) : nullptr;
    // QUENDO_BENCH_PERF_STEPS: how many scroll steps the profiler is held to (3 unless set).
    const int profiledSteps = qEnvironmentVariableIsSet("QUENDO_BENCH_PERF_STEPS") ? qEnvironmentVariableIntValue("QUENDO_BENCH_PERF_STEPS") : 3;
    double stepsUserMs = 0, stepsSystemMs = 0;
    long stepsFaults = 0;
    for (int loop = 0; loop < loops; ++loop)
    for (int value = 0; value <= bar->maximum(); value += bar->pageStep() / 2, ++figures.steps) {
        const ThreadUsage stepUsage = detail ? ThreadUsage::now() : ThreadUsage();
        const qsizetype keptBefore = delegate ? delegate->keptTexts() : 0;
        const long stepReclaims = detail ? directReclaims() : 0;
        QElapsedTimer step;
        step.start();
        const double stepCpu = CleanBench::threadCpuMs();
        bar->setValue(value);
        const double setCpu = CleanBench::threadCpuMs();
        QCoreApplication::processEvents();
        const double ms = double(step.nsecsElapsed()) / 1e6;
        const double cpuMs = CleanBench::threadCpuMs() - stepCpu;
        const ThreadUsage after = detail ? ThreadUsage::now() : ThreadUsage();
        stepsUserMs += after.userMs - stepUsage.userMs;
        stepsSystemMs += after.systemMs - stepUsage.systemMs;
        stepsFaults += after.minorFaults - stepUsage.minorFaults;
        const qsizetype keptAfter = delegate ? delegate->keptTexts() : 0;
        // QUENDO_BENCH_GRAB=folder keeps a few steps' pictures, to compare two builds' drawing.
        if (const QString grabs = qEnvironmentVariable("QUENDO_BENCH_GRAB");
            !grabs.isEmpty() && (figures.steps < 4 || figures.steps % 97 == 0) && loop == 0)
            page.grab().save(QStringLiteral("%1/rows%2-step%3.png").arg(grabs).arg(figures.rows).arg(figures.steps));
        if (detail && cpuMs > detailMs) {
            std::printf("review detail: step %d at %d (rows %d to %d) took %.1f ms (cpu %.1f: scroll %.1f, painted in %.1f; "
                        "user %.1f, system %.1f, %ld minor and %ld major faults, %ld switches; the machine's direct "
                        "reclaims meanwhile %ld; kept texts %lld then %lld)\n",
                        figures.steps, value, page.list()->indexAt(QPoint(20, 2)).row(),
                        page.list()->indexAt(QPoint(20, page.list()->viewport()->height() - 2)).row(), ms, cpuMs,
                        setCpu - stepCpu, cpuMs - (setCpu - stepCpu), after.userMs - stepUsage.userMs,
                        after.systemMs - stepUsage.systemMs, after.minorFaults - stepUsage.minorFaults,
                        after.majorFaults - stepUsage.majorFaults, after.switches - stepUsage.switches,
                        directReclaims() - stepReclaims, qlonglong(keptBefore), qlonglong(keptAfter));
        }
        if (figures.steps + 1 == profiledSteps)
            BenchFixtures::perfControl("disable\n");
        figures.slowestStepMs = std::max(figures.slowestStepMs, ms);
        figures.slowestStepCpuMs = std::max(figures.slowestStepCpuMs, cpuMs);
        stepCpus.push_back(cpuMs);
    }
    if (detail)
        std::printf("review detail: %d steps of %lld rows: user %.0f ms, system %.0f ms, %ld minor faults\n", figures.steps,
                    qlonglong(figures.rows), stepsUserMs, stepsSystemMs, stepsFaults);
    if (!stepCpus.empty()) {
        std::nth_element(stepCpus.begin(), stepCpus.begin() + long(stepCpus.size() / 2), stepCpus.end());
        figures.medianStepCpuMs = stepCpus.at(stepCpus.size() / 2);
    }

    // 1,000 ticked copies go to the Trash while the main thread keeps turning.
    const QList<BrushUp::Item> going = duplicates ? duplicates->items.mid(0, kMoved) : QList<BrushUp::Item>();
    model.setTicked(duplicates ? duplicates->items : QList<BrushUp::Item>(), false, BrushUp::Kind::duplicates);
    model.setTicked(going, true, BrushUp::Kind::duplicates);
    CleanBench::MainThreadTurns turns;
    QElapsedTimer move;
    move.start();
    turns.start();
    model.moveTickedToTrash(BrushUp::Kind::duplicates);
    CleanBench::runUntil([&] { return !model.isMoving(); });
    turns.stop();
    figures.moved = going.size();
    figures.moveMs = double(move.nsecsElapsed()) / 1e6;
    figures.longestTurnMs = turns.longestMs();
    figures.longestTurnCpuMs = turns.longestCpuMs();
    return figures;
}

}

int main(int argc, char **argv)
{
    QTemporaryDir dir(BenchFixtures::cacheBase());
    if (!dir.isValid()) {
        std::fprintf(stderr, "review-10k: no temporary folder\n");
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The fixture's size and ten times it; QUENDO_BENCH_QUICK keeps the fixture's size alone.
    const QList<int> scales = qEnvironmentVariableIsSet("QUENDO_BENCH_QUICK") ? QList<int>{1} : QList<int>{1, 10};
    QList<ReviewFigures> runs;
    for (int scale : scales) {
        const ReviewFigures run = runReview(dir.path() + QStringLiteral("/x%1").arg(scale), kSets * scale);
        const QString size = QStringLiteral("%1 rows").arg(run.rows);
        const QString tag = scale == 1 ? QString() : QStringLiteral("-x%1").arg(scale);
        BenchReport::against(QStringLiteral("review-10k-open") + tag, run.openMs, 200, QStringLiteral("ms"),
                             QStringLiteral("%1; the main thread's own time %2 ms; no peer does this work")
                                 .arg(size).arg(run.openCpuMs, 0, 'f', 0));
        BenchReport::against(QStringLiteral("review-10k-scroll-step") + tag, run.slowestStepMs, 16, QStringLiteral("ms"),
                             QStringLiteral("slowest of %1 steps, %2; its own time %3 ms, a median step's %4 ms; no peer does "
                                            "this work")
                                 .arg(run.steps)
                                 .arg(size)
                                 .arg(run.slowestStepCpuMs, 0, 'f', 1)
                                 .arg(run.medianStepCpuMs, 0, 'f', 2));
        BenchReport::against(QStringLiteral("review-10k-move-turn") + tag, run.longestTurnMs, 16, QStringLiteral("ms"),
                             QStringLiteral("longest main-thread turn while %1 items moved in %2 ms; its own time %3 ms; %4")
                                 .arg(run.moved)
                                 .arg(run.moveMs, 0, 'f', 0)
                                 .arg(run.longestTurnCpuMs, 0, 'f', 1)
                                 .arg(size));
        runs << run;
    }
    if (runs.size() == 2) {
        // Ten times the rows: opening may grow ten times at most, a scroll step not at all.
        const ReviewFigures &one = runs.at(0);
        const ReviewFigures &ten = runs.at(1);
        BenchReport::against(QStringLiteral("review-10k-open-growth"), ten.openMs / std::max(0.001, one.openMs), 10,
                             QStringLiteral("x"), QStringLiteral("opening at ten times the rows against the fixture"));
        BenchReport::against(QStringLiteral("review-10k-scroll-step-growth"),
                             ten.slowestStepMs / std::max(0.001, one.slowestStepMs), 2, QStringLiteral("x"),
                             QStringLiteral("the slowest scroll step at ten times the rows against the fixture"));
    }
    return 0;
}
