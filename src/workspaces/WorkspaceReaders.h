#pragma once

class QThreadPool;

namespace WorkspaceReaders {

// The pool a workspace page reads its folders and files on (summaries, recent files,
// sizes, searches). They may meet a dead network drive or a FIFO, so they run apart from
// Qt's global pool, which the application waits for without end as it quits; this one is
// waited for a bounded time only (WorkerPools).
QThreadPool *pool();

}
