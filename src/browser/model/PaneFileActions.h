#pragma once

#include "browser/fileops/FileOperationRecord.h"
#include "browser/fileops/FileTrash.h"
#include "browser/model/PaneServices.h"
#include "browser/model/PaneTypes.h"
#include "platform/Clock.h"
#include "platform/FileItem.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class DirectoryModel;
class QUndoStack;
struct PaneUndoEntry;

// The file actions one pane carries out itself, with Undo, and what they show: Copy Name
// and Copy Path, Move to Trash with its refusals, Tidy and its report, typed folders,
// Duplicate, folder symbols and colours, adding folders to the saved lists, the model's
// side of an in-place rename, and the toast and alert they raise.
//
// Every change is one step on the window's undo stack (setUndoStack) and the toast that
// reports it offers the same step (PaneUndo). Made and owned by the pane's model, which it
// reads (the shown rows, the selection, the folder) and reloads after a change; main
// thread only. Disk work runs on the program's pools. Toasts last 4 s, 8 s with Undo, on
// Clock::shared(). Each tracked value has a `…Changed()` signal on a real change.
class PaneFileActions : public QObject {
    Q_OBJECT
public:
    explicit PaneFileActions(DirectoryModel &pane);
    ~PaneFileActions() override;

    void setUndoStack(QUndoStack *stack);
    QUndoStack *undoStack() const;

    // ---- Toast and alert ----
    std::optional<PaneToast> toast() const { return m_toast; }
    void showToast(const PaneToast &toast);
    // Shows a toast whose Undo runs `undo` (a change another model registered).
    void showToast(const PaneToast &toast, const std::shared_ptr<PaneUndoEntry> &undo);
    void clearToast();
    // The toast's Undo (or Redo): undoes exactly the change the toast reports.
    void undoFromToast();
    std::optional<QString> alertMessage() const { return m_alertMessage; }
    // `title` heads the alert; empty, the alert reads as a failed action.
    void setAlertMessage(const std::optional<QString> &message, const QString &title = {});
    QString alertTitle() const { return m_alertTitle; }

    // ---- Folder quick actions ----
    // The folders among `paths` (links to folders as their folders), in shown order.
    QStringList folderTargets(const QSet<QString> &paths) const;
    bool canAddToSavedFolders(SavedFolderList list) const;
    void addToSidebar(const QSet<QString> &paths);
    void pinToShelf(const QSet<QString> &paths);
    void addToQuickAccess(const QSet<QString> &paths);
    bool hasLooseFiles() const;
    // Tidy is offered where it is built, never in the Trash (nothing is sorted into
    // folders there).
    bool canTidy() const;
    void tidyFolder();
    // Reports a tidy the file operations carried out: undo, sound, toast, alert, reload.
    void finishTidy(const FileOperationRecord &record, int skipped, const QStringList &notMoved);
    // `paths` without the folders the system keeps in place, saying so in a toast.
    QSet<QString> withoutProtectedFolders(const QSet<QString> &paths);

    // ---- Folder symbols and colours ----
    // The folders among `paths`, in shown order.
    QStringList folderPaths(const QSet<QString> &paths) const;
    std::optional<SymbolPickerRequest> symbolPickerRequest() const { return m_symbolPickerRequest; }
    void setSymbolPickerRequest(const std::optional<SymbolPickerRequest> &request);
    void pickSymbol(const QSet<QString> &paths);
    QStringList foldersWithPickedSymbol(const QSet<QString> &paths) const;
    SharedColour sharedPickedColour(const QSet<QString> &paths) const;
    // Empty symbol / none: back to the automatic symbol / every folder's colour.
    void setFolderSymbol(const QString &symbol, const QStringList &folders);
    void setFolderColour(std::optional<quint32> colour, const QStringList &folders);

    // ---- File actions and Undo ----
    void copyName(const QString &path);
    // One path per line by default; `join` gives another quoting.
    void copyPaths(const QSet<QString> &paths, const std::function<QString(const QStringList &)> &join = {});
    // `paths` in the order the user sees them (rows of folders opened in place included),
    // the rest sorted after them.
    QStringList orderedAsShown(const QSet<QString> &paths) const;
    void moveToTrash(const QSet<QString> &paths);
    std::optional<TrashTrouble> trashTrouble() const { return m_trashTrouble; }
    void setTrashTrouble(const std::optional<TrashTrouble> &trouble);
    // The refused-Trash notice's fix: unlocks and trashes the locked items.
    void trashItems(const TrashTrouble &trouble);
    void createFolderAndOpen(const QString &path);
    void duplicateSelection(const QSet<QString> &paths);
    void registerUndo(const FileOperationRecord &record, const QString &name);
    void undoFileOperation(const FileOperationRecord &record, const QString &name);
    bool hasLastRecord() const { return m_lastRecord.has_value(); }
    bool hasLastSymbolUndo() const { return bool(m_lastSymbolUndo); }

    // ---- Rename (the model's side) ----
    QString renaming() const { return m_renaming; }
    std::optional<QString> renameProblem() const { return m_renameProblem; }
    bool renamesInPane() const { return m_renamesInPane; }
    // Why `item` cannot be renamed (a greyed Rename says it); nothing when it can.
    static std::optional<QString> renameRefusal(const FileItem &item);
    // Starts the in-place rename of `path`, or of the single selected item.
    void startRename(const QString &path = {}, bool inPane = false);
    void endRename();

Q_SIGNALS:
    void toastChanged();
    void alertMessageChanged();
    void symbolPickerRequestChanged();
    void trashTroubleChanged();
    void renamingChanged();
    void renameProblemChanged();

private:
    // Selects, as the listing comes, what an undo put back into the pane's folder.
    void selectPutBack(const FileOperationRecord &record);
    struct LastRecord {
        FileOperationRecord record;
        QString name;
        std::shared_ptr<PaneUndoEntry> entry;
    };
    const PaneServices &services() const;
    void recordTrash(const FileOperationRecord &record);
    void addToSaved(SavedFolderList list, const QSet<QString> &paths);
    void toastSaved(SavedFolderList list, const QStringList &targets, int added);
    void setFolderValues(bool symbol, const QString &symbolValue, std::optional<quint32> colour,
                         const QStringList &folders);
    void registerValuesUndo(bool symbol, const QHash<QString, std::optional<QString>> &previous);

    DirectoryModel &m_pane;
    QPointer<QUndoStack> m_undoStack;
    std::optional<PaneToast> m_toast;
    Clock::Handle m_toastTimer = 0;
    std::shared_ptr<PaneUndoEntry> m_toastUndo; // the change the shown toast reports
    std::optional<QString> m_alertMessage;
    QString m_alertTitle;
    std::optional<SymbolPickerRequest> m_symbolPickerRequest;
    std::optional<TrashTrouble> m_trashTrouble;
    std::optional<LastRecord> m_lastRecord;
    std::shared_ptr<PaneUndoEntry> m_lastSymbolUndo;
    QString m_renaming;
    std::optional<QString> m_renameProblem;
    bool m_renamesInPane = false;
};
