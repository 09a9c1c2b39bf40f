/*
 * Checks the pure functions that turn a list of bookmarks into what a page shows: the kind of a
 * link, the choice by scope, the search, the sort, the day groups and the text for the saved time.
 * Bookmarks are built in memory by the link helper, and times and locales are passed in, so
 * results do not depend on the machine's clock or language. VisibleMemo is the one part that keeps
 * state between calls, and it is held against the stateless BookmarkQueries::visible.
 */
#include "bookmarks/BookmarkQueries.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// Each call makes a new id, so two links with the same address are still different bookmarks.
// Without a date, saved is an invalid QDateTime, which the sort tests use as "undated"; a null
// pageKind leaves that field unset.
Bookmark link(const char *url, const QDateTime &saved = {}, const char *pageKind = nullptr)
{
    Bookmark b;
    b.id = QUuid::createUuid();
    b.url = QUrl(QString::fromUtf8(url));
    b.saved = saved;
    if (pageKind)
        b.pageKind = QString::fromUtf8(pageKind);
    return b;
}

struct KindCase {
    const char *url;
    const char *pageKind;
    // Empty when neither the address nor the page's own word tells the kind.
    std::optional<BookmarkKind> kind;
};

class LinkKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(LinkKinds, FollowExtensionThenVideoSiteThenArticle)
{
    EXPECT_EQ(BookmarkKinds::of(link(GetParam().url, {}, GetParam().pageKind)), GetParam().kind) << GetParam().url;
}

// Earlier rules win over later ones: cover.PNG on youtube.com is an image even though site and
// page say video, and player.vimeo.com is a video although its page says article. Hosts match
// whole or as a subdomain, so notyoutube.com is no video site. The page's kind ignores case and
// may go on after a dot, as in Video.movie, but "articles" is not "article".
INSTANTIATE_TEST_SUITE_P(
    Table, LinkKinds,
    ::testing::Values(KindCase{"https://www.youtube.com/watch?v=1", nullptr, BookmarkKind::video},
                      KindCase{"https://youtube.com/cover.PNG", "video", BookmarkKind::image},
                      KindCase{"https://example.com/paper.pdf", "video", BookmarkKind::file},
                      KindCase{"https://example.com/a", "Video.movie", BookmarkKind::video},
                      KindCase{"https://example.com/a", "ARTICLE", BookmarkKind::article},
                      KindCase{"https://example.com/a", "articles", std::nullopt},
                      KindCase{"https://player.vimeo.com/1", "article", BookmarkKind::video},
                      KindCase{"https://notyoutube.com/1", nullptr, std::nullopt},
                      KindCase{"https://example.com/", nullptr, std::nullopt}));

TEST(BookmarkScopes, ChooseByCollectionTagAndFavourite)
{
    const QUuid c = QUuid::createUuid();
    // Being in a workspace does not make a link sorted; only collections count for that.
    Bookmark inWorkspace = link("https://w.example/");
    inWorkspace.workspaces = {QUuid::createUuid()};
    // Its collection id belongs to nothing else in this test. The link still does not count as
    // unsorted, so of the scopes asked below only all() finds it.
    Bookmark inDeleted = link("https://d.example/");
    inDeleted.collections = {QUuid::createUuid()};
    Bookmark inC = link("https://c.example/");
    inC.collections = {c};
    inC.tags = {QStringLiteral("news")};
    inC.isFavourite = true;
    const QList<Bookmark> all{inWorkspace, inDeleted, inC};
    EXPECT_EQ(BookmarkQueries::inScope(all, BookmarkScope::unsorted()), QList<Bookmark>{inWorkspace});
    EXPECT_EQ(BookmarkQueries::inScope(all, BookmarkScope::ofCollection(c)), QList<Bookmark>{inC});
    EXPECT_EQ(BookmarkQueries::inScope(all, BookmarkScope::ofTag(QStringLiteral("news"))), QList<Bookmark>{inC});
    // A tag scope compares exactly, unlike the search, which ignores case.
    EXPECT_EQ(BookmarkQueries::inScope(all, BookmarkScope::ofTag(QStringLiteral("NEWS"))), QList<Bookmark>{});
    EXPECT_EQ(BookmarkQueries::inScope(all, BookmarkScope::favourites()), QList<Bookmark>{inC});
    EXPECT_EQ(BookmarkQueries::inScope(all, BookmarkScope::all()), all);
}

TEST(BookmarkSearch, NeedsEveryWordAnywhereWithoutCaseOrAccents)
{
    Bookmark a = link("https://cafe.example/menu");
    a.pageTitle = QStringLiteral("Café Menu");
    Bookmark b = link("https://docs.example/");
    b.tags = {QStringLiteral("recipes")};
    b.siteName = QStringLiteral("Kitchen Docs");
    const QList<Bookmark> all{a, b};
    // Marks and spaces alone hold no word to look for, so nothing is filtered out.
    EXPECT_EQ(BookmarkQueries::matching(all, QStringLiteral(" #  ## ")), all);
    EXPECT_EQ(BookmarkQueries::matching(all, QStringLiteral("CAFE menu")), QList<Bookmark>{a});
    // The # is dropped from the word, and the two words may be found in different fields: recipes
    // in the tags, kitchen in the site name.
    EXPECT_EQ(BookmarkQueries::matching(all, QStringLiteral("#recipes kitchen")), QList<Bookmark>{b});
    // Each word is found in one of the links, but no link holds both.
    EXPECT_EQ(BookmarkQueries::matching(all, QStringLiteral("cafe recipes")), QList<Bookmark>{});
}

TEST(BookmarkSort, IsStableAndComparesNamesAsPeopleRead)
{
    const QDateTime t(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    Bookmark ten = link("https://a.example/", t);
    ten.pageTitle = QStringLiteral("Item 10");
    Bookmark nine = link("https://b.example/", t.addSecs(5));
    nine.pageTitle = QStringLiteral("item 9");
    Bookmark sameA = link("https://c.example/", t);
    sameA.pageTitle = QStringLiteral("Same");
    Bookmark sameB = link("https://d.example/", t);
    sameB.pageTitle = QStringLiteral("Same");
    // Digits compare as a number and case is ignored, so "item 9" comes before "Item 10"; a plain
    // comparison would put the 1 first. The two equal names keep the order they came in.
    const QList<Bookmark> byName = BookmarkQueries::sorted({ten, sameA, nine, sameB}, BookmarkSort::name);
    EXPECT_EQ(byName, (QList<Bookmark>{nine, ten, sameA, sameB}));
    // nine is five seconds newer. The other three share one time and stay in their input order.
    const QList<Bookmark> newest = BookmarkQueries::sorted({ten, sameA, nine, sameB}, BookmarkSort::newest);
    EXPECT_EQ(newest, (QList<Bookmark>{nine, ten, sameA, sameB}));
    Bookmark siteZ = link("https://one.example/z");
    siteZ.pageTitle = QStringLiteral("Zeta");
    Bookmark siteA = link("https://one.example/a");
    siteA.pageTitle = QStringLiteral("Alpha");
    Bookmark other = link("https://alpha.example/");
    // Sites come first, then names within a site: alpha.example before one.example, and there
    // Alpha before Zeta although Zeta was given first.
    EXPECT_EQ(BookmarkQueries::sorted({siteZ, siteA, other}, BookmarkSort::site), (QList<Bookmark>{other, siteA, siteZ}));
}

TEST(BookmarkSort, HoldsForThousandsOfTitlesSeenForTheFirstTime)
{
    // Many new titles grow the kept sort keys while one sort runs.
    QList<Bookmark> links;
    // 7919 and 6000 have no common factor, so i * 7919 % 6000 gives each number from 0 to 5999
    // exactly once, in a mixed order: 0, 1919, 3838 and so on.
    for (int i = 0; i < 6000; ++i) {
        Bookmark b = link("https://x.example/");
        b.pageTitle = QStringLiteral("Title %1").arg((i * 7919) % 6000);
        links << b;
    }
    const QList<Bookmark> byName = BookmarkQueries::sorted(links, BookmarkSort::name);
    ASSERT_EQ(byName.size(), 6000);
    // As the numbers are complete and unique, the title at place i must be "Title i"; a lost,
    // doubled or misplaced link shows at once.
    for (int i = 0; i < byName.size(); ++i)
        ASSERT_EQ(byName.at(i).title(), QStringLiteral("Title %1").arg(i));
}

// The page's memo answers every step as the whole query would, whether the search
// narrows, widens, changes a word or starts again after a change of filter, order or store.
TEST(BookmarkSearch, ThePagesMemoAnswersEachStepAsTheWholeQueryWould)
{
    const QDateTime t(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    QList<Bookmark> links;
    const char *const titles[] = {"River design notes", "Rivet desk", "Design of rivers", "Café Rêve", "river"};
    // The remainders mix the properties: three sites, five titles, every fourth link an article,
    // and six undated links (3, 10, 17, 24, 31, 38). The seconds only run from 0 to 10, so many
    // dates are equal and a memo that broke ties differently would be noticed.
    for (int i = 0; i < 40; ++i) {
        Bookmark b = link(QStringLiteral("https://site%1.example/p%2").arg(i % 3).arg(i).toUtf8().constData(),
                          i % 7 == 3 ? QDateTime() : t.addSecs((i * 37) % 11), i % 4 ? nullptr : "article");
        b.pageTitle = QString::fromUtf8(titles[i % 5]);
        links << b;
    }
    // Writing to the copy detaches it, so links keeps its own title at 2. Both lists have the same
    // length and ids, and only the content tells them apart.
    QList<Bookmark> changed = links;
    changed[2].pageTitle = QStringLiteral("Desert river");
    struct Step {
        QList<Bookmark> *store;
        BookmarkFilter filter;
        BookmarkSort sort;
        const char *query;
    };
    // The order matters, since each step starts from what the memo kept from the one before. "riv"
    // to "riv des" narrows, "riv dx" changes a word and finds nothing, and "riv d" must bring
    // links back that the empty result no longer holds. Later steps change order, filter or store
    // under the same query, and "desert" matches only the title in the changed list.
    const QList<Step> steps{
        {&links, BookmarkFilter::all, BookmarkSort::newest, ""},    {&links, BookmarkFilter::all, BookmarkSort::newest, "r"},
        {&links, BookmarkFilter::all, BookmarkSort::newest, "riv"}, {&links, BookmarkFilter::all, BookmarkSort::newest, "riv des"},
        {&links, BookmarkFilter::all, BookmarkSort::newest, "riv dx"}, {&links, BookmarkFilter::all, BookmarkSort::newest, "riv d"},
        {&links, BookmarkFilter::all, BookmarkSort::newest, "ri"},  {&links, BookmarkFilter::all, BookmarkSort::newest, ""},
        {&links, BookmarkFilter::all, BookmarkSort::newest, "reve"}, {&links, BookmarkFilter::all, BookmarkSort::oldest, "reve"},
        {&links, BookmarkFilter::article, BookmarkSort::name, "reve"}, {&links, BookmarkFilter::article, BookmarkSort::name, "de"},
        {&links, BookmarkFilter::all, BookmarkSort::site, "de"},    {&changed, BookmarkFilter::all, BookmarkSort::site, "de"},
        {&changed, BookmarkFilter::all, BookmarkSort::site, "desert"}, {&changed, BookmarkFilter::all, BookmarkSort::oldest, ""},
    };
    // One memo for all steps; a new one in each round would have nothing kept to go wrong.
    BookmarkQueries::VisibleMemo memo;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const Step &step = steps.at(i);
        const QString query = QString::fromUtf8(step.query);
        // Worked out from the full list each time, as the measure for the memo.
        const QList<Bookmark> whole = BookmarkQueries::visible(*step.store, BookmarkScope::all(), step.filter, query, step.sort);
        EXPECT_EQ(memo.visible(*step.store, BookmarkScope::all(), step.filter, query, step.sort), whole) << "step " << i;
        // Step 3 is "riv des". It must find something, or two empty lists would agree without
        // testing the narrowing.
        if (i == 3) {
            EXPECT_FALSE(whole.isEmpty());
        }
    }
    // Undated links are the oldest.
    const QList<Bookmark> oldest = BookmarkQueries::sorted(links, BookmarkSort::oldest);
    // An invalid date sorts before every real one, so undated links open the oldest order and
    // close the newest.
    EXPECT_FALSE(oldest.first().saved.isValid());
    EXPECT_FALSE(BookmarkQueries::sorted(links, BookmarkSort::newest).last().saved.isValid());
    EXPECT_EQ(BookmarkQueries::folded(QStringLiteral("Café RÊVE")), QStringLiteral("cafe reve"));
    EXPECT_EQ(BookmarkQueries::folded(QStringLiteral("HTTPS://Site.Example/A")), QStringLiteral("https://site.example/a"));
}

struct GroupCase {
    QDate today;
    // Whole days before today; a negative number lies in the future.
    QList<int> daysAgo;
    // The titles expected, in order; groups without a link do not appear.
    QStringList titles;
};

class DayGroups : public ::testing::TestWithParam<GroupCase> {};

TEST_P(DayGroups, TakeEachLinkIntoTheFirstGroupThatStartsBeforeIt)
{
    const QTimeZone zone = QTimeZone::utc();
    // Noon in UTC, so the minute taken off below never crosses midnight and no clock change shifts
    // a day.
    const QDateTime now(GetParam().today, QTime(12, 0), zone);
    QList<Bookmark> links;
    // For 12 November, 2 days ago is Tuesday the 10th, in the week begun on Monday the 9th; 5 is
    // Saturday the 7th, earlier in the month; 40 is 3 October, before it. The -3 gives 15
    // November, which joins Today because that group has no upper end.
    for (int days : GetParam().daysAgo)
        links << link("https://x.example/", now.addDays(-days).addSecs(-60));
    QStringList titles;
    for (const auto &g : BookmarkQueries::dayGroups(links, now, QLocale(QLocale::English, QLocale::UnitedKingdom)))
        titles << g.title;
    // On 1 June, 3 and 20 days ago both fall in May and share the single title "Before".
    EXPECT_EQ(titles, GetParam().titles);
}

// In the UK locale weeks begin on Monday.
INSTANTIATE_TEST_SUITE_P(
    Table, DayGroups,
    ::testing::Values(
        // Thursday 12 November 2026.
        GroupCase{QDate(2026, 11, 12), {0, 1, 2, 5, 40, -3},
                  {"Today", "Yesterday", "Earlier this week", "Earlier in November", "Before"}},
        // Monday 1 June 2026: the month and the week begin today.
        GroupCase{QDate(2026, 6, 1), {0, 1, 3, 20}, {"Today", "Yesterday", "Before"}},
        // Wednesday 2 September 2026: the week began in August, so 31 August is this week.
        GroupCase{QDate(2026, 9, 2), {2, 10}, {"Earlier this week", "Before"}}));

TEST(SavedText, TimeTodayYesterdayThenDayAndMonthWithTheYearOnlyWhenOther)
{
    const QLocale uk(QLocale::English, QLocale::UnitedKingdom);
    const QDateTime now(QDate(2026, 11, 12), QTime(18, 0), QTimeZone::utc());
    EXPECT_EQ(BookmarkQueries::savedText(QDateTime(QDate(2026, 11, 12), QTime(9, 15), QTimeZone::utc()), now, uk),
              QStringLiteral("09:15"));
    // Only 18 hours and a minute before now, yet "Yesterday": calendar days count, not spans of 24
    // hours.
    EXPECT_EQ(BookmarkQueries::savedText(QDateTime(QDate(2026, 11, 11), QTime(23, 59), QTimeZone::utc()), now, uk),
              QStringLiteral("Yesterday"));
    EXPECT_EQ(BookmarkQueries::savedText(QDateTime(QDate(2026, 11, 10), QTime(9, 0), QTimeZone::utc()), now, uk),
              QStringLiteral("10 Nov"));
    // The same day and month as above, so the added year comes from the different year alone.
    EXPECT_EQ(BookmarkQueries::savedText(QDateTime(QDate(2025, 11, 10), QTime(9, 0), QTimeZone::utc()), now, uk),
              QStringLiteral("10 Nov 2025"));
}

TEST(BookmarkFilters, RawValuesRoundTripAndUnknownGivesNone)
{
    // Goes through all(), so a value added there is checked here without a change to the test.
    for (BookmarkFilter f : BookmarkFilters::all())
        EXPECT_EQ(BookmarkFilters::fromRawValue(BookmarkFilters::rawValue(f)), f);
    for (BookmarkSort s : BookmarkSorts::all())
        EXPECT_EQ(BookmarkSorts::fromRawValue(BookmarkSorts::rawValue(s)), s);
    // Raw values are matched with their case, and an unknown one gives nullopt instead of a
    // default order.
    EXPECT_EQ(BookmarkSorts::fromRawValue(QStringLiteral("Newest")), std::nullopt);
}

}
