/*
 * Checks the "Open With" submenu from the pure ordering of its app list up to the effect of each
 * line in it. The first test feeds hand-made entries straight to the list builder. The others
 * share a fixture that writes desktop entries and a MIME default into a temporary home, loads a
 * pane on a folder there, and gives the opener a launcher that records starts instead of making
 * them. Each of these builds the submenu from the pane, some paths and the opener, finds lines by
 * ID, and runs them to see what reached the launcher, the pane's alert or the installed callbacks.
 */
#include "AppsFixture.h"

#include "browser/model/DirectoryModel.h"
#include "platform/Opener.h"
#include "platform/SharedInstances.h"
#include "tools/apps/OpenWithMenu.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

// The ID is given without its suffix, which is added here. Without a file the entry has an empty
// path, so only tests that pass one exercise the matching of files.
DesktopEntry app(const QString &id, const QString &name, const QString &file = {})
{
    DesktopEntry entry;
    entry.id = id + QStringLiteral(".desktop");
    entry.name = name;
    entry.filePath = file;
    return entry;
}

QStringList names(const QList<DesktopEntry> &apps)
{
    QStringList list;
    for (const DesktopEntry &entry : apps)
        list << entry.name;
    return list;
}

TEST(OpenWithApps, TheDefaultComesFirstThenTheOthersByNameEachOnceAtMostTwelve)
{
    // Kate is both the default and in the list, yet comes out once. The rest sort without regard
    // to case ("Abc Editor" before "gedit") and by number value ("Zed 9" before "Zed 10").
    const DesktopEntry kate = app(QStringLiteral("org.kde.kate"), QStringLiteral("Kate"));
    EXPECT_EQ(names(OpenWithMenu::apps(kate, {app("gedit", "gedit"), kate, app("abc", "Abc Editor"), app("zed", "Zed 10"),
                                              app("zed9", "Zed 9")})),
              QStringList({"Kate", "Abc Editor", "gedit", "Zed 9", "Zed 10"}));
    EXPECT_EQ(names(OpenWithMenu::apps(std::nullopt, {app("b", "B"), app("a", "A")})), QStringList({"A", "B"}));

    // The same file under two IDs (a link in another applications folder) is one app.
    TempHome home;
    const QString file = home.file(QStringLiteral("apps/one.desktop"), "[Desktop Entry]\n");
    const QString link = home.link(QStringLiteral("apps/two.desktop"), file);
    EXPECT_EQ(names(OpenWithMenu::apps(std::nullopt, {app("one", "One", file), app("two", "Two", link)})),
              QStringList({"One"}));

    // Names are padded to two digits, App 00 to App 19. With App 15 first as the default, eleven
    // places are left for App 00 to App 10, so the last one shown is App 10.
    QList<DesktopEntry> twenty;
    for (int i = 0; i < 20; ++i)
        twenty << app(QStringLiteral("app%1").arg(i), QStringLiteral("App %1").arg(i, 2, 10, QLatin1Char('0')));
    const QList<DesktopEntry> shown = OpenWithMenu::apps(twenty.at(15), twenty);
    ASSERT_EQ(shown.size(), OpenWithMenu::kMostApps);
    EXPECT_EQ(shown.first().name, QStringLiteral("App 15"));
    EXPECT_EQ(shown.last().name, QStringLiteral("App 10"));
    EXPECT_EQ(OpenWithMenu::appTitle(kate, true), QStringLiteral("Kate (default)"));
    EXPECT_EQ(OpenWithMenu::appTitle(kate, false), QStringLiteral("Kate"));
}

// Members are destroyed in reverse order, so the pane and the opener go before the home folder
// that their files lie in.
class OpenWithMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SharedInstances::resetAll();
        text = home.file(QStringLiteral("Work/notes.txt"), "n");
        picture = home.file(QStringLiteral("Work/cat.png"), "p");
        odd = home.file(QStringLiteral("Work/data.qzx"), "?");
        desktop.entry(QStringLiteral("org.kde.kate"), QStringLiteral("Kate"), QStringLiteral("/opt/kate %U"),
                      QStringLiteral("text/plain;"));
        desktop.entry(QStringLiteral("org.gnome.gedit"), QStringLiteral("gedit"), QStringLiteral("/opt/gedit %F"),
                      QStringLiteral("text/plain;"));
        desktop.entry(QStringLiteral("abiword"), QStringLiteral("AbiWord"), QStringLiteral("/opt/abiword %f"),
                      QStringLiteral("text/plain;"));
        desktop.mimeapps("[Default Applications]\ntext/plain=org.kde.kate.desktop\n");
        Opener::Locations locations = Opener::Locations::fromEnvironment();
        locations.terminal = {};
        // Stands in for starting a process: it notes the program and its arguments as one list,
        // then succeeds unless a failure text is set. That text is read at each start, so a test
        // can set it after the menu is built.
        opener = std::make_unique<Opener>(locations, [this](const QString &program, const QStringList &arguments,
                                                            const QString &, QString *error) {
            started << (QStringList{program} + arguments);
            if (!failure.isEmpty())
                *error = failure;
            return failure.isEmpty();
        });
        pane = std::make_unique<DirectoryModel>(home.path(QStringLiteral("Work")), nullptr, home.path());
        // The count is that of the three files written above; another file in Work needs a new
        // count here, or the wait runs out after ten seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return pane->state().isLoaded() && pane->items().size() == 3; }, 10000));
        OpenWithMenu::setChooseOther([this](DirectoryModel &, const QStringList &paths) { chosenOther = paths; });
    }
    void TearDown() override
    {
        // The callback is static and captures this fixture, so it must be cleared before the
        // fixture goes.
        OpenWithMenu::setChooseOther({});
        pane.reset();
        SharedInstances::resetAll();
    }

    TempHome home;
    FixtureDesktop desktop{home};
    QString text, picture, odd;
    std::unique_ptr<Opener> opener;
    std::unique_ptr<DirectoryModel> pane;
    QList<QStringList> started;
    QString failure;
    QStringList chosenOther;
};

TEST_F(OpenWithMenuTest, TheFirstItemsAppsOpenEveryItemAndAFailedStartShowsInThePane)
{
    const MenuLine menu = OpenWithMenu::submenu(*pane, {text, picture}, *opener);
    EXPECT_EQ(menu.title, QStringLiteral("Open With"));
    EXPECT_EQ(MenuLines::ids(menu.children),
              QStringList({"openWith.app.org.kde.kate.desktop", "-", "openWith.app.abiword.desktop",
                           "openWith.app.org.gnome.gedit.desktop", "-", "openWith.other"}));
    EXPECT_EQ(MenuLines::find(menu.children, QStringLiteral("openWith.app.org.kde.kate.desktop"))->title,
              QStringLiteral("Kate (default)"));
    EXPECT_EQ(MenuLines::find(menu.children, QStringLiteral("openWith.app.org.kde.kate.desktop"))->icon,
              QStringLiteral("org.kde.kate"));

    // Both items go to the app chosen for the first one's type.
    MenuLines::find(menu.children, QStringLiteral("openWith.app.org.gnome.gedit.desktop"))->perform();
    ASSERT_EQ(started.size(), 1);
    // One start with both paths, as %F takes a list. The picture is passed too, although gedit
    // declares only text/plain.
    EXPECT_EQ(started.first(), (QStringList{"/opt/gedit", text, picture}));
    EXPECT_FALSE(pane->actions().alertMessage());

    // From here the launcher refuses. The alert joins the app's name with this text.
    failure = QStringLiteral("Permission denied");
    MenuLines::find(menu.children, QStringLiteral("openWith.app.org.kde.kate.desktop"))->perform();
    ASSERT_TRUE(pane->actions().alertMessage());
    EXPECT_EQ(*pane->actions().alertMessage(), QStringLiteral("“Kate” couldn't be started. Permission denied"));

    MenuLines::find(menu.children, QStringLiteral("openWith.other"))->perform();
    EXPECT_EQ(chosenOther, (QStringList{text, picture}));
}

TEST_F(OpenWithMenuTest, OneMarkdownFileAlsoOpensInTheProgramsOwnPage)
{
    // The upper-case extension shows that case does not matter. Both notes go to the submenu as
    // paths, without waiting for the pane to list them.
    const QString note = home.file(QStringLiteral("Work/Notes.MD"), "# n");
    const QString other = home.file(QStringLiteral("Work/more.markdown"), "# m");
    QStringList shown;
    // Changes a copy of the pane's own services, so the others stay as they were.
    PaneServices services = pane->services();
    services.opensMarkdown = [&shown](const QString &path) { shown << path; };
    pane->setServices(services);
    struct MarkdownCase {
        QStringList items;
        bool offered;
    };
    const QList<MarkdownCase> cases{
        {{note}, true},
        {{other}, true},
        {{note, other}, false}, // one file only
        {{text}, false},        // not Markdown
    };
    for (const MarkdownCase &row : cases) {
        SCOPED_TRACE(row.items.join(u' ').toStdString());
        const QStringList ids = MenuLines::ids(OpenWithMenu::submenu(*pane, row.items, *opener).children);
        // value() gives an empty string past the end, so a short menu counts as not offered
        // instead of failing on the index.
        EXPECT_EQ(ids.value(0) == QLatin1String("openWith.quendo") && ids.value(1) == QLatin1String("-"), row.offered);
    }
    const MenuLine menu = OpenWithMenu::submenu(*pane, {note}, *opener);
    EXPECT_EQ(MenuLines::find(menu.children, QStringLiteral("openWith.quendo"))->title, QStringLiteral("Quendo"));
    MenuLines::find(menu.children, QStringLiteral("openWith.quendo"))->perform();
    EXPECT_EQ(shown, QStringList{note});
    // A pane that cannot show the Markdown page offers no such entry.
    services.opensMarkdown = nullptr;
    pane->setServices(services);
    EXPECT_FALSE(MenuLines::find(OpenWithMenu::submenu(*pane, {note}, *opener).children, QStringLiteral("openWith.quendo")));
}

TEST_F(OpenWithMenuTest, ATypeNoAppTakesSaysSoAndOtherStillWorks)
{
    // No entry declares a type for this file, so a disabled line takes the place of the apps.
    const MenuLine menu = OpenWithMenu::submenu(*pane, {odd}, *opener);
    EXPECT_EQ(MenuLines::ids(menu.children), QStringList({"openWith.none", "-", "openWith.other"}));
    EXPECT_EQ(MenuLines::find(menu.children, QStringLiteral("openWith.none"))->title, QStringLiteral("No apps found"));
    EXPECT_FALSE(MenuLines::find(menu.children, QStringLiteral("openWith.none"))->enabled);
    EXPECT_TRUE(MenuLines::find(menu.children, QStringLiteral("openWith.other"))->enabled);

    // The default alone has no divider after it.
    desktop.mimeapps("[Default Applications]\nimage/png=org.kde.kate.desktop\n");
    desktop.entry(QStringLiteral("org.kde.kate"), QStringLiteral("Kate"), QStringLiteral("/opt/kate %U"),
                  QStringLiteral("text/plain;image/png;"));
    // The opener has already been used with the old files; the reload makes it take up the new
    // default and Kate's added image type.
    opener->reload();
    EXPECT_EQ(MenuLines::ids(OpenWithMenu::submenu(*pane, {picture}, *opener).children),
              QStringList({"openWith.app.org.kde.kate.desktop", "-", "openWith.other"}));
    // With no items there is no menu at all, not even the line for another app.
    EXPECT_TRUE(MenuLines::ids(OpenWithMenu::submenu(*pane, {}, *opener).children).isEmpty());
}

}
