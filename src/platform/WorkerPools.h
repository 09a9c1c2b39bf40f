#pragma once

class QThreadPool;

// Thread pools of the program's own (apart from the global one, which the application
// object waits for when it goes). Every pool made here is drained as the application
// object goes too: a worker that outlived it would run on into the libraries' globals
// while the process tears them down.
namespace WorkerPools {

// A new pool with at most `maxThreads` threads that end after `expiryMs` idle (-1: never).
// It lives until the process ends.
QThreadPool *make(int maxThreads, int expiryMs);

// The pool for work that waits on disk checks through PathProbe (favourites, drives,
// workspace items, sizes of mounts): apart from the checks' own pool, so a waiter never
// holds a thread a check needs, and apart from the global one, which a dead mount would
// otherwise fill.
QThreadPool *checks();

// Waits for the work of every pool made here, at most `msecs` in all; false when some
// work was still running then (a call stuck on a dead mount).
bool drainAll(int msecs);

}
