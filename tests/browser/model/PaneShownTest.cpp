#include "DirectoryModelFixture.h"

#include "platform/Watcher.h"

#include <QSignalSpy>
#include <QThread>

#include <algorithm>
#include <functional>
#include <tuple>

namespace {

class ShownItems : public ModelTest {
protected:
    void SetUp() override
    {
        folder = home.folder(QStringLiteral("Work"));
        home.file(QStringLiteral("Work/Annual Report.pdf"), "x");
        home.file(QStringLiteral("Work/REPORT.TXT"), "x");
        home.file(QStringLiteral("Work/résumé.pdf"), "x");
        home.file(QStringLiteral("Work/.hidden report"), "x");
        home.folder(QStringLiteral("Work/Reports"));
        home.folder(QStringLiteral("Work/Archive"));
        model = open(folder);
    }
    QString folder;
    std::unique_ptr<DirectoryModel> model;
};

TEST_F(ShownItems, FilterByNameWithTrimmedQuery)
{
    struct Case {
        QString text;
        QStringList expected;
    };
    const QList<Case> cases{
        {QString(), {"Archive", "Reports", "Annual Report.pdf", "REPORT.TXT", "résumé.pdf"}},
        {QStringLiteral("report"), {"Reports", "Annual Report.pdf", "REPORT.TXT"}},
        {QStringLiteral(" \treport\u00A0"), {"Reports", "Annual Report.pdf", "REPORT.TXT"}},
        {QStringLiteral("resume"), {}},
        {QStringLiteral("report\n"), {}},
        {QStringLiteral("   "), {"Archive", "Reports", "Annual Report.pdf", "REPORT.TXT", "résumé.pdf"}},
    };
    for (const Case &c : cases) {
        model->setSearchText(c.text);
        EXPECT_EQ(names(model->shownItems()), c.expected) << c.text.toStdString();
    }
}

// The folders of an arrangement in name order stand together at one end, and are found
// there without reading the files; in any other order they are looked for item by item. The
// rows the icons show and the folders apart from groups are the same either way.
TEST_F(ShownItems, TheFoldersOfANameOrderAreFoundAtItsEnd)
{
    struct Case {
        SortField field;
        bool ascending;
        bool filesFirst;
        QString search;
        bool spanKnown;
    };
    const QList<Case> cases{
        {SortField::name, true, false, {}, true},     {SortField::name, false, false, {}, true},
        {SortField::name, true, true, {}, true},      {SortField::name, false, true, {}, true},
        {SortField::name, true, false, "report", true}, {SortField::name, false, true, "Re", true},
        {SortField::size, true, false, {}, false},    {SortField::kind, false, true, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 filesFirst %3 search '%4'")
                         .arg(int(c.field))
                         .arg(c.ascending)
                         .arg(c.filesFirst)
                         .arg(c.search)
                         .toStdString());
        model->setSortOrder(SortOrders::comparators(c.field, c.ascending));
        model->setFilesFirst(c.filesFirst);
        model->setSearchText(c.search);
        model->setGroupMode(GroupMode::off);
        model->setViewMode(ViewMode::icons);
        const QList<FileItem> shown = model->shownItems();
        QList<qsizetype> folderRows;
        QList<FileItem> folders;
        QList<FileItem> files;
        for (qsizetype i = 0; i < shown.size(); ++i) {
            if (shown.at(i).isFolder)
                folderRows.append(i);
            (shown.at(i).isFolder ? folders : files).append(shown.at(i));
        }
        const auto span = model->shown().folderSpan(shown);
        ASSERT_EQ(span.has_value(), c.spanKnown);
        if (span) {
            QList<qsizetype> spanned;
            for (qsizetype i = span->first; i < span->second; ++i)
                spanned.append(i);
            EXPECT_EQ(spanned, folderRows);
        }
        EXPECT_FALSE(model->shown().folderSpan(QList<FileItem>(shown.cbegin(), shown.cend())).has_value())
            << "a list the pane did not arrange is not taken for one";
        EXPECT_EQ(names(model->displayRows()), names(c.filesFirst ? files + folders : folders + files));
        model->setGroupMode(GroupMode::kind);
        EXPECT_EQ(names(model->foldersWhenGrouped()), names(folders));
    }
}

TEST_F(ShownItems, HiddenItemsOnlyWhenShown)
{
    model->setSearchText(QStringLiteral("hidden"));
    EXPECT_TRUE(model->shownItems().isEmpty());
    model->setShowHidden(true);
    EXPECT_EQ(names(model->shownItems()), QStringList{".hidden report"});
}

TEST_F(ShownItems, CopiedPathsFollowTheShownOrder)
{
    QString copied;
    PaneServices services = model->services();
    services.setClipboardText = [&](const QString &text) { copied = text; };
    model->setServices(services);
    const QString annual = folder + QStringLiteral("/Annual Report.pdf");
    const QString upper = folder + QStringLiteral("/REPORT.TXT");
    const QString resume = folder + QStringLiteral("/résumé.pdf");
    for (const bool ascending : {true, false}) {
        model->setSortOrder(SortOrders::comparators(SortField::name, ascending));
        ASSERT_TRUE(waitFor([&] { return !model->isArranging(); }));
        QStringList shown;
        for (const FileItem &item : model->shownItems())
            if (item.path() == annual || item.path() == upper || item.path() == resume)
                shown.append(item.path());
        ASSERT_EQ(shown.size(), 3);
        model->actions().copyPaths({resume, annual, upper});
        EXPECT_EQ(copied.split(u'\n'), shown) << (ascending ? "ascending" : "descending");
    }
}

TEST_F(ShownItems, BlankSearchTextsHitTheCache)
{
    model->shownItems();
    const int version = model->listedVersion();
    model->setSearchText(QStringLiteral("  \t "));
    model->shownItems();
    EXPECT_EQ(model->listedVersion(), version);
    model->setSearchText(QStringLiteral("x"));
    model->shownItems();
    EXPECT_EQ(model->listedVersion(), version + 1); // filtered again from the cached base
}

TEST_F(ShownItems, FolderSizeIsPatchedInPlaceWhileSortedByName)
{
    const QList<FileItem> before = model->shownItems();
    const int version = model->listedVersion();
    QSignalSpy patched(model.get(), &DirectoryModel::shownItemsPatched);
    QSignalSpy reset(model.get(), &DirectoryModel::shownItemsReset);

    model->shown().setListedSizes(home.path(QStringLiteral("Work/Reports")), 4096, 2048);

    ASSERT_EQ(patched.size(), 1);
    EXPECT_EQ(patched.at(0).at(0).value<QList<int>>(), QList<int>{1});
    EXPECT_EQ(reset.size(), 0);
    EXPECT_EQ(model->listedVersion(), version); // the groups stay valid
    const QList<FileItem> after = model->shownItems();
    EXPECT_EQ(names(after), names(before));
    EXPECT_EQ(after.at(1).size, 4096);
    EXPECT_EQ(after.at(1).onThisComputer(), 2048);
}

TEST_F(ShownItems, FolderSizeWhileSortedBySizeDropsTheCacheWithoutMovingTheVersion)
{
    model->setSortOrder(SortOrders::comparators(SortField::size, false));
    model->shownItems();
    const int version = model->listedVersion();
    QSignalSpy reset(model.get(), &DirectoryModel::shownItemsReset);
    QSignalSpy patched(model.get(), &DirectoryModel::shownItemsPatched);

    model->shown().setListedSizes(home.path(QStringLiteral("Work/Archive")), 1 << 20, 1 << 20);

    EXPECT_EQ(reset.size(), 1); // the order may change: views read again
    EXPECT_TRUE(patched.isEmpty());
    model->shownItems();
    EXPECT_EQ(model->listedVersion(), version);
}

TEST_F(ShownItems, MeasuredFolderSizesReachTheSortedList)
{
    home.file(QStringLiteral("Work/Archive/big.bin"), QByteArray(1 << 20, 'b'));
    model->reload();
    ASSERT_TRUE(settled(*model));
    model->setSortOrder(SortOrders::comparators(SortField::size, false));
    ASSERT_TRUE(waitFor([&] { return !model->statistics().isComputingSizes() && model->items().first().size.has_value(); }));
    ASSERT_TRUE(waitFor([&] {
        const QList<FileItem> shown = model->shownItems();
        return shown.first().name == QLatin1String("Archive");
    }));
    const std::optional<FolderStats> stats = model->statistics().statsFor(home.path(QStringLiteral("Work/Archive")));
    ASSERT_TRUE(stats.has_value());
    EXPECT_GE(stats->size.value_or(0), 1 << 20);
    EXPECT_EQ(stats->itemCount, 1);
}

TEST_F(ShownItems, FilePatchMovesTheVersion)
{
    model->shownItems();
    const int version = model->listedVersion();
    model->shown().markListedScreenshot(home.path(QStringLiteral("Work/REPORT.TXT")));
    EXPECT_GT(model->listedVersion(), version);
}

TEST_F(ShownItems, PatchOfAnItemFilteredOutChangesNothingShown)
{
    model->setSearchText(QStringLiteral("annual"));
    model->shownItems();
    QSignalSpy patched(model.get(), &DirectoryModel::shownItemsPatched);
    model->shown().setListedSizes(home.path(QStringLiteral("Work/Archive")), 5, 5);
    EXPECT_TRUE(patched.isEmpty());
    model->setSearchText(QString());
    EXPECT_EQ(model->shownItems().first().size, 5); // the cached base was patched
}

TEST_F(ShownItems, OpenedGroupShowsItsItemsAndClosingClearsTheSelection)
{
    model->setGroupMode(GroupMode::kind);
    model->setOpened(OpenedPlace::group(QStringLiteral("pdfs")));
    EXPECT_EQ(names(model->shownItems()), QStringList({"Annual Report.pdf", "résumé.pdf"}));
    EXPECT_FALSE(model->showsGroups());
    model->selection().set({home.path(QStringLiteral("Work/résumé.pdf"))});
    model->closeOpened();
    EXPECT_TRUE(model->selection().isEmpty());
    model->setOpened(OpenedPlace::group(QStringLiteral("no-such-group")));
    EXPECT_TRUE(model->shownItems().isEmpty());
}

class Grouping : public ModelTest {};

TEST_F(Grouping, SizeSortMergesFolderRowsAndGroupRowsByKey)
{
    // Measured folders of about 10 kB and 5 MB, groups of 1 MB and 5 MB: equal keys put
    // the folder first.
    const QString folder = home.folder(QStringLiteral("G"));
    home.file(QStringLiteral("G/Small/s.bin"), QByteArray(10000, 's'));
    home.file(QStringLiteral("G/Big/b.bin"), QByteArray(5 << 20, 'i'));
    home.file(QStringLiteral("G/a.pdf"), QByteArray(1 << 20, 'p'));
    home.file(QStringLiteral("G/b.png"), QByteArray(5 << 20, 'i'));
    auto model = open(folder);
    model->setGroupMode(GroupMode::kind);
    model->setSortOrder(SortOrders::comparators(SortField::size, true));
    ASSERT_TRUE(waitFor([&] {
        const QList<FileItem> folders = model->foldersWhenGrouped();
        return !model->statistics().isComputingSizes() && folders.size() == 2 && folders.at(0).size && folders.at(1).size;
    }));
    qint64 imagesTotal = 0;
    for (const FileGroup &group : model->groups(GroupMode::kind))
        if (group.id == QLatin1String("images"))
            imagesTotal = group.totalSize();
    ASSERT_EQ(model->statistics().statsFor(home.path(QStringLiteral("G/Big")))->size, imagesTotal);

    QStringList rows;
    for (const DirectoryModel::GroupedRow &row : model->groupedRows())
        rows.append(row.kind == DirectoryModel::GroupedRow::Kind::folder ? row.folder.name : row.group.id);
    EXPECT_EQ(rows, QStringList({"Small", "pdfs", "Big", "images"}));
}

TEST_F(Grouping, NameSortPutsGroupsAfterOrBeforeFolders)
{
    const QString folder = home.folder(QStringLiteral("G"));
    home.folder(QStringLiteral("G/Sub"));
    home.file(QStringLiteral("G/a.pdf"), "x");
    auto model = open(folder);
    model->setGroupMode(GroupMode::kind);
    ASSERT_EQ(model->groupedRows().size(), 2);
    EXPECT_EQ(model->groupedRows().first().kind, DirectoryModel::GroupedRow::Kind::folder);
    model->setFilesFirst(true);
    EXPECT_EQ(model->groupedRows().first().kind, DirectoryModel::GroupedRow::Kind::group);
    model->setGroupMode(GroupMode::off);
    EXPECT_TRUE(model->groupedRows().isEmpty());
}

// The grouped rows and their folders are made once for each change and read from then on,
// and each change shows in them.
TEST_F(Grouping, GroupedRowsAreMadeOnceForEachChange)
{
    const QString folder = home.folder(QStringLiteral("G"));
    home.folder(QStringLiteral("G/Sub"));
    home.folder(QStringLiteral("G/Other"));
    home.file(QStringLiteral("G/a.pdf"), "x");
    home.file(QStringLiteral("G/b.png"), "x");
    auto model = open(folder);
    const auto rowsText = [&] {
        QStringList rows;
        for (const DirectoryModel::GroupedRow &row : model->groupedRows()) {
            if (row.kind == DirectoryModel::GroupedRow::Kind::group)
                rows.append(row.group.id);
            else
                rows.append(row.folder.name + (row.folder.size ? u':' + QString::number(*row.folder.size) : QString()));
        }
        return rows;
    };
    struct Case {
        const char *change;
        std::function<void()> make;
        QStringList rows;
    };
    const QList<Case> cases{
        {"grouped by kind", [&] { model->setGroupMode(GroupMode::kind); }, {"Other", "Sub", "images", "pdfs"}},
        {"files first", [&] { model->setFilesFirst(true); }, {"images", "pdfs", "Other", "Sub"}},
        {"folders first", [&] { model->setFilesFirst(false); }, {"Other", "Sub", "images", "pdfs"}},
        {"a folder measured",
         [&] { model->shown().setListedSizes(home.path(QStringLiteral("G/Sub")), 5, 5); },
         {"Other", "Sub:5", "images", "pdfs"}},
        {"grouped by date added", [&] { model->setGroupMode(GroupMode::dateAdded); }, {"Other", "Sub:5", "date-4"}},
        {"the next day", [&] { clock.setNow(QDateTime::currentDateTime().addDays(1)); }, {"Other", "Sub:5", "date-1"}},
        {"not grouped", [&] { model->setGroupMode(GroupMode::off); }, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.change);
        c.make();
        EXPECT_EQ(rowsText(), c.rows);
        if (c.rows.isEmpty())
            continue;
        EXPECT_TRUE(model->groupedRows().isSharedWith(model->groupedRows())) << "made again for a second read";
        EXPECT_TRUE(model->foldersWhenGrouped().isSharedWith(model->foldersWhenGrouped()));
    }
}

TEST_F(Grouping, GroupsAreCachedUntilTheFilesOrTheDayChange)
{
    const QString folder = home.folder(QStringLiteral("G"));
    home.folder(QStringLiteral("G/Sub"));
    home.file(QStringLiteral("G/a.pdf"), "x");
    auto model = open(folder);
    const QList<FileGroup> first = model->groups(GroupMode::dateAdded);
    const int version = model->listedVersion();
    model->shown().setListedSizes(home.path(QStringLiteral("G/Sub")), 1, 1);
    EXPECT_EQ(model->listedVersion(), version);
    EXPECT_EQ(model->groups(GroupMode::dateAdded), first);

    // After midnight the date groups are made again ("Today" becomes "Yesterday").
    clock.setNow(QDateTime::currentDateTime().addDays(1));
    const QList<FileGroup> next = model->groups(GroupMode::dateAdded);
    ASSERT_EQ(next.size(), 1);
    EXPECT_EQ(next.first().id, QStringLiteral("date-1"));
}

}

namespace {

// Listings this long are arranged on a worker when a choice changes.
class LongListing : public ModelTest {
protected:
    void SetUp() override
    {
        folder = home.folder(QStringLiteral("Long"));
        home.folder(QStringLiteral("Long/Sub"));
        for (int i = 0; i < kFiles; ++i) {
            QFile file(folder + QStringLiteral("/f%1.txt").arg(i, 5, 10, QLatin1Char('0')));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        model = open(folder);
        ASSERT_EQ(model->items().size(), kFiles + 1);
    }
    // Sorted on a worker by `field`, then grouped by kind.
    void groupArrangedBy(SortField field, bool ascending)
    {
        model->setGroupMode(GroupMode::off);
        model->setSortOrder(SortOrders::comparators(field, ascending));
        model->shownItems();
        ASSERT_TRUE(waitFor([&] { return !model->isArranging(); }));
        model->setGroupMode(GroupMode::kind);
    }
    static constexpr int kFiles = 20000;
    QString folder;
    std::unique_ptr<DirectoryModel> model;
};

// Coming back to a long folder: its watches are asked on a worker (the kernel marks each entry
// of the folder as it adds the watch, holding every other watch of the program meanwhile),
// and the folder is still followed once it answers.
TEST_F(LongListing, ItsFolderIsWatchedFromAWorkerAndStillFollowed)
{
    model->navigate(folder + QStringLiteral("/Sub"));
    ASSERT_TRUE(settled(*model));
    const int waiting = Watcher::shared().waitingCount();
    model->navigate(folder); // its remembered listing is applied at once
    ASSERT_EQ(model->items().size(), kFiles + 1);
    EXPECT_EQ(Watcher::shared().waitingCount(), waiting + 2) << "the folder and its subfolder, asked off the main thread";
    // Adding a watch walks the folder's 20,000 entries in the kernel: slow on a loaded machine.
    ASSERT_TRUE(waitFor([&] { return Watcher::shared().waitingCount() == waiting && !model->isListing(); }, 60000));
    home.file(QStringLiteral("Long/late.txt"), "x");
    EXPECT_TRUE(waitFor([&] {
        clock.advance(0.1);
        return !model->isListing() && model->items().size() == kFiles + 2;
    }));
}

// A long listing read again while its folders' figures are known gets them on the worker:
// the pane holds one list of the items, not a copy made on the main thread beside the
// worker's arrangement.
TEST_F(LongListing, AListingReadWithFiguresKnownIsHeldOnce)
{
    const auto subCount = [&]() -> std::optional<int> {
        for (const FileItem &item : model->items())
            if (item.name == QLatin1String("Sub"))
                return item.itemCount();
        return std::nullopt;
    };
    ASSERT_TRUE(waitFor([&] {
        clock.advance(0.2);
        return subCount() == 0 && !model->statistics().isComputingSizes();
    }));
    home.file(QStringLiteral("Long/late.txt"), "x");
    model->reload(false);
    ASSERT_TRUE(waitFor([&] { return !model->isListing() && model->items().size() == kFiles + 2; }));
    EXPECT_EQ(subCount(), 0);
    EXPECT_TRUE(model->shownItems().isSharedWith(model->items()));
}

TEST_F(LongListing, ANewOrderArrivesFromAWorkerWhileThePreviousOneStays)
{
    const QList<FileItem> before = model->shownItems();
    ASSERT_EQ(before.at(1).name, QStringLiteral("f00000.txt"));
    QSignalSpy reset(model.get(), &DirectoryModel::shownItemsReset);

    model->setSortOrder(SortOrders::comparators(SortField::name, false));

    EXPECT_EQ(model->shownItems(), before); // nothing sorted on the main thread
    EXPECT_TRUE(model->isArranging());
    ASSERT_TRUE(waitFor([&] { return !model->isArranging(); }));
    const QList<FileItem> after = model->shownItems();
    EXPECT_EQ(after.at(0).name, QStringLiteral("Sub"));
    EXPECT_EQ(after.at(1).name, QStringLiteral("f19999.txt"));
    EXPECT_EQ(reset.size(), 2); // the change, then the new arrangement
}

// A search text typed over a long listing is looked for on a worker, the earlier result
// shown meanwhile; the selection loses what the new result hides once that result shows.
TEST_F(LongListing, ASearchIsFilteredOnAWorkerWhileTheEarlierResultStays)
{
    const auto names = [&] {
        QStringList shown;
        for (const FileItem &item : model->shownItems())
            shown << item.name;
        return shown;
    };
    const QList<FileItem> before = model->shownItems();
    const QString kept = folder + QStringLiteral("/f19991.txt");
    const QString hidden = folder + QStringLiteral("/f00005.txt");
    model->selection().set({kept, hidden});
    QSignalSpy reset(model.get(), &DirectoryModel::shownItemsReset);

    model->setSearchText(QStringLiteral("F1999"));

    EXPECT_EQ(model->shownItems(), before) << "nothing looked for on the main thread";
    EXPECT_TRUE(model->isArranging());
    EXPECT_EQ(model->selection().size(), 2) << "the earlier result still shows";
    ASSERT_TRUE(waitFor([&] { return !model->isArranging(); }));
    const QStringList found = names();
    ASSERT_EQ(found.size(), 10);
    EXPECT_EQ(found.first(), QStringLiteral("f19990.txt"));
    EXPECT_EQ(found.last(), QStringLiteral("f19999.txt"));
    EXPECT_EQ(reset.size(), 2); // the change, then the result
    EXPECT_EQ(model->selection().paths(), QSet<QString>{kept});

    // Keys typed before a result arrives: the last text's result shows, and only it.
    for (const char *typed : {"f0", "f00", "f000", "f0000", "f00001"})
        model->setSearchText(QString::fromLatin1(typed));
    ASSERT_TRUE(waitFor([&] { return !model->isArranging(); }));
    EXPECT_EQ(names(), QStringList{QStringLiteral("f00001.txt")});
    // Cleared, the whole arrangement is back at once.
    model->setSearchText(QString());
    EXPECT_EQ(model->shownItems().size(), kFiles + 1);
    EXPECT_FALSE(model->isArranging());
}

// A new order of a long listing searched is filtered on a worker too: the result on
// screen stays, unfiltered again, while the order is made and then filtered, and keys
// typed meanwhile filter nothing on the main thread.
TEST_F(LongListing, ASearchedListingSortedAgainKeepsItsResultUntilTheNewOneIsMade)
{
    // Each change is read at once, as a view does.
    const auto search = [&](const char *text) {
        model->setSearchText(QString::fromLatin1(text));
        model->shownItems();
    };
    search("f1999");
    ASSERT_TRUE(waitFor([&] { return !model->isArranging(); }));
    const QList<FileItem> found = model->shownItems();
    ASSERT_EQ(found.size(), 10);
    ASSERT_EQ(found.first().name, QStringLiteral("f19990.txt"));

    model->setSortOrder(SortOrders::comparators(SortField::name, false));
    model->shownItems();
    EXPECT_TRUE(model->shownItems().isSharedWith(found)) << "the result on screen, not filtered again";
    search("f199");
    search("f19995 ");
    EXPECT_TRUE(model->shownItems().isSharedWith(found)) << "a key typed while sorting filters nothing here";
    ASSERT_TRUE(waitFor([&] { return !model->isArranging(); }));
    const QList<FileItem> after = model->shownItems();
    ASSERT_EQ(after.size(), 1);
    EXPECT_EQ(after.first().name, QStringLiteral("f19995.txt"));

    search("f1999");
    ASSERT_TRUE(waitFor([&] { return !model->isArranging(); }));
    const QList<FileItem> descending = model->shownItems();
    ASSERT_EQ(descending.size(), 10);
    EXPECT_EQ(descending.first().name, QStringLiteral("f19999.txt"));
    EXPECT_EQ(descending.last().name, QStringLiteral("f19990.txt"));
}

// A long listing's folders are found where it was arranged, on a worker, in any order.
TEST_F(LongListing, ItsFoldersWhenGroupedFollowEachOrderMadeOnAWorker)
{
    for (const auto &[field, ascending] : {std::pair{SortField::size, true}, std::pair{SortField::kind, false},
                                           std::pair{SortField::name, false}}) {
        SCOPED_TRACE(int(field));
        ASSERT_NO_FATAL_FAILURE(groupArrangedBy(field, ascending));
        EXPECT_EQ(names(model->foldersWhenGrouped()), QStringList{QStringLiteral("Sub")});
        ASSERT_TRUE(waitFor([&] { return model->groupedRows().size() == 2; }));
        EXPECT_EQ(model->groupedRows().first().folder.name, QStringLiteral("Sub"));
    }
}

// Grouping a long listing is made whole on a worker: the list stays as it was meanwhile (no
// folders without their groups on the main thread), then the grouped rows come in once, with
// a folder's figures that arrived meanwhile; the selection stays.
TEST_F(LongListing, ItsGroupingArrivesWholeWhileTheListStaysAsItWas)
{
    ASSERT_TRUE(waitFor([&] { return !model->statistics().isComputingSizes(); }));
    const QString sub = folder + QStringLiteral("/Sub");
    const QString file = folder + QStringLiteral("/f00007.txt");
    for (const auto &[name, mode, figureMeanwhile] : {std::tuple{"by kind", GroupMode::kind, false},
                                                      std::tuple{"by date added", GroupMode::dateAdded, true},
                                                      std::tuple{"by kind, a figure meanwhile", GroupMode::kind, true}}) {
        SCOPED_TRACE(name);
        model->setGroupMode(GroupMode::off);
        model->selection().set({file});
        const QList<FileItem> shown = model->shownItems();
        ASSERT_TRUE(model->displayRows().isSharedWith(shown));
        QSignalSpy reset(model.get(), &DirectoryModel::displayRowsReset);

        model->setGroupMode(mode);
        EXPECT_FALSE(model->showsGroups()) << "shown grouped before its groups were made";
        EXPECT_TRUE(model->groupedRows().isEmpty());
        EXPECT_TRUE(model->displayRows().isSharedWith(shown)) << "the list did not stay as it was";
        const qint64 size = 7000 + qint64(mode);
        if (figureMeanwhile)
            model->shown().setListedSizes(sub, size, size);

        ASSERT_TRUE(waitFor([&] { return model->showsGroups(); }));
        const QList<PaneShown::GroupedRow> rows = model->groupedRows();
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows.first().kind, PaneShown::GroupedRow::Kind::folder);
        EXPECT_EQ(rows.first().folder.name, QStringLiteral("Sub"));
        EXPECT_EQ(rows.last().group.items.size(), kFiles);
        if (figureMeanwhile) {
            EXPECT_EQ(rows.first().folder.size, size);
            EXPECT_EQ(model->foldersWhenGrouped().first().size, size);
        }
        EXPECT_TRUE(model->groupedRows().isSharedWith(rows)) << "made again on reading";
        EXPECT_EQ(reset.size(), 2); // the change, then the grouping
        EXPECT_EQ(model->selection().paths(), QSet<QString>{file});
    }
}

// Files changed in place while a long listing is grouped on a worker (screenshot marks coming
// in) do not throw that grouping away: it is shown, with the changes made after it.
TEST_F(LongListing, ItsGroupingArrivesWhileFilesChangeInPlace)
{
    model->setGroupMode(GroupMode::kind);
    // A change, and the view reading, before each pass of the event loop, as when marks
    // stream in.
    QElapsedTimer waited;
    waited.start();
    int i = 0;
    while (waited.elapsed() < 20000) {
        model->shown().markListedScreenshot(folder + QStringLiteral("/f%1.txt").arg(i++ % kFiles, 5, 10, QLatin1Char('0')));
        if (model->showsGroups())
            break;
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(model->showsGroups()) << "no grouping arrived in " << i << " changes";
    EXPECT_EQ(model->groupedRows().size(), 2);
}

// A long grouped listing sorted again keeps the grouped rows it shows until the grouping of
// the new order, made on a worker, arrives: none are made on the main thread meanwhile.
TEST_F(LongListing, ItsGroupedRowsStayUntilTheGroupingOfANewOrderArrives)
{
    for (const auto &[field, ascending] : {std::pair{SortField::name, false}, std::pair{SortField::size, true},
                                           std::pair{SortField::dateAdded, false}}) {
        SCOPED_TRACE(int(field));
        model->setGroupMode(GroupMode::kind);
        ASSERT_TRUE(waitFor([&] { return model->showsGroups() && !model->shown().isGrouping() && !model->isArranging(); }));
        const QList<PaneShown::GroupedRow> before = model->groupedRows();
        ASSERT_EQ(before.size(), 2);

        model->setSortOrder(SortOrders::comparators(field, ascending));
        ASSERT_TRUE(waitFor([&] {
            model->shownItems();
            return !model->isArranging();
        }));
        EXPECT_TRUE(model->groupedRows().isSharedWith(before)) << "grouped again on the main thread";
        EXPECT_TRUE(model->shown().isGrouping());
        EXPECT_TRUE(model->displayRows().isSharedWith(model->foldersWhenGrouped()));

        ASSERT_TRUE(waitFor([&] { return !model->shown().isGrouping(); }));
        const QList<PaneShown::GroupedRow> after = model->groupedRows();
        EXPECT_FALSE(after.isSharedWith(before));
        ASSERT_EQ(after.size(), 2);
        const bool groupFirst = after.first().kind == PaneShown::GroupedRow::Kind::group;
        EXPECT_EQ(after.at(groupFirst ? 1 : 0).folder.name, QStringLiteral("Sub"));
        EXPECT_EQ(after.at(groupFirst ? 0 : 1).group.items.size(), kFiles);
        EXPECT_TRUE(model->groupedRows().isSharedWith(after));
    }
}

// A folder's figures reaching a long grouped listing go into the folders and grouped rows
// kept for it, in place, in each layout of the rows: the display rows stay those folders,
// not a second copy of them.
TEST_F(LongListing, AFolderFigureGoesIntoTheKeptGroupedFoldersInPlace)
{
    ASSERT_TRUE(waitFor([&] { return !model->statistics().isComputingSizes(); }));
    const QString sub = folder + QStringLiteral("/Sub");
    qint64 size = 4000;
    for (const auto &[field, ascending] : {std::pair{SortField::name, true}, std::pair{SortField::dateModified, false}}) {
        SCOPED_TRACE(int(field));
        ASSERT_NO_FATAL_FAILURE(groupArrangedBy(field, ascending));
        ASSERT_TRUE(waitFor([&] { return model->groupedRows().size() == 2; }));
        ASSERT_TRUE(model->displayRows().isSharedWith(model->foldersWhenGrouped()));
        ++size;
        model->shown().setListedSizes(sub, size, size);
        const QList<FileItem> folders = model->foldersWhenGrouped();
        ASSERT_EQ(folders.size(), 1);
        EXPECT_EQ(folders.first().size, size);
        const QList<PaneShown::GroupedRow> rows = model->groupedRows();
        const auto folderRow = std::find_if(rows.cbegin(), rows.cend(), [](const PaneShown::GroupedRow &row) {
            return row.kind == PaneShown::GroupedRow::Kind::folder;
        });
        ASSERT_NE(folderRow, rows.cend());
        EXPECT_EQ(folderRow->folder.size, size);
        EXPECT_EQ(model->displayRows().first().size, size);
        EXPECT_TRUE(model->displayRows().isSharedWith(folders)) << "the display rows were copied apart from the folders";
    }
}

TEST_F(LongListing, PatchesMadeWhileArrangingAreKept)
{
    // A few patches are put in as the order arrives, many on a worker; those made while
    // the worker puts them in come in the next round.
    const auto nameOf = [](int i) { return QStringLiteral("f%1.txt").arg(i, 5, 10, QLatin1Char('0')); };
    int marked = 0;
    bool ascending = true;
    for (const int before : {1, 3000}) {
        ascending = !ascending;
        model->shownItems();
        model->setSortOrder(SortOrders::comparators(SortField::name, ascending));
        model->shownItems();
        ASSERT_TRUE(model->isArranging());
        const int first = marked;
        for (; marked < first + before; ++marked)
            model->shown().markListedScreenshot(folder + u'/' + nameOf(marked));
        ASSERT_TRUE(waitFor([&] {
            if (marked < first + before + 200)
                model->shown().markListedScreenshot(folder + u'/' + nameOf(marked++));
            model->shownItems();
            return !model->isArranging();
        }));
        QSet<QString> screenshots;
        const QList<FileItem> shown = model->shownItems();
        for (const FileItem &item : shown)
            if (item.isScreenshot)
                screenshots.insert(item.name);
        // (a new order is made from the listing, which the caller marks first: marks of the
        // round before are not in it here)
        for (int i = first; i < marked; ++i)
            EXPECT_TRUE(screenshots.contains(nameOf(i))) << nameOf(i).toStdString();
        EXPECT_EQ(shown.at(1).name, ascending ? nameOf(0) : nameOf(kFiles - 1)) << before;
    }
}

TEST_F(LongListing, SizesAreInWhenMeasuringEndsAndListsHeldElsewhereStayAsTheyWere)
{
    const auto subIn = [](const QList<FileItem> &items) {
        const auto entry = std::find_if(items.cbegin(), items.cend(),
                                        [](const FileItem &item) { return item.name == QLatin1String("Sub"); });
        return entry == items.cend() ? FileItem() : *entry;
    };
    ASSERT_TRUE(waitFor([&] { return !model->statistics().isComputingSizes(); }));
    home.file(QStringLiteral("Long/Sub/inside.bin"), QByteArray(5000, 'x'));
    // Like a view, hold the listing whenever it is shown anew.
    QList<FileItem> held;
    QObject::connect(model.get(), &DirectoryModel::shownItemsReset, model.get(), [&] { held = model->items(); });
    std::optional<qint64> sizeWhenDone;
    std::optional<qint64> shownSizeWhenDone;
    bool done = false;
    QObject::connect(&model.get()->statistics(), &PaneStatistics::isComputingSizesChanged, model.get(), [&] {
        if (model->statistics().isComputingSizes() || done)
            return;
        done = true;
        sizeWhenDone = subIn(model->items()).size;
        shownSizeWhenDone = subIn(model->shownItems()).size;
    });

    model->reload();
    ASSERT_TRUE(waitFor([&] { return done; }));

    ASSERT_TRUE(sizeWhenDone.has_value());
    EXPECT_GE(*sizeWhenDone, 5000);
    EXPECT_EQ(shownSizeWhenDone, sizeWhenDone);
    EXPECT_NE(subIn(held).size, sizeWhenDone); // changed in a copy, never in a list someone else holds
}

}

namespace {

// What a pane shows of each item, with the figures that arrive for folders.
QStringList shownFigures(const QList<FileItem> &items)
{
    QStringList lines;
    for (const FileItem &item : items)
        lines.append(QStringLiteral("%1 %2 %3 %4")
                         .arg(item.name, item.size ? QString::number(*item.size) : QStringLiteral("-"),
                              item.onThisComputer() ? QString::number(*item.onThisComputer()) : QStringLiteral("-"))
                         .arg(item.itemCount() ? QString::number(*item.itemCount()) : QStringLiteral("-")));
    return lines;
}

// The rows each signal named, and whether the lists were made again.
struct RowSignals {
    QSet<int> shown;
    QSet<int> display;
    bool shownReset = false;
    bool displayReset = false;
};

TEST_F(ModelTest, ABatchOfFolderFiguresShowsWhatOneAtATimeShows)
{
    // Figures that arrive together are put into the shown lists in one pass; what the pane
    // shows, and which rows it says changed, must be what patching them one by one gives.
    const QString folder = home.folder(QStringLiteral("Mixed"));
    for (const char *name : {"Alpha", "Beta", "Gamma", ".Hidden", "Delta"})
        home.file(QStringLiteral("Mixed/%1/inside.bin").arg(QLatin1String(name)), "x");
    home.file(QStringLiteral("Mixed/alpha notes.txt"), "xx");
    home.file(QStringLiteral("Mixed/.hidden file"), "xxx");
    const QString gone = folder + QStringLiteral("/Gone");
    const QString elsewhere = home.path() + QStringLiteral("/Alpha");

    struct Case {
        const char *what;
        std::function<void(DirectoryModel &)> arrange;
        QStringList sized;   // names given a size, in this order
        QStringList summed;  // names given a summary
    };
    const QList<Case> cases{
        {"sorted by name", [](DirectoryModel &) {}, {"Alpha", "Gamma"}, {"Beta"}},
        {"sorted by size", [](DirectoryModel &m) { m.setSortOrder(SortOrders::comparators(SortField::size, false)); },
         {"Gamma", "Alpha"}, {"Delta"}},
        {"a hidden folder not shown", [](DirectoryModel &) {}, {".Hidden", "Delta"}, {".Hidden"}},
        {"hidden items shown", [](DirectoryModel &m) { m.setShowHidden(true); }, {".Hidden", "Beta"}, {}},
        {"filtered by a search", [](DirectoryModel &m) { m.setSearchText(QStringLiteral("a")); },
         {"Alpha", "Beta", "Gamma"}, {"Delta", "Alpha"}},
        {"search hiding some", [](DirectoryModel &m) { m.setSearchText(QStringLiteral("gam")); },
         {"Alpha", "Gamma"}, {"Beta"}},
        {"grouped by kind", [](DirectoryModel &m) { m.setGroupMode(GroupMode::kind); }, {"Alpha", "Delta"}, {"Gamma"}},
        {"a file among the folders", [](DirectoryModel &) {}, {"Alpha", "alpha notes.txt"}, {}},
        {"gone or elsewhere", [](DirectoryModel &) {}, {"Gone", "Beta", "Elsewhere"}, {"Gone"}},
    };
    auto pathOf = [&](const QString &name) {
        if (name == QLatin1String("Gone"))
            return gone;
        if (name == QLatin1String("Elsewhere"))
            return elsewhere;
        return QString(folder + u'/' + name);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<DirectoryModel> models[2] = {open(folder), open(folder)};
        std::shared_ptr<RowSignals> seen[2];
        for (int i = 0; i < 2; ++i) {
            DirectoryModel &model = *models[i];
            ASSERT_TRUE(waitFor([&] { return !model.statistics().isComputingSizes(); }));
            c.arrange(model);
            ASSERT_TRUE(waitFor([&] { return !model.isArranging(); }));
            model.shownItems(); // kept, and patched as figures come
            model.displayRows();
            seen[i] = std::make_shared<RowSignals>();
            auto rows = seen[i];
            QObject::connect(&model, &DirectoryModel::shownItemsPatched, &model, [rows](const QList<int> &list) {
                rows->shown.unite(QSet<int>(list.cbegin(), list.cend()));
            });
            QObject::connect(&model, &DirectoryModel::displayRowsPatched, &model, [rows](const QList<int> &list) {
                rows->display.unite(QSet<int>(list.cbegin(), list.cend()));
            });
            QObject::connect(&model, &DirectoryModel::shownItemsReset, &model, [rows] { rows->shownReset = true; });
            QObject::connect(&model, &DirectoryModel::displayRowsReset, &model, [rows] { rows->displayReset = true; });
        }
        QHash<QString, FolderStatsCalculator::Sizes> sizes;
        QHash<QString, FolderSummary> summaries;
        for (qsizetype i = 0; i < c.sized.size(); ++i) {
            FolderStatsCalculator::Sizes size;
            size.total = 1000 * (i + 1);
            size.onThisComputer = 4096 * (i + 1);
            sizes.insert(pathOf(c.sized.at(i)), size);
        }
        for (qsizetype i = 0; i < c.summed.size(); ++i) {
            FolderSummary summary;
            summary.itemCount = 7 + int(i);
            summaries.insert(pathOf(c.summed.at(i)), summary);
        }
        // One model takes them as a batch, the other one at a time.
        models[0]->shown().applyListedSummaries(summaries);
        models[0]->shown().setListedSizes(sizes);
        for (auto it = summaries.cbegin(); it != summaries.cend(); ++it)
            models[1]->shown().applyListedSummary(it.key(), it.value());
        for (auto it = sizes.cbegin(); it != sizes.cend(); ++it)
            models[1]->shown().setListedSizes(it.key(), it->total, it->onThisComputer);

        EXPECT_EQ(shownFigures(models[0]->shownItems()), shownFigures(models[1]->shownItems()));
        EXPECT_EQ(shownFigures(models[0]->displayRows()), shownFigures(models[1]->displayRows()));
        EXPECT_EQ(seen[0]->shownReset, seen[1]->shownReset);
        EXPECT_EQ(seen[0]->displayReset, seen[1]->displayReset);
        if (!seen[1]->shownReset) {
            EXPECT_EQ(seen[0]->shown, seen[1]->shown);
        }
        if (!seen[1]->shownReset && !seen[1]->displayReset) {
            EXPECT_EQ(seen[0]->display, seen[1]->display);
        }
        // What the search hid was patched too: it shows once the search is cleared.
        for (auto &model : models)
            model->setSearchText(QString());
        EXPECT_EQ(shownFigures(models[0]->shownItems()), shownFigures(models[1]->shownItems()));
    }
}

}
