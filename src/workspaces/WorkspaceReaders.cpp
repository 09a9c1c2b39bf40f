/*
 * Hands out the WorkerPools pool set apart for reading workspace contents.
 */
#include "workspaces/WorkspaceReaders.h"

#include "platform/WorkerPools.h"

QThreadPool *WorkspaceReaders::pool()
{
    return WorkerPools::pool(WorkerPools::Pool::WorkspaceReaders);
}
