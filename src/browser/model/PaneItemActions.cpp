/*
 * Carries out a pane's commands that change several items together. Each command checks its input
 * on the pane's side, copies what it needs into a work step, and lets that step make the file
 * calls and return a plain result. An apply step then receives the result with the pane as a
 * reference, and there reports, registers undo and touches the selection. The batch rename request
 * and the tidy plan are held here while the user decides on them, and both are cleared before
 * their work starts. Work steps never touch the pane, so whatever they need has to be captured by
 * value beforehand.
 */
#include "browser/model/PaneItemActions.h"

#include "browser/fileops/DriveWork.h"
#include "browser/fileops/FileNames.h"
#include "browser/fileops/InstalledApps.h"
#include "browser/fileops/OperationNames.h"
#include "browser/model/PaneTransfers.h"
#include "browser/model/DirectoryModel.h"
#include "browser/model/PaneUndo.h"
#include "platform/Counts.h"
#include "platform/Clock.h"
#include "platform/Mover.h"
#include "platform/NameFit.h"
#include "platform/PathText.h"
#include "platform/UserDirs.h"
#include "platform/WorkerPools.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QUndoStack>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Free functions have no tr() of their own. Giving the class name as the context puts their
// strings with those of PaneItemActions::tr(), so a text used in both places with the same
// comment, such as "%1 more item", needs one translation. The comment is part of the lookup key,
// so changing it in one place splits the entry.
[[maybe_unused]] QString paneItemActionsTr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("PaneItemActions", text, comment);
}

using OperationNames::nameOf;
using OperationNames::parentOf;
using OperationNames::quoted;

using OperationNames::join;

// Takes an errno value. The bytes from strerror() are in the locale's encoding and may be
// overwritten by a later call, so they are converted into a QString at once. Work steps return the
// number, and the text is made only when a message is built.
QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Goes by the name alone: the folder part of the path is dropped before classifying.
bool isDownloading(const QString &path)
{
    return FileCategories::classify(nameOf(path), QString(), false) == FileCategory::downloading;
}

// Work on a worker, its result applied on the main thread while the pane exists.
template <typename Result, typename Work, typename Apply>
void inBackground(DirectoryModel *pane, const QString &path, Work work, Apply apply)
{
    // The guard travels to the worker and back but is read only in the queued call. A worker must
    // not use it to reach the pane, which can be destroyed at any moment on its own thread.
    QPointer<DirectoryModel> guard(pane);
    WorkerPools::start(WorkerPools::Pool::ItemActions, path, [guard, work = std::move(work), apply = std::move(apply)]() mutable {
        Result result = work();
        // Posted to the application object, not to the pane, because the pane may be gone when the
        // work ends. The call then runs in the event loop of the application's thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, apply, result = std::move(result)]() mutable {
                // The test and the call run in one go on the thread that owns the pane, so it
                // can't disappear between them. For a pane that is gone the result is dropped,
                // though the file changes stay made.
                if (guard)
                    apply(*guard, std::move(result));
            },
            Qt::QueuedConnection);
    });
}

// The same, shown in the pane's transfer strip as `start` and then as `work` reports.
template <typename Result, typename Work, typename Apply>
void inStrip(DirectoryModel *pane, const TransferStatus &start, Work work, Apply apply)
{
    PaneTransfers::of(pane)->runFileWork(
        start, [work = std::move(work), apply = std::move(apply)](const PaneTransfers::WorkProgress &progress,
                                                                 const std::atomic_bool &cancelled) {
            // The result is wrapped in a closure, so runFileWork needn't know its type. The pane
            // comes in as the closure's argument, which is why neither step captures it.
            Result result = work(progress, cancelled);
            return PaneTransfers::WorkDone(
                [apply, result = std::move(result)](DirectoryModel &model) { apply(model, result); });
        });
}

// The folder that holds every path, or none for an empty list or mixed parents. "/a/x" and "/a/y"
// give "/a"; "/a/x" and "/a/b/y" give nothing, since only the direct parent counts. Paths are
// compared as text.
std::optional<QString> commonFolder(const QStringList &paths)
{
    if (paths.isEmpty())
        return std::nullopt;
    const QString folder = parentOf(paths.first());
    for (const QString &path : paths)
        if (parentOf(path) != folder)
            return std::nullopt;
    return folder;
}

}

// The pane is the QObject parent, so this object is deleted with it. The object name set here is
// what of() searches by; the two strings must stay the same, or each call of of() would make
// another instance and lose the held request and plan.
PaneItemActions::PaneItemActions(DirectoryModel *pane)
    : QObject(pane)
    , m_pane(pane)
{
    setObjectName(QStringLiteral("PaneItemActions"));
}

// One instance for each pane, made on first use; null for a null pane. Only direct children are
// searched, so an instance deeper in the object tree isn't taken for this pane's. Call it on the
// pane's thread, as a new child can't be given to a parent on another one.
PaneItemActions *PaneItemActions::of(DirectoryModel *pane)
{
    if (!pane)
        return nullptr;
    if (auto *existing = pane->findChild<PaneItemActions *>(QStringLiteral("PaneItemActions"), Qt::FindDirectChildrenOnly))
        return existing;
    return new PaneItemActions(pane);
}

// ---- Rename of several items ----

void PaneItemActions::setBatchRename(const std::optional<BatchRenameRequest> &request)
{
    // An equal value emits nothing, so clearing when no request is held is silent.
    if (m_batchRename == request)
        return;
    m_batchRename = request;
    Q_EMIT batchRenameChanged();
}

// What remains after the filters decides the road: none does nothing, one is renamed in the
// ordinary way, two or more open a batch request. Of three selected items with one protected and
// one downloading, a single item is left, so startRename() gets it.
void PaneItemActions::renameSelection(const QSet<QString> &paths)
{
    if (!m_pane)
        return;
    const QSet<QString> rest = m_pane->actions().withoutProtectedFolders(paths);
    // Indexed once, so each selected path is a lookup and not a scan of the listing. A path that
    // isn't in allItems() is left out without a message.
    QHash<QString, FileItem> byPath;
    for (const FileItem &item : m_pane->allItems())
        byPath.insert(item.path(), item);
    QList<FileItem> items;
    for (const QString &path : m_pane->actions().orderedAsShown(rest)) {
        const auto found = byPath.constFind(path);
        if (found != byPath.cend() && found->category != FileCategory::downloading)
            items.append(*found);
    }
    if (items.size() == 1) {
        m_pane->actions().startRename(items.first().path());
    } else if (items.size() >= 2) {
        // When nameOf() finds no last part in the folder's path, the whole path serves as its
        // title.
        const QString folder = m_pane->currentFolder();
        setBatchRename(BatchRenameRequest{QUuid::createUuid(), items, nameOf(folder).isEmpty() ? folder : nameOf(folder)});
    }
}

// A file name on disk can't contain "/", so an item name with one is only a text for display, and
// the real name is taken from the path. The set covers items(), not allItems() as in
// renameSelection().
QSet<QString> PaneItemActions::listedNames() const
{
    QSet<QString> names;
    if (!m_pane)
        return names;
    const QList<FileItem> &items = m_pane->items();
    names.reserve(items.size());
    // A name without "/" is the last part of its path: shared, not rebuilt from the path (the
    // batch rename preview asks for these names on every keystroke).
    for (const FileItem &item : items)
        names.insert(item.name.contains(QLatin1Char('/')) ? nameOf(item.path()) : item.name);
    return names;
}

namespace {

// How many items an alert names before it only counts the rest.
constexpr int kNamesInAlert = 8;

// Why each item kept (or got back) a name it had, for the alert after a rename or its undo:
// "“f 200.txt” keeps its name: “f 201.txt” is taken". Items whose new names were still held
// by those are counted, not named.
QString whyNotRenamed(const QList<BatchRename::NotRenamed> &items)
{
    // The order of the tests matters: cancelled items drop out first, held ones are only counted,
    // and just the others use up the limit. Ten items with taken names and three held ones give
    // eight named parts, "2 more items" and one sentence for the three. When every item was
    // cancelled the text is empty, which applyBatchRename() reads as no alert.
    QStringList parts;
    int more = 0;
    int held = 0;
    for (const BatchRename::NotRenamed &item : items) {
        if (item.error == ECANCELED)
            continue; // left out by Cancel, as the user asked
        if (item.heldByAnother) {
            ++held;
            continue;
        }
        if (parts.size() >= kNamesInAlert) {
            ++more;
            continue;
        }
        const QString reason = item.error == EEXIST
            ? paneItemActionsTr("%1 is taken", "Why an item kept its name; the value is the name it was to get, in quotes")
                  .arg(quoted(item.wanted))
            : errorText(item.error);
        // Three outcomes: the item has its earlier name, it has no name any more, or it ended up
        // under a different one. The last case names both, so the user can find the item.
        if (item.keptName())
            parts.append(paneItemActionsTr("%1 keeps its name: %2", "The name in quotes, then the reason").arg(quoted(item.name), reason));
        else if (item.nowName.isEmpty())
            parts.append(paneItemActionsTr("%1 is no longer there", "The name in quotes").arg(quoted(item.name)));
        else
            parts.append(paneItemActionsTr("%1 is now called %2: %3", "The earlier and the present name in quotes, then the reason")
                             .arg(quoted(item.name), quoted(item.nowName), reason));
    }
    if (more > 0)
        parts.append(Counts::text(more, paneItemActionsTr("%1 more item", "The end of a list of items that was cut short"),
                                  paneItemActionsTr("%1 more items", "The end of a list of items that was cut short")));
    if (held > 0)
        parts.append(Counts::text(held,
                                  paneItemActionsTr("%1 item keeps its name because its new name is still taken by one of these",
                                     "After the list of items that kept their names"),
                                  paneItemActionsTr("%1 items keep their names because their new names are still taken by these",
                                     "After the list of items that kept their names")));
    return parts.join(QStringLiteral("; "));
}

}

void PaneItemActions::applyBatchRename(const QList<BatchRenameRow> &chosen)
{
    // The sheet's rows go with the sheet, which clearing the request closes: a copy first.
    const QList<BatchRenameRow> rows = chosen;
    // Cleared before the work starts, so the request is gone even if the renaming then fails.
    setBatchRename(std::nullopt);
    if (!m_pane)
        return;
    TransferStatus start;
    start.kind = TransferKind::move;
    start.renaming = true;
    inStrip<BatchRename::Outcome>(
        m_pane, start, [rows](const PaneTransfers::WorkProgress &progress, const std::atomic_bool &cancelled) {
            return BatchRename::perform(rows, progress, &cancelled);
        },
        [](DirectoryModel &pane, const BatchRename::Outcome &outcome) {
            // An error of the whole outcome means that no row was renamed, so there is nothing to
            // undo or to reload. Trouble with single items comes in notRenamed and can go along
            // with successful moves.
            if (outcome.error != 0) {
                pane.actions().setAlertMessage(tr("Nothing was renamed: %1", "An alert when renaming several items failed; the value is the system's reason")
                                         .arg(errorText(outcome.error)));
                return;
            }
            const QString why = whyNotRenamed(outcome.notRenamed);
            if (!why.isEmpty())
                pane.actions().setAlertMessage(
                    tr("Some items weren't renamed: %1", "An alert after renaming several items; the value is each "
                                                         "item's name with the reason")
                        .arg(why));
            // Without a move there is no undo entry and no toast; an empty entry would offer an
            // undo that does nothing.
            if (outcome.moves.isEmpty()) {
                pane.reload(false);
                return;
            }
            const QList<FileMove> moves = outcome.moves;
            // Undo takes the same road back: every item from its new name to its old one.
            auto entry = std::make_shared<PaneUndoEntry>();
            // While the pane lives, undo runs in its transfer strip and reports what couldn't be
            // put back. After that the moves are still reverted on a worker, without a report. The
            // moves are captured by value because the outcome is gone by the time of an undo.
            entry->undo = [guard = QPointer<DirectoryModel>(&pane), moves] {
                if (guard)
                    PaneItemActions::of(guard)->undoBatchRename(moves);
                else
                    WorkerPools::start(WorkerPools::Pool::ItemActions, [moves] { BatchRename::revert(moves); });
            };
            // push() takes ownership of the command and calls its redo() at once, when the
            // renaming itself is already done. The entry is shared with the toast below, which
            // gets it even when there is no stack.
            if (QUndoStack *stack = pane.actions().undoStack()) {
                entry->stack = stack;
                stack->push(new PaneUndoCommand(entry, tr("Rename")));
            }
            // Counts only what Cancel left out. If six of ten items were renamed and four carry
            // ECANCELED, the toast says "Renamed 6 items" and its detail that four keep their
            // names. Items that failed for another reason are in the alert above.
            const qsizetype left = std::count_if(outcome.notRenamed.cbegin(), outcome.notRenamed.cend(),
                                                 [](const BatchRename::NotRenamed &item) { return item.error == ECANCELED; });
            const std::optional<QString> detail = outcome.cancelled
                ? std::optional<QString>(Counts::text(left, tr("Cancelled: %1 item keeps its name"),
                                                      tr("Cancelled: %1 items keep their names")))
                : std::nullopt;
            pane.actions().showToast(PaneToast::make(Counts::text(moves.size(), tr("Renamed %1 item"),
                                                        tr("Renamed %1 items", "A notice after renaming several items at once; the value is how many")),
                                           detail, true),
                           entry);
            // The old paths no longer exist, so the selection is emptied. The first new path is
            // left pending, as the pane's listing doesn't hold it before the reload.
            pane.selection().setPending(QDir::cleanPath(moves.first().to));
            pane.selection().set({});
            pane.reload(false);
        });
}

// Takes the moves as they were made, from old name to new; BatchRename::revert() turns them round.
// It pushes no undo entry of its own.
void PaneItemActions::undoBatchRename(const QList<FileMove> &moves)
{
    if (!m_pane)
        return;
    TransferStatus start;
    start.kind = TransferKind::move;
    start.renaming = true;
    inStrip<BatchRename::Outcome>(
        m_pane, start,
        [moves](const PaneTransfers::WorkProgress &progress, const std::atomic_bool &cancelled) {
            return BatchRename::revert(moves, progress, &cancelled);
        },
        [](DirectoryModel &pane, const BatchRename::Outcome &outcome) {
            // Items left out by Cancel are split off, so that they show up in the toast's count
            // and not among the failures.
            QList<BatchRename::NotRenamed> failed;
            for (const BatchRename::NotRenamed &item : outcome.notRenamed)
                if (item.error != ECANCELED)
                    failed.append(item);
            // all_of is true for an empty list, so the use below also checks that something
            // failed.
            const bool allTaken = std::all_of(failed.cbegin(), failed.cend(), [](const BatchRename::NotRenamed &item) {
                return item.error == EEXIST && item.keptName();
            });
            // The difference is the number of cancelled items: five not renamed, two of them
            // failed, makes three that keep their new names. The toast for a finished undo appears
            // only when nothing failed, while a stopped one can come together with an alert.
            if (outcome.cancelled) {
                pane.actions().showToast(PaneToast::make(
                    Counts::text(outcome.notRenamed.size() - failed.size(),
                                 tr("Undo stopped: %1 item keeps its new name"),
                                 tr("Undo stopped: %1 items keep their new names"))));
            } else if (failed.isEmpty()) {
                pane.actions().showToast(PaneToast::make(tr("Undid Rename", "A notice after undoing a rename of several items")));
            }
            // With one shared reason the alert states it once and lists bare names; ten failures
            // give eight names and "2 more items". Mixed reasons go through whyNotRenamed(), which
            // explains each item.
            if (!failed.isEmpty() && allTaken) {
                QStringList names;
                for (const BatchRename::NotRenamed &item : std::as_const(failed))
                    if (names.size() < kNamesInAlert)
                        names.append(PathText::shown(item.name));
                if (failed.size() > kNamesInAlert)
                    names.append(Counts::text(failed.size() - kNamesInAlert,
                                              tr("%1 more item", "The end of a list of items that was cut short"),
                                              tr("%1 more items", "The end of a list of items that was cut short")));
                pane.actions().setAlertMessage(tr("Some names couldn't be put back because something else has them now: %1",
                                        "An alert after undoing a rename of several items; the value is the names, "
                                        "separated by commas")
                                         .arg(names.join(QStringLiteral(", "))));
            } else if (!failed.isEmpty()) {
                pane.actions().setAlertMessage(tr("Some names couldn't be put back: %1",
                                        "An alert after undoing a rename of several items; the value is each item's "
                                        "name with the reason")
                                         .arg(whyNotRenamed(failed)));
            }
            pane.selection().set({});
            pane.reload(false);
        });
}

// ---- New Folder with Selection ----

bool PaneItemActions::canMakeFolderWithItems(const QSet<QString> &paths)
{
    // Checks only that the items share a direct parent. The other grounds for refusal are found
    // when newFolderWithSelection() runs, and are then told in an alert.
    return commonFolder(QStringList(paths.begin(), paths.end())).has_value();
}

void PaneItemActions::newFolderWithSelection(const QSet<QString> &paths)
{
    if (!m_pane)
        return;
    const QStringList items = m_pane->actions().orderedAsShown(paths);
    const std::optional<QString> folder = commonFolder(items);
    // Holds the first reason found, and the later checks are skipped once it is set, so the user
    // sees one message. Everything is checked before the folder is made, so a refusal leaves the
    // disk as it was.
    std::optional<QString> problem;
    if (!folder) {
        problem = items.isEmpty() ? tr("Select the items to put in a new folder.")
                                  : tr("The items are in different folders. Select items from one folder.");
    } else {
        for (const QString &path : items) {
            if (UserDirs::isKeptInPlace(path)) {
                problem = tr("%1 stays where the desktop looks for it, so it can't go into a new folder.")
                              .arg(quoted(nameOf(path)));
                break;
            }
        }
        for (const QString &path : items) {
            if (!problem && isDownloading(path)) {
                problem = tr("%1 is still downloading. Try again when it's finished.").arg(quoted(nameOf(path)));
                break;
            }
        }
        for (const QString &path : items) {
            // lstat() looks at the link itself, so a symbolic link whose target is gone still
            // counts as present and can be moved.
            struct stat status;
            if (!problem && ::lstat(PathText::encode(path).constData(), &status) != 0) {
                problem = tr("%1 isn't there any more.").arg(quoted(nameOf(path)));
                break;
            }
        }
        // Asked early for a clearer message. The answer can be out of date when the work runs, so
        // the result of mkdir() is checked as well.
        if (!problem && ::access(PathText::encode(*folder).constData(), W_OK) != 0)
            problem = tr("This folder can't be changed, so no folder can be made in it.");
    }
    if (problem) {
        m_pane->actions().setAlertMessage(*problem);
        return;
    }
    // A non-zero error means that no item was moved. With error 0 the list of failed names can
    // still hold some, and the toast then tells both.
    struct Made {
        int error = 0;
        QString folder;
        FileOperationRecord record;
        QStringList failed;
    };
    const QString base = tr("New Folder With Items", "The folder New Folder with Selection makes; numbered when taken");
    TransferStatus start;
    start.kind = TransferKind::move;
    start.progress.itemsTotal = int(items.size());
    inStrip<Made>(
        m_pane, start,
        [items, parent = *folder, base](const PaneTransfers::WorkProgress &progress, const std::atomic_bool &cancelled) {
            const DriveWork::Scope work({parent});
            TransferProgress done;
            done.itemsTotal = int(items.size());
            Made made;
            // The name can be taken between the choice and the mkdir(). That call then fails with
            // EEXIST instead of using a folder that belongs to something else. The mode 0777 is
            // narrowed by the process's umask.
            made.folder = join(parent, FileNames::freeName(parent, base));
            if (::mkdir(PathText::encode(made.folder).constData(), 0777) != 0) {
                made.error = errno;
                return made;
            }
            int firstError = 0;
            for (const QString &item : items) {
                if (cancelled.load())
                    break; // what moved stays, and Undo takes it back
                done.currentName = PathText::shown(nameOf(item));
                // Reported before the item is counted: the first of three shows its name with 0 of
                // 3 done, the last with 2 of 3.
                progress(done);
                ++done.itemsDone;
                const QString to = join(made.folder, nameOf(item));
                // Zero means moved. A failure doesn't stop the loop; each failed name is kept, but
                // only the first error. Just the successful moves enter the record, so undo won't
                // look for items that never left.
                if (const int error = Mover::move(item, to)) {
                    made.failed.append(PathText::shown(nameOf(item)));
                    firstError = firstError ? firstError : error;
                } else {
                    made.record.moves.append({item, to});
                }
            }
            // A new folder that received nothing is taken away again. rmdir() removes only an
            // empty folder, so anything put there meanwhile by another program keeps it in place.
            if (made.record.moves.isEmpty()) {
                ::rmdir(PathText::encode(made.folder).constData());
                made.error = firstError ? firstError : EIO;
                return made;
            }
            // The folder goes into the record with the moves, so that the undo registered from it
            // knows the folder was made here.
            made.record.createdFolders.append(made.folder);
            return made;
        },
        [](DirectoryModel &pane, const Made &made) {
            if (made.error != 0) {
                pane.actions().setAlertMessage(tr("Couldn't make a folder with the selection: %1").arg(errorText(made.error)));
                return;
            }
            pane.actions().registerUndo(made.record, tr("New Folder with Selection"));
            const qsizetype moved = made.record.moves.size();
            const QString count = moved == 1 ? tr("1 item") : tr("%1 items").arg(QLocale().toString(moved));
            QString message = tr("Moved %1 into %2").arg(count, quoted(nameOf(made.folder)));
            if (!made.failed.isEmpty())
                message = tr("Moved %1 into %2. Couldn't move: %3")
                              .arg(count, quoted(nameOf(made.folder)), made.failed.join(QStringLiteral(", ")));
            pane.actions().showToast(PaneToast::make(message, std::nullopt, true));
            // The moved items have left their old paths, so the selection is emptied and the new
            // folder is made the pending one.
            pane.selection().set({});
            pane.selection().setPending(QDir::cleanPath(made.folder), false, true);
            pane.reload(false);
        });
}

// ---- Make Alias ----

void PaneItemActions::makeAlias(const QSet<QString> &paths)
{
    if (!m_pane)
        return;
    const QStringList items = m_pane->actions().orderedAsShown(paths);
    struct Made {
        QStringList aliases;
        QStringList failed;
    };
    // value(0) gives an empty string for an empty list, where first() would not be allowed. With
    // no items the work makes nothing, and only the reload follows.
    inBackground<Made>(
        m_pane, items.value(0),
        [items] {
            Made made;
            QSet<QString> given;
            for (const QString &item : items) {
                // Left out without a message: a download in progress enters neither list.
                if (isDownloading(item))
                    continue;
                const QString folder = parentOf(item);
                const QString name = nameOf(item);
                struct stat status;
                // stat() follows links, so a link to a folder counts as a folder here. If it
                // fails, as for a broken link, the item is treated as a file and still gets its
                // link.
                const bool isFolder = ::stat(PathText::encode(item).constData(), &status) == 0 && S_ISDIR(status.st_mode);
                const QString alias = FileNames::linkName(folder, name, isFolder, given);
                // A relative link for an item beside it: it keeps working when the folder moves.
                const QString path = join(folder, alias);
                // The link's target is the bare name, which the system resolves from the link's
                // own folder; this holds only because the link is made beside its item. symlink()
                // never replaces an existing entry, so a taken name ends up among the failures.
                if (::symlink(PathText::encode(name).constData(), PathText::encode(path).constData()) != 0) {
                    made.failed.append(PathText::shown(name));
                    continue;
                }
                // Noted only once the link exists, so a failed attempt doesn't reserve its name
                // for the items after it.
                given.insert(alias);
                made.aliases.append(path);
            }
            return made;
        },
        [](DirectoryModel &pane, const Made &made) {
            if (!made.aliases.isEmpty()) {
                FileOperationRecord record;
                record.copies = made.aliases;
                pane.actions().registerUndo(record, tr("Make Link"));
                pane.actions().showToast(PaneToast::make(made.aliases.size() == 1
                                                   ? tr("Made %1").arg(quoted(nameOf(made.aliases.first())))
                                                   : tr("Made %1 links").arg(QLocale().toString(made.aliases.size())),
                                               std::nullopt, true));
                // The items can come from other folders than the one shown. Only a link in the
                // current folder is made pending.
                if (parentOf(made.aliases.first()) == pane.currentFolder())
                    pane.selection().setPending(made.aliases.first());
            }
            if (!made.failed.isEmpty())
                pane.actions().setAlertMessage(tr("Couldn't make a link to: %1").arg(made.failed.join(QStringLiteral(", "))));
            pane.reload(false);
        });
}

// ---- Tidy ----

void PaneItemActions::setTidyPlan(const std::optional<TidyPlan> &plan)
{
    if (m_tidyPlan == plan)
        return;
    m_tidyPlan = plan;
    Q_EMIT tidyPlanChanged();
}

// Plans from the items the pane shows and moves nothing; performTidy() does the moving. False,
// with the held plan unchanged, when there is no pane or no file to move.
bool PaneItemActions::proposeTidy()
{
    if (!m_pane)
        return false;
    TidyPlan plan =
        TidyPlan::make(m_pane->items(), m_pane->currentFolder(), InstalledApps::names(), Clock::shared().now());
    if (plan.fileCount() == 0)
        return false;
    setTidyPlan(plan);
    return true;
}

void PaneItemActions::performTidy(const TidyPlan &chosen, const TidyOptions &options)
{
    // `chosen` may be the plan held here, which clearing it destroys: a copy first.
    const TidyPlan plan = chosen;
    setTidyPlan(std::nullopt);
    if (!m_pane)
        return;
    // Counted now and captured, because the plan goes to the work step and the apply step receives
    // only the result.
    const int skipped = int(plan.skipped.size());
    // One of the pane's transfers: busy while it runs, shown with progress and Cancel.
    TransferStatus start;
    start.kind = TransferKind::move;
    start.folderName = PathText::shown(nameOf(plan.folder));
    start.progress.itemsTotal = int(plan.fileCount());
    inStrip<TidyResult>(
        m_pane, start,
        [plan, options](const PaneTransfers::WorkProgress &progress, const std::atomic_bool &cancelled) {
            return Tidy::perform(plan, options, progress, &cancelled);
        },
        [skipped](DirectoryModel &pane, const TidyResult &result) {
            // Files skipped by the plan and files that failed to move are passed on separately, so
            // finishTidy() can tell them apart.
            pane.actions().finishTidy(result.record, skipped, result.failures);
        });
}
