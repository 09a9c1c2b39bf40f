/*
 * Builds a small Linux system inside a temporary home, with desktop entries, dpkg records, an
 * AppImage and a made-up /proc, and checks what the application reader and the installer finder
 * make of it. The installer tests depend on the reader: InstalledApplications::read turns the tree
 * into records, and findInstallers compares file names, places, marks and ages with them. Files
 * have to be on disk before a reader is called, so each test writes its tree first. Age is tested
 * by moving the clock given to the finder, not the files' times. The chip and naming tests need no
 * files and call their functions directly with tables of cases.
 */
#include "CleanFixtures.h"

#include "platform/InstalledApplications.h"
#include "platform/Xattr.h"
#include "platform/InstallerNames.h"
#include "tools/clean/Installers.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <gtest/gtest.h>

using namespace BrushUp;
using namespace CleanFixtures;

namespace {

// A system with one packaged app (Editor 1:4.41-2 from dpkg) and one AppImage the user's
// own entry starts.
struct AppFixture {
    // Points every source folder below the temporary home, so that the applications of the machine
    // running the test don't get into the lists. The files are written here too, so construct this
    // before calling InstalledApplications::read.
    explicit AppFixture(TempHome &home)
    {
        sources.home = home.path();
        sources.dataHome = home.path(QStringLiteral(".local/share"));
        sources.dataDirs = {home.path(QStringLiteral("system/usr/share"))};
        sources.flatpakFolders = {home.path(QStringLiteral("system/var/lib/flatpak"))};
        sources.snapFolder = home.path(QStringLiteral("system/snap"));
        sources.dpkgFolder = home.path(QStringLiteral("system/var/lib/dpkg"));
        // The path of this entry goes into editor.list below. That line is what ties the desktop
        // entry to the dpkg package "editor"; if the two paths differed, the record would have no
        // package to take a version from.
        const QString entry = home.file(QStringLiteral("system/usr/share/applications/editor.desktop"),
                                        "[Desktop Entry]\nType=Application\nName=Editor\nExec=/usr/bin/editor %F\n");
        home.file(QStringLiteral("system/var/lib/dpkg/info/editor.list"),
                  QFile::encodeName(entry) + "\n/usr/bin/editor\n");
        // Another package with its own version stands first, so the reader has to take the version
        // from the paragraph of the right package. 1:4.41-2 has an epoch (1) and a revision (2),
        // which the installer test below needs as well.
        home.file(QStringLiteral("system/var/lib/dpkg/status"),
                  "Package: other\nStatus: install ok installed\nVersion: 9\n\n"
                  "Package: editor\nStatus: install ok installed\nArchitecture: amd64\nVersion: 1:4.41-2\n");
        // The entry below starts this exact path, which makes the record an AppImage one and lets
        // the finder tell the app in use from a mere installer lying about.
        appImage = sized(home, QStringLiteral("Applications/Obsidian-1.4.16.AppImage"), 4096);
        home.file(QStringLiteral(".local/share/applications/obsidian.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Obsidian\nExec=" + QFile::encodeName(appImage) + " %U\n");
    }
    InstalledApplications::Sources sources;
    QString appImage;
};

// Finds out by doing: on success the file at path is left with an origin address, which is the
// mark of a download. Call it only on a file that is meant to be marked. False means the file
// system didn't take the attribute, and then no file in the test can count as downloaded.
bool userAttributesWork(const QString &path)
{
    return Xattr::write(path, QStringLiteral("xdg.origin.url"), "https://example.org/", Xattr::Links::NoFollow) == 0;
}

}

TEST(SmartCleanInstalledApps, EntriesDpkgAndAppImagesBecomeRecordsWithPackagesVersionsAndOwners)
{
    TempHome home;
    AppFixture fixture(home);
    const QList<InstalledApplication> apps = InstalledApplications::read(fixture.sources);
    // Stops the test here if the count is wrong, since the lines below index into the list.
    ASSERT_EQ(apps.size(), 2);
    const InstalledApplication &own = apps.at(0); // the user's folder comes first
    // The ID is the entry's file name without ".desktop", not the Name written in it.
    EXPECT_EQ(own.id, QStringLiteral("obsidian"));
    EXPECT_EQ(own.source, InstalledApplication::Source::appImage);
    EXPECT_EQ(own.location, fixture.appImage);
    EXPECT_TRUE(own.userOwned);
    const InstalledApplication &editor = apps.at(1);
    EXPECT_EQ(editor.name, QStringLiteral("Editor"));
    EXPECT_EQ(editor.packageName, QStringLiteral("editor"));
    // From "Exec=/usr/bin/editor %F": the folder and the field code are both dropped.
    EXPECT_EQ(editor.program, QStringLiteral("editor"));
    // The record keeps the version as dpkg writes it, epoch included. It is shortened only for
    // display, as the group's line in the next test shows.
    EXPECT_EQ(editor.version, QStringLiteral("1:4.41-2"));
    EXPECT_FALSE(editor.userOwned);

    // The quotes around the YAML value are not part of the version.
    EXPECT_EQ(InstalledApplications::parseSnapVersion("name: x\nversion: '2.3'\n"), QStringLiteral("2.3"));
    // Two releases are listed and the first one counts: 46.1, not 45.
    EXPECT_EQ(InstalledApplications::parseMetainfoVersion(
                  "<component><releases><release version=\"46.1\" date=\"x\"/><release version=\"45\"/></releases></component>"),
              QStringLiteral("46.1"));
    // The keys of the result lose the ".desktop" suffix, so they can be looked up by an
    // application's ID. The last-seen values are seconds since 1970.
    const QHash<QString, QDateTime> uses = InstalledApplications::parseGnomeApplicationState(
        "<application-state><context id=\"\"><application id=\"org.gnome.Maps.desktop\" score=\"3\" last-seen=\"1700000000\"/>"
        "</context></application-state>");
    EXPECT_EQ(uses.value(QStringLiteral("org.gnome.Maps")).toSecsSinceEpoch(), 1700000000);
    // Packages that are not fully installed have no version.
    EXPECT_TRUE(InstalledApplications::parseDpkgStatus("Package: gone\nStatus: deinstall ok config-files\nVersion: 1\n").isEmpty());
}

TEST(SmartCleanInstallers, InstallersAreTickedOnlyWhenDownloadedLooseOldEnoughAndNoNewer)
{
    TempHome home;
    AppFixture fixture(home);
    const QList<InstalledApplication> apps = InstalledApplications::read(fixture.sources);
    const QString marked = sized(home, QStringLiteral("Downloads/Editor-4.41.deb"), 4096);
    const QString unmarked = sized(home, QStringLiteral("Desktop/editor_4.41_amd64.deb"), 8192);
    const QString newer = sized(home, QStringLiteral("Downloads/Editor-4.50.deb"), 12288);
    const QString filed = sized(home, QStringLiteral("Documents/Installers/Editor-4.41.deb"), 16384);
    // This file makes Documents/proj a project, so the package in its dist folder counts as built
    // there and not as one the user filed away.
    home.file(QStringLiteral("Documents/proj/package.json"), "{}");
    const QString built = sized(home, QStringLiteral("Documents/proj/dist/editor-4.41.deb"), 20480);
    const QString update = sized(home, QStringLiteral("Downloads/Obsidian-1.5.0.AppImage"), 24576);
    const QString report = sized(home, QStringLiteral("Downloads/Report 2023-04-01.deb"), 4096);
    const QString setup = sized(home, QStringLiteral("Downloads/Setup.zip"), 4096);
    // Another system's installer never installed the app here; a self-installing .run did.
    const QString otherSystem = sized(home, QStringLiteral("Downloads/Editor-4.41.dmg"), 4096);
    const QString selfInstalling = sized(home, QStringLiteral("Downloads/editor-4.41.run"), 4096);
    // Only this one file gets the mark. The others have none, so the test can tell a missing mark
    // from the other causes for not ticking.
    const bool marks = userAttributesWork(marked);
    if (marks) {
        ASSERT_TRUE(InstallerMatching::wasDownloaded(marked));
        EXPECT_FALSE(InstallerMatching::wasDownloaded(unmarked));
    }

    // Runs the finder as if daysAhead days had passed. The files were created a moment ago, so
    // run(30) sees them as 30 days old without any change to their times. The finder asks for the
    // applications through a function, which here hands back the list read above.
    auto run = [&](double daysAhead) {
        Places places = CleanFixtures::places(home, nowAhead(daysAhead));
        places.apps = [apps] { return apps; };
        QList<FileFacts> all;
        // The AppImage in use is passed in with the rest, so it is the finder that has to leave it
        // out.
        for (const QString &path :
             {marked, unmarked, newer, filed, built, update, report, setup, otherSystem, selfInstalling, fixture.appImage})
            all << factsOf(path);
        return findInstallers(places, all);
    };
    // Gives a default Item when no item has that URL, so an empty url in the checks below means
    // that the finder left the file out.
    auto find = [](const QList<Item> &items, const QString &url) -> Item {
        for (const Item &item : items)
            if (item.url == url)
                return item;
        return {};
    };

    QList<Item> items = run(30);
    // Neither the report with a date, the zip, the other system's installer, nor the AppImage
    // the user's entry starts.
    EXPECT_EQ(items.size(), 7);
    // Eleven files went in and four are left out, which gives the 7 above. The zip has no check of
    // its own and is covered by that count alone.
    EXPECT_TRUE(find(items, fixture.appImage).url.isEmpty());
    EXPECT_TRUE(find(items, report).url.isEmpty());
    EXPECT_TRUE(find(items, otherSystem).url.isEmpty());
    EXPECT_EQ(find(items, selfInstalling).url, selfInstalling);

    // The same file is checked both ways: ticked when it could be marked as downloaded, and not
    // ticked on a file system without user attributes. Its age, place and version are the same in
    // both cases, so the mark alone decides.
    const Item first = find(items, marked);
    if (marks) {
        EXPECT_TRUE(first.ticked);
        EXPECT_EQ(first.reason, QStringLiteral("Added 30 days ago"));
    } else {
        EXPECT_FALSE(first.ticked);
    }
    // The name says 4.41 and the installed version is 1:4.41-2. An epoch or revision that the name
    // doesn't give makes no difference.
    EXPECT_EQ(first.note, QStringLiteral("Same as yours"));
    EXPECT_EQ(first.group->id, QStringLiteral("app:editor"));
    EXPECT_EQ(first.group->title, QStringLiteral("Editor"));
    // The epoch "1:" is left out of the text people read, while the revision stays.
    EXPECT_EQ(first.group->line, QStringLiteral("You have 4.41-2 installed"));

    // Right version, old enough and loose on the desktop, but without the mark: it is still
    // listed, only set aside and not ticked.
    const Item loose = find(items, unmarked);
    EXPECT_FALSE(loose.ticked);
    EXPECT_TRUE(loose.isAside);
    EXPECT_EQ(loose.reason, QStringLiteral("Not marked as downloaded, so it may be your own; not ticked"));
    // This file has no download mark either, yet the reason names its version. The more telling
    // cause wins over the missing mark, and the same goes for the filed one and the Obsidian
    // update below.
    EXPECT_EQ(find(items, newer).reason, QStringLiteral("Not installed yet, so not ticked"));
    EXPECT_EQ(find(items, newer).note, QStringLiteral("Newer than yours"));
    EXPECT_EQ(find(items, filed).reason, QStringLiteral("In a folder of your own, so not ticked"));
    // A package built in a project gets a group of its own, "project:editor" and not "app:editor",
    // so it doesn't share a card with downloads of the same app. It isn't ticked, though its
    // reason gives just the age.
    const Item inProject = find(items, built);
    EXPECT_FALSE(inProject.ticked);
    EXPECT_EQ(inProject.group->id, QStringLiteral("project:editor"));
    EXPECT_EQ(inProject.group->line, QStringLiteral("Built in your project \u00B7 you have 4.41-2"));
    EXPECT_EQ(inProject.reason, QStringLiteral("Added 30 days ago"));
    // The app is found by its name, but its record has no version to compare 1.5.0 with. The
    // 1.4.16 in the AppImage's file name is not used for that.
    EXPECT_EQ(find(items, update).reason, QStringLiteral("Its app's version couldn't be read, so not ticked"));

    // Two days old: never ticked, whatever its marks; inside a project it keeps the added text.
    items = run(2);
    EXPECT_EQ(find(items, marked).reason, QStringLiteral("Added 2 days ago, so not ticked"));
    EXPECT_FALSE(find(items, marked).ticked);
    EXPECT_EQ(find(items, built).reason, QStringLiteral("Added 2 days ago"));
}

TEST(SmartCleanInstalledApps, RunningAppsAreToldByTheirSandboxIDsAppImageOrProgram)
{
    TempHome home;
    const QString appImage = home.file(QStringLiteral("Applications/Obsidian.AppImage"), "ELF");
    // Sets only the ID and the source. Each app below then gets just the one field its kind is
    // recognised by, so a match can't come from another field.
    auto app = [](const char *id, InstalledApplication::Source source) {
        InstalledApplication record;
        record.id = QString::fromLatin1(id);
        record.source = source;
        return record;
    };
    // A Flatpak is matched by the ID itself, a snap by its package name, an AppImage by its
    // location and a packaged app by its program. The answer is the record's ID in each case:
    // SNAP_NAME=spotify has to lead to "spotify_spotify".
    InstalledApplication gimp = app("org.gimp.GIMP", InstalledApplication::Source::flatpak);
    InstalledApplication spotify = app("spotify_spotify", InstalledApplication::Source::snap);
    spotify.packageName = QStringLiteral("spotify");
    InstalledApplication obsidian = app("obsidian", InstalledApplication::Source::appImage);
    obsidian.location = appImage;
    InstalledApplication firefox = app("firefox-esr", InstalledApplication::Source::package);
    firefox.program = QStringLiteral("firefox-esr");
    InstalledApplication idle = app("idle", InstalledApplication::Source::package);
    idle.program = QStringLiteral("idle-tool");

    // A /proc of the test's own: each process's environment and program.
    struct Process {
        // The folder name below proc. It is text and not a number because the list also has
        // "self", which is not a process ID.
        const char *pid;
        QByteArray environ;
        const char *program;
    };
    // The AppImage's path without its last part, so that the path can be put together again with
    // two slashes.
    const QString folderOfAppImage = appImage.section(u'/', 0, -2);
    // Entries in an environment end with a zero byte, so the arrays are given their lengths;
    // without one, QByteArray would stop at the first zero. "LANG=C" and its zero are 7 bytes and
    // the Flatpak entry with its zero 25, which makes 32. Change a text and its length has to
    // change too.
    const QList<Process> processes{
        {"100", QByteArray("LANG=C\0FLATPAK_ID=org.gimp.GIMP\0", 32), "/app/bin/gimp"},
        {"101", QByteArray("SNAP_NAME=spotify\0", 18), "/snap/spotify/80/usr/share/spotify/spotify"},
        // The path as the process gave it, with a doubled slash.
        {"102", "APPIMAGE=" + QFile::encodeName(folderOfAppImage) + "//Obsidian.AppImage" + QByteArray(1, '\0'),
         "/tmp/.mount_Obsid/obsidian"},
        {"103", QByteArray("HOME=/home/someone\0", 19), "/usr/lib/firefox-esr/firefox-esr"},
        // An ID no app here has, and a name that is no process.
        {"104", QByteArray("FLATPAK_ID=org.example.Gone\0", 28), "/app/bin/gone"},
        {"self", QByteArray(), "/usr/bin/idle-tool"},
    };
    for (const Process &process : processes) {
        home.file(QStringLiteral("proc/%1/environ").arg(QLatin1String(process.pid)), process.environ);
        // The links point to programs that needn't exist on this machine, so the reader can go
        // only by the text of the link. Its last part, as in /usr/lib/firefox-esr/firefox-esr, is
        // compared with the record's program.
        home.link(QStringLiteral("proc/%1/exe").arg(QLatin1String(process.pid)), QString::fromLatin1(process.program));
    }

    // "idle" is missing from the expected set because its program shows up only under "self", and
    // the unknown Flatpak ID adds nothing.
    const QSet<QString> running =
        InstalledApplications::runningIDs({gimp, spotify, obsidian, firefox, idle}, home.path(QStringLiteral("proc")));
    EXPECT_EQ(running, (QSet<QString>{QStringLiteral("org.gimp.GIMP"), QStringLiteral("spotify_spotify"),
                                      QStringLiteral("obsidian"), QStringLiteral("firefox-esr")}));
}

TEST(SmartCleanInstalledApps, LastUsesComeFromTheDesktopsRecordsTheLatestWinningAndDamageLosingOnlyTheRest)
{
    TempHome home;
    const QString dataHome = home.path(QStringLiteral(".local/share"));
    // GNOME Shell's record, cut off in the middle of an element as a crash would leave it.
    home.file(QStringLiteral(".local/share/gnome-shell/application_state"),
              "<?xml version=\"1.0\"?>\n<application-state>\n"
              "<context id=\"\">\n"
              "<application id=\"org.gnome.Nautilus.desktop\" score=\"3\" last-seen=\"1700000000\"/>\n"
              "<application id=\"firefox-esr.desktop\" score=\"1\" last-seen=\"1600000000\"/>\n"
              "<application id=\"never.desktop\" score=\"1\"/>\n"
              "<application id=\"zero.desktop\" score=\"1\" last-seen=\"0\"/>\n"
              "</context>\n<context id=\"work\">\n"
              "<application id=\"firefox-esr.desktop\" score=\"1\" last-seen=\"1650000000\"/>\n"
              "<application id=\"cut.desktop\" score=\"1\" last-se");
    // Plasma's activity statistics.
    const QByteArray database = QFile::encodeName(home.path(QStringLiteral(".local/share/kactivitymanagerd/resources")))
        + "/database";
    // SQLite creates the database file when it opens it, but not the folders above it.
    QDir().mkpath(home.path(QStringLiteral(".local/share/kactivitymanagerd/resources")));
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(database.constData(), &db), SQLITE_OK);
    // Dolphin has a row in each of two activities, so the later one has to win. The last row is a
    // plain file, not an application, and must not turn into a use.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE ResourceScoreCache (usedActivity TEXT, initiatingAgent TEXT, "
                           "targettedResource TEXT, scoreType INTEGER, cachedScore FLOAT, firstUpdate INTEGER, "
                           "lastUpdate INTEGER);"
                           "INSERT INTO ResourceScoreCache VALUES ('a', 'x', 'applications:org.kde.dolphin.desktop', 0, 1, 1, 1690000000);"
                           "INSERT INTO ResourceScoreCache VALUES ('b', 'x', 'applications:org.kde.dolphin.desktop', 0, 1, 1, 1695000000);"
                           "INSERT INTO ResourceScoreCache VALUES ('a', 'x', 'applications:firefox-esr.desktop', 0, 1, 1, 1660000000);"
                           "INSERT INTO ResourceScoreCache VALUES ('a', 'x', 'applications:org.gnome.Nautilus.desktop', 0, 1, 1, 1500000000);"
                           "INSERT INTO ResourceScoreCache VALUES ('a', 'x', 'file:///home/someone/a.txt', 0, 1, 1, 1700000000);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Closed before the reader opens the same file, so that no connection of the test is left on
    // it.
    sqlite3_close(db);

    // Takes just the data folder and finds both desktops' records below it.
    const QHash<QString, QDateTime> uses = InstalledApplications::lastUses(dataHome);
    const struct {
        const char *id;
        qint64 seconds; // 0: no use known
    } cases[] = {
        {"org.gnome.Nautilus", 1700000000}, // GNOME's is later than Plasma's
        {"firefox-esr", 1660000000},        // the latest of both contexts and Plasma's
        {"org.kde.dolphin", 1695000000},    // the latest of Plasma's activities
        {"never", 0},
        {"zero", 0},
        {"cut", 0},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.id);
        const QString id = QString::fromLatin1(row.id);
        // Looks for the key itself. An app without a known use has to be absent from the result,
        // not present with an empty date.
        if (row.seconds == 0)
            EXPECT_FALSE(uses.contains(id));
        else
            EXPECT_EQ(uses.value(id), QDateTime::fromSecsSinceEpoch(row.seconds, Qt::UTC));
    }
    // Nautilus, Firefox and Dolphin. The elements before the cut in GNOME's record still count,
    // and the one that was cut adds nothing.
    EXPECT_EQ(uses.size(), 3);
}

TEST(SmartCleanInstallers, TheChipSaysHowTheVersionInTheNameStandsToTheInstalledOne)
{
    // An empty text stands for no version. "2" against "2.0.1" agrees as far as it goes, so the
    // two are about the same. "9.0.1378-2" against "9.0.1378-2+deb12u2" differs in the revision,
    // which both have, so there the file is older.
    const struct {
        const char *name;
        const char *installed;
        const char *chip;
    } chips[] = {
        {"", "4.41", "Version not in its name"}, {"4.41", "", "Version 4.41"},        {"4.50", "4.41", "Newer than yours"},
        {"4.40", "4.41", "Older than yours"},    {"4.41", "4.41", "Same as yours"},     {"2", "2.0.1", "About the same as yours"},
        {"10.0", "10.0.5", "About the same as yours"}, {"9.0.1378-2", "9.0.1378-2+deb12u2", "Older than yours"},
        {"9.0.1378-2", "9.0.1378-2", "Same as yours"},
    };
    for (const auto &c : chips) {
        // Tests the first character, so an empty text becomes nullopt and not an optional that
        // holds an empty string.
        const std::optional<QString> name = *c.name ? std::optional<QString>(QString::fromUtf8(c.name)) : std::nullopt;
        const std::optional<QString> installed =
            *c.installed ? std::optional<QString>(QString::fromUtf8(c.installed)) : std::nullopt;
        EXPECT_EQ(installerChip(name, installed), QString::fromUtf8(c.chip)) << c.name << " " << c.installed;
    }
}

// An installer is named after the app it most surely installs: by the app's own name, then
// its program, and only then a package's other entry (nautilus's .deb is Files, never its
// "Run Software" helper, whichever comes first in the list).
TEST(SmartCleanInstallers, AnInstallerIsNamedAfterThePackagesOwnAppNotAHelperItBrings)
{
    // Source and location stay at their defaults: finding the app for an installer is tested here
    // on names, programs and packages alone.
    const auto app = [](const char *id, const char *name, const char *program, const char *package, bool shown) {
        InstalledApplication a;
        a.id = QString::fromLatin1(id);
        a.name = QString::fromLatin1(name);
        a.program = QString::fromLatin1(program);
        a.packageName = QString::fromLatin1(package);
        a.shown = shown;
        return a;
    };
    // The helper comes first on purpose. "nautilus" is the package of both of the first two
    // entries, but the program of only the second, so Files has to win over list order.
    const QList<InstalledApplication> apps{
        app("nautilus-autorun-software", "Run Software", "nautilus-autorun-software", "nautilus", false),
        app("org.gnome.Nautilus", "Files", "nautilus", "nautilus", true),
        app("vim", "Vim", "vim", "vim-gui-common", true),
        app("gvim", "GVim", "gvim", "vim-gui-common", true),
    };
    struct Case {
        const char *matched;
        const char *named;
    };
    // "vim-gui-common" is neither app's name nor program, only the package of both, and the first
    // of the two is taken. "dolphin" matches no record at all; the result then still has a name,
    // made from the matched text with a capital letter.
    for (const Case &c : {Case{"nautilus", "Files"}, Case{"vim", "Vim"}, Case{"vim-gui-common", "Vim"}, Case{"dolphin", "Dolphin"}}) {
        SCOPED_TRACE(c.matched);
        EXPECT_EQ(findInstalledApp(QString::fromLatin1(c.matched), apps).name, QString::fromLatin1(c.named));
    }
}
