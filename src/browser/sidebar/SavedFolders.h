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

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Defaults;

// One ordered list of folders the user keeps (the sidebar's favourites, the drop shelf's
// folders, Quick Access), stored as JSON data under its own key. Each entry keeps its path
// and a bookmark (the folder's device, inode and birth) so that a check can tell a folder
// that is gone or moved, or another folder made in its place (missing), from one whose
// drive is unplugged (not connected). A check never drops an entry. The disk is read off
// the main thread only, on the program's check pools (PathProbe): a dead mount costs one
// stuck thread, whatever the number of entries. Main thread only, but for resolve() and
// the pure tests.
class SavedFolders : public QObject {
    Q_OBJECT
public:
    struct Favorite {
        QUuid id;
        QString path;
        bool isMissing = false;      // not found as a folder outside the Trash, or its drive is away
        bool isNotConnected = false; // lies on a drive folder where nothing is mounted
        bool openedMissing = false;  // the folder it opens instead (the chosen Downloads) was not found

        // The name shown: the folder's last part ("/" for the root).
        QString name() const;
        // The folder it opens: the chosen Downloads folder for the standard Downloads entry.
        QString resolvedPath() const;
        // Shown as missing now (also when the chosen Downloads folder was gone at the last
        // check). Touches no disk.
        bool missing() const;
        friend bool operator==(const Favorite &, const Favorite &) = default;
    };
    struct Check {
        QUuid id;
        QByteArray bookmark;
        QString path;
        QString opened = {}; // the folder the entry opens instead of its own; empty: its own
    };
    struct Found {
        QUuid id;
        std::optional<QString> path; // none when missing
        bool missing = false;
        QByteArray bookmark; // a new bookmark to keep; empty: keep the old one
        bool notConnected = false;
        bool openedMissing = false;
        QString canonical; // the folder's path with links resolved, when found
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
        qint64 birthSeconds = 0; // 0: the file system keeps no birth time
        quint32 birthNanoseconds = 0;
        QString canonical = {}; // links resolved; empty when unknown
    };
    using StatFunction = std::function<std::optional<FolderStat>(const QString &path)>;

    static SavedFolders &sidebar();
    static SavedFolders &shelf();
    static SavedFolders &quickAccess();

    // Loads the list under `key`. With nothing stored, `seed` (none: the default folders
    // Desktop, Documents, Downloads) is added and saved.
    SavedFolders(Defaults &defaults, const QString &key, const std::optional<QStringList> &seed,
                 const QString &trash, QObject *parent = nullptr);
    ~SavedFolders() override;

    const QList<Favorite> &favorites() const { return m_favorites; }
    // Replaces the entries (notifies only on a real change); does not save.
    void setFavorites(const QList<Favorite> &favorites);
    std::optional<Favorite> favorite(const QUuid &id) const;

    // Adds the folders (links followed) that are not in the list yet at `index` (none: the
    // end), in the given order; returns how many were added. Reads the disk on the calling
    // thread: the seed and tests; the program calls addLater().
    int add(const QStringList &paths, std::optional<int> index = std::nullopt);
    // The same with the disk read on a worker; `done` gets the count on the main thread
    // (not called when the list is gone).
    void addLater(const QStringList &paths, std::optional<int> index, std::function<void(int added)> done = {});
    // Whether an entry that is not missing is this folder, by its path or its path with links
    // resolved as last seen (`canonical`, when the caller knows it). Touches no disk.
    bool contains(const QString &path, const QString &canonical = {}) const;
    void remove(const QUuid &id);
    // Moves the entries at `from` to before the entry at `to`, as a list's drag describes it.
    void move(const QList<int> &from, int to);
    // Points an entry at another folder (after the user located a missing one). relink()
    // reads the disk on the calling thread (tests); relinkLater() on a worker.
    void relink(const QUuid &id, const QString &path);
    void relinkLater(const QUuid &id, const QString &path, std::function<void(bool linked)> done = {});

    // Starts a background check; asked while one runs, another follows it.
    void refresh();
    // The entries at `path` take whatever folder stands there now, as the folder they stand
    // for (a user folder made again where the desktop names it), and are checked again.
    void adoptFolderAt(const QString &path);
    // Starts a check unless the last one this started is less than 30 s old.
    bool refreshIfStale(const QDateTime &now);
    bool isRefreshing() const { return m_refreshing; }

    QList<Check> checks() const;
    void apply(const QList<Found> &found);
    // The background check; each path is looked at in its mount's lane of the check gate
    // and counts as not connected when it does not answer within `timeout` (a dead network
    // share). Stops early, with what it has, once `cancelled` is set.
    static QList<Found> resolve(const QList<Check> &checks, const Machine &machine, const StatFunction &stat = {},
                                std::chrono::milliseconds timeout = std::chrono::milliseconds(3000),
                                const std::atomic_bool *cancelled = nullptr);
    // What resolve() is given for this machine now.
    static Machine currentMachine(const QString &trash);

    static std::optional<FolderStat> statPath(const QString &path);
    static bool isFolder(const QString &path);
    // The path lies on a drive folder (/media/$USER/X, /run/media/$USER/X, /mnt/X) where
    // nothing is mounted.
    static bool isOnAbsentVolume(const QString &path, const QStringList &mountPoints, const QString &user);
    static QByteArray makeBookmark(const QString &path);
    static QString defaultsKey(int list);
    // Whether the folder seen now is the one `bookmark` was made of: the same inode, and the
    // same birth where both are known (else the same device). None when the bookmark
    // cannot be read.
    static std::optional<bool> isSameFolder(const QByteArray &bookmark, const FolderStat &seen);

    // Replaces how a check gets the mount points and how the list looks at paths (tests).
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
    // A folder to add, read off the list's thread.
    struct Prepared {
        QString path;
        FolderStat stat;
    };
    static QList<Prepared> prepare(const QStringList &paths, const StatFunction &stat, bool throughGate);
    int insert(const QList<Prepared> &prepared, std::optional<int> index);
    bool relinkTo(const QUuid &id, const QString &path, const std::optional<FolderStat> &stat);
    StatFunction look() const;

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
    bool m_refreshAgain = false;
    bool m_seeding = false;
    std::function<Machine()> m_machine;
    StatFunction m_stat;
    QHash<QUuid, QString> m_canonical; // each entry's folder with links resolved, as last seen
    std::shared_ptr<std::atomic_bool> m_closing = std::make_shared<std::atomic_bool>(false);
};
