#include "browser/views/ThumbnailLoader.h"

#include "platform/SharedInstances.h"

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
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

namespace {

QString cacheRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/thumbnails");
}

QString folderFor(int side)
{
    return side <= 128 ? QStringLiteral("normal") : side <= 256 ? QStringLiteral("large") : QStringLiteral("x-large");
}

// The PDF library carries its own copies of the picture libraries and keeps global state:
// a document made, loaded or destroyed while another document or a picture decoder works
// on another thread corrupts memory. So a PDF page is drawn alone, while pictures may be
// decoded side by side.
QReadWriteLock &decoders()
{
    static QReadWriteLock lock;
    return lock;
}

QByteArray uriOf(const QString &path)
{
    return QUrl::fromLocalFile(path).toEncoded();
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
    QImageReader reader(path);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(ThumbnailLoader::kAllocationLimitMB);
    const QSize size = reader.size();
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
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None || document.pageCount() < 1)
        return {};
    const QSizeF page = document.pagePointSize(0);
    if (page.isEmpty())
        return {};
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

void writeCache(const QString &file, const QImage &image, const QByteArray &uri, qint64 mtime)
{
    QDir().mkpath(QFileInfo(file).path());
    QFile::setPermissions(QFileInfo(file).path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QImage stamped = image;
    stamped.setText(QStringLiteral("Thumb::URI"), QString::fromUtf8(uri));
    stamped.setText(QStringLiteral("Thumb::MTime"), QString::number(mtime));
    stamped.setText(QStringLiteral("Software"), QStringLiteral("Quendo"));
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

int ThumbnailLoader::cacheSide(const QSize &pixels)
{
    const int longest = std::max(pixels.width(), pixels.height());
    return longest <= 128 ? 128 : longest <= 256 ? 256 : 512;
}

QImage ThumbnailLoader::make(const QString &path, qint64 mtime, int side)
{
    const QByteArray uri = uriOf(path);
    // Each cache size is good for this size and smaller ones.
    for (int s : {128, 256, 512}) {
        if (s < side)
            continue;
        const QImage cached = readCached(cachePath(path, s), uri, mtime);
        if (!cached.isNull())
            return cached;
    }
    // Thumbnails of the cache's own files would feed on themselves.
    if (path.startsWith(cacheRoot() + QLatin1Char('/')))
        return {};
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxFileBytes)
        return {};
    static const QMimeDatabase mimes;
    const QMimeType type = mimes.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    QImage image;
    if (type.inherits(QStringLiteral("application/pdf")))
        image = renderPdf(path, side);
    else if (type.name().startsWith(QLatin1String("image/")))
        image = decodePicture(path, side);
    if (image.isNull())
        return {};
    writeCache(cachePath(path, side), image, uri, mtime);
    return image;
}

QString ThumbnailLoader::keyOf(const QString &path, qint64 mtime, int side)
{
    return path + QLatin1Char('|') + QString::number(mtime) + QLatin1Char('|') + QString::number(side);
}

std::optional<QImage> ThumbnailLoader::thumbnail(const QString &path, qint64 mtime, const QSize &pixels)
{
    const int side = cacheSide(pixels);
    const QString key = keyOf(path, mtime, side);
    const auto found = m_images.constFind(key);
    if (found != m_images.cend()) {
        m_order.remove(key);
        m_order.push_back(key);
        return found.value();
    }
    if (m_failed.contains(key) || m_running.contains(key))
        return std::nullopt;
    if (m_queued.contains(key)) {
        // Asked again: it is on screen now, so it goes to the front.
        for (int i = 0; i < m_queue.size(); ++i) {
            if (keyOf(m_queue.at(i).path, m_queue.at(i).mtime, m_queue.at(i).side) == key) {
                m_queue.append(m_queue.takeAt(i));
                break;
            }
        }
        return std::nullopt;
    }
    m_queue.append({path, mtime, side});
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
    QSet<QString> paths;
    for (const QSet<QString> &kept : std::as_const(m_kept))
        paths.unite(kept);
    QList<Request> kept;
    for (const Request &request : std::as_const(m_queue)) {
        if (paths.contains(request.path))
            kept.append(request);
        else
            m_queued.remove(keyOf(request.path, request.mtime, request.side));
    }
    m_queue = kept;
    for (auto it = m_order.begin(); it != m_order.end();) {
        const QString path = it->section(QLatin1Char('|'), 0, -3);
        if (!paths.contains(path)) {
            m_bytes -= m_images.value(*it).sizeInBytes();
            m_images.remove(*it);
            it = m_order.erase(it);
        } else {
            ++it;
        }
    }
}

void ThumbnailLoader::pump()
{
    while (m_running.size() < kConcurrentLoads && !m_queue.isEmpty()) {
        const Request request = m_queue.takeLast();
        const QString key = keyOf(request.path, request.mtime, request.side);
        m_queued.remove(key);
        m_running.insert(key);
        const QPointer<ThumbnailLoader> self(this);
        (void)QtConcurrent::run([self, request, key] {
            const QImage image = make(request.path, request.mtime, request.side);
            QMetaObject::invokeMethod(
                qApp,
                [self, key, path = request.path, image] {
                    if (self)
                        self->finished(key, path, image);
                },
                Qt::QueuedConnection);
        });
    }
}

void ThumbnailLoader::finished(const QString &key, const QString &path, const QImage &image)
{
    m_running.remove(key);
    if (image.isNull()) {
        m_failed.insert(key);
    } else {
        m_images.insert(key, image);
        m_order.push_back(key);
        m_bytes += image.sizeInBytes();
        while (m_bytes > kMemoryBudget && m_order.size() > 1) {
            const QString oldest = m_order.front();
            m_order.pop_front();
            m_bytes -= m_images.value(oldest).sizeInBytes();
            m_images.remove(oldest);
        }
        Q_EMIT ready(path);
    }
    pump();
}
