#include "AgentsFixture.h"
#include "support/WithoutPermissionBypass.h"

#include "tools/agents/AgentConfig.h"
#include "tools/agents/MCPAdd.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using Kind = MCPAdd::Plan::Kind;

using AgentsFixture::local;
using AgentsFixture::remote;

TEST(MCPPlans, EachAgentOnAnEmptyHome)
{
    TempHome home;
    const QString h = home.path();
    const MCPServer playwright = local("playwright", "npx", {"-y", "@playwright/mcp@latest"});
    struct Case { AgentKind agent; Kind kind; const char *file; } cases[] = {
        {AgentKind::claude, Kind::command, ""},
        {AgentKind::codex, Kind::write, "/.codex/config.toml"},
        {AgentKind::cursor, Kind::write, "/.cursor/mcp.json"},
        {AgentKind::gemini, Kind::write, "/.gemini/settings.json"},
        {AgentKind::copilot, Kind::cannot, ""},
        {AgentKind::antigravity, Kind::write, "/.gemini/config/mcp_config.json"},
        {AgentKind::opencode, Kind::write, "/.config/opencode/opencode.json"},
    };
    for (const Case &c : cases) {
        const MCPAdd::Plan plan = MCPAdd::plan(playwright, c.agent, h);
        EXPECT_EQ(plan.kind, c.kind) << Agents::rawValue(c.agent).toStdString();
        if (c.kind == Kind::write) {
            EXPECT_EQ(plan.file, h + c.file);
            EXPECT_FALSE(plan.before) << "a missing file";
        }
    }
    EXPECT_EQ(MCPAdd::plan(playwright, AgentKind::claude, h).text,
              "claude mcp add --scope user playwright -- npx -y @playwright/mcp@latest");
    EXPECT_EQ(MCPAdd::plan(playwright, AgentKind::codex, h).text,
              "[mcp_servers.playwright]\ncommand = \"npx\"\nargs = [\"-y\", \"@playwright/mcp@latest\"]\n");
    EXPECT_EQ(MCPAdd::plan(playwright, AgentKind::cursor, h).text,
              "{\n  \"mcpServers\" : {\n    \"playwright\" : {\n      \"args\" : [\n        \"-y\",\n        "
              "\"@playwright/mcp@latest\"\n      ],\n      \"command\" : \"npx\"\n    }\n  }\n}\n");
    const QJsonObject opencode = QJsonDocument::fromJson(MCPAdd::plan(playwright, AgentKind::opencode, h).text.toUtf8()).object();
    EXPECT_TRUE(opencode.contains("$schema"));
    EXPECT_TRUE(opencode["mcp"].toObject()["servers"].toObject().contains("playwright"));
}

TEST(MCPPlans, AddressesQuotingAndNames)
{
    TempHome home;
    const QString h = home.path();
    const MCPServer sse = remote("events", "https://x.dev/sse");
    EXPECT_EQ(MCPAdd::plan(sse, AgentKind::claude, h).text, "claude mcp add --scope user --transport sse events https://x.dev/sse");
    EXPECT_TRUE(MCPAdd::plan(sse, AgentKind::gemini, h).added.contains("\"url\" : "));
    EXPECT_TRUE(MCPAdd::plan(remote("r", "https://x.dev/mcp"), AgentKind::gemini, h).added.contains("\"httpUrl\""));
    EXPECT_TRUE(MCPAdd::plan(sse, AgentKind::antigravity, h).added.contains("\"serverUrl\""));
    const MCPServer spaced = local("my tools", "run", {"it's"});
    EXPECT_EQ(MCPAdd::plan(spaced, AgentKind::claude, h).text, "claude mcp add --scope user 'my tools' -- run 'it'\\''s'");
    EXPECT_TRUE(MCPAdd::plan(spaced, AgentKind::codex, h).text.startsWith("[mcp_servers.\"my tools\"]\n"));
    const MCPServer dotted = local("docs.v2", "npx", {});
    EXPECT_TRUE(MCPAdd::plan(dotted, AgentKind::codex, h).text.startsWith("[mcp_servers.\"docs.v2\"]\n"));
    const MCPServer option = local("-y", "npx", {});
    for (AgentKind agent : Agents::allAgents())
        EXPECT_EQ(MCPAdd::plan(option, agent, h).kind, Kind::cannot) << "a name that is an option of the pasted line";
    const MCPServer control = local("c", "run", {"a\nb\x01"});
    const MCPAdd::Plan codex = MCPAdd::plan(control, AgentKind::codex, h);
    ASSERT_EQ(codex.kind, Kind::write);
    EXPECT_TRUE(codex.text.contains("\"a\\nb\\u0001\""));
}

TEST(MCPPlans, ExistingFilesAlreadyCannotAndKeptBytes)
{
    TempHome home;
    const QString h = home.path();
    const MCPServer s = local("docs", "npx", {"docs"});
    // Codex: a file without a final line feed, a CRLF file, a dotted name already there, invalid TOML, not UTF-8.
    home.file(".codex/config.toml", "model = \"o3\"");
    EXPECT_EQ(MCPAdd::plan(s, AgentKind::codex, h).text, "model = \"o3\"\n\n[mcp_servers.docs]\ncommand = \"npx\"\nargs = [\"docs\"]\n");
    home.file(".codex/config.toml", "[mcp_servers.docs]\r\ncommand = \"x\"\r\n");
    EXPECT_EQ(MCPAdd::plan(s, AgentKind::codex, h).kind, Kind::already) << "the line reader misses CRLF; the TOML reader does not";
    home.file(".codex/config.toml", "[mcp_servers]\n\"docs.v2\" = { command = \"x\" }\n");
    EXPECT_EQ(MCPAdd::plan(local("docs.v2", "npx", {}), AgentKind::codex, h).kind, Kind::already);
    home.file(".codex/config.toml", "[broken\n");
    EXPECT_EQ(MCPAdd::plan(s, AgentKind::codex, h).kind, Kind::cannot);
    home.file(".codex/config.toml", "name = \"caf\xe9\"\n");
    EXPECT_EQ(MCPAdd::plan(s, AgentKind::codex, h).kind, Kind::cannot) << "not UTF-8: never replaced by the table alone";
    // Claude Code: a server its own file names already is already; its file is only read.
    home.file(".claude.json", R"({"projects": {"/x": {"mcpServers": {"other": {}}}}, "mcpServers": {"docs": {"command": "npx"}}})");
    EXPECT_EQ(MCPAdd::plan(s, AgentKind::claude, h).kind, Kind::already);
    EXPECT_EQ(MCPAdd::plan(local("other", "x", {}), AgentKind::claude, h).kind, Kind::command);
    // JSON: comments give cannot (before already), other members stay, numbers keep their text.
    home.file(".cursor/mcp.json", "{ // mine\n \"mcpServers\": {\"docs\": {}}}");
    const MCPAdd::Plan commented = MCPAdd::plan(s, AgentKind::cursor, h);
    EXPECT_EQ(commented.kind, Kind::cannot);
    EXPECT_TRUE(commented.text.endsWith(commented.text.section('\n', 1))) << "ends with the member to paste";
    home.file(".gemini/settings.json", "{\"theme\": \"dark\", \"ratio\": 1.50, \"big\": 12345678901234567890}");
    const MCPAdd::Plan gemini = MCPAdd::plan(s, AgentKind::gemini, h);
    ASSERT_EQ(gemini.kind, Kind::write);
    EXPECT_EQ(gemini.before, AgentsFixture::bytesOf(h + "/.gemini/settings.json"));
    EXPECT_EQ(gemini.text, "{\"theme\": \"dark\", \"ratio\": 1.50, \"big\": 12345678901234567890, "
                           "\"mcpServers\": {\"docs\": {\"args\": [\"docs\"], \"command\": \"npx\"}}}");
    // OpenCode: a JSONC file that already names it is already; one that doesn't is cannot.
    home.file(".config/opencode/opencode.jsonc", "{ // c\n \"mcp\": {\"docs\": {\"type\": \"local\", \"command\": [\"x\"]}}}");
    EXPECT_EQ(MCPAdd::plan(s, AgentKind::opencode, h).kind, Kind::already);
    const MCPAdd::Plan other = MCPAdd::plan(local("other", "y", {}), AgentKind::opencode, h);
    EXPECT_EQ(other.kind, Kind::cannot);
    EXPECT_TRUE(other.text.contains("\"mcp\"")) << other.text.toStdString();
}

// A file Quendo can't read as JSON is left as it is; comments are named only when the text
// is JSON without them, not for a file that is no JSON at all (a link to /etc/passwd).
TEST(MCPPlans, ARefusedFileIsSaidToHoldCommentsOnlyWhenItDoes)
{
    TempHome home;
    const QString h = home.path();
    const MCPServer s = local("docs", "npx", {"docs"});
    const struct {
        const char *text;
        bool comments;
    } cases[] = {
        {"{ // mine\n \"mcpServers\": {}}", true},
        {"{\"mcpServers\": {},}", true},
        {"root:x:0:0:root:/root:/bin/bash\n", false},
        {"[1, 2]", false},
    };
    for (const auto &c : cases) {
        home.file(".cursor/mcp.json", c.text);
        const MCPAdd::Plan plan = MCPAdd::plan(s, AgentKind::cursor, h);
        EXPECT_EQ(plan.kind, Kind::cannot) << c.text;
        EXPECT_EQ(plan.text.contains("comments"), c.comments) << plan.text.toStdString();
        EXPECT_TRUE(plan.text.contains("~/.cursor/mcp.json")) << plan.text.toStdString();
    }
}

TEST(MCPPlans, AFileThatExistsButCantBeReadIsNeverTakenAsNew)
{
    TempHome home;
    const QString h = home.path();
    const QString file = home.file(".cursor/mcp.json", "{}");
    QFile::setPermissions(file, QFileDevice::Permissions());
    WithoutPermissionBypass asUser;
    if (AgentConfig::readBytes(file))
        GTEST_SKIP() << "running with a permission bypass";
    const MCPAdd::Plan plan = MCPAdd::plan(local("docs", "npx", {}), AgentKind::cursor, h);
    EXPECT_EQ(plan.kind, Kind::cannot);
    EXPECT_TRUE(plan.text.contains("~/.cursor/mcp.json"));
}

TEST(MCPPlans, AnAddWritesOnlyTheNewServerAndKeepsTheFilesOrderAndSpacing)
{
    TempHome home;
    const QString h = home.path();
    const MCPServer s = local("docs", "npx", {"docs"});
    struct Case { const char *name; QByteArray before; QByteArray after; const char *colon; } cases[] = {
        {"one line, no spaces, the servers' object empty",
         R"({"unknownKey":1,"mcpServers":{}})",
         R"({"unknownKey":1,"mcpServers":{"docs":{"args":["docs"],"command":"npx"}}})", ":"},
        {"four spaces, a server there",
         "{\n    \"theme\": \"dark\",\n    \"mcpServers\": {\n        \"git\": {\"command\": \"uvx\"}\n    },\n    \"zoom\": 2\n}\n",
         "{\n    \"theme\": \"dark\",\n    \"mcpServers\": {\n        \"git\": {\"command\": \"uvx\"},\n"
         "        \"docs\": {\n            \"args\": [\n                \"docs\"\n            ],\n"
         "            \"command\": \"npx\"\n        }\n    },\n    \"zoom\": 2\n}\n", ": "},
        {"no servers' object yet, tabs and CRLF",
         "{\r\n\t\"zoom\" : 2,\r\n\t\"theme\" : \"dark\"\r\n}",
         "{\r\n\t\"zoom\" : 2,\r\n\t\"theme\" : \"dark\",\r\n\t\"mcpServers\" : {\r\n\t\t\"docs\" : {\r\n"
         "\t\t\t\"args\" : [\r\n\t\t\t\t\"docs\"\r\n\t\t\t],\r\n\t\t\t\"command\" : \"npx\"\r\n\t\t}\r\n\t}\r\n}", " : "},
        {"four spaces, the servers' object empty",
         "{\n    \"theme\": \"dark\",\n    \"mcpServers\": {}\n}\n",
         "{\n    \"theme\": \"dark\",\n    \"mcpServers\": {\n        \"docs\": {\n            \"args\": [\n"
         "                \"docs\"\n            ],\n            \"command\": \"npx\"\n        }\n    }\n}\n", ": "},
        {"an empty servers' object on lines of its own",
         "{\n  \"mcpServers\": {}\n}\n",
         "{\n  \"mcpServers\": {\n    \"docs\": {\n      \"args\": [\n        \"docs\"\n      ],\n      \"command\": \"npx\"\n"
         "    }\n  }\n}\n", ": "},
    };
    for (const Case &c : cases) {
        home.file(".cursor/mcp.json", c.before);
        const MCPAdd::Plan plan = MCPAdd::plan(s, AgentKind::cursor, h);
        ASSERT_EQ(plan.kind, Kind::write) << c.name;
        EXPECT_EQ(plan.text.toUtf8(), c.after) << c.name << "\n" << plan.text.toStdString();
        EXPECT_FALSE(QJsonDocument::fromJson(plan.text.toUtf8()).isNull()) << c.name;
        // The sheet shows what goes in as the file will hold it.
        EXPECT_TRUE(plan.added.contains(QStringLiteral("\"command\"") + QLatin1String(c.colon) + QStringLiteral("\"npx\"")))
            << c.name << "\n" << plan.added.toStdString();
        EXPECT_TRUE(plan.text.contains(plan.added.section(QLatin1Char('\n'), 1, 1).trimmed())) << c.name;
    }
    // OpenCode's servers under "mcp" › "servers", in its own spacing too.
    home.file(".config/opencode/opencode.json", "{\n  \"model\": \"x\",\n  \"mcp\": {\n    \"servers\": {}\n  }\n}\n");
    const MCPAdd::Plan opencode = MCPAdd::plan(s, AgentKind::opencode, h);
    ASSERT_EQ(opencode.kind, Kind::write);
    EXPECT_TRUE(opencode.text.startsWith("{\n  \"model\": \"x\",\n  \"mcp\": {\n    \"servers\": {\n      \"docs\": {"))
        << opencode.text.toStdString();
}
