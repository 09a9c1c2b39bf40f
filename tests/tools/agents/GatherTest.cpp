#include "AgentsFixture.h"

#include "tools/agents/MCPEntry.h"
#include "tools/agents/Secrets.h"

#include <gtest/gtest.h>

using AgentsFixture::local;

namespace {
AgentProject place(const QString &folder, bool isHome, QList<AgentSetup> setups) { return {folder, isHome, setups}; }
const auto nothingFound = [](const QString &) { return false; };
const auto allFound = [](const QString &) { return true; };
}

TEST(MCPGather, UsersPlacesProjectsAndOrder)
{
    const MCPServer playwright = local("playwright", "npx", {"-y", "@playwright/mcp@latest"});
    const AgentProject home = place("/h", true, {{AgentKind::claude, {}, {playwright}}, {AgentKind::cursor, {}, {local("tool10", "t")}}});
    const QList<AgentProject> projects{
        place("/p/b", false, {{AgentKind::cursor, {}, {playwright, local("tool10", "t")}}}),
        place("/p/a", false, {{AgentKind::cursor, {}, {local("tool10", "t"), local("GitHub", "gh")}},
                              {AgentKind::codex, {}, {local("playwright", "other"), local("git", "g"), local("tool9", "t")}}}),
    };
    const QList<MCPEntry> entries = MCPEntry::gather(home, projects, allFound);
    QStringList names;
    for (const MCPEntry &e : entries)
        names << e.server.name;
    EXPECT_EQ(names, QStringList({"git", "GitHub", "playwright", "playwright", "tool9", "tool10"}));
    const MCPEntry &shared = entries[2];
    EXPECT_EQ(shared.server.how, playwright.how) << "the same name with another command is a second entry, after";
    EXPECT_EQ(shared.users.at(AgentKind::claude), MCPPlace::computer);
    EXPECT_EQ(shared.users.at(AgentKind::cursor), MCPPlace::project);
    EXPECT_EQ(shared.places.size(), 2);
    EXPECT_EQ(shared.places.first(), Agents::yourComputer());
    const MCPEntry &tool10 = entries[5];
    EXPECT_EQ(tool10.users.at(AgentKind::cursor), MCPPlace::computer);
    EXPECT_EQ(tool10.projects.at(AgentKind::cursor), QStringList({"b", "a"}));
    EXPECT_EQ(tool10.places, QStringList({Agents::yourComputer(), "a", "b"}));
    EXPECT_TRUE(entries[0].onlyInProjects()) << "git is only in project a's files";
    EXPECT_EQ(entries[0].sourceFolders, QStringList{"/p/a"});

    const QList<MCPEntry> onHome = MCPEntry::forProject(home, std::nullopt, allFound);
    for (const MCPEntry &e : onHome)
        for (const auto &[agent, where] : e.users)
            EXPECT_EQ(where, MCPPlace::computer);
    EXPECT_EQ(MCPEntry::forProject(projects[1], home, allFound).size(), 6) << "the home's servers beside the project's";
}

TEST(MCPGather, MissingProgramsAppsAndShortText)
{
    struct Case { MCPServer server; std::optional<QString> missing; std::optional<QString> app; const char *shortText; } cases[] = {
        {local("a", "npx", {"-y", "@playwright/mcp@latest"}), "npx", std::nullopt, "npx -y @playwright/mcp@latest"},
        {local("b", "./bin/server"), std::nullopt, std::nullopt, "server"},
        {local("c", "node_modules/.bin/server"), std::nullopt, std::nullopt, "server"},
        {local("d", "~/bin/tool"), "tool", std::nullopt, "tool"},
        {local("e", "/usr/local/bin/uvx", {"/home/x/tools/s.js", "--port", "3000"}), "uvx", std::nullopt, "uvx s.js --port 3000"},
        {MCPServer{"f", "https://x.dev/sse/", std::nullopt, {}, "https://x.dev/sse/"}, std::nullopt, std::nullopt, "x.dev/sse"},
        {local("g", "httpd-mcp"), std::nullopt, std::nullopt, "httpd-mcp"},
        {local("h", "/opt/Notes.app/Contents/helper"), "helper", "Notes", "helper"},
        {local("i", "run", {"/x/.app/y", "/x/A.APP/y"}), "run", std::nullopt, "run y y"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(MCPEntry::missingCommand(c.server, nothingFound), c.missing) << c.server.name.toStdString();
        EXPECT_EQ(MCPEntry::appName(c.server), c.app) << c.server.name.toStdString();
        EXPECT_EQ(MCPEntry::shortText(c.server), c.shortText) << c.server.name.toStdString();
    }
    EXPECT_EQ(Agents::orList({"Claude Code", "Codex", "Cursor"}), "Claude Code, Codex, or Cursor");
}

TEST(SecretMasking, ArgumentsAndAddresses)
{
    const QString m = QString::fromUtf16(Secrets::mask);
    struct Case { const char *line; QString shown; } cases[] = {
        {"npx server --api-key sk-123 --port 3000", QString("npx server --api-key %1 --port 3000").arg(m)},
        {"npx server --token=abc", QString("npx server --token=%1").arg(m)},
        {"env GITHUB_TOKEN=ghp_x run", QString("env GITHUB_TOKEN=%1 run").arg(m)},
        {"run --password hunter2", QString("run --password %1").arg(m)},
        {"https://user:pw@x.dev/mcp?auth_token=abc&mode=1", QString("https://%1@x.dev/mcp?auth_token=%1&mode=1").arg(m)},
        {"https://x.dev/mcp?apikey=k#frag", QString("https://x.dev/mcp?apikey=%1#frag").arg(m)},
        {"uvx mcp-server-git --repository /code/keyboard", "uvx mcp-server-git --repository /code/keyboard"},
        {"run --db=postgres://me:secret@db/app", QString("run --db=postgres://%1@db/app").arg(m)},
        {"https://x.dev/sse?key=S30&sig=S31", QString("https://x.dev/sse?key=%1&sig=%1").arg(m)},
        {"https://x.blob.core.windows.net/c?sv=2022&sig=S32&se=2030", QString("https://x.blob.core.windows.net/c?sv=2022&sig=%1&se=2030").arg(m)},
        {"https://x.dev/a?X-Amz-Signature=S33", QString("https://x.dev/a?X-Amz-Signature=%1").arg(m)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Secrets::maskedLine(c.line), c.shown) << c.line;

    // Arguments as a configuration gives them, each whole (they may hold spaces).
    struct Words { QStringList words; QStringList shown; } argumentCases[] = {
        {{"--header", "Authorization: Bearer S1"}, {"--header", "Authorization: Bearer " + m}},
        {{"-H", "X-Api-Key: S2"}, {"-H", "X-Api-Key: " + m}},
        {{"-H", "X-Tenant: S3"}, {"-H", "X-Tenant: " + m}},
        {{"--headers", "Authorization:", "Bearer", "S4"}, {"--headers", "Authorization:", "Bearer", m}},
        {{"Authorization: Basic S5"}, {"Authorization: Basic " + m}},
        {{"--auth", "Bearer", "S6"}, {"--auth", "Bearer", m}},
        {{"Bearer S7"}, {"Bearer " + m}},
        {{"DB_PASS=S8", "SLACK_BOT_CREDENTIALS=S9"}, {"DB_PASS=" + m, "SLACK_BOT_CREDENTIALS=" + m}},
        {{"ghp_S10abcdef", "xoxb-S11", "AKIAABCDEFGHIJKL"}, {m, m, m}},
        {{"-H", "--verbose"}, {"-H", "--verbose"}},
        {{"--author", "Jane", "--passthrough", "x", "--bypass", "y"}, {"--author", "Jane", "--passthrough", "x", "--bypass", "y"}},
        // A header, JSON, a glued value or a connection string inside one argument.
        {{"--header=Authorization: Bearer S21"}, {"--header=Authorization: Bearer " + m}},
        {{"--header=X-Tenant: S22"}, {"--header=X-Tenant: " + m}},
        {{"--config", R"({"apiKey":"S23","region":"eu"})"}, {"--config", QString(R"({"apiKey":"%1","region":"eu"})").arg(m)}},
        {{"--config={\"token\": \"S24\"}"}, {QString("--config={\"token\": \"%1\"}").arg(m)}},
        {{"--env-json", R"({"OPENAI_API_KEY":"S25"})"}, {"--env-json", QString(R"({"OPENAI_API_KEY":"%1"})").arg(m)}},
        {{"-u", "admin", "-pS26"}, {"-u", "admin", "-p" + m}},
        {{"-p", "8080", "-p2222"}, {"-p", "8080", "-p2222"}},
        {{"--connection", "Server=tcp:db,1433;User ID=admin;Password=S27;"},
         {"--connection", QString("Server=tcp:db,1433;User ID=admin;Password=%1;").arg(m)}},
        {{"Data Source=x;Pwd=S28"}, {"Data Source=x;Pwd=" + m}},
        {{"DefaultEndpointsProtocol=https;AccountName=a;AccountKey=S29;EndpointSuffix=core.windows.net"},
         {QString("DefaultEndpointsProtocol=https;AccountName=a;AccountKey=%1;EndpointSuffix=core.windows.net").arg(m)}},
        {{"--signal", "TERM", "--design", "flat"}, {"--signal", "TERM", "--design", "flat"}},
    };
    for (const Words &c : argumentCases)
        EXPECT_EQ(Secrets::maskedWords(c.words), c.shown) << c.words.join(" | ").toStdString();

    // The joined line of a server shows its arguments masked, whatever their spaces.
    const MCPServer header{"h", "npx -y mcp-remote https://m.dev/sse --header Authorization: Bearer S12", "npx",
                           {"-y", "mcp-remote", "https://m.dev/sse", "--header", "Authorization: Bearer S12"}, std::nullopt};
    EXPECT_FALSE(Secrets::masked(header).how.contains("S12"));
    EXPECT_TRUE(Secrets::masked(header).how.contains("Authorization: Bearer " + m));
    EXPECT_FALSE(Secrets::maskedLine(header.how).contains("S12")) << "split at spaces, too";

    // Configuration texts, JSON and TOML.
    struct Text { const char *text; const char *secret; } texts[] = {
        {R"({"args": ["-y", "srv", "--header", "Authorization: Bearer S13"]})", "S13"},
        {R"({"env": {"DB_PASS": "S14", "SLACK_BOT_CREDENTIALS": "S15"}})", "S14"},
        {R"({"env": {"DB_PASS": "S14", "SLACK_BOT_CREDENTIALS": "S15"}})", "S15"},
        {R"({"headers": {"X-Api-Key": "S16"}})", "S16"},
        {"[mcp_servers.t.env]\nAPI_KEY = 'S17'\n", "S17"},
        {"[mcp_servers.t]\nargs = ['--header', 'Authorization: Bearer S18']\n", "S18"},
        {"[mcp_servers.t]\nhttp_headers = { \"X-Api-Key\" = \"S19\" }\n", "S19"},
        {R"({"url": "https://u:S20@x.dev/mcp"})", "S20"},
        {R"({"args": ["--config", "{\"apiKey\":\"S34\"}"]})", "S34"},
        {R"({"args": ["--header=Authorization: Bearer S35"]})", "S35"},
        {R"({"args": ["-pS36"]})", "S36"},
        {R"({"env": {"CONN_STR": "Server=x;Password=S37;"}})", "S37"},
        {R"({"url": "https://x.blob.core.windows.net/c?sv=1&sig=S38"})", "S38"},
        {"[mcp_servers.t]\nargs = ['--connection', 'Server=x;Password=S39']\n", "S39"},
    };
    for (const Text &c : texts) {
        EXPECT_FALSE(Secrets::maskedConfigText(c.text).contains(c.secret)) << c.text;
        EXPECT_TRUE(Secrets::holdsSecret(c.text)) << c.text;
    }
    // A flag's secret never spills onto the next member's name.
    EXPECT_EQ(Secrets::maskedConfigText(R"({"args": ["--token"], "name": "ok"})"), R"({"args": ["--token"], "name": "ok"})");

    const MCPServer server{"s", "npx s --api-key K1", "npx", {"s", "--api-key", "K1"}, std::nullopt};
    const MCPServer shown = Secrets::masked(server);
    EXPECT_FALSE(shown.how.contains("K1"));
    EXPECT_FALSE(shown.args.join(' ').contains("K1"));
    EXPECT_FALSE(MCPEntry::shortText(shown).contains("K1"));
    const QString config = "{\"env\": {\"OPENAI_API_KEY\": \"sk-abc\"}, \"args\": [\"--token\", \"t0k\"], \"name\": \"ok\"}";
    const QString masked = Secrets::maskedConfigText(config);
    EXPECT_FALSE(masked.contains("sk-abc"));
    EXPECT_FALSE(masked.contains("t0k"));
    EXPECT_TRUE(masked.contains("\"name\": \"ok\""));
    EXPECT_TRUE(Secrets::holdsSecret(config));
    EXPECT_FALSE(Secrets::holdsSecret("{\"theme\": \"dark\"}"));
}
