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
    EXPECT_EQ(shared.users.at(AgentKind::claude), MCPPlace::mac);
    EXPECT_EQ(shared.users.at(AgentKind::cursor), MCPPlace::project);
    EXPECT_EQ(shared.places.size(), 2);
    EXPECT_EQ(shared.places.first(), Agents::yourMac());
    const MCPEntry &tool10 = entries[5];
    EXPECT_EQ(tool10.users.at(AgentKind::cursor), MCPPlace::mac);
    EXPECT_EQ(tool10.projects.at(AgentKind::cursor), QStringList({"b", "a"}));
    EXPECT_EQ(tool10.places, QStringList({Agents::yourMac(), "a", "b"}));
    EXPECT_TRUE(entries[0].onlyInProjects()) << "git is only in project a's files";
    EXPECT_EQ(entries[0].sourceFolders, QStringList{"/p/a"});

    const QList<MCPEntry> onHome = MCPEntry::forProject(home, std::nullopt, allFound);
    for (const MCPEntry &e : onHome)
        for (const auto &[agent, where] : e.users)
            EXPECT_EQ(where, MCPPlace::mac);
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
    };
    for (const Case &c : cases)
        EXPECT_EQ(Secrets::maskedLine(c.line), c.shown) << c.line;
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
