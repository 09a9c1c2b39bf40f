/*
 * Proposes a name for a new folder, checks a typed one and makes the folder. Checking and making
 * are separate steps: nameProblem() can give a reason before anything is on the disk, and create()
 * still relies on mkdir() itself, as the name may become taken between the two. Both trim the
 * typed text, so the name checked is the name made.
 */
#include "browser/fileops/NewFolder.h"

#include "browser/fileops/OperationNames.h"

#include "browser/fileops/FileNames.h"
#include "platform/Mover.h"
#include "platform/PathText.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <sys/stat.h>

namespace {

using OperationNames::join;

}

QString NewFolder::suggestedName(const QString &folder, const Taken &isTaken)
{
    //: The name a new folder starts with.
    const QString untitled = QCoreApplication::translate("NewFolder", "untitled folder");
    return isTaken ? FileNames::freeName(folder, untitled, isTaken) : FileNames::freeName(folder, untitled);
}

std::optional<QString> NewFolder::nameProblem(const QString &typedName, const QString &folder, const Taken &isTaken,
                                              int maxBytes)
{
    const QString name = typedName.trimmed();
    if (name.isEmpty())
        return QCoreApplication::translate("NewFolder", "Type a name for the folder.");
    // A new folder is never hidden by its name.
    if (const auto fault = FileNames::nameFault(name, {.maxBytes = maxBytes, .mayHide = false}))
        return FileNames::faultText(*fault);
    // An empty std::function throws when called, so without isTaken the disk is asked.
    if (isTaken ? isTaken(name) : !Mover::isFree(join(folder, name)))
        return QCoreApplication::translate("NewFolder", "“%1” is already in this folder.").arg(PathText::shown(name));
    return std::nullopt;
}

NewFolderResult NewFolder::create(const QString &folder, const QString &typedName)
{
    NewFolderResult result;
    const QString name = typedName.trimmed();
    if (FileNames::nameProblem(name)) {
        result.error = EINVAL;
        return result;
    }
    const QString path = join(folder, name);
    // mkdir() refuses a taken name by itself with EEXIST, so no check goes before it. The umask
    // narrows 0777: 022 leaves 0755.
    if (::mkdir(PathText::encode(path).constData(), 0777) != 0) {
        result.error = errno;
        return result;
    }
    result.path = path;
    result.record.createdFolders.append(path);
    return result;
}
