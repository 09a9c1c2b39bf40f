#pragma once

#include "platform/DefaultsRecords.h"
#include "workspaces/Workspace.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class Defaults;
class Volumes;

// Every workspace, kept in the settings under "workspaces" (JSON, record by record: one
// damaged record is skipped and logged, and the stored value is kept aside before a save
// that would drop it). Folders, files and pins are kept as their path beside a file
// bookmark (platform/FileBookmark) that follows a move or rename on the same file system.
// Main thread only; the disk checks of `check` run on a worker with a time limit per item.
class Workspaces : public QObject {
    Q_OBJECT
public:
    // Undo records, kept by the callers that register Undo.
    struct Removed {
        Workspace workspace;
        int index = 0;
        QHash<QUuid, QByteArray> bookmarks;
    };
    struct RemovedItem {
        QUuid workspaceID;
        WorkspaceItem item;
        int index = 0;
        std::optional<QByteArray> bookmark;
    };
    using RemovedFolder = RemovedItem;
    using RemovedFile = RemovedItem;

    // What one add did: new folders and files, and what was turned away.
    struct AddCounts {
        int foldersAdded = 0;
        int filesAdded = 0;
        int alreadyThere = 0;
        int overLimit = 0;
        int stillDownloading = 0;
        int notAnswering = 0; // on a drive that did not answer in time
        bool workspaceGone = false; // deleted before the items were in
        int added() const { return foldersAdded + filesAdded; }
        bool operator==(const AddCounts &) const = default;
    };
    enum class PinResult : quint8 { pinned, alreadyPinned, full, notAFile, noWorkspace, notAnswering };

    // What the store needs of the machine; tests pass their own.
    struct Environment {
        QString trash;             // the user's Trash "files" folder; empty: none
        QStringList driveFolders;  // where drives are mounted (/media/$USER, /run/media/$USER, /mnt)
        // The mount points of the machine, read on the main thread when a check starts
        // (default: Volumes::shared()); a drive whose folder is not among them is away.
        std::function<QStringList()> mountPoints;
    };
    static Environment defaultEnvironment();

    // The store of the running program, over Defaults::shared(), watching Volumes::shared().
    static Workspaces &shared();
    Workspaces(Defaults &defaults, Environment environment, QObject *parent = nullptr);
    ~Workspaces() override;

    // ---- Lookups ----
    const QList<Workspace> &all() const { return m_all; }
    // Replaces the list; notifies only when it differs.
    void setAll(const QList<Workspace> &all);
    std::optional<Workspace> workspace(const QUuid &id) const;
    const Workspace *find(const QUuid &id) const;
    std::optional<int> index(const QUuid &id) const;
    QList<Workspace> active() const;
    QList<Workspace> archived() const;
    const QHash<QUuid, QByteArray> &bookmarks() const { return m_bookmarks; }

    // ---- Names, descriptions, colours ----
    std::optional<QString> nameProblem(const QString &name, const std::optional<QUuid> &except = std::nullopt) const;
    static QString cleanDescription(const QString &text);
    static std::optional<QString> descriptionProblem(const QString &text);
    quint32 nextColour() const;

    // ---- Creating and editing ----
    // A new workspace after the active ones, starting with `items` (added as add() does);
    // none when the name or description has a problem.
    std::optional<QUuid> create(const QString &name, const QString &description, quint32 colour,
                                const QList<QUrl> &items = {});
    // The same, reading `items` off the main thread: the workspace shows at once, and is
    // first saved once its items are in (never empty first). `done` runs after that save.
    std::optional<QUuid> createLater(const QString &name, const QString &description, quint32 colour,
                                     const QList<QUrl> &items, std::function<void()> done = {});
    bool rename(const QUuid &id, const QString &name);
    bool setDescription(const QUuid &id, const QString &text);
    void setColour(const QUuid &id, quint32 colour);

    // ---- Order and archive ----
    bool archive(const QUuid &id, const QDateTime &when);
    bool unarchive(const QUuid &id);
    void keepArchivedLast();
    // Moves the workspaces at `positions` before the one at `destination` (the end when it
    // equals the count), keeping their relative order.
    void move(const QList<int> &positions, int destination);
    void moveFolder(const QUuid &folder, const QUuid &workspace, int offset);

    // ---- Deleting and undo ----
    std::optional<Removed> remove(const QUuid &id);
    void restore(const Removed &record);
    std::optional<RemovedFolder> removeFolder(const QUuid &folder, const QUuid &workspace);
    std::optional<RemovedFile> removeFile(const QUuid &file, const QUuid &workspace);
    void restoreFolder(const RemovedFolder &record);
    void restoreFile(const RemovedFile &record);

    // ---- Adding, pins, relinking ----
    // What add() reads of the disk for each URL; safe on any thread.
    struct Candidate {
        enum class Kind : quint8 { folder, file, neither, notAnswering };
        QString path;      // the standard form of the URL's path (links kept)
        QString resolved;  // resolvedPath()
        Kind kind = Kind::neither;
        bool downloading = false;
        std::optional<QByteArray> bookmark;
    };
    struct Prepared {
        QList<Candidate> candidates;
        QHash<QString, QString> existingKeys; // an item's stored path → resolvedPath()
    };
    // Reads the URLs and the same-item keys of `existing` (the paths already in the workspace).
    // With `mountPoints`, each path is read through PathProbe in the lane of its mount and
    // gives up after kCheckItemSeconds (a dead drive): call it then from a worker only.
    static Prepared prepare(const QList<QUrl> &urls, const QStringList &existing = {},
                            const std::optional<QStringList> &mountPoints = std::nullopt);
    // Adds prepared candidates; reads the disk only for an existing path not prepared.
    AddCounts add(const Prepared &prepared, const QUuid &workspace, bool save = true);
    // The paths of the workspace's folders and files, for prepare().
    QStringList itemPaths(const QUuid &workspace) const;
    // prepare() on the program's bounded pool, then add(); `done` gets the counts on the main thread.
    void addLater(const QList<QUrl> &urls, const QUuid &workspace, QObject *context,
                  std::function<void(const AddCounts &)> done);
    // A directory that is not a package; the item's own attributes (links not followed).
    static bool isFolder(const QString &path);
    // A regular file or a package; false for a link or what cannot be read.
    static bool isFile(const QString &path);
    // The same-item key: the path made standard, links resolved, Unicode composed.
    static QString resolvedPath(const QString &path);
    AddCounts add(const QList<QUrl> &urls, const QUuid &workspace, bool save = true);
    PinResult pin(const QUrl &url, const QUuid &workspace);
    // What a pin or unpin reads of the disk, read ahead; safe on any thread.
    struct PinPrepared {
        QString path;      // the URL's path made standard; empty for a URL that is no file
        QString resolved;  // resolvedPath() of it
        bool isFile = false;
        bool notAnswering = false; // its drive did not answer in time
        std::optional<QByteArray> bookmark;
        QHash<QString, QString> pinKeys; // a pin's stored path → resolvedPath()
    };
    // `mountPoints` as for prepare().
    static PinPrepared preparePin(const QUrl &url, const QStringList &pinPaths,
                                  const std::optional<QStringList> &mountPoints = std::nullopt);
    // Unpins the URL when it is pinned (none), else pins it, from what was read ahead.
    std::optional<PinResult> togglePin(const PinPrepared &prepared, const QUuid &workspace);
    // preparePin() on the program's bounded pool, then togglePin(); `done` gets the result on the main thread.
    void togglePinLater(const QUrl &url, const QUuid &workspace, QObject *context,
                        std::function<void(std::optional<PinResult>)> done);
    bool isPinned(const QUrl &url, const QUuid &workspace) const;
    void unpin(const QUrl &url, const QUuid &workspace);
    void removePin(const QUuid &pin, const QUuid &workspace);
    bool relinkFolder(const QUuid &folder, const QUuid &workspace, const QUrl &url);
    bool relinkFile(const QUuid &file, const QUuid &workspace, const QUrl &url);

    // ---- Checking against the disk ----
    // Finds every item of the workspace again by path or bookmark on a worker, then applies
    // the states, moves and renewed bookmarks here; saves only when something stored
    // changed. `done` runs on the main thread once the result is applied (also when the
    // workspace is gone). One item that hangs (a dead network mount) counts as away after
    // kCheckItemSeconds; the window never waits.
    void check(const QUuid &id, std::function<void()> done = {});
    // The name of the drive a path lies on, or none on the system disk.
    std::optional<QString> volumeName(const QString &path) const;
    // Checks every workspace with an item on the drive mounted at `mountPoint`.
    void volumeChanged(const QString &mountPoint);
    // volumeChanged now, and after an unmount once more kRecheckSeconds later.
    void driveChanged(const QString &mountPoint, bool unmounted);
    // Follows mounts and unmounts of `volumes` (once per store).
    void watchDrives(Volumes &volumes);
    // Checks still running (tests wait on checksFinished()).
    int runningChecks() const { return m_runningChecks; }

    // ---- Persistence ----
    void save();
    // Where a stored value that could not be read whole was kept, empty when none was.
    QString setAsideKey() const { return m_records.keptAsideKey(); }

    static constexpr const char *kKey = "workspaces";
    static constexpr double kRecheckSeconds = 1.5;
    static constexpr double kCheckItemSeconds = 3;

Q_SIGNALS:
    // `all` changed: a workspace, its items, their order or their states.
    void changed();
    void checksFinished();
    // The list was written to the settings.
    void saved();

private:
    // A new workspace of these fields, refused (nullopt) when its name or description is not allowed.
    std::optional<Workspace> checkedNew(const QString &name, const QString &description, quint32 colour) const;
    // A folder or file taken out of a workspace, with what puts it back.
    std::optional<RemovedItem> removeItem(const QUuid &item, const QUuid &workspace, bool folder);
    void restoreItem(const RemovedItem &record, bool folder);
    bool relinkItem(const QUuid &item, const QUuid &workspace, const QUrl &url, bool folder);
    struct CheckPlan;
    struct CheckOutcome;
    void load();
    Workspace *findMutable(const QUuid &id);
    void commit(QList<Workspace> all); // assigns and notifies when different
    void makeBookmark(const QUuid &id, const QString &path);
    void applyCheck(const QUuid &id, const QList<CheckOutcome> &outcomes);
    bool inTrash(const QString &path) const;
    QStringList mountPoints() const;
    // prepare() through the gate on the program's bounded pool; `ready` runs here after.
    void prepareLater(const QList<QUrl> &urls, const QUuid &workspace, std::function<void(const Prepared &)> ready);

    Defaults &m_defaults;
    DefaultsRecords m_records;
    Environment m_env;
    QList<Workspace> m_all;
    QHash<QUuid, QByteArray> m_bookmarks;
    int m_runningChecks = 0;
    bool m_watching = false;
    // New workspaces whose first items are still being read: not stored until they are in.
    QSet<QUuid> m_filling;
};
