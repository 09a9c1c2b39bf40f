#include "platform/Archive.h"

#include "platform/ArchiveStream.h"
#include "platform/PathText.h"
#include "platform/PlatformWords.h"
#include "platform/VolumeSpace.h"

#include <QLocale>
#include <QMutex>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace {

QMutex g_archiveRoomLock;
std::function<std::optional<qint64>(const QString &)> &archiveRoomReader()
{
    static std::function<std::optional<qint64>(const QString &)> reader;
    return reader;
}

}

const QSet<QString> &Archive::extensions()
{
    static const QSet<QString> set{
        QStringLiteral("zip"), QStringLiteral("7z"),  QStringLiteral("rar"),  QStringLiteral("tar"),
        QStringLiteral("tgz"), QStringLiteral("tbz"), QStringLiteral("tbz2"), QStringLiteral("txz"),
        QStringLiteral("gz"),  QStringLiteral("bz2"), QStringLiteral("xz"),
    };
    return set;
}

bool Archive::hasArchiveExtension(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot > 0 && extensions().contains(fileName.mid(dot + 1).toLower());
}

QString Archive::Failure::description() const
{
    const auto size = [](qint64 bytes) { return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat); };
    switch (kind) {
    case Kind::unreadable:
        return text.isEmpty() ? ArchiveStream::tr("It may be damaged or not finished downloading.") : text;
    case Kind::tooBig:
        return ArchiveStream::tr("It's bigger than %1 unpacked. Unpack the archive to open it.").arg(size(bytes));
    case Kind::noRoom:
        return ArchiveStream::tr("There isn't room: it needs %1 unpacked.").arg(size(bytes));
    case Kind::unavailable:
        return PlatformWords::adapt(ArchiveStream::tr("This Mac can't read archives here."));
    case Kind::locked:
        return PlatformWords::adapt(
            ArchiveStream::tr("It's locked with a password. Open unpacks it with Archive Utility, which asks for it."));
    case Kind::notFound:
        return ArchiveStream::tr("It's no longer in the archive.");
    case Kind::empty:
        return ArchiveStream::tr("There's nothing in it.");
    case Kind::cancelled:
        return ArchiveStream::tr("It was stopped.");
    case Kind::system:
        return QString::fromLocal8Bit(std::strerror(error));
    }
    return {};
}

std::optional<QStringList> Archive::pathParts(const QString &path)
{
    QStringList parts;
    for (const QString &part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        if (part != QLatin1String("."))
            parts.append(part);
    if (parts.isEmpty() || parts.contains(QLatin1String("__MACOSX")) || parts.last().startsWith(QLatin1String("._"))
        || parts.last() == QLatin1String(".DS_Store"))
        return std::nullopt;
    return parts;
}

void Archive::keepTimeZone()
{
    if (qEnvironmentVariableIsSet("TZ") || ::access("/etc/localtime", R_OK) != 0)
        return;
    qputenv("TZ", ":/etc/localtime");
    ::tzset();
}

std::optional<qint64> Archive::availableBytes(const QString &folder)
{
    {
        const QMutexLocker locker(&g_archiveRoomLock);
        if (archiveRoomReader())
            return archiveRoomReader()(folder);
    }
    if (const std::optional<VolumeSpace> space = VolumeSpace::read(folder))
        return space->available;
    return std::nullopt;
}

void Archive::setAvailableBytesForTests(std::function<std::optional<qint64>(const QString &folder)> reader)
{
    const QMutexLocker locker(&g_archiveRoomLock);
    archiveRoomReader() = std::move(reader);
}

void Archive::setUnavailableForTests(bool unavailable)
{
    ArchiveStream::unavailable() = unavailable;
}
