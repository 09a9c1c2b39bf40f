/*
 * Drives HomeSearch by hand: a manual clock ends the typing pause and FakeFinders holds each
 * search until the test answers it. Text goes to the place finder after the pause, and its answer
 * starts the file search; a picked filter goes straight to its own finder. Because answers can be
 * given late, the tests can check that superseded, dropped or orphaned searches store nothing.
 */
#include "support/TempHome.h"

#include "home/HomeSearch.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"

#include <gtest/gtest.h>

namespace {

using Item = QuickSwitchItem;
using Chip = QuickSwitchItem::Chip;

Item place(const QString &path)
{
    Item item;
    item.kind = Item::Kind::place;
    item.path = path;
    // Without a slash lastIndexOf gives -1, so the whole path becomes the title.
    item.title = path.mid(path.lastIndexOf('/') + 1);
    return item;
}

Item file(const QString &path, std::optional<FileCategory> category)
{
    Item item;
    item.kind = Item::Kind::file;
    item.path = path;
    item.title = path.mid(path.lastIndexOf('/') + 1);
    item.category = category;
    return item;
}

// Finders that hold every call until the test answers it.
struct FakeFinders {
    // The cancel flag is shared with the search, so a test can see it being set, and done can be
    // called long after the search was given up.
    struct Call {
        QString text;
        QSet<QString> excluded;
        HomeSearch::Cancel cancelled;
        HomeSearch::Done done;
    };
    QList<Call> places;
    QList<Call> files;
    // Keeps no cancel flag: the tests of filters look at what is stored after a late answer.
    QList<std::pair<HomeFilter, HomeSearch::Done>> filters;
    QList<StoreLookups::WorkspaceInfo> workspaces;
    QList<StoreLookups::LinkInfo> links;

    // The functions hold a pointer to this object, so it has to outlive the search that uses them.
    // Workspaces and links are read when asked for, while the searches just queue a Call.
    HomeSearch::Sources sources()
    {
        HomeSearch::Sources s;
        s.home = "/home/u";
        s.workspaces = [this] { return workspaces; };
        s.recentFolders = [] { return QStringList(); };
        s.links = [this] { return links; };
        s.findPlaces = [this](const QString &text, const QSet<QString> &excluded, HomeSearch::Cancel cancelled, HomeSearch::Done done) {
            places.append({text, excluded, cancelled, done});
        };
        s.findFiles = [this](const QString &text, HomeSearch::Cancel cancelled, HomeSearch::Done done) {
            files.append({text, {}, cancelled, done});
        };
        s.findFiltered = [this](HomeFilter filter, HomeSearch::Cancel, HomeSearch::Done done) { filters.append({filter, done}); };
        return s;
    }
};

class HomeSearchTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::setShared(&clock); }
    // Takes the shared pointer back before the clock it points to is destroyed with the fixture.
    void TearDown() override { Clock::setShared(nullptr); }

    TempHome home;
    ManualClock clock;
    FakeFinders finders;
};

} // namespace

TEST_F(HomeSearchTest, SearchesOnlyTheTextThatRestedAndDropsSupersededAnswers)
{
    HomeSearch search(finders.sources());
    search.setQuery("rep");
    clock.advance(0.1);
    search.setQuery("repo ");
    // The second text started the pause afresh: 0.29 s have passed since "rep" but 0.19 s since
    // "repo ". The next step makes it 0.21 s, and the search starts, with the space trimmed.
    clock.advance(0.19);
    EXPECT_TRUE(finders.places.isEmpty()) << "searched before the pause ended";
    clock.advance(0.02);
    ASSERT_EQ(finders.places.size(), 1);
    EXPECT_EQ(finders.places[0].text, "repo");

    // Places first, then files; the old files stay (pending) until the new ones arrive.
    finders.places[0].done({place("/home/u/repo")});
    EXPECT_EQ(search.places().size(), 1);
    // The file search was started by the answer for places, not by the clock.
    ASSERT_EQ(finders.files.size(), 1);
    EXPECT_TRUE(search.filesPending());
    finders.files[0].done({file("/home/u/repo/a.txt", FileCategory::documents)});
    EXPECT_FALSE(search.filesPending());
    EXPECT_EQ(search.filesFor(), "repo");

    // A newer text cancels the running search: its late answers are never stored.
    search.setQuery("repos");
    clock.advance(0.2);
    ASSERT_EQ(finders.places.size(), 2);
    search.setQuery("report");
    // The flag is set as soon as the text changes, without waiting for the new pause to end.
    EXPECT_TRUE(finders.places[1].cancelled->load());
    finders.places[1].done({place("/home/u/stale")});
    EXPECT_EQ(search.places().first().path, "/home/u/repo");
    // A dropped answer for places must not start a file search either, so the count stays at the
    // one for "repo".
    EXPECT_TRUE(finders.files.size() == 1);
    // A trailing space searches the same trimmed text again.
    clock.advance(0.2);
    ASSERT_EQ(finders.places.size(), 3);
    EXPECT_EQ(finders.places[2].text, "report");
}

TEST_F(HomeSearchTest, BlankTextClearsResultsAndKindChip)
{
    HomeSearch search(finders.sources());
    search.setQuery("notes");
    clock.advance(0.2);
    finders.places[0].done({place("/home/u/notes")});
    search.setChip(Chip::folders);
    // At this point the file search for "notes" is still unanswered, so clearing must also end the
    // pending state.
    search.setQuery("   ");
    EXPECT_TRUE(search.places().isEmpty());
    EXPECT_TRUE(search.files().isEmpty());
    EXPECT_EQ(search.filesFor(), "");
    EXPECT_EQ(search.chip(), Chip::all);
    EXPECT_FALSE(search.filesPending());
    // Five times the pause, enough for a timer left running to show itself.
    clock.advance(1);
    EXPECT_EQ(finders.places.size(), 1) << "blank text was searched";
    EXPECT_TRUE(search.sections().isEmpty());
}

TEST_F(HomeSearchTest, ChipsAndTypingExcludeEachOther)
{
    HomeSearch search(finders.sources());
    search.setQuery("tax");
    search.pick(HomeFilter::pdfs);
    EXPECT_EQ(search.query(), "") << "picking a chip empties the field";
    EXPECT_TRUE(search.isFiltering());
    // The filter runs at once, with no pause, as the clock has not moved since the pick.
    ASSERT_EQ(finders.filters.size(), 1);
    // "tax" was still waiting out its pause when the chip was picked; this gives it time to fire
    // if it had been left alive.
    clock.advance(1);
    EXPECT_TRUE(finders.places.isEmpty()) << "the emptied text was still searched";
    finders.filters[0].second({file("/home/u/a.pdf", FileCategory::pdfs)});
    EXPECT_FALSE(search.isFiltering());
    EXPECT_EQ(search.flatResults().size(), 1);

    // A lone space drops the chip and then shows nothing.
    search.setQuery(" ");
    EXPECT_FALSE(search.filter());
    EXPECT_TRUE(search.filtered().isEmpty());
    EXPECT_FALSE(search.isFiltering());
    EXPECT_TRUE(search.flatResults().isEmpty());

    // A chip dropped while its query runs stores nothing when it answers.
    search.pick(HomeFilter::largeFiles);
    search.pick(std::nullopt);
    finders.filters.last().second({file("/home/u/big.iso", std::nullopt)});
    EXPECT_TRUE(search.filtered().isEmpty());
}

TEST_F(HomeSearchTest, CountsEachKindChip)
{
    StoreLookups::WorkspaceInfo workspace;
    workspace.id = QUuid::createUuid();
    workspace.name = "Design";
    StoreLookups::WorkspacePin pin;
    pin.url = QUrl::fromLocalFile("/home/u/Design docs");
    workspace.folders = {pin};
    finders.workspaces = {workspace};
    // Seven links, more than the five that the total for all results counts.
    for (int i = 0; i < 7; ++i)
        finders.links.append({QUrl(QString("https://design.example/%1").arg(i)), QString("design %1").arg(i), std::nullopt, {}});
    HomeSearch search(finders.sources());
    search.setQuery("design");
    clock.advance(0.2);
    ASSERT_EQ(finders.places.size(), 1);
    EXPECT_TRUE(finders.places[0].excluded.contains("/home/u/Design docs")) << "a workspace's folder is listed again among places";
    finders.places[0].done({place("/home/u/design"), place("/home/u/design.txt")});
    finders.files[0].done({file("/home/u/d.png", FileCategory::images), file("/home/u/shot.png", FileCategory::screenshots),
                           file("/home/u/d.mp4", FileCategory::videos), file("/home/u/d.mp3", FileCategory::audio),
                           file("/home/u/d.pdf", FileCategory::pdfs), file("/home/u/d.xyz", std::nullopt)});
    // The total is 1 workspace, 1 folder of it, 2 places, 6 files and 5 of the 7 bookmarks, 15 in
    // all. Screenshots count as images, and both the PDF and the file without a category count as
    // documents. The folders chip counts every place, even design.txt, plus the workspace's
    // folder.
    const struct {
        Chip chip;
        int count;
    } cases[] = {
        {Chip::all, 1 + 1 + 2 + 6 + 5}, {Chip::workspaces, 1}, {Chip::folders, 1 + 2}, {Chip::images, 2},
        {Chip::videos, 1},               {Chip::music, 1},      {Chip::documents, 2},    {Chip::bookmarks, 7},
    };
    for (const auto &c : cases)
        EXPECT_EQ(search.count(c.chip), c.count) << QuickSwitch::title(c.chip).toStdString();
    // The finders still hold the workspace and the links, so the zeros come from the empty text
    // and not from missing data.
    search.setQuery("");
    for (const auto &c : cases)
        EXPECT_EQ(search.count(c.chip), 0);
}

TEST_F(HomeSearchTest, RemembersOnlyTypedSearches)
{
    HomeSearch search(finders.sources());
    Defaults &defaults = Defaults::shared();
    // With nothing typed there is nothing to store.
    search.remember(3, defaults);
    EXPECT_TRUE(RecentSearches::load(defaults).isEmpty());
    search.setQuery("  budget ");
    // The clock has not moved, so remembering does not depend on a search having run. The text is
    // stored without its outer spaces.
    search.remember(3, defaults);
    ASSERT_EQ(RecentSearches::load(defaults).size(), 1);
    EXPECT_EQ(RecentSearches::load(defaults).first().text, "budget");
}

TEST_F(HomeSearchTest, ModelGoneWhileSearchingStoresNothing)
{
    auto search = std::make_unique<HomeSearch>(finders.sources());
    search->setQuery("plan");
    clock.advance(0.2);
    ASSERT_EQ(finders.places.size(), 1);
    // A copy keeps the flag and the callback at hand once the model is gone.
    const FakeFinders::Call call = finders.places[0];
    // Destroying the model has to cancel its running search, and the callback must notice that its
    // owner no longer exists.
    search.reset();
    EXPECT_TRUE(call.cancelled->load());
    call.done({place("/home/u/plan")}); // must not touch the gone model
}
