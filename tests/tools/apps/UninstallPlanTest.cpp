#include "support/TempHome.h"

#include "tools/apps/UninstallPlan.h"

#include <QFile>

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
        home.file(QStringLiteral(".local/share/acme.editor/settings.json"), "{}");
        home.file(QStringLiteral(".cache/acme.editor/blob"), QByteArray(5000, 'c'));
        home.file(QStringLiteral(".local/state/acme.editor/log"), "x");
        home.file(QStringLiteral(".config/Acme/acme.conf"), "x");
        home.file(QStringLiteral(".config/acmerc"), "x");
        home.file(QStringLiteral(".local/share/Acme/Documents/letter.txt"), "dear");
        home.file(QStringLiteral(".var/app/acme.editor/data/db/one/big.sqlite"), QByteArray(2 * 1024 * 1024, 'd'));
        home.file(QStringLiteral("elsewhere/saves/slot1"), "s");
        home.link(QStringLiteral("snap/acme.editor"), home.path(QStringLiteral("elsewhere")));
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
    const AppFacts acme = planFacts(QStringLiteral("acme.editor"), {QStringLiteral("Acme"), QStringLiteral("acme-bin")}, fixture.appImage);
    const AppFacts fonts = planFacts(QStringLiteral("org.fonts"), {QStringLiteral("Fonts")}, home.path(QStringLiteral("fonts.AppImage")));
    const AppFacts acmePro = planFacts(QStringLiteral("acme.pro"), {QStringLiteral("Acme Pro")}, home.path(QStringLiteral("pro.AppImage")));

    // Places: 0 support, 1 containers, 2 caches, 3 logs, 5 settings, 6 login, 8 helpers.
    // States: 0 yours, 2 ticked, 3 needs the administrator.
    const UninstallPlan plan = UninstallPlan::find(acme, {acme, fonts}, fixture.places, {});
    EXPECT_EQ(planLines(plan, home.path()), QStringList({
                                                "0 ~/.local/share/Acme 0 files you saved in it",
                                                "0 ~/.local/share/acme.editor 2",
                                                "1 ~/.var/app/acme.editor 0 a database",
                                                "1 ~/snap/acme.editor 2",
                                                "2 ~/.cache/acme.editor 2",
                                                "3 ~/.local/state/acme.editor 2",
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
            EXPECT_TRUE(item.note.contains(QStringLiteral("Acme Pro"))) << item.note.toStdString();
            EXPECT_FALSE(item.note.contains(QStringLiteral("Mac"))) << item.note.toStdString();
        }
    EXPECT_EQ(kept, QStringList({"~/.local/share/Acme", "~/.config/Acme", "~/.config/acmerc"}));
    // A common or desktop name finds nothing by name.
    EXPECT_TRUE(UninstallPlan::find(fonts, {acme, fonts}, fixture.places, {}).items.isEmpty());
    // A big support folder may hold the user's work; a big cache is a cache.
    const UninstallPlan big = UninstallPlan::find(acme, {acme}, fixture.places, [](const QString &path) -> std::optional<qint64> {
        return path.endsWith(QLatin1String("share/acme.editor")) ? 1'073'741'825 : 1'073'741'824;
    });
    EXPECT_EQ(big.items.at(1).state, Leftover::State::yours);
    EXPECT_EQ(big.items.at(1).note, QStringLiteral("a lot of data"));

    // Another copy of the same ID: nothing of the shared folders goes.
    const AppFacts copy = planFacts(QStringLiteral("ACME.editor"), {QStringLiteral("Acme")}, home.path(QStringLiteral("copy.AppImage")));
    const UninstallPlan withCopy = UninstallPlan::find(acme, {acme, copy}, fixture.places, {});
    EXPECT_EQ(withCopy.anotherCopy, copy.path);
    EXPECT_TRUE(withCopy.items.isEmpty());

    // A package manager's app is never taken apart file by file.
    const AppFacts packaged = planFacts(QStringLiteral("acme.editor"), {QStringLiteral("Acme")},
                                        home.file(QStringLiteral("usr/share/applications/acme.editor.desktop"), "x"),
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
