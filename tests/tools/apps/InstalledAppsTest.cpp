#include "AppsDesktop.h"

#include "platform/DesktopEntry.h"
#include "platform/InstalledApplications.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(packages.value(QStringLiteral("c")), (DpkgPackage{QStringLiteral("3"), std::nullopt, true}));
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
