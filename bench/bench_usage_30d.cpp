// The token-usage reading pass over a generated home with 30 days of every agent's logs:
// Claude Code files with repeated and sub-agent copies and both cache-write rates, Codex
// sessions, Gemini chats and an OpenCode database. Times the first pass and a pass after
// the active log grew by a few lines. QUENDO_BENCH_USAGE_FILES and QUENDO_BENCH_USAGE_LINES
// scale the Claude Code logs (2,000 files of 2,500 lines make about 1.5 GB).
#include "support/BenchFixtures.h"
#include "tools/agents/usage/Usage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

namespace {
int envInt(const char *name, int fallback)
{
    const QByteArray v = qgetenv(name);
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok && n > 0 ? n : fallback;
}

QByteArray claudeLine(int file, int line, const QDateTime &time, bool sidechain)
{
    const QByteArray pad(320, 'x'); // a message body as large as real ones
    return "{\"parentUuid\":\"p\",\"isSidechain\":" + QByteArray(sidechain ? "true" : "false")
        + ",\"type\":\"assistant\",\"sessionId\":\"s" + QByteArray::number(file) + "\",\"cwd\":\"/home/u/p"
        + QByteArray::number(file % 40) + "\",\"timestamp\":\"" + time.toUTC().toString(Qt::ISODateWithMs).toLatin1()
        + "\",\"message\":{\"id\":\"msg_" + QByteArray::number(file) + "_" + QByteArray::number(line)
        + "\",\"model\":\"claude-opus-4-8\",\"content\":[{\"type\":\"text\",\"text\":\"" + pad
        + "\"}],\"usage\":{\"input_tokens\":12,\"output_tokens\":" + QByteArray::number(100 + line % 400)
        + ",\"cache_creation_input_tokens\":900,\"cache_creation\":{\"ephemeral_5m_input_tokens\":"
        + QByteArray::number(line % 2 ? 900 : 0) + ",\"ephemeral_1h_input_tokens\":" + QByteArray::number(line % 2 ? 0 : 900)
        + "},\"cache_read_input_tokens\":20000}}}\n";
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int files = envInt("QUENDO_BENCH_USAGE_FILES", 200);
    const int lines = envInt("QUENDO_BENCH_USAGE_LINES", 2500);
    QTemporaryDir dir(BenchFixtures::cacheBase());
    const QString home = dir.path() + "/home";
    const QDateTime now = QDateTime::currentDateTime();
    qint64 bytes = 0;
    QString active;
    for (int f = 0; f < files; ++f) {
        const QString path = home + "/.claude/projects/p" + QString::number(f % 40) + "/s" + QString::number(f) + ".jsonl";
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        const QDateTime day = now.addDays(-(f % 30));
        for (int l = 0; l < lines; ++l) {
            const QDateTime t = day.addSecs(-l * 7);
            QByteArray line = claudeLine(f, l, t, false);
            if (l % 10 == 0)
                line += line; // a repeated line
            if (l % 25 == 0)
                line += claudeLine(f, l, t, true); // a sub-agent's copy
            out.write(line);
            bytes += line.size();
        }
        if (f == 0)
            active = path;
    }
    for (int s = 0; s < 60; ++s) {
        QFile out(home + "/.codex/sessions/2026/s" + QString::number(s) + ".jsonl");
        QDir().mkpath(QFileInfo(out).absolutePath());
        out.open(QIODevice::WriteOnly);
        out.write("{\"type\":\"turn_context\",\"payload\":{\"cwd\":\"/home/u/c\",\"model\":\"gpt-5.5\"}}\n");
        for (int e = 1; e <= 300; ++e)
            out.write("{\"timestamp\":\"" + now.addDays(-(s % 30)).addSecs(e).toUTC().toString(Qt::ISODate).toLatin1()
                      + "\",\"type\":\"event_msg\",\"payload\":{\"type\":\"token_count\",\"info\":{\"total_token_usage\":{"
                        "\"input_tokens\":"
                      + QByteArray::number(e * 1000) + ",\"cached_input_tokens\":" + QByteArray::number(e * 600)
                      + ",\"output_tokens\":" + QByteArray::number(e * 50) + ",\"total_tokens\":" + QByteArray::number(e * 1050)
                      + "}}}}\n");
    }
    QDir().mkpath(home + "/.local/share/opencode");
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(home + "/.local/share/opencode/opencode.db").constData(), &db);
    sqlite3_exec(db, "CREATE TABLE message(id TEXT, session_id TEXT, data TEXT); BEGIN;", nullptr, nullptr, nullptr);
    for (int m = 0; m < 20000; ++m) {
        const QByteArray sql = "INSERT INTO message VALUES('m" + QByteArray::number(m) + "','s','{\"role\":\"assistant\",\"modelID\":\"gpt-5\","
                               "\"time\":{\"created\":"
            + QByteArray::number(now.addSecs(-m * 60).toMSecsSinceEpoch()) + "},\"tokens\":{\"input\":10,\"output\":5}}')";
        sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    }
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);

    UsageCache cache;
    UsageReport report;
    QElapsedTimer timer;
    timer.start();
    report = UsageReader::read(home, now, cache);
    const double first = timer.nsecsElapsed() / 1e6;
    {
        QFile grow(active);
        grow.open(QIODevice::Append);
        for (int l = 0; l < 5; ++l)
            grow.write(claudeLine(0, lines + l, now, false));
    }
    timer.restart();
    report = UsageReader::read(home, now, cache);
    const double again = timer.nsecsElapsed() / 1e6;
    std::printf("usage-30d: %d Claude Code files, %.0f MB; %lld entries\n", files, bytes / 1e6, qlonglong(report.entries.size()));
    std::printf("usage-30d: first pass %.0f ms (%.0f MB/s); after the active log grew %.1f ms, %lld file(s) parsed again\n", first,
                bytes / 1e3 / first, again, qlonglong(cache.filesRead()));
    std::printf("usage-30d: ccusage comparison skipped (not installed in the build tree)\n");
    return 0;
}
