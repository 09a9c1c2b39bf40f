#include "platform/RecentlyUsed.h"
#include "platform/AtomicFile.h"
#include "platform/BaseDirs.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <mutex>

namespace RecentlyUsed {

namespace {

QString dataHome()
{
    return BaseDirs::dataHome();
}

std::optional<QDateTime> xbelTime(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    QDateTime time = QDateTime::fromString(text.toString(), Qt::ISODateWithMs);
    if (!time.isValid())
        time = QDateTime::fromString(text.toString(), Qt::ISODate);
    if (!time.isValid())
        return std::nullopt;
    return time;
}

// Writes that find the list changed since it was read read it again, this many times.
constexpr int kWriteTries = 5;

// Serialises writes of the program's own list within this process.
std::mutex &ownListLock()
{
    static std::mutex lock;
    return lock;
}

} // namespace

std::optional<QDateTime> Entry::lastUsed() const
{
    if (visited && modified)
        return std::max(*visited, *modified);
    return visited ? visited : modified;
}

QString desktopListPath()
{
    return dataHome() + QStringLiteral("/recently-used.xbel");
}

QString ownListPath()
{
    return dataHome() + QStringLiteral("/quendo/recently-opened.xbel");
}

QList<Entry> parse(const QByteArray &xml)
{
    QList<Entry> entries;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != QLatin1String("bookmark"))
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        const QUrl url = QUrl(attributes.value(QLatin1String("href")).toString(), QUrl::StrictMode);
        if (!url.isValid() || !url.isLocalFile() || !url.host().isEmpty())
            continue;
        const QString path = url.toLocalFile();
        if (!QDir::isAbsolutePath(path))
            continue;
        entries.append({QDir::cleanPath(path), xbelTime(attributes.value(QLatin1String("modified"))),
                        xbelTime(attributes.value(QLatin1String("visited")))});
    }
    return entries;
}

QList<Entry> read(const QString &filePath)
{
    QFile file;
    if (!RegularFile::open(file, filePath))
        return {};
    return parse(file.read(kFileCap));
}

QList<Entry> readAll()
{
    return read(desktopListPath()) + read(ownListPath());
}

QByteArray write(const QList<Entry> &entries)
{
    QByteArray out;
    QXmlStreamWriter writer(&out);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("xbel"));
    writer.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    for (const Entry &entry : entries) {
        writer.writeStartElement(QStringLiteral("bookmark"));
        writer.writeAttribute(QStringLiteral("href"), QString::fromLatin1(QUrl::fromLocalFile(entry.path).toEncoded()));
        if (entry.modified)
            writer.writeAttribute(QStringLiteral("modified"), entry.modified->toUTC().toString(Qt::ISODateWithMs));
        if (entry.visited)
            writer.writeAttribute(QStringLiteral("visited"), entry.visited->toUTC().toString(Qt::ISODateWithMs));
        writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeEndDocument();
    return out;
}

bool noteOpened(const QString &path, const QDateTime &when)
{
    if (!QDir::isAbsolutePath(path))
        return false;
    const std::lock_guard guard(ownListLock());
    const QString listPath = ownListPath();
    // Another instance may write the list meanwhile: its entries are read again, never
    // written over.
    for (int attempt = 0; attempt < kWriteTries; ++attempt) {
        const std::optional<FileStamp> before = FileStamp::of(listPath);
        QList<Entry> entries{{QDir::cleanPath(path), when, when}};
        for (const Entry &entry : read(listPath))
            if (entry.path != entries.first().path && entries.size() < kOwnLimit)
                entries.append(entry);
        AtomicFile::Options options;
        options.makeFolders = true;
        options.unchangedSince = before;
        const AtomicFile::Result written = AtomicFile::write(listPath, write(entries), options);
        if (written.outcome != AtomicFile::Outcome::changed)
            return written.ok();
    }
    return false;
}

}
