// The token-usage reading pass over a generated home with 30 days of every agent's logs:
// Claude Code files with repeated and sub-agent copies and both cache-write rates, Codex
// sessions, Gemini chats and an OpenCode database. Times the first pass and a pass after
// the active log grew by a few lines. QUENDO_BENCH_USAGE_FILES and QUENDO_BENCH_USAGE_LINES
// scale the Claude Code logs (2,000 files of 2,500 lines make about 1.5 GB).
#include "support/BenchFixtures.h"
#include "support/BenchReport.h"
#include "tools/usage/Usage.h"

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
// Every agent's totals per local day and kind against `ccusage daily --json --offline
// --by-agent` on the same home in the same run, when QUENDO_BENCH_CCUSAGE names its program;
// cache writes are compared as the sum of both rates.
void compareWithCcusage(const QString &home, const QDateTime &now, const UsageReport &report, double firstMs)
{
    const QString program = QString::fromLocal8Bit(qgetenv("QUENDO_BENCH_CCUSAGE"));
    if (program.isEmpty()) {
        BenchReport::skipped(QStringLiteral("usage-30d-first-pass"), QStringLiteral("QUENDO_BENCH_CCUSAGE names no ccusage program"));
        return;
    }
    using Totals = std::array<qint64, 4>;
    // agent -> day -> input, output, cache write, cache read
    QMap<QString, QMap<QString, Totals>> ours, theirs;
    for (const UsageEntry &e : report.entries) {
        auto &day = ours[usageSourceRaw(e.source)][e.time.toLocalTime().date().toString(Qt::ISODate)];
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
    run.start(program, {QStringLiteral("daily"), QStringLiteral("--json"), QStringLiteral("--offline"), QStringLiteral("--by-agent"),
                        QStringLiteral("--since"), since, QStringLiteral("--until"), until});
    if (!run.waitForFinished(600'000) || run.exitCode() != 0) {
        std::printf("usage-30d: ccusage failed: %s\n", run.readAllStandardError().left(300).constData());
        return;
    }
    const double theirsMs = timer.nsecsElapsed() / 1e6;
    const auto totals = [](const QJsonObject &o) {
        return Totals{qint64(o.value("inputTokens").toDouble()), qint64(o.value("outputTokens").toDouble()),
                      qint64(o.value("cacheCreationTokens").toDouble()), qint64(o.value("cacheReadTokens").toDouble())};
    };
    for (const QJsonValue &v : QJsonDocument::fromJson(run.readAllStandardOutput()).object().value("daily").toArray()) {
        const QJsonObject d = v.toObject();
        // Older releases name the day `date`, newer ones `period`.
        const QString date = d.contains("period") ? d.value("period").toString() : d.value("date").toString();
        const QJsonArray agents = d.value("agents").toArray();
        if (agents.isEmpty())
            theirs[QStringLiteral("claude")][date] = totals(d);
        for (const QJsonValue &a : agents)
            theirs[a.toObject().value("agent").toString()][date] = totals(a.toObject());
    }
    BenchReport::ratio(QStringLiteral("usage-30d-first-pass"), firstMs, QStringLiteral("ccusage daily"), theirsMs, 0.25,
                       QStringLiteral("ms"), QStringLiteral("the first pass of a fresh process"));
    QStringList agents = ours.keys() + theirs.keys();
    agents.removeDuplicates();
    for (const QString &agent : std::as_const(agents)) {
        const auto &mine = ours.value(agent), &peer = theirs.value(agent);
        QStringList days = mine.keys() + peer.keys();
        days.removeDuplicates();
        int differing = 0;
        for (const QString &day : std::as_const(days))
            if (mine.value(day) != peer.value(day) && ++differing <= 2)
                std::printf("usage-30d: %s %s differs: ours %lld/%lld/%lld/%lld, ccusage %lld/%lld/%lld/%lld\n", qPrintable(agent),
                            qPrintable(day), mine.value(day)[0], mine.value(day)[1], mine.value(day)[2], mine.value(day)[3],
                            peer.value(day)[0], peer.value(day)[1], peer.value(day)[2], peer.value(day)[3]);
        std::printf("usage-30d: %s: %lld days ours, %lld days ccusage, %d differing\n", qPrintable(agent), qlonglong(mine.size()),
                    qlonglong(peer.size()), differing);
    }
    // Rules kept on purpose where ccusage counts otherwise (the reader tests show them).
    std::printf("usage-30d: kept on purpose: Gemini input leaves out the cached tokens (counted once, as cache reads) and its "
                "output holds the thoughts; OpenCode output holds the reasoning tokens\n");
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
    // Gemini CLI chats, one JSON document per session, with cached, tool and thought counts.
    for (int s = 0; s < 30; ++s) {
        QFile out(home + "/.gemini/tmp/h" + QString::number(s % 5) + "/chats/session-" + QString::number(s) + ".json");
        QDir().mkpath(QFileInfo(out).absolutePath());
        out.open(QIODevice::WriteOnly);
        QByteArray doc = "{\"sessionId\":\"g" + QByteArray::number(s) + "\",\"messages\":[";
        for (int m = 0; m < 50; ++m)
            doc += QByteArray(m ? "," : "") + "{\"id\":\"g" + QByteArray::number(s) + "_" + QByteArray::number(m)
                + "\",\"timestamp\":\"" + now.addDays(-s).addSecs(-m * 30).toUTC().toString(Qt::ISODateWithMs).toLatin1()
                + "\",\"type\":\"gemini\",\"content\":\"x\",\"model\":\"gemini-2.5-pro\",\"tokens\":{\"input\":"
                + QByteArray::number(1000 + m) + ",\"output\":40,\"cached\":800,\"thoughts\":" + QByteArray::number(m % 4 * 100)
                + ",\"tool\":" + QByteArray::number(m % 3 * 25) + ",\"total\":2000}}";
        out.write(doc + "]}");
    }
    QDir().mkpath(home + "/.local/share/opencode");
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(home + "/.local/share/opencode/opencode.db").constData(), &db);
    // OpenCode's own table shape (the creation time also as a column) and message rows with
    // reasoning and cache counts.
    sqlite3_exec(db, "CREATE TABLE message(id TEXT, session_id TEXT, time_created INTEGER, time_updated INTEGER, data TEXT); BEGIN;",
                 nullptr, nullptr, nullptr);
    for (int m = 0; m < 20000; ++m) {
        const QByteArray created = QByteArray::number(now.addSecs(-m * 60).toMSecsSinceEpoch());
        const QByteArray sql = "INSERT INTO message VALUES('m" + QByteArray::number(m) + "','s'," + created + "," + created
            + ",'{\"id\":\"m" + QByteArray::number(m) + "\",\"sessionID\":\"s\",\"role\":\"assistant\",\"modelID\":\"gpt-5\","
              "\"providerID\":\"openai\",\"time\":{\"created\":"
            + created + "},\"tokens\":{\"input\":10,\"output\":5,\"reasoning\":" + QByteArray::number(m % 3)
            + ",\"cache\":{\"read\":" + QByteArray::number(m % 7 * 100) + ",\"write\":" + QByteArray::number(m % 5 * 10) + "}}}')";
        sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    }
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);

    UsageCache cache;
    UsageReport report;
    QElapsedTimer timer;
    // The first pass, each time with a cache of its own; the middle of the runs counts (the
    // machine is shared). QUENDO_BENCH_USAGE_FIRST sets how many runs.
    QList<double> firsts;
    for (int run = envInt("QUENDO_BENCH_USAGE_FIRST", 3); run > 0; --run) {
        UsageCache fresh;
        timer.restart();
        report = UsageReader::read(home, now, fresh);
        firsts << timer.nsecsElapsed() / 1e6;
    }
    // The goal's figure is the process's first run, as a user meets it (its new memory's page
    // faults included); the later runs' middle shows the work alone.
    const double first = firsts.first();
    std::sort(firsts.begin(), firsts.end());
    const double warm = firsts.at(firsts.size() / 2);
    report = UsageReader::read(home, now, cache);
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
    std::printf("usage-30d: first pass in a warm process %.0f ms (middle of %lld runs)\n", warm, qlonglong(firsts.size()));
    BenchReport::against(QStringLiteral("usage-30d-grown-pass"), again, 100, QStringLiteral("ms"),
                         QStringLiteral("a pass after the active log grew by a few lines"));
    compareWithCcusage(home, now, report, first);
    return 0;
}
