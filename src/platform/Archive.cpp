/*
 * Holds the parts of Archive that need no open archive: which names count as archives, how entry
 * paths are cleaned, how failures read to the user, the time zone setting and the free space of a
 * volume. Failure sentences are translated in the context of ArchiveStream, and library texts pass
 * through a phrase table first. The free-space reading can be replaced for tests; a mutex guards
 * the replacement.
 */
#include "platform/Archive.h"

#include "platform/ArchiveStream.h"
#include "platform/ByteCountText.h"
#include "platform/PathText.h"
#include "platform/VolumeSpace.h"

#include <QRegularExpression>
#include <QMutex>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace {

// Guards the function archiveRoomReader() holds, which is read and replaced only with this locked.
QMutex g_archiveRoomLock;
std::function<std::optional<qint64>(const QString &)> &archiveRoomReader()
{
    static std::function<std::optional<qint64>(const QString &)> reader;
    return reader;
}

}

const QSet<QString> &Archive::extensions()
{
    // Made on first use and never destroyed, so the reference stays valid even while the program's
    // other statics are being torn down.
    static const QSet<QString> &set = *new QSet<QString>{
        QStringLiteral("zip"), QStringLiteral("7z"),  QStringLiteral("rar"),  QStringLiteral("tar"),
        QStringLiteral("tgz"), QStringLiteral("tbz"), QStringLiteral("tbz2"), QStringLiteral("txz"),
        QStringLiteral("gz"),  QStringLiteral("bz2"), QStringLiteral("xz"),
    };
    return set;
}

// Only the last extension counts: "a.tar.gz" is found by "gz", and "A.ZIP" matches once
// lower-cased. It takes a bare name, not a path: in "a/.zip" the dot is no longer first and would
// pass.
bool Archive::hasArchiveExtension(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot > 0 && extensions().contains(fileName.mid(dot + 1).toLower());
}

namespace {

// The libraries' words for the ways an archive is damaged, and the sentence each is shown as
// (matched ignoring case anywhere in their text).
struct ArchiveLibraryPhrase {
    const char *phrase;
    const char *sentence;
};
// The first row found in the text wins. The sentences are only marked for translation here and
// looked up later by ArchiveStream::tr, so the context named in each row has to stay that class.
constexpr ArchiveLibraryPhrase kArchiveLibraryPhrases[] = {
    {"incorrect data check", QT_TRANSLATE_NOOP("ArchiveStream", "Its data doesn't match its checksum: it's damaged.")},
    {"bad crc", QT_TRANSLATE_NOOP("ArchiveStream", "Its data doesn't match its checksum: it's damaged.")},
    {"truncated input file", QT_TRANSLATE_NOOP("ArchiveStream", "It ends too soon: it may be damaged or not finished downloading.")},
    {"unexpected end of file", QT_TRANSLATE_NOOP("ArchiveStream", "It ends too soon: it may be damaged or not finished downloading.")},
    {"unrecognized archive format", QT_TRANSLATE_NOOP("ArchiveStream", "It isn't an archive this program can read, or it's damaged.")},
    {"file name too long", QT_TRANSLATE_NOOP("ArchiveStream", "It holds a name too long for this disk.")},
};

// A library's text as a person reads it: a known damage in a sentence; else the text without
// the stream's descriptor ("<fd:25>: ") and without the path of the folder an unpacking is
// staged in.
QString archiveReadableText(const QString &text)
{
    for (const ArchiveLibraryPhrase &row : kArchiveLibraryPhrases)
        if (text.contains(QLatin1String(row.phrase), Qt::CaseInsensitive))
            return ArchiveStream::tr(row.sentence);
    static const QRegularExpression &descriptor = *new QRegularExpression(QStringLiteral("<fd:\\d+>:\\s*"));
    static const QRegularExpression &staging = *new QRegularExpression(QStringLiteral("[^\\s'\"]*/\\.quendo-partial-[^/\\s]*-unpack/"));
    QString readable = text;
    // "<fd:25>: Can't open /tmp/.quendo-partial-x-unpack/docs/a.txt" comes out as "Can't open
    // docs/a.txt".
    readable.remove(descriptor);
    readable.remove(staging);
    return readable.trimmed();
}

}

QString Archive::Failure::description() const
{
    // Sizes as every list writes them, through the one byte-count text.
    const auto size = [](qint64 bytes) { return ByteCountText::text(bytes); };
    // There is no default case, so a compiler that warns about unhandled values points here when a
    // Kind is added. The return at the end serves a value outside the enum.
    switch (kind) {
    case Kind::unreadable:
        return text.isEmpty() ? ArchiveStream::tr("It may be damaged or not finished downloading.") : archiveReadableText(text);
    case Kind::tooBig:
        return ArchiveStream::tr("It's bigger than %1 unpacked. Unpack the archive to open it.").arg(size(bytes));
    case Kind::noRoom:
        //: The values are what the archive needs unpacked and what is always kept free on the disk
        return ArchiveStream::tr("There isn't room: it needs %1 unpacked, and %2 of the disk is always kept free.")
            .arg(size(bytes), size(kRoomMargin));
    case Kind::unavailable:
        return ArchiveStream::tr("This Computer can't read archives here.");
    case Kind::locked:
        return 
            ArchiveStream::tr("It's locked with a password. Open unpacks it with the archive manager, which asks for it.");
    case Kind::notFound:
        return ArchiveStream::tr("It's no longer in the archive.");
    case Kind::empty:
        return ArchiveStream::tr("There's nothing in it.");
    case Kind::cancelled:
        return ArchiveStream::tr("It was stopped.");
    case Kind::system:
        // strerror() answers in the locale's encoding, not always UTF-8.
        return QString::fromLocal8Bit(std::strerror(error));
    }
    return {};
}

// "./docs//a.txt" gives docs, a.txt. This cleans a path and doesn't judge it: "/etc/x" gives etc,
// x without its leading slash, and ".." stays as a part.
std::optional<QStringList> Archive::pathParts(const QString &path)
{
    QStringList parts;
    for (const QString &part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        if (part != QLatin1String("."))
            parts.append(part);
    // The empty check comes first because last() needs an element. "__MACOSX" leaves an entry out
    // at any depth, but "._" only in the last part: "._x/a" is kept.
    if (parts.isEmpty() || parts.contains(QLatin1String("__MACOSX")) || parts.last().startsWith(QLatin1String("._"))
        || parts.last() == QLatin1String(".DS_Store"))
        return std::nullopt;
    return parts;
}

void Archive::keepTimeZone()
{
    // A TZ that is already set is respected, even an empty one. When the zone file can't be read,
    // TZ is left unset rather than naming a file the C library could not use.
    if (qEnvironmentVariableIsSet("TZ") || ::access("/etc/localtime", R_OK) != 0)
        return;
    // The leading colon marks the rest as a file to read. Processes started later with this
    // environment inherit the setting.
    qputenv("TZ", ":/etc/localtime");
    ::tzset();
}

std::optional<qint64> Archive::availableBytes(const QString &folder)
{
    {
        // The lock is held while the replacement runs, so it must not call this function or the
        // setter: the mutex is not recursive. The block ends before the real volume is read, which
        // needs no lock.
        const QMutexLocker locker(&g_archiveRoomLock);
        if (archiveRoomReader())
            return archiveRoomReader()(folder);
    }
    // An unreadable volume gives no value, which is not the same as 0 bytes free.
    if (const std::optional<VolumeSpace> space = VolumeSpace::read(folder))
        return space->available;
    return std::nullopt;
}

// An empty function brings back the real reading.
void Archive::setAvailableBytesForTests(std::function<std::optional<qint64>(const QString &folder)> reader)
{
    const QMutexLocker locker(&g_archiveRoomLock);
    archiveRoomReader() = std::move(reader);
}

void Archive::setUnavailableForTests(bool unavailable)
{
    // ArchiveStream owns the flag and hands out a reference to it, so the value stays until it is
    // set again; a test that sets it has to clear it.
    ArchiveStream::unavailable() = unavailable;
}
