/*
 * Builds small folder trees in a temporary home, or bare facts where no disk is needed, and checks
 * what the clean scan's finders and their helpers make of them. A typical test creates files, then
 * backdates them, since adding an entry moves the modification time of its folder. It takes a
 * Places for that home and a chosen "now", swaps callbacks such as running or lastOpened for fixed
 * answers, and runs one finder. Results are compared as whole name lists, so an entry wrongly
 * listed fails a test just as a missing one does.
 */
#include "CleanFixtures.h"

#include "support/WithoutPermissionBypass.h"
#include "platform/RecentlyUsed.h"
#include "tools/clean/AppRules.h"
#include "tools/clean/DeveloperCaches.h"
#include "tools/clean/FactsWalk.h"
#include "tools/clean/Leftovers.h"
#include "tools/clean/OldDownloads.h"
#include "tools/clean/Recordings.h"
#include "tools/clean/ScanRoutines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace BrushUp;
using namespace CleanFixtures;

namespace {

// Keeps the order of the list, so comparing the result checks the sorting of a finder as well as
// its choice.
QStringList namesOf(const QList<Item> &items)
{
    QStringList names;
    for (const Item &item : items)
        names << item.name;
    return names;
}

// The pointer leads into the list passed in, so that list must outlive it and stay unchanged. The
// first match wins, and nullptr means no item has the name.
const Item *named(const QList<Item> &items, const QString &name)
{
    for (const Item &item : items)
        if (item.name == name)
            return &item;
    return nullptr;
}

}

TEST(SmartCleanScan, LatestChangeLooksInsideFoldersAndGivesUpOnWhatItCannotRead)
{
    TempHome home;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString file = home.file(QStringLiteral("a/file.txt"), "x");
    setTimes(file, now.addDays(-1));
    // The folder is dated after the file was created in it, because creating the file set the
    // folder's own time to today.
    setTimes(home.path(QStringLiteral("a")), now.addDays(-400));
    // Compared in whole seconds, so fractions that a file system may not keep cannot fail the
    // test.
    EXPECT_EQ(latestChange(file)->toSecsSinceEpoch(), now.addDays(-1).toSecsSinceEpoch());
    // The folder itself changed last year, but a file inside yesterday.
    EXPECT_EQ(latestChange(home.path(QStringLiteral("a")))->toSecsSinceEpoch(), now.addDays(-1).toSecsSinceEpoch());

    // Skipped names neither count nor are entered.
    const QString project = home.folder(QStringLiteral("p"));
    setTimes(home.file(QStringLiteral("p/src.js"), "1"), now.addDays(-200));
    // Both node_modules and the file in it are dated now. If either counted, the answer would be
    // today rather than 200 days ago.
    setTimes(home.file(QStringLiteral("p/node_modules/lib.js"), "1"), now);
    setTimes(home.path(QStringLiteral("p/node_modules")), now);
    // The project folder is dated last, after everything in it exists; creating node_modules had
    // moved its time to today.
    setTimes(project, now.addDays(-200));
    EXPECT_EQ(latestChange(project, {QStringLiteral("node_modules")})->toSecsSinceEpoch(),
              now.addDays(-200).toSecsSinceEpoch());

    // More entries than the limit: no date.
    for (int i = 0; i < 5; ++i)
        home.file(QStringLiteral("many/%1").arg(i), "");
    // The folder holds five files. A limit of 5 still gives a date and a limit of 4 does not, so
    // the limit is inclusive and the folder itself is not counted against it.
    EXPECT_TRUE(latestChange(home.path(QStringLiteral("many")), {}, 5));
    EXPECT_FALSE(latestChange(home.path(QStringLiteral("many")), {}, 4));

    // An unreadable folder inside: no date.
    WithoutPermissionBypass unprivileged;
    home.file(QStringLiteral("locked/inner/x"), "1");
    // With write permission alone an ordinary user cannot list the folder. A process that bypasses
    // permission bits, such as one run by root, still could, and then a date would come back.
    QFile::setPermissions(home.path(QStringLiteral("locked/inner")), QFileDevice::WriteOwner);
    EXPECT_FALSE(latestChange(home.path(QStringLiteral("locked"))));
    // The rights are given back so that the folder can be listed, emptied and removed again.
    QFile::setPermissions(home.path(QStringLiteral("locked/inner")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // A path that does not exist gives no date either, rather than an invalid or very old one.
    EXPECT_FALSE(latestChange(home.path(QStringLiteral("nothing here"))));
}

TEST(SmartCleanScan, SkippedPlacesAreDependencyPackageCacheProjectAndLibraryFolders)
{
    TempHome home;
    home.file(QStringLiteral("Documents/site/node_modules/lib/x"), "");
    home.file(QStringLiteral("Pictures/Photos Library.photoslibrary/resources/x"), "");
    home.file(QStringLiteral(".cache/Caches/x/y"), "");
    home.file(QStringLiteral("Documents/Taxes/2023.pdf"), "");
    home.file(QStringLiteral("Documents/Trip 2023.05/a.jpg"), "");
    home.file(QStringLiteral("Documents/app/Cargo.toml"), "");
    home.file(QStringLiteral("Documents/app/src/x"), "");
    home.file(QStringLiteral("Music/iTunes Media/x"), "");
    home.file(QStringLiteral("Documents/Tunes/Music Library.musiclibrary"), "");
    // Each folder is judged by its own name and content and by those of the folders above it.
    // Documents/app/src is skipped because Cargo.toml lies one level up, and Documents/Tunes
    // because it holds a music library. "Trip 2023.05" is skipped although it only holds a photo:
    // its name ends like an extension, as a package's does. Documents stays allowed even though
    // skipped folders lie below it.
    const struct {
        const char *folder;
        bool skipped;
    } cases[] = {
        {"Documents/site/node_modules/lib", true}, {"Pictures/Photos Library.photoslibrary/resources", true},
        {".cache/Caches/x", true},                {"Documents/Taxes", false},
        {"Documents/Trip 2023.05", true},         {"Documents/app/src", true},
        {"Music/iTunes Media", true},             {"Documents/Tunes", true},
        {"Documents", false},
    };
    // One memo serves all the cases, so an answer stored for one folder must not spoil another.
    // Documents is asked last, after several folders inside it were found to be skipped, and must
    // still come out false.
    QHash<QString, bool> memo;
    for (const auto &c : cases)
        EXPECT_EQ(isInsideSkippedPlace(home.path(QString::fromUtf8(c.folder)), home.path(), memo), c.skipped) << c.folder;
    EXPECT_FALSE(isInsideSkippedPlace(home.path(), home.path(), memo));

    // Project and build folders, and installers inside them.
    home.folder(QStringLiteral("Projects/site/dist"));
    // Begins with "build" but is an ordinary folder, so a project folder's name has to match as a
    // whole.
    home.folder(QStringLiteral("builder"));
    // Makes the folder around it a project: Xcode is recognised by the .xcodeproj entry it holds.
    home.folder(QStringLiteral("Xcode/My.xcodeproj"));
    EXPECT_TRUE(isProjectFolder(home.path(QStringLiteral("Projects/site/dist"))));
    EXPECT_TRUE(isProjectFolder(home.path(QStringLiteral("Xcode"))));
    EXPECT_FALSE(isProjectFolder(home.path(QStringLiteral("builder"))));
    // No app.deb exists on disk. The answer comes from the folders above the path, so the first
    // call finds dist and the second finds nothing between the file and the home.
    EXPECT_TRUE(isInsideProject(home.path(QStringLiteral("Projects/site/dist/app.deb")), home.path()));
    EXPECT_FALSE(isInsideProject(home.path(QStringLiteral("app.deb")), home.path()));
}

TEST(SmartCleanApps, IdentifiersTellTeamsMakersAndChildren)
{
    // A team identifier here is ten capital letters or digits before the first dot. ABCDE12345 has
    // ten, ABCDE1234 only nine, and the lower-case one is refused despite its length.
    EXPECT_TRUE(startsWithTeamID(QStringLiteral("ABCDE12345.com.example.shared")));
    EXPECT_FALSE(startsWithTeamID(QStringLiteral("abcde12345.group")));
    EXPECT_FALSE(startsWithTeamID(QStringLiteral("ABCDE1234.x")));
    // The maker is the first two parts in lower case. That is why com.example.Editor below belongs
    // with COM.example.viewer, though the apps differ, and not with org.other.app.
    EXPECT_EQ(vendorPrefix(QStringLiteral("com.Example.Editor")), QStringLiteral("com.example"));
    EXPECT_TRUE(belongsToKnownApp(QStringLiteral("com.example.Editor"), {QStringLiteral("com.example.Editor.agent")}));
    EXPECT_TRUE(belongsToKnownApp(QStringLiteral("com.example.Editor"), {QStringLiteral("COM.example.viewer")}));
    EXPECT_FALSE(belongsToKnownApp(QStringLiteral("com.example.Editor"), {QStringLiteral("org.other.app")}));
    // Two empty identifiers are equal but name no maker, so they must not count as a match.
    EXPECT_FALSE(belongsToKnownApp(QString(), {QString()}));
}

TEST(SmartCleanFinders, DeveloperCachesListTheTableThenOldProjectsHeldApart)
{
    TempHome home;
    const QDateTime now = nowAhead(0);
    // The sizes are out of order on purpose for the comparison below: npm with 20000 bytes must
    // still come before pip with 50000, because caches keep the table's order.
    sized(home, QStringLiteral(".npm/_cacache/index/a"), 20000);
    sized(home, QStringLiteral(".cache/pip/http/b"), 50000);
    home.folder(QStringLiteral(".cache/yarn"));          // empty: no item
    home.file(QStringLiteral(".cargo/registry/cache"), "a file, not a folder");
    // Two hard links of one file count once.
    const QString blob = sized(home, QStringLiteral(".cache/go-build/aa/blob"), 40960);
    // Asserted, because without the second name for the blob the size check further down would
    // prove nothing.
    ASSERT_EQ(::link(QFile::encodeName(blob).constData(), QFile::encodeName(home.path(".cache/go-build/bb")).constData()), 0);
    // Old projects: shop is old, blog too, fresh is not; a nested one is never reached.
    for (const char *project : {"Documents/web/shop", "Documents/blog", "Documents/fresh"}) {
        const QString root = QString::fromUtf8(project);
        home.file(root + QStringLiteral("/package.json"), "{}");
        sized(home, root + QStringLiteral("/node_modules/lib/index.js"), 8192);
        // 200 days makes a project old and 100 days does not, so fresh is left out although it is
        // built just like the others.
        const QDateTime when = root.endsWith(QLatin1String("fresh")) ? now.addDays(-100) : now.addDays(-200);
        // Runs once both files exist, since creating them changed the folders' times. The index.js
        // inside node_modules is not backdated, yet shop and blog still count as old: a project's
        // age does not rest on its dependencies.
        for (const QString &path : QStringList{root + QStringLiteral("/package.json"), root + QStringLiteral("/node_modules"),
                                               root + QStringLiteral("/node_modules/lib"), root})
            setTimes(home.path(path), when);
    }
    home.file(QStringLiteral("Documents/a/b/c/d/e/deep/package.json"), "{}");
    sized(home, QStringLiteral("Documents/a/b/c/d/e/deep/node_modules/x"), 4096);
    Places places = CleanFixtures::places(home, now.addDays(0));

    const QList<Item> items = findDeveloperCaches(places);
    EXPECT_EQ(namesOf(items), (QStringList{"npm download cache", "pip cache", "Go build cache", "node_modules in blog",
                                           "node_modules in shop"}));
    const Item *go = named(items, QStringLiteral("Go build cache"));
    // Stops the test if the item is missing, since the next check follows the pointer.
    ASSERT_TRUE(go);
    // The file has two names in the cache but takes its space once: 40960 bytes, not 81920.
    EXPECT_EQ(go->bytes, 40960);
    for (const Item &item : items) {
        // The name tells the two kinds apart: caches from the table come ticked and in the main
        // list, while project dependencies come unticked and set aside.
        const bool project = item.name.startsWith(QLatin1String("node_modules"));
        EXPECT_EQ(item.ticked, !project) << item.name.toStdString();
        EXPECT_EQ(item.isAside, project) << item.name.toStdString();
    }
    // The place is told from the home down to the project folder, leaving out both the home itself
    // and node_modules.
    EXPECT_EQ(named(items, QStringLiteral("node_modules in shop"))->place, QStringLiteral("Documents \u203A web \u203A shop"));
    EXPECT_EQ(cacheTag(home.path(QStringLiteral(".npm/_cacache"))), QStringLiteral("npm"));
}

TEST(SmartCleanFinders, LeftoversAreOldFoldersOfMakersWithNoAppHere)
{
    TempHome home;
    const QDateTime now = nowAhead(0);
    // Makes an area's folder with one file in it and dates both the same. The folder has to be
    // dated too, and after the file is created, or its fresh time would make the leftover look
    // recently used.
    auto leftover = [&](const QString &area, const QString &name, int daysOld) {
        const QString file = sized(home, area + u'/' + name + QStringLiteral("/data.bin"), 8192);
        setTimes(file, now.addDays(-daysOld));
        setTimes(home.path(area + u'/' + name), now.addDays(-daysOld));
    };
    // The ages lie on both sides of the limit: 91 days is listed, 89 days is not. The Flatpak
    // folder carries the same identifier, so it must end up in the same group as this one.
    leftover(QStringLiteral(".cache"), QStringLiteral("com.gone.editor"), 91);
    leftover(QStringLiteral(".var/app"), QStringLiteral("com.gone.editor"), 120);
    leftover(QStringLiteral(".cache"), QStringLiteral("com.gone.recent"), 89);
    // These three are old enough but each has a claimant set up below: com.kept.editor is passed
    // in as known, com.running.other is running, and org.known.app is found by appExists. The
    // first two share only the maker with the folder, which is enough to keep it.
    leftover(QStringLiteral(".cache"), QStringLiteral("com.kept.viewer"), 200);
    leftover(QStringLiteral(".cache"), QStringLiteral("com.running.tool"), 200);
    leftover(QStringLiteral(".cache"), QStringLiteral("org.known.app"), 200);
    // Old and unclaimed, yet left alone because of the name itself. Among them are group and team
    // identifiers, a name of only two parts, names with a space or a plus sign, and makers such as
    // com.apple.
    for (const char *never : {"group.com.x.shared", "ABCDE12345.com.x.editor", "com.apple.Safari", "org.python.python",
                              "io.sentry.cache", "com.example", "com.with space.app", "com.with+plus.app"})
        leftover(QStringLiteral(".cache"), QString::fromUtf8(never), 200);
    home.folder(QStringLiteral(".cache/com.empty.folder"));
    // At 300 days age would not save this folder; it is left out because it is empty and would
    // free nothing.
    setTimes(home.path(QStringLiteral(".cache/com.empty.folder")), now.addDays(-300));

    Places places = CleanFixtures::places(home, now);
    places.running = [] { return QSet<QString>{QStringLiteral("com.running.other")}; };
    places.appExists = [](const QString &id) { return id == QLatin1String("org.known.app"); };
    const QList<Item> items = findLeftovers(places, {QStringLiteral("com.kept.editor")});
    // Equal sizes keep the order of the areas: Flatpak's data first.
    EXPECT_EQ(namesOf(items), (QStringList{"com.gone.editor (Flatpak data)", "com.gone.editor (caches)"}));
    // Leftovers are offered unticked, and the group id is built from the identifier alone, without
    // the area. That ties the caches and the Flatpak data of one app together.
    for (const Item &item : items) {
        EXPECT_FALSE(item.ticked);
        ASSERT_TRUE(item.group);
        EXPECT_EQ(item.group->id, QStringLiteral("leftover:com.gone.editor"));
    }
    // Whole months are told: 120 days reads as 4 months, and the 91 days of the last item as 3.
    EXPECT_EQ(items.first().reason, QStringLiteral("No app from this maker found; untouched for 4 months"));
    EXPECT_EQ(items.first().place, QStringLiteral(".var \u203A app"));
    EXPECT_EQ(items.last().reason, QStringLiteral("No app from this maker found; untouched for 3 months"));
}

TEST(SmartCleanFinders, OldDownloadsAreEntriesNotAddedOpenedOrChangedFor90Days)
{
    TempHome home;
    // Files made now are "added" now: the search runs 100 days later.
    const QDateTime now = nowAhead(100);
    // Only old.zip and folder pass. Of the others, opened.zip was opened lately, changed.zip
    // changed lately, the .crdownload is still being downloaded, .hidden begins with a dot, and
    // listed.deb is handed to the finder as a path to leave out.
    sized(home, QStringLiteral("Downloads/old.zip"), 4096);
    sized(home, QStringLiteral("Downloads/opened.zip"), 4096);
    sized(home, QStringLiteral("Downloads/changed.zip"), 4096);
    sized(home, QStringLiteral("Downloads/folder/inside.txt"), 8192);
    sized(home, QStringLiteral("Downloads/movie.mp4.crdownload"), 4096);
    sized(home, QStringLiteral("Downloads/.hidden"), 4096);
    sized(home, QStringLiteral("Downloads/listed.deb"), 4096);
    for (const char *name : {"old.zip", "opened.zip", "folder/inside.txt", "folder", "movie.mp4.crdownload", ".hidden", "listed.deb"})
        setTimes(home.path(QStringLiteral("Downloads/") + QString::fromUtf8(name)), now.addDays(-120));
    // 89 days before the search, one short of the 90 that would make it old.
    setTimes(home.path(QStringLiteral("Downloads/changed.zip")), now.addDays(-89));
    Places places = CleanFixtures::places(home, now);
    const QString opened = home.path(QStringLiteral("Downloads/opened.zip"));
    // No known opening does not keep a download off the list: old.zip gets nullopt here and is
    // still found. Big files are treated the other way round in their own test.
    places.lastOpened = [opened, now](const FileURL &url) -> std::optional<QDateTime> {
        if (url == opened)
            return now.addDays(-10);
        return std::nullopt;
    };
    const QList<Item> items = findOldDownloads(places, {home.path(QStringLiteral("Downloads/listed.deb"))});
    EXPECT_EQ(namesOf(items), (QStringList{"folder", "old.zip"}));
    // The content is 120 days old, which would be 4 months, but the folder was added 100 days
    // before the search. The latest of the dates counts, so the reason says 3 months, and the same
    // goes for old.zip.
    EXPECT_EQ(named(items, QStringLiteral("folder"))->reason, QStringLiteral("Nothing in it changed for 3 months"));
    EXPECT_EQ(named(items, QStringLiteral("old.zip"))->reason, QStringLiteral("Untouched for 3 months"));
    EXPECT_EQ(named(items, QStringLiteral("old.zip"))->place, QStringLiteral("Downloads"));
    // 89 days after it was made: nothing is old yet.
    places.now = nowAhead(89);
    // By modification time old.zip is already 109 days old at this moment. Only the day it was
    // added, 89 days back, keeps it off the list.
    EXPECT_TRUE(findOldDownloads(places, {}).isEmpty());
}

// "Last opened" is the latest visit the recently used lists note (the desktop's or the
// program's own), else the birth time; never the access time, which the program's own
// reads move. Each file here has an access time far ahead that must not count.
TEST(SmartCleanPlaces, TheLiveLastOpenedIsTheLatestVisitElseTheBirthNeverTheAccessTime)
{
    TempHome home;
    const QDateTime real = QDateTime::currentDateTimeUtc();
    struct Case {
        const char *name;
        std::optional<int> desktopVisitDays; // a visit in the desktop's list, days from now
        std::optional<int> ownVisitDays;     // a visit in the program's own list
        bool visitCounts;                    // else the birth time is the answer
    };
    // The files are born when the test runs and a birth time cannot be chosen, so visits meant to
    // count lie some days ahead. A visit 30 days before the birth must lose to it, and where both
    // lists know a file the later visit wins: 4 days for both.pdf, not 2.
    const Case cases[] = {
        {"visited.pdf", 5, std::nullopt, true},
        {"opened-here.pdf", std::nullopt, 3, true},
        {"both.pdf", 2, 4, true},
        {"visited-before-it-came.pdf", -30, std::nullopt, false},
        {"never.pdf", std::nullopt, std::nullopt, false},
    };
    QList<RecentlyUsed::Entry> desktop, own;
    for (const Case &c : cases) {
        const QString path = sized(home, QStringLiteral("Downloads/") + QString::fromUtf8(c.name), 4096);
        const auto visit = [&](int days) {
            RecentlyUsed::Entry entry;
            entry.path = path;
            entry.modified = real.addDays(days);
            return entry;
        };
        // A case without a visit adds no entry to that list, so never.pdf appears in neither.
        if (c.desktopVisitDays)
            desktop << visit(*c.desktopVisitDays);
        if (c.ownVisitDays)
            own << visit(*c.ownVisitDays);
        setTimes(path, real.addDays(-400), real.addDays(50));
    }
    // Both lists are complete before Places::live is called, and each file is closed at the end of
    // its round, so it makes no difference whether they are read then or at the first question.
    for (const auto &[list, entries] : {std::pair{RecentlyUsed::desktopListPath(), desktop}, std::pair{RecentlyUsed::ownListPath(), own}}) {
        // Opening a file for writing does not create the folders above it.
        QDir().mkpath(QFileInfo(list).path());
        QFile file(list);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(RecentlyUsed::write(entries));
    }
    const Places places = Places::live(nowAhead(100));
    ASSERT_TRUE(places.lastOpened);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = home.path(QStringLiteral("Downloads/") + QString::fromUtf8(c.name));
        const std::optional<QDateTime> opened = places.lastOpened(path);
        ASSERT_TRUE(opened);
        const std::optional<QDateTime> born = factsOf(path).created;
        ASSERT_TRUE(born) << "this file system keeps no birth times";
        // -1000 stands for "no visit" and is lower than any day in the table, so the maximum picks
        // the visit that exists. With no visit at all the result goes unused, because visitCounts
        // is false.
        int latestVisit = std::max(c.desktopVisitDays.value_or(-1000), c.ownVisitDays.value_or(-1000));
        const QDateTime expected = c.visitCounts ? real.addDays(latestVisit) : *born;
        // One second of leeway allows for fractions lost when a time is written down and read
        // back.
        EXPECT_LE(std::abs(opened->secsTo(expected)), 1) << opened->toString(Qt::ISODate).toStdString();
    }
}

TEST(SmartCleanFinders, ScreenRecordingsByNameExtensionAndAge)
{
    // A fixed date works here because nothing touches the disk: the paths do not exist, and the
    // finder judges the facts alone.
    const QDateTime now(QDate(2026, 5, 1), QTime(12, 0), Qt::UTC);
    Places places = Places::empty(QStringLiteral("/home/ann"), now);
    // The name must begin with a known phrase in any case, end in a known video extension and be
    // at least 30 days old: 30 is listed, 29 is not. "Screen Recordings.mov" fails because the
    // phrase runs on into another letter, and "screen recording" because it has no extension.
    const struct {
        const char *name;
        int daysOld;
        bool listed;
    } cases[] = {
        {"Screen Recording 2024-03-01 at 10.00.00.mov", 31, true},
        {"Screen Recordings.mov", 60, false},
        {"screen recording.mp4", 30, true},
        {"Bildschirmaufnahme 2024.mov", 45, true},
        {"Screen Recording.mkv", 45, true},
        {"Screencast from 2024-03-01 10-00-00.webm", 45, true},
        {"Screencast_20240301_100000.webm", 45, true},
        {"Screen Recording 1.mov", 29, false},
        {"screen recording", 45, false},
        {"Holiday.mov", 300, false},
        {"Screen Recording.avi", 45, false},
    };
    for (const auto &c : cases) {
        const FileFacts f = facts(QStringLiteral("/home/ann/Videos/") + QString::fromUtf8(c.name), 1000, now.addDays(-c.daysOld));
        EXPECT_EQ(screenRecordingItem(f, places).has_value(), c.listed) << c.name;
    }
    EXPECT_EQ(screenRecordingItem(facts("/home/ann/Videos/Screen Recording.mov", 1000, now.addDays(-45)), places)->reason,
              QStringLiteral("45 days old"));
    // An empty file frees nothing, and a file without a date has no age to judge, so neither gives
    // an item.
    EXPECT_FALSE(screenRecordingItem(facts("/home/ann/Videos/Screen Recording.mov", 0, now.addDays(-45)), places));
    EXPECT_FALSE(screenRecordingItem(facts("/home/ann/Videos/Screen Recording.mov", 10, std::nullopt), places));
    EXPECT_TRUE(findMailAttachments(places).isEmpty());
}

TEST(SmartCleanFinders, BigFilesAreLargeAndNeitherOpenedNorChangedForHalfAYear)
{
    const QDateTime now(QDate(2026, 5, 1), QTime(12, 0), Qt::UTC);
    Places places = Places::empty(QStringLiteral("/home/ann"), now);
    // The file's name chooses the answer: no known opening, 10 days ago, or 200 days ago for the
    // rest.
    places.lastOpened = [now](const FileURL &url) -> std::optional<QDateTime> {
        if (url.contains(QLatin1String("never")))
            return std::nullopt;
        if (url.contains(QLatin1String("recent")))
            return now.addDays(-10);
        return now.addDays(-200);
    };
    // Only old.mkv passes, at exactly 500,000,000 bytes. Each other file misses a single
    // condition: small.mkv is one byte short, edited.mkv changed a week ago, never.mkv has no
    // known opening, and recent.mkv was opened 10 days ago.
    const QList<FileFacts> all{
        facts("/home/ann/Movies/old.mkv", 500'000'000, now.addDays(-400), now.addDays(-300)),
        facts("/home/ann/Movies/small.mkv", 499'999'999, now.addDays(-400), now.addDays(-300)),
        facts("/home/ann/Movies/edited.mkv", 800'000'000, now.addDays(-400), now.addDays(-7)),
        facts("/home/ann/Movies/never.mkv", 800'000'000, now.addDays(-400), now.addDays(-300)),
        facts("/home/ann/Movies/recent.mkv", 800'000'000, now.addDays(-400), now.addDays(-300)),
    };
    const QList<Item> items = findBigFiles(places, all);
    EXPECT_EQ(namesOf(items), (QStringList{"old.mkv"}));
    // The months come from the last opening 200 days ago, not from the change 300 days ago.
    EXPECT_EQ(items.first().reason, QStringLiteral("Opened 6 months ago"));
}

TEST(SmartCleanFinders, UnusedAppsAreOnlyTheUsersOwnAppImagesNotUsedForHalfAYear)
{
    TempHome home;
    const QDateTime now = nowAhead(0);
    // The images are made just now, yet the first is still reported as unused: the last use
    // decides, not the age of the file.
    const QString image = sized(home, QStringLiteral("Applications/Old-1.0.AppImage"), 100000);
    const QString recent = sized(home, QStringLiteral("Applications/Recent-2.0.AppImage"), 100000);
    const QString running = sized(home, QStringLiteral("Applications/Busy.AppImage"), 100000);
    auto app = [](const QString &id, const QString &location, InstalledApplication::Source source, bool owned) {
        InstalledApplication a;
        a.id = id;
        a.name = id;
        a.location = location;
        a.source = source;
        a.userOwned = owned;
        return a;
    };
    Places places = CleanFixtures::places(home, now);
    // Besides old, each app has one thing that spares it: recent was used 30 days ago, busy is
    // running although its last use is a year back, and firefox-esr is a package the user does not
    // own.
    const QList<InstalledApplication> apps{
        app("old", image, InstalledApplication::Source::appImage, true),
        app("recent", recent, InstalledApplication::Source::appImage, true),
        app("busy", running, InstalledApplication::Source::appImage, true),
        app("firefox-esr", QString(), InstalledApplication::Source::package, false),
    };
    places.apps = [apps] { return apps; };
    places.running = [] { return QSet<QString>{QStringLiteral("busy")}; };
    places.appLastUsed = [now](const QString &id) -> std::optional<QDateTime> {
        return id == QLatin1String("recent") ? now.addDays(-30) : now.addDays(-365);
    };
    const QList<Item> items = findUnusedApps(places);
    EXPECT_EQ(namesOf(items), (QStringList{"old"}));
    EXPECT_EQ(items.first().url, image);
    EXPECT_GT(items.first().bytes, 0);
}

TEST(SmartCleanWalk, TheWalkGathersEveryVisibleRegularFileOnceInFolderOrder)
{
    TempHome home;
    // Created before the file in folder a but expected after it, so the order comes from the
    // folder names and not from the order of creation.
    home.file(QStringLiteral("Documents/b/two.txt"), "22");
    home.file(QStringLiteral("Documents/a/one.txt"), "1");
    home.file(QStringLiteral("Documents/.secret/x.txt"), "x");
    home.file(QStringLiteral("Documents/.hidden.txt"), "x");
    home.file(QStringLiteral("Downloads/movie.mp4.crdownload"), "x");
    home.file(QStringLiteral("Downloads/d.txt"), "ddd");
    home.file(QStringLiteral("Elsewhere/e.txt"), "x");
    // Neither link may show up: following them would list a file from Elsewhere, a folder the walk
    // does not visit by itself.
    home.link(QStringLiteral("Documents/link.txt"), home.path(QStringLiteral("Elsewhere/e.txt")));
    home.link(QStringLiteral("Documents/linked"), home.path(QStringLiteral("Elsewhere")));
    Places places = CleanFixtures::places(home, nowAhead(0));
    QList<int> reports;
    // With a report every 2 files, the third would go unreported unless the walk also reports at
    // its end; the last count must be the full 3.
    const QList<FileFacts> facts = gatherFileFacts(places, 2, [&](int count) { reports << count; });
    QStringList paths;
    // Cuts off the home and the slash after it, leaving paths relative to the home.
    for (const FileFacts &f : facts)
        paths << f.url.mid(home.path().size() + 1);
    EXPECT_EQ(paths, (QStringList{"Documents/a/one.txt", "Documents/b/two.txt", "Downloads/d.txt"}));
    EXPECT_EQ(facts.at(2).size, 3);
    ASSERT_FALSE(reports.isEmpty());
    EXPECT_EQ(reports.last(), 3);
    // A walk told to stop returns what it has.
    std::atomic_bool stop{true};
    // The flag is already set when the walk starts, so what it has is an empty list.
    EXPECT_TRUE(gatherFileFacts(places, 500, {}, &stop).isEmpty());
}
