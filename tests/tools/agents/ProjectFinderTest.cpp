#include "AgentsFixture.h"

#include "tools/agents/AgentsModel.h"
#include "tools/agents/ProjectFinder.h"

#include <QDir>

#include <gtest/gtest.h>

TEST(ProjectFinding, DepthSkippedFoldersLinkLoopsAndTheHome)
{
    TempHome home;
    const QString h = home.path();
    home.file("work/rootproject-holder/readme.txt");
    home.file("work/team/app/CLAUDE.md");                 // depth 2: found
    home.file("work/team/app/inner/AGENTS.md");           // inside a project: not searched
    home.file("work/a/b/c/CLAUDE.md");                    // depth 3: not found
    home.file("work/node_modules/x/AGENTS.md");
    home.file("work/Library/y/AGENTS.md");
    home.file("work/.hidden/AGENTS.md");
    home.file("work/Tool.app/AGENTS.md");
    home.file("work/app10/GEMINI.md");
    home.file("work/app2/.gemini/settings.json");
    home.link("work/loop/again", h + "/work/loop");     // a link loop
    home.folder(".claude");                               // the home's own marker
    home.file("top/AGENTS.md");                           // a root that is a project
    home.file("top/sub/CLAUDE.md");
    const QStringList found = ProjectFinder::findProjects({h + "/work", h + "/top", h, h + "/missing"}, {}, {}, h, {});
    EXPECT_EQ(found, QStringList({h + "/work/app2", h + "/work/app10", h + "/work/team/app", h + "/top"}));
    EXPECT_FALSE(found.contains(h));
}

TEST(ProjectFinding, ClaudesListIsFilteredAndAddedFoldersAreNot)
{
    TempHome home;
    const QString h = home.path();
    const QString hiddenUnderHome = home.folder(".cache/proj");
    const QString plain = home.folder("plain");
    const QString library = home.folder("Library/thing");
    const QString again = home.file("code/repo/CLAUDE.md");
    const QString excluded = home.folder("scratch/proj");
    const QStringList claude{hiddenUnderHome, plain, library, h + "/code/repo", excluded, "relative/path"};
    const QStringList found = ProjectFinder::findProjects({h + "/code"}, claude, {hiddenUnderHome, h}, h, {h + "/scratch/"});
    EXPECT_EQ(found, QStringList({h + "/code/repo", plain, hiddenUnderHome}))
        << "listed once, at its first discovery; an added folder needs no marker; the home never";
    Q_UNUSED(again);
}

TEST(ProjectFinding, SetupFilesInOrderWithFoldersContainedAndLinksInside)
{
    TempHome home;
    const QString p = home.folder("proj");
    home.file("proj/CLAUDE.md");
    home.file("proj/.claude/commands/review.md");
    home.file("proj/.claude/commands/NOTES.MD");
    home.file("proj/.claude/commands/list.txt");
    home.file("proj/.claude/commands/.hidden.md");
    home.file("outside/secret.md");
    home.link("proj/.claude/commands/out.md", home.path("outside/secret.md"));
    home.link("proj/.claude/commands/alias.md", home.path("proj/.claude/commands/review.md"));
    home.link("proj/.claude/commands/loop", home.path("proj/.claude/commands"));
    home.folder("proj/.claude/settings.json"); // a folder by that name is no set-up file
    EXPECT_EQ(ProjectFinder::setupFiles(AgentKind::claude, p, false),
              QStringList({"CLAUDE.md", ".claude/commands/NOTES.MD", ".claude/commands/review.md"}));
    home.file("proj/.gemini/commands/a.toml");
    home.file("proj/.gemini/commands/b.md");
    EXPECT_EQ(ProjectFinder::setupFiles(AgentKind::gemini, p, false), QStringList({".gemini/commands/a.toml"}));
}

// The scan reads a project's names once and skips paths whose first part isn't among them:
// it finds every agent's files and servers as the full look does, links at the top included.
TEST(ProjectFinding, TheFoldersNamesReadOnceFindWhatTheFullLookFinds)
{
    TempHome home;
    const QString p = home.folder("proj");
    home.file("proj/CLAUDE.md");
    home.file("proj/AGENTS.md");
    home.file("proj/.cursor/mcp.json", R"({"mcpServers":{"cur":{"command":"cur-not-here"}}})");
    home.file("elsewhere/gh/copilot-instructions.md");
    home.link("proj/.github", home.path("elsewhere/gh"));
    home.file("proj/.vscode/mcp.json", R"({"servers":{"vs":{"command":"vs-not-here"}}})");
    home.file("proj/.gemini/settings.json", R"({"mcpServers":{"gem":{"command":"gem-not-here"}}})");
    home.file("proj/.agents/rules/x.md");
    home.file("proj/opencode.jsonc", R"({"mcp":{"servers":{"oc":{"type":"local","command":["oc-not-here"]}}}})");
    home.link("proj/GEMINI.md", home.path("nowhere.md")); // a link that leads nowhere
    const std::optional<QSet<QString>> names = ProjectFinder::namesIn(p);
    ASSERT_TRUE(names);
    EXPECT_TRUE(names->contains(".github"));
    EXPECT_FALSE(ProjectFinder::namesIn(home.path("missing")));
    struct Case {
        AgentKind agent;
        QString expected;
    };
    for (const Case &c : {Case{AgentKind::claude, "CLAUDE.md"}, Case{AgentKind::codex, "AGENTS.md"},
                          Case{AgentKind::cursor, ".cursor/mcp.json"}, Case{AgentKind::gemini, ".gemini/settings.json"},
                          Case{AgentKind::copilot, ".github/copilot-instructions.md"}, Case{AgentKind::antigravity, ".agents/rules/x.md"},
                          Case{AgentKind::opencode, "opencode.jsonc"}}) {
        const QStringList quick = ProjectFinder::setupFiles(c.agent, p, false, names);
        EXPECT_EQ(quick, ProjectFinder::setupFiles(c.agent, p, false)) << Agents::name(c.agent).toStdString();
        EXPECT_TRUE(quick.contains(c.expected)) << Agents::name(c.agent).toStdString();
    }
    // Each agent's servers still come from its file.
    QStringList servers;
    for (const AgentSetup &setup : AgentsModel::setupsOf(p, false, std::nullopt))
        for (const MCPServer &server : setup.mcp)
            servers << server.name;
    servers.sort();
    EXPECT_EQ(servers, QStringList({"cur", "gem", "oc", "vs"}));
}
