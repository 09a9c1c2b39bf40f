/*
 * Checks the figures of the usage view from end to end with fixed times, so no result depends on
 * the day the tests run. Entries are built by hand, given dollars by ModelPrices::priceAll where a
 * price matters, and then cut by span, folder or tool through UsageCuts; the last step, turning
 * numbers and model names into text, is tested separately. Spans begin at local midnight and texts
 * follow the locale, so tests that depend on either set a scoped time zone or locale before they
 * build local times or format anything.
 */
#include "UsageFixture.h"

#include "tools/usage/Usage.h"

#include <gtest/gtest.h>

namespace {
// Only the input count is filled in, so an expected total can be read straight off the call; a
// test that needs output or cache tokens sets them afterwards. Source and model are independent
// here: the price table below runs Gemini and GPT models under the claude source, because the
// price follows the model name.
UsageEntry spent(const QDateTime &time, qint64 input, UsageSource source = UsageSource::claude,
                 const QString &model = QStringLiteral("claude-opus-4-8"), std::optional<QString> folder = std::nullopt)
{
    UsageEntry e;
    e.source = source;
    e.model = model;
    e.time = time;
    e.input = input;
    e.folder = std::move(folder);
    return e;
}
} // namespace

TEST(ModelPrices, KeysAndPrices)
{
    const struct {
        const char *recorded;
        const char *key;
    } keys[] = {{"claude-sonnet-4-5-20250929", "claude-sonnet-4-5"}, {"Claude-Sonnet-4.5", "claude-sonnet-4-5"},
                {"anthropic/claude-sonnet-4-5", "claude-sonnet-4-5"},  {"claude-opus-5-1m", "claude-opus-5"},
                {"gpt-5.3-codex-2026-01-15", "gpt-5.3-codex"},          {" \tGPT-5.1 ", "gpt-5.1"},
                {"claude-opus-5-1m-internal", "claude-opus-5"}};
    // Different spellings of one model must meet in one key: case, outer whitespace, a vendor
    // prefix, a trailing date, and "-1m" with whatever follows it all drop out. The dot in a
    // Claude version becomes a hyphen, while "gpt-5.3-codex" keeps its dot.
    for (const auto &k : keys)
        EXPECT_EQ(ModelPrices::key(QString::fromLatin1(k.recorded)), QString::fromLatin1(k.key)) << k.recorded;

    // Rates are dollars per million tokens, and the entry's time picks the rate. Crossing a
    // long-prompt limit reprices the whole entry, output included: 100,000 input tokens of
    // claude-haiku-5-5 with a million output cost 0.01 + 0.50, but one input token more makes it
    // about 0.05 + 2.50. The limit itself still counts as short.
    const struct {
        const char *model;
        const char *time;
        qint64 input, output;
        // Empty means that no price is known, which must stay distinct from a price of zero.
        std::optional<double> dollars;
    } prices[] = {
        {"claude-opus-4-8", "2026-12-10T10:00:00Z", 1'000'000, 0, 5.0},
        {"claude-opus-4-8-fast", "2026-12-10T10:00:00Z", 1'000'000, 0, 10.0},
        {"claude-haiku-5-5", "2026-12-10T10:00:00Z", 100'000, 1'000'000, (100'000 * 0.1 + 1'000'000 * 0.5) / 1e6},
        {"claude-haiku-5-5", "2026-12-10T10:00:00Z", 100'001, 1'000'000, (100'001 * 0.5 + 1'000'000 * 2.5) / 1e6},
        {"gemini-2.5-pro", "2026-11-30T23:59:59Z", 200'000, 0, 0.25},
        {"gemini-2.5-pro", "2026-11-30T23:59:59Z", 200'001, 0, 200'001 * 2.5 / 1e6},
        {"gemini-2.5-pro", "2026-12-01T00:00:00Z", 1'000'000, 0, 1.5},
        {"gemini-2.5-pro", "2026-12-01T00:00:00Z", 300'000, 0, 300'000 * 1.5 / 1e6}, // the later row has no long price
        {"gpt-5.6-sol", "2026-12-01T00:00:00Z", 1'000'000, 0, std::nullopt},
        {"gemini-2.5-flash", "2026-12-02T00:00:00Z", 1'000'000, 0, std::nullopt},
        {"gemini-3.8-flash", "2027-01-01T00:00:00Z", 1'000'000, 0, 1.5},
        {"unknown", "2026-12-10T10:00:00Z", 1'000'000, 0, std::nullopt},
        {"claude-sonnet-4-fast", "2026-12-10T10:00:00Z", 1'000'000, 0, std::nullopt},
    };
    for (const auto &p : prices) {
        UsageEntry e = spent(utc(p.time), p.input, UsageSource::claude, QString::fromLatin1(p.model));
        e.output = p.output;
        const UsageEntry priced = ModelPrices::priceAll({e}).first();
        if (!p.dollars)
            EXPECT_FALSE(priced.dollars) << p.model << p.time;
        else {
            // Stops the test here on a missing price, since the next line dereferences the
            // optional.
            ASSERT_TRUE(priced.dollars) << p.model << p.time;
            EXPECT_NEAR(*priced.dollars, *p.dollars, 1e-12) << p.model << p.time;
        }
    }
}

TEST(UsageSpans, StartsAcrossDaylightSaving)
{
    const ScopedTZ tz("Europe/Berlin");
    // Clocks went back on 25 October 2026; the month span from 10 November starts at local midnight 12 October.
    const QDateTime now = QDateTime(QDate(2026, 11, 10), QTime(0, 30));
    // The month is 30 calendar days with today included: 20 days from 12 to 31 October plus 10 in
    // November. Going back 29 times 24 hours from midnight on 10 November would land at 01:00 on
    // 12 October, because the day of the clock change has 25 hours.
    EXPECT_EQ(usageSpanStart(UsageSpan::month, now), QDateTime(QDate(2026, 10, 12), QTime(0, 0)));
    // The start lies in summer time, two hours ahead of UTC, although now is in winter time, one
    // hour ahead.
    EXPECT_EQ(usageSpanStart(UsageSpan::month, now).toUTC(), utc("2026-10-11T22:00:00Z"));
    // Monday 00:30: the week starts on the Tuesday before.
    const QDateTime monday = QDateTime(QDate(2026, 12, 14), QTime(0, 30));
    EXPECT_EQ(usageSpanStart(UsageSpan::week, monday), QDateTime(QDate(2026, 12, 8), QTime(0, 0)));
    EXPECT_EQ(usageSpanStart(UsageSpan::today, monday), QDateTime(QDate(2026, 12, 14), QTime(0, 0)));
    // The reader's window has to open at the same instant as the month span, even with a clock
    // change in between.
    EXPECT_EQ(UsageReader::windowStart(now), usageSpanStart(UsageSpan::month, now));
}

TEST(UsageSlots, HoursAndDaysWithClockChanges)
{
    const ScopedTZ tz("Europe/Berlin");
    // The today span has one bar for each hour that really passes, so it gets 25 when the clocks
    // go back and 23 when they go forward. Week and month have one bar per day, and a clock change
    // does not alter their number.
    const struct {
        QDate day;
        UsageSpan span;
        int slots;
    } cases[] = {{QDate(2026, 12, 10), UsageSpan::today, 24}, {QDate(2026, 10, 25), UsageSpan::today, 25},
                 {QDate(2026, 3, 29), UsageSpan::today, 23},  {QDate(2026, 12, 10), UsageSpan::week, 7},
                 {QDate(2026, 11, 10), UsageSpan::month, 30}};
    for (const auto &c : cases) {
        // With no entries the full row of bars still comes back, each at zero.
        const QList<UsageSlot> slots = UsageCuts::slots(c.span, std::nullopt, QDateTime(c.day, QTime(23, 0)), {});
        ASSERT_EQ(slots.size(), c.slots) << c.day.toString().toStdString();
        for (const UsageSlot &s : slots) {
            EXPECT_EQ(s.totalTokens(), 0);
            EXPECT_EQ(s.dollars, 0);
        }
    }
    // Entries land in the bar that holds them; one a minute after now lands in the last bar.
    const QDateTime now(QDate(2026, 10, 25), QTime(12, 0));
    const QList<UsageEntry> entries = ModelPrices::priceAll(
        {spent(utc("2026-10-25T00:30:00Z"), 10), spent(utc("2026-10-25T01:30:00Z"), 20),
         spent(now.addSecs(60), 1'000'000, UsageSource::codex, "gpt-5.5")});
    const QList<UsageSlot> slots = UsageCuts::slots(UsageSpan::today, std::nullopt, now, entries);
    // It is only noon, yet the bars for the rest of the day are there too.
    ASSERT_EQ(slots.size(), 25);
    // 02:30 summer time is the third bar; 02:30 winter time, one hour later, the fourth.
    EXPECT_EQ(slots[2].tokens.value(UsageSource::claude), 10);
    EXPECT_EQ(slots[3].tokens.value(UsageSource::claude), 20);
    // The hour from 02:00 occurs twice, so noon is at index 13 rather than 12. The codex entry at
    // 12:01 falls into this bar, and its million tokens at 5 dollars per million give the 5.0
    // below.
    EXPECT_EQ(slots[13].start, now);
    EXPECT_EQ(slots[13].tokens.value(UsageSource::codex), 1'000'000);
    EXPECT_DOUBLE_EQ(slots[13].dollars, 5.0);
    // A minute past the end of the day, inside the allowance: the last bar.
    const QDateTime late(QDate(2026, 10, 25), QTime(23, 59, 30));
    // The entry is at 00:00:30 on the next day, outside every hour of this one. It was never
    // priced either: token counts do not need a price.
    const QList<UsageSlot> lateSlots = UsageCuts::slots(UsageSpan::today, std::nullopt, late, {spent(late.addSecs(60), 4)});
    EXPECT_EQ(lateSlots.last().tokens.value(UsageSource::claude), 4);
}

TEST(UsageCuts, SpansFoldersToolsAndEstimates)
{
    const ScopedTZ tz("UTC");
    QTemporaryDir dir;
    // The folders must exist before the next lines run, since canonicalFilePath gives an empty
    // string for a path that does not.
    QDir(dir.path()).mkpath("proj/sub");
    QDir(dir.path()).mkpath("project2");
    const QString proj = QFileInfo(dir.filePath("proj")).canonicalFilePath();
    const QDateTime now = utc("2026-12-10T12:00:00Z");
    const QDateTime start = usageSpanStart(UsageSpan::today, now);
    // The entries sit on the edges of the span: one second before it starts, exactly at its start,
    // and 60 and 61 seconds after now. Entries up to 60 seconds ahead of now still count. The path
    // ending in "2" begins with the same text as proj but is not inside it.
    QList<UsageEntry> entries{
        spent(start.addSecs(-1), 1),
        spent(start, 1000, UsageSource::codex, "gpt-5", proj),
        spent(start.addSecs(10), 1000, UsageSource::claude, "claude-opus-4-8", proj + "/sub"),
        spent(start.addSecs(20), 7, UsageSource::gemini, "o3", proj + "2"),
        spent(start.addSecs(30), 0, UsageSource::opencode, "mystery"),
        spent(now.addSecs(60), 5, UsageSource::claude, "gpt-9"),
        spent(now.addSecs(61), 100'000),
    };
    entries = ModelPrices::priceAll(entries);
    // 1000 + 1000 + 7 + 0 + 5. The entry before midnight and the one 61 seconds ahead are left
    // out.
    EXPECT_EQ(UsageCuts::totalTokens(UsageSpan::today, std::nullopt, now, entries), 2012);
    // A folder takes in its subfolders, hence both thousands, but neither the 7 of the similarly
    // named folder nor the 5 that has no folder.
    EXPECT_EQ(UsageCuts::totalTokens(UsageSpan::today, proj, now, entries), 2000);
    // The week also reaches the single token from the day before.
    EXPECT_EQ(UsageCuts::totalTokens(UsageSpan::week, std::nullopt, now, entries), 2013);
    const QList<SourceTokens> tools = UsageCuts::tokensBySource(UsageSpan::today, std::nullopt, now, entries);
    // Claude's 1005 joins two entries. OpenCode stays in the list although its only entry holds no
    // tokens.
    const QList<SourceTokens> expected{{UsageSource::claude, 1005}, {UsageSource::codex, 1000}, {UsageSource::gemini, 7},
                                       {UsageSource::opencode, 0}};
    EXPECT_EQ(tools, expected);
    const auto estimate = UsageCuts::priceEstimate(UsageSpan::today, std::nullopt, now, entries);
    ASSERT_TRUE(estimate);
    // "mystery" has no price either but used no tokens, so it is not named. The names are display
    // names, and GPT-9 comes before o3 although it has fewer tokens and a later time.
    EXPECT_EQ(estimate->unpriced, QStringList({"GPT-9", "o3"}));
    EXPECT_NEAR(estimate->dollars, 1000 * 1.25 / 1e6 + 1000 * 5 / 1e6, 1e-12);
    // When nothing in the cut has a price there is no estimate at all, rather than one of zero
    // dollars.
    EXPECT_FALSE(UsageCuts::priceEstimate(UsageSpan::today, proj + "2", now, entries));
    EXPECT_FALSE(UsageCuts::priceEstimate(UsageSpan::today, std::nullopt, now, {}));
    // Here each folder counts only its own entries, so the subfolder's thousand is not added to
    // proj, unlike in totalTokens. Entries without a folder get no key, which leaves three.
    const QHash<QString, qint64> byFolder = UsageCuts::tokensByFolder(UsageSpan::today, now, entries);
    EXPECT_EQ(byFolder.value(proj), 1000);
    EXPECT_EQ(byFolder.value(proj + "/sub"), 1000);
    EXPECT_EQ(byFolder.size(), 3);
    EXPECT_EQ(UsageCuts::tokenKinds(UsageSpan::today, std::nullopt, now, {}), UsageCuts::Kinds{});
    // Equal counts go by title; more tokens first.
    std::vector<SourceTokens> order{{UsageSource::codex, 1000}, {UsageSource::claude, 1000}, {UsageSource::gemini, 1001}};
    // std::sort does not keep the order of equal elements, so toolOrder itself has to settle the
    // tie between the two thousands.
    std::sort(order.begin(), order.end(), toolOrder);
    EXPECT_EQ(order[0].source, UsageSource::gemini);
    EXPECT_EQ(order[1].source, UsageSource::claude);
}

TEST(UsageTexts, NamesCountsAndAmounts)
{
    const ScopedLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    const struct {
        const char *recorded, *shown;
    } names[] = {{"claude-opus-4-5", "Claude Opus 4.5"},     {"claude-3.5-sonnet", "Claude Sonnet 3.5"},
                 {"claude-opus-4-5-fast", "Claude Opus 4.5 (fast)"}, {"claude-2.1", "Claude 2.1"},
                 {"gpt-5-codex", "GPT-5 Codex"},             {"gpt-4o-mini", "GPT-4o Mini"},
                 {"gpt", "GPT"},                             {"gemini-2.5-pro", "Gemini 2.5 Pro"},
                 {"gemini-3-flash-preview", "Gemini 3 Flash Preview"}, {"o3", "o3"},
                 {"unknown", "An unnamed model"},           {"openai/gpt-5", "GPT-5"},
                 {"-fast", "-fast"},                         {"o3-fast", "o3-fast (fast)"}};
    // The family name goes before the version even where the recorded name has them the other way
    // round, as in "claude-3.5-sonnet". A "-fast" ending becomes a note in brackets only if a name
    // stands before it.
    for (const auto &n : names)
        EXPECT_EQ(modelDisplayName(QString::fromLatin1(n.recorded)), QString::fromUtf8(n.shown)) << n.recorded;

    // The unit is chosen after rounding: 999,960 would be 1000.0K and so becomes 1M. One decimal
    // is kept below 100 of a unit and dropped when it is zero. The wording in full stays exact up
    // to 9,999, where the short form already rounds to 10K.
    const struct {
        qint64 count;
        const char *shortText, *words;
    } counts[] = {{999, "999", "999"},           {1000, "1K", "1,000"},         {9999, "10K", "9,999"},
                  {10'000, "10K", "10 thousand"}, {86'412, "86.4K", "86.4 thousand"}, {99'960, "100K", "100 thousand"},
                  {999'960, "1M", "1 million"},  {1'240'000, "1.2M", "1.2 million"}, {412'345'678, "412M", "412 million"},
                  {5'000'000'000'000'000LL, "5000T", "5000 trillion"}, {-5, "-5", "-5"}};
    for (const auto &c : counts) {
        EXPECT_EQ(shortTokenCount(c.count), QString::fromLatin1(c.shortText)) << c.count;
        EXPECT_EQ(tokenCountInWords(c.count), QString::fromLatin1(c.words)) << c.count;
    }
    // Whether cents are shown depends on the amount before rounding: 9.999 is below ten and gives
    // "$10.00", while exactly 10 gives "$10".
    const struct {
        double amount;
        const char *text;
    } amounts[] = {{3190.6, "$3,191"}, {10, "$10"}, {9.999, "$10.00"}, {0.8, "$0.80"}, {0, "$0.00"}};
    for (const auto &a : amounts)
        EXPECT_EQ(dollarAmount(a.amount), QString::fromLatin1(a.text)) << a.amount;
    // A share above zero but under one percent shows as "<1%", so that it never looks like
    // nothing: 5 of 1000 is 0.5 percent. From one percent up it is rounded, 1.5 to 2.
    const struct {
        qint64 tokens, total;
        const char *text;
    } shares[] = {{0, 100, "0%"}, {5, 1000, "<1%"}, {10, 1000, "1%"}, {15, 1000, "2%"}, {3, 3, "100%"}, {1, 0, ""}};
    for (const auto &s : shares)
        EXPECT_EQ(tokenSharePercent(s.tokens, s.total), QString::fromLatin1(s.text)) << s.tokens << "/" << s.total;
    EXPECT_EQ(apiPriceLine({}, 3.41), QStringLiteral("About $3.41 at API prices"));
    EXPECT_EQ(apiPriceLine({"GPT-5 Codex", "o3"}, 3191),
              QStringLiteral("About $3,191 at API prices, not counting GPT-5 Codex and o3 (no known price)"));
    // The tools are passed with OpenCode first, but the sentence lists them in an order of its
    // own.
    const QString note = usageSourceNote({UsageSource::opencode, UsageSource::claude, UsageSource::codex});
    EXPECT_TRUE(note.startsWith("From the logs Claude Code, Codex, and OpenCode keep on your ")) << note.toStdString();
    EXPECT_FALSE(note.contains("Mac")) << note.toStdString();
    // Takes over while the English locale is still in scope, so the count must be formatted with
    // the locale in force at the call.
    const ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(shortTokenCount(86'412), QStringLiteral("86,4K"));
}

TEST(UsageTexts, HourLabelsFollowTheLocalesClock)
{
    const ScopedTZ zone("UTC");
    const QDateTime six(QDate(2026, 3, 2), QTime(6, 0), Qt::UTC);
    QList<UsageSlot> slots;
    // Bar h starts h - 6 hours from six o'clock, which puts midnight at index 0 and six itself at
    // index 6, the one whose label is checked.
    for (int h = 0; h < 24; ++h)
        slots << UsageSlot{six.addSecs(3600 * (h - 6)), six.addSecs(3600 * (h - 5)), {}};
    struct Case { QLocale locale; const char *six; } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "6 AM"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "06"},
        {QLocale(QLocale::German, QLocale::Germany), "06"},
    };
    for (const Case &c : cases) {
        const ScopedLocale locale(c.locale);
        EXPECT_EQ(usageSlotLabel(slots, 6, UsageSpan::today), QString::fromLatin1(c.six)) << c.locale.name().toStdString();
    }
}

// Sums over many entries saturate: entries that each hold the most a count may be, in their
// millions, never add up to a negative total or a wrapped-around one.
TEST(UsageCuts, SumsOfManyEntriesNeverTurnNegative)
{
    const ScopedTZ tz("UTC");
    const QDateTime now = utc("2026-12-10T12:00:00Z");
    const QDateTime start = usageSpanStart(UsageSpan::today, now);
    // Three thirds, each rounded down, add up to one less than the maximum, so a single entry
    // still fits and the second one already overflows the total.
    UsageEntry most = spent(start.addSecs(10), std::numeric_limits<qint64>::max() / 3);
    most.output = std::numeric_limits<qint64>::max() / 3;
    most.cacheRead = std::numeric_limits<qint64>::max() / 3;
    const QList<UsageEntry> entries(11, most);
    const qint64 total = UsageCuts::totalTokens(UsageSpan::today, std::nullopt, now, entries);
    // The exact value matters: eleven such entries added with wrap-around would come to the
    // maximum less 21, which is positive and would pass a mere check of the sign.
    EXPECT_EQ(total, std::numeric_limits<qint64>::max());
    const QList<SourceTokens> tools = UsageCuts::tokensBySource(UsageSpan::week, std::nullopt, now, entries);
    ASSERT_EQ(tools.size(), 1);
    EXPECT_EQ(tools.first().tokens, std::numeric_limits<qint64>::max());
    const UsageCuts::Kinds kinds = UsageCuts::tokenKinds(UsageSpan::month, std::nullopt, now, entries);
    // One kind alone overflows too, as eleven thirds are more than the maximum.
    EXPECT_EQ(kinds.input, std::numeric_limits<qint64>::max());
    EXPECT_GT(kinds.output, 0);
    // Each bar adds up on its own, both per tool and across tools, so both sums are checked.
    for (const UsageSlot &slot : UsageCuts::slots(UsageSpan::week, std::nullopt, now, entries)) {
        EXPECT_GE(slot.totalTokens(), 0);
        for (const qint64 tokens : slot.tokens)
            EXPECT_GE(tokens, 0);
    }
    // The sum stops at the maximum, and ordinary sums are unaffected.
    EXPECT_EQ(addTokens(std::numeric_limits<qint64>::max(), 1), std::numeric_limits<qint64>::max());
    EXPECT_EQ(addTokens(5, 7), 12);
}
