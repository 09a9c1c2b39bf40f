#pragma once

#include "platform/ComputerSearch.h"

#include <QStringList>

#include <atomic>

// Finds the files below a folder whose text holds every word (case- and diacritic-
// insensitive): the tree is walked once (links not followed, skipped folders not entered),
// its folders listed ahead on a few threads of the search pool and taken in the order of one
// walk, and the files it finds are read in parallel on the content readers' pool as the walk
// goes on, each folder's files through the folder opened once; a scan that stops at its limit
// reads in batches and walks no further once enough matched.
// Binaries (a NUL in the first block) are passed over and at most bytesPerFile of each file
// is read. Blocking: run it on a worker; cancellation is checked before each file.
namespace ContentScan {

struct Options {
    QString root;
    QStringList words;                       // as typed
    QString home;                            // for skipsWhenScanning
    int limit = 200;                         // hits kept (the newest)
    bool stopAtLimit = false;                // stop reading once `limit` files matched
    int maxFiles = 100000;                   // files looked at, at most
    qint64 bytesPerFile = 4 * 1024 * 1024;   // read of each file, at most
    const std::atomic_bool *cancelled = nullptr;
};

struct Result {
    QList<ComputerSearch::Hit> hits;   // newest first
    int filesSeen = 0;                 // files the walk found to read
    int filesRead = 0;
    bool cancelled = false;
};

Result run(const Options &options);

// The first `cap` bytes of the regular file at `path` (its bytes; a link is not followed);
// empty for anything else. A FIFO or device is never waited on: the open does not block and
// what was opened is looked at before any read.
QByteArray readStart(const QByteArray &path, qint64 cap);

// Whether `bytes` (the start of a file) holds every folded word; false for binary data.
bool holdsAll(const QByteArray &bytes, const QStringList &foldedWords);

} // namespace ContentScan
