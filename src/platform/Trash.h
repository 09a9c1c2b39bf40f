#pragma once

#include "platform/Copier.h"
#include "platform/ItemPlace.h"
#include "platform/Listing.h"
#include "platform/TreeRemover.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The freedesktop.org Trash: the home trash at $XDG_DATA_HOME/Trash, and for items on
// other devices the trash at the top of their mount ($topdir/.Trash/$uid when that folder
// is a sticky, non-link folder, else $topdir/.Trash-$uid), falling back to the home trash.
// The .trashinfo is written first (O_EXCL, so a name is never reused), then the item is
// moved with Mover; nothing is ever overwritten. An item that must be copied into the
// Trash (its drive has no usable trash) is copied whole before its source is removed, and
// only when all of the source can be removed; a kill meanwhile leaves no info without its
// item. Blocking; any thread.
namespace Trash {

struct Result {
    int error = 0;        // 0, or errno
    QString trashedPath;  // where the item now is (files/<name> in the trash)
    // With an error: what stopped a copy into the Trash before it began (a folder of the
    // item we may not change, a file system mounted inside it). Without: the parts of the
    // item that stayed at its old place after its whole copy went into the Trash (the
    // item is in the Trash all the same, with its info).
    TreeRemover::Outcome stayed;
    bool ok() const { return error == 0; }
};

// How an item to be trashed is reached: which links on the way are followed (a pane's path
// follows them; a search's listing names real paths), and, for a caller that must trash only
// what it listed, the item and its folder it saw (ESTALE when the opened ones differ).
struct Reach {
    ItemPlace::Links links = ItemPlace::Links::followed;
    std::optional<ItemPlace::Identity> item;
    std::optional<ItemPlace::Identity> folder;
};

// `options`: progress and cancel of the copy made when the item must cross to another
// file system (a drive without a usable trash of its own sends items home). Every step —
// the choice of trash and its $topdir, the info, the rename, a copy across and the removal
// after it — goes through the item's folder as opened once (ItemPlace), so a folder on its
// path swapped meanwhile can only make the move fail.
Result moveToTrash(const QString &path, const Copier::Options &options = {});
Result moveToTrash(const QString &path, const Copier::Options &options, const Reach &reach);

// Moves a trashed item back to where it came from (its .trashinfo) and removes the
// .trashinfo. EEXIST when that place is taken again (nothing is overwritten);
// ENOENT when the item or its info is gone. Put back by copying (from another file
// system), parts that could not be removed from the Trash stay there with the info.
int putBack(const QString &trashedPath, const Copier::Options &options = {});

// Deletes a trashed item (or something inside one) for good, its own read-only folders
// included, and then its .trashinfo; the info stays while any of the item does. A path
// that lies in no trash is refused (EINVAL). What stayed, if anything.
TreeRemover::Outcome erase(const QString &trashedPath, const std::atomic_bool *cancelled = nullptr);
// Deletes everything in the trash whose files folder is `filesFolder` for good, info
// files left without their item too. What stayed, if anything.
TreeRemover::Outcome empty(const QString &filesFolder, const std::atomic_bool *cancelled = nullptr);
// Removes the info files of that trash whose item is gone (left so by other programs).
void dropOrphanInfos(const QString &filesFolder);
// The paths of the items in a trash's files folder, by their bytes.
QStringList itemsIn(const QString &filesFolder);

// The files folder of the trash that `path` is, or lies in (home trash, $topdir/.Trash/$uid,
// $topdir/.Trash-$uid); empty when it lies in none. Read from the path alone.
QString filesFolderHolding(const QString &path);
// True when `path` is an item of a trash's files folder itself (one that has an info).
bool isTrashedItem(const QString &path);

// Where `trashedPath` came from, from its .trashinfo; empty when unknown.
QString originalPath(const QString &trashedPath);
// When it was trashed (local time), from its .trashinfo.
QDateTime deletionDate(const QString &trashedPath);

// The home trash folder ($XDG_DATA_HOME/Trash).
QString homeTrash();
// True when `path` lies inside any freedesktop Trash: the home trash, or a
// "$topdir/.Trash/$uid" or "$topdir/.Trash-$uid" of this user. Reads nothing from the disk.
bool isInside(const QString &path);
// The trash folder an item at `path` goes to (without creating it).
QString trashFor(const QString &path);
// True when trashing the item means copying it: its trash lies on another file system or
// mount (a drive without a usable trash of its own sends items to the home trash).
bool needsCopy(const QString &path);

// ---- Every trash of this user ----

// Reads the drives whose trashes are listed from `mountInfoPath` (the format of
// /proc/self/mountinfo) from now on; empty: the system's table again. Tests give a fixture.
void useMountTable(const QString &mountInfoPath);
// The tops of the mounted drives whose trashes count: the table's local file systems (no
// pseudo file system but a user's memory drive, no network share: a share that stopped
// answering would hold the Trash's listing), leaving out a drive whose work is stalled; and
// any other memory drive while this user's trash exists on it (an item trashed there).
QStringList driveTops();
// The home trash's files folder ($XDG_DATA_HOME/Trash/files).
QString homeFilesFolder();
// True when `text` names the Trash itself as this desktop's other programs hand it over or a
// user types it: "trash:", "trash:/" or "trash:///" (any case). An item inside it is not.
bool namesTrash(QStringView text);
// The files folders of every trash of this user that exists: the home trash's first (listed
// even while it does not exist yet), then for each drive top its $top/.Trash/$uid (only while
// $top/.Trash is a sticky folder and not a link, and $uid in it is this user's folder and not
// a link) and its $top/.Trash-$uid (this user's folder, not a link). Each once. Reads the disk.
QStringList filesFolders(const QStringList &driveTops);
// Every trash listed as one: the home trash's files folder (its error is the listing's, but
// for a home trash not made yet), then the items of each other trash's files folder. Each
// item with an info has `added` set to when it was trashed and `trashOrigin` to where it
// was. Blocking.
Listing::Result listEvery(const QStringList &driveTops);
// A folder listed as a pane shows it: the home trash's files folder is every trash (listEvery
// of the mounted drives), any other folder just itself. Blocking.
Listing::Result listAsShown(const QString &folder);
// The folders the Trash follows after that listing: the files folders it went through
// (filesFolders'), then for each drive with no trash of this user yet the deepest folder there
// of the way to where one is made. Empty before a listing. Memory only.
QStringList listedFilesFolders();

}
