/*
 * Checks the low-level scanning of logs: walking the members of a JSON object over raw bytes,
 * turning single values into texts, numbers and dates, and cutting a file into lines. The walk
 * hands out ranges that point into the caller's bytes, and the value functions take such ranges,
 * so the bytes have to outlive them. The line cutter must give the same lines for each chunk size
 * tried here.
 */
#include "UsageFixture.h"

#include "tools/usage/JSONBytes.h"
#include "tools/usage/Usage.h"

#include <gtest/gtest.h>

using namespace JSONBytes;

namespace {
// Copies nothing: the range points into b. A temporary passed here lives until the end of the full
// expression, so the range must be used within it.
Range all(const QByteArray &b) { return Range{b.constData(), b.constData() + b.size()}; }
struct Walk {
    bool ok;
    QStringList seen;
};
// Collects each member as key=value in raw form: escapes stay undecoded, and a value keeps its
// quotes while a key has none. The default of -1 never equals a size, so the walk then runs to the
// end.
Walk walk(const QByteArray &line, int stopAfter = -1)
{
    Walk w{false, {}};
    w.ok = members(line.constData(), line.size(), 0, [&](Range k, Range v) {
        w.seen << QString::fromUtf8(k.start, k.size()) + QLatin1Char('=') + QString::fromUtf8(v.start, v.size());
        return int(w.seen.size()) == stopAfter ? Visit::stop : Visit::goOn;
    });
    return w;
}
} // namespace

// A false result comes after the sound members were already handed out, as with the trailing
// comma, so a caller may have seen part of a broken line. Stopping early returns true and leaves
// the rest unchecked: the broken value of b goes unnoticed. Duplicate keys are both reported, in
// order.
TEST(JSONBytes, MemberWalks)
{
    struct Case {
        QByteArray line;
        int stopAfter;
        bool ok;
        QStringList seen;
    } cases[] = {
        {"{}", -1, true, {}},
        {"  { } ", -1, true, {}},
        {"{\"a\":1,}", -1, false, {"a=1"}},
        {"[1,2]", -1, false, {}},
        {"{\"a\":1, \"b\":broken", 1, true, {"a=1"}},
        {"{\"k\\\"q\":\"x}\"}", -1, true, {"k\\\"q=\"x}\""}},
        {"{\"a\":\"ends\\\\\",\"b\":{\"c\":[1,{\"d\":\"]\"}]}}", -1, true, {"a=\"ends\\\\\"", "b={\"c\":[1,{\"d\":\"]\"}]}"}},
        {"{\"a\":1 \"b\":2}", -1, false, {"a=1"}},
        {"{\"a\":1,\"a\":2}", -1, true, {"a=1", "a=2"}},
        {"{\"a\":1", -1, false, {"a=1"}},
    };
    for (const Case &c : cases) {
        const Walk w = walk(c.line, c.stopAfter);
        EXPECT_EQ(w.ok, c.ok) << c.line.constData();
        EXPECT_EQ(w.seen, c.seen) << c.line.constData();
    }
    const QByteArray bare = "12.5e3";
    // A number may end with the buffer; starting at the end there is no value at all.
    EXPECT_EQ(valueEnd(bare.constData(), 0, bare.size()), bare.size());
    EXPECT_FALSE(valueEnd(bare.constData(), bare.size(), bare.size()));
}

TEST(JSONBytes, ValuesOfTexts)
{
    EXPECT_EQ(string(all("\"plain\"")), QStringLiteral("plain"));
    // An empty text is still a value, unlike the number below, which gives none.
    EXPECT_EQ(string(all("\"\"")), QString());
    EXPECT_EQ(string(all("\"caf\\u00e9\"")), QStringLiteral("café"));
    // The literal is split because a b straight after \xff would be read as part of the hex
    // escape.
    EXPECT_EQ(string(all(QByteArray("\"a\xff") + "b\"")), QStringLiteral("a\uFFFDb"));
    EXPECT_FALSE(string(all("12")));
    EXPECT_EQ(boolean(all("true")), true);
    EXPECT_EQ(boolean(all("false")), false);
    EXPECT_FALSE(boolean(all("\"true\"")));
    EXPECT_TRUE(isQuoted(all("\"fast\""), "fast"));
    EXPECT_FALSE(isQuoted(all("\"faster\""), "fast"));
}

// Fractions are cut off, not rounded, and a quoted number gives 0. The 18 digits come back exact
// though a double could not hold them, while 8999999999999999000 comes back as the nearest double,
// 24 lower.
TEST(JSONBytes, Integers)
{
    const struct {
        QByteArray text;
        qint64 value;
    } cases[] = {{"42", 42},        {"-7", -7}, {"12.9", 12}, {"1e3", 1000}, {"\"42\"", 0}, {"null", 0}, {"", 0},
                 {"-", 0},          {"123456789012345678", 123456789012345678LL},
                 {"8999999999999999000", 8999999999999998976LL},
                 // Too large to hold: the largest of its sign, which no count may be, never 0.
                 {"1e20", std::numeric_limits<qint64>::max()}, {"-1e20", std::numeric_limits<qint64>::min()},
                 {"1e400", std::numeric_limits<qint64>::max()}, {"9223372036854775808", std::numeric_limits<qint64>::max()}};
    for (const auto &c : cases)
        EXPECT_EQ(integer(all(c.text)), c.value) << c.text.constData();
}

// A day or second past its end rolls over: 30 February 2026 is 2 March, and 23:59:60 at +02:00 is
// midnight there, 22:00 UTC. Month 13, a missing zone, a point without digits and text after the
// zone are refused.
TEST(JSONBytes, IsoDates)
{
    const struct {
        const char *text;
        const char *expected; // none when refused
    } cases[] = {
        {"2026-01-31 23:59:60+02:00", "2026-01-31T22:00:00Z"},
        {"2026-02-30T00:00:00Z", "2026-03-02T00:00:00Z"},
        {"2026-01-31T10:00:00.250Z", "2026-01-31T10:00:00.250Z"},
        {"2026-01-31T10:00:00-0130", "2026-01-31T11:30:00Z"},
        {"2026-01-31T10:00:00", nullptr},
        {"2026-01-31T10:00:00.Z", nullptr},
        {"2026-01-31T10:00:00.5", nullptr},
        {"2026-13-01T10:00:00Z", nullptr},
        {"2026-01-31T10:00:00Zx", nullptr},
    };
    for (const auto &c : cases) {
        const auto d = isoDate(QString::fromLatin1(c.text));
        if (!c.expected)
            EXPECT_FALSE(d) << c.text;
        else {
            ASSERT_TRUE(d) << c.text;
            EXPECT_EQ(*d, utc(c.expected)) << c.text;
        }
    }
}

TEST(JSONBytes, DatesOfValuesAndNumbers)
{
    // The same moment in milliseconds and, below, in seconds: the size of the number tells which
    // is meant.
    EXPECT_EQ(UsageReader::geminiTime(QJsonValue(1'760'000'000'000.0)), QDateTime::fromSecsSinceEpoch(1'760'000'000, Qt::UTC));
    EXPECT_EQ(UsageReader::geminiTime(QJsonValue(1'760'000'000.0)), QDateTime::fromSecsSinceEpoch(1'760'000'000, Qt::UTC));
    // Refused by the fast reader (no seconds), read by the fallback.
    EXPECT_EQ(UsageReader::geminiTime(QJsonValue(QStringLiteral("2026-01-31T10:00Z"))), utc("2026-01-31T10:00:00Z"));
    EXPECT_FALSE(UsageReader::geminiTime(QJsonValue(QStringLiteral("yesterday"))));
    EXPECT_FALSE(UsageReader::geminiTime(QJsonValue(true)));
    EXPECT_EQ(date(all("1760000000")), QDateTime::fromSecsSinceEpoch(1'760'000'000, Qt::UTC));
    EXPECT_FALSE(date(all("0")));
    EXPECT_FALSE(date(all("\"nope\"")));
}

// Chunks of 1 and 7 bytes make line ends and the needle fall across chunk borders, and the line of
// 5 MiB is far longer than these chunks. Empty lines are skipped, and the last line counts without
// a newline.
TEST(UsageLines, CutsLinesWhateverTheChunk)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("log.jsonl");
    QByteArray longLine(5 * 1024 * 1024, 'x');
    // Swaps 7 bytes for 7, so the length stays the same.
    longLine.replace(100, 7, "\"usage\"");
    const QByteArray content = "first \"usage\"\n\n\nsecond\r\n" + longLine + "\n\"usage\" at the end";
    writeFile(path, content);
    const auto lines = [&](const QByteArray &needle, qint64 chunk) {
        QList<QByteArray> got;
        UsageReader::forEachLine(path, needle, chunk, [&](const char *p, qint64 n) { got << QByteArray(p, n); });
        return got;
    };
    for (qint64 chunk : {qint64(0), qint64(1), qint64(7), UsageReader::chunkBytes}) {
        const QList<QByteArray> every = lines({}, chunk);
        ASSERT_EQ(every.size(), 4) << chunk;
        EXPECT_EQ(every[1], "second\r");
        EXPECT_EQ(every[2], longLine);
        EXPECT_EQ(every[3], "\"usage\" at the end");
        const QList<QByteArray> chosen = lines("\"usage\"", chunk);
        EXPECT_EQ(chosen.size(), 3) << chunk;
    }
    writeFile(path, "\n\n\n");
    EXPECT_TRUE(lines({}, 4).isEmpty());
    writeFile(path, "\r\n");
    // The carriage return is kept and makes the line not empty.
    EXPECT_EQ(lines({}, 4), QList<QByteArray>{"\r"});
    UsageReader::forEachLine(QStringLiteral("/nonexistent/usage.jsonl"), {}, 4, [](const char *, qint64) { FAIL(); });
}
