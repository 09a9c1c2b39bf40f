/*
 * Pins down the fixed facts about the agents (names, commands, install pages, setup paths) and the
 * way records are read from JSON, counted, identified and shown. The tests compare plain values
 * and touch no files, so they need no fixture. Tables of cases drive the decoding and path tests,
 * and each failure prints the case it came from.
 */
#include "tools/agents/AgentKind.h"
#include "tools/agents/AgentRecords.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

TEST(AgentCatalogue, RawValuesAreExactAndTheOrderIsTheCatalogues)
{
    QStringList raw;
    for (AgentKind agent : Agents::allAgents())
        raw << Agents::rawValue(agent);
    // Compared as a list, so the order counts as much as the spelling; adding or moving an agent
    // means changing this line.
    EXPECT_EQ(raw, QStringList({"claude", "codex", "cursor", "gemini", "copilot", "antigravity", "opencode"}));
    for (AgentKind agent : Agents::allAgents())
        EXPECT_EQ(Agents::fromRawValue(Agents::rawValue(agent)), agent);
    // The lookup forgives neither a capital letter nor a trailing space.
    EXPECT_FALSE(Agents::fromRawValue("Claude"));
    EXPECT_FALSE(Agents::fromRawValue("claude "));
    EXPECT_EQ(Agents::command(AgentKind::cursor), "cursor-agent");
    EXPECT_EQ(Agents::command(AgentKind::antigravity), "agy");
    // A set drops duplicates, so a size of 7 proves that no two of the seven agents share a page.
    QSet<QString> pages;
    for (AgentKind agent : Agents::allAgents()) {
        EXPECT_EQ(Agents::installPage(agent).scheme(), "https") << Agents::rawValue(agent).toStdString();
        pages.insert(Agents::installPage(agent).toString());
    }
    EXPECT_EQ(pages.size(), 7);
}

// The second argument of setupPaths is true for the home and false for a project; the same agent
// gives different paths for each, as cursor shows with no folders at home and one in a project.
TEST(AgentCatalogue, SetupPathsOfTheHomeAndProjects)
{
    const Agents::SetupPaths copilotHome = Agents::setupPaths(AgentKind::copilot, true);
    EXPECT_TRUE(copilotHome.files.isEmpty());
    EXPECT_TRUE(copilotHome.folders.isEmpty());
    const Agents::SetupPaths cursorHome = Agents::setupPaths(AgentKind::cursor, true);
    EXPECT_EQ(cursorHome.files, QStringList{".cursor/mcp.json"});
    EXPECT_TRUE(cursorHome.folders.isEmpty());
    const Agents::SetupPaths cursor = Agents::setupPaths(AgentKind::cursor, false);
    ASSERT_EQ(cursor.folders.size(), 1);
    EXPECT_EQ(cursor.folders[0].extensions, QSet<QString>({"mdc", "md"}));
    EXPECT_TRUE(Agents::setupPaths(AgentKind::claude, false).files.contains(".claude/settings.local.json"));
    // The local settings file is both a setup file of a project and a personal one, while the
    // plain settings file beside it must not count as personal.
    EXPECT_TRUE(Agents::personalSetupFiles().contains(".claude/settings.local.json"));
    EXPECT_FALSE(Agents::personalSetupFiles().contains(".claude/settings.json"));
    EXPECT_FALSE(Agents::setupPaths(AgentKind::opencode, false).files.contains("AGENTS.md"));
}

namespace {
// One JSON value and the record expected from it; how is the text shown for the server.
struct DecodeCase {
    const char *name;
    const char *entry; // the member's JSON value
    const char *how;
    std::optional<QString> command;
    QStringList args;
    std::optional<QString> url;
};
}

TEST(AgentRecords, DecodingOneServerEntry)
{
    // A number among the arguments turns into text, 3000 to "3000". A URL wins over a command as
    // the shown text, yet both are kept. A url key that is present but null still ends the search,
    // so httpUrl is ignored and "npx" is shown. Values of the wrong type count as absent: a
    // command given as an array leaves the shown text empty, and args given as a string leaves no
    // arguments.
    const DecodeCase cases[] = {
        {"args with a number", R"({"command":"node","args":["a.js","--port",3000]})", "node a.js --port 3000", "node",
         {"a.js", "--port", "3000"}, std::nullopt},
        {"url and command", R"({"url":"https://x.dev/mcp","command":"node"})", "https://x.dev/mcp", "node", {}, "https://x.dev/mcp"},
        {"httpUrl before serverUrl", R"({"httpUrl":"https://a","serverUrl":"https://b"})", "https://a", std::nullopt, {}, "https://a"},
        {"a null url decides", R"({"url":null,"httpUrl":"https://a","command":"npx"})", "npx", "npx", {}, std::nullopt},
        {"command array", R"({"command":["npx","x"]})", "", std::nullopt, {}, std::nullopt},
        {"a string value", R"("just text")", "", std::nullopt, {}, std::nullopt},
        {"args as a string", R"({"command":"uvx","args":"--x"})", "uvx", "uvx", {}, std::nullopt},
    };
    for (const DecodeCase &c : cases) {
        // Wrapping the value as member "s" lets a bare string be parsed as well, and gives decode
        // the name to look up.
        const QJsonObject map = QJsonDocument::fromJson(QByteArray("{\"s\":") + c.entry + "}").object();
        const MCPServer server = MCPServer::decode("s", map);
        EXPECT_EQ(server.name, "s") << c.name;
        EXPECT_EQ(server.how, c.how) << c.name;
        EXPECT_EQ(server.command, c.command) << c.name;
        EXPECT_EQ(server.args, c.args) << c.name;
        EXPECT_EQ(server.url, c.url) << c.name;
    }
}

TEST(AgentRecords, CountsSetupsAndIdentity)
{
    const MCPServer s{"git", "uvx git", "uvx", {"git"}, std::nullopt};
    const AgentProject project{"/p/app", false,
                               {{AgentKind::claude, {"CLAUDE.md", ".mcp.json"}, {s}}, {AgentKind::codex, {"AGENTS.md"}, {s}}}};
    // Files add up over the setups, 2 + 1 = 3. Servers do too: the same one listed under two
    // agents counts twice.
    EXPECT_EQ(project.fileCount(), 3);
    EXPECT_EQ(project.mcpCount(), 2);
    EXPECT_FALSE(project.setup(AgentKind::cursor));
    // The identity comes from the cleaned path, so a trailing "/." does not make a second project.
    EXPECT_EQ((AgentProject{"/p/app/.", false, {}}).id(), (AgentProject{"/p/app", false, {}}).id());
}

// "/home/meg/site" begins with the text "/home/me" but lies outside that folder, so it must stay
// as it is.
TEST(AgentRecords, HomeShortPathOnlyAtAFolderBoundary)
{
    struct Case { const char *path; const char *shown; } cases[] = {
        {"/home/me", "~"},
        {"/home/me/Projects/site", "~/Projects/site"},
        {"/home/meg/site", "/home/meg/site"},
        {"/srv/site", "/srv/site"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Agents::homeShortPath(c.path, "/home/me"), c.shown) << c.path;
}
