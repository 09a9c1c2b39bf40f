/*
 * Checks the text PackageReport::newComputerList writes for moving to another computer: a Brewfile
 * in which the other package managers' commands stand as comments. The fixture fills a report with
 * ordinary names and with names full of quotes, shell syntax and Ruby interpolation, and each test
 * asks for the list with a set of picked tools. Two tests compare the exact text; the other two
 * hand it to a real shell and to Ruby, to see how those read the names.
 */
#include "support/TempHome.h"

#include "tools/packages/PackageReport.h"
#include "support/DefaultLocale.h"

#include <QLocale>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// The defaults describe a package the user asked for, from no tap and not an app. Passing false
// for askedFor makes one that came with another package.
Package listPackage(PackageTool tool, const QString &name, std::optional<QString> tap = std::nullopt, bool isApp = false,
             std::optional<bool> askedFor = true)
{
    Package package;
    package.tool = tool;
    package.name = name;
    package.tap = tap;
    package.isApp = isApp;
    package.askedFor = askedFor;
    return package;
}

class NewComputerList : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The list's first line holds a date in words, so the locale is fixed to get "Dec 15,
        // 2026" on any machine.
        setDefaultLocaleWhileIdle(QLocale(QLocale::English, QLocale::UnitedStates));
        // Some entries are there for one rule each: lib10 and lib2 for the order of numbers, zz
        // for a tap of its own, dep and idna for packages nobody asked for, and -rf and -g for
        // names a command would take as options.
        report.packages = {
            listPackage(PackageTool::homebrew, "wget", "homebrew/core"),
            listPackage(PackageTool::homebrew, "lib10"),
            listPackage(PackageTool::homebrew, "lib2"),
            listPackage(PackageTool::homebrew, "zz", "owner/tap"),
            listPackage(PackageTool::homebrew, "dep", std::nullopt, false, false),
            listPackage(PackageTool::homebrew, "firefox", "homebrew/cask", true),
            listPackage(PackageTool::homebrew, "font", "homebrew/cask-fonts", true),
            // Names and taps any program could have written into Homebrew's files.
            listPackage(PackageTool::homebrew, "evil\"name", "bad\"tap#{x}"),
            listPackage(PackageTool::homebrew, "#{system(\"touch marker\")}"),
            listPackage(PackageTool::homebrew, "-rf"),
            listPackage(PackageTool::npm, "x; touch marker"),
            listPackage(PackageTool::npm, "it's"),
            listPackage(PackageTool::npm, "-g"),
            listPackage(PackageTool::npm, "a b"),
            listPackage(PackageTool::npm, "ok"),
            listPackage(PackageTool::npm, "$(touch marker)"),
            listPackage(PackageTool::pipx, "ruff"),
            listPackage(PackageTool::pipx, "black"),
            listPackage(PackageTool::cargo, "ripgrep"),
            listPackage(PackageTool::gem, "rake"),
            listPackage(PackageTool::pip, "requests"),
            listPackage(PackageTool::pip, "idna", std::nullopt, false, false),
            listPackage(PackageTool::go, "gopls"),
        };
        report = PackageReport{PackageReport::settle(report.packages)};
    }
    void TearDown() override { setDefaultLocaleWhileIdle(QLocale::system()); }

    QString list(const QSet<PackageTool> &picked) const
    {
        return PackageReport::newComputerList(report, picked, QDate(2026, 12, 15));
    }

    TempHome home;
    PackageReport report;
    const QSet<PackageTool> every{PackageTools::all().begin(), PackageTools::all().end()};
};

TEST_F(NewComputerList, TheWholeListIsABrewfileWithEveryNameSafe)
{
    // Taps come first, and homebrew/core and homebrew/cask need neither a tap line nor a prefix.
    // The order goes by the bare name, so owner/tap/zz follows wget, and lib2 comes before lib10.
    // In Ruby strings the quote and the # are escaped, so #{...} stays text. In the shell line a
    // quote inside a name closes the string, adds \' and opens it again, while ok needs no quotes.
    // Missing on purpose are dep and idna, which weren't asked for, and -rf and -g, which begin
    // with a dash.
    EXPECT_EQ(list(every),
              QStringLiteral("# What you installed, from Quendo, Dec 15, 2026.\n"
                             "# Homebrew: on the new computer, in this file's folder, run: brew bundle\n"
                             "tap \"bad\\\"tap\\#{x}\"\n"
                             "tap \"homebrew/cask-fonts\"\n"
                             "tap \"owner/tap\"\n"
                             "brew \"\\#{system(\\\"touch marker\\\")}\"\n"
                             "brew \"bad\\\"tap\\#{x}/evil\\\"name\"\n"
                             "brew \"lib2\"\n"
                             "brew \"lib10\"\n"
                             "brew \"wget\"\n"
                             "brew \"owner/tap/zz\"\n"
                             "cask \"firefox\"\n"
                             "cask \"homebrew/cask-fonts/font\"\n"
                             "\n"
                             "# npm: npm install -g '$(touch marker)' 'a b' 'it'\\''s' ok 'x; touch marker'\n"
                             "\n"
                             "# pipx: pipx install black\n"
                             "# pipx: pipx install ruff\n"
                             "\n"
                             "# Cargo: cargo install ripgrep\n"
                             "\n"
                             "# RubyGems: gem install rake\n"
                             "\n"
                             "# pip: pip3 install requests\n"
                             "\n"
                             "# Go: gopls (install each again with go install and its module; Go doesn't note which)\n"));
}

TEST_F(NewComputerList, SectionsFollowTheTicks)
{
    const QString first = QStringLiteral("# What you installed, from Quendo, Dec 15, 2026.\n");
    struct Case {
        QSet<PackageTool> picked;
        QString rest;
    };
    // The picks are a set and have no order; Cargo still comes before Go, as in the whole list. An
    // empty line separates tools, not the two lines of pipx.
    const QList<Case> cases = {
        {{}, "# Nothing picked.\n"},
        {{PackageTool::pipx}, "# pipx: pipx install black\n# pipx: pipx install ruff\n"},
        {{PackageTool::go, PackageTool::cargo}, "# Cargo: cargo install ripgrep\n\n# Go: gopls (install each again with go "
                                                "install and its module; Go doesn't note which)\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(list(c.picked), first + c.rest);
    // Takes away requests and leaves idna, which wasn't asked for, so a picked tool with packages
    // can still have nothing to list.
    report.packages.removeIf([](const Package &p) { return p.tool == PackageTool::pip && p.askedFor == true; });
    EXPECT_EQ(list({PackageTool::pip}), first + "# Nothing picked.\n") << "pip's only package came with another";
}

TEST_F(NewComputerList, TheShellReadsEachNameAsOneWordAndRunsNothing)
{
    const QString text = list({PackageTool::npm});
    const QString prefix = QStringLiteral("# npm: npm install -g ");
    const qsizetype at = text.indexOf(prefix);
    ASSERT_GE(at, 0);
    // Keeps the rest of that one line, which is exactly what a user would paste after the command.
    const QString words = text.mid(at + prefix.size()).section(QLatin1Char('\n'), 0, 0);
    QProcess shell;
    shell.setWorkingDirectory(home.path());
    // printf repeats its format for each argument, so every word the shell sees lands on a line of
    // its own; "a b" unquoted would give two. The shell runs in the temporary home, where a touch
    // that got through would leave its marker.
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("printf '%s\\n' ") + words});
    ASSERT_TRUE(shell.waitForFinished(10000));
    EXPECT_EQ(QString::fromUtf8(shell.readAllStandardOutput()),
              QStringLiteral("$(touch marker)\na b\nit's\nok\nx; touch marker\n"));
    EXPECT_FALSE(QFileInfo::exists(home.path("marker")));
}

TEST_F(NewComputerList, RubyReadsTheBrewfile)
{
    const QString ruby = QStandardPaths::findExecutable(QStringLiteral("ruby"));
    if (ruby.isEmpty())
        GTEST_SKIP() << "Ruby is not installed";
    const QString path = home.path("Brewfile");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(list(every).toUtf8());
    // Closed before Ruby starts, so that buffered text has reached the file.
    file.close();
    QProcess check;
    // With -c Ruby only checks the syntax and runs nothing, so brew, tap and cask needn't be
    // defined.
    check.start(ruby, {QStringLiteral("-c"), path});
    ASSERT_TRUE(check.waitForFinished(20000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardError().toStdString();
}

}
