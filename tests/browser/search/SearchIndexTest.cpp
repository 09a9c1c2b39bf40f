/*
 * Builds real file trees in a temporary home, runs a SearchIndex over them and compares what its
 * look-ups return with what is on the disk. Most tests go through the fixture, which writes the
 * files, starts an index and waits until it reports itself ready. Tests that change the disk
 * afterwards poll the look-up, because changes reach the index some time later. Those that concern
 * the stored form open the SQLite file directly, before an index starts, after it is gone or
 * beside it. The query builders and the reorder threshold are checked as plain functions, with no
 * disk involved.
 */
#include "browser/search/IndexSchema.h"
#include "browser/search/SearchIndex.h"
#include "platform/Mover.h"
#include "platform/WorkerPools.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QScopeGuard>
#include <QTest>

#include <sqlite3.h>

namespace {

// Shared ground for the tests: a temporary home that is both the index's root and the place of its
// database. The helpers give paths relative to that home, so expectations can be written as short
// constant strings.
class SearchIndexTest : public ::testing::Test {
protected:
    // Lays out the tree before an index exists, so the first crawl finds it. The names overlap on
    // purpose: "re" and "report" occur at the start, in the middle and in different case. The
    // copies under node_modules and .git must stay out of results, so a new name containing
    // "report" here changes the expectations of several tests.
    void SetUp() override
    {
        home.file(QStringLiteral("Documents/ZÜRICH trip.txt"), "x");
        home.file(QStringLiteral("Documents/report 2024.pdf"), "pdf");
        home.file(QStringLiteral("Documents/Reports/annual report.odt"), "odt");
        home.file(QStringLiteral("Documents/re.md"), "r");
        home.file(QStringLiteral("Music/are you there.mp3"), "m");
        home.file(QStringLiteral("Projects/app/node_modules/report.js"), "js");
        home.file(QStringLiteral("Projects/app/.git/report"), "git");
        home.file(QStringLiteral("Projects/app/main.cpp"), "c");
        home.folder(QStringLiteral("Projects/Report Drafts"));
    }

    // Starts an index on the fixture's home and returns once it is ready. Database, roots and home
    // are overwritten whatever the caller passed; other options, such as the watch budget, are
    // kept.
    std::unique_ptr<SearchIndex> started(SearchIndex::Options options = {})
    {
        options.databasePath = database;
        options.roots = {home.path()};
        options.home = home.path();
        auto index = std::make_unique<SearchIndex>(options);
        index->start();
        // qWaitFor keeps the event loop turning while it polls, for up to a minute. A timeout is
        // recorded as a failure but does not stop the test, so the caller still receives an index
        // that may not be ready.
        const bool ready = QTest::qWaitFor([&] { return index->state() == SearchIndex::State::ready; }, 60000);
        EXPECT_TRUE(ready);
        return index;
    }

    // Runs the query and cuts the home path and the slash after it from each hit: with a home of
    // "/tmp/h" (6 characters), "/tmp/h/Music" becomes "Music".
    QStringList names(const SearchIndex &index, IndexQuery query) const
    {
        QStringList out;
        for (const ComputerSearch::Hit &hit : index.find(query))
            out.append(hit.path.mid(home.path().size() + 1));
        // Sorting drops the order of the look-up, so tests about order must read the hits
        // themselves. The sort is by character code, capitals first: "Documents/Reports" comes
        // before "Documents/re.md", and expected lists must be written that way.
        out.sort();
        return out;
    }
    // The same look-up with a query's default match, kinds and limit.
    QStringList names(const SearchIndex &index, const QString &text) const
    {
        IndexQuery query;
        query.text = text;
        return names(index, query);
    }

    // Waits until the index has written a change and the look-up shows it.
    bool shows(SearchIndex &index, const QString &text, const QStringList &expected)
    {
        // The whole list must be equal, not just contain the expected names, so a stale entry
        // keeps the wait going until it fails after 20 seconds. The expected list has to be in
        // sorted order.
        return QTest::qWaitFor([&] { return names(index, text) == expected; }, 20000);
    }

    TempHome home;
    // Must be declared after home: members are initialised in order of declaration and this one
    // calls home.path. The file lies inside the indexed root, under a hidden folder.
    QString database = home.path(QStringLiteral(".cache/quendo/search-index.sqlite"));
};

TEST_F(SearchIndexTest, FindsNamesFoldedWithTrigramsAndShortWords)
{
    auto index = started();
    // Case and accents fold, so "ZURICH TRIP" meets "ZÜRICH trip". Words may come in another order
    // than in the name and may match inside a word: "report 24" finds "report 2024.pdf". Texts of
    // two characters are too short for a trigram and still have to match anywhere, as "re" does in
    // "there". A text of blanks finds nothing rather than everything.
    const struct {
        QString text;
        QStringList found;
    } cases[] = {
        {QStringLiteral("zürich"), {QStringLiteral("Documents/ZÜRICH trip.txt")}},
        {QStringLiteral("ZURICH TRIP"), {QStringLiteral("Documents/ZÜRICH trip.txt")}},
        {QStringLiteral("trip zur"), {QStringLiteral("Documents/ZÜRICH trip.txt")}},
        {QStringLiteral("epor"),
         {QStringLiteral("Documents/Reports"), QStringLiteral("Documents/Reports/annual report.odt"),
          QStringLiteral("Documents/report 2024.pdf"), QStringLiteral("Projects/Report Drafts")}},
        {QStringLiteral("report 24"), {QStringLiteral("Documents/report 2024.pdf")}},
        {QStringLiteral("re"),
         {QStringLiteral("Documents/Reports"), QStringLiteral("Documents/Reports/annual report.odt"),
          QStringLiteral("Documents/re.md"), QStringLiteral("Documents/report 2024.pdf"),
          QStringLiteral("Music/are you there.mp3"), QStringLiteral("Projects/Report Drafts")}},
        {QStringLiteral("mp"), {QStringLiteral("Music/are you there.mp3")}},
        {QStringLiteral("nothing like it"), {}},
        {QStringLiteral("   "), {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(names(*index, c.text), c.found) << c.text.toStdString();
    // Seven files and folders are counted under Documents and Music together with those two, then
    // Projects, app, main.cpp and Report Drafts, plus the Reports file. Neither node_modules and
    // .git themselves nor the hidden folder of the database add to the twelve.
    EXPECT_EQ(index->entryCount(), 12) << "skipped folders hold nothing of the index";
}

TEST_F(SearchIndexTest, FiltersByPrefixKindDateAndFolder)
{
    // Written and dated before the index starts, so the first crawl already reads the old time.
    home.file(QStringLiteral("Documents/old report.txt"), "o");
    TempHome::setModified(home.path(QStringLiteral("Documents/old report.txt")),
                          QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC));
    auto index = started();
    // One query object is changed step by step, so each check inherits the filters set before it
    // unless they are cleared.
    IndexQuery query;
    query.text = QStringLiteral("rep");
    query.match = IndexQuery::Match::prefix;
    // Prefix means the start of the entry's own name: "annual report.odt" and "old report.txt"
    // contain "rep" but do not begin with it, and lying in a folder called Reports does not count.
    EXPECT_EQ(names(*index, query),
              (QStringList{QStringLiteral("Documents/Reports"), QStringLiteral("Documents/report 2024.pdf"),
                           QStringLiteral("Projects/Report Drafts")}));
    query.match = IndexQuery::Match::contains;
    query.text = QStringLiteral("report");
    query.kinds = LiveWalk::Kinds::folders;
    EXPECT_EQ(names(*index, query), (QStringList{QStringLiteral("Documents/Reports"), QStringLiteral("Projects/Report Drafts")}));
    query.kinds = LiveWalk::Kinds::files;
    query.under = home.path(QStringLiteral("Documents/Reports"));
    EXPECT_EQ(names(*index, query), QStringList{QStringLiteral("Documents/Reports/annual report.odt")});
    // "Documents/Rep" is the start of the string "Documents/Reports" but no folder above anything,
    // so a plain comparison of path beginnings would wrongly let the report through.
    query.under = home.path(QStringLiteral("Documents/Rep"));
    EXPECT_TRUE(names(*index, query).isEmpty()) << "a folder is not the start of another's name";
    query.under.clear();
    // The old report is from 2001 and falls before this bound; once the bound is reset it must
    // come back, which shows that the date alone kept it out.
    query.changedSince = QDateTime(QDate(2010, 1, 1), QTime(0, 0), Qt::UTC);
    EXPECT_FALSE(names(*index, query).contains(QStringLiteral("Documents/old report.txt")));
    query.changedSince.reset();
    EXPECT_TRUE(names(*index, query).contains(QStringLiteral("Documents/old report.txt")));
    // Three files contain "report" at this point (the old one, the pdf and the odt), so a limit of
    // 2 really cuts the result.
    query.limit = 2;
    EXPECT_EQ(index->find(query).size(), 2);
}

// Inside a small folder among many newer matches elsewhere, a look-up still keeps the folder's
// newest: the walk gives way to reading the folder's own entries, the files in its subfolders too.
TEST_F(SearchIndexTest, ASmallFolderAmongManyNewerMatchesKeepsItsNewest)
{
    // The files in Big keep the time of their making and so are all newer than the three in Small,
    // which are dated 1, 2 and 3 June 2015.
    const QDateTime old(QDate(2015, 6, 1), QTime(9, 0), Qt::UTC);
    for (int i = 0; i < 3000; ++i)
        home.file(QStringLiteral("Big/budget %1.txt").arg(i), "b");
    const QStringList small{QStringLiteral("Small/budget a.txt"), QStringLiteral("Small/Inner/budget b.txt"),
                            QStringLiteral("Small/budget c.txt")};
    for (int i = 0; i < small.size(); ++i)
        TempHome::setModified(home.file(small.at(i), "s"), old.addDays(i));
    // Making a file in Inner updated that folder's own time, so it is set back after the files are
    // there.
    TempHome::setModified(home.path(QStringLiteral("Small/Inner")), old);
    auto index = started();
    // Two, four and six characters: the first is too short for a trigram, the others are not, and
    // each must give the same answer.
    for (const char *typed : {"ud", "udge", "budget"}) {
        IndexQuery query;
        query.text = QString::fromUtf8(typed);
        query.kinds = LiveWalk::Kinds::files;
        query.under = home.path(QStringLiteral("Small"));
        query.limit = 2;
        QStringList found;
        // The hits are left in the order of the look-up, because newest first is part of what is
        // checked. With a limit of 2, "budget c" and then "budget b" from the subfolder remain,
        // and "budget a", the oldest, drops out.
        for (const ComputerSearch::Hit &hit : index->find(query))
            found.append(hit.path.mid(home.path().size() + 1));
        EXPECT_EQ(found, (QStringList{small.at(2), small.at(1)})) << typed;
    }
}

// Quotes, operators, column names and wildcards that mean something to SQL, LIKE, GLOB or
// full-text queries must be searched for as plain characters.
TEST_F(SearchIndexTest, TypedWordsNeverChangeWhatTheQueryDoes)
{
    home.file(QStringLiteral("Documents/say \"hi\" AND bye.txt"), "q");
    home.file(QStringLiteral("Documents/50% off_sale.txt"), "q");
    auto index = started();
    // "OR" finds names with the letters "or", as in "report", and "rep*" finds nothing because no
    // name holds a star. "%" and "_" would match nearly everything as wildcards; here they find
    // the one name that contains them.
    const struct {
        QString text;
        QStringList found;
    } cases[] = {
        {QStringLiteral("\"hi\""), {QStringLiteral("Documents/say \"hi\" AND bye.txt")}},
        {QStringLiteral("\""), {QStringLiteral("Documents/say \"hi\" AND bye.txt")}},
        {QStringLiteral("AND"), {QStringLiteral("Documents/say \"hi\" AND bye.txt")}},
        {QStringLiteral("OR"), {QStringLiteral("Documents/report 2024.pdf"), QStringLiteral("Documents/Reports"),
                                QStringLiteral("Documents/Reports/annual report.odt"), QStringLiteral("Projects/Report Drafts")}},
        {QStringLiteral("rep*"), {}},
        {QStringLiteral("NEAR(report"), {}},
        {QStringLiteral("folded:report"), {}},
        {QStringLiteral("%"), {QStringLiteral("Documents/50% off_sale.txt")}},
        {QStringLiteral("_"), {QStringLiteral("Documents/50% off_sale.txt")}},
        {QStringLiteral("'); DROP TABLE entries; --"), {}},
    };
    for (const auto &c : cases) {
        QStringList expected = c.found;
        // These lists are not written in sorted order, while names() returns its result sorted.
        expected.sort();
        EXPECT_EQ(names(*index, c.text), expected) << c.text.toStdString();
    }
    // Each of *, ? and [ is wrapped in brackets so that GLOB takes it literally. The closing
    // bracket needs nothing, since it only has a meaning after an open one. The outer stars allow
    // the text anywhere in the name.
    EXPECT_EQ(SearchIndex::globPattern(QStringLiteral("a*b?[c]")), QStringLiteral("*a[*]b[?][[]c]*"));
    // The DROP TABLE text was only searched for: the entries are still there.
    EXPECT_GT(index->entryCount(), 0);
}

// Every change is made while the index runs, and each wait ends before the next change begins, so
// a step starts from a state the index has already shown.
TEST_F(SearchIndexTest, SeesCreatedRenamedAndDeletedEntries)
{
    auto index = started();
    home.file(QStringLiteral("Documents/fresh invoice.txt"), "i");
    EXPECT_TRUE(shows(*index, QStringLiteral("invoice"), {QStringLiteral("Documents/fresh invoice.txt")}));

    ASSERT_EQ(Mover::rename(home.path(QStringLiteral("Documents/fresh invoice.txt")), QStringLiteral("paid invoice.txt")), 0);
    EXPECT_TRUE(shows(*index, QStringLiteral("invoice"), {QStringLiteral("Documents/paid invoice.txt")}));

    // Two levels of folders and a file are made with no wait between them, so the file may be
    // there before the index knows its folder. It must be found all the same.
    const QString made = home.folder(QStringLiteral("Documents/New/Deep"));
    home.file(QStringLiteral("Documents/New/Deep/invoice copy.txt"), "c");
    EXPECT_TRUE(shows(*index, QStringLiteral("invoice"),
                      {QStringLiteral("Documents/New/Deep/invoice copy.txt"), QStringLiteral("Documents/paid invoice.txt")}));

    // Only the top folder is renamed. Nothing happens to the file inside, yet the path stored for
    // it has to change.
    ASSERT_EQ(Mover::rename(home.path(QStringLiteral("Documents/New")), QStringLiteral("Moved")), 0);
    EXPECT_TRUE(shows(*index, QStringLiteral("invoice"),
                      {QStringLiteral("Documents/Moved/Deep/invoice copy.txt"), QStringLiteral("Documents/paid invoice.txt")}))
        << "a renamed folder's insides move with it";

    home.file(QStringLiteral("Documents/Moved/Deep/second invoice.txt"), "s");
    EXPECT_TRUE(shows(*index, QStringLiteral("second"), {QStringLiteral("Documents/Moved/Deep/second invoice.txt")}))
        << "the moved folder is watched under its new name";

    // Removes a folder with its contents and a single file; the entries of both must go, leaving
    // no match at all.
    ASSERT_TRUE(QDir(home.path(QStringLiteral("Documents/Moved"))).removeRecursively());
    ASSERT_TRUE(QFile::remove(home.path(QStringLiteral("Documents/paid invoice.txt"))));
    EXPECT_TRUE(shows(*index, QStringLiteral("invoice"), {}));
    Q_UNUSED(made);
}

TEST_F(SearchIndexTest, RebuildsADamagedOrNewerDatabase)
{
    // Each case puts an unusable file where the database belongs, before the index opens it.
    const struct {
        const char *what;
        std::function<void(const QString &)> spoil;
    } cases[] = {
        {"junk", [](const QString &path) {
             QDir().mkpath(QFileInfo(path).absolutePath());
             QFile file(path);
             // A fatal assertion in a lambda leaves only the lambda, not the test around it.
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(QByteArray(8192, 'j'));
         }},
        {"newer format", [](const QString &path) {
             QDir().mkpath(QFileInfo(path).absolutePath());
             sqlite3 *db = nullptr;
             ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
             sqlite3_exec(db, "CREATE TABLE future(x); PRAGMA user_version=99;", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
    };
    for (const auto &c : cases) {
        // The -wal and -shm files belong to one particular database. Left over from the previous
        // round, they could be applied to the new file, so all three go together. The previous
        // index is already destroyed here, at the end of its round.
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(database + QLatin1String(suffix));
        c.spoil(database);
        // Read before the index starts, because afterwards another database stands at this path.
        const QByteArray before = [&] {
            QFile file(database);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        auto index = started();
        EXPECT_EQ(names(*index, QStringLiteral("zurich")), QStringList{QStringLiteral("Documents/ZÜRICH trip.txt")})
            << c.what;
        ASSERT_FALSE(index->movedAside().isEmpty()) << c.what;
        QFile aside(index->movedAside());
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly)) << c.what;
        EXPECT_EQ(aside.readAll(), before) << c.what << ": the old file is kept as it was";
    }
}

TEST_F(SearchIndexTest, ReopensItsDatabaseAndCatchesUpWithTheDisk)
{
    {
        // The inner block destroys the index, so the changes that follow happen while nobody is
        // watching.
        auto index = started();
        EXPECT_EQ(names(*index, QStringLiteral("zurich")).size(), 1);
    }
    ASSERT_TRUE(QFile::remove(home.path(QStringLiteral("Documents/ZÜRICH trip.txt"))));
    home.file(QStringLiteral("Music/zurich song.ogg"), "s");
    auto index = started();
    // An empty path means the old database was accepted and not replaced. The look-up after it
    // needs both halves of the catching up: the deleted file gone and the new one present.
    EXPECT_TRUE(index->movedAside().isEmpty());
    EXPECT_EQ(names(*index, QStringLiteral("zurich")), QStringList{QStringLiteral("Music/zurich song.ogg")});
}

TEST_F(SearchIndexTest, LooksAgainAtFoldersItCannotWatch)
{
    SearchIndex::Options options;
    // With no watches to spend, a new file can only be noticed by looking again, here after a
    // second, well within the 20 seconds that shows() waits.
    options.watchBudget = 0;
    options.rescanSeconds = 1;
    auto index = started(options);
    EXPECT_GT(index->unwatchedFolders(), 0);
    home.file(QStringLiteral("Music/late arrival.ogg"), "l");
    EXPECT_TRUE(shows(*index, QStringLiteral("arrival"), {QStringLiteral("Music/late arrival.ogg")}));
    // Covered means inside a root and not in a skipped folder: Documents is, node_modules is not
    // although it lies under the root, and a path outside the home is not.
    EXPECT_TRUE(index->covers(home.path(QStringLiteral("Documents"))));
    EXPECT_FALSE(index->covers(home.path(QStringLiteral("Projects/app/node_modules"))));
    EXPECT_FALSE(index->covers(QStringLiteral("/media/stick")));
}

} // namespace

// A database whose first crawl was cut off holds nothing worth keeping: it is started again,
// not moved aside; a database of an earlier format is kept aside and built anew.
TEST_F(SearchIndexTest, AnUnfinishedFirstCrawlOrAnEarlierFormatIsBuiltAnew)
{
    // The version number alone decides between the two cases; the contents planted in the file are
    // the same.
    const struct {
        const char *what;
        int version;
        bool keptAside;
    } cases[] = {
        {"unfinished", IndexSchema::kUnfinished, false},
        {"earlier format", IndexSchema::kFormat - 1, true},
    };
    for (const auto &c : cases) {
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(database + QLatin1String(suffix));
        QDir().mkpath(QFileInfo(database).absolutePath());
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(database).constData(), &db), SQLITE_OK);
        const QByteArray spoil = "CREATE TABLE entries(id INTEGER PRIMARY KEY, path BLOB); "
                                 "INSERT INTO entries(path) VALUES ('/nowhere/zurich ghost'); PRAGMA user_version="
            + QByteArray::number(c.version) + ";";
        ASSERT_EQ(sqlite3_exec(db, spoil.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        auto index = started();
        EXPECT_EQ(names(*index, QStringLiteral("zurich")), QStringList{QStringLiteral("Documents/ZÜRICH trip.txt")})
            << c.what;
        EXPECT_EQ(!index->movedAside().isEmpty(), c.keptAside) << c.what;
        // A second connection reads the stored version while the index is still open. Once the
        // index is ready the file must carry the current format, or the next start would treat it
        // as unfinished or old again.
        db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(database).constData(), &db), SQLITE_OK);
        sqlite3_stmt *statement = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &statement, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(statement, 0), IndexSchema::kFormat) << c.what;
        sqlite3_finalize(statement);
        sqlite3_close(db);
    }
}

// The newest come first whatever order they were crawled or changed in: a file written again
// moves to the front, one given an older time moves back, a folder made later is found among
// folders, and entries changed in the same millisecond each keep a place of their own.
TEST_F(SearchIndexTest, ChangesMoveEntriesInTheOrderOfTheNewest)
{
    // Ledger 0 to 4 are dated one day apart from 1 March 2020, so a higher number is newer until
    // the test changes some of them.
    const QDateTime start(QDate(2020, 3, 1), QTime(8, 0), Qt::UTC);
    for (int i = 0; i < 5; ++i)
        TempHome::setModified(home.file(QStringLiteral("Ledger/ledger %1.txt").arg(i), "l"), start.addDays(i));
    // Forty files share one time exactly, so the time alone cannot tell their places apart.
    const QDateTime same(QDate(2019, 5, 5), QTime(5, 5), Qt::UTC);
    for (int i = 0; i < 40; ++i)
        TempHome::setModified(home.file(QStringLiteral("Twins/twin %1.txt").arg(i), "t"), same);
    auto index = started();
    // Returns the hits in the order of the look-up, unlike names(), which sorts them.
    const auto newest = [&](const QString &text, int limit, LiveWalk::Kinds kinds = LiveWalk::Kinds::files,
                            IndexQuery::Match match = IndexQuery::Match::contains) {
        IndexQuery query;
        query.text = text;
        query.limit = limit;
        query.kinds = kinds;
        query.match = match;
        QStringList out;
        for (const ComputerSearch::Hit &hit : index->find(query))
            out.append(hit.path.mid(home.path().size() + 1));
        return out;
    };
    EXPECT_EQ(newest(QStringLiteral("ledger"), 2),
              (QStringList{QStringLiteral("Ledger/ledger 4.txt"), QStringLiteral("Ledger/ledger 3.txt")}));

    // Written now: the newest of all.
    {
        // The block closes the file before the wait begins, so the added text is written out and
        // the file's time has changed.
        QFile file(home.path(QStringLiteral("Ledger/ledger 1.txt")));
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("more");
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return newest(QStringLiteral("ledger"), 1) == QStringList{QStringLiteral("Ledger/ledger 1.txt")}; }, 20000));
    // Given a time before every other: the last.
    TempHome::setModified(home.path(QStringLiteral("Ledger/ledger 4.txt")), start.addYears(-1));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        // Ledger 1 was written just now, 3, 2 and 0 keep their days in March 2020, and 4 now
        // stands at March 2019.
        return newest(QStringLiteral("ledger"), 5)
            == QStringList{QStringLiteral("Ledger/ledger 1.txt"), QStringLiteral("Ledger/ledger 3.txt"),
                           QStringLiteral("Ledger/ledger 2.txt"), QStringLiteral("Ledger/ledger 0.txt"),
                           QStringLiteral("Ledger/ledger 4.txt")};
    }, 20000));
    EXPECT_EQ(newest(QStringLiteral("ledger"), 2),
              (QStringList{QStringLiteral("Ledger/ledger 1.txt"), QStringLiteral("Ledger/ledger 3.txt")}))
        << "the one moved back stands out of place and never takes a newer one's place";
    // Every form of the walk (along the dates, the first two characters, the trigrams) keeps the newest.
    const struct {
        // No file outside Ledger meets any of these texts, so each length and each kind of match
        // must give the same two files.
        const char *typed;
        IndexQuery::Match match;
    } walks[] = {{"l", IndexQuery::Match::prefix},  {"le", IndexQuery::Match::prefix},
                 {"led", IndexQuery::Match::prefix}, {"ledger", IndexQuery::Match::prefix},
                 {"le", IndexQuery::Match::contains}, {"edg", IndexQuery::Match::contains}};
    for (const auto &walk : walks)
        EXPECT_EQ(newest(QString::fromUtf8(walk.typed), 2, LiveWalk::Kinds::files, walk.match),
                  (QStringList{QStringLiteral("Ledger/ledger 1.txt"), QStringLiteral("Ledger/ledger 3.txt")}))
            << walk.typed;

    // The exact name first, then the newest.
    home.folder(QStringLiteral("Old ledgers"));
    // Dated 2020, while the archive folder made next is new. Expected are "Ledger", which equals
    // the typed text once folded, then the new archive, then this older one.
    TempHome::setModified(home.path(QStringLiteral("Old ledgers")), start);
    home.folder(QStringLiteral("Ledger/ledger archive"));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return newest(QStringLiteral("ledger"), 5, LiveWalk::Kinds::folders)
            == QStringList{QStringLiteral("Ledger"), QStringLiteral("Ledger/ledger archive"), QStringLiteral("Old ledgers")};
    }, 20000)) << newest(QStringLiteral("ledger"), 5, LiveWalk::Kinds::folders).join(u'|').toStdString();

    // Twins made in one millisecond, from the first crawl and after it.
    for (int i = 40; i < 80; ++i)
        TempHome::setModified(home.file(QStringLiteral("Twins/twin %1.txt").arg(i), "t"), same);
    // 40 from the first crawl and 40 seen later, with a limit high enough to cut nothing.
    EXPECT_TRUE(QTest::qWaitFor([&] { return newest(QStringLiteral("twin"), 200).size() == 80; }, 20000));
    QStringList twins = newest(QStringLiteral("twin"), 200);
    // A count of 80 could also come from one entry listed twice and another lost; taking out
    // duplicates rules that out.
    twins.removeDuplicates();
    EXPECT_EQ(twins.size(), 80);
}

// The trigram query names each trigram that covers the words, quoted, with the text's own
// quotes doubled: nothing typed becomes the query's syntax.
TEST(SearchIndexQuery, TrigramsCoverEveryWordAndKeepTheirText)
{
    // Trigrams step on by three and the last one is set back to end with the word: "abcdefg" gives
    // abc, def and then efg. One already named is not repeated, as with "say" in "sayso". Length
    // is counted in whole characters, not UTF-16 units: two emoji are four units but too short,
    // and words under three characters add nothing, so the query can be empty.
    const struct {
        QStringList words;
        QString query;
    } cases[] = {
        {{QStringLiteral("abc")}, QStringLiteral("\"abc\"")},
        {{QStringLiteral("abcd")}, QStringLiteral("\"abc\" \"bcd\"")},
        {{QStringLiteral("abcdefg")}, QStringLiteral("\"abc\" \"def\" \"efg\"")},
        {{QStringLiteral("a\"b c")}, QStringLiteral("\"a\"\"b\" \"b c\"")},
        {{QStringLiteral("say"), QStringLiteral("sayso")}, QStringLiteral("\"say\" \"yso\"")},
        {{QStringLiteral("x😀yz")}, QStringLiteral("\"x😀y\" \"😀yz\"")},
        {{QStringLiteral("ab"), QStringLiteral("😀😀")}, QString()},
        {{QStringLiteral("or*"), QStringLiteral("near(")}, QStringLiteral("\"or*\" \"nea\" \"ar(\"")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SearchIndex::trigramQuery(c.words), c.query) << c.words.join(u'|').toStdString();
}

// Making the order again puts every misplaced entry in its place: the places follow the
// times, newest first, and every name is still found through the trigram tables.
TEST_F(SearchIndexTest, MakingTheOrderAgainPutsEveryEntryInItsPlace)
{
    // Rolls 0 to 5 are dated from 1 June 2021, one day apart; the unpacked ones get the same days
    // of 2020.
    const QDateTime start(QDate(2021, 6, 1), QTime(8, 0), Qt::UTC);
    for (int i = 0; i < 6; ++i)
        TempHome::setModified(home.file(QStringLiteral("Rolls/roll %1.txt").arg(i), "r"), start.addDays(i));
    {
        auto index = started();
        // Unpacked with old dates after the crawl: after every other entry, out of place.
        for (int i = 0; i < 6; ++i)
            TempHome::setModified(home.file(QStringLiteral("Unpacked/roll old %1.txt").arg(i), "o"), start.addYears(-1).addDays(i));
        IndexQuery query;
        query.text = QStringLiteral("roll");
        query.kinds = LiveWalk::Kinds::files;
        query.limit = 3;
        const QStringList newest{QStringLiteral("Rolls/roll 5.txt"), QStringLiteral("Rolls/roll 4.txt"), QStringLiteral("Rolls/roll 3.txt")};
        // Both conditions are waited for together. A limit of 20 shows whether all 12 files have
        // arrived; the limit of 3 then checks the order, which may be wrong for a moment while a
        // new file still has the time of its making.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            query.limit = 20;
            const bool all = index->find(query).size() == 12;
            query.limit = 3;
            QStringList got;
            for (const ComputerSearch::Hit &hit : index->find(query))
                got.append(hit.path.mid(home.path().size() + 1));
            return all && got == newest;
        }, 20000)) << "entries out of place never take the places of newer ones";
    }
    // The index was destroyed with the block above, so this connection has the database to itself
    // while it rewrites the order.
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(database).constData(), &db), SQLITE_OK);
    // Gives the first column of the first row, or -1 when there is none, so a failed query cannot
    // pass for a count of 0. It uses EXPECT because a fatal assertion cannot stand in a function
    // that returns a value.
    const auto number = [&](const char *sql) {
        sqlite3_stmt *statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), SQLITE_OK) << sql;
        const qint64 n = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
        sqlite3_finalize(statement);
        return n;
    };
    // In time order where each is in its place: no older entry in place after a newer one.
    const char *outOfOrder = "SELECT count(*) FROM entries a JOIN entries b ON b.recency > a.recency "
                             "WHERE a.misplaced = 0 AND b.misplaced = 0 AND b.modified < a.modified";
    // The six unpacked files are marked as misplaced. The check after this one leaves marked
    // entries out, so it holds before the reordering as well as after it.
    EXPECT_EQ(number("SELECT count(*) FROM entries WHERE misplaced = 1"), 6);
    EXPECT_EQ(number(outOfOrder), 0);
    // The caller opens and commits the transaction around reorder(), so the rewritten places take
    // effect together.
    ASSERT_EQ(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(IndexSchema::reorder(db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(number("SELECT count(*) FROM entries WHERE misplaced = 1"), 0);
    EXPECT_EQ(number(outOfOrder), 0);
    // Places run from 1 up to the number of entries, with the newest at the high end.
    EXPECT_EQ(number("SELECT count(*) FROM entries WHERE recency < 1 OR recency > (SELECT count(*) FROM entries)"), 0)
        << "the places are dense again";
    // Trigrams side by side must all occur, so this matches names containing both parts of "roll":
    // the 12 files and the folder Rolls, but not Unpacked.
    EXPECT_EQ(number("SELECT count(*) FROM names WHERE names MATCH '\"rol\" \"oll\"'"), 13) << "12 files and their folder";
    sqlite3_close(db);

    // Reopened, the index reads the new order.
    auto index = started();
    IndexQuery query;
    query.text = QStringLiteral("roll old");
    query.limit = 1;
    ASSERT_EQ(index->find(query).size(), 1);
    // Roll old 5, dated 6 June 2020, is the newest of the six that hold both words.
    EXPECT_EQ(index->find(query).first().path, home.path(QStringLiteral("Unpacked/roll old 5.txt")));

    // The limit is neither a fixed count nor a fixed share: 4001 of 10000 is enough but 60000 of a
    // million is not, while 70000 of a million (7 percent) is enough and 4000 of 10000 (40
    // percent) is not.
    const struct {
        qint64 misplaced, entries;
        bool reorders;
    } thresholds[] = {{10, 100, false}, {4000, 10000, false}, {4001, 10000, true}, {60000, 1000000, false},
                      {70000, 1000000, true}};
    for (const auto &t : thresholds)
        EXPECT_EQ(IndexSchema::wantsReorder(t.misplaced, t.entries), t.reorders) << t.misplaced << " of " << t.entries;
}

// A file system mounted inside a root (a drive, a share that may not answer) is listed by
// its name and never looked into, nor is its mount point looked at: the mount table says
// it is one, not a stat that could wait on it for good.
TEST_F(SearchIndexTest, AFileSystemMountedInsideIsListedByNameAndNeverLookedInto)
{
    // On the disk this is an ordinary folder with a readable file. Only the table written below
    // calls it a mount, so finding "inside" would show that the table was not heeded.
    home.file(QStringLiteral("Mounts/drive/inside.txt"), "on the drive");
    const QString table = home.path(QStringLiteral(".mountinfo"));
    QFile file(table);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Two lines in the form of Linux's mountinfo: the fifth field is the mount point and the type
    // follows the lone dash. The first line mounts the root, the second the drive folder.
    file.write("1 0 8:1 / / rw - ext4 /dev/sda1 rw\n40 1 0:40 / " + home.path(QStringLiteral("Mounts/drive")).toUtf8()
               + " rw - fuse.share share rw\n");
    file.close();
    // Has to come after the file is closed, so its text is on the disk, and before the index
    // starts, so the first crawl goes by this table.
    WorkerPools::useMountTable(table);
    // The table is set for the whole process, so it is put back even if the test stops early. The
    // index is declared later and therefore destroyed first, while this table still applies.
    const auto back = qScopeGuard([] { WorkerPools::useMountTable({}); });
    auto index = started();
    EXPECT_EQ(names(*index, QStringLiteral("drive")), QStringList{QStringLiteral("Mounts/drive")});
    EXPECT_TRUE(names(*index, QStringLiteral("inside")).isEmpty());
}
