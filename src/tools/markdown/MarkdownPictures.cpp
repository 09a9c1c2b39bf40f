/*
 * Turns the picture addresses of a note into local paths, reads the files on a worker pool and
 * draws them as objects inside a text document. A layout's size request goes through
 * `intrinsicSize` to `state`, where the first look at a path starts a read. The result is posted
 * back to the application's thread, where `take` stores it, trims the store and emits `arrived`.
 * The entries, the byte count and the use clock are shared by these steps without a lock, so the
 * worker touches none of them and works on copies of the folder and path.
 */
#include "tools/markdown/MarkdownPictures.h"

#include "browser/preview/StageImage.h"
#include "platform/WorkerPools.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>
#include <QThreadPool>
#include <QUrl>

#include <algorithm>

namespace {

// Name of a dynamic property, so the flag lives on the document itself and no list of documents is
// kept here. A document that was never marked reads as false.
const char *const kHoldsPictures = "markdownHoldsPictures";

// Pictures are read two at a time, whatever else the program is doing; the pools are drained
// as the application goes, so a read under way ends first.
QThreadPool &readers()
{
    return *WorkerPools::pool(WorkerPools::Pool::MarkdownPictures);
}

QString withSlash(const QString &folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// The picture at `path`, when it is a regular file no larger than the bound inside
// `folder` once every link is followed; a null image otherwise. Blocking.
QImage readPicture(const QString &folder, const QString &path)
{
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QFileInfo file(path);
    const QString real = file.canonicalFilePath();
    // A canonical path is empty when nothing exists there, so a missing folder or file ends here.
    // The added slash keeps siblings out: with the root `/n/a`, the file `/n/ab/x.png` does not
    // start with `/n/a/`.
    if (root.isEmpty() || real.isEmpty() || !real.startsWith(withSlash(root)))
        return {};
    const QFileInfo target(real);
    if (!target.isFile() || target.size() > MarkdownPictures::kMostFileBytes)
        return {};
    return StageImage::load(real, MarkdownPictures::kLongestSide);
}

QString altOf(const QTextFormat &format)
{
    return format.stringProperty(MarkdownPictures::kAltProperty);
}

}

MarkdownPictures::MarkdownPictures(QObject *parent) : QObject(parent) {}

MarkdownPictures::~MarkdownPictures() = default;

void MarkdownPictures::setFolder(const QString &folder)
{
    m_folder = folder;
    // Reads already under way cannot be called back; the raised generation makes `take` drop them.
    // The byte count must go to zero together with the entries it sums up.
    ++m_generation;
    m_entries.clear();
    m_bytes = 0;
}

std::optional<QString> MarkdownPictures::localPath(const QString &folder, const QString &source)
{
    const QString written = source.trimmed();
    if (folder.isEmpty() || written.isEmpty())
        return std::nullopt;
    const QUrl url(written, QUrl::TolerantMode);
    if (!url.isValid())
        return std::nullopt;
    QString path;
    if (url.scheme().isEmpty())
        path = url.path(QUrl::FullyDecoded);
    else if (url.scheme() == QLatin1String("file") && (url.host().isEmpty() || url.host() == QLatin1String("localhost")))
        path = url.path(QUrl::FullyDecoded);
    else
        return std::nullopt; // the web, data and every other scheme stay unread
    if (path.isEmpty())
        return std::nullopt;
    const QString base = QDir::cleanPath(folder);
    // `cleanPath` resolves `..` in the text alone: `../x.png` in `/n/a` becomes `/n/x.png` and
    // fails the prefix test. The length test matters for the base `/`, where the source `/` would
    // otherwise pass as a file inside itself.
    const QString full = QDir::cleanPath(path.startsWith(u'/') ? path : base + u'/' + path);
    if (!full.startsWith(withSlash(base)) || full.size() <= withSlash(base).size())
        return std::nullopt;
    return full;
}

MarkdownPictures::State MarkdownPictures::state(const QString &path)
{
    auto it = m_entries.find(path);
    if (it != m_entries.end()) {
        it->used = ++m_clock;
        return it->state;
    }
    Entry asked;
    asked.used = ++m_clock;
    // Entered before the read starts, so further looks at the path find `asked` and start no
    // second read. A `missing` entry stays too, and is not read again until the folder is set
    // anew.
    m_entries.insert(path, asked);
    QPointer<MarkdownPictures> self(this);
    const quint64 generation = m_generation;
    readers().start([self, generation, folder = m_folder, path] {
        QImage image = readPicture(folder, path);
        // Posted to the application object, since this one may be gone when the read ends. `self`
        // is tested only there, just before use.
        QMetaObject::invokeMethod(
            qApp,
            [self, generation, path, image = std::move(image)] {
                if (self)
                    self->take(generation, path, image);
            },
            Qt::QueuedConnection);
    });
    return State::asked;
}

void MarkdownPictures::take(quint64 generation, const QString &path, const QImage &image)
{
    // The same path may have been asked for again since the folder was set; without this test the
    // older read would fill the newer entry.
    if (generation != m_generation)
        return;
    auto it = m_entries.find(path);
    if (it == m_entries.end())
        return;
    it->state = image.isNull() ? State::missing : State::shown;
    it->image = image;
    // A null image adds 0 bytes. At four bytes a pixel, a square picture with the longest side
    // takes 2048 × 2048 × 4 = 16 MB, so six fill the 96 MB budget exactly and a seventh makes
    // `trim` drop one.
    m_bytes += image.sizeInBytes();
    trim();
    Q_EMIT arrived(path);
}

void MarkdownPictures::trim()
{
    // The pictures looked at longest ago go first; their place in a drawing asks again.
    while (m_bytes > kKeptBytes) {
        auto oldest = m_entries.end();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            if (it->state == State::shown && (oldest == m_entries.end() || it->used < oldest->used))
                oldest = it;
        // Entries asked for or missing hold no bytes and are never chosen. When no shown entry is
        // left, the loop has to end here, as there is nothing to erase.
        if (oldest == m_entries.end())
            break;
        m_bytes -= oldest->image.sizeInBytes();
        m_entries.erase(oldest);
    }
}

QImage MarkdownPictures::picture(const QString &path) const
{
    const auto it = m_entries.constFind(path);
    return it != m_entries.constEnd() ? it->image : QImage();
}

// An image of 800 × 600 pixels with a pixel ratio of 2 is 400 × 300 of its own; in a column 200
// wide it becomes 200 × 150. A picture narrower than the column is not widened.
std::optional<QSizeF> MarkdownPictures::shownSize(const QString &path, qreal width) const
{
    const auto it = m_entries.constFind(path);
    if (it == m_entries.constEnd() || it->state != State::shown)
        return std::nullopt;
    const QSizeF own = QSizeF(it->image.size()) / std::max<qreal>(1, it->image.devicePixelRatio());
    if (own.width() <= width || own.width() <= 0)
        return own;
    return QSizeF(width, own.height() * width / own.width());
}

QSizeF MarkdownPictures::intrinsicSize(QTextDocument *document, int position, const QTextFormat &format)
{
    const QString path = format.stringProperty(kPathProperty);
    if (state(path) == State::shown) {
        const qreal indent = document ? document->findBlock(position).blockFormat().leftMargin() : 0;
        // A document without a text width counts as a column too wide to narrow a picture.
        // Otherwise the block's indent comes off: a text width of 400 with a left margin of 40
        // leaves 360.
        const qreal width = document && document->textWidth() > 0 ? document->textWidth() - indent : 1e6;
        if (const std::optional<QSizeF> size = shownSize(path, std::max<qreal>(1, width)))
            return *size;
    }
    // The alt text, in the line's own font, until the picture comes or in its place.
    const QFontMetricsF metrics(format.toCharFormat().font());
    return QSizeF(metrics.horizontalAdvance(altOf(format)), metrics.height());
}

void MarkdownPictures::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *, int, const QTextFormat &format)
{
    const QString path = format.stringProperty(kPathProperty);
    // Looks the entry up directly and not through `state`, so drawing neither starts a read nor
    // changes which picture counts as used longest ago.
    const auto it = m_entries.constFind(path);
    if (it != m_entries.constEnd() && it->state == State::shown) {
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(rect, it->image);
        painter->restore();
        return;
    }
    const QTextCharFormat chars = format.toCharFormat();
    painter->save();
    painter->setFont(chars.font());
    painter->setPen(chars.foreground().color());
    painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, altOf(format));
    painter->restore();
}

bool MarkdownPictures::holdsPictures(const QTextDocument &document)
{
    return document.property(kHoldsPictures).toBool();
}

void MarkdownPictures::markHoldsPictures(QTextDocument &document)
{
    document.setProperty(kHoldsPictures, true);
}
