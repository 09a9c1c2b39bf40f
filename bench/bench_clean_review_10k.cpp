// A Smart Clean duplicates review of 10,000 rows: how long the review page takes to open
// and draw, the slowest step while it scrolls from top to bottom, and the longest wait of
// the main thread while 1,000 ticked copies go to the Trash (the file work runs on a worker).
#include "bench_clean_support.h"
#include "platform/Defaults.h"
#include "support/BenchFixtures.h"
#include "tools/clean/BrushUpModel.h"
#include "tools/clean/views/ReviewPage.h"

#include <QApplication>
#include <QListView>
#include <QScrollBar>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kSets = 5000;   // three copies each: two listed per set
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

}

int main(int argc, char **argv)
{
    QTemporaryDir dir(BenchFixtures::cacheBase());
    if (!dir.isValid()) {
        std::fprintf(stderr, "review-10k: no temporary folder\n");
        return 1;
    }
    // Moves go to a Trash of the benchmark's own.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path() + QStringLiteral("/data")));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString home = dir.path() + QStringLiteral("/home");
    for (int set = 0; set < kSets; ++set) {
        const QByteArray folder = QFile::encodeName(home) + "/Documents/shoot" + QByteArray::number(set / 100);
        QDir().mkpath(QString::fromUtf8(folder));
        for (int copy = 0; copy < 3; ++copy)
            writeSparse(folder + "/frame" + QByteArray::number(set)
                            + (copy ? QByteArray(" copy " + QByteArray::number(copy)) : QByteArray()) + ".raw",
                        set);
    }
    Defaults defaults(dir.path() + QStringLiteral("/defaults.json"));
    BrushUpModel::Setup setup;
    setup.root = dir.path() + QStringLiteral("/root");
    QDir().mkpath(setup.root);
    setup.trashURL = dir.path() + QStringLiteral("/data/Trash");
    setup.defaults = &defaults;
    const BrushUp::Places places = BrushUp::Places::empty(home, QDateTime::currentDateTimeUtc().addDays(30));
    setup.places = [places] { return places; };
    setup.sound = [](SoundEffects::Effect) {};
    setup.isPreview = true;
    BrushUpModel model(setup);
    model.search();
    CleanBench::runUntil([&] { return !model.isSearching() && !model.isMeasuring(); });
    const std::optional<BrushUp::Suggestion> duplicates = model.suggestion(BrushUp::Kind::duplicates);
    const qsizetype rows = duplicates ? duplicates->items.size() : 0;

    if (qEnvironmentVariableIsSet("QUENDO_BENCH_DETAIL") && duplicates) {
        double cpu = CleanBench::threadCpuMs();
        BrushUp::ReviewLayout layout = BrushUp::ReviewLayout::make(*duplicates, {}, {}, 0);
        if (qEnvironmentVariableIsSet("QUENDO_BENCH_LAYOUT_LOOP"))
            for (int i = 0; i < 200; ++i)
                layout = BrushUp::ReviewLayout::make(*duplicates, {}, {}, 0);
        std::printf("review-10k detail: layout %.1f ms cpu (%lld lines)\n", CleanBench::threadCpuMs() - cpu, (long long)layout.lines.size());
        cpu = CleanBench::threadCpuMs();
        ReviewHeader header(model, BrushUp::Kind::duplicates);
        std::printf("review-10k detail: header %.1f ms cpu\n", CleanBench::threadCpuMs() - cpu);
        cpu = CleanBench::threadCpuMs();
        ReviewBar bar(model, BrushUp::Kind::duplicates);
        std::printf("review-10k detail: bar %.1f ms cpu\n", CleanBench::threadCpuMs() - cpu);
        cpu = CleanBench::threadCpuMs();
        qint64 couldFree = model.couldFree();
        std::printf("review-10k detail: couldFree %.1f ms cpu (%lld)\n", CleanBench::threadCpuMs() - cpu, (long long)couldFree);
    }
    // Drawing as a screen does: into one surface kept for all frames.
    QPixmap surface;
    auto draw = [&surface](QWidget *viewport) {
        if (surface.size() != viewport->size())
            surface = QPixmap(viewport->size());
        viewport->render(&surface);
    };
    // Opening: the page is made, laid out and drawn once.
    QElapsedTimer open;
    open.start();
    const double openCpu = CleanBench::threadCpuMs();
    ReviewPage page(model, BrushUp::Kind::duplicates, {});
    const double madeMs = double(open.nsecsElapsed()) / 1e6;
    const double madeCpu = CleanBench::threadCpuMs() - openCpu;
    page.resize(1100, 800);
    page.show();
    const double shownMs = double(open.nsecsElapsed()) / 1e6;
    draw(page.list()->viewport());
    const double openMs = double(open.nsecsElapsed()) / 1e6;
    const double openCpuMs = CleanBench::threadCpuMs() - openCpu;
    if (qEnvironmentVariableIsSet("QUENDO_BENCH_DETAIL"))
        std::printf("review-10k detail: made %.0f ms (cpu %.0f), shown %.0f ms, drawn %.0f ms\n", madeMs, madeCpu, shownMs, openMs);

    if (qEnvironmentVariableIsSet("QUENDO_BENCH_DETAIL")) {
        double cpu = CleanBench::threadCpuMs();
        for (int i = 0; i < 100; ++i)
            ReviewLook::of(page.list()->viewport());
        std::printf("review-10k detail: look %.2f ms cpu each\n", (CleanBench::threadCpuMs() - cpu) / 100);
        cpu = CleanBench::threadCpuMs();
        for (int i = 0; i < 20; ++i)
            draw(page.list()->viewport());
        std::printf("review-10k detail: repaint %.2f ms cpu each\n", (CleanBench::threadCpuMs() - cpu) / 20);
        cpu = CleanBench::threadCpuMs();
        for (int i = 0; i < 20; ++i)
            page.lines()->ticksChanged();
        std::printf("review-10k detail: ticks changed %.2f ms cpu each\n", (CleanBench::threadCpuMs() - cpu) / 20);
    }
    // Scrolling a screen at a time from top to bottom, each step drawn.
    QScrollBar *bar = page.list()->verticalScrollBar();
    double slowest = 0;
    double slowestCpu = 0;
    int steps = 0;
    const int loops = qEnvironmentVariableIsSet("QUENDO_BENCH_SCROLL_LOOP") ? 10 : 1;
    for (int loop = 0; loop < loops; ++loop)
    for (int value = 0; value <= bar->maximum(); value += bar->pageStep() / 2, ++steps) {
        QElapsedTimer step;
        step.start();
        const double stepCpu = CleanBench::threadCpuMs();
        bar->setValue(value);
        draw(page.list()->viewport());
        QCoreApplication::processEvents();
        const double ms = double(step.nsecsElapsed()) / 1e6;
        const double cpuMs = CleanBench::threadCpuMs() - stepCpu;
        slowestCpu = std::max(slowestCpu, cpuMs);
        if (qEnvironmentVariableIsSet("QUENDO_BENCH_DETAIL") && ms > 16)
            std::printf("review-10k detail: step %d at %d took %.1f ms (cpu %.1f)\n", steps, value, ms, cpuMs);
        slowest = std::max(slowest, ms);
    }
    std::printf("review-10k: %lld rows open in %.0f ms (main thread's own time %.0f ms; goal under 200 ms); %d scroll "
                "steps, slowest %.1f ms (its own time %.1f ms; goal under 16 ms)\n",
                (long long)rows, openMs, openCpuMs, steps, slowest, slowestCpu);

    // 1,000 ticked copies go to the Trash while the main thread keeps turning.
    QList<BrushUp::Item> going = duplicates ? duplicates->items.mid(0, kMoved) : QList<BrushUp::Item>();
    model.setTicked(duplicates ? duplicates->items : QList<BrushUp::Item>(), false, BrushUp::Kind::duplicates);
    model.setTicked(going, true, BrushUp::Kind::duplicates);
    CleanBench::MainThreadTurns turns;
    QElapsedTimer move;
    move.start();
    turns.start();
    model.moveTickedToTrash(BrushUp::Kind::duplicates);
    CleanBench::runUntil([&] { return !model.isMoving(); });
    turns.stop();
    std::printf("review-10k: moved %lld items in %.0f ms, longest main-thread turn %.1f ms (its own time %.1f ms; goal "
                "under 16 ms)\n",
                (long long)going.size(), double(move.nsecsElapsed()) / 1e6, turns.longestMs(), turns.longestCpuMs());
    return 0;
}
