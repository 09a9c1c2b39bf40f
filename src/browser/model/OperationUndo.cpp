#include "browser/model/OperationUndo.h"

#include "browser/fileops/FileRename.h"
#include "browser/fileops/FileTrash.h"
#include "platform/Mover.h"
#include "platform/PathText.h"
#include "platform/Trash.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <optional>
#include <unistd.h>

namespace {

QString lastComponent(const QString &path)
{
    return QDir::cleanPath(path).section(u'/', -1);
}

bool exists(const QString &path)
{
    return !Mover::isFree(path);
}

std::optional<OperationUndo::Failure> moveBack(const FileMove &move, bool fromTrash)
{
    using Failure = OperationUndo::Failure;
    if (!exists(move.to))
        return Failure{lastComponent(move.to), Failure::Why::gone, ENOENT};
    if (!Mover::isFree(move.from)) {
        if (fromTrash || !FileRename::isSameItem(move.to, move.from))
            return Failure{lastComponent(move.from), Failure::Why::placeTaken, EEXIST};
        // A change of letter case alone, on a file system that ignores case.
        const RenameResult back = FileRename::rename(move.to, lastComponent(move.from));
        if (back.ok())
            return std::nullopt;
        return Failure{lastComponent(move.from), Failure::Why::failed, back.error};
    }
    const int error = fromTrash && !Trash::originalPath(move.to).isEmpty() ? Trash::putBack(move.to)
                                                                           : Mover::move(move.to, move.from);
    if (error == 0)
        return std::nullopt;
    if (error == EEXIST)
        return Failure{lastComponent(move.from), Failure::Why::placeTaken, error};
    if (error == ENOENT)
        return Failure{lastComponent(move.from), Failure::Why::gone, error};
    return Failure{lastComponent(move.from), Failure::Why::failed, error};
}

// Whether the folder holds nothing; none when it is not there (or not a folder).
std::optional<bool> isEmptyFolder(const QString &path)
{
    DIR *folder = ::opendir(PathText::encode(path).constData());
    if (!folder)
        return errno == ENOENT || errno == ENOTDIR ? std::nullopt : std::optional<bool>(false);
    bool empty = true;
    while (const dirent *entry = ::readdir(folder)) {
        const char *name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        empty = false;
        break;
    }
    ::closedir(folder);
    return empty;
}

QString tr(const char *text, const char *comment)
{
    return QCoreApplication::translate("OperationUndo", text, comment);
}

} // namespace

namespace OperationUndo {

QList<Failure> undo(const FileOperationRecord &record)
{
    QList<Failure> failures;
    for (auto it = record.copies.crbegin(); it != record.copies.crend(); ++it) {
        if (!exists(*it))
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
    for (const QString &path : record.relock)
        FileTrash::lockAgain(path);
    // A folder the operation made is removed while empty, as if never made (never left in
    // the Trash); what was put in it since is the user's, and it stays.
    for (auto it = record.createdFolders.crbegin(); it != record.createdFolders.crend(); ++it) {
        const std::optional<bool> empty = isEmptyFolder(*it);
        if (!empty)
            continue; // gone already
        if (!*empty) {
            failures.append({lastComponent(*it), Failure::Why::notEmpty, ENOTEMPTY});
            continue;
        }
        // rmdir removes only an empty folder, so an item put in it meanwhile keeps it.
        if (::rmdir(PathText::encode(*it).constData()) == 0)
            continue;
        const int error = errno;
        if (error != ENOENT)
            failures.append({lastComponent(*it),
                             error == ENOTEMPTY || error == EEXIST ? Failure::Why::notEmpty : Failure::Why::failed, error});
    }
    return failures;
}

QString alertText(const QList<Failure> &failures)
{
    const bool allKept = !failures.isEmpty() && std::all_of(failures.cbegin(), failures.cend(), [](const Failure &f) {
        return f.why == Failure::Why::notEmpty;
    });
    if (allKept) {
        QStringList names;
        for (const Failure &failure : failures)
            names.append(u'“' + PathText::shown(failure.name) + u'”');
        return failures.size() == 1
            ? tr("%1 was left where it is because items were put in it since.",
                 "Alert after Undo of a new folder; the value is the folder's name in quotes")
                  .arg(names.first())
            : tr("%1 were left where they are because items were put in them since.",
                 "Alert after Undo of new folders; the value is the folders' names in quotes, joined by commas")
                  .arg(names.join(QStringLiteral(", ")));
    }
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
            reason = tr("something else is in its place", "Why an item could not be put back by Undo");
            break;
        case Failure::Why::gone:
            reason = tr("it is no longer where it was put", "Why an item could not be put back by Undo");
            break;
        case Failure::Why::failed:
            reason = QString::fromLocal8Bit(std::strerror(failure.error));
            break;
        case Failure::Why::notEmpty:
            reason = tr("items were put in it since, so it stays", "Why Undo left a folder it had made");
            break;
        }
        parts.append(u'“' + PathText::shown(failure.name) + QStringLiteral("”: ") + reason);
    }
    if (allTaken)
        return tr("Some items couldn't be put back because something else is in their place: %1",
                  "Alert after Undo; the value is the names of the items, joined by commas")
            .arg(parts.join(QStringLiteral(", ")));
    return tr("Some items couldn't be put back: %1",
              "Alert after Undo; the value is each item's name in quotes with the reason, joined by semicolons")
        .arg(parts.join(QStringLiteral("; ")));
}

}
