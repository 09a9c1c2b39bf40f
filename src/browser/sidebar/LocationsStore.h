#pragma once

#include "browser/sidebar/PathTrail.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class Volumes;
struct Volume;

// One row of the sidebar's Locations. Its identity is the cleaned path.
struct SidebarLocation {
    enum class Kind : quint8 { iCloud, cloud, home, startupDisk, drive, network, bin };
    Kind kind = Kind::drive;
    QString path;  // the place, as read
    QString title; // the text shown for it
    bool canEject = false;

    QString id() const;
    friend bool operator==(const SidebarLocation &, const SidebarLocation &) = default;
};

// The places of this computer that are not the user's saved folders: the home folder, the
// startup disk, the mounted drives and network shares, and the Trash, in display order.
// Follows the mount table (through Volumes) and reads the rows again off the main thread;
// the store keeps hidden rows too (the sidebar filters them). Main thread only.
class LocationsStore : public QObject {
    Q_OBJECT
public:
    using Read = std::function<QList<SidebarLocation>()>;

    static LocationsStore &shared();

    // Reads once at creation, on the calling thread, then follows `volumes`.
    LocationsStore(Volumes &volumes, const QString &home, const QString &trash, QObject *parent = nullptr);

    const QList<SidebarLocation> &rows() const { return m_rows; }
    // Asks for a fresh read; returns at once. Requests during a read fold into one more.
    void reload();
    // The starts of path trails: every row but the home folder, in row order.
    QList<PathTrail::Start> trailStarts() const;
    // The row with this cleaned path.
    std::optional<SidebarLocation> row(const QString &id) const;

    // Replaces the read that reload() runs on a worker (tests).
    void setRead(Read read) { m_read = std::move(read); }
    int readingsStarted() const { return m_readingsStarted; }
    bool isReading() const { return m_isReading; }

    // The rows from what was read: home, startup disk, other shown volumes by name, the
    // Trash. `labels` are the volumes' own names by mount point. Pure.
    static QList<SidebarLocation> assemble(const QString &home, const QList<Volume> &volumes,
                                           const QHash<QString, QString> &labels, const QString &trash);
    // The display name of a cloud-storage provider's folder ("GoogleDrive-x" → "Google Drive").
    static QString cloudProviderName(const QString &folderName);
    // The cloud place a path lies in; none here, where no provider keeps folders in
    // ~/Library/CloudStorage, unless such a folder exists.
    static std::optional<QString> cloudLocationName(const QString &path, const QString &home);
    static QString symbol(SidebarLocation::Kind kind);

    // Seconds after an unmount before the rows are read once more.
    static constexpr double kSettle = 1.5;

Q_SIGNALS:
    void rowsChanged();

private:
    Read defaultRead() const;
    void apply(const QList<SidebarLocation> &rows);

    Volumes &m_volumes;
    QString m_home;
    QString m_trash;
    Read m_read;
    QList<SidebarLocation> m_rows;
    bool m_isReading = false;
    bool m_readsAgain = false;
    int m_readingsStarted = 0;
    quint64 m_settling = 0;
};
