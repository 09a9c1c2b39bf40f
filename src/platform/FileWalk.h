#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <vector>

#include <sys/stat.h>

// A walk of whole trees for scans that look at every file once (Smart Clean's search):
// getdents64 for the names and statx for each file, relative to the open folder, on
// several threads at once, each taking the next waiting folder. Symbolic links are never
// followed, the walk stays on the device of its root and skips hidden entries (a leading
// dot) when asked; folders that cannot be read are passed over. Folders are opened with
// O_NOATIME where the user owns them, so walking never makes anything look opened.
// Blocking; any thread.
namespace FileWalk {

// One folder's files (every regular file; links, devices, pipes and sockets are left out),
// read in one go: their names one after another in `names`, each ended by a NUL.
struct Folder {
    QByteArray path;   // the folder's path as the disk spells it
    int rootIndex = 0; // which of the roots it lies under
    QByteArray names;
    struct Time {
        qint64 seconds = 0;
        quint32 nanoseconds = 0;
        bool known = false;
    };
    struct File {
        qsizetype name = 0; // offset of the name in `names`
        int nameLength = 0;
        quint32 mode = 0;
        quint32 links = 0;
        quint32 owner = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 blocks = 0; // of 512 bytes
        Time accessed, born, changed, modified;
        const char *nameIn(const Folder &folder) const { return folder.names.constData() + name; }
    };
    std::vector<File> files;
};

struct Options {
    bool skipHidden = true;
    int threads = 0; // 0: up to four, as the machine allows
    const std::atomic_bool *cancelled = nullptr; // checked before each folder
};

// Walks each root in turn (a root that is not a folder is passed over) and hands every
// folder holding files to `visit`, from the walking threads: `worker` tells the calling
// thread apart (0 … threads − 1) so results can be gathered without locks. Returns false
// when the walk stopped because `cancelled` turned true.
using Visit = std::function<void(int worker, Folder &&folder)>;
bool walk(const QList<QByteArray> &roots, const Options &options, const Visit &visit);

// How many threads walk() uses for `options`.
int threadCount(const Options &options);

// The statx mask every file is read with: type, mode, owner, links, sizes, blocks, inode
// and the four times.
unsigned statxMask();

}
