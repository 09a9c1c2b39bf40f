/*
 * Folds repeated requests into one queued call, clearing the flag before `run` so that `run` can
 * ask again.
 */
#include "platform/QueuedOnce.h"

#include <QObject>

#include <utility>

namespace QueuedOnce {

void ask(QObject *owner, bool &queued, std::function<void()> run)
{
    if (queued)
        return;
    queued = true;
    QMetaObject::invokeMethod(
        owner,
        [&queued, run = std::move(run)] {
            if (std::exchange(queued, false))
                run();
        },
        Qt::QueuedConnection);
}

}
