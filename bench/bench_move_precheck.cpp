// What a move across file systems reads before it copies anything, on a tree of 100,000
// files in 400 folders: the walk that checks every entry could be removed afterwards, and
// the walk that counts the bytes the progress shows. Peers in the same run: find walking
// the same tree (names only), and find printing every file's size (one stat per file).
// Goal: each at most 2 times its peer.
#include "browser/fileops/FileTransfer.h"
#include "platform/TreeRemover.h"
#include "support/BenchFixtures.h"
#include "support/BenchReport.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

constexpr int kFiles = 100000;
constexpr int kRuns = 5;

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir base(BenchFixtures::cacheBase());
    // Without its own folder the tree would land at the top of the file system.
    if (!base.isValid()) {
        BenchReport::skipped(QStringLiteral("move-precheck"), QStringLiteral("no private folder: ") + base.errorString());
        return 1;
    }
    const QString tree = base.path() + QStringLiteral("/tree");
    const QString find = QStandardPaths::findExecutable(QStringLiteral("find"));
    BenchFixtures::makeTree(tree, kFiles);
    ::sync();
    // Once through, so every run reads a warm cache, as the peer does.
    TreeRemover::check(tree);
    double check = 1e18;
    double walk = 1e18;
    double bytes = 1e18;
    double sizes = 1e18;
    for (int run = 0; run < kRuns; ++run) {
        check = std::min(check, BenchFixtures::timedMs([&] {
            if (!TreeRemover::check(tree).whole())
                std::fprintf(stderr, "move-precheck: the check found something that would stay\n");
        }));
        walk = std::min(walk, BenchFixtures::runPeer(find, {tree, QStringLiteral("-printf"), QString()}));
        bytes = std::min(bytes, BenchFixtures::timedMs([&] {
            if (FileTransfer::byteSize(tree) <= 0)
                std::fprintf(stderr, "move-precheck: no bytes counted\n");
        }));
        sizes = std::min(sizes, BenchFixtures::runPeer(find, {tree, QStringLiteral("-type"), QStringLiteral("f"),
                                                              QStringLiteral("-printf"), QStringLiteral("%s\\n")}));
    }
    const QString note = QStringLiteral("%1 files in 400 folders, best of %2").arg(BenchFixtures::count(kFiles)).arg(kRuns);
    BenchReport::ratio(QStringLiteral("move-precheck-rights"), check, QStringLiteral("find"), walk, 2.0, QStringLiteral("ms"), note);
    BenchReport::ratio(QStringLiteral("move-precheck-bytes"), bytes, QStringLiteral("find -type f -printf %s"), sizes, 2.0,
                       QStringLiteral("ms"), note);
    return 0;
}
