#include "browser/search/SearchIndex.h"
#include "platform/Mover.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <sqlite3.h>

namespace {

class SearchIndexTest : public ::testing::Test {
protected:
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

    std::unique_ptr<SearchIndex> started(SearchIndex::Options options = {})
    {
        options.databasePath = database;
        options.roots = {home.path()};
        options.home = home.path();
        auto index = std::make_unique<SearchIndex>(options);
        index->start();
        const bool ready = QTest::qWaitFor([&] { return index->state() == SearchIndex::State::ready; }, 60000);
        EXPECT_TRUE(ready);
        return index;
    }

    QStringList names(const SearchIndex &index, IndexQuery query) const
    {
        QStringList out;
        for (const ComputerSearch::Hit &hit : index.find(query))
            out.append(hit.path.mid(home.path().size() + 1));
        out.sort();
        return out;
    }
    QStringList names(const SearchIndex &index, const QString &text) const
    {
        IndexQuery query;
        query.text = text;
        return names(index, query);
    }

    // Waits until the index has written a change and the look-up shows it.
    bool shows(SearchIndex &index, const QString &text, const QStringList &expected)
    {
        return QTest::qWaitFor([&] { return names(index, text) == expected; }, 20000);
    }

    TempHome home;
    QString database = home.path(QStringLiteral(".cache/quendo/search-index.sqlite"));
};

TEST_F(SearchIndexTest, FindsNamesFoldedWithTrigramsAndShortWords)
{
    auto index = started();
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
    EXPECT_EQ(index->entryCount(), 12) << "skipped folders hold nothing of the index";
}

TEST_F(SearchIndexTest, FiltersByPrefixKindDateAndFolder)
{
    home.file(QStringLiteral("Documents/old report.txt"), "o");
    TempHome::setModified(home.path(QStringLiteral("Documents/old report.txt")),
                          QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC));
    auto index = started();
    IndexQuery query;
    query.text = QStringLiteral("rep");
    query.match = IndexQuery::Match::prefix;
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
    query.under = home.path(QStringLiteral("Documents/Rep"));
    EXPECT_TRUE(names(*index, query).isEmpty()) << "a folder is not the start of another's name";
    query.under.clear();
    query.changedSince = QDateTime(QDate(2010, 1, 1), QTime(0, 0), Qt::UTC);
    EXPECT_FALSE(names(*index, query).contains(QStringLiteral("Documents/old report.txt")));
    query.changedSince.reset();
    EXPECT_TRUE(names(*index, query).contains(QStringLiteral("Documents/old report.txt")));
    query.limit = 2;
    EXPECT_EQ(index->find(query).size(), 2);
}

TEST_F(SearchIndexTest, TypedWordsNeverChangeWhatTheQueryDoes)
{
    home.file(QStringLiteral("Documents/say \"hi\" AND bye.txt"), "q");
    home.file(QStringLiteral("Documents/50% off_sale.txt"), "q");
    auto index = started();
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
        expected.sort();
        EXPECT_EQ(names(*index, c.text), expected) << c.text.toStdString();
    }
    EXPECT_EQ(SearchIndex::globPattern(QStringLiteral("a*b?[c]")), QStringLiteral("*a[*]b[?][[]c]*"));
    EXPECT_GT(index->entryCount(), 0);
}

TEST_F(SearchIndexTest, SeesCreatedRenamedAndDeletedEntries)
{
    auto index = started();
    home.file(QStringLiteral("Documents/fresh invoice.txt"), "i");
    EXPECT_TRUE(shows(*index, QStringLiteral("invoice"), {QStringLiteral("Documents/fresh invoice.txt")}));

    ASSERT_EQ(Mover::rename(home.path(QStringLiteral("Documents/fresh invoice.txt")), QStringLiteral("paid invoice.txt")), 0);
    EXPECT_TRUE(shows(*index, QStringLiteral("invoice"), {QStringLiteral("Documents/paid invoice.txt")}));

    const QString made = home.folder(QStringLiteral("Documents/New/Deep"));
    home.file(QStringLiteral("Documents/New/Deep/invoice copy.txt"), "c");
    EXPECT_TRUE(shows(*index, QStringLiteral("invoice"),
                      {QStringLiteral("Documents/New/Deep/invoice copy.txt"), QStringLiteral("Documents/paid invoice.txt")}));

    ASSERT_EQ(Mover::rename(home.path(QStringLiteral("Documents/New")), QStringLiteral("Moved")), 0);
    EXPECT_TRUE(shows(*index, QStringLiteral("invoice"),
                      {QStringLiteral("Documents/Moved/Deep/invoice copy.txt"), QStringLiteral("Documents/paid invoice.txt")}))
        << "a renamed folder's insides move with it";

    home.file(QStringLiteral("Documents/Moved/Deep/second invoice.txt"), "s");
    EXPECT_TRUE(shows(*index, QStringLiteral("second"), {QStringLiteral("Documents/Moved/Deep/second invoice.txt")}))
        << "the moved folder is watched under its new name";

    ASSERT_TRUE(QDir(home.path(QStringLiteral("Documents/Moved"))).removeRecursively());
    ASSERT_TRUE(QFile::remove(home.path(QStringLiteral("Documents/paid invoice.txt"))));
    EXPECT_TRUE(shows(*index, QStringLiteral("invoice"), {}));
    Q_UNUSED(made);
}

TEST_F(SearchIndexTest, RebuildsADamagedOrNewerDatabase)
{
    const struct {
        const char *what;
        std::function<void(const QString &)> spoil;
    } cases[] = {
        {"junk", [](const QString &path) {
             QDir().mkpath(QFileInfo(path).absolutePath());
             QFile file(path);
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
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(database + QLatin1String(suffix));
        c.spoil(database);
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
        auto index = started();
        EXPECT_EQ(names(*index, QStringLiteral("zurich")).size(), 1);
    }
    ASSERT_TRUE(QFile::remove(home.path(QStringLiteral("Documents/ZÜRICH trip.txt"))));
    home.file(QStringLiteral("Music/zurich song.ogg"), "s");
    auto index = started();
    EXPECT_TRUE(index->movedAside().isEmpty());
    EXPECT_EQ(names(*index, QStringLiteral("zurich")), QStringList{QStringLiteral("Music/zurich song.ogg")});
}

TEST_F(SearchIndexTest, LooksAgainAtFoldersItCannotWatch)
{
    SearchIndex::Options options;
    options.watchBudget = 0;
    options.rescanSeconds = 1;
    auto index = started(options);
    EXPECT_GT(index->unwatchedFolders(), 0);
    home.file(QStringLiteral("Music/late arrival.ogg"), "l");
    EXPECT_TRUE(shows(*index, QStringLiteral("arrival"), {QStringLiteral("Music/late arrival.ogg")}));
    EXPECT_TRUE(index->covers(home.path(QStringLiteral("Documents"))));
    EXPECT_FALSE(index->covers(home.path(QStringLiteral("Projects/app/node_modules"))));
    EXPECT_FALSE(index->covers(QStringLiteral("/media/stick")));
}

} // namespace

// Folders are looked up through an index of their own; a database of the same format made
// before that index existed gains it when opened, and is not rebuilt for it.
TEST_F(SearchIndexTest, AnIndexMadeBeforeGainsTheFolderIndex)
{
    {
        auto index = started();
    }
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(database).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "DROP INDEX entries_folders", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    auto index = started();
    EXPECT_TRUE(index->movedAside().isEmpty());
    IndexQuery query;
    query.text = QStringLiteral("report");
    query.kinds = LiveWalk::Kinds::folders;
    EXPECT_EQ(names(*index, query), (QStringList{QStringLiteral("Documents/Reports"), QStringLiteral("Projects/Report Drafts")}));
    db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(database).constData(), &db), SQLITE_OK);
    sqlite3_stmt *statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE name = 'entries_folders'", -1, &statement, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(statement, 0), 1);
    sqlite3_finalize(statement);
    sqlite3_close(db);
}
