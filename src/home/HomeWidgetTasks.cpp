/*
 * Returns the HomeWidgets pool that WorkerPools hands out for run()'s work.
 */
#include "home/HomeWidgetTasks.h"

#include "platform/WorkerPools.h"

namespace HomeWidgetTasks {

QThreadPool *pool()
{
    return WorkerPools::pool(WorkerPools::Pool::HomeWidgets);
}

}
