#pragma once

#include <QString>
#include <QStringList>

// Folders that stop answering, as a dead network mount does: while one is held, every call
// of the C library that looks at a path at or below it (stat, statx, open, opendir, statfs,
// access, readlink, realpath, extended attributes, inotify watches …), or lists a folder
// opened there,
// waits on a worker until it is released. The program's code and Qt's alike go through
// these calls, so a held folder blocks wherever the real mount would.
// The main thread never waits: its call fails with EIO at once and is noted (mainThreadCalls),
// since a window that touched a dead mount on its main thread would have frozen.
// One set of holds per test program; hold() and release() from the test's main thread.
namespace StalledPaths {

// Holds `folder` (cleaned, absolute) and what lies below it until release().
void hold(const QString &folder);
// Lets every held call go on (each then runs as usual) and holds nothing more.
void release();
// Calls waiting now, and calls that waited in all since the first hold.
int waiting();
int waited();
// What the main thread tried on a held path: "statx /mnt/x/a", … Cleared by hold().
QStringList mainThreadCalls();

// Holds for one scope, released as it goes.
class Hold {
public:
    explicit Hold(const QStringList &folders)
    {
        for (const QString &folder : folders)
            hold(folder);
    }
    ~Hold() { release(); }
    Hold(const Hold &) = delete;
    Hold &operator=(const Hold &) = delete;
};

}
