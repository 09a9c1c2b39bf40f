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
// is kept aside (under "shelfHolding.bad-<time>") before the first save that would drop it.
// Checks run off the main thread, each file bounded in time, so a dead mount never stalls
// the program; a file whose check does not answer stays as it is. Main thread only, but for
// resolve() and check().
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

    // Holds the files not held yet (compared by resolved path); returns the ones refused
    // (gone, or still downloading) in the order met. Saves when anything was added.
    QList<SkippedTransfer> add(const QStringList &paths);
    // Lets go of the held files that are these files (compared by resolved path). Saves
    // when anything went.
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
    bool m_refreshing = false;
    bool m_refreshAgain = false;
    Resolver m_resolver;
    QByteArray m_unreadRaw;
    QString m_setAsideKey;
};
