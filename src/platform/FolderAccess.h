#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <sys/types.h>

// Why a folder cannot be read, told from the permissions the system keeps for it and its
// parents and from who the user is. Nothing is ever changed: no mode, no owner, no
// elevated helper. The facts are read by stat(2) and may block on a hung mount: call
// explain() and probe() off the main thread.
namespace FolderAccess {

// What stat(2) says of one path.
struct PathFacts {
    QString path;
    bool exists = false;
    bool isFolder = false;
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    bool operator==(const PathFacts &) const = default;
};

// Who asks: the user's id and every group the user is in (primary and supplementary).
struct User {
    uid_t uid = 0;
    QList<gid_t> groups;
};

enum class Reason {
    none,          // it opens
    missing,       // nothing (or not a folder) is there: nothing could be granted for it
    parentClosed,  // a folder above it can't be passed through
    otherOwner,    // it belongs to another user whose mode keeps others out
    ownModeClosed, // the user owns it but its mode keeps it closed
    policyRefused, // the mode allows it but the security policy (AppArmor, SELinux) refused
    notAnswering,  // it did not answer within the check's limit
    failed,        // another failure (an I/O error): its text says which
};

// One explained outcome. `facts` are the blocking path's (the folder, or the parent that
// can't be passed through); `ownerName` and `groupName` are the names of its ids, or the
// numbers when the system has no name for them.
struct Finding {
    Reason reason = Reason::none;
    PathFacts facts;
    QString ownerName;
    QString groupName;
    int error = 0; // errno of the failed open or listing
};

// The kind letter and nine permission letters as `ls -ld` shows them ("drwxr-x--T").
QString modeText(mode_t mode, bool isFolder);
// "drwx------ alice staff".
QString lsText(const Finding &finding);

// The explanation from facts alone. `chain` runs from the root down to the folder itself
// (the last entry); `error` is the errno that opening or listing the folder gave (0: it
// opened). Pure: owner and group names are filled in by explain(path, error).
Finding explain(const QList<PathFacts> &chain, const User &user, int error);
// The same from the disk and this process's ids. Blocking.
Finding explain(const QString &path, int error);

// The user's sentence for a finding; empty for `none`.
QString reasonText(const Finding &finding);

// Opens the folder and reads one block of its entries: 0 when that worked, else the
// errno. Blocking (a hung network mount never answers).
int probe(const QByteArray &path);

// This process's ids.
User currentUser();

}
