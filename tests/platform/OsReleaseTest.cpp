/*
 * Checks that the system's name comes from PRETTY_NAME, then NAME, then plain "Linux", and that it
 * is kept until the path is set again.
 */
#include "platform/OsRelease.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

class OsReleaseTest : public ::testing::Test {
protected:
    // The tests after these read no system's file either.
    void TearDown() override { OsRelease::setPathForTesting(home.path(QStringLiteral("none"))); }
    TempHome home;
};

TEST_F(OsReleaseTest, SystemNameFallsBackToNameThenLinux)
{
    OsRelease::setPathForTesting(
        home.file(QStringLiteral("os-release"), "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"));
    EXPECT_EQ(OsRelease::systemName(), QStringLiteral("Debian GNU/Linux 12 (bookworm)"));
    // Without a PRETTY_NAME the NAME is used, and single quotes are taken off just as double ones
    // are.
    OsRelease::setPathForTesting(home.file(QStringLiteral("plain"), "NAME='Arch'\nBUILD_ID=rolling\n"));
    EXPECT_EQ(OsRelease::systemName(), QStringLiteral("Arch"));
    EXPECT_EQ(OsRelease::field(home.path(QStringLiteral("plain")), QStringLiteral("BUILD_ID")), QStringLiteral("rolling"));
    OsRelease::setPathForTesting(home.path(QStringLiteral("missing")));
    EXPECT_EQ(OsRelease::systemName(), QStringLiteral("Linux"));
}

// Texts ask for the name as they are built; the file is read once for its path.
TEST_F(OsReleaseTest, TheNameIsReadOnceForItsPath)
{
    const QString path = home.file(QStringLiteral("os-release"), "NAME=\"First\"\n");
    OsRelease::setPathForTesting(path);
    EXPECT_EQ(OsRelease::systemName(), QStringLiteral("First"));
    home.file(QStringLiteral("os-release"), "NAME=\"Second\"\n");
    EXPECT_EQ(OsRelease::systemName(), QStringLiteral("First"));
    // Setting the path drops the kept name even when the path is the same, so the rewritten file
    // is read only now.
    OsRelease::setPathForTesting(path);
    EXPECT_EQ(OsRelease::systemName(), QStringLiteral("Second"));
}

}
