/*
 * Checks that a file search gives the same hits whether names come from a started index or from a
 * walk of the disk. A request is built from paths relative to a temporary home, indexFor says
 * whether and for which folders the index can answer, and that answer goes to byName or
 * byNameAndText; an empty answer makes them walk instead. Hits are cut back to relative paths
 * before they are compared with a table. The fixture writes its files before it starts the index,
 * so both ways see the same tree.
 */
#include "browser/search/FileSearch.h"
#include "support/StartedIndex.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

class FileSearchTest : public ::testing::Test {
protected:
    FileSearchTest()
    {
        // The names are picked around "re": re.md and report.txt start with it, core.txt and
        // figures.csv only hold it inside. "figures" is in the name of one file and in the text of
        // another, and "yearly" is only in texts.
        home.file(QStringLiteral("Docs/report.txt"), "the yearly figures");
        home.file(QStringLiteral("Docs/re.md"), "nothing");
        home.file(QStringLiteral("Docs/core.txt"), "nothing");
        home.file(QStringLiteral("Docs/figures.csv"), "1,2");
        home.file(QStringLiteral("Docs/deep/notes.txt"), "yearly notes");
        home.file(QStringLiteral("Other/report old.txt"), "nothing");
        home.folder(QStringLiteral("Other/Reports"));
        index = startedIndex(home);
    }

    FileSearch::Request request(const QString &text, const QStringList &folders = {}) const
    {
        FileSearch::Request made;
        made.text = text;
        for (const QString &folder : folders)
            made.folders << home.path(folder);
        made.home = home.path();
        return made;
    }
    // Cuts the home and its slash off each path. With sorted false the order of the hits is kept,
    // for checks where the order itself counts.
    QStringList relative(const QList<ComputerSearch::Hit> &hits, bool sorted = true) const
    {
        QStringList out;
        for (const ComputerSearch::Hit &hit : hits)
            out << hit.path.mid(home.path().size() + 1);
        // The sort is by character code, so "Other/Reports" comes before "Other/report old.txt";
        // the expected lists must be written in that order.
        if (sorted)
            out.sort();
        return out;
    }

    TempHome home;
    std::unique_ptr<SearchIndex> index;
};

TEST_F(FileSearchTest, NamesComeFromTheIndexWhereItHoldsTheFolderElseFromAWalkAlike)
{
    const struct {
        const char *text;
        QStringList folders;
        LiveWalk::Kinds kinds;
        bool shortWordsAtStart;
        QStringList found;
    } cases[] = {
        {"report", {}, LiveWalk::Kinds::files, false, {"Docs/report.txt", "Other/report old.txt"}},
        {"REPORT", {"Docs"}, LiveWalk::Kinds::files, false, {"Docs/report.txt"}},
        {"report", {"Docs", "Other"}, LiveWalk::Kinds::any, false, {"Docs/report.txt", "Other/Reports", "Other/report old.txt"}},
        {"report", {}, LiveWalk::Kinds::folders, false, {"Other/Reports"}},
        // A word too short for the index's trigrams: at the start of names, or anywhere.
        {"re", {"Docs"}, LiveWalk::Kinds::files, true, {"Docs/re.md", "Docs/report.txt"}},
        {"re", {"Docs"}, LiveWalk::Kinds::files, false,
         {"Docs/core.txt", "Docs/figures.csv", "Docs/re.md", "Docs/report.txt"}},
        {"zzz", {}, LiveWalk::Kinds::any, false, {}},
        {"  ", {}, LiveWalk::Kinds::any, false, {}},
    };
    for (const auto &c : cases) {
        FileSearch::Request asked = request(QString::fromUtf8(c.text), c.folders);
        asked.kinds = c.kinds;
        asked.shortWordsAtStart = c.shortWordsAtStart;
        const FileSearch::IndexAnswer indexed = FileSearch::indexFor(index.get(), asked.folders, home.path());
        // Without a lookup byName would walk the disk, and the check named "from the index" would
        // pass without having used it.
        ASSERT_TRUE(indexed.lookup.has_value()) << c.text;
        EXPECT_EQ(relative(FileSearch::byName(asked, indexed)), c.found) << c.text << " from the index";
        EXPECT_EQ(relative(FileSearch::byName(asked, {})), c.found) << c.text << " from the walk";
    }
    // A caller that walks the names itself gets none where the index cannot answer.
    FileSearch::Request unwalked = request(QStringLiteral("report"));
    unwalked.walksUnindexed = false;
    EXPECT_TRUE(FileSearch::byName(unwalked, {}).isEmpty());
    EXPECT_EQ(relative(FileSearch::byName(unwalked, FileSearch::indexFor(index.get(), {}, home.path()))),
              (QStringList{"Docs/report.txt", "Other/report old.txt"}));
}

TEST_F(FileSearchTest, NamesThenTheWordsInsideAndOnlyWordsLongEnoughAreReadFor)
{
    const struct {
        const char *text;
        QStringList folders;
        QStringList byName; // first, in this order
        QStringList byText; // then these
    } cases[] = {
        {"figures", {}, {"Docs/figures.csv"}, {"Docs/report.txt"}},
        {"yearly", {"Docs"}, {}, {"Docs/deep/notes.txt", "Docs/report.txt"}},
        {"yearly", {"Other"}, {}, {}},
        {"yearly figures", {"Docs", "Other"}, {}, {"Docs/report.txt"}},
        // Every text holds a two-letter word somewhere: names only.
        {"ly", {}, {}, {}},
        {"re", {"Docs"}, {"Docs/re.md", "Docs/report.txt"}, {}},
    };
    for (const auto &c : cases) {
        FileSearch::Request asked = request(QString::fromUtf8(c.text), c.folders);
        asked.shortWordsAtStart = true;
        for (const bool fromIndex : {true, false}) {
            SCOPED_TRACE(std::string(c.text) + (fromIndex ? " from the index" : " from the walk"));
            const FileSearch::IndexAnswer indexed =
                fromIndex ? FileSearch::indexFor(index.get(), asked.folders, home.path()) : FileSearch::IndexAnswer{};
            // Optional, because an empty list is a valid answer: for "yearly" the callback must be
            // called with no names, which differs from not being called.
            std::optional<QList<ComputerSearch::Hit>> named;
            const QStringList all =
                relative(FileSearch::byNameAndText(asked, indexed, [&](const auto &names) { named = names; }), false);
            ASSERT_TRUE(named.has_value()) << "the names are told before the files are read";
            QStringList names = relative(*named);
            EXPECT_EQ(names, QStringList(c.byName));
            // The first part of the full result must repeat the names in the very order they were
            // told. "figures" gives one name, so the rest starts at position 1 with
            // Docs/report.txt.
            EXPECT_EQ(all.mid(0, names.size()), relative(*named, false));
            QStringList rest = all.mid(names.size());
            rest.sort();
            EXPECT_EQ(rest, c.byText);
        }
    }
    // One longer word is enough to have the files read; for two-letter words alone, or blank text,
    // they are not read.
    EXPECT_TRUE(FileSearch::readsText(QStringLiteral("ly figures")));
    EXPECT_FALSE(FileSearch::readsText(QStringLiteral("ly fi")));
    EXPECT_FALSE(FileSearch::readsText(QStringLiteral(" ")));
}

TEST_F(FileSearchTest, ACancelledSearchGivesNothing)
{
    // Set before the search begins, so neither hits nor the callback may come through, with or
    // without an index.
    std::atomic_bool cancelled = true;
    FileSearch::Request asked = request(QStringLiteral("report"));
    asked.cancelled = &cancelled;
    bool told = false;
    EXPECT_TRUE(FileSearch::byNameAndText(asked, {}, [&](const auto &) { told = true; }).isEmpty());
    EXPECT_FALSE(told);
    EXPECT_TRUE(FileSearch::byNameAndText(asked, FileSearch::indexFor(index.get(), {}, home.path())).isEmpty());
    EXPECT_TRUE(FileSearch::byText(asked).isEmpty());
}

TEST(FileSearchIndex, AnIndexThatIsNotThereOrDoesNotHoldTheFolderAnswersNothing)
{
    TempHome home;
    EXPECT_FALSE(FileSearch::indexFor(nullptr, {}, home.path()).lookup);
    SearchIndex::Options options;
    options.databasePath = home.path(QStringLiteral("index.sqlite"));
    options.roots = {home.folder(QStringLiteral("Indexed"))};
    options.home = home.path();
    SearchIndex index(options);
    // Having the folder among its roots is not enough: an index that has not been started gives no
    // lookup for it.
    EXPECT_FALSE(FileSearch::indexFor(&index, {home.path(QStringLiteral("Indexed"))}, home.path()).lookup) << "not started";
    index.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return index.state() == SearchIndex::State::ready; }, 60000));
    // One folder inside the roots and one outside still give a lookup; covered names just the
    // first, so a caller can tell which folder is left to walk.
    const FileSearch::IndexAnswer answer =
        FileSearch::indexFor(&index, {home.path(QStringLiteral("Indexed")), home.folder(QStringLiteral("Elsewhere"))}, home.path());
    EXPECT_TRUE(answer.lookup);
    EXPECT_EQ(answer.covered, QStringList{home.path(QStringLiteral("Indexed"))});
}

}
