/*
 * Checks the records of the clean-up and every step from them to the words on the screen: items
 * are put into cards, cards are laid out as lines, and the text functions word ages, places,
 * counts and buttons. Most tests make their items in memory with the two helpers below and compare
 * the result with exact texts; only the stamp test writes a file. Functions that depend on the
 * time are handed it, so the results don't change with the day the tests run. A change of wording
 * or order in the code has to be made in these tables too.
 */
#include "CleanFixtures.h"

#include "tools/clean/BrushUpTexts.h"
#include "tools/clean/ReviewCards.h"
#include "tools/clean/ReviewLines.h"

#include <gtest/gtest.h>

using namespace BrushUp;

namespace {

// The name comes from the URL's last part; place and reason are fixed texts that the row test
// expects or replaces. Fields not set here, such as ticked and ownSize, keep their defaults, so a
// test that needs them sets them itself.
Item item(const QString &url, qint64 bytes, const std::optional<Group> &group = std::nullopt, bool aside = false)
{
    Item i;
    i.url = url;
    i.name = lastComponent(url);
    i.place = QStringLiteral("Documents");
    i.bytes = bytes;
    i.reason = QStringLiteral("why");
    i.group = group;
    i.isAside = aside;
    return i;
}

// Everything follows from the ID: "a" gives the title "A" and the line "line of a". There is no
// icon, so such a group is told apart by its texts.
Group group(const QString &id)
{
    return Group{id, id.toUpper(), QStringLiteral("line of ") + id, std::nullopt};
}

}

TEST(SmartCleanRecords, KindsComeInDeclarationOrderAndReadBackOnlyFromTheirExactRawValues)
{
    // Both the order and the spelling are expected exactly as listed. A new kind needs its raw
    // value here, at the same place as in the declaration.
    const QStringList raws{"developerCaches", "duplicates", "installers", "mailAttachments", "leftovers",
                           "bigFiles", "unusedApps", "screenRecordings", "oldDownloads"};
    const QList<Kind> kinds = allCases();
    // Has to stop the test on a difference, because the loop reads both lists by the same index.
    ASSERT_EQ(kinds.size(), raws.size());
    for (int i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(rawValue(kinds.at(i)), raws.at(i));
        EXPECT_EQ(kindFromRaw(raws.at(i)), kinds.at(i));
    }
    // A capital letter is enough to make a raw value unknown, and an unknown one gives nullopt,
    // not some default kind.
    EXPECT_EQ(kindFromRaw(QStringLiteral("OldDownloads")), std::nullopt);
    EXPECT_EQ(kindFromRaw(QString()), std::nullopt);
    EXPECT_TRUE(isSafe(Kind::installers));
    EXPECT_FALSE(isSafe(Kind::mailAttachments));
    EXPECT_EQ(baseColour(Kind::duplicates), 0xD9467Au);
    // The other platform's words never reach the screen.
    EXPECT_FALSE(why(Kind::leftovers).contains(QLatin1String("Mac")));
}

TEST(SmartCleanRecords, ItemsAreEqualOnlyInEveryFieldButShareTheirIdentityByURL)
{
    // Ticking changes the value but not the identity. Code that follows an item through a change
    // has to compare id(), because a ticked copy no longer equals the one it was made from.
    Item a = item(QStringLiteral("/h/a"), 5);
    Item b = a;
    b.ticked = true;
    EXPECT_NE(a, b);
    // The hash takes in the tick as well, in keeping with the comparison above.
    EXPECT_NE(qHash(a), qHash(b));
    EXPECT_EQ(a.id(), b.id());
}

TEST(SmartCleanRecords, SizeSortIsLargestFirstAndKeepsTheOrderOfEqualSizes)
{
    // "/a" and "/c" are both 5 in size and have to stay in that order, which takes a stable sort.
    QList<Item> items{item("/a", 5), item("/b", 9), item("/c", 5), item("/d", 12)};
    // Sorts the list it is given, in spite of a name that sounds like it returns a sorted copy.
    sortedBySize(items);
    QStringList order;
    for (const Item &i : items)
        order << i.url;
    EXPECT_EQ(order, (QStringList{"/d", "/b", "/a", "/c"}));
}

TEST(SmartCleanRecords, StampsOfMissingFilesAreNone)
{
    TempHome home;
    const QString path = home.file(QStringLiteral("x.txt"), "12345");
    const std::optional<Stamp> stamp = Stamp::read(path);
    ASSERT_TRUE(stamp);
    // The five bytes written above.
    EXPECT_EQ(stamp->size, 5);
    EXPECT_TRUE(stamp->modified);
    // A missing file gives no stamp at all, so it can't be mistaken for an empty file with size 0.
    EXPECT_EQ(Stamp::read(home.path(QStringLiteral("gone"))), std::nullopt);
}

TEST(SmartCleanRecords, ReviewRowsShortenNamesTheirGroupAlreadySaysAndLeaveOutReasonsItsLineSays)
{
    // The title is shortened only if the name is the group's title followed by parentheses:
    // "com.example.editor (caches)" becomes "Caches", while the same words without parentheses
    // stay whole. Empty parentheses leave an empty title. The detail is the place and the reason,
    // joined by a dot.
    struct Case {
        const char *name;
        const char *groupTitle; // empty: no group
        const char *reason;
        const char *title;
        const char *detail;
    };
    const Case cases[] = {
        {"com.example.editor (caches)", "com.example.editor", "x", "Caches", "Documents \u00B7 x"},
        {"com.example.editor ()", "com.example.editor", "x", "", "Documents \u00B7 x"},
        {"com.example.editor caches", "com.example.editor", "x", "com.example.editor caches", "Documents \u00B7 x"},
        {"report.pdf", "", "Added 6 days ago", "report.pdf", "Documents \u00B7 Added 6 days ago"},
        {"copy.pdf", "report.pdf", "line", "copy.pdf", "Documents"},
    };
    for (const Case &c : cases) {
        Item i = item(QStringLiteral("/h/x"), 1);
        i.name = QString::fromUtf8(c.name);
        i.reason = QString::fromUtf8(c.reason);
        // Every group gets the line "line". Only the last case has that as its reason too, so only
        // there is the reason left out and the place stands alone.
        if (*c.groupTitle)
            i.group = Group{QStringLiteral("g"), QString::fromUtf8(c.groupTitle), QStringLiteral("line"), std::nullopt};
        const ReviewRow row = ReviewRow::of(i);
        EXPECT_EQ(row.title, QString::fromUtf8(c.title)) << c.name;
        EXPECT_EQ(row.detail, QString::fromUtf8(c.detail)) << c.name;
    }
}

TEST(SmartCleanRecords, ReviewCardsGroupBiggestFirstWithTheUngroupedOnAnOtherCard)
{
    // Group a holds 10 + 1 = 11, group b 50 and the ungrouped item 5, so the cards come as b, a,
    // other. Group a's two items are apart in the list and still have to end up on one card.
    Suggestion suggestion{Kind::installers,
                          {item("/a1", 10, group("a")), item("/o", 5), item("/b", 50, group("b")), item("/a2", 1, group("a"))},
                          0};
    // The first list holds the cards of suggested items, the second those of items set aside.
    const auto [main, aside] = reviewCards(suggestion);
    EXPECT_TRUE(aside.isEmpty());
    ASSERT_EQ(main.size(), 3);
    EXPECT_EQ(main.at(0).id, QStringLiteral("b"));
    EXPECT_EQ(main.at(1).id, QStringLiteral("a"));
    EXPECT_EQ(main.at(2).id, QStringLiteral("other"));
    EXPECT_EQ(main.at(2).group->title, QStringLiteral("Other"));
    EXPECT_EQ(main.at(1).rows.at(0).item.url, QStringLiteral("/a1"));

    // Without groups: one "all" card, rows by own size first.
    Item shared = item("/s", 0);
    // Its bytes are 0 but its own size is 900, so it has to come before "/p" with 800. Sorting
    // rows by bytes alone would put it last.
    shared.ownSize = 900;
    Suggestion plain{Kind::bigFiles, {item("/p", 800), shared, item("/q", 3, std::nullopt, true)}, 0};
    const auto [cards, apart] = reviewCards(plain);
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(cards.first().id, QStringLiteral("all"));
    EXPECT_EQ(cards.first().rows.first().item.url, QStringLiteral("/s"));
    // The item marked as aside leaves the main card and gets a card in the second list, even where
    // there are no groups.
    ASSERT_EQ(apart.size(), 1);
    EXPECT_EQ(apart.first().rows.first().item.url, QStringLiteral("/q"));
}

// A card's rows go largest first, rows of one size in the order met, whether the card holds a
// few rows or many and whether its items come together or between other cards' items.
TEST(SmartCleanRecords, ReviewCardRowsGoLargestFirstAndEqualOnesInTheOrderMet)
{
    // The text in what only labels a failure, so that it shows which of the four cases broke.
    struct Case {
        const char *what;
        int rows;
        bool interleaved;
    };
    // Sorts that aren't stable often keep the order of a handful of equal rows by luck. The 40
    // rows are there to show such a sort up.
    for (const Case &c : {Case{"a few rows, together", 5, false}, Case{"a few rows, between others", 5, true},
                          Case{"many rows, together", 40, false}, Case{"many rows, between others", 40, true}}) {
        QList<Item> items;
        // The first row gets 30, odd numbers 10 and even ones 20. Numbers are padded to two digits
        // to match the expected URLs.
        for (int i = 0; i < c.rows; ++i) {
            // Sizes 30, 10, 20, 10, 20 ...: equal sizes met in the order of their numbers.
            items << item(QStringLiteral("/a%1").arg(i, 2, 10, QLatin1Char('0')), i == 0 ? 30 : 10 + 10 * (i % 2 == 0), group("a"));
            // Group b's items have size 1 each, so its total stays below group a's and a's card
            // comes first in both variants.
            if (c.interleaved)
                items << item(QStringLiteral("/b%1").arg(i), 1, group("b"));
        }
        const auto [cards, apart] = reviewCards(Suggestion{Kind::duplicates, items, 0});
        ASSERT_EQ(cards.size(), c.interleaved ? 2 : 1) << c.what;
        const QList<ReviewRow> &rows = cards.first().rows;
        ASSERT_EQ(rows.size(), c.rows) << c.what;
        // The 30 comes first, then the even numbers with 20, then the odd ones with 10. For five
        // rows that is a00, a02, a04, a01, a03.
        QStringList expected{QStringLiteral("/a00")};
        for (int parity : {0, 1})
            for (int i = 1; i < c.rows; ++i)
                if (i % 2 == parity)
                    expected << QStringLiteral("/a%1").arg(i, 2, 10, QLatin1Char('0'));
        QStringList got;
        for (const ReviewRow &row : rows)
            got << row.item.url;
        EXPECT_EQ(got, expected) << c.what;
        // The items in between must all have landed on their own card, none lost or put with a's.
        if (c.interleaved) {
            EXPECT_EQ(cards.at(1).rows.size(), c.rows) << c.what;
        }
    }
}

TEST(SmartCleanRecords, ReviewLinesFoldSuggestedCardsAndOpenHeldApartOnesOnlyWhenAsked)
{
    // One suggested item in group a and two set aside in group b, so the layout has both parts and
    // the heading between them.
    Suggestion s{Kind::installers, {item("/a", 10, group("a")), item("/b", 5, group("b"), true), item("/c", 4, group("b"), true)}, 0};
    // The first set names suggested cards to fold, the second set-aside cards to open. With both
    // empty, a shows its row and b only its head.
    ReviewLayout layout = ReviewLayout::make(s, {}, {}, 0);
    // head a, row a, heading, head b (closed)
    ASSERT_EQ(layout.lines.size(), 4);
    EXPECT_EQ(layout.lines.at(2).type, ReviewLine::Type::asideHeading);
    // Now the other way round: a loses its row and b gains two, so 4 - 1 + 2 = 5 lines.
    layout = ReviewLayout::make(s, {QStringLiteral("a")}, {QStringLiteral("b")}, 0);
    ASSERT_EQ(layout.lines.size(), 5); // head a (folded), heading, head b, two rows
    // A folded card is just its head, which therefore has to be the first and the last line of the
    // card at once.
    EXPECT_TRUE(layout.lines.at(0).firstOfCard && layout.lines.at(0).lastOfCard);
    EXPECT_TRUE(layout.lines.last().lastOfCard);
    // The not-listed note only on duplicates.
    EXPECT_EQ(ReviewLayout::make(Suggestion{Kind::duplicates, {item("/d", 3)}, 0}, {}, {}, 2).lines.last().type,
              ReviewLine::Type::notListed);
    // The same count of 2 is passed for big files, but the last line is still an ordinary row.
    EXPECT_EQ(ReviewLayout::make(Suggestion{Kind::bigFiles, {item("/d", 3)}, 0}, {}, {}, 2).lines.last().type,
              ReviewLine::Type::row);
}

TEST(SmartCleanTexts, AgesCountWholeDaysThenMonthsThenYears)
{
    // A fixed time in UTC, so neither the clock nor the time zone of the machine can shift a case
    // over its limit.
    const QDateTime now(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC);
    const struct {
        int days;
        const char *ago;
        const char *span;
    } cases[] = {{0, "0 days ago", "0 days"},     {1, "1 day ago", "1 day"},        {59, "59 days ago", "59 days"},
                 {60, "2 months ago", "2 months"}, {89, "2 months ago", "2 months"}, {90, "3 months ago", "3 months"},
                 {729, "24 months ago", "24 months"}, {730, "2 years ago", "2 years"}, {1094, "2 years ago", "2 years"},
                 {1095, "3 years ago", "3 years"}};
    // Up to 59 days are counted as days, then months of 30 days up to day 729, then years of 365.
    // Parts are cut off, not rounded: 89 / 30 gives 2 months, 729 / 30 gives 24, and 1094 / 365
    // gives 2 years.
    for (const auto &c : cases) {
        const QDateTime date = now.addDays(-c.days);
        EXPECT_EQ(agoText(date, now), QString::fromUtf8(c.ago)) << c.days;
        EXPECT_EQ(spanText(date, now), QString::fromUtf8(c.span)) << c.days;
    }
    // Counts full spans of 24 hours, not dates on the calendar: 23 hours before noon is the day
    // before, yet still "today". 47 hours hold one full day, 48 hold two.
    EXPECT_EQ(addedText(now.addSecs(-23 * 3600), now), QStringLiteral("Added today"));
    EXPECT_EQ(addedText(now.addSecs(-47 * 3600), now), QStringLiteral("Added yesterday"));
    EXPECT_EQ(addedText(now.addSecs(-48 * 3600), now), QStringLiteral("Added 2 days ago"));
    // A date in the future, as a wrong clock can leave on a file, reads as today and not as a
    // negative number of days.
    EXPECT_EQ(addedText(now.addDays(3), now), QStringLiteral("Added today"));
    EXPECT_EQ(openedText(now.addDays(-240), now), QStringLiteral("Opened 8 months ago"));
}

TEST(SmartCleanTexts, PlacesReadFromTheHomeDown)
{
    EXPECT_EQ(placeText(QStringLiteral("/home/ann/Documents/Taxes"), QStringLiteral("/home/ann")),
              QStringLiteral("Documents \u203A Taxes"));
    EXPECT_EQ(placeText(QStringLiteral("/home/ann"), QStringLiteral("/home/ann")), QStringLiteral("Home"));
    // "/home/anna" starts with the same letters as "/home/ann" but isn't inside it. The comparison
    // has to end at a whole folder name, or this would be cut to a wrong place.
    EXPECT_EQ(placeText(QStringLiteral("/home/anna/Music"), QStringLiteral("/home/ann")), QStringLiteral("/home/anna/Music"));
    EXPECT_EQ(placeText(QStringLiteral("/opt/apps"), QStringLiteral("/home/ann")), QStringLiteral("/opt/apps"));
}

TEST(SmartCleanTexts, FirstLinesCountItemsAndTheirGroups)
{
    // The last field is the icon's path, by which groups are counted as files. Both groups share
    // the line "l", so that can't be what tells them apart.
    const Group one{QStringLiteral("kept:/a"), QStringLiteral("a"), QStringLiteral("l"), QStringLiteral("/a")};
    const Group two{QStringLiteral("kept:/b"), QStringLiteral("b"), QStringLiteral("l"), QStringLiteral("/b")};
    // All items below have 0 bytes, so each expected line ends with this same text and the cases
    // differ only in their counts.
    const QString zero = sizeText(0);
    EXPECT_EQ(zero, QStringLiteral("0 bytes")) << "this desktop's words, not the other platform's \"Zero KB\"";
    EXPECT_EQ(reviewFirstLine(Kind::duplicates, {item("/x", 0, one)}), QStringLiteral("1 copy of 1 file \u00B7 ") + zero);
    EXPECT_EQ(reviewFirstLine(Kind::duplicates, {item("/x", 0, one), item("/y", 0, one), item("/z", 0, one)}),
              QStringLiteral("3 copies of 1 file \u00B7 ") + zero);
    EXPECT_EQ(reviewFirstLine(Kind::duplicates, {item("/x", 0, one), item("/y", 0, two)}),
              QStringLiteral("2 copies of 2 files \u00B7 ") + zero);
    // A group met again after another is still one file; one without an icon counts by its title.
    const Group titled{QStringLiteral("set:a"), QStringLiteral("a"), QStringLiteral("l"), std::nullopt};
    EXPECT_EQ(reviewFirstLine(Kind::duplicates, {item("/x", 0, one), item("/y", 0, two), item("/z", 0, one)}),
              QStringLiteral("3 copies of 2 files \u00B7 ") + zero);
    // Both groups are titled "a", but one has the icon "/a" and the other none, so they count as
    // two files.
    EXPECT_EQ(reviewFirstLine(Kind::duplicates, {item("/x", 0, titled), item("/y", 0, one), item("/z", 0, titled)}),
              QStringLiteral("3 copies of 2 files \u00B7 ") + zero);
    // An empty list still gives a full line, with the plural for 0.
    EXPECT_EQ(reviewFirstLine(Kind::developerCaches, {}), QStringLiteral("0 caches \u00B7 ") + zero);
    EXPECT_EQ(notListedLine(1), QStringLiteral("1 more copy takes no extra space, so it isn't listed."));
    EXPECT_EQ(notListedLine(3), QStringLiteral("3 more copies take no extra space, so they aren't listed."));
}

TEST(SmartCleanTexts, DiskSizesTurnToWholeGigabytesFromTenGigabytes)
{
    // One byte below 10 GB the usual text is used. From there on gigabytes are whole and rounded
    // to the nearest, 1 GB being 1,000,000,000 bytes: 304.499999999 becomes 304 and 304.5 becomes
    // 305.
    EXPECT_EQ(bigSizeText(9'999'999'999LL), sizeText(9'999'999'999LL));
    EXPECT_EQ(bigSizeText(10'000'000'000LL), QStringLiteral("10 GB"));
    EXPECT_EQ(bigSizeText(304'499'999'999LL), QStringLiteral("304 GB"));
    EXPECT_EQ(bigSizeText(304'500'000'000LL), QStringLiteral("305 GB"));
}

TEST(SmartCleanTexts, CardLinesNameTheToolsOfDeveloperCaches)
{
    // Gives every item the same name, one that mentions no tool, so the tools named in the line
    // can only come from the paths.
    auto caches = [](const QStringList &paths) {
        Suggestion s{Kind::developerCaches, {}, 0};
        for (const QString &path : paths) {
            Item i = item(path, 1);
            i.name = QStringLiteral("Some cache");
            s.items << i;
        }
        return cardLine(s);
    };
    EXPECT_EQ(caches({}), QStringLiteral("Caches tools rebuild"));
    EXPECT_EQ(caches({"/h/.npm/_cacache"}), QStringLiteral("npm"));
    EXPECT_EQ(caches({"/h/.npm/_cacache", "/h/.cache/pip", "/h/p/node_modules"}), QStringLiteral("npm, pip and node_modules"));
    // Three caches are named and the rest counted: 5 - 3 = 2 more. The two pip entries are not
    // merged, and the paths that belong to no known tool are left to the count.
    EXPECT_EQ(caches({"/h/.npm/_cacache", "/h/.cache/pip", "/h/.cache/pip", "/h/other", "/h/more"}),
              QStringLiteral("npm, pip, pip and 2 more"));
    EXPECT_EQ(cardLine(Suggestion{Kind::duplicates, {item("/a", 1)}, 0}), QStringLiteral("1 copy of a file you have"));
    EXPECT_EQ(cardLine(Suggestion{Kind::bigFiles, {item("/a", 1), item("/b", 1)}, 0}), QStringLiteral("2 files not opened lately"));
}

TEST(SmartCleanTexts, TheReviewTickButtonSaysWhatItTicks)
{
    // The numbers are the suggested items and all items. Duplicates name the number of copies,
    // while other kinds say "Tick all" when both numbers are equal, as in 3 of 3.
    EXPECT_EQ(tickButtonTitle(Kind::duplicates, 0, 3), QStringLiteral("No spare copies to tick"));
    EXPECT_EQ(tickButtonTitle(Kind::duplicates, 1, 3), QStringLiteral("Tick 1 spare copy"));
    EXPECT_EQ(tickButtonTitle(Kind::duplicates, 2, 3), QStringLiteral("Tick 2 spare copies"));
    EXPECT_EQ(tickButtonTitle(Kind::installers, 3, 3), QStringLiteral("Tick all"));
    EXPECT_EQ(tickButtonTitle(Kind::installers, 2, 3), QStringLiteral("Tick the 2 suggested"));
    EXPECT_EQ(tickedLine(0, 0), QStringLiteral("Nothing ticked"));
    EXPECT_EQ(leftLine(1), QStringLiteral("1 left as it is"));
    EXPECT_EQ(leftLine(2), QStringLiteral("2 left as they are"));
    // With nothing ticked the button drops the number instead of showing a 0.
    EXPECT_EQ(moveButtonTitle(0), QStringLiteral("Move to Trash"));
    EXPECT_EQ(moveButtonTitle(4), QStringLiteral("Move 4 to Trash"));
}
