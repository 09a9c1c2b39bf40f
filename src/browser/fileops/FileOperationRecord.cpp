#include "browser/fileops/FileOperationRecord.h"

#include "browser/fileops/FileTrash.h"
#include "platform/Mover.h"
#include "platform/PathText.h"
#include "platform/Trash.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QString lastComponent(const QString &path)
{
    return QDir::cleanPath(path).section(QLatin1Char('/'), -1);
}

bool exists(const QString &path)
{
    return !Mover::isFree(path);
}

// Moves `move.to` back to `move.from`; the name of the item when it cannot.
std::optional<QString> moveBack(const FileMove &move, bool fromTrash)
{
    if (!exists(move.to))
        return lastComponent(move.to);
    if (!Mover::isFree(move.from))
        return lastComponent(move.from);
    const int error = fromTrash && !Trash::originalPath(move.to).isEmpty() ? Trash::putBack(move.to)
                                                                           : Mover::move(move.to, move.from);
    if (error != 0)
        return lastComponent(move.from);
    return std::nullopt;
}

}

bool FileOperationRecord::isEmpty() const
{
    return moves.isEmpty() && trashed.isEmpty() && createdFolders.isEmpty() && copies.isEmpty() && relock.isEmpty();
}

void FileOperationRecord::append(const FileOperationRecord &other)
{
    moves += other.moves;
    trashed += other.trashed;
    createdFolders += other.createdFolders;
    copies += other.copies;
    relock += other.relock;
}

QStringList FileOperationRecord::undo() const
{
    QStringList failed;
    for (auto it = copies.crbegin(); it != copies.crend(); ++it) {
        if (!exists(*it))
            continue;
        if (!Trash::moveToTrash(*it).ok())
            failed.append(lastComponent(*it));
    }
    for (const FileMove &move : moves) {
        if (const std::optional<QString> name = moveBack(move, false))
            failed.append(*name);
    }
    for (auto it = trashed.crbegin(); it != trashed.crend(); ++it) {
        if (const std::optional<QString> name = moveBack(*it, true))
            failed.append(*name);
    }
    for (const QString &path : relock)
        FileTrash::lockAgain(path);
    for (const QString &folder : createdFolders)
        ::rmdir(PathText::encode(folder).constData()); // only when empty
    return failed;
}
