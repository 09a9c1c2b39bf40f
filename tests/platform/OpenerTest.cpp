/*
 * Checks how desktop entries are parsed and expanded into argument lists, and how Opener chooses
 * an application for a file, asks before a risky start or reports a failure. The fixture lays out
 * user and system folders in a temporary home, and tests fill them with entries and association
 * lists. Openers get a callback that records each start in launches instead of running anything,
 * so a test reads there which program would have run and with which arguments. Locations are set
 * before makeOpener is called.
 */
#include "platform/DesktopEntry.h"
#include "platform/Opener.h"

#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// One recorded start. The arguments stay a list, so a file name with spaces can be told apart from
// several arguments.
struct Launch {
    QString program;
    QStringList arguments;
    QString workingDirectory;
};

// Fixture folders in a temporary home: a user and a system applications folder, their
// mimeapps.list files and fake programs that are never run.
class OpenerTest : public ::testing::Test {
protected:
    // User and system folders are kept apart so that tests can show which of them wins. The
    // desktops and terminal fields are left alone here and set by the tests that need them.
    OpenerTest()
    {
        locations.configHome = home.folder(QStringLiteral(".config"));
        locations.configDirs = {home.folder(QStringLiteral("etc/xdg"))};
        locations.dataHome = home.folder(QStringLiteral(".local/share"));
        locations.dataDirs = {home.folder(QStringLiteral("usr/share"))};
        editor = program(QStringLiteral("bin/editor"));
        viewer = program(QStringLiteral("bin/viewer"));
    }

    // The execute bit matters twice: the file can be found as an application's program, and it
    // counts as a launch risk when opened itself.
    QString program(const QString &relative)
    {
        const QString path = home.file(relative, "#!/bin/sh\nexit 0\n");
        ::chmod(QFile::encodeName(path).constData(), 0755);
        return path;
    }

    // The group header and Type are put in front, so the body starts with its keys and must end
    // its lines itself.
    QString userApp(const QString &id, const QByteArray &body)
    {
        return home.file(QStringLiteral(".local/share/applications/") + id, "[Desktop Entry]\nType=Application\n" + body);
    }

    // A slash in the ID puts the entry in a subfolder, as "kde/paint.desktop" does.
    QString systemApp(const QString &id, const QByteArray &body)
    {
        return home.file(QStringLiteral("usr/share/applications/") + id, "[Desktop Entry]\nType=Application\n" + body);
    }

    std::unique_ptr<Opener> makeOpener(bool launchSucceeds = true)
    {
        // The callback keeps a pointer to the fixture, so an opener must not outlive it. An
        // attempt is recorded before the verdict, which means a refused start shows up in launches
        // too. All openers of one test share that list.
        return std::make_unique<Opener>(locations, [this, launchSucceeds](const QString &program, const QStringList &arguments,
                                                                          const QString &workingDirectory, QString *error) {
            launches.push_back({program, arguments, workingDirectory});
            if (!launchSucceeds && error)
                *error = QStringLiteral("refused by the test");
            return launchSucceeds;
        });
    }

    // Keeps the order of the entries, since some tests check the order as well as the members.
    static QStringList ids(const QList<DesktopEntry> &entries)
    {
        QStringList result;
        for (const DesktopEntry &entry : entries)
            result << entry.id;
        return result;
    }

    TempHome home;
    // Change these before makeOpener, and make another opener after a later change.
    Opener::Locations locations;
    QString editor;
    QString viewer;
    std::vector<Launch> launches;
};

}

// ---- Desktop entries -------------------------------------------------------------

TEST(DesktopEntry, ReadsTheKeysOfItsOwnGroupWithTranslations)
{
    // Covers several reading rules at once: spaces around "=" are dropped, "\s" turns into a
    // space, the empty items after ";;" vanish, and the Name and Exec of the action group do not
    // replace those of the main group.
    const QByteArray text = "# comment\n"
                            "[Desktop Entry]\n"
                            "Type=Application\n"
                            "Name=Picture Viewer\n"
                            "Name[de]=Bildbetrachter\n"
                            "Name[de_AT]=Bildschauer\n"
                            "Exec = viewer --new\\swindow %U\n"
                            "Icon=viewer\n"
                            "MimeType=image/png;image/jpeg;;\n"
                            "NoDisplay=true\n"
                            "Path=/srv\n"
                            "[Desktop Action New]\n"
                            "Name=Not this one\n"
                            "Exec=other\n";
    // The locale has no exact match: "de_DE.UTF-8" loses its encoding, finds no Name[de_DE] and
    // settles on Name[de].
    const auto entry = DesktopEntry::parse(text, QStringLiteral("viewer.desktop"), QStringLiteral("/x/viewer.desktop"),
                                           QStringLiteral("de_DE.UTF-8"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, QStringLiteral("Bildbetrachter"));
    EXPECT_EQ(entry->exec, QStringLiteral("viewer --new window %U"));
    EXPECT_EQ(entry->icon, QStringLiteral("viewer"));
    EXPECT_EQ(entry->mimeTypes, (QStringList{QStringLiteral("image/png"), QStringLiteral("image/jpeg")}));
    EXPECT_TRUE(entry->noDisplay);
    EXPECT_FALSE(entry->hidden);
    EXPECT_EQ(entry->workingDirectory, QStringLiteral("/srv"));
    // With de_AT the exact key beats the plain language key, and with fr_FR the untranslated Name
    // is left.
    EXPECT_EQ(DesktopEntry::parse(text, {}, {}, QStringLiteral("de_AT"))->name, QStringLiteral("Bildschauer"));
    EXPECT_EQ(DesktopEntry::parse(text, {}, {}, QStringLiteral("fr_FR"))->name, QStringLiteral("Picture Viewer"));
    // Keys outside any [Desktop Entry] group give no entry at all, not an empty one.
    EXPECT_FALSE(DesktopEntry::parse("Name=x\nExec=y\n"));
}

TEST(DesktopEntry, LaunchableNeedsAnApplicationWithExecAndItsTryExec)
{
    struct Case {
        const char *text;
        bool launchable;
    };
    // Hidden makes an entry unusable, while NoDisplay only keeps it out of lists and leaves it
    // launchable. TryExec may be a bare name such as "sh", which is looked up on the PATH. An
    // unclosed quote spoils the Exec line, so the entry cannot be launched.
    const Case cases[] = {
        {"[Desktop Entry]\nType=Application\nExec=sh\n", true},
        {"[Desktop Entry]\nType=Link\nURL=https://example.org\n", false},
        {"[Desktop Entry]\nType=Application\n", false},
        {"[Desktop Entry]\nType=Application\nExec=sh\nHidden=true\n", false},
        {"[Desktop Entry]\nType=Application\nExec=sh\nTryExec=/no/such/program\n", false},
        {"[Desktop Entry]\nType=Application\nExec=sh\nTryExec=sh\n", true},
        {"[Desktop Entry]\nType=Application\nExec=sh \"unclosed\n", false},
        {"[Desktop Entry]\nType=Application\nExec=sh\nNoDisplay=true\n", true},
    };
    for (const Case &c : cases) {
        const auto entry = DesktopEntry::parse(c.text);
        // Each text parses, even the ones that cannot be launched: parsing and launchability are
        // separate questions.
        ASSERT_TRUE(entry) << c.text;
        EXPECT_EQ(entry->isLaunchable(), c.launchable) << c.text;
    }
}

TEST(DesktopEntry, ExecFieldCodesBecomeSeparateArguments)
{
    // Spaces, quotes and shell syntax in these names must come through unchanged, each path as a
    // single argument.
    const QString a = QStringLiteral("/home/u/My File.txt");
    const QString b = QStringLiteral("/home/u/$(touch pwned) \"quoted\"; rm -rf ~");
    struct Case {
        const char *exec;
        QStringList paths;
        // One inner list for each process to start.
        QList<QStringList> lines;
    };
    // %F and %U put all paths on one line, while %f gives a line for each path, so a and b make
    // two starts. %i expands to two arguments, "--icon" and the icon, and %c and %k to the name
    // and the entry's file. The codes %d %D %n %N %v %m disappear with their arguments, and
    // "100%%" becomes "100%". An Exec without a file code gets the paths at its end, and with no
    // paths there is still one line to start.
    const QList<Case> cases = {
        {"app %F", {a, b}, {{"app", a, b}}},
        {"app %U --flag", {a, b}, {{"app", a, b, "--flag"}}},
        {"app %f", {a, b}, {{"app", a}, {"app", b}}},
        {"app --file=%u", {a}, {{"app", "--file=" + a}}},
        {"app %i --name %c %k %f", {a}, {{"app", "--icon", "app-icon", "--name", "My App", "/apps/app.desktop", a}}},
        {"app %d %D %n %N %v %m %f", {a}, {{"app", a}}},
        {"app 100%% %f", {a}, {{"app", "100%", a}}},
        {"app %f", {}, {{"app"}}},
        {"app", {a, b}, {{"app", a, b}}},
        {"\"/opt/my app/run\" \"say \\\"hi\\\" \\$HOME\" %F", {a}, {{"/opt/my app/run", "say \"hi\" $HOME", a}}},
    };
    for (const Case &c : cases) {
        DesktopEntry entry;
        // Set directly, so the string escapes that parse undoes are not involved. The backslashes
        // in the last case belong to the quoting rules alone.
        entry.exec = QString::fromLatin1(c.exec);
        entry.icon = QStringLiteral("app-icon");
        entry.name = QStringLiteral("My App");
        entry.filePath = QStringLiteral("/apps/app.desktop");
        const auto lines = entry.commandLines(c.paths);
        ASSERT_TRUE(lines) << c.exec;
        EXPECT_EQ(*lines, c.lines) << c.exec;
    }
    // Without an icon, %i adds nothing. An "--icon" left without its value would swallow the file
    // path that follows.
    DesktopEntry withoutIcon;
    withoutIcon.exec = QStringLiteral("app %i %f");
    EXPECT_EQ(*withoutIcon.commandLines({a}), (QList<QStringList>{{"app", a}}));
    // An unclosed quote yields no command lines at all, not a best guess at the arguments.
    DesktopEntry broken;
    broken.exec = QStringLiteral("app \"%f");
    EXPECT_FALSE(broken.commandLines({a}));
}

TEST(DesktopEntry, StringEscapesComeBeforeQuoting)
{
    // In the file, four backslashes inside quotes stand for one literal backslash.
    const auto entry = DesktopEntry::parse("[Desktop Entry]\nType=Application\nExec=app \"a\\\\\\\\b\" c\\sd\n");
    ASSERT_TRUE(entry);
    // parse turns the four backslashes into two, and splitExec turns those into one. The "\s" is
    // already a space by the time the line is split, so "c\sd" ends up as two arguments.
    EXPECT_EQ(*DesktopEntry::splitExec(entry->exec), (QStringList{"app", "a\\b", "c", "d"}));
}

// ---- Associations ----------------------------------------------------------------

TEST_F(OpenerTest, DefaultComesFromTheFirstListThatNamesAnInstalledApplication)
{
    userApp(QStringLiteral("editor.desktop"), "Name=Editor\nExec=" + editor.toUtf8() + " %F\nMimeType=text/plain;\n");
    systemApp(QStringLiteral("viewer.desktop"), "Name=Viewer\nExec=" + viewer.toUtf8() + " %U\nMimeType=text/plain;image/png;\n");
    // gone.desktop has no entry file and is passed over for the next ID in the same list. That
    // settles it, so the system list with editor.desktop has no say.
    home.file(QStringLiteral(".config/mimeapps.list"),
              "[Default Applications]\ntext/plain=gone.desktop;viewer.desktop;\n");
    home.file(QStringLiteral("etc/xdg/mimeapps.list"), "[Default Applications]\ntext/plain=editor.desktop\n");
    auto opener = makeOpener();
    ASSERT_TRUE(opener->defaultApplication(QStringLiteral("text/plain")));
    EXPECT_EQ(opener->defaultApplication(QStringLiteral("text/plain"))->id, QStringLiteral("viewer.desktop"));
    // A child type without its own handler falls back to its parent's.
    EXPECT_EQ(opener->defaultApplication(QStringLiteral("text/x-csrc"))->id, QStringLiteral("viewer.desktop"));
    // No list mentions this type, so the MimeType line of the entry itself decides.
    EXPECT_EQ(opener->defaultApplication(QStringLiteral("image/png"))->id, QStringLiteral("viewer.desktop"));
    EXPECT_FALSE(opener->defaultApplication(QStringLiteral("application/x-no-such-type")));
}

TEST_F(OpenerTest, DesktopSpecificListWinsWithinItsFolder)
{
    userApp(QStringLiteral("editor.desktop"), "Name=Editor\nExec=" + editor.toUtf8() + "\nMimeType=text/plain;\n");
    userApp(QStringLiteral("viewer.desktop"), "Name=Viewer\nExec=" + viewer.toUtf8() + "\nMimeType=text/plain;\n");
    home.file(QStringLiteral(".config/mimeapps.list"), "[Default Applications]\ntext/plain=editor.desktop\n");
    // The desktop's name is the prefix of the file name, and this list goes before the plain
    // mimeapps.list of the same folder.
    home.file(QStringLiteral(".config/kde-mimeapps.list"), "[Default Applications]\ntext/plain=viewer.desktop\n");
    locations.desktops = {QStringLiteral("kde")};
    EXPECT_EQ(makeOpener()->defaultApplication(QStringLiteral("text/plain"))->id, QStringLiteral("viewer.desktop"));
    // For another desktop the kde list does not count, and the plain one decides again.
    locations.desktops = {QStringLiteral("gnome")};
    EXPECT_EQ(makeOpener()->defaultApplication(QStringLiteral("text/plain"))->id, QStringLiteral("editor.desktop"));
}

TEST_F(OpenerTest, UserEntryHidesTheSystemEntryOfTheSameId)
{
    systemApp(QStringLiteral("viewer.desktop"), "Name=System Viewer\nExec=" + viewer.toUtf8() + "\nMimeType=image/png;\n");
    systemApp(QStringLiteral("kde/paint.desktop"), "Name=Paint\nExec=" + viewer.toUtf8() + "\nMimeType=image/png;\n");
    // Hidden in the user's folder works as a deletion: it also covers the system entry with this
    // ID, which must not show through.
    userApp(QStringLiteral("viewer.desktop"), "Name=Viewer\nExec=" + viewer.toUtf8() + "\nHidden=true\n");
    auto opener = makeOpener();
    EXPECT_FALSE(opener->entry(QStringLiteral("viewer.desktop")));
    // Entries in subfolders get the folder in their ID.
    EXPECT_EQ(ids(opener->applications(QStringLiteral("image/png"))), QStringList{QStringLiteral("kde-paint.desktop")});
}

TEST_F(OpenerTest, OpenWithListsAddedFirstAndLeavesOutRemovedAndHidden)
{
    // Each entry stands for one rule. hexer has no MimeType and is marked NoDisplay, yet comes
    // first because the user added it. helper claims the type but is NoDisplay, unwanted is
    // removed by the list, and elsewhere is meant for XFCE while the desktop is kde. Of the
    // remaining two, the user's editor precedes the system's viewer.
    userApp(QStringLiteral("editor.desktop"), "Name=Editor\nExec=" + editor.toUtf8() + "\nMimeType=text/plain;\n");
    systemApp(QStringLiteral("viewer.desktop"), "Name=Viewer\nExec=" + viewer.toUtf8() + "\nMimeType=text/plain;\n");
    systemApp(QStringLiteral("helper.desktop"), "Name=Helper\nExec=" + viewer.toUtf8() + "\nNoDisplay=true\nMimeType=text/plain;\n");
    systemApp(QStringLiteral("hexer.desktop"), "Name=Hexer\nExec=" + viewer.toUtf8() + "\nNoDisplay=true\n");
    systemApp(QStringLiteral("unwanted.desktop"), "Name=Unwanted\nExec=" + viewer.toUtf8() + "\nMimeType=text/plain;\n");
    systemApp(QStringLiteral("elsewhere.desktop"), "Name=Elsewhere\nExec=" + viewer.toUtf8() + "\nOnlyShowIn=XFCE;\nMimeType=text/plain;\n");
    home.file(QStringLiteral(".config/mimeapps.list"),
              "[Added Associations]\ntext/plain=hexer.desktop;\n[Removed Associations]\ntext/plain=unwanted.desktop;\n");
    locations.desktops = {QStringLiteral("kde")};
    auto opener = makeOpener();
    EXPECT_EQ(ids(opener->applications(QStringLiteral("text/plain"))),
              (QStringList{QStringLiteral("hexer.desktop"), QStringLiteral("editor.desktop"), QStringLiteral("viewer.desktop")}));
    // No default is set anywhere, so the first application of the list above is taken.
    EXPECT_EQ(opener->defaultApplication(QStringLiteral("text/plain"))->id, QStringLiteral("hexer.desktop"));
}

TEST_F(OpenerTest, NewApplicationIsSeenWithoutRestart)
{
    // The opener is made and asked before the entry exists, so an early "nothing found" must not
    // be kept for good.
    auto opener = makeOpener();
    EXPECT_FALSE(opener->defaultApplication(QStringLiteral("text/plain")));
    userApp(QStringLiteral("editor.desktop"), "Name=Editor\nExec=" + editor.toUtf8() + "\nMimeType=text/plain;\n");
    // The folder's time may not move within the clock's grain; reload() covers that case.
    if (!opener->defaultApplication(QStringLiteral("text/plain")))
        opener->reload();
    ASSERT_TRUE(opener->defaultApplication(QStringLiteral("text/plain")));
    EXPECT_EQ(opener->defaultApplication(QStringLiteral("text/plain"))->id, QStringLiteral("editor.desktop"));
}

// ---- Launch risk and opening -----------------------------------------------------

TEST_F(OpenerTest, LaunchRiskCoversProgramsScriptsDesktopFilesAndAppImages)
{
    struct Case {
        QString path;
        bool risk;
    };
    // The link below has no program of its own: it is a risk because of what it points to.
    const QString executable = program(QStringLiteral("files/tool"));
    const QString linkToProgram = home.link(QStringLiteral("files/tool-link"), executable);
    // Any single sign is enough: the execute bit, a "#!" line without an extension, a script's
    // extension without a "#!" line, or the AppImage name whatever the content. A folder is no
    // risk even though folders normally carry execute bits. A missing path is no risk either, and
    // open reports it as a failure instead.
    const QList<Case> cases = {
        {executable, true},
        {linkToProgram, true},
        {home.file(QStringLiteral("files/install.sh"), "#!/bin/sh\necho hi\n"), true},
        {home.file(QStringLiteral("files/noext"), "#!/usr/bin/env python3\nprint(1)\n"), true},
        {home.file(QStringLiteral("files/tool.py"), "print(1)\n"), true},
        {home.file(QStringLiteral("files/app.desktop"), "[Desktop Entry]\nType=Application\nExec=sh\n"), true},
        {home.file(QStringLiteral("files/Tool-x86_64.AppImage"), "not really"), true},
        {home.file(QStringLiteral("files/notes.txt"), "plain words\n"), false},
        {home.file(QStringLiteral("files/picture.png"), QByteArray::fromHex("89504e470d0a1a0a")), false},
        {home.folder(QStringLiteral("files/folder")), false},
        {home.path(QStringLiteral("files/missing")), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Opener::isLaunchRisk(c.path), c.risk) << qPrintable(c.path);
}

TEST_F(OpenerTest, RiskyFileIsNotStartedWithoutConfirmation)
{
    const QString tool = program(QStringLiteral("files/tool"));
    auto opener = makeOpener();
    // Without a confirmation argument the answer is a question to the user, and nothing may have
    // been started by then.
    const Opener::Result asked = opener->open(tool);
    EXPECT_EQ(asked.status, Opener::Status::NeedsConfirmation);
    EXPECT_TRUE(launches.empty());

    const Opener::Result run = opener->open(tool, Opener::Confirmation::Given);
    EXPECT_TRUE(run.ok()) << qPrintable(run.message);
    ASSERT_EQ(launches.size(), 1u);
    // Once confirmed, the file itself is the program: it gets no arguments and runs in its own
    // folder.
    EXPECT_EQ(launches[0].program, tool);
    EXPECT_TRUE(launches[0].arguments.isEmpty());
    EXPECT_EQ(launches[0].workingDirectory, QFileInfo(tool).absolutePath());
}

TEST_F(OpenerTest, ConfirmedDesktopFileStartsItsApplication)
{
    // Lies outside the applications folders, so it is opened as a file and not found as an
    // installed application.
    const QString launcher = home.file(QStringLiteral("Desktop/editor.desktop"),
                                       "[Desktop Entry]\nType=Application\nName=Editor\nExec=" + editor.toUtf8() + " --new %F\n");
    auto opener = makeOpener();
    EXPECT_EQ(opener->open(launcher).status, Opener::Status::NeedsConfirmation);
    EXPECT_TRUE(opener->open(launcher, Opener::Confirmation::Given).ok());
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].program, editor);
    // The launcher is not handed to the application as a document: there are no paths to open, so
    // %F vanishes and only "--new" is left.
    EXPECT_EQ(launches[0].arguments, QStringList{QStringLiteral("--new")});
}

TEST_F(OpenerTest, DocumentOpensInItsDefaultApplicationAsOneArgument)
{
    userApp(QStringLiteral("editor.desktop"), "Name=Editor\nExec=" + editor.toUtf8() + " --open %f\nMimeType=text/plain;\n");
    // The name would break apart or run a command if it ever went through a shell. It has to
    // arrive as the one argument after "--open".
    const QString odd = home.file(QStringLiteral("files/a \"b\" $(touch x); c.txt"), "words\n");
    auto opener = makeOpener();
    const Opener::Result result = opener->open(odd);
    EXPECT_TRUE(result.ok()) << qPrintable(result.message);
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].program, editor);
    EXPECT_EQ(launches[0].arguments, (QStringList{QStringLiteral("--open"), odd}));
}

TEST_F(OpenerTest, OpenReportsWhatWentWrong)
{
    // No application is installed in this test, so the result is NoApplication, and the message
    // has to name the file.
    const QString unknown = home.file(QStringLiteral("files/data.qqq-unknown"), QByteArray(64, '\x01'));
    auto opener = makeOpener();
    const Opener::Result none = opener->open(unknown);
    EXPECT_EQ(none.status, Opener::Status::NoApplication);
    EXPECT_TRUE(none.message.contains(QStringLiteral("data.qqq-unknown")));

    // A file that is gone counts as a failure, not as a type without an application.
    EXPECT_EQ(opener->open(home.path(QStringLiteral("files/vanished.txt"))).status, Opener::Status::Failed);

    // The entry parses well, but its program is not on the PATH. The message names the
    // application, since that is what the user chose.
    DesktopEntry missingProgram = *DesktopEntry::parse("[Desktop Entry]\nType=Application\nName=Ghost\nExec=no-such-program-anywhere %f\n");
    const Opener::Result ghost = opener->openWith(unknown, missingProgram);
    EXPECT_EQ(ghost.status, Opener::Status::Failed);
    EXPECT_TRUE(ghost.message.contains(QStringLiteral("Ghost")));

    // Here the program is found and the start itself is refused, so the text from the callback
    // must reach the message.
    auto refusing = makeOpener(false);
    DesktopEntry editorEntry = *DesktopEntry::parse("[Desktop Entry]\nType=Application\nName=Editor\nExec=" + editor.toUtf8() + " %f\n");
    const Opener::Result refused = refusing->openWith(unknown, editorEntry);
    EXPECT_EQ(refused.status, Opener::Status::Failed);
    EXPECT_TRUE(refused.message.contains(QStringLiteral("refused by the test")));
}

TEST_F(OpenerTest, ProgramNamedWithoutPathIsFoundOnThePath)
{
    // Exec holds no file code and no paths are given, which still makes one start. The bare "sh"
    // must reach the callback as an absolute path.
    DesktopEntry entry = *DesktopEntry::parse("[Desktop Entry]\nType=Application\nName=Shell\nExec=sh -c true\n");
    auto opener = makeOpener();
    EXPECT_TRUE(opener->openWith(QStringList(), entry).ok());
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_TRUE(QFileInfo(launches[0].program).isAbsolute());
    EXPECT_EQ(QFileInfo(launches[0].program).fileName(), QStringLiteral("sh"));
    EXPECT_EQ(launches[0].arguments, (QStringList{QStringLiteral("-c"), QStringLiteral("true")}));
}

TEST_F(OpenerTest, TerminalApplicationStartsInsideTheDesktopsTerminalWithAnArgumentList)
{
    const QString terminal = program(QStringLiteral("bin/x-terminal-emulator"));
    userApp(QStringLiteral("vim.desktop"), "Name=Vim\nExec=" + editor.toUtf8() + " %F\nTerminal=true\nMimeType=text/plain;\n");
    const QString odd = home.file(QStringLiteral("files/a; rm -rf ~.txt"), "words\n");
    // The first item is the terminal's program and the rest are the arguments that go before the
    // command. The start becomes the terminal with "-e", the editor and the file, each a separate
    // argument.
    locations.terminal = {terminal, QStringLiteral("-e")};
    auto opener = makeOpener();
    const Opener::Result result = opener->open(odd);
    EXPECT_TRUE(result.ok()) << qPrintable(result.message);
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].program, terminal);
    EXPECT_EQ(launches[0].arguments, (QStringList{QStringLiteral("-e"), editor, odd}));

    launches.clear();
    // With no terminal known, open must fail and say so. The list was cleared first because the
    // next opener records into the same one.
    locations.terminal.clear();
    const Opener::Result headless = makeOpener()->open(odd);
    EXPECT_EQ(headless.status, Opener::Status::Failed);
    EXPECT_TRUE(headless.message.contains(QStringLiteral("terminal"))) << qPrintable(headless.message);
    EXPECT_TRUE(launches.empty()) << "never started without a terminal";
}

TEST_F(OpenerTest, TheDesktopsNamedTerminalComesFirstWithItsOwnWayToRunACommand)
{
    const struct {
        const char *program;
        // What must stand between the terminal and the command it is to run.
        QStringList start;
    } cases[] = {
        // One the terminal table does not know gets the "-e" of x-terminal-emulator.
        {"bin/my-konsole", {"-e"}},
        {"bin/gnome-terminal", {"--"}},
        // Its "-e" would take the program and its file as one string.
        {"bin/xfce4-terminal", {"-x"}},
        {"bin/mate-terminal", {"-x"}},
    };
    for (const auto &c : cases) {
        const QString terminal = program(QString::fromUtf8(c.program));
        // Only the key in [General] counts, so "nope" must be ignored. The value carries options
        // as well, and "--profile x" is dropped to leave the program. The file is written anew in
        // each round, so findTerminal has to read it each time.
        home.file(QStringLiteral(".config/kdeglobals"),
                  "[Other]\nTerminalApplication=nope\n[General]\nTerminalApplication=" + terminal.toUtf8() + " --profile x\n");
        EXPECT_EQ(Opener::findTerminal(locations.configHome), QStringList{terminal} + c.start) << c.program;
    }
}

TEST_F(OpenerTest, AProgramOpenedAsADocumentGoesToTheApplicationOfItsType)
{
    // The entry claims the script's type, yet a plain open still asks first: having an application
    // for it does not make the file less of a risk.
    userApp(QStringLiteral("editor.desktop"), "Name=Editor\nExec=" + editor.toUtf8() + " %f\nMimeType=application/x-shellscript;\n");
    const QString script = program(QStringLiteral("files/run.sh"));
    auto opener = makeOpener();
    EXPECT_EQ(opener->open(script).status, Opener::Status::NeedsConfirmation);
    // AsDocument turns the roles round compared with Given: the editor is the program and the
    // script is its argument.
    const Opener::Result result = opener->open(script, Opener::Confirmation::AsDocument);
    EXPECT_TRUE(result.ok()) << qPrintable(result.message);
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].program, editor);
    EXPECT_EQ(launches[0].arguments, QStringList{script});
}
