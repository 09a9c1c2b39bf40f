#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QThreadPool;

// Every thread pool the program runs its work on, made in one place and listed in one table
// (WorkerPools.cpp) with its size and the reason it is a pool apart. Qt's global pool is
// never used: a dead mount, a FIFO or a child process that never answers would fill it, and
// everything else queued there (Qt's own work among it) would wait for good.
//
// Work is handed over with start(), which never waits: when a pool's threads are all busy
// the work waits in the pool's queue. Work that touches the disk names the path it touches:
// the mount that holds the path (the longest mount point above it, a lookup in the mount
// table that never touches the path) gets a small share of the pool, so a dead mount holds
// at most that share while other mounts' work runs on. Work that has run for long (a call
// stuck on a dead mount, a long walk) stops counting against its pool's size, so it holds
// only its mount's share and never the pool.
//
// Every pool is drained as the application object goes: a worker that outlived it would run
// on into the libraries' globals while the process tears them down.
namespace WorkerPools {

enum class Pool {
    Checks,          // callers waiting on PathProbe checks
    Probes,          // the PathProbe checks themselves
    PaneDisk,        // a pane's listings, free space, Trash and Undo, picture checks
    PaneArranging,   // a pane's sorting, grouping and patching of a listing in memory
    PaneRelease,     // freeing long lists a pane let go
    StatsRuns,       // a pane's folder measurement, waiting on StatsWork
    StatsWork,       // one folder's summary or size walk
};

// The pool `which` (for QtConcurrent::run and the blocking maps of a worker). Prefer start().
QThreadPool *pool(Pool which);

// Runs `work` on `which` and returns at once, whatever the pool is doing. Any thread.
void start(Pool which, std::function<void()> work);
// The same for work that reads or writes at or below `path`: it runs within the share of
// the mount that holds `path`, after that mount's work handed over before it.
void start(Pool which, const QString &path, std::function<void()> work);

// The mount point that holds `path` as written (links are not resolved): the longest mount
// point of the mount table at or above it. Reads the table (procfs, never a disk) at most
// every few seconds and never touches `path`. Any thread.
QString mountOf(const QString &path);
// The mount points of that table, longest first. Any thread.
QStringList mountPoints();
// Whether work of the mount at `mountPoint` has been running for long in some pool without
// returning: the mount does not answer (or is very slow).
bool isStalled(const QString &mountPoint);
// Reads mounts from `mountInfoPath` from now on, in the format of /proc/self/mountinfo (a
// test gives a fixture table; empty: the system's again).
void useMountTable(const QString &mountInfoPath);

// The pool for work that waits on disk checks through PathProbe (favourites, drives,
// workspace items, sizes of mounts).
QThreadPool *checks();

// A new pool with at most `maxThreads` threads that end after `expiryMs` idle (-1: never),
// drained with the others. It lives until the process ends.
QThreadPool *make(int maxThreads, int expiryMs);

// Waits for the work of every pool, at most `msecs` in all; false when some work was still
// running or waiting then (a call stuck on a dead mount).
bool drainAll(int msecs);

}
