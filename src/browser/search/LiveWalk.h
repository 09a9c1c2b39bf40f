#pragma once

#include "platform/ComputerSearch.h"

#include <QStringList>

#include <atomic>

// A bounded breadth-first walk that answers a search by name where the index cannot: while
// it is still building, and in folders it does not hold (drives, network shares). Links are
// never followed, skipped folders (skipsWhenScanning) never entered. It stops at its result
// limit (tested before each folder is listed), its depth, its time budget or cancellation.
// Blocking: run it on a worker.
namespace LiveWalk {

enum class Kinds : quint8 { folders, files, any };

struct Options {
    QString root;
    QStringList words;           // as typed; each must occur in the name (folded)
    Kinds kinds = Kinds::any;
    int limit = 200;
    int greatestDepth = 5;       // folders 0 … greatestDepth − 1 below the root are listed
    double budgetSeconds = 1.5;  // wall-clock time, checked before each folder
    QString home;                // for skipsWhenScanning
    const std::atomic_bool *cancelled = nullptr;
};

struct Result {
    QList<ComputerSearch::Hit> hits;
    int foldersListed = 0;
    bool complete = false;       // the whole tree within the depth was walked
};

Result run(const Options &options);

} // namespace LiveWalk
