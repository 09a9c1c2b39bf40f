/*
 * Checks what a single package record derives from its own fields: the reason it is installed, its
 * identity, its remove command and the name as shown. The last two meet ShellWords, which is also
 * tested directly, because package names come from files that other programs write and may hold
 * quotes, line breaks or invisible characters. Nothing here touches the disk.
 */
#include "tools/packages/Package.h"
#include "tools/packages/ShellWords.h"

#include <gtest/gtest.h>

namespace {

// Fills only the fields that decide the reason; the tests set others, such as the location,
// themselves.
Package recordPackage(PackageTool tool, const QString &name, std::optional<bool> askedFor, QStringList neededBy = {}, bool isApp = false)
{
    Package package;
    package.tool = tool;
    package.name = name;
    package.askedFor = askedFor;
    package.neededBy = neededBy;
    package.isApp = isApp;
    return package;
}

TEST(PackageRecords, ReasonsFollowTheirRulesInOrder)
{
    struct Case {
        Package package;
        PackageWhy why;
        QStringList names;
        bool chosen;
    };
    // The first rule that fits wins. An app is an app even when recorded as not asked for.
    // "wanted" was asked for, so its dependent x is not named in the reason. Without a record,
    // dependents decide: "needed" came with rails, while "unknown" counts as asked for. Only a
    // recorded "no" with no dependents is left behind. Apps and asked-for packages are the chosen
    // ones.
    const QList<Case> cases = {
        {recordPackage(PackageTool::homebrew, "app", false, {}, true), PackageWhy::app, {}, true},
        {recordPackage(PackageTool::homebrew, "wanted", true, {"x"}), PackageWhy::askedFor, {}, true},
        {recordPackage(PackageTool::homebrew, "lib", false, {"a", "b"}), PackageWhy::cameWith, {"a", "b"}, false},
        {recordPackage(PackageTool::gem, "unknown", std::nullopt), PackageWhy::askedFor, {}, true},
        {recordPackage(PackageTool::gem, "needed", std::nullopt, {"rails"}), PackageWhy::cameWith, {"rails"}, false},
        {recordPackage(PackageTool::homebrew, "orphan", false), PackageWhy::leftBehind, {}, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.package.why(), c.why) << c.package.name.toStdString();
        EXPECT_EQ(c.package.reason(), (Package::Reason{c.why, c.names})) << c.package.name.toStdString();
        EXPECT_EQ(c.package.isChosen(), c.chosen) << c.package.name.toStdString();
    }
}

TEST(PackageRecords, IdentityIsToolAndNameWhileEqualityTakesEveryField)
{
    Package a = recordPackage(PackageTool::homebrew, "wget", true);
    a.location = "/one/Cellar/wget";
    Package b = a;
    // Only the location differs, which is enough to make the packages unequal while the id stays
    // the same. Code that looks for changes can therefore not rely on ids alone.
    b.location = "/two/Cellar/wget";
    EXPECT_EQ(a.id(), QStringLiteral("homebrew/wget"));
    EXPECT_EQ(a.id(), b.id());
    EXPECT_NE(a, b);
    EXPECT_EQ(PackageTools::fromRawValue("gem"), PackageTool::gem);
    // Raw values match exactly, including case; an unknown one gives no value instead of a default
    // tool.
    EXPECT_EQ(PackageTools::fromRawValue("Homebrew"), std::nullopt);
}

TEST(PackageRecords, RemoveCommandsQuoteWhatAShellWouldReadOtherwise)
{
    struct Case {
        PackageTool tool;
        bool isApp;
        QString name;
        std::optional<QString> command;
    };
    // No value means that no command is offered. "@" and "/" need no quotes, but spaces, ";" and
    // "$" do. In it's the quotes close before the apostrophe, a backslash escapes it, and they
    // open again. A name that starts with "-" would be read as an option even inside quotes, so it
    // gets no command, and neither does one with a line break.
    const QList<Case> cases = {
        {PackageTool::homebrew, false, "wget", "brew uninstall wget"},
        {PackageTool::homebrew, true, "firefox", "brew uninstall --cask firefox"},
        {PackageTool::npm, false, "@scope/tool", "npm uninstall -g @scope/tool"},
        {PackageTool::pip, false, "requests", "pip3 uninstall requests"},
        {PackageTool::pipx, false, "black", "pipx uninstall black"},
        {PackageTool::cargo, false, "ripgrep", "cargo uninstall ripgrep"},
        {PackageTool::gem, false, "rake", "gem uninstall rake"},
        {PackageTool::go, false, "gopls", std::nullopt},
        // Names any program could have written into a tool's files.
        {PackageTool::npm, false, "x; rm -rf ~", "npm uninstall -g 'x; rm -rf ~'"},
        {PackageTool::npm, false, "it's", "npm uninstall -g 'it'\\''s'"},
        {PackageTool::homebrew, false, "a$(reboot)", "brew uninstall 'a$(reboot)'"},
        {PackageTool::homebrew, false, "name with space", "brew uninstall 'name with space'"},
        {PackageTool::npm, false, "-rf", std::nullopt},
        {PackageTool::npm, false, "two\nlines", std::nullopt},
        // Invisible characters that make the name read as another: no command to paste.
        {PackageTool::npm, false, QString::fromUtf8("safe\u202Egnp.exe"), std::nullopt},
        {PackageTool::pip, false, QString::fromUtf8("re\u200Bquests"), std::nullopt},
        {PackageTool::gem, false, QString::fromUtf8("rake\u2066x"), std::nullopt},
    };
    for (const Case &c : cases) {
        Package package = recordPackage(c.tool, c.name, true, {}, c.isApp);
        EXPECT_EQ(package.removeCommand(), c.command) << c.name.toStdString();
    }
}

TEST(PackageRecords, NamesShowEachHiddenCharacterAsItsCode)
{
    struct Case {
        QString name;
        QString shown;
    };
    // A hidden character becomes its code point in at least four hex digits, so a line break reads
    // <U+000A>. Visible letters outside ASCII, such as the é of café, stay as they are.
    const QList<Case> cases = {
        {"wget", "wget"},
        {QString::fromUtf8("safe\u202Egnp.exe"), "safe<U+202E>gnp.exe"},
        {QString::fromUtf8("a\u200Db"), "a<U+200D>b"},
        {"two\nlines", "two<U+000A>lines"},
        {QString::fromUtf8("caf\u00e9"), QString::fromUtf8("caf\u00e9")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(recordPackage(PackageTool::npm, c.name, true).shownName(), c.shown) << c.shown.toStdString();
        // The package's shown name and the plain text function must agree, so that a name reads
        // the same wherever it appears.
        EXPECT_EQ(ShellWords::shownText(c.name), c.shown);
    }
}

TEST(PackageRecords, RubyStringsNeverInterpolate)
{
    EXPECT_EQ(ShellWords::rubyString("wget"), QStringLiteral("\"wget\""));
    // Ruby runs #{x} inside double quotes, so the "#" gets a backslash and the text stays text.
    // Quotes and backslashes are escaped too: a"b#{x}\c becomes "a\"b\#{x}\\c".
    EXPECT_EQ(ShellWords::rubyString("a\"b#{x}\\c"), QStringLiteral("\"a\\\"b\\#{x}\\\\c\""));
    // The line break becomes \x0a. Ruby reads at most two hex digits there, so the b that follows
    // is not taken into the escape.
    EXPECT_EQ(ShellWords::rubyString("a\nb"), QStringLiteral("\"a\\x0ab\""));
}

}
