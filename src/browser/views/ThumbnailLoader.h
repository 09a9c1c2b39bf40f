#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>

#include <list>
#include <optional>

// Thumbnails of files for the file cards, through the freedesktop thumbnail cache
// (~/.cache/thumbnails/{normal,large,x-large}/<md5 of the file URI>.png, checked against
// Thumb::URI and Thumb::MTime). A missing or stale thumbnail is made off the main thread
// from pictures (QImageReader, scaled while decoding, within an allocation limit) and
// PDFs (first page, QtPdf), and written back atomically; no outside thumbnailer runs.
// Only what the views ask for is loaded: a view asks for the cards it draws and lets go
// of the rest, which also drops their queued work. Main thread; the work runs on the
// global thread pool.
class ThumbnailLoader : public QObject {
    Q_OBJECT
public:
    static ThumbnailLoader &shared();

    // The thumbnail of `path` (modified at `mtime`, seconds) for a well of `pixels`, when it
    // is in memory; otherwise none, and a load starts (`ready` tells when it is done).
    // Files that cannot have one are remembered and never asked again in this run.
    std::optional<QImage> thumbnail(const QString &path, qint64 mtime, const QSize &pixels);
    // What one view draws now: only paths some view still draws stay in memory and in the
    // queue; the rest are let go. `release` forgets a view.
    void keepOnly(const void *view, const QSet<QString> &paths);
    void release(const void *view);

    // The cache file of a file for a thumbnail of at most `side` pixels.
    static QString cachePath(const QString &path, int side);
    // The cache folder size for a side: normal 128, large 256, x-large 512.
    static int cacheSide(const QSize &pixels);
    // Makes the thumbnail of a file now (blocking): from a fresh cache entry, else decoded
    // and written to the cache. A null image when none can be made.
    static QImage make(const QString &path, qint64 mtime, int side);

    // Largest decode, in MB, that a picture may ask for.
    static constexpr int kAllocationLimitMB = 256;
    // Files larger than this are not decoded here.
    static constexpr qint64 kMaxFileBytes = 512LL * 1024 * 1024;
    // At most this many loads run at once, the most recent request first.
    static constexpr int kConcurrentLoads = 3;
    // Images kept in memory, in bytes.
    static constexpr qint64 kMemoryBudget = 32LL * 1024 * 1024;

Q_SIGNALS:
    void ready(const QString &path);

private:
    ThumbnailLoader() = default;
    struct Request {
        QString path;
        qint64 mtime = 0;
        int side = 0;
    };
    static QString keyOf(const QString &path, qint64 mtime, int side);
    void pump();
    void finished(const QString &key, const QString &path, const QImage &image);

    QHash<QString, QImage> m_images;     // key → image
    std::list<QString> m_order;          // least recently used first
    qint64 m_bytes = 0;
    QSet<QString> m_failed;              // keys with no thumbnail
    QList<Request> m_queue;              // newest last
    QSet<QString> m_running;             // keys being made
    QSet<QString> m_queued;
    QHash<const void *, QSet<QString>> m_kept; // per view
    void prune();
};
