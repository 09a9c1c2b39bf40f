#include "tools/clean/BrushUpWork.h"

#include "platform/WorkerPools.h"

namespace {

// The finders of one search run at once, beside the storage measures and the Trash.
constexpr int kBrushUpThreads = 12;

}

QThreadPool *BrushUpWork::pool()
{
    static QThreadPool *pool = WorkerPools::make(kBrushUpThreads, 30000);
    return pool;
}
