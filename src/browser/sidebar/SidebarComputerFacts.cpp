/*
 * Feeds the computer row from two sources: the disk figures are passed through from StartupDisk
 * when asked, while the model and host names are read on a worker and kept here. Each refresh asks
 * for a new disk reading and, until a model name has been taken, also starts a read of the names.
 * Those come back to the main thread through takeNames. One changed signal covers the disk, the
 * names and the hiding switch, so a view has a single thing to listen to.
 */
#include "browser/sidebar/SidebarComputerFacts.h"

#include "platform/AssignChanged.h"
#include "platform/Clock.h"
#include "platform/ComputerInfo.h"
#include "platform/SharedInstances.h"
#include "platform/StartupDisk.h"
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

SidebarComputerFacts &SidebarComputerFacts::shared()
{
    static SidebarComputerFacts *instance = nullptr;
    return SharedInstances::held(instance, [] { return new SidebarComputerFacts; });
}

SidebarComputerFacts::SidebarComputerFacts(QObject *parent)
    : QObject(parent)
{
    connect(&StartupDisk::shared(), &StartupDisk::changed, this, &SidebarComputerFacts::changed);
}

std::optional<SidebarComputerFacts::Disk> SidebarComputerFacts::disk() const
{
    return StartupDisk::shared().space();
}

void SidebarComputerFacts::startWatching()
{
    // The repeating refresh is registered once; without this flag each further call would add
    // another one.
    if (m_watching) {
        refresh();
        return;
    }
    m_watching = true;
    refresh();
    Clock::shared().every(kRefreshSeconds, this, [this] { refresh(); });
}

void SidebarComputerFacts::refresh()
{
    StartupDisk::shared().read();
    // A model name ends the name reads for good. An empty result is dropped below, so the next
    // refresh tries again.
    if (!m_modelName.isEmpty())
        return;
    // The guarded pointer is only carried by the worker and is tested on the main thread, so a
    // result that arrives after this object is gone is dropped.
    QPointer<SidebarComputerFacts> self(this);
    (void)QtConcurrent::run(WorkerPools::checks(), [self] {
        const QString name = ComputerInfo::modelName();
        const QString host = QSysInfo::machineHostName();
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, name, host] {
            if (self && !name.isEmpty())
                self->takeNames(name, host);
        }, Qt::QueuedConnection);
    });
}

// The empty host is tested first because every string contains the empty one, which would turn any
// model name into "Computer".
QString SidebarComputerFacts::modelName() const
{
    // Without firmware tables the model is named by the host, which hiding names hides too.
    if (m_hidesNames && !m_hostName.isEmpty() && m_modelName.contains(m_hostName))
        return QCoreApplication::translate("Sidebar", "Computer", "The computer row while names are hidden");
    return m_modelName;
}

void SidebarComputerFacts::setHidesNames(bool hides)
{
    assignChanged(this, m_hidesNames, hides, &SidebarComputerFacts::changed);
}

void SidebarComputerFacts::takeNames(const QString &modelName, const QString &hostName)
{
    // Two refreshes before the first answer can both start a worker; the second, equal answer
    // stops here without a signal.
    if (modelName == m_modelName && hostName == m_hostName)
        return;
    m_modelName = modelName;
    m_hostName = hostName;
    Q_EMIT changed();
}

double SidebarComputerFacts::usedFraction(const std::optional<Disk> &disk)
{
    return disk ? disk->usedFraction() : 0;
}

QString SidebarComputerFacts::freeSpaceText(const std::optional<Disk> &disk)
{
    if (!disk)
        return QStringLiteral("–");
    return QCoreApplication::translate("Sidebar", "%1 free", "The computer row: free space of the startup disk")
        .arg(disk->availableText());
}
