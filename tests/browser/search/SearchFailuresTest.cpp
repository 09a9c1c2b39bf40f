// The search index and the walks against what goes wrong on a real disk: names that are not
// UTF-8, a database damaged, deleted, unopenable or read-only while the program runs, a home
// reached through a link, and limits that must keep the best hits.
#include "browser/search/ContentScan.h"
#include "browser/search/IndexWorker.h"
#include "browser/search/LiveWalk.h"
#include "browser/search/SearchIndex.h"
#include "platform/PathText.h"
#include "support/ByteNames.h"
#include "support/Eventually.h"
#include "support/PrivateMounts.h"
#include "support/TempHome.h"
#include "support/WithoutPermissionBypass.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>

namespace {

// Runs a real SearchIndex, with its SQLite database on disk, over a small temporary home. The
// database lies inside that home, so a test can damage, delete or lock it by its path.
class SearchFailures : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The capitals and the umlaut are deliberate: the tests look for "zurich", which only
        // matches when case and accents are ignored.
        home.file(QStringLiteral("Documents/ZÜRICH trip.txt"), "x");
        home.file(QStringLiteral("Music/are you there.mp3"), "m");
    }

    SearchIndex::Options options(const QString &root = {})
    {
        SearchIndex::Options o;
        o.databasePath = database;
        o.roots = {root.isEmpty() ? home.path() : root};
        o.home = root.isEmpty() ? home.path() : root;
        // A short retry time lets a test see several attempts at opening the database within a
        // second.
        o.retryMs = 300;
        return o;
    }
    // Waits for the wanted state for up to a minute. A timeout is recorded as a failure, yet the
    // index is still returned and the test goes on.
    std::unique_ptr<SearchIndex> started(const SearchIndex::Options &o, SearchIndex::State wanted = SearchIndex::State::ready)
    {
        auto index = std::make_unique<SearchIndex>(o);
        index->start();
        EXPECT_TRUE(QTest::qWaitFor([&] { return index->state() == wanted; }, 60000));
        return index;
    }
    static QStringList paths(const QList<ComputerSearch::Hit> &hits)
    {
        QStringList out;
        for (const ComputerSearch::Hit &hit : hits)
            out << hit.path;
        return out;
    }
    // Paths come back relative to the home, the extra 1 removing the slash, and sorted. It
    // therefore tells which files were found, not their rank; the tests of order read the hits
    // themselves.
    QStringList found(const SearchIndex &index, const QString &text) const
    {
        IndexQuery query;
        query.text = text;
        QStringList out;
        for (const QString &path : paths(index.find(query)))
            out << path.mid(home.path().size() + 1);
        out.sort();
        return out;
    }
    // The index takes up changes on disk in its own time, so the look-up is repeated until it
    // gives the expected list or the time runs out.
    bool finds(const SearchIndex &index, const QString &text, const QStringList &expected, int ms = 30000) const
    {
        return QTest::qWaitFor([&] { return found(index, text) == expected; }, ms);
    }
    // Random bytes over the start of a file, in place.
    static void spoil(const QString &path, qint64 bytes)
    {
        // Opened for reading and writing, the file keeps its length and its inode, so an index
        // that has it open meets the new bytes.
        QFile file(path);
        if (!file.open(QIODevice::ReadWrite))
            return;
        // Never more than the file holds, so the file is damaged but does not grow.
        QByteArray junk(qsizetype(std::min(bytes, file.size())), Qt::Uninitialized);
        for (char &c : junk)
            c = char(QRandomGenerator::global()->bounded(256));
        file.write(junk);
    }

    // The home has to be declared before the database, whose path is made from it.
    TempHome home;
    QString database = home.path(QStringLiteral(".cache/quendo/search-index.sqlite"));
};

// ---- Names that are not UTF-8 ----

// Every search road gives the found file's own bytes back: the look-alike whose name holds
// U+FFFD is a different file, and opening, Peek and snippets reach the very file found.
TEST_F(SearchFailures, HitsKeepTheBytesOfNamesThatAreNotUtf8)
{
    // The first name holds two bytes that are invalid in UTF-8; the second holds the replacement
    // character twice. Decoded carelessly, both would become the same text, and a hit could lead
    // to the wrong file.
    const QString folder = home.folder(QStringLiteral("Odd"));
    const QString real = ByteNames::file(folder, "bad\xff\xfename-zebra.txt", "REAL zebra");
    const QString lookAlike = ByteNames::file(folder, "bad\xef\xbf\xbd\xef\xbf\xbdname-zebra.txt", "LOOKALIKE zebra");
    ASSERT_NE(real, lookAlike);
    const QHash<QString, QByteArray> content{{real, "REAL"}, {lookAlike, "LOOKALIKE"}};

    auto index = started(options());
    IndexQuery query;
    query.text = QStringLiteral("zebra");
    LiveWalk::Options walk;
    walk.root = folder;
    walk.home = home.path();
    walk.words = {QStringLiteral("zebra")};
    ContentScan::Options scan;
    scan.root = folder;
    scan.home = home.path();
    scan.words = {QStringLiteral("zebra")};
    // Keeps the index to the folder that the two walks take as their root, so all three roads have
    // the same two files to find.
    query.under = folder;
    const std::pair<const char *, QList<ComputerSearch::Hit>> roads[] = {
        {"index", index->find(query)},
        {"walk", LiveWalk::run(walk).hits},
        {"contents", ContentScan::run(scan).hits},
    };
    for (const auto &[road, hits] : roads) {
        QStringList got = paths(hits);
        got.sort();
        QStringList wanted{real, lookAlike};
        wanted.sort();
        EXPECT_EQ(got, wanted) << road;
        for (const QString &path : got) {
            // The bytes name the file the hit stands for…
            const QByteArray bytes = PathText::encode(path);
            // The system call takes the encoded bytes as they are, so the check depends on
            // PathText alone and not on another conversion of the name.
            const int fd = ::open(bytes.constData(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(fd, 0) << road;
            char buffer[32] = {};
            const ssize_t read = ::read(fd, buffer, sizeof buffer - 1);
            ::close(fd);
            // A failed read returns -1, which QByteArray would take as a request to measure the
            // buffer itself; max turns it into an empty array.
            EXPECT_TRUE(QByteArray(buffer, int(std::max<ssize_t>(read, 0))).startsWith(content.value(path))) << road;
            // …and the snippet is read from that file, not its look-alike.
            const std::optional<QString> snippet = ComputerSearch::contentSnippet(path, QStringLiteral("zebra"));
            ASSERT_TRUE(snippet) << road;
            EXPECT_TRUE(snippet->startsWith(QString::fromLatin1(content.value(path)))) << road;
        }
    }
}

// ---- Limits keep the best ----

TEST_F(SearchFailures, ALimitKeepsAnExactNameThenTheNewest)
{
    const QDateTime start(QDate(2024, 1, 1), QTime(9, 0), Qt::UTC);
    // note-00 is dated 1 January and each later number one day more, so the highest number is the
    // newest.
    for (int i = 0; i < 12; ++i) {
        const QString path = home.file(QStringLiteral("Notes/note-%1.txt").arg(i, 2, 10, QLatin1Char('0')), "n");
        TempHome::setModified(path, start.addDays(i));
    }
    // Three years older than the rest, this file can only come first through its exact name.
    TempHome::setModified(home.file(QStringLiteral("Old/note"), "n"), start.addYears(-3));
    auto index = started(options());
    struct Case {
        IndexQuery::Match match;
        QString text;
        QStringList wanted;
    };
    // With a limit of 4, "note" brings the exact name first and then the three newest. The prefix
    // "note-" does not fit "Old/note" at all. For "no" that file does match, but not exactly, so
    // its age keeps it out.
    const Case cases[] = {
        {IndexQuery::Match::contains, QStringLiteral("note"),
         {QStringLiteral("Old/note"), QStringLiteral("Notes/note-11.txt"), QStringLiteral("Notes/note-10.txt"),
          QStringLiteral("Notes/note-09.txt")}},
        {IndexQuery::Match::prefix, QStringLiteral("note-"),
         {QStringLiteral("Notes/note-11.txt"), QStringLiteral("Notes/note-10.txt"), QStringLiteral("Notes/note-09.txt"),
          QStringLiteral("Notes/note-08.txt")}},
        {IndexQuery::Match::contains, QStringLiteral("no"),
         {QStringLiteral("Notes/note-11.txt"), QStringLiteral("Notes/note-10.txt"), QStringLiteral("Notes/note-09.txt"),
          QStringLiteral("Notes/note-08.txt")}},
    };
    for (const Case &c : cases) {
        IndexQuery query;
        query.text = c.text;
        query.match = c.match;
        query.kinds = LiveWalk::Kinds::files;
        query.limit = 4;
        QStringList got;
        for (const QString &path : paths(index->find(query)))
            got << path.mid(home.path().size() + 1);
        EXPECT_EQ(got, c.wanted) << qPrintable(c.text);
    }
}

// More matches than a look-up sorts: it walks the names newest first and still keeps the best.
TEST_F(SearchFailures, ALimitKeepsTheNewestAmongMoreMatchesThanItSorts)
{
    const QDateTime start(QDate(2023, 1, 1), QTime(9, 0), Qt::UTC);
    // Enough files to pass the number a look-up sorts, whatever that constant is set to.
    const int count = SearchIndex::kLeastSorted + 300;
    // Dates out of step with the order the files are made in, so the newest are not the last made.
    QStringList newest;
    for (int i = 0; i < count; ++i) {
        // 7919 is prime, so unless count is a multiple of it, each step from 0 to count - 1 comes
        // up exactly once and no two files share a date.
        const int step = (i * 7919) % count;
        const QString name = QStringLiteral("many-%1.txt").arg(i, 4, 10, QLatin1Char('0'));
        TempHome::setModified(home.file(QStringLiteral("Pile/") + name, "m"), start.addSecs(60 * step));
        // The three highest steps are the three newest files. They are gathered in the order they
        // are made, so the sort below puts them in order of date.
        if (step >= count - 3)
            newest.prepend(QStringLiteral("Pile/") + name);
    }
    std::sort(newest.begin(), newest.end(), [&](const QString &a, const QString &b) {
        return QFileInfo(home.path(a)).lastModified() > QFileInfo(home.path(b)).lastModified();
    });
    home.file(QStringLiteral("Other/many"), "exact");
    TempHome::setModified(home.path(QStringLiteral("Other/many")), start.addYears(-2));
    auto index = started(options());
    const QStringList exactThenNewest = QStringList{QStringLiteral("Other/many")} + newest;
    struct Case {
        IndexQuery::Match match;
        QString text;
        LiveWalk::Kinds kinds;
        QStringList wanted;
    };
    // The old file "Other/many" is an exact match only for "many". It lacks "txt" and the dash,
    // and for "ma" and "an" it matches but is too old to be kept.
    const Case cases[] = {
        {IndexQuery::Match::contains, QStringLiteral("many"), LiveWalk::Kinds::files, exactThenNewest},
        {IndexQuery::Match::contains, QStringLiteral("any txt"), LiveWalk::Kinds::any, newest},
        {IndexQuery::Match::prefix, QStringLiteral("many-"), LiveWalk::Kinds::files, newest},
        {IndexQuery::Match::prefix, QStringLiteral("ma"), LiveWalk::Kinds::any, newest},
        {IndexQuery::Match::contains, QStringLiteral("an"), LiveWalk::Kinds::files, newest},
    };
    for (const Case &c : cases) {
        IndexQuery query;
        query.text = c.text;
        query.match = c.match;
        query.kinds = c.kinds;
        // The limit equals the number of files wanted, so one wrongly kept match would push out
        // one that belongs there.
        query.limit = int(c.wanted.size());
        QStringList got;
        for (const QString &path : paths(index->find(query)))
            got << path.mid(home.path().size() + 1);
        EXPECT_EQ(got, c.wanted) << qPrintable(c.text);
    }
}

// ---- The database going wrong while the program runs ----

TEST_F(SearchFailures, ADatabaseDamagedWhileRunningIsBuiltAgain)
{
    auto index = started(options());
    // Shows that the index answered before the damage, so what follows is a recovery and not a
    // first build.
    ASSERT_EQ(found(*index, QStringLiteral("zurich")), QStringList{QStringLiteral("Documents/ZÜRICH trip.txt")});
    // The first page of an SQLite file holds its header and the root of the schema. The
    // write-ahead log is damaged too, because pages found there are read in place of those in the
    // main file.
    spoil(database, 4096);
    spoil(database + QStringLiteral("-wal"), 90 * 1024);
    // Created after the damage, so only an index that has read the disk again can know it.
    home.file(QStringLiteral("Documents/zurich map.png"), "p");
    // The damage is noticed by the look-ups themselves; the index is built anew and answers.
    EXPECT_TRUE(finds(*index, QStringLiteral("zurich"),
                      {QStringLiteral("Documents/ZÜRICH trip.txt"), QStringLiteral("Documents/zurich map.png")}));
    // The look-ups answer from a walk while the new index fills.
    ASSERT_EVENTUALLY_EQ(index->state(), SearchIndex::State::ready);
    // The damaged database is not thrown away: it is set aside, and the index reports that.
    EXPECT_FALSE(index->movedAside().isEmpty());
}

TEST_F(SearchFailures, ADatabaseDeletedWhileRunningIsBuiltAgainWhereItBelongs)
{
    // On Linux a deleted file stays usable for a program that has it open, so the index could go
    // on with a database that no longer has a name.
    auto index = started(options());
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(database + QLatin1String(suffix));
    home.file(QStringLiteral("Music/zurich song.ogg"), "s");
    // The new database has to appear at the same path, not merely somewhere.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(database); }, 30000));
    EXPECT_TRUE(finds(*index, QStringLiteral("zurich"),
                      {QStringLiteral("Documents/ZÜRICH trip.txt"), QStringLiteral("Music/zurich song.ogg")}));
}

TEST_F(SearchFailures, ADatabaseThatCannotBeOpenedMakesTheIndexUnavailable)
{
    // Its folder's place is taken by a file: nothing can be made there.
    home.file(QStringLiteral("blocked"), "a file");
    // The path runs through a regular file, so neither the folder nor the database can be created.
    SearchIndex::Options o = options();
    o.databasePath = home.path(QStringLiteral("blocked/search-index.sqlite"));
    auto index = started(o, SearchIndex::State::unavailable);
    EXPECT_FALSE(index->unavailableReason().isEmpty());
    EXPECT_FALSE(index->covers(home.path(QStringLiteral("Documents"))));
    // Tried again later, still unavailable, never "building" for good.
    QTest::qWait(1000);
    EXPECT_NE(index->state(), SearchIndex::State::ready);
    // Once the place is free, a later try builds it.
    ASSERT_TRUE(QFile::remove(home.path(QStringLiteral("blocked"))));
    // No call is made here to start again: the index's own retry has to create the folder and
    // build the database.
    EXPECT_TRUE(QTest::qWaitFor([&] { return index->state() == SearchIndex::State::ready; }, 30000));
    EXPECT_EQ(found(*index, QStringLiteral("zurich")), QStringList{QStringLiteral("Documents/ZÜRICH trip.txt")});
}

TEST_F(SearchFailures, WritesThatFailAreNeverAnnouncedAndSayTheIndexIsUnavailable)
{
    // The returned index is a temporary, destroyed at the end of this statement. It leaves a
    // complete database behind, and the file made next gives the following start something to
    // write.
    started(options());
    home.file(QStringLiteral("Documents/zurich late.txt"), "made while the index was closed");
    const QString folder = QFileInfo(database).absolutePath();
    std::unique_ptr<SearchIndex> index;
    {
        // An owner's own checks, as a user's program meets them.
        WithoutPermissionBypass ordinaryUser;
        // The database stays readable but cannot be written, and the closed folder prevents new
        // files beside it. Root ignores such permissions, which is why they are tested without
        // that privilege.
        for (const char *suffix : {"", "-wal", "-shm"})
            ::chmod(QFile::encodeName(database + QLatin1String(suffix)).constData(), 0444);
        ::chmod(QFile::encodeName(folder).constData(), 0555);
        index = std::make_unique<SearchIndex>(options());
        // The spy is attached before the start, so an early announcement cannot be missed.
        QSignalSpy updates(index.get(), &SearchIndex::updated);
        index->start(); // its thread starts with this thread's checks
        EXPECT_TRUE(QTest::qWaitFor([&] { return index->state() == SearchIndex::State::unavailable; }, 30000));
        EXPECT_EQ(updates.count(), 0) << "nothing rolled back is announced";
        EXPECT_FALSE(index->covers(home.path(QStringLiteral("Documents"))));
        // Stopped while the folder is still read-only, so that no retry can write once the
        // permissions are given back.
        index->stop();
    }
    ::chmod(QFile::encodeName(folder).constData(), 0755);
}

// ---- Roots and mounts ----

TEST_F(SearchFailures, AHomeThatIsALinkIsFollowedAtItsRootOnly)
{
    // The link "linked-home" leads to "real" and serves as the root. A second link below it leads
    // to Music, outside that root. Hits must carry the path through the link, not the resolved
    // one.
    home.file(QStringLiteral("real/Documents/zurich notes.txt"), "z");
    home.link(QStringLiteral("real/Documents/elsewhere"), home.path(QStringLiteral("Music")));
    const QString linked = home.link(QStringLiteral("linked-home"), home.path(QStringLiteral("real")));
    auto index = started(options(linked));
    IndexQuery query;
    query.text = QStringLiteral("zurich");
    EXPECT_EQ(paths(index->find(query)), QStringList{linked + QStringLiteral("/Documents/zurich notes.txt")});
    // "there" occurs only in the name of the file in Music, so a hit would mean the inner link had
    // been followed.
    query.text = QStringLiteral("there");
    EXPECT_TRUE(index->find(query).isEmpty()) << "a link below the root is not followed";

    LiveWalk::Options walk;
    walk.root = linked;
    walk.home = linked;
    walk.words = {QStringLiteral("zurich")};
    EXPECT_EQ(paths(LiveWalk::run(walk).hits), QStringList{linked + QStringLiteral("/Documents/zurich notes.txt")});
    ContentScan::Options scan;
    scan.root = linked + QStringLiteral("/Documents");
    scan.home = linked;
    // A content scan looks inside files, and the text of this one is the single letter "z".
    scan.words = {QStringLiteral("z")};
    EXPECT_EQ(paths(ContentScan::run(scan).hits), QStringList{linked + QStringLiteral("/Documents/zurich notes.txt")});
}

// A file system mounted below the home (a drive, a share) is listed by its folder's name
// but never crawled: the bounded walk searches it.
TEST_F(SearchFailures, TheCrawlDoesNotEnterAFileSystemMountedBelowTheHome)
{
    const QString stick = home.folder(QStringLiteral("Drives/stick"));
    home.file(QStringLiteral("Documents/zebra at home.txt"), "z");
    // The mount is made in a private namespace, so the rest of the system does not see it. The
    // number returned tells what happened: 2 means the mount failed, 3 the database could not be
    // opened, 1 the counts were wrong and 0 success. No value at all means that a namespace could
    // not be had, and the test is skipped.
    const std::optional<int> code = PrivateMounts::run([&] {
        if (!PrivateMounts::tmpfs(PathText::encode(stick)))
            return 2;
        ByteNames::file(stick, "zebra on stick.txt", "z");
        // The worker is used directly, without SearchIndex, so that the crawl runs in this thread,
        // where the mount is visible.
        IndexWorker worker({database, {home.path()}, home.path(), -1, 60, 0});
        worker.start(); // the whole crawl runs here
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            return 3;
        const auto count = [db](const QString &path) {
            sqlite3_stmt *statement = nullptr;
            const QByteArray bytes = PathText::encode(path);
            // The path is bound as a blob because SQLite never treats a blob and a text as equal,
            // even with the same bytes. An error gives -1, which cannot be mistaken for a count of
            // 0.
            sqlite3_prepare_v2(db, "SELECT count(*) FROM entries WHERE path = ?1", -1, &statement, nullptr);
            sqlite3_bind_blob(statement, 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            const int n = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
            sqlite3_finalize(statement);
            return n;
        };
        const int atHome = count(home.path(QStringLiteral("Documents/zebra at home.txt")));
        const int mountPoint = count(stick);
        const int onStick = count(stick + QStringLiteral("/zebra on stick.txt"));
        sqlite3_close(db);
        worker.abort();
        worker.stop();
        // The file at home and the mount point itself have one row each; the file on the stick has
        // none.
        if (atHome != 1 || mountPoint != 1 || onStick != 0) {
            std::fprintf(stderr, "home %d, mount point %d, on the stick %d\n", atHome, mountPoint, onStick);
            return 1;
        }
        return 0;
    });
    if (!code)
        GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(*code, 0);
}

TEST_F(SearchFailures, FoldersOnAnotherFileSystemBelowTheHomeAreNotCovered)
{
    const QString stick = home.folder(QStringLiteral("Drives/stick"));
    SearchIndex::Options o = options();
    // The list of mount points is supplied by the test, so no real mount or privilege is needed.
    o.mountPoints = [stick] { return QStringList{QStringLiteral("/"), stick}; };
    auto index = started(o);
    EXPECT_TRUE(index->covers(home.path(QStringLiteral("Documents"))));
    // A folder that merely contains a mount point is still covered; the mount point and what lies
    // below it are not.
    EXPECT_TRUE(index->covers(home.path(QStringLiteral("Drives"))));
    EXPECT_FALSE(index->covers(stick));
    EXPECT_FALSE(index->covers(stick + QStringLiteral("/Photos")));
}

} // namespace
