/*
 * Checks how installer file names are read, on plain strings and without touching the disk:
 * finding a version, comparing it with the installed one, wording the result as a chip, and
 * matching the name to an installed app. In the tables an empty string stands for "none" and is
 * turned into an empty optional or compared with one.
 */
#include "tools/clean/InstallerNames.h"

#include <gtest/gtest.h>

using namespace BrushUp;

TEST(SmartCleanInstallerNames, VersionsInNamesLeaveOutSystemsArchitecturesAndCopyMarks)
{
    // Underscores between numbers read as dots, so 5_17_5 gives 5.17.5. In App-macOS11-arm64-2 the
    // 11 and the 64 belong to the system and the architecture, which leaves 2; the 2 after "copy"
    // only numbers the copy.
    const struct {
        const char *name;
        const char *version; // empty: none
    } cases[] = {
        {"Firefox 128.0.dmg", "128.0"},
        {"tool_5_17_5.pkg", "5.17.5"},
        {"App-macOS11-arm64-2.dmg", "2"},
        {"Installer-macOS14.dmg", ""},
        {"code_1.85.1-1702462158_amd64.deb", "1.85.1"},
        {"google-chrome-stable_current_amd64.deb", ""},
        {"Obsidian-1.4.16.AppImage", "1.4.16"},
        {"editor copy 2.deb", ""},
    };
    for (const auto &c : cases) {
        const std::optional<QString> version = versionInName(QString::fromUtf8(c.name));
        if (*c.version)
            EXPECT_EQ(version, QString::fromUtf8(c.version)) << c.name;
        else
            EXPECT_EQ(version, std::nullopt) << c.name;
    }
}

TEST(SmartCleanInstallerNames, VersionsCompareOverTheShorterListAndChipsSayHowTheyStand)
{
    EXPECT_EQ(compareVersions("2.0", "2"), VersionOrder::same);
    EXPECT_TRUE(isNewerVersion("2.0.1", "2"));
    EXPECT_FALSE(isNewerVersion("2", "2.0.1"));
    // An extra zero makes nothing newer, while the extra 1 in 2.0.1 above does.
    EXPECT_FALSE(isNewerVersion("1.2.0", "1.2"));
    // Parts compare as numbers, so 10 beats 9, and the letters after the digits are dropped.
    EXPECT_TRUE(isNewerVersion("1.10rc", "1.9"));
    EXPECT_EQ(versionNumbers("2.0b3"), (QList<qint64>{2, 0}));
    // A part without leading digits counts as 0 and keeps its position.
    EXPECT_EQ(versionNumbers("a.5"), (QList<qint64>{0, 5}));

    // 10.0 and 10.0.5 agree as far as the shorter one goes, so the chip says "About the same"
    // rather than "Older".
    const struct {
        const char *name;
        const char *installed;
        const char *chip;
    } chips[] = {
        {"", "4.41", "Version not in its name"}, {"4.41", "", "Version 4.41"},        {"4.50", "4.41", "Newer than yours"},
        {"4.40", "4.41", "Older than yours"},    {"4.41", "4.41", "Same as yours"},     {"2", "2.0.1", "About the same as yours"},
        {"10.0", "10.0.5", "About the same as yours"},
    };
    for (const auto &c : chips) {
        const std::optional<QString> name = *c.name ? std::optional<QString>(QString::fromUtf8(c.name)) : std::nullopt;
        const std::optional<QString> installed =
            *c.installed ? std::optional<QString>(QString::fromUtf8(c.installed)) : std::nullopt;
        EXPECT_EQ(installerChip(name, installed), QString::fromUtf8(c.chip)) << c.name << " " << c.installed;
    }
}

TEST(SmartCleanInstallerNames, NamesMatchAnAppWhenTheyOnlyAddVersionsArchitecturesAndFiller)
{
    EXPECT_TRUE(isFillerWords(QString()));
    EXPECT_TRUE(isFillerWords("installerfull"));
    EXPECT_FALSE(isFillerWords("macosx"));
    EXPECT_TRUE(wordsSpellApp("firefox", {"firefox", "128", "0"}));
    EXPECT_TRUE(wordsSpellApp("zoomus", {"zoomusinstallerfull"}));
    EXPECT_TRUE(nameMatchesApp({"zoom", "5", "1"}, "zoom.us"));
    EXPECT_FALSE(wordsSpellApp("code", {"code", "insiders"}));
    EXPECT_FALSE(wordsSpellApp("qt", {"qt", "6"}));
    // Eight hexadecimal letters without a digit may be a word, so they block the match; 3fa9b2c1
    // below contains digits and passes as a build mark.
    EXPECT_FALSE(wordsSpellApp("editor", {"editor", "cafebabe"}));
    EXPECT_TRUE(wordsSpellApp("editor", {"editor", "3fa9b2c1"}));
    EXPECT_TRUE(wordsSpellApp("firefox esr", {"firefox", "esr", "115", "0", "amd64"}));

    // Holds both firefox and firefox esr, so the longer name has to win for the esr package.
    // Report, notes and backup are installed too, yet a date or year after them marks a dated file
    // and not a version.
    const QSet<QString> installed{"editor", "firefox", "firefox esr", "code", "report", "notes", "backup", "tool", "ab"};
    const struct {
        const char *file;
        const char *app; // empty: none
    } cases[] = {
        {"Editor-4.41.AppImage", "editor"},
        {"firefox-esr_115.0_amd64.deb", "firefox esr"},
        {"Report 2023-04-01.deb", ""},
        {"backup_20230401.deb", ""},
        {"notes 1999.deb", ""},
        {"code_1.85.1-1702462158_amd64.deb", "code"},
        {"tool.rpm", "tool"},
    };
    for (const auto &c : cases) {
        const std::optional<QString> app = matchingAppName(QString::fromUtf8(c.file), installed);
        if (*c.app)
            EXPECT_EQ(app, QString::fromUtf8(c.app)) << c.file;
        else
            EXPECT_EQ(app, std::nullopt) << c.file;
    }
    // Of two equally long names the one that sorts last wins.
    EXPECT_EQ(matchingAppName("abcd-1.0.deb", {"abcd", "ab cd", "abc d"}), QStringLiteral("abc d"));
}
