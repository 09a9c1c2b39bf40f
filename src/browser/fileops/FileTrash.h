#pragma once

#include "browser/fileops/FileOperationRecord.h"
#include "platform/Trash.h"
#include "platform/TreeRemover.h"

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
    // Whether this program may clear the Locked (immutable) flag: only with the
    // administrator's capability here (FileTrash::canUnlock()).
    bool canUnlock = true;
    QString alertTitle() const;
    QString alertMessage() const;
    // Whether the notice offers a fix: only a locked item can be set right here (there is
    // no other file browser to hand a read-only folder's items to), and only while this
    // program may clear the flag.
    bool canFix() const;
    // The fix button's title; empty when there is no fix.
    QString fixTitle() const;
};

// An item whose whole copy went into the Trash (with its info) while parts of it could
// not be removed from its old place.
struct TrashPartlyLeft {
    QString path;
    TreeRemover::Outcome stayed;
    friend bool operator==(const TrashPartlyLeft &, const TrashPartlyLeft &) = default;
};

struct TrashOutcome {
    FileOperationRecord record; // trashed: item → its place in the Trash
    QList<TrashRefused> refused;
    QList<TrashPartlyLeft> partlyLeft;
    bool cancelled = false; // stopped by the user: the items after it were not tried
    // "Some of “a” stayed where it was: locked/b.txt (Permission denied)"; empty when none.
    QString partlyLeftText() const;
};

// Moving items to the Trash and putting them back. Blocking.
namespace FileTrash {

// Trashes each path in order; successes go to the record's `trashed`, failures are
// refused with their cause: locked (immutable), folderCantChange (the parent is not
// writable), trashCantBeWritten (the trash folder exists and is not writable), other
// (an item that must be copied into the Trash but holds a folder that cannot be emptied
// or another file system is refused before anything is copied, and says where).
TrashOutcome trash(const QStringList &paths);
// The same, each item reached as `reach` says (Trash::Reach): links on the way followed or
// not, and the very item and folder a search listed.
TrashOutcome trash(const QStringList &paths, const Trash::Reach &reach);

// Clears the immutable flag, then trashes; items whose flag cannot be cleared (only the
// administrator may, here) or that fail are listed as failed and locked again.
TrashOutcome unlockAndTrash(const QStringList &paths, QStringList *failed);

// Puts a trashed item back where it came from; never overwrites (EEXIST).
int putBack(const QString &trashedPath);

// True when the item carries the immutable (or append-only) flag.
bool isLocked(const QString &path);
// True when this program may clear that flag (it holds CAP_LINUX_IMMUTABLE).
bool canUnlock();
// Sets the immutable flag again (needs the administrator here; failures are ignored).
void lockAgain(const QString &path);

}
