/*
 * Tries the link on a pool worker and, only on failure, queues the callback to the application
 * object's thread.
 */
#include "platform/LinkOpener.h"

#include "platform/WorkerPools.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QPointer>

void LinkOpener::open(const QUrl &url, QObject *context, std::function<void()> failed)
{
    // A null guard alone can't tell a context that was never given from one destroyed since.
    const bool watched = context != nullptr;
    QPointer<QObject> guard(context);
    WorkerPools::start(WorkerPools::Pool::Links, [url, watched, guard, failed = std::move(failed)] {
        if (QDesktopServices::openUrl(url) || !failed)
            return;
        QCoreApplication *app = QCoreApplication::instance();
        if (!app)
            return;
        QMetaObject::invokeMethod(
            app,
            [watched, guard, failed] {
                if (!watched || guard)
                    failed();
            },
            Qt::QueuedConnection);
    });
}
