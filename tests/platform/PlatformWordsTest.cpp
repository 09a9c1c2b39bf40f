/*
 * Checks how interface texts are reworded for the system the program runs on, and how that
 * system's name is found. The fixture points the name lookup at an os-release file inside a
 * temporary home, so the results don't depend on the machine running the tests. That path is set
 * through static calls and outlives one test, so the set-up and the clean-up have to stay paired.
 */
#include "platform/PlatformWords.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

class PlatformWordsTest : public ::testing::Test {
protected:
    // The home is a member, so it already exists here and still exists when the clean-up runs.
    void SetUp() override
    {
        PlatformWords::setOsReleasePathForTesting(
            home.file(QStringLiteral("os-release"), "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"));
    }
    void TearDown() override { PlatformWords::setOsReleasePathForTesting(QStringLiteral("/etc/os-release")); }
    TempHome home;
};

TEST_F(PlatformWordsTest, ReplacesWholeWordsLongestPhraseFirst)
{
    // The texts show where a replacement stops: "Machine" and "file.mac" keep their letters,
    // "macOS 14" takes the PRETTY_NAME from the set-up and keeps its 14, and "Open in Terminal"
    // stays whole although "in Terminal" changes inside longer sentences.
    const struct {
        const char *text;
        const char *expected;
    } cases[] = {
        {"Open in Finder", "Open in file manager"},
        {"About This Mac", "About This Computer"},
        {"Search this Mac", "Search this computer"},
        {"Open System Settings", "Open Settings"},
        {"Requires macOS 14", "Requires Debian GNU/Linux 12 (bookworm) 14"},
        {"Machine and MacBook stay", "Machine and MacBook stay"},
        {"file.mac and Mac.", "file.mac and computer."},
        {"Nothing to change", "Nothing to change"},
        {"Quick Look (Space)", "Peek (Space)"},
        {"Names starting with “.” are hidden on a Mac.", "Names starting with “.” are hidden on a computer."},
        {"Spotlight is off on this Mac", "The search index is off on this computer"},
        {"Paste it in Terminal to remove wget.", "Paste it in a terminal to remove wget."},
        {"Not in Terminal’s path", "Not in the terminal’s path"},
        {"Typing node in Terminal runs node@24.", "Typing node in a terminal runs node@24."},
        {"Open in Terminal", "Open in Terminal"},
        {"new Macs refuse it", "new computers refuse it"},
        // An alias file is a symbolic link here.
        {"Make Alias", "Make Link"},
        {"Made %1 aliases", "Made %1 links"},
        {"Couldn't make an alias of: a.txt", "Couldn't make a link to: a.txt"},
        {"Aliases and the alias file stay", "Aliases and the alias file stay"},
        {"Open it when the pointer rests on the notch", "Open it when the pointer rests at the top centre of the screen"},
        {"Your pinned folders and Holding come out of the notch at the top of the screen, from any app. No notch? They "
         "come out of the top centre.",
         "Your pinned folders and Holding come out of the top centre of the screen, from any app."},
        {"Quendo looked with Spotlight. Folders Spotlight doesn't index, and words inside pictures, aren't searched.",
         "Quendo looked with its search index. Hidden folders, the system's folders, and words inside pictures, aren't "
         "searched."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PlatformWords::adapt(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
}

TEST_F(PlatformWordsTest, SystemNameFallsBackToNameThenLinux)
{
    EXPECT_EQ(PlatformWords::systemName(), QStringLiteral("Debian GNU/Linux 12 (bookworm)"));
    // With no PRETTY_NAME, the unquoted NAME value is used as it stands.
    PlatformWords::setOsReleasePathForTesting(home.file(QStringLiteral("plain"), "NAME=Arch\n"));
    EXPECT_EQ(PlatformWords::systemName(), QStringLiteral("Arch"));
    // This path is only named, no file is made there, so nothing can be read and the plain word is
    // left.
    PlatformWords::setOsReleasePathForTesting(home.path(QStringLiteral("missing")));
    EXPECT_EQ(PlatformWords::systemName(), QStringLiteral("Linux"));
}

}
