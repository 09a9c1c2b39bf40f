#include "browser/model/OperationUndo.h"

#include "browser/fileops/FileTrash.h"
#include "platform/Mover.h"
#include "platform/PathText.h"
#include "platform/Trash.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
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
    if (!Mover::isFree(move.from))
        return Failure{lastComponent(move.from), Failure::Why::placeTaken, EEXIST};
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
    for (auto it = record.createdFolders.crbegin(); it != record.createdFolders.crend(); ++it)
        ::rmdir(PathText::encode(*it).constData()); // only when empty
    return failures;
}

QString alertText(const QList<Failure> &failures)
{
    const bool allTaken = std::all_of(failures.cbegin(), failures.cend(),
                                      [](const Failure &f) { return f.why == Failure::Why::placeTaken; });
    QStringList parts;
    for (const Failure &failure : failures) {
        if (allTaken) {
            parts.append(failure.name);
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
        }
        parts.append(u'“' + failure.name + QStringLiteral("”: ") + reason);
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
