/*
 * Hands out the shelf's thread pool, looked up afresh through WorkerPools.
 */
#include "shelf/ShelfWork.h"

#include "platform/WorkerPools.h"

namespace ShelfWork {

QThreadPool *pool()
{
    return WorkerPools::pool(WorkerPools::Pool::Shelf);
}

}
