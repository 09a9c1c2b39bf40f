#include "platform/Copier.h"

#include "platform/AtomicFile.h"
#include "platform/BaseDirs.h"
#include "platform/Mover.h"
#include "platform/NameFit.h"
#include "platform/PathText.h"
#include "platform/RegularFile.h"
#include "platform/TreeCopy.h"
#include "platform/TreeRemover.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Notes of partial copies in progress, one file each: "<pid>\n<path>".
QString notesFolder()
{
    return BaseDirs::stateHome() + QStringLiteral("/quendo/partials");
}

QString noteFor(const QString &partial)
{
    const QString name = partial.section(QLatin1Char('/'), -1);
    // The UUID after the prefix names the note.
    return notesFolder() + QLatin1Char('/') + name.mid(Copier::partialPrefix().size(), 36);
}

// A note left by a program that is gone, for an item on a volume that is not there now,
// is kept this long for the volume to come back.
constexpr qint64 kKeepNoteSeconds = 365LL * 24 * 3600;
// Notes of claims: "claim-<UUID>", holding "<pid>\nclaim\n<claim path>\n<item path>", the
// paths percent-encoded.
const QString kClaimPrefix = QStringLiteral("claim-");

// Notes of moved sources being removed: "moved-<UUID>", holding "<pid>\nmoved\n<path>",
// the path percent-encoded.
const QString kMovedPrefix = QStringLiteral("moved-");

QString movedNoteFor(const QString &aside)
{
    const QString name = aside.section(QLatin1Char('/'), -1);
    return notesFolder() + QLatin1Char('/') + kMovedPrefix + name.mid(Copier::partialPrefix().size(), 36);
}

// Whole or not at all: a note cut short by a kill could name another path than its own.
void writeNoteFile(const QString &file, const QByteArray &text)
{
    AtomicFile::Options options;
    options.makeFolders = true;
    options.newMode = 0600;
    (void)AtomicFile::write(file, QByteArray::number(qint64(::getpid())) + '\n' + text, options);
}

void writeNote(const QString &partial)
{
    writeNoteFile(noteFor(partial), PathText::encode(partial));
}

bool lexists(const QByteArray &path)
{
    struct stat status;
    return ::lstat(path.constData(), &status) == 0;
}

// Whether the folder holding `path` is there: when it is not (a drive that is not
// plugged in), nothing can be told about the path yet.
bool folderIsThere(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    struct stat status;
    return slash > 0 && ::stat(path.left(slash).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Clears what a note names; true when the note is done with.
bool clearPartial(const QByteArray &partial)
{
    if (lexists(partial))
        return TreeCopy::removePartial(partial).whole();
    return folderIsThere(partial);
}

bool clearClaim(const QByteArray &claim, const QByteArray &item)
{
    if (lexists(item))
        return true; // the work ended: the claim is the item's
    if (!folderIsThere(item))
        return false;
    return ::unlink(claim.constData()) == 0 || errno == ENOENT;
}

void forgetNote(const QString &partial)
{
    ::unlink(PathText::encode(noteFor(partial)).constData());
}

bool isRunningQuendo(qint64 pid)
{
    if (pid <= 0 || pid == ::getpid())
        return pid == ::getpid();
    char self[PATH_MAX + 1] = {0};
    char other[PATH_MAX + 1] = {0};
    const QByteArray link = "/proc/" + QByteArray::number(pid) + "/exe";
    return ::readlink("/proc/self/exe", self, PATH_MAX) > 0 && ::readlink(link.constData(), other, PATH_MAX) > 0
        && std::strcmp(self, other) == 0;
}

}

int Copier::copyAside(const QString &from, const QString &to, const Options &options, QString *partialOut)
{
    const QString target = QDir::cleanPath(to);
    struct stat status;
    if (::lstat(PathText::encode(from).constData(), &status) != 0)
        return errno;
    const qsizetype slash = target.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QStringLiteral(".") : target.left(std::max<qsizetype>(slash, 1));
    const QString name = target.mid(slash + 1);
    // Built aside under a hidden name, then given its name without replacing anything.
    const QString prefix = partialPrefix() + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
        + QLatin1Char('-');
    const QString partial = folder + (folder.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/"))
        + NameFit::fitted(name, [&](const QString &s) -> QString { return prefix + s; }, NameFit::maxBytes(folder));
    const QByteArray partialPath = PathText::encode(partial);
    writeNote(partial);
    const int error = TreeCopy::copy(PathText::encode(from), partialPath, options);
    if (error) {
        // The note stays for the next start when some of the partial could not go.
        if (TreeCopy::removePartial(partialPath).whole())
            forgetNote(partial);
        return error;
    }
    if (partialOut)
        *partialOut = partial;
    return 0;
}

int Copier::place(const QString &partial, const QString &to)
{
    const int error = Mover::moveWithoutCopy(partial, QDir::cleanPath(to));
    if (error == 0 || TreeCopy::removePartial(PathText::encode(partial)).whole())
        forgetNote(partial);
    return error;
}

void Copier::discard(const QString &partial)
{
    if (TreeCopy::removePartial(PathText::encode(partial)).whole())
        forgetNote(partial);
}

QString Copier::noteClaim(const QString &claim, const QString &item)
{
    const QString token = kClaimPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    writeNoteFile(notesFolder() + QLatin1Char('/') + token,
                  "claim\n" + PathText::encode(claim).toPercentEncoding("/") + '\n'
                      + PathText::encode(item).toPercentEncoding("/"));
    return token;
}

void Copier::forgetClaim(const QString &token)
{
    if (token.startsWith(kClaimPrefix) && !token.contains(QLatin1Char('/')))
        ::unlink(PathText::encode(QString(notesFolder() + QLatin1Char('/') + token)).constData());
}

void Copier::notePartial(const QString &partial)
{
    writeNote(partial);
}

void Copier::forgetPartial(const QString &partial)
{
    forgetNote(partial);
}

QString Copier::setAsideMovedSource(const QString &source)
{
    const QString clean = QDir::cleanPath(source);
    const qsizetype slash = clean.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {};
    const QString folder = clean.left(std::max<qsizetype>(slash, 1));
    const QString prefix = partialPrefix() + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
        + QLatin1Char('-');
    const QString aside = folder + (folder.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/"))
        + NameFit::fitted(clean.mid(slash + 1), [&](const QString &s) -> QString { return prefix + s; },
                          NameFit::maxBytes(folder));
    writeNoteFile(movedNoteFor(aside), "moved\n" + PathText::encode(aside).toPercentEncoding("/"));
    if (Mover::moveWithoutCopy(clean, aside) != 0) {
        forgetMovedSource(aside);
        return {};
    }
    return aside;
}

void Copier::forgetMovedSource(const QString &aside)
{
    ::unlink(PathText::encode(movedNoteFor(aside)).constData());
}

int Copier::clearLeftoverPartials()
{
    return int(clearLeftovers().removed.size());
}

Copier::Leftovers Copier::clearLeftovers()
{
    Leftovers leftovers;
    const QDir notes(notesFolder());
    for (const QString &entry : notes.entryList(QDir::Files | QDir::Hidden)) {
        const QString notePath = notes.filePath(entry);
        const RegularFile::Contents note = RegularFile::read(notePath, 3 * PATH_MAX + 32);
        if (!note)
            continue;
        const QByteArray text = note.bytes;
        const QDateTime written = QDateTime::fromMSecsSinceEpoch(note.stamp.modifiedNs / 1'000'000);
        const QList<QByteArray> lines = text.split('\n');
        const qint64 pid = lines.first().toLongLong();
        if (lines.size() < 2 || isRunningQuendo(pid))
            continue;
        bool done = true;
        if (entry.startsWith(kClaimPrefix)) {
            // Only ever a Trash's info file by its place, never whatever a damaged note names.
            // Percent-encoded: a name may hold a line break.
            const QByteArray claim = QByteArray::fromPercentEncoding(lines.value(2));
            const QByteArray item = QByteArray::fromPercentEncoding(lines.value(3));
            if (lines.value(1) == "claim" && claim.startsWith('/') && item.startsWith('/') && claim.endsWith(".trashinfo")
                && claim.contains("/info/") && !claim.contains("/../"))
                done = clearClaim(claim, item);
        } else if (entry.startsWith(kMovedPrefix)) {
            // The rest of a moved source, by its partial name only; silent, as the move had ended.
            const QByteArray aside = QByteArray::fromPercentEncoding(lines.value(2));
            const QString shown = PathText::decode(aside);
            if (lines.value(1) == "moved" && QDir::isAbsolutePath(shown) && !aside.contains("/../")
                && shown.section(QLatin1Char('/'), -1).startsWith(partialPrefix()))
                done = clearPartial(aside);
        } else {
            // Only ever a partial copy by its name, never whatever a damaged note names.
            const QByteArray partial = text.mid(lines.first().size() + 1);
            const QString shown = PathText::decode(partial);
            if (QDir::isAbsolutePath(shown) && shown.section(QLatin1Char('/'), -1).startsWith(partialPrefix())) {
                const bool there = lexists(partial);
                done = clearPartial(partial);
                // The name the copy was to take: past the prefix and its id.
                const qsizetype slash = shown.lastIndexOf(QLatin1Char('/'));
                const QString meant = shown.left(slash + 1) + shown.mid(slash + 1 + partialPrefix().size() + 37);
                if (there && done)
                    leftovers.removed.append(meant);
                else if (there)
                    leftovers.stayed.append(meant);
                else if (!done)
                    leftovers.waiting.append(meant);
            }
        }
        // A volume away for good leaves its notes only so long.
        if (done || (written.isValid() && written.secsTo(QDateTime::currentDateTime()) > kKeepNoteSeconds))
            ::unlink(PathText::encode(notePath).constData());
    }
    return leftovers;
}

int Copier::copy(const QString &from, const QString &to, const Options &options)
{
    const QString target = QDir::cleanPath(to);
    if (!Mover::isFree(target))
        return EEXIST;
    QString partial;
    if (const int error = copyAside(from, target, options, &partial))
        return error;
    return place(partial, target);
}
