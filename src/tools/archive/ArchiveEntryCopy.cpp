/*
 * Hands the copying of an entry to the archive pool and posts progress and result back to the main
 * thread. Each start() makes its own shared flag, which both stops the worker and tells whether a
 * queued call still belongs to the current copy. A new start() first cancels the copy before it.
 */
#include "tools/archive/ArchiveEntryCopy.h"

#include "tools/archive/ArchiveLoader.h"

#include "platform/PathText.h"
#include "platform/TreeRemover.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <cerrno>

ArchiveEntryCopy::ArchiveEntryCopy(QObject *parent)
    : QObject(parent)
{
}

ArchiveEntryCopy::~ArchiveEntryCopy()
{
    cancel();
}

void ArchiveEntryCopy::cancel()
{
    if (m_cancel)
        m_cancel->store(true);
    m_cancel.reset();
}

void ArchiveEntryCopy::start(const QString &id, const QString &archive, qint64 limit, bool readOnly, bool dropIfStopped)
{
    cancel();
    auto flag = std::make_shared<std::atomic_bool>(false);
    m_cancel = flag;
    const QPointer<ArchiveEntryCopy> self(this);
    ArchiveLoader::pool()->start([self, flag, id, archive, limit, readOnly, dropIfStopped] {
        const QString folder = Archive::copiesFolder();
        const auto progress = [self, flag](qint64 bytes) {
            // Posted to the application object, since this one may be gone by then; `self` is
            // looked at only on the main thread.
            QMetaObject::invokeMethod(QCoreApplication::instance(), [self, flag, bytes] {
                if (self && self->m_cancel == flag && !flag->load())
                    Q_EMIT self->progressed(bytes);
            }, Qt::QueuedConnection);
        };
        const Archive::Result<QString> copy = folder.isEmpty()
            ? Archive::Result<QString>(Archive::Failure::system(EACCES))
            : Archive::copyOut(id, archive, limit, folder, readOnly, flag.get(), progress);
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, flag, copy, dropIfStopped] {
            // For a copy at "/c/ab/x.txt" the whole folder "/c/ab" is removed, not just the file.
            if (!self || self->m_cancel != flag || flag->load()) {
                // Cancelled: a copy finished anyway goes now when asked, else at the sweep.
                if (const QString *path = std::get_if<QString>(&copy); path && dropIfStopped)
                    TreeRemover::remove(PathText::encode(path->left(path->lastIndexOf(u'/'))));
                return;
            }
            // Cleared before the signal, so a slot sees isRunning() false and can start the next
            // copy.
            self->m_cancel.reset();
            Q_EMIT self->finished(copy);
        }, Qt::QueuedConnection);
    });
}
