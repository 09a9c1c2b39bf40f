#pragma once

#include "browser/fileops/FileOperationRecord.h"
#include "platform/TreeRemover.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

enum class TransferKind : quint8 { copy, move };
// "Copy" or "Move": the action's name in Edit › Undo and in notices.
QString transferKindTitle(TransferKind kind);

// One item of a plan: where it goes, and whether that name is taken (on disk, or by an
// earlier item of the same plan).
struct TransferItem {
    QString source;      // cleaned
    QString destination;
    bool clashes = false;
    friend bool operator==(const TransferItem &, const TransferItem &) = default;
};

// An item left out of a plan.
struct SkippedTransfer {
    enum class Reason : quint8 {
        missing,          // nothing at its path
        stillDownloading, // its extension marks a download in progress
        intoItself,       // the folder is the item or lies inside it
        alreadyHere,      // a move into the folder that holds it
    };
    QString name;
    Reason reason = Reason::missing;
    friend bool operator==(const SkippedTransfer &, const SkippedTransfer &) = default;
};

// A copy or move of some items into one folder, decided before anything is touched.
struct TransferPlan {
    TransferKind kind = TransferKind::copy;
    QString folder; // cleaned
    QList<TransferItem> items;
    QList<SkippedTransfer> skipped;

    QList<TransferItem> clashing() const;
    // A copy of at least one item whose items all lie in the folder: reported as Duplicate.
    bool isDuplicateInPlace() const;
    friend bool operator==(const TransferPlan &, const TransferPlan &) = default;
};

enum class ClashChoice : quint8 { keepBoth, replace, skip };

struct TransferProgress {
    int itemsDone = 0;
    int itemsTotal = 0;
    qint64 bytesDone = 0;
    qint64 bytesTotal = 0;
    QString currentName; // empty before the first item
    friend bool operator==(const TransferProgress &, const TransferProgress &) = default;
};

// The flag a running transfer honours: set once by the main thread, read by the worker
// before each item and per chunk of data.
class TransferCancellation {
public:
    void cancel() { m_cancelled.store(true); }
    bool isCancelled() const { return m_cancelled.load(); }
    const std::atomic_bool *flag() const { return &m_cancelled; }

private:
    std::atomic_bool m_cancelled = false;
};

struct TransferResult {
    FileOperationRecord record; // moves, trashed, copies
    QStringList failures;       // "name (reason)", in plan order
    int skippedByChoice = 0;
    bool cancelled = false;
};

// Plans and carries out copies and moves into a folder. Nothing is ever replaced or
// deleted: copies are built under a hidden ".quendo-partial-" name and take their name
// only when whole; Replace builds the new copy first, then moves the old item to the
// Trash, then renames the copy into place, and never takes the place of the folder that
// holds the item (that would send the item itself to the Trash); a move across file
// systems or mounts (a bind mount too) copies, then moves the source to the Trash. A
// copy never crosses into a file system mounted inside the item. Everything that
// happened is recorded for Undo.
namespace FileTransfer {

// Reads the file system only. Checks in order: missing, still downloading, into itself,
// already here (a move; a copy into the item's own folder gets a " copy" name instead).
TransferPlan plan(const QStringList &paths, const QString &folder, TransferKind kind);

using ProgressFunction = std::function<void(const TransferProgress &)>;

// Carries out a plan, one item after the other, with the answers to its clashes (by
// source; no answer skips the item). Progress is reported at each item's start, at most
// every 0.1 s while data is copied, and once at the end, on the calling thread. Blocking:
// run it on a worker. Registers its paths with DriveWork while it runs.
TransferResult perform(const TransferPlan &plan, const QHash<QString, ClashChoice> &choices = {},
                       const std::shared_ptr<TransferCancellation> &cancel = {},
                       const ProgressFunction &progress = {});

// The " copy" name for an item pasted into its own folder, not in `taken`.
QString copyName(const QString &name, const QString &folder, const QSet<QString> &taken = {});
// The first free numbered name for `name` in `folder` ("report 2.pdf"), as Keep Both gives.
QString keepBothName(const QString &name, const QString &folder);

// Moves one item to the Trash; its place there, or empty with `error` set. `stayed`: what
// of an item copied into the Trash could not be removed from its old place.
QString trashItem(const QString &path, int *error = nullptr,
                  const std::function<void(qint64)> &onBytes = {}, const TransferCancellation *cancel = nullptr,
                  TreeRemover::Outcome *stayed = nullptr);

// The bytes of an item: a file's size, or the sum over a folder tree (links count 0).
qint64 byteSize(const QString &path);
// True when both paths are known to lie on one mount of one file system (a bind mount of
// the same file system counts as another volume: a rename to it fails).
bool sameVolume(const QString &a, const QString &b);
// True when `item` is `container` or lies inside it, however either is reached (the
// folders on the way to `item` are compared with `container` by device and inode).
bool holds(const QString &container, const QString &item);

// The failure line of an item: "name (reason)".
QString failureLine(const QString &name, int error);

}
