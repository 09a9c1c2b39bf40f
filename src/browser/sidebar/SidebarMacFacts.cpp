/*
 * Each refresh takes a round trip: the worker pool does the slow reads, then a queued call brings
 * the results back to the thread of the application object, where the fields are compared and
 * written. Listeners hear one changed() per refresh at most. The static helpers turn a disk
 * reading, or the lack of one, into what the row draws.
 */
#include "browser/sidebar/SidebarMacFacts.h"

#include "platform/Clock.h"
#include "platform/ComputerInfo.h"
#include "platform/PathProbe.h"
#include "platform/SharedInstances.h"
#include "platform/WorkerPools.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {
constexpr double kRefreshSeconds = 60;
}

SidebarMacFacts &SidebarMacFacts::shared()
{
    // Held by pointer so that the registered reset can delete it; the next call then builds a
    // fresh instance and registers again.
    static SidebarMacFacts *instance = nullptr;
    if (!instance) {
        instance = new SidebarMacFacts;
        SharedInstances::registerReset([] {
            delete instance;
            instance = nullptr;
        });
    }
    return *instance;
}

SidebarMacFacts::SidebarMacFacts(QObject *parent)
    : QObject(parent)
{
}

void SidebarMacFacts::startWatching()
{
    if (m_watching) {
        refresh();
        return;
    }
    m_watching = true;
    refresh();
    Clock::shared().every(kRefreshSeconds, this, [this] { refresh(); });
}

void SidebarMacFacts::refresh()
{
    QPointer<SidebarMacFacts> self(this);
    // Read here, before the worker starts, so that the worker touches no member. Once a name is
    // known, later refreshes skip that lookup.
    const bool needsName = m_modelName.isEmpty();
    (void)QtConcurrent::run(WorkerPools::checks(), [self, needsName] {
        const QString name = needsName ? ComputerInfo::modelName() : QString();
        // The one reader of the startup disk, shared with About This Computer and Home.
        const auto disk = PathProbe::run<std::optional<Disk>>(QStringLiteral("/"), [] { return VolumeSpace::read(); });
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, name, disk] {
            // The instance may have been reset while the worker ran, so self is tested here before
            // it is used.
            if (!self)
                return;
            bool changed = false;
            if (!name.isEmpty() && name != self->m_modelName) {
                self->m_modelName = name;
                changed = true;
            }
            // Two levels of optional fall together: no result from the probe and a probe that
            // found no volume both clear m_disk, and the row then shows "–".
            const std::optional<Disk> read = disk ? *disk : std::nullopt;
            if (read != self->m_disk) {
                self->m_disk = read;
                changed = true;
            }
            if (changed)
                Q_EMIT self->changed();
        }, Qt::QueuedConnection);
    });
}

double SidebarMacFacts::usedFraction(const std::optional<Disk> &disk)
{
    return disk ? disk->usedFraction() : 0;
}

QString SidebarMacFacts::freeSpaceText(const std::optional<Disk> &disk)
{
    if (!disk)
        return QStringLiteral("–");
    return QCoreApplication::translate("Sidebar", "%1 free", "The computer row: free space of the startup disk")
        .arg(disk->availableText());
}
