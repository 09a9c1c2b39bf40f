#pragma once

// Shared by the Smart Clean benchmarks: a generated home and a watch on the main thread.

#include "support/BenchFixtures.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <fcntl.h>
#include <sys/resource.h>
#include <time.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace CleanBench {

// Writes `bytes` bytes of `fill` (a hole when fill is 0: a sparse file with one block).
inline void writeFile(const QByteArray &path, qint64 bytes, char fill)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    static std::vector<char> block(1 << 20);
    std::fill(block.begin(), block.end(), fill);
    qint64 left = bytes;
    while (left > 0) {
        const qint64 chunk = std::min<qint64>(left, qint64(block.size()));
        if (::write(fd, block.data(), size_t(chunk)) < 0)
            break;
        left -= chunk;
    }
    ::close(fd);
}

// A home of about `files` small files spread over the user's folders, 40 folders a
// root and up to 3 levels deep.
// How many files a clean benchmark makes: QUENDO_BENCH_CLEAN_FILES when set, else `fallback`.
inline int fileCount(int fallback)
{
    const int asked = qEnvironmentVariableIntValue("QUENDO_BENCH_CLEAN_FILES");
    return asked > 0 ? asked : fallback;
}

inline void makeHome(const QString &home, int files)
{
    const char *roots[] = {"Documents", "Desktop", "Pictures", "Music", "Videos", "Downloads"};
    const int perRoot = files / 6;
    const int perFolder = std::max(1, perRoot / 400);
    for (const char *root : roots) {
        const QByteArray base = QFile::encodeName(home) + '/' + root;
        QDir().mkpath(QString::fromUtf8(base));
        int made = 0;
        for (int a = 0; a < 20 && made < perRoot; ++a) {
            const QByteArray top = base + "/project" + QByteArray::number(a);
            ::mkdir(top.constData(), 0755);
            for (int b = 0; b < 20 && made < perRoot; ++b) {
                const QByteArray sub = top + "/part" + QByteArray::number(b);
                ::mkdir(sub.constData(), 0755);
                for (int c = 0; c < perFolder && made < perRoot; ++c, ++made)
                    writeFile(sub + "/note" + QByteArray::number(c) + ".txt", (c * 131) % 3000, 'q');
            }
        }
    }
}

// The longest wait between two turns of the main thread's event loop while it runs:
// a 1 ms timer notes how late each of its ticks is.
// CPU time of the calling thread, milliseconds (the shared bench helper).
inline double threadCpuMs() { return BenchFixtures::threadCpuMs(); }

class MainThreadTurns : public QObject {
public:
    MainThreadTurns()
    {
        m_timer.setInterval(1);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            const double cpu = threadCpuMs();
            if (m_last >= 0) {
                m_longest = std::max(m_longest, now - m_last);
                m_longestCpu = std::max(m_longestCpu, cpu - m_lastCpu);
            }
            m_last = now;
            m_lastCpu = cpu;
        });
    }
    void start()
    {
        m_clock.start();
        m_last = -1;
        m_longest = 0;
        m_longestCpu = 0;
        m_timer.start();
    }
    void stop() { m_timer.stop(); }
    double longestMs() const { return double(m_longest) / 1e6; }
    // The longest turn counted in the main thread's own time: what it did itself, apart
    // from waiting while the machine's other threads and programs ran.
    double longestCpuMs() const { return m_longestCpu; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = -1;
    qint64 m_longest = 0;
    double m_lastCpu = 0;
    double m_longestCpu = 0;
};

// Runs the event loop until `done` holds (checked every turn).
template <typename Done>
void runUntil(Done done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

inline double peakMegabytes()
{
    struct rusage usage;
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

}
