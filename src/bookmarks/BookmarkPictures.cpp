/*
 * Turns fetched image bytes into small PNG files, one picture and one icon per link, and serves
 * them back through a memory cache. save() decodes, shrinks and writes a file, then drops what was
 * remembered about its path. cached() answers from memory or queues a worker that runs image(),
 * which leaves its result in m_cache or m_missing. shapes() uses the same two records before it
 * opens a file, and prune() removes files of links no longer kept. These methods share m_mutex,
 * which is not held during decoding or file reads.
 */
#include "bookmarks/BookmarkPictures.h"

#include "platform/AtomicFile.h"
#include "platform/BaseDirs.h"
#include "platform/RegularFile.h"
#include "platform/SharedInstances.h"
#include "platform/WorkerPools.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QPointer>

namespace {
BookmarkPictures *g_sharedBookmarkPictures = nullptr;
// Decoded images kept for the views.
constexpr int kCachedImages = 120;
}

BookmarkPictures &BookmarkPictures::shared()
{
    return SharedInstances::held(g_sharedBookmarkPictures, [] { return new BookmarkPictures(defaultFolder()); });
}

BookmarkPictures::BookmarkPictures(const QString &folder) : m_folder(folder)
{
    // Each image is inserted at cost 1, so the limit counts images, not bytes; inserting one more
    // evicts the least recently used.
    m_cache.setMaxCost(kCachedImages);
}

QString BookmarkPictures::defaultFolder()
{
    return BaseDirs::dataHome() + QStringLiteral("/quendo/Bookmarks");
}

QString BookmarkPictures::filePath(bool icon, const QUuid &link) const
{
    // The path is also the key in m_cache, m_reading and m_missing, so a link's icon and picture
    // are tracked apart. prune() relies on the name starting with the 36 characters of the ID.
    return m_folder + QLatin1Char('/') + link.toString(QUuid::WithoutBraces).toUpper()
         + (icon ? QStringLiteral("-icon.png") : QStringLiteral("-picture.png"));
}

bool BookmarkPictures::save(const QByteArray &data, bool icon, const QUuid &link)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(kAllocationLimitMiB);
    const QSize size = reader.size();
    // A picture that claims more pixels than any page needs is refused before decoding.
    if (!size.isValid() || qint64(size.width()) * size.height() > kMaxPixels)
        return false;
    const int side = icon ? kIconSide : kPictureSide;
    // Scaling during the read avoids holding the full-size image: 1600 x 900 becomes 640 x 360 for
    // a picture. The box is square, so a quarter turn from the orientation data still fits it.
    if (size.isValid() && (size.width() > side || size.height() > side))
        reader.setScaledSize(size.scaled(side, side, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull())
        return false;
    if (image.width() > side || image.height() > side)
        image = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray png;
    QBuffer encoded(&png);
    if (!encoded.open(QIODevice::WriteOnly) || !image.save(&encoded, "PNG"))
        return false;
    const QString path = filePath(icon, link);
    {
        // Marked before the file exists: a prune that runs meanwhile leaves it alone.
        QMutexLocker lock(&m_mutex);
        m_writtenThisRun.insert(link);
    }
    AtomicFile::Options options;
    options.makeFolders = true;
    const bool written = AtomicFile::write(path, png, options).ok();
    QMutexLocker lock(&m_mutex);
    // Forgotten only after the write, so the next look-up reads the new file, and a path once
    // found missing is tried again.
    m_cache.remove(path);
    m_missing.remove(path);
    return written;
}

QImage BookmarkPictures::image(bool icon, const QUuid &link)
{
    const QString path = filePath(icon, link);
    {
        QMutexLocker lock(&m_mutex);
        // Copied while the lock is held, because the cache owns the object and may delete it on a
        // later insert.
        if (QImage *cached = m_cache.object(path))
            return *cached;
    }
    // Only a regular file: a FIFO put at the picture's name would hold the reader.
    QFile file;
    QImage image;
    if (RegularFile::open(file, path)) {
        QImageReader reader(&file, "png");
        reader.setAllocationLimit(kAllocationLimitMiB);
        image = reader.read();
    }
    QMutexLocker lock(&m_mutex);
    if (image.isNull()) {
        m_missing.insert(path);
        return {};
    }
    m_cache.insert(path, new QImage(image), 1);
    return image;
}

std::optional<QImage> BookmarkPictures::cached(bool icon, const QUuid &link, QObject *context, std::function<void()> done)
{
    const QString path = filePath(icon, link);
    QMutexLocker lock(&m_mutex);
    if (QImage *image = m_cache.object(path))
        return *image;
    // A known missing file is not read again until save() clears it, and a running read is not
    // doubled. In both cases `done` is not called; it belongs to the call that started the read.
    if (m_missing.contains(path) || m_reading.contains(path))
        return std::nullopt;
    m_reading.insert(path);
    WorkerPools::start(WorkerPools::Pool::Bookmarks, [this, icon, link, path, guard = QPointer<QObject>(context), done] {
        image(icon, link);
        {
            QMutexLocker lock(&m_mutex);
            // Cleared after image() has recorded its result, so a call in between finds the path
            // still marked and starts no second read.
            m_reading.remove(path);
        }
        if (guard)
            QMetaObject::invokeMethod(guard.data(), [guard, done] { if (guard && done) done(); }, Qt::QueuedConnection);
    });
    return std::nullopt;
}

void BookmarkPictures::shapes(const QList<QUuid> &links, QObject *context,
                              std::function<void(const QHash<QUuid, double> &)> done)
{
    WorkerPools::start(WorkerPools::Pool::Bookmarks, [this, links, guard = QPointer<QObject>(context), done = std::move(done)] {
        QHash<QUuid, double> ratios;
        for (const QUuid &link : links) {
            const QString path = filePath(false, link);
            QSize size;
            {
                QMutexLocker lock(&m_mutex);
                if (const QImage *image = m_cache.object(path))
                    size = image->size();
                else if (m_missing.contains(path))
                    size = QSize(0, 0);
            }
            QFile file;
            if (!size.isValid() && RegularFile::open(file, path)) {
                QImageReader reader(&file, "png");
                // Only the size is asked for, no pixels are decoded; 640 x 360 gives about 1.78.
                size = reader.size();
            }
            ratios.insert(link, size.width() > 0 && size.height() > 0 ? double(size.width()) / size.height() : 0.0);
        }
        if (guard)
            QMetaObject::invokeMethod(guard.data(), [guard, done, ratios] {
                if (guard && done)
                    done(ratios);
            }, Qt::QueuedConnection);
    });
}

void BookmarkPictures::prune(const QSet<QUuid> &keeping)
{
    const QDir dir(m_folder);
    if (!dir.exists())
        return;
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    if (m_afterPruneListing)
        m_afterPruneListing();
    for (const QString &name : names) {
        const QUuid id = QUuid::fromString(name.left(36));
        // A name that does not start with an ID gives a null one, so unrelated files in the folder
        // stay.
        if (id.isNull() || keeping.contains(id))
            continue;
        // Checked and removed under one lock, so a save cannot mark the link in between.
        QMutexLocker lock(&m_mutex);
        if (m_writtenThisRun.contains(id))
            continue;
        QFile::remove(dir.filePath(name));
    }
}
