#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

// The program's one loader of file thumbnails, through the freedesktop thumbnail cache
// (~/.cache/thumbnails/{normal,large,x-large,xx-large}/<md5 of the file URI>.png, checked
// against Thumb::URI and Thumb::MTime, so other programs' thumbnails are used and ours are
// theirs). A missing or stale thumbnail is made off the main thread from pictures
// (QImageReader, scaled while decoding, within an allocation limit; a drawing such as an
// SVG is drawn at the size asked for), PDFs (first page, QtPdf) and every other type one of
// the desktop's thumbnailer programs declares, and written back atomically. A file that
// fails is noted under fail/quendo-<version>/, the desktop's shared place for failures, so it is not
// decoded again until it changes. Decoded thumbnails are kept in PreviewCache. Only what
// the views ask for is loaded: a view asks for the cards it draws and lets go of the rest,
// which drops their queued work and stops their running work. Main thread; the work runs
// on a pool of its own, at most one load per core at a time.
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
    // The cache folder size for a side: normal 128, large 256, x-large 512, xx-large 1024.
    static int cacheSide(const QSize &pixels);
    // Makes the thumbnail of a file now (blocking): from a fresh cache entry, else decoded
    // and written to the cache. A null image when none can be made or `stop` turned true.
    static QImage make(const QString &path, qint64 mtime, int side, const std::atomic<bool> *stop = nullptr);
    // How many loads may run at once: one per core.
    static int concurrentLoads();
    // The note that making a thumbnail of `path` failed: fail/quendo-<major.minor>/<md5>.png.
    static QString failPath(const QString &path);

    // Largest decode, in MB, that a picture may ask for.
    static constexpr int kAllocationLimitMB = 256;
    // Files larger than this are not decoded here.
    static constexpr qint64 kMaxFileBytes = 512LL * 1024 * 1024;
    // A drawing is parsed whole in memory: larger ones are not.
    static constexpr qint64 kMaxDrawingBytes = 16LL * 1024 * 1024;

Q_SIGNALS:
    void ready(const QString &path);

private:
    ThumbnailLoader() = default;
    bool m_waitsForFirstFrame = false;
    struct Request {
        QString key;
        QString path;
        qint64 mtime = 0;
        int side = 0;
    };
    void pump();
    void finished(const QString &key, const QString &path, const QImage &image, bool stopped);

    QSet<QString> m_failed;              // keys with no thumbnail
    QList<Request> m_queue;              // newest last
    QHash<QString, std::shared_ptr<std::atomic<bool>>> m_running; // key → its stop flag
    QSet<QString> m_queued;
    QHash<const void *, QSet<QString>> m_kept; // per view
    void prune();
    bool isKept(const QString &path) const;
};
