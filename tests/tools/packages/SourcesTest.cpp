/*
 * Checks where the readers will look: PackageSources::standard turns a home folder, a system root
 * and a few environment values into lists of folders for each tool. The tests create empty folders
 * under a temporary home and root, then compare the lists in order. The order matters, because
 * readers take a package from the first folder that has it.
 */
#include "PackageFixture.h"
#include "support/TempHome.h"

#include "tools/packages/PackageSources.h"

#include <gtest/gtest.h>

using namespace PackageFixture;

namespace {

class Sources : public ::testing::Test {
protected:
    PackageSources standard(PackageSources::Environment environment = {})
    {
        // Replaces whatever root the caller gave, so that system paths such as usr/lib are looked
        // up below the test's folder and not on the machine running it.
        environment.root = root;
        return PackageSources::standard(home.path(), environment);
    }
    QString h(const QString &relative) const { return home.path(relative); }
    QString r(const QString &relative) const { return root + "/" + relative; }

    // Must stay above root, whose initialiser uses it: members are set up in the order they are
    // declared.
    TempHome home;
    QString root = home.folder("root");
};

TEST_F(Sources, WithoutHomebrewOnlyTheUsersAndSystemsOwnFoldersAreRead)
{
    // Node versions sort by number with the newest first, so v18.20.4 comes before v9.11.2, which
    // plain text order would turn round. The .DS_Store folder is no version and is skipped. Of the
    // Python folders, 2.7 and the system's own usr/lib/python3 must not appear.
    folder(h(".nvm/versions/node/v9.11.2"));
    folder(h(".nvm/versions/node/v18.20.4"));
    folder(h(".nvm/versions/node/.DS_Store"));
    folder(h(".local/lib/python3.12"));
    folder(h(".local/lib/python2.7"));
    folder(r("usr/local/lib/python3.11"));
    folder(r("usr/lib/python3/dist-packages"));
    folder(h(".gem/ruby/3.2.0"));
    folder(r("var/lib/gems/3.1.0"));

    const PackageSources sources = standard();
    EXPECT_TRUE(sources.homebrew.isEmpty());
    // The first four are fixed places, listed though none of them exists here; only the versions
    // below .nvm depend on what is on disk.
    EXPECT_EQ(sources.npm, (QStringList{r("usr/local/lib/node_modules"), r("home/linuxbrew/.linuxbrew/lib/node_modules"),
                                        h(".linuxbrew/lib/node_modules"), h(".npm-global/lib/node_modules"),
                                        h(".nvm/versions/node/v18.20.4/lib/node_modules"),
                                        h(".nvm/versions/node/v9.11.2/lib/node_modules")}));
    EXPECT_EQ(sources.pip, (QStringList{h(".local/lib/python3.12/site-packages"), r("usr/local/lib/python3.11/dist-packages")}));
    EXPECT_EQ(sources.pipx, (QStringList{h(".local/pipx/venvs"), h(".local/share/pipx/venvs")}));
    EXPECT_EQ(sources.gems, (QStringList{h(".gem/ruby/3.2.0/specifications"), r("var/lib/gems/3.1.0/specifications")}));
    EXPECT_EQ(sources.cargo, h(".cargo"));
    EXPECT_EQ(sources.goBin, h("go/bin"));
    EXPECT_EQ(sources.homebrewCache, h(".cache/Homebrew"));
    EXPECT_EQ(sources.pipCache, h(".cache/pip"));
    EXPECT_EQ(sources.npmCache, h(".npm/_cacache"));
}

TEST_F(Sources, HomebrewPrefixesWithACellarComeFirstThenThoseWithCasksOnly)
{
    folder(h(".linuxbrew/Caskroom"));
    // Has to run before the Cellar below is made, as that changes the answer.
    EXPECT_EQ(standard().homebrew, QStringList{h(".linuxbrew")}) << "casks alone make a prefix";
    folder(r("home/linuxbrew/.linuxbrew/Cellar"));
    folder(r("home/linuxbrew/.linuxbrew/lib/python3.13"));
    folder(r("home/linuxbrew/.linuxbrew/lib/python3.12"));
    folder(r("home/linuxbrew/.linuxbrew/lib/python2.7"));
    folder(r("home/linuxbrew/.linuxbrew/lib/ruby/gems/3.3.0"));
    const PackageSources sources = standard();
    // Once one prefix has a Cellar, the one that holds only casks is no longer listed.
    EXPECT_EQ(sources.homebrew, QStringList{r("home/linuxbrew/.linuxbrew")});
    // Python folders come in rising order, 3.12 before 3.13, unlike the Node versions; 2.7 is left
    // out here too.
    EXPECT_EQ(sources.pip, (QStringList{r("home/linuxbrew/.linuxbrew/lib/python3.12/site-packages"),
                                        r("home/linuxbrew/.linuxbrew/lib/python3.13/site-packages")}));
    EXPECT_EQ(sources.gems, QStringList{r("home/linuxbrew/.linuxbrew/lib/ruby/gems/3.3.0/specifications")});
}

TEST_F(Sources, TheToolsOwnVariablesMoveTheirFolders)
{
    struct Case {
        PackageSources::Environment environment;
        QString cargo, goBin, cache;
    };
    // Each row fills the environment by position; the first slot stays empty because standard()
    // sets the root. A Go bin folder given outright beats the Go path. A path with several entries
    // uses the first: "/g/one:/g/two" gives /g/one/bin. A value that isn't set leaves the usual
    // folder in the home.
    const QList<Case> cases = {
        {{{}, "/c/cache", "/c/cargo", {}, {}}, "/c/cargo", h("go/bin"), "/c/cache"},
        {{{}, {}, {}, "/g/bin", "/g/path"}, h(".cargo"), "/g/bin", h(".cache")},
        {{{}, {}, {}, {}, "/g/one:/g/two"}, h(".cargo"), "/g/one/bin", h(".cache")},
    };
    for (const Case &c : cases) {
        const PackageSources sources = standard(c.environment);
        EXPECT_EQ(sources.cargo, c.cargo);
        EXPECT_EQ(sources.goBin, c.goBin);
        EXPECT_EQ(sources.homebrewCache, c.cache + "/Homebrew");
    }
}

}
