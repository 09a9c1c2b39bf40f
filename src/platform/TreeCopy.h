#pragma once

#include "platform/Copier.h"
#include "platform/TreeRemover.h"

#include <QByteArray>

#include <sys/types.h>

// The work under Copier, on paths as the disk's bytes. A folder's tree is walked on the
// calling thread through open folder descriptors (no link followed) while a few helpers
// copy its files; each file takes one open of each side, a clone or in-kernel copy, and
// owner, attributes, mode and times set through the open copy. A folder gets its mode and
// times once its last entry is in. Progress goes to the caller's function on the calling
// thread only, at most every 0.1 s and once at the end; the cancel is checked per entry
// and per chunk. Blocking; any thread.
namespace TreeCopy {

// Copies `from` (a file, link, pipe or folder tree) to the new name `to`, replacing
// nothing. Returns 0 or the errno of the first failure (ECANCELED; a file system mounted
// inside the tree is not crossed: TreeRemover::kOtherFileSystem), leaving what was made
// for the caller to remove. A file's copy ends at the size it had when opened; one whose
// data ends before that, while the file still claims it, fails (EIO): a short copy never
// passes for a whole one.
int copy(const QByteArray &from, const QByteArray &to, const Copier::Options &options);
// The same from the name `fromName` of an open folder to the new name `toName` of another:
// nothing on either folder's path is looked up again.
int copyAt(int fromFolder, const QByteArray &fromName, int toFolder, const QByteArray &toName,
           const Copier::Options &options);

// The bytes of the regular files under an open folder, read through folder descriptors
// (no link followed, no other file system mounted inside entered).
qint64 bytesUnder(int folderFd);

// Removes a partial copy: a file, link or whole tree of our own making, folders the copy
// had made read-only included (through TreeRemover). What stayed, if anything.
TreeRemover::Outcome removePartial(const QByteArray &path);

// The in-kernel copies the data goes through before plain reads and writes. Tests hand
// in ones that stop short, as some file systems' do; nullptr: the real ones.
struct KernelCopies {
    ssize_t (*range)(int in, int out, size_t length); // copy_file_range at both offsets
    ssize_t (*send)(int out, int in, size_t length);  // sendfile at the input's offset
    int (*clone)(int out, int in);                    // FICLONE
};
void setKernelCopies(const KernelCopies *copies);

}
