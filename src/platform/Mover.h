#pragma once

#include "platform/Copier.h"
#include "platform/TreeRemover.h"

#include <QByteArray>
#include <QString>

#include <functional>

class ItemPlace;

// The one way files are moved or renamed: a move never replaces anything. renameat2 with
// RENAME_NOREPLACE; across file systems or mounts (EXDEV) the item is copied with Copier
// (which also refuses a taken name) and then the original removed with TreeRemover under a
// hidden noted name, so a kill meanwhile leaves no half source, but only after a check
// that all of it can be removed, so a move never leaves half a source behind for a reason
// known before it starts; where the file system does not know RENAME_NOREPLACE (EINVAL),
// a file is linked and unlinked and a folder takes the name by first making an empty
// folder there. Never rename(2).
namespace Mover {

struct Report {
    int error = 0;                  // 0: the item is at `to`
    bool acrossFileSystems = false; // it was copied there, then the source removed
    // With an error: what stopped the move before anything was copied (a folder of the
    // source we may not change, a file system mounted inside it). Without: the parts of
    // the source that stayed after the whole copy was in place.
    TreeRemover::Outcome stayed;
};

// Moves `from` to the path `to`. `options`: progress and cancel of the copy across file
// systems; `removal`: how the source is removed after such a copy. Blocking.
Report moveReporting(const QString &from, const QString &to, const Copier::Options &options = {},
                     const TreeRemover::Options &removal = {});

// The same for items reached through their opened folders (ItemPlace): the rename, the
// copy across and the removal all go through those folders' descriptors, so a folder on
// either path swapped meanwhile can only make the move fail.
Report moveAt(const ItemPlace &from, const ItemPlace &to, const Copier::Options &options = {},
              const TreeRemover::Options &removal = {});

// The rename itself, from a name of one open folder to a new name of another, never
// replacing anything (with the fallbacks above where RENAME_NOREPLACE is not known).
int renameAt(int fromFolder, const QByteArray &fromName, int toFolder, const QByteArray &toName, bool isDirectory);

// The same, for callers that need only the errno: 0, EEXIST when `to` is taken, ENOENT
// when `from` is gone, … After a copy across file systems whose source could not be
// removed in full it answers that error, though the item is at `to`.
int move(const QString &from, const QString &to, const Copier::Options &options = {});

// A rename on one mount of one file system, never a copy: EXDEV where a copy would be
// needed (another file system, or a bind mount of the same one), for callers that take
// their own road across.
int moveWithoutCopy(const QString &from, const QString &to);

// Gives the item a new name in its own folder; `newPath` receives the new path.
// EINVAL for a name that is empty, ".", ".." or holds "/".
int rename(const QString &path, const QString &newName, QString *newPath = nullptr);

// True when nothing, not even a broken link, has the path.
bool isFree(const QString &path);

// For tests: runs when a copy across file systems is whole, just before the source is
// removed, with the path the source has then.
void setBeforeRemovingSourceForTests(std::function<void(const QString &source)> hook);

}
