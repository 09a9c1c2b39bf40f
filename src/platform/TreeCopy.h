#pragma once

#include "platform/Copier.h"

#include <QByteArray>

// The work under Copier, on paths as the disk's bytes. A folder's tree is walked on the
// calling thread through open folder descriptors (no link followed) while a few helpers
// copy its files; each file takes one open of each side, a clone or in-kernel copy, and
// owner, attributes, mode and times set through the open copy. A folder gets its mode and
// times once its last entry is in. Progress goes to the caller's function on the calling
// thread only, at most every 0.1 s and once at the end; the cancel is checked per entry
// and per chunk. Blocking; any thread.
namespace TreeCopy {

// Copies `from` (a file, link, pipe or folder tree) to the new name `to`, replacing
// nothing. Returns 0 or the errno of the first failure (ECANCELED), leaving what was
// made for the caller to remove.
int copy(const QByteArray &from, const QByteArray &to, const Copier::Options &options);

// The bytes of the regular files under an open folder, read through folder descriptors
// (no link followed).
qint64 bytesUnder(int folderFd);

// Removes a partial copy: a file, link or whole tree of our own making, folders the copy
// had made read-only included.
void removePartial(const QByteArray &path);

}
