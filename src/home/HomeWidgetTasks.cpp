#include "home/HomeWidgetTasks.h"

#include "platform/WorkerPools.h"

namespace HomeWidgetTasks {

QThreadPool *pool()
{
    static QThreadPool *const widgetPool = WorkerPools::make(2, 30000);
    return widgetPool;
}

}
