/*
 * Records the steps of a batch rename on disk, so that a rename cut short when its process dies
 * can be undone at the next start. begin() writes a journal of the steps into the folder being
 * renamed, and a note in the user's state folder with the writer's process mark, the journal's
 * path and its checksum; end() removes both. At start, restoreInterrupted() walks the notes,
 * passes over those whose process still runs, checks each journal against its note and has
 * restore() undo the steps, last one first. noticeText() turns the results into words for the
 * user.
 */
#include "browser/fileops/BatchRenameJournal.h"

#include "browser/fileops/FileNames.h"
#include "browser/fileops/OperationNames.h"
#include "platform/BaseDirs.h"
#include "platform/Counts.h"
#include "platform/PathText.h"
#include "platform/WorkerPools.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QHash>
#include <QLocale>
#include <QLoggingCategory>
#include <QThreadPool>
#include <QUuid>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcRenameJournal, "quendo.rename")

// Named, not anonymous: sources are compiled together in unity builds.
namespace RenameJournalDetail {

// First line of a journal; decodeSteps() refuses a text that starts with anything else, so a
// changed line layout needs a changed header.
constexpr char kHeader[] = "quendo rename journal 1";
// restoreInterrupted() follows a note only to a file whose name starts with this.
constexpr char kJournalPrefix[] = ".quendo-rename-journal-";
// A journal names every step of a rename by its bytes: even a million items stay far below
// this; anything larger is not one of ours.
constexpr qint64 kMostJournalBytes = 512LL * 1024 * 1024;
// A note is a process mark, one percent-encoded path and a checksum. Encoding at most triples a
// path, so one of 4096 bytes becomes 12288 at the longest, well below this.
constexpr qint64 kMostNoteBytes = 64 * 1024;
// How many items a notice names before it only counts the rest.
constexpr int kNamesInNotice = 8;

QString journalTr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("BatchRenameJournal", text, comment);
}

// The notes lie in one fixed place, apart from the renamed folders, so the next start finds
// interrupted renames without searching the disk.
QByteArray notesFolder()
{
    return PathText::encode(BaseDirs::stateHome()) + "/quendo/renames";
}

// Creates each missing folder along an absolute path, from the top down, and returns 0 or the
// errno of the first failure. Folders that exist already keep their permissions; only new ones get
// 0700.
int makeFolders(const QByteArray &path)
{
    QByteArray current;
    for (const QByteArray &part : path.split('/')) {
        // The leading slash yields an empty first part, and a doubled slash an empty one in
        // between.
        if (part.isEmpty())
            continue;
        current += '/' + part;
        if (::mkdir(current.constData(), 0700) != 0 && errno != EEXIST)
            return errno;
    }
    return 0;
}

// When this process started, in clock ticks since boot: with the process id it tells a
// running program from a later one that got the same id.
QByteArray startTimeOf(qint64 pid)
{
    const QByteArray path = "/proc/" + QByteArray::number(pid) + "/stat";
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    char buffer[1024];
    const ssize_t got = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    if (got <= 0)
        return {};
    const QByteArray text(buffer, got);
    // The command name may hold spaces and brackets: fields count from the last ')'.
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0)
        return {};
    // Skips the bracket and the space after it, so the list starts with field 3, the process
    // state, at index 0; field 22 is therefore at index 19.
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    // Field 22 of the file is the 20th after the name.
    return fields.size() > 19 ? fields.at(19) : QByteArray();
}

// The first line of a note: process id, one space, start time, such as "4242 98765". isRunning()
// takes it apart at that space.
QByteArray selfMark()
{
    const qint64 pid = ::getpid();
    return QByteArray::number(pid) + ' ' + startTimeOf(pid);
}

// True only when a process with this id exists and started at the recorded time. With the mark
// "4242 98765", a process 4242 that started at 120000 is a later program, so the rename counts as
// interrupted.
bool isRunning(const QByteArray &mark)
{
    const QList<QByteArray> parts = mark.split(' ');
    if (parts.size() != 2)
        return false;
    bool ok = false;
    const qint64 pid = parts.at(0).toLongLong(&ok);
    if (!ok || pid <= 0)
        return false;
    const QByteArray started = startTimeOf(pid);
    return !started.isEmpty() && started == parts.at(1);
}

// write() may take fewer bytes than offered: of 10 bytes it may take 6, and the next turn then
// goes on at offset 6. A signal (EINTR) only repeats the call; other failures return their errno.
int writeAll(int fd, const QByteArray &data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t wrote = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (wrote < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        done += wrote;
    }
    return 0;
}

// Writes `data` to `folder`/`name` whole or not at all: aside under a hidden name, synced,
// then renamed into place (never over anything), and the folder synced.
int writeAtomically(const QByteArray &folder, const QByteArray &name, const QByteArray &data)
{
    const QByteArray path = folder + '/' + name;
    const QByteArray aside = path + ".new";
    // O_EXCL makes an existing file of this name an error instead of writing into it, and
    // O_NOFOLLOW refuses a link in its place.
    const int fd = ::open(aside.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    int error = writeAll(fd, data);
    // The content has to be on the disk before the file gets its real name; otherwise a crash
    // could leave the real name on an empty or partial file.
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    // close() can report a late write error, which counts as a failure too, but it does not
    // replace an earlier error.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::renameat2(AT_FDCWD, aside.constData(), AT_FDCWD, path.constData(), RENAME_NOREPLACE) != 0) {
        error = errno;
        // A file system without no-replace renames: the name is a fresh one of ours.
        if (error == EINVAL && ::link(aside.constData(), path.constData()) == 0)
            error = 0;
    }
    ::unlink(aside.constData());
    // The aside name is gone by now on every path: moved by the rename, or removed by the unlink
    // after a link or a failure.
    if (error != 0)
        return error;
    // The new name is an entry in the folder, not part of the file, so syncing the file did not
    // cover it; the folder needs its own sync.
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return 0;
}

// Reads a whole regular file of ours (no link followed, no device opened), at most `most`
// bytes; errno on failure (EFBIG when larger, EPERM when someone else owns it).
int readOwnFile(const QByteArray &path, qint64 most, QByteArray *data)
{
    // O_NONBLOCK keeps the open from waiting forever if the path is a named pipe. The checks below
    // use the open descriptor, so they describe the very file that is read, even if the path is
    // replaced meanwhile.
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct stat status;
    int error = 0;
    if (::fstat(fd, &status) != 0)
        error = errno;
    else if (!S_ISREG(status.st_mode))
        error = EINVAL;
    else if (status.st_uid != ::getuid())
        error = EPERM;
    else if (status.st_size > most)
        error = EFBIG;
    if (error == 0) {
        // The size is the one seen by fstat: bytes appended later are not read, and a file that
        // became shorter ends in EIO below rather than in a partly filled buffer.
        data->resize(qsizetype(status.st_size));
        qsizetype done = 0;
        while (done < data->size()) {
            const ssize_t got = ::read(fd, data->data() + done, size_t(data->size() - done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                error = got < 0 ? errno : EIO;
                break;
            }
            done += got;
        }
    }
    ::close(fd);
    return error;
}

// Lower-case hex, so it fits on one line of the note and can be compared as plain text.
QByteArray checksum(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

// Names from a journal are used relative to the open folder, so a slash or ".." would lead out of
// it, and a zero byte would cut the name short in the system calls.
bool isPlainName(const QByteArray &name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\0');
}

// True for names a rename passes through on its way. Journal files share this prefix, so their
// names count as well.
bool isTemporary(const QByteArray &name)
{
    return name.startsWith(BatchRenameJournal::temporaryPrefix());
}

// One line per step: item, device, inode, old name, new name. Percent encoding hides spaces and
// line breaks inside names, so both can serve as separators: item 0 with inode 42 on device 5,
// going from "a b" to "c", becomes "0 5 42 a%20b c". The closing "end" shows that the text is
// complete.
QByteArray encodeSteps(const QList<BatchRenameJournal::Step> &steps)
{
    QByteArray text = QByteArray(kHeader) + '\n';
    text.reserve(text.size() + steps.size() * 96);
    for (const BatchRenameJournal::Step &step : steps) {
        text += QByteArray::number(step.item) + ' ' + QByteArray::number(step.device) + ' '
            + QByteArray::number(step.inode) + ' ' + step.from.toPercentEncoding() + ' ' + step.to.toPercentEncoding()
            + '\n';
    }
    text += "end\n";
    return text;
}

// The reverse of encodeSteps(), all or nothing: one malformed line refuses the whole journal,
// since undoing only part of the steps could leave names mixed up.
std::optional<QList<BatchRenameJournal::Step>> decodeSteps(const QByteArray &text)
{
    QList<QByteArray> lines = text.split('\n');
    // The final line break leaves an empty last element, so a journal without steps gives exactly
    // three: header, "end" and the empty one. With one step there are four, and the loop below
    // reads only index 1.
    if (lines.size() < 3 || lines.first() != kHeader || !lines.last().isEmpty() || lines.at(lines.size() - 2) != "end")
        return std::nullopt;
    QList<BatchRenameJournal::Step> steps;
    steps.reserve(lines.size() - 3);
    for (qsizetype i = 1; i < lines.size() - 2; ++i) {
        const QList<QByteArray> fields = lines.at(i).split(' ');
        if (fields.size() != 5)
            return std::nullopt;
        bool ok[3] = {false, false, false};
        BatchRenameJournal::Step step;
        step.item = fields.at(0).toInt(&ok[0]);
        step.device = fields.at(1).toULongLong(&ok[1]);
        step.inode = fields.at(2).toULongLong(&ok[2]);
        step.from = QByteArray::fromPercentEncoding(fields.at(3));
        step.to = QByteArray::fromPercentEncoding(fields.at(4));
        // The names are checked after decoding: "a%2Fb" has no slash as written but becomes "a/b",
        // which is refused.
        if (!ok[0] || !ok[1] || !ok[2] || step.item < 0 || !isPlainName(step.from) || !isPlainName(step.to))
            return std::nullopt;
        steps.append(step);
    }
    return steps;
}

// The result of one look at a name; `status` holds real values only when `exists` is true.
struct Found {
    bool exists = false;
    struct stat status {};
};

// Looks at the entry itself and not at what a link points to, so a dangling link still counts as
// an existing item with its own inode. Any failure of the call reads as not existing.
Found lookUp(int folder, const QByteArray &name)
{
    Found found;
    found.exists = ::fstatat(folder, name.constData(), &found.status, AT_SYMLINK_NOFOLLOW) == 0;
    return found;
}

// Gives `from` the name `to` in the same folder, never over anything.
int renameIn(int folder, const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(folder, from.constData(), folder, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // Only EINVAL, the answer of a file system that does not know the flag, leads to the slower
    // way below. EEXIST in particular is returned, so the caller learns that the name is taken.
    if (errno != EINVAL)
        return errno;
    // A file system without no-replace renames: a file is linked and unlinked; a folder
    // takes the name of an empty folder made for it, which no one else's item can be.
    const Found item = lookUp(folder, from);
    if (!item.exists)
        return ENOENT;
    if (S_ISDIR(item.status.st_mode)) {
        if (::mkdirat(folder, to.constData(), 0700) != 0)
            return errno;
        // A rename may replace a folder only while that is empty. If something was put into the
        // new folder in between, this fails and the item keeps its old name.
        if (::renameat(folder, from.constData(), folder, to.constData()) != 0) {
            const int error = errno;
            ::unlinkat(folder, to.constData(), AT_REMOVEDIR);
            return error;
        }
        return 0;
    }
    // Linking fails with EEXIST when the name is taken, which gives the same promise as a
    // no-replace rename. For a moment the item has both names; restore() handles a stop at that
    // point.
    if (::linkat(folder, from.constData(), folder, to.constData(), 0) != 0)
        return errno;
    ::unlinkat(folder, from.constData(), 0);
    return 0;
}

// Puts the items of one journal back under the names they had before its rename.
BatchRenameJournal::Restored restore(const QByteArray &folderPath, const QList<BatchRenameJournal::Step> &steps)
{
    BatchRenameJournal::Restored restored;
    restored.folder = PathText::decode(folderPath);
    struct Item {
        quint64 inode = 0;
        QByteArray original;
        QList<QByteArray> names; // every name the rename gave it
    };
    QHash<int, Item> items;
    QList<int> order;
    // Gathers the steps by item. An item that went from "a" to a temporary name and on to "b" gets
    // "a" as its original, from its first step, and the other two as its names, oldest first.
    for (const BatchRenameJournal::Step &step : steps) {
        auto found = items.find(step.item);
        if (found == items.end()) {
            found = items.insert(step.item, Item{step.inode, step.from, {}});
            // A hash has no useful order, so the ids are also kept in order of first appearance,
            // for results that follow the journal.
            order.append(step.item);
        }
        found->names.append(step.to);
    }
    // Counts items, not steps: an item that passed through a temporary name has two steps but
    // counts once.
    restored.items = int(order.size());
    const int folder = ::open(folderPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        for (int id : std::as_const(order))
            restored.left.append({PathText::decode(items.value(id).original), QString()});
        return restored;
    }
    // Last step first: each step that ran is undone once the name it freed is free again.
    // A name between real names must still hold the item itself; a temporary name is ours.
    for (auto it = steps.crbegin(); it != steps.crend(); ++it) {
        // Suppose "a" and "b" traded names: "a" to a temporary name T, "b" to "a", T to "b".
        // Backwards this becomes "b" to T, "a" to "b", T to "a", and each target is free when its
        // turn comes. A step that never ran finds its new name missing or held by another inode,
        // and is skipped.
        const Found at = lookUp(folder, it->to);
        if (!at.exists || (!isTemporary(it->to) && quint64(at.status.st_ino) != it->inode))
            continue;
        const Found before = lookUp(folder, it->from);
        // When something else holds the earlier name, neither branch applies and the item stays
        // where it is. Results are not collected here, because the pass below looks at where each
        // item really ended up.
        if (!before.exists) {
            renameIn(folder, it->to, it->from);
        } else if (quint64(before.status.st_ino) == quint64(at.status.st_ino) && at.status.st_nlink > 1
                   && !S_ISDIR(at.status.st_mode) && it->from != it->to) {
            // Killed between the link and the unlink of a file system without no-replace
            // renames: the item has both names; the later one goes.
            ::unlinkat(folder, it->to.constData(), 0);
        }
    }
    const QString folderText = PathText::decode(folderPath);
    for (int id : std::as_const(order)) {
        const Item &item = items[id];
        // Judges by the folder's present state: an item counts as restored only when its original
        // name holds its own inode. A stranger under that name does not count.
        const Found original = lookUp(folder, item.original);
        if (original.exists && quint64(original.status.st_ino) == item.inode)
            continue;
        QByteArray now;
        // Searches from the newest name back to the oldest and stops at the first that holds the
        // item. If none does, `now` stays empty, which reports the item as gone.
        for (auto name = item.names.crbegin(); name != item.names.crend() && now.isEmpty(); ++name) {
            const Found at = lookUp(folder, *name);
            if (at.exists && (isTemporary(*name) || quint64(at.status.st_ino) == item.inode))
                now = *name;
        }
        if (isTemporary(now)) {
            // Never left hidden: a free name beside its old one.
            for (int attempt = 0; attempt < 8; ++attempt) {
                const QByteArray free =
                    PathText::encode(FileNames::freeName(folderText, PathText::decode(item.original)));
                const int error = renameIn(folder, now, free);
                if (error == 0) {
                    now = free;
                    break;
                }
                // EEXIST means the free name was taken between choosing it and using it, so
                // another is chosen, up to eight times. Other errors would only repeat, so they
                // end the loop.
                if (error != EEXIST)
                    break;
            }
        }
        restored.left.append({PathText::decode(item.original), now.isEmpty() ? QString() : PathText::decode(now)});
    }
    ::close(folder);
    return restored;
}

}

using namespace RenameJournalDetail;

namespace BatchRenameJournal {

QByteArray temporaryPrefix()
{
    return ".quendo-rename-";
}

// The random UUID makes each call give a different name, so concurrent renames in one folder do
// not meet on the same one.
QByteArray temporaryName()
{
    return temporaryPrefix() + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toLatin1();
}

// Returns 0 once journal and note are both in place, or an errno. `handle` must not be null and is
// filled only on success; it is what end() needs later.
int begin(const QByteArray &folder, const QList<Step> &steps, Handle *handle)
{
    const QByteArray id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toLatin1();
    const QByteArray journalName = kJournalPrefix + id;
    const QByteArray text = encodeSteps(steps);
    // The journal is written before the note, so a note does not appear before the journal it
    // names.
    if (const int error = writeAtomically(folder, journalName, text))
        return error;
    const QByteArray journal = folder + '/' + journalName;
    const QByteArray notes = notesFolder();
    int error = makeFolders(notes);
    if (error == 0)
        error = writeAtomically(notes, id, selfMark() + '\n' + journal.toPercentEncoding() + '\n' + checksum(text) + '\n');
    // Without a note the next start would not find this journal, so it is removed and the failure
    // reported.
    if (error != 0) {
        ::unlink(journal.constData());
        return error;
    }
    handle->journal = journal;
    handle->note = notes + '/' + id;
    return 0;
}

// Does nothing for a handle that begin() did not fill, as both paths are then empty.
void end(const Handle &handle)
{
    // The journal first: a note without its journal is dropped at the next start.
    if (!handle.journal.isEmpty())
        ::unlink(handle.journal.constData());
    if (!handle.note.isEmpty())
        ::unlink(handle.note.constData());
}

// Handles each note by itself, so a bad one does not stop the rest. The result has one entry per
// journal that was undone or refused; notes that are dropped, still in use or waiting for their
// drive add none.
QList<Restored> restoreInterrupted()
{
    QList<Restored> restored;
    const QByteArray notes = notesFolder();
    DIR *folder = ::opendir(notes.constData());
    if (!folder)
        return restored;
    QList<QByteArray> names;
    while (const dirent *entry = ::readdir(folder)) {
        const QByteArray name(entry->d_name);
        // A UUID without braces has 36 characters. This also passes over a half-written note,
        // whose ".new" ending makes it 40 long.
        if (name.size() == 36 && !name.startsWith('.'))
            names.append(name);
    }
    ::closedir(folder);
    std::sort(names.begin(), names.end());
    for (const QByteArray &name : std::as_const(names)) {
        const QByteArray notePath = notes + '/' + name;
        QByteArray note;
        if (readOwnFile(notePath, kMostNoteBytes, &note) != 0) {
            qCWarning(lcRenameJournal) << "an unreadable rename note was dropped:" << name;
            ::unlink(notePath.constData());
            continue;
        }
        const QList<QByteArray> lines = note.split('\n');
        // A whole note splits into four elements, the last one empty; the lines at index 0, 1 and
        // 2 are read below.
        if (lines.size() < 3) {
            ::unlink(notePath.constData());
            continue;
        }
        // The rename may still be at work, in another running copy or in this process itself, and
        // undoing its steps would collide with it. The note stays for a later start.
        if (isRunning(lines.at(0)))
            continue;
        const QByteArray journal = QByteArray::fromPercentEncoding(lines.at(1));
        const qsizetype slash = journal.lastIndexOf('/');
        // "/a/" followed by the journal's name gives the folder "/a". A slash at index 0 means the
        // root folder, where cutting at the slash would leave an empty path.
        const QByteArray journalFolder = slash <= 0 ? QByteArray("/") : journal.left(slash);
        if (!journal.startsWith('/') || !journal.mid(slash + 1).startsWith(kJournalPrefix)) {
            ::unlink(notePath.constData());
            continue;
        }
        QByteArray text;
        const int error = readOwnFile(journal, kMostJournalBytes, &text);
        if (error == ENOENT) {
            struct stat status;
            // The rename ended (its journal went first); or its drive is not there now,
            // and the note waits for it.
            if (::stat(journalFolder.constData(), &status) == 0)
                ::unlink(notePath.constData());
            continue;
        }
        // Three things must hold before any name is touched: the journal could be read, it matches
        // the checksum in its note, and every line of it decodes.
        const std::optional<QList<Step>> steps =
            error == 0 && checksum(text) == lines.at(2) ? decodeSteps(text) : std::nullopt;
        if (!steps) {
            qCWarning(lcRenameJournal).noquote()
                << QStringLiteral("the journal of an interrupted rename in %1 does not match its note; nothing was changed")
                       .arg(PathText::shown(PathText::decode(journalFolder)));
            // Only the folder and the flag are set, since the steps cannot be relied on. The note
            // is then dropped, so the user hears of this once and not at every start.
            Restored untrusted;
            untrusted.folder = PathText::decode(journalFolder);
            untrusted.untrusted = true;
            restored.append(untrusted);
            ::unlink(notePath.constData());
            continue;
        }
        // The journal and note are removed only after the steps are undone. If this process is
        // killed during the undo, both are still there and the next start tries again.
        restored.append(restore(journalFolder, *steps));
        ::unlink(journal.constData());
        ::unlink(notePath.constData());
    }
    return restored;
}

// One paragraph per journal, separated by blank lines; an empty list gives an empty text, which
// restoreInBackground() takes as nothing to tell.
QString noticeText(const QList<Restored> &restored)
{
    QStringList paragraphs;
    for (const Restored &one : restored) {
        const QString folder = OperationNames::quoted(OperationNames::nameOf(one.folder));
        if (one.untrusted) {
            paragraphs.append(journalTr("A rename in %1 was interrupted when Quendo stopped, but its record was changed "
                                 "since, so the names were left as they are.",
                                 "Notice at start; the value is the folder's name in quotes")
                                  .arg(folder));
            continue;
        }
        QString text = Counts::text(one.items,
                                    journalTr("Quendo stopped while renaming %1 item in %2. It has its earlier name back.",
                                       "Notice at start after an interrupted rename; the values are the count and "
                                       "the folder's name in quotes"),
                                    journalTr("Quendo stopped while renaming %1 items in %2. They have their earlier names "
                                       "back.",
                                       "Notice at start after an interrupted rename; the values are the count and "
                                       "the folder's name in quotes"));
        // arg() fills the lowest marker still open: with the count already in place of %1, the
        // folder's name goes to %2.
        text = text.arg(folder);
        // With items left over, the sentence above no longer holds and is replaced. For 5 items
        // with 2 left over, the text says that 5 were being renamed, that 3 have their earlier
        // names back, and then what became of the other 2.
        if (!one.left.isEmpty()) {
            QStringList parts;
            for (qsizetype i = 0; i < one.left.size() && i < kNamesInNotice; ++i) {
                const Restored::Left &left = one.left.at(i);
                parts.append(left.nowName.isEmpty()
                                 ? journalTr("%1 is no longer there", "Part of the notice after an interrupted rename")
                                       .arg(OperationNames::quoted(left.name))
                                 : journalTr("%1 is called %2 because its name is taken",
                                      "Part of the notice after an interrupted rename; the values are the "
                                      "item's earlier and present names in quotes")
                                       .arg(OperationNames::quoted(left.name), OperationNames::quoted(left.nowName)));
            }
            // With 10 items left over, 8 are named and the list ends with "2 more".
            if (one.left.size() > kNamesInNotice)
                parts.append(journalTr("%1 more", "The end of a list of names that was cut short")
                                 .arg(QLocale().toString(one.left.size() - kNamesInNotice)));
            text = Counts::text(one.items - one.left.size(), journalTr("%1 item has its earlier name back; %2.",
                                                                "Notice at start after an interrupted rename"),
                                journalTr("%1 items have their earlier names back; %2.",
                                   "Notice at start after an interrupted rename"))
                       .arg(parts.join(QStringLiteral("; ")));
            text = Counts::text(one.items,
                                journalTr("Quendo stopped while renaming %1 item in %2.",
                                   "Notice at start after an interrupted rename"),
                                journalTr("Quendo stopped while renaming %1 items in %2.",
                                   "Notice at start after an interrupted rename"))
                       .arg(folder)
                + QLatin1Char(' ') + text;
        }
        paragraphs.append(text);
    }
    return paragraphs.join(QStringLiteral("\n\n"));
}

QString noticeTitle()
{
    return journalTr("A rename was left unfinished", "Title of the notice at start");
}

// `tell` is called at most once, and not at all when there is nothing to report. It runs on the
// application object's thread, not on the worker.
void restoreInBackground(std::function<void(const QString &title, const QString &notice)> tell)
{
    WorkerPools::start(WorkerPools::Pool::PartialsAtStart, [tell = std::move(tell)] {
        const QString notice = noticeText(restoreInterrupted());
        // The application object can be gone by the time the disk work ends, and without it there
        // is no thread to deliver the notice to.
        if (notice.isEmpty() || !QCoreApplication::instance())
            return;
        // Queued, so `tell` runs from the event loop of the application's thread, where it may
        // touch the user interface. The lambda holds its own copies, because the worker's are gone
        // by then.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [tell, notice] { tell(noticeTitle(), notice); },
                                  Qt::QueuedConnection);
    });
}

}
