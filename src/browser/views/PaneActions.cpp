/*
 * Carries out a pane's renames, drops and new folders, and holds what is shown of them: the rename
 * refusal, the running transfer and the New Folder request. Renames and new folders are done
 * within the call. A drop becomes a TransferPlan, which dropItems() starts or queues;
 * startTransfer() runs it on a worker, and finishTransfer() reports on the main thread and starts
 * the next one. What was done is registered with the pane for undo before the pane reloads.
 */
#include "browser/views/PaneActions.h"

#include "browser/fileops/FileRename.h"
#include "browser/fileops/NewFolder.h"
#include "browser/model/DirectoryModel.h"
#include "browser/views/NameEditing.h"
#include "platform/Counts.h"
#include "platform/PlatformWords.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QtConcurrent/QtConcurrentRun>

#include <cstring>
#include <sys/stat.h>

namespace {

QString quoted(const QString &name)
{
    return QStringLiteral("“") + name + QStringLiteral("”");
}

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The file system a path lies on; 0 when it cannot be read.
quint64 deviceOf(const QString &path)
{
    // One is added so that a real device number of 0 differs from a failure. lstat() does not
    // follow links, so a dropped link counts by where the link itself lies.
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? quint64(st.st_dev) + 1 : 0;
}

QSet<QString> &draggedPaths()
{
    // One set for the whole process, so a drop on one pane can recognise a drag begun in another.
    static QSet<QString> paths;
    return paths;
}

}

PaneActions::PaneActions(DirectoryModel *pane)
    : QObject(pane)
    , m_pane(pane)
{
    setObjectName(QStringLiteral("PaneActions"));
    // The refusal belongs to one rename: it goes when the rename ends.
    connect(pane, &DirectoryModel::renamingChanged, this, [this] {
        if (m_pane && m_pane->renaming().isEmpty())
            setRenameProblem(std::nullopt);
    });
}

PaneActions *PaneActions::of(DirectoryModel *pane)
{
    if (!pane)
        return nullptr;
    // The lookup relies on the object name set in the constructor; without it each call would make
    // another object. The pane is the parent, so it deletes this object with itself.
    if (auto *existing = pane->findChild<PaneActions *>(QStringLiteral("PaneActions"), Qt::FindDirectChildrenOnly))
        return existing;
    return new PaneActions(pane);
}

// ---- Rename ----

void PaneActions::setRenameProblem(const std::optional<QString> &problem)
{
    // Listeners hear only of a real change, so setting the same refusal again is silent.
    if (m_renameProblem == problem)
        return;
    m_renameProblem = problem;
    Q_EMIT renameProblemChanged();
}

std::optional<QString> PaneActions::renameNameProblem(const QString &typed, const QString &path)
{
    const QFileInfo info(path);
    const QString folder = info.path();
    const QString current = info.fileName();
    if (auto refusal = NameEditing::typedNameRefusal(typed, NameEditing::nameMaxBytes(folder)))
        return refusal;
    // The checks from here on use the trimmed name, which is also the one commitRename() gives to
    // the file.
    const QString name = typed.trimmed();
    if (name.contains(QLatin1Char(':')))
        return tr("A name can't contain “/” or “:”.");
    // A file that is already hidden may keep a leading dot: “.a” to “.b” passes, “a” to “.a” is
    // refused.
    if (name.startsWith(QLatin1Char('.')) && !current.startsWith(QLatin1Char('.')))
        return PlatformWords::adapt(tr("Names starting with “.” are hidden on a Mac. Choose another name."));
    // Counted in UTF-8 bytes, not characters: 128 letters of two bytes each make 256 and are
    // refused.
    if (name.toUtf8().size() >= 256)
        return tr("That name is too long.");
    // A change of case alone, “photo” to “Photo”, skips this test, since on a file system that
    // ignores case the file would be found as its own clash.
    if (name.toLower() != current.toLower() && QFileInfo::exists(folder + QLatin1Char('/') + name))
        return tr("%1 is already in this folder.").arg(quoted(name));
    return std::nullopt;
}

PaneActions::RenameOutcome PaneActions::commitRename(const QString &path, const QString &typed)
{
    using Kind = RenameOutcome::Kind;
    if (!m_pane)
        return {Kind::unchanged, {}};
    const QString name = typed.trimmed();
    const QString current = QFileInfo(path).fileName();
    // Compared before any check, so leaving the name as it was never brings up a refusal.
    if (name == current) {
        m_pane->endRename();
        return {Kind::unchanged, {}};
    }
    // The rename is not ended here, so the pane stays in it and the user can correct the name.
    if (const auto problem = renameNameProblem(typed, path)) {
        setRenameProblem(problem);
        m_pane->showToast(PaneToast::failure(*problem));
        return {Kind::problem, *problem};
    }
    // Ending the rename also clears an earlier refusal, through the renamingChanged connection
    // made in the constructor.
    m_pane->endRename();
    const RenameResult result = FileRename::rename(path, name);
    if (!result.ok()) {
        const QString reason = errorText(result.error);
        m_pane->setAlertMessage(tr("Couldn't rename %1: %2").arg(quoted(current), reason));
        return {Kind::problem, reason};
    }
    m_pane->registerUndo(result.record, tr("Rename"));
    m_pane->showToast(PaneToast::make(tr("Renamed to %1").arg(quoted(name)), std::nullopt, true));
    // The new path is handed over before the reload, and the selection, which may still hold the
    // old path, is emptied.
    m_pane->setPendingSelection(result.newPath);
    m_pane->setSelection({});
    m_pane->reload(false);
    return {Kind::renamed, result.newPath};
}

bool PaneActions::handleReturnKey()
{
    // While a rename is open, Return is not taken here.
    if (!m_pane || !m_pane->renaming().isEmpty())
        return false;
    const std::optional<FileItem> item = m_pane->selectedItem();
    if (!item || item->category == FileCategory::downloading)
        return false;
    m_pane->startRename(item->path());
    // startRename() may decline, so the key counts as handled only if the pane is now renaming
    // this very item.
    return m_pane->renaming() == item->path();
}

// ---- Drops ----

void PaneActions::recordDraggedPaths(const QStringList &paths)
{
    // canonicalFilePath() is empty for a path that does not exist; the cleaned path is stored
    // then. wasDraggedHere() must build its key the same way, or recorded paths would not be
    // found.
    for (const QString &path : paths)
        draggedPaths().insert(QFileInfo(path).canonicalFilePath().isEmpty() ? QDir::cleanPath(path)
                                                                             : QFileInfo(path).canonicalFilePath());
}

bool PaneActions::wasDraggedHere(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return draggedPaths().contains(canonical.isEmpty() ? QDir::cleanPath(path) : canonical);
}

bool PaneActions::isDropFromOtherPane(const QStringList &paths) const
{
    if (!m_pane || paths.isEmpty())
        return false;
    // The folders shown by the other panes. A path passes only if it was recorded as dragged and
    // its direct parent is one of them: “/a/b/x” needs a pane at “/a/b”. One path that fails makes
    // the whole answer false.
    QSet<QString> otherFolders;
    for (DirectoryModel *other : m_pane->siblingPanes()) {
        if (other != m_pane)
            otherFolders.insert(other->currentFolder());
    }
    if (DirectoryModel *other = m_pane->otherPane(); other && other != m_pane)
        otherFolders.insert(other->currentFolder());
    for (const QString &path : paths) {
        if (!wasDraggedHere(path) || !otherFolders.contains(QFileInfo(QDir::cleanPath(path)).path()))
            return false;
    }
    return true;
}

bool PaneActions::dropItems(const QStringList &paths, const QString &folder, bool preferMove,
                            Qt::KeyboardModifiers modifiers)
{
    if (!m_pane || paths.isEmpty())
        return false;
    bool move = false;
    // Control is tested first, so it forces a copy even with Shift held or preferMove set.
    if (modifiers.testFlag(Qt::ControlModifier)) {
        move = false;
    } else if (modifiers.testFlag(Qt::ShiftModifier) || preferMove) {
        move = true;
    } else {
        const quint64 destination = deviceOf(folder);
        // Without a modifier or preferMove, items move only if all of them lie on the
        // destination's file system. If two of three do, all three are copied. An unreadable
        // destination gives 0 and so a copy, and an unreadable item differs from any readable
        // destination.
        move = destination != 0;
        for (const QString &path : paths) {
            if (deviceOf(path) != destination) {
                move = false;
                break;
            }
        }
    }
    QStringList items = paths;
    if (move) {
        // Protected folders are left out of a move only; a copy leaves the originals in place. If
        // nothing else was dropped, the drop is refused.
        const QSet<QString> kept = m_pane->withoutProtectedFolders(QSet<QString>(paths.begin(), paths.end()));
        items.removeIf([&kept](const QString &path) { return !kept.contains(path); });
        if (items.isEmpty())
            return false;
    }
    TransferPlan plan = TransferPlan::make(items, QDir::cleanPath(folder), move ? TransferKind::move : TransferKind::copy);
    // Nothing is ever replaced: a dropped item whose name is taken arrives under a free name.
    plan.keepBothForClashes();
    if (plan.steps.isEmpty())
        return false;
    // One transfer runs at a time for each object. A queued plan also returns true, as the drop
    // was accepted, and the signal is sent by hand because m_transfer itself does not change.
    if (m_transfer) {
        m_waiting.append(plan);
        Q_EMIT transferChanged();
    } else {
        startTransfer(plan);
    }
    return true;
}

void PaneActions::setTransfer(const std::optional<TransferStatus> &status)
{
    if (m_transfer == status)
        return;
    m_transfer = status;
    Q_EMIT transferChanged();
}

void PaneActions::startTransfer(const TransferPlan &plan)
{
    TransferStatus status;
    status.kind = plan.kind;
    status.folderName = QFileInfo(plan.folder).fileName();
    status.total = int(plan.steps.size());
    setTransfer(status);
    // Each transfer gets a flag of its own, so cancelling one does not touch the next. The worker
    // holds a share of it, which keeps the flag alive even if this object is deleted first.
    m_cancel = std::make_shared<std::atomic_bool>(false);
    const QPointer<PaneActions> self(this);
    const auto cancel = m_cancel;
    (void)QtConcurrent::run([self, plan, cancel] {
        const TransferOutcome outcome = FileTransfer::run(
            plan,
            [self](const TransferProgress &progress) {
                QMetaObject::invokeMethod(
                    qApp,
                    [self, progress] {
                        // Runs on the main thread, where `self` may be gone or the transfer
                        // already over; the progress is dropped then. The status is changed as a
                        // copy so that setTransfer() can compare it and send the signal.
                        if (self && self->m_transfer) {
                            TransferStatus status = *self->m_transfer;
                            status.done = progress.itemsDone;
                            self->setTransfer(status);
                        }
                    },
                    Qt::QueuedConnection);
            },
            cancel.get());
        QMetaObject::invokeMethod(
            qApp,
            [self, plan, outcome] {
                if (self)
                    self->finishTransfer(plan, outcome);
            },
            Qt::QueuedConnection);
    });
}

void PaneActions::finishTransfer(const TransferPlan &plan, const TransferOutcome &outcome)
{
    // Cleared before anything is reported, so listeners no longer see a running transfer when the
    // toast, alert and reloads follow.
    setTransfer(std::nullopt);
    m_cancel.reset();
    if (!m_pane)
        return;
    const int placed = int(outcome.record.moves.size() + outcome.record.copies.size());
    const bool isMove = plan.kind == TransferKind::move;
    // Registered for cancelled and partly failed transfers too, so the items that were dealt with
    // can still be undone.
    if (!outcome.record.moves.isEmpty() || !outcome.record.trashed.isEmpty() || !outcome.record.copies.isEmpty())
        m_pane->registerUndo(outcome.record, isMove ? tr("Move") : tr("Copy"));
    const QString destination = QFileInfo(plan.folder).fileName().isEmpty() ? plan.folder
                                                                           : QFileInfo(plan.folder).fileName();
    if (outcome.cancelled) {
        m_pane->showToast(PaneToast::make(isMove ? tr("Move cancelled") : tr("Copy cancelled"),
                                          Counts::text(plan.steps.size(), tr("%1 of %2 item done"), tr("%1 of %2 items done"))
                                              .arg(QLocale().toString(placed)),
                                          !outcome.record.isEmpty()));
    } else if (placed > 0) {
        if (isMove && m_pane->services().sound)
            m_pane->services().sound(PaneSound::moved);
        m_pane->showToast(PaneToast::make(isMove ? Counts::text(placed, tr("Moved %1 item to %2"), tr("Moved %1 items to %2"))
                                                       .arg(quoted(destination))
                                                 : Counts::text(placed, tr("Copied %1 item to %2"), tr("Copied %1 items to %2"))
                                                       .arg(quoted(destination)),
                                          std::nullopt, true));
    }
    // Separate from the toast: with 3 items placed and 1 failed, the user gets both the count and
    // the alert with the failed name and its reason.
    if (!outcome.failed.isEmpty()) {
        QStringList lines;
        for (const TransferFailure &failure : outcome.failed)
            lines.append(QFileInfo(failure.source).fileName() + QStringLiteral(" (") + errorText(failure.error)
                         + QLatin1Char(')'));
        m_pane->setAlertMessage((isMove ? tr("These items couldn't be moved: %1") : tr("These items couldn't be copied: %1"))
                                    .arg(lines.join(QStringLiteral(", "))));
    }
    m_pane->reload(false);
    // Other panes are reloaded only if they show the destination folder.
    for (DirectoryModel *other : m_pane->siblingPanes()) {
        if (other != m_pane && other->currentFolder() == plan.folder)
            other->reload(false);
    }
    // Plans run in the order they were dropped, and the next one starts whether this one finished,
    // failed or was cancelled.
    if (!m_waiting.isEmpty())
        startTransfer(m_waiting.takeFirst());
}

void PaneActions::cancelTransfer()
{
    // Only raises the flag that FileTransfer::run() was given. The status stays set until
    // finishTransfer() runs, and waiting plans are kept.
    if (m_cancel)
        m_cancel->store(true);
}

// ---- New folder ----

void PaneActions::requestNewFolder()
{
    // A folder that has not finished loading gets no request.
    if (!m_pane || !m_pane->state().isLoaded())
        return;
    const QString folder = m_pane->currentFolder();
    // The folder is stored in the request, so the new folder goes there even if the pane moves on
    // while the sheet is open.
    setNewFolderRequest(NewFolderRequest{QUuid::createUuid(), folder, NewFolder::suggestedName(folder)});
}

void PaneActions::setNewFolderRequest(const std::optional<NewFolderRequest> &request)
{
    if (m_newFolderRequest == request)
        return;
    m_newFolderRequest = request;
    Q_EMIT newFolderRequestChanged();
}

std::optional<QString> PaneActions::newFolderNameProblem(const QString &typed, const QString &folder)
{
    const QString name = typed.trimmed();
    // Checked first, so that an empty name or one of spaces alone gets a message that speaks of a
    // folder.
    if (name.isEmpty())
        return tr("Type a name for the folder.");
    if (auto problem = NewFolder::nameProblem(typed, folder))
        return problem;
    // The file system may allow fewer bytes than the usual 255, and NUL never works.
    return NameEditing::typedNameRefusal(typed, NameEditing::nameMaxBytes(folder));
}

void PaneActions::makeNewFolder(const QString &typed, const QString &folder)
{
    // Taken away before the folder is made, so a failure appears as the pane's alert and not in
    // the sheet.
    setNewFolderRequest(std::nullopt);
    if (!m_pane)
        return;
    const QString name = typed.trimmed();
    const NewFolderResult result = NewFolder::create(folder, name);
    if (!result.ok()) {
        m_pane->setAlertMessage(tr("Couldn't create %1: %2").arg(quoted(name), errorText(result.error)));
        return;
    }
    m_pane->registerUndo(result.record, tr("New Folder"));
    m_pane->showToast(PaneToast::make(tr("Created %1").arg(quoted(name)), std::nullopt, true));
    // The pane may show another folder by now, and then there is nothing to select. Cleaning the
    // path lets “/a/b/” match “/a/b”.
    if (QDir::cleanPath(folder) == m_pane->currentFolder())
        m_pane->setPendingSelection(result.path);
    m_pane->reload(false);
}
