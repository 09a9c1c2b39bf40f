/*
 * Checks that a pass which keeps its cache between reads ends with the same entries as a pass that
 * starts from nothing, and that it reads little more than what was added. The log tests write
 * files under a temporary home, call UsageReader::read once to fill a UsageCache, change the files
 * and read again with the same cache. The counters filesRead and bytesRead tell of the latest pass
 * only, so they are checked before that cache is used again. Results are compared with
 * grownFreshly, which reads the same home with an empty cache. The last test needs no files: it
 * compares UsageEntries::edited with the same edit made on a plain list.
 */
#include "UsageFixture.h"

#include "tools/usage/Usage.h"

#include <QFile>

#include <sqlite3.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {
// One fixed "now" goes into each pass of this file, so a difference between two passes can only
// come from the files or the cache, not from the clock.
const QDateTime kGrowNow = utc("2026-12-10T12:00:00Z");

// One whole Claude log line, line feed included. The id decides which lines are copies of one
// record, and the default time puts most records at the same moment, so a test must name a time
// when order matters.
QByteArray grownClaude(const char *id, qint64 output, const char *time = "2026-12-10T10:00:00Z")
{
    // The two strings go in with a single arg call, so a percent sign inside one of them could not
    // be taken for a place marker.
    return QStringLiteral("{\"timestamp\":\"%1\",\"sessionId\":\"s\",\"message\":{\"id\":\"%2\",\"model\":\"claude-opus-4-8\","
                          "\"usage\":{\"input_tokens\":1,\"output_tokens\":%3}}}\n")
        .arg(QLatin1String(time), QLatin1String(id))
        .arg(output)
        .toUtf8();
}

// The counts are running totals, not the tokens of one event. Totals of 100 and then 250 input
// tokens mean entries of 100 and 150. The line names no model; that comes from a turn_context line
// before it.
QByteArray grownCodex(const char *time, qint64 input, qint64 output)
{
    return QStringLiteral("{\"timestamp\":\"%1\",\"type\":\"event_msg\",\"payload\":{\"type\":\"token_count\",\"info\":"
                          "{\"total_token_usage\":{\"input_tokens\":%2,\"output_tokens\":%3,\"total_tokens\":%4}}}}\n")
        .arg(QLatin1String(time))
        .arg(input)
        .arg(output)
        .arg(input + output)
        .toUtf8();
}

// Returns void because ASSERT_TRUE leaves by a plain return. A failure therefore ends this helper
// only, and the calling test goes on.
void grownAppend(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::Append));
    // The bytes reach the file at the latest when f is destroyed on return, so the caller can
    // start a pass right away.
    f.write(bytes);
}

// Entries in one order whatever the order of equal times.
QStringList grownCanonical(const UsageEntries &entries)
{
    QStringList rows;
    // Only the fields written here are compared. A missing price becomes -1, which keeps it apart
    // from a price of zero.
    for (const UsageEntry &e : entries)
        rows << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                    .arg(usageSourceRaw(e.source), e.model, e.time.toString(Qt::ISODateWithMs))
                    .arg(e.input)
                    .arg(e.output)
                    .arg(e.cacheRead)
                    .arg(e.dollars.value_or(-1));
    // Sorting the rows hides any mistake in the order of entries, so tests that care about order
    // check it separately with usageEarlier.
    rows.sort();
    return rows;
}

// What a pass with nothing kept gives.
QStringList grownFreshly(const QString &home)
{
    // A local cache leaves the kept state and the counters of the cache under test alone.
    UsageCache cache;
    return grownCanonical(UsageReader::read(home, kGrowNow, cache).entries);
}

qint64 grownOutput(const UsageReport &r)
{
    qint64 n = 0;
    for (const UsageEntry &e : r.entries)
        n += e.output;
    return n;
}
} // namespace

TEST(UsageGrowth, AGrownLogIsReadOnFromItsLastWholeLine)
{
    const ScopedTZ tz("UTC");
    QTemporaryDir home;
    const QString log = home.filePath(".claude/projects/p/a.jsonl");
    const QString other = home.filePath(".claude/projects/q/b.jsonl");
    writeFile(log, grownClaude("msg_1", 10) + grownClaude("msg_2", 20));
    writeFile(other, grownClaude("msg_9", 100) + grownClaude("msg_2", 20)); // a sub-agent's copy in another file
    UsageCache cache;
    UsageReport r = UsageReader::read(home.path(), kGrowNow, cache);
    // 10 + 20 + 100: msg_2 stands in both files but counts once.
    EXPECT_EQ(grownOutput(r), 130);
    EXPECT_EQ(cache.bytesRead(), QFileInfo(log).size() + QFileInfo(other).size());

    // A repeat of a record read before, a new one, and half of a line still being written.
    const QByteArray fourth = grownClaude("msg_4", 7, "2026-12-10T11:00:00Z");
    // The half line has no line feed at its end, and that is what marks it as unfinished for the
    // reader.
    const QByteArray grown = grownClaude("msg_2", 20) + grownClaude("msg_3", 5) + fourth.left(fourth.size() / 2);
    grownAppend(log, grown);
    r = UsageReader::read(home.path(), kGrowNow, cache);
    EXPECT_EQ(cache.filesRead(), 1);
    // The torn half is counted as read although it gives no entry.
    EXPECT_EQ(cache.bytesRead(), grown.size());
    EXPECT_EQ(grownOutput(r), 135); // msg_2 once, the torn line not at all
    EXPECT_EQ(grownCanonical(r.entries), grownFreshly(home.path()));

    // The line completed: the torn bytes are read again, whole, and counted once.
    grownAppend(log, fourth.mid(fourth.size() / 2));
    r = UsageReader::read(home.path(), kGrowNow, cache);
    // Half of this line was already read in the pass before. The count is the whole line, so the
    // reader went back to the end of the last whole line, not to the old end of the file.
    EXPECT_EQ(cache.bytesRead(), fourth.size());
    EXPECT_EQ(grownOutput(r), 142);
    EXPECT_EQ(r.entries.last().time, utc("2026-12-10T11:00:00Z"));

    // A later copy of a record with more tokens takes the place of the first one.
    grownAppend(log, grownClaude("msg_1", 15));
    r = UsageReader::read(home.path(), kGrowNow, cache);
    // 142 - 10 + 15: the copy replaces the 10 tokens of msg_1 and does not add to them, which is
    // why the number of entries stays at five.
    EXPECT_EQ(grownOutput(r), 147);
    EXPECT_EQ(r.entries.size(), 5);
    EXPECT_EQ(grownCanonical(r.entries), grownFreshly(home.path()));

    // Unchanged: nothing read at all.
    r = UsageReader::read(home.path(), kGrowNow, cache);
    EXPECT_EQ(cache.filesRead(), 0);
    EXPECT_EQ(cache.bytesRead(), 0);
    EXPECT_EQ(grownOutput(r), 147);
}

TEST(UsageGrowth, ShrunkReplacedOrRewrittenLogsAreReadWhole)
{
    const ScopedTZ tz("UTC");
    struct Case {
        const char *what;
        std::function<void(const QString &)> change;
    };
    const QByteArray start = grownClaude("msg_1", 10) + grownClaude("msg_2", 20) + grownClaude("msg_3", 30);
    const QList<Case> cases{
        {"shrunk", [](const QString &path) { writeFile(path, grownClaude("msg_1", 10)); }},
        {"replaced by another file",
         [start](const QString &path) {
             writeFile(path + ".new", grownClaude("msg_5", 1) + start + grownClaude("msg_6", 2));
             // QFile::rename does not overwrite an existing file, so the old log has to go first.
             ASSERT_TRUE(QFile::remove(path));
             ASSERT_TRUE(QFile::rename(path + ".new", path));
         }},
        {"rewritten in place, larger, from its first byte",
         [start](const QString &path) {
             // ReadWrite does not truncate, so this stays the same file and only its bytes change.
             // The msg_7 line is as long as each line of start, so the old end still falls just
             // behind a line feed. Size and line feed alone would suggest a grown log; reading on
             // from there would find msg_3 and miss the 70 tokens of msg_7.
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             f.write(grownClaude("msg_7", 70) + start);
         }},
        {"grown after its last line was rewritten",
         [start](const QString &path) {
             QByteArray changed = start;
             changed.chop(1); // the last line feed is gone: the line was being rewritten
             // The file is larger and its bytes are the same up to the old last line feed, where a
             // comma now stands. Going on from the old end would begin in the middle of a line.
             writeFile(path, changed + ",\"x\":1}\n" + grownClaude("msg_8", 8));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir home;
        const QString log = home.filePath(".claude/projects/p/a.jsonl");
        writeFile(log, start);
        UsageCache cache;
        // The report is not needed; this pass fills the cache with the state that the change then
        // makes stale.
        UsageReader::read(home.path(), kGrowNow, cache);
        c.change(log);
        const UsageReport r = UsageReader::read(home.path(), kGrowNow, cache);
        // A reader that went on from the old end would count fewer bytes than the whole file.
        EXPECT_EQ(cache.bytesRead(), QFileInfo(log).size());
        EXPECT_EQ(grownCanonical(r.entries), grownFreshly(home.path()));
    }
}

TEST(UsageGrowth, ACodexLogReadOnKeepsItsRunningTotals)
{
    const ScopedTZ tz("UTC");
    QTemporaryDir home;
    const QString log = home.filePath(".codex/sessions/s.jsonl");
    writeFile(log, "{\"type\":\"turn_context\",\"payload\":{\"cwd\":\"/w\",\"model\":\"gpt-5\"}}\n"
                       + grownCodex("2026-12-10T10:00:00Z", 100, 10));
    UsageCache cache;
    UsageReader::read(home.path(), kGrowNow, cache);
    // The second line repeats the same totals, so its increment is zero and it must not give a
    // third entry.
    const QByteArray more = grownCodex("2026-12-10T10:05:00Z", 250, 30) + grownCodex("2026-12-10T10:05:00Z", 250, 30);
    grownAppend(log, more);
    const UsageReport r = UsageReader::read(home.path(), kGrowNow, cache);
    EXPECT_EQ(cache.bytesRead(), more.size());
    ASSERT_EQ(r.entries.size(), 2);
    // The increment is taken from the totals read in the earlier pass, with the model it set.
    EXPECT_EQ(r.entries[1].input, 150);
    EXPECT_EQ(r.entries[1].output, 20);
    EXPECT_EQ(r.entries[1].model, QStringLiteral("gpt-5"));
    EXPECT_EQ(grownCanonical(r.entries), grownFreshly(home.path()));
}

TEST(UsageGrowth, OpenCodesDatabaseIsReadAgainOnlyWhenItChanged)
{
    const ScopedTZ tz("UTC");
    QTemporaryDir home;
    const QString path = home.filePath(".local/share/opencode/opencode.db");
    QDir(home.path()).mkpath(".local/share/opencode");
    // Each call opens and closes its own connection, so the rows are in the file and no handle is
    // left when the next pass looks at it.
    const auto exec = [&path](const char *sql) {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    };
    exec("CREATE TABLE message(id TEXT, session_id TEXT, data TEXT);"
         "INSERT INTO message VALUES('m1','s','{\"role\":\"assistant\",\"time\":{\"created\":1796896800000},"
         "\"tokens\":{\"output\":50}}');");
    UsageCache cache;
    EXPECT_EQ(grownOutput(UsageReader::read(home.path(), kGrowNow, cache)), 50);

    // Same size and date, other bytes: the kept rows stand, so the file was not opened again.
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // These bytes are no SQLite database, so the 50 expected below can only come from the rows
    // kept in the cache.
    file.write(QByteArray(before.st_size, 'z'));
    // The bytes must be written out before the times are set back; a later write would move the
    // modification time again.
    file.flush();
    const timespec times[2] = {before.st_atim, before.st_mtim}; // to the nanosecond
    ASSERT_EQ(::futimens(file.handle(), times), 0);
    file.close();
    EXPECT_EQ(grownOutput(UsageReader::read(home.path(), kGrowNow, cache)), 50);

    // A changed database is read again.
    ASSERT_TRUE(QFile::remove(path));
    exec("CREATE TABLE message(id TEXT, session_id TEXT, data TEXT);"
         "INSERT INTO message VALUES('m2','s','{\"role\":\"assistant\",\"time\":{\"created\":1796896800000},"
         "\"tokens\":{\"output\":7}}');");
    EXPECT_EQ(grownOutput(UsageReader::read(home.path(), kGrowNow, cache)), 7);
}

namespace {
// A log of `count` records, one a minute back from `last`.
QByteArray grownMany(const char *prefix, int count, const QDateTime &last, int output = 3)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        const QByteArray id = prefix + QByteArray::number(i);
        // Record i lies i minutes before `last` and has output + i % 5 tokens. With output 3,
        // record 10 has 3 and record 11 has 4. The pointer into the temporary time string is good
        // until this call ends, so it must not be stored.
        bytes += grownClaude(id.constData(), output + i % 5,
                             last.addSecs(-60 * i).toUTC().toString(Qt::ISODate).toLatin1().constData());
    }
    return bytes;
}
} // namespace

TEST(UsageGrowth, EveryReportAfterAnEditEqualsAFreshPass)
{
    const ScopedTZ tz("UTC");
    struct Case {
        const char *what;
        std::function<void(const QString &home)> edit;
        bool sharesBlocks; // a small change keeps the last report's untouched blocks
    };
    // The return type is written out because Qt can be built so that joining strings with + gives
    // an expression that only refers to its parts. Naming QString makes the real string before
    // those parts are gone.
    const auto log = [](const QString &home, const char *name) -> QString { return home + "/.claude/projects/p/" + name; };
    const auto codex = [](const QString &home) -> QString { return home + "/.codex/sessions/s.jsonl"; };
    // Two cases turn on token counts. msg_a10 first has 3 tokens and is repeated with 500, so the
    // repeat wins. msg_b0 and msg_b1 have 7 and 8 in their own log and come again with 3 and 4, so
    // the first ones stand.
    const QList<Case> cases{
        {"nothing changed", [](const QString &) {}, true},
        {"a few lines appended",
         [&](const QString &home) {
             // The log reaches back 2999 minutes from 11:59 on 10 December, to 10:00 on the 8th.
             // a_old therefore goes in front of all entries and a_new among the newest, while the
             // blocks between them can stay.
             grownAppend(log(home, "a.jsonl"), grownClaude("a_new", 9, "2026-12-10T11:59:00Z")
                                                   + grownClaude("a_old", 4, "2026-12-05T11:59:00Z"));
         },
         true},
        {"a record repeated with more tokens",
         [&](const QString &home) { grownAppend(log(home, "a.jsonl"), grownClaude("msg_a10", 500, "2026-12-10T09:50:00Z")); }, true},
        {"a record of the other log repeated", [&](const QString &home) { grownAppend(log(home, "a.jsonl"), grownMany("msg_b", 2, kGrowNow.addSecs(-600))); }, true},
        {"truncated", [&](const QString &home) { writeFile(log(home, "a.jsonl"), grownMany("msg_a", 40, kGrowNow.addSecs(-120))); }, false},
        {"rewritten", [&](const QString &home) { writeFile(log(home, "a.jsonl"), grownMany("msg_z", 3000, kGrowNow.addSecs(-30), 8)); }, false},
        {"a log removed", [&](const QString &home) { ASSERT_TRUE(QFile::remove(log(home, "b.jsonl"))); }, false},
        {"a log added", [&](const QString &home) { writeFile(log(home, "c.jsonl"), grownMany("msg_c", 10, kGrowNow.addSecs(-90))); }, false},
        {"another agent's log grew",
         [&](const QString &home) { grownAppend(codex(home), grownCodex("2026-12-10T11:30:00Z", 900, 90)); }, true},
        {"another agent's log removed", [&](const QString &home) { ASSERT_TRUE(QFile::remove(codex(home))); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString home = dir.path();
        // Enough records for several blocks, with equal times across the two logs.
        writeFile(log(home, "a.jsonl"), grownMany("msg_a", 3000, kGrowNow.addSecs(-60)));
        writeFile(log(home, "b.jsonl"), grownMany("msg_b", 3000, kGrowNow.addSecs(-60), 7));
        // The totals give two entries, 100/10 and 200/10, so the report holds 6002 entries before
        // the edit.
        writeFile(codex(home), "{\"type\":\"turn_context\",\"payload\":{\"cwd\":\"/w\",\"model\":\"gpt-5\"}}\n"
                                   + grownCodex("2026-12-10T10:00:00Z", 100, 10) + grownCodex("2026-12-10T11:00:00Z", 300, 20));
        UsageCache cache;
        const UsageReport before = UsageReader::read(home, kGrowNow, cache);
        ASSERT_GT(before.entries.size(), 2 * UsageEntries::kBlock);
        c.edit(home);
        const UsageReport after = UsageReader::read(home, kGrowNow, cache);
        EXPECT_TRUE(std::is_sorted(after.entries.begin(), after.entries.end(), usageEarlier));
        EXPECT_EQ(grownCanonical(after.entries), grownFreshly(home));
        // Checked both ways: a case marked false must share no block at all with the report
        // before.
        EXPECT_EQ(after.entries.sharedBlocks(before.entries) > 0, c.sharesBlocks);
        // The earlier report is left as it was.
        EXPECT_EQ(grownCanonical(before.entries).size(), before.entries.size());
        // And the pass after that, with nothing changed, hands back the same entries.
        const UsageReport again = UsageReader::read(home, kGrowNow, cache);
        EXPECT_TRUE(again.entries.sharesAll(after.entries));
    }
}

TEST(UsageGrowth, EditedEntriesMatchAPlainSortedList)
{
    // Many entries at a few times, so that runs of equal times cross the blocks' edges.
    QList<UsageEntry> plain;
    // Each second gets 900 entries, so time 2 covers places 1800 to 2699. The output is the
    // running number, which makes each entry unique and lets one be removed by value.
    for (int i = 0; i < 5000; ++i) {
        UsageEntry e;
        e.source = i % 7 == 0 ? UsageSource::codex : UsageSource::claude;
        e.model = QStringLiteral("m");
        e.time = kGrowNow.addSecs(i / 900);
        e.output = i;
        plain << e;
    }
    // The constructor sorts, and at equal times it puts claude before codex, so a place in base
    // need not hold the entry at the same place in plain.
    const UsageEntries base(plain);
    ASSERT_GT(base.size(), UsageEntries::kBlock * 2);
    const auto entry = [](int seconds, UsageSource source, qint64 output) {
        UsageEntry e;
        e.source = source;
        e.model = QStringLiteral("m");
        e.time = kGrowNow.addSecs(seconds);
        e.output = output;
        return e;
    };
    struct Case {
        const char *what;
        QList<UsageEntry> removed, added;
        bool possible;
    };
    // The removed entries are found by value, not by place. No entry has an output of -1, so the
    // last case must give no result at all, not a list with the rest of the edit done.
    const QList<Case> cases{
        {"added at the end", {}, {entry(10, UsageSource::claude, 1), entry(10, UsageSource::codex, 2)}, true},
        {"added before the first", {}, {entry(-5, UsageSource::opencode, 3)}, true},
        {"added inside a run crossing a block's edge", {}, {entry(2, UsageSource::claude, 4), entry(2, UsageSource::codex, 5)}, true},
        {"removed from a run crossing a block's edge", {plain[2047], plain[2048], plain[1800]}, {}, true},
        {"removed the first and the last", {plain.first(), plain.last()}, {}, true},
        {"replaced", {plain[3000]}, {entry(3, UsageSource::claude, 99'999)}, true},
        {"many added into one block", {}, QList<UsageEntry>(3000, entry(1, UsageSource::gemini, 7)), true},
        {"removing what is not there", {entry(1, UsageSource::claude, -1)}, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<UsageEntries> got = base.edited(c.removed, c.added);
        ASSERT_EQ(got.has_value(), c.possible);
        if (!got)
            continue;
        QList<UsageEntry> expected = plain;
        for (const UsageEntry &gone : c.removed)
            expected.removeOne(gone);
        expected += c.added;
        EXPECT_TRUE(std::is_sorted(got->begin(), got->end(), usageEarlier));
        EXPECT_EQ(grownCanonical(*got), grownCanonical(UsageEntries(expected)));
        // Even 3000 entries added at one time must leave some block of the base in use; a result
        // built wholly anew would fail here.
        EXPECT_GT(got->sharedBlocks(base), 0);
        EXPECT_EQ(base.toList().size(), plain.size()); // the base is never changed
        // Random access agrees with walking.
        qsizetype i = 0;
        // Addresses are compared, not values: the iterator and the index must lead to the same
        // stored entry.
        for (const UsageEntry &e : *got)
            ASSERT_EQ(&e, &(*got)[i++]);
        // A cut across the blocks' edges takes exactly the entries of its times.
        const QDateTime from = kGrowNow.addSecs(2), to = kGrowNow.addSecs(3);
        qint64 inside = 0, sum = 0;
        for (const UsageEntry &e : expected)
            if (e.time >= from && e.time <= to) {
                ++inside;
                sum += e.output;
            }
        // The end is passed 60 seconds before `to`, yet entries up to and including `to` are
        // expected: the span runs a minute past its end argument. Without an edit the cut holds
        // times 2 and 3, which is 1800 entries, and leaves out times 4 and 5.
        const QList<UsageEntry> cut = UsageCuts::spanEntries(from, to.addSecs(-60), std::nullopt, *got);
        EXPECT_EQ(cut.size(), inside);
        qint64 cutSum = 0;
        for (const UsageEntry &e : cut)
            cutSum += e.output;
        EXPECT_EQ(cutSum, sum);
    }
}
