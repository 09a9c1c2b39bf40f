#include "browser/preview/ThumbnailLoader.h"

#include "browser/preview/PreviewCache.h"
#include "platform/AtomicFile.h"
#include "platform/DecoderLock.h"
#include "platform/ExactFile.h"
#include "platform/FirstFrame.h"
#include "platform/MediaModule.h"
#include "platform/PathText.h"
#include "platform/SharedInstances.h"
#include "platform/SystemThumbnailers.h"
#include "platform/WorkerPools.h"

#include <QCryptographicHash>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QCoreApplication>
#include <QMimeDatabase>
#include <QReadWriteLock>
#include <QPainter>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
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

bool isDrawing(const QByteArray &format)
{
    return format == "svg" || format == "svgz";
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
    const bool drawing = isDrawing(reader.format());
    if (drawing && file.size() > ThumbnailLoader::kMaxDrawingBytes)
        return {};
    const QSize size = reader.size();
    // A drawing has no pixels of its own: it is drawn at the size asked for, never
    // scaled up from its nominal size.
    if (size.isValid() && (drawing || size.width() > side || size.height() > side))
        reader.setScaledSize(size.scaled(side, side, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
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
    const MediaModule::Platform *media = MediaModule::platform();
    const std::unique_ptr<MediaModule::PdfDocument> document = media ? media->openPdf(&file, false) : nullptr;
    if (!document || document->pageCount() < 1)
        return {};
    const QSizeF page = document->pagePointSize(0);
    if (page.isEmpty())
        return {};
    const QSize target = page.scaled(side, side, Qt::KeepAspectRatio).toSize().expandedTo(QSize(1, 1));
    QImage image = document->render(0, target);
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

// The desktop's thumbnailers, read again only when the folders searched or what they hold
// change (a thumbnailer installed while the program runs is used from then on).
QList<SystemThumbnailers::Entry> thumbnailers()
{
    // Never destroyed: a loader on a worker may still ask as the program ends.
    static auto &lock = *new QMutex;
    static auto &stamps = *new QStringList;
    static auto &all = *new QList<SystemThumbnailers::Entry>;
    const QStringList folders = SystemThumbnailers::folders();
    QStringList now;
    for (const QString &folder : folders) {
        struct stat status {};
        const bool there = ::stat(PathText::encode(folder).constData(), &status) == 0;
        now << folder + QLatin1Char(' ')
                + (there ? QString::number(status.st_mtim.tv_sec) + QLatin1Char('.') + QString::number(status.st_mtim.tv_nsec)
                         : QString());
    }
    const QMutexLocker locker(&lock);
    if (now != stamps) {
        stamps = now;
        all = SystemThumbnailers::entries(folders);
    }
    return all;
}

// The desktop's thumbnailer for a type (by its name or one of its aliases).
std::optional<SystemThumbnailers::Entry> thumbnailerFor(const QMimeType &type)
{
    const QList<SystemThumbnailers::Entry> all = thumbnailers();
    for (const QString &name : QStringList{type.name()} + type.aliases())
        if (auto entry = SystemThumbnailers::forMimeType(all, name))
            return entry;
    return std::nullopt;
}

// A picture from a desktop's thumbnailer, written into a private folder (mode 0700) and
// decoded like any picture.
QImage runThumbnailer(const SystemThumbnailers::Entry &entry, const QString &path, int side,
                      const std::atomic<bool> *stop)
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    QDir().mkpath(cache);
    const QTemporaryDir scratch(cache + QStringLiteral("/quendo-thumbnailer-XXXXXX"));
    if (!scratch.isValid())
        return {};
    const QString output = scratch.filePath(QStringLiteral("thumbnail.png"));
    if (!SystemThumbnailers::produce(entry, path, output, side, stop))
        return {};
    return decodePicture(output, side);
}

// Writes a stamped thumbnail (or failure note) whole: encoded in memory first, then through
// the checked writer, so a full disk never leaves a cut picture under the cache's name.
void writeCache(const QString &file, const QImage &image, const QByteArray &uri, qint64 mtime)
{
    const QString folder = QFileInfo(file).path();
    QDir().mkpath(folder);
    // Every folder of the cache is the user's alone.
    for (QString at = folder; at.size() > cacheRoot().size() - 1; at = QFileInfo(at).path())
        QFile::setPermissions(at, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QImage stamped = image;
    stamped.setText(QStringLiteral("Thumb::URI"), QString::fromUtf8(uri));
    stamped.setText(QStringLiteral("Thumb::MTime"), QString::number(mtime));
    stamped.setText(QStringLiteral("Software"), QStringLiteral("Quendo"));
    QByteArray encoded;
    {
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        const QReadLocker lock(&decoders());
        QImageWriter writer(&buffer, "png");
        if (!writer.write(stamped))
            return;
    }
    AtomicFile::Options options;
    options.newMode = 0600;
    if (AtomicFile::write(file, encoded, options).ok())
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
}

// The folder of this program's failure notes: one per version, so a newer one tries again.
QString failFolder()
{
    const QStringList parts = QStringLiteral(QUENDO_VERSION).split(QLatin1Char('.'));
    return cacheRoot() + QStringLiteral("/fail/quendo-") + parts.value(0, QStringLiteral("0")) + QLatin1Char('.')
        + parts.value(1, QStringLiteral("0"));
}

// A picture drawing nothing: what a failure note holds besides its stamps.
QImage failureNote()
{
    QImage note(1, 1, QImage::Format_ARGB32);
    note.fill(Qt::transparent);
    return note;
}

}

ThumbnailLoader &ThumbnailLoader::shared()
{
    static ThumbnailLoader *instance = nullptr;
    return SharedInstances::held(instance, [] { return new ThumbnailLoader; });
}

QString ThumbnailLoader::cachePath(const QString &path, int side)
{
    const QByteArray hash = QCryptographicHash::hash(uriOf(path), QCryptographicHash::Md5).toHex();
    return cacheRoot() + QLatin1Char('/') + folderFor(side) + QLatin1Char('/') + QString::fromLatin1(hash)
        + QStringLiteral(".png");
}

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

QString ThumbnailLoader::failPath(const QString &path)
{
    const QByteArray hash = QCryptographicHash::hash(uriOf(path), QCryptographicHash::Md5).toHex();
    return failFolder() + QLatin1Char('/') + QString::fromLatin1(hash) + QStringLiteral(".png");
}

QImage ThumbnailLoader::make(const QString &path, qint64 mtime, int side, const std::atomic<bool> *stop)
{
    const QByteArray uri = uriOf(path);
    // Each cache size is good for this size and smaller ones.
    for (int s : kCacheSides) {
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
    if (::stat(PathText::encode(path).constData(), &status) != 0 || !S_ISREG(status.st_mode)
        || status.st_size > kMaxFileBytes)
        return {};
    // This file failed before, as it is now: it is not decoded again.
    const QString failed = failPath(path);
    if (!readCached(failed, uri, mtime).isNull())
        return {};
    static const QMimeDatabase mimes;
    const QMimeType type = mimes.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    static const QList<QByteArray> readable = QImageReader::supportedMimeTypes();
    QImage image;
    bool tried = false;
    if (type.inherits(QStringLiteral("application/pdf"))) {
        tried = true;
        image = renderPdf(path, side);
    } else if (type.name().startsWith(QLatin1String("image/")) && readable.contains(type.name().toLatin1())) {
        tried = true;
        image = decodePicture(path, side);
    }
    // Every other type, and a picture the decoders here could not read, goes to the
    // desktop's thumbnailer for it, when there is one.
    if (image.isNull() && !(stop && stop->load())) {
        if (const auto entry = thumbnailerFor(type)) {
            tried = true;
            image = runThumbnailer(*entry, path, side, stop);
        }
    }
    if (stop && stop->load())
        return {};
    if (image.isNull()) {
        if (tried)
            writeCache(failed, failureNote(), uri, mtime);
        return {};
    }
    writeCache(cachePath(path, side), image, uri, mtime);
    return image;
}

std::optional<QImage> ThumbnailLoader::thumbnail(const QString &path, qint64 mtime, const QSize &pixels)
{
    const int side = cacheSide(pixels);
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

bool ThumbnailLoader::isKept(const QString &path) const
{
    for (const QSet<QString> &kept : m_kept)
        if (kept.contains(path))
            return true;
    return false;
}

void ThumbnailLoader::prune()
{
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
        if (!paths.contains(PreviewCache::pathOf(it.key())))
            it.value()->store(true);
    }
    PreviewCache::shared().removeIf([&paths](const QString &key) { return !paths.contains(PreviewCache::pathOf(key)); });
}

void ThumbnailLoader::pump()
{
    // The first window is drawn before any picture is decoded: its cards show their icons
    // meanwhile.
    if (!FirstFrame::isDrawn()) {
        if (!m_waitsForFirstFrame) {
            m_waitsForFirstFrame = true;
            FirstFrame::whenDrawn(this, [this] {
                m_waitsForFirstFrame = false;
                pump();
            });
        }
        return;
    }
    while (m_running.size() < concurrentLoads() && !m_queue.isEmpty()) {
        const Request request = m_queue.takeLast();
        m_queued.remove(request.key);
        auto stop = std::make_shared<std::atomic<bool>>(false);
        m_running.insert(request.key, stop);
        const QPointer<ThumbnailLoader> self(this);
        // In the share of the picture's mount: a slow drive full of pictures holds only that.
        WorkerPools::start(WorkerPools::Pool::Thumbnails, request.path, [self, request, stop] {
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
    // Let go while the answer was on its way: a picture no view draws any more is not kept,
    // unless a view asked for it again meanwhile.
    const std::shared_ptr<std::atomic<bool>> stop = m_running.take(key);
    const bool letGo = stopped || (stop && stop->load());
    if (!image.isNull() && (!letGo || isKept(path))) {
        PreviewCache::shared().insert(image, key);
        Q_EMIT ready(path);
    } else if (image.isNull() && !stopped) {
        m_failed.insert(key);
    } else {
        // Stopped or let go: a view that draws it again asks again.
        Q_EMIT ready(path);
    }
    pump();
}
