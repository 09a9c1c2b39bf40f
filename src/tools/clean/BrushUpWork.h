#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

class QThreadPool;

// Where Smart Clean's disk work runs and how its results come back: a bounded pool of the
// program's own (a walk or a hash may wait on a slow disk), and a queued call that runs on
// the main thread only while the receiving object still lives.
namespace BrushUpWork {

QThreadPool *pool();

template <typename Receiver, typename Apply>
void post(const QPointer<Receiver> &guard, Apply apply)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [guard, apply = std::move(apply)]() mutable {
            if (guard)
                apply(guard.data());
        },
        Qt::QueuedConnection);
}

}
