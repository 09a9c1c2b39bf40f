// archive-list-200k: a zip and a tar.gz of 200,000 entries in deep and wide folders,
// generated here. Listed whole (unpacking reads the totals, the views the tree) against
// bsdtar -tvf and -tf (-tzf) on the same files in the same run; capped at 20,000 as the views read it; and
// one search keystroke over the 20,000 names. The views' first rows are the first batch the
// loader hands to the main thread. Goals: whole listing ratio at most 1.0, the views' first
// rows within 200 ms, a keystroke under 16 ms (the last two without a peer). QUENDO_BENCH_ARCHIVES names a folder where the
// generated archives are kept between runs; QUENDO_BENCH_PROFILE=zip or tar.gz then only
// lists that archive's whole tree five times, for a profiler.
#include "platform/Archive.h"
#include "support/BenchFixtures.h"
#include "support/BenchReport.h"
#include "tools/archive/ArchiveLoader.h"
#include "tools/archive/ArchiveRows.h"
#include "tools/archive/ArchiveState.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <malloc.h>
#include <optional>

namespace {

constexpr int kEntries = 200000;
constexpr int kRuns = 3;

// Folders ten wide at each of four levels, the files spread over them, some nested deeper.
bool writeArchive(const QString &path, bool zip)
{
    archive *out = archive_write_new();
    if (zip) {
        archive_write_set_format_zip(out);
    } else {
        archive_write_set_format_pax_restricted(out);
        archive_write_add_filter_gzip(out);
    }
    if (archive_write_open_filename(out, QFile::encodeName(path).constData()) != ARCHIVE_OK) {
        archive_write_free(out);
        return false;
    }
    archive_entry *entry = archive_entry_new();
    const QByteArray data("content of a small file\n");
    for (int i = 0; i < kEntries; ++i) {
        QByteArray name = "project";
        int n = i;
        for (int level = 0; level < 4; ++level, n /= 10)
            name += "/dir" + QByteArray::number(n % 10);
        if (i % 7 == 0)
            name += "/deeper/still/more";
        name += "/file-" + QByteArray::number(i) + (i % 3 ? ".txt" : ".png");
        archive_entry_clear(entry);
        archive_entry_set_pathname(entry, name.constData());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_size(entry, data.size());
        archive_entry_set_mtime(entry, 1'700'000'000 + i, 0);
        if (archive_write_header(out, entry) != ARCHIVE_OK
            || archive_write_data(out, data.constData(), size_t(data.size())) != data.size()) {
            std::fprintf(stderr, "archive-list-200k: %s\n", archive_error_string(out));
            archive_entry_free(entry);
            archive_write_free(out);
            return false;
        }
    }
    archive_entry_free(entry);
    const bool ok = archive_write_close(out) == ARCHIVE_OK;
    archive_write_free(out);
    return ok;
}

}

// Milliseconds from asking the loader to read `path` to its first rows on the main thread,
// and to the whole listing.
std::pair<double, double> loaderMs(const QString &path)
{
    ArchiveLoader loader;
    QEventLoop loop;
    QElapsedTimer timer;
    double first = -1, whole = -1;
    QObject::connect(&loader, &ArchiveLoader::readSoFar, [&](const ArchiveState &) {
        if (first < 0)
            first = double(timer.nsecsElapsed()) / 1e6;
    });
    QObject::connect(&loader, &ArchiveLoader::loaded, [&](const ArchiveState &state) {
        whole = double(timer.nsecsElapsed()) / 1e6;
        if (!state.isRead())
            std::fprintf(stderr, "archive-list-200k: the loader's read failed\n");
        loop.quit();
    });
    timer.start();
    loader.follow(FileItem::fromPath(path));
    loop.exec();
    return {first < 0 ? whole : first, whole};
}

int main(int argc, char **argv)
{
    Archive::keepTimeZone(); // as the program does at start
    QCoreApplication app(argc, argv);
    QTemporaryDir base(BenchFixtures::cacheBase());
    if (!base.isValid()) {
        std::fprintf(stderr, "archive-list-200k: no private folder\n");
        return 1;
    }
    const QString kept = qEnvironmentVariable("QUENDO_BENCH_ARCHIVES");
    const QString folder = kept.isEmpty() ? base.path() : kept;
    const QString bsdtar = QStandardPaths::findExecutable(QStringLiteral("bsdtar"));
    for (const bool zip : {true, false}) {
        const QString path = folder + (zip ? QStringLiteral("/big.zip") : QStringLiteral("/big.tar.gz"));
        if (kept.isEmpty() || !QFileInfo::exists(path)) {
            // The writer's deflate state is made and freed per entry: without this, every
            // free hands memory back to the system, which costs minutes on some machines.
            mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
            const bool written = writeArchive(path, zip);
            mallopt(M_TRIM_THRESHOLD, 128 * 1024);
            if (!written)
                return 1;
        }
        const QString profiled = qEnvironmentVariable("QUENDO_BENCH_PROFILE");
        if (!profiled.isEmpty()) {
            if (profiled != QLatin1String(zip ? "zip" : "tar.gz"))
                continue;
            for (int run = 0; run < 5; ++run)
                std::printf("%.0f ms\n", BenchFixtures::timedMs([&] { (void)Archive::listing(path, std::numeric_limits<qint64>::max()); }));
            continue;
        }
        double whole = 1e18, freeing = 1e18, totals = 1e18, peer = 1e18, plainPeer = 1e18, capped = 1e18, first = 1e18, loaded = 1e18;
        QList<double> keys(9, 1e18); // the best of each keystroke
        for (int run = 0; run < kRuns; ++run) {
            // The listing is a value its caller keeps: freeing it is timed on its own.
            std::optional<Archive::Result<Archive::Listing>> tree;
            whole = std::min(whole, BenchFixtures::timedMs([&] {
                tree = Archive::listing(path, std::numeric_limits<qint64>::max());
                if (!std::holds_alternative<Archive::Listing>(*tree))
                    std::fprintf(stderr, "archive-list-200k: the listing failed\n");
            }));
            freeing = std::min(freeing, BenchFixtures::timedMs([&] { tree.reset(); }));
            totals = std::min(totals, BenchFixtures::timedMs([&] {
                if (!std::holds_alternative<Archive::Totals>(Archive::totals(path)))
                    std::fprintf(stderr, "archive-list-200k: the totals failed\n");
            }));
            if (!bsdtar.isEmpty()) {
                peer = std::min(peer, BenchFixtures::runPeer(bsdtar, {QStringLiteral("-tvf"), path}));
                // Names only, as "bsdtar -tzf" lists a tar.gz.
                plainPeer = std::min(plainPeer, BenchFixtures::runPeer(bsdtar, {zip ? QStringLiteral("-tf") : QStringLiteral("-tzf"), path}));
            }
            FileItem item = FileItem::fromPath(path);
            ArchiveState state;
            capped = std::min(capped, BenchFixtures::timedMs([&] { state = ArchiveState::load(item); }));
            if (!state.isRead()) {
                std::fprintf(stderr, "archive-list-200k: the views' read failed\n");
                return 1;
            }
            const auto [firstRows, wholeRows] = loaderMs(path);
            first = std::min(first, firstRows);
            loaded = std::min(loaded, wholeRows);
            // Each keystroke of "file-1999" over the whole index, as typing makes them.
            const QString typed = QStringLiteral("file-1999");
            for (int length = 1; length <= typed.size(); ++length)
                keys[length - 1] = std::min(keys[length - 1], BenchFixtures::timedMs([&] {
                    (void)ArchiveRows::rows(state.listing->nodes, {}, typed.left(length), state.index.get());
                }));
        }
        const double keystroke = *std::max_element(keys.begin(), keys.end()); // the slowest keystroke
        const QString kind = zip ? QStringLiteral("zip") : QStringLiteral("tar.gz");
        const QString name = QStringLiteral("archive-list-200k-") + kind;
        if (bsdtar.isEmpty()) {
            BenchReport::skipped(name + QStringLiteral("-tree"), QStringLiteral("bsdtar is not installed"));
        } else {
            BenchReport::ratio(name + QStringLiteral("-tree"), whole, QStringLiteral("bsdtar -tvf"), peer, 1.0,
                               QStringLiteral("ms"), QStringLiteral("freeing the tree later %1 ms").arg(freeing, 0, 'f', 0));
            BenchReport::ratio(name + QStringLiteral("-totals"), totals, QStringLiteral("bsdtar -tvf"), peer, 1.0,
                               QStringLiteral("ms"), QStringLiteral("what unpacking reads: sizes and locks, no tree"));
            BenchReport::Figure names;
            names.name = name + QStringLiteral("-tree-against-names");
            names.ours = whole;
            names.peerName = zip ? QStringLiteral("bsdtar -tf") : QStringLiteral("bsdtar -tzf");
            names.peer = plainPeer;
            names.note = QStringLiteral("bsdtar lists names only: more work on our side, no goal");
            BenchReport::report(names);
        }
        BenchReport::against(name + QStringLiteral("-first-rows"), first, 200, QStringLiteral("ms"),
                             QStringLiteral("the views' first batch on the main thread; all 20,000 through the loader "
                                            "%1 ms, read alone %2 ms; no peer")
                                 .arg(loaded, 0, 'f', 0)
                                 .arg(capped, 0, 'f', 0));
        BenchReport::against(name + QStringLiteral("-search-keystroke"), keystroke, 16, QStringLiteral("ms"),
                             QStringLiteral("the slowest keystroke of \"file-1999\" over 20,000 names; no peer"));
    }
    return 0;
}
