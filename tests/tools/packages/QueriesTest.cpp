/*
 * Checks the questions a PackageReport answers about packages it already holds: totals, filtered
 * and sorted rows, chosen, idle and left-behind packages, and doubles. Nothing is read from disk.
 * The fixture fills one report with nine packages whose ties and gaps (equal sizes, equal dates,
 * no size, no date) settle the sort orders, and several tests extend or copy it or build a list of
 * their own. The digest is checked against both a fresh digest and the report's own row order, so
 * the two ways to the same rows can't drift apart.
 */
#include "tools/packages/PackageDigest.h"
#include "tools/packages/PackageDouble.h"
#include "tools/packages/PackageReport.h"
#include "support/DefaultLocale.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Short form of a package for the lists below. The tests fill it by position, so the order of the
// fields matters: a new one belongs at the end, with a default. Left out, askedFor is true, which
// makes a package chosen unless a test says otherwise.
struct P {
    PackageTool tool;
    QString name;
    std::optional<qint64> size = std::nullopt;
    std::optional<QDateTime> installed = std::nullopt;
    std::optional<bool> askedFor = true;
    QStringList neededBy = {};
    bool isApp = false;
    std::optional<QString> summary = std::nullopt;
    Package::LastRun lastRun = Package::LastRun::unknown();
    QList<PackageCommand> commands = {};
};

// Copies field by field, because Package has more fields than the short form; those not named here
// keep their defaults.
Package queryPackage(const P &p)
{
    Package package;
    package.tool = p.tool;
    package.name = p.name;
    package.size = p.size;
    package.installed = p.installed;
    package.askedFor = p.askedFor;
    package.neededBy = p.neededBy;
    package.isApp = p.isApp;
    package.summary = p.summary;
    package.lastRun = p.lastRun;
    package.commands = p.commands;
    return package;
}

QStringList names(const QList<Package> &packages)
{
    QStringList list;
    for (const Package &package : packages)
        list << package.name;
    return list;
}

// Noon in UTC, so that the time zone of the machine running the tests has no say in the dates.
QDateTime day(int year, int month, int d)
{
    return QDateTime(QDate(year, month, d), QTime(12, 0), Qt::UTC);
}

class Queries : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Collation depends on the locale, and the name orders expected below are those of US
        // English. TearDown puts the system's locale back, so that later tests don't inherit this
        // one.
        setDefaultLocaleWhileIdle(QLocale(QLocale::English, QLocale::UnitedStates));
        // node10 and node9 share a size, libpng and xz share a date, xz has no size, and Firefox
        // and zstd have no date. The gems have no record of being asked for: racc is needed by
        // nokogiri, rake by nothing. The totals and orders below depend on these values, and the
        // digest test also on the positions, so a change here reaches most tests of the fixture.
        report.packages = {
            queryPackage({PackageTool::homebrew, "node10", 500, day(2025, 3, 1)}),
            queryPackage({PackageTool::homebrew, "node9", 500, day(2025, 4, 1)}),
            queryPackage({PackageTool::homebrew, "Firefox", 900, std::nullopt, true, {}, true}),
            queryPackage({PackageTool::homebrew, "libpng", 30, day(2024, 1, 1), false}),
            queryPackage({PackageTool::homebrew, "xz", std::nullopt, day(2024, 1, 1), false}),
            queryPackage({PackageTool::homebrew, "zstd", 70, std::nullopt, false}),
            queryPackage({PackageTool::npm, "typescript", 800, day(2025, 5, 1), true, {}, false, "Typed JavaScript"}),
            queryPackage({PackageTool::gem, "racc", 10, day(2025, 1, 1), std::nullopt, {"nokogiri"}}),
            queryPackage({PackageTool::gem, "rake", 20, day(2025, 2, 1), std::nullopt}),
        };
    }
    void TearDown() override { setDefaultLocaleWhileIdle(QLocale::system()); }
    QStringList shown(std::optional<PackageTool> tool, std::optional<PackageWhy> why, const QString &query,
                      PackageReport::Column column, bool reversed = false)
    {
        return names(report.shown(tool, why, query, column, reversed));
    }

    PackageReport report;
};

TEST_F(Queries, TotalsSummariesAndLeftBehind)
{
    // xz has no size and adds nothing, so the sum is 2830.
    EXPECT_EQ(report.totalSize(), 500 + 500 + 900 + 30 + 70 + 800 + 10 + 20);
    // xz still counts as a package: Homebrew has six, but its 2000 comes from the five with a
    // size.
    EXPECT_EQ(report.tools(), (QList<PackageReport::ToolSummary>{{PackageTool::homebrew, 6, 2000},
                                                                  {PackageTool::npm, 1, 800},
                                                                  {PackageTool::gem, 2, 30}}));
    // Left behind means recorded as not asked for, needed by nothing and not an app. The largest
    // comes first (zstd 70, libpng 30) and the unmeasured xz last. rake is not here, because a
    // missing record is not a "no".
    EXPECT_EQ(names(report.leftBehindPackages()), (QStringList{"zstd", "libpng", "xz"}));
    EXPECT_EQ(report.largestSize(), 900);
    // A report without packages must answer with zeros and empty lists, also for the largest size,
    // where there is no element to take.
    const PackageReport empty;
    EXPECT_EQ(empty.totalSize(), 0);
    EXPECT_TRUE(empty.tools().isEmpty());
    EXPECT_EQ(empty.largestSize(), 0);
}

TEST_F(Queries, TheTableFiltersAndSortsByEachColumn)
{
    using C = PackageReport::Column;
    struct Case {
        std::optional<PackageTool> tool;
        std::optional<PackageWhy> why;
        QString query;
        C column;
        bool reversed;
        QStringList expected;
    };
    // Sizes and dates go from high to low with unknown values last, and ties go by name: node9
    // comes before node10 at 500, since digits compare as numbers. Reversed is the exact mirror,
    // so unknowns come first and ties flip too. The why column goes app, asked for, came with,
    // left behind. A query is trimmed and ignores case, a blank one filters nothing, and it also
    // looks in the summary: " JAVASCRIPT " finds typescript through "Typed JavaScript".
    const QList<Case> cases = {
        {{}, {}, "", C::size, false, {"Firefox", "typescript", "node9", "node10", "zstd", "libpng", "rake", "racc", "xz"}},
        {{}, {}, "", C::size, true, {"xz", "racc", "rake", "libpng", "zstd", "node10", "node9", "typescript", "Firefox"}},
        {{}, {}, "", C::name, false, {"Firefox", "libpng", "node9", "node10", "racc", "rake", "typescript", "xz", "zstd"}},
        {{}, {}, "", C::name, true, {"zstd", "xz", "typescript", "rake", "racc", "node10", "node9", "libpng", "Firefox"}},
        {{}, {}, "", C::installed, false, {"typescript", "node9", "node10", "rake", "racc", "libpng", "xz", "Firefox", "zstd"}},
        {{}, {}, "", C::installed, true, {"zstd", "Firefox", "xz", "libpng", "racc", "rake", "node10", "node9", "typescript"}},
        {{}, {}, "", C::tool, false, {"Firefox", "libpng", "node9", "node10", "xz", "zstd", "typescript", "racc", "rake"}},
        {{}, {}, "", C::why, false, {"Firefox", "node9", "node10", "rake", "typescript", "racc", "libpng", "xz", "zstd"}},
        {PackageTool::gem, {}, "", C::name, false, {"racc", "rake"}},
        {{}, PackageWhy::askedFor, "", C::name, false, {"node9", "node10", "rake", "typescript"}},
        {{}, {}, "  \t ", C::name, false, {"Firefox", "libpng", "node9", "node10", "racc", "rake", "typescript", "xz", "zstd"}},
        {{}, {}, " JAVASCRIPT ", C::name, false, {"typescript"}},
        {{}, {}, "NODE", C::name, false, {"node9", "node10"}},
        {PackageTool::npm, PackageWhy::leftBehind, "", C::name, false, {}},
    };
    // One failed row doesn't stop the others; the streamed column, direction and query tell which
    // row it was.
    for (const Case &c : cases)
        EXPECT_EQ(shown(c.tool, c.why, c.query, c.column, c.reversed), c.expected)
            << int(c.column) << " reversed " << c.reversed << " query " << c.query.toStdString();
}

TEST_F(Queries, TheModelsCollationKeysSortAsTheNamesDo)
{
    // Keys made beforehand may only save work: the rows must come out in the same order as when
    // the report compares the names itself.
    const QList<QCollatorSortKey> keys = report.nameKeys();
    EXPECT_EQ(report.shownIndexes({}, {}, {}, PackageReport::Column::name, false, &keys),
              report.shownIndexes({}, {}, {}, PackageReport::Column::name, false));
}

// The digest of a report's sizes is made from the one before them where that is the same
// packages, and then reads as one made afresh; from another report's it is made afresh.
TEST_F(Queries, ADigestMadeFromTheOneBeforeTheSizesReadsAsAFreshOne)
{
    using C = PackageReport::Column;
    const QDateTime now = day(2025, 6, 1);
    // Stands for the report before measuring: the same packages in the same order, with only the
    // sizes gone.
    PackageReport unsized = report;
    for (Package &package : unsized.packages)
        package.size.reset();
    PackageReport fewer = unsized;
    // Drops rake, so the number of packages differs.
    fewer.packages.removeLast();
    PackageReport otherTools = unsized;
    // Index 6 is typescript, moved from npm to pip. The count and the names still match, so only a
    // comparison that includes the tool can tell that this is another list.
    otherTools.packages[6].tool = PackageTool::pip;
    const PackageDigest::Order order{{}, {}, {}, C::size, false};
    // The yardstick, made with no earlier digest to build on.
    const PackageDigest fresh = PackageDigest::of(report, now, order);
    const struct {
        const char *before;
        PackageDigest digest;
    } cases[] = {
        {"the same packages unsized", PackageDigest::of(unsized, now, order)},
        {"one package fewer", PackageDigest::of(fewer, now, order)},
        {"a package of another tool", PackageDigest::of(otherTools, now, order)},
        {"the same packages sized", PackageDigest::of(report, now, order)},
    };
    for (const auto &c : cases) {
        // The fourth argument is the earlier digest that may be built on. Whichever it is, the
        // result must equal the fresh one field by field.
        const PackageDigest made = PackageDigest::of(report, now, order, &c.digest);
        EXPECT_EQ(made.tools, fresh.tools) << c.before;
        EXPECT_EQ(made.totalSize, fresh.totalSize) << c.before;
        EXPECT_EQ(made.largestSize, fresh.largestSize) << c.before;
        EXPECT_EQ(made.unmeasured, fresh.unmeasured) << c.before;
        EXPECT_EQ(made.leftBehind, fresh.leftBehind) << c.before;
        EXPECT_EQ(made.whyCounts, fresh.whyCounts) << c.before;
        EXPECT_EQ(made.doubles, fresh.doubles) << c.before;
        EXPECT_EQ(made.notRunLately, fresh.notRunLately) << c.before;
        EXPECT_EQ(made.rows, fresh.rows) << c.before;
        EXPECT_EQ(made.orders, fresh.orders) << c.before;
        EXPECT_EQ(made.nameRanks, fresh.nameRanks) << c.before;
        EXPECT_EQ(made.toolOf, fresh.toolOf) << c.before;
        EXPECT_EQ(made.whyOf, fresh.whyOf) << c.before;
        EXPECT_EQ(made.summaryOf, fresh.summaryOf) << c.before;
        EXPECT_EQ(made.searchBuffer, fresh.searchBuffer) << c.before;
        EXPECT_EQ(made.searchStarts, fresh.searchStarts) << c.before;
        // Compares the rows with the report's own sorting as well, for each column both ways. A
        // size order carried over from the unsized digest would show up here, even if both digests
        // agreed with each other.
        for (const bool reversed : {false, true})
            for (const C column : PackageColumns::all()) {
                const PackageDigest::Order by{{}, {}, {}, column, reversed};
                EXPECT_EQ(made.rowsFor(by), report.shownIndexes({}, {}, {}, column, reversed))
                    << c.before << ", column " << int(column) << " reversed " << reversed;
            }
    }
}

TEST_F(Queries, ChosenPackagesAreAppsAskedForOrUnrecordedAndUnneeded)
{
    // These take the default askedFor of true, so they are chosen. With them the list has names
    // that differ only in case and names with a version after "@".
    report.packages << queryPackage({PackageTool::homebrew, "node@18"}) << queryPackage({PackageTool::homebrew, "node@9"})
                    << queryPackage({PackageTool::homebrew, "apple"}) << queryPackage({PackageTool::homebrew, "Apple"});
    // libpng, xz and zstd are recorded as not asked for and drop out. In this collation apple
    // comes before Apple, and node@9 before node@18 because the digits compare as numbers.
    EXPECT_EQ(names(report.chosen(PackageTool::homebrew)),
              (QStringList{"apple", "Apple", "Firefox", "node@9", "node@18", "node9", "node10"}));
    // Neither gem has a record: rake counts as chosen because nothing needs it, while racc is
    // needed by nokogiri.
    EXPECT_EQ(names(report.chosen(PackageTool::gem)), QStringList{"rake"});
    EXPECT_TRUE(report.chosen(PackageTool::pip).isEmpty());
}

TEST_F(Queries, NotRunLatelyListsChosenPackagesIdleForMoreThanNinetyDays)
{
    const QDateTime now = day(2026, 1, 15);
    // 7776000 seconds are 90 days of 86400, so the cut-off is 17 October 2025 at noon.
    const QDateTime cutOff = now.addSecs(-7776000);
    PackageReport idle;
    // The first two stand on either side of the limit: a run exactly at the cut-off is not idle
    // long enough, one a second earlier is. A package not run since it was installed counts from
    // its install date, so "undated" can't be judged and is left out. "dependency" and "needed"
    // are not chosen, and "scripted" has no run date to go by.
    idle.packages = {
        queryPackage({PackageTool::go, "exactly", {}, day(2025, 1, 1), true, {}, false, {}, Package::LastRun::ran(cutOff)}),
        queryPackage({PackageTool::go, "second", {}, day(2025, 1, 1), true, {}, false, {}, Package::LastRun::ran(cutOff.addSecs(-1))}),
        queryPackage({PackageTool::go, "never", {}, now.addDays(-100), true, {}, false, {}, Package::LastRun::notSinceInstalled()}),
        queryPackage({PackageTool::go, "undated", {}, {}, true, {}, false, {}, Package::LastRun::notSinceInstalled()}),
        queryPackage({PackageTool::homebrew, "dependency", {}, day(2020, 1, 1), false, {"x"}, false, {}, Package::LastRun::notSinceInstalled()}),
        queryPackage({PackageTool::gem, "needed", {}, day(2020, 1, 1), std::nullopt, {"x"}, false, {}, Package::LastRun::notSinceInstalled()}),
        queryPackage({PackageTool::gem, "free", {}, day(2020, 1, 1), std::nullopt, {}, false, {}, Package::LastRun::notSinceInstalled()}),
        queryPackage({PackageTool::pip, "scripted", {}, day(2020, 1, 1), true, {}, false, {}, Package::LastRun::script()}),
        queryPackage({PackageTool::go, "apple", {}, day(2024, 1, 1), true, {}, false, {}, Package::LastRun::ran(day(2024, 6, 1))}),
        queryPackage({PackageTool::go, "Zed", {}, day(2024, 1, 1), true, {}, false, {}, Package::LastRun::ran(day(2024, 6, 1))}),
    };
    const QList<PackageReport::Idle> list = idle.notRunLately(now);
    QStringList listed;
    for (const PackageReport::Idle &entry : list)
        listed << entry.package.name;
    // The longest idle comes first. Zed and apple share a date, and there Zed leads, as capitals
    // do in plain character order and unlike the collated lists above.
    EXPECT_EQ(listed, (QStringList{"free", "Zed", "apple", "never", "second"}));
    // For a package that has not run since it was installed, the idle time starts at the install
    // date, here 7 October 2025.
    EXPECT_EQ(list[3].since, now.addDays(-100));
}

TEST_F(Queries, TwoOfTheSameGroupsHomebrewVersionsByBaseName)
{
    // The flag of a command decides which of several versions answers to its name: node@24 gets
    // true here and the plain node false.
    const QList<PackageCommand> nodeInPath{{"node", true}};
    PackageReport doubled;
    // The versions are out of order on purpose, so that the sorting inside a group shows. gcc
    // appears twice under one name, which is a double as well; alone@3 has no partner and makes no
    // group.
    doubled.packages = {
        queryPackage({PackageTool::homebrew, "node@24", {}, {}, true, {}, false, {}, {}, nodeInPath}),
        queryPackage({PackageTool::homebrew, "node", {}, {}, true, {}, false, {}, {}, {{"node", false}}}),
        queryPackage({PackageTool::homebrew, "postgresql@16"}),
        queryPackage({PackageTool::homebrew, "gcc"}),
        queryPackage({PackageTool::homebrew, "postgresql@15"}),
        queryPackage({PackageTool::homebrew, "gcc"}),
        queryPackage({PackageTool::homebrew, "node@9"}),
        queryPackage({PackageTool::homebrew, "node@18"}),
        queryPackage({PackageTool::homebrew, "foo", {}, {}, true, {}, true}),
        queryPackage({PackageTool::homebrew, "foo@2"}),
        queryPackage({PackageTool::homebrew, "@scoped"}),
        queryPackage({PackageTool::homebrew, "@scoped@1"}),
        queryPackage({PackageTool::npm, "left"}),
        queryPackage({PackageTool::npm, "left@2"}),
        queryPackage({PackageTool::homebrew, "alone@3"}),
    };
    // Groups come in order of their base name, and the versions inside by number, so node@9 stands
    // before node@18 and node@24.
    const QList<PackageDouble> doubles = doubled.doubles();
    QStringList bases;
    for (const PackageDouble &d : doubles)
        bases << d.base + ":" + names(d.packages).join(",");
    // A name that begins with "@" is its own base; a cask and a formula never pair; other
    // tools never pair.
    EXPECT_EQ(bases, (QStringList{"gcc:gcc,gcc", "node:node,node@9,node@18,node@24", "postgresql:postgresql@15,postgresql@16"}));
    EXPECT_EQ(PackageDouble::baseName("@scoped"), QStringLiteral("@scoped"));
    // Index 1 is the node group, after gcc.
    const PackageDouble node = doubles[1];
    // Both node and node@24 have a command called node, so the flag decides, not the position: the
    // plain node comes first in the group and still loses.
    EXPECT_EQ(PackageReport::runsAs("node", node.packages)->name, QStringLiteral("node@24"));
    // No package of the group has a command called npm, so there is no answer rather than a first
    // guess.
    EXPECT_EQ(PackageReport::runsAs("npm", node.packages), std::nullopt);
}

}
