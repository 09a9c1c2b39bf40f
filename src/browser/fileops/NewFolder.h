#pragma once

#include "browser/fileops/FileOperationRecord.h"

#include <QString>

#include <functional>
#include <optional>

struct NewFolderResult {
    int error = 0;  // 0, EEXIST, EACCES …
    QString path;
    FileOperationRecord record; // createdFolders
    bool ok() const { return error == 0; }
};

// Making a new folder.
namespace NewFolder {

// A name's being taken in the folder; none: asked of the disk.
using Taken = std::function<bool(const QString &name)>;

// The localized "untitled folder", numbered while taken in `folder`.
QString suggestedName(const QString &folder, const Taken &isTaken = {});

// Why a typed name cannot be used in `folder` (the name is trimmed first): empty, what
// FileNames::nameFault refuses (a leading "." too; `maxBytes` is the folder's limit), already
// in the folder; none when usable.
std::optional<QString> nameProblem(const QString &typedName, const QString &folder, const Taken &isTaken = {},
                                   int maxBytes = 255);

// Makes the folder (no intermediate folders; never an existing one: EEXIST).
NewFolderResult create(const QString &folder, const QString &typedName);

}
