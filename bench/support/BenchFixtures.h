#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// Fixture folders for the benchmarks, made in a private temporary folder (mode 0700)
// under the user's cache folder, and the peer programs they are measured against.
namespace BenchFixtures {

// A new private folder for one benchmark run; removed by the caller (QTemporaryDir).
QString cacheBase();

// Points HOME and the XDG folders at `home` (making them) and marks the run as a test host,
// so a run's settings, caches and thumbnails stay in its own folder.
void usePrivateHome(const QString &home);

// `count` entries in `folder`: numbered files with assorted extensions, one folder in
// fifty and one symbolic link in a hundred (to a file or a folder).
void makeFlatFolder(const QString &folder, int count);

// About `files` files spread over a tree of folders `depth` levels deep.
void makeTree(const QString &root, int files);

// Runs a program with its output drained into /dev/null; wall-clock milliseconds, or -1.
double runPeer(const QString &program, const QStringList &arguments);

// Processor time the calling thread has spent, in milliseconds: what it did itself, apart
// from waiting while the machine's other programs ran.
double threadCpuMs();

// Runs a program and keeps what it wrote on its standard output (its errors go to
// /dev/null): wall-clock milliseconds (-1 when it did not end) and the output. `environment`
// holds "NAME=value" entries set over the benchmark's own.
struct PeerRun {
    double ms = -1;
    QByteArray output;
};
PeerRun runPeerOutput(const QString &program, const QStringList &arguments, const QStringList &environment = {});

// Wall-clock milliseconds one run of `work` takes.
double timedMs(const std::function<void()> &work);

// The median of `runs` timings of `work` in milliseconds.
double medianMs(int runs, const std::function<void()> &work);

// Runs the event loop until `done` holds; false when `timeoutMs` passed first.
bool waitFor(const std::function<bool()> &done, int timeoutMs);

// Processor time the whole process has spent, in milliseconds (every thread).
double processCpuMs();

// Bytes the allocator has handed out (malloc arenas and mapped blocks).
qint64 heapInUse();

// How many times its fixture a benchmark also runs at, to show how its costs grow with the
// data: QUENDO_BENCH_SCALE, 10 by default; 1 leaves the larger run out.
int scale();

// "100,000" for 100000: sizes in the figures' notes.
QString count(qint64 number);

// Sends `command` ("enable\n", "disable\n") to the perf record named by
// QUENDO_BENCH_PERF_CTL=ctl,ack (`perf record --control=fifo:ctl,ack -D -1`), so a profile
// holds only what a benchmark chooses; nothing without the variable.
void perfControl(const char *command);

}
