/*
 * Deletes items for good, empties the Trash and puts trashed items back. A deletion is asked about
 * first, and nothing is removed until answer gets that question's id with a yes. Putting back
 * starts at once and asks only afterwards, when an old folder is gone or the old place is taken;
 * the follow-up calls then repeat the work under another rule. Both kinds of work do their disk
 * work on copied values and return a function that shows the outcome in the pane and reloads it.
 * Each pane has one such object, which holds its open questions.
 */
#include "browser/model/FileTrashActions.h"

#include "browser/fileops/FileNames.h"
#include "browser/fileops/FileTransfer.h"
#include "browser/fileops/OperationNames.h"
#include "browser/model/PaneTransfers.h"
#include "browser/model/DirectoryModel.h"
#include "browser/model/PaneUndo.h"
#include "platform/Counts.h"
#include "platform/PathText.h"
#include "platform/Trash.h"
#include "platform/TreeRemover.h"

#include <QCoreApplication>
#include <QDir>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

namespace {

// Puts the texts of both question types and of the actions under one translation context. Changing
// the name here would cut them all off from their translations.
QString actionsTr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("FileTrashActions", text, comment);
}

// "a (Permission denied)" for an item whose removal left something.
QString trashStayedLine(const QString &path, const TreeRemover::Outcome &outcome)
{
    // There must be at least one leftover, so this is called only for an outcome that is not
    // whole. Just the first leftover is told, which keeps the alert to one entry for each item.
    const TreeRemover::Left &first = outcome.left.first();
    const QByteArray top = PathText::encode(path);
    // Leftovers are named by their encoded bytes, so the item's path is encoded before the two are
    // compared. If the item itself stayed, it is described against its parent folder; otherwise
    // something inside it stayed, and that is described against the item.
    if (first.path == top)
        return TreeRemover::describe(first, PathText::encode(OperationNames::parentOf(path)));
    return actionsTr("%1 (%2 inside it stayed)", "An item of the Trash not deleted in full; the values are its name and what stayed")
        .arg(PathText::shown(OperationNames::nameOf(path)), TreeRemover::describe(first, top));
}

}

QString TrashQuestion::title() const
{
    if (kind == Kind::emptyTrash)
        return actionsTr("Empty the Trash?", "The question before the Trash is emptied");
    // Reads the first path, so a question about items must carry at least one. The functions that
    // ask turn empty lists away.
    if (paths.size() == 1)
        return actionsTr("Delete %1 permanently?", "The question before an item of the Trash is deleted; the value is its name")
            .arg(OperationNames::quoted(OperationNames::nameOf(paths.first())));
    return Counts::text(paths.size(), actionsTr("Delete %1 item permanently?"),
                        actionsTr("Delete %1 items permanently?", "The question before items of the Trash are deleted"));
}

QString TrashQuestion::message() const
{
    const QString cannotUndo = actionsTr("You can't undo this.", "Under the question before items are deleted for good");
    if (kind != Kind::emptyTrash)
        return cannotUndo;
    // askToEmpty passes 0 when the pane shows the inside of a trashed folder, where it has no
    // count to give. The text then names no number.
    if (count <= 0)
        return actionsTr("Everything in the Trash will be deleted permanently.") + QLatin1Char(' ') + cannotUndo;
    return Counts::text(count, actionsTr("The %1 item in the Trash will be deleted permanently."),
                        actionsTr("All %1 items in the Trash will be deleted permanently.",
                                "Under the question before the Trash is emptied; the value is how many items it holds"))
        + QLatin1Char(' ') + cannotUndo;
}

QString TrashQuestion::confirmTitle() const
{
    return kind == Kind::emptyTrash ? actionsTr("Empty Trash", "The button that empties the Trash")
                                    : actionsTr("Delete", "The button that deletes items of the Trash for good");
}

FileTrashActions::FileTrashActions(DirectoryModel *pane)
    : QObject(pane)
    , m_pane(pane)
{
    // The lookup in `of` goes by this name. If the two differed, each call would make another
    // object, and a question set on one would be unknown to the next.
    setObjectName(QStringLiteral("FileTrashActions"));
    // A question about what the pane no longer shows is not left open.
    connect(&pane->history(), &PaneHistory::currentFolderChanged, this, [this] {
        // Dropped without an answer: an answer that comes later with the old id finds no question
        // and deletes nothing.
        setQuestion(std::nullopt);
        setHomeQuestion(std::nullopt);
    });
}

// Finds the pane's object or makes it on the first call; no pane gives null. The pane is its
// parent and deletes it, so callers must not delete it or use it after the pane is gone.
FileTrashActions *FileTrashActions::of(DirectoryModel *pane)
{
    if (!pane)
        return nullptr;
    if (auto *existing = pane->findChild<FileTrashActions *>(QStringLiteral("FileTrashActions"), Qt::FindDirectChildrenOnly))
        return existing;
    return new FileTrashActions(pane);
}

bool FileTrashActions::isInTrash(const QString &folder)
{
    return !folder.isEmpty() && !Trash::filesFolderHolding(folder).isEmpty();
}

bool FileTrashActions::showsTrash(const DirectoryModel &pane)
{
    return isInTrash(pane.currentFolder());
}

bool FileTrashActions::canPutBack(const QSet<QString> &paths)
{
    // all_of is true for an empty set, hence the test before it. One item that isn't a trashed one
    // rules out the whole set here, whereas putBackBy passes over such items and goes on with the
    // others.
    return !paths.isEmpty() && std::all_of(paths.cbegin(), paths.cend(), [](const QString &path) { return Trash::isTrashedItem(path); });
}

void FileTrashActions::setQuestion(const std::optional<TrashQuestion> &question)
{
    // Setting an equal question, or clearing when none is open, sends no signal.
    if (m_question == question)
        return;
    m_question = question;
    Q_EMIT questionChanged();
}

void FileTrashActions::askToDelete(const QStringList &paths)
{
    QStringList inTrash;
    // Paths outside the Trash are dropped without a word. If none remain, a question that is
    // already open stays as it is.
    for (const QString &path : paths)
        if (isInTrash(path))
            inTrash.append(QDir::cleanPath(path));
    if (inTrash.isEmpty())
        return;
    // The new id lets `answer` tell this question from one it has replaced.
    setQuestion(TrashQuestion{QUuid::createUuid(), TrashQuestion::Kind::deleteItems, inTrash, int(inTrash.size())});
}

void FileTrashActions::askToDeleteForGood(const QStringList &paths)
{
    if (!m_pane)
        return;
    // The folders the desktop relies on (the home, its user folders) are never deleted.
    const QSet<QString> kept = m_pane->actions().withoutProtectedFolders(QSet<QString>(paths.begin(), paths.end()));
    // Goes through the list and not the set, which has no order, so the items keep the order they
    // were given in. The lookup uses the path as given, because the set was built from those texts
    // and a cleaned path might not match.
    QStringList picked;
    for (const QString &path : paths)
        if (kept.contains(path))
            picked.append(QDir::cleanPath(path));
    if (picked.isEmpty())
        return;
    setQuestion(TrashQuestion{QUuid::createUuid(), TrashQuestion::Kind::deleteItems, picked, int(picked.size())});
}

bool FileTrashActions::canEmpty() const
{
    if (!m_pane || !showsTrash(*m_pane))
        return false;
    const QString files = Trash::filesFolderHolding(m_pane->currentFolder());
    // Inside a trashed folder the Trash holds at least that one.
    return QDir::cleanPath(m_pane->currentFolder()) != files || !m_pane->items().isEmpty();
}

void FileTrashActions::askToEmpty()
{
    if (!canEmpty())
        return;
    // The question carries the trash's folder and not its items. They are listed when the work
    // runs, so an item trashed while the question is open is deleted too.
    const QString files = Trash::filesFolderHolding(m_pane->currentFolder());
    // The pane's items are those of the Trash only while it shows the trash's top folder. Deeper
    // down they are the contents of one trashed folder, so 0 is passed in place of a wrong number.
    const int count = QDir::cleanPath(m_pane->currentFolder()) == files ? int(m_pane->items().size()) : 0;
    setQuestion(TrashQuestion{QUuid::createUuid(), TrashQuestion::Kind::emptyTrash, {files}, count});
}

void FileTrashActions::answer(const QUuid &id, bool confirmed)
{
    // An answer to a question that was closed or replaced meanwhile is ignored, so a late yes
    // can't delete what another question is about.
    if (!m_question || m_question->id != id)
        return;
    // Copied because the next line clears the member. Closing the question before the work starts
    // also makes a second yes with the same id do nothing.
    const TrashQuestion question = *m_question;
    setQuestion(std::nullopt);
    if (confirmed)
        erase(question);
}

void FileTrashActions::erase(const TrashQuestion &question)
{
    if (!m_pane)
        return;
    TransferStatus start;
    start.deleting = true;
    // A first figure to show; the work sets its own total once it has listed the items.
    start.progress.itemsTotal = question.kind == TrashQuestion::Kind::emptyTrash ? question.count : int(question.paths.size());
    // The question is captured by value and the work touches no pane. Whatever concerns the pane
    // belongs in the function returned at the end.
    PaneTransfers::of(m_pane)->runFileWork(start, [question](const PaneTransfers::WorkProgress &report,
                                                     const std::atomic_bool &cancelled) -> PaneTransfers::WorkDone {
        QStringList stayed;
        QStringList erased;
        int deleted = 0;
        // Emptying the Trash empties every trash it lists: the home one and each drive's.
        QStringList emptied;
        if (question.kind == TrashQuestion::Kind::emptyTrash) {
            emptied = Trash::filesFolders(Trash::driveTops());
            // The trash the question was asked about is emptied even if the listing of the drives
            // leaves it out. The test keeps it from being gone through twice.
            if (!emptied.contains(question.paths.first()))
                emptied.append(question.paths.first());
        }
        QStringList items;
        for (const QString &files : std::as_const(emptied))
            items += Trash::itemsIn(files);
        // For picked items no trash was gathered above, so the list is still empty here and the
        // sweep of infos after the loop has nothing to do.
        if (question.kind != TrashQuestion::Kind::emptyTrash)
            items = question.paths;
        TransferProgress progress;
        progress.itemsTotal = int(items.size());
        for (const QString &path : items) {
            if (cancelled)
                break; // what is done stays done; the rest is left as it was
            progress.currentName = PathText::shown(OperationNames::nameOf(path));
            report(progress);
            // An item of a trash goes with its info; any other is removed where it is.
            const TreeRemover::Outcome outcome = isInTrash(path) ? Trash::erase(path) : TreeRemover::remove(path);
            // Counted as deleted only when nothing of the item is left. One removed in part goes
            // to the alert, with what stayed and why, and its undo records are not retired here.
            if (outcome.whole()) {
                ++deleted;
                erased << path;
            }
            else
                stayed << trashStayedLine(path, outcome);
            // Counts items gone through, deleted or not, so the progress reaches its total when
            // some of them stay.
            ++progress.itemsDone;
        }
        for (const QString &files : std::as_const(emptied))
            Trash::dropOrphanInfos(files); // left without their items by other programs
        return [question, stayed, deleted, erased](DirectoryModel &pane) {
            // What was deleted for good can no longer be put back by an undo.
            PaneUndo::retireNeeding(erased);
            if (deleted > 0) {
                pane.actions().showToast(PaneToast::make(question.kind == TrashQuestion::Kind::emptyTrash && stayed.isEmpty()
                                                   ? actionsTr("Emptied the Trash", "Toast after Empty Trash")
                                                   : Counts::text(deleted, actionsTr("Deleted %1 item permanently"),
                                                                  actionsTr("Deleted %1 items permanently",
                                                                          "Toast after items of the Trash were deleted; "
                                                                          "the value is how many"))));
            }
            if (!stayed.isEmpty())
                pane.actions().setAlertMessage(actionsTr("These items couldn't be deleted: %1",
                                             "Alert after Delete Permanently or Empty Trash; the value lists the items "
                                             "and why")
                                         .arg(stayed.join(QStringLiteral(", "))));
            // Done even when no item was deleted in full, since parts of one may be gone.
            pane.reload(false);
        };
    });
}

// Sends the same signal as setQuestion, so whoever listens has to look at both questions.
void FileTrashActions::setHomeQuestion(const std::optional<PutBackQuestion> &question)
{
    if (m_homeQuestion == question)
        return;
    m_homeQuestion = question;
    Q_EMIT questionChanged();
}

QString PutBackQuestion::title() const
{
    if (taken)
        return items.size() == 1
            ? actionsTr("Something else is where %1 would go", "Question after Put Back; the value is the item's name")
                  .arg(OperationNames::quoted(name))
            : actionsTr("Something else is where these items would go", "Question after Put Back of several items");
    // Names one folder even when several items are homeless: the old folder of the first of them.
    return actionsTr("The folder %1 is gone", "Question after Put Back; the value is the folder's name")
        .arg(OperationNames::quoted(OperationNames::nameOf(folder)));
}

QString PutBackQuestion::message(const QString &home) const
{
    QString place = PathText::shown(folder);
    // Shortens a folder under the home: with home /home/me, /home/me/Docs becomes ~/Docs. The
    // slash in the test keeps /home/me2 from matching, and the home itself stays written in full.
    if (place.startsWith(home + QLatin1Char('/')))
        place = QLatin1Char('~') + place.mid(home.size());
    if (taken)
        return items.size() == 1
            ? actionsTr("Put it back in “%1” beside it under a new name, or choose another place for it.",
                        "the value is the item's old folder")
                  .arg(place)
            : actionsTr("Put %1 items back beside what took their places under new names, or choose another place for them.",
                        "the value is how many items")
                  .arg(QString::number(items.size()));
    // The name is taken from the item's old path, because the Trash may hold it under a changed
    // name. Without a known old path the name in the Trash is used.
    const QString from = items.size() == 1
        ? actionsTr("%1 came from “%2”, which no longer exists.", "the values are the item's name and its old folder")
              .arg(OperationNames::quoted(OperationNames::nameOf(Trash::originalPath(items.first()).isEmpty()
                                                                     ? items.first()
                                                                     : Trash::originalPath(items.first()))),
                   place)
        : actionsTr("%1 items came from “%2” and other folders that no longer exist.",
                    "the values are how many items and the first one's old folder")
              .arg(QString::number(items.size()), place);
    return from + QLatin1Char(' ')
        + (items.size() == 1 ? actionsTr("Make the folder again and put it back there, or choose another place for it.")
                             : actionsTr("Make the folders again and put them back there, or choose another place for them."));
}

namespace {

// Only ENOENT counts as gone. A folder that can't be reached for another reason, such as a missing
// permission, is not offered to be made again. stat follows links, so a link whose target is
// missing counts as gone too.
bool folderIsGone(const QString &path)
{
    struct stat status;
    return ::stat(PathText::encode(path).constData(), &status) != 0 && errno == ENOENT;
}

using OperationNames::parentOf;

}

// The plain way: each item to its old place, with no folder made. A missing folder or a taken
// place comes back as a question, which the three functions below serve to answer.
void FileTrashActions::putBack(const QStringList &paths)
{
    putBackBy(paths, false, {});
}

// For the question about a missing folder. A place found taken during this second try is still
// sorted out as such.
void FileTrashActions::putBackRemakingFolders(const QStringList &paths)
{
    putBackBy(paths, true, {});
}

void FileTrashActions::putBackInto(const QStringList &paths, const QString &folder)
{
    // An empty folder must not be passed on: putBackBy reads it as no chosen folder and would send
    // the items to their old places.
    if (!folder.isEmpty())
        putBackBy(paths, false, QDir::cleanPath(folder));
}

// For the question about a taken place: what stands there is left alone, and the item goes beside
// it under another name.
void FileTrashActions::putBackKeepingBoth(const QStringList &paths)
{
    putBackBy(paths, false, {}, true);
}

// The one way all four functions go. A chosen folder comes before `keepBoth`, and `keepBoth`
// before `remakeFolders`, which is looked at only when items go to their old places under their
// old names.
void FileTrashActions::putBackBy(const QStringList &paths, bool remakeFolders, const QString &into, bool keepBoth)
{
    if (!m_pane)
        return;
    QStringList items;
    for (const QString &path : paths)
        if (Trash::isTrashedItem(path))
            items.append(QDir::cleanPath(path));
    if (items.isEmpty())
        return;
    // Closes the question this call may be answering. The work sets a new one if trouble remains.
    setHomeQuestion(std::nullopt);
    TransferStatus start;
    start.kind = TransferKind::move;
    start.progress.itemsTotal = int(items.size());
    PaneTransfers::of(m_pane)->runFileWork(start, [items, remakeFolders, into, keepBoth](const PaneTransfers::WorkProgress &report,
                                                  const std::atomic_bool &cancelled) -> PaneTransfers::WorkDone {
        FileOperationRecord record;
        QStringList taken;      // the trashed items whose place is taken
        QStringList takenPlaces; // where each of them came from
        QStringList failed;
        QStringList homeless;
        QSet<QString> trashes;
        TransferProgress progress;
        progress.itemsTotal = int(items.size());
        for (const QString &path : items) {
            if (cancelled)
                break; // what is done stays done; the rest is left as it was
            progress.currentName = PathText::shown(OperationNames::nameOf(path));
            report(progress);
            const QString original = Trash::originalPath(path);
            QString placed = original;
            int error = 0;
            // An item whose old path is unknown can still go to a chosen folder. It then keeps the
            // name it has in the Trash.
            if (!into.isEmpty()) {
                // Out of the Trash into the chosen folder under its own name, never over anything.
                placed = into + QLatin1Char('/') + OperationNames::nameOf(original.isEmpty() ? path : original);
                // With RENAME_NOREPLACE the kernel checks and moves in one step, so a file that
                // appears at the target just before is not overwritten; the call fails with EEXIST
                // instead. errno is read only after a failure, as a success doesn't reset it.
                error = ::renameat2(AT_FDCWD, PathText::encode(path).constData(), AT_FDCWD,
                                    PathText::encode(placed).constData(), RENAME_NOREPLACE) == 0 ? 0 : errno;
                // This move goes past Trash::putBack, so the trash is noted for the sweep after
                // the loop. As a set, it has each trash swept once, however many items left it.
                if (error == 0)
                    trashes.insert(Trash::filesFolderHolding(path));
            } else if (keepBoth && !original.isEmpty()) {
                // Beside what took its place, under the first free numbered name; a name
                // taken meanwhile is passed over, never written over.
                const QString folder = parentOf(original);
                // Starts as EEXIST so that the loop is entered. Finding a free name and moving
                // there are two steps, so another program can take the name in between; the name
                // is then looked up again, eight tries at most. Any other error ends the loop at
                // once, and an EEXIST left after the last try is told as a failure.
                error = EEXIST;
                for (int attempt = 0; attempt < 8 && error == EEXIST; ++attempt) {
                    placed = folder + QLatin1Char('/') + FileTransfer::keepBothName(OperationNames::nameOf(original), folder);
                    error = ::renameat2(AT_FDCWD, PathText::encode(path).constData(), AT_FDCWD,
                                        PathText::encode(placed).constData(), RENAME_NOREPLACE) == 0 ? 0 : errno;
                }
                if (error == 0)
                    trashes.insert(Trash::filesFolderHolding(path));
            } else if (original.isEmpty()) {
                // With no old path there is nowhere to return to. The item is told as failed and
                // not as homeless, since there is no folder that could be made again.
                error = ENOENT;
            } else {
                // If making the folders fails, that error stands and the item isn't touched.
                if (remakeFolders)
                    error = FileNames::makeFolders(parentOf(original));
                if (error == 0)
                    error = Trash::putBack(path);
                // ENOENT may also mean that the trashed item itself has vanished, so the folder is
                // looked at before the item is called homeless. If the folder is there, the item
                // goes on to the failures below.
                if (error == ENOENT && folderIsGone(parentOf(original))) {
                    homeless << path;
                    ++progress.itemsDone;
                    // Skips the sorting below, which would list the item as a failure as well.
                    // That is why it is counted as done just above.
                    continue;
                }
            }
            // Items that made it go into the undo record even when others fail or the work is
            // cancelled, so Undo covers just what was moved.
            if (error == 0)
                record.copies.append(placed); // Undo moves it to the Trash again
            else if (error == EEXIST && into.isEmpty() && !keepBoth) {
                // Only the plain way and the one that makes folders end here, because their taken
                // place can still be settled by a question. With a chosen folder or a new name the
                // user has already decided, so the same error is told as a failure.
                taken << path;
                takenPlaces << placed;
            }
            else if (error == EEXIST)
                failed << QStringLiteral("%1 (%2)").arg(PathText::shown(OperationNames::nameOf(placed)), QString::fromLocal8Bit(std::strerror(error)));
            else
                failed << QStringLiteral("%1 (%2)").arg(PathText::shown(OperationNames::nameOf(path)), QString::fromLocal8Bit(std::strerror(error)));
            ++progress.itemsDone;
        }
        // The items moved out by hand leave their infos behind.
        for (const QString &files : std::as_const(trashes))
            Trash::dropOrphanInfos(files);
        // Takes copies of the results and no `this`; the object is looked up again through the
        // pane it is given.
        return [record, taken, takenPlaces, failed, homeless](DirectoryModel &pane) {
            // Says what went well, apart from the troubles that follow. Of three items with two
            // homeless, one goes into the undo record and the toast, and the question is about the
            // other two.
            if (!record.copies.isEmpty()) {
                pane.actions().registerUndo(record, actionsTr("Put Back", "Undo action name (Edit › Undo Put Back)"));
                pane.actions().showToast(PaneToast::make(
                    record.copies.size() == 1
                        ? actionsTr("Put back %1", "Toast after Put Back of one item; the value is its name")
                              .arg(OperationNames::quoted(OperationNames::nameOf(record.copies.first())))
                        : Counts::text(record.copies.size(), actionsTr("Put back %1 item"),
                                       actionsTr("Put back %1 items", "Toast after Put Back; the value is how many")),
                    std::nullopt, true));
            }
            QStringList lines;
            // Alone, a taken place is asked about; beside other troubles it is told.
            if (!taken.isEmpty() && (!failed.isEmpty() || !homeless.isEmpty())) {
                // Names come from the old places, since the name in the Trash may differ from the
                // one that is taken.
                QStringList names;
                for (const QString &place : takenPlaces)
                    names << OperationNames::quoted(OperationNames::nameOf(place));
                lines << (names.size() == 1
                              ? actionsTr("Something else is where %1 would go, so it stays in the Trash.",
                                          "Alert after Put Back; the value is the item's name")
                                    .arg(names.first())
                              : actionsTr("Something else is where these items would go, so they stay in the Trash: %1.",
                                          "Alert after Put Back; the value is the items' names")
                                    .arg(names.join(QStringLiteral(", "))));
            }
            if (!failed.isEmpty())
                lines << (failed.size() == 1 ? actionsTr("This item couldn't be put back: %1")
                                             : actionsTr("These items couldn't be put back: %1",
                                                         "Alert after Put Back; the value lists the items and why"))
                             .arg(failed.join(QStringLiteral(", ")));
            // An alert and a question are not raised together. A single item whose place is taken
            // leaves no lines and nobody homeless, so it reaches the last branch and is asked
            // about. The question takes its folder from the first item, also when the items came
            // from several.
            if (!lines.isEmpty())
                pane.actions().setAlertMessage(lines.join(QLatin1Char('\n')));
            else if (!homeless.isEmpty())
                FileTrashActions::of(&pane)->setHomeQuestion(
                    PutBackQuestion{QUuid::createUuid(), homeless, parentOf(Trash::originalPath(homeless.first())), false, {}});
            else if (!taken.isEmpty())
                FileTrashActions::of(&pane)->setHomeQuestion(
                    PutBackQuestion{QUuid::createUuid(), taken, parentOf(takenPlaces.first()), true,
                                    OperationNames::nameOf(takenPlaces.first())});
            // Needed after a failure too, as some of the items may have left the Trash.
            pane.reload(false);
        };
    });
}
