/*
 * Checks how installer file names are read: which version a name carries, how versions compare,
 * which installed app a name spells and whether a file on disk counts as a downloaded installer of
 * such an app. Most tests walk a table of names and expected answers, where an empty expected
 * string stands for no answer. The tests of download marks put extended attributes on files in a
 * temporary home and skip themselves where a first trial write fails. The last test reads the same
 * rules once more from an exit handler in a child process.
 */
#include "platform/InstallerNames.h"
#include "platform/InstalledApplications.h"
#include "platform/Xattr.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>

using namespace InstallerMatching;

TEST(InstallerNames, VersionsInNamesLeaveOutSystemsArchitecturesAndCopyMarks)
{
    // Digits that belong to a system or an architecture are no version: App-macOS11-arm64-2.dmg
    // gives 2, not 11 or 64. Underscores between numbers read as dots, the build number after
    // 1.85.1 is dropped, and the 2 of "copy 2" only counts copies.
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
        // The first character decides: an empty expected string must give nullopt, so a version
        // that is present but empty would fail.
        if (*c.version)
            EXPECT_EQ(version, QString::fromUtf8(c.version)) << c.name;
        else
            EXPECT_EQ(version, std::nullopt) << c.name;
    }
}

TEST(InstallerNames, VersionsCompareOverTheShorterList)
{
    EXPECT_EQ(compareVersions("2.0", "2"), VersionOrder::same);
    // Extra parts make a version newer only when they add something: 2.0.1 beats 2, while 1.2.0
    // does not beat 1.2.
    EXPECT_TRUE(isNewerVersion("2.0.1", "2"));
    EXPECT_FALSE(isNewerVersion("2", "2.0.1"));
    EXPECT_FALSE(isNewerVersion("1.2.0", "1.2"));
    // Parts compare as numbers, so 10 is above 9 although "1.10" sorts before "1.9" as text; the
    // letters after the digits do not count.
    EXPECT_TRUE(isNewerVersion("1.10rc", "1.9"));
    // Each part gives its leading digits: "0b3" becomes 0 and the 3 is lost. A part without
    // leading digits, like the "a" below, becomes 0 and so keeps the later parts in their places.
    EXPECT_EQ(versionNumbers("2.0b3"), (QList<qint64>{2, 0}));
    EXPECT_EQ(versionNumbers("a.5"), (QList<qint64>{0, 5}));

}

TEST(InstallerNames, NamesMatchAnAppWhenTheyOnlyAddVersionsArchitecturesAndFiller)
{
    EXPECT_TRUE(isFillerWords(QString()));
    // Filler words may be run together, as long as nothing else is left over.
    EXPECT_TRUE(isFillerWords("installerfull"));
    EXPECT_FALSE(isFillerWords("macosx"));
    EXPECT_TRUE(wordsSpellApp("firefox", {"firefox", "128", "0"}));
    // The app's name may be only the start of a longer word: after "zoomus" the rest,
    // "installerfull", is filler.
    EXPECT_TRUE(wordsSpellApp("zoomus", {"zoomusinstallerfull"}));
    // The reverse also holds for this app: the word "zoom" is enough for "zoom.us", without its
    // "us".
    EXPECT_TRUE(nameMatchesApp({"zoom", "5", "1"}, "zoom.us"));
    EXPECT_FALSE(wordsSpellApp("code", {"code", "insiders"}));
    EXPECT_FALSE(wordsSpellApp("qt", {"qt", "6"}));
    // Both words are eight hexadecimal digits. The one spelled in letters alone counts as a word
    // of its own and breaks the match; the one with digits among them passes as a build mark.
    EXPECT_FALSE(wordsSpellApp("editor", {"editor", "cafebabe"}));
    EXPECT_TRUE(wordsSpellApp("editor", {"editor", "3fa9b2c1"}));
    EXPECT_TRUE(wordsSpellApp("firefox esr", {"firefox", "esr", "115", "0", "amd64"}));

    // With both "firefox" and "firefox esr" installed, the esr package must pick the longer name.
    // "report", "backup" and "notes" are installed too, so their files can fail only because of
    // the date or year in the name. The ten digits after code_1.85.1 are not taken for a date.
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

// The folder model's Installers group, Tidy and the Downloads insights once had a rule of
// their own (any word of the name that is an installed app's name); the one rule is Smart
// Clean's, so "Visual-Code-1.2.deb" no longer counts as an installer of "visual".
TEST(InstallerNames, MatchingAppNamesSkipDatedNamesAndNamesThatSpellAnotherApp)
{
    // "visual" and "code" are both installed, yet Visual-Code-1.2.deb matches neither, since
    // whichever is chosen leaves the other as an unexplained word. In "zoom 5-1-2023.deb" the
    // numbers could pass for a version, but they form a date and rule the name out.
    const QSet<QString> installed = {QStringLiteral("zoom"), QStringLiteral("code"), QStringLiteral("visual")};
    const struct {
        const char *name;
        const char *match; // "" for none
    } cases[] = {
        {"zoom_amd64.deb", "zoom"},
        {"Visual-Code-1.2.deb", ""},
        {"code-1.2.deb", "code"},
        {"zoom 2023.deb", ""},
        {"zoom-20230105.deb", ""},
        {"zoom 5-1-2023.deb", ""},
        {"zoom 2023-01-05.deb", ""},
        {"zoomer.deb", ""},
    };
    for (const auto &row : cases) {
        const std::optional<QString> match = matchingAppName(QString::fromUtf8(row.name), installed);
        // A null QString equals an empty one, so this comparison treats no match and an empty
        // match alike.
        EXPECT_EQ(match.value_or(QString()), QString::fromUtf8(row.match)) << row.name;
    }
}

TEST(InstallerNames, AnAppFilesNameLeavesOutTheVersionsAndArchitecturesAfterIt)
{
    // A lone whole number may be part of the name, so "Tool-2" stays as it is; with an
    // architecture behind it, as in "Tool-2-x86_64", the 2 is cut as a version. A name that is
    // nothing but a number, "2048", stays whole.
    const struct {
        const char *stem;
        const char *name;
    } cases[] = {
        {"Sketchpad-3.1-x86_64", "Sketchpad"},
        {"Obsidian-1.5.3", "Obsidian"},
        {"balenaEtcher-1.18.11-x64", "balenaEtcher"},
        {"Inkscape-0a9d7ee-x86_64", "Inkscape"},
        {"Krita_5.2.2-linux", "Krita"},
        {"Tool", "Tool"},
        {"Tool-2", "Tool-2"},
        {"Tool-2-x86_64", "Tool"},
        {"Notes Lite", "Notes Lite"},
        {"2048", "2048"},
    };
    for (const auto &row : cases)
        EXPECT_EQ(nameWithoutVersion(QString::fromUtf8(row.stem)), QString::fromUtf8(row.name)) << row.stem;
}

TEST(InstallerNames, ADownloadMarkIsAnyOfTheMarksOnTheFileItselfNeverThroughALink)
{
    TempHome home;
    const QString probe = home.file(QStringLiteral("probe"), "x");
    // The trial write on a separate file settles whether attributes work here, so that a failed
    // write further down is a real failure and not a reason to skip.
    if (Xattr::write(probe, QStringLiteral("xdg.origin.url"), "https://example.org/p") != 0)
        GTEST_SKIP() << "no user attributes on this file system";
    const struct {
        const char *attribute; // "" for none
        bool marked;
    } cases[] = {
        {"xdg.origin.url", true},
        {"xdg.referrer.url", true},
        {"com.apple.metadata:kMDItemWhereFroms", true},
        {"com.apple.quarantine", true},
        {"xdg.comment", false},
        {"", false},
    };
    int n = 0;
    for (const auto &row : cases) {
        SCOPED_TRACE(row.attribute);
        // A new file for each row keeps the mark of one row from counting in the next. The counter
        // moves on here, so file0 is paired with link1.
        const QString file = home.file(QStringLiteral("Downloads/file%1.deb").arg(n++), "x");
        if (*row.attribute) {
            // The value is left empty on purpose: the presence of the attribute is what marks a
            // file, not its content.
            ASSERT_EQ(Xattr::write(file, QString::fromUtf8(row.attribute), QByteArray()), 0);
        }
        EXPECT_EQ(wasDownloaded(file), row.marked);
        // A link to a marked file is not itself downloaded.
        const QString link = home.link(QStringLiteral("Downloads/link%1.deb").arg(n), file);
        EXPECT_FALSE(wasDownloaded(link));
    }
}

TEST(InstallerNames, ADebianEpochIsLeftOutOfTheVersionTheUserSees)
{
    // An epoch is a run of digits before the first colon. "2.0:beta" keeps its start because "2.0"
    // is not digits alone, and ":1" because nothing stands before the colon.
    const struct {
        const char *version;
        const char *shown;
    } cases[] = {
        {"4:22.12.3-1", "22.12.3-1"},
        {"8:6.9.11.60+dfsg-1.6+deb12u1", "6.9.11.60+dfsg-1.6+deb12u1"},
        {"1.2.3", "1.2.3"},
        {"2.0:beta", "2.0:beta"},
        {":1", ":1"},
        {"", ""},
    };
    for (const auto &row : cases)
        EXPECT_EQ(withoutEpoch(QString::fromUtf8(row.version)), QString::fromUtf8(row.shown)) << row.version;
}

TEST(InstallerNames, ADownloadedInstallerOfAnInstalledAppIsOneOfThisSystemsPackagesNamedForTheApp)
{
    TempHome home;
    const QString probe = home.file(QStringLiteral("probe"), "x");
    if (Xattr::write(probe, QStringLiteral("xdg.origin.url"), "https://example.org/p") != 0)
        GTEST_SKIP() << "no user attributes on this file system";
    const QSet<QString> installed{QStringLiteral("firefox"), QStringLiteral("gimp")};
    // To count, a file needs the mark, an ending used on this system and the name of an installed
    // app, whatever its case. The rows that do not count fail on one of these, and ".deb" has no
    // name before its ending to match.
    const struct {
        const char *name;
        bool marked;
        bool counts;
    } cases[] = {
        {"firefox-128.0.deb", true, true},
        {"GIMP-2.10-x86_64.AppImage", true, true},
        {"firefox-128.0.rpm", true, true},
        {"firefox-installer.run", true, true},
        {"firefox-128.0.deb", false, false},
        // Another platform's installer never installed an app here: Smart Clean never ticked
        // it, and the folder's Installers note and Tidy now leave it out too.
        {"Firefox 128.0.dmg", true, false},
        {"firefox.pkg", true, false},
        {"tool-2.0.deb", true, false},
        {"firefox-128.0.tar.gz", true, false},
        {".deb", true, false},
    };
    int n = 0;
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // A folder for each row, since firefox-128.0.deb appears twice, once marked and once not,
        // and the second must not find the first one's mark.
        const QString file = home.file(QStringLiteral("Downloads/%1/%2").arg(n++).arg(QString::fromUtf8(row.name)), "x");
        if (row.marked) {
            ASSERT_EQ(Xattr::write(file, QStringLiteral("xdg.origin.url"), "https://example.org/f"), 0);
        }
        EXPECT_EQ(isDownloadedInstallerOf(QString::fromUtf8(row.name), file, installed), row.counts);
        // With no app installed even a marked row must be refused.
        EXPECT_FALSE(isDownloadedInstallerOf(QString::fromUtf8(row.name), file, {}));
    }
}

namespace {

// Answers with a bool instead of using EXPECT, because the exit handler below has to turn the
// outcome into the exit status of its process.
bool installerNamesReadRight()
{
    return versionInName(QStringLiteral("Obsidian-1.4.16-arm64.AppImage")) == QStringLiteral("1.4.16")
        && versionInName(QStringLiteral("tool_5_17_5.pkg")) == QStringLiteral("5.17.5")
        && matchingAppName(QStringLiteral("Obsidian-1.4.16-x86_64 copy.AppImage"), {QStringLiteral("obsidian")})
        == QStringLiteral("obsidian")
        && !matchingAppName(QStringLiteral("obsidian-2024-05-01.deb"), {QStringLiteral("obsidian")})
        && nameWithoutVersion(QStringLiteral("Sketchpad-3.1-x86_64")) == QStringLiteral("Sketchpad")
        && nameWithoutVersion(QStringLiteral("Tool-2")) == QStringLiteral("Tool-2")
        && copyPattern().match(QStringLiteral("notes (2)")).hasMatch();
}

}

// A worker still naming installers as the program ends reads the name rules after the
// program's own statics are gone: they must still be whole then. Freed memory is overwritten
// here, so a rule that was destroyed fails at once. A fresh process, so that the rules are
// first made after the check below is registered and so are destroyed before it runs.
TEST(InstallerNames, TheNameRulesAreStillWholeWhileTheProgramEnds)
{
    // In this style the child runs the test program anew instead of going on from a fork of this
    // one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            mallopt(M_PERTURB, 0xa5);
            std::atexit([] {
                // A destroyed rule may crash or wait for ever on its freed lock: bound the wait.
                std::packaged_task<int()> read([] { return installerNamesReadRight() ? 0 : 3; });
                // The future has to be taken before the task is moved into the thread.
                std::future<int> result = read.get_future();
                // Detached, since joining a reader that hangs would undo the time limit on the
                // wait.
                std::thread(std::move(read)).detach();
                // _Exit ends the process at once, without further handlers, and its status
                // replaces the one given to std::exit: 0 when the rules read right, 3 when they
                // read wrong, 5 when no answer came in 30 seconds.
                std::_Exit(result.wait_for(std::chrono::seconds(30)) == std::future_status::ready ? result.get() : 5);
            });
            std::exit(installerNamesReadRight() ? 1 : 4);
        },
        ::testing::ExitedWithCode(0), "");
}
