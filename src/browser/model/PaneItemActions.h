#pragma once

#include "browser/fileops/BatchRename.h"
#include "browser/fileops/TidyPlan.h"
#include "platform/FileItem.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

class DirectoryModel;

// Asks the pane to show the Batch Rename sheet for these items.
struct BatchRenameRequest {
    QUuid id;
    QList<FileItem> items; // in the order the pane shows them
    QString folderName;
    friend bool operator==(const BatchRenameRequest &, const BatchRenameRequest &) = default;
};

// A pane's actions on its items beyond copying and moving: renaming several at once,
// New Folder with Selection, Make Alias and Tidy, each with its toast, alert and Undo. One per
// pane, a child of its model, made on first use (`of`). Main thread.
class PaneItemActions : public QObject {
    Q_OBJECT
public:
    static PaneItemActions *of(DirectoryModel *pane);

    // ---- Rename of several items ----
    // The Rename command: one item is renamed in place, several open Batch Rename.
    void renameSelection(const QSet<QString> &paths);
    const std::optional<BatchRenameRequest> &batchRename() const { return m_batchRename; }
    void setBatchRename(const std::optional<BatchRenameRequest> &request);
    // The names of every item the pane lists in its folder.
    QSet<QString> listedNames() const;
    // The sheet's Rename: closes the sheet, renames, reports; Undo puts every name back.
    void applyBatchRename(const QList<BatchRenameRow> &rows);
    // The Undo of a batch rename: every item back to its earlier name, in the strip.
    void undoBatchRename(const QList<FileMove> &moves);

    // ---- New Folder with Selection ----
    static bool canMakeFolderWithItems(const QSet<QString> &paths);
    void newFolderWithSelection(const QSet<QString> &paths);

    // ---- Make Alias ----
    void makeAlias(const QSet<QString> &paths);

    // ---- Tidy ----
    // Plans Tidy for the pane's listing; when any file would move, the plan waits in
    // tidyPlan() for the sheet and the answer is true.
    bool proposeTidy();
    const std::optional<TidyPlan> &tidyPlan() const { return m_tidyPlan; }
    void setTidyPlan(const std::optional<TidyPlan> &plan);
    // The sheet's Move: clears the plan and carries it out on a worker, then reports.
    void performTidy(const TidyPlan &plan, const TidyOptions &options);

Q_SIGNALS:
    void batchRenameChanged();
    void tidyPlanChanged();

private:
    explicit PaneItemActions(DirectoryModel *pane);
    QPointer<DirectoryModel> m_pane;
    std::optional<BatchRenameRequest> m_batchRename;
    std::optional<TidyPlan> m_tidyPlan;
};
