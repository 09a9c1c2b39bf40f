/*
 * Tests the sheet that picks items for a workspace: how folders are listed, matches ranked, loads
 * applied, rows ticked, and picks added and undone. FakePickerSource answers searches and Recent
 * from lists, at once or when the test calls the held answers. Folder contents come from the real
 * listing over files in a temporary home, or from PickerRuns, which the test steps with next().
 * The typing pause runs on a manual clock and ends only through advance(), while work on other
 * threads is waited for by running the event loop.
 */
#include <QFile>
#include "PickerRuns.h"
#include "WorkspaceFixture.h"
#include "platform/WorkerPools.h"
#include "support/ByteNames.h"

#include "bookmarks/Bookmarks.h"
#include "browser/model/PaneUndo.h"
#include "browser/sidebar/LocationsStore.h"
#include "platform/Clock.h"
#include "workspaces/picker/PickerPlaces.h"
#include "workspaces/picker/WorkspacePickerModel.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QUndoStack>

#include <utility>

namespace {

using Kind = PickerItem::Kind;

// Does not look at the disk: kind and date are taken as given, so a test can list files that do
// not exist or give a file any kind.
PickerItem fileItem(const QString &path, Kind kind = Kind::file, std::optional<QDateTime> date = std::nullopt)
{
    PickerItem item;
    item.kind = kind;
    item.url = QUrl::fromLocalFile(path);
    // Without a slash lastIndexOf() gives -1, and mid(0) keeps the whole text.
    item.name = path.mid(path.lastIndexOf(u'/') + 1);
    item.date = date;
    return item;
}

// A source whose searches and Recent answer from lists, at once or when the test says.
struct FakePickerSource {
    // The texts of searches that really started, in order. Text that was typed but replaced within
    // the pause leaves no entry.
    QStringList searches;
    int recents = 0;
    QList<PickerItem> found;
    QList<PickerItem> recent;
    // While set, answers wait in held and the test calls them in whatever order it needs, such as
    // the newer one first.
    bool hold = false;
    QList<std::function<void()>> held;

    // The functions hold this, so the fake must outlive any model made from the source.
    PickerSource make()
    {
        PickerSource source;
        source.search = [this](const QString &text, int, PickerSource::Items done) {
            searches.append(text);
            // The answer reads found when it is called, not when the search began, so a held
            // answer gives the list as it is by then.
            auto answer = [this, done] { done(found); };
            hold ? held.append(answer) : answer();
        };
        source.recent = [this](int, PickerSource::Items done) {
            ++recents;
            auto answer = [this, done] { done(recent); };
            hold ? held.append(answer) : answer();
        };
        // Not faked: the real listing is used, on the real disk.
        source.contents = [](const QString &folder, int limit, const std::atomic_bool *cancelled,
                                 const PickerBatches &batches) {
            return PickerPlaces::listing(folder, limit, cancelled, batches);
        };
        return source;
    }
};

class WorkspacePickerModelTest : public WorkspaceFixture {
protected:
    // The members are built before SetUp() runs, so the store is made before this clock is in
    // place and the models after it.
    void SetUp() override { Clock::setShared(&clock); }
    void TearDown() override { Clock::setShared(nullptr); }

    std::unique_ptr<WorkspacePickerModel> makeModel(const QUuid &workspace, QList<PickerPlaceRow> rows = {},
                                                    std::optional<Kind> kind = std::nullopt)
    {
        return std::make_unique<WorkspacePickerModel>(workspace, kind, *store, bookmarks, source.make(), std::move(rows));
    }
    // Runs the event loop until the model has nothing left to load, for 5 seconds at most. A
    // failed ASSERT leaves this helper but not the test that called it.
    static void waitIdle(WorkspacePickerModel &model)
    {
        ASSERT_TRUE(QTest::qWaitFor([&model] { return !model.isLoading(); }));
    }
    static PickerPlaceRow folderRow(const QString &path, const QString &title)
    {
        return {PickerPlace::folderAt(path), title, QString(), false};
    }
    // Bookmarks share one saved date unless a test gives another, so they tie in any order by
    // date. The address must be one that add() accepts, as its result is used directly.
    QUuid bookmark(const QString &address, const QDateTime &saved = QDateTime(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC))
    {
        return bookmarks.add(QUrl(address), std::nullopt, std::nullopt, saved)->id;
    }

    ManualClock clock;
    std::unique_ptr<Workspaces> store = makeStore();
    // Uses the same defaults as the store, so links and workspaces share one settings file.
    Bookmarks bookmarks{defaults};
    FakePickerSource source;
};

// ---- Items

TEST_F(WorkspacePickerModelTest, TheSameFileFromTwoPlacesIsOnePickAndLinksAreKnownById)
{
    const PickerItem listed = fileItem(QStringLiteral("/home/ann/Docs/Plan.pdf"));
    // The id is made from the cleaned path: Docs/../Docs/./Plan.pdf reduces to Docs/Plan.pdf. The
    // date set below takes no part in it.
    PickerItem found = fileItem(QStringLiteral("/home/ann/Docs/../Docs/./Plan.pdf"));
    found.date = QDateTime::currentDateTimeUtc();
    EXPECT_EQ(listed.id(), QStringLiteral("path:/home/ann/Docs/Plan.pdf"));
    EXPECT_EQ(found.id(), listed.id());

    const QUuid id = bookmark(QStringLiteral("https://www.example.org/page"));
    const PickerItem link = PickerItem::fromLink(*bookmarks.link(id));
    // The prefix keeps links and paths apart. A link is known by its bookmark's id in capitals
    // without braces, not by its address.
    EXPECT_EQ(link.id(), QStringLiteral("link:") + id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(link.name, QStringLiteral("example.org/page")) << "links of one site differ by their path";
    EXPECT_EQ(link.site, QStringLiteral("example.org"));
    EXPECT_EQ(link.kind, Kind::link);
}

TEST_F(WorkspacePickerModelTest, AFolderListsFoldersFirstThenNamesByNumberWithHiddenEntriesLeftOut)
{
    const QString dir = home.folder(QStringLiteral("List"));
    for (const QString &name : {QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("Report 10.pdf"),
                               QStringLiteral("Report 9.pdf"), QStringLiteral(".secret")})
        home.file(QStringLiteral("List/") + name);
    home.folder(QStringLiteral("List/z"));
    home.folder(QStringLiteral("List/.cache"));

    const auto listed = PickerPlaces::listing(dir, 500);
    ASSERT_TRUE(listed);
    QStringList names;
    for (const PickerItem &item : listed->items)
        names.append(item.name);
    // z is a folder and comes first. The files ignore case, which puts A before b, and compare
    // numbers by value, which puts 9 before 10.
    EXPECT_EQ(names, (QStringList{"z", "A", "b", "Report 9.pdf", "Report 10.pdf"}));
    // Seven entries were made; the hidden .secret and .cache are not counted.
    EXPECT_EQ(listed->total, 5);
    EXPECT_EQ(listed->items.first().kind, Kind::folder);

    // The limit cuts the rows and not the total. A limit of 0, as below, asks for the count alone.
    const auto cut = PickerPlaces::listing(dir, 2);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->items.size(), 2);
    EXPECT_EQ(cut->total, 5);
    const auto counted = PickerPlaces::listing(dir, 0);
    ASSERT_TRUE(counted);
    EXPECT_TRUE(counted->items.isEmpty());
    EXPECT_EQ(counted->total, 5);
    // No result at all, which is different from an empty folder: this path does not exist, and the
    // next one is a file.
    EXPECT_FALSE(PickerPlaces::listing(home.path(QStringLiteral("Nowhere")), 500));
    EXPECT_FALSE(PickerPlaces::listing(home.path(QStringLiteral("List/b")), 500));
}

TEST_F(WorkspacePickerModelTest, KindsComeFromWhatTheStoreCountsAndTheName)
{
    home.file(QStringLiteral("Kinds/photo.jpg"));
    home.file(QStringLiteral("Kinds/notes.txt"));
    home.file(QStringLiteral("Kinds/movie.mp4.part"));
    home.folder(QStringLiteral("Kinds/Tool.app"));
    const auto listed = PickerPlaces::listing(home.path(QStringLiteral("Kinds")), 500);
    ASSERT_TRUE(listed);
    QHash<QString, PickerItem> byName;
    // Gathered by name, so that the checks below do not depend on the order of the listing.
    for (const PickerItem &item : listed->items)
        byName.insert(item.name, item);
    // No directory is a package here: the store adds Tool.app as a folder, so it lists as one.
    EXPECT_EQ(byName.value(QStringLiteral("Tool.app")).kind, Kind::folder);
    EXPECT_TRUE(Workspaces::isFolder(home.path(QStringLiteral("Kinds/Tool.app"))));
    EXPECT_EQ(byName.value(QStringLiteral("photo.jpg")).kind, Kind::image);
    EXPECT_EQ(byName.value(QStringLiteral("notes.txt")).kind, Kind::file);
    EXPECT_TRUE(byName.value(QStringLiteral("movie.mp4.part")).isDownloading);
    EXPECT_FALSE(byName.value(QStringLiteral("notes.txt")).isDownloading);

    const QHash<Kind, int> counts = PickerItem::kindCounts(listed->items);
    EXPECT_EQ(counts.value(Kind::folder), 1);
    EXPECT_EQ(counts.value(Kind::image), 1);
    // These are notes.txt and movie.mp4.part: a file still downloading counts as a plain file.
    EXPECT_EQ(counts.value(Kind::file), 2);
    // A kind that does not occur has no key, rather than a count of 0.
    EXPECT_FALSE(counts.contains(Kind::link));
}

TEST_F(WorkspacePickerModelTest, PlacesAreTheUserFoldersThenTheDrivesOnly)
{
    // The network share stands between the two drives, to show that it is left out while the
    // drives keep their order. Home is left out as well.
    const QList<SidebarLocation> locations{
        {SidebarLocation::Kind::home, home.path(), QStringLiteral("Home"), false},
        {SidebarLocation::Kind::drive, QStringLiteral("/media/ann/Stick"), QStringLiteral("Stick"), true},
        {SidebarLocation::Kind::network, QStringLiteral("/mnt/share"), QStringLiteral("Share"), true},
        {SidebarLocation::Kind::drive, QStringLiteral("/media/ann/Backup"), QStringLiteral("Backup"), true},
    };
    const QList<PickerPlaceRow> rows = PickerPlaces::placeRows(locations);
    QStringList titles;
    for (const PickerPlaceRow &row : rows)
        titles.append(row.title);
    EXPECT_EQ(titles, (QStringList{"Desktop", "Documents", "Downloads", "Pictures", "Stick", "Backup"}));
    EXPECT_EQ(rows.at(0).place, PickerPlace::folderAt(home.path(QStringLiteral("Desktop"))));
    // The rows are four user folders and then two drives: index 3 is Pictures, the last folder,
    // and index 4 is Stick, the first drive.
    EXPECT_FALSE(rows.at(3).isLocation);
    EXPECT_TRUE(rows.at(4).isLocation);
    EXPECT_EQ(rows.at(4).symbol, QStringLiteral("externaldrive"));
}

// ---- Search ranking

TEST_F(WorkspacePickerModelTest, MatchesRankByHowTheNameMeetsTheWordsThenByDate)
{
    const QDateTime older(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC);
    const QDateTime newer = older.addDays(3);
    // Its name does not contain the searched text and its site does, which makes it the weakest
    // kind of match.
    PickerItem bills;
    bills.kind = Kind::link;
    bills.name = QStringLiteral("Bills");
    bills.site = QStringLiteral("invoices.example");
    bills.url = QUrl(QStringLiteral("https://invoices.example/"));
    bills.link = QUuid::createUuid();
    const QList<PickerItem> items{
        fileItem(QStringLiteral("/h/Notes.txt"), Kind::file, newer),
        fileItem(QStringLiteral("/h/Reinvest.txt"), Kind::file, newer),
        bills,
        fileItem(QStringLiteral("/h/My-invoice.pdf"), Kind::file, newer),
        fileItem(QStringLiteral("/h/Invoice 2024.pdf"), Kind::file, std::nullopt),
        fileItem(QStringLiteral("/h/Invoice 2023.pdf"), Kind::file, older),
    };
    // The text inv starts both Invoice names, starts a later word of My-invoice and lies inside a
    // word of Reinvest. Notes.txt does not contain it and drops out. Dates decide only between
    // equal scores: Reinvest is dated and still ranks below the undated Invoice 2024.
    QStringList names;
    for (const PickerItem &item : PickerSearch::rankMatches(items, QStringLiteral("inv")))
        names.append(item.name);
    // Score 0 (dated before undated), 1, 2, then the link found by its site.
    EXPECT_EQ(names, (QStringList{"Invoice 2023.pdf", "Invoice 2024.pdf", "My-invoice.pdf", "Reinvest.txt", "Bills"}));

    const QList<PickerItem> cafe{fileItem(QStringLiteral("/h/Café menu.pdf")), fileItem(QStringLiteral("/h/Tea.pdf"))};
    EXPECT_EQ(PickerSearch::rankMatches(cafe, QStringLiteral("CAFE")).size(), 1);
    // The words may stand in another order than in the name.
    EXPECT_EQ(PickerSearch::rankMatches(cafe, QStringLiteral("menu cafe")).size(), 1);
    // Blank text filters nothing and leaves the order as it was.
    EXPECT_EQ(PickerSearch::rankMatches(cafe, QStringLiteral("  ")), cafe);
}

// ---- Loading

TEST_F(WorkspacePickerModelTest, TypingWaitsForAPauseAndClearingListsThePlaceAtOnce)
{
    const QUuid id = newWorkspace(*store, QStringLiteral("Taxes"));
    source.found = {fileItem(home.file(QStringLiteral("abc.txt")))};
    auto model = makeModel(id);
    model->start();
    // start() has asked for Recent by itself, before anything was typed.
    EXPECT_EQ(source.recents, 1);

    model->setQuery(QStringLiteral("a"));
    clock.advance(0.1);
    model->setQuery(QStringLiteral("ab"));
    // The pause starts again with each change. 0.25 s after the first letter, the text ab is only
    // 0.15 s old and has not run. The next 0.1 s makes it 0.25 s old and it runs, while a never
    // does.
    clock.advance(0.15);
    EXPECT_TRUE(source.searches.isEmpty());
    // Waiting for the pause already counts as loading, though no search has been sent.
    EXPECT_TRUE(model->isLoading());
    clock.advance(0.1);
    EXPECT_EQ(source.searches, QStringList{QStringLiteral("ab")});
    waitIdle(*model);
    EXPECT_EQ(model->listed().size(), 1);
    // During a search the trail is a single crumb, and no place is highlighted, because the rows
    // come from no one place.
    EXPECT_EQ(model->crumbs().size(), 1);
    EXPECT_FALSE(model->highlightedPlace());

    model->setQuery(QString());
    EXPECT_EQ(source.recents, 2); // at once, no pause
    EXPECT_EQ(model->highlightedPlace(), PickerPlace::recent());

    // White space only is not a search.
    model->setQuery(QStringLiteral("  \n"));
    clock.advance(1);
    // Still the one search for ab, although the clock has gone far past the pause.
    EXPECT_EQ(source.searches.size(), 1);
    EXPECT_FALSE(model->isSearching());
    EXPECT_EQ(model->crumbs().first().title, QStringLiteral("Recent"));
}

TEST_F(WorkspacePickerModelTest, OnlyTheNewestLoadIsApplied)
{
    const QUuid id = newWorkspace(*store, QStringLiteral("Taxes"));
    source.hold = true;
    source.found = {fileItem(home.file(QStringLiteral("found.txt")))};
    source.recent = {fileItem(home.file(QStringLiteral("recent.txt")))};
    auto model = makeModel(id);
    model->start();
    model->setQuery(QStringLiteral("found"));
    clock.advance(0.2);
    // Index 0 is the Recent load asked for by start(), index 1 the search that followed it. They
    // are answered in reverse order below.
    ASSERT_EQ(source.held.size(), 2);
    source.held.at(1)(); // the search answers
    waitIdle(*model);
    EXPECT_EQ(model->listed().first().name, QStringLiteral("found.txt"));
    source.held.at(0)(); // Recent answers late: never shown
    EXPECT_EQ(model->listed().first().name, QStringLiteral("found.txt"));
    EXPECT_FALSE(model->isLoading());
}

TEST_F(WorkspacePickerModelTest, ChoosingAKindFiltersWithoutLoading)
{
    const QUuid id = newWorkspace(*store, QStringLiteral("Taxes"));
    source.recent = {fileItem(home.file(QStringLiteral("a.png")), Kind::image), fileItem(home.file(QStringLiteral("b.txt")))};
    auto model = makeModel(id, {}, Kind::image);
    model->start();
    waitIdle(*model);
    // Both items were loaded; the kind the model opened with hides the text file.
    EXPECT_EQ(model->shown().size(), 1);
    model->setKind(Kind::link);
    model->setKind(std::nullopt);
    // Still the one load made by start(): the two changes of kind worked on the rows already
    // there.
    EXPECT_EQ(source.recents, 1);
    EXPECT_EQ(model->shown().size(), 2);
}

TEST_F(WorkspacePickerModelTest, RecentKeepsSixtyAndCountsThem)
{
    const QUuid id = newWorkspace(*store, QStringLiteral("Taxes"));
    for (int i = 0; i < 75; ++i)
        source.recent.append(fileItem(QStringLiteral("/h/f%1.txt").arg(i)));
    auto model = makeModel(id);
    model->start();
    waitIdle(*model);
    EXPECT_EQ(model->listed().size(), 60);
    // The count is of the 60 rows kept, not of the 75 that the source gave.
    EXPECT_EQ(model->placeCounts().value(PickerPlace::recent()), 60);
}

TEST_F(WorkspacePickerModelTest, OpeningAFolderEndsASearchAndCountsThePlaces)
{
    const QUuid id = newWorkspace(*store, QStringLiteral("Taxes"));
    const QString docs = home.folder(QStringLiteral("Docs"));
    for (int i = 0; i < 3; ++i)
        home.file(QStringLiteral("Docs/f%1.txt").arg(i));
    bookmark(QStringLiteral("https://example.org"));
    auto model = makeModel(id, {folderRow(docs, QStringLiteral("Documents"))});
    model->start();
    EXPECT_EQ(model->placeCounts().value(PickerPlace::links()), 1);
    // Links are counted by the time start() returns, as checked above. A folder is counted in the
    // background, so its count has to be waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->placeCounts().contains(PickerPlace::folderAt(docs)); }));
    EXPECT_EQ(model->placeCounts().value(PickerPlace::folderAt(docs)), 3);

    // The clock is not advanced after this, so the search is still waiting for its pause when the
    // folder opens.
    model->setQuery(QStringLiteral("f1"));
    model->open(PickerPlace::folderAt(docs));
    EXPECT_TRUE(model->query().isEmpty());
    waitIdle(*model);
    EXPECT_EQ(model->listed().size(), 3);
    EXPECT_TRUE(source.searches.isEmpty()); // the pending search never ran

    model->open(PickerPlace::folderAt(home.path(QStringLiteral("Gone"))));
    waitIdle(*model);
    // Tells a folder that cannot be read from an empty one; the list has no rows in both cases.
    EXPECT_TRUE(model->unreadable());
    EXPECT_TRUE(model->listed().isEmpty());
}

TEST_F(WorkspacePickerModelTest, CrumbsStartAtTheEarliestRowThatHoldsTheFolder)
{
    const QUuid id = newWorkspace(*store, QStringLiteral("Taxes"));
    const QString docs = home.path(QStringLiteral("Documents"));
    const QString downloads = home.path(QStringLiteral("Documents/Downloads"));
    // The rows overlap on purpose: Documents holds Downloads, and / holds them both.
    auto model = makeModel(id, {folderRow(docs, QStringLiteral("Documents")), folderRow(downloads, QStringLiteral("Downloads")),
                                folderRow(QStringLiteral("/"), QStringLiteral("Disk"))});
    // There is no wait here, since the crumbs follow from the path and the rows and do not need
    // the folder's contents.
    model->open(PickerPlace::folderAt(downloads + QStringLiteral("/Bills/2024")));
    const QList<PickerCrumb> crumbs = model->crumbs();
    // Documents, Downloads, Bills and 2024. The trail starts at the first row in list order that
    // holds the folder, not at the nearest: Downloads has a row of its own and is still a step
    // below Documents.
    ASSERT_EQ(crumbs.size(), 4);
    EXPECT_EQ(crumbs.at(0).title, QStringLiteral("Documents"));
    EXPECT_EQ(crumbs.at(1), (PickerCrumb{QStringLiteral("Downloads"), PickerPlace::folderAt(downloads)}));
    EXPECT_EQ(crumbs.at(3).place, PickerPlace::folderAt(downloads + QStringLiteral("/Bills/2024")));
    EXPECT_EQ(model->highlightedPlace(), PickerPlace::folderAt(docs));

    // "/" owns what no earlier row owns.
    model->open(PickerPlace::folderAt(QStringLiteral("/srv/data")));
    EXPECT_EQ(model->crumbs().first().title, QStringLiteral("Disk"));
    // Disk, srv and data.
    EXPECT_EQ(model->crumbs().size(), 3);

    auto lonely = makeModel(id, {folderRow(docs, QStringLiteral("Documents"))});
    lonely->open(PickerPlace::folderAt(QStringLiteral("/srv/data")));
    // No row holds this folder, so the trail is the folder alone and no place can be highlighted.
    EXPECT_EQ(lonely->crumbs(), (QList<PickerCrumb>{{QStringLiteral("data"), PickerPlace::folderAt(QStringLiteral("/srv/data"))}}));
    EXPECT_FALSE(lonely->highlightedPlace());
}

TEST_F(WorkspacePickerModelTest, TheLinksPlaceListsNewestSavedFirstKeepingTies)
{
    const QUuid id = newWorkspace(*store, QStringLiteral("Taxes"));
    const QDateTime day(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC);
    bookmark(QStringLiteral("https://one.example"), day);
    bookmark(QStringLiteral("https://two.example"), day);
    bookmark(QStringLiteral("https://three.example"), day.addDays(1));
    auto model = makeModel(id);
    // Links are listed before open() returns, so there is nothing to wait for.
    model->open(PickerPlace::links());
    QStringList names;
    for (const PickerItem &item : model->listed())
        names.append(item.name);
    // Ties keep the store's order.
    QStringList tied;
    // The two tied names are taken from the store in its own order, so the test does not assume
    // what that order is.
    for (const Bookmark &link : bookmarks.links())
        if (link.saved == day)
            tied.append(link.bareHost());
    EXPECT_EQ(names, QStringList{QStringLiteral("three.example")} + tied);
}

// ---- Large folders

// The names joined, so a failure prints them readably.
std::string pickerNames(const QList<PickerItem> &items)
{
    QStringList names;
    for (const PickerItem &item : items)
        names.append(item.name);
    return names.join(u'|').toStdString();
}

std::string joinedNames(const QStringList &names)
{
    return names.join(u'|').toStdString();
}

TEST_F(WorkspacePickerModelTest, AFolderHandsOverItsFirstRowsInOrderThenTheRestAndCountsEveryEntry)
{
    const QString dir = home.folder(QStringLiteral("Runs"));
    // Filled in the order the listing must give: three folders, then 247 files by number, 250
    // entries in all. The hidden file is made last and belongs in neither the names nor the count.
    QStringList expected;
    for (int i = 1; i <= 3; ++i)
        expected.append(QFileInfo(home.folder(QStringLiteral("Runs/Folder %1").arg(i))).fileName());
    for (int i = 1; i <= 247; ++i)
        expected.append(QFileInfo(home.file(QStringLiteral("Runs/file %1.txt").arg(i))).fileName());
    home.file(QStringLiteral("Runs/.hidden"));

    // The first run is what the sheet shows at once; the rest of the kept rows follow only
    // while entries are still to be counted.
    struct Case {
        int limit;
        QList<qsizetype> runs;
    };
    // Each case is a limit and the sizes of its runs. With 500, a run of 100 goes out and the
    // other 150 rows come with the result. With 120, the remaining 20 rows go out as a second run,
    // as 130 more entries are still to be counted. With 100 or 50 the first run already holds all
    // kept rows.
    const QList<Case> cases{{500, {100}}, {120, {100, 20}}, {100, {100}}, {50, {50}}};
    for (const Case &c : cases) {
        QList<PickerFolder> runs;
        const auto listed =
            PickerPlaces::listing(dir, c.limit, nullptr, [&runs](const PickerFolder &run) { runs.append(run); });
        ASSERT_TRUE(listed) << c.limit;
        EXPECT_EQ(pickerNames(listed->items), joinedNames(expected.mid(0, std::min(c.limit, 250))));
        EXPECT_EQ(listed->total, 250);
        QList<qsizetype> sizes;
        QList<PickerItem> joined;
        for (const PickerFolder &run : std::as_const(runs)) {
            sizes.append(run.items.size());
            joined.append(run.items);
            // The full count comes with the first run too, so the sheet can show it before the
            // rest of the rows arrive.
            EXPECT_EQ(run.total, 250);
            // Each run brings the resolved paths of its own rows, so these rows can be compared
            // with the workspace's items without waiting for the rest.
            for (const PickerItem &item : run.items)
                EXPECT_TRUE(run.resolved.contains(item.path())) << item.name.toStdString();
        }
        EXPECT_EQ(sizes, c.runs) << c.limit;
        // Joined, the runs are the start of the final list: its first 100 of 250 rows with a limit
        // of 500, and all of it with the other limits.
        EXPECT_EQ(joined, listed->items.mid(0, joined.size())) << c.limit;
    }

    // A folder read in several blocks: its first rows are found across all of them.
    const QString wide = home.folder(QStringLiteral("Wide"));
    const QString stem = QStringLiteral("a name long enough that the folder is read in several blocks, number ");
    // Made from the highest number down, so that the order of creation cannot pass for the sorted
    // order.
    for (int i = 3200; i >= 1; --i)
        ByteNames::file(wide, (stem + QString::number(i) + QStringLiteral(".txt")).toUtf8());
    QList<PickerFolder> wideRuns;
    const auto wideListed =
        PickerPlaces::listing(wide, 500, nullptr, [&wideRuns](const PickerFolder &run) { wideRuns.append(run); });
    ASSERT_TRUE(wideListed);
    QStringList wideExpected;
    for (int i = 1; i <= 500; ++i)
        wideExpected.append(stem + QString::number(i) + QStringLiteral(".txt"));
    EXPECT_EQ(pickerNames(wideListed->items), joinedNames(wideExpected));
    EXPECT_EQ(wideListed->total, 3200);
    // Two runs, because the folder has more entries than the limit keeps: 3200 against 500.
    // Together they are all of the kept rows.
    ASSERT_EQ(wideRuns.size(), 2);
    EXPECT_EQ(wideRuns.at(0).items + wideRuns.at(1).items, wideListed->items);

    // The same-item keys come with the listing and are the store's own.
    const auto listed = PickerPlaces::listing(dir, 500);
    ASSERT_TRUE(listed);
    // Index 2 is the last of the three folders and index 3 the first file.
    EXPECT_EQ(listed->items.at(2).kind, Kind::folder);
    EXPECT_EQ(listed->items.at(3).kind, Kind::file);
    for (const PickerItem &item : listed->items)
        EXPECT_EQ(listed->resolved.value(item.path()), Workspaces::resolvedPath(item.path())) << item.name.toStdString();
}

TEST_F(WorkspacePickerModelTest, EntriesGoneWhileAFolderIsListedMakeRoomForTheNextAndAGoneFolderIsUnreadable)
{
    const QString dir = home.folder(QStringLiteral("Busy"));
    for (int i = 1; i <= 250; ++i)
        home.file(QStringLiteral("Busy/file %1.txt").arg(i));
    bool changed = false;
    const auto listed = PickerPlaces::listing(dir, 120, nullptr, [&](const PickerFolder &) {
        // Only the first run changes the folder: exchange() returns the old value, so a later run
        // leaves here.
        if (std::exchange(changed, true))
            return;
        // Files 101 to 110 come right after the 100 rows already handed over, so they fall among
        // the rows still to be made. File 200 lies beyond the limit of 120 and affects the count
        // alone.
        for (const int i : {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 200})
            ASSERT_TRUE(QFile::remove(home.path(QStringLiteral("Busy/file %1.txt").arg(i))));
        home.file(QStringLiteral("Busy/file 0.txt")); // after the names were read: not in this listing
    });
    ASSERT_TRUE(changed);
    ASSERT_TRUE(listed);
    QStringList expected;
    // The 120 kept rows are 1 to 100 and 111 to 130: the ten gaps are filled by the next files, so
    // the list does not end short.
    for (int i = 1; i <= 130; ++i)
        if (i <= 100 || i > 110)
            expected.append(QStringLiteral("file %1.txt").arg(i));
    EXPECT_EQ(pickerNames(listed->items), joinedNames(expected));
    // 250 names were read and 11 files are gone. The new file 0.txt is not counted.
    EXPECT_EQ(listed->total, 239);

    const QString going = home.folder(QStringLiteral("Going"));
    for (int i = 0; i < 150; ++i)
        home.file(QStringLiteral("Going/f%1").arg(i));
    int runs = 0;
    // The folder goes while its first run is handed over. The listing then gives no result,
    // although rows of it are already out, and the caller has to take those back.
    EXPECT_FALSE(PickerPlaces::listing(going, 500, nullptr, [&](const PickerFolder &) {
        ++runs;
        QDir(going).removeRecursively();
    }));
    EXPECT_EQ(runs, 1);
}

TEST_F(WorkspacePickerModelTest, AFoldersFirstRowsShowAtOnceAndTicksStayWhileTheRestArrives)
{
    const QUuid id = newWorkspace(*store, QStringLiteral("Taxes"));
    const QString dir = home.folder(QStringLiteral("Big"));
    QList<PickerItem> items;
    for (int i = 0; i < 4; ++i)
        items.append(fileItem(home.file(QStringLiteral("Big/f%1.txt").arg(i))));
    PickerRuns runs;
    // Both runs say 9 entries and the final result below says 8, so the test can tell which of the
    // two counts the model shows.
    runs.runs = {{items.mid(0, 2), 9, {}}, {items.mid(2, 2), 9, {}}};
    runs.whole = PickerFolder{items, 8, {}};
    PickerSource listing = source.make();
    // Only the folder contents are replaced; search and Recent still come from the fake.
    listing.contents = runs.contents();
    WorkspacePickerModel model(id, std::nullopt, *store, bookmarks, listing, {});
    QSignalSpy changes(&model, &WorkspacePickerModel::listedChanged);

    model.open(PickerPlace::folderAt(dir));
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.listed().size() == 2; }));
    EXPECT_TRUE(model.isLoading());
    EXPECT_EQ(model.total(), 9);
    // Ticked between two runs: the pick has to survive the rows that are added after it.
    model.toggle(items.at(1));
    // Lets the listing hand over its second run. The next call lets it finish with the whole
    // folder.
    runs.next();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.listed().size() == 4; }));
    EXPECT_EQ(model.listed(), items);
    EXPECT_TRUE(model.isLoading());
    EXPECT_TRUE(model.isPicked(items.at(1)));
    runs.next();
    waitIdle(model);
    EXPECT_EQ(model.listed(), items);
    // The final result corrects the 9 that the runs had announced.
    EXPECT_EQ(model.total(), 8);
    EXPECT_EQ(model.picked(), QList<PickerItem>{items.at(1)});
    EXPECT_EQ(model.placeCounts().value(PickerPlace::folderAt(dir)), 8);
    EXPECT_EQ(changes.count(), 3); // each run, then the count
}

TEST_F(WorkspacePickerModelTest, TheRestOfAListingNeverShowsOnceAnotherPlaceIsOpenOrTheFolderHasGone)
{
    const QUuid id = newWorkspace(*store, QStringLiteral("Taxes"));
    const QString dir = home.folder(QStringLiteral("Slow"));
    const QList<PickerItem> items{fileItem(home.file(QStringLiteral("Slow/a.txt"))),
                                  fileItem(home.file(QStringLiteral("Slow/b.txt")))};
    bookmark(QStringLiteral("https://example.org"));
    // Covers two ways for a listing to lose its place: another place is opened, or the folder
    // turns out to be gone, for which whole is left unset.
    for (const bool gone : {false, true}) {
        PickerRuns runs;
        runs.runs = {{items.mid(0, 1), 2, {}}, {items.mid(1, 1), 2, {}}};
        if (!gone)
            runs.whole = PickerFolder{items, 2, {}};
        PickerSource listing = source.make();
        listing.contents = runs.contents();
        WorkspacePickerModel model(id, std::nullopt, *store, bookmarks, listing, {});
        model.open(PickerPlace::folderAt(dir));
        ASSERT_TRUE(QTest::qWaitFor([&] { return model.listed().size() == 1; })) << gone;
        if (!gone)
            model.open(PickerPlace::links());
        // The second run and the end of the listing are both let through. The workers are then
        // drained and their posted results delivered, so anything out of date would have been
        // applied before the checks.
        runs.next();
        runs.next();
        WorkerPools::drainAll(30000);
        QCoreApplication::sendPostedEvents();
        waitIdle(model);
        if (gone) {
            EXPECT_TRUE(model.unreadable());
            // The row that the first run had shown is taken back once the folder turns out to be
            // gone.
            EXPECT_TRUE(model.listed().isEmpty());
            EXPECT_FALSE(model.placeCounts().contains(PickerPlace::folderAt(dir)));
        } else {
            ASSERT_EQ(model.listed().size(), 1);
            // One row could also be the folder's first run, still standing. The kind and the total
            // of 1, where the folder had 2, show that it is the link.
            EXPECT_EQ(model.listed().first().kind, Kind::link);
            EXPECT_EQ(model.total(), 1);
        }
    }
}

// ---- Ticking

TEST_F(WorkspacePickerModelTest, AlmostFullWorkspaceLetsOnlyTheTickedFilesStayTickable)
{
    const QUuid id = newWorkspace(*store, QStringLiteral("Taxes"));
    QList<QUrl> urls;
    // 198 files plus the two ticked below make 200, the point at which one more file is refused.
    for (int i = 0; i < 198; ++i)
        urls.append(url(home.file(QStringLiteral("In/f%1.txt").arg(i))));
    ASSERT_EQ(store->add(urls, id).filesAdded, 198);
    const PickerItem a = fileItem(home.file(QStringLiteral("New/a.txt")));
    const PickerItem b = fileItem(home.file(QStringLiteral("New/b.png")), Kind::image);
    const PickerItem c = fileItem(home.file(QStringLiteral("New/c.txt")));
    PickerItem downloading = fileItem(home.file(QStringLiteral("New/d.crdownload")));
    // Set by hand, since fileItem() does not read it from the name.
    downloading.isDownloading = true;
    const PickerItem folder = fileItem(home.folder(QStringLiteral("New/Folder")), Kind::folder);
    auto model = makeModel(id);

    model->toggle(a);
    model->toggle(b);
    EXPECT_EQ(model->picked().size(), 2);
    // The image took a place just as the text file did. The folder below can still be ticked, so
    // folders do not use up the places for files.
    EXPECT_EQ(model->state(c), PickerState::full);
    // A ticked item stays tickable even when no place is left; otherwise it could not be unticked.
    EXPECT_EQ(model->state(a), PickerState::canTick);
    EXPECT_EQ(model->state(folder), PickerState::canTick);
    EXPECT_EQ(model->state(downloading), PickerState::downloading);
    model->toggle(c); // refused
    EXPECT_EQ(model->picked().size(), 2);
    model->toggle(a); // unticks
    // Unticking gave one place back: 198 files and one pick leave room for c.
    EXPECT_EQ(model->state(c), PickerState::canTick);
}

TEST_F(WorkspacePickerModelTest, WhatIsInTheWorkspaceReadsAlreadyInThroughLinksButNotWhenMissing)
{
    const QUuid id = newWorkspace(*store, QStringLiteral("Taxes"));
    const QString kept = home.file(QStringLiteral("Docs/kept.txt"));
    const QString gone = home.file(QStringLiteral("Docs/gone.txt"));
    store->add({url(kept), url(gone), url(home.folder(QStringLiteral("Docs/Sub")))}, id);
    ASSERT_TRUE(QFile::remove(gone));
    // Lets the store find out that gone.txt is missing, and waits for that, before the model is
    // asked about it.
    checkNow(*store, id);
    const QString alias = home.link(QStringLiteral("alias.txt"), kept);
    auto model = makeModel(id);
    // The link lies outside Docs, yet it leads to kept.txt. Items are compared by resolved path,
    // so it counts as that file.
    EXPECT_EQ(model->state(fileItem(alias)), PickerState::alreadyIn);
    // A file exists at this path again, but the store still has its item down as missing, so the
    // file can be ticked.
    EXPECT_EQ(model->state(fileItem(home.file(QStringLiteral("Docs/gone.txt")))), PickerState::canTick);
    EXPECT_EQ(model->state(fileItem(home.path(QStringLiteral("Docs/Sub")), Kind::folder)), PickerState::alreadyIn);

    const QUuid link = bookmark(QStringLiteral("https://example.org"));
    bookmarks.setWorkspace(link, id, true);
    EXPECT_EQ(model->state(PickerItem::fromLink(*bookmarks.link(link))), PickerState::alreadyIn);

    ASSERT_TRUE(store->remove(id));
    // Without its workspace the model has nothing to add to. Even a file that was never in it
    // reads alreadyIn, so it cannot be ticked, and the name falls back to a general word.
    EXPECT_EQ(model->state(fileItem(home.file(QStringLiteral("other.txt")))), PickerState::alreadyIn);
    EXPECT_EQ(model->workspaceName(), QStringLiteral("Workspace"));
}

TEST_F(WorkspacePickerModelTest, AListedLinkToAWorkspaceFileReadsAlreadyIn)
{
    const QUuid id = newWorkspace(*store, QStringLiteral("Taxes"));
    const QString kept = home.file(QStringLiteral("Docs/kept.txt"));
    store->add({url(kept)}, id);
    home.link(QStringLiteral("Links/alias.txt"), kept);
    home.file(QStringLiteral("Links/other.txt"));
    auto model = makeModel(id);
    // The items come from a real listing here, which brings their resolved paths along, and not
    // from fileItem() as in the test above.
    model->open(PickerPlace::folderAt(home.path(QStringLiteral("Links"))));
    waitIdle(*model);
    ASSERT_EQ(model->listed().size(), 2);
    // Sorted by name, alias.txt is at 0 and other.txt at 1.
    EXPECT_EQ(model->state(model->listed().at(0)), PickerState::alreadyIn);
    EXPECT_EQ(model->state(model->listed().at(1)), PickerState::canTick);
}

// ---- Adding

class PickerAddWaiter {
public:
    // Starts the add and runs the event loop until the callback has come, so the outcome can be
    // read as soon as the object is built. The callback writes through this, and the object stays
    // in place until then.
    explicit PickerAddWaiter(WorkspacePickerModel &model, QUndoStack *stack)
    {
        model.add(stack, [this](const std::optional<WorkspacePickerModel::Outcome> &o) {
            outcome = o;
            finished = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([this] { return finished; }));
    }
    bool finished = false;
    // Unset when there was nothing picked to add. Because finished is set as well, that can be
    // told from a callback that never came.
    std::optional<WorkspacePickerModel::Outcome> outcome;
};

TEST_F(WorkspacePickerModelTest, AddingIsOneUndoableStepThatUndoAndRedoAlternate)
{
    const QUuid id = newWorkspace(*store, QStringLiteral("Taxes"));
    const QString earlier = home.file(QStringLiteral("earlier.txt"));
    // In the workspace before the add, so undo has to leave it there.
    store->add({url(earlier)}, id);
    const QUuid link = bookmark(QStringLiteral("https://example.org"));
    auto model = makeModel(id);
    model->toggle(fileItem(home.folder(QStringLiteral("Project")), Kind::folder));
    model->toggle(fileItem(home.file(QStringLiteral("one.txt"))));
    model->toggle(fileItem(home.file(QStringLiteral("two.png")), Kind::image));
    model->toggle(PickerItem::fromLink(*bookmarks.link(link)));

    QUndoStack stack;
    PickerAddWaiter add(*model, &stack);
    ASSERT_TRUE(add.outcome);
    // The two files are one.txt and two.png: an image is counted as a file in the message.
    EXPECT_EQ(add.outcome->message, QStringLiteral("Added 1 folder, 2 files and 1 link to Taxes"));
    EXPECT_TRUE(add.outcome->canUndo);
    EXPECT_TRUE(model->picked().isEmpty());
    // The folder, the files and the link are one step, although the link is changed in the
    // bookmarks and the rest in the store.
    ASSERT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.undoText(), QStringLiteral("Add to Workspace"));
    // Kept to compare with after redo, which must give back an equal workspace and not just the
    // same number of items.
    const Workspace added = *store->workspace(id);
    EXPECT_EQ(added.folders.size(), 1);
    EXPECT_EQ(added.files.size(), 3);
    EXPECT_TRUE(bookmarks.link(link)->workspaces.contains(id));

    stack.undo();
    EXPECT_TRUE(store->workspace(id)->folders.isEmpty());
    EXPECT_EQ(store->workspace(id)->files.size(), 1);
    EXPECT_EQ(store->workspace(id)->files.first().path(), earlier);
    EXPECT_FALSE(bookmarks.link(link)->workspaces.contains(id));

    stack.redo();
    EXPECT_EQ(*store->workspace(id), added);
    EXPECT_TRUE(bookmarks.link(link)->workspaces.contains(id));
    // Undo has to work again after a redo, and again take out just what the add brought in.
    stack.undo();
    EXPECT_EQ(store->workspace(id)->files.size(), 1);
}

TEST_F(WorkspacePickerModelTest, TheToastsUndoTakesTheAddOutEvenWithOtherChangesAboveIt)
{
    const QUuid id = newWorkspace(*store, QStringLiteral("Taxes"));
    auto model = makeModel(id);
    model->toggle(fileItem(home.file(QStringLiteral("one.txt"))));
    QUndoStack stack;
    PickerAddWaiter add(*model, &stack);
    ASSERT_TRUE(add.outcome && add.outcome->undoEntry);
    // With this on top, the stack's next undo would take back the wrong step. That is why the
    // outcome carries an undo entry of its own.
    stack.push(new QUndoCommand(QStringLiteral("Other")));
    add.outcome->undoEntry->run();
    EXPECT_TRUE(store->workspace(id)->files.isEmpty());
    // The stack's own Undo reaches the spent step later and changes nothing.
    stack.undo();
    // The first undo took back Other; this one reaches the add, whose files are already out.
    stack.undo();
    EXPECT_TRUE(store->workspace(id)->files.isEmpty());
}

TEST_F(WorkspacePickerModelTest, NothingNewRegistersNothing)
{
    const QUuid id = newWorkspace(*store, QStringLiteral("Taxes"));
    const QString kept = home.file(QStringLiteral("kept.txt"));
    store->add({url(kept)}, id);
    const QUuid link = bookmark(QStringLiteral("https://example.org"));
    bookmarks.setWorkspace(link, id, true);
    auto model = makeModel(id);
    QUndoStack stack;

    // A link already in: refused by ticking, and nothing to add.
    model->toggle(PickerItem::fromLink(*bookmarks.link(link)));
    EXPECT_TRUE(model->picked().isEmpty());
    // Nothing is picked, so the callback comes without an outcome and there is no message to show.
    PickerAddWaiter none(*model, &stack);
    EXPECT_FALSE(none.outcome);

    // A file in the workspace cannot be ticked; one that arrives after its tick is already there.
    model->toggle(fileItem(kept));
    ASSERT_EQ(model->picked().size(), 0);
    const QString other = home.file(QStringLiteral("other.txt"));
    model->toggle(fileItem(other));
    // Put in after the tick, past the model's own check, so the pick is still held when add()
    // runs.
    store->add({url(other)}, id); // arrives meanwhile
    PickerAddWaiter add(*model, &stack);
    // This time there is an outcome, since something was picked, even though nothing new came in.
    ASSERT_TRUE(add.outcome);
    EXPECT_EQ(add.outcome->message, QStringLiteral("Already in Taxes"));
    EXPECT_FALSE(add.outcome->canUndo);
    EXPECT_FALSE(add.outcome->detail);
    // An add that changed nothing pushes no step; otherwise the next undo would appear to do
    // nothing.
    EXPECT_EQ(stack.count(), 0);
}

TEST_F(WorkspacePickerModelTest, APickGoneBeforeTheAddIsSaidNotPassedOffAsAlreadyIn)
{
    const QUuid id = newWorkspace(*store, QStringLiteral("Taxes"));
    auto model = makeModel(id);
    QUndoStack stack;

    // The only pick vanished after it was ticked.
    const QString gone = home.file(QStringLiteral("gone.txt"));
    // Ticked while the file still exists and removed before the add, so it is the add itself that
    // finds it missing.
    model->toggle(fileItem(gone));
    ASSERT_TRUE(QFile::remove(gone));
    PickerAddWaiter alone(*model, &stack);
    ASSERT_TRUE(alone.outcome);
    // A lone pick is called by its name, and the detail gives the reason.
    EXPECT_EQ(alone.outcome->message, QStringLiteral("Couldn’t add “gone.txt” to Taxes"));
    EXPECT_EQ(alone.outcome->detail, QStringLiteral("It was moved or deleted, or can’t be read"));
    EXPECT_FALSE(alone.outcome->canUndo);
    EXPECT_EQ(stack.count(), 0);

    // Beside a pick that comes in, the detail counts it.
    const QString kept = home.file(QStringLiteral("kept.txt"));
    const QString lost = home.file(QStringLiteral("lost.txt"));
    model->toggle(fileItem(kept));
    model->toggle(fileItem(lost));
    ASSERT_TRUE(QFile::remove(lost));
    PickerAddWaiter some(*model, &stack);
    ASSERT_TRUE(some.outcome);
    // The message counts what came in and the detail what did not. The add can still be undone,
    // because one file was really added.
    EXPECT_EQ(some.outcome->message, QStringLiteral("Added 1 file to Taxes"));
    // A count of 1 also shows that gone.txt did not stay picked after the first add; it would have
    // made 2.
    EXPECT_EQ(some.outcome->detail, QStringLiteral("1 is gone or can’t be read"));
    EXPECT_TRUE(some.outcome->canUndo);
}

TEST_F(WorkspacePickerModelTest, ToastWordsNameOneItemOrCountEachKind)
{
    struct Case {
        int folders, files, links;
        // The name of a lone item, used in place of a count.
        std::optional<QString> name;
        QString expected;
    };
    // The counts are looked at before the name: the second case has a name, but nothing was added,
    // so it reads Already in Taxes. A kind with a count of 0 is left out, so 2, 0, 1 names folders
    // and a link and no files, and a count of 1 takes the singular.
    const QList<Case> cases{
        {0, 1, 0, QStringLiteral("Budget.xlsx"), QStringLiteral("Added “Budget.xlsx” to Taxes")},
        {0, 0, 0, QStringLiteral("Folder"), QStringLiteral("Already in Taxes")},
        {0, 1, 0, std::nullopt, QStringLiteral("Added 1 file to Taxes")},
        {2, 0, 1, std::nullopt, QStringLiteral("Added 2 folders and 1 link to Taxes")},
        {2, 3, 1, std::nullopt, QStringLiteral("Added 2 folders, 3 files and 1 link to Taxes")},
        {0, 0, 3, std::nullopt, QStringLiteral("Added 3 links to Taxes")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PickerTexts::addedToast(c.folders, c.files, c.links, c.name, QStringLiteral("Taxes")), c.expected);
}

}
