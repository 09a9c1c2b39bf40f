#pragma once

#include <QByteArray>
#include <QCache>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class QObject;

// The pictures and icons of saved links: decoded from fetched bytes with an allocation
// limit (the bytes' claimed type is never trusted), reduced to at most 640 or 64 pixels,
// re-encoded as PNG and written atomically as "<ID>-picture.png" / "<ID>-icon.png" under
// $XDG_DATA_HOME/quendo/Bookmarks. save() and prune() run on workers; image() on the main
// thread. The cache and the set of files written this run are guarded by a mutex.
class BookmarkPictures {
public:
    static BookmarkPictures &shared();
    explicit BookmarkPictures(const QString &folder);

    static QString defaultFolder();
    QString folder() const { return m_folder; }
    QString filePath(bool icon, const QUuid &link) const;

    // Largest side kept, and the most memory one decode may take.
    static constexpr int kPictureSide = 640;
    static constexpr int kIconSide = 64;
    static constexpr int kAllocationLimitMiB = 64;
    static constexpr qint64 kMaxPixels = 50'000'000;

    bool save(const QByteArray &data, bool icon, const QUuid &link);
    // Reads the file (a worker's call); caches what it read.
    QImage image(bool icon, const QUuid &link);
    // For the views: the cached image, or none; a miss starts one read on a worker and calls
    // `done` on `context`'s thread when it ended (whatever it found).
    std::optional<QImage> cached(bool icon, const QUuid &link, QObject *context, std::function<void()> done);
    // The width over height of each link's picture, read from the files' headers on one
    // worker (or taken from the cache); 0 where there is no readable picture. `done` gets
    // them on `context`'s thread.
    void shapes(const QList<QUuid> &links, QObject *context, std::function<void(const QHash<QUuid, double> &)> done);
    // Deletes the files of links not in `keeping`, except files written by save() since
    // this store was made (a link saved after the prune began keeps its pictures).
    void prune(const QSet<QUuid> &keeping);
    // Tests: runs inside prune() once the folder is listed, before anything is removed.
    void setAfterPruneListing(std::function<void()> hook) { m_afterPruneListing = std::move(hook); }

private:
    QString m_folder;
    QMutex m_mutex;
    QCache<QString, QImage> m_cache;
    QSet<QUuid> m_writtenThisRun;
    QSet<QString> m_reading;
    QSet<QString> m_missing; // files found absent or unreadable this run, until saved again
    std::function<void()> m_afterPruneListing;
};
