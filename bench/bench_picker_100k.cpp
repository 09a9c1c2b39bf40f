// The Add to Workspace picker listing a folder of 100,000 entries: the time from opening the
// folder to its first rows applied on the main thread (goal: within 200 ms; no peer shows a
// first page, so no ratio), the time until the whole listing is read and counted against
// `ls -l` listing the same folder with each entry's facts in the same run (the same work:
// every entry's name and status, sorted), and the statx calls made per entry by the whole
// listing (goal: at most one).
#include "platform/Defaults.h"
#include "support/BenchFixtures.h"
#include "support/BenchReport.h"
#include "bookmarks/Bookmarks.h"
#include "workspaces/Workspaces.h"
#include "workspaces/picker/WorkspacePickerModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <dlfcn.h>
#include <fcntl.h>
#include <vector>
#include <sys/stat.h>

namespace {

constexpr int kEntries = 100000;
constexpr int kRuns = 5; // median of five, after one warm-up

std::atomic<long> g_statxCalls{0};

}

// Counts every statx of the program on its way to the C library.
extern "C" int statx(int dirfd, const char *path, int flags, unsigned int mask, struct statx *buffer)
{
    using Real = int (*)(int, const char *, int, unsigned int, struct statx *);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "statx"));
    g_statxCalls.fetch_add(1, std::memory_order_relaxed);
    return real(dirfd, path, flags, mask, buffer);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir(BenchFixtures::cacheBase());
    if (!dir.isValid()) {
        BenchReport::skipped(QStringLiteral("picker-100k"), QStringLiteral("no temporary folder"));
        return 1;
    }
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
    const QString folder = dir.path() + QStringLiteral("/Many");
    BenchFixtures::makeFlatFolder(folder, kEntries);
    const QString ls = QStandardPaths::findExecutable(QStringLiteral("ls"));

    Defaults defaults(dir.path() + QStringLiteral("/store.json"));
    Workspaces workspaces(defaults, Workspaces::Environment{});
    Bookmarks bookmarks(defaults);
    const QUuid workspace = *workspaces.create(QStringLiteral("Bench"), {}, 0x6B56DC);

    // From open() to the first rows applied, through the event loop as the window runs it;
    // then on to the end of the listing (every entry counted), outside the time.
    int listed = 0;
    int total = 0;
    long statxPerRun = 0;
    std::vector<double> firstMs;
    std::vector<double> doneMs;
    const auto firstRows = [&] {
        WorkspacePickerModel model(workspace, std::nullopt, workspaces, bookmarks, PickerSource::standard(), {});
        QEventLoop loop;
        QElapsedTimer clock;
        auto first = QObject::connect(&model, &WorkspacePickerModel::listedChanged, &loop, &QEventLoop::quit);
        const long before = g_statxCalls.load();
        clock.start();
        model.open(PickerPlace::folderAt(folder));
        loop.exec();
        firstMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        listed = int(model.listed().size());
        QObject::disconnect(first);
        QEventLoop rest;
        QObject::connect(&model, &WorkspacePickerModel::loadingChanged, &rest, [&] {
            if (!model.isLoading())
                rest.quit();
        });
        if (model.isLoading())
            rest.exec();
        doneMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        statxPerRun = g_statxCalls.load() - before;
        total = model.total();
    };
    const auto median = [](std::vector<double> times) {
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    };
    firstRows(); // warm: inodes, MIME database, collators
    BenchFixtures::runPeer(ls, {QStringLiteral("-l"), folder});
    firstMs.clear();
    doneMs.clear();
    for (int run = 0; run < kRuns; ++run)
        firstRows();
    const double quendo = median(firstMs);
    const double done = median(doneMs);
    const double peer = BenchFixtures::medianMs(kRuns, [&] { BenchFixtures::runPeer(ls, {QStringLiteral("-l"), folder}); });
    BenchReport::against(QStringLiteral("picker-100k"), quendo, 200, QStringLiteral("ms"),
                         QStringLiteral("no peer shows a first page: the first %1 rows applied, median of %2").arg(listed).arg(kRuns));
    BenchReport::Figure whole;
    whole.name = QStringLiteral("picker-100k-done");
    whole.ours = done;
    whole.peerName = QStringLiteral("ls -l");
    whole.peer = peer;
    whole.note = QStringLiteral("all %1 entries read and counted (ls -l lists and sorts the same); median of %2, no goal of its own")
                     .arg(total)
                     .arg(kRuns);
    BenchReport::report(whole);
    BenchReport::against(QStringLiteral("picker-100k-statx"), double(statxPerRun) / kEntries, 1, QStringLiteral("per entry"),
                         QStringLiteral("no peer: %1 statx calls for %2 entries").arg(statxPerRun).arg(kEntries));
    return 0;
}
