/*
 * Reads and rewrites the cache of folder sizes that sits beside a trash's files and info folders.
 * linesOf() is the one parser, used by read() for lookups and by rewrite() for changes. note(),
 * forget() and tidy() all go through rewrite(), which filters the lines handed to it inside the
 * edit and appends at most one new line.
 */
#include "platform/TrashSizes.h"

#include "platform/DiskUsage.h"
#include "platform/PathText.h"
#include "platform/SharedFileEdit.h"

#include <QDir>
#include <QList>

#include <cerrno>
#include <sys/stat.h>

namespace {

// A trash of ten thousand folders writes well under this.
constexpr qint64 kMaxCacheBytes = 1 << 20;

// Works on the text of the path alone: /home/u/Trash/files gives /home/u/Trash.
QString trashOf(const QString &filesFolder)
{
    return QDir::cleanPath(filesFolder + QStringLiteral("/.."));
}

QString cachePath(const QString &filesFolder)
{
    return trashOf(filesFolder) + QStringLiteral("/directorysizes");
}

QString infoPath(const QString &filesFolder, const QString &name)
{
    return trashOf(filesFolder) + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo");
}

// On failure errno is left set, and note() returns it.
bool exists(const QString &path, struct stat *status)
{
    return ::lstat(PathText::encode(path).constData(), status) == 0;
}

struct Line {
    QString name;
    QByteArray text; // kept as read, so lines we do not change stay byte for byte
};

// The lines of the cache with a name; a damaged line is dropped at the next write.
QList<Line> linesOf(const QByteArray &text)
{
    QList<Line> lines;
    for (const QByteArray &raw : text.split('\n')) {
        const QList<QByteArray> fields = raw.split(' ');
        // Splitting on spaces is sound because names are percent-encoded: "4096 1700000000
        // my%20docs" gives three fields. The empty piece after the last newline gives one and is
        // dropped here.
        if (fields.size() != 3 || fields[2].isEmpty())
            continue;
        bool sized = false;
        bool timed = false;
        fields[0].toLongLong(&sized);
        fields[1].toLongLong(&timed);
        if (sized && timed)
            lines.append({PathText::decode(QByteArray::fromPercentEncoding(fields[2])), raw});
    }
    return lines;
}

// The cache without the line of `name` and without lines of items gone from the trash,
// plus `added` when given.
int rewrite(const QString &filesFolder, const QString &name, const QByteArray &added)
{
    return SharedFileEdit::edit(
        cachePath(filesFolder),
        [&](const SharedFileEdit::Read &now) -> std::optional<QByteArray> {
            // With no cache and nothing to add, as for forget() or tidy(), there is no text to
            // give.
            if (!now.exists && added.isEmpty())
                return std::nullopt;
            QByteArray text;
            struct stat status;
            for (const Line &line : linesOf(now.text)) {
                // The old line of `name` goes, so an added one replaces it. tidy() passes an empty
                // name, which matches no line since linesOf() drops those without one. Other lines
                // stay only while both the item and its info exist.
                if (line.name == name || !exists(QDir(filesFolder).filePath(line.name), &status)
                    || !exists(infoPath(filesFolder, line.name), &status))
                    continue;
                text += line.text + '\n';
            }
            text += added;
            return text;
        },
        kMaxCacheBytes, 0600);
}

}

TrashSizes::Entries TrashSizes::read(const QString &filesFolder)
{
    Entries entries;
    const std::optional<SharedFileEdit::Read> now = SharedFileEdit::read(cachePath(filesFolder), kMaxCacheBytes);
    if (!now)
        return entries;
    for (const Line &line : linesOf(now->text)) {
        const QList<QByteArray> fields = line.text.split(' ');
        // When a name appears twice, the later line wins.
        entries.insert(line.name, {fields[0].toLongLong(), fields[1].toLongLong()});
    }
    return entries;
}

std::optional<qint64> TrashSizes::sizeOf(const Entries &entries, const QString &name, qint64 infoModifiedSeconds)
{
    const auto found = entries.constFind(name);
    // A negative size parses as a number, so it is refused here and not in linesOf().
    if (found == entries.constEnd() || found->bytes < 0)
        return std::nullopt;
    // Seconds as the format says; milliseconds as one desktop writes them.
    const qint64 at = found->infoModified;
    // An entry of 1700000000123 matches an info time of 1700000000. The lower bound keeps values
    // such as 500 from being divided down to 0 and matching an info time of 0.
    if (at != infoModifiedSeconds && !(at >= 1000 && at / 1000 == infoModifiedSeconds))
        return std::nullopt;
    return found->bytes;
}

int TrashSizes::note(const QString &trashedPath)
{
    const QString clean = QDir::cleanPath(trashedPath);
    const QString filesFolder = QDir::cleanPath(clean + QStringLiteral("/.."));
    // For /t/files/docs the files folder is 8 characters long, so the name starts at 9, past the
    // slash: docs.
    const QString name = clean.mid(filesFolder.size() + 1);
    struct stat info;
    // The info must be there already, as its modification time goes into the line.
    if (!exists(infoPath(filesFolder, name), &info))
        return errno;
    const std::optional<qint64> bytes = DiskUsage::allocated(clean);
    if (!bytes)
        return EIO;
    const QByteArray line = QByteArray::number(*bytes) + ' ' + QByteArray::number(qint64(info.st_mtim.tv_sec)) + ' '
        + PathText::encode(name).toPercentEncoding() + '\n';
    return rewrite(filesFolder, name, line);
}

int TrashSizes::forget(const QString &trashedPath)
{
    const QString clean = QDir::cleanPath(trashedPath);
    const QString filesFolder = QDir::cleanPath(clean + QStringLiteral("/.."));
    // Nothing is looked up first, so this works after the item has gone.
    return rewrite(filesFolder, clean.mid(filesFolder.size() + 1), {});
}

int TrashSizes::tidy(const QString &filesFolder)
{
    return rewrite(QDir::cleanPath(filesFolder), {}, {});
}
