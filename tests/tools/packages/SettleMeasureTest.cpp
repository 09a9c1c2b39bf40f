/*
 * Checks the two steps that complete a list of packages after reading. settle turns each package's
 * needs into neededBy on the packages of the same tool and orders the list by tool; measure fills
 * in missing sizes from the disk. The first works on records alone, the second on real files in a
 * temporary home. Both must be repeatable: a second pass over their own result changes nothing.
 */
#include "PackageFixture.h"
#include "support/TempHome.h"

#include "tools/packages/PackageFiles.h"
#include "tools/packages/PackageReport.h"

#include <gtest/gtest.h>

using namespace PackageFixture;

namespace {

Package settlePackage(PackageTool tool, const QString &name, QStringList needs = {})
{
    Package package;
    package.tool = tool;
    package.name = name;
    package.needs = needs;
    return package;
}

QStringList ids(const QList<Package> &packages)
{
    QStringList list;
    for (const Package &package : packages)
        list << package.id();
    return list;
}

TEST(Settle, DependentsAreFoundWithinEachToolAndTheListGoesByTool)
{
    // Mixes the tools and writes some needs differently from the names they mean, in case or in
    // "_", "-" and ".". typing-extensions exists under both Homebrew and pip, which shows whether
    // a need crosses from one tool to another.
    QList<Package> packages = {
        settlePackage(PackageTool::gem, "b", {"c"}),
        settlePackage(PackageTool::pip, "requests", {"typing-extensions"}),
        settlePackage(PackageTool::homebrew, "typing-extensions"),
        settlePackage(PackageTool::gem, "a", {"c", "Foo", "foo_bar"}),
        settlePackage(PackageTool::gem, "c"),
        settlePackage(PackageTool::pip, "Typing_Extensions"),
        settlePackage(PackageTool::pip, "other", {"typing.extensions"}),
        settlePackage(PackageTool::gem, "foo"),
        settlePackage(PackageTool::gem, "foo-bar"),
    };
    Package kept = settlePackage(PackageTool::npm, "npm");
    // This dependent is set beforehand and matches no package in the list; settling must keep it.
    kept.neededBy = {"node"};
    packages << kept;

    const QList<Package> settled = PackageReport::settle(packages);
    // Tools come in a fixed order, and within a tool the packages keep the order they came in:
    // gem/b stays before gem/a.
    EXPECT_EQ(ids(settled), (QStringList{"homebrew/typing-extensions", "npm/npm", "pip/requests", "pip/Typing_Extensions",
                                         "pip/other", "gem/b", "gem/a", "gem/c", "gem/foo", "gem/foo-bar"}));
    const auto neededBy = [&](const QString &id) {
        for (const Package &package : settled)
            if (package.id() == id)
                return package.neededBy;
        // A marker instead of an empty list, so that a misspelt id fails instead of passing as
        // "needed by nothing".
        return QStringList{"missing"};
    };
    // The dependents are sorted: b comes first in the input, yet a leads here.
    EXPECT_EQ(neededBy("gem/c"), (QStringList{"a", "b"}));
    // The need was written "Foo", so case doesn't count for gems.
    EXPECT_EQ(neededBy("gem/foo"), QStringList{"a"});
    EXPECT_EQ(neededBy("gem/foo-bar"), QStringList()) << "only pip folds _ into -";
    // pip treats "-", "_" and "." in names as the same and ignores case, so both typing-extensions
    // and typing.extensions mean this package.
    EXPECT_EQ(neededBy("pip/Typing_Extensions"), (QStringList{"other", "requests"}));
    EXPECT_EQ(neededBy("homebrew/typing-extensions"), QStringList()) << "needs count only within a tool";
    EXPECT_EQ(neededBy("npm/npm"), QStringList{"node"});
    EXPECT_EQ(PackageReport::settle(settled), settled);
}

TEST(Measure, SizesComeFromTheFolderWalkCountingEachFileOnce)
{
    TempHome home;
    const QString keg = folder(home.path("Cellar/tool/1.0"));
    write(keg + "/bin/tool", QByteArray(40000, 'x'));
    // Virtual environments and kegs share files by hard links.
    ASSERT_EQ(::link(QFile::encodeName(keg + "/bin/tool").constData(), QFile::encodeName(keg + "/bin/again").constData()), 0);
    write(keg + "/share/readme", QByteArray(10000, 'r'));
    // Expected sizes are asked of the file system, not written as numbers, because the space a
    // file takes depends on the block size.
    const qint64 tool = PackageFiles::allocatedSize(keg + "/bin/tool");
    const qint64 readme = PackageFiles::allocatedSize(keg + "/share/readme");
    const QString links = folder(home.path("links"));
    // A symbolic link inside a folder must add nothing, or the program would be counted here as
    // well as in its own folder.
    link(links + "/a", keg + "/bin/tool");
    const QString single = write(home.path("single.gemspec"), QByteArray(9000, 's'));

    Package formula = settlePackage(PackageTool::homebrew, "tool");
    formula.location = home.path("Cellar/tool");
    // The folder to measure is the one version, which lies below the formula's own location.
    formula.measure = keg;
    Package onlyLinks = settlePackage(PackageTool::npm, "links");
    onlyLinks.location = links;
    Package file = settlePackage(PackageTool::gem, "single");
    file.location = single;
    Package known = settlePackage(PackageTool::go, "known");
    known.location = home.path("nowhere");
    // Zero is a known size, not a missing one, and it must come back unchanged.
    known.size = 0;
    Package linked = settlePackage(PackageTool::npm, "linked");
    linked.location = link(home.path("linked"), keg);

    const QList<Package> measured = PackageReport::measure({formula, onlyLinks, file, known, linked});
    // The program counts once, although bin holds it under two names.
    EXPECT_EQ(measured[0].size, tool + readme);
    EXPECT_EQ(measured[1].size, 0);
    EXPECT_EQ(measured[2].size, PackageFiles::allocatedSize(single));
    EXPECT_EQ(measured[3].size, 0);
    EXPECT_EQ(measured[4].size, tool + readme) << "a package that is a link to its folder";
    EXPECT_EQ(PackageReport::measure(measured), measured);
}

}
