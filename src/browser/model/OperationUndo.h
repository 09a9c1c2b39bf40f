#pragma once

#include "browser/fileops/FileOperationRecord.h"

#include <QList>
#include <QString>

// Undoes a recorded file operation, the program's one way to: copies that still exist go
// to the Trash (newest first); moved items, then trashed items, go back from where they
// went (last first) while their old place is free (trashed items through the Trash's put
// back); unlocked items are locked again; folders it made are removed while empty. It says
// why each item that could not be put back failed, so the pane can tell the user the real
// reason instead of one guess. Never overwrites anything. Blocking.
namespace OperationUndo {

struct Failure {
    // notEmpty: a folder the operation made holds items added since, so it stays.
    enum class Why : quint8 { gone, placeTaken, failed, notEmpty };
    QString name;  // the item's name
    Why why = Why::failed;
    int error = 0; // errno, for failed
    friend bool operator==(const Failure &, const Failure &) = default;
};

QList<Failure> undo(const FileOperationRecord &record);

// Whether nothing the undo would act on is left: no copy or folder it made, no moved or
// trashed item where it went (all deleted for good since). Blocking.
bool nothingLeft(const FileOperationRecord &record);

// The alert after an undo that left items behind: the fixed text when every item failed
// because its place is taken, else each name with its reason.
QString alertText(const QList<Failure> &failures);

}
