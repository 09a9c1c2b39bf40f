/*
 * Runs the panel's data against real files in a temporary home: which downloads are listed and in
 * what order, how their age is worded, what the chips show, how dropped files are held and undone,
 * when opening asks first, and how a pick of folders starts and ends. The fixture connects one
 * TrayModel to stores that the tests hold as well, so a test changes a store directly and reads
 * the effect through the model. Holding and opening report back after the call, so those tests
 * wait before they check. The scan, ordering, age and pick tests use LatestDownloads and
 * QuickAccessPicker directly.
 */
#include "support/Eventually.h"
#include "support/TempHome.h"
#include "support/WithoutPermissionBypass.h"

#include "browser/sidebar/SavedFolders.h"
#include "platform/Defaults.h"
#include "platform/Listing.h"
#include "shelf/HeldFiles.h"
#include "shelf/LatestDownloads.h"
#include "shelf/TrayModel.h"
#include "shelf/QuickAccessPicker.h"
#include "shelf/QuickAccessWorkspaces.h"
#include "shelf/RecentFolders.h"

#include <QFile>
#include <memory>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using LatestDownloads::Download;

class TrayModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TrayModel::Stores stores;
        stores.holding = &held;
        stores.recents = &recents;
        stores.quickAccess = &quickAccess;
        stores.hiddenWorkspaces = &hidden;
        // Asked through a callback, so workspaces a test appends after SetUp still reach
        // workspaceChips().
        stores.allWorkspaces = [this] { return workspaces; };
        stores.downloads = home.folder(QStringLiteral("Downloads"));
        model = std::make_unique<TrayModel>(stores);
    }
    Workspace workspace(const QString &name)
    {
        Workspace w;
        // Hiding goes by id, so each workspace needs its own.
        w.id = QUuid::createUuid();
        w.name = name;
        return w;
    }

    // The order of these members matters: the stores are built from defaults, whose file lies in
    // home, and model points at the stores. Destruction runs in reverse, so the model goes before
    // anything it points to.
    TempHome home;
    Defaults defaults{home.path(QStringLiteral("store.json"))};
    HeldFiles held{defaults};
    RecentFolders recents{defaults};
    SavedFolders quickAccess{defaults, QStringLiteral("quickAccessFolders"), QStringList(),
                             home.path(QStringLiteral(".local/share/Trash"))};
    QuickAccessWorkspaces hidden{defaults};
    QList<Workspace> workspaces;
    std::unique_ptr<TrayModel> model;
};

TEST_F(TrayModelTest, TheScanListsTheNewestFilesAndNeverFoldersHiddenFilesOrDownloadsInProgress)
{
    // The upper-case ending of song.PART checks that unfinished downloads are recognised whatever
    // the case of their suffix.
    for (const char *name : {"a.pdf", ".hidden", "movie.crdownload", "song.PART", "b.zip", "c.txt"})
        home.file(QStringLiteral("Downloads/") + QString::fromUtf8(name), "x");
    home.folder(QStringLiteral("Downloads/Folder"));
    const LatestDownloads::Found found = LatestDownloads::scan(home.path(QStringLiteral("Downloads")), 5);
    EXPECT_FALSE(found.noAccess);
    QStringList names;
    for (const Download &d : found.downloads)
        names << QFileInfo(d.path).fileName();
    // The files are written moments apart, so this check sorts by name and covers membership
    // alone; the loop over limits below covers the order.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("a.pdf"), QStringLiteral("b.zip"), QStringLiteral("c.txt")}));
    EXPECT_EQ(LatestDownloads::scan(home.path(QStringLiteral("Downloads")), 2).downloads.size(), 2);
    // The scan keeps the newest itself: what it gives is the first of every file, newest first.
    QList<Download> every;
    // Builds the expected list without the scan: the date is when the file was added, else when it
    // was created, else the distant past.
    for (const FileItem &item : Listing::list(home.path(QStringLiteral("Downloads"))).items)
        if (!item.isFolder && !item.isHidden && !item.name.contains(QLatin1String(".crdownload"))
            && !item.name.contains(QLatin1String(".PART")))
            every.append({item.path(), item.added() ? *item.added() : item.created().value_or(FileItem::distantPast())});
    // Three files qualify, so the limits run from none, through a cut list, to one more than there
    // are.
    for (int limit = 0; limit <= 4; ++limit)
        EXPECT_EQ(LatestDownloads::scan(home.path(QStringLiteral("Downloads")), limit).downloads,
                  LatestDownloads::newest(every, limit))
            << limit;

    // A missing folder holds nothing; one that cannot be read says so.
    EXPECT_EQ(LatestDownloads::scan(home.path(QStringLiteral("Nowhere")), 5), LatestDownloads::Found());
    const QString locked = home.folder(QStringLiteral("Locked"));
    ::chmod(QFile::encodeName(locked).constData(), 0);
    {
        // A privileged user can read a folder of mode 0, which would hide the refusal. The inner
        // block ends this object before the mode is put back.
        WithoutPermissionBypass asUser;
        EXPECT_TRUE(LatestDownloads::scan(locked, 5).noAccess);
    }
    ::chmod(QFile::encodeName(locked).constData(), 0755);
}

TEST_F(TrayModelTest, NewerComesFirstAndEqualDatesGoByNameWithUndatedFilesLast)
{
    // a.txt and b.txt share this time and b.txt is passed in first, so a.txt can come out ahead
    // only by name. The undated file carries second 0 of the epoch.
    const QDateTime t(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    const QList<Download> all{{"/d/b.txt", t}, {"/d/old.txt", t.addDays(-3)}, {"/d/a.txt", t},
                              {"/d/undated.txt", QDateTime::fromSecsSinceEpoch(0)}, {"/d/new.txt", t.addSecs(5)}};
    const QList<Download> newest = LatestDownloads::newest(all, 5);
    QStringList order;
    for (const Download &d : newest)
        order << d.path;
    EXPECT_EQ(order, (QStringList{"/d/new.txt", "/d/a.txt", "/d/b.txt", "/d/old.txt", "/d/undated.txt"}));
    EXPECT_EQ(LatestDownloads::newest(all, 0).size(), 0);
}

TEST_F(TrayModelTest, AgoSaysHowLongAgoInShortWords)
{
    const QDateTime now = QDateTime(QDate(2026, 3, 10), QTime(14, 0)); // local time
    struct Case {
        QDateTime date;
        const char *text;
    };
    // The rows sit on the edges: 3599 seconds is rounded down to 59 minutes, and 23:45 the evening
    // before is only 14 hours 15 minutes back yet reads as yesterday, because the calendar day
    // decides.
    const Case cases[] = {
        {now.addSecs(-59), "Just now"},
        {now.addSecs(60), "Just now"}, // in the future
        {now.addSecs(-60), "1 min"},
        {now.addSecs(-3599), "59 min"},
        {now.addSecs(-2 * 3600), "2 hr"},
        {QDateTime(QDate(2026, 3, 9), QTime(23, 45)), "Yesterday"},
        {QDateTime(QDate(2026, 3, 4), QTime(12, 0)), "6 days"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LatestDownloads::ago(c.date, now), QString::fromUtf8(c.text)) << c.text;
    // Across midnight minutes stay minutes, and three hours back is yesterday.
    const QDateTime justAfter(QDate(2026, 3, 10), QTime(0, 10));
    // 00:10 less 30 minutes is 23:40 the day before, but under an hour the minutes win. Less three
    // hours is 21:10, where the change of day wins over "3 hr".
    EXPECT_EQ(LatestDownloads::ago(justAfter.addSecs(-30 * 60), justAfter), QStringLiteral("30 min"));
    EXPECT_EQ(LatestDownloads::ago(justAfter.addSecs(-3 * 3600), justAfter), QStringLiteral("Yesterday"));
    // Seven calendar days back: the date itself.
    const QString week = LatestDownloads::ago(QDateTime(QDate(2026, 3, 3), QTime(15, 0)), now);
    // 3 March 15:00 is 6 days 23 hours before now but seven calendar days, so the count of days
    // gives way to a date. The date's exact form is left open.
    EXPECT_TRUE(week.contains(QStringLiteral("3"))) << week.toStdString();
    EXPECT_FALSE(week.contains(QStringLiteral("days")));
}

TEST_F(TrayModelTest, FilesDroppedOnThePanelAreHeldWithUndoForTheNewOnesAndANoteForTheRest)
{
    const QString already = home.file(QStringLiteral("held.txt"), "h");
    held.add({already});
    const QString fresh = home.file(QStringLiteral("fresh.txt"), "f");
    const QString partial = home.file(QStringLiteral("big.part"), "p");
    // One file of each kind: held before, new, and unfinished. Only the new one lands in
    // justHeld(), and only the unfinished one in the note; the duplicate is passed over silently.
    model->hold({already, fresh, partial});
    ASSERT_EVENTUALLY(model->holdsUnderway() == 0);
    EXPECT_EQ(model->justHeld(), QStringList{fresh});
    EXPECT_EQ(model->note(), QStringLiteral("Left out, still downloading or gone: big.part"));
    EXPECT_EQ(model->holdingLine(), QStringLiteral("2 files in Holding"));

    // Undo takes back just what the last hold added, so held.txt, which was there before, stays.
    // With one file left the line gives its name instead of a count.
    model->undoHold();
    EXPECT_EQ(held.paths(), QStringList{already});
    EXPECT_TRUE(model->justHeld().isEmpty());
    EXPECT_FALSE(model->note());
    EXPECT_EQ(model->holdingLine(), QStringLiteral("held.txt in Holding"));

    // Holding only a duplicate leaves nothing to undo and nothing to explain.
    model->hold({already});
    ASSERT_EVENTUALLY(model->holdsUnderway() == 0);
    EXPECT_TRUE(model->justHeld().isEmpty());
    EXPECT_FALSE(model->note());
    held.clear();
    EXPECT_FALSE(model->holdingLine());
}

TEST_F(TrayModelTest, ChipsSkipMissingFoldersHiddenWorkspacesAndRecentFoldersAlreadyShown)
{
    QStringList folders;
    for (int i = 1; i <= 7; ++i)
        folders << home.folder(QStringLiteral("Q%1").arg(i));
    quickAccess.add(folders);
    QList<SavedFolders::Favorite> favorites = quickAccess.favorites();
    // Q2 still exists on disk; the flag alone keeps it out of the chips.
    favorites[1].isMissing = true;
    quickAccess.setFavorites(favorites);
    EXPECT_EQ(model->quickAccessChips(),
              (QStringList{folders[0], folders[2], folders[3], folders[4], folders[5], folders[6]}));

    const QString other = home.folder(QStringLiteral("Other"));
    const QString another = home.folder(QStringLiteral("Another"));
    // Recent places come newest first. Q7 and Q1 drop out because they are chips already, which
    // leaves Other ahead of Another.
    recents.note(another);
    recents.note(folders[6]); // shown as a chip already
    recents.note(other);
    recents.note(folders[0]);
    EXPECT_EQ(model->recentPlaces(), (QStringList{other, another}));

    for (int i = 1; i <= 6; ++i)
        workspaces << workspace(QStringLiteral("W%1").arg(i));
    hidden.setShown(workspaces[2].id, false);
    QStringList names;
    for (const Workspace &w : model->workspaceChips())
        names << w.name;
    // W3 is hidden and the row stops at four. The hidden one is removed before the cut: cutting
    // first would leave W1, W2 and W4.
    EXPECT_EQ(names, (QStringList{"W1", "W2", "W4", "W5"}));
}

TEST_F(TrayModelTest, ADownloadedProgramScriptOrDesktopFileAsksBeforeItOpensAndNeverRunsUnasked)
{
    Opener::Locations locations;
    locations.configHome = home.path(QStringLiteral(".config"));
    locations.dataHome = home.path(QStringLiteral(".local/share"));
    QStringList launched;
    // Stands in for starting a program: it records the command line and reports success, so
    // nothing really runs.
    auto opener = std::make_shared<Opener>(locations, [&launched](const QString &program, const QStringList &arguments,
                                                                  const QString &, QString *) {
        launched << program + u' ' + arguments.join(u' ');
        return true;
    });
    // A second model is needed because the fixture's has no open callback.
    TrayModel::Stores stores;
    stores.holding = &held;
    stores.recents = &recents;
    stores.quickAccess = &quickAccess;
    stores.hiddenWorkspaces = &hidden;
    stores.downloads = home.path(QStringLiteral("Downloads"));
    stores.open = [opener](const QString &path, Opener::Confirmation confirmation) {
        return opener->open(path, confirmation);
    };
    TrayModel panel(stores);
    const QString script = home.file(QStringLiteral("Downloads/install.sh"), "#!/bin/sh\necho hi\n");
    // The script gets the execute bit while the desktop entry does not, and both must ask.
    QFile::setPermissions(script, QFile::permissions(script) | QFile::ExeOwner);
    const QString entry = home.file(QStringLiteral("Downloads/tool.desktop"),
                                    "[Desktop Entry]\nType=Application\nName=Tool\nExec=/bin/true\n");
    for (const QString &path : {script, entry}) {
        // The callback writes into this local by reference, so the wait below has to see the
        // answer before the loop moves on.
        std::optional<Opener::Result> result;
        panel.open(path, Opener::Confirmation::NotAsked, [&result](Opener::Result r) { result = r; });
        ASSERT_EVENTUALLY(result.has_value());
        EXPECT_EQ(result->status, Opener::Status::NeedsConfirmation) << path.toStdString();
        EXPECT_FALSE(result->message.isEmpty());
    }
    EXPECT_TRUE(launched.isEmpty());
    std::optional<Opener::Result> given;
    panel.open(script, Opener::Confirmation::Given, [&given](Opener::Result r) { given = r; });
    ASSERT_EVENTUALLY(given.has_value());
    EXPECT_EQ(launched.size(), 1);
}

TEST_F(TrayModelTest, ThePickOffersWhatTheWindowShowsAndSaysWhy)
{
    QuickAccessPicker picker(quickAccess, {});
    using C = QuickAccessPicker::Candidate;
    const QString a = home.folder(QStringLiteral("A"));
    const QString b = home.folder(QStringLiteral("B"));
    const QString listed = home.folder(QStringLiteral("Listed"));
    quickAccess.add({listed});
    const C folderA{a, true, {}};
    const C folderB{b, true, {}};
    // Not a folder itself, but its third field names the folder it leads to. That makes it
    // acceptable, and it is offered under its own path, not that of A.
    const C link{home.link(QStringLiteral("toA"), a), false, a};
    const C file{home.file(QStringLiteral("f.txt"), "f"), false, {}};
    const C inList{listed, true, {}};
    struct Case {
        const char *name;
        QList<C> selection;
        C current;
        bool showsFolder;
        QStringList paths;
        const char *title;
    };
    // A selection takes precedence over the folder shown: with a file selected the offer is
    // refused although folder A could be added. With no selection the folder shown is offered,
    // provided the window shows one.
    const Case cases[] = {
        {"no folder view", {}, folderA, false, {}, "Choose a folder first"},
        {"the folder shown", {}, folderA, true, {a}, "Add “A”"},
        {"two folders", {folderA, folderB}, folderA, true, {a, b}, "Add 2 Folders"},
        {"a link to a folder, as selected", {link}, folderB, true, {link.path}, "Add “toA”"},
        {"a file", {file}, folderA, true, {}, "Can't add this folder"},
        {"listed already", {}, inList, true, {}, "Already in Quick Access"},
    };
    for (const Case &c : cases) {
        const QuickAccessPicker::Offer offer = picker.offer(c.selection, c.current, c.showsFolder);
        EXPECT_EQ(offer.paths, c.paths) << c.name;
        EXPECT_EQ(offer.title, QString::fromUtf8(c.title)) << c.name;
    }
}

TEST_F(TrayModelTest, APickEndsThroughItsBarAndRunsWhatTheCallerWantedOnce)
{
    int forward = 0, afterwards = 0;
    QuickAccessPicker picker(quickAccess, [&forward] { ++forward; });
    picker.start([&afterwards] { ++afterwards; });
    EXPECT_TRUE(picker.isPicking());
    EXPECT_EQ(forward, 1);
    // Reading the request clears it, so the second call returns false.
    EXPECT_TRUE(picker.takeWantsFolders());
    EXPECT_FALSE(picker.takeWantsFolders());
    // Adding returns the number of folders added, ends the pick and runs the action given to
    // start().
    EXPECT_EQ(picker.add({home.folder(QStringLiteral("A")), home.folder(QStringLiteral("B"))}), 2);
    EXPECT_FALSE(picker.isPicking());
    EXPECT_EQ(afterwards, 1);

    picker.start([&afterwards] { ++afterwards; });
    // finish() drops the second action, and cancel() after it does not bring it back, so the count
    // stays at 1.
    picker.finish(); // the last window went: nothing runs
    picker.cancel();
    EXPECT_EQ(afterwards, 1);
}

}
