/*
 * Checks that repeated usage reads through one cache do as little file work as possible yet give
 * the entries a first read would. The tests write logs or a database under a temporary home, read
 * once to fill the cache, change the files and read again with the same cache. Byte and file
 * counts from the cache show how much of a log was read, and comparison with a read through an
 * empty cache shows that nothing was lost or counted twice. The order matters: without the first
 * read there is no kept state to resume from.
 */
#include "UsageFixture.h"

#include "tools/agents/usage/Usage.h"

#include <QFile>

#include <sqlite3.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {
// Fixed so that results do not depend on the real clock. The latest record written below is from
// 11:00, an hour earlier.
const QDateTime kGrowNow = utc("2026-12-10T12:00:00Z");

// Gives one whole line, line feed included. Calls with the same id and different output stand for
// copies of one record, since the session is the same for all.
QByteArray grownClaude(const char *id, qint64 output, const char *time = "2026-12-10T10:00:00Z")
{
    return QStringLiteral("{\"timestamp\":\"%1\",\"sessionId\":\"s\",\"message\":{\"id\":\"%2\",\"model\":\"claude-opus-4-8\","
                          "\"usage\":{\"input_tokens\":1,\"output_tokens\":%3}}}\n")
        .arg(QLatin1String(time), QLatin1String(id))
        .arg(output)
        .toUtf8();
}

// The figures are running totals for the session, not the use of one turn, so a later line must
// carry the sum so far.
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

// Returns void because ASSERT_TRUE needs that; a failed open ends only this helper, not the
// calling test. The file is closed on return, so a following read sees the bytes.
void grownAppend(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(bytes);
}

// Entries in one order whatever the order of equal times.
QStringList grownCanonical(const QList<UsageEntry> &entries)
{
    QStringList rows;
    // A missing price becomes -1, so it does not compare equal to a price of 0.
    for (const UsageEntry &e : entries)
        rows << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                    .arg(usageSourceRaw(e.source), e.model, e.time.toString(Qt::ISODateWithMs))
                    .arg(e.input)
                    .arg(e.output)
                    .arg(e.cacheRead)
                    .arg(e.dollars.value_or(-1));
    rows.sort();
    return rows;
}

// What a pass with nothing kept gives.
QStringList grownFreshly(const QString &home)
{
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
    // 10 + 20 + 100: the copy of msg_2 in the second file adds nothing.
    EXPECT_EQ(grownOutput(r), 130);
    EXPECT_EQ(cache.bytesRead(), QFileInfo(log).size() + QFileInfo(other).size());

    // A repeat of a record read before, a new one, and half of a line still being written.
    const QByteArray fourth = grownClaude("msg_4", 7, "2026-12-10T11:00:00Z");
    const QByteArray grown = grownClaude("msg_2", 20) + grownClaude("msg_3", 5) + fourth.left(fourth.size() / 2);
    grownAppend(log, grown);
    r = UsageReader::read(home.path(), kGrowNow, cache);
    // The counts cover the latest pass only, and the untouched second file is not among them.
    EXPECT_EQ(cache.filesRead(), 1);
    // The half line counts as bytes read although it gives no entry yet.
    EXPECT_EQ(cache.bytesRead(), grown.size());
    EXPECT_EQ(grownOutput(r), 135); // msg_2 once, the torn line not at all
    EXPECT_EQ(grownCanonical(r.entries), grownFreshly(home.path()));

    // The line completed: the torn bytes are read again, whole, and counted once.
    grownAppend(log, fourth.mid(fourth.size() / 2));
    r = UsageReader::read(home.path(), kGrowNow, cache);
    // The size of the whole line, not of the half just added, because the previous pass stopped
    // its resume point before the torn line.
    EXPECT_EQ(cache.bytesRead(), fourth.size());
    EXPECT_EQ(grownOutput(r), 142);
    EXPECT_EQ(r.entries.last().time, utc("2026-12-10T11:00:00Z"));

    // A later copy of a record with more tokens takes the place of the first one.
    grownAppend(log, grownClaude("msg_1", 15));
    r = UsageReader::read(home.path(), kGrowNow, cache);
    // 142 - 10 + 15: the larger copy replaces the 10 instead of adding to it.
    EXPECT_EQ(grownOutput(r), 147);
    EXPECT_EQ(r.entries.size(), 5);
    EXPECT_EQ(grownCanonical(r.entries), grownFreshly(home.path()));

    // Unchanged: nothing read at all.
    r = UsageReader::read(home.path(), kGrowNow, cache);
    EXPECT_EQ(cache.filesRead(), 0);
    EXPECT_EQ(cache.bytesRead(), 0);
    EXPECT_EQ(grownOutput(r), 147);
}

// Kept state may be used only if the old content is still the start of the same file. Each case
// breaks that in a different way, and the byte count must then equal the full file size.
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
             // The old content is still there but shifted by one line, so resuming at the old
             // offset would miss msg_5 and start in the middle of the data.
             writeFile(path + ".new", grownClaude("msg_5", 1) + start + grownClaude("msg_6", 2));
             // QFile::rename does not overwrite an existing file, so the old one has to go first.
             ASSERT_TRUE(QFile::remove(path));
             ASSERT_TRUE(QFile::rename(path + ".new", path));
         }},
        {"rewritten in place, larger, from its first byte",
         [start](const QString &path) {
             // ReadWrite does not truncate and keeps the same file, so neither a smaller size nor
             // a new file identity gives the change away.
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             f.write(grownClaude("msg_7", 70) + start);
         }},
        {"grown after its last line was rewritten",
         [start](const QString &path) {
             QByteArray changed = start;
             changed.chop(1); // the last line feed is gone: the line was being rewritten
             // Everything before the old final line feed is unchanged; a comma now stands where
             // that line feed was, so the old end is no longer the end of a line.
             writeFile(path, changed + ",\"x\":1}\n" + grownClaude("msg_8", 8));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new home and cache for each case, so no state carries over from the one before.
        QTemporaryDir home;
        const QString log = home.filePath(".claude/projects/p/a.jsonl");
        writeFile(log, start);
        UsageCache cache;
        UsageReader::read(home.path(), kGrowNow, cache);
        c.change(log);
        const UsageReport r = UsageReader::read(home.path(), kGrowNow, cache);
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
    // The second line repeats the totals of the first, so its increment is zero and it must not
    // become a third entry.
    const QByteArray more = grownCodex("2026-12-10T10:05:00Z", 250, 30) + grownCodex("2026-12-10T10:05:00Z", 250, 30);
    grownAppend(log, more);
    const UsageReport r = UsageReader::read(home.path(), kGrowNow, cache);
    EXPECT_EQ(cache.bytesRead(), more.size());
    // Stops here on a wrong count, as the checks below index the second entry.
    ASSERT_EQ(r.entries.size(), 2);
    // The increment is taken from the totals read in the earlier pass, with the model it set.
    EXPECT_EQ(r.entries[1].input, 150);
    // 30 - 10; starting again from zero would give 30.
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
    // Opens and closes its own connection on each call, so the reader does not meet one still held
    // by the test.
    const auto exec = [&path](const char *sql) {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    };
    // The created time is in milliseconds and falls at 10:00 UTC on the day of kGrowNow.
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
    // Overwrites exactly the old length, so the size stays while the content is no longer a
    // database. Opening it again could not yield the 50.
    file.write(QByteArray(before.st_size, 'z'));
    // Must come before the times are set: buffered bytes written at close would move the
    // modification time again.
    file.flush();
    const timespec times[2] = {before.st_atim, before.st_mtim}; // to the nanosecond
    ASSERT_EQ(::futimens(file.handle(), times), 0);
    file.close();
    EXPECT_EQ(grownOutput(UsageReader::read(home.path(), kGrowNow, cache)), 50);

    // A changed database is read again.
    ASSERT_TRUE(QFile::remove(path));
    // With the path removed, SQLite creates a new database here instead of failing on the
    // overwritten bytes.
    exec("CREATE TABLE message(id TEXT, session_id TEXT, data TEXT);"
         "INSERT INTO message VALUES('m2','s','{\"role\":\"assistant\",\"time\":{\"created\":1796896800000},"
         "\"tokens\":{\"output\":7}}');");
    // 7 and not 57: the rows kept from the old database are replaced, not added to.
    EXPECT_EQ(grownOutput(UsageReader::read(home.path(), kGrowNow, cache)), 7);
}
