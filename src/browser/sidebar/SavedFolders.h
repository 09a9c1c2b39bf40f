#pragma once

#include "platform/DefaultsRecords.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <chrono>
#include <functional>
#include <optional>

class Defaults;

// One ordered list of folders the user keeps (the sidebar's favourites, the drop shelf's
// folders, Quick Access), stored as JSON data under its own key. Each entry keeps its path
// and a bookmark (the folder's device and inode) so that a check can tell a folder that
// is gone or moved (missing) from one whose drive is unplugged (not connected). A check
// never drops an entry. Main thread only, but for resolve() and the pure tests.
class SavedFolders : public QObject {
    Q_OBJECT
public:
    struct Favorite {
        QUuid id;
        QString path;
        bool isMissing = false;      // not found as a folder outside the Trash, or its drive is away
        bool isNotConnected = false; // lies on a drive folder where nothing is mounted

        // The name shown: the folder's last part ("/" for the root).
        QString name() const;
        // The folder it opens: the chosen Downloads folder for the standard Downloads entry.
        QString resolvedPath() const;
        // Shown as missing now (also when the chosen Downloads folder is gone).
        bool missing() const;
        friend bool operator==(const Favorite &, const Favorite &) = default;
    };
    struct Check {
        QUuid id;
        QByteArray bookmark;
        QString path;
    };
    struct Found {
        QUuid id;
        std::optional<QString> path; // none when missing
        bool missing = false;
        QByteArray bookmark; // a new bookmark to keep; empty: keep the old one
        bool notConnected = false;
    };
    // What a check knows of the machine: the Trash, the mount points and the user whose
    // drive folders count.
    struct Machine {
        QString trash;
        QStringList mountPoints;
        QString user;
    };
    // What one look at a path gives; none when it cannot be read.
    struct FolderStat {
        bool isDirectory = false;
        quint64 device = 0;
        quint64 inode = 0;
    };
    using StatFunction = std::function<std::optional<FolderStat>(const QString &path)>;

    static SavedFolders &sidebar();
    static SavedFolders &shelf();
    static SavedFolders &quickAccess();

    // Loads the list under `key`. With nothing stored, `seed` (none: the default folders
    // Desktop, Documents, Downloads) is added and saved.
    SavedFolders(Defaults &defaults, const QString &key, const std::optional<QStringList> &seed,
                 const QString &trash, QObject *parent = nullptr);

    const QList<Favorite> &favorites() const { return m_favorites; }
    // Replaces the entries (notifies only on a real change); does not save.
    void setFavorites(const QList<Favorite> &favorites);
    std::optional<Favorite> favorite(const QUuid &id) const;

    // Adds the folders (links followed) that are not in the list yet at `index` (none: the
    // end), in the given order; returns how many were added.
    int add(const QStringList &paths, std::optional<int> index = std::nullopt);
    bool contains(const QString &path) const;
    void remove(const QUuid &id);
    // Moves the entries at `from` to before the entry at `to`, as a list's drag describes it.
    void move(const QList<int> &from, int to);
    // Points an entry at another folder (after the user located a missing one).
    void relink(const QUuid &id, const QString &path);

    // Starts a background check unless one runs.
    void refresh();
    // Starts a check unless the last one this started is less than 30 s old.
    bool refreshIfStale(const QDateTime &now);
    bool isRefreshing() const { return m_refreshing; }

    QList<Check> checks() const;
    void apply(const QList<Found> &found);
    // The background check; each path is looked at on a thread of its own and counts as
    // not connected when it does not answer within `timeout` (a dead network share).
    static QList<Found> resolve(const QList<Check> &checks, const Machine &machine, const StatFunction &stat = {},
                                std::chrono::milliseconds timeout = std::chrono::milliseconds(3000));
    // What resolve() is given for this machine now.
    static Machine currentMachine(const QString &trash);

    static std::optional<FolderStat> statPath(const QString &path);
    static bool isFolder(const QString &path);
    // The path lies on a drive folder (/media/$USER/X, /run/media/$USER/X, /mnt/X) where
    // nothing is mounted.
    static bool isOnAbsentVolume(const QString &path, const QStringList &mountPoints, const QString &user);
    static QByteArray makeBookmark(const QString &path);
    static QString defaultsKey(int list);

    // Replaces how a check gets the mount points and looks at paths (tests).
    void setMachine(std::function<Machine()> machine) { m_machine = std::move(machine); }
    void setStat(StatFunction stat) { m_stat = std::move(stat); }
    // True while the list holds fewer records than the stored value (damaged ones skipped):
    // nothing but the user's own change writes over the stored value.
    bool keepsStoredValue() const { return m_records.keepsAside(); }
    // Where the stored value was kept before the user's change replaced it; empty: nowhere.
    QString keptAsideKey() const { return m_records.keptAsideKey(); }

Q_SIGNALS:
    void favoritesChanged();

private:
    void load(const std::optional<QStringList> &seed);
    void save();
    void userChanged();
    void write();

    Defaults &m_defaults;
    QString m_key;
    DefaultsRecords m_records;
    QString m_trash;
    QList<Favorite> m_favorites;
    QHash<QUuid, QByteArray> m_bookmarks;
    std::optional<QDateTime> m_refreshedAt;
    bool m_refreshing = false;
    bool m_seeding = false;
    std::function<Machine()> m_machine;
    StatFunction m_stat;
};
