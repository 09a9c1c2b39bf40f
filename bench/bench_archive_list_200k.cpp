// archive-list-200k: a zip and a tar.gz of 200,000 entries in deep and wide folders,
// generated here. Listed whole (unpacking reads the totals, the views the tree) against
// bsdtar -tvf on the same files in the same run; capped at 20,000 as the views read it; and
// one search keystroke over the 20,000 names. Goals: whole listing ratio at most 1.0, the
// views' rows within 200 ms, a keystroke under 16 ms.
#include "platform/Archive.h"
#include "support/BenchFixtures.h"
#include "tools/archive/ArchiveRows.h"
#include "tools/archive/ArchiveState.h"

#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cstdio>
#include <limits>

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

int main(int argc, char **argv)
{
    Archive::keepTimeZone(); // as the program does at start
    QCoreApplication app(argc, argv);
    QTemporaryDir base(BenchFixtures::cacheBase());
    if (!base.isValid()) {
        std::fprintf(stderr, "archive-list-200k: no private folder\n");
        return 1;
    }
    const QString bsdtar = QStandardPaths::findExecutable(QStringLiteral("bsdtar"));
    for (const bool zip : {true, false}) {
        const QString path = base.path() + (zip ? QStringLiteral("/big.zip") : QStringLiteral("/big.tar.gz"));
        if (!writeArchive(path, zip))
            return 1;
        double whole = 1e18, totals = 1e18, peer = 1e18, capped = 1e18;
        QList<double> keys(9, 1e18); // the best of each keystroke
        for (int run = 0; run < kRuns; ++run) {
            whole = std::min(whole, BenchFixtures::timedMs([&] {
                if (!std::holds_alternative<Archive::Listing>(Archive::listing(path, std::numeric_limits<qint64>::max())))
                    std::fprintf(stderr, "archive-list-200k: the listing failed\n");
            }));
            totals = std::min(totals, BenchFixtures::timedMs([&] {
                if (!std::holds_alternative<Archive::Totals>(Archive::totals(path)))
                    std::fprintf(stderr, "archive-list-200k: the totals failed\n");
            }));
            if (!bsdtar.isEmpty())
                peer = std::min(peer, BenchFixtures::runPeer(bsdtar, {QStringLiteral("-tvf"), path}));
            FileItem item = FileItem::fromPath(path);
            ArchiveState state;
            capped = std::min(capped, BenchFixtures::timedMs([&] { state = ArchiveState::load(item); }));
            if (!state.isRead()) {
                std::fprintf(stderr, "archive-list-200k: the views' read failed\n");
                return 1;
            }
            // Each keystroke of "file-1999" over the whole index, as typing makes them.
            const QString typed = QStringLiteral("file-1999");
            for (int length = 1; length <= typed.size(); ++length)
                keys[length - 1] = std::min(keys[length - 1], BenchFixtures::timedMs([&] {
                    (void)ArchiveRows::rows(state.listing->nodes, {}, typed.left(length), state.index.get());
                }));
        }
        const double keystroke = *std::max_element(keys.begin(), keys.end()); // the slowest keystroke
        const char *kind = zip ? "zip" : "tar.gz";
        std::printf("archive-list-200k %s: tree %.0f ms, totals %.0f ms, bsdtar -tvf %.0f ms, ratio %.2f (totals %.2f)\n",
                    kind, whole, totals, peer, whole / peer, totals / peer);
        std::printf("archive-list-200k %s: views' first 20,000 rows %.0f ms, search keystroke %.2f ms\n", kind, capped,
                    keystroke);
    }
    return 0;
}
