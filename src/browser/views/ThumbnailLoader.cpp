/*
 * Answers requests for file thumbnails from memory, or makes them on worker threads and keeps them
 * on disk. thumbnail looks in PreviewCache and otherwise queues a request; pump starts as many as
 * there are threads for, make reads or fills the disk cache, and finished stores the picture,
 * emits ready and pumps again. A key is waiting in m_queue, running in m_running or barred in
 * m_failed, one at a time. Workers touch none of these; their results are posted to the
 * application's thread. Views name the paths they show with keepOnly and end with release, and
 * prune drops the rest.
 */
#include "browser/views/ThumbnailLoader.h"

#include "browser/preview/PreviewCache.h"
#include "platform/DecoderLock.h"
#include "platform/ExactFile.h"
#include "platform/PathText.h"
#include "platform/SharedInstances.h"
#include "platform/SystemThumbnailers.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QCoreApplication>
#include <QMimeDatabase>
#include <QReadWriteLock>
#include <QPainter>
#include <QPointer>
#include <QPdfDocument>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QMutex>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <sys/stat.h>

namespace {

QString cacheRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/thumbnails");
}

QString folderFor(int side)
{
    return side <= 128   ? QStringLiteral("normal")
        : side <= 256    ? QStringLiteral("large")
        : side <= 512    ? QStringLiteral("x-large")
                         : QStringLiteral("xx-large");
}

// The sides of the cache's folders, smallest first.
constexpr int kCacheSides[] = {128, 256, 512, 1024};

// Pictures are read and written under the shared lock, so several go on at once; renderPdf takes
// it for writing and waits until it is the only holder.
QReadWriteLock &decoders()
{
    return decoderLock();
}

// The URI keeps the name's bytes (a byte that is not UTF-8 as its own %XX), as other
// programs write it, so both find the same file in the cache.
QByteArray uriOf(const QString &path)
{
    return PathText::fileUrl(path).toEncoded();
}

// A cached thumbnail that belongs to this file as it is now.
QImage readCached(const QString &file, const QByteArray &uri, qint64 mtime)
{
    const QReadLocker lock(&decoders());
    QImageReader reader(file, "png");
    reader.setAllocationLimit(16);
    if (!reader.canRead())
        return {};
    // The reader splits keys at ":" before reading, so the stamps are read from the image.
    const QImage image = reader.read();
    if (image.isNull() || image.text(QStringLiteral("Thumb::URI")).toUtf8() != uri)
        return {};
    bool ok = false;
    const qint64 stamped = image.text(QStringLiteral("Thumb::MTime")).toLongLong(&ok);
    if (!ok || stamped != mtime)
        return {};
    return image;
}

QImage decodePicture(const QString &path, int side)
{
    const QReadLocker lock(&decoders());
    QFile file;
    if (!ExactFile::openForReading(file, path))
        return {};
    QImageReader reader(&file);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(ThumbnailLoader::kAllocationLimitMB);
    const QSize size = reader.size();
    // Decoding straight to the target saves memory on large pictures: 4000 by 3000 at side 256
    // becomes 256 by 192. The size is the one before any rotation, but the turned picture still
    // fits, as neither edge exceeds the side. Small pictures are not enlarged.
    if (size.isValid() && (size.width() > side || size.height() > side))
        reader.setScaledSize(size.scaled(side, side, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull())
        return {};
    if (image.width() > side || image.height() > side)
        image = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

QImage renderPdf(const QString &path, int side)
{
    const QWriteLocker lock(&decoders());
    QFile file;
    if (!ExactFile::openForReading(file, path))
        return {};
    // Declared after file so that it is destroyed first; the document reads from the open file
    // while it lives.
    QPdfDocument document;
    document.load(&file);
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() < 1)
        return {};
    const QSizeF page = document.pagePointSize(0);
    if (page.isEmpty())
        return {};
    // A very long page would round to nothing: 10 by 10000 points at side 128 gives a width of
    // 0.128, raised to 1 pixel.
    const QSize target = page.scaled(side, side, Qt::KeepAspectRatio).toSize().expandedTo(QSize(1, 1));
    QImage image = document.render(0, target);
    if (image.isNull())
        return {};
    // Pages are drawn on white, as printed.
    QImage page_(image.size(), QImage::Format_ARGB32_Premultiplied);
    page_.fill(Qt::white);
    {
        QPainter painter(&page_);
        painter.drawImage(0, 0, image);
    }
    return page_;
}

// The desktop's thumbnailers, read again only when the folders searched change.
QList<SystemThumbnailers::Entry> thumbnailers()
{
    static QMutex lock;
    static QStringList folders;
    static QList<SystemThumbnailers::Entry> all;
    // Workers can call this at the same time, and the statics are shared between them.
    const QMutexLocker locker(&lock);
    const QStringList now = SystemThumbnailers::folders();
    if (now != folders) {
        folders = now;
        all = SystemThumbnailers::entries(folders);
    }
    return all;
}

// A video's picture from the desktop's thumbnailer for its type, written into a private
// folder (mode 0700) and decoded like any picture.
QImage runThumbnailer(const QString &path, const QString &mimeType, int side, const std::atomic<bool> *stop)
{
    const auto entry = SystemThumbnailers::forMimeType(thumbnailers(), mimeType);
    if (!entry)
        return {};
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    // The temporary folder can only be made inside an existing one. It is removed on return, after
    // decodePicture has loaded the picture into memory.
    QDir().mkpath(cache);
    const QTemporaryDir scratch(cache + QStringLiteral("/quendo-thumbnailer-XXXXXX"));
    if (!scratch.isValid())
        return {};
    const QString output = scratch.filePath(QStringLiteral("thumbnail.png"));
    if (!SystemThumbnailers::produce(*entry, path, output, side, stop))
        return {};
    return decodePicture(output, side);
}

void writeCache(const QString &file, const QImage &image, const QByteArray &uri, qint64 mtime)
{
    QDir().mkpath(QFileInfo(file).path());
    QFile::setPermissions(QFileInfo(file).path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QImage stamped = image;
    stamped.setText(QStringLiteral("Thumb::URI"), QString::fromUtf8(uri));
    stamped.setText(QStringLiteral("Thumb::MTime"), QString::number(mtime));
    stamped.setText(QStringLiteral("Software"), QStringLiteral("Quendo"));
    // Writes to a temporary file that commit renames into place, so readers do not meet half a
    // picture. A failure on the way is silent and only means making the picture again later.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return;
    const QReadLocker lock(&decoders());
    QImageWriter writer(&out, "png");
    if (!writer.write(stamped)) {
        out.cancelWriting();
        return;
    }
    if (out.commit())
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
}

}

ThumbnailLoader &ThumbnailLoader::shared()
{
    static ThumbnailLoader *instance = nullptr;
    // Made on first use; the registered reset deletes it and clears the pointer, so a later call
    // makes a fresh one.
    if (!instance) {
        instance = new ThumbnailLoader;
        SharedInstances::registerReset([] {
            delete instance;
            instance = nullptr;
        });
    }
    return *instance;
}

QString ThumbnailLoader::cachePath(const QString &path, int side)
{
    const QByteArray hash = QCryptographicHash::hash(uriOf(path), QCryptographicHash::Md5).toHex();
    return cacheRoot() + QLatin1Char('/') + folderFor(side) + QLatin1Char('/') + QString::fromLatin1(hash)
        + QStringLiteral(".png");
}

// Picks the smallest cache side that covers the longer edge: 300 by 200 gives 512. Anything above
// 1024 gets 1024.
int ThumbnailLoader::cacheSide(const QSize &pixels)
{
    const int longest = std::max(pixels.width(), pixels.height());
    for (int side : kCacheSides) {
        if (longest <= side)
            return side;
    }
    return kCacheSides[std::size(kCacheSides) - 1];
}

int ThumbnailLoader::concurrentLoads()
{
    return std::max(1, QThread::idealThreadCount());
}

// Runs on a worker thread and uses none of the loader's state. A null result covers unsupported
// types, failures and stops alike, so the caller needs the stop flag to tell them apart.
QImage ThumbnailLoader::make(const QString &path, qint64 mtime, int side, const std::atomic<bool> *stop)
{
    const QByteArray uri = uriOf(path);
    // Each cache size is good for this size and smaller ones.
    for (int s : kCacheSides) {
        // A side of 256 tries 256, 512 and 1024, so the result may be larger than asked.
        if (s < side)
            continue;
        const QImage cached = readCached(cachePath(path, s), uri, mtime);
        if (!cached.isNull())
            return cached;
    }
    // Thumbnails of the cache's own files would feed on themselves.
    if (path.startsWith(cacheRoot() + QLatin1Char('/')))
        return {};
    // By the path's own bytes: a name that is not UTF-8 has no QFileInfo of its own.
    struct stat status {};
    // stat follows links, so a link to a regular file passes, while folders, pipes and devices do
    // not; opening a pipe could block the worker.
    if (::stat(PathText::encode(path).constData(), &status) != 0 || !S_ISREG(status.st_mode)
        || status.st_size > kMaxFileBytes)
        return {};
    static const QMimeDatabase mimes;
    const QMimeType type = mimes.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    QImage image;
    if (type.inherits(QStringLiteral("application/pdf")))
        image = renderPdf(path, side);
    else if (type.name().startsWith(QLatin1String("image/")))
        image = decodePicture(path, side);
    else if (type.name().startsWith(QLatin1String("video/")))
        image = runThumbnailer(path, type.name(), side, stop);
    // A stop that arrives during the work throws the picture away before it reaches the disk
    // cache.
    if (image.isNull() || (stop && stop->load()))
        return {};
    writeCache(cachePath(path, side), image, uri, mtime);
    return image;
}

std::optional<QImage> ThumbnailLoader::thumbnail(const QString &path, qint64 mtime, const QSize &pixels)
{
    const int side = cacheSide(pixels);
    // The key is made from the size and modification time as well as the path, so a file that
    // changed is a new request and is not held back by its earlier failure.
    const QString key = PreviewCache::key(path, QSizeF(pixels), double(mtime));
    if (std::optional<QImage> found = PreviewCache::shared().image(key))
        return found;
    if (m_failed.contains(key) || m_running.contains(key))
        return std::nullopt;
    if (m_queued.contains(key)) {
        // Asked again: it is on screen now, so it goes to the front.
        for (int i = 0; i < m_queue.size(); ++i) {
            if (m_queue.at(i).key == key) {
                m_queue.append(m_queue.takeAt(i));
                break;
            }
        }
        return std::nullopt;
    }
    // The end of the list is the front of the queue, since pump takes the last entry: if A, B and
    // C wait for a thread, C goes first.
    m_queue.append({key, path, mtime, side});
    m_queued.insert(key);
    pump();
    return std::nullopt;
}

void ThumbnailLoader::keepOnly(const void *view, const QSet<QString> &paths)
{
    if (m_kept.value(view) == paths)
        return;
    m_kept.insert(view, paths);
    prune();
}

void ThumbnailLoader::release(const void *view)
{
    if (m_kept.remove(view))
        prune();
}

void ThumbnailLoader::prune()
{
    // A path stays while at least one view shows it, so the sets of all views are joined before
    // anything is dropped.
    QSet<QString> paths;
    for (const QSet<QString> &kept : std::as_const(m_kept))
        paths.unite(kept);
    QList<Request> kept;
    for (const Request &request : std::as_const(m_queue)) {
        if (paths.contains(request.path))
            kept.append(request);
        else
            m_queued.remove(request.key);
    }
    m_queue = kept;
    // Work for a picture no view shows any more stops where it can.
    for (auto it = m_running.cbegin(); it != m_running.cend(); ++it) {
        // This only asks: the entry stays in m_running, and holds its slot, until the worker
        // returns and finished removes it.
        if (!paths.contains(PreviewCache::pathOf(it.key())))
            it.value()->store(true);
    }
    PreviewCache::shared().removeIf([&paths](const QString &key) { return !paths.contains(PreviewCache::pathOf(key)); });
}

void ThumbnailLoader::pump()
{
    while (m_running.size() < concurrentLoads() && !m_queue.isEmpty()) {
        const Request request = m_queue.takeLast();
        m_queued.remove(request.key);
        auto stop = std::make_shared<std::atomic<bool>>(false);
        m_running.insert(request.key, stop);
        // The loader may be deleted while the worker runs. self is tested inside the posted call,
        // on the application's thread; the worker only passes it on.
        const QPointer<ThumbnailLoader> self(this);
        (void)QtConcurrent::run([self, request, stop] {
            const QImage image = make(request.path, request.mtime, request.side, stop.get());
            QMetaObject::invokeMethod(
                qApp,
                [self, request, image, stopped = stop->load()] {
                    if (self)
                        self->finished(request.key, request.path, image, stopped);
                },
                Qt::QueuedConnection);
        });
    }
}

void ThumbnailLoader::finished(const QString &key, const QString &path, const QImage &image, bool stopped)
{
    // Frees the slot first, so that the pump at the end can start the next request.
    m_running.remove(key);
    if (image.isNull()) {
        // A stopped load may be asked for again; a failed one is not.
        if (!stopped)
            m_failed.insert(key);
    } else {
        PreviewCache::shared().insert(image, key);
        Q_EMIT ready(path);
    }
    pump();
}
