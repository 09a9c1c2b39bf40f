#include "browser/sidebar/SidebarMacFacts.h"

#include "platform/Clock.h"
#include "platform/ComputerInfo.h"
#include "platform/PathProbe.h"
#include "platform/SharedInstances.h"
#include "platform/WorkerPools.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPointer>
#include <QSysInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {
constexpr double kRefreshSeconds = 60;
}

SidebarMacFacts &SidebarMacFacts::shared()
{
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
    const bool needsName = m_modelName.isEmpty();
    (void)QtConcurrent::run(WorkerPools::checks(), [self, needsName] {
        const QString name = needsName ? ComputerInfo::modelName() : QString();
        const QString host = needsName ? QSysInfo::machineHostName() : QString();
        // The one reader of the startup disk, shared with About This Computer and Home.
        const auto disk = PathProbe::run<std::optional<Disk>>(QStringLiteral("/"), [] { return VolumeSpace::read(); });
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, name, host, disk] {
            if (!self)
                return;
            if (!name.isEmpty())
                self->takeNames(name, host);
            bool changed = false;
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

QString SidebarMacFacts::modelName() const
{
    // Without firmware tables the model is named by the host, which hiding names hides too.
    if (m_hidesNames && !m_hostName.isEmpty() && m_modelName.contains(m_hostName))
        return QCoreApplication::translate("Sidebar", "Computer", "The computer row while names are hidden");
    return m_modelName;
}

void SidebarMacFacts::setHidesNames(bool hides)
{
    if (hides == m_hidesNames)
        return;
    m_hidesNames = hides;
    Q_EMIT changed();
}

void SidebarMacFacts::takeNames(const QString &modelName, const QString &hostName)
{
    if (modelName == m_modelName && hostName == m_hostName)
        return;
    m_modelName = modelName;
    m_hostName = hostName;
    Q_EMIT changed();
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
