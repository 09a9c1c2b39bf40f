#pragma once

#include "browser/fileops/FileTransfer.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <atomic>
#include <memory>
#include <optional>

class DirectoryModel;

// The file operations a browser view starts on its pane: renaming in place, drops,
// New Folder and the running copy or move. The pane model does not offer these yet, so
// this adapter carries them out with the file operations layer (never replacing an item:
// a taken name is refused, or a dropped item gets a free name) and reports through the
// pane: undo registration, toasts, alerts and reloads. One per pane, a child of its
// model, made on first use. Main thread; transfers run on the thread pool.
class PaneActions : public QObject {
    Q_OBJECT
public:
    struct RenameOutcome {
        enum class Kind { renamed, problem, unchanged, asksAboutExtension };
        Kind kind = Kind::unchanged;
        QString text; // the new path, or the problem
    };

    // A request to name a new folder in `folder`, shown as a sheet while it is set.
    struct NewFolderRequest {
        QUuid id;
        QString folder;
        QString suggestedName;
        friend bool operator==(const NewFolderRequest &, const NewFolderRequest &) = default;
    };

    // The running copy or move of the pane.
    struct TransferStatus {
        TransferKind kind = TransferKind::copy;
        QString folderName;
        int done = 0;
        int total = 0;
        friend bool operator==(const TransferStatus &, const TransferStatus &) = default;
    };

    static PaneActions *of(DirectoryModel *pane);

    // ---- Rename ----
    // Why the name last typed for the item being renamed was refused.
    std::optional<QString> renameProblem() const { return m_renameProblem; }
    void setRenameProblem(const std::optional<QString> &problem);
    // Why `typed` cannot be the new name of `path`, or none (the name is trimmed first).
    static std::optional<QString> renameNameProblem(const QString &typed, const QString &path);
    // Commits an in-place rename: an unchanged name ends it; a refused name keeps it open
    // with the reason (also as a toast); otherwise the item is renamed (never over another
    // item), with Undo, a toast, the new name selected once the folder is read again.
    RenameOutcome commitRename(const QString &path, const QString &typed);
    // Starts renaming the one selected item; false when there is none.
    bool handleReturnKey();

    // ---- Drops ----
    // Copies or moves `paths` into `folder`: Ctrl copies, Shift moves; otherwise items
    // move when all lie on the folder's file system or `preferMove`, else they are copied.
    // False when nothing was handed on.
    bool dropItems(const QStringList &paths, const QString &folder, bool preferMove,
                   Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // True when `paths` were dragged out of this program and lie in a folder another pane
    // of the window shows.
    bool isDropFromOtherPane(const QStringList &paths) const;
    // Notes paths as dragged from this program.
    static void recordDraggedPaths(const QStringList &paths);
    static bool wasDraggedHere(const QString &path);

    // ---- New folder ----
    std::optional<NewFolderRequest> newFolderRequest() const { return m_newFolderRequest; }
    // Asks for a new folder in the pane's folder (the sheet names it).
    void requestNewFolder();
    void setNewFolderRequest(const std::optional<NewFolderRequest> &request);
    static std::optional<QString> newFolderNameProblem(const QString &typed, const QString &folder);
    void makeNewFolder(const QString &typed, const QString &folder);

    // ---- Cut ----
    // Cancels a pending Cut of this pane; there is none until the clipboard offers Cut.
    bool cancelCut() { return false; }

    // ---- Transfer ----
    std::optional<TransferStatus> transfer() const { return m_transfer; }
    int waitingCount() const { return int(m_waiting.size()); }
    void cancelTransfer();

Q_SIGNALS:
    void renameProblemChanged();
    void newFolderRequestChanged();
    void transferChanged();

private:
    explicit PaneActions(DirectoryModel *pane);
    void startTransfer(const TransferPlan &plan);
    void finishTransfer(const TransferPlan &plan, const TransferOutcome &outcome);
    void setTransfer(const std::optional<TransferStatus> &status);

    QPointer<DirectoryModel> m_pane;
    std::optional<QString> m_renameProblem;
    std::optional<NewFolderRequest> m_newFolderRequest;
    std::optional<TransferStatus> m_transfer;
    std::shared_ptr<std::atomic_bool> m_cancel;
    QList<TransferPlan> m_waiting;
};
