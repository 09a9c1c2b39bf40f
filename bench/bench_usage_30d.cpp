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
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>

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
    return "{\"parentUuid\":\"p\",\"requestId\":\"req_" + QByteArray::number(file) + "_" + QByteArray::number(line)
        + "\",\"isSidechain\":" + QByteArray(sidechain ? "true" : "false")
        + ",\"type\":\"assistant\",\"sessionId\":\"s" + QByteArray::number(file) + "\",\"cwd\":\"/home/u/p"
        + QByteArray::number(file % 40) + "\",\"timestamp\":\"" + time.toUTC().toString(Qt::ISODateWithMs).toLatin1()
        + "\",\"message\":{\"id\":\"msg_" + QByteArray::number(file) + "_" + QByteArray::number(line)
        + "\",\"model\":\"claude-opus-4-8\",\"content\":[{\"type\":\"text\",\"text\":\"" + pad
        + "\"}],\"usage\":{\"input_tokens\":12,\"output_tokens\":" + QByteArray::number(100 + line % 400)
        + ",\"cache_creation_input_tokens\":900,\"cache_creation\":{\"ephemeral_5m_input_tokens\":"
        + QByteArray::number(line % 2 ? 900 : 0) + ",\"ephemeral_1h_input_tokens\":" + QByteArray::number(line % 2 ? 0 : 900)
        + "},\"cache_read_input_tokens\":20000}}}\n";
}
// Claude Code's totals per local day and kind against `ccusage daily --json --offline` on
// the same home in the same run, when QUENDO_BENCH_CCUSAGE names its program.
void compareWithCcusage(const QString &home, const QDateTime &now, const UsageReport &report, double firstMs)
{
    const QString program = QString::fromLocal8Bit(qgetenv("QUENDO_BENCH_CCUSAGE"));
    if (program.isEmpty()) {
        std::printf("usage-30d: ccusage comparison skipped (QUENDO_BENCH_CCUSAGE names no ccusage program)\n");
        return;
    }
    QMap<QString, std::array<qint64, 4>> ours;
    for (const UsageEntry &e : report.entries)
        if (e.source == UsageSource::claude) {
            auto &day = ours[e.time.toLocalTime().date().toString(Qt::ISODate)];
            day[0] += e.input;
            day[1] += e.output;
            day[2] += e.cacheWrite + e.cacheWriteLong;
            day[3] += e.cacheRead;
        }
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("CLAUDE_CONFIG_DIR"), home + QStringLiteral("/.claude"));
    run.setProcessEnvironment(environment);
    const QString since = UsageReader::windowStart(now).date().toString(QStringLiteral("yyyyMMdd"));
    const QString until = now.date().toString(QStringLiteral("yyyyMMdd"));
    QElapsedTimer timer;
    timer.start();
    run.start(program, {QStringLiteral("daily"), QStringLiteral("--json"), QStringLiteral("--offline"), QStringLiteral("--since"),
                        since, QStringLiteral("--until"), until});
    if (!run.waitForFinished(600'000) || run.exitCode() != 0) {
        std::printf("usage-30d: ccusage failed: %s\n", run.readAllStandardError().left(300).constData());
        return;
    }
    const double theirsMs = timer.nsecsElapsed() / 1e6;
    QMap<QString, std::array<qint64, 4>> theirs;
    for (const QJsonValue &v : QJsonDocument::fromJson(run.readAllStandardOutput()).object().value("daily").toArray()) {
        const QJsonObject d = v.toObject();
        theirs[d.value("date").toString()] = {qint64(d.value("inputTokens").toDouble()), qint64(d.value("outputTokens").toDouble()),
                                              qint64(d.value("cacheCreationTokens").toDouble()),
                                              qint64(d.value("cacheReadTokens").toDouble())};
    }
    int differing = 0;
    for (auto it = ours.cbegin(); it != ours.cend(); ++it)
        if (theirs.value(it.key()) != it.value()) {
            if (++differing <= 3)
                std::printf("usage-30d: %s differs: ours %lld/%lld/%lld/%lld, ccusage %lld/%lld/%lld/%lld\n",
                            qPrintable(it.key()), it.value()[0], it.value()[1], it.value()[2], it.value()[3],
                            theirs.value(it.key())[0], theirs.value(it.key())[1], theirs.value(it.key())[2],
                            theirs.value(it.key())[3]);
        }
    std::printf("usage-30d: ccusage daily %.0f ms, first pass / ccusage %.2f; %lld days ours, %lld days ccusage, %d differing\n", theirsMs, firstMs / theirsMs,
                qlonglong(ours.size()), qlonglong(theirs.size()), differing);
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
    // The active log grows by a few lines before each of several passes; the machine is
    // shared, so the fastest and the middle of them are printed.
    QList<double> grown;
    for (int round = 0; round < 7; ++round) {
        {
            QFile grow(active);
            grow.open(QIODevice::Append);
            for (int l = 0; l < 5; ++l)
                grow.write(claudeLine(0, lines + round * 5 + l, now, false));
        }
        timer.restart();
        const std::clock_t cpu = std::clock();
        report = UsageReader::read(home, now, cache);
        grown << timer.nsecsElapsed() / 1e6;
        if (qEnvironmentVariableIsSet("QUENDO_BENCH_USAGE_ROUNDS"))
            std::printf("usage-30d: round cpu %.1f ms\n", double(std::clock() - cpu) * 1000.0 / CLOCKS_PER_SEC);
    }
    if (qEnvironmentVariableIsSet("QUENDO_BENCH_USAGE_ROUNDS"))
        for (double ms : grown)
            std::printf("usage-30d: round %.1f ms\n", ms);
    std::sort(grown.begin(), grown.end());
    const double again = grown.first(), middle = grown.at(grown.size() / 2);
    const qint64 againFiles = cache.filesRead(), againBytes = cache.bytesRead();
    // The same log put in place as a new file: read from its start and every file joined
    // again, as every pass after a change did before logs were read on.
    QFile::copy(active, active + ".new");
    QFile::remove(active);
    QFile::rename(active + ".new", active);
    timer.restart();
    report = UsageReader::read(home, now, cache);
    const double whole = timer.nsecsElapsed() / 1e6;
    std::printf("usage-30d: %d Claude Code files, %.0f MB; %lld entries\n", files, bytes / 1e6, qlonglong(report.entries.size()));
    std::printf("usage-30d: first pass %.0f ms (%.0f MB/s); after the active log grew %.1f ms (median %.1f ms), %lld file(s) read on, %lld bytes read\n",
                first, bytes / 1e3 / first, again, middle, qlonglong(againFiles), qlonglong(againBytes));
    std::printf("usage-30d: after the active log was replaced (read whole, all files joined again) %.1f ms\n", whole);
    compareWithCcusage(home, now, report, first);
    return 0;
}
