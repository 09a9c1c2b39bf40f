#pragma once

#include "browser/fileops/FileOperationRecord.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

enum class TransferKind : quint8 { copy, move };

// Why an item of a transfer was left out before it started.
enum class TransferSkip : quint8 {
    missing,          // no longer exists
    stillDownloading, // category downloading
    isDestination,    // the item is the destination folder
    insideItself,     // the destination lies inside the item
    alreadyThere,     // a move into the folder the item is already in
};

struct TransferStep {
    QString source;
    QString destination;
    friend bool operator==(const TransferStep &, const TransferStep &) = default;
};

// What copying or moving items into a folder would do. A copy into an item's own folder
// gets Duplicate's free " copy" name; any other taken name is a clash, which the caller
// resolves (skip it, or give it a free name) before running: nothing is ever replaced.
struct TransferPlan {
    TransferKind kind = TransferKind::copy;
    QString folder;
    QList<TransferStep> steps;       // ready to run, in the given order
    QList<TransferStep> clashes;     // destination name taken; not in steps
    QList<std::pair<QString, TransferSkip>> skipped;
    bool isDuplicate = false;        // a copy whose items all lie in the destination folder

    static TransferPlan make(const QStringList &items, const QString &folder, TransferKind kind);

    // Moves every clash into steps under a free name ("x 2.pdf").
    void keepBothForClashes();
};

struct TransferProgress {
    int itemsDone = 0;
    int itemsTotal = 0;
    qint64 bytesDone = 0;  // of the item in work
};

struct TransferFailure {
    QString source;
    int error = 0;
    friend bool operator==(const TransferFailure &, const TransferFailure &) = default;
};

struct TransferOutcome {
    FileOperationRecord record; // moves, or copies (the new paths)
    QList<TransferFailure> failed;
    bool cancelled = false;
};

// Runs a plan's steps in order with Mover (moves) or Copier (copies). A step whose
// destination was taken meanwhile fails with EEXIST. Blocking: run it on a worker;
// `progress` is called on that worker.
namespace FileTransfer {
TransferOutcome run(const TransferPlan &plan, const std::function<void(const TransferProgress &)> &progress = {},
                    const std::atomic_bool *cancelled = nullptr);
}
