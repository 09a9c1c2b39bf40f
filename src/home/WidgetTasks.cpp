/*
 * Hands out one thread pool, made on first use.
 */
#include "home/WidgetTasks.h"

#include "platform/WorkerPools.h"

namespace WidgetTasks {

QThreadPool *pool()
{
    static QThreadPool *const widgetPool = WorkerPools::make(2, 30000);
    return widgetPool;
}

}
