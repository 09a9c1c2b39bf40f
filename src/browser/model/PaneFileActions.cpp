// The file actions a pane carries out itself, with their toasts, alerts and Undo: Copy
// Name and Copy Path, Move to Trash with its refusals, Tidy's report, typed folders,
// Duplicate, and undoing any recorded operation.
#include "browser/model/PaneFileActions.h"

#include "browser/model/DirectoryModel.h"

#include "browser/fileops/FileNames.h"
#include "browser/model/FileTrashActions.h"
#include "browser/model/PaneTransfers.h"
#include "browser/model/DirectoryModelPrivate.h"
#include "browser/model/OperationUndo.h"
#include "browser/model/PaneUndo.h"
#include "platform/Counts.h"
#include "platform/PathText.h"
#include "platform/UserDirs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

PaneFileActions::PaneFileActions(DirectoryModel &pane)
    : m_pane(pane)
{
    // A toast whose step was undone or redone by another road loses its button with it.
    connect(&PaneUndo::Steps::shared(), &PaneUndo::Steps::changed, this, [this](const PaneUndoEntry *step) {
        if (m_toast && m_toast->canUndo && m_toastUndo.get() == step && m_toast->redoes != step->spent)
            clearToast();
    });
}

PaneFileActions::~PaneFileActions()
{
    if (m_toastTimer)
        Clock::shared().cancel(m_toastTimer);
}

const PaneServices &PaneFileActions::services() const
{
    return m_pane.services();
}

void PaneFileActions::setUndoStack(QUndoStack *stack)
{
    m_undoStack = stack;
}

QUndoStack *PaneFileActions::undoStack() const
{
    return m_undoStack;
}

void PaneFileActions::setAlertMessage(const std::optional<QString> &message, const QString &title)
{
    const QString shownTitle = message ? title : QString();
    if (m_alertMessage == message && m_alertTitle == shownTitle)
        return;
    m_alertMessage = message;
    m_alertTitle = shownTitle;
    Q_EMIT alertMessageChanged();
}

void PaneFileActions::setSymbolPickerRequest(const std::optional<SymbolPickerRequest> &request)
{
    PaneModel::assign(this, m_symbolPickerRequest, request, &PaneFileActions::symbolPickerRequestChanged);
}

void PaneFileActions::setTrashTrouble(const std::optional<TrashTrouble> &trouble)
{
    const bool same = trouble.has_value() == m_trashTrouble.has_value()
                      && (!trouble || (trouble->id == m_trashTrouble->id && trouble->refused == m_trashTrouble->refused));
    if (same)
        return;
    m_trashTrouble = trouble;
    Q_EMIT trashTroubleChanged();
}

bool PaneFileActions::canAddToSavedFolders(SavedFolderList list) const
{
    return services().addToSavedFolders && services().showsSavedFolders && services().showsSavedFolders(list);
}

namespace {

QString displayName(const QString &path)
{
    const QString name = PaneModel::fileName(path);
    return PathText::shown(name.isEmpty() ? path : name);
}

} // namespace

void PaneFileActions::copyName(const QString &path)
{
    const QString name = PaneModel::fileName(path);
    if (services().setClipboardText)
        services().setClipboardText(name);
    showToast(PaneToast::make(tr("Copied “%1”", "Toast after Copy Name; the value is the item's name").arg(PathText::shown(name))));
}

void PaneFileActions::copyPaths(const QSet<QString> &paths, const std::function<QString(const QStringList &)> &join)
{
    // The lines come in the order the user sees the items.
    const QStringList chosen = orderedAsShown(paths);
    const QString text = join ? join(chosen) : chosen.join(u'\n');
    if (services().setClipboardText)
        services().setClipboardText(text);
}

QStringList PaneFileActions::orderedAsShown(const QSet<QString> &paths) const
{
    QStringList ordered;
    QSet<QString> placed;
    const QList<FileItem> rows = m_pane.inPlace().expandedRows(m_pane.shownItems());
    for (const FileItem &row : rows) {
        const QString path = row.path();
        if (paths.contains(path) && !placed.contains(path)) {
            ordered.append(path);
            placed.insert(path);
        }
    }
    QStringList rest;
    for (const QString &path : paths)
        if (!placed.contains(path))
            rest.append(path);
    std::sort(rest.begin(), rest.end());
    return ordered + rest;
}

// ---- Move to Trash ----

void PaneFileActions::moveToTrash(const QSet<QString> &paths)
{
    const QSet<QString> picked = withoutProtectedFolders(paths);
    // What is in the Trash already cannot go there again: deleting it for good is asked.
    QSet<QString> inTrash;
    QSet<QString> rest;
    for (const QString &path : picked)
        (FileTrashActions::isInTrash(path) ? inTrash : rest).insert(path);
    if (!inTrash.isEmpty())
        FileTrashActions::of(&m_pane)->askToDelete(orderedAsShown(inTrash));
    if (rest.isEmpty())
        return;
    m_pane.selection().remove(rest);
    const QStringList ordered = orderedAsShown(rest);
    // On a worker: an item on a drive without a trash of its own is copied to the home
    // Trash, which can take long; the pane's status strip shows it with Cancel.
    PaneTransfers::of(&m_pane)->trashInBackground(ordered, [this, total = ordered.size()](const TrashOutcome &outcome) {
        recordTrash(outcome.record);
        if (outcome.cancelled)
            showToast(PaneToast::make(tr("Move to Trash cancelled", "Toast after Cancel stopped a Move to Trash"),
                                      tr("%1 of %2 items done", "Under the toast of a cancelled Move to Trash")
                                          .arg(QLocale().toString(outcome.record.trashed.size()), QLocale().toString(total)),
                                      !outcome.record.trashed.isEmpty()));
        if (!outcome.refused.isEmpty())
            setTrashTrouble(TrashTrouble{QUuid::createUuid(), outcome.refused, FileTrash::canUnlock()});
        if (!outcome.partlyLeft.isEmpty())
            setAlertMessage(outcome.partlyLeftText());
        m_pane.reload(false);
    });
}

void PaneFileActions::recordTrash(const FileOperationRecord &record)
{
    if (record.trashed.isEmpty() && record.moves.isEmpty() && record.copies.isEmpty())
        return;
    registerUndo(record, tr("Move to Trash", "Undo action name (Edit › Undo Move to Trash)"));
    if (services().sound)
        services().sound(PaneSound::movedToTrash);
    showToast(PaneToast::make(Counts::text(record.trashed.size(),
                                           tr("Moved %1 item to the Trash", "Toast after Move to Trash of one item"),
                                           tr("Moved %1 items to the Trash",
                                              "Toast after Move to Trash; the value is how many items went to the Trash")),
                              std::nullopt, true));
}

void PaneFileActions::trashItems(const TrashTrouble &trouble)
{
    setTrashTrouble(std::nullopt);
    QStringList locked;
    QStringList rest;
    for (const TrashRefused &refused : trouble.refused)
        (refused.refusal.why == TrashRefusal::Why::locked ? locked : rest).append(refused.path);
    struct Done {
        FileOperationRecord record;
        QStringList rest;
    };
    PaneModel::runOnDisk<Done>(
        (locked.isEmpty() ? rest : locked).value(0), this,
        [locked, rest] {
            Done done {{}, rest};
            if (!locked.isEmpty()) {
                QStringList failed;
                done.record = FileTrash::unlockAndTrash(locked, &failed).record;
                done.rest += failed;
            }
            return done;
        },
        [](PaneFileActions *model, Done done) {
            model->recordTrash(done.record);
            if (!done.rest.isEmpty()) {
                // There is no other file browser here to hand them to: they stay where they are.
                QStringList names;
                for (const QString &path : std::as_const(done.rest))
                    names.append(PaneModel::fileName(path));
                model->setAlertMessage(tr("These items still couldn't be moved to the Trash: %1.",
                                          "Alert when items the Trash refused stay where they are after the fix; "
                                          "the value is their names")
                                           .arg(PaneModel::quotedNames(names)));
            }
            model->m_pane.reload(false);
        });
}

// ---- Tidy ----

void PaneFileActions::finishTidy(const FileOperationRecord &record, int skipped, const QStringList &notMoved)
{
    if (!record.moves.isEmpty() || !record.trashed.isEmpty() || !record.copies.isEmpty()) {
        registerUndo(record, tr("Tidy", "Undo action name (Edit › Undo Tidy)"));
        if (services().sound)
            services().sound(PaneSound::tidied);
        QSet<QString> folders;
        for (const FileMove &move : record.moves)
            folders.insert(PaneModel::parentPath(move.to));
        const QString files = Counts::files(record.moves.size());
        const QString into = Counts::folders(folders.size());
        const QString message =
            record.trashed.isEmpty()
                ? tr("Moved %1 into %2", "Toast after Tidy; the values are the files and folders texts").arg(files, into)
                : tr("Moved %1 into %2, %3 to the Trash",
                     "Toast after Tidy; the values are the files and folders texts and how many went to the Trash")
                      .arg(files, into, Counts::text(record.trashed.size(), tr("%1 item"), tr("%1 items")));
        const QString detail =
            skipped > 0 ? Counts::text(skipped, tr("%1 file left in place", "Toast detail after Tidy"),
                                       tr("%1 files left in place", "Toast detail after Tidy; the value is how many were skipped"))
                        : tr("%1 is tidy", "Toast detail after Tidy; the value is the folder's name")
                              .arg(displayName(m_pane.currentFolder()));
        showToast(PaneToast::make(message, detail, true));
    }
    if (!notMoved.isEmpty())
        setAlertMessage(tr("These files couldn't be moved: %1", "Alert after Tidy; the value is the files' names")
                            .arg(notMoved.join(QStringLiteral(", "))));
    m_pane.reload(false);
}

// ---- Typed folders ----

void PaneFileActions::createFolderAndOpen(const QString &path)
{
    const int error = FileNames::makeFolders(path);
    if (error == 0) {
        // The folder this pane failed to show is listed now that it is there.
        if (QDir::cleanPath(path) == QDir::cleanPath(m_pane.currentFolder()))
            m_pane.reload(false);
        else
            m_pane.navigate(path, false);
        return;
    }
    setAlertMessage(tr("Couldn't create “%1”: %2",
                       "Alert when a typed folder cannot be made; the values are its name and the reason")
                        .arg(PaneModel::fileName(QDir::cleanPath(path)), QString::fromLocal8Bit(std::strerror(error))));
}

// ---- Duplicate ----

void PaneFileActions::duplicateSelection(const QSet<QString> &paths)
{
    // Each parent folder's items are copied into that folder as one of the pane's transfers.
    PaneTransfers::of(&m_pane)->duplicate(paths);
}

// ---- Undo ----

void PaneFileActions::registerUndo(const FileOperationRecord &record, const QString &name)
{
    auto entry = std::make_shared<PaneUndoEntry>();
    entry->name = name;
    // The pane says what its undo did, or what it could not put back.
    entry->report = PaneUndoEntry::Report::pane;
    entry->reporter = &m_pane;
    // A step that only moved items to the Trash needs them there to put them back.
    if (record.moves.isEmpty() && record.createdFolders.isEmpty() && record.copies.isEmpty() && record.relock.isEmpty())
        for (const FileMove &move : record.trashed)
            entry->needs << move.to;
    QPointer<PaneFileActions> guard(this);
    entry->undo = [guard, record, name] {
        if (guard)
            guard->undoFileOperation(record, name);
        else
            OperationUndo::undo(record);
    };
    m_lastRecord = LastRecord{record, name, entry};
    m_lastSymbolUndo.reset();
    PaneUndo::push(m_undoStack, entry);
}

void PaneFileActions::undoFileOperation(const FileOperationRecord &record, const QString &name)
{
    if (m_lastRecord && m_lastRecord->record == record)
        m_lastRecord->entry->spent = true;
    m_lastRecord.reset();
    // On a worker: putting an item back from the home Trash onto a drive copies it.
    // An undo whose items were all deleted for good since does nothing, and says so as a
    // problem rather than with a success's check; the step is spent and leaves the stack.
    using Outcome = std::optional<QList<OperationUndo::Failure>>; // none: nothing was left to undo
    PaneModel::runOnDisk<Outcome>(
        m_pane.currentFolder(), this,
        [record]() -> Outcome {
            if (OperationUndo::nothingLeft(record))
                return std::nullopt;
            return OperationUndo::undo(record);
        },
        [name, record](PaneFileActions *model, const Outcome &failures) {
            if (!failures)
                model->setAlertMessage(tr("Nothing to undo: what “%1” changed is no longer there", "Alert after Undo; the value is the action's name").arg(name));
            else if (!failures->isEmpty())
                model->setAlertMessage(OperationUndo::alertText(*failures));
            else
                model->showToast(
                    PaneToast::make(tr("Undid %1", "Toast after Undo; the value is the action's name").arg(name)));
            if (failures && failures->isEmpty())
                model->selectPutBack(record);
            model->m_pane.reload(false);
        });
}

void PaneFileActions::selectPutBack(const FileOperationRecord &record)
{
    // What an undo put back where the pane looks is selected as the listing comes, as the
    // items were before the step: a rename undone keeps its item picked under its old name.
    const QString here = QDir::cleanPath(m_pane.currentFolder());
    QStringList back;
    for (const QList<FileMove> *moves : {&record.moves, &record.trashed})
        for (const FileMove &move : *moves)
            if (const QString from = QDir::cleanPath(move.from); QFileInfo(from).path() == here && !back.contains(from))
                back.append(from);
    if (back.isEmpty())
        return;
    m_pane.selection().setPending(back.first());
    m_pane.selection().pending().alongside = QSet<QString>(back.cbegin() + 1, back.cend());
}

void PaneFileActions::undoFromToast()
{
    if (!m_toast || !m_toastUndo)
        return;
    const std::shared_ptr<PaneUndoEntry> entry = m_toastUndo;
    if (m_toast->redoes)
        entry->runRedo();
    else
        entry->run();
}

// ---- Rename (the model's side) ----

std::optional<QString> PaneFileActions::renameRefusal(const FileItem &item)
{
    if (item.category == FileCategory::downloading)
        return tr("It can be renamed once it has finished downloading.");
    if (FileTrashActions::isInTrash(item.path()))
        return tr("Items in the Trash can't be renamed. Put it back first.");
    if (UserDirs::isKeptInPlace(item.path()))
        return tr("The desktop looks for this folder where it is, under its name.");
    return std::nullopt;
}

void PaneFileActions::startRename(const QString &path, bool inPane)
{
    if (!path.isEmpty())
        m_pane.selection().set({QDir::cleanPath(path)});
    if (!m_pane.state().isLoaded())
        return;
    const std::optional<FileItem> item = m_pane.selectedItem();
    if (!item)
        return;
    if (UserDirs::isKeptInPlace(item->path())) {
        withoutProtectedFolders({item->path()}); // says so
        return;
    }
    if (renameRefusal(*item))
        return;
    // Set before the announcement: views ask on it whether the field is theirs.
    m_renamesInPane = inPane;
    PaneModel::assign(this, m_renaming, item->path(), &PaneFileActions::renamingChanged);
    PaneModel::assign(this, m_renameProblem, std::optional<QString>(), &PaneFileActions::renameProblemChanged);
}

void PaneFileActions::endRename()
{
    PaneModel::assign(this, m_renaming, QString(), &PaneFileActions::renamingChanged);
    PaneModel::assign(this, m_renameProblem, std::optional<QString>(), &PaneFileActions::renameProblemChanged);
}
