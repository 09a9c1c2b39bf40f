/*
 * Checks how installed terminals and editors are found, how one is chosen for each role, and how
 * targets become launches. The fixture makes a temporary home with a desktop of its own and puts
 * in a starter that records launches in a list. Some tests call findInstalled on a folder
 * directly; others wait for the shared store's background lookup, run the commands on a loaded
 * pane and compare the recorded program, arguments and working folder. A failure text set in the
 * fixture makes the same path end in a message in the pane.
 */
#include "tools/apps/AppsFixture.h"
#include "support/Eventually.h"

#include "browser/model/DirectoryModel.h"
#include "browser/openin/OpenInCatalogue.h"
#include "platform/Opener.h"
#include "platform/SharedInstances.h"
#include "settings/AppSettings.h"
#include "browser/openin/OpenInCommands.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>

namespace {

using OpenInCatalogue::Launch;

// The Exec line of Flathub's VS Code: the files go between its forwarding marks.
const QString kFlatpakCode = QStringLiteral(
    "/usr/bin/flatpak run --branch=stable --arch=x86_64 --command=code --file-forwarding com.visualstudio.code @@ %F @@");

// The pane is made by openPane and not by SetUp, so tests of the catalogue alone don't wait for a
// folder to load.
class OpenInTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The temporary home and desktop are members, so they already exist here. Instances made
        // after this reset start from them and not from what an earlier test left.
        SharedInstances::resetAll();
        work = home.folder(QStringLiteral("Work"));
        file = home.file(QStringLiteral("Work/a.txt"), "a");
        sub = home.folder(QStringLiteral("Work/Sub"));
        other = home.folder(QStringLiteral("Work/Other"));
        // The launch is recorded before the outcome is decided, so the list counts refused starts
        // too. With an empty failure text the start succeeds; otherwise the text is handed back as
        // the error.
        OpenInCatalogue::setStarter([this](const Launch &launch, QString *error) {
            started << launch;
            if (failure.isEmpty())
                return true;
            *error = failure;
            return false;
        });
    }
    void TearDown() override
    {
        // The starter holds a pointer to this fixture, so it has to go before the list it writes
        // to is destroyed.
        OpenInCatalogue::setStarter({});
        pane.reset();
        SharedInstances::resetAll();
    }

    // The desktop's own terminal by its entry, kitty on the search path, VS Code from Flathub.
    void installTerminalAndEditor()
    {
        // Konsole is there twice, as an entry and as a program, and must still be found once. Its
        // Exec is a bare name, so the launch carries "konsole" and not a full path.
        desktop.entry(QStringLiteral("org.kde.konsole"), QStringLiteral("Konsole"), QStringLiteral("konsole"));
        desktop.program(QStringLiteral("konsole"));
        desktop.program(QStringLiteral("kitty"));
        desktop.entry(QStringLiteral("com.visualstudio.code"), QStringLiteral("Visual Studio Code"), kFlatpakCode);
    }
    // Reads the store as it stands and doesn't wait, so a caller that expects a new app has to
    // poll.
    QStringList installedIds()
    {
        QStringList ids;
        for (const auto &app : OpenInCatalogue::Store::shared().installed())
            ids << app.app.id;
        return ids;
    }
    // Waits up to ten seconds for the three items SetUp made in Work: a.txt, Sub and Other. It
    // returns void because the ASSERT macros need that, and a failed one ends this helper, not the
    // calling test.
    void openPane()
    {
        pane = std::make_unique<DirectoryModel>(work, nullptr, home.path());
        ASSERT_TRUE(QTest::qWaitFor([&] { return pane->state().isLoaded() && pane->items().size() == 3; }, 10000));
    }

    // The order matters: the desktop is built from the home, so the home has to be declared first.
    TempHome home;
    FixtureDesktop desktop{home};
    QString work, file, sub, other;
    std::unique_ptr<DirectoryModel> pane;
    QList<Launch> started;
    // Empty means that starts succeed.
    QString failure;
};

// Goes around the shared store: the search folders and the entry lookup are passed in, so the
// result depends on nothing but this desktop.
TEST_F(OpenInTest, AppsAreFoundByTheirDesktopEntriesOrOnTheSearchPathAndStartedWithArgumentLists)
{
    installTerminalAndEditor();
    const Opener opener(Opener::Locations::fromEnvironment());
    const auto found = OpenInCatalogue::findInstalled({desktop.bin}, [&](const QString &id) { return opener.entry(id); });
    QStringList ids;
    for (const auto &app : found)
        ids << app.app.id;
    ASSERT_EQ(ids, QStringList({"konsole", "kitty", "code"})) << "catalogue order, each app once";
    // Found by its entry, Konsole takes its icon name from the entry's ID, although a program of
    // that name is on the search path too.
    EXPECT_TRUE(found.at(0).entryPath.endsWith(QStringLiteral("/org.kde.konsole.desktop")));
    EXPECT_EQ(found.at(0).icon, QStringLiteral("org.kde.konsole"));
    EXPECT_TRUE(found.at(1).entryPath.isEmpty()) << "kitty has no entry: its program stands for it";

    // A folder whose name a shell would act on reaches every app as one argument.
    const QString odd = QStringLiteral("/p/a b; $(rm -rf x)");
    // A launch is program, arguments and working folder. Konsole keeps the bare name from its
    // Exec, while kitty, found without an entry, has its full path. For VS Code the %F becomes two
    // arguments between the marks, and the working folder is /p, where both targets lie.
    const struct {
        int app;
        QStringList targets;
        Launch expected;
    } cases[] = {
        {0, {odd}, {QStringLiteral("konsole"), {QStringLiteral("--workdir"), odd}, odd}},
        {1, {odd}, {desktop.bin + QStringLiteral("/kitty"), {QStringLiteral("--directory"), odd}, odd}},
        {2, {QStringLiteral("/p/x.md"), odd},
         {QStringLiteral("/usr/bin/flatpak"),
          {QStringLiteral("run"), QStringLiteral("--branch=stable"), QStringLiteral("--arch=x86_64"),
           QStringLiteral("--command=code"), QStringLiteral("--file-forwarding"), QStringLiteral("com.visualstudio.code"),
           QStringLiteral("@@"), QStringLiteral("/p/x.md"), odd, QStringLiteral("@@")},
          QStringLiteral("/p")}},
    };
    for (const auto &c : cases) {
        const QList<Launch> launches = OpenInCatalogue::launchesFor(found.at(c.app), c.targets);
        // Two targets for VS Code still make one launch, not one for each.
        ASSERT_EQ(launches.size(), 1) << c.app;
        EXPECT_EQ(launches.first(), c.expected) << c.app;
    }
    // An entry's program is looked for on the search path when it starts.
    OpenInCatalogue::setStarter({});
    QString error;
    // With the recording starter gone this is a real start. The name belongs to no program, so
    // nothing runs, and the error names what was looked for.
    EXPECT_FALSE(OpenInCatalogue::start({QStringLiteral("no-such-terminal"), {}, work}, &error));
    EXPECT_EQ(error, QStringLiteral("Its program “no-such-terminal” isn't installed."));
}

TEST_F(OpenInTest, TheStoreLooksTheAppsUpAndTheSettingsChoiceFallsBackToTheFirstOfTheRole)
{
    installTerminalAndEditor();
    OpenInCatalogue::Store &store = OpenInCatalogue::Store::shared();
    // The store fills in the background, so its list means nothing until the first lookup is done.
    ASSERT_EVENTUALLY(store.isReady());
    EXPECT_EQ(installedIds(), QStringList({"konsole", "kitty", "code"}));

    AppSettings &settings = AppSettings::shared();
    // No choice, a choice that isn't installed and a choice of the wrong role all end at Konsole,
    // which comes before kitty in the catalogue's order.
    const struct {
        std::optional<QString> preferred;
        QString terminal;
    } cases[] = {
        {std::nullopt, QStringLiteral("konsole")},
        {QStringLiteral("kitty"), QStringLiteral("kitty")},
        {QStringLiteral("ghostty"), QStringLiteral("konsole")}, // not installed
        {QStringLiteral("code"), QStringLiteral("konsole")},    // an editor
    };
    // No lookup is asked for between the cases: the choice is read each time current is called, so
    // a changed setting counts at once.
    for (const auto &c : cases) {
        settings.setOpenInTerminalInMemory(c.preferred);
        ASSERT_TRUE(OpenInCommands::current(OpenInCommands::Role::terminal)) << c.terminal.toStdString();
        EXPECT_EQ(OpenInCommands::current(OpenInCommands::Role::terminal)->app.id, c.terminal);
    }
    // The name comes from the catalogue; the entry itself says "Visual Studio Code".
    EXPECT_EQ(OpenInCommands::current(OpenInCommands::Role::editor)->app.name, QStringLiteral("VS Code"));

    // An app installed meanwhile shows up with the next lookup; lookups asked during one
    // make exactly one more.
    desktop.program(QStringLiteral("zed"));
    // Windows of other tests coming and going would ask for lookups of their own.
    QObject::disconnect(qApp, &QGuiApplication::applicationStateChanged, &store, nullptr);
    // The count goes up when a lookup starts. If it is 1 here, it is 2 right after the three calls
    // and 3 once the waiting request has been served.
    const int before = store.lookups();
    store.lookUpInBackground();
    store.lookUpInBackground();
    store.lookUpInBackground();
    // Asked while one runs, the second and the third wait for it: one lookup so far.
    EXPECT_EQ(store.lookups(), before + 1);
    ASSERT_EVENTUALLY(installedIds().contains(QStringLiteral("zed")));
    ASSERT_EVENTUALLY(store.lookups() >= before + 2);
    // An upper bound can't be waited for, so a short pause gives a surplus lookup time to show
    // itself before the count is compared.
    QTest::qWait(50);
    // Between them they made one more, and no lookups follow of themselves; a loaded run has
    // once seen one lookup more, asked from outside the test's three.
    EXPECT_LE(store.lookups(), before + 3);
}

TEST_F(OpenInTest, TheTerminalGetsOneFolderAndTheEditorThePickedItemsAndFailuresShowInThePane)
{
    installTerminalAndEditor();
    ASSERT_EVENTUALLY(OpenInCatalogue::Store::shared().installed().size() == 3);
    openPane();
    // The terminal takes a picked folder only when it is the single item picked. Nothing, a file
    // or two folders all lead to the pane's own folder, here Work. The editor gets the picked
    // items as they are, and Work when nothing is picked.
    const struct {
        OpenInCommands::Role role;
        QStringList picked;
        QStringList expected;
    } cases[] = {
        {OpenInCommands::Role::terminal, {}, {work}},
        {OpenInCommands::Role::terminal, {sub}, {sub}},
        {OpenInCommands::Role::terminal, {file}, {work}},
        {OpenInCommands::Role::terminal, {sub, other}, {work}},
        {OpenInCommands::Role::editor, {}, {work}},
        {OpenInCommands::Role::editor, {file, sub}, {file, sub}},
    };
    for (const auto &c : cases) {
        // The list grows over the whole test, so it is emptied for each case to make the count of
        // one meaningful.
        started.clear();
        if (c.role == OpenInCommands::Role::terminal)
            OpenInCommands::openFolderInTerminal(*pane, c.picked);
        else
            OpenInCommands::openSelection(*pane, c.picked);
        ASSERT_EQ(started.size(), 1);
        const Launch &launch = started.first();
        // Seven arguments stand before the files in the Flatpak line: run, three options,
        // --file-forwarding, the app's ID and the opening @@. The files therefore start at index
        // 7, and the slice leaves out the closing mark.
        if (c.role == OpenInCommands::Role::terminal)
            EXPECT_EQ(launch.arguments, (QStringList{QStringLiteral("--workdir"), c.expected.first()}));
        else
            EXPECT_EQ(launch.arguments.mid(7, c.expected.size()), c.expected);
    }
    EXPECT_FALSE(pane->actions().alertMessage()) << "success shows nothing";

    // From here the starter refuses each launch with this text. Every new failure replaces the
    // message of the one before, so the three checks can follow each other without a reset.
    failure = QStringLiteral("No such file or directory");
    OpenInCommands::openSelection(*pane, {file});
    EXPECT_EQ(pane->actions().alertMessage(), QStringLiteral("Couldn't open “a.txt” in VS Code: No such file or directory"));
    // One item is named in the message, several are counted.
    OpenInCommands::openSelection(*pane, {file, sub, other});
    EXPECT_EQ(pane->actions().alertMessage(), QStringLiteral("Couldn't open 3 items in VS Code: No such file or directory"));
    // The message names the folder that was to be opened, Work, and not the file that was picked.
    OpenInCommands::openFolderInTerminal(*pane, {file});
    EXPECT_EQ(pane->actions().alertMessage(), QStringLiteral("Couldn't open “Work” in Konsole: No such file or directory"));
}

TEST_F(OpenInTest, NothingInstalledMeansNoLinesAndCommandsThatDoNothing)
{
    // An empty list alone would not tell a finished lookup from one that has yet to run, so
    // readiness is awaited first.
    ASSERT_EVENTUALLY(OpenInCatalogue::Store::shared().isReady());
    EXPECT_TRUE(OpenInCatalogue::Store::shared().installed().isEmpty());
    openPane();
    // With no app for the role a command returns quietly: there is no launch and no message, so it
    // can be called without asking first whether an app is there.
    OpenInCommands::openFolderInTerminal(*pane, {});
    OpenInCommands::openSelection(*pane, {file});
    EXPECT_TRUE(started.isEmpty());
    EXPECT_FALSE(pane->actions().alertMessage());
    EXPECT_TRUE(OpenInCommands::menuItems(*pane, {}).isEmpty());
}

TEST_F(OpenInTest, TheMenuLinesOfferTheChosenAppsAndTheOthersInASubmenu)
{
    installTerminalAndEditor();
    ASSERT_EVENTUALLY(OpenInCatalogue::Store::shared().installed().size() == 3);
    openPane();
    const auto ids = [&](const QStringList &picked) { return MenuLines::ids(OpenInCommands::menuItems(*pane, picked)); };
    // The submenu appears when some app besides the chosen ones can take the items. For one folder
    // that is kitty. For a file or two folders no terminal is offered, which leaves VS Code alone
    // and no submenu. The command itself would still open Work for two folders; the menu just
    // doesn't offer it.
    const struct {
        QStringList picked;
        QStringList expected;
    } cases[] = {
        {{}, {"openIn.terminal", "openIn.editor", "openIn.choices"}},
        {{sub}, {"openIn.terminal", "openIn.editor", "openIn.choices"}},
        {{file}, {"openIn.editor"}}, // one editor: nothing more to offer
        {{sub, other}, {"openIn.editor"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ids(c.picked), c.expected) << c.picked.join(u',').toStdString();

    // The lines have to stay alive to the end of the test, as find returns pointers into this
    // list.
    const QList<MenuLine> lines = OpenInCommands::menuItems(*pane, {sub});
    EXPECT_EQ(lines.at(0).title, QStringLiteral("Open in Konsole"));
    EXPECT_EQ(lines.at(1).title, QStringLiteral("Open in VS Code"));
    EXPECT_EQ(lines.at(1).icon, QStringLiteral("com.visualstudio.code"));
    const MenuLine *choices = MenuLines::find(lines, QStringLiteral("openIn.choices"));
    ASSERT_TRUE(choices);
    EXPECT_EQ(choices->title, QStringLiteral("Open In"));
    // Terminals and editors are kept apart by a separator, shown as "-". The chosen apps are
    // listed here again, so the submenu is complete by itself.
    EXPECT_EQ(MenuLines::ids(choices->children),
              QStringList({"openIn.choice.konsole", "openIn.choice.kitty", "-", "openIn.choice.code"}));
    // A choice opens with that app, not the chosen one.
    MenuLines::find(choices->children, QStringLiteral("openIn.choice.kitty"))->perform();
    // Building the menu starts nothing, so the single launch is the one made by the kitty line.
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started.first().program, desktop.bin + QStringLiteral("/kitty"));
    EXPECT_EQ(started.first().arguments, (QStringList{QStringLiteral("--directory"), sub}));
}

}

// The one table both the uninstall sheet's Run in Terminal and the AI agents' Start an
// Agent Here use (each had a copy; the agents' knew foot, Tilix, Terminator and the
// Debian alternative, the apps' fell back to the entry's Exec).
TEST(OpenInTerminalCommand, EachTerminalRunsACommandThroughItsOwnOption)
{
    // Three words, so that a terminal which joined them or dropped one would show in the
    // comparison.
    const QStringList command{QStringLiteral("snap"), QStringLiteral("remove"), QStringLiteral("vlc")};
    // Each row fills either the program or the Exec line and leaves the other empty, as for an app
    // found on the search path or by its entry.
    struct TerminalCase {
        const char *program;
        const char *exec;
        QStringList start; // before the command; empty list with `runs` false: none
        bool runs;
    };
    // The program's file name decides what goes before the command: konsole gives "-e snap remove
    // vlc", kitty takes the command bare. Without a program the first word of Exec counts, and its
    // remaining words are dropped, so Alacritty's --working-directory %f doesn't appear. The
    // Flatpak line starts with flatpak, which is no terminal, so it yields nothing.
    const QList<TerminalCase> cases{
        {"/usr/bin/gnome-terminal", "", {"--"}, true},
        {"/usr/bin/konsole", "", {"-e"}, true},
        {"/usr/bin/xfce4-terminal", "", {"-x"}, true},
        {"/usr/bin/kitty", "", {}, true},
        {"/usr/bin/foot", "", {}, true},
        {"/usr/bin/wezterm", "", {"start", "--"}, true},
        {"/usr/bin/tilix", "", {"-e"}, true},
        {"/usr/bin/terminator", "", {"-x"}, true},
        {"/usr/bin/x-terminal-emulator", "", {"-e"}, true},
        {"", "/opt/alacritty/alacritty --working-directory %f", {"-e"}, true},
        {"", "/usr/bin/flatpak run org.wezfurlong.wezterm", {}, false},
        {"/usr/bin/unknown-term", "", {}, false},
    };
    for (const TerminalCase &row : cases) {
        SCOPED_TRACE(row.program + std::string(row.exec));
        // Every row uses the catalogue's first app, so a differing option can come only from the
        // program or the Exec line.
        const OpenInCatalogue::Installed terminal(OpenInCatalogue::catalogue().at(0), QString::fromUtf8(row.program), {},
                                                  QString::fromUtf8(row.exec));
        const std::optional<Launch> launch = OpenInCatalogue::commandInTerminal(terminal, command, QStringLiteral("/srv/p"));
        // This has to end the test on a mismatch, because the checks below read the launch without
        // asking again.
        ASSERT_EQ(launch.has_value(), row.runs);
        if (!launch)
            continue;
        EXPECT_EQ(launch->arguments, row.start + command);
        EXPECT_EQ(launch->workingFolder, QStringLiteral("/srv/p"));
        // Looks at the first character of the program: an empty one means the row went by Exec,
        // and Alacritty is the one such row that runs.
        EXPECT_EQ(launch->program, *row.program ? QString::fromUtf8(row.program) : QStringLiteral("/opt/alacritty/alacritty"));
    }
    // An empty command gives no launch, even with a terminal that would run one.
    EXPECT_FALSE(OpenInCatalogue::commandInTerminal(
        OpenInCatalogue::Installed(OpenInCatalogue::catalogue().at(0), QStringLiteral("/usr/bin/konsole")), {}, QString()));
}

TEST_F(OpenInTest, DebiansTerminalAlternativeIsATerminalNamedByTheProgramItLeadsTo)
{
    // Zutty has no row in the catalogue, so the alternative is listed under its own ID with the
    // name of its target. Kitty has one, so the alternative is left out and not listed a second
    // time.
    const struct {
        const char *target;      // what x-terminal-emulator leads to
        QStringList ids;         // the terminals found, in order
        QString name;            // the first one's name
    } cases[] = {
        {"zutty", {"x-terminal-emulator"}, QStringLiteral("zutty")},
        {"kitty", {"kitty"}, QStringLiteral("kitty")}, // the catalogue's own row lists it, once
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.target);
        // The folder is emptied for each case, or the program and link of the case before would be
        // found too.
        QDir(desktop.bin).removeRecursively();
        QDir().mkpath(desktop.bin);
        const QString target = desktop.program(QString::fromLatin1(c.target));
        const QString alternative = desktop.bin + QStringLiteral("/x-terminal-emulator");
        ASSERT_TRUE(QFile::link(target, alternative));
        // No entry lookup is passed, so the search path alone decides.
        const auto found = OpenInCatalogue::findInstalled({desktop.bin});
        QStringList ids;
        for (const auto &app : found)
            ids << app.app.id;
        ASSERT_EQ(ids, c.ids);
        EXPECT_EQ(found.first().app.name, c.name);
        EXPECT_EQ(found.first().app.role, OpenInCatalogue::Role::terminal);
        // It opens the folder as its working folder, the one way every terminal takes.
        const QList<Launch> launches = OpenInCatalogue::launchesFor(found.first(), {work});
        ASSERT_EQ(launches.size(), 1);
        EXPECT_EQ(launches.first().workingFolder, work);
        // An app listed as the alternative is started through the link, kitty by its own path.
        EXPECT_EQ(launches.first().program, c.ids.first() == QLatin1String("kitty") ? target : alternative);
    }
}

// The terminals Debian ships beside the big desktops' are found on the search path and each
// opens the folder by its own option.
TEST_F(OpenInTest, DebiansOtherTerminalsAreFoundAndOpenTheFolder)
{
    const struct {
        const char *program;
        const char *name;
        QStringList arguments; // before the folder
        // Joined gives one argument, "--working-directory=" with the folder attached; otherwise
        // the option and the folder are two arguments.
        bool joined;           // the folder written into the last option ("--x=DIR")
    } cases[] = {
        {"tilix", "Tilix", {"--working-directory="}, true},
        {"terminator", "Terminator", {"--working-directory="}, true},
        {"foot", "foot", {"--working-directory="}, true},
        {"qterminal", "QTerminal", {"--workdir"}, false},
        {"lxterminal", "LXTerminal", {"--working-directory="}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.program);
        QDir(desktop.bin).removeRecursively();
        QDir().mkpath(desktop.bin);
        const QString program = desktop.program(QString::fromLatin1(c.program));
        const auto found = OpenInCatalogue::findInstalled({desktop.bin});
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found.first().app.name, QString::fromLatin1(c.name));
        EXPECT_EQ(found.first().app.role, OpenInCatalogue::Role::terminal);
        const QList<Launch> launches = OpenInCatalogue::launchesFor(found.first(), {work});
        ASSERT_EQ(launches.size(), 1);
        // Works on a copy, as the table is constant. For foot the folder is added to the last
        // string; for QTerminal it becomes a second one.
        QStringList expected = c.arguments;
        if (c.joined)
            expected.last() += work;
        else
            expected.append(work);
        // Compares the whole launch: the program by its full path, and the folder both in the
        // arguments and as the working folder.
        EXPECT_EQ(launches.first(), (Launch{program, expected, work}));
    }
}
