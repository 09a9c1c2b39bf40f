/*
 * Writes small logs and databases in the form each coding agent leaves behind, runs the matching
 * reader over them and compares the usage entries that come back. Claude lines go one at a time
 * into a table that merges copies of a message, while the Codex, Gemini, Copilot and OpenCode
 * readers are given paths and return a list. Some rules return across the readers: a copied
 * message counts once, cached tokens are taken out of an input count that includes them, and a
 * negative or huge count is refused. Helpers build the text, so that a case shows just the part
 * that matters to it.
 */
#include "UsageFixture.h"

#include "tools/usage/Usage.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {
// Builds one assistant line. extra lands at the top level and usageExtra inside the usage object;
// both are pasted in straight after a value, so each must start with its own comma. The message
// text is a lone closing brace inside a string, which a reader that counts braces without regard
// to quotes would take for the end of an object.
QByteArray claude(const QString &id, qint64 output, const QString &extra = {}, const QString &usageExtra = {},
                  const QString &model = QStringLiteral("claude-opus-4-8"), const char *stamp = "2026-12-10T10:00:00.000Z")
{
    // Each arg call fills the lowest placeholders still left, so the calls must follow the
    // numbering: the four strings, then output, then usageExtra.
    return QStringLiteral("{\"type\":\"assistant\",\"sessionId\":\"s1\",\"timestamp\":\"%1\",\"cwd\":\"/w/p\"%2,"
                          "\"message\":{\"id\":\"%3\",\"model\":\"%4\",\"content\":[{\"text\":\"}\"}],"
                          "\"usage\":{\"input_tokens\":10,\"output_tokens\":%5%6}}}")
        .arg(QLatin1String(stamp), extra, id, model)
        .arg(output)
        .arg(usageExtra)
        .toUtf8();
}

// Feeds all lines into one table, because copies are merged there and not within a single call.
// The entries are sorted by model so that their order does not hang on the table's; entries of the
// same model have no fixed order among themselves.
QList<UsageEntry> readClaudeLines(const QList<QByteArray> &lines)
{
    UsageReader::ClaudeTable table;
    for (const QByteArray &l : lines)
        UsageReader::claudeLine(l.constData(), l.size(), table);
    QList<UsageEntry> out;
    for (const auto &f : std::as_const(table))
        out << f.entry();
    std::sort(out.begin(), out.end(), [](const UsageEntry &a, const UsageEntry &b) { return a.model < b.model; });
    return out;
}
} // namespace

// Lines with the same msg_ id become one record, and the larger output stays whichever comes
// first: 12 then 480 gives 480, and so does 480 then 12. An id without that prefix does not merge
// across sessions: x1 in s1 and in s2 makes two entries, while x1 twice in s1 at the same time
// makes one. A refused line leaves an earlier sound record of its message as it was.
TEST(ClaudeReader, KeepsOneLinePerMessage)
{
    const QString side = QStringLiteral(",\"isSidechain\":true");
    struct Case {
        const char *name;
        QList<QByteArray> lines;
        int entries;
        qint64 output; // of the first entry
    } cases[] = {
        {"repeats", {claude("msg_1", 5), claude("msg_1", 5), claude("msg_1", 5)}, 1, 5},
        {"growing", {claude("msg_1", 12), claude("msg_1", 480)}, 1, 480},
        {"shrinking", {claude("msg_1", 480), claude("msg_1", 12)}, 1, 480},
        {"api error", {claude("msg_1", 5, ",\"isApiErrorMessage\":true")}, 0, 0},
        {"bad date", {claude("msg_1", 5, {}, {}, "claude-opus-4-8", "not a date")}, 0, 0},
        {"no prefix, two sessions",
         {claude("x1", 5), claude("x1", 5).replace("\"s1\"", "\"s2\"")}, 2, 5},
        {"no prefix, same session and time", {claude("x1", 5), claude("x1", 5)}, 1, 5},
        {"synthetic", {claude("msg_1", 5, {}, {}, "<synthetic>")}, 0, 0},
        {"a negative count", {claude("msg_1", -100000)}, 0, 0},
        {"a negative cache count", {claude("msg_1", 5, {}, ",\"cache_read_input_tokens\":-7")}, 0, 0},
        {"a negative count after a sound one", {claude("msg_1", 5), claude("msg_1", -100000)}, 1, 5},
        // Counts past any model's context are a damaged log, refused as negative ones are.
        {"a huge count", {claude("msg_1", 999999999999999999)}, 0, 0},
        {"a count one past the most", {claude("msg_1", UsageEntry::kMostTokens + 1)}, 0, 0},
        {"the most a count may be", {claude("msg_1", UsageEntry::kMostTokens)}, 1, UsageEntry::kMostTokens},
        {"a huge count as a float", {claude("msg_1", 5, {}, ",\"cache_read_input_tokens\":8.9e18")}, 0, 0},
        {"huge cache writes that would overflow their sum",
         {claude("msg_1", 5, {}, ",\"cache_creation\":{\"ephemeral_5m_input_tokens\":9000000000000000000,"
                                 "\"ephemeral_1h_input_tokens\":9000000000000000000}")},
         0, 0},
        {"a huge count after a sound one", {claude("msg_1", 5), claude("msg_1", 999999999999999999)}, 1, 5},
        {"no usage", {QByteArray("{\"timestamp\":\"2026-12-10T10:00:00Z\",\"message\":{\"id\":\"msg_1\"},\"usage\":1}")}, 0, 0},
    };
    for (const Case &c : cases) {
        const QList<UsageEntry> got = readClaudeLines(c.lines);
        // Ends the test on a wrong size, since got[0] below would otherwise be read from a list
        // that may be empty.
        ASSERT_EQ(got.size(), c.entries) << c.name;
        if (c.entries > 0) {
            EXPECT_EQ(got[0].output, c.output) << c.name;
        }
    }
    // A main copy wins over a sub-agent's copy of the same size, in either order.
    for (const bool sideFirst : {true, false}) {
        // Both orders are needed: with the side copy first the main one has to replace it, and
        // with the main copy first the side one has to be turned away. The counts are equal, so
        // size cannot decide.
        UsageReader::ClaudeTable table;
        const QByteArray a = claude("msg_9", 5, side), b = claude("msg_9", 5, ",\"cwd2\":1");
        for (const QByteArray &l : sideFirst ? QList<QByteArray>{a, b} : QList<QByteArray>{b, a})
            UsageReader::claudeLine(l.constData(), l.size(), table);
        ASSERT_EQ(table.size(), 1);
        EXPECT_FALSE(table.begin().value().sidechain) << sideFirst;
    }
}

// A lone cache_creation_input_tokens counts as short writes in full: 1200 and 0. When
// cache_creation splits it up, the parts are used and the sum is not added on top, so 900 made of
// 600 and 300 gives 600 short and 300 long. Fast mode is kept as the suffix -fast on the model
// name.
TEST(ClaudeReader, CacheWritesFastModeAndAdvisors)
{
    struct Case {
        QString usage;
        QString model;
        qint64 write, writeLong;
        QString keptModel;
    } cases[] = {
        {",\"cache_creation_input_tokens\":1200", "claude-opus-4-8", 1200, 0, "claude-opus-4-8"},
        {",\"cache_creation_input_tokens\":800,\"cache_creation\":{\"ephemeral_5m_input_tokens\":0,\"ephemeral_1h_input_tokens\":800}",
         "claude-opus-4-8", 0, 800, "claude-opus-4-8"},
        {",\"cache_creation_input_tokens\":900,\"cache_creation\":{\"ephemeral_5m_input_tokens\":600,\"ephemeral_1h_input_tokens\":300}",
         "claude-opus-4-8", 600, 300, "claude-opus-4-8"},
        {",\"speed\":\"fast\"", "claude-opus-4-8", 0, 0, "claude-opus-4-8-fast"},
    };
    for (const Case &c : cases) {
        const QList<UsageEntry> got = readClaudeLines({claude("msg_1", 5, {}, c.usage, c.model)});
        ASSERT_EQ(got.size(), 1) << c.usage.toStdString();
        EXPECT_EQ(got[0].cacheWrite, c.write);
        EXPECT_EQ(got[0].cacheWriteLong, c.writeLong);
        EXPECT_EQ(got[0].model, c.keptModel);
        EXPECT_EQ(got[0].folder, QStringLiteral("/w/p"));
    }
    // Advisor iterations: positions count every element; a synthetic line still gives them.
    const QString iterations = QStringLiteral(
        ",\"iterations\":[{\"type\":\"other\"},{\"type\":\"advisor_message\",\"model\":\"claude-haiku-4-5\","
        "\"usage\":{\"input_tokens\":3,\"output_tokens\":4}},{\"type\":\"advisor_message\",\"input_tokens\":7}]");
    // The iterations stand at positions 0, 1 and 2. The first is no advisor message and gives no
    // record, but it still uses up its position, so the keys are msg_2#1 and msg_2#2. The line's
    // own record is missing because its model is the synthetic one.
    UsageReader::ClaudeTable table;
    const QByteArray line = claude("msg_2", 5, {}, iterations, "<synthetic>");
    UsageReader::claudeLine(line.constData(), line.size(), table);
    ASSERT_EQ(table.size(), 2);
    ASSERT_TRUE(table.contains("msg_2#1"));
    ASSERT_TRUE(table.contains("msg_2#2"));
    EXPECT_EQ(table["msg_2#1"].entry().model, QStringLiteral("claude-haiku-4-5"));
    EXPECT_EQ(table["msg_2#1"].entry().output, 4);
    // This element names no model and takes the line's. The synthetic name drops the line itself
    // but not an advisor record that inherits it.
    EXPECT_EQ(table["msg_2#2"].entry().model, QStringLiteral("<synthetic>"));
    // The counts of this element stand beside its type and not inside a usage object; both layouts
    // are read.
    EXPECT_EQ(table["msg_2#2"].entry().input, 7);
    // An empty list in two characters is not decoded; a list of non-objects adds nothing.
    for (const QString &list : {QStringLiteral(",\"iterations\":[]"), QStringLiteral(",\"iterations\":[1,{\"type\":\"advisor_message\"}]")}) {
        UsageReader::ClaudeTable t;
        const QByteArray l = claude("msg_3", 5, {}, list);
        UsageReader::claudeLine(l.constData(), l.size(), t);
        // The one record is the line's own; neither list adds an advisor record beside it.
        EXPECT_EQ(t.size(), 1) << list.toStdString();
    }
}

// A long log keeps millions of records between passes: each is a few bytes, lines naming
// the same folder and model share one copy of them, and the entry comes back whole, its
// counts up to the most a count may be.
TEST(ClaudeReader, AKeptRecordIsSmallAndGivesItsEntryBackWhole)
{
    // A field added to ClaudeFound that takes it past 40 bytes fails here.
    EXPECT_LE(sizeof(UsageReader::ClaudeFound), 40u);
    UsageReader::ClaudeTable table;
    // The same pool goes into each call below, and sharing depends on that: a fresh pool for each
    // line would hold nothing from earlier lines. The argument is optional, as the tests above
    // leave it out.
    UsageReader::ClaudeTexts texts;
    const QString most = QString::number(UsageEntry::kMostTokens);
    const QList<QByteArray> lines{
        claude("msg_1", 5, {}, ",\"cache_read_input_tokens\":" + most),
        claude("msg_2", UsageEntry::kMostTokens, {}, ",\"cache_creation_input_tokens\":7", "claude-opus-4-8",
               "2026-12-10T10:00:01.250Z"),
        claude("msg_3", 9, {}, ",\"speed\":\"fast\""),
    };
    for (const QByteArray &l : lines)
        UsageReader::claudeLine(l.constData(), l.size(), table, &texts);
    ASSERT_EQ(table.size(), 3);
    // Both lines name /w/p and claude-opus-4-8, so their names must be the same one. msg_3 has
    // that folder too, but its model ends in -fast, so it is not part of this comparison.
    EXPECT_EQ(table["msg_1"].names, table["msg_2"].names);
    const UsageEntry first = table["msg_1"].entry(), second = table["msg_2"].entry(), fast = table["msg_3"].entry();
    EXPECT_EQ(first.source, UsageSource::claude);
    EXPECT_EQ(first.model, QStringLiteral("claude-opus-4-8"));
    EXPECT_EQ(first.folder, QStringLiteral("/w/p"));
    EXPECT_EQ(first.time, QDateTime(QDate(2026, 12, 10), QTime(10, 0), Qt::UTC));
    EXPECT_EQ(first.input, 10);
    EXPECT_EQ(first.output, 5);
    EXPECT_EQ(first.cacheRead, UsageEntry::kMostTokens);
    // The small record must keep milliseconds: 10:00:01.250 may not come back as 10:00:01.
    EXPECT_EQ(second.time, QDateTime(QDate(2026, 12, 10), QTime(10, 0, 1, 250), Qt::UTC));
    EXPECT_EQ(second.output, UsageEntry::kMostTokens);
    EXPECT_EQ(second.cacheWrite, 7);
    EXPECT_EQ(second.cacheWriteLong, 0);
    EXPECT_EQ(fast.model, QStringLiteral("claude-opus-4-8-fast"));
    EXPECT_EQ(fast.folder, QStringLiteral("/w/p"));
    // The limit holds for each count alone. This sum passes it by 17 and still comes back in full.
    EXPECT_EQ(table["msg_2"].total(), 10 + UsageEntry::kMostTokens + 7);
}

namespace {
// Builds a token_count event whose four numbers are running totals for the session, not the
// amounts of one turn. last, when given, is raw JSON and becomes last_token_usage. The text ends
// in a newline, so events can be joined with + into a log.
QByteArray codexEvent(const char *stamp, qint64 input, qint64 cached, qint64 output, qint64 total, const char *last = nullptr)
{
    QString info = QStringLiteral("{\"total_token_usage\":{\"input_tokens\":%1,\"cached_input_tokens\":%2,\"output_tokens\":%3,"
                                  "\"total_tokens\":%4}")
                       .arg(input)
                       .arg(cached)
                       .arg(output)
                       .arg(total);
    if (last)
        info += QStringLiteral(",\"last_token_usage\":%1").arg(QLatin1String(last));
    // Closes info, which the first literal leaves open so that last_token_usage can still be
    // added.
    info += QLatin1Char('}');
    return QStringLiteral("{\"timestamp\":\"%1\",\"type\":\"event_msg\",\"payload\":{\"type\":\"token_count\",\"info\":%2}}\n")
        .arg(QLatin1String(stamp), info)
        .toUtf8();
}
} // namespace

// The first event has no totals before it, so it counts in full: 1000 input with 100 cached gives
// 900 and 100. The same totals again add nothing, and a token_count inside a response_item is
// skipped. The event at 10:01 counts as a difference, the one at 10:03 by its last_token_usage. Of
// the two token_usage_record lines only r1 becomes an entry, because the compacted line names it;
// no line names r2.
TEST(CodexReader, IncrementsRepeatsCompactionsAndCopies)
{
    QTemporaryDir home;
    const QByteArray session = QByteArray("{\"type\":\"session_meta\",\"payload\":{\"cwd\":\"/w/codex\"}}\n")
        + "{\"type\":\"turn_context\",\"payload\":{\"cwd\":\"/w/codex\",\"model\":\"gpt-5.5\"}}\n"
        + codexEvent("2026-12-10T10:00:00Z", 1000, 100, 200, 1200)
        + codexEvent("2026-12-10T10:00:00Z", 1000, 100, 200, 1200) // a repeat
        + "{\"type\":\"response_item\",\"payload\":{\"type\":\"token_count\"}}\n"
        + codexEvent("2026-12-10T10:01:00Z", 1500, 2000, 260, 1760)
        + "{\"timestamp\":\"2026-12-10T10:02:00Z\",\"type\":\"token_usage_record\",\"payload\":{\"response_id\":\"r1\","
          "\"usage\":{\"input_tokens\":50,\"output_tokens\":5}}}\n"
        + "{\"timestamp\":\"2026-12-10T10:02:00Z\",\"type\":\"token_usage_record\",\"payload\":{\"response_id\":\"r2\","
          "\"usage\":{\"input_tokens\":70}}}\n"
        + "{\"type\":\"turn_context\",\"payload\":{\"model\":\"gpt-5.4\"}}\n"
        + codexEvent("2026-12-10T10:03:00Z", 1600, 0, 300, 1900, "{\"input_tokens\":9,\"output_tokens\":1,\"total_tokens\":10}")
        + "{\"type\":\"compacted\",\"payload\":{\"compaction_response_id\":\"r1\"}}\n";
    writeFile(home.filePath(".codex/sessions/2026/12/10/a.jsonl"), session);
    // The archive holds the same session byte for byte, so reading both files must give four
    // entries and not eight.
    writeFile(home.filePath(".codex/archived_sessions/a.jsonl"), session);
    UsageCache cache;
    const QList<UsageEntry> got = UsageReader::readCodex(
        {home.filePath(".codex/sessions/2026/12/10/a.jsonl"), home.filePath(".codex/archived_sessions/a.jsonl")}, cache);
    ASSERT_EQ(got.size(), 4);
    EXPECT_EQ(got[0].input, 900);
    EXPECT_EQ(got[0].cacheRead, 100);
    EXPECT_EQ(got[0].output, 200);
    EXPECT_EQ(got[0].model, QStringLiteral("gpt-5.5"));
    EXPECT_EQ(got[0].folder, QStringLiteral("/w/codex"));
    // Without last_token_usage: the difference; cached above input gives input 0.
    EXPECT_EQ(got[1].input, 0);
    // The totals go from 1000 input, 100 cached and 200 output to 1500, 2000 and 260. That is 500,
    // 1900 and 60 more; 500 less 1900 would be negative, so input is held at 0.
    EXPECT_EQ(got[1].output, 60);
    EXPECT_EQ(got[1].cacheRead, 1900);
    // last_token_usage wins over the difference of the totals, which would be 100 (1600 less
    // 1500).
    EXPECT_EQ(got[2].input, 9);
    EXPECT_EQ(got[2].model, QStringLiteral("gpt-5.4"));
    // The compaction record named by a later line, with the model current at the end.
    EXPECT_EQ(got[3].input, 50);
    // r1 was recorded while gpt-5.5 was current, but the turn_context after it changed the model
    // before the compacted line came.
    EXPECT_EQ(got[3].model, QStringLiteral("gpt-5.4"));
}

// Huge counts in the other agents' logs are refused, never summed or subtracted into
// negative or wrapped-around tokens.
TEST(UsageReaders, HugeCountsAreRefusedInEveryAgentsLog)
{
    QTemporaryDir home;
    // This number fits in 64 bits, so it has to be refused for its size and not because it cannot
    // be parsed.
    const QByteArray huge = "999999999999999999";
    // Codex: a huge running total, and a huge last turn, between sound events.
    const QByteArray session = QByteArray("{\"type\":\"turn_context\",\"payload\":{\"cwd\":\"/w/codex\",\"model\":\"gpt-5.5\"}}\n")
        + codexEvent("2026-12-10T10:00:00Z", 1000, 100, 200, 1200)
        + codexEvent("2026-12-10T10:01:00Z", 999999999999999999, 0, 300, 999999999999999999)
        + codexEvent("2026-12-10T10:02:00Z", 1600, 0, 300, 1900, "{\"input_tokens\":9,\"output_tokens\":999999999999999999}")
        + codexEvent("2026-12-10T10:03:00Z", -9000000000000000000, 0, 300, 1900);
    writeFile(home.filePath(".codex/sessions/2026/12/10/a.jsonl"), session);
    UsageCache cache;
    // Each entry is checked and not their number, because the sound events around the huge ones
    // may still give entries.
    for (const UsageEntry &e : UsageReader::readCodex({home.filePath(".codex/sessions/2026/12/10/a.jsonl")}, cache))
        EXPECT_FALSE(e.isDamaged()) << e.input << " " << e.output << " " << e.cacheRead;
    // Gemini: a huge output beside sound thoughts.
    const QString project = home.filePath(".gemini/tmp/abc");
    writeFile(project + "/.project_root", "/w/gem\n");
    writeFile(project + "/chats/one.jsonl",
              "{\"sessionId\":\"S\"}\n{\"type\":\"gemini\",\"id\":\"m1\",\"model\":\"gemini-2.5-pro\",\"timestamp\":"
              "\"2026-12-10T10:00:00Z\",\"tokens\":{\"input\":1000,\"output\":" + huge + ",\"thoughts\":" + huge + "}}\n");
    // The reply is dropped whole: its sound input of 1000 does not come back as an entry with the
    // bad counts left out.
    EXPECT_TRUE(UsageReader::readGemini({home.filePath(".gemini/tmp")}, utc("2020-01-01T00:00:00Z")).isEmpty());
    // Copilot: a checkpoint with a huge count, then a sound one.
    const QString events = home.filePath(".copilot/session-state/x/events.jsonl");
    writeFile(events,
              "{\"type\":\"session.usage_checkpoint\",\"timestamp\":\"2026-12-10T10:00:00Z\",\"data\":{\"modelMetrics\":"
              "{\"gpt-5\":{\"usage\":{\"inputTokens\":-9000000000000000000,\"outputTokens\":" + huge + "}}}}}\n"
              "{\"type\":\"session.shutdown\",\"timestamp\":\"2026-12-10T11:00:00Z\",\"data\":{\"modelMetrics\":"
              "{\"gpt-5\":{\"usage\":{\"inputTokens\":100,\"outputTokens\":10}}}}}\n");
    for (const UsageEntry &e : UsageReader::readCopilot({events}))
        EXPECT_FALSE(e.isDamaged()) << e.input << " " << e.output;
}

TEST(GeminiAndCopilotReaders, Cases)
{
    QTemporaryDir home;
    const QString project = home.filePath(".gemini/tmp/abc");
    // The spaces and the newline around the path must be trimmed. This folder also wins over the
    // directories named in the first line of one.jsonl.
    writeFile(project + "/.project_root", "  /w/gem \n");
    const QByteArray reply = "{\"type\":\"gemini\",\"id\":\"m1\",\"model\":\"gemini-2.5-pro\",\"timestamp\":\"2026-12-10T10:00:00Z\","
                             "\"tokens\":{\"input\":1000,\"cached\":800,\"tool\":50,\"output\":40,\"thoughts\":300}}";
    writeFile(project + "/chats/one.jsonl",
              "{\"sessionId\":\"S\",\"directories\":[\"/elsewhere\"]}\n" + reply + "\nnot json\n");
    // The same session S and message m1 in the other layout, one JSON document in place of a line
    // for each message. It must not count a second time.
    writeFile(project + "/chats/two.json", "{\"sessionId\":\"S\",\"messages\":[" + reply + "]}");
    // A damaged count is refused, never drawn as negative tokens.
    writeFile(project + "/chats/three.jsonl", "{\"sessionId\":\"T\"}\n" + QByteArray(reply).replace("\"output\":40", "\"output\":-100000") + "\n");
    const QList<UsageEntry> gemini = UsageReader::readGemini({home.filePath(".gemini/tmp")}, utc("2020-01-01T00:00:00Z"));
    // The reply in three.jsonl belongs to session T, so it is no copy of the one in S; its
    // negative output is what keeps it out.
    ASSERT_EQ(gemini.size(), 1);
    // Gemini's input count already holds the cached tokens: they are counted once, as cache
    // reads, and thoughts are billed as output (a reader counting input 1,050 and output 40
    // would overstate the prompt and drop the thinking).
    EXPECT_EQ(gemini[0].input, 250);
    EXPECT_EQ(gemini[0].output, 340);
    EXPECT_EQ(gemini[0].cacheRead, 800);
    EXPECT_EQ(gemini[0].folder, QStringLiteral("/w/gem"));

    const QString events = home.filePath(".copilot/session-state/x/events.jsonl");
    // A day before the checkpoint, so that a time taken from the file can be told from one read in
    // a line.
    const QDateTime fileTime = utc("2026-12-09T08:00:00Z");
    writeFile(events,
              "{\"type\":\"session.start\",\"data\":{\"cwd\":5,\"workingDirectory\":\"/w/no\"}}\n"
              "{\"type\":\"session.usage_checkpoint\",\"timestamp\":\"2026-12-10T10:00:00Z\",\"data\":{\"modelMetrics\":"
              "{\"gpt-5\":{\"usage\":{\"inputTokens\":100,\"outputTokens\":10,\"cacheReadTokens\":30,\"cacheWriteTokens\":20}}}}}\n"
              "{\"type\":\"session.shutdown\",\"data\":{\"modelMetrics\":"
              "{\"gpt-5\":{\"usage\":{\"inputTokens\":100,\"outputTokens\":10,\"cacheReadTokens\":30,\"cacheWriteTokens\":20}},"
              "\"gpt-5-mini\":{\"usage\":{\"inputTokens\":5}}}}}\n",
              fileTime);
    const QList<UsageEntry> copilot = UsageReader::readCopilot({events});
    // modelMetrics holds running totals for each model. The shutdown repeats those of gpt-5
    // unchanged, which adds nothing, so its only new entry is gpt-5-mini.
    ASSERT_EQ(copilot.size(), 2);
    // inputTokens includes both cache counts: 100 less 30 read and 20 written leaves 50.
    EXPECT_EQ(copilot[0].input, 50);
    EXPECT_EQ(copilot[0].cacheRead, 30);
    EXPECT_EQ(copilot[0].cacheWrite, 20);
    // cwd is a number here and gives no folder, and workingDirectory is not taken in its place.
    EXPECT_FALSE(copilot[0].folder);
    EXPECT_EQ(copilot[1].model, QStringLiteral("gpt-5-mini"));
    // The shutdown line has no timestamp, so the entry falls back to the time of the file.
    EXPECT_EQ(copilot[1].time, fileTime);
}

namespace {
// Creates the database file, as sqlite3_open does when none exists, and runs the statements in
// order, so a table must come before its rows. The ASSERT macros need a function returning void,
// and a failure leaves this helper but not the test that called it.
void makeDatabase(const QString &path, const QStringList &statements)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    for (const QString &s : statements)
        ASSERT_EQ(sqlite3_exec(db, s.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK) << s.toStdString();
    sqlite3_close(db);
}
// Builds a row for the three-column message table, always in session s1. A test that wants a
// folder for it must add a session row with that id.
QString message(const char *id, const QString &json)
{
    QString quoted = json;
    // SQL writes a single quote inside a quoted text as two; a lone one would end the text early.
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QStringLiteral("INSERT INTO message VALUES('%1','s1','%2')").arg(QLatin1String(id), quoted);
}
} // namespace

// Role decides before type, so b is a user message although its type says assistant, while c has
// no role and counts by its type. The old message lies before the start date given to the reader,
// and neg is refused for its output. Message a is in both databases and the first one listed wins,
// so the 999 must not show up. The missing file adds nothing and does not stop the others from
// being read.
TEST(OpenCodeReader, LayoutsRolesAndFirstDatabaseWins)
{
    QTemporaryDir home;
    const QString first = home.filePath("opencode.db"), second = home.filePath("opencode-dev.db");
    // Milliseconds since 1970, a moment in December 2025 and so after the start date of
    // 2025-01-01. The old message has 1000 instead, one second into 1970.
    const QString t = QStringLiteral("\"time\":{\"created\":1765360800000}");
    makeDatabase(first, {"CREATE TABLE message(id TEXT, session_id TEXT, data TEXT)",
                         "CREATE TABLE session(id TEXT, directory TEXT)", "INSERT INTO session VALUES('s1','/w/oc')",
                         message("a", "{\"role\":\"assistant\",\"modelID\":\"gpt-5\",\"cost\":0.42," + t
                                          + ",\"tokens\":{\"input\":10,\"output\":2,\"reasoning\":3,\"cache\":{\"write\":4,\"read\":5}}}"),
                         message("b", "{\"role\":\"user\",\"type\":\"assistant\"," + t + ",\"tokens\":{}}"),
                         message("c", "{\"type\":\"assistant\",\"cost\":0," + t + ",\"tokens\":{\"input\":1}}"),
                         message("old", "{\"role\":\"assistant\",\"time\":{\"created\":1000},\"tokens\":{\"input\":1}}"),
                         message("neg", "{\"role\":\"assistant\"," + t + ",\"tokens\":{\"input\":3,\"output\":-95377}}")});
    // This database has no session table. Its messages must still be read, just without a folder.
    makeDatabase(second, {"CREATE TABLE message(id TEXT, session_id TEXT, data TEXT)",
                          message("a", "{\"role\":\"assistant\"," + t + ",\"tokens\":{\"input\":999}}"),
                          message("d", "{\"role\":\"assistant\",\"model\":{\"id\":\"claude-opus-4-8\"}," + t + ",\"tokens\":{\"input\":7}}")});
    QList<UsageEntry> got = UsageReader::readOpenCode({first, second, home.filePath("missing.db")}, utc("2025-01-01T00:00:00Z"));
    // Sorting by input puts c (1) first, then d (7), then a (10), whatever order the reader
    // returns.
    std::sort(got.begin(), got.end(), [](const UsageEntry &a, const UsageEntry &b) { return a.input < b.input; });
    ASSERT_EQ(got.size(), 3);
    EXPECT_EQ(got[0].model, QStringLiteral("unknown"));
    EXPECT_EQ(got[0].recordedCost, 0.0);
    EXPECT_EQ(got[1].model, QStringLiteral("claude-opus-4-8"));
    EXPECT_FALSE(got[1].folder);
    EXPECT_EQ(got[2].input, 10);
    // Reasoning tokens are billed as output, so they count as output (2 + 3), not left out.
    EXPECT_EQ(got[2].output, 5);
    EXPECT_EQ(got[2].cacheWrite, 4);
    EXPECT_EQ(got[2].cacheRead, 5);
    EXPECT_EQ(got[2].folder, QStringLiteral("/w/oc"));
    EXPECT_EQ(got[2].recordedCost, 0.42);
    // Pricing keeps a recorded cost above 0 and prices a cost of 0 from the table.
    const QList<UsageEntry> priced = ModelPrices::priceAll(got);
    EXPECT_EQ(priced[2].dollars, 0.42);
    // d has no recorded cost and is priced from the table: 7 input tokens at 5 dollars a million.
    EXPECT_DOUBLE_EQ(*priced[1].dollars, 7 * 5 / 1e6);
    // c records a cost of 0 and its model is unknown, so there is no price, which is not the same
    // as a price of 0.
    EXPECT_FALSE(priced[0].dollars);
}

// Session f was forked with a boundary of 2. Message m1, at seq 2, is on the boundary and counts
// as copied; m2, at seq 3, is new. m3 belongs to a session without a row in session_v2 and is
// kept, so a missing session must not drop its messages. The table names differ from those in the
// test above, and the reader has to cope with both layouts.
TEST(OpenCodeReader, ForkedSessionsLeaveOutTheirCopiedMessages)
{
    QTemporaryDir home;
    const QString db = home.filePath("opencode.db");
    // The input count is also the mark that tells the three messages apart in the result.
    const QString m = QStringLiteral("{\"role\":\"assistant\",\"time\":{\"created\":1765360800000},\"tokens\":{\"input\":%1}}");
    makeDatabase(db, {"CREATE TABLE session_message(id TEXT, session_id TEXT, seq INTEGER, data TEXT)",
                      "CREATE TABLE session_v2(id TEXT, directory TEXT, fork_session_id TEXT, fork_boundary INTEGER)",
                      "INSERT INTO session_v2 VALUES('f','/w/f','orig',2)",
                      QStringLiteral("INSERT INTO session_message VALUES('m1','f',2,'%1')").arg(m.arg(1)),
                      QStringLiteral("INSERT INTO session_message VALUES('m2','f',3,'%1')").arg(m.arg(2)),
                      QStringLiteral("INSERT INTO session_message VALUES('m3','nobody',1,'%1')").arg(m.arg(3))});
    QList<UsageEntry> got = UsageReader::readOpenCode({db}, utc("2025-01-01T00:00:00Z"));
    std::sort(got.begin(), got.end(), [](const UsageEntry &a, const UsageEntry &b) { return a.input < b.input; });
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[0].input, 2);
    EXPECT_EQ(got[1].input, 3);
}
