// Removing a tree of 50,000 files in 400 folders with the program's
// one tree remover, against rm -rf in the same run; and the check a move across file
// systems makes before it copies (a walk that removes nothing), against find walking the
// same tree. Goals: removal at most 1.2 times rm -rf; the check at most 2 times find.
#include "platform/TreeRemover.h"
#include "support/BenchFixtures.h"
#include "support/BenchReport.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

constexpr int kFiles = 50000;
constexpr int kRuns = 3;

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir base(BenchFixtures::cacheBase());
    // Without its own folder the tree would land at the top of the file system.
    if (!base.isValid()) {
        BenchReport::skipped(QStringLiteral("remove-tree"), QStringLiteral("no private folder: ") + base.errorString());
        return 1;
    }
    const QString tree = base.path() + QStringLiteral("/tree");
    const QString rm = QStandardPaths::findExecutable(QStringLiteral("rm"));
    const QString find = QStandardPaths::findExecutable(QStringLiteral("find"));
    double quendo = 1e18;
    double peer = 1e18;
    double check = 1e18;
    double walk = 1e18;
    for (int run = 0; run < kRuns; ++run) {
        BenchFixtures::makeTree(tree, kFiles);
        ::sync();
        check = std::min(check, BenchFixtures::timedMs([&] {
            if (!TreeRemover::check(tree).whole())
                std::fprintf(stderr, "remove-tree: the check found something that would stay\n");
        }));
        walk = std::min(walk, BenchFixtures::runPeer(find, {tree, QStringLiteral("-printf"), QString()}));
        quendo = std::min(quendo, BenchFixtures::timedMs([&] {
            if (!TreeRemover::remove(tree).whole())
                std::fprintf(stderr, "remove-tree: something stayed\n");
        }));
        BenchFixtures::makeTree(tree, kFiles);
        ::sync();
        peer = std::min(peer, BenchFixtures::runPeer(rm, {QStringLiteral("-rf"), tree}));
    }
    const QString note = QStringLiteral("%1 files in 400 folders, best of %2").arg(BenchFixtures::count(kFiles)).arg(kRuns);
    BenchReport::ratio(QStringLiteral("remove-tree"), quendo, QStringLiteral("rm -rf"), peer, 1.2, QStringLiteral("ms"), note);
    BenchReport::ratio(QStringLiteral("remove-check"), check, QStringLiteral("find"), walk, 2.0, QStringLiteral("ms"), note);
    return 0;
}
