#pragma once

#include "browser/fileops/FileTransfer.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <chrono>
#include <functional>
#include <optional>

class Defaults;

// Holding: files parked on the drop shelf so they can be dragged into another program
// later. Holding a file never touches it; the list only remembers where it is, with a
// file bookmark (device, inode, birth time) so a renamed or moved file is followed. A held
// file that is gone, or lies in any freedesktop Trash, leaves at the next check. The one
// list is shared by the drop shelf and the tray panel.
//
// Stored under "shelfHolding" as a JSON array of {"id", "bookmark" (Base64, optional),
// "path"}, decoded record by record: a damaged record is skipped, and the raw stored value
// is kept aside (DefaultsRecords::keepAside) before the first save that would drop it.
// Checks run off the main thread, each file bounded in time, so a dead mount never stalls
// the program; a file whose check does not answer stays as it is. Main thread only, but for
// examine(), resolve() and check(); the main thread never touches the disk here.
class HeldFiles : public QObject {
    Q_OBJECT
public:
    struct Held {
        QUuid id;
        QString path; // cleaned; the disk's bytes (PathText)
        friend bool operator==(const Held &, const Held &) = default;
    };
    struct Check {
        QUuid id;
        QString path;
        QByteArray bookmark;
    };
    struct Found {
        QUuid id;
        std::optional<QString> path; // none: gone
        bool remakesBookmark = false;
        QByteArray bookmark; // the new one when remakesBookmark (empty: none could be made)
        bool folder = false;
        QString resolved; // the path with symbolic links resolved
        friend bool operator==(const Found &, const Found &) = default;
    };

    static constexpr const char *kKey = "shelfHolding";
    // How long the check of one file may take before it counts as not answering.
    static constexpr std::chrono::milliseconds kCheckTimeout{3000};

    static HeldFiles &shared();
    // Loads the list, then starts a check of every file off the main thread.
    explicit HeldFiles(Defaults &defaults, QObject *parent = nullptr);

    const QList<Held> &items() const { return m_items; }
    // Replaces the list; notifies only on a real change. Does not save.
    void setItems(const QList<Held> &items);
    const QHash<QUuid, QByteArray> &bookmarks() const { return m_bookmarks; }
    QStringList paths() const;
    bool contains(const QUuid &id) const;
    // The held item at this path was a folder when it was held or last checked (never
    // read from the disk here: the views ask while they paint).
    bool isFolder(const QString &path) const { return m_folders.contains(path); }

    // What the disk says of a file about to be held: read on a worker, each file bounded in
    // time (one that does not answer counts as gone).
    struct Examined {
        QString path;     // cleaned
        QString resolved; // symbolic links resolved as far as they exist
        std::optional<SkippedTransfer::Reason> refusal;
        QByteArray bookmark;
        bool folder = false;
    };
    // Blocking: call on a worker.
    static QList<Examined> examine(const QStringList &paths, std::chrono::milliseconds timeout = kCheckTimeout);
    // Holds the examined files not held yet (compared by resolved path); returns the ones
    // refused (gone, or still downloading) in the order met. Saves when anything was added.
    // Touches no disk.
    QList<SkippedTransfer> take(const QList<Examined> &examined);
    // examine() off the main thread, then take(); `done` gets the refused ones and the items
    // added, unless this list went first.
    using Added = std::function<void(const QList<SkippedTransfer> &refused, const QList<Held> &added)>;
    void addLater(const QStringList &paths, Added done = {});
    // Replaces how addLater() examines (tests: a disk that stalls).
    using Examiner = std::function<QList<Examined>(const QStringList &)>;
    void setExaminer(Examiner examiner) { m_examiner = std::move(examiner); }
    // examine() and take() at once. Blocking: tests and workers' results only.
    QList<SkippedTransfer> add(const QStringList &paths);
    // Lets go of the held files that are these paths, as held or as resolved when held or
    // last checked. Touches no disk. Saves when anything went.
    void remove(const QStringList &paths);
    // Empties Holding; the files stay where they are.
    void clear();

    QList<Check> checks() const;
    // What the checks find, in order; a check that does not answer within `timeout` gives
    // no result (its file stays as it is). Blocking: call on a worker.
    static QList<Found> resolve(const QList<Check> &checks,
                                std::chrono::milliseconds timeout = kCheckTimeout);
    static Found check(const Check &check);
    // resolve() with another check of one file (tests: a check that stalls).
    static QList<Found> resolveWith(const QList<Check> &checks, std::chrono::milliseconds timeout,
                                    const std::function<Found(const Check &)> &checkOne);
    // Brings the list up to date with the checks; saves when anything changed.
    void apply(const QList<Found> &found);
    // Checks every file again off the main thread; nothing while a check runs.
    void refresh();
    bool isRefreshing() const { return m_refreshing; }
    // Replaces how a check runs (tests: a check that stalls).
    using Resolver = std::function<QList<Found>(const QList<Check> &)>;
    void setResolver(Resolver resolver) { m_resolver = std::move(resolver); }

    void save();
    // The key the damaged stored value was kept aside under, once it was.
    QString setAsideKey() const { return m_setAsideKey; }

    // ---- Texts
    static QString holdingLine(bool dragging, bool over, int count);
    static QString foldersHeading(bool dragging);
    static QString foldersHint(bool dragging);
    static QString dragFooter();
    static QString restFooter();

    // The path with symbolic links resolved as far as it exists, for comparing held files.
    static QString resolvedPath(const QString &path);

Q_SIGNALS:
    void itemsChanged();
    void refreshingChanged();

private:
    void load();
    void keepAsideIfNeeded();

    Defaults &m_defaults;
    QList<Held> m_items;
    QHash<QUuid, QByteArray> m_bookmarks;
    QSet<QString> m_folders;
    // Held path -> resolved path, learnt off the main thread when held or checked.
    QHash<QString, QString> m_resolved;
    bool m_refreshing = false;
    bool m_refreshAgain = false;
    Resolver m_resolver;
    Examiner m_examiner;
    QByteArray m_unreadRaw;
    QString m_setAsideKey;
};
