/*
 * Turns a picture file into a sticker and serves the stored stickers again. add() reads the file
 * within size limits, rounds its corners, adds a white border, shrinks it and writes a PNG under a
 * fresh UUID name in the folder. image() reads a sticker on the calling thread, while picture()
 * answers at once and decodes on a worker pool, with loaded() emitted when the result is in. Both
 * share one cache of pictures and failures, guarded by m_mutex. sweep() deletes stored files that
 * are neither named by the caller nor recent.
 */
#include "home/StickerPictures.h"

#include "platform/AtomicFile.h"
#include "platform/RegularFile.h"
#include "platform/SharedInstances.h"
#include "platform/WorkerPools.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>
#include <QPointer>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace {

// Reads a picture no larger than the caps, at most `side` pixels on its longer side, upright.
std::optional<QImage> stickerReadPicture(const QString &path, int side)
{
    // Only a regular file: a FIFO or device named like a picture would hold the reader.
    QFile file;
    if (!RegularFile::open(file, path))
        return std::nullopt;
    QImageReader reader(&file);
    // The file's content decides the format, so a picture with a wrong or absent suffix can still
    // be read.
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    // The limit is in megabytes of decoded pixels. It is a static setting of QImageReader and thus
    // holds for the whole process.
    reader.setAllocationLimit(256);
    // The size is asked for before decoding, so an oversized picture is refused without its pixels
    // being unpacked. A format that can't tell its size beforehand is refused as well.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || size.width() > StickerPictures::kLongestSide
        || size.height() > StickerPictures::kLongestSide
        || qint64(size.width()) * size.height() > StickerPictures::kMostPixels)
        return std::nullopt;
    const int longer = std::max(size.width(), size.height());
    // Scaling while decoding saves memory where the format supports it: with a `side` of 1000, a
    // 4000 × 3000 picture is read as 1000 × 750. Other formats are read in full and scaled below.
    if (longer > side && reader.supportsOption(QImageIOHandler::ScaledSize))
        reader.setScaledSize(size.scaled(side, side, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    if (std::max(image.width(), image.height()) > side)
        image = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QThreadPool *stickerDecodePool()
{
    return WorkerPools::pool(WorkerPools::Pool::StickerDecode);
}

}

StickerPictures &StickerPictures::shared()
{
    static StickerPictures *instance = nullptr;
    if (!instance) {
        instance = new StickerPictures(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                                       + QStringLiteral("/quendo/stickers"));
        // The reset deletes the object and clears the pointer, so the next call to shared() builds
        // a new one. Decodes still running then are covered by the QPointer in picture().
        SharedInstances::registerReset([] {
            delete instance;
            instance = nullptr;
        });
    }
    return *instance;
}

StickerPictures::StickerPictures(const QString &folder)
    : m_folder(folder)
{
}

// Accepts only the form add() writes: 36 characters of UUID and ".png", 40 in all. As no path
// separator fits that form, a checked name can't lead out of the folder.
bool StickerPictures::isPictureName(const QString &name)
{
    if (name.size() != 40 || !name.endsWith(QLatin1String(".png")))
        return false;
    const QString id = name.left(36);
    // The parsed UUID is written out again and compared, so other spellings that QUuid might
    // accept are turned down. Case is ignored because add() uses capitals and toString() gives
    // small letters.
    return !QUuid(id).isNull() && QUuid(id).toString(QUuid::WithoutBraces).compare(id, Qt::CaseInsensitive) == 0;
}

QString StickerPictures::refusalText(Refusal refusal, const QString &reason)
{
    switch (refusal) {
    case Refusal::notAPicture: return QCoreApplication::translate("StickerPictures", "It isn't a picture Quendo can read.");
    case Refusal::tooBig: return QCoreApplication::translate("StickerPictures", "It's over 100 MB. Pick a smaller picture.");
    case Refusal::notSaved:
        //: The value is the system's reason, as "No space left on device"
        return QCoreApplication::translate("StickerPictures", "Quendo couldn't save it: %1.").arg(reason);
    }
    return {};
}

QImage StickerPictures::photoCard(const QImage &image)
{
    QImage card(image.size(), QImage::Format_ARGB32_Premultiplied);
    if (card.isNull())
        return image;
    card.fill(Qt::transparent);
    QPainter painter(&card);
    painter.setRenderHint(QPainter::Antialiasing);
    // The corner radius is 12% of the shorter side: 36 pixels for a 400 × 300 picture.
    const double radius = 0.12 * std::min(image.width(), image.height());
    QPainterPath clip;
    clip.addRoundedRect(QRectF(card.rect()), radius, radius);
    painter.setClipPath(clip);
    painter.drawImage(0, 0, image);
    return card;
}

QImage StickerPictures::bordered(const QImage &image)
{
    const int w = image.width();
    const int h = image.height();
    // The border is 3.5% of the longer side but at least 6 pixels. A 400 × 300 picture gets 14 on
    // each side, so the result is 428 × 328; for 100 × 100 the 3 pixels are raised to 6.
    const int b = std::max(6, int(0.035 * std::max(w, h)));
    QImage silhouette(image.size(), QImage::Format_ARGB32_Premultiplied);
    QImage result(w + 2 * b, h + 2 * b, QImage::Format_ARGB32_Premultiplied);
    if (silhouette.isNull() || result.isNull())
        return {};
    silhouette.fill(Qt::transparent);
    {
        QPainter painter(&silhouette);
        painter.drawImage(0, 0, image);
        // SourceIn keeps the alpha already there and replaces the colour, which leaves a white
        // shape with the picture's outline.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(silhouette.rect(), Qt::white);
    }
    result.fill(Qt::transparent);
    QPainter painter(&result);
    // The white shape is drawn 24 times, 15° apart on a circle of radius b, which widens the
    // outline evenly. The offsets run from 0 to 2b and so stay within the enlarged image.
    for (int i = 0; i < 24; ++i) {
        const double a = 2 * M_PI * i / 24;
        painter.drawImage(QPointF(b + b * std::cos(a), b + b * std::sin(a)), silhouette);
    }
    painter.drawImage(b, b, silhouette);
    painter.drawImage(b, b, image);
    return result;
}

QImage StickerPictures::scaledDown(const QImage &image)
{
    // Capped at 1, so small pictures are never enlarged. The sides below are kept at 1 or more, as
    // a very thin picture could otherwise round down to 0.
    const double factor = std::min(1.0, double(kStoredSide) / std::max(image.width(), image.height()));
    const int w = std::max(1, int(image.width() * factor));
    const int h = std::max(1, int(image.height() * factor));
    if (w == image.width() && h == image.height())
        return image;
    return image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

StickerPictures::Added StickerPictures::add(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() <= 0)
        return {{}, Refusal::notAPicture, {}};
    if (info.size() > kLargestFile)
        return {{}, Refusal::tooBig, {}};
    const std::optional<QImage> thumbnail = stickerReadPicture(path, kThumbnailSide);
    if (!thumbnail)
        return {{}, Refusal::notAPicture, {}};
    // No subject can be cut out here: every picture becomes a photo card.
    const QImage framed = bordered(photoCard(*thumbnail));
    if (framed.isNull())
        return {{}, Refusal::notAPicture, {}};
    // Shrinking comes after the border, so the stored file keeps within kStoredSide with its
    // border included.
    const QImage sticker = scaledDown(framed);
    QByteArray png;
    QBuffer buffer(&png);
    if (sticker.isNull() || !buffer.open(QIODevice::WriteOnly) || !sticker.save(&buffer, "PNG"))
        return {{}, Refusal::notAPicture, {}};
    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".png");
    AtomicFile::Options options;
    options.makeFolders = true;
    options.unchangedSince = std::optional<FileStamp>(); // a new name: never over another file
    const AtomicFile::Result written = AtomicFile::write(m_folder + u'/' + name, png, options);
    if (!written.ok())
        return {{}, Refusal::notSaved, written.reason()};
    return {name, std::nullopt, {}};
}

// The outer optional tells whether the name has been tried, the inner one whether that gave a
// picture. Both callers rely on the difference: an empty outer value starts a read, an empty inner
// one does not.
std::optional<std::optional<QImage>> StickerPictures::known(const QString &name)
{
    QMutexLocker lock(&m_mutex);
    const auto found = m_cache.constFind(name);
    if (found != m_cache.constEnd())
        return std::optional<QImage>(*found);
    if (m_failed.contains(name))
        return std::optional<QImage>();
    return std::nullopt;
}

// Failures are kept too, so an unreadable file isn't read again at each request. The result is
// stored and the loading mark removed under the same lock.
void StickerPictures::remember(const QString &name, const std::optional<QImage> &image)
{
    QMutexLocker lock(&m_mutex);
    if (image)
        m_cache.insert(name, *image);
    else
        m_failed.insert(name);
    m_loading.remove(name);
}

std::optional<QImage> StickerPictures::image(const QString &name)
{
    if (!isPictureName(name))
        return std::nullopt;
    if (const std::optional<std::optional<QImage>> cached = known(name))
        return *cached;
    // The limit is twice the side add() stores at most, so its own files come back unscaled.
    const std::optional<QImage> image = stickerReadPicture(m_folder + u'/' + name, kStoredSide * 2);
    remember(name, image);
    return image;
}

StickerPictures::Look StickerPictures::picture(const QString &name)
{
    if (!isPictureName(name))
        return {};
    if (const std::optional<std::optional<QImage>> cached = known(name))
        return *cached ? Look{State::ready, **cached} : Look{};
    {
        QMutexLocker lock(&m_mutex);
        // A name already being decoded isn't queued again; the one loaded() signal serves all who
        // asked.
        if (m_loading.contains(name))
            return {State::loading, {}};
        m_loading.insert(name);
    }
    // The object may be deleted while the worker runs. The worker therefore uses only copies of
    // the name and path, and `self` is looked at only back on the application's thread.
    const QPointer<StickerPictures> self(this);
    const QString path = m_folder + u'/' + name;
    (void)QtConcurrent::run(stickerDecodePool(), [self, name, path] {
        const std::optional<QImage> image = stickerReadPicture(path, kStoredSide * 2);
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, name, image] {
            if (!self)
                return;
            // The result is stored before loaded() is emitted, so a receiver that calls picture()
            // again finds it.
            self->remember(name, image);
            Q_EMIT self->loaded(name);
        }, Qt::QueuedConnection);
    });
    return {State::loading, {}};
}

QStringList StickerPictures::recentNames() const
{
    QFileInfoList entries = QDir(m_folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    entries.removeIf([](const QFileInfo &entry) { return entry.suffix() != QLatin1String("png"); });
    // Newest first; files with the same time keep the order of the listing.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const QFileInfo &a, const QFileInfo &b) { return a.lastModified() > b.lastModified(); });
    QStringList names;
    for (const QFileInfo &entry : entries) {
        if (names.size() == kRecentLimit)
            break;
        names << entry.fileName();
    }
    return names;
}

// Deletes PNG files only. The recent ones stay even if `names` lacks them, so a sticker just added
// but not yet placed survives.
void StickerPictures::sweep(const QSet<QString> &names) const
{
    const QStringList recent = recentNames();
    const QFileInfoList entries = QDir(m_folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        if (entry.suffix() != QLatin1String("png") || recent.contains(entry.fileName()) || names.contains(entry.fileName()))
            continue;
        QFile::remove(entry.filePath());
    }
}
