#include "platform/Copier.h"

#include "platform/AtomicFile.h"
#include "platform/BaseDirs.h"
#include "platform/ItemPlace.h"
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
#include <fcntl.h>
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

namespace {

// The partial's place beside the item `to` will be: its name, fitted to the folder's limit.
QByteArray copierPartialName(const ItemPlace &to)
{
    const QString name = PathText::decode(to.name());
    const QString prefix = Copier::partialPrefix() + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
        + QLatin1Char('-');
    const QString folder = PathText::decode(to.folderPath());
    return PathText::encode(NameFit::fitted(name, [&](const QString &s) -> QString { return prefix + s; }, NameFit::maxBytes(folder)));
}

QByteArray copierJoined(const QByteArray &folder, const QByteArray &name)
{
    return folder.endsWith('/') ? QByteArray(folder + name) : QByteArray(folder + '/' + name);
}

// Removes a partial through its folder; true when none of it stayed.
bool copierRemovePartial(const ItemPlace &partial)
{
    TreeRemover::Options ours;
    ours.opensOwnFolders = true;
    return TreeRemover::remove(partial, ours).whole();
}

int copierAside(const ItemPlace &from, const ItemPlace &to, const Copier::Options &options, ItemPlace *partialOut)
{
    if (!from.ok())
        return from.error();
    if (!to.ok())
        return to.error();
    struct statx status {};
    if (!from.stat(&status, STATX_TYPE))
        return errno;
    const QByteArray name = copierPartialName(to);
    const QByteArray path = copierJoined(to.folderPath(), name);
    ItemPlace partial = ItemPlace::inFolder(to.folder(), name, path);
    if (!partial.ok())
        return partial.error();
    const QString shown = PathText::decode(path);
    writeNote(shown);
    const int error = TreeCopy::copyAt(from.folder(), from.name(), partial.folder(), partial.name(), options);
    if (error) {
        // The note stays for the next start when some of the partial could not go.
        if (copierRemovePartial(partial))
            forgetNote(shown);
        return error;
    }
    if (partialOut)
        *partialOut = std::move(partial);
    return 0;
}

int copierPlace(const ItemPlace &partial, const QByteArray &name)
{
    struct statx status {};
    const bool isDirectory = partial.stat(&status, STATX_TYPE) && S_ISDIR(status.stx_mode);
    const int error = Mover::renameAt(partial.folder(), partial.name(), partial.folder(), name, isDirectory);
    if (error == 0 || copierRemovePartial(partial))
        forgetNote(PathText::decode(partial.path()));
    return error;
}

}

int Copier::copyAside(const QString &from, const QString &to, const Options &options, ItemPlace *partial)
{
    return copierAside(ItemPlace::open(from), ItemPlace::open(QDir::cleanPath(to)), options, partial);
}

int Copier::place(const ItemPlace &partial, const QString &to)
{
    if (!partial.ok())
        return partial.error() ? partial.error() : EBADF;
    const QString name = QDir::cleanPath(to).section(QLatin1Char('/'), -1);
    return copierPlace(partial, PathText::encode(name));
}

void Copier::discard(const ItemPlace &partial)
{
    if (partial.ok() && copierRemovePartial(partial))
        forgetNote(PathText::decode(partial.path()));
}

int Copier::copyAt(const ItemPlace &from, const ItemPlace &to, const Options &options)
{
    struct statx taken {};
    if (to.ok() && (to.stat(&taken, STATX_TYPE) || errno != ENOENT))
        return EEXIST;
    ItemPlace partial;
    if (const int error = copierAside(from, to, options, &partial))
        return error;
    return copierPlace(partial, to.name());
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

QString Copier::setAsideMovedSource(const ItemPlace &source, bool isDirectory)
{
    if (!source.ok())
        return {};
    const QString folder = PathText::decode(source.folderPath());
    const QString name = PathText::decode(source.name());
    const QString prefix = partialPrefix() + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
        + QLatin1Char('-');
    const QString asideName = NameFit::fitted(name, [&](const QString &s) -> QString { return prefix + s; }, NameFit::maxBytes(folder));
    const QString aside = folder + (folder.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + asideName;
    writeNoteFile(movedNoteFor(aside), "moved\n" + PathText::encode(aside).toPercentEncoding("/"));
    // Within the folder as opened: the very item, wherever that folder is by now.
    if (Mover::renameAt(source.folder(), source.name(), source.folder(), PathText::encode(asideName), isDirectory) != 0) {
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
    return copyAt(ItemPlace::open(from), ItemPlace::open(QDir::cleanPath(to)), options);
}
