// The search index on a generated home of 300,000 files: the first crawl and the database's
// size; substring and prefix look-ups of 2, 3 and 8 characters against plocate on a private
// database of the same tree in the same run; and the time from 1,000 new files to look-ups
// that show them all.
#include "browser/search/SearchIndex.h"
#include "support/BenchFixtures.h"
#include "support/HomeBenchTree.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kFiles = 300000;
constexpr int kChanges = 1000;
constexpr int kRuns = 21;

void touch(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0)
        ::close(fd);
}

qint64 sizeOf(const QString &path)
{
    return QFileInfo(path).size() + QFileInfo(path + QStringLiteral("-wal")).size();
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    HomeBenchTree::IndexedHome fixture("search-300k", [](const QString &home) {
        HomeBenchTree::make(home, kFiles, HomeBenchTree::Contents::namesOnly);
    });
    if (!fixture.ready())
        return 1;
    SearchIndex &index = fixture.index();
    const QString home = fixture.home();
    const QString folder = fixture.folder();
    const double crawlMs = fixture.crawlMs();
    std::printf("search-300k-crawl: quendo %.1f s for %lld entries (goal under 15 s)\n", crawlMs / 1000,
                (long long)index.entryCount());
    std::printf("search-300k-size: %.1f MB (goal at most 100 MB)\n", double(sizeOf(fixture.options().databasePath)) / 1e6);

    const QString updatedb = QStandardPaths::findExecutable(QStringLiteral("updatedb"));
    const QString plocate = QStandardPaths::findExecutable(QStringLiteral("plocate"));
    const QString peerDb = folder + QStringLiteral("/plocate.db");
    const bool havePeer = !updatedb.isEmpty() && !plocate.isEmpty()
        && BenchFixtures::runPeer(updatedb, {QStringLiteral("-l"), QStringLiteral("0"), QStringLiteral("-U"), home,
                                             QStringLiteral("-o"), peerDb})
            >= 0;

    const struct {
        const char *name;
        const char *text;
        IndexQuery::Match match;
        const char *peerPattern; // plocate: substring (-i) or a regular expression for the prefix (-i -r)
        bool regex;
    } queries[] = {
        {"substring-2", "ud", IndexQuery::Match::contains, "ud", false},
        {"substring-3", "udg", IndexQuery::Match::contains, "udg", false},
        {"substring-8", "eceipt 4", IndexQuery::Match::contains, "eceipt 4", false},
        {"prefix-2", "bu", IndexQuery::Match::prefix, "/bu[^/]*$", true},
        {"prefix-3", "bud", IndexQuery::Match::prefix, "/bud[^/]*$", true},
        {"prefix-8", "receipt ", IndexQuery::Match::prefix, "/receipt [^/]*$", true},
    };
    for (const auto &q : queries) {
        IndexQuery query;
        query.text = QString::fromUtf8(q.text);
        query.match = q.match;
        query.limit = 200;
        qsizetype hits = 0;
        index.find(query);
        const double ours = BenchFixtures::medianMs(kRuns, [&] { hits = index.find(query).size(); });
        if (havePeer) {
            QStringList arguments{QStringLiteral("-d"), peerDb, QStringLiteral("-i"), QStringLiteral("-l"),
                                  QStringLiteral("200")};
            if (q.regex)
                arguments << QStringLiteral("-r");
            arguments << QString::fromUtf8(q.peerPattern);
            BenchFixtures::runPeer(plocate, arguments);
            const double peer = BenchFixtures::medianMs(kRuns, [&] { BenchFixtures::runPeer(plocate, arguments); });
            std::printf("search-300k-%s: quendo %.2f ms, plocate %.2f ms, ratio %.2f (%lld hits; goal under 5 ms, "
                        "ratio below 0.2)\n",
                        q.name, ours, peer, ours / peer, (long long)hits);
        } else {
            std::printf("search-300k-%s: quendo %.2f ms (%lld hits; plocate not installed)\n", q.name, ours,
                        (long long)hits);
        }
    }

    // 1,000 new files in one folder, then look-ups until every one shows.
    const QString fresh = home + QStringLiteral("/fresh");
    QDir().mkpath(fresh);
    IndexQuery freshFolder;
    freshFolder.text = QStringLiteral("fresh");
    freshFolder.kinds = LiveWalk::Kinds::folders;
    HomeBenchTree::waitUntil(index, [&] { return !index.find(freshFolder).isEmpty(); }, 10000);
    QElapsedTimer changes;
    changes.start();
    for (int i = 0; i < kChanges; ++i)
        touch(QFile::encodeName(fresh + QStringLiteral("/quasar %1.txt").arg(i)));
    IndexQuery quasar;
    quasar.text = QStringLiteral("quasar");
    quasar.limit = kChanges + 1;
    const bool seen = HomeBenchTree::waitUntil(index, [&] { return index.find(quasar).size() == kChanges; }, 60000);
    std::printf("search-300k-changes: %d new files visible in %.0f ms%s (goal within 500 ms)\n", kChanges,
                double(changes.nsecsElapsed()) / 1e6, seen ? "" : ", not all seen");
    return 0;
}
