#include "platform/StartupDisk.h"

#include "platform/PathProbe.h"
#include "platform/SharedInstances.h"
#include "platform/WorkerPools.h"

#include <QCoreApplication>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

StartupDisk &StartupDisk::shared()
{
    static StartupDisk *instance = nullptr;
    if (!instance) {
        instance = new StartupDisk();
        SharedInstances::registerReset([] {
            delete instance;
            instance = nullptr;
        });
    }
    return *instance;
}

StartupDisk::StartupDisk(QString path, QObject *parent)
    : QObject(parent), m_path(std::move(path))
{
}

StartupDisk::~StartupDisk() = default;

void StartupDisk::read()
{
    if (m_reading)
        return;
    m_reading = true;
    QPointer<StartupDisk> self(this);
    const QString path = m_path;
    (void)QtConcurrent::run(WorkerPools::checks(), [self, path] {
        // A hung mount under the path gives up in time instead of holding the worker.
        const std::optional<std::optional<VolumeSpace>> space =
            PathProbe::run<std::optional<VolumeSpace>>(path, [path] { return VolumeSpace::read(path); });
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, space] {
            if (!self)
                return;
            self->m_reading = false;
            self->take(space ? *space : std::nullopt);
        }, Qt::QueuedConnection);
    });
}

void StartupDisk::take(const std::optional<VolumeSpace> &space)
{
    m_hasRead = true;
    if (space != m_space) {
        m_space = space;
        Q_EMIT changed();
    }
    Q_EMIT readingDone();
}
