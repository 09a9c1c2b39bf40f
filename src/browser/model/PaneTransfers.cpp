/*
 * Carries out a pane's copies, moves, duplicates, pastes and drops, and reports them, together
 * with trashing and other file work, as one status for the strip. A transfer is planned on a
 * worker, may stop at a clash prompt, is performed on a worker and ends in finish(), which records
 * the undo, shows the toast and reloads panes. One transfer is planned, asked about or performed
 * at a time; later ones wait in a queue that each ending moves on. Members are touched on the main
 * thread alone: workers get copies and post their results through the application object, where a
 * QPointer tells whether the pane's object still lives.
 */
#include "browser/model/PaneTransfers.h"

#include "browser/fileops/FileClipboard.h"
#include "browser/fileops/OperationNames.h"
#include "browser/fileops/TrashProgress.h"
#include "browser/model/DirectoryModel.h"
#include "platform/ByteCountText.h"
#include "platform/UserDirs.h"
#include "platform/WorkerPools.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>

#include <algorithm>
#include <chrono>

namespace {

// Reports of file work reach the strip at most ten times a second: a rename of thousands
// of items would otherwise flood the main thread.
constexpr auto kWorkReportInterval = std::chrono::milliseconds(100);

// The free functions here translate in the context that tr() uses inside the class, so both find
// their texts in one place.
QString paneTransfersTr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("PaneTransfers", text, comment);
}

// "1 item" / "3 items": the singular text for one, the plural with the count otherwise.
QString counted(qint64 count, const char *one, const char *many, const char *comment = nullptr)
{
    // A count of 0 takes the plural text, as "0 items"; the singular text holds no placeholder.
    if (count == 1)
        return paneTransfersTr(one, comment);
    return paneTransfersTr(many, comment).arg(QLocale().toString(count));
}

using OperationNames::nameOf;
using OperationNames::parentOf;
using OperationNames::quoted;

// A path without a last name, such as the root, is shown as the whole path, so the texts have no
// empty gap.
QString paneTransfersDisplayName(const QString &folder)
{
    const QString name = nameOf(folder);
    return name.isEmpty() ? folder : name;
}

// The program's one byte formatter, so the strip, the status bar and the item sizes agree.
QString byteText(qint64 bytes)
{
    return ByteCountText::sizeText(bytes);
}

// Follows links on the disk, so it may block and belongs on a worker. canonicalFilePath() gives an
// empty string for a path that doesn't exist; the cleaned path then stands in for it.
QString paneTransfersResolved(const QString &path)
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    const QString canonical = QFileInfo(clean).canonicalFilePath();
    return canonical.isEmpty() ? clean : canonical;
}

// The path as written, made absolute and clean: never touches the disk.
QString paneTransfersCleaned(const QString &path)
{
    return QDir::cleanPath(QDir(path).absolutePath());
}

// Paths the program's own views handed to a drag since the last mouse press, each as handed
// and, once a worker resolved its links, as resolved. Main thread.
QSet<QString> &draggedPaths()
{
    static QSet<QString> paths;
    return paths;
}

// Grows at each clearing of the record: a resolution asked before it is not added after.
quint64 &draggedGeneration()
{
    static quint64 generation = 0;
    return generation;
}

// Empties the dragged record at any mouse press in the program and when it goes to the
// background, so a later drag of the same file from another program is never taken for
// a drag between panes.
class DragRecordClearer : public QObject {
public:
    // Called at every noted drag, so it must do its work once: the static pointer makes later
    // calls return at once. Without a QGuiApplication there is nothing to watch, and a later call
    // tries again.
    static void install()
    {
        static DragRecordClearer *clearer = nullptr;
        auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
        if (clearer || !app)
            return;
        clearer = new DragRecordClearer;
        clearer->setParent(app);
        // A filter on the application object sees the events of every object in the main thread,
        // so no window has to register itself.
        app->installEventFilter(clearer);
        QObject::connect(app, &QGuiApplication::applicationStateChanged, clearer, [](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive)
                PaneTransfers::forgetDragged();
        });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // One press reaches the window first and then the objects inside it; looking at windows
        // alone clears the record once per press. The event goes on to its receiver in any case.
        if (event->type() == QEvent::MouseButtonPress && watched && watched->isWindowType())
            PaneTransfers::forgetDragged();
        return QObject::eventFilter(watched, event);
    }
};

}

// ---- Values ----

QString QueuedTransfer::statusText() const
{
    const QString folderName = quoted(paneTransfersDisplayName(folder));
    if (paths.size() == 1) {
        // Both values go in with one arg() call, which replaces the two places in a single pass:
        // an item whose name holds "%2" is shown as it is. Two chained calls would put the folder
        // into the name.
        return (kind == TransferKind::copy ? paneTransfersTr("Copying %1 to %2", "A copy waiting its turn; the values are the item and the folder")
                                           : paneTransfersTr("Moving %1 to %2", "A move waiting its turn; the values are the item and the folder"))
            .arg(quoted(nameOf(paths.first())), folderName);
    }
    return (kind == TransferKind::copy
                ? paneTransfersTr("Copying %1 items to %2", "A copy of several items waiting its turn; the values are how many and the folder")
                : paneTransfersTr("Moving %1 items to %2", "A move of several items waiting its turn; the values are how many and the folder"))
        .arg(QLocale().toString(paths.size()), folderName);
}

// Several flags can be set along with `kind`, so the order of the tests decides the text: deleting
// first, then the texts without a name, then the special kinds of work, and plain copying or
// moving last.
QString TransferStatus::statusText() const
{
    if (deleting)
        return progress.currentName.isEmpty()
            ? paneTransfersTr("Getting ready to delete…", "Status bar while items of the Trash are about to be deleted for good")
            : paneTransfersTr("Deleting %1", "Status bar while an item of the Trash is deleted for good; the value is its name")
                  .arg(quoted(progress.currentName));
    // An empty name means that no item has been reported yet. Unpacking, opening and trashing also
    // pass here before their first name and get the text of their `kind`; a rename has its own
    // text just below.
    if (progress.currentName.isEmpty() && !renaming)
        return kind == TransferKind::copy ? paneTransfersTr("Getting ready to copy…", "Status bar while a copy starts")
                                          : paneTransfersTr("Getting ready to move…", "Status bar while a move starts");
    if (renaming && progress.currentName.isEmpty())
        return paneTransfersTr("Getting ready to rename…", "Status bar while a rename of several items starts");
    if (unpacking)
        return paneTransfersTr("Unpacking %1…", "Status bar while an archive is unpacked; the value is its name")
            .arg(quoted(progress.currentName));
    if (openingCopy)
        return paneTransfersTr("Opening %1…", "Status bar while a file is taken out of an archive to open it; the value is its name")
            .arg(quoted(progress.currentName));
    if (renaming)
        return paneTransfersTr("Renaming %1", "Status bar while several items are renamed; the value is the item's new name")
            .arg(quoted(progress.currentName));
    if (toTrash)
        return paneTransfersTr("Moving %1 to the Trash", "Status bar while an item is copied to the Trash; the value is its name")
            .arg(quoted(progress.currentName));
    return (kind == TransferKind::copy ? paneTransfersTr("Copying %1", "Status bar while a copy runs; the value is the item being copied")
                                       : paneTransfersTr("Moving %1", "Status bar while a move runs; the value is the item being moved"))
        .arg(quoted(progress.currentName));
}

// Counts in bytes once a total is known, otherwise in items: with bytesTotal 0, itemsDone 3 and
// itemsTotal 12 it gives "3 of 12".
QString TransferStatus::countText() const
{
    if (progress.bytesTotal < 1)
        return paneTransfersTr("%1 of %2", "Items done of all items while a transfer runs")
            .arg(QLocale().toString(progress.itemsDone), QLocale().toString(progress.itemsTotal));
    return paneTransfersTr("%1 of %2", "Bytes done of all bytes while a transfer runs")
        .arg(byteText(progress.bytesDone), byteText(progress.bytesTotal));
}

// None while no byte total is known, which also keeps the division from a zero total. 50 of 200
// bytes gives 0.25; a file that grew while it was copied, 250 of 200, is held at 1.0.
std::optional<double> TransferStatus::fraction() const
{
    if (progress.bytesTotal < 1)
        return std::nullopt;
    return std::min(1.0, double(progress.bytesDone) / double(progress.bytesTotal));
}

// The clashing items without an answer, in the plan's order. Answers are kept by source path, so
// an item counts as decided as soon as its source is a key in `choices`.
QList<TransferItem> ClashPrompt::undecided() const
{
    QList<TransferItem> open;
    for (const TransferItem &item : plan.items)
        if (item.clashes && !choices.contains(item.source))
            open.append(item);
    return open;
}

// Records an answer for the first open item, or for all open ones, and returns true when none is
// left open. With clashes A, B and C, an answer for one settles A and returns false; a second one
// with applyToAll settles B and C and returns true. Answers given before are not overwritten.
bool ClashPrompt::decide(ClashChoice choice, bool applyToAll)
{
    const QList<TransferItem> open = undecided();
    if (open.isEmpty())
        return true;
    for (const TransferItem &item : open) {
        choices.insert(item.source, choice);
        if (!applyToAll)
            break;
    }
    return undecided().isEmpty();
}

// ---- The pane's transfers ----

PaneTransfers::PaneTransfers(DirectoryModel *pane)
    : QObject(pane)
    , m_pane(pane)
{
    // of() finds the pane's object by this name; under another name each call would make a new
    // one, with its own queue and status.
    setObjectName(QStringLiteral("PaneTransfers"));
}

// One object for each pane, made at the first request and owned by the pane as its child, so it
// goes when the pane goes. The search is kept to direct children, so an object deeper in the tree
// is not taken for it.
PaneTransfers *PaneTransfers::of(DirectoryModel *pane)
{
    if (!pane)
        return nullptr;
    if (auto *existing = pane->findChild<PaneTransfers *>(QStringLiteral("PaneTransfers"), Qt::FindDirectChildrenOnly))
        return existing;
    return new PaneTransfers(pane);
}

// The strip has room for one piece of work, so the first one present in this order is shown.
// cancel() walks the same order, so that Cancel stops what the strip shows: a change to one needs
// the same change in the other.
std::optional<TransferStatus> PaneTransfers::status() const
{
    if (m_transfer)
        return m_transfer;
    if (m_planStatus)
        return m_planStatus;
    if (m_trashStatus)
        return m_trashStatus;
    if (m_workStatus)
        return m_workStatus;
    if (!m_sideWork.isEmpty())
        return m_sideWork.first().status;
    return std::nullopt;
}

// The signal tells of a change in what status() returns, not in this member. The setters below
// follow the same pattern: progress of the Trash, for instance, is stored while a transfer hides
// it, but announces nothing. A set m_transfer also holds back the queue.
void PaneTransfers::setStatus(const std::optional<TransferStatus> &status)
{
    if (m_transfer == status)
        return;
    const auto before = this->status();
    m_transfer = status;
    if (before != this->status())
        Q_EMIT statusChanged();
}

void PaneTransfers::setTrashing(const std::optional<TransferStatus> &status)
{
    if (m_trashStatus == status)
        return;
    // The parameter hides the method of the same name, hence `this->`.
    const auto before = this->status();
    m_trashStatus = status;
    if (before != this->status())
        Q_EMIT statusChanged();
}

void PaneTransfers::setWorkStatus(const std::optional<TransferStatus> &status)
{
    if (m_workStatus == status)
        return;
    const auto before = this->status();
    m_workStatus = status;
    if (before != this->status())
        Q_EMIT statusChanged();
}

void PaneTransfers::setShownInStrip(QObject *strip)
{
    if (m_strip == strip)
        return;
    // The strip left behind must be let go: its destruction later would otherwise clear m_strip
    // although another strip is shown by then.
    if (m_strip)
        disconnect(m_strip, &QObject::destroyed, this, nullptr);
    m_strip = strip;
    // A strip that is destroyed without being unset counts as taken away, and whoever listens is
    // told the same way.
    if (strip)
        connect(strip, &QObject::destroyed, this, [this] {
            m_strip = nullptr;
            Q_EMIT shownInStripChanged();
        });
    Q_EMIT shownInStripChanged();
}

// A prompt that is set holds back the queue. Clearing it does not move the queue on: the caller
// does that, by starting the transfer as answerClash() does or by asking for the next one as
// stopClash() does.
void PaneTransfers::setClashPrompt(const std::optional<ClashPrompt> &prompt)
{
    if (m_clashPrompt == prompt)
        return;
    m_clashPrompt = prompt;
    Q_EMIT clashPromptChanged();
}

void PaneTransfers::transfer(const QStringList &paths, const QString &folder, TransferKind kind, bool fromCut,
                             bool isDrop)
{
    if (!m_pane || paths.isEmpty())
        return;
    // Any of the three stages keeps the pane busy: performing, asking about clashes, or planning.
    // The request then waits with all its arguments and goes through this method again when its
    // turn comes.
    if (m_transfer || m_clashPrompt || m_planning) {
        m_waiting.append({QUuid::createUuid(), paths, QDir::cleanPath(folder), kind, fromCut, isDrop});
        Q_EMIT waitingChanged();
        return;
    }
    // A plan looks at every item and its place on the disk (a drive that just died would
    // hold the look for good): always on a worker, in the destination drive's share, the
    // pane taking more in its queue meanwhile.
    // Shown at once, with Cancel, however long the look takes.
    m_planning = true;
    // The number of this look. cancel() raises m_plan, so a result that comes in with an older
    // number is recognised and dropped: asked as 7, cancelled to 8, the result for 7 changes
    // nothing.
    const quint64 awaited = ++m_plan;
    TransferStatus getting;
    getting.kind = kind;
    getting.folderName = paneTransfersDisplayName(folder);
    getting.progress.itemsTotal = int(paths.size());
    setPlanStatus(getting);
    const QPointer<PaneTransfers> self(this);
    WorkerPools::start(WorkerPools::Pool::Transfers, folder, [self, paths, folder, kind, fromCut, isDrop, awaited] {
        // Runs on the worker with copies of the arguments; `self` is only handed on here and is
        // first looked into on the main thread.
        TransferPlan plan = FileTransfer::plan(paths, folder, kind);
        // A drop copies a folder the desktop keeps in place, where a move was meant: its
        // toast says why.
        QString keptCopied;
        if (isDrop && kind == TransferKind::copy) {
            const QStringList kept = UserDirs::keptInPlace();
            // The first such folder is enough, as the toast has one line for it. The path is
            // cleaned for the comparison, so a trailing slash does not hide a match.
            const auto found = std::find_if(paths.cbegin(), paths.cend(),
                                            [&kept](const QString &path) { return kept.contains(QDir::cleanPath(path)); });
            if (found != paths.cend())
                keptCopied = QDir::cleanPath(*found);
        }
        // Posted to the application object rather than to `self`, which may be destroyed at any
        // time while the worker runs; the application object's thread is where `self` can be
        // tested.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, plan = std::move(plan), fromCut, isDrop, awaited, keptCopied] {
                if (!self || self->m_plan != awaited)
                    return; // gone, or cancelled while it was made
                // Must be cleared before the two calls below: while it is set,
                // startNextQueuedTransfer() starts nothing.
                self->m_planning = false;
                self->setPlanStatus(std::nullopt);
                self->planned(plan, fromCut, isDrop, keptCopied);
                // Does nothing when planned() began the transfer or asked about clashes, as either
                // holds the queue. It matters when the plan had nothing to do: the next one
                // waiting then gets its turn.
                self->startNextQueuedTransfer();
            },
            Qt::QueuedConnection);
    });
}

// A plan with items either asks about its clashes or starts at once; what it skipped is then told
// in the toast of finish(). A plan without items ends here, and its reasons are shown as an alert.
void PaneTransfers::planned(const TransferPlan &plan, bool fromCut, bool isDrop, const QString &keptCopied)
{
    if (!m_pane)
        return;
    if (!plan.items.isEmpty()) {
        if (!plan.clashing().isEmpty())
            setClashPrompt(ClashPrompt{QUuid::createUuid(), plan, fromCut, {}, keptCopied});
        else
            start(plan, {}, fromCut, keptCopied);
        return;
    }
    QList<SkippedTransfer> reasons = plan.skipped;
    if (isDrop) {
        // A drop on the folder that holds the items, or into themselves, says nothing.
        reasons.removeIf([](const SkippedTransfer &skipped) {
            return skipped.reason != SkippedTransfer::Reason::missing
                && skipped.reason != SkippedTransfer::Reason::stillDownloading;
        });
    }
    if (!reasons.isEmpty())
        m_pane->actions().setAlertMessage(describeSkipped(reasons));
}

// Returns whether anything was handed on to transfer(), which may just have queued it; it says
// nothing about the outcome. Protected folders are taken out of a move but stay in a copy, since a
// copy leaves the original where it is.
bool PaneTransfers::dropItems(const QStringList &paths, const QString &folder, TransferKind kind, bool fromOtherPane)
{
    Q_UNUSED(fromOtherPane)
    if (!m_pane || paths.isEmpty())
        return false;
    QStringList items = paths;
    if (kind == TransferKind::move) {
        // The answer is a set and has no order, so it serves to filter the list, which keeps the
        // order of the drop.
        const QSet<QString> kept = m_pane->actions().withoutProtectedFolders(QSet<QString>(paths.begin(), paths.end()));
        items.removeIf([&kept](const QString &path) { return !kept.contains(path); });
    }
    if (items.isEmpty())
        return false;
    transfer(items, folder, kind, false, true);
    return true;
}

// Each item is copied into the folder that holds it, with one transfer for each parent folder.
// Items /a/x, /b/y and /a/z give x and z to /a, then y to /b; the first is planned at once and the
// second waits in the queue.
void PaneTransfers::duplicate(const QSet<QString> &paths)
{
    if (!m_pane || paths.isEmpty())
        return;
    // A QHash has no order of its own; this list keeps the folders in the order they were first
    // met.
    QStringList folders;
    QHash<QString, QStringList> byFolder;
    for (const QString &path : m_pane->actions().orderedAsShown(paths)) {
        const QString parent = parentOf(path);
        if (!byFolder.contains(parent))
            folders.append(parent);
        byFolder[parent].append(path);
    }
    for (const QString &folder : std::as_const(folders))
        transfer(byFolder.value(folder), folder, TransferKind::copy);
}

void PaneTransfers::answerClash(ClashChoice choice, bool applyToAll)
{
    if (!m_clashPrompt)
        return;
    // Worked on as a copy: setClashPrompt() compares with the stored prompt and would announce
    // nothing if that had been changed in place, and the plan is still needed after the stored
    // prompt is cleared.
    ClashPrompt prompt = *m_clashPrompt;
    if (prompt.decide(choice, applyToAll)) {
        setClashPrompt(std::nullopt);
        start(prompt.plan, prompt.choices, prompt.fromCut, prompt.keptCopied);
    } else {
        setClashPrompt(prompt);
    }
}

// Drops the whole transfer, including the answers already given; nothing has been placed yet at
// this stage.
void PaneTransfers::stopClash()
{
    setClashPrompt(std::nullopt);
    startNextQueuedTransfer();
}

void PaneTransfers::startNextQueuedTransfer()
{
    // Usually one round: transfer() sets m_planning, which ends the loop. An entry it turns away
    // at once, such as one without paths, sets nothing, and the next one is tried.
    while (!m_transfer && !m_clashPrompt && !m_planning && !m_waiting.isEmpty()) {
        const QueuedTransfer next = m_waiting.takeFirst();
        Q_EMIT waitingChanged();
        transfer(next.paths, next.folder, next.kind, next.fromCut, next.isDrop);
    }
}

// Reaches only transfers still waiting; one being planned or performed has left the queue and is
// stopped with cancel(). An unknown id changes nothing and announces nothing.
void PaneTransfers::removeQueuedTransfer(const QUuid &id)
{
    const qsizetype removed = m_waiting.removeIf([&id](const QueuedTransfer &queued) { return queued.id == id; });
    if (removed > 0)
        Q_EMIT waitingChanged();
}

void PaneTransfers::setPlanStatus(const std::optional<TransferStatus> &status)
{
    const auto before = this->status();
    m_planStatus = status;
    if (before != this->status())
        Q_EMIT statusChanged();
}

// Stops the work that status() shows. A cancellation object is only a request: the worker sees it
// and ends, and its final call clears the status, so the strip keeps the work until then. A plan
// is the exception and is given up here at once.
void PaneTransfers::cancel()
{
    if (m_cancel)
        m_cancel->cancel();
    else if (m_planning) {
        // The look may be stuck on a drive that doesn't answer: its outcome is dropped, and
        // the pane goes on with what it has waiting.
        ++m_plan;
        // The dropped result returns before it resets anything, so the planning state must be
        // cleared here; otherwise the queue would stand still.
        m_planning = false;
        setPlanStatus(std::nullopt);
        startNextQueuedTransfer();
    }
    else if (m_trashCancel)
        m_trashCancel->cancel();
    else if (m_workStatus)
        for (const auto &work : std::as_const(m_workCancels)) // the strip shows them as one
            work->cancel();
    else if (!m_sideWork.isEmpty() && m_sideWork.first().cancel)
        m_sideWork.first().cancel->cancel();
}

// Adds, updates or removes one piece of side work by its id. No status removes it, and an unknown
// id is then ignored; a new id goes to the end, so the oldest entry stays the one status() and
// cancel() look at.
void PaneTransfers::setSideWork(const QUuid &id, const std::optional<TransferStatus> &status,
                                const std::shared_ptr<TransferCancellation> &cancel)
{
    const auto before = this->status();
    const auto found = std::find_if(m_sideWork.begin(), m_sideWork.end(), [&id](const SideWork &work) { return work.id == id; });
    if (!status) {
        if (found != m_sideWork.end())
            m_sideWork.erase(found);
    } else if (found != m_sideWork.end()) {
        found->status = *status;
        // An update without a cancellation keeps the one given earlier, so progress reports need
        // not carry it.
        if (cancel)
            found->cancel = cancel;
    } else {
        m_sideWork.append({id, *status, cancel});
    }
    if (before != this->status())
        Q_EMIT statusChanged();
}

void PaneTransfers::start(const TransferPlan &plan, const QHash<QString, ClashChoice> &choices, bool fromCut,
                          const QString &keptCopied)
{
    // Set together with the status before the worker starts, so the pane counts as busy and can be
    // cancelled from this moment on. finish() clears both.
    m_cancel = std::make_shared<TransferCancellation>();
    TransferStatus status;
    status.kind = plan.kind;
    status.folderName = paneTransfersDisplayName(plan.folder);
    // Counts the items to be placed; those the plan skipped are not part of the total.
    status.progress.itemsTotal = int(plan.items.size());
    setStatus(status);
    const QPointer<PaneTransfers> self(this);
    // The worker holds its own share of the cancellation: finish() resets the member, and the
    // worker must not read members of this object.
    const auto cancel = m_cancel;
    WorkerPools::start(WorkerPools::Pool::Transfers, plan.folder, [self, plan, choices, fromCut, cancel, keptCopied] {
        // The progress callback only posts a copy of the figures; the status itself is changed on
        // the main thread.
        const TransferResult result = FileTransfer::perform(plan, choices, cancel, [self](const TransferProgress &progress) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, progress] {
                    // A report that arrives after the finish is dropped.
                    if (self && self->m_transfer) {
                        // Starts from the present status and replaces its progress alone, so the
                        // kind and the folder's name set above are kept.
                        TransferStatus status = *self->m_transfer;
                        status.progress = progress;
                        self->setStatus(status);
                    }
                },
                Qt::QueuedConnection);
        });
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, plan, result, fromCut, keptCopied] {
                if (self)
                    self->finish(plan, result, fromCut, keptCopied);
            },
            Qt::QueuedConnection);
    });
}

// Runs on the main thread once the worker is done, also after a cancel or failures. It frees the
// pane, settles clipboard and undo, shows the outcome, reloads panes and starts the next transfer,
// in this order.
void PaneTransfers::finish(const TransferPlan &plan, const TransferResult &result, bool fromCut,
                           const QString &keptCopied)
{
    // Cleared first, since a status still set would make startNextQueuedTransfer() at the end do
    // nothing.
    setStatus(std::nullopt);
    m_cancel.reset();
    DirectoryModel *pane = m_pane;
    if (!pane)
        return;
    const FileOperationRecord &record = result.record;
    // Counts what arrived in the destination. Entries in `trashed` are not part of it, though they
    // make the action undoable.
    const int placed = int(record.moves.size() + record.copies.size());
    // The cut is used up once something of it was placed. After a cancel, or when nothing was
    // placed, the clipboard keeps it and it can be pasted again.
    if (fromCut && placed >= 1 && !result.cancelled)
        FileClipboard::shared().clearCut();
    const bool duplicate = plan.isDuplicateInPlace();
    const bool undoable = !record.moves.isEmpty() || !record.trashed.isEmpty() || !record.copies.isEmpty();
    if (undoable)
        pane->actions().registerUndo(record, duplicate ? tr("Duplicate", "The action's name in Edit › Undo Duplicate")
                                             : transferKindTitle(plan.kind));
    // The new copy is picked only while the pane still shows its folder, as the user may have
    // moved on meanwhile. It is set before the reload below, which brings the copy into the
    // listing.
    if (duplicate && !result.cancelled && !record.copies.isEmpty() && plan.folder == pane->currentFolder())
        pane->selection().setPending(QDir::cleanPath(record.copies.first()));

    QStringList details;
    // The note needs a copy to have been made and the folder to be among the plan's items; if the
    // plan skipped it, the line about skipped items speaks of it instead.
    const bool keptWasCopied = !keptCopied.isEmpty() && !record.copies.isEmpty()
        && std::any_of(plan.items.cbegin(), plan.items.cend(),
                       [&keptCopied](const TransferItem &item) { return item.source == keptCopied; });
    if (keptWasCopied)
        details.append(tr("%1 stays where it is, so a copy went there",
                          "Under the toast after a drop copied a folder the desktop keeps in place (Music, "
                          "Documents…) where a move was meant; the value is its name in quotes")
                           .arg(quoted(nameOf(keptCopied))));
    if (result.skippedByChoice > 0)
        details.append(counted(result.skippedByChoice, "1 item skipped", "%1 items skipped",
                               "Under the toast after a copy or move: how many items the user chose to skip"));
    if (!plan.skipped.isEmpty())
        details.append(describeSkipped(plan.skipped));
    const QString folderName = quoted(paneTransfersDisplayName(plan.folder));
    const bool isMove = plan.kind == TransferKind::move;
    // A cancelled transfer may have placed part of its items: 2 of 5 gives "2 of 5 items done",
    // and those two can still be undone. The details gathered above are not shown in this case.
    if (result.cancelled) {
        // A cancel before anything was placed is a notice: nothing happened.
        const auto toast = placed == 0 ? &PaneToast::notice : &PaneToast::make;
        pane->actions().showToast(toast(
            isMove ? tr("Move cancelled") : tr("Copy cancelled"),
            (plan.items.size() == 1 ? tr("%1 of 1 item done").arg(QLocale().toString(placed))
                                    : tr("%1 of %2 items done")
                                          .arg(QLocale().toString(placed), QLocale().toString(plan.items.size()))),
            undoable));
    } else if (placed == 0) {
        // Nothing placed and nothing to explain gives no toast; failures, if there are any, are
        // told by the alert further down.
        if (!details.isEmpty())
            pane->actions().showToast(PaneToast::notice(tr("Nothing was pasted", "The toast when a paste placed nothing"),
                                                        details.join(QStringLiteral(" · "))));
    } else {
        const std::optional<QString> detail =
            details.isEmpty() ? std::nullopt : std::optional<QString>(details.join(QStringLiteral(" · ")));
        QString message;
        if (duplicate) {
            message = placed == 1 ? tr("Duplicated %1").arg(quoted(nameOf(plan.items.first().source)))
                                  : tr("Duplicated %1 items").arg(QLocale().toString(placed));
        } else if (isMove) {
            if (pane->services().sound)
                pane->services().sound(PaneSound::moved);
            message = placed == 1 ? tr("Moved 1 item to %1").arg(folderName)
                                  : tr("Moved %1 items to %2").arg(QLocale().toString(placed), folderName);
        } else {
            message = placed == 1 ? tr("Copied 1 item to %1").arg(folderName)
                                  : tr("Copied %1 items to %2").arg(QLocale().toString(placed), folderName);
        }
        pane->actions().showToast(PaneToast::make(message, detail, true));
    }
    // Separate from the toast, so a transfer that placed some items and failed on others shows
    // both.
    if (!result.failures.isEmpty()) {
        pane->actions().setAlertMessage((isMove ? tr("These items couldn't be moved: %1") : tr("These items couldn't be copied: %1"))
                                  .arg(result.failures.join(QStringLiteral(", "))));
    }
    pane->reload(false);
    // The other pane may also be among the siblings; the set keeps it from being reloaded twice.
    QSet<DirectoryModel *> others;
    for (DirectoryModel *other : pane->siblingPanes())
        others.insert(other);
    if (DirectoryModel *other = pane->otherPane())
        others.insert(other);
    for (DirectoryModel *other : std::as_const(others)) {
        if (other && other != pane && other->currentFolder() == plan.folder)
            other->reload(false);
    }
    // Comes last, so this transfer's toast and reloads are asked for before the next one begins.
    // The queue goes on after a cancel or a failure too.
    startNextQueuedTransfer();
}

// One phrase for each reason that occurs, in the order of the table rather than of the items. Two
// items already here and a missing a.txt give "2 items are already in this folder; 'a.txt' is no
// longer there". An empty list gives an empty text.
QString PaneTransfers::describeSkipped(const QList<SkippedTransfer> &skipped)
{
    using Reason = SkippedTransfer::Reason;
    // The value differs between the two texts: in `one` it is the item's name, in `many` the
    // number of items.
    struct Phrase {
        Reason reason;
        const char *one;
        const char *many;
    };
    static const Phrase phrases[] = {
        {Reason::stillDownloading, "%1 is still downloading, so it was left alone",
         "%1 items are still downloading, so they were left alone"},
        {Reason::intoItself, "%1 can't be put inside itself", "%1 items can't be put inside themselves"},
        {Reason::alreadyHere, "%1 is already in this folder", "%1 items are already in this folder"},
        {Reason::missing, "%1 is no longer there", "%1 items are no longer there"},
    };
    QStringList parts;
    for (const Phrase &phrase : phrases) {
        QStringList names;
        for (const SkippedTransfer &item : skipped)
            if (item.reason == phrase.reason)
                names.append(item.name);
        if (names.size() == 1)
            parts.append(tr(phrase.one, "Why a paste or drop left an item out; the value is its name").arg(quoted(names.first())));
        else if (names.size() > 1)
            parts.append(tr(phrase.many, "Why a paste or drop left items out; the value is how many")
                             .arg(QLocale().toString(names.size())));
    }
    return parts.join(QStringLiteral("; "));
}

// ---- Clipboard ----

void PaneTransfers::cutSelection(const QSet<QString> &paths)
{
    if (!m_pane)
        return;
    // Protected folders are left out, as a cut ends in a move. If nothing else was selected, the
    // clipboard keeps what it held and no toast appears.
    const QSet<QString> rest = m_pane->actions().withoutProtectedFolders(paths);
    if (rest.isEmpty())
        return;
    const QStringList ordered = m_pane->actions().orderedAsShown(rest);
    FileClipboard::shared().cut(ordered);
    m_pane->actions().showToast(PaneToast::make(counted(ordered.size(), "Cut 1 item", "Cut %1 items", "The toast after Cut"),
                                      ordered.size() == 1
                                          ? tr("Paste with Ctrl+V to move it", "The line under the toast after Cut")
                                          : tr("Paste with Ctrl+V to move them", "The line under the toast after Cut")));
}

void PaneTransfers::copySelection(const QSet<QString> &paths)
{
    if (!m_pane || paths.isEmpty())
        return;
    // Unlike a cut, a copy takes protected folders too, since their originals stay in place.
    const QStringList ordered = m_pane->actions().orderedAsShown(paths);
    FileClipboard::shared().copy(ordered);
    m_pane->actions().showToast(PaneToast::make(counted(ordered.size(), "Copied 1 item", "Copied %1 items", "The toast after Copy"),
                                      tr("Paste with Ctrl+V", "The line under the toast after Copy")));
}

// An empty `folder` means the one the pane shows.
void PaneTransfers::paste(const QString &folder, bool move)
{
    if (!m_pane)
        return;
    const QStringList paths = FileClipboard::shared().filePaths();
    if (paths.isEmpty())
        return;
    // A cut is pasted as a move whatever `move` says. With `move` set on copied paths the items
    // are moved as well, but fromCut stays false, so finish() leaves the clipboard alone.
    const bool fromCut = FileClipboard::shared().holdsCut();
    transfer(paths, folder.isEmpty() ? m_pane->currentFolder() : folder,
             fromCut || move ? TransferKind::move : TransferKind::copy, fromCut, false);
}

bool PaneTransfers::canPaste() const
{
    return FileClipboard::shared().canPaste();
}

// Returns false, without a toast, when there was no cut to undo, so the caller can tell whether
// anything happened.
bool PaneTransfers::cancelCut()
{
    if (!m_pane || !FileClipboard::shared().clearCut())
        return false;
    m_pane->actions().showToast(PaneToast::make(tr("Cut cancelled", "The toast after Esc undoes a Cut, nothing will move")));
    return true;
}

// ---- Move to Trash ----

void PaneTransfers::trashInBackground(const QStringList &paths, std::function<void(const TrashOutcome &)> done)
{
    // Marks the work as running, so that a progress report landing after the end can be told apart
    // and dropped. `done` must hold a function; it is called on the main thread, also after a
    // cancel, unless this object is gone by then.
    m_trashing = true;
    m_trashCancel = std::make_shared<TransferCancellation>();
    const QPointer<PaneTransfers> self(this);
    const auto cancel = m_trashCancel;
    // value(0) gives an empty path for an empty list, where first() would need at least one entry.
    WorkerPools::start(WorkerPools::Pool::Transfers, paths.value(0), [self, paths, done, cancel] {
        // Progress shows only for an item that is copied (to the home Trash from a drive
        // without a trash of its own), and then at most ten times a second.
        TransferStatus status;
        status.kind = TransferKind::move;
        status.toTrash = true;
        status.progress.itemsTotal = int(paths.size());
        // Set one second back, so the first report passes the interval test.
        auto last = std::chrono::steady_clock::now() - std::chrono::seconds(1);
        // Refers to the worker's own locals, so it must not be used after this job returns. What
        // it posts to the main thread carries a copy of the status.
        const auto report = [self, &status, &last](qint64 bytes, bool force) {
            status.progress.bytesDone = bytes;
            const auto now = std::chrono::steady_clock::now();
            if (!force && now - last < std::chrono::milliseconds(100))
                return;
            last = now;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, status] {
                    if (self && self->m_trashing)
                        self->setTrashing(status);
                },
                Qt::QueuedConnection);
        };
        const TrashOutcome outcome = FileTrash::trash(
            paths,
            [&](const QString &path, qint64 size) {
                // The last part of the path: "/home/u/a.txt" gives "a.txt". Cleaning first takes
                // away a trailing slash, which would leave an empty name.
                status.progress.currentName = QDir::cleanPath(path).section(QLatin1Char('/'), -1);
                status.progress.bytesTotal = size;
                // Forced past the interval: the item's name and size should show at once, even if
                // the item before it was reported less than 0.1 s ago.
                report(0, true);
            },
            [&](qint64 bytes) { report(bytes, false); }, cancel->flag());
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, outcome, done] {
                if (!self)
                    return;
                // The state is cleared before `done` is called, so `done` finds the Trash idle and
                // may start another round.
                self->m_trashing = false;
                self->m_trashCancel.reset();
                self->setTrashing(std::nullopt);
                done(outcome);
            },
            Qt::QueuedConnection);
    });
}

// ---- Other file work ----

void PaneTransfers::runFileWork(const TransferStatus &start, Work work)
{
    // Several pieces of work may run at once. They share one status, in which the latest report
    // shows, and the count tells when the last of them has ended.
    ++m_works;
    auto cancel = std::make_shared<TransferCancellation>();
    m_workCancels.append(cancel);
    setWorkStatus(start);
    const QPointer<PaneTransfers> self(this);
    WorkerPools::start(WorkerPools::Pool::Transfers, [self, start, cancel, work = std::move(work)] {
        // Set one second back, so the first report is let through however early it comes.
        auto last = std::chrono::steady_clock::now() - std::chrono::seconds(1);
        const WorkProgress report = [self, start, &last](const TransferProgress &progress) {
            const auto now = std::chrono::steady_clock::now();
            if (now - last < kWorkReportInterval)
                return;
            last = now;
            // Built anew from `start` each time, so the flags that choose the text stay and only
            // the progress changes.
            TransferStatus status = start;
            status.progress = progress;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, status] {
                    // Once no work is left, a late report must not bring the strip back.
                    if (self && self->m_works > 0)
                        self->setWorkStatus(status);
                },
                Qt::QueuedConnection);
        };
        // `work` runs on the worker and returns the step to be done on the main thread. The flag
        // is passed by reference; the captured `cancel` keeps it alive for as long as the work
        // runs.
        WorkDone done = work(report, *cancel->flag());
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, cancel, done = std::move(done)] {
                if (!self)
                    return;
                self->m_workCancels.removeOne(cancel);
                // The strip is cleared with the last piece of work, not the first to end; the
                // others still need it.
                if (--self->m_works == 0)
                    self->setWorkStatus(std::nullopt);
                // The closing step may be empty, and is left out when the pane is gone. It comes
                // after the count has gone down, so it may start new file work.
                if (self->m_pane && done)
                    done(*self->m_pane);
            },
            Qt::QueuedConnection);
    });
}

// ---- Dragged items ----

void PaneTransfers::noteDragged(const QStringList &paths)
{
    // The clearer is put in place at the first drag, before anything is recorded, so no entry
    // outlives the next press.
    DragRecordClearer::install();
    if (paths.isEmpty())
        return;
    QStringList cleaned;
    for (const QString &path : paths)
        cleaned << paneTransfersCleaned(path);
    // Recorded at once as written, so a quick drop is recognised before the worker has resolved
    // any links.
    for (const QString &path : std::as_const(cleaned))
        draggedPaths().insert(path);
    // Their links are resolved on a worker: the items may lie on a drive that does not answer.
    const quint64 generation = draggedGeneration();
    WorkerPools::start(WorkerPools::Pool::ItemActions, cleaned.first(), [cleaned, generation] {
        QStringList resolved;
        for (const QString &path : cleaned)
            resolved << paneTransfersResolved(path);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [resolved, generation] {
                // The record was emptied since the question was asked: noted at 4, a mouse press
                // makes it 5, and the late answer for 4 is dropped instead of filling the new
                // record with old paths.
                if (generation != draggedGeneration())
                    return;
                for (const QString &path : resolved)
                    draggedPaths().insert(path);
            },
            Qt::QueuedConnection);
    });
}

// Every path must be in the record; a single foreign one makes the whole drop foreign. An empty
// list is answered first, because all_of() is true for it.
bool PaneTransfers::areDraggedFromHere(const QStringList &paths)
{
    if (paths.isEmpty())
        return false;
    return std::all_of(paths.cbegin(), paths.cend(),
                       [](const QString &path) { return draggedPaths().contains(paneTransfersCleaned(path)); });
}

// Both steps belong together: clearing alone would let a resolution still under way put its paths
// back.
void PaneTransfers::forgetDragged()
{
    draggedPaths().clear();
    ++draggedGeneration();
}

// True when every path was dragged from this program and lies directly in a folder that another
// pane shows. With /home/u/Music in the other pane, /home/u/Music/a.ogg counts, while
// /home/u/Music/live/b.ogg does not.
bool PaneTransfers::isDropFromOtherPane(const QStringList &paths) const
{
    if (!m_pane || paths.isEmpty())
        return false;
    QSet<QString> otherFolders;
    for (DirectoryModel *other : m_pane->siblingPanes())
        if (other && other != m_pane)
            otherFolders.insert(QDir::cleanPath(other->currentFolder()));
    if (DirectoryModel *other = m_pane->otherPane(); other && other != m_pane)
        otherFolders.insert(QDir::cleanPath(other->currentFolder()));
    // Without another pane there is nothing to compare with, and the record need not be looked at.
    if (otherFolders.isEmpty() || !areDraggedFromHere(paths))
        return false;
    return std::all_of(paths.cbegin(), paths.cend(),
                       [&otherFolders](const QString &path) { return otherFolders.contains(parentOf(path)); });
}
