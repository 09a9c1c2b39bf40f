// Copying a tree of 20,000 small files and 20 large files (1 GiB in all) within one file
// system and to a second one (a tmpfs, when run as root), against cp -a and rsync -a in
// the same run. Goal: ratio at most 1.0 against cp -a (rsync -a is shown beside it).
// QUENDO_COPY_TREE_MIB scales the large files down (1024 by default).
#include "browser/fileops/FileTransfer.h"
#include "support/BenchFixtures.h"
#include "support/BenchReport.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <sys/mount.h>
#include <unistd.h>

namespace {

constexpr int kSmallFiles = 20000;
constexpr int kLargeFiles = 20;

// Writes the small files 500 to a folder, 40 folders in all, then the large ones, and syncs so
// that pending writes do not run on into the first timing.
void makeSource(const QString &root, qint64 largeBytes)
{
    QDir().mkpath(root);
    const QByteArray small(1024, 's');
    for (int i = 0; i < kSmallFiles; ++i) {
        const QString folder = root + QStringLiteral("/small/%1").arg(i / 500);
        // The first file of each 500 makes the folder for the rest: file 500 makes small/1, which
        // holds files 500 to 999.
        if (i % 500 == 0)
            QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/file %1.txt").arg(i));
        // Sizes run from 200 to 999 bytes, within the 1024-byte buffer, so left() always has
        // enough to give.
        if (file.open(QIODevice::WriteOnly))
            file.write(small.left(200 + i % 800));
    }
    QDir().mkpath(root + QStringLiteral("/large"));
    QByteArray chunk(1 << 20, 0);
    for (int i = 0; i < chunk.size(); ++i)
        chunk[i] = char((i * 131) ^ (i >> 7));
    for (int i = 0; i < kLargeFiles; ++i) {
        QFile file(root + QStringLiteral("/large/movie %1.bin").arg(i));
        if (!file.open(QIODevice::WriteOnly))
            continue;
        // Whole 1 MiB chunks only, so each size rounds up: 1024 MiB over 20 files is 51.2 MiB
        // each, written as 52, or 1040 MiB in all.
        for (qint64 written = 0; written < largeBytes / kLargeFiles; written += chunk.size())
            file.write(chunk);
    }
    ::sync();
}

qint64 countFiles(const QString &root)
{
    qint64 count = 0;
    // Hidden and System bring in dot files and special entries, which a plain Files filter would
    // pass over.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++count;
    }
    return count;
}

// Empties the folder and writes the deletions out before the next timing. When the folder is a
// mount point, its contents go but the busy folder itself cannot be removed, so the mount stays in
// place.
void clear(const QString &folder)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    ::sync();
}

void measure(const QString &name, const QString &source, const QString &into)
{
    const QString cp = QStandardPaths::findExecutable(QStringLiteral("cp"));
    const QString rsync = QStandardPaths::findExecutable(QStringLiteral("rsync"));
    double quendo = 0;
    double cpTime = 0;
    // Stays -1 when rsync is not found, which the report below tests for.
    double rsyncTime = -1;
    // Best of two runs each, the destination emptied (untimed) before each.
    for (int run = 0; run < 2; ++run) {
        clear(into);
        const double q = BenchFixtures::timedMs([&] {
            // Planning is timed together with the copying, since cp also has to walk the tree
            // within its own time.
            const TransferPlan plan = FileTransfer::plan({source}, into, TransferKind::copy);
            const TransferResult result = FileTransfer::perform(plan);
            if (!result.failures.isEmpty())
                std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(result.failures.first()));
        });
        // The first run sets the value outright; taking the minimum with the starting 0 would keep
        // 0 for good.
        quendo = run == 0 ? q : std::min(quendo, q);
        // A fast copy counts only when whole (checked untimed).
        const QString copy = into + QLatin1Char('/') + QFileInfo(source).fileName();
        // Both the bytes and the number of files must match the source, as a missing empty file
        // would not change the size.
        if (FileTransfer::byteSize(copy) != FileTransfer::byteSize(source) || countFiles(copy) != countFiles(source)) {
            BenchReport::skipped(name, QStringLiteral("the copy is not whole"));
            std::exit(1);
        }
        clear(into);
        // The folder already exists, so cp puts the tree inside it under its own name, the same
        // place where the check above looks for our copy.
        const double c = BenchFixtures::runPeer(cp, {QStringLiteral("-a"), source, into + QStringLiteral("/")});
        cpTime = run == 0 ? c : std::min(cpTime, c);
        if (!rsync.isEmpty()) {
            clear(into);
            const double r = BenchFixtures::runPeer(rsync, {QStringLiteral("-a"), source, into + QStringLiteral("/")});
            rsyncTime = run == 0 ? r : std::min(rsyncTime, r);
        }
    }
    // Frees the space of the last copy before the next measure.
    clear(into);
    BenchReport::ratio(name, quendo, QStringLiteral("cp -a"), cpTime, 1.0, QStringLiteral("ms"),
                       QStringLiteral("%1 small and %2 large files, best of two").arg(kSmallFiles).arg(kLargeFiles));
    if (rsyncTime > 0) {
        BenchReport::Figure figure;
        figure.name = name + QStringLiteral("-rsync");
        figure.ours = quendo;
        figure.peerName = QStringLiteral("rsync -a");
        figure.peer = rsyncTime;
        figure.note = QStringLiteral("a second peer; the goal is against cp -a");
        BenchReport::report(figure);
    } else {
        BenchReport::skipped(name + QStringLiteral("-rsync"), QStringLiteral("rsync is not installed"));
    }
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Text that is not a number reads as 0, which leaves the large files empty.
    const qint64 mib = qEnvironmentVariableIsSet("QUENDO_COPY_TREE_MIB") ? qEnvironmentVariableIntValue("QUENDO_COPY_TREE_MIB")
                                                                         : 1024;
    QTemporaryDir dir(BenchFixtures::cacheBase());
    if (!dir.isValid()) {
        BenchReport::skipped(QStringLiteral("copy-tree"), QStringLiteral("no temporary folder"));
        return 1;
    }
    const QString source = dir.path() + QStringLiteral("/Tree");
    makeSource(source, mib * 1024 * 1024);
    measure(QStringLiteral("copy-tree"), source, dir.path() + QStringLiteral("/Copy"));

    const QString other = dir.path() + QStringLiteral("/tmpfs");
    QDir().mkpath(other);
    // Room for one copy at a time plus 256 MiB to spare: 1024 gives size=1280m, enough for the
    // 1040 MiB of rounded-up large files and the small ones.
    const QByteArray size = "size=" + QByteArray::number(mib + 256) + "m";
    // The user is tested first, so a mount is tried only as root.
    if (::geteuid() == 0 && ::mount("tmpfs", QFile::encodeName(other).constData(), "tmpfs", 0, size.constData()) == 0) {
        measure(QStringLiteral("copy-tree-to-tmpfs"), source, other);
        ::umount2(QFile::encodeName(other).constData(), MNT_DETACH);
    } else {
        BenchReport::skipped(QStringLiteral("copy-tree-to-tmpfs"), QStringLiteral("needs root to mount a second file system"));
    }
    return 0;
}
