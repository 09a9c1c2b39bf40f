#include "workspaces/WorkspaceReaders.h"

#include "platform/WorkerPools.h"

namespace {

// A page's load, its search and its pin keys at once, for a window or two.
constexpr int kReaderThreads = 4;
constexpr int kReaderIdleMs = 30000;

}

QThreadPool *WorkspaceReaders::pool()
{
    static QThreadPool *const pool = WorkerPools::make(kReaderThreads, kReaderIdleMs);
    return pool;
}
