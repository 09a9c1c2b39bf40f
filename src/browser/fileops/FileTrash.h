#pragma once

#include "browser/fileops/FileOperationRecord.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

// Why an item could not go to the Trash.
struct TrashRefusal {
    enum class Why : quint8 { locked, folderCantChange, trashCantBeWritten, other };
    Why why = Why::other;
    QString text; // the system's reason, for other
    friend bool operator==(const TrashRefusal &, const TrashRefusal &) = default;
};

struct TrashRefused {
    QString path;
    TrashRefusal refusal;
    friend bool operator==(const TrashRefused &, const TrashRefused &) = default;
};

// The refused items of one Move to Trash, for its notice.
struct TrashTrouble {
    QUuid id;
    QList<TrashRefused> refused;
    QString alertTitle() const;
    QString alertMessage() const;
    // Whether the notice offers a fix: only a locked item can be set right here (there is
    // no other file browser to hand a read-only folder's items to).
    bool canFix() const;
    // The fix button's title; empty when there is no fix.
    QString fixTitle() const;
};

struct TrashOutcome {
    FileOperationRecord record; // trashed: item → its place in the Trash
    QList<TrashRefused> refused;
};

// Moving items to the Trash and putting them back. Blocking.
namespace FileTrash {

// Trashes each path in order; successes go to the record's `trashed`, failures are
// refused with their cause: locked (immutable), folderCantChange (the parent is not
// writable), trashCantBeWritten (the trash folder exists and is not writable), other.
TrashOutcome trash(const QStringList &paths);

// Clears the immutable flag, then trashes; items whose flag cannot be cleared (only the
// administrator may, here) or that fail are listed as failed and locked again.
TrashOutcome unlockAndTrash(const QStringList &paths, QStringList *failed);

// Puts a trashed item back where it came from; never overwrites (EEXIST).
int putBack(const QString &trashedPath);

// True when the item carries the immutable (or append-only) flag.
bool isLocked(const QString &path);
// Sets the immutable flag again (needs the administrator here; failures are ignored).
void lockAgain(const QString &path);

}
