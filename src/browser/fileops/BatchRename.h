#pragma once

#include "browser/fileops/FileOperationRecord.h"
#include "browser/fileops/FileTransfer.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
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
    // Its name, the last part of its path, when taken once: each preview's rows share it.
    QString name = {};
    static BatchRenameItem of(const QString &path, bool isFolder)
    {
        return {path, isFolder, path.mid(path.lastIndexOf(QLatin1Char('/')) + 1)};
    }
};

namespace BatchRename {

// The names a folder lists, as the preview checks new names against them: each name's
// lower-case key is found and placed in a table once, so a keystroke reads only its own new
// names. Copies share one table; any thread.
class ListedNames {
public:
    explicit ListedNames(const QSet<QString> &names);
    bool isEmpty() const;

private:
    struct Table;
    std::shared_ptr<const Table> m_table;
    friend class Preview;
};

// The rows of one set of items as the user types a rule: what depends on the items alone
// (their names' parts, the table of the names they have now) is worked out once, and each
// keystroke writes its rows over those of the keystroke before the previous one, in their
// storage, so the previous keystroke's rows stay unchanged while the next are made. One
// thread at a time.
class Preview {
public:
    Preview(const QList<BatchRenameItem> &items, const ListedNames &listedNames);
    ~Preview();
    Preview(const Preview &) = delete;
    Preview &operator=(const Preview &) = delete;
    // The names the new names are checked against, from the next rows on.
    void setListedNames(const ListedNames &listedNames);
    // One row per item, in order: its new name and why it cannot be used. Touches no file;
    // linear in the number of items. Numbers whose last value would pass the largest 64-bit
    // integer are refused on every row. Unchanged through the next call (which may run on
    // another thread while these are read), valid until the one after it.
    const QList<BatchRenameRow> &rows(const BatchRenameRule &rule);
    const QList<BatchRenameRow> &rows() const; // the last ones made (not during a call)
    // What the last rows come to, counted as they were made.
    struct Summary {
        int changing = 0; // rows that change and have no problem
        int sharing = 0;  // rows refused because another would get the same name
        std::optional<QString> firstProblem;
    };
    const Summary &summary() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// The rows of a Preview made for this rule alone.
QList<BatchRenameRow> rows(const BatchRenameRule &rule, const QList<BatchRenameItem> &items,
                           const ListedNames &listedNames);
QList<BatchRenameRow> rows(const BatchRenameRule &rule, const QList<BatchRenameItem> &items,
                           const QSet<QString> &listedNames);
QList<BatchRenameItem> itemsOf(const QList<FileItem> &items);

// An item a rename (or the undo of one) left under the name the user knew it by, or, when
// that name was taken meanwhile, under a free visible name beside it: never a hidden one.
struct NotRenamed {
    QString name;    // the name the user knew it by, before this rename
    QString wanted;  // the name it was to get
    QString nowName; // where it is now, when not under `name` (empty: gone)
    int error = 0;   // why its rename failed (EEXIST: `wanted` is taken)
    bool heldByAnother = false; // `wanted` is still held by another item of the rename that kept it
    bool keptName() const { return nowName == name; }
    friend bool operator==(const NotRenamed &, const NotRenamed &) = default;
};

struct Outcome {
    int error = 0;          // nothing was renamed, and why (an item gone, the journal not written)
    QList<FileMove> moves;  // the renames that took place, in row order
    QList<NotRenamed> notRenamed; // in row order (those left out by a cancel too, with ECANCELED)
    bool cancelled = false;
    QStringList notRenamedNames() const;
};
// "Two would be called “name”.": the problem of rows that would share a name.
QString duplicateProblem(const QString &newName);

// Renames the rows that change and have no problem. Each item takes its new name in one
// step, in an order where every name another item gives up is free by then; only items
// that trade names in a ring pass through a hidden temporary name. The steps are kept in
// a journal beside the items while they run (BatchRenameJournal), so a killed run is put
// back at the next start. An item gone before the start fails the whole rename with
// nothing renamed; a step that fails later costs only that item, which keeps or gets back
// a name it had. `progress` hears of each step.
// `cancelled` stops it between steps; an item half way through a ring then finishes or
// goes back.
Outcome perform(const QList<BatchRenameRow> &rows,
                const std::function<void(const TransferProgress &)> &progress = {},
                const std::atomic_bool *cancelled = nullptr);
// Undoes a batch rename by the same road: each item from `to` back to `from`. An item that
// cannot be put back is named by the name it had before the undo, and keeps a name it had.
Outcome revert(const QList<FileMove> &moves, const std::function<void(const TransferProgress &)> &progress = {},
               const std::atomic_bool *cancelled = nullptr);

}
