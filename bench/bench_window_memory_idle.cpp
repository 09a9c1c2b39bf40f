// The whole program measured from outside, as a user's system monitor sees it: the `quendo`
// built beside this benchmark is started offscreen on a private home, on a generated folder,
// and read through /proc once it has settled (under 3 % of a core for two seconds).
//
//   window-100k-peak: the peak resident memory (VmHWM) showing a folder of 100,000 entries,
//     with the insights panel on (the default) and off; the same program on an empty folder
//     (what it costs before any item) gives the bytes per item. Then ten times the entries,
//     and how the bytes per item grew. Goal: at most 100 MiB with insights on.
//   window-idle-cpu: CPU time (user + system) over 30 s left alone on a folder of pictures,
//     and how often it woke (voluntary context switches). Goal: under 0.05 s.
// No other program runs in the same run: each figure stands against its goal.
//
// QUENDO_PROGRAM names another program; QUENDO_BENCH_IDLE_SECONDS shortens the idle wait.

#include "support/BenchFixtures.h"
#include "support/BenchReport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <optional>
#include <unistd.h>

namespace {

constexpr int kItems = 100000;
constexpr double kPeakGoalMiB = 100;
constexpr double kIdleGoalSeconds = 0.05;

// utime + stime of a process in clock ticks, and its voluntary context switches.
struct Usage {
    qint64 ticks = -1;
    qint64 wakes = -1;
};

Usage usageOf(qint64 pid)
{
    Usage usage;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray line = stat.readAll();
        // Fields after the command name in parentheses (which may hold spaces).
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 12)
            usage.ticks = fields.at(11).toLongLong() + fields.at(12).toLongLong();
    }
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("voluntary_ctxt_switches:"))
                usage.wakes = line.mid(24).trimmed().toLongLong();
    return usage;
}

// A "Name:   1234 kB" line of /proc/PID/status in MiB; -1 when unread.
double statusMiB(qint64 pid, const QByteArray &name)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(QByteArray(name + ':')))
            return line.mid(name.size() + 1).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

// The peak and, once settled, the resident memory now and its anonymous part (the heap).
struct Memory {
    double peak = -1;
    double resident = -1;
    double anonymous = -1;
};

// One run of the program on `folder` with a fresh home; `measure` is called once it settled.
class Run {
public:
    Run(const QString &program, const QString &base, const QString &folder, bool insights)
    {
        const QString home = base + QStringLiteral("/home-") + QString::number(++s_count);
        for (const char *sub : {"/.config/quendo", "/.cache", "/.local/share", "/run"})
            QDir().mkpath(home + QLatin1String(sub));
        QFile::setPermissions(home + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // A user past the welcome who has seen this version's news.
        QFile defaults(home + QStringLiteral("/.config/quendo/defaults.json"));
        if (defaults.open(QIODevice::WriteOnly))
            defaults.write(QByteArray("{\"welcomeFinished\": true, \"whatsNewSeen\": \"999\", \"lastLaunchedVersion\": \"999\", "
                                      "\"showsInsights\": ")
                           + (insights ? "true" : "false") + "}\n");
        defaults.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")); // never the machine's own session
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.start(program, {folder});
        // Under load the start itself can take a while; settling is measured from a running program.
        m_process.waitForStarted(30000);
    }
    ~Run()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    qint64 pid() const { return m_process.processId(); }

    // Waits until the program has used under 3 % of a core for two seconds (after at least three).
    bool settle()
    {
        QElapsedTimer timer;
        timer.start();
        QList<qint64> samples;
        while (timer.elapsed() < 180000) {
            if (m_process.state() != QProcess::Running) {
                std::fprintf(stderr, "window-memory-idle: the program ended (exit %d) after %.1f s\n", m_process.exitCode(),
                             timer.elapsed() / 1000.0);
                return false;
            }
            samples << usageOf(pid()).ticks;
            if (samples.size() > 8 && timer.elapsed() > 3000 && samples.last() - samples.at(samples.size() - 9) <= 6)
                return true;
            QThread::msleep(250);
        }
        std::fprintf(stderr, "window-memory-idle: still busy after %.0f s (%lld ticks in the last two seconds)\n",
                     timer.elapsed() / 1000.0, samples.size() > 8 ? samples.last() - samples.at(samples.size() - 9) : -1LL);
        return false;
    }

private:
    static inline int s_count = 0;
    QProcess m_process;
};

std::optional<Memory> memoryOn(const QString &program, const QString &base, const QString &folder, bool insights)
{
    Run run(program, base, folder, insights);
    if (!run.settle())
        return std::nullopt;
    return Memory{statusMiB(run.pid(), "VmHWM"), statusMiB(run.pid(), "VmRSS"), statusMiB(run.pid(), "RssAnon")};
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString program = qEnvironmentVariableIsSet("QUENDO_PROGRAM")
        ? qEnvironmentVariable("QUENDO_PROGRAM")
        : QCoreApplication::applicationDirPath() + QStringLiteral("/../quendo");
    if (!QFile::exists(program)) {
        BenchReport::skipped(QStringLiteral("window-100k-peak"), program + QStringLiteral(" is not built"));
        return 1;
    }
    QTemporaryDir dir(BenchFixtures::cacheBase());
    if (!dir.isValid()) {
        BenchReport::skipped(QStringLiteral("window-100k-peak"), QStringLiteral("no temporary folder"));
        return 1;
    }
    const QString many = dir.path() + QStringLiteral("/Many");
    BenchFixtures::makeFlatFolder(many, kItems);
    const QString empty = dir.path() + QStringLiteral("/Empty");
    QDir().mkpath(empty);
    const QString pictures = dir.path() + QStringLiteral("/Pictures");
    QDir().mkpath(pictures);
    for (int i = 0; i < 30; ++i) {
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(i * 12, 160, 200));
        image.save(pictures + QStringLiteral("/picture-%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
    }

    const std::optional<Memory> on = memoryOn(program, dir.path(), many, true);
    const std::optional<Memory> off = memoryOn(program, dir.path(), many, false);
    const std::optional<Memory> none = memoryOn(program, dir.path(), empty, true);
    if (!on || !off || !none) {
        BenchReport::skipped(QStringLiteral("window-100k-peak"), QStringLiteral("the program did not settle"));
        return 1;
    }
    const double perItem = (on->peak - none->peak) * 1024 * 1024 / kItems;
    BenchReport::against(QStringLiteral("window-100k-peak"), on->peak, kPeakGoalMiB, QStringLiteral("MiB"),
                         QStringLiteral("no peer in this run; insights on; insights off %1 MiB, empty folder %2 MiB")
                             .arg(off->peak, 0, 'f', 1)
                             .arg(none->peak, 0, 'f', 1));
    BenchReport::shown(QStringLiteral("window-100k-bytes-per-item"), perItem, QStringLiteral("bytes"),
                       QStringLiteral("no peer: the peak over the empty folder's, by item, insights on"));
    BenchReport::shown(QStringLiteral("window-100k-settled"), on->resident, QStringLiteral("MiB"),
                       QStringLiteral("no peer: resident once settled, insights on (heap and private %1 MiB); on the empty "
                                      "folder %2 MiB (%3 MiB)")
                           .arg(on->anonymous, 0, 'f', 1)
                           .arg(none->resident, 0, 'f', 1)
                           .arg(none->anonymous, 0, 'f', 1));
    const int scale = BenchFixtures::scale();
    if (scale > 1) {
        const QString more = dir.path() + QStringLiteral("/More");
        BenchFixtures::makeFlatFolder(more, kItems * scale);
        if (const std::optional<Memory> large = memoryOn(program, dir.path(), more, true)) {
            const double largePerItem = (large->peak - none->peak) * 1024 * 1024 / (kItems * scale);
            BenchReport::shown(QStringLiteral("window-100k-peak-x%1").arg(scale), large->peak, QStringLiteral("MiB"),
                               QStringLiteral("no peer: %1 entries, insights on").arg(BenchFixtures::count(kItems * scale)));
            BenchReport::growth(QStringLiteral("window-100k-bytes-per-item-growth"), perItem, largePerItem, scale,
                                BenchFixtures::count(kItems) + QStringLiteral(" and ") + BenchFixtures::count(kItems * scale)
                                    + QStringLiteral(" entries"),
                                QStringLiteral("bytes"), 1.1);
        } else {
            BenchReport::skipped(QStringLiteral("window-100k-peak-x%1").arg(scale), QStringLiteral("the program did not settle"));
        }
        QDir(more).removeRecursively();
    }

    const double seconds = qEnvironmentVariableIsSet("QUENDO_BENCH_IDLE_SECONDS")
        ? qEnvironmentVariable("QUENDO_BENCH_IDLE_SECONDS").toDouble()
        : 30.0;
    Run idle(program, dir.path(), pictures, true);
    if (!idle.settle()) {
        BenchReport::skipped(QStringLiteral("window-idle-cpu"), QStringLiteral("the program did not settle on the pictures"));
        return 1;
    }
    const Usage before = usageOf(idle.pid());
    QThread::msleep(static_cast<unsigned long>(seconds * 1000));
    const Usage after = usageOf(idle.pid());
    const double cpu = double(after.ticks - before.ticks) / double(sysconf(_SC_CLK_TCK));
    BenchReport::against(QStringLiteral("window-idle-cpu"), cpu * 30.0 / seconds, kIdleGoalSeconds, QStringLiteral("s/30s"),
                         QStringLiteral("no peer in this run; over %1 s on a folder of pictures, the main thread woke %2 "
                                        "times a second")
                             .arg(seconds)
                             .arg(double(after.wakes - before.wakes) / seconds, 0, 'f', 1));
    return 0;
}
