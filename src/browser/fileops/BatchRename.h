#pragma once

#include "browser/fileops/FileOperationRecord.h"
#include "browser/fileops/FileTransfer.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct FileItem;

enum class BatchRenameMode : quint8 { replace, add, number };
QString batchRenameModeTitle(BatchRenameMode mode);

// How a batch rename names items: replace text in their names, add text before or after
// them, or one name followed by a running number. Every mode works on the part of a
// name before its extension, so each item keeps its extension.
struct BatchRenameRule {
    BatchRenameMode mode = BatchRenameMode::number;
    QString find;
    QString replaceWith;
    QString text;
    bool before = true;
    QString name;
    qint64 start = 1;
    friend bool operator==(const BatchRenameRule &, const BatchRenameRule &) = default;
};

struct BatchRenameRow {
    QString path;
    QString oldName;
    QString newName;
    std::optional<QString> problem;
    bool changes() const { return newName != oldName; }
    friend bool operator==(const BatchRenameRow &, const BatchRenameRow &) = default;
};

// The items of one batch rename and the listed names they are checked against.
struct BatchRenameItem {
    QString path;
    bool isFolder = false;
};

namespace BatchRename {

// One row per item, in order: its new name and why it cannot be used. Touches no file;
// linear in the number of items. Numbers whose last value would pass the largest 64-bit
// integer are refused on every row.
QList<BatchRenameRow> rows(const BatchRenameRule &rule, const QList<BatchRenameItem> &items,
                           const QSet<QString> &listedNames);
QList<BatchRenameItem> itemsOf(const QList<FileItem> &items);

struct Outcome {
    int error = 0;          // of the move out of the way that failed; nothing renamed then
    QList<FileMove> moves;  // the renames that took place
    // The same renames as the steps taken (each item to its hidden temporary name, then to
    // its new name): undone last step first, names can pass back between the items.
    FileOperationRecord record;
};
// "Two would be called “name”.": the problem of rows that would share a name.
QString duplicateProblem(const QString &newName);

// Renames the rows that change and have no problem, in two steps through hidden
// temporary names, so names can pass between the items; a failure in the first step
// puts everything back. `progress` hears of each item as it reaches its new name.
Outcome perform(const QList<BatchRenameRow> &rows,
                const std::function<void(const TransferProgress &)> &progress = {});
// Puts a batch rename back; the names (before the undo) of items that could not be.
QStringList revert(const QList<FileMove> &moves);

}
