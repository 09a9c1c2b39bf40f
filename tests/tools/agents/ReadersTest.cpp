#include "AgentsFixture.h"

#include "tools/agents/AgentConfig.h"

#include <QJsonDocument>

#include "tools/agents/MCPAdd.h"

#include <gtest/gtest.h>

namespace {
QStringList names(const QList<MCPServer> &servers)
{
    QStringList out;
    for (const MCPServer &s : servers)
        out << s.name;
    return out;
}
}

TEST(AgentReaders, CommentStrippingKeepsStringsAndDropsTrailingCommas)
{
    struct Case { const char *name; const char *in; bool parses; const char *value; } cases[] = {
        {"line comment after the last comma", "{\"a\": \"x//y\", // note\n}", true, "x//y"},
        {"block comment", "{/* c */\"a\": \"v\"}", true, "v"},
        {"escaped quote keeps the string open", "{\"a\": \"q\\\"//still\"}", true, "q\"//still"},
        {"trailing comma in an array", "{\"a\": \"v\", \"b\": [1, 2, ]}", true, "v"},
        {"unclosed block comment drops the rest", "{\"a\": \"v\" /* open", false, ""},
    };
    for (const Case &c : cases) {
        const QJsonDocument doc = QJsonDocument::fromJson(AgentConfig::strippingComments(QString::fromUtf8(c.in)).toUtf8());
        EXPECT_EQ(doc.isObject(), c.parses) << c.name;
        if (c.parses) {
            EXPECT_EQ(doc.object().value("a").toString(), c.value) << c.name;
        }
    }
}

TEST(AgentReaders, EachAgentsFilesInTheHomeAndAProject)
{
    TempHome home;
    const QString h = home.path();
    home.file(".cursor/mcp.json", R"({"mcpServers":{"b":{"command":"npx"},"a":{"url":"https://a.dev"}}})");
    home.file(".gemini/settings.json", R"({"mcpServers":{"g":{"httpUrl":"https://g.dev"}}})");
    home.file(".gemini/config/mcp_config.json", R"({"mcpServers":{"same":{"command":"one"}}})");
    home.file(".gemini/antigravity/mcp_config.json", R"({"mcpServers":{"same":{"command":"two"},"later":{"command":"x"}}})");
    home.file(".config/opencode/opencode.jsonc", "{\n // mine\n \"mcp\": {\"servers\": {\"oc\": {\"type\": \"local\", "
                                                  "\"command\": [\"bunx\", \"oc-mcp\"]},},\n \"x\": {\"command\": \"single\"}}}");
    home.file(".codex/config.toml", "[mcp_servers.docs]\ncommand = \"npx\"\nargs = [\"-y\", \"docs\"]\n"
                                    "[mcp_servers.docs.env]\nKEY = \"v\"\ncommand = \"ignored\"\n"
                                    "[mcp_servers.\"my tools\"]\nurl = \"https://t.dev\" # note\n");
    const QString project = home.folder("code/app");
    home.file("code/app/.mcp.json", R"({"mcpServers":{"p":{"command":"node","args":["s.js"]}}})");
    home.file("code/app/.cursor/mcp.json", "{\"mcpServers\":{\"c\":{\"command\":\"x\"},}}"); // a trailing comma: strict JSON fails
    home.file("code/app/.vscode/mcp.json", R"({"servers":{"v":{"command":"code-mcp"}}})");
    const QJsonObject claude = QJsonDocument::fromJson(
        QString(R"({"mcpServers":{"home":{"command":"h"}},"projects":{"%1":{"mcpServers":{"p":{"command":"other"}}},"%1/":{"mcpServers":{"no":{}}}}})")
            .arg(project).toUtf8()).object();

    EXPECT_EQ(names(AgentConfig::mcpServers(AgentKind::claude, h, true, claude)), QStringList{"home"});
    EXPECT_EQ(names(AgentConfig::mcpServers(AgentKind::claude, project, false, claude)), QStringList({"p", "p"}))
        << ".mcp.json first, then the home file's entry for exactly this path";
    EXPECT_EQ(names(AgentConfig::mcpServers(AgentKind::cursor, h, true, std::nullopt)), QStringList({"a", "b"}));
    EXPECT_TRUE(AgentConfig::mcpServers(AgentKind::cursor, project, false, std::nullopt).isEmpty()) << "strict JSON only";
    EXPECT_EQ(names(AgentConfig::mcpServers(AgentKind::gemini, h, true, std::nullopt)), QStringList{"g"});
    EXPECT_TRUE(AgentConfig::mcpServers(AgentKind::copilot, h, true, std::nullopt).isEmpty());
    EXPECT_EQ(names(AgentConfig::mcpServers(AgentKind::copilot, project, false, std::nullopt)), QStringList{"v"});
    const QList<MCPServer> antigravity = AgentConfig::mcpServers(AgentKind::antigravity, h, true, std::nullopt);
    ASSERT_EQ(names(antigravity), QStringList({"same", "later"}));
    EXPECT_EQ(antigravity[0].command, "one");
    const QList<MCPServer> opencode = AgentConfig::mcpServers(AgentKind::opencode, h, true, std::nullopt);
    ASSERT_EQ(names(opencode), QStringList{"oc"}) << "a single-string command is skipped";
    EXPECT_EQ(opencode[0].args, QStringList{"oc-mcp"});
    const QList<MCPServer> codex = AgentConfig::mcpServers(AgentKind::codex, h, true, std::nullopt);
    ASSERT_EQ(names(codex), QStringList({"docs", "my tools"}));
    EXPECT_EQ(codex[0].how, "npx -y docs") << "the sub-table's keys are not the server's";
    EXPECT_EQ(codex[1].url, "https://t.dev\" # note");
    EXPECT_TRUE(AgentConfig::mcpServers(AgentKind::codex, project, false, std::nullopt).isEmpty());
}

// Gemini CLI takes comments in its settings file: a server there is listed as Gemini sees it,
// while Cursor's file is still read strictly.
TEST(AgentReaders, GeminisSettingsWithCommentsStillListTheirServers)
{
    TempHome home;
    home.file(".gemini/settings.json", "{\n  // the theme\n  \"theme\": \"dark\",\n  /* servers */\n  \"mcpServers\": {\n"
                                       "    \"gem1\": {\"command\": \"gem-mcp\", \"args\": [\"--x\",],},\n  },\n}\n");
    const QList<MCPServer> gemini = AgentConfig::mcpServers(AgentKind::gemini, home.path(), true, std::nullopt);
    ASSERT_EQ(names(gemini), QStringList{"gem1"});
    EXPECT_EQ(gemini[0].command, "gem-mcp");
    EXPECT_EQ(gemini[0].args, QStringList{"--x"});
    home.file(".gemini/settings.json", "not JSON at all");
    EXPECT_TRUE(AgentConfig::mcpServers(AgentKind::gemini, home.path(), true, std::nullopt).isEmpty());
}

TEST(AgentReaders, CodexLineReadingCases)
{
    struct Case { const char *name; const char *text; QStringList servers; QStringList firstArgs; } cases[] = {
        {"args on one line", "[mcp_servers.a]\ncommand = 'x'\nargs = ['1', \"2\"]\n", {"a"}, {"1", "2"}},
        {"empty args", "[mcp_servers.a]\nargs = []\n", {"a"}, {}},
        {"args over several lines", "[mcp_servers.a]\nargs = [\n \"1\",\n]\n", {"a"}, {}},
        {"CRLF lines give no servers", "[mcp_servers.a]\r\ncommand = \"x\"\r\n", {}, {}},
        {"single quotes stay in a name", "[mcp_servers.'b']\n", {"'b'"}, {}},
        {"the mcp_servers table itself", "[mcp_servers]\n[[mcp_servers.c]]\n", {}, {}},
        {"two tables of one name", "[mcp_servers.d]\n[mcp_servers.d]\n", {"d", "d"}, {}},
        // A one-line list of strings is read as TOML reads it.
        {"a comma inside a string", "[mcp_servers.a]\nargs = [\"--connection\", \"Server=tcp:db,1433;Password=x;\"]\n", {"a"},
         {"--connection", "Server=tcp:db,1433;Password=x;"}},
        {"escaped quotes and backslashes", "[mcp_servers.a]\nargs = [\"--config\", \"{\\\"apiKey\\\":\\\"S\\\"}\", \"a\\\\b\"]\n",
         {"a"}, {"--config", "{\"apiKey\":\"S\"}", "a\\b"}},
        {"a literal string and a comment after the list", "[mcp_servers.a]\nargs = ['C:\\dir, x', \"\\u00e9\"] # two\n", {"a"},
         {"C:\\dir, x", "\u00e9"}},
        {"a list that is not strings is read at its commas", "[mcp_servers.a]\nargs = [1, \"2\"]\n", {"a"}, {"1", "2"}},
    };
    for (const Case &c : cases) {
        const QList<MCPServer> servers = AgentConfig::codexServersInText(QString::fromUtf8(c.text));
        EXPECT_EQ(names(servers), c.servers) << c.name;
        if (!servers.isEmpty()) {
            EXPECT_EQ(servers[0].args, c.firstArgs) << c.name;
        }
    }
}

// A server Quendo wrote to Codex's file reads back with the very arguments it was given.
TEST(AgentReaders, ACodexTableQuendoWroteReadsBackWhole)
{
    const QStringList args{"--config", "{\"apiKey\":\"S\"}", "Server=tcp:db,1433;", "back\\slash", "tab\there", "\u00e9t\u00e9"};
    MCPServer server;
    server.name = "argsecret";
    server.command = "server";
    server.args = args;
    const QList<MCPServer> read = AgentConfig::codexServersInText(MCPAdd::codexTable(server));
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0].command, "server");
    EXPECT_EQ(read[0].args, args);
}

TEST(AgentReaders, AClaudeFileWhoseTopIsAnArrayOrTooOddGivesNothing)
{
    TempHome home;
    home.file(".claude.json", "[1,2]");
    EXPECT_FALSE(AgentConfig::readStrictObject(home.path(".claude.json")));
    home.file("fifo-not-read.json", "{}");
    EXPECT_TRUE(AgentConfig::readStrictObject(home.path("fifo-not-read.json")));
    EXPECT_FALSE(AgentConfig::readStrictObject(home.path("missing.json")));
}

TEST(AgentReaders, OneTopLevelMemberOfALargeFile)
{
    struct Case { const char *name; const char *text; std::optional<QStringList> servers; } cases[] = {
        {"after a long history", R"({"projects": {"/a": {"h": ["{\"mcpServers\": 1}", "]}"]}}, "mcpServers": {"x": {}, "y": {}}})",
         QStringList({"x", "y"})},
        {"absent", R"({"projects": {}})", QStringList()},
        {"the top is an array", R"([{"mcpServers": {"x": {}}}])", std::nullopt},
        {"breaks off", R"({"projects": {"/a": [1, 2)", std::nullopt},
        {"a nested member of the name is not the top one", R"({"p": {"mcpServers": {"z": {}}}})", QStringList()},
    };
    for (const Case &c : cases) {
        const std::optional<QJsonValue> member = AgentConfig::topLevelMember(c.text, "mcpServers");
        if (!c.servers) {
            EXPECT_FALSE(member) << c.name;
            continue;
        }
        QStringList found;
        if (member)
            for (const MCPServer &s : AgentConfig::serverMap(*member))
                found << s.name;
        EXPECT_EQ(found, *c.servers) << c.name;
    }
}
