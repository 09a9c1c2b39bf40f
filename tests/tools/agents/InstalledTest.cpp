#include "AgentsFixture.h"

#include "tools/agents/AgentCommands.h"

#include <gtest/gtest.h>

TEST(InstalledAgents, SearchFoldersKeepTheirFirstPlace)
{
    const QStringList folders = AgentCommands::searchFolders("/h", "/usr/bin::/bin:/usr/bin:/usr/local/bin", {"22.3.0", "18.20.4"});
    EXPECT_EQ(folders.mid(0, 4), QStringList({"/usr/bin", "/bin", "/usr/local/bin", "/home/linuxbrew/.linuxbrew/bin"}));
    EXPECT_EQ(folders.count("/usr/local/bin"), 1);
    EXPECT_EQ(folders.mid(folders.size() - 2),
              QStringList({"/h/.nvm/versions/node/22.3.0/bin", "/h/.nvm/versions/node/18.20.4/bin"}));
}

TEST(InstalledAgents, StubExecutablesAreFoundByTheirCommandNames)
{
    TempHome home;
    const QString h = home.path();
    const QByteArray savedPath = qgetenv("PATH");
    const QString bin = home.folder("bin");
    qputenv("PATH", QFile::encodeName(bin));
    AgentsFixture::stub(home, "bin/claude");
    AgentsFixture::stub(home, ".local/bin/claude"); // later in the search: not taken
    AgentsFixture::stub(home, ".local/bin/cursor-agent");
    home.file(".local/bin/codex", "not executable");
    AgentsFixture::stub(home, ".nvm/versions/node/v9.0.0/bin/npx");
    AgentsFixture::stub(home, ".nvm/versions/node/v22.1.0/bin/gemini");
    home.link("bin/agy", h + "/.local/bin/cursor-agent");
    const QHash<AgentKind, QString> found = AgentCommands::findInstalled(h);
    qputenv("PATH", savedPath);
    EXPECT_EQ(found.value(AgentKind::claude), bin + "/claude");
    EXPECT_EQ(found.value(AgentKind::cursor), h + "/.local/bin/cursor-agent");
    EXPECT_EQ(found.value(AgentKind::gemini), h + "/.nvm/versions/node/v22.1.0/bin/gemini");
    EXPECT_EQ(found.value(AgentKind::antigravity), bin + "/agy") << "a link is kept as it is";
    EXPECT_FALSE(found.contains(AgentKind::codex));
    EXPECT_EQ(AgentCommands::nodeVersions(h), QStringList({"v22.1.0", "v9.0.0"}));
    const auto isFound = AgentCommands::commandFinder(h);
    EXPECT_TRUE(isFound("npx"));
    EXPECT_FALSE(isFound("uvx-not-here"));
    EXPECT_TRUE(isFound("~/.local/bin/cursor-agent"));
    EXPECT_FALSE(isFound("~/.local/bin/codex"));
}
