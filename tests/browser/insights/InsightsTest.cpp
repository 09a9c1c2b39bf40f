/*
 * Builds small FileItem lists in memory and compares what Insights, InsightsTally, InsightsContent
 * and DownloadRules make of them with worked-out figures. The small builders at the top feed the
 * tests, and an empty optional stands throughout for a figure that is not known, as distinct from
 * a known zero. Insights adds up a whole listing at once, while InsightsTally is first rebuilt
 * from a listing and then takes in changed folder sizes, so its tests use the full sums as the
 * expected answer. The DownloadRules tests pass in the current time, so ages come out the same on
 * each run, save in the last one, where no file has a date.
 */
#include "browser/insights/DownloadRules.h"
#include "browser/insights/Insights.h"
#include "browser/insights/InsightsContent.h"
#include "browser/insights/InsightsTally.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

using Opt = std::optional<qint64>;

// Gives a loose file whose size is its length and whose allocated figure is what it takes on disk.
// Either may be empty for "not known", and an allocated figure of 0 beside a real length describes
// a file kept only in the cloud.
FileItem file(const QString &name, Opt size, Opt allocated, bool hidden = false)
{
    FileItem item;
    item.folder = QStringLiteral("/data/here");
    item.name = name;
    item.size = size;
    item.setAllocated(allocated);
    item.isHidden = hidden;
    // The kind is worked out from the name, so the extension a test picks decides which kind group
    // the file lands in.
    item.category = FileCategories::classify(name, {}, false);
    return item;
}

// A folder with no size counts as not yet measured. The stored part is a separate optional, so a
// folder can have a known size and still an unknown share on this computer.
FileItem folder(const QString &name, Opt size, Opt onThisComputer = std::nullopt, bool hidden = false)
{
    FileItem item;
    item.folder = QStringLiteral("/data/here");
    item.name = name;
    item.isFolder = true;
    item.isDirectoryOnDisk = true;
    item.category = FileCategory::folders;
    item.size = size;
    item.setOnThisComputer(onThisComputer);
    item.isHidden = hidden;
    return item;
}

// Stays a folder to the listing (isFolder remains true) but is not a directory on disk. That
// difference is what lets the sums pass over its missing size instead of waiting for it, as they
// do for a real folder.
FileItem linkToFolder(const QString &name)
{
    FileItem item = folder(name, std::nullopt);
    item.isDirectoryOnDisk = false;
    item.isSymbolicLink = true;
    return item;
}

// Sets id and title by hand, so a test can give a group the same title as a folder and see which
// one sorts first.
FileGroup group(const QString &id, const QString &title, const QList<FileItem> &items)
{
    FileGroup g;
    g.id = id;
    g.title = title;
    g.items = items;
    return g;
}

QStringList titles(const QList<Insights::Entry> &entries)
{
    QStringList out;
    for (const Insights::Entry &entry : entries)
        out << entry.title;
    return out;
}

}

// Checks both sums on the same lists, because they treat gaps differently: one unmeasured real
// folder leaves both unknown, while a measured folder lacking only its stored part leaves just the
// second unknown.
TEST(Insights, TotalsFollowTheCountedBytesOfEveryItem)
{
    struct Case {
        const char *name;
        QList<FileItem> items;
        bool computing;
        Opt total;
        Opt onThisComputer;
    };
    // Two cases worked through: folder 9000 with 4000 stored plus a file of 10 in 4096 gives 9000
    // + 10 = 9010 in total and 4000 + 4096 = 8096 here. A file of 700 with no allocated figure
    // falls back to its length, so both sums are 700; a folder gets no such fallback.
    const Case cases[] = {
        {"an empty folder", {}, false, 0, 0},
        {"still computing", {file("a", 10, 4096)}, true, std::nullopt, std::nullopt},
        {"an unmeasured subfolder", {file("a", 10, 4096), folder("F", std::nullopt)}, false, std::nullopt, std::nullopt},
        {"a file kept only in the cloud", {file("a", 5'000'000, 0)}, false, 5'000'000, 0},
        {"a file counts its length, its blocks only as disk use", {file("a", 10, 4096)}, false, 10, 4096},
        {"neither size", {file("a", std::nullopt, std::nullopt)}, false, std::nullopt, std::nullopt},
        {"no allocated size", {file("a", 700, std::nullopt)}, false, 700, 700},
        {"a folder's stored part", {folder("F", 9000, 4000), file("a", 10, 4096)}, false, 9010, 8096},
        {"a measured folder without its stored part", {folder("F", 9000)}, false, 9000, std::nullopt},
        {"a link to a folder, which no walk measures", {file("a", 10, 4096), linkToFolder("L")}, false, 10, 4096},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Insights::total(c.items, c.computing), c.total) << c.name;
        EXPECT_EQ(Insights::onThisComputer(c.items, c.computing), c.onThisComputer) << c.name;
    }
}

// Three outcomes must stay apart: no hidden item gives an empty result, hidden items give their
// sum, and hidden items that are all unmeasured give 0. Unlike the total, an unmeasured folder
// does not make this sum unknown.
TEST(Insights, HiddenBytesCountOnlyHiddenItemsAndSkipUnmeasuredFolders)
{
    EXPECT_EQ(Insights::hiddenBytes({file("a", 10, 4096)}), std::nullopt);
    const QList<FileItem> two = {folder(".cache", 2'000'000, std::nullopt, true), file(".db", 10, 8192, true),
                                 file("seen", 10, 4096)};
    // 2,000,000 for the folder plus 10 for the file: the hidden file counts by its length, not by
    // its 8192 allocated bytes, and the visible one adds nothing.
    EXPECT_EQ(Insights::hiddenBytes(two), 2'000'010);
    QList<FileItem> withUnmeasured = two;
    withUnmeasured << folder(".local", std::nullopt, std::nullopt, true);
    EXPECT_EQ(Insights::hiddenBytes(withUnmeasured), 2'000'010);
    EXPECT_EQ(Insights::hiddenBytes({folder(".x", std::nullopt, std::nullopt, true)}), 0);
}

// Folders and kind groups compete in one ranking by bytes. Items without a size or with zero bytes
// are no candidates, so they appear neither in the list nor in the count of what was left out.
TEST(Insights, EntriesAreTheBiggestFoldersAndKindsCutToTheLimit)
{
    QList<FileItem> folders;
    // F0 gets 1000 bytes and F7 gets 8000, which leaves gaps for the groups of 8500, 4500 and 3500
    // to fall between.
    for (int i = 0; i < 8; ++i)
        folders << folder(QStringLiteral("F%1").arg(i), (i + 1) * 1000);
    folders << folder(QStringLiteral("Unmeasured"), std::nullopt) << folder(QStringLiteral("Empty"), 0);
    const QList<FileGroup> groups = {group("pdfs", "PDFs", {file("a.pdf", 4500, 8192)}),
                                     group("images", "Images", {file("b.png", 8500, 12288)}),
                                     group("audio", "Audio", {file("c.mp3", 0, 0)}),
                                     group("videos", "Videos", {file("d.mp4", 3500, 4096)})};
    const Insights::Entries result = Insights::entries(folders, groups, 6);
    EXPECT_EQ(titles(result.entries), QStringList({"Images", "F7", "F6", "F5", "F4", "PDFs"}));
    // Eleven candidates remain, eight folders and three groups, since Unmeasured, Empty and Audio
    // drop out. Six are listed, down to PDFs at 4500, and F3, Videos, F2, F1 and F0 make up the 5.
    EXPECT_EQ(result.more, 5);
    // The prefix keeps a folder and a kind group apart even when their titles are equal, and the
    // folder's id carries its full path.
    EXPECT_EQ(result.entries.first().id, QStringLiteral("group:images"));
    EXPECT_EQ(result.entries.at(1).id, QStringLiteral("folder:/data/here/F7"));
    EXPECT_EQ(result.entries.at(1).target, (Insights::Target{Insights::Target::Kind::folder, "/data/here/F7"}));

    // Exactly as many candidates as the limit: all of them are listed and nothing is reported as
    // left over.
    const Insights::Entries six = Insights::entries(folders.mid(0, 6), {}, 6);
    EXPECT_EQ(six.entries.size(), 6);
    EXPECT_EQ(six.more, 0);
    EXPECT_TRUE(Insights::entries({folder("Zero", 0)}, {group("audio", "Audio", {file("c", 0, 0)})}, 6).entries.isEmpty());
}

TEST(Insights, EqualBytesGoByTitleInCodeUnitOrderThenFoldersFirst)
{
    struct Case {
        const char *name;
        QList<FileItem> folders;
        QList<FileGroup> groups;
        QStringList expected;
        QStringList ids;
    };
    // With equal bytes the title decides by code unit, so "Zebra" precedes "apple" because Z is
    // 0x5A and a is 0x61. A locale-aware comparison would turn these two round.
    const Case cases[] = {
        {"smaller title first", {folder("Photos", 1000)}, {group("images", "Images", {file("a", 1000, std::nullopt)})},
         {"Images", "Photos"}, {}},
        {"upper case before lower case", {folder("apple", 10), folder("Zebra", 10)}, {}, {"Zebra", "apple"}, {}},
        {"same title and bytes keep the folder first", {folder("Images", 1000)},
         {group("images", "Images", {file("a", 1000, std::nullopt)})}, {"Images", "Images"},
         {"folder:/data/here/Images", "group:images"}},
    };
    for (const Case &c : cases) {
        const Insights::Entries result = Insights::entries(c.folders, c.groups, 6);
        EXPECT_EQ(titles(result.entries), c.expected) << c.name;
        // Ids are compared only where titles cannot tell the entries apart; an empty list means
        // the case does not look at them.
        if (!c.ids.isEmpty()) {
            QStringList ids;
            for (const Insights::Entry &entry : result.entries)
                ids << entry.id;
            EXPECT_EQ(ids, c.ids) << c.name;
        }
    }
}

// A listing whose folders are measured in random batches: after each batch the tally gives
// exactly what adding up everything again gives, having touched only the folders that changed.
TEST(InsightsTally, FolderSizesArrivingChangeOnlyTheirOwnShare)
{
    // The forty folders take indexes 0 to 39 and the files follow from 40. The loops below rely on
    // this when they draw or scan an index under 40. Every seventh folder is hidden, so hidden
    // sums change along with the visible ones.
    QList<FileItem> items;
    for (int i = 0; i < 40; ++i)
        items << folder(QStringLiteral("Folder %1").arg(i), std::nullopt, std::nullopt, i % 7 == 0);
    // The remainders mix the cases: every third file is a png, every fourth has no bytes on disk,
    // and every ninth is hidden.
    for (int i = 0; i < 30; ++i)
        items << file(QStringLiteral("file %1.%2").arg(i).arg(i % 3 ? "pdf" : "png"), 100 + i, 4096 * (i % 4), i % 9 == 0);
    // Only visible items are sorted into folders and loose files, as these feed the ranked
    // entries. The full list still goes to the tally, which needs the hidden ones for its sums.
    QList<FileItem> listedFolders;
    QList<FileItem> loose;
    for (const FileItem &item : std::as_const(items)) {
        if (item.isHidden)
            continue;
        (item.isFolder ? listedFolders : loose) << item;
    }
    // Made once, because the rounds below change folder sizes only and the files' groups stay
    // valid throughout.
    const QList<FileGroup> groups = FileGroup::make(loose, GroupMode::kind, QDateTime::currentDateTimeUtc(), {});

    InsightsTally tally;
    tally.rebuild(items, listedFolders, Insights::kindTotals(loose));
    EXPECT_EQ(tally.folderCount(), listedFolders.size());
    EXPECT_EQ(tally.fileCount(), loose.size());

    // The fixed seed gives the same draws on every run, so a failing round number can be
    // reproduced.
    QRandomGenerator random(7);
    for (int round = 0; round < 25; ++round) {
        // Qt lists share their data until one is written to, so this copy keeps the earlier sizes
        // while the draws below change items.
        const QList<FileItem> before = items;
        for (int n = 0; n < 3; ++n) {
            FileItem &item = items[random.bounded(40)];
            // About one draw in five gives a measured size of zero. That is still a change from
            // "not measured", and it can also take a folder that had bytes out of the ranking
            // again.
            const qint64 size = random.bounded(5) == 0 ? 0 : 1 + random.bounded(100'000);
            item.size = size;
            item.setOnThisComputer(size / 2);
        }
        // Counted by comparing with the earlier list rather than taken as three, since one round
        // may draw the same folder twice or give it the size it already had.
        int changed = 0;
        QStringList names;
        for (int i = 0; i < 40; ++i) {
            changed += items[i].size != before[i].size ? 1 : 0;
            if (items[i].size != before[i].size)
                names << items[i].name;
        }
        // Told which folders' figures arrived (with a file and an unknown name among them),
        // or looking at every folder: the same sums.
        if (round % 2 == 0)
            ASSERT_EQ(tally.takeSizes(items), changed) << round;
        else
            ASSERT_EQ(tally.takeSizes(items, names + QStringList{items[45].name, QStringLiteral("gone")}), changed) << round;
        // Collected anew each round, because listedFolders holds copies made before any size
        // arrived.
        QList<FileItem> measuredListed;
        for (const FileItem &item : std::as_const(items))
            if (item.isFolder && !item.isHidden)
                measuredListed << item;
        // Both sides are optionals, so they must also agree on when a sum is still unknown, not
        // just on the number.
        EXPECT_EQ(tally.total(false), Insights::total(items, false)) << round;
        EXPECT_EQ(tally.onThisComputer(false), Insights::onThisComputer(items, false)) << round;
        EXPECT_EQ(tally.hiddenBytes(), Insights::hiddenBytes(items)) << round;
        const Insights::Entries expected = Insights::entries(measuredListed, groups, 6);
        EXPECT_EQ(tally.entries(6), expected) << round;
        // While the listing is still being computed there is no total, whatever has been measured
        // so far.
        EXPECT_EQ(tally.total(true), std::nullopt);
    }
    // Nothing new: nothing touched.
    EXPECT_EQ(tally.takeSizes(items), 0);

    // Told of one folder only: the others that changed wait for the next look at them all.
    items[1].size = 777'000;
    // Both new sizes lie above the 100,000 the draws can reach, and folders 1 and 2 are visible,
    // so each is certain to count as a change.
    items[2].size = 888'000;
    // After this call the tally knows folder 1's new size but not folder 2's. The sums are
    // compared only after the next call has taken in the rest.
    EXPECT_EQ(tally.takeSizes(items, {items[1].name}), 1);
    EXPECT_EQ(tally.takeSizes(items), 1);
    EXPECT_EQ(tally.total(false), Insights::total(items, false));
}

// The panel's kinds are added up without grouping the files: each must give what the kind
// group of the same files gives, in the same order, whatever the listing holds.
TEST(Insights, KindTotalsAgreeWithTheKindGroups)
{
    // The flag is set by hand, as the helper takes the category from the name alone; without it
    // this file would count as an ordinary png.
    FileItem screenshot = file("Screenshot 1.png", 300, 4096);
    screenshot.isScreenshot = true;
    FileItem unknownSize = file("notes.txt", std::nullopt, std::nullopt);
    FileItem cloudOnly = file("kept.pdf", 9000, 0);
    const struct {
        const char *name;
        QList<FileItem> listed;
    } cases[] = {
        {"empty", {}},
        {"folders only", {folder("A", 10), folder("B", std::nullopt)}},
        {"one kind", {file("a.pdf", 10, 4096), file("b.pdf", 20, 8192)}},
        {"screen captures apart from pictures", {file("a.png", 10, 4096), screenshot}},
        {"equal totals keep category order", {file("a.png", 10, 4096), file("b.pdf", 10, 4096), file("c.mp3", 10, 4096)}},
        {"still downloading last", {file("big.iso.part", 1'000'000, 1'000'000), file("a.pdf", 10, 4096)}},
        {"unknown and cloud-only sizes", {unknownSize, cloudOnly, file("c.pdf", 5, 4096), folder("F", 99)}},
    };
    for (const auto &c : cases) {
        // The grouping is the reference here: its id, title, number of files and size are copied
        // field by field, and the list comparison checks their order too.
        const QList<FileGroup> groups = FileGroup::make(c.listed, GroupMode::kind, QDateTime::currentDateTimeUtc(), {});
        QList<Insights::KindTotal> expected;
        for (const FileGroup &g : groups)
            expected.append({g.id, g.title, int(g.items.size()), g.totalSize()});
        EXPECT_EQ(Insights::kindTotals(c.listed), expected) << c.name;
        InsightsTally tally;
        // No folders are handed over as listed ones, so the tally's entries can come only from the
        // kind totals. They must match the entries made from the real groups.
        tally.rebuild(c.listed, {}, Insights::kindTotals(c.listed));
        EXPECT_EQ(tally.entries(6), Insights::entries({}, groups, 6)) << c.name;
    }
}

// An empty result differs from 0 here: 0 means the same listing with nothing new, while empty
// means the list does not match the one the tally was built from, and none of its sizes count as
// arrived.
TEST(InsightsTally, AnotherListingIsNotTakenAsArrivingSizes)
{
    const QList<FileItem> items = {folder("A", std::nullopt), folder("B", std::nullopt), file("c", 1, 4096)};
    InsightsTally tally;
    tally.rebuild(items, {items[0], items[1]}, {});
    QList<FileItem> longer = items;
    longer << file("d", 1, 4096);
    EXPECT_EQ(tally.takeSizes(longer), std::nullopt);
    // Same length, but another name in the second place, so a check of the number of items alone
    // would let this through.
    QList<FileItem> renamed = items;
    renamed[1] = folder("Other", 500);
    EXPECT_EQ(tally.takeSizes(renamed), std::nullopt);
    // B is known to the tally but no longer stands in its place, so the call is refused. A name
    // the tally never held, such as "gone" in the test above, is merely passed over.
    EXPECT_EQ(tally.takeSizes(renamed, {QStringLiteral("B")}), std::nullopt);
    EXPECT_EQ(tally.takeSizes(longer, {QStringLiteral("A")}), std::nullopt);
}

// Each noun takes its singular or plural from its own number, and a missing loose-file part is
// left out of the line together with its separator.
TEST(InsightsContent, CountsLineSizesAndShares)
{
    EXPECT_EQ(InsightsContent::countsLine(3, 1), QStringLiteral("3 folders · 1 loose file"));
    EXPECT_EQ(InsightsContent::countsLine(1, 2), QStringLiteral("1 folder · 2 loose files"));
    EXPECT_EQ(InsightsContent::countsLine(3, 0), QStringLiteral("3 folders"));
    EXPECT_EQ(InsightsContent::countsLine(0, 0), QStringLiteral("Empty"));

    InsightsContent content;
    content.total = 2'100'000'000;
    content.onThisComputer = 1'500'000'000;
    EXPECT_TRUE(content.showsOnThisComputer());
    // The second figure is shown from a difference of 1,000,000 bytes upward; one byte less and
    // the two sizes count as equal.
    content.onThisComputer = *content.total - 1'000'000;
    EXPECT_TRUE(content.showsOnThisComputer());
    content.onThisComputer = *content.total - 999'999;
    EXPECT_FALSE(content.showsOnThisComputer());

    // The base for the shares is the total when known, else the sum of the entries, here 300 + 100
    // = 400. With neither it is 1, so dividing by it never means dividing by zero.
    content.entries = {{"a", "a", 300, {}}, {"b", "b", 100, {}}};
    EXPECT_EQ(content.shareBase(), 2'100'000'000);
    content.total.reset();
    EXPECT_EQ(content.shareBase(), 400);
    content.entries.clear();
    EXPECT_EQ(content.shareBase(), 1);

    content.inDownloads = true;
    EXPECT_EQ(content.tidyTitle(), QStringLiteral("Tidy Downloads…"));
    content.inDownloads = false;
    EXPECT_EQ(content.tidyTitle(), QStringLiteral("Tidy Folder…"));
}

// A copy mark counts only at the end of the name before the extension: a space and a number in
// brackets, or a space and "copy" in lower case. Something must be left in front of it, and the
// extension is kept. An empty result means the name does not point to a source.
TEST(DownloadRules, CopiedFromNames)
{
    struct Case {
        const char *name;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"report (1).pdf", QStringLiteral("report.pdf")},
        {"report copy.pdf", QStringLiteral("report.pdf")},
        {"notes (2)", QStringLiteral("notes")},
        {"photo (١٢).jpg", QStringLiteral("photo.jpg")}, // digits of another script
        {"report (final).pdf", std::nullopt},
        {"report ().pdf", std::nullopt},
        {"report copy 2.pdf", std::nullopt},
        {"(1).pdf", std::nullopt},
        {" copy.pdf", std::nullopt},
        {"report.pdf", std::nullopt},
        {"report Copy.pdf", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DownloadRules::copiedFromName(QString::fromUtf8(c.name)), c.expected) << c.name;
}

TEST(DownloadRules, DuplicatesAndOldFilesComeFromLooseFilesOnly)
{
    // A fixed moment in UTC, so the 90-day limit can be tested to the second.
    const QDateTime now = QDateTime(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC);
    // Takes the item by value and returns it with both dates set as seconds before now; an empty
    // argument leaves that date unknown.
    auto dated = [&](FileItem item, std::optional<qint64> addedSecondsAgo, std::optional<qint64> createdSecondsAgo) {
        item.setAdded(addedSecondsAgo ? std::optional(now.addSecs(-*addedSecondsAgo)) : std::nullopt);
        item.setCreated(createdSecondsAgo ? std::optional(now.addSecs(-*createdSecondsAgo)) : std::nullopt);
        return item;
    };
    const qint64 days90 = DownloadRules::kOldAfterSeconds;
    QList<FileItem> items = {
        dated(file("report.pdf", 1000, 4096), 10, 10),
        dated(file("report (1).pdf", 1000, 4096), days90 + 1, std::nullopt),  // duplicate and old
        dated(file("Notes.txt", 10, 4096), days90, std::nullopt),             // exactly 90 days: not old
        dated(file("notes (1).txt", 10, 4096), std::nullopt, days90 + 100),   // old by its creation date; no source
        dated(file("plan copy.key", 10, 4096), std::nullopt, std::nullopt),   // source hidden: not a duplicate
        dated(file("plan.key", 10, 4096, true), days90 * 2, std::nullopt),    // hidden: in nothing
        dated(file("undated", 10, 4096), std::nullopt, std::nullopt),         // never old
    };
    // A folder with a copy-like name, its source beside it, and three times the age limit: it
    // would match both rules if folders were considered.
    FileItem oldFolder = folder("Archive (1)", 10);
    oldFolder.setAdded(now.addSecs(-days90 * 3));
    items << oldFolder << folder("Archive", 10);

    // The caller supplies the size text, so the expected detail does not depend on the system's
    // number format.
    const auto texts = [](qint64 bytes) { return QStringLiteral("%1 B").arg(bytes); };
    const QList<DownloadSuggestion> found = DownloadRules::suggestions(items, {}, now, texts);
    // Stops the test here if the number differs, since the lines below index both elements.
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0].kind, DownloadSuggestion::Kind::duplicates);
    EXPECT_EQ(found[0].paths, QStringList({"/data/here/report (1).pdf"}));
    EXPECT_EQ(found[0].title, QStringLiteral("1 likely duplicate"));
    EXPECT_EQ(found[0].detail, QStringLiteral("like “report (1).pdf”"));
    EXPECT_EQ(found[0].symbol, QStringLiteral("doc.on.doc"));
    EXPECT_EQ(found[0].actionTitle, QStringLiteral("Review"));
    EXPECT_EQ(found[1].kind, DownloadSuggestion::Kind::old);
    // The first file is in both suggestions, as being a duplicate does not take it out of the old
    // ones. The sizes add up to 1000 + 10, the 1010 B in the detail.
    EXPECT_EQ(found[1].paths, QStringList({"/data/here/report (1).pdf", "/data/here/notes (1).txt"}));
    EXPECT_EQ(found[1].title, QStringLiteral("2 files older than 90 days"));
    EXPECT_EQ(found[1].detail, QStringLiteral("1010 B you may not need"));
    EXPECT_EQ(found[1].symbol, QStringLiteral("clock"));

    // A source of another letter case is another file.
    const QList<DownloadSuggestion> caseOnly =
        DownloadRules::suggestions({dated(file("Report.pdf", 1, 1), 1, 1), dated(file("report (1).pdf", 1, 1), 1, 1)}, {},
                                   now, texts);
    // Both files were added a second ago, so the age rule cannot add anything and an empty result
    // speaks for the name comparison alone.
    EXPECT_TRUE(caseOnly.isEmpty());
}

TEST(DownloadRules, InstallersWithoutADownloadMarkAreNotSuggested)
{
    // The file carries no dates and no copy mark, so neither of the other rules can apply, and the
    // matching name in the second argument is not enough to get it suggested.
    const QList<FileItem> items = {file("firefox-setup.deb", 5000, 8192)};
    EXPECT_TRUE(DownloadRules::suggestions(items, {QStringLiteral("firefox")}, QDateTime::currentDateTimeUtc(),
                                           [](qint64) { return QString(); })
                    .isEmpty());
}
