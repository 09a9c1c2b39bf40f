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

    // A name another app shares by its first word finds nothing by name; IDs still find.
    const UninstallPlan shared = UninstallPlan::find(acme, {acme, acmePro}, fixture.places, {});
    EXPECT_EQ(shared.items.size(), plan.items.size() - 3);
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
