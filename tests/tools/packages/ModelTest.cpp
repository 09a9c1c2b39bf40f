/*
 * Drives PackagesModel through whole scans of a temporary home and checks what it signals, shows,
 * stores and keeps picked. A scan goes on after scan() returns, so the tests record the model's
 * signals and wait until it stops reading. Time comes from a manual clock shared by the process,
 * which the fixture installs and removes. The later part needs no files: it builds 60 packages in
 * memory and holds PackageDigest, and the rows the model derives from it, to the answers of
 * PackageReport's own queries.
 */
#include "PackageFixture.h"
#include "support/Eventually.h"
#include "support/TempHome.h"

#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "tools/packages/PackageFiles.h"
#include "tools/packages/PackagesModel.h"

#include <QFile>
#include <QSignalSpy>

#include <limits>

#include <gtest/gtest.h>

using namespace PackageFixture;

namespace {

std::vector<int> packageRowsAsVector(const QList<int> &rows)
{
    return {rows.cbegin(), rows.cend()};
}

// A home with two packages, wget from Homebrew and gopls from Go, and one npm cache. The counts
// and positions the tests expect rest on this set, so adding a file here changes several of them.
class Model : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::setShared(&clock);
        const QString prefix = home.path(".linuxbrew");
        write(prefix + "/Cellar/wget/1.0/INSTALL_RECEIPT.json", R"({"installed_on_request": true})");
        write(prefix + "/Cellar/wget/1.0/bin/wget", QByteArray(20000, 'w'));
        write(home.path("go/bin/gopls"), elf());
        write(home.path(".npm/_cacache/index"), QByteArray(1200000, 'n'));
        // The store lives inside the temporary home, so each test starts without a remembered
        // count.
        defaults = std::make_unique<Defaults>(home.path("defaults.json"));
    }
    // The clock is a member of the fixture, so the shared pointer must be cleared before it is
    // destroyed.
    void TearDown() override { Clock::setShared(nullptr); }

    // Gives the model a function, not finished sources. It captures the two paths by value, so it
    // holds no reference to the fixture when it is called.
    PackagesModel::Sources sources()
    {
        const QString root = home.folder("root");
        const QString path = home.path();
        return [root, path] {
            PackageSources::Environment environment;
            environment.root = root;
            environment.cacheHome = path + "/.cache";
            return PackageSources::standard(path, environment);
        };
    }
    // Expects the scan to start at once, so a second call on the same model needs force unless 300
    // seconds have passed on the manual clock. A failed assertion here leaves only this helper;
    // the calling test goes on.
    void scanToTheEnd(PackagesModel &model, bool force = false)
    {
        model.scan(force);
        ASSERT_TRUE(model.isReading());
        ASSERT_EVENTUALLY(!model.isReading());
    }

    TempHome home;
    ManualClock clock;
    std::unique_ptr<Defaults> defaults;
};

TEST_F(Model, AScanFillsThePageInThreePhases)
{
    PackagesModel model(sources(), defaults.get());
    model.setFirstPartWait(std::numeric_limits<qint32>::max()); // however slow the machine, no part
    QStringList steps;
    QObject::connect(&model, &PackagesModel::reportChanged, [&] {
        // The two reports of a scan are told apart by their sizes: one package without a size is
        // enough to call the report "packages".
        bool unmeasured = false;
        for (const Package &package : model.report()->packages)
            unmeasured = unmeasured || !package.size;
        steps << (unmeasured ? "packages" : "sizes");
    });
    QObject::connect(&model, &PackagesModel::readingChanged, [&] {
        // The same signal marks three moments: the start, the switch to caches while still
        // reading, and the end.
        steps << (model.isReading() ? (model.addsCaches() ? "caches..." : "reading") : "done");
    });
    QObject::connect(&model, &PackagesModel::cachesChanged, [&] { steps << "caches"; });

    EXPECT_EQ(model.report(), std::nullopt);
    scanToTheEnd(model);
    // The order is the contract: packages show before their sizes are known, the sizes arrive in a
    // second report, and only then are the caches added.
    EXPECT_EQ(steps, (QStringList{"reading", "packages", "sizes", "caches...", "caches", "done"}));
    ASSERT_TRUE(model.report());
    EXPECT_EQ(model.report()->packages.size(), 2);
    // Compared with folderSize rather than 20000, because the version's folder holds the receipt
    // as well as the binary.
    EXPECT_EQ(model.report()->packages[0].size, PackageFiles::folderSize(home.path(".linuxbrew/Cellar/wget/1.0")));
    ASSERT_EQ(model.caches().size(), 1);
    EXPECT_EQ(model.caches()[0].tool, PackageTool::npm);
    EXPECT_EQ(model.readAt(), clock.now());
    EXPECT_EQ(defaults->integer(PackagesModel::kCountKey), 2);
    EXPECT_EQ(model.packageCount(), 2);
}

// A first read shows what it found so far while it goes on; the count is kept, and a pick
// judged, only once it is whole. A later read leaves the report on show until the new one is
// whole.
TEST_F(Model, AFirstReadShowsWhatItFoundSoFarAndALaterOneOnlyItsWhole)
{
    // An npm package beside wget and gopls gives the read a second part to show before it reaches
    // Go.
    write(home.path(".npm-global/lib/node_modules/left-pad/package.json"), R"({"name": "left-pad", "version": "1.3.0"})");
    PackagesModel model(sources(), defaults.get());
    // With no wait, a part is shown as soon as there is one.
    model.setFirstPartWait(0);
    struct Seen {
        QStringList names;
        bool partial = false;
        // Whether the count was already stored at the moment this report was signalled. It has to
        // be noted inside the slot, since after the scan the count is there in any case.
        bool counted = false;
        bool operator==(const Seen &) const = default;
    };
    QList<Seen> seen;
    QObject::connect(&model, &PackagesModel::reportChanged, [&] {
        QStringList names;
        for (const Package &package : model.report()->packages)
            names << package.name;
        seen << Seen{names, model.isPartial(), defaults->kind(PackagesModel::kCountKey) == Defaults::Kind::Integer};
    });
    scanToTheEnd(model);
    const QStringList whole{"wget", "left-pad", "gopls"};
    // Homebrew's part, then npm's slice, then the whole (sizes added up in the last).
    const QList<Seen> first{{{"wget"}, true, false}, {{"wget", "left-pad"}, true, false}, {whole, false, true}, {whole, false, true}};
    // Not an assertion that ends the test: the loop below runs over the shorter list, so a missing
    // or extra report still lets the others be compared.
    EXPECT_EQ(seen.size(), first.size());
    for (qsizetype i = 0; i < std::min(seen.size(), first.size()); ++i) {
        EXPECT_EQ(seen[i].names, first[i].names) << "report " << i;
        EXPECT_EQ(seen[i].partial, first[i].partial) << "report " << i;
        EXPECT_EQ(seen[i].counted, first[i].counted) << "report " << i;
    }
    EXPECT_EQ(defaults->integer(PackagesModel::kCountKey), 3);

    // Picks wget, the first package. A later report that lacked it, even for a moment, could drop
    // the pick, which the last check would show.
    model.togglePick(model.report()->packages[0]);
    // The slot is still connected and goes on appending, so the reports of the first read are
    // cleared away.
    seen.clear();
    scanToTheEnd(model, true);
    ASSERT_EQ(seen.size(), 2) << "the new packages, then their sizes";
    for (const Seen &report : std::as_const(seen)) {
        EXPECT_EQ(report.names, whole);
        EXPECT_FALSE(report.partial);
    }
    EXPECT_EQ(model.picked(), QStringLiteral("homebrew/wget"));
}

// The whole report of a first read reaches the page with its own digest, whether its last
// part already held every package (nothing found after npm) or the read found more after it.
TEST_F(Model, AFirstReadsWholeReportComesWithItsOwnDigest)
{
    write(home.path(".npm-global/lib/node_modules/left-pad/package.json"), R"({"name": "left-pad", "version": "1.3.0"})");
    // The order of the cases matters: the second removes gopls from the home, and nothing puts it
    // back.
    const struct {
        const char *read;
        bool withGo;
        QStringList whole;
    } cases[] = {
        {"more after the last part", true, {"wget", "left-pad", "gopls"}},
        {"nothing after the last part", false, {"wget", "left-pad"}},
    };
    for (const auto &c : cases) {
        if (!c.withGo)
            ASSERT_TRUE(QFile::remove(home.path("go/bin/gopls")));
        // A new model for each case, because only a first read shows parts.
        PackagesModel model(sources(), nullptr);
        model.setFirstPartWait(0);
        std::optional<QStringList> rows;
        qsizetype digested = -1;
        // Takes only the first report that isn't partial, and reads rows and digest inside the
        // slot: what counts is that they already match when the page is told, not some time later.
        QObject::connect(&model, &PackagesModel::reportChanged, [&] {
            if (model.isPartial() || rows)
                return;
            // Sets the optional even if the model has no rows, so an empty whole report shows up
            // as wrong names and not as a report that never came.
            rows.emplace();
            for (const Package &package : model.rows())
                *rows << package.name;
            // One entry for each package. A digest left over from the last part would hold 2 in
            // the first case, where the whole holds 3.
            digested = model.digest()->toolOf.size();
        });
        scanToTheEnd(model);
        ASSERT_TRUE(rows) << c.read;
        // Both sides are sorted because this test asks which packages are shown; their order
        // follows the model's sort column.
        QStringList sorted = *rows;
        sorted.sort();
        QStringList expected = c.whole;
        expected.sort();
        EXPECT_EQ(sorted, expected) << c.read;
        EXPECT_EQ(digested, c.whole.size()) << c.read;
    }
}

// A first read that knows it has thousands of packages still to go shows the rows it has at
// once, however long the first part's wait; a short one only its whole (above).
TEST_F(Model, ALongFirstReadShowsItsFirstRowsWithoutWaiting)
{
    // Well over the limit for a long read, so there are still packages to go when the first part
    // is shown.
    const int npm = int(PackageReport::Parts::kLongRead) + 2048;
    for (int i = 0; i < npm; ++i) {
        // Padded to five digits, so 7 becomes p00007 and the names sort in the order of their
        // numbers.
        const QString name = QStringLiteral("p%1").arg(i, 5, 10, QLatin1Char('0'));
        write(home.path(".npm-global/lib/node_modules/" + name + "/package.json"),
              QStringLiteral(R"({"name": "%1", "version": "1.0.0"})").arg(name).toUtf8());
    }
    PackagesModel model(sources(), defaults.get());
    model.setFirstPartWait(std::numeric_limits<qint32>::max()); // no part by the clock
    QList<std::pair<qsizetype, bool>> seen; // each report's size, and whether it was a part
    QObject::connect(&model, &PackagesModel::reportChanged,
                     [&] { seen.append({model.report()->packages.size(), model.isPartial()}); });
    scanToTheEnd(model);
    // Only a lower bound, since the number of parts isn't fixed. The checks look at the first
    // report and the last.
    ASSERT_GE(seen.size(), 2);
    EXPECT_TRUE(seen.first().second) << "a part came first";
    EXPECT_GT(seen.first().first, 0);
    EXPECT_LT(seen.first().first, npm) << "before the read ended";
    EXPECT_FALSE(seen.last().second);
    EXPECT_EQ(seen.last().first, npm + 2) << "then the whole, with wget and gopls";
}

TEST_F(Model, WithoutForceAScanWaitsThreeHundredSecondsAfterTheLast)
{
    PackagesModel model(sources(), nullptr);
    scanToTheEnd(model);
    // The wait ends at exactly 300 seconds: 299 is too early, and one more second is enough.
    clock.advance(299);
    model.scan(false);
    EXPECT_FALSE(model.isReading());
    clock.advance(1);
    model.scan(false);
    EXPECT_TRUE(model.isReading());
    // Counts the reports of the scan already under way. Two, the packages and then their sizes, is
    // what one scan gives, so the forced call in between started no second one.
    QSignalSpy reports(&model, &PackagesModel::reportChanged);
    model.scan(true); // one scan at a time, whatever force says
    ASSERT_EVENTUALLY(!model.isReading());
    EXPECT_EQ(reports.count(), 2);
    model.scan(true);
    EXPECT_TRUE(model.isReading()) << "force scans at once after the last ended";
    // Lets the forced scan end before the model is destroyed.
    ASSERT_EVENTUALLY(!model.isReading());
}

TEST_F(Model, APickedPackageThatIsGoneIsUnpickedWhenThePackagesArrive)
{
    PackagesModel model(sources(), nullptr);
    scanToTheEnd(model);
    // Position 1 is gopls, as Homebrew's packages come before Go's.
    model.togglePick(model.report()->packages[1]);
    EXPECT_EQ(model.pickedPackage()->name, QStringLiteral("gopls"));
    // A scan replaces the whole report, so the pick has to survive by its tool and name,
    // "go/gopls".
    scanToTheEnd(model, true);
    EXPECT_EQ(model.picked(), QStringLiteral("go/gopls")) << "still there";
    QFile::remove(home.path("go/bin/gopls"));
    scanToTheEnd(model, true);
    // Both are checked: the stored pick itself is cleared, not just the lookup that would no
    // longer find its package.
    EXPECT_EQ(model.picked(), std::nullopt);
    EXPECT_EQ(model.pickedPackage(), std::nullopt);
}

TEST_F(Model, AFindingOfNothingIsAnEmptyReportAndACountOfZero)
{
    // No sources at all still make a finished scan. The report is then present and empty, unlike
    // the missing report before a first scan, and the stored count is 0 rather than absent.
    PackagesModel model([] { return PackageSources{}; }, defaults.get());
    scanToTheEnd(model);
    ASSERT_TRUE(model.report());
    EXPECT_TRUE(model.report()->packages.isEmpty());
    EXPECT_EQ(defaults->integer(PackagesModel::kCountKey), 0);
}

TEST_F(Model, OnlyAWholeNumberIsRemembered)
{
    struct Case {
        QVariant stored;
        std::optional<qint64> remembered;
    };
    // The stored type decides, not what could be converted: the text "7", the fraction 7.5 and
    // true are all turned down, though QVariant could make an integer of each.
    const QList<Case> cases = {
        {qint64(7), 7}, {QStringLiteral("7"), std::nullopt}, {7.5, std::nullopt}, {true, std::nullopt}, {QVariant(), std::nullopt},
    };
    for (const Case &c : cases) {
        defaults->setValue(PackagesModel::kCountKey, c.stored);
        PackagesModel model(sources(), defaults.get());
        EXPECT_EQ(model.rememberedCount(), c.remembered) << c.stored.toString().toStdString();
        // With no report yet, the package count falls back on the remembered one.
        EXPECT_EQ(model.packageCount(), c.remembered);
    }
    PackagesModel noStore(sources(), nullptr);
    EXPECT_EQ(noStore.rememberedCount(), std::nullopt);
}

// A report replaced by a newer one is let go off the main thread: nothing of it stays held,
// and the model shows the newer one at once.
TEST_F(Model, AReplacedReportIsLetGo)
{
    PackagesModel model([] { return PackageSources{}; }, nullptr);
    Package first;
    first.name = QStringLiteral("first");
    // The list shares its data with the copy in the report, and isDetached() is true only when
    // nobody else holds that data. That makes this list a probe for whether the model still has
    // the report. Only const calls may be made on it: a non-const one, such as operator[], would
    // detach it by itself and the last check would prove nothing.
    QList<Package> older{first};
    model.setReportForTesting(PackageReport{older});
    (void)model.rows(); // the rows' copies are held too
    EXPECT_FALSE(older.isDetached()) << "the model holds the report";
    Package second;
    second.name = QStringLiteral("second");
    model.setReportForTesting(PackageReport{{second}});
    ASSERT_TRUE(model.report());
    EXPECT_EQ(model.report()->packages.value(0).name, QStringLiteral("second"));
    EXPECT_EQ(model.rows().value(0).name, QStringLiteral("second"));
    // Waited for, because the release happens on another thread some time after the new report is
    // shown.
    ASSERT_EVENTUALLY(older.isDetached()); // the older report was let go
}

TEST_F(Model, SortLensAndPickToggle)
{
    PackagesModel model(sources(), nullptr);
    EXPECT_TRUE(model.rows().isEmpty());
    EXPECT_EQ(model.pickedPackage(), std::nullopt);
    // A pick may be set before any report exists; it is kept as text and finds no package until
    // one arrives.
    model.setPicked(QStringLiteral("go/gopls"));
    EXPECT_EQ(model.pickedPackage(), std::nullopt) << "no report yet";
    scanToTheEnd(model);

    EXPECT_EQ(model.column(), PackageReport::Column::size);
    // Size is the column from the start, so sorting by it again turns the order round, and once
    // more turns it back. The third call leaves it reversed on purpose, to show that moving to
    // name resets it.
    model.sort(PackageReport::Column::size);
    EXPECT_TRUE(model.reversed());
    model.sort(PackageReport::Column::size);
    EXPECT_FALSE(model.reversed());
    model.sort(PackageReport::Column::size);
    model.sort(PackageReport::Column::name);
    EXPECT_EQ(model.column(), PackageReport::Column::name);
    EXPECT_FALSE(model.reversed()) << "another column starts unreversed";

    model.toggleLens(PackagesModel::Lens::caches);
    // Choosing another lens replaces the first; choosing the one that is on turns it off.
    model.toggleLens(PackagesModel::Lens::doubles);
    EXPECT_EQ(model.lens(), PackagesModel::Lens::doubles);
    model.toggleLens(PackagesModel::Lens::doubles);
    EXPECT_EQ(model.lens(), std::nullopt);

    QSignalSpy rows(&model, &PackagesModel::rowsChanged);
    // Compares addresses, not contents: rows() hands out a list the model keeps, and asking twice
    // must give the same one.
    const QList<Package> *first = &model.rows();
    EXPECT_EQ(first->size(), 2);
    EXPECT_EQ(&model.rows(), first);
    // Upper case finds gopls, so letter case doesn't matter to the search.
    model.setQuery(QStringLiteral("GOP"));
    EXPECT_EQ(rows.count(), 1);
    ASSERT_EQ(model.rows().size(), 1);
    EXPECT_EQ(model.rows()[0].name, QStringLiteral("gopls"));
    model.setQuery(QStringLiteral("GOP"));
    EXPECT_EQ(rows.count(), 1) << "the same text changes nothing";
}

}

namespace {

// What the page reads beside its rows is made with the report on the scan's worker, and says
// exactly what the report's own queries say.
TEST(PackageDigests, SayWhatTheReportsQueriesSay)
{
    // The fields run in cycles of different lengths, so the packages mix values, gaps and ties in
    // many combinations.
    QList<Package> packages;
    const QList<PackageTool> tools = PackageTools::all();
    for (int i = 0; i < 60; ++i) {
        Package p;
        p.tool = tools[i % tools.size()];
        // 37 shares no factor with 60, so the 60 names are all different but out of order: pkg-0,
        // pkg-37, pkg-14 and so on.
        p.name = QStringLiteral("pkg-%1").arg((i * 37) % 60);
        // Every seventh package has no size. The others repeat every 17, so ties occur: i = 1 and
        // i = 18 both get 2000.
        if (i % 7 != 0)
            p.size = qint64((i * 53) % 17) * 1000;
        p.askedFor = i % 3 == 0 ? std::optional<bool>(true) : i % 3 == 1 ? std::optional<bool>(false) : std::nullopt;
        if (i % 5 == 0)
            p.neededBy = {QStringLiteral("x")};
        p.installed = QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC).addDays(i);
        p.lastRun = i % 2 ? Package::LastRun::notSinceInstalled() : Package::LastRun::unknown();
        if (i % 4 == 0)
            p.summary = QStringLiteral("Tool number %1").arg(i);
        packages << p;
    }
    const PackageReport report{packages};
    // A fixed moment, given to the digest and to the report's query alike, so that "lately" means
    // the same to both.
    const QDateTime now(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    struct Case { PackageDigest::Order order; } cases[] = {
        {{}},
        {{PackageTool::npm, std::nullopt, QString(), PackageReport::Column::name, false}},
        {{std::nullopt, PackageWhy::leftBehind, QStringLiteral("pkg-1"), PackageReport::Column::installed, true}},
    };
    for (const Case &c : cases) {
        const PackageDigest digest = PackageDigest::of(report, now, c.order);
        EXPECT_EQ(digest.tools, report.tools());
        EXPECT_EQ(digest.totalSize, report.totalSize());
        EXPECT_EQ(digest.largestSize, report.largestSize());
        EXPECT_TRUE(digest.unmeasured);
        // The digest keeps indexes into the report's packages, so they are turned back into
        // packages before comparing.
        QList<Package> left;
        for (const int index : digest.leftBehind)
            left << report.packages[index];
        EXPECT_EQ(left, report.leftBehindPackages());
        for (const PackageWhy why : PackageWhys::all())
            EXPECT_EQ(digest.whyCounts[size_t(why)],
                      std::count_if(packages.cbegin(), packages.cend(), [why](const Package &p) { return p.why() == why; }));
        EXPECT_EQ(digest.doubles, report.doubles());
        EXPECT_EQ(digest.notRunLately, report.notRunLately(now));
        EXPECT_EQ(digest.rows, report.shownIndexes(c.order.tool, c.order.why, c.order.query, c.order.column, c.order.reversed));
        for (int i = 0; i < packages.size(); ++i) {
            EXPECT_EQ(digest.summaryOf[i], packages[i].summary.has_value()) << i;
            EXPECT_EQ(digest.searchText(i), PackageReport::searchText(packages[i])) << i;
        }
    }
    // A search typed on narrows the packages it matches; a tool, reason or sort changed under
    // a search keeps them; a wider search, another one or a new report works them out anew:
    // whichever, the rows are the report's own answer.
    {
        // One model lives through all the steps below, so each search starts from what the step
        // before left behind.
        PackagesModel typing([] { return PackageSources{}; }, nullptr);
        typing.setReportForTesting(report);
        QList<Package> others = packages;
        for (int i = 0; i < others.size(); ++i)
            others[i].name = QStringLiteral("other-%1").arg(i);
        // "kg-12" is in the name at index 36 of the first report and at index 3 of this one, so
        // matches kept from the old report would give the wrong row.
        others[3].name = QStringLiteral("pkg-12-again");
        const PackageReport otherReport{others};
        using C = PackageReport::Column;
        // Each step differs from the one before in a way that matters: "pk" to "PKG-1" narrows,
        // "pkg-12" to "pkg-1" widens, and others change the tool, reason or column, or bring a new
        // report under the same query. The query with a null character inside is given its length
        // of 5, or it would end after the "0".
        struct Step {
            QString query;
            std::optional<PackageWhy> why;
            std::optional<PackageTool> tool = std::nullopt;
            C column = C::size;
            const PackageReport *arrives = nullptr;
        } steps[] = {
            {"p", {}}, {"pk", {}}, {"PKG-1", {}}, {"pkg-12", {}}, {"pkg-1", {}}, {"kg-1", PackageWhy::leftBehind},
            {"kg-12", PackageWhy::leftBehind}, {"  KG-12 ", {}}, {"kg-12", {}, {}, C::name}, {"kg-12", {}, PackageTool::npm, C::name},
            {"kg-12", {}, {}, C::installed}, {"kg-12", {}, {}, C::installed, &otherReport}, {"kg-12", {}, {}, C::name},
            {"kg-1", {}, {}, C::name}, {"kg-1", {}, {}, C::name, &report}, {"kg-1", {}, {}, C::installed}, {"number", {}},
            {"number 2", {}, {}, C::tool}, {"er", {}}, {QString::fromUtf16(u"0\0pkg", 5), {}}, {"", {}},
        };
        const PackageReport *shown = &report;
        for (const Step &step : steps) {
            // The report arrives while the query of the step before is still set, as it would when
            // a scan ends during a search.
            if (step.arrives) {
                typing.setReportForTesting(*step.arrives);
                shown = step.arrives;
            }
            typing.setWhy(step.why);
            typing.setTool(step.tool);
            // Sorting by the current column would reverse it, and the expected rows below are
            // asked for unreversed.
            if (typing.column() != step.column)
                typing.sort(step.column);
            typing.setQuery(step.query);
            // As vectors: Qt 6.4 compares two empty lists with memcmp on a null pointer.
            EXPECT_EQ(packageRowsAsVector(typing.rowIndexes()),
                      packageRowsAsVector(shown->shownIndexes(step.tool, step.why, step.query, step.column, false)))
                << step.query.toStdString() << " " << int(step.column) << (shown == &report ? "" : " (the other report)");
        }
    }
    // The model shows the worker's rows while the order holds, and works them out anew after.
    PackagesModel model([] { return PackageSources{}; }, nullptr);
    model.setReportForTesting(report);
    EXPECT_EQ(model.rowIndexes(), model.digest()->rows);
    // From here the digest's ready rows no longer fit, since they were made for the order by size.
    model.sort(PackageReport::Column::name);
    EXPECT_EQ(model.rowIndexes(), report.shownIndexes(std::nullopt, std::nullopt, QString(), PackageReport::Column::name, false));
    // Every column, both ways, under each filter: the walk of the orders made ahead gives
    // what sorting the report gives.
    const std::optional<PackageTool> toolFilters[] = {std::nullopt, PackageTool::npm};
    const std::optional<PackageWhy> whyFilters[] = {std::nullopt, PackageWhy::leftBehind, PackageWhy::askedFor};
    // "number 2" stands, letter case aside, in the summaries for i = 20, 24 and 28 and in none of
    // the names, so this query tries text other than names.
    const QString queries[] = {QString(), QStringLiteral("pkg-1"), QStringLiteral("NUMBER 2")};
    // Made once with the default order and then asked for every other one: 36 combinations of
    // direction, tool, reason and query for each column.
    const PackageDigest digest = PackageDigest::of(report, now, {});
    for (const PackageReport::Column column : PackageColumns::all())
        for (const bool reversed : {false, true})
            for (const auto &tool : toolFilters)
                for (const auto &why : whyFilters)
                    for (const QString &query : queries) {
                        const PackageDigest::Order order{tool, why, query, column, reversed};
                        EXPECT_EQ(packageRowsAsVector(digest.rowsFor(order)),
                                  packageRowsAsVector(report.shownIndexes(tool, why, query, column, reversed)))
                            << int(column) << reversed << query.toStdString();
                    }
}

}
