#include "AppsDesktop.h"

#include "platform/DesktopEntry.h"
#include "platform/InstalledApplications.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cstdio>

using Source = InstalledApplication::Source;

TEST(InstalledApps, EveryOwnerOfTheDesktopIsReadWithoutRunningAProcess)
{
    TempHome home;
    AppsDesktop desktop(home);
    const QList<InstalledApplication> apps = InstalledApplications::read(desktop.sources);
    auto find = [&](const QString &id) -> std::optional<InstalledApplication> {
        for (const InstalledApplication &app : apps)
            if (app.id == id)
                return app;
        return std::nullopt;
    };

    struct Row {
        const char *id;
        Source source;
        const char *package;
        bool shown;
        bool system;
        bool userInstallation;
        bool userOwned;
        std::optional<qint64> packageBytes;
        QString sizePath; // the first path its size is taken over
        QStringList names;
    };
    const QList<Row> rows{
        {"editor", Source::package, "editor", true, false, false, false, 2048 * 1024, {}, {"Editor"}},
        {"settings", Source::package, "gnome-control", true, true, false, false, 100 * 1024, {}, {"Settings", "settings-bin"}},
        {"bash-menu", Source::package, "bash", true, true, false, false, std::nullopt, {}, {"Bash"}},
        {"hidden-tool", Source::package, "", false, false, false, false, std::nullopt, {}, {"Hidden", "hidden-tool"}},
        {"kde-only", Source::package, "", false, false, false, false, std::nullopt, {}, {"Kde", "kde-only"}},
        {"missing-try", Source::package, "", false, false, false, false, std::nullopt, {}, {"Missing", "missing-try"}},
        {"org.gimp.GIMP", Source::flatpak, "org.gimp.GIMP", true, false, false, false, std::nullopt, desktop.gimpDeployed,
         {"GIMP"}},
        {"com.spotify.Client", Source::flatpak, "com.spotify.Client", true, false, true, false, std::nullopt,
         desktop.spotifyDeployed, {"com.spotify.Client"}},
        {"vlc_vlc", Source::snap, "vlc", true, false, false, false, std::nullopt, desktop.vlcSnap, {"VLC"}},
        {"mytool", Source::userEntry, "", true, false, false, true, std::nullopt, desktop.myToolEntry, {"My Tool", "mytool"}},
        {"Tool-2", Source::appImage, "", true, false, false, true, std::nullopt, desktop.appImage, {"Tool-2"}},
    };
    EXPECT_EQ(apps.size(), rows.size());
    for (const Row &row : rows) {
        SCOPED_TRACE(row.id);
        const std::optional<InstalledApplication> app = find(QString::fromUtf8(row.id));
        ASSERT_TRUE(app);
        EXPECT_EQ(app->source, row.source);
        EXPECT_EQ(app->packageName, QString::fromUtf8(row.package));
        EXPECT_EQ(app->shown, row.shown);
        EXPECT_EQ(app->systemPackage, row.system);
        EXPECT_EQ(app->userInstallation, row.userInstallation);
        EXPECT_EQ(app->userOwned, row.userOwned);
        EXPECT_EQ(app->packageBytes, row.packageBytes);
        EXPECT_EQ(app->sizePaths.value(0), row.sizePath);
        EXPECT_EQ(app->names, row.names);
    }
    // The user's copy of a packaged entry stands for the package, and its file is the entry.
    EXPECT_EQ(find(QStringLiteral("editor"))->entryPath, desktop.editorOverride);
    EXPECT_EQ(find(QStringLiteral("editor"))->version, QStringLiteral("1:4.41-2"));
    EXPECT_EQ(find(QStringLiteral("vlc_vlc"))->version, QStringLiteral("3.0.20"));
    EXPECT_EQ(find(QStringLiteral("mytool"))->sizePaths, QStringList({desktop.myToolEntry, desktop.myToolProgram}));
}

TEST(InstalledApps, DpkgStatusGivesVersionsSizesAndTheSystemsOwnPackages)
{
    using InstalledApplications::DpkgPackage;
    const QHash<QString, DpkgPackage> packages = InstalledApplications::parseDpkgPackages(
        "Package: a\nStatus: install ok installed\nPriority: required\nInstalled-Size: 10\nVersion: 1\n\n"
        "Package: b\nStatus: install ok installed\nEssential: yes\nPriority: optional\nVersion: 2\n\n"
        "Package: c\nStatus: install ok installed\nPriority: important\nInstalled-Size: junk\nVersion: 3\n\n"
        "Package: d\nStatus: install ok installed\nPriority: standard\nInstalled-Size: 5\nVersion: 4\n\n"
        "Package: e\nStatus: deinstall ok config-files\nPriority: required\nVersion: 5\n");
    EXPECT_EQ(packages.size(), 4);
    EXPECT_EQ(packages.value(QStringLiteral("a")), (DpkgPackage{QStringLiteral("1"), 10 * 1024, true}));
    EXPECT_EQ(packages.value(QStringLiteral("b")), (DpkgPackage{QStringLiteral("2"), std::nullopt, true}));
    // Important is what every system installs, and can be removed (vim-common is one).
    EXPECT_EQ(packages.value(QStringLiteral("c")), (DpkgPackage{QStringLiteral("3"), std::nullopt, false}));
    EXPECT_EQ(packages.value(QStringLiteral("d")), (DpkgPackage{QStringLiteral("4"), 5 * 1024, false}));
}

TEST(InstalledApps, AnEntryKeepsItsUntranslatedNameBesideTheLocalisedOne)
{
    const std::optional<DesktopEntry> entry = DesktopEntry::parse(
        "[Desktop Entry]\nType=Application\nName=Settings\nName[fr]=Réglages\nExec=settings\n", QStringLiteral("settings.desktop"),
        {}, QStringLiteral("fr_FR.UTF-8"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, QStringLiteral("Réglages"));
    EXPECT_EQ(entry->plainName, QStringLiteral("Settings"));
}

TEST(InstalledApps, ARunningAppIsKnownByItsOwnCommandLineNotByItsInterpretersName)
{
    TempHome home;
    const auto entry = [](const char *id, const QString &exec) {
        InstalledApplication app;
        app.id = QString::fromLatin1(id);
        app.source = Source::userEntry;
        const QStringList split = DesktopEntry::splitExec(exec).value_or(QStringList());
        app.program = QFileInfo(split.value(0)).fileName();
        for (const QString &argument : split)
            if (!argument.contains(u'%'))
                app.command << argument;
        return app;
    };
    const QString script = home.file(QStringLiteral("bin/sketch.sh"), "#!/bin/sh\n");
    const QList<InstalledApplication> apps{
        entry("tool", QStringLiteral("python3 /home/u/tool.py %f")),
        entry("bare-python", QStringLiteral("python3")),
        entry("trash", QStringLiteral("nautilus trash:///")),
        entry("files", QStringLiteral("nautilus --new-window %U")),
        entry("editor", QStringLiteral("java -Xmx2g -jar /opt/editor/editor.jar")),
        entry("sketch", script),
        entry("shell", QStringLiteral("bash")),
    };

    // A /proc of the test's own: each process's program and arguments.
    struct Process {
        const char *pid;
        const char *exe;
        QStringList argv;
    };
    const QList<Process> processes{
        {"200", "/usr/bin/python3.11", {"python3", "/home/u/tool.py", "notes.txt"}},
        {"201", "/usr/bin/python3.11", {"python3", "/home/u/other.py"}},
        {"202", "/usr/bin/nautilus", {"/usr/bin/nautilus", "--gapplication-service"}},
        {"203", "/usr/lib/jvm/java-17/bin/java", {"java", "-jar", "/opt/other/other.jar"}},
        {"204", "/usr/lib/jvm/java-17/bin/java", {"java", "-Xmx2g", "-jar", "/opt/editor/editor.jar"}},
        {"205", "/usr/bin/dash", {"/bin/sh", script}},
        {"206", "/usr/bin/bash", {"bash"}},
    };
    for (const Process &process : processes) {
        QByteArray cmdline;
        for (const QString &argument : process.argv)
            cmdline += QFile::encodeName(argument) + '\0';
        home.file(QStringLiteral("proc/%1/cmdline").arg(QLatin1String(process.pid)), cmdline);
        home.file(QStringLiteral("proc/%1/environ").arg(QLatin1String(process.pid)), QByteArray("LANG=C\0", 7));
        home.link(QStringLiteral("proc/%1/exe").arg(QLatin1String(process.pid)), QString::fromLatin1(process.exe));
    }

    const QHash<QString, QSet<qint64>> running = InstalledApplications::runningProcesses(apps, home.path(QStringLiteral("proc")));
    struct Row {
        const char *id;
        QSet<qint64> processes;
    };
    const QList<Row> rows{
        {"tool", {200}},         // its script among the interpreter's arguments; not every python3
        {"bare-python", {}},     // a bare interpreter is no evidence
        {"trash", {}},           // Nautilus's service does not browse trash:///
        {"files", {202}},        // options and field codes ask nothing of the process
        {"editor", {204}},       // its own jar, not another's
        {"sketch", {205}},       // the script run by its interpreter
        {"shell", {}},           // a bare shell is every shell
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(running.value(QString::fromLatin1(row.id)), row.processes);
    }
}

// One application file's version is the one the list gives its application: the package's
// for a packaged entry and the user's entry over it, a Flatpak's and a snap's for their
// exports, an AppImage's from the entry that starts it; nothing for what no owner tells.
TEST(InstalledApps, AnApplicationFileHasTheVersionItsOwnerGives)
{
    TempHome home;
    AppsDesktop desktop(home);
    home.file(QStringLiteral("system/var/lib/flatpak/app/org.gimp.GIMP/x86_64/stable/abc123/files/share/metainfo/"
                             "org.gimp.GIMP.metainfo.xml"),
              "<component><releases><release version=\"2.10.36\"/><release version=\"2.10.34\"/></releases></component>");
    const QString toolEntry = home.file(QStringLiteral(".local/share/applications/tool-2.desktop"),
                                        "[Desktop Entry]\nType=Application\nName=Tool\nExec=" + QFile::encodeName(desktop.appImage)
                                            + " %U\nX-AppImage-Version=2.0.1\n");
    const QString bareImage = home.file(QStringLiteral("Downloads/Other-1.AppImage"), QByteArray(100, 'o'));
    const QString copied = home.file(QStringLiteral("Desktop/editor.desktop"),
                                     "[Desktop Entry]\nType=Application\nName=Editor\nExec=/usr/bin/editor %F\n");
    const QString notes = home.file(QStringLiteral("notes.txt"), "not an app");
    struct Case {
        QString path;
        std::optional<QString> version;
    };
    const QList<Case> cases{
        {home.path(QStringLiteral("system/usr/share/applications/editor.desktop")), QStringLiteral("1:4.41-2")},
        {desktop.editorOverride, QStringLiteral("1:4.41-2")},
        {home.path(QStringLiteral("system/usr/share/applications/settings.desktop")), QStringLiteral("44")},
        {home.path(QStringLiteral("system/var/lib/flatpak/exports/share/applications/org.gimp.GIMP.desktop")),
         QStringLiteral("2.10.36")},
        {home.path(QStringLiteral("system/var/lib/snapd/desktop/applications/vlc_vlc.desktop")), QStringLiteral("3.0.20")},
        {toolEntry, QStringLiteral("2.0.1")},
        {desktop.appImage, QStringLiteral("2.0.1")},
        {home.path(QStringLiteral("system/usr/share/applications/hidden-tool.desktop")), std::nullopt}, // no package
        {desktop.myToolEntry, std::nullopt},
        {copied, std::nullopt}, // a copy of a packaged entry is no package's
        {bareImage, std::nullopt},
        {notes, std::nullopt},
        {home.path(QStringLiteral("nowhere.desktop")), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(InstalledApplications::versionOf(c.path, desktop.sources), c.version);
    }
    // The list says the same of the same applications.
    for (const InstalledApplication &app : InstalledApplications::read(desktop.sources)) {
        SCOPED_TRACE(app.id.toStdString());
        if (!app.entryPath.isEmpty()) {
            EXPECT_EQ(app.version, InstalledApplications::versionOf(app.entryPath, desktop.sources));
        }
    }
}

// The package database is read once and kept while dpkg leaves it as it is, then read
// again once dpkg has written it anew, as it does on every install and removal.
TEST(InstalledApps, AnApplicationsVersionFollowsThePackageDatabase)
{
    TempHome home;
    AppsDesktop desktop(home);
    const QString editor = home.path(QStringLiteral("system/usr/share/applications/editor.desktop"));
    const auto version = [&] { return InstalledApplications::versionOf(editor, desktop.sources); };
    ASSERT_EQ(version(), QStringLiteral("1:4.41-2"));
    // A list emptied in place is no change dpkg makes: the kept table still answers.
    const QString list = home.path(QStringLiteral("system/var/lib/dpkg/info/editor.list"));
    {
        QFile file(list);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    }
    EXPECT_EQ(version(), QStringLiteral("1:4.41-2")) << "read once, not at every look";
    // dpkg upgrades the package: a new list and a new status file take the old ones' places.
    const auto replace = [&](const QString &path, const QByteArray &text) {
        home.file(QDir(home.path()).relativeFilePath(path) + QStringLiteral("-new"), text);
        ASSERT_TRUE(::rename(QFile::encodeName(path + QStringLiteral("-new")).constData(), QFile::encodeName(path).constData())
                    == 0);
    };
    replace(list, QFile::encodeName(editor) + "\n");
    replace(home.path(QStringLiteral("system/var/lib/dpkg/status")),
            "Package: editor\nStatus: install ok installed\nPriority: optional\nVersion: 1:4.42-1\n");
    EXPECT_EQ(version(), QStringLiteral("1:4.42-1"));
    // Removed: its list goes and the status says so.
    ASSERT_TRUE(QFile::remove(list));
    replace(home.path(QStringLiteral("system/var/lib/dpkg/status")),
            "Package: editor\nStatus: deinstall ok config-files\nPriority: optional\nVersion: 1:4.42-1\n");
    EXPECT_EQ(version(), std::nullopt);
}

// What the program reads of the machine (the package databases of dpkg, Flatpak and snap)
// lies under the system root, which a test's home gives as its own fixture folder.
TEST(InstalledApps, TheSystemsPackageDatabasesLieUnderTheSystemRoot)
{
    TempHome home;
    const QString root = home.path(QStringLiteral(".system"));
    const InstalledApplications::Sources sources = InstalledApplications::Sources::fromEnvironment();
    const QStringList system = {sources.dpkgFolder, sources.snapFolder, sources.snapdFolder, sources.flatpakFolders.value(1)};
    for (const QString &folder : system)
        EXPECT_TRUE(folder.startsWith(root + u'/')) << qPrintable(folder);
    EXPECT_TRUE(sources.dataDirs.contains(root + QStringLiteral("/var/lib/snapd/desktop")));

    InstalledApplications::useSystemRoot(QStringLiteral("/"));
    const InstalledApplications::Sources machine = InstalledApplications::Sources::fromEnvironment();
    EXPECT_EQ(machine.dpkgFolder, QStringLiteral("/var/lib/dpkg"));
    EXPECT_EQ(machine.snapFolder, QStringLiteral("/snap"));
}
