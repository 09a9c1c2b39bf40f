#include "PackageFixture.h"
#include "support/TempHome.h"

#include "tools/packages/PackageFiles.h"
#include "tools/packages/PackageReport.h"

#include <gtest/gtest.h>

using namespace PackageFixture;

namespace {

class HomebrewScan : public ::testing::Test {
protected:
    void SetUp() override { prefix = home.path(".linuxbrew"); }

    // A keg with its receipt (none: no receipt file), its programs in bin and its opt link.
    QString keg(const QString &name, const QString &version, const std::optional<QByteArray> &receipt,
                const QStringList &programs = {}, bool optLink = true)
    {
        const QString path = folder(prefix + "/Cellar/" + name + "/" + version);
        if (receipt)
            write(path + "/INSTALL_RECEIPT.json", *receipt);
        for (const QString &program : programs)
            write(path + "/bin/" + program, elf());
        if (optLink)
            link(prefix + "/opt/" + name, "../Cellar/" + name + "/" + version);
        return path;
    }
    std::optional<Package> find(const QList<Package> &packages, const QString &name)
    {
        for (const Package &package : packages)
            if (package.name == name)
                return package;
        return std::nullopt;
    }

    TempHome home;
    QString prefix;
};

TEST_F(HomebrewScan, FormulaeComeFromTheirKegsReceiptsAndDescriptions)
{
    const QString wget = keg("wget", "1.21.4",
                             R"({"installed_on_request": true, "time": 1700000000.5,
                                 "runtime_dependencies": [{"full_name": "openssl@3", "declared_directly": true},
                                                          {"full_name": "libidn2"},
                                                          {"full_name": "gettext", "declared_directly": false},
                                                          {"full_name": "owner/tap/extra"}],
                                 "source": {"tap": "homebrew/core"}})",
                             {"wget"});
    write(wget + "/.brew/wget.rb", "class Wget < Formula\n  desc \"Internet \\\"file\\\" retriever\"\n  desc \"second\"\n");
    link(prefix + "/bin/wget", "../Cellar/wget/1.21.4/bin/wget");
    keg("openssl@3", "3.1.0", R"({"source": {"tap": "homebrew/core"}})");
    const QString libidn = keg("libidn2", "2.3.4", std::nullopt);
    keg("broken", "1.0", "{ not json");

    const QList<Package> packages = PackageReport::readHomebrew(prefix);
    ASSERT_EQ(packages.size(), 4);
    EXPECT_EQ(packages[0].name, QStringLiteral("broken")) << "formulae come in folder-name order";

    const Package w = *find(packages, "wget");
    EXPECT_EQ(w.version, QStringLiteral("1.21.4"));
    EXPECT_EQ(w.askedFor, true);
    EXPECT_EQ(w.installed, QDateTime::fromMSecsSinceEpoch(1700000000500, Qt::UTC));
    EXPECT_EQ(w.needs, (QStringList{"openssl@3", "libidn2", "extra"}));
    EXPECT_EQ(w.summary, QStringLiteral("Internet \"file\" retriever"));
    EXPECT_EQ(w.tap, QStringLiteral("homebrew/core"));
    EXPECT_EQ(w.location, prefix + "/Cellar/wget");
    EXPECT_EQ(w.measure, wget);
    EXPECT_EQ(w.size, std::nullopt) << "sizes are left to the measuring pass";
    EXPECT_EQ(w.commands, (QList<PackageCommand>{{"wget", true}}));
    EXPECT_FALSE(w.isApp);

    EXPECT_EQ(find(packages, "openssl@3")->askedFor, false) << "a receipt without installed_on_request";
    const Package l = *find(packages, "libidn2");
    EXPECT_EQ(l.askedFor, std::nullopt) << "no readable receipt";
    EXPECT_EQ(l.installed, PackageFiles::installedDate(libidn));
    EXPECT_EQ(find(packages, "broken")->askedFor, std::nullopt);
}

TEST_F(HomebrewScan, TheKegInUseIsTheOptLinksElseTheHighestByNumber)
{
    keg("node", "1.9", "{}", {}, false);
    keg("node", "1.10", "{}", {}, false);
    link(prefix + "/opt/node", "../Cellar/node/1.8"); // a keg that is gone
    keg("pinned", "2.0", "{}", {}, false);
    keg("pinned", "1.0", "{}", {}, true);
    folder(prefix + "/Cellar/empty");
    write(prefix + "/Cellar/notafolder", "x");

    const QList<Package> packages = PackageReport::readHomebrew(prefix);
    ASSERT_EQ(packages.size(), 2);
    EXPECT_EQ(find(packages, "node")->version, QStringLiteral("1.10"));
    EXPECT_EQ(find(packages, "pinned")->version, QStringLiteral("1.0"));
}

TEST_F(HomebrewScan, ACommandIsInThePathOnlyWhenThePrefixLinksIntoItsOwnFormula)
{
    keg("tool", "1.0", "{}", {"tool", "unlinked", "borrowed"});
    write(prefix + "/Cellar/tool/1.0/sbin/toold", elf());
    write(prefix + "/Cellar/tool/1.0/libexec/gnubin/gsed", elf());
    keg("other", "2.0", "{}", {"borrowed"});
    link(prefix + "/bin/tool", "../Cellar/tool/1.0/bin/tool");
    link(prefix + "/sbin/toold", "../Cellar/tool/1.0/sbin/toold");
    link(prefix + "/bin/borrowed", "../Cellar/other/2.0/bin/borrowed");

    const PackageReport::FormulaCommands commands =
        PackageReport::formulaCommands(prefix + "/Cellar/tool/1.0", "tool", prefix);
    EXPECT_EQ(commands.commands,
              (QList<PackageCommand>{{"borrowed", false}, {"tool", true}, {"unlinked", false}, {"toold", true}}));
    EXPECT_EQ(commands.programs.last(), prefix + "/Cellar/tool/1.0/libexec/gnubin/gsed");
    EXPECT_EQ(commands.programs.size(), 5);
}

TEST_F(HomebrewScan, CasksKeepTheirCaskroomFolderAndCannotTellTheirLastRun)
{
    const QString firefox = folder(prefix + "/Caskroom/firefox");
    folder(firefox + "/9.0");
    folder(firefox + "/10.0");
    write(firefox + "/.metadata/INSTALL_RECEIPT.json", R"({"source": {"tap": "homebrew/cask"}})");
    write(firefox + "/.metadata/9.0/20240102030405.123/Casks/firefox.json", R"({"desc": "Web browser"})");
    const QString other = folder(prefix + "/Caskroom/other");
    const QString otherVersion = folder(other + "/1.0");
    write(other + "/.metadata/1.0/later/Casks/other.rb", "cask \"other\" do\n  desc \"Says \\\"hi\\\"\"\nend\n");
    folder(prefix + "/Caskroom/noversion");

    const QList<Package> packages = PackageReport::readHomebrew(prefix);
    ASSERT_EQ(packages.size(), 2);
    const Package f = *find(packages, "firefox");
    EXPECT_EQ(f.version, QStringLiteral("9.0")) << "cask versions go by plain text order";
    EXPECT_TRUE(f.isApp);
    EXPECT_EQ(f.askedFor, true);
    EXPECT_EQ(f.summary, QStringLiteral("Web browser"));
    EXPECT_EQ(f.installed, QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC));
    EXPECT_EQ(f.tap, QStringLiteral("homebrew/cask"));
    EXPECT_EQ(f.location, firefox);
    EXPECT_EQ(f.lastRun, Package::LastRun::unknown());
    const Package o = *find(packages, "other");
    EXPECT_EQ(o.summary, QStringLiteral("Says \"hi\""));
    EXPECT_EQ(o.installed, PackageFiles::installedDate(otherVersion)) << "a stamp that is not a time";
    EXPECT_EQ(o.tap, std::nullopt);
}

TEST_F(HomebrewScan, ARunProgramOfTheKegGivesTheFormulasLastRun)
{
    const QString wget = keg("wget", "1.0", R"({"installed_on_request": true, "time": 1700000000})", {"wget"});
    setTimes(wget + "/bin/wget", at(2024, 5, 1), at(2023, 12, 1));
    const QList<Package> packages = PackageReport::readHomebrew(prefix);
    ASSERT_EQ(packages.size(), 1);
    EXPECT_EQ(packages[0].lastRun, Package::LastRun::ran(at(2024, 5, 1)));
}

}
