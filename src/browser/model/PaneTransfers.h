#pragma once

#include "browser/fileops/FileTransfer.h"
#include "browser/fileops/FileTrash.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class DirectoryModel;

// A copy or move waiting behind the pane's running one.
struct QueuedTransfer {
    QUuid id;
    QStringList paths;
    QString folder;
    TransferKind kind = TransferKind::copy;
    bool fromCut = false;
    bool isDrop = false;
    // The line of a waiting request: "Copying “a” to “B”", "Moving 3 items to “B”".
    QString statusText() const;
    friend bool operator==(const QueuedTransfer &, const QueuedTransfer &) = default;
};

// The pane's running transfer, as its status strip shows it.
struct TransferStatus {
    TransferKind kind = TransferKind::copy;
    QString folderName;        // the destination's display name
    TransferProgress progress; // the latest report
    bool toTrash = false;      // a Move to Trash that copies to the home Trash
    bool renaming = false;     // a rename of several items
    bool unpacking = false;    // an archive (its name in progress.currentName) being unpacked
    bool openingCopy = false;  // a file (its name in progress.currentName) taken out of an archive to open
    bool deleting = false;     // items of the Trash deleted for good
    // "Copying “a”", "Moving “a”", "Moving “a” to the Trash", "Renaming “a”", "Unpacking
    // “a.zip”…", "Deleting “a”", "Getting ready to copy…".
    QString statusText() const;
    // "3 of 10" while no bytes are known, else "12 MB of 1 GB"; the bar's fraction (0…1),
    // none while no bytes are known (a spinner then).
    QString countText() const;
    std::optional<double> fraction() const;
    friend bool operator==(const TransferStatus &, const TransferStatus &) = default;
};

// The name-clash question asked before a transfer runs.
struct ClashPrompt {
    QUuid id;
    TransferPlan plan;
    bool fromCut = false;
    QHash<QString, ClashChoice> choices; // by source
    QString keptCopied; // a folder kept in place that a drop copies, as its toast says

    // The clashing items without an answer, in plan order.
    QList<TransferItem> undecided() const;
    // Answers the first undecided item, or all of them; true when none is left.
    bool decide(ClashChoice choice, bool applyToAll);
    friend bool operator==(const ClashPrompt &, const ClashPrompt &) = default;
};

// The pane's side of copying and moving: the one entry every copy or move of a pane goes
// through (Paste, drops, Duplicate, F5/F6, Copy to / Move to the other pane), its queue
// (one transfer at a time per pane, first in first out), the clash question asked before
// anything is touched, the transfer on a worker with progress and Cancel, and its report
// (toast with Undo, alert of failures, reloads). Also Cut, Copy and Paste of files, the
// record of items dragged out of the program's views, and Move to Trash off the main
// thread. One per pane, a child of its model, made on first use (`of`). Main thread.
//
// What a status strip or sheet reads: status() (running transfer, else a Move to Trash
// that copies), waiting(), clashPrompt(); each has a …Changed signal that fires only on a
// real change. Cancel with cancel(); answer the clash with answerClash() or stopClash();
// take a waiting request out with removeQueuedTransfer().
class PaneTransfers : public QObject {
    Q_OBJECT
public:
    static PaneTransfers *of(DirectoryModel *pane);

    std::optional<TransferStatus> status() const;
    const QList<QueuedTransfer> &waiting() const { return m_waiting; }
    const std::optional<ClashPrompt> &clashPrompt() const { return m_clashPrompt; }
    // True while neither a transfer runs nor a clash question is open.
    bool isIdle() const { return !m_transfer && !m_clashPrompt && !m_planning; }
    // The transfer strip of a window of several panes shows this pane's work and asks its
    // clashes while `strip` lives; meanwhile the pane's status bar keeps its usual line and
    // no clash sheet opens. Null: the pane shows its own.
    void setShownInStrip(QObject *strip);
    bool isShownInStrip() const { return !m_strip.isNull(); }
    // True while anything is running, asked or waiting (the pane cannot close).
    bool isBusy() const { return !isIdle() || !m_waiting.isEmpty() || m_trashing || m_works > 0; }

    // ---- The entry ----
    void transfer(const QStringList &paths, const QString &folder, TransferKind kind, bool fromCut = false,
                  bool isDrop = false);
    // A drop of files on `folder` as the view chose it (ItemDrag: the keys held, a drag
    // from another pane, another program's proposal). A move leaves out the folders the
    // desktop keeps in place. False when nothing was handed on.
    bool dropItems(const QStringList &paths, const QString &folder, TransferKind kind, bool fromOtherPane = false);
    // Duplicate: each parent folder's items copied into that folder.
    void duplicate(const QSet<QString> &paths);

    // ---- Clash question ----
    void answerClash(ClashChoice choice, bool applyToAll);
    // Stop: nothing of the plan runs; the next waiting request starts.
    void stopClash();

    // ---- Queue and the running transfer ----
    void startNextQueuedTransfer();
    void removeQueuedTransfer(const QUuid &id);
    void cancel();

    // ---- Clipboard ----
    void cutSelection(const QSet<QString> &paths);
    void copySelection(const QSet<QString> &paths);
    // `folder` empty: the pane's folder. `move`: paste as a move whatever the clipboard says.
    void paste(const QString &folder = {}, bool move = false);
    bool canPaste() const;
    // Esc after a Cut: forgets it; true when there was one.
    bool cancelCut();

    // ---- Move to Trash off the main thread ----
    // Trashes `paths` in order on a worker (a drive without a trash of its own copies to
    // the home Trash, with progress and Cancel), then hands the outcome to `done` on the
    // main thread while the pane exists.
    void trashInBackground(const QStringList &paths, std::function<void(const TrashOutcome &)> done);

    // ---- Other file work off the main thread ----
    // Runs `work` on a worker, shown in the strip as `start` and then as `work` reports
    // through the function it is given (at most ten reports a second reach the strip). The
    // strip's Cancel sets the flag `work` is given, which it reads between items. What
    // `work` returns runs on the main thread while the pane exists.
    using WorkProgress = std::function<void(const TransferProgress &)>;
    using WorkDone = std::function<void(DirectoryModel &)>;
    using Work = std::function<WorkDone(const WorkProgress &, const std::atomic_bool &cancelled)>;
    void runFileWork(const TransferStatus &start, Work work);

    // ---- Work beside the transfers (unpacking) ----
    // The strip shows the earliest such work while no transfer or Move to Trash is shown,
    // and its Cancel sets `cancel`. A status of none ends the work `id`.
    void setSideWork(const QUuid &id, const std::optional<TransferStatus> &status,
                     const std::shared_ptr<TransferCancellation> &cancel = {});

    // ---- The record of items dragged out of the program's views ----
    // Notes paths handed to a drag; cleared at the next mouse press anywhere in the
    // program and when it goes to the background. Never touches the disk on the calling
    // thread: a path is known as handed at once, and as its links resolve once a worker
    // has resolved them. Main thread.
    static void noteDragged(const QStringList &paths);
    static bool areDraggedFromHere(const QStringList &paths);
    static void forgetDragged();
    // True when every path is being dragged from this program and lies in a folder that
    // another pane of the window shows.
    bool isDropFromOtherPane(const QStringList &paths) const;

    // The text of items left out of a plan: "“a” is already in this folder; 2 items are no
    // longer there".
    static QString describeSkipped(const QList<SkippedTransfer> &skipped);

Q_SIGNALS:
    void statusChanged();
    void waitingChanged();
    void clashPromptChanged();
    void shownInStripChanged();

private:
    explicit PaneTransfers(DirectoryModel *pane);
    void setStatus(const std::optional<TransferStatus> &status);
    void setTrashing(const std::optional<TransferStatus> &status);
    void setWorkStatus(const std::optional<TransferStatus> &status);
    void setClashPrompt(const std::optional<ClashPrompt> &prompt);
    // `keptCopied`: a folder kept in place that a drop copies instead of moving it.
    void start(const TransferPlan &plan, const QHash<QString, ClashChoice> &choices, bool fromCut,
               const QString &keptCopied = {});
    // Goes on with a made plan: the clash question, the transfer, or why nothing moves.
    void planned(const TransferPlan &plan, bool fromCut, bool isDrop, const QString &keptCopied);
    void finish(const TransferPlan &plan, const TransferResult &result, bool fromCut, const QString &keptCopied);

    QPointer<DirectoryModel> m_pane;
    std::optional<TransferStatus> m_transfer;
    std::optional<TransferStatus> m_trashStatus;
    std::optional<TransferStatus> m_workStatus; // the latest report of other file work
    int m_works = 0;                            // other file work running
    QList<std::shared_ptr<TransferCancellation>> m_workCancels; // of the file work running
    bool m_trashing = false;
    bool m_planning = false; // a plan being made on a worker
    // What the strip and the status bar show while it is made ("Getting ready to copy…"),
    // and which plan's outcome is awaited: a Cancel meanwhile drops the plan's outcome.
    std::optional<TransferStatus> m_planStatus;
    quint64 m_plan = 0;
    void setPlanStatus(const std::optional<TransferStatus> &status);
    std::shared_ptr<TransferCancellation> m_cancel;
    std::shared_ptr<TransferCancellation> m_trashCancel;
    QList<QueuedTransfer> m_waiting;
    std::optional<ClashPrompt> m_clashPrompt;
    struct SideWork {
        QUuid id;
        TransferStatus status;
        std::shared_ptr<TransferCancellation> cancel;
    };
    QList<SideWork> m_sideWork;
    QPointer<QObject> m_strip;
};
