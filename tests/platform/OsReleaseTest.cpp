#include "platform/OsRelease.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

class OsReleaseTest : public ::testing::Test {
protected:
    void TearDown() override { OsRelease::setPathForTesting(QStringLiteral("/etc/os-release")); }
    TempHome home;
};

TEST_F(OsReleaseTest, SystemNameFallsBackToNameThenLinux)
{
    OsRelease::setPathForTesting(
        home.file(QStringLiteral("os-release"), "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"));
    EXPECT_EQ(OsRelease::systemName(), QStringLiteral("Debian GNU/Linux 12 (bookworm)"));
    OsRelease::setPathForTesting(home.file(QStringLiteral("plain"), "NAME='Arch'\nBUILD_ID=rolling\n"));
    EXPECT_EQ(OsRelease::systemName(), QStringLiteral("Arch"));
    EXPECT_EQ(OsRelease::field(home.path(QStringLiteral("plain")), QStringLiteral("BUILD_ID")), QStringLiteral("rolling"));
    OsRelease::setPathForTesting(home.path(QStringLiteral("missing")));
    EXPECT_EQ(OsRelease::systemName(), QStringLiteral("Linux"));
}

}
