/*
 * Hands out the worker pool on which Smart Clean's scans run.
 */
#include "tools/clean/BrushUpWork.h"

#include "platform/WorkerPools.h"

QThreadPool *BrushUpWork::pool()
{
    return WorkerPools::pool(WorkerPools::Pool::CleanScan);
}
