#include "PackageFixture.h"
#include "support/TempHome.h"

#include "tools/packages/PackageCache.h"
#include "tools/packages/PackageFiles.h"
#include "tools/packages/PackageSources.h"

#include <gtest/gtest.h>

using namespace PackageFixture;

namespace {

class Caches : public ::testing::Test {
protected:
    void SetUp() override
    {
        sources.homebrew = {home.path("brew")};
        sources.homebrewCache = home.path(".cache/Homebrew");
        sources.npmCache = home.path(".npm/_cacache");
        sources.pipCache = home.path(".cache/pip");
    }
    QString version(const QString &prefix, const QString &formula, const QString &name, int bytes)
    {
        return write(prefix + "/Cellar/" + formula + "/" + name + "/payload", QByteArray(bytes, 'v'));
    }
    static QStringList tools(const QList<PackageCache> &caches)
    {
        QStringList list;
        for (const PackageCache &cache : caches)
            list << PackageTools::rawValue(cache.tool);
        return list;
    }

    TempHome home;
    PackageSources sources;
};

TEST_F(Caches, OldVersionsAreThoseNotInUseUnlessPinned)
{
    const QString brew = home.path("brew"), other = home.path("other");
    sources.homebrew = {brew, other};
    version(brew, "a", "1.0", 600000);
    const QString aNew = version(brew, "a", "2.0", 600000);
    link(brew + "/opt/a", "../Cellar/a/1.0");
    version(brew, "b", "9.1", 600000);
    version(brew, "b", "10.0", 600000);
    version(brew, "c", "1.0", 600000);
    version(brew, "c", "2.0", 600000);
    link(brew + "/opt/c", "../Cellar/c/0.5"); // gone: the highest counts
    version(brew, "pinned", "1", 600000);
    version(brew, "pinned", "2", 600000);
    version(brew, "pinned", "3", 600000);
    write(brew + "/var/homebrew/pinned/pinned");
    folder(brew + "/Cellar/.hidden/1");
    folder(brew + "/Cellar/.hidden/2");
    version(brew, "single", "1", 600000);
    version(other, "a", "1.0", 600000);
    version(other, "a", "2.0", 600000);
    link(other + "/opt/a", "../Cellar/a/2.0");

    const QList<PackageCache> caches = PackageCache::read(sources);
    ASSERT_EQ(tools(caches), QStringList{"homebrew"});
    const PackageCache &homebrew = caches[0];
    ASSERT_EQ(homebrew.parts.size(), 1) << "an empty downloads folder makes no part";
    EXPECT_EQ(homebrew.parts[0].names, (QStringList{"a 2.0", "b 9.1", "c 1.0", "a 1.0"}));
    EXPECT_EQ(homebrew.parts[0].size, 4 * PackageFiles::folderSize(PackageFiles::parentFolder(aNew)));
    EXPECT_EQ(homebrew.command, QStringLiteral("brew cleanup --prune=all"));
    EXPECT_EQ(homebrew.folder, home.path(".cache/Homebrew"));
}

TEST_F(Caches, EachToolsCacheIsMeasuredInToolOrder)
{
    write(home.path(".cache/Homebrew/downloads/x.tar.gz"), QByteArray(700000, 'd'));
    write(home.path(".cache/Homebrew/Cask/y.dmg"), QByteArray(700000, 'c'));
    write(home.path(".npm/_cacache/content-v2/a"), QByteArray(1500000, 'n'));
    write(home.path(".cache/pip/http/b"), QByteArray(100000, 'p'));

    const QList<PackageCache> caches = PackageCache::read(sources);
    EXPECT_EQ(tools(caches), (QStringList{"homebrew", "npm"})) << "pip's is under a megabyte";
    EXPECT_EQ(caches[0].parts[0].size, PackageFiles::folderSize(home.path(".cache/Homebrew/downloads"))
                                           + PackageFiles::folderSize(home.path(".cache/Homebrew/Cask")));
    EXPECT_TRUE(caches[0].parts[0].names.isEmpty());
    EXPECT_EQ(caches[1].command, QStringLiteral("npm cache clean --force"));
    EXPECT_EQ(caches[1].folder, home.path(".npm/_cacache"));

    sources.homebrew.clear();
    EXPECT_EQ(tools(PackageCache::read(sources)), QStringList{"npm"}) << "no Homebrew cache without a prefix";
}

TEST_F(Caches, ACacheShowsFromADecimalMegabyte)
{
    const auto cache = [](PackageTool tool, qint64 size) { return PackageCache{tool, {{"part", {}, size}}, "clean", "/x"}; };
    const QList<PackageCache> caches = PackageCache::worthShowing(
        {cache(PackageTool::homebrew, 999999), cache(PackageTool::npm, 1000000), PackageCache{PackageTool::pip, {}, "c", "/x"}});
    EXPECT_EQ(tools(caches), QStringList{"npm"});
}

}
