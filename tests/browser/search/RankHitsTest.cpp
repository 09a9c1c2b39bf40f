/*
 * Checks how ComputerSearch ranks hits: the tier a path falls into, the order within a tier, and
 * which hits are dropped or cut. Small helpers build hits from a path and a date, and reduce a
 * ranked list to its paths, so an expected order can be written as plain strings. Tables of cases
 * feed the same calls, and the ordering cases run a second time with the input reversed.
 */
#include "platform/ComputerSearch.h"

#include <gtest/gtest.h>

namespace {

using ComputerSearch::Hit;

// Noon UTC on a day of February 2026, so d has to lie between 1 and 28.
QDateTime day(int d)
{
    return QDateTime(QDate(2026, 2, d), QTime(12, 0), Qt::UTC);
}

Hit hit(const QString &path, std::optional<QDateTime> changed = std::nullopt)
{
    return {path, changed, std::nullopt, true};
}

QStringList paths(const QList<Hit> &hits)
{
    QStringList out;
    for (const Hit &h : hits)
        out.append(h.path);
    return out;
}

TEST(RankHits, TiersPutTheUsersOwnPlacesFirst)
{
    // A folder covers everything inside it, compared by whole path parts, so "/h/Workshop" is not
    // in "/h/Work". Favourites and recents match only the path itself. Dots are resolved first.
    const QStringList folders{QStringLiteral("/h/Work")};
    const QSet<QString> favourites{QStringLiteral("/h/Fav")};
    const QHash<QString, int> recents{{QStringLiteral("/h/Recent"), 0}};
    const struct {
        QString path;
        int tier;
    } cases[] = {
        {QStringLiteral("/h/Work"), 0},
        {QStringLiteral("/h/Work/Reports"), 0},
        {QStringLiteral("/h/Work/./Reports/../Reports"), 0},
        {QStringLiteral("/h/Workshop"), 3},
        {QStringLiteral("/h/Fav"), 1},
        {QStringLiteral("/h/Fav/inside"), 3},
        {QStringLiteral("/h/Recent"), 2},
        {QStringLiteral("/h/Recent/inside"), 3},
        {QStringLiteral("/elsewhere"), 3},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ComputerSearch::tier(c.path, folders, favourites, recents), c.tier) << c.path.toStdString();
}

TEST(RankHits, OrdersByTierExactNameRecentPositionDateAndPath)
{
    ComputerSearch::RankPlaces places;
    // A repeated recent place counts at its first position: B is 0 and A is 1, so B wins despite
    // its older date.
    places.recents = {QStringLiteral("/h/B"), QStringLiteral("/h/A"), QStringLiteral("/h/B")};
    const struct {
        const char *name;
        QList<Hit> hits;
        QString text;
        QStringList expected;
    } cases[] = {
        {"an earlier recent place wins over a newer one",
         {hit(QStringLiteral("/h/A"), day(9)), hit(QStringLiteral("/h/B"), day(1))}, QStringLiteral("x"),
         {QStringLiteral("/h/B"), QStringLiteral("/h/A")}},
        {"an exact name beats a newer near name; the extension is part of the name",
         {hit(QStringLiteral("/x/Projects old"), day(9)), hit(QStringLiteral("/y/projects.md"), day(8)),
          hit(QStringLiteral("/z/projects"), day(1))},
         QStringLiteral("  Projects "),
         {QStringLiteral("/z/projects"), QStringLiteral("/x/Projects old"), QStringLiteral("/y/projects.md")}},
        {"undated hits are ordered by path",
         {hit(QStringLiteral("/b")), hit(QStringLiteral("/a")), hit(QStringLiteral("/c"))}, QStringLiteral("q"),
         {QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/c")}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(paths(ComputerSearch::rankHits(c.hits, c.text, places, {}, 10)), c.expected) << c.name;
        QList<Hit> reversed(c.hits.crbegin(), c.hits.crend());
        EXPECT_EQ(paths(ComputerSearch::rankHits(reversed, c.text, places, {}, 10)), c.expected)
            << c.name << ": the incoming order does not matter";
    }
}

TEST(RankHits, DropsExcludedAndRepeatedPathsAndCuts)
{
    QList<Hit> hits;
    // Names run from f00 to f39, all matching, so only the limit decides how many remain.
    for (int i = 0; i < 40; ++i)
        hits.append(hit(QStringLiteral("/h/f%1").arg(i, 2, 10, QLatin1Char('0')), day(1)));
    EXPECT_EQ(ComputerSearch::rankHits(hits, QStringLiteral("f"), {}, {}, 8).size(), 8);
    EXPECT_TRUE(ComputerSearch::rankHits(hits, QStringLiteral("f"), {}, {}, 0).isEmpty());

    // The first path resolves to "/h/dup" and so equals the second. With "/h/shown" excluded, one
    // hit is left, and it is the first even though the second is newer.
    const QList<Hit> twice{hit(QStringLiteral("/h/a/../dup"), day(1)), hit(QStringLiteral("/h/dup"), day(5)),
                           hit(QStringLiteral("/h/shown"), day(3))};
    const QList<Hit> ranked = ComputerSearch::rankHits(twice, QStringLiteral("d"), {}, {QStringLiteral("/h/shown")}, 8);
    ASSERT_EQ(ranked.size(), 1);
    EXPECT_EQ(ranked.first().path, QStringLiteral("/h/a/../dup")) << "the first of two hits of one path stays";
}

}
