/*
 * Reads one disk's size and free space on a worker and brings the result back to the main thread.
 * read() queues the work, take() records the outcome and passes it on to VolumeReadings, and
 * settle() is where the numbers are stored and a change is announced, also for readings that come
 * in through VolumeReadings.
 */
#include "platform/StartupDisk.h"

#include "platform/PathProbe.h"
#include "platform/SharedInstances.h"
#include "platform/VolumeReadings.h"
#include "platform/WorkerPools.h"

#include <QCoreApplication>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

StartupDisk &StartupDisk::shared()
{
    static StartupDisk *instance = nullptr;
    return SharedInstances::held(instance, [] { return new StartupDisk(); });
}

StartupDisk::StartupDisk(QString path, QObject *parent)
    : QObject(parent), m_path(std::move(path))
{
    // A reading of the disk made by another view (a pane's status bar) is this one's too.
    connect(&VolumeReadings::shared(), &VolumeReadings::changed, this, [this](quint64 device, const VolumeSpace &space) {
        // Empty until a reading started by read() succeeds, so before that no device matches.
        if (m_device == device)
            settle(space);
    });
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
        const std::optional<std::optional<VolumeReadings::Reading>> reading =
            PathProbe::run<std::optional<VolumeReadings::Reading>>(path, [path] { return VolumeReadings::read(path); });
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, reading] {
            if (!self)
                return;
            self->m_reading = false;
            // Set before take(), which needs the device to pass the reading on; a failed reading
            // keeps the last one.
            if (reading && *reading)
                self->m_device = (*reading)->device;
            self->take(reading && *reading ? std::optional<VolumeSpace>((*reading)->space) : std::nullopt);
        }, Qt::QueuedConnection);
    });
}

void StartupDisk::take(const std::optional<VolumeSpace> &space)
{
    m_hasRead = true;
    // Stored before it is shared: should VolumeReadings announce the same numbers back, settle()
    // finds them equal and stays silent.
    settle(space);
    if (space && m_device)
        VolumeReadings::shared().take({*m_device, *space});
    Q_EMIT readingDone();
}

void StartupDisk::settle(const std::optional<VolumeSpace> &space)
{
    if (space != m_space) {
        m_space = space;
        Q_EMIT changed();
    }
}
