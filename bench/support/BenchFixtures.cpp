/*
 * Builds the folders the benchmarks run on, times work and peer programs, and reads processor and
 * heap counters. Folder contents depend only on the index of each entry, so two runs with the same
 * count get the same names and sizes. Times are milliseconds as doubles, and the peer runners use
 * -1 for a run that gave no figure. Environment variables steer the scale, the cache location and
 * the profiler. A benchmark takes its temporary folder from cacheBase first and only then moves
 * its home with usePrivateHome, since cacheBase reads the variables that call replaces.
 */
#include "support/BenchFixtures.h"

#include <cstring>
#include <ctime>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

const char *const kExtensions[] = {"txt", "jpg", "pdf", "png", "mp3", "zip", "md", "docx", "mp4", "csv"};

// Makes or empties the file, then writes up to `bytes` filler bytes in one call, at most 65,536.
// With 0 bytes the file stays empty; a path that cannot be opened is passed over.
void touch(const QByteArray &path, int bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    if (bytes > 0) {
        static const std::vector<char> data(65536, 'q');
        ::write(fd, data.data(), size_t(std::min(bytes, int(data.size()))));
    }
    ::close(fd);
}

}

// Makes only the parent folder and returns a name template; QTemporaryDir replaces the X's and
// creates the folder itself.
QString BenchFixtures::cacheBase()
{
    QString base = qEnvironmentVariable("XDG_CACHE_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.cache");
    QDir().mkpath(base);
    return base + QStringLiteral("/quendo-bench-XXXXXX");
}

// Call it before QApplication and before threads start: settings and cache paths are worked out
// from these variables, and changing the environment while another thread reads it is unsafe.
// Programs started later inherit the new home too.
void BenchFixtures::usePrivateHome(const QString &home)
{
    for (const char *sub : {"/.config", "/.cache", "/.local/share", "/.local/state"})
        QDir().mkpath(home + QLatin1String(sub));
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/.config")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home + QStringLiteral("/.cache")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/.local/share")));
    qputenv("XDG_STATE_HOME", QFile::encodeName(home + QStringLiteral("/.local/state")));
    qputenv("QUENDO_TEST_HOST", "1");
}

void BenchFixtures::makeFlatFolder(const QString &folder, int count)
{
    QDir().mkpath(folder);
    const QByteArray base = QFile::encodeName(folder) + '/';
    for (int i = 0; i < count; ++i) {
        // Six digits with leading zeros, so sorting by name gives the numeric order up to 999,999;
        // a longer number is kept whole.
        const QByteArray number = QByteArray::number(i).rightJustified(6, '0');
        if (i % 50 == 0) {
            ::mkdir(QByteArray(base + "Folder " + number).constData(), 0755);
        } else if (i % 100 == 1) {
            const QByteArray target = (i % 200 == 1) ? QByteArray("Folder 000000") : QByteArray("file-000002.jpg");
            ::symlink(target.constData(), QByteArray(base + "link-" + number).constData());
        } else {
            const char *extension = kExtensions[i % (sizeof kExtensions / sizeof *kExtensions)];
            // Sizes run from 0 to 2,999 bytes in a fixed pattern: entry 2 gets 74 bytes, entry
            // 100,003 gets 111 more than a multiple of 3,000 would.
            touch(QByteArray(base + "file-" + number + '.' + extension), (i * 37) % 3000);
        }
    }
}

void BenchFixtures::makeTree(const QString &root, int files)
{
    // 20 top folders × 20 subfolders, each with files / 400 files.
    const int perFolder = std::max(1, files / 400);
    const QByteArray base = QFile::encodeName(root);
    QDir().mkpath(root);
    int made = 0;
    for (int a = 0; a < 20; ++a) {
        const QByteArray top = QByteArray(base + "/top-" + QByteArray::number(a));
        ::mkdir(top.constData(), 0755);
        for (int b = 0; b < 20; ++b) {
            const QByteArray sub = QByteArray(top + "/sub-" + QByteArray::number(b));
            ::mkdir(sub.constData(), 0755);
            for (int c = 0; c < perFolder && made < files; ++c, ++made)
                touch(QByteArray(sub + "/f" + QByteArray::number(c) + ".dat"), (c * 131) % 20000);
        }
    }
}

double BenchFixtures::runPeer(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    // False when the program could not start or ran past ten minutes; the process object then ends
    // what is still running as it goes out of scope.
    if (!process.waitForFinished(600000))
        return -1;
    return double(timer.nsecsElapsed()) / 1e6;
}

BenchFixtures::PeerRun BenchFixtures::runPeerOutput(const QString &program, const QStringList &arguments,
                                                   const QStringList &environment)
{
    QProcess process;
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!environment.isEmpty()) {
        QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
        // Split at the first equals sign only, so "A=b=c" sets A to "b=c".
        for (const QString &entry : environment)
            variables.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
        process.setProcessEnvironment(variables);
    }
    PeerRun run;
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForStarted())
        return {};
    // Read as it comes, so a peer that writes much never waits on a full pipe.
    while (process.state() != QProcess::NotRunning) {
        // Waits at most 100 ms at a time, so the half-hour limit below is checked even while the
        // peer is silent.
        if (process.waitForReadyRead(100))
            run.output += process.readAllStandardOutput();
        if (timer.elapsed() > 1800000) {
            process.kill();
            process.waitForFinished();
            return {};
        }
    }
    // Picks up what arrived between the last read and the exit. A peer that crashed keeps its
    // output but gets -1 as its time, whereas a failed start or a timeout returns an empty result.
    run.output += process.readAllStandardOutput();
    run.ms = process.exitStatus() == QProcess::NormalExit ? double(timer.nsecsElapsed()) / 1e6 : -1;
    return run;
}

double BenchFixtures::timedMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

double BenchFixtures::medianMs(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(timedMs(work));
    std::sort(times.begin(), times.end());
    // `runs` must be at least 1. An even count takes the upper of the two middle values: of 4
    // timings, the third smallest.
    return times[times.size() / 2];
}

double BenchFixtures::processCpuMs()
{
    timespec spent{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &spent);
    return double(spent.tv_sec) * 1e3 + double(spent.tv_nsec) / 1e6;
}

qint64 BenchFixtures::heapInUse()
{
    // mallinfo2 counts in size_t, where the older mallinfo has int fields that wrap on large
    // heaps.
    const struct mallinfo2 info = ::mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

bool BenchFixtures::waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the clock, so one that already holds returns true without
    // running the loop. The short sleep keeps the wait from taking a whole core.
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

double BenchFixtures::threadCpuMs()
{
    timespec spent {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spent);
    return double(spent.tv_sec) * 1e3 + double(spent.tv_nsec) / 1e6;
}

int BenchFixtures::scale()
{
    const int wanted = qEnvironmentVariableIntValue("QUENDO_BENCH_SCALE");
    // Set to 0 or to something that is no number, the variable reads as 0 and becomes 1, which
    // leaves out the larger run; only an unset variable gives 10.
    return qEnvironmentVariableIsSet("QUENDO_BENCH_SCALE") ? std::max(1, wanted) : 10;
}

QString BenchFixtures::count(qint64 number)
{
    QString digits = QString::number(number);
    // Works from the right so earlier positions stay valid: 1234567 gets a comma at 4, then at 1,
    // giving 1,234,567.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u',');
    return digits;
}

void BenchFixtures::perfControl(const char *command)
{
    const QByteArray fifos = qgetenv("QUENDO_BENCH_PERF_CTL");
    const qsizetype comma = fifos.indexOf(',');
    if (comma < 0)
        return;
    const int ctl = ::open(fifos.left(comma).constData(), O_WRONLY | O_CLOEXEC);
    const int ack = ::open(fifos.mid(comma + 1).constData(), O_RDONLY | O_CLOEXEC);
    // Reading the reply holds the benchmark until perf has taken the command, so the work that
    // follows falls on the intended side of the switch.
    if (ctl >= 0 && ack >= 0 && ::write(ctl, command, std::strlen(command)) > 0) {
        char reply[8];
        (void)!::read(ack, reply, sizeof reply);
    }
    if (ctl >= 0)
        ::close(ctl);
    if (ack >= 0)
        ::close(ack);
}
