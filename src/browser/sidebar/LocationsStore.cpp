/*
 * Keeps the rows of the sidebar's Locations in step with the mounted volumes. The constructor
 * assembles rows without labels so there is something to show at once, then reload() runs a read
 * on a worker, and apply() takes the result back on the application's thread. assemble() does the
 * ordering for both. At most one read is under way at a time; m_isReading and m_readsAgain hold
 * that rule, and both are touched outside the worker. The remaining functions look up rows or turn
 * paths and kinds into names.
 */
#include "browser/sidebar/LocationsStore.h"

#include "platform/Clock.h"
#include "platform/PathProbe.h"
#include "platform/SharedInstances.h"
#include "platform/Trash.h"
#include "platform/Volumes.h"
#include "platform/WorkerPools.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QStorageInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

struct Provider {
    const char *prefix;
    const char *name;
};
// The prefix must equal the whole part before the first hyphen, so the order of the entries does
// not matter.
constexpr Provider kProviders[] = {
    {"GoogleDrive", "Google Drive"}, {"OneDrive", "OneDrive"},         {"Dropbox", "Dropbox"},
    {"Box", "Box"},                  {"pCloudDrive", "pCloud Drive"}, {"ProtonDrive", "Proton Drive"},
};

QString locationsText(const char *source, const char *comment)
{
    return QCoreApplication::translate("LocationsStore", source, comment);
}

}

// Cleaning makes "/media/x/" and "/media/x" the same row.
QString SidebarLocation::id() const
{
    return QDir::cleanPath(path);
}

LocationsStore &LocationsStore::shared()
{
    static LocationsStore *instance = nullptr;
    return SharedInstances::held(instance, [] { return new LocationsStore(Volumes::shared(), QDir::homePath(), Trash::homeTrash() + QStringLiteral("/files")); });
}

LocationsStore::LocationsStore(Volumes &volumes, const QString &home, const QString &trash, QObject *parent)
    : QObject(parent)
    , m_volumes(volumes)
    , m_home(QDir::cleanPath(home))
    , m_trash(QDir::cleanPath(trash))
{
    // The first read needs no disk: labels come later with the first reload.
    m_rows = assemble(m_home, m_volumes.volumes(), {}, m_trash);
    connect(&m_volumes, &Volumes::volumesChanged, this, &LocationsStore::reload);
    // An unmount is read twice, at once and again after kSettle. A further unmount in between
    // cancels the waiting read and starts the delay anew, so a burst ends in one late read.
    connect(&m_volumes, &Volumes::volumeUnmounted, this, [this] {
        reload();
        Clock::shared().cancel(m_settling);
        m_settling = Clock::shared().after(kSettle, this, [this] {
            m_settling = 0;
            reload();
        });
    });
    reload();
}

LocationsStore::Read LocationsStore::defaultRead() const
{
    // The closure runs on a worker, so it takes copies of the volumes and paths and does not
    // capture the store.
    const QList<Volume> volumes = m_volumes.volumes();
    const QString home = m_home;
    const QString trash = m_trash;
    return [volumes, home, trash] {
        QHash<QString, QString> labels;
        for (const Volume &volume : volumes) {
            // A system volume gets no label. assemble() leaves such volumes out, except one
            // mounted at "/", which then shows the "File System" title.
            if (volume.isSystem)
                continue;
            const QString point = volume.mountPoint;
            // A dead share must not hold up the other rows.
            const auto label = PathProbe::runIn<QString>(point, [point] { return QStorageInfo(point).name(); });
            // With no answer or an empty label nothing is stored, and assemble() falls back to the
            // volume's own name field.
            if (label && !label->isEmpty())
                labels.insert(point, *label);
        }
        return assemble(home, volumes, labels, trash);
    };
}

void LocationsStore::reload()
{
    // The running read may have taken its volumes before this change. However many requests come
    // in meanwhile, they set one flag and lead to one more read.
    if (m_isReading) {
        m_readsAgain = true;
        return;
    }
    m_isReading = true;
    ++m_readingsStarted;
    const Read read = m_read ? m_read : defaultRead();
    QPointer<LocationsStore> self(this);
    (void)QtConcurrent::run(WorkerPools::checks(), [self, read] {
        const QList<SidebarLocation> rows = read();
        // Posted to the application object because the store may be gone by then; the guarded
        // pointer is tested where the rows are applied, not on the worker.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, rows] {
            if (self)
                self->apply(rows);
        }, Qt::QueuedConnection);
    });
}

void LocationsStore::apply(const QList<SidebarLocation> &rows)
{
    // The comparison covers title and eject state as well as path, so a label that arrives late
    // also sends the signal.
    if (rows != m_rows) {
        m_rows = rows;
        Q_EMIT rowsChanged();
    }
    // Cleared after the signal: a listener that calls reload() from rowsChanged is folded into the
    // next read and does not start a second one beside this one.
    m_isReading = false;
    if (m_readsAgain) {
        m_readsAgain = false;
        reload();
    }
}

QList<PathTrail::Start> LocationsStore::trailStarts() const
{
    QList<PathTrail::Start> starts;
    for (const SidebarLocation &row : m_rows)
        if (row.kind != SidebarLocation::Kind::home)
            starts.append({row.id(), row.title, std::nullopt});
    return starts;
}

std::optional<SidebarLocation> LocationsStore::row(const QString &id) const
{
    // Compares with the cleaned path, so an id with a trailing slash finds no row.
    for (const SidebarLocation &row : m_rows)
        if (row.id() == id)
            return row;
    return std::nullopt;
}

QList<SidebarLocation> LocationsStore::assemble(const QString &home, const QList<Volume> &volumes,
                                                const QHash<QString, QString> &labels, const QString &trash)
{
    using Kind = SidebarLocation::Kind;
    QList<SidebarLocation> rows;
    if (!home.isEmpty())
        rows.append({Kind::home, home, QDir(home).dirName(), false});
    const auto label = [&](const Volume &volume) { return labels.value(volume.mountPoint, volume.name); };
    for (const Volume &volume : volumes) {
        if (volume.mountPoint == QLatin1String("/")) {
            // Looks at the label alone, without the volume name as a fallback, so an unlabelled
            // startup disk gets the translated title.
            const QString name = labels.value(volume.mountPoint);
            rows.append({Kind::startupDisk, volume.mountPoint,
                         name.isEmpty() ? locationsText("File System", "Sidebar › Locations: the startup disk without a name of its own") : name,
                         false});
            break;
        }
    }
    QList<SidebarLocation> drives;
    for (const Volume &volume : volumes) {
        if (volume.mountPoint == QLatin1String("/") || volume.isSystem)
            continue;
        drives.append({volume.isNetwork ? Kind::network : Kind::drive, volume.mountPoint, label(volume),
                       volume.canEject});
    }
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Numbers compare by value, so "Disk 2" comes before "Disk 10". The stable sort leaves drives
    // with equal titles in the order of the volume list.
    std::stable_sort(drives.begin(), drives.end(), [&](const SidebarLocation &a, const SidebarLocation &b) {
        return collator.compare(a.title, b.title) < 0;
    });
    rows.append(drives);
    if (!trash.isEmpty())
        rows.append({Kind::bin, trash, locationsText("Trash", "Sidebar › Locations: the Trash"), false});
    return rows;
}

QString LocationsStore::cloudProviderName(const QString &folderName)
{
    // "OneDrive-Work" gives "OneDrive", which the table knows. An unknown provider such as
    // "Foo-Work" comes back as the full folder name, not as "Foo".
    QString first = folderName.section(u'-', 0, 0, QString::SectionSkipEmpty);
    if (first.isEmpty())
        first = folderName;
    for (const Provider &provider : kProviders)
        if (first == QLatin1String(provider.prefix))
            return QString::fromUtf8(provider.name);
    return folderName;
}

std::optional<QString> LocationsStore::cloudLocationName(const QString &path, const QString &home)
{
    const QString clean = QDir::cleanPath(path);
    const QString library = QDir::cleanPath(home) + QStringLiteral("/Library/");
    if (clean == library + QStringLiteral("Mobile Documents") || clean.startsWith(library + QStringLiteral("Mobile Documents/")))
        return QStringLiteral("iCloud Drive");
    if (clean.startsWith(library + QStringLiteral("CloudStorage/"))) {
        // 13 is the length of "CloudStorage/". What follows is cut at the next slash, so
        // ".../CloudStorage/Dropbox/a/b" gives "Dropbox".
        const QString first = clean.mid(library.size() + 13).section(u'/', 0, 0, QString::SectionSkipEmpty);
        if (first.isEmpty())
            return std::nullopt;
        return cloudProviderName(first);
    }
    return std::nullopt;
}

QString LocationsStore::symbol(SidebarLocation::Kind kind)
{
    switch (kind) {
    case SidebarLocation::Kind::iCloud: return QStringLiteral("icloud");
    case SidebarLocation::Kind::cloud: return QStringLiteral("cloud");
    case SidebarLocation::Kind::home: return QStringLiteral("house");
    case SidebarLocation::Kind::startupDisk: return QStringLiteral("internaldrive");
    case SidebarLocation::Kind::drive: return QStringLiteral("externaldrive");
    case SidebarLocation::Kind::network: return QStringLiteral("network");
    case SidebarLocation::Kind::bin: return QStringLiteral("trash");
    }
    return QStringLiteral("folder");
}
