#include "tools/agents/ServerProjects.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A server belongs to the deepest project holding its folder; a namesake folder beside a
// project or an unknown folder belongs to none.
TEST(ServerProjects, AServerBelongsToTheDeepestProjectHoldingItsFolder)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("code/site/web");
    QDir(dir.path()).mkpath("code-old");
    AgentProject code, site;
    code.folder = dir.filePath("code");
    site.folder = dir.filePath("code/site");
    DevServer server;
    server.folder = dir.filePath("code/site/web");
    ASSERT_TRUE(Agents::projectHolding(server, {code, site}));
    EXPECT_EQ(Agents::projectHolding(server, {code, site})->folder, site.folder);
    server.folder = dir.filePath("code");
    EXPECT_EQ(Agents::projectHolding(server, {site, code})->folder, code.folder);
    server.folder = dir.filePath("code-old");
    EXPECT_FALSE(Agents::projectHolding(server, {code, site}));
    server.folder.reset();
    EXPECT_FALSE(Agents::projectHolding(server, {code, site}));
}
