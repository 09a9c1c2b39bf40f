#include "support/TempHome.h"

#include "tools/apps/UninstallPlan.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

AppFacts planFacts(const QString &id, const QStringList &names, const QString &path,
                   InstalledApplication::Source source = InstalledApplication::Source::appImage)
{
    AppFacts facts;
    facts.id = id;
    facts.names = names;
    facts.path = path;
    facts.app.id = id;
    facts.app.source = source;
    if (source == InstalledApplication::Source::appImage)
        facts.app.location = path;
    return facts;
}

struct PlanFixture {
    explicit PlanFixture(TempHome &home)
    {
        places.home = home.path();
        places.configHome = home.path(QStringLiteral(".config"));
        places.dataHome = home.path(QStringLiteral(".local/share"));
        places.cacheHome = home.path(QStringLiteral(".cache"));
        places.stateHome = home.path(QStringLiteral(".local/state"));
        places.systemConfig = home.path(QStringLiteral("system/etc"));
        appImage = home.file(QStringLiteral("Applications/Acme.AppImage"), "elf");
        home.file(QStringLiteral(".local/share/org.acme.editor/settings.json"), "{}");
        home.file(QStringLiteral(".cache/org.acme.editor/blob"), QByteArray(5000, 'c'));
        home.file(QStringLiteral(".local/state/org.acme.editor/log"), "x");
        home.file(QStringLiteral(".config/Acme/acme.conf"), "x");
        home.file(QStringLiteral(".config/acmerc"), "x");
        home.file(QStringLiteral(".local/share/Acme/Documents/letter.txt"), "dear");
        home.file(QStringLiteral(".var/app/org.acme.editor/data/db/one/big.sqlite"), QByteArray(2 * 1024 * 1024, 'd'));
        home.file(QStringLiteral("elsewhere/saves/slot1"), "s");
        home.link(QStringLiteral("snap/org.acme.editor"), home.path(QStringLiteral("elsewhere")));
        home.file(QStringLiteral(".config/autostart/start-acme.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Acme\nExec=" + QFile::encodeName(appImage) + " --tray\n");
        home.file(QStringLiteral(".config/autostart/near.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Near\nExec=" + QFile::encodeName(appImage) + "2\n");
        home.file(QStringLiteral(".config/systemd/user/acme-sync.service"),
                  "[Service]\nExecStart=-" + QFile::encodeName(appImage) + " --sync\n");
        home.file(QStringLiteral("system/etc/systemd/system/acme.service"),
                  "[Service]\nExecStart=" + QFile::encodeName(appImage) + "\n");
        // Not the app's: another program's login item, the desktop's own fonts folder.
        home.file(QStringLiteral(".config/autostart/other.desktop"), "[Desktop Entry]\nType=Application\nName=O\nExec=/opt/other\n");
        home.file(QStringLiteral(".local/share/fonts/a.ttf"), "f");
    }
    UninstallPlan::Places places;
    QString appImage;
};

QStringList planLines(const UninstallPlan &plan, const QString &home)
{
    QStringList lines;
    for (const Leftover &item : plan.items) {
        QString path = item.path;
        path.replace(home, QStringLiteral("~"));
        lines << QStringLiteral("%1 %2 %3 %4").arg(int(item.place)).arg(path).arg(int(item.state)).arg(item.note).trimmed();
    }
    return lines;
}

}

TEST(UninstallPlan, FindsWhatAnAppLeftByIDNameAndLoginItemsMarkingTheUsersWork)
{
    TempHome home;
    PlanFixture fixture(home);
    const AppFacts acme = planFacts(QStringLiteral("org.acme.editor"), {QStringLiteral("Acme"), QStringLiteral("acme-bin")}, fixture.appImage);
    const AppFacts fonts = planFacts(QStringLiteral("org.fonts"), {QStringLiteral("Fonts")}, home.path(QStringLiteral("fonts.AppImage")));
    const AppFacts acmePro = planFacts(QStringLiteral("org.acme.pro"), {QStringLiteral("Acme Pro")}, home.path(QStringLiteral("pro.AppImage")));

    // Places: 0 support, 1 containers, 2 caches, 3 logs, 5 settings, 6 login, 8 helpers.
    // States: 0 yours, 2 ticked, 3 needs the administrator.
    const UninstallPlan plan = UninstallPlan::find(acme, {acme, fonts}, fixture.places, {});
    EXPECT_EQ(planLines(plan, home.path()), QStringList({
                                                "0 ~/.local/share/Acme 0 files you saved in it",
                                                "0 ~/.local/share/org.acme.editor 2",
                                                "1 ~/.var/app/org.acme.editor 0 a database",
                                                "1 ~/snap/org.acme.editor 2",
                                                "2 ~/.cache/org.acme.editor 2",
                                                "3 ~/.local/state/org.acme.editor 2",
                                                "5 ~/.config/Acme 2",
                                                "5 ~/.config/acmerc 2",
                                                "6 ~/.config/autostart/start-acme.desktop 2",
                                                "6 ~/.config/systemd/user/acme-sync.service 2",
                                                "8 ~/system/etc/systemd/system/acme.service 3",
                                            }));
    EXPECT_FALSE(plan.anotherCopy);
    EXPECT_FALSE(plan.appNeedsPassword);

    // A name another app shares by its first word: what it finds by that name is kept, and
    // says who else may use it; IDs still find.
    const UninstallPlan shared = UninstallPlan::find(acme, {acme, acmePro}, fixture.places, {});
    ASSERT_EQ(shared.items.size(), plan.items.size());
    QStringList kept;
    for (const Leftover &item : shared.items)
        if (item.state == Leftover::State::kept) {
            kept << QString(item.path).replace(home.path(), QStringLiteral("~"));
            EXPECT_EQ(item.note.count(QStringLiteral("Acme Pro")), 1) << "named once: " << item.note.toStdString();
            EXPECT_FALSE(item.note.contains(QStringLiteral("Mac"))) << item.note.toStdString();
        }
    EXPECT_EQ(kept, QStringList({"~/.local/share/Acme", "~/.config/Acme", "~/.config/acmerc"}));
    // A common or desktop name finds nothing by name.
    EXPECT_TRUE(UninstallPlan::find(fonts, {acme, fonts}, fixture.places, {}).items.isEmpty());
    // A big support folder may hold the user's work; a big cache is a cache.
    const UninstallPlan big = UninstallPlan::find(acme, {acme}, fixture.places, [](const QString &path) -> std::optional<qint64> {
        return path.endsWith(QLatin1String("share/org.acme.editor")) ? 1'073'741'825 : 1'073'741'824;
    });
    EXPECT_EQ(big.items.at(1).state, Leftover::State::yours);
    EXPECT_EQ(big.items.at(1).note, QStringLiteral("a lot of data"));

    // Another copy of the same ID: nothing of the shared folders goes.
    const AppFacts copy = planFacts(QStringLiteral("ORG.ACME.editor"), {QStringLiteral("Acme")}, home.path(QStringLiteral("copy.AppImage")));
    const UninstallPlan withCopy = UninstallPlan::find(acme, {acme, copy}, fixture.places, {});
    EXPECT_EQ(withCopy.anotherCopy, copy.path);
    EXPECT_TRUE(withCopy.items.isEmpty());

    // A package manager's app is never taken apart file by file.
    const AppFacts packaged = planFacts(QStringLiteral("org.acme.editor"), {QStringLiteral("Acme")},
                                        home.file(QStringLiteral("usr/share/applications/org.acme.editor.desktop"), "x"),
                                        InstalledApplication::Source::package);
    EXPECT_TRUE(UninstallPlan::find(packaged, {packaged}, fixture.places, {}).appNeedsPassword);
}

TEST(UninstallPlan, WhatMayHoldTheUsersWorkIsLookedForFourLevelsDown)
{
    TempHome home;
    struct PlanNoteCase {
        const char *file;
        qint64 bytes;
        std::optional<QString> note;
    };
    const QList<PlanNoteCase> cases{
        {"a/b/c/big.SQLITE", 2'000'000, QStringLiteral("a database")},
        {"a/b/c/d/big.sqlite", 2'000'000, std::nullopt},
        {"a/exact.db", 1'048'576, std::nullopt},
        {"a/Documents/.hidden", 1, std::nullopt},
        {"a/Documents/letter", 1, QStringLiteral("files you saved in it")},
        {"VMs/disk", 1, QStringLiteral("virtual machines or containers")},
        {"x/steamapps/y", 1, QStringLiteral("your games and their saves")},
    };
    int n = 0;
    for (const PlanNoteCase &row : cases) {
        SCOPED_TRACE(row.file);
        const QString folder = QStringLiteral("case%1").arg(n++);
        home.file(folder + u'/' + QString::fromUtf8(row.file), QByteArray(row.bytes, 'z'));
        EXPECT_EQ(UninstallPlan::mayHoldNote(home.path(folder)), row.note);
    }
}

TEST(UninstallPlan, AnAppNamedLikeOneOfTheDesktopsOwnFoldersNeverTakesThatFolder)
{
    TempHome home;
    PlanFixture fixture(home);
    struct DesktopFolderCase {
        const char *appImage; // its file name is its ID and its name
        const char *folder;   // the desktop's own folder of that name
    };
    const QList<DesktopFolderCase> cases{
        {"Fonts", ".local/share/fonts/my.ttf"},
        {"Applications", ".local/share/applications/gizmopro.desktop"},
        {"autostart", ".config/autostart/other.desktop"},
        {"Trash", ".local/share/Trash/files/old.txt"},
        {"systemd", ".config/systemd/user/sync.service"},
        {"icons", ".local/share/icons/hicolor/index.theme"},
        {"mime", ".local/share/mime/packages/x.xml"},
        {"flatpak", ".local/share/flatpak/repo/config"},
        {"Keyrings", ".local/share/keyrings/login.keyring"},
        {"Desktop", ".config/Desktop/x"},
        {"dconf", ".config/dconf/user"},
        {"GTK-3.0", ".config/gtk-3.0/settings.ini"},
    };
    for (const DesktopFolderCase &row : cases) {
        SCOPED_TRACE(row.appImage);
        home.file(QString::fromUtf8(row.folder), "mine");
        const QString name = QString::fromUtf8(row.appImage);
        const AppFacts app = planFacts(name, {name}, home.file(QStringLiteral("Applications/%1.AppImage").arg(name), "elf"));
        const UninstallPlan plan = UninstallPlan::find(app, {app}, fixture.places, {});
        EXPECT_EQ(planLines(plan, home.path()), QStringList());
    }
}

TEST(UninstallPlan, AnAppImageFindsItsFoldersByItsNameAndKeepsWhatAnotherAppClaims)
{
    TempHome home;
    PlanFixture fixture(home);
    home.file(QStringLiteral(".config/Tool2/settings.json"), "{}");
    home.file(QStringLiteral(".local/share/Tool2/state"), "s");
    home.file(QStringLiteral(".config/Sketchbook/prefs"), "p");
    home.file(QStringLiteral(".cache/Sketchbook/blob"), "b");
    const AppFacts tool = planFacts(QStringLiteral("Tool-2"), {QStringLiteral("Tool-2")},
                                    home.file(QStringLiteral("Applications/Tool-2.AppImage"), "elf"));
    const AppFacts sketch = planFacts(QStringLiteral("Sketchbook"), {QStringLiteral("Sketchbook")},
                                      home.file(QStringLiteral("Applications/Sketchbook.AppImage"), "elf"));
    // A packaged app of another ID that goes by the same name.
    const AppFacts packaged = planFacts(QStringLiteral("org.example.Sketchbook"), {QStringLiteral("Sketchbook"), QStringLiteral("sketchbook")},
                                        home.file(QStringLiteral("usr/share/applications/org.example.Sketchbook.desktop"), "x"),
                                        InstalledApplication::Source::package);

    EXPECT_EQ(planLines(UninstallPlan::find(tool, {tool, sketch, packaged}, fixture.places, {}), home.path()),
              QStringList({"0 ~/.local/share/Tool2 2", "5 ~/.config/Tool2 2"}));
    // Its entry may call it anything: its AppImage's file name is evidence too.
    AppFacts named = tool;
    named.names = {QStringLiteral("Tool Two, the editor")};
    named.app.location = home.file(QStringLiteral("Applications/Tool2-1.4.0-x86_64.AppImage"), "elf");
    named.path = home.file(QStringLiteral(".local/share/applications/tool2.desktop"), "[Desktop Entry]\n");
    named.id = QStringLiteral("org.example.ToolTwo");
    EXPECT_EQ(planLines(UninstallPlan::find(named, {named, sketch, packaged}, fixture.places, {}), home.path()),
              QStringList({"0 ~/.local/share/Tool2 2", "5 ~/.config/Tool2 2"}));
    const UninstallPlan shared = UninstallPlan::find(sketch, {tool, sketch, packaged}, fixture.places, {});
    ASSERT_EQ(shared.items.size(), 2);
    for (const Leftover &item : shared.items) {
        SCOPED_TRACE(item.path.toStdString());
        EXPECT_EQ(item.state, Leftover::State::kept);
        EXPECT_TRUE(item.note.startsWith(QStringLiteral("Shared with Sketchbook, still on this "))) << item.note.toStdString();
    }
    // Alone, it is the app's own.
    for (const Leftover &item : UninstallPlan::find(sketch, {tool, sketch}, fixture.places, {}).items)
        EXPECT_EQ(item.state, Leftover::State::ticked);
    // A reading looks for every app's leftovers through one account of all the apps: each
    // app's own names are still its own, and the others' still kept.
    const QList<AppFacts> all{tool, sketch, packaged};
    const UninstallPlan::Installed installed(all);
    for (const AppFacts &app : all) {
        SCOPED_TRACE(app.id.toStdString());
        const UninstallPlan once = UninstallPlan::find(app, installed, fixture.places, {});
        EXPECT_EQ(planLines(once, home.path()), planLines(UninstallPlan::find(app, all, fixture.places, {}), home.path()));
    }
    EXPECT_EQ(planLines(UninstallPlan::find(tool, installed, fixture.places, {}), home.path()),
              QStringList({"0 ~/.local/share/Tool2 2", "5 ~/.config/Tool2 2"}));
}

namespace {

// An app the user's own entry starts through a runner: its program and its Exec line past
// "env", as the applications' reader gives them.
AppFacts planRunnerApp(TempHome &home, const QString &id, const QStringList &command)
{
    AppFacts app = planFacts(id, {QStringLiteral("My Notes Tool")}, home.file(QStringLiteral(".local/share/applications/%1.desktop").arg(id),
                                                                             "[Desktop Entry]\nType=Application\n"),
                             InstalledApplication::Source::userEntry);
    app.app.location.clear();
    app.app.program = QFileInfo(command.constFirst()).fileName();
    app.app.command = command;
    app.app.sizePaths = {app.path};
    return app;
}

QStringList planLoginItems(const UninstallPlan &plan, const QString &home)
{
    QStringList items;
    for (const QString &line : planLines(plan, home))
        if (line.startsWith(QLatin1String("6 ")) || line.startsWith(QLatin1String("8 ")))
            items << line;
    return items;
}

}

// A login item belongs to an app started through an interpreter, a shell or a launcher only
// when it runs what the app runs (its script, its command), never because it runs the same
// interpreter: other programs' entries and units stay.
TEST(UninstallPlan, LoginItemsOfOtherProgramsThatRunTheSameInterpreterStay)
{
    const struct {
        QStringList app;           // the app's Exec line past env
        QByteArray otherLine;      // another program's Exec line
        QByteArray ownLine;        // a login item that runs the app itself
    } cases[] = {
        {{"python3", "/home/u/tools/notes.py"}, "python3 /usr/local/bin/nightly-backup.py", "python3 /home/u/tools/notes.py --tray"},
        {{"python3.11", "/home/u/tools/notes.py"}, "/usr/bin/python3.11 -m http.server 8000", "/usr/bin/python3.11 /home/u/tools/notes.py"},
        {{"sh", "-c", "cd ~/tools && ./run.sh"}, "sh -c \"sleep 10; /usr/bin/syncer\"", "sh -c \"cd ~/tools && ./run.sh\""},
        {{"bash", "/home/u/bin/tool.sh"}, "bash /usr/bin/other.sh", "/bin/bash /home/u/bin/tool.sh"},
        {{"python3", "/home/u/tools/notes.py"}, "env B=2 python3 other.py", "env A=1 python3 /home/u/tools/notes.py"},
        {{"java", "-jar", "/home/u/apps/tool.jar"}, "java -jar /opt/other.jar", "java -Xmx1g -jar /home/u/apps/tool.jar"},
        {{"node", "/home/u/apps/tool.js"}, "node", "node /home/u/apps/tool.js"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.otherLine.constData());
        TempHome home;
        PlanFixture fixture(home);
        const AppFacts app = planRunnerApp(home, QStringLiteral("mynotes"), c.app);
        home.file(QStringLiteral(".config/autostart/backup.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Backup\nExec=" + c.otherLine + "\n");
        home.file(QStringLiteral(".config/systemd/user/webshare.service"), "[Service]\nExecStart=" + c.otherLine + "\n");
        EXPECT_EQ(planLoginItems(UninstallPlan::find(app, {app}, fixture.places, {}), home.path()), QStringList());
        // What runs the app itself is the app's.
        home.file(QStringLiteral(".config/autostart/notes-tray.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Notes\nExec=" + c.ownLine + "\n");
        home.file(QStringLiteral(".config/systemd/user/notes.service"), "[Service]\nExecStart=" + c.ownLine + "\n");
        EXPECT_EQ(planLoginItems(UninstallPlan::find(app, {app}, fixture.places, {}), home.path()),
                  QStringList({"6 ~/.config/autostart/notes-tray.desktop 2", "6 ~/.config/systemd/user/notes.service 2"}));
    }
}

// Only a reverse-domain ID is an ID, and only it names the files that begin with it: an
// AppImage named org, com or io takes no org.… entry, a desktop file named like the
// desktop's own file takes that file, and one-word names of other programs' well-known
// stores (a mail store, podman's storage, the X server's logs) are never taken by a name.
TEST(UninstallPlan, AShortIDOrAnotherProgramsStoreIsNeverTakenByItsName)
{
    const struct {
        const char *appImage;     // its file name is its ID and its name
        const char *others;       // another program's file of that name
    } cases[] = {
        {"org", ".config/autostart/org.kde.kdeconnect.nonplasma.desktop"},
        {"com", ".config/autostart/com.example.Sync.desktop"},
        {"io", ".config/autostart/io.github.Tool.desktop"},
        {"evolution", ".local/share/evolution/mail/inbox"},
        {"evolution", ".config/evolution/sources/x.source"},
        {"evolution", ".cache/evolution/mail/x"},
        {"containers", ".local/share/containers/storage/overlay/x"},
        {"Xorg", ".local/share/xorg/Xorg.0.log"},
        {"nvim", ".config/nvim/init.lua"},
        {"kwalletd", ".local/share/kwalletd/kdewallet.kwl"},
        {"akonadi", ".local/share/akonadi/db_data/x"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.others);
        TempHome home;
        PlanFixture fixture(home);
        home.file(QString::fromUtf8(c.others), "theirs");
        const QString name = QString::fromUtf8(c.appImage);
        const AppFacts app = planFacts(name, {name}, home.file(QStringLiteral("Applications/%1.AppImage").arg(name), "elf"));
        EXPECT_EQ(planLines(UninstallPlan::find(app, {app}, fixture.places, {}), home.path()), QStringList());
    }
    // A desktop file named user-dirs.locale is no ID: xdg-user-dirs' file stays.
    TempHome home;
    PlanFixture fixture(home);
    home.file(QStringLiteral(".config/user-dirs.locale"), "en_GB");
    home.file(QStringLiteral(".local/share/user-places.xbel"), "<xbel/>");
    const AppFacts locale = planRunnerApp(home, QStringLiteral("user-dirs.locale"), {home.file(QStringLiteral("opt/x.AppImage"), "elf")});
    EXPECT_EQ(planLines(UninstallPlan::find(locale, {locale}, fixture.places, {}), home.path()), QStringList());
    // A reverse-domain ID still names its own entries, and its helpers' that begin with it.
    const AppFacts tool = planFacts(QStringLiteral("org.example.Tool"), {QStringLiteral("Tool")},
                                    home.file(QStringLiteral("Applications/Tool.AppImage"), "elf"));
    home.file(QStringLiteral(".config/autostart/org.example.Tool.desktop"), "[Desktop Entry]\nType=Application\nExec=x\n");
    home.file(QStringLiteral(".config/autostart/org.example.Tool.Helper.desktop"), "[Desktop Entry]\nType=Application\nExec=y\n");
    home.file(QStringLiteral(".config/autostart/org.example.Toolbox.desktop"), "[Desktop Entry]\nType=Application\nExec=z\n");
    EXPECT_EQ(planLoginItems(UninstallPlan::find(tool, {tool}, fixture.places, {}), home.path()),
              QStringList({"6 ~/.config/autostart/org.example.Tool.Helper.desktop 2", "6 ~/.config/autostart/org.example.Tool.desktop 2"}));
}

// Two menu entries that start one AppImage: uninstalling either takes the AppImage, so the
// other entry, which would start nothing after, is named and goes with it. An entry that
// starts an AppImage the user does not own takes nothing of another entry's, and an entry
// of another AppImage stays.
TEST(UninstallPlan, AnotherMenuEntryThatStartsTheSameAppImageIsNamedAndGoes)
{
    TempHome home;
    PlanFixture fixture(home);
    const QString image = home.file(QStringLiteral("opt/dotdot.AppImage"), "elf");
    const auto entryFor = [&home](const QString &id, const QString &name, const QString &program) {
        AppFacts facts = planFacts(id, {name},
                                   home.file(QStringLiteral(".local/share/applications/%1.desktop").arg(id),
                                             "[Desktop Entry]\nType=Application\nName=" + name.toUtf8() + "\nExec="
                                                 + QFile::encodeName(program) + "\n"),
                                   InstalledApplication::Source::appImage);
        facts.app.location = program;
        facts.app.userOwned = true;
        return facts;
    };
    const AppFacts helper = entryFor(QStringLiteral("user-dirs.locale"), QStringLiteral("Locale Helper"), image);
    const AppFacts documents = entryFor(QStringLiteral("dotdot"), QStringLiteral("../../Documents"), image);
    const AppFacts other = entryFor(QStringLiteral("other"), QStringLiteral("Other Tool"), home.file(QStringLiteral("opt/other.AppImage"), "elf"));
    const QList<AppFacts> all{helper, documents, other};

    EXPECT_EQ(planLines(UninstallPlan::find(helper, all, fixture.places, {}), home.path()),
              QStringList({"8 ~/.local/share/applications/dotdot.desktop 2 Another menu entry that starts this app: “../../Documents”"}));
    EXPECT_EQ(planLines(UninstallPlan::find(documents, all, fixture.places, {}), home.path()),
              QStringList({"8 ~/.local/share/applications/user-dirs.locale.desktop 2 Another menu entry that starts this app: “Locale Helper”"}));
    AppFacts notTheUsers = helper;
    notTheUsers.app.userOwned = false;
    EXPECT_TRUE(UninstallPlan::find(notTheUsers, all, fixture.places, {}).items.isEmpty());
}

// An app whose entry is the user's own leaves its icon behind in the user's icon themes and
// pixmaps: those files go with it. Files of the same name in other contexts, longer names,
// the system's icons and an icon another app names too stay.
TEST(UninstallPlan, AnAppsOwnIconInTheUsersIconsGoesWithIt)
{
    TempHome home;
    PlanFixture fixture(home);
    const auto entryFor = [&home](const QString &id, const QString &name, const QString &icon, const QString &folder) {
        AppFacts facts = planFacts(id, {name},
                                   home.file(QStringLiteral("%1/%2.desktop").arg(folder, id),
                                             "[Desktop Entry]\nType=Application\nName=" + name.toUtf8() + "\nIcon="
                                                 + icon.toUtf8() + "\nExec=/opt/" + id.toUtf8() + "\n"),
                                   InstalledApplication::Source::package);
        facts.app.icon = icon;
        return facts;
    };
    for (const char *file : {".local/share/icons/hicolor/48x48/apps/tool2.png", ".local/share/icons/hicolor/scalable/apps/tool2.svg",
                             ".local/share/icons/Papirus/64x64/apps/tool2.svg", ".local/share/pixmaps/tool2.xpm",
                             // Not its icon: another context, a longer name, the shared one, a theme's own file.
                             ".local/share/icons/hicolor/48x48/mimetypes/tool2.png", ".local/share/icons/hicolor/48x48/apps/tool22.png",
                             ".local/share/icons/hicolor/48x48/apps/common.png", ".local/share/icons/hicolor/index.theme",
                             ".local/share/icons/by-path.png", "elsewhere/outside.png"})
        home.file(QString::fromLatin1(file), "icon");
    const QString own = QStringLiteral(".local/share/applications");
    const AppFacts tool = entryFor(QStringLiteral("tool2"), QStringLiteral("Tool Two"), QStringLiteral("tool2"), own);
    const AppFacts byPath = entryFor(QStringLiteral("pathy"), QStringLiteral("Pathy"), home.path(QStringLiteral(".local/share/icons/by-path.png")), own);
    const AppFacts outside = entryFor(QStringLiteral("outy"), QStringLiteral("Outy"), home.path(QStringLiteral("elsewhere/outside.png")), own);
    const AppFacts shared = entryFor(QStringLiteral("sharer"), QStringLiteral("Sharer"), QStringLiteral("common"), own);
    const AppFacts sharedToo = entryFor(QStringLiteral("sharer2"), QStringLiteral("Sharer Two"), QStringLiteral("common"), QStringLiteral("system/apps"));
    const AppFacts system = entryFor(QStringLiteral("systool"), QStringLiteral("Sys Tool"), QStringLiteral("tool2"), QStringLiteral("system/apps"));
    const QList<AppFacts> all{tool, byPath, outside, shared, sharedToo};

    EXPECT_EQ(planLines(UninstallPlan::find(tool, all, fixture.places, {}), home.path()),
              QStringList({"0 ~/.local/share/icons/Papirus/64x64/apps/tool2.svg 2", "0 ~/.local/share/icons/hicolor/48x48/apps/tool2.png 2",
                           "0 ~/.local/share/icons/hicolor/scalable/apps/tool2.svg 2", "0 ~/.local/share/pixmaps/tool2.xpm 2"}));
    EXPECT_EQ(planLines(UninstallPlan::find(byPath, all, fixture.places, {}), home.path()),
              QStringList({"0 ~/.local/share/icons/by-path.png 2"}));
    EXPECT_TRUE(UninstallPlan::find(outside, all, fixture.places, {}).items.isEmpty());
    const QStringList kept = planLines(UninstallPlan::find(shared, all, fixture.places, {}), home.path());
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(kept.first().startsWith(QStringLiteral("0 ~/.local/share/icons/hicolor/48x48/apps/common.png 1 Shared with Sharer Two, still on this ")))
        << kept.first().toStdString();
    EXPECT_TRUE(UninstallPlan::find(system, QList<AppFacts>{system}, fixture.places, {}).items.isEmpty())
        << "an entry of the system's takes none of the user's icons";
}
