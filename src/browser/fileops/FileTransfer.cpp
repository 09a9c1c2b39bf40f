/*
 * Copies or moves a list of items into one folder in two steps. plan() looks at the disk, sets
 * aside what can't go with a reason, and gives each remaining item a destination and a clash flag.
 * perform() then takes the items in order, with the caller's choice for each clash: a move within
 * one file system is a rename, anything else is copied aside and put in place, and a moved source
 * then goes to the Trash. A failed item adds a line to the result and the loop goes on; only
 * cancelling ends it early.
 */
#include "browser/fileops/FileTransfer.h"

#include "browser/fileops/OperationNames.h"

#include "browser/fileops/DriveWork.h"
#include "browser/fileops/FileNames.h"
#include "platform/Copier.h"
#include "platform/FileCategory.h"
#include "platform/Mover.h"
#include "platform/PathText.h"
#include "platform/Trash.h"
#include "platform/TreeCopy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

namespace {

// Expects a cleaned absolute path: /a/b gives /a, and both /a and / give "/".
QString fileTransferParentOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

QString fileTransferNameOf(const QString &path)
{
    // A path ending in a slash would give an empty name, which is why paths are cleaned first.
    return path.section(QLatin1Char('/'), -1);
}

using OperationNames::join;

// Anything at the path, a dangling link too.
bool exists(const QString &path)
{
    struct stat status;
    return ::lstat(PathText::encode(path).constData(), &status) == 0;
}

QString fileTransferTr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("FileTransfer", text, comment);
}

// Reports progress at every item's start and at the end (`force`), and at most every
// 0.1 s in between.
class Reporter {
public:
    explicit Reporter(const FileTransfer::ProgressFunction &progress) : m_progress(progress) {}
    void report(const TransferProgress &value, bool force)
    {
        if (!m_progress)
            return;
        const auto now = std::chrono::steady_clock::now();
        // Forced reports restart the interval too: after one at 0 ms, an unforced one at 60 ms is
        // dropped and one at 100 ms passes. Before the first report m_last holds no real time, so
        // m_reported lets that one through.
        if (!force && m_reported && now - m_last < std::chrono::milliseconds(100))
            return;
        m_last = now;
        m_reported = true;
        m_progress(value);
    }

private:
    // A reference, not a copy: the function must outlive the Reporter, as perform()'s own
    // parameter does.
    const FileTransfer::ProgressFunction &m_progress;
    std::chrono::steady_clock::time_point m_last;
    bool m_reported = false;
};

}

QString transferKindTitle(TransferKind kind)
{
    return kind == TransferKind::copy ? fileTransferTr("Copy", "The action's name in Edit › Undo Copy and in notices about copying files")
                                      : fileTransferTr("Move", "The action's name in Edit › Undo Move and in notices about moving files");
}

QList<TransferItem> TransferPlan::clashing() const
{
    QList<TransferItem> found;
    for (const TransferItem &item : items)
        if (item.clashes)
            found.append(item);
    return found;
}

bool TransferPlan::isDuplicateInPlace() const
{
    // all_of() is true for an empty list, so an empty plan has to be refused here.
    if (kind != TransferKind::copy || items.isEmpty())
        return false;
    return std::all_of(items.cbegin(), items.cend(),
                       [this](const TransferItem &item) { return fileTransferParentOf(item.source) == folder; });
}

TransferPlan FileTransfer::plan(const QStringList &paths, const QString &folder, TransferKind kind)
{
    TransferPlan plan;
    plan.kind = kind;
    plan.folder = QDir::cleanPath(QDir(folder).absolutePath());
    // `seen` holds whole source paths, so an item listed twice is planned once. `taken` holds bare
    // names already given out by this plan, which the disk can't show yet.
    QSet<QString> seen;
    QSet<QString> taken;
    for (const QString &path : paths) {
        const QString source = QDir::cleanPath(QDir(path).absolutePath());
        if (seen.contains(source))
            continue;
        seen.insert(source);
        const QString name = fileTransferNameOf(source);
        using Reason = SkippedTransfer::Reason;
        if (!exists(source)) {
            plan.skipped.append({name, Reason::missing});
            continue;
        }
        if (FileCategories::classify(name, QString(), false) == FileCategory::downloading) {
            plan.skipped.append({name, Reason::stillDownloading});
            continue;
        }
        // The added slash keeps siblings apart: /a/docs may go into /a/docs2, but not into
        // /a/docs/old.
        if (plan.folder == source || plan.folder.startsWith(source + QLatin1Char('/'))) {
            plan.skipped.append({name, Reason::intoItself});
            continue;
        }
        if (fileTransferParentOf(source) == plan.folder) {
            if (kind == TransferKind::move) {
                plan.skipped.append({name, Reason::alreadyHere});
                continue;
            }
            // A copy into the item's own folder gets a new name instead of a clash. With
            // "report.pdf" and "report copy.pdf" there, the untranslated result is "report copy
            // 2.pdf"; adding it to `taken` keeps later items off it.
            const QString copy = copyName(name, plan.folder, taken);
            taken.insert(copy);
            plan.items.append({source, join(plan.folder, copy), false});
            continue;
        }
        const QString destination = join(plan.folder, name);
        // Sources from different folders can share a name. When /a/x.txt and /b/x.txt both go to
        // /c, the second clashes even though /c/x.txt doesn't exist yet.
        const bool clashes = exists(destination) || taken.contains(name);
        taken.insert(name);
        plan.items.append({source, destination, clashes});
    }
    return plan;
}

QString FileTransfer::copyName(const QString &name, const QString &folder, const QSet<QString> &taken)
{
    return FileNames::copyName(folder, name, taken);
}

QString FileTransfer::keepBothName(const QString &name, const QString &folder)
{
    return FileNames::freeName(folder, name);
}

QString FileTransfer::failureLine(const QString &name, int error)
{
    if (error == TreeRemover::kOtherFileSystem)
        return fileTransferTr("%1 (another file system is mounted inside it)",
                  "Listed after “Couldn't copy:” or “Couldn't move:”; the value is the item's name")
            .arg(PathText::shown(name));
    //: Listed after “Couldn't copy:” or “Couldn't move:”; the values are the item's name and the system's reason
    return fileTransferTr("%1 (%2)").arg(PathText::shown(name), QString::fromLocal8Bit(std::strerror(error)));
}

// An empty result means failure. `error` and `stayed` are filled in on success as well, so a
// caller that passes `stayed` must look at it even when a path comes back.
QString FileTransfer::trashItem(const QString &path, int *error, const std::function<void(qint64)> &onBytes,
                                const TransferCancellation *cancel, TreeRemover::Outcome *stayed)
{
    Copier::Options options;
    options.progress = onBytes;
    options.cancelled = cancel ? cancel->flag() : nullptr;
    const Trash::Result result = Trash::moveToTrash(path, options);
    if (error)
        *error = result.error;
    if (stayed)
        *stayed = result.stayed;
    return result.ok() ? result.trashedPath : QString();
}

// Used for the progress total, so what can't be read counts as 0 instead of failing. Links are not
// followed and, like other special files, count as 0 too.
qint64 FileTransfer::byteSize(const QString &path)
{
    struct stat status;
    const QByteArray encoded = PathText::encode(path);
    if (::lstat(encoded.constData(), &status) != 0)
        return 0;
    if (S_ISREG(status.st_mode))
        return status.st_size;
    if (!S_ISDIR(status.st_mode))
        return 0;
    // The item may have changed since lstat(); with these flags open() fails if a file or a link
    // now has the folder's name.
    const int folder = ::open(encoded.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return 0;
    const qint64 total = TreeCopy::bytesUnder(folder);
    ::close(folder);
    return total;
}

bool FileTransfer::sameVolume(const QString &a, const QString &b)
{
    return TreeRemover::sameMount(PathText::encode(a), PathText::encode(b));
}

// Climbs from the item to the root and compares device and inode numbers, not text, so another
// spelling of the container's path still matches. An item counts as holding itself. A container
// that is a link is compared as the link, not as its target.
bool FileTransfer::holds(const QString &container, const QString &item)
{
    struct stat outer;
    if (::lstat(PathText::encode(container).constData(), &outer) != 0)
        return false;
    QString at = QDir::cleanPath(QDir(item).absolutePath());
    for (;;) {
        struct stat step;
        if (::lstat(PathText::encode(at).constData(), &step) == 0 && step.st_dev == outer.st_dev
            && step.st_ino == outer.st_ino)
            return true;
        // Each turn cuts one part off the absolute path and the parent of a top-level item is "/",
        // so the loop ends; the root itself has been compared by then.
        if (at == QLatin1String("/"))
            return false;
        at = fileTransferParentOf(at);
        // The folders above the item are reached as the kernel reaches them, links followed.
        struct stat folder;
        // For the container /b and the item /a/link/x, where /a/link points to /b, lstat() sees
        // only the link, while stat() gives /b's own numbers and the match.
        if (::stat(PathText::encode(at).constData(), &folder) == 0 && folder.st_dev == outer.st_dev
            && folder.st_ino == outer.st_ino)
            return true;
    }
}

TransferResult FileTransfer::perform(const TransferPlan &plan, const QHash<QString, ClashChoice> &choices,
                                     const std::shared_ptr<TransferCancellation> &cancel,
                                     const ProgressFunction &progressFunction)
{
    QStringList touched {plan.folder};
    for (const TransferItem &item : plan.items)
        touched.append(item.source);
    // Lives until perform() returns, so the source drives and the destination's drive count as
    // busy on every way out.
    const DriveWork::Scope work(touched);

    TransferResult result;
    const bool isMove = plan.kind == TransferKind::move;
    TransferProgress progress;
    progress.itemsTotal = int(plan.items.size());
    // Whether each item moves by a rename: the folder is looked at once, each item once.
    QList<bool> renames(plan.items.size(), false);
    if (isMove) {
        struct stat folderStatus;
        // stat() here, because items land in whatever folder a link leads to; lstat() for each
        // item below, because a link is moved itself and not its target.
        if (::stat(PathText::encode(plan.folder).constData(), &folderStatus) == 0) {
            for (qsizetype i = 0; i < plan.items.size(); ++i) {
                struct stat itemStatus;
                renames[i] = ::lstat(PathText::encode(plan.items.at(i).source).constData(), &itemStatus) == 0
                    && itemStatus.st_dev == folderStatus.st_dev;
            }
        }
    }
    // Renamed items add no bytes: a move wholly within one file system starts with a byte total of
    // 0 and advances by item count. For a copy every entry of `renames` is false, so everything is
    // measured.
    for (qsizetype i = 0; i < plan.items.size(); ++i) {
        if (!renames.at(i))
            progress.bytesTotal += byteSize(plan.items.at(i).source);
    }
    Reporter reporter(progressFunction);
    const auto cancelled = [&cancel] { return cancel && cancel->isCancelled(); };
    const QString thereText = fileTransferTr("%1 (the one already there couldn't be moved to the Trash)",
                                 "Listed after “Couldn't copy:”; the value is the item's name");
    const QString holdsText = fileTransferTr("%1 (the one already there holds it, so it can't take its place)",
                                 "Listed after “Couldn't copy:” or “Couldn't move:”; the value is the item's name");

    for (qsizetype index = 0; index < plan.items.size(); ++index) {
        const TransferItem &item = plan.items.at(index);
        // Items finished before a cancel stay in place and in the record.
        if (cancelled()) {
            result.cancelled = true;
            break;
        }
        const QString name = fileTransferNameOf(item.source);
        progress.currentName = PathText::shown(name);
        reporter.report(progress, true);
        QString destination = item.destination;
        bool replacing = false;
        if (item.clashes) {
            // Choices are looked up by source path. A clash without one is skipped, so nothing is
            // replaced unless the caller said so.
            const ClashChoice choice = choices.value(item.source, ClashChoice::skip);
            if (choice == ClashChoice::skip) {
                ++result.skippedByChoice;
                ++progress.itemsDone;
                continue;
            }
            // The free name is picked now and not in plan(), so items that this run has already
            // placed are on disk and get counted.
            if (choice == ClashChoice::keepBoth)
                destination = join(plan.folder, keepBothName(fileTransferNameOf(item.destination), plan.folder));
            else
                replacing = exists(destination);
        }
        // Replacing the folder that holds the item would send the item itself to the Trash.
        if (replacing && holds(destination, item.source)) {
            // Moving /a/x/x into /a is such a case: it clashes with /a/x, the source's own parent.
            result.failures.append(holdsText.arg(PathText::shown(name)));
            ++progress.itemsDone;
            continue;
        }
        // Replace: the item already there goes to the Trash, recorded, so Undo brings it back.
        const auto trashTheOneThere = [&]() {
            // Looked for again at the time of use, since the item may have gone during a long
            // copy. It also makes a second call harmless when a rename ends in EXDEV after the
            // first call has already emptied the place.
            if (!replacing || !exists(destination))
                return true;
            const QString place = trashItem(destination, nullptr, {}, cancel.get());
            if (place.isEmpty())
                return false;
            result.record.trashed.append({destination, place});
            return true;
        };

        if (renames.at(index)) {
            if (!trashTheOneThere()) {
                result.failures.append(thereText.arg(PathText::shown(name)));
                ++progress.itemsDone;
                continue;
            }
            // The name has to be free by now, hence the Trash first. If the rename fails, the
            // replaced item is still in the record.
            const int error = Mover::moveWithoutCopy(item.source, destination);
            if (error == 0)
                result.record.moves.append({item.source, destination});
            else if (error != EXDEV)
                result.failures.append(failureLine(name, error));
            // EXDEV: mounts the check could not tell apart; on across them below.
            if (error != EXDEV) {
                ++progress.itemsDone;
                continue;
            }
        }

        // The copier's count is taken as a running total for the current item, so it is added to
        // what was done before: 300 bytes before and 50 reported make 350, and a cancel goes back
        // to 300.
        const qint64 bytesBefore = progress.bytesDone;
        qint64 copiedBytes = 0;
        Copier::Options options;
        options.cancelled = cancel ? cancel->flag() : nullptr;
        options.progress = [&](qint64 bytes) {
            copiedBytes = bytes;
            progress.bytesDone = bytesBefore + bytes;
            reporter.report(progress, false);
        };
        ItemPlace partial; // in the destination folder, held open: a folder renamed meanwhile gets the copy
        // The copy is complete before the item already there is touched. When an item goes
        // straight to copying, a failed or cancelled copy therefore leaves the old one where it
        // was.
        int error = Copier::copyAside(item.source, destination, options, &partial);
        if (error == 0 && cancelled()) {
            // Finished while the user cancelled: thrown away too.
            Copier::discard(partial);
            error = ECANCELED;
        }
        // Cancelling is not a failure: it adds no line to the list and ends the whole run.
        if (error == ECANCELED) {
            progress.bytesDone = bytesBefore;
            result.cancelled = true;
            break;
        }
        if (error != 0) {
            result.failures.append(failureLine(name, error));
            ++progress.itemsDone;
            continue;
        }
        if (!trashTheOneThere()) {
            // Otherwise the finished copy would stay behind in the destination folder.
            Copier::discard(partial);
            result.failures.append(thereText.arg(PathText::shown(name)));
            ++progress.itemsDone;
            continue;
        }
        // place() gives 0 on success, so this branch is the failure.
        if (const int placed = Copier::place(partial, destination)) {
            result.failures.append(failureLine(name, placed));
            ++progress.itemsDone;
            continue;
        }
        progress.bytesDone = bytesBefore + copiedBytes; // the copy's own count: no second walk of the tree
        // A move across file systems is recorded as a copy plus a trashed source, not under
        // `moves`.
        result.record.copies.append(destination);
        if (isMove) {
            // Across file systems: the source goes to the Trash, never deleted.
            int trashError = 0;
            TreeRemover::Outcome stayed;
            // No cancel flag is passed: the copy is already in place, and stopping now would leave
            // the item in both places.
            const QString place = trashItem(item.source, &trashError, {}, nullptr, &stayed);
            // The copy stays in place and in the record even when its source can't be trashed.
            if (place.isEmpty()) {
                result.failures.append(failureLine(name, trashError));
            } else {
                result.record.trashed.append({item.source, place});
                // The source can reach the Trash only in part; the item then appears both in the
                // record and among the failures.
                if (!stayed.whole())
                    result.failures.append(
                        fileTransferTr("%1 (it is in place, and in the Trash, but some of it stayed where it was: %2)",
                           "Listed after “Couldn't move:”; the values are the item's name and what stayed")
                            .arg(PathText::shown(name), TreeRemover::describe(stayed.left.first(), PathText::encode(item.source))));
            }
        }
        ++progress.itemsDone;
    }
    // Also reached after a cancel, so the last report matches the final state; itemsDone then
    // stays below itemsTotal.
    reporter.report(progress, true);
    return result;
}
