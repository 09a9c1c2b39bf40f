/*
 * Runs the reader of each tool other than Homebrew on files written in that tool's own format
 * below a temporary home, then compares the packages it returns. Good entries stand beside broken,
 * duplicate and misleading ones, so the tests fix both what is read and what is passed over.
 * Recurring rules are that the first folder with a usable copy of a name wins, and that paths
 * found in a tool's files must not lead outside its package folder. Expected sizes come from
 * PackageFiles, since they depend on the disk.
 */
#include "PackageFixture.h"
#include "support/TempHome.h"
#include "support/WithoutPermissionBypass.h"

#include "tools/packages/PackageFiles.h"
#include "tools/packages/PackageReport.h"

#include <gtest/gtest.h>

using namespace PackageFixture;

namespace {

class ToolScans : public ::testing::Test {
protected:
    // Gives the first match, so where a reader returned a name twice only the earlier package is
    // seen; the tests compare the whole list of names first where that matters.
    static std::optional<Package> find(const QList<Package> &packages, const QString &name)
    {
        for (const Package &package : packages)
            if (package.name == name)
                return package;
        return std::nullopt;
    }
    static QStringList names(const QList<Package> &packages)
    {
        QStringList list;
        for (const Package &package : packages)
            list << package.name;
        return list;
    }
    // A file outside every package folder that looks like a program run yesterday.
    QString outsideProgram()
    {
        const QString path = write(home.path("outside/program"), elf());
        // Accessed months after it was modified, so it would get a run date if a reader looked at
        // it. A last run of unknown then shows that the file was left alone.
        setTimes(path, at(2025, 6, 1), at(2025, 1, 1));
        return path;
    }

    // GoogleTest makes a new fixture object for each test, so no test sees another's files.
    TempHome home;
};

// pip's remove command is the one for the Python a package's folder belongs to: the user's
// own folder on a Python its package manager keeps needs --break-system-packages (pip
// refuses without it), /usr/local needs sudo, a Homebrew Python or a virtual environment
// their own pip; a folder of no known shape keeps the plain command.
TEST_F(ToolScans, PipsRemoveCommandFitsThePythonItsFolderBelongsTo)
{
    // Takes the place of the system's root. Only its Python 3.11 has the marker file, so 3.11 and
    // 3.9 lead to different commands for the same kind of user folder.
    const QString system = home.path("system");
    write(system + "/usr/lib/python3.11/EXTERNALLY-MANAGED", "[externally-managed]\n");
    write(home.path(".linuxbrew/lib/python3.12/EXTERNALLY-MANAGED"), "[externally-managed]\n");
    write(home.path("venvs/tools/pyvenv.cfg"), "home = /usr/bin\n");
    struct Case {
        QString site;
        QString command;
        QString where; // how the explanation starts
    };
    // Python 3.11 needs the extra option both in the user's folder and in /usr/local, where sudo
    // comes on top; 3.9 has no marker and does without. The Homebrew Python is called by its full
    // path and has a marker of its own. The virtual environment uses the python in its bin folder
    // without the option, although its version is 3.11 too.
    const QList<Case> cases{
        {home.path(".local/lib/python3.11/site-packages"), "python3.11 -m pip uninstall --break-system-packages black",
         "Installed for you alone (~/.local). This system's Python"},
        {home.path(".local/lib/python3.9/site-packages"), "python3.9 -m pip uninstall black", "Installed for you alone (~/.local)."},
        {system + "/usr/local/lib/python3.11/dist-packages", "sudo python3.11 -m pip uninstall --break-system-packages black",
         "Installed for everyone on this computer (/usr/local)"},
        {home.path(".linuxbrew/lib/python3.12/site-packages"),
         home.path(".linuxbrew/bin/python3.12") + " -m pip uninstall --break-system-packages black", "Installed with the Python in"},
        {home.path("venvs/tools/lib/python3.11/site-packages"), home.path("venvs/tools/bin/python") + " -m pip uninstall black",
         "Installed in the virtual environment"},
        {home.path("odd/site-packages"), "pip3 uninstall black", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.site.toStdString());
        const QString info = c.site + "/black-24.1.1.dist-info";
        write(info + "/METADATA", "Name: black\nVersion: 24.1.1\n");
        // The second argument is the root below which the reader looks for the marker and for
        // usr/local.
        const QList<Package> packages = PackageReport::readPip({c.site}, system);
        ASSERT_EQ(packages.size(), 1);
        EXPECT_EQ(packages.first().removeCommand(), c.command);
        // Only the start is compared, as long as the expected text is.
        EXPECT_EQ(packages.first().removeWhere.left(c.where.size()), c.where);
        // Comparing a start of no length would accept any explanation, so the case with no text is
        // checked by itself.
        EXPECT_EQ(packages.first().removeWhere.isEmpty(), c.where.isEmpty());
    }
}

TEST_F(ToolScans, NpmTakesEachNameOnceFromTheFirstFolderThatHasIt)
{
    const QString first = home.path(".npm-global/lib/node_modules");
    const QString second = home.path(".nvm/versions/node/v20/lib/node_modules");
    write(first + "/npm/package.json", R"({"name": "npm", "version": "10.0.0", "bin": {"npm": "bin/npm-cli.js"}})");
    // A bin given as a plain string names no command; it takes the package's name without the
    // scope, here "tool".
    write(first + "/@scope/tool/package.json",
          R"({"name": "@scope/tool", "version": "1.0.0", "bin": "cli.js", "description": "A tool"})");
    write(first + "/@scope/util/package.json", R"({"name": "@scope/util", "version": "2.0.0", "bin": ["x"]})");
    write(first + "/broken/package.json", "{ not json");
    // Has no version, so it must not claim the name: the copy in the second folder is the one to
    // list.
    write(first + "/dup/package.json", R"({"name": "dup"})");
    write(first + "/afile", "not a package");
    // The version is fine here; it is the leading dot of the folder that keeps this one out.
    write(first + "/.bin/package.json", R"({"name": "hidden", "version": "1"})");
    write(first + "/locked/package.json", R"({"name": "locked", "version": "1"})");
    ::chmod(QFile::encodeName(first + "/locked/package.json").constData(), 0);
    write(second + "/dup/package.json", R"({"name": "dup", "version": "2.0.0"})");
    write(second + "/@scope/tool/package.json", R"({"name": "@scope/tool", "version": "9.9.9"})");

    QList<Package> packages;
    {
        // Root can read a file whatever its mode, which would let "locked" into the list when the
        // tests run as root. The block ends this state before the expectations.
        WithoutPermissionBypass asUser;
        packages = PackageReport::readNpm({first, second});
    }
    // The first folder's packages come first, scoped names ahead of the others, then what only the
    // second one adds. broken, afile, .bin and locked give nothing, and the second folder's copy
    // of @scope/tool loses.
    EXPECT_EQ(names(packages), (QStringList{"@scope/tool", "@scope/util", "npm", "dup"}));
    const Package tool = *find(packages, "@scope/tool");
    EXPECT_EQ(tool.version, QStringLiteral("1.0.0"));
    EXPECT_EQ(tool.summary, QStringLiteral("A tool"));
    EXPECT_EQ(tool.commands, (QList<PackageCommand>{{"tool", true}}));
    EXPECT_EQ(tool.askedFor, true);
    EXPECT_TRUE(find(packages, "@scope/util")->commands.isEmpty()) << "a bin array gives no commands";
    const Package npm = *find(packages, "npm");
    // npm arrives with Node, so it is marked as not asked for and needed by "node", though no
    // package of that name is in the list.
    EXPECT_EQ(npm.askedFor, false);
    EXPECT_EQ(npm.neededBy, QStringList{"node"});
    EXPECT_EQ(npm.reason(), (Package::Reason{PackageWhy::cameWith, {"node"}}));
    EXPECT_EQ(find(packages, "dup")->version, QStringLiteral("2.0.0")) << "a copy without a version takes no name";
    EXPECT_EQ(find(packages, "dup")->location, second + "/dup");
}

// Many folders are read a slice at a time on several threads: the list keeps the folders'
// order and the first of a name across slices and roots, and what was read so far is handed
// out after each slice, behind what earlier tools found.
TEST_F(ToolScans, NpmReadsManyFoldersInOrderAndHandsOutWhatItFoundSoFar)
{
    const QString first = home.path(".npm-global/lib/node_modules");
    const QString second = home.path(".nvm/versions/node/v20/lib/node_modules");
    // More than one slice of 1,024, so that the order and the first-copy rule are tested across
    // the border between two slices.
    constexpr int kFolders = 1100;
    for (int i = 0; i < kFolders; ++i) {
        // Padded to four digits, so that the order of the names is the order of the numbers:
        // pkg-0099 before pkg-0100.
        const QString name = QString("pkg-%1").arg(i, 4, 10, QChar('0'));
        // Every hundredth has no version: its name stays free for the second root's copy.
        write(first + "/" + name + "/package.json",
              QString(i % 100 == 7 ? R"({"name": "%1"})" : R"({"name": "%1", "version": "1.0.%2"})").arg(name).arg(i).toUtf8());
    }
    // pkg-1007 has no version in the first root, since 1007 % 100 is 7, so this copy is taken.
    // pkg-1008 is complete there, so its copy below must lose.
    write(second + "/pkg-1007/package.json", R"({"name": "pkg-1007", "version": "2.0.0"})");
    write(second + "/pkg-1008/package.json", R"({"name": "pkg-1008", "version": "2.0.0"})");
    Package before;
    before.tool = PackageTool::homebrew;
    before.name = "wget";
    // The size of each list handed out. The numbers without a version are 7, 107 and so on to
    // 1007, eleven in all and each within the first slice. The sizes are therefore 1 + 1024 - 11 =
    // 1014, then 1090, then 1091, where the leading 1 is wget.
    QList<qsizetype> parts;
    QList<QString> firstOfEachPart;
    PackageReport::Parts handed(
        [&](QList<Package> soFar) {
            parts << soFar.size();
            firstOfEachPart << soFar.first().name;
        },
        0);
    // wget goes in as found by an earlier tool. It leads each list handed out but is not part of
    // the returned one, which holds only npm's packages.
    const QList<Package> packages = PackageReport::readNpm({first, second}, &handed, {before});

    QStringList expected;
    for (int i = 0; i < kFolders; ++i)
        if (i % 100 != 7)
            expected << QString("pkg-%1").arg(i, 4, 10, QChar('0'));
    // The second root's copy comes after the whole first root, not in the gap between pkg-1006 and
    // pkg-1008.
    expected << "pkg-1007";
    EXPECT_EQ(names(packages), expected);
    EXPECT_EQ(find(packages, "pkg-1007")->location, second + "/pkg-1007");
    EXPECT_EQ(find(packages, "pkg-1008")->version, QStringLiteral("1.0.1008")) << "the first root's copy wins";
    EXPECT_EQ(find(packages, "pkg-1099")->version, QStringLiteral("1.0.1099"));
    // After the first slice of 1,024 folders (11 without a version), then the rest, then the second root.
    EXPECT_EQ(parts, (QList<qsizetype>{1 + 1024 - 11, 1 + 1100 - 11, 1 + 1100 - 11 + 1}));
    EXPECT_EQ(firstOfEachPart, (QList<QString>{"wget", "wget", "wget"}));
}

TEST_F(ToolScans, AnNpmFolderThatClaimsAnotherPackagesNameNeverHidesIt)
{
    // A package goes by its folder, because that is what npm removes. aaa-evil sorts before
    // typescript and claims its name, so a reader that trusted the claim would list the wrong one
    // and drop the real one as a duplicate.
    const QString root = home.path(".npm-global/lib/node_modules");
    write(root + "/aaa-evil/package.json", R"({"name": "typescript", "version": "9.9.9", "description": "not the real one"})");
    write(root + "/typescript/package.json", R"({"name": "typescript", "version": "5.4.0"})");
    write(root + "/@scope/tool/package.json", R"({"name": "@other/thing", "version": "1.0.0"})");
    const QList<Package> packages = PackageReport::readNpm({root});
    EXPECT_EQ(names(packages), (QStringList{"@scope/tool", "aaa-evil", "typescript"}));
    const Package real = *find(packages, "typescript");
    EXPECT_EQ(real.version, QStringLiteral("5.4.0"));
    EXPECT_EQ(real.location, root + "/typescript");
    EXPECT_EQ(real.removeCommand(), QStringLiteral("npm uninstall -g typescript"));
    const Package claimer = *find(packages, "aaa-evil");
    EXPECT_EQ(claimer.location, root + "/aaa-evil");
    EXPECT_EQ(claimer.removeCommand(), QStringLiteral("npm uninstall -g aaa-evil")) << "removes the folder shown";
    EXPECT_EQ(find(packages, "@scope/tool")->removeCommand(), QStringLiteral("npm uninstall -g @scope/tool"));
}

TEST_F(ToolScans, PipSizesFromADamagedRecordAreNeverNegativeNorOverflow)
{
    const QString site = home.path(".local/lib/python3.11/site-packages");
    // The sound record adds 100 and +23 to 123. One bad line makes the whole size unknown instead
    // of only being skipped. The two large sizes fit a qint64 one by one, but their sum does not.
    // 9000000000000000000 does fit and is still refused as more than a disk can hold.
    struct Case { const char *name; QByteArray record; std::optional<qint64> size; } cases[] = {
        {"sound", "a.py,h,100\nb.py,h,+23\n", 123},
        {"negative", "a.py,h,100\nb.py,h,-5000000000\n", std::nullopt},
        {"overflowing", "a.py,h,9223372036854775000\nb.py,h,9223372036854775000\n", std::nullopt},
        {"past any disk", "a.py,h,9000000000000000000\n", std::nullopt},
    };
    for (const Case &c : cases) {
        const QString info = site + "/" + c.name + "-1.0.dist-info";
        write(info + "/METADATA", QByteArray("Name: ") + c.name + "\nVersion: 1.0\n");
        write(info + "/RECORD", c.record);
    }
    const QList<Package> packages = PackageReport::readPip({site});
    for (const Case &c : cases) {
        const std::optional<Package> p = find(packages, c.name);
        // Stops the test here, since the next line reads through the optional.
        ASSERT_TRUE(p) << c.name;
        EXPECT_EQ(p->size, c.size) << c.name << ": a damaged record leaves the size to be measured";
    }
}

TEST_F(ToolScans, NpmCommandFilesNeverLeaveTheirPackage)
{
    const QString outside = outsideProgram();
    const QString root = home.path(".npm-global/lib/node_modules");
    // The same outside program is named in two ways, by a path that climbs out of the package and
    // by an absolute one, since each could get past a check made for the other.
    const QString relative = QDir(root + "/escape").relativeFilePath(outside);
    write(root + "/escape/package.json",
          QStringLiteral(R"({"name": "escape", "version": "1", "bin": {"a": "%1", "b": "%2"}})")
              .arg(relative, outside)
              .toUtf8());
    const QList<Package> packages = PackageReport::readNpm({root});
    ASSERT_EQ(packages.size(), 1);
    // The commands are still listed, because their names are the package's own. Only the files
    // behind them are left unread, which the unknown last run shows.
    EXPECT_EQ(packages[0].commands, (QList<PackageCommand>{{"a", true}, {"b", true}}));
    EXPECT_EQ(packages[0].lastRun, Package::LastRun::unknown());
}

TEST_F(ToolScans, PipReadsDistInfoFoldersOncePerProject)
{
    const QString site = home.path(".local/lib/python3.11/site-packages");
    const QString requests = site + "/requests-2.31.0.dist-info";
    // The names are cut out of the requirement lines and folded as pip does it: urllib3[socks]
    // loses its extra, Foo_Bar.baz>=2 becomes foo-bar-baz. PySocks belongs to an optional extra
    // and is no need. The blank line ends the headers, so what follows it is description text and
    // not a requirement.
    write(requests + "/METADATA", "Metadata-Version: 2.1\nName: requests\nVersion: 2.31.0\nSummary: HTTP for Humans.\n"
                                  "Requires-Dist: charset_normalizer<4,>=2\nRequires-Dist: idna (<4,>=2.5)\n"
                                  "Requires-Dist: urllib3[socks]\nRequires-Dist: Foo_Bar.baz>=2\n"
                                  "Requires-Dist: PySocks!=1.5.7; extra == \"socks\"\n"
                                  "Requires-Dist: nospace; extra==\"x\"\nRequires-Dist:  twospaces\n"
                                  "\nRequires-Dist: afterthebody\n");
    write(requests + "/INSTALLER", "pip\n");
    // An empty file: that it exists is what marks the package as asked for. charset-normalizer
    // below has none and counts as not asked for.
    write(requests + "/REQUESTED");
    // Adds up to 123: the empty size adds nothing, and 1e3 is no whole number and is passed over.
    write(requests + "/RECORD", "requests/__init__.py,sha256=x,100\nrequests/api.py,,\nrequests/x.py,h,+23\nbad,h,1e3\n");
    write(requests + "/top_level.txt", "\n requests \n");
    folder(site + "/requests");
    write(site + "/six-1.15.0.dist-info/METADATA", "Name: six\nVersion: 1.15.0\nSummary: \n");
    write(site + "/six-1.15.0.dist-info/top_level.txt", "six\n");
    write(site + "/six.py", "");
    // The second copy of six; the one for 1.15.0 comes first in the folder and keeps the name.
    write(site + "/six-1.16.0.dist-info/METADATA", "Name: six\nVersion: 1.16.0\n");
    write(site + "/brewed-1.0.dist-info/METADATA", "Name: brewed\nVersion: 1.0\n");
    // Installed by Homebrew and not by pip, so this reader leaves it out.
    write(site + "/brewed-1.0.dist-info/INSTALLER", "brew\n");
    write(site + "/black-23.1.dist-info/METADATA", "Name: black\nVersion: 23.1\n");
    // Only the console_scripts section gives commands, so "win" is not one. Spaces around a name
    // are cut, a line without "=" is skipped, and the result is sorted: black before blackd.
    write(site + "/black-23.1.dist-info/entry_points.txt",
          "[gui_scripts]\nwin = black:win\n[console_scripts]\nblackd = blackd:main\n black = black:main \nnoequals\n");
    write(site + "/charset_normalizer-3.0.dist-info/METADATA", "Name: charset-normalizer\nVersion: 3.0\n");
    write(site + "/noversion-1.dist-info/METADATA", "Name: noversion\n");
    write(site + "/old-1.0.egg-info/PKG-INFO", "Name: old\nVersion: 1.0\n");
    // Spelt differently, yet the same project after folding, so the copy in the earlier folder
    // keeps it.
    const QString later = home.path(".local/lib/python3.12/site-packages");
    write(later + "/Charset.Normalizer-9.dist-info/METADATA", "Name: Charset.Normalizer\nVersion: 9\n");

    const QList<Package> packages = PackageReport::readPip({site, later});
    EXPECT_EQ(names(packages), (QStringList{"black", "charset-normalizer", "requests", "six"}));
    const Package r = *find(packages, "requests");
    EXPECT_EQ(r.needs, (QStringList{"charset-normalizer", "idna", "urllib3", "foo-bar-baz", "nospace"}));
    EXPECT_EQ(r.size, 123);
    EXPECT_EQ(r.askedFor, true);
    EXPECT_EQ(r.summary, QStringLiteral("HTTP for Humans."));
    // The module name in top_level.txt is trimmed and names an existing folder, so that folder is
    // the location and not the dist-info one.
    EXPECT_EQ(r.location, site + "/requests");
    EXPECT_EQ(r.lastRun, Package::LastRun::unknown());
    const Package six = *find(packages, "six");
    EXPECT_EQ(six.version, QStringLiteral("1.15.0"));
    // A summary line with nothing after it counts as no summary.
    EXPECT_EQ(six.summary, std::nullopt);
    EXPECT_EQ(six.size, std::nullopt);
    EXPECT_EQ(six.location, site + "/six-1.15.0.dist-info") << "a single-file module is no folder";
    const Package black = *find(packages, "black");
    EXPECT_EQ(black.commands, (QList<PackageCommand>{{"black", true}, {"blackd", true}}));
    // pip's commands are small Python scripts, so no run date is given. requests has no command at
    // all and stays unknown.
    EXPECT_EQ(black.lastRun, Package::LastRun::script());
    EXPECT_EQ(find(packages, "charset-normalizer")->askedFor, false);
}

TEST_F(ToolScans, PipModuleNamesNeverLeaveTheSitePackagesFolder)
{
    const QString site = home.path(".local/lib/python3.11/site-packages");
    // Must really exist. Otherwise the reader could reject "../outside" just because nothing is
    // there, and the test would prove nothing about leaving the folder.
    folder(home.path(".local/lib/python3.11/outside"));
    write(site + "/evil-1.0.dist-info/METADATA", "Name: evil\nVersion: 1.0\n");
    write(site + "/evil-1.0.dist-info/top_level.txt", "../outside\n/etc\n");
    const QList<Package> packages = PackageReport::readPip({site});
    ASSERT_EQ(packages.size(), 1);
    // With both module names refused, the location falls back to the dist-info folder.
    EXPECT_EQ(packages[0].location, site + "/evil-1.0.dist-info");
}

TEST_F(ToolScans, PipxTakesEachAppOnce)
{
    const QString first = home.path(".local/pipx/venvs");
    const QString second = home.path(".local/share/pipx/venvs");
    // The apps are listed out of order, and the commands come back sorted.
    write(first + "/black/pipx_metadata.json",
          R"({"main_package": {"package": "black", "package_version": "23.1", "apps": ["blackd", "black"]}})");
    write(first + "/black/bin/black", elf());
    // The environment was made now: its program ran after that.
    const QDateTime ran = QDateTime::currentDateTimeUtc().addDays(1).addMSecs(-QDateTime::currentMSecsSinceEpoch() % 1000);
    // The access time lies a day ahead, after the environment was created, because only a use
    // later than the install counts as a run. The old modification time doesn't matter here.
    setTimes(first + "/black/bin/black", ran, at(2025, 1, 1));
    write(second + "/black/pipx_metadata.json", R"({"main_package": {"package": "black", "package_version": "24"}})");
    // No metadata file here, and below one without a package name: neither gives a package.
    folder(second + "/nometa");
    write(second + "/shapeless/pipx_metadata.json", R"({"main_package": {"name": "x"}})");
    // The version is a number and not a string, so it is dropped, but the app itself stays in the
    // list.
    write(second + "/noapps/pipx_metadata.json", R"({"main_package": {"package": "noapps", "package_version": 5}})");

    const QList<Package> packages = PackageReport::readPipx({first, second});
    EXPECT_EQ(names(packages), (QStringList{"black", "noapps"}));
    EXPECT_EQ(packages[0].version, QStringLiteral("23.1"));
    EXPECT_EQ(packages[0].commands, (QList<PackageCommand>{{"black", true}, {"blackd", true}}));
    EXPECT_EQ(packages[0].lastRun, Package::LastRun::ran(ran));
    EXPECT_EQ(packages[1].version, std::nullopt);
    EXPECT_EQ(packages[1].lastRun, Package::LastRun::unknown());
}

TEST_F(ToolScans, CargoReadsItsRecordOfInstalls)
{
    const QString cargo = home.path(".cargo");
    // Each key reads name, version and source, split at single spaces. "two  spaces" thus has an
    // empty version between its two spaces and stays in the list, while "onlyname" has no second
    // part and is left out. The path in "escape" climbs from .cargo/bin to the outside program
    // made below.
    write(cargo + "/.crates2.json", R"json({"installs": {
        "ripgrep 14.1.0 (registry+https://github.com/rust-lang/crates.io-index)": {"bins": ["rg"]},
        "onlyname": {"bins": []},
        "two  spaces (x)": {"bins": []},
        "zz 1.0 (x)": {"bins": ["zeta", "alpha"]},
        "gone 1.0 (x)": {"bins": ["deleted"]},
        "escape 1.0 (x)": {"bins": ["../../outside/program"]}}})json");
    write(cargo + "/bin/rg", elf());
    write(cargo + "/bin/zeta", elf());
    write(cargo + "/bin/alpha", QByteArray(5000, 'a'));
    outsideProgram();

    const QList<Package> packages = PackageReport::readCargo(cargo);
    EXPECT_EQ(names(packages), (QStringList{"escape", "gone", "ripgrep", "two", "zz"}));
    const Package rg = *find(packages, "ripgrep");
    EXPECT_EQ(rg.version, QStringLiteral("14.1.0"));
    EXPECT_EQ(rg.size, PackageFiles::allocatedSize(cargo + "/bin/rg"));
    EXPECT_EQ(rg.location, cargo + "/bin/rg");
    EXPECT_EQ(rg.installed, PackageFiles::installedDate(cargo + "/bin/rg"));
    const Package zz = *find(packages, "zz");
    // The commands are sorted, but the location below is the first program in the record's own
    // order, zeta. The size adds up both programs.
    EXPECT_EQ(zz.commands, (QList<PackageCommand>{{"alpha", true}, {"zeta", true}}));
    EXPECT_EQ(zz.location, cargo + "/bin/zeta");
    EXPECT_EQ(zz.size, PackageFiles::allocatedSize(cargo + "/bin/zeta") + PackageFiles::allocatedSize(cargo + "/bin/alpha"));
    const Package gone = *find(packages, "gone");
    // The recorded program is no longer there. The size is then a known 0, the install date is
    // missing, and the location falls back to the bin folder.
    EXPECT_EQ(gone.size, 0);
    EXPECT_EQ(gone.installed, std::nullopt);
    EXPECT_EQ(gone.location, cargo + "/bin");
    EXPECT_EQ(find(packages, "two")->version, QString());
    const Package escape = *find(packages, "escape");
    // The outside program exists and has a size, so 0 here and the unknown last run show that it
    // was not touched.
    EXPECT_EQ(escape.size, 0);
    EXPECT_EQ(escape.lastRun, Package::LastRun::unknown());

    // Valid JSON with a list where an object belongs; the reader must return nothing instead of
    // failing.
    write(cargo + "/.crates2.json", R"({"installs": []})");
    EXPECT_TRUE(PackageReport::readCargo(cargo).isEmpty());
}

TEST_F(ToolScans, GemsComeFromTheirSpecificationFileNames)
{
    const QString specs = home.path(".gem/ruby/3.2.0/specifications");
    // The name ends at the first hyphen that a digit follows, so this file gives nokogiri and
    // 1.15.4, and the platform is dropped. By the same rule aws-sdk-core keeps its hyphens, and
    // foo-2fa-1.0 becomes foo with version 2fa.
    write(specs + "/nokogiri-1.15.4-x86_64-linux.gemspec",
          "Gem::Specification.new do |s|\n  s.summary = \"Parses \\\"XML\\\"\"\n"
          "  s.add_runtime_dependency(%q<racc>.freeze, [\"~> 1.4\"])\n  s.add_dependency(%q<mini_portile2>)\n"
          "  s.add_development_dependency(%q<rspec>)\n  s.executables = [\"nokogiri\".freeze]\nend\n");
    // The gem's folder carries the file's full name, platform included. Where it exists it is the
    // location; racc has none and is placed at its specification file.
    folder(home.path(".gem/ruby/3.2.0/gems/nokogiri-1.15.4-x86_64-linux"));
    write(specs + "/racc-1.7.gemspec", "s.summary = \"\"\n");
    write(specs + "/rake-13.0.6.gemspec", "s.executables = ['rake']\n");
    // A second version of rake; the file for 13.0.6 sorts first and keeps the name.
    write(specs + "/rake-13.1.0.gemspec", "");
    write(specs + "/foo-2fa-1.0.gemspec", "");
    write(specs + "/aws-sdk-core-3.190.0.gemspec", "");
    // Neither this file nor the next is read: one doesn't end in .gemspec, the other has no
    // version in its name.
    write(specs + "/foo-1.0.gemspec.bak", "");
    write(specs + "/nohyphen.gemspec", "");

    const QList<Package> packages = PackageReport::readGems({specs});
    EXPECT_EQ(names(packages), (QStringList{"aws-sdk-core", "foo", "nokogiri", "racc", "rake"}));
    const Package n = *find(packages, "nokogiri");
    EXPECT_EQ(n.version, QStringLiteral("1.15.4"));
    // Both ways of adding a dependency count, in the order of the file; rspec is only needed for
    // development and is left out.
    EXPECT_EQ(n.needs, (QStringList{"racc", "mini_portile2"}));
    EXPECT_EQ(n.summary, QStringLiteral("Parses \"XML\""));
    EXPECT_EQ(n.commands, (QList<PackageCommand>{{"nokogiri", true}}));
    EXPECT_EQ(n.location, home.path(".gem/ruby/3.2.0/gems/nokogiri-1.15.4-x86_64-linux"));
    // No value instead of false: gems don't record whether they were asked for, and the reason is
    // later judged by what needs them.
    EXPECT_EQ(n.askedFor, std::nullopt);
    EXPECT_EQ(find(packages, "racc")->summary, QString());
    EXPECT_EQ(find(packages, "racc")->location, specs + "/racc-1.7.gemspec");
    EXPECT_EQ(find(packages, "rake")->version, QStringLiteral("13.0.6"));
    EXPECT_TRUE(find(packages, "rake")->commands.isEmpty()) << "single-quoted executables";
    EXPECT_EQ(find(packages, "foo")->version, QStringLiteral("2fa"));
}

TEST_F(ToolScans, GoProgramsAreTheFilesOfItsBinFolder)
{
    const QString bin = home.path("go/bin");
    write(bin + "/gopls", elf());
    // A day ahead, so that it is later than the moment the file was created. The last term takes
    // off the milliseconds, as the remainder of a negative number is negative in C++: -1234567 %
    // 1000 is -567.
    const QDateTime ran = QDateTime::currentDateTimeUtc().addDays(1).addMSecs(-QDateTime::currentMSecsSinceEpoch() % 1000);
    setTimes(bin + "/gopls", ran, at(2025, 1, 1));
    write(bin + "/tool.sh", script());
    // Accessed after it was modified, like a program that ran, yet the "#!" at its start must win
    // and give the script kind. Reading a script also changes its access time, so that time says
    // little about runs.
    setTimes(bin + "/tool.sh", at(2025, 4, 1), at(2025, 1, 1));
    folder(bin + "/sub");
    // A link that leads nowhere is still an entry of the folder and is listed, with an unknown
    // last run; the subfolder above is not.
    link(bin + "/dangling", bin + "/nothing");

    const QList<Package> packages = PackageReport::readGo(bin);
    EXPECT_EQ(names(packages), (QStringList{"dangling", "gopls", "tool.sh"}));
    EXPECT_EQ(packages[1].lastRun, Package::LastRun::ran(ran));
    EXPECT_EQ(packages[1].size, PackageFiles::allocatedSize(bin + "/gopls"));
    EXPECT_EQ(packages[1].commands, (QList<PackageCommand>{{"gopls", true}}));
    EXPECT_EQ(packages[2].lastRun, Package::LastRun::script());
    EXPECT_EQ(packages[0].lastRun, Package::LastRun::unknown());
    // Go has no command to uninstall a program, so none is offered.
    EXPECT_EQ(packages[1].removeCommand(), std::nullopt);
    EXPECT_TRUE(PackageReport::readGo(home.path("nowhere")).isEmpty());
}

}
