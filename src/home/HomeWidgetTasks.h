#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>

class QThreadPool;

// The home widgets' disk reads (folders, the disk) run on a small pool of their own: a picked
// folder may sit on a mount that no longer answers, and a stuck read must not hold threads the
// rest of the program needs. The answer comes back on the main thread, only while `context`
// lives.
namespace HomeWidgetTasks {

QThreadPool *pool();

template <typename T>
void run(QObject *context, std::function<T()> work, std::function<void(T)> done)
{
    const QPointer<QObject> guard(context);
    (void)QtConcurrent::run(pool(), [guard, work = std::move(work), done = std::move(done)] {
        T value = work();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, done, value = std::move(value)] {
                if (guard)
                    done(value);
            },
            Qt::QueuedConnection);
    });
}

}
