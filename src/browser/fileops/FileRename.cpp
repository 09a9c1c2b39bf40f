#include "browser/fileops/FileRename.h"

#include "browser/fileops/FileNames.h"
#include "platform/Mover.h"

#include <QDir>

#include <cerrno>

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
    if (result.error != 0)
        return result;
    result.newPath = target;
    if (target != clean)
        result.record.moves.append({clean, target});
    return result;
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
