/*
 * Checks the rules of the apps page that need no disk: where an app is said to come from, why it
 * may not be removed, how a list is searched, filtered, counted and sorted, and how a version is
 * shown. Entries are built in memory and handed to the functions directly, with a fixed time in
 * place of the clock. Most tests are tables of input and expected result, so a new case is usually
 * one more row. The name of the running system is the one value read from outside, through
 * OsRelease.
 */
#include "platform/OsRelease.h"
#include "tools/apps/AppEntry.h"

#include <gtest/gtest.h>

using AppsList::Filter;
using AppsList::Sort;
using Source = InstalledApplication::Source;

namespace {

// A fixed present, so that ages worked out from it land exactly on a limit on every run.
const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);

// Makes an entry whose ID and path follow from its name: "Pages Viewer" gives pages-viewer and
// /usr/share/applications/pages-viewer.desktop. Names that differ only in case, such as "App 9"
// and "app 9", therefore share an ID and a path, and the list must still keep both. Figures left
// out stay empty, which means not measured rather than zero.
AppEntry entry(const QString &name, std::optional<qint64> appBytes = {}, std::optional<qint64> leftBytes = {},
               std::optional<QDateTime> lastOpened = {}, AppEntry::Source source = AppEntry::Source::other)
{
    AppEntry e;
    e.facts.id = name.toLower().replace(u' ', u'-');
    e.facts.path = QStringLiteral("/usr/share/applications/") + e.facts.id + QStringLiteral(".desktop");
    // The second name exists so that a search can prove it looks at the shown name alone.
    e.facts.names = {name, e.facts.id + QStringLiteral("-second")};
    e.appBytes = appBytes;
    e.leftBytes = leftBytes;
    e.lastOpened = lastOpened;
    e.source = source;
    return e;
}

// Reduces a result to its shown names in order, so one comparison checks both which entries passed
// and how they were sorted.
QStringList names(const QList<AppEntry> &entries)
{
    QStringList out;
    for (const AppEntry &e : entries)
        out << e.displayName();
    return out;
}

}

TEST(AppsList, OwnersBecomeSourcesAndOnlyTheProgramAndTheSystemsOwnAreKept)
{
    struct Row {
        Source owner;
        bool system;
        std::optional<QString> ownID;
        const char *id;
        AppEntry::Source source;
        std::optional<QString> sourceName;
        int whyNot; // 0 none, 1 the program itself, 2 the system's
    };
    // Asked of the machine instead of written out, because the expected source name and the
    // refusal text both contain it and differ between distributions.
    const QString system = OsRelease::systemName();
    // The third and fourth rows show how the program knows itself: "Quendo" matches the own ID
    // "quendo" whatever the case, but with no own ID even an exact "quendo" is an ordinary app.
    // The first two rows differ in the system flag alone, which changes the source, its name and
    // the refusal.
    const QList<Row> rows{
        {Source::package, true, QStringLiteral("quendo"), "bash", AppEntry::Source::apple, system, 2},
        {Source::package, false, QStringLiteral("quendo"), "editor", AppEntry::Source::other, std::nullopt, 0},
        {Source::package, false, QStringLiteral("quendo"), "Quendo", AppEntry::Source::other, std::nullopt, 1},
        {Source::package, false, std::nullopt, "quendo", AppEntry::Source::other, std::nullopt, 0},
        {Source::flatpak, false, QStringLiteral("quendo"), "org.gimp.GIMP", AppEntry::Source::appStore, QStringLiteral("Flatpak"), 0},
        {Source::snap, false, QStringLiteral("quendo"), "vlc_vlc", AppEntry::Source::setapp, QStringLiteral("Snap"), 0},
        {Source::userEntry, false, QStringLiteral("quendo"), "mytool", AppEntry::Source::other, std::nullopt, 0},
        {Source::appImage, false, QStringLiteral("quendo"), "Tool-2", AppEntry::Source::other, std::nullopt, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.id);
        InstalledApplication app;
        app.id = QString::fromUtf8(row.id);
        app.name = app.id;
        app.entryPath = QStringLiteral("/x/") + app.id + QStringLiteral(".desktop");
        app.source = row.owner;
        app.systemPackage = row.system;
        const std::optional<AppFacts> facts = AppFacts::from(app);
        // Stops the test here when no facts come back, since the lines below dereference them.
        ASSERT_TRUE(facts);
        AppEntry e;
        e.facts = *facts;
        e.source = AppEntry::classify(*facts);
        EXPECT_EQ(e.source, row.source);
        EXPECT_EQ(e.sourceName(), row.sourceName);
        const std::optional<QString> why = facts->whyNot(row.ownID);
        EXPECT_EQ(why.has_value(), row.whyNot != 0);
        if (row.whyNot == 1) {
            EXPECT_TRUE(why->startsWith(QStringLiteral("This is Quendo.")));
        }
        // The text must name the system the user is really on, not the one these source names were
        // first made for.
        if (row.whyNot == 2) {
            EXPECT_TRUE(why->contains(system));
            EXPECT_FALSE(why->contains(QStringLiteral("macOS")));
        }
    }
    // An application with nothing filled in gives no facts, so it can never become an entry.
    EXPECT_FALSE(AppFacts::from(InstalledApplication{}));
}

TEST(AppsList, SearchFiltersAndCountsKeepWhatThePageShows)
{
    // The first two entries stand on either side of the age limit, one day apart. The next two
    // stand on either side of the size limit: 2,000,000,000 and 1,000,000,000 bytes make exactly
    // 3,000,000,000, while the other has 2,999,999,999. The last has neither a size nor a date, to
    // show how missing values are treated.
    const QList<AppEntry> apps{
        entry(QStringLiteral("Pages"), 10, {}, kNow.addSecs(-AppsList::kNotOpenedSeconds)),
        entry(QStringLiteral("Pages Viewer"), 20, {}, kNow.addSecs(-AppsList::kNotOpenedSeconds + 24 * 3600)),
        entry(QStringLiteral("Big One"), 2'000'000'000, 1'000'000'000, {}, AppEntry::Source::appStore),
        entry(QStringLiteral("Nearly"), 2'999'999'999, {}, {}, AppEntry::Source::setapp),
        entry(QStringLiteral("Unmeasured")),
    };
    struct Row {
        const char *query;
        Filter filter;
        QStringList shown; // by size
    };
    // Blanks around a query are dropped, so three spaces act like no query, and letter case does
    // not matter. A query and a filter must both pass: "nearly" finds its app by name, but the
    // size filter then leaves it out. An unmeasured app comes last by size.
    const QList<Row> rows{
        {"", Filter::all, {"Big One", "Nearly", "Pages Viewer", "Pages", "Unmeasured"}},
        {"   ", Filter::all, {"Big One", "Nearly", "Pages Viewer", "Pages", "Unmeasured"}},
        {" pages\t", Filter::all, {"Pages Viewer", "Pages"}},
        {"PAGES v", Filter::all, {"Pages Viewer"}},
        {"second", Filter::all, {}}, // never a second name or the ID
        {"", Filter::notOpened, {"Pages"}}, // 90 days exactly passes, 89 do not, no date does not
        {"", Filter::appStore, {"Big One"}},
        {"", Filter::big, {"Big One"}}, // 3,000,000,000 bytes in all passes; one byte less does not
        {"nearly", Filter::big, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.query);
        EXPECT_EQ(names(AppsList::shown(apps, QString::fromUtf8(row.query), row.filter, Sort::size, kNow)), row.shown);
    }
    EXPECT_EQ(AppsList::count(apps, Filter::all, kNow), 5);
    EXPECT_EQ(AppsList::count(apps, Filter::notOpened, kNow), 1);
    EXPECT_EQ(AppsList::count(apps, Filter::appStore, kNow), 1);
    EXPECT_EQ(AppsList::count(apps, Filter::big, kNow), 1);
    // Both kinds of bytes are added and an unmeasured app adds nothing: the sum is 6,000,000,029,
    // too large for 32 bits, hence the long suffixes.
    EXPECT_EQ(AppsList::totalBytes(apps), 10 + 20 + 3'000'000'000LL + 2'999'999'999LL);
    EXPECT_EQ(AppsList::totalLeftBytes(apps), 1'000'000'000);

    // An empty list must pass through each filter without trouble and give an empty result.
    for (Filter filter : {Filter::all, Filter::notOpened, Filter::appStore, Filter::big}) {
        EXPECT_TRUE(AppsList::shown({}, {}, filter, Sort::name, kNow).isEmpty());
        EXPECT_EQ(AppsList::count({}, filter, kNow), 0);
    }
    EXPECT_EQ(AppsList::totalBytes({}), 0);
}

TEST(AppsList, SortsAreStableWithTheirOwnTies)
{
    const QDateTime old = kNow.addDays(-400);
    // Nearly every entry shares its size with another, and the input order differs from the
    // expected one, so a missing tie rule shows up as a wrong order.
    const QList<AppEntry> apps{
        entry(QStringLiteral("beta"), 5), entry(QStringLiteral("Alpha"), 5), entry(QStringLiteral("apple"), 7),
        entry(QStringLiteral("Zebra"), 7), entry(QStringLiteral("App 10"), 1, {}, kNow.addDays(-1)),
        entry(QStringLiteral("App 9"), 1, {}, old), entry(QStringLiteral("app 9"), 1),
    };
    // Largest first. Equal sizes go by plain character order, in which capitals precede small
    // letters: "Zebra" comes before "apple" at 7 bytes, and "App 10" before "App 9" because 1
    // sorts before 9.
    EXPECT_EQ(names(AppsList::shown(apps, {}, Filter::all, Sort::size, kNow)),
              QStringList({"Zebra", "apple", "Alpha", "beta", "App 10", "App 9", "app 9"}));
    // Here case is ignored and digits are read as numbers, so 9 comes before 10 and "Zebra" goes
    // last.
    EXPECT_EQ(names(AppsList::shown(apps, {}, Filter::all, Sort::name, kNow)),
              QStringList({"Alpha", "App 9", "app 9", "App 10", "apple", "beta", "Zebra"}));
    // Apps with no date come first and keep their input order; the dated ones follow from the
    // longest unused, 400 days, to the latest, one day.
    EXPECT_EQ(names(AppsList::shown(apps, {}, Filter::all, Sort::lastOpened, kNow)),
              QStringList({"beta", "Alpha", "apple", "Zebra", "app 9", "App 9", "App 10"}));
}

// A card shows an app's version as its makers name it: a Debian package's without its epoch,
// Debian's revision and repack mark; anything else only without an epoch.
TEST(AppsList, VersionsReadAsTheirMakersNameThem)
{
    struct Case {
        InstalledApplication::Source source;
        const char *version;
        const char *shown;
    };
    // In the first case the part from the last hyphen goes, leaving 6.06+dfsg1, and then the
    // repack mark, leaving 6.06. The AppImage's "1.4.0-beta" keeps its hyphenated end, because
    // there it belongs to the version and is no Debian revision.
    const Case cases[] = {
        {InstalledApplication::Source::package, "6.06+dfsg1-3+deb12u1", "6.06"},
        {InstalledApplication::Source::package, "1:4.41-2", "4.41"},
        {InstalledApplication::Source::package, "2:9.0.1378-2+deb12u2", "9.0.1378"},
        {InstalledApplication::Source::package, "22.12.3", "22.12.3"},
        {InstalledApplication::Source::package, "1.2~ds1-1", "1.2"},
        {InstalledApplication::Source::appImage, "1.4.0-beta", "1.4.0-beta"},
        {InstalledApplication::Source::flatpak, "2.10.36", "2.10.36"},
    };
    for (const Case &c : cases) {
        AppFacts facts;
        facts.version = QString::fromLatin1(c.version);
        facts.app.source = c.source;
        EXPECT_EQ(AppEntry::shownVersion(facts), QString::fromLatin1(c.shown)) << c.version;
    }
}
