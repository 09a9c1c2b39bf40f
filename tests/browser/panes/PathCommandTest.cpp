/*
 * Checks the path bar from typed text to the action Return performs. PathCommand turns words such
 * as "terminal" or "code src" into commands, PathBarRow merges these with path suggestions into
 * rows, and PathField ties both to text that is looked up asynchronously. OpenInCatalogue supplies
 * the apps and the program launch behind a command. The field tests set a context, set the text
 * and then wait for the rows to settle before reading a result. One test takes over the shared
 * clock and the search for named folders, and hands both back when it ends.
 */
#include "support/TempHome.h"

#include "browser/openin/OpenInCatalogue.h"
#include "browser/panes/PathCommand.h"
#include "browser/panes/PathField.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>

namespace {

using OpenInCatalogue::Installed;

// Pairs a catalogue entry with a made-up program path, so no app has to be installed. An unknown
// id records a failure but does not stop the test, which goes on with an empty value.
Installed installed(const QString &id)
{
    for (const auto &app : OpenInCatalogue::catalogue())
        if (app.id == id)
            return {app, QStringLiteral("/opt/bin/") + id};
    ADD_FAILURE() << "no app " << id.toStdString();
    return {};
}

class PathCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        projects = home.folder(QStringLiteral("Projects"));
        home.folder(QStringLiteral("Projects/src"));
        home.file(QStringLiteral("Projects/notes.txt"));
        // The order matters: the first app serves as the terminal, and one test removes index 1 to
        // take "code" away. Only "idea-ce" is listed for the word "idea".
        apps = {installed(QStringLiteral("kitty")), installed(QStringLiteral("code")),
                installed(QStringLiteral("code-insiders")), installed(QStringLiteral("codium")),
                installed(QStringLiteral("cursor")), installed(QStringLiteral("idea-ce"))};
        terminal = apps.first();
    }
    // The terminal is a separate argument so that a test can leave it out while the app list stays
    // the same. The list is read at each call, so changes to apps take effect at once.
    PathCommand::Matches match(const QString &text, const std::optional<Installed> &term)
    {
        return PathCommand::matches(text, projects, apps, term);
    }

    TempHome home;
    QString projects;
    QList<Installed> apps;
    std::optional<Installed> terminal;
};

TEST_F(PathCommandTest, TerminalOpensTheFolderOrTheFoldersOfFiles)
{
    // Neither letter case nor surrounding blanks matter for the command word.
    for (const char *typed : {"terminal", "Terminal", "TERMINAL", "  terminal "}) {
        const auto m = match(QString::fromLatin1(typed), terminal);
        ASSERT_TRUE(m.exact) << typed;
        EXPECT_EQ(m.exact->title, QStringLiteral("Open “Projects” in kitty"));
        EXPECT_EQ(m.exact->run->path, projects);
        EXPECT_TRUE(m.partial.isEmpty());
    }
    // A terminal opens folders, so for a file it gets the folder the file is in, while an editor
    // gets the file itself.
    EXPECT_EQ(match(QStringLiteral("terminal notes.txt"), terminal).exact->run->path, projects);
    const auto code = match(QStringLiteral("code notes.txt"), terminal).exact;
    EXPECT_EQ(code->run->path, projects + QStringLiteral("/notes.txt"));
    EXPECT_EQ(code->run->app.app.id, QStringLiteral("code"));

    // Without a terminal the word is still recognised, but the match carries a title and no run. A
    // row built from it refuses on Return instead of falling through to another meaning.
    const auto none = match(QStringLiteral("terminal"), std::nullopt).exact;
    EXPECT_EQ(none->title, QStringLiteral("A terminal isn't on this computer"));
    EXPECT_EQ(none->run, std::nullopt);
    EXPECT_EQ(PathBarRow::list({none, {}}, {}).first().returnAction().kind, ReturnAction::Kind::refuse);
}

TEST_F(PathCommandTest, EditorWordsTakeAnArgumentAndSayWhatIsMissing)
{
    // No argument and "." both mean the current folder; other arguments are resolved against it,
    // and "~/" leads to the home folder.
    EXPECT_EQ(match(QStringLiteral("code ."), terminal).exact->run->path, projects);
    EXPECT_EQ(match(QStringLiteral("code"), terminal).exact->run->path, projects);
    EXPECT_EQ(match(QStringLiteral("code src"), terminal).exact->run->path, projects + QStringLiteral("/src"));
    EXPECT_EQ(match(QStringLiteral("code ~/"), terminal).exact->run->path, QDir::homePath());
    const auto missing = match(QStringLiteral("code nosuch"), terminal).exact;
    EXPECT_EQ(missing->title, QStringLiteral("There's no “nosuch” in Projects"));
    EXPECT_EQ(missing->run, std::nullopt);
    // Index 1 is "code". "code-insiders" is still in the list, but it does not answer for the
    // plain word "code". The word "idea", in contrast, accepts "idea-ce".
    apps.removeAt(1);
    EXPECT_EQ(match(QStringLiteral("code"), terminal).exact->title, QStringLiteral("VS Code isn't on this computer"));
    EXPECT_EQ(match(QStringLiteral("idea"), terminal).exact->run->app.app.id, QStringLiteral("idea-ce"));
    EXPECT_FALSE(match(QStringLiteral("nosuchword"), terminal).exact);
}

TEST_F(PathCommandTest, PartialWordsOfferAtMostThreeApps)
{
    const auto co = match(QStringLiteral("co"), terminal);
    EXPECT_FALSE(co.exact);
    QStringList words;
    for (const auto &m : co.partial)
        words << m.word;
    // The words come in the order of the app list. "cursor" is in that list too, but it starts
    // with "cu" and does not match.
    EXPECT_EQ(words, (QStringList{"code", "code-insiders", "codium"}));
    EXPECT_EQ(match(QStringLiteral("te"), terminal).partial.first().word, QStringLiteral("terminal"));
    EXPECT_TRUE(match(QStringLiteral("te"), std::nullopt).partial.isEmpty());
    // Nothing is offered for a single letter, a partial word with an argument, text that looks
    // like a path, or empty text.
    for (const char *typed : {"c", "co src", "~/x", "./x", "a/b", ""}) {
        const auto m = match(QString::fromLatin1(typed), terminal);
        EXPECT_FALSE(m.exact) << typed;
        EXPECT_TRUE(m.partial.isEmpty()) << typed;
    }
}

TEST_F(PathCommandTest, RowsComeExactFirstThenPathsThenPartialAndKnowTheirIds)
{
    const auto exact = match(QStringLiteral("code"), terminal);
    const QList<PathResolver::Suggestion> paths{{projects + QStringLiteral("/src"), true}};
    const auto rows = PathBarRow::list(exact, paths);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).id(), QStringLiteral("command:code"));
    EXPECT_EQ(rows.at(1).id(), QStringLiteral("path:") + projects + QStringLiteral("/src"));
    // Paths are compared after cleaning: "/x/../src" reduces to "/src", so this row counts as the
    // one that performs the action.
    EXPECT_TRUE(rows.at(1).performs({ReturnAction::Kind::open, projects + QStringLiteral("/x/../src"), {}, {}, {}}));
    // A refusal belongs to no row, even when the row at hand is a command.
    EXPECT_FALSE(rows.at(0).performs({ReturnAction::Kind::refuse, {}, {}, {}, {}}));
    const PathBarRow search{PathBarRow::Kind::searchInside, {}, {}, QStringLiteral("x")};
    EXPECT_EQ(search.id(), QStringLiteral("search-inside"));
}

TEST(OpenInCatalogueTest, StartsWithAnArgumentListAndAWorkingFolder)
{
    const auto app = installed(QStringLiteral("kitty"));
    // The path holds blanks and a semicolon to show that it stays one argument in a list. Nothing
    // splits it or reads it as shell text.
    const auto launch = OpenInCatalogue::launchFor(app, QStringLiteral("/tmp/a b; rm -rf x"), true);
    EXPECT_EQ(launch.program, QStringLiteral("/opt/bin/kitty"));
    EXPECT_EQ(launch.arguments, (QStringList{"--directory", "/tmp/a b; rm -rf x"}));
    EXPECT_EQ(launch.workingFolder, QStringLiteral("/tmp/a b; rm -rf x"));
    const auto editor = OpenInCatalogue::launchFor(installed(QStringLiteral("code")), QStringLiteral("/p/$(x).txt"), false);
    // For a file the editor gets the full path as its only argument, and the working folder is the
    // file's parent, "/p".
    EXPECT_EQ(editor.arguments, QStringList{QStringLiteral("/p/$(x).txt")});
    EXPECT_EQ(editor.workingFolder, QStringLiteral("/p"));
    // The preferred id wins over list order: "codium" comes before "code" here, yet "code" is
    // chosen.
    EXPECT_EQ(OpenInCatalogue::choose(OpenInCatalogue::Role::editor, {app, installed(QStringLiteral("codium")),
                                                                      installed(QStringLiteral("code"))},
                                      QStringLiteral("code"))
                  ->app.id,
              QStringLiteral("code"));
    QString error;
    // A program that cannot be started gives false and fills in the error text.
    EXPECT_FALSE(OpenInCatalogue::start({QStringLiteral("/nonexistent/program"), {}, QStringLiteral("/")}, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(OpenInCatalogueTest, FindsOnlyExecutablesInAbsoluteFolders)
{
    TempHome home;
    const QString bin = home.folder(QStringLiteral("bin"));
    QFile::setPermissions(home.file(QStringLiteral("bin/kitty"), "#!/bin/sh\n"), QFile::ReadOwner | QFile::ExeOwner);
    home.file(QStringLiteral("bin/code")); // not executable
    // The relative "bin" is skipped, since its meaning would depend on the current working folder.
    // In the absolute one only "kitty" has the execute permission, so one app is found.
    const auto found = OpenInCatalogue::findInstalled({QStringLiteral("bin"), bin});
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().app.id, QStringLiteral("kitty"));
    EXPECT_EQ(found.first().program, bin + QStringLiteral("/kitty"));
}

class PathFieldTest : public PathCommandTest {
protected:
    // The spy is attached before isWorking is read, so a signal sent in between is not lost. When
    // the wait times out, the assertion leaves only this helper and the calling test continues
    // with its failure recorded.
    void settle(PathField &field)
    {
        QSignalSpy rows(&field, &PathField::rowsChanged);
        if (field.isWorking()) {
            ASSERT_TRUE(rows.wait(5000));
        }
    }
};

TEST_F(PathFieldTest, ReturnPrefersAnExistingPathThenAnExactCommandThenExplains)
{
    PathField field;
    field.setContext(projects, false);
    field.setApps(apps, terminal);

    // "src" is an existing folder and no command, so Return opens it, and returnRow points to the
    // row that does the same.
    field.setText(QStringLiteral("src"));
    settle(field);
    EXPECT_EQ(field.returnAction()->kind, ReturnAction::Kind::open);
    EXPECT_EQ(field.returnRow(), 0);

    field.setText(QStringLiteral("code nosuch"));
    settle(field);
    EXPECT_EQ(field.returnAction()->kind, ReturnAction::Kind::refuse);
    // No row performs a refusal, so there is none to mark.
    EXPECT_EQ(field.returnRow(), std::nullopt);

    field.setText(QStringLiteral("terminal"));
    settle(field);
    EXPECT_EQ(field.returnAction()->kind, ReturnAction::Kind::run);

    field.setText(QStringLiteral("nothere/x"));
    settle(field);
    const auto explain = field.returnAction();
    EXPECT_EQ(explain->kind, ReturnAction::Kind::explain);
    // The explanation names the first part that is missing, "nothere", and not the last one, "x".
    EXPECT_EQ(explain->failure.missingName, QStringLiteral("nothere"));

    field.setText(QStringLiteral("   "));
    settle(field);
    EXPECT_EQ(field.returnAction()->kind, ReturnAction::Kind::close);
}

TEST_F(PathFieldTest, ArrowsWrapAndPickATabCompletes)
{
    home.folder(QStringLiteral("Projects/srcB"));
    PathField field;
    field.setContext(projects, false);
    field.setApps(apps, terminal);
    field.setText(QStringLiteral("s"));
    settle(field);
    ASSERT_EQ(field.rows().size(), 2);
    // Nothing is highlighted yet, so moving up starts at the last row, index 1 of 2. Moving down
    // from there wraps to 0.
    field.moveHighlight(-1);
    EXPECT_EQ(field.highlighted(), 1);
    EXPECT_TRUE(field.picked());
    EXPECT_EQ(field.returnAction()->path, projects + QStringLiteral("/srcB"));
    field.moveHighlight(1);
    EXPECT_EQ(field.highlighted(), 0);
    field.completeHighlighted();
    // The next check expects the path written with a tilde, which holds only if the process takes
    // the temporary folder as its home.
    ASSERT_EQ(QDir::homePath(), home.path());
    // A completed folder ends in a slash, so the text is ready for a name inside it.
    EXPECT_EQ(field.text(), QStringLiteral("~/Projects/src/"));
    settle(field);

    field.setText(QStringLiteral("zz"));
    settle(field);
    ASSERT_TRUE(field.rows().isEmpty());
    field.moveHighlight(1); // no rows: nothing moves
    EXPECT_FALSE(field.picked());

    field.setText(QStringLiteral("codium"));
    settle(field);
    field.completeHighlighted();
    // Completing a command adds the argument "." in place of a path, which stands for the current
    // folder.
    EXPECT_EQ(field.text(), QStringLiteral("codium ."));
}

TEST_F(PathFieldTest, ReturnWhileWorkingActsOnceTheTextIsKnown)
{
    PathField field;
    field.setContext(projects, false);
    QSignalSpy go(&field, &PathField::goRequested);
    field.setText(QStringLiteral("src"));
    // Return is pressed before the lookup has finished, so the request is held until the text is
    // resolved. The check below accepts a signal sent at once as well as one that has to be waited
    // for.
    field.go();
    ASSERT_TRUE(go.count() == 1 || go.wait(5000));
    EXPECT_EQ(go.first().first().value<ReturnAction>().path, projects + QStringLiteral("/src"));
}

TEST(PathFieldStart, HomeIsWrittenAsTilde)
{
    EXPECT_EQ(PathField::startText(QStringLiteral("/home/me"), QStringLiteral("/home/me")), QStringLiteral("~/"));
    EXPECT_EQ(PathField::startText(QStringLiteral("/home/me/Docs"), QStringLiteral("/home/me")), QStringLiteral("~/Docs/"));
    EXPECT_EQ(PathField::startText(QStringLiteral("/"), QStringLiteral("/home/me")), QStringLiteral("//"));
    // "/home/meat" starts with the same letters as "/home/me" but is not inside it. The home has
    // to match up to a slash before it may become a tilde.
    EXPECT_EQ(PathField::startText(QStringLiteral("/home/meat"), QStringLiteral("/home/me")), QStringLiteral("/home/meat/"));
}

}

TEST_F(PathFieldTest, ABareNameAddsTheFoldersOfThatNameThenASearchInsideRow)
{
    // Declared first so that it outlives everything using it. The guard below runs on every way
    // out, including a failed assertion, and it clears the search before the list captured by that
    // search is destroyed.
    ManualClock clock;
    Clock::setShared(&clock);
    // Keeps a request together with its callback, so the test can answer when it chooses, even
    // after the text has changed.
    struct Asked {
        QString name;
        QSet<QString> excluded;
        std::function<void(const QStringList &)> done;
    };
    QList<Asked> asked;
    PathField::setNamedSearch([&](const QString &name, const QSet<QString> &excluded,
                                  std::function<void(const QStringList &)> done) { asked.append({name, excluded, done}); });
    const auto restore = qScopeGuard([] {
        PathField::setNamedSearch({});
        Clock::setShared(nullptr);
    });
    PathField field;
    field.setContext(projects, false);

    field.setText(QStringLiteral("  src\t"));
    settle(field);
    ASSERT_EQ(field.rows().size(), 1);
    // Two steps of 0.1 find the pause: the first is too short, and with 0.2 in total the search is
    // asked once. The name arrives without the blanks and the tab around it.
    clock.advance(0.1);
    EXPECT_TRUE(asked.isEmpty()); // typing has not paused long enough
    clock.advance(0.1);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().name, QStringLiteral("src"));
    EXPECT_EQ(asked.first().excluded, QSet<QString>{projects + QStringLiteral("/src")}); // already a path row
    asked.first().done({QStringLiteral("/srv/src"), QStringLiteral("/opt/src")});
    // Four rows: the path row, the two folders found in the order they were answered, and the
    // search inside row last.
    ASSERT_EQ(field.rows().size(), 4);
    EXPECT_EQ(field.rows().at(1).id(), QStringLiteral("named:/srv/src"));
    EXPECT_EQ(field.rows().at(2).id(), QStringLiteral("named:/opt/src"));
    EXPECT_EQ(field.rows().at(3).kind, PathBarRow::Kind::searchInside);
    EXPECT_EQ(field.rows().at(3).words, QStringLiteral("src"));
    EXPECT_EQ(field.returnAction()->kind, ReturnAction::Kind::open); // a path that exists still wins
    // Moving up with nothing highlighted lands on the last row, so Return now performs the search
    // instead of opening the path.
    field.moveHighlight(-1);
    EXPECT_EQ(field.returnAction()->kind, ReturnAction::Kind::search);

    // An answer for a text that changed meanwhile is dropped.
    field.setText(QStringLiteral("zzq"));
    settle(field);
    clock.advance(0.2);
    ASSERT_EQ(asked.size(), 2);
    field.setText(QStringLiteral("zzqx"));
    settle(field);
    asked.at(1).done({QStringLiteral("/old/zzq")});
    EXPECT_TRUE(field.rows().isEmpty());

    // Paths are not names: nothing is searched.
    for (const char *text : {"~/Docs", "./src", "src/", "   "}) {
        field.setText(QString::fromUtf8(text));
        settle(field);
        clock.advance(0.2);
    }
    EXPECT_EQ(asked.size(), 2); // "zzqx" was overtaken before typing paused
}
