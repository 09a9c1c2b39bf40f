/*
 * Checks what one pass of UsageReader::read makes of the logs in a home folder: which files count,
 * which records fall into the window, how copies of a record are joined and in what order the
 * entries come out. The tests write small logs for one or more agents into a temporary home, run a
 * pass and compare entries, tokens and sources. One of them also reads again with the same
 * UsageCache to see which files are parsed anew. The last test sorts UsageEntries directly,
 * without files.
 */
#include "UsageFixture.h"

#include "tools/usage/Usage.h"

#include <QFile>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {
// The time is turned into UTC first, because one test passes local New York times. The id marks
// copies of the same record.
QByteArray claudeAt(const QString &id, const QDateTime &time, qint64 output)
{
    return QStringLiteral("{\"timestamp\":\"%1\",\"sessionId\":\"s\",\"message\":{\"id\":\"%2\",\"model\":\"claude-opus-4-8\","
                          "\"usage\":{\"input_tokens\":1,\"output_tokens\":%3}}}\n")
        .arg(time.toUTC().toString(Qt::ISODateWithMs), id)
        .arg(output)
        .toUtf8();
}
qint64 outputOf(const UsageReport &r)
{
    qint64 n = 0;
    for (const UsageEntry &e : r.entries)
        n += e.output;
    return n;
}
} // namespace

TEST(UsagePass, EmptyHomesAndFolderRules)
{
    QTemporaryDir home;
    UsageCache cache;
    const QDateTime now = QDateTime::currentDateTime();
    UsageReport r = UsageReader::read(home.path(), now, cache);
    EXPECT_TRUE(r.entries.isEmpty());
    EXPECT_TRUE(r.sources.isEmpty());
    EXPECT_EQ(r.compressedCodex, 0);

    QDir(home.path()).mkpath(".claude/projects");
    QDir(home.path()).mkpath(".codex/archived_sessions");
    QDir(home.path()).mkpath(".copilot/session-state");
    // Of the two compressed logs only the one inside the window is counted. The one dated 40 days
    // back is left out, hence the 1 below.
    writeFile(home.filePath(".codex/archived_sessions/new.jsonl.zst"), "x");
    writeFile(home.filePath(".codex/archived_sessions/old.jsonl.zst"), "x", now.addDays(-40));
    // Neither name is a database the reader takes: a -wal file alone does not count, nor does
    // another name that merely ends in opencode.db. So opencode must not appear among the sources.
    writeFile(home.filePath(".local/share/opencode/opencode.db-wal"), "x");
    writeFile(home.filePath(".local/share/opencode/my-opencode.db"), "x");
    r = UsageReader::read(home.path(), now, cache);
    // An existing folder is enough to name an agent as a source, even when it gives no entries.
    EXPECT_EQ(r.sources, QSet<UsageSource>({UsageSource::claude, UsageSource::codex, UsageSource::copilot}));
    EXPECT_EQ(r.compressedCodex, 1);
    EXPECT_TRUE(r.entries.isEmpty());
}

TEST(UsagePass, WindowEdgeSortingAndTheCache)
{
    // Set before the local times below are made, since they are read in this zone.
    const ScopedTZ tz("America/New_York");
    QTemporaryDir home;
    // Clocks went back on 1 November 2026; the window from 20 November starts at midnight 22 October.
    const QDateTime now(QDate(2026, 11, 20), QTime(9, 0));
    // Midnight 29 calendar days back. Taking 29 times 24 hours from midnight on 20 November would
    // land at 01:00 on 22 October, because of the hour gained, and would lose the record at the
    // very edge.
    const QDateTime start(QDate(2026, 10, 22), QTime(0, 0));
    ASSERT_EQ(UsageReader::windowStart(now), start);
    const QString active = home.filePath(".claude/projects/p/active.jsonl");
    // Written newest first, so the pass has to sort. The record exactly at the start counts and
    // the one a second earlier does not; its 1000 tokens would show at once in a sum.
    writeFile(active, claudeAt("msg_late", now.addSecs(-60), 3) + claudeAt("msg_edge", start, 5)
                          + claudeAt("msg_early", start.addSecs(-1), 1000));
    // A sub-agent file with a copy of one message and a file outside the window.
    writeFile(home.filePath(".config/claude/projects/q/side.jsonl"), claudeAt("msg_late", now.addSecs(-60), 3));
    // The record itself lies inside the window, but the file was last changed before it. Such a
    // file is not opened, so msg_old gives no entry and only two files are read.
    writeFile(home.filePath(".claude/projects/p/old.jsonl"), claudeAt("msg_old", now.addDays(-1), 7), start.addSecs(-5));

    UsageCache cache;
    UsageReport r = UsageReader::read(home.path(), now, cache);
    ASSERT_EQ(r.entries.size(), 2);
    EXPECT_EQ(r.entries[0].time, start);
    EXPECT_EQ(r.entries[1].output, 3);
    // One input token at 5 and five output tokens at 25 dollars per million: 130 / 1e6, or 0.00013
    // dollars.
    EXPECT_DOUBLE_EQ(*r.entries[0].dollars, (1 * 5 + 5 * 25) / 1e6);
    EXPECT_EQ(cache.filesRead(), 2);

    // Unchanged: nothing parsed again, same report.
    const UsageReport again = UsageReader::read(home.path(), now, cache);
    EXPECT_EQ(cache.filesRead(), 0);
    EXPECT_EQ(again.entries, r.entries);

    // The active log grows by a line: only it is parsed again.
    {
        // The inner block closes the file, so the new line is written out before the next pass.
        QFile f(active);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(claudeAt("msg_new", now.addSecs(-30), 40));
    }
    r = UsageReader::read(home.path(), now, cache);
    EXPECT_EQ(cache.filesRead(), 1);
    EXPECT_EQ(outputOf(r), 3 + 5 + 40);

    // A file no longer asked for is forgotten, and parsed again when it comes back.
    const QString side = home.filePath(".config/claude/projects/q/side.jsonl");
    // With .moved at its end the name is no longer that of a log, so the next pass does not ask
    // for it.
    ASSERT_TRUE(QFile::rename(side, side + ".moved"));
    // This pass has to run while the file is away, as it is the one that drops the file from the
    // cache. Renaming back without it would leave the kept result in place.
    UsageReader::read(home.path(), now, cache);
    EXPECT_EQ(cache.filesRead(), 0);
    ASSERT_TRUE(QFile::rename(side + ".moved", side));
    UsageReader::read(home.path(), now, cache);
    // Renaming changes neither size nor modification time, so the one file read here shows that
    // its result was really dropped.
    EXPECT_EQ(cache.filesRead(), 1);
}

TEST(UsagePass, EveryAgentTogether)
{
    const ScopedTZ tz("UTC");
    QTemporaryDir home;
    const QDateTime now = utc("2026-12-10T12:00:00Z");
    writeFile(home.filePath(".claude/projects/p/a.jsonl"), claudeAt("msg_1", utc("2026-12-10T10:00:00Z"), 10));
    // The first total in a log has nothing before it, so it counts in full: 20 output tokens.
    writeFile(home.filePath(".codex/sessions/s.jsonl"),
              "{\"timestamp\":\"2026-12-10T10:00:00Z\",\"type\":\"event_msg\",\"payload\":{\"type\":\"token_count\",\"info\":"
              "{\"total_token_usage\":{\"input_tokens\":100,\"output_tokens\":20,\"total_tokens\":120}}}}\n");
    writeFile(home.filePath(".gemini/tmp/x/chats/c.json"),
              "{\"messages\":[{\"type\":\"gemini\",\"id\":\"g\",\"timestamp\":\"2026-12-10T09:00:00Z\",\"tokens\":{\"output\":30}}]}");
    writeFile(home.filePath(".copilot/session-state/x/events.jsonl"),
              "{\"type\":\"session.shutdown\",\"timestamp\":\"2026-12-10T08:00:00Z\",\"data\":{\"modelMetrics\":"
              "{\"gpt-5\":{\"usage\":{\"outputTokens\":40}}}}}\n");
    sqlite3 *db = nullptr;
    QDir(home.path()).mkpath(".local/share/opencode");
    ASSERT_EQ(sqlite3_open(QFile::encodeName(home.filePath(".local/share/opencode/opencode.db")).constData(), &db), SQLITE_OK);
    // The created time is in milliseconds since 1970 and means 08:30 UTC on 10 December, between
    // the copilot record at 08:00 and the gemini one at 09:00.
    sqlite3_exec(db,
                 "CREATE TABLE message(id TEXT, session_id TEXT, data TEXT);"
                 "INSERT INTO message VALUES('m','s','{\"role\":\"assistant\",\"time\":{\"created\":1796891400000},"
                 "\"tokens\":{\"output\":50}}');",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    UsageCache cache;
    const UsageReport r = UsageReader::read(home.path(), now, cache);
    EXPECT_EQ(r.sources.size(), 5);
    ASSERT_EQ(r.entries.size(), 5);
    QList<UsageSource> order;
    for (const UsageEntry &e : r.entries)
        order << e.source;
    // Claude and codex both stand at 10:00; at equal times claude comes first.
    EXPECT_EQ(order, QList<UsageSource>({UsageSource::copilot, UsageSource::opencode, UsageSource::gemini, UsageSource::claude,
                                         UsageSource::codex}));
    EXPECT_EQ(outputOf(r), 150);
}

TEST(UsagePass, ManyLogsJoinAsOneTable)
{
    const ScopedTZ tz("UTC");
    QTemporaryDir home;
    const QDateTime now = utc("2026-12-10T12:00:00Z");
    const QDateTime at = utc("2026-12-10T10:00:00Z");
    // Records spread over several logs: some alone, some copied into other logs with more or
    // as many tokens, some as a sub-agent's copy. Enough keys to reach every part of the join.
    const auto line = [&](int id, qint64 output, bool side, const char *model) {
        return QStringLiteral("{\"timestamp\":\"%1\",\"sessionId\":\"s\",\"isSidechain\":%2,\"message\":{\"id\":\"msg_%3\","
                              "\"model\":\"%4\",\"usage\":{\"input_tokens\":1,\"output_tokens\":%5}}}\n")
            .arg(at.toString(Qt::ISODateWithMs), side ? QStringLiteral("true") : QStringLiteral("false"))
            .arg(id)
            .arg(QLatin1String(model))
            .arg(output)
            .toUtf8();
    };
    constexpr int kLogs = 7, kKeys = 4000;
    QList<QByteArray> logs(kLogs);
    qint64 expectedOutput = 0, expectedMain = 0;
    for (int id = 0; id < kKeys; ++id) {
        // The two places are the same log when id % 7 is 3. For id 3 both are log 3, so copies
        // within one log are joined here too. For id 5 they are logs 5 and 2, so the second copy
        // can also lie in a log with a lower number.
        const int home1 = id % kLogs, home2 = (id * 3 + 1) % kLogs;
        switch (id % 4) {
        case 0: // alone
            logs[home1] += line(id, 10, false, "claude-opus-4-8");
            expectedOutput += 10;
            ++expectedMain;
            break;
        case 1: // a later copy with more tokens in another log
            logs[home1] += line(id, 5, false, "claude-opus-4-8");
            logs[home2] += line(id, 50, false, "claude-opus-4-8");
            expectedOutput += 50;
            ++expectedMain;
            break;
        case 2: // a sub-agent's copy of as many tokens, in either log
            // With equal tokens the main record must win over the sub-agent's copy. The remainder
            // by 8 is 2 or 6 here and decides which of the two logs holds the copy, so the winner
            // cannot depend on which one is read first.
            logs[home1] += line(id, 7, id % 8 == 2, id % 8 == 2 ? "claude-haiku-4-5" : "claude-opus-4-8");
            logs[home2] += line(id, 7, id % 8 != 2, id % 8 != 2 ? "claude-haiku-4-5" : "claude-opus-4-8");
            expectedOutput += 7;
            ++expectedMain;
            break;
        case 3: // a sub-agent's copy with more tokens counts
            // More tokens win even over a main record, so the haiku line stands and expectedMain
            // is not raised.
            logs[home1] += line(id, 3, false, "claude-opus-4-8");
            logs[home2] += line(id, 30, true, "claude-haiku-4-5");
            expectedOutput += 30;
            break;
        }
    }
    for (int l = 0; l < kLogs; ++l)
        writeFile(home.filePath(QStringLiteral(".claude/projects/p%1/log.jsonl").arg(l)), logs[l]);
    UsageCache cache;
    const UsageReport r = UsageReader::read(home.path(), now, cache);
    ASSERT_EQ(r.entries.size(), kKeys);
    EXPECT_EQ(outputOf(r), expectedOutput);
    // The model tells which copy was kept. Each of the four cases has 1000 ids, so 3000 entries
    // must be opus and the output is 1000 * (10 + 50 + 7 + 30) = 97000.
    qint64 main = 0;
    for (const UsageEntry &e : r.entries)
        main += e.model == QLatin1String("claude-opus-4-8") ? 1 : 0;
    EXPECT_EQ(main, expectedMain);
    // A second cache joins the same way.
    UsageCache other;
    EXPECT_EQ(outputOf(UsageReader::read(home.path(), now, other)), expectedOutput);
}

TEST(UsagePass, EqualTimesKeepTheirOrder)
{
    const QDateTime t = utc("2026-12-10T10:00:00Z");
    const auto entry = [&](int seconds, UsageSource source, qint64 output) {
        UsageEntry e;
        e.source = source;
        e.model = QStringLiteral("m");
        e.time = t.addSecs(seconds);
        e.output = output;
        return e;
    };
    struct Case {
        const char *what;
        QList<UsageEntry> given;
        // In the second case the entry at second 5 moves behind the three at second 0, which keep
        // their order 2, 3, 4. In the third, claude goes before codex, and the two codex entries
        // stay as 1, 3.
        QList<qint64> outputs; // in report order
    } cases[] = {
        {"sorted", {entry(0, UsageSource::claude, 1), entry(1, UsageSource::claude, 2)}, {1, 2}},
        {"equal times after a later one",
         {entry(5, UsageSource::claude, 1), entry(0, UsageSource::claude, 2), entry(0, UsageSource::claude, 3),
          entry(0, UsageSource::claude, 4)},
         {2, 3, 4, 1}},
        {"agents at one time", {entry(0, UsageSource::codex, 1), entry(0, UsageSource::claude, 2), entry(0, UsageSource::codex, 3)},
         {2, 1, 3}},
    };
    for (const Case &c : cases) {
        QList<qint64> got;
        for (const UsageEntry &e : UsageEntries(c.given))
            got << e.output;
        EXPECT_EQ(got, c.outputs) << c.what;
    }
    // Many entries, sorted on several threads: still in time order, equal times as given.
    QList<UsageEntry> many;
    // 7919 and 1000 have no common factor, so each 1000 steps reach every second once and each
    // time gets 200 entries, far apart in the list. The largest product, about 1.58 billion, still
    // fits an int.
    for (int i = 0; i < 200'000; ++i)
        many << entry((i * 7919) % 1000, UsageSource::claude, i);
    const UsageEntries sorted(many);
    ASSERT_EQ(sorted.size(), many.size());
    for (qsizetype i = 1; i < sorted.size(); ++i) {
        const UsageEntry &a = sorted[i - 1], &b = sorted[i];
        // The output is the place in the given list, so at equal times it must rise. The strict
        // comparison also fails if an entry appears twice.
        ASSERT_TRUE(a.time < b.time || (a.time == b.time && a.output < b.output)) << i;
    }
}
