#include "browser/fileops/FileRename.h"

#include "browser/fileops/FileNames.h"
#include "platform/Mover.h"
#include "platform/PathText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <sys/stat.h>

namespace {

// Source to a hidden name, then to the target; when the second step fails the item goes
// back to its name, or, when even that fails, `strandedAt` says where it is.
int renameThroughTemporary(const QString &source, const QString &target, QString *strandedAt)
{
    const QString folder = QFileInfo(source).path();
    const QString temporary = folder + QStringLiteral("/.quendo-rename-")
        + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    if (const int error = Mover::move(source, temporary))
        return error;
    const int error = Mover::move(temporary, target);
    if (error != 0 && Mover::move(temporary, source) != 0)
        *strandedAt = temporary;
    return error;
}

}

RenameResult FileRename::rename(const QString &path, const QString &newName)
{
    RenameResult result;
    const QString name = newName.trimmed();
    const QString clean = QDir::cleanPath(path);
    if (FileNames::nameProblem(name)) {
        result.error = EINVAL;
        return result;
    }
    QString target;
    result.error = Mover::rename(clean, name, &target);
    if (result.error == EEXIST && FileRename::isSameItem(clean, target)) {
        // Only the letter case changes, on a file system that ignores case: through a
        // hidden temporary name in the same folder.
        result.error = renameThroughTemporary(clean, target, &result.strandedAt);
    }
    if (result.error != 0)
        return result;
    result.newPath = target;
    if (target != clean)
        result.record.moves.append({clean, target});
    return result;
}

bool FileRename::isSameItem(const QString &a, const QString &b)
{
    struct stat first;
    struct stat second;
    return QString::compare(a, b, Qt::CaseInsensitive) == 0 && ::lstat(PathText::encode(a).constData(), &first) == 0
        && ::lstat(PathText::encode(b).constData(), &second) == 0 && first.st_dev == second.st_dev
        && first.st_ino == second.st_ino;
}

std::pair<int, int> FileRename::nameStemRange(const QString &name, bool isFolder)
{
    if (isFolder)
        return {0, int(name.size())};
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return {0, int(name.size())};
    return {0, int(dot)};
}
