#pragma once

class QThreadPool;

// The drop shelf's own worker pool: checks of held files, drops onto pinned folders, the
// Downloads scan and the existence checks of recent folders. Work that may block on a dead
// mount runs here, never on the global pool.
namespace ShelfWork {

QThreadPool *pool();

}
