/*
 * Reads an archive on a worker pool and hands batches, then the final state, to the main thread,
 * dropping what a newer read has replaced. follow() remembers the path and date even when the read
 * fails, so a failed archive is read again only once one of them changes.
 */
#include "tools/archive/ArchiveLoader.h"

#include "platform/WorkerPools.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

ArchiveLoader::ArchiveLoader(QObject *parent)
    : QObject(parent)
{
}

ArchiveLoader::~ArchiveLoader()
{
    cancel();
}

QThreadPool *ArchiveLoader::pool()
{
    return WorkerPools::pool(WorkerPools::Pool::ArchivePage);
}

void ArchiveLoader::cancel()
{
    if (m_cancel)
        m_cancel->store(true);
    m_cancel.reset();
}

void ArchiveLoader::follow(const FileItem &item)
{
    const std::optional<QDateTime> modified = item.modified;
    if (m_started && item.path() == m_path && modified == m_modified)
        return;
    cancel();
    m_started = true;
    m_path = item.path();
    m_modified = modified;
    auto flag = std::make_shared<std::atomic_bool>(false);
    m_cancel = flag;
    const QPointer<ArchiveLoader> self(this);
    pool()->start([self, flag, item] {
        const auto soFar = [&self, &flag](ArchiveState &&partial) {
            // Batches and result are queued to the same object, so Qt delivers them in the order
            // they were posted.
            QMetaObject::invokeMethod(QCoreApplication::instance(), [self, flag, partial = std::move(partial)] {
                if (self && !flag->load() && self->m_cancel == flag)
                    Q_EMIT self->readSoFar(partial);
            }, Qt::QueuedConnection);
        };
        const ArchiveState state = ArchiveState::load(item, flag.get(), soFar);
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, flag, state] {
            if (!self || flag->load() || self->m_cancel != flag)
                return;
            self->m_cancel.reset();
            // A state still `reading` here means the read was cancelled, which has no result to
            // tell.
            if (state.kind != ArchiveState::Kind::reading)
                Q_EMIT self->loaded(state);
        }, Qt::QueuedConnection);
    });
}
