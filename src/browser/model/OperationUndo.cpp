/*
 * Reverses a recorded operation on disk and words what could not be reversed. undo() runs through
 * the record's lists one after another and collects a Failure for an item instead of stopping at
 * it, with moveBack() serving both moved and trashed items. nothingLeft() looks at the same record
 * without changing the disk, and alertText() works purely on the list that undo() returned.
 * Nothing is remembered between calls.
 */
#include "browser/model/OperationUndo.h"

#include "browser/fileops/FileRename.h"
#include "browser/fileops/FileTrash.h"
#include "platform/Mover.h"
#include "platform/PathText.h"
#include "platform/Trash.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace {

// cleanPath() drops a trailing slash first, since the last section of "/a/b/" would otherwise be
// empty instead of "b".
QString lastComponent(const QString &path)
{
    return QDir::cleanPath(path).section(u'/', -1);
}

bool operationUndoExists(const QString &path)
{
    return !Mover::isFree(path);
}

// Returns nothing on success. The item must still be at move.to and its old place must be free.
std::optional<OperationUndo::Failure> moveBack(const FileMove &move, bool fromTrash)
{
    using Failure = OperationUndo::Failure;
    // Named as the user knew it before the operation: a renamed item by its old name, a
    // trashed one by its own name rather than the Trash's.
    if (!operationUndoExists(move.to))
        return Failure{lastComponent(move.from), Failure::Why::gone, ENOENT};
    if (!Mover::isFree(move.from)) {
        // After "a.txt" became "A.txt" on such a file system, "a.txt" looks occupied, but by the
        // item itself, so that is no obstacle. A trashed item gets no such exception.
        if (fromTrash || !FileRename::isSameItem(move.to, move.from))
            return Failure{lastComponent(move.from), Failure::Why::placeTaken, EEXIST};
        // A change of letter case alone, on a file system that ignores case.
        const RenameResult back = FileRename::rename(move.to, lastComponent(move.from));
        if (back.ok())
            return std::nullopt;
        return Failure{lastComponent(move.from), Failure::Why::failed, back.error};
    }
    // putBack() is given the trashed path alone, so it is used only when the Trash knows an
    // original path for it. Any other item is moved straight to move.from.
    const int error = fromTrash && !Trash::originalPath(move.to).isEmpty() ? Trash::putBack(move.to)
                                                                           : Mover::move(move.to, move.from);
    if (error == 0)
        return std::nullopt;
    // The disk can change between the checks above and the move, so these two errors from the move
    // itself get the same reasons as the checks.
    if (error == EEXIST)
        return Failure{lastComponent(move.from), Failure::Why::placeTaken, error};
    if (error == ENOENT)
        return Failure{lastComponent(move.from), Failure::Why::gone, error};
    return Failure{lastComponent(move.from), Failure::Why::failed, error};
}

// Free functions have no tr() of their own, so the translation context is named here.
QString operationUndoTr(const char *text, const char *comment)
{
    return QCoreApplication::translate("OperationUndo", text, comment);
}

} // namespace

namespace OperationUndo {

// Made folders must come last: they may still hold the copies and moved items that the earlier
// steps take out, and a folder that is not empty is not removed.
QList<Failure> undo(const FileOperationRecord &record)
{
    QList<Failure> failures;
    for (auto it = record.copies.crbegin(); it != record.copies.crend(); ++it) {
        // A copy that is already gone counts as undone and is not reported.
        if (!operationUndoExists(*it))
            continue;
        const Trash::Result trashed = Trash::moveToTrash(*it);
        if (!trashed.ok())
            failures.append({lastComponent(*it), Failure::Why::failed, trashed.error});
    }
    // Last first, so a chain of moves of one item (A to B, then B to C) unwinds.
    for (auto it = record.moves.crbegin(); it != record.moves.crend(); ++it)
        if (const std::optional<Failure> failure = moveBack(*it, false))
            failures.append(*failure);
    for (auto it = record.trashed.crbegin(); it != record.trashed.crend(); ++it)
        if (const std::optional<Failure> failure = moveBack(*it, true))
            failures.append(*failure);
    // Locks come back only after the steps that move items have run.
    for (const QString &path : record.relock)
        FileTrash::lockAgain(path);
    // A folder the operation made is removed only while empty: what was put in it since is
    // the user's, and stays. Never through the Trash, where an empty folder is only litter.
    for (auto it = record.createdFolders.crbegin(); it != record.createdFolders.crend(); ++it) {
        // With AT_REMOVEDIR this acts as rmdir, which itself refuses a folder with content, so
        // there is no gap between testing and removing. A folder already gone counts as done.
        // Going backwards, a folder recorded after its parent (A, then A/B) is removed before it.
        if (::unlinkat(AT_FDCWD, PathText::encode(*it).constData(), AT_REMOVEDIR) == 0 || errno == ENOENT)
            continue;
        // Saved at once, because later calls may overwrite errno.
        const int error = errno;
        // POSIX allows either code for a folder that is not empty; both are stored as ENOTEMPTY.
        if (error == ENOTEMPTY || error == EEXIST)
            failures.append({lastComponent(*it), Failure::Why::notEmpty, ENOTEMPTY});
        else
            failures.append({lastComponent(*it), Failure::Why::failed, error});
    }
    return failures;
}

bool nothingLeft(const FileOperationRecord &record)
{
    const auto there = [](const QString &path) { return operationUndoExists(path); };
    if (std::any_of(record.copies.cbegin(), record.copies.cend(), there)
        || std::any_of(record.createdFolders.cbegin(), record.createdFolders.cend(), there))
        return false;
    // Looks at move.to, the place moveBack() would fetch the item from, not at its old place.
    const auto moved = [](const FileMove &move) { return operationUndoExists(move.to); };
    // An entry in relock alone makes the answer false, as its path is not looked up on disk.
    return std::none_of(record.moves.cbegin(), record.moves.cend(), moved)
        && std::none_of(record.trashed.cbegin(), record.trashed.cend(), moved) && record.relock.isEmpty();
}

// Chooses between three wordings: only kept folders, only taken places, or a mix with a reason for
// each name. For a missing "a" and a blocked "b" the list reads “a”: it is no longer where it was
// put; “b”: something else is in its place.
QString alertText(const QList<Failure> &failures)
{
    // all_of() is true for an empty list, so emptiness is ruled out separately.
    const bool allKept = !failures.isEmpty() && std::all_of(failures.cbegin(), failures.cend(), [](const Failure &f) {
        return f.why == Failure::Why::notEmpty;
    });
    if (allKept) {
        QStringList names;
        for (const Failure &failure : failures)
            names.append(u'“' + PathText::shown(failure.name) + u'”');
        return failures.size() == 1
            ? operationUndoTr("%1 was left where it is because items were put in it since.",
                 "Alert after Undo of a new folder; the value is the folder's name in quotes")
                  .arg(names.first())
            : operationUndoTr("%1 were left where they are because items were put in them since.",
                 "Alert after Undo of new folders; the value is the folders' names in quotes, joined by commas")
                  .arg(names.join(QStringLiteral(", ")));
    }
    // When this holds, the sentence gives the reason once and the parts are bare names.
    const bool allTaken = std::all_of(failures.cbegin(), failures.cend(),
                                      [](const Failure &f) { return f.why == Failure::Why::placeTaken; });
    QStringList parts;
    for (const Failure &failure : failures) {
        if (allTaken) {
            parts.append(PathText::shown(failure.name));
            continue;
        }
        QString reason;
        switch (failure.why) {
        case Failure::Why::placeTaken:
            reason = operationUndoTr("something else is in its place", "Why an item could not be put back by Undo");
            break;
        case Failure::Why::gone:
            reason = operationUndoTr("it is no longer where it was put", "Why an item could not be put back by Undo");
            break;
        case Failure::Why::failed:
            // The one reason taken from errno; strerror() answers in the locale's encoding, hence
            // fromLocal8Bit().
            reason = QString::fromLocal8Bit(std::strerror(failure.error));
            break;
        // Reached only when kept folders are mixed with other failures; a list of kept folders
        // alone has returned above.
        case Failure::Why::notEmpty:
            reason = operationUndoTr("items were put in it since, so it stays", "Why Undo left a folder it had made");
            break;
        }
        parts.append(u'“' + PathText::shown(failure.name) + QStringLiteral("”: ") + reason);
    }
    if (allTaken)
        return operationUndoTr("Some items couldn't be put back because something else is in their place: %1",
                  "Alert after Undo; the value is the names of the items, joined by commas")
            .arg(parts.join(QStringLiteral(", ")));
    return operationUndoTr("Some items couldn't be put back: %1",
              "Alert after Undo; the value is each item's name in quotes with the reason, joined by semicolons")
        .arg(parts.join(QStringLiteral("; ")));
}

}
