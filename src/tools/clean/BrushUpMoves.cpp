/*
 * Moves the ticked suggestions of one kind to the Trash, undoes such moves and empties the Trash.
 * The main thread gathers what a job needs, a pool task does the file work, and BrushUpWork::post
 * hands the result to a finishing method that updates lists, ticks and messages. The m_isMoving
 * flag keeps these jobs apart: a new move or emptying is dropped while it is set, and an Undo
 * waits in a queue. Last surviving copies of duplicated files are remembered between moves, so
 * that a later move holds them back.
 */
#include "tools/clean/BrushUpModel.h"

#include "browser/model/PaneUndo.h"
#include "browser/model/OperationUndo.h"
#include "browser/fileops/FileTrash.h"
#include "platform/Clock.h"
#include "platform/Counts.h"
#include "platform/PathText.h"
#include "tools/clean/BrushUpTexts.h"
#include "tools/clean/BrushUpWork.h"
#include "tools/clean/Freed.h"

#include <QCoreApplication>
#include <QLocale>
#include <QThreadPool>
#include <QUndoStack>
#include <QtConcurrent/QtConcurrentRun>

#include <sys/stat.h>

using namespace BrushUp;

namespace {

// Translations are looked up by context and source text together, so a different context here
// would miss the entries filed under this one.
QString brushUpMovesMovesText(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("SmartClean", text, comment);
}

// lstat looks at the path itself and follows no final link, so a link whose target is gone still
// counts as existing. A path that can't be examined, for lack of rights say, counts as missing.
bool brushUpMovesPathExists(const QString &path)
{
    struct stat status;
    return ::lstat(PathText::encode(path).constData(), &status) == 0;
}

// The trashed places (before the move) that cover `path`.
QStringList brushUpMovesCoveringFroms(const QString &path, const QStringList &froms)
{
    QStringList covering;
    // The added slash makes whole folder names match: `/a/b` covers `/a/b/c` but not `/a/bc`. A
    // bare `/` covers nothing but itself.
    for (const QString &from : froms)
        if (path == from || (from.size() > 1 && path.startsWith(from + u'/')))
            covering << from;
    return covering;
}

}

// What one move decided off the main thread, and what the file layer did.
struct BrushUpModel::MovePlan {
    // The fields down to tickedDuplicates are filled on the main thread before the task starts, so
    // the task reads this snapshot and not the model.
    Places places;
    QList<Item> ticked;
    QSet<QString> lastCopies;
    QList<Item> duplicates;
    QSet<QString> tickedDuplicates;
    // From here on the task writes and moved() reads. These lines give the alert its reasons, and
    // `stayed` names the items to untick.
    QStringList stayedLines;
    QList<Item> stayed;
    // Refused items that no longer exist on disk; moved() drops them from the lists.
    QStringList gone;
    // First the items that passed the rules, later replaced by those that got as far as a move.
    // Being in here doesn't mean that an item reached the Trash.
    QList<Item> going;
    TrashMove outcome;
};

// The test tells whether a path is one of `urls` or lies below one. It climbs parent by parent, so
// its cost follows the depth of the path and not the number of urls. With `/a/b` in the set,
// `/a/b/c/d` is cut to `/a/b/c`, then to `/a/b`, and matches; `/a/bc` is cut to `/a` and doesn't.
std::function<bool(const QString &)> BrushUpModel::coveredTest(const QStringList &urls)
{
    QSet<QString> paths;
    for (const QString &url : urls)
        paths.insert(standardized(url));
    return [paths](const QString &url) {
        QString path = standardized(url);
        while (path.size() > 1) {
            if (paths.contains(path))
                return true;
            const qsizetype slash = path.lastIndexOf(u'/');
            if (slash <= 0)
                break;
            path.truncate(slash);
        }
        return false;
    };
}

// Items without a kept copy share the empty key, which whyCopyStays skips.
QHash<QString, QList<Item>> BrushUpModel::itemsByKeptPath(const QList<Item> &items)
{
    QHash<QString, QList<Item>> groups;
    for (const Item &item : items)
        groups[item.kept ? standardized(*item.kept) : QString()].append(item);
    return groups;
}

// An empty result lets the item go; a text says why it stays. An item is held back when it is or
// contains a remembered last copy, or when it is or contains the kept copy of a set whose listed
// duplicates are all leaving.
std::optional<QString> BrushUpModel::whyCopyStays(const Item &item, Kind kind, const QList<Item> &going,
                                                  const QSet<QString> &lastCopies, const QList<Item> &duplicates,
                                                  const QSet<QString> &tickedDuplicates)
{
    // A duplicate never is the copy its set keeps. Installers are held to the rule too:
    // one copy of duplicated contents always survives, whichever kind lists it.
    if (kind == Kind::duplicates)
        return std::nullopt;
    const QString path = standardized(item.url);
    // A folder can hold the copy in question, so paths below the item count as much as its own.
    const QString below = path + u'/';
    for (const QString &last : lastCopies)
        if (last == path || last.startsWith(below))
            return brushUpMovesMovesText("Its other copies are in the Trash", "Smart Clean: why the last copy of a file stayed");
    QStringList goingURLs;
    for (const Item &other : going)
        goingURLs << other.url;
    const auto covered = coveredTest(goingURLs);
    const QHash<QString, QList<Item>> groups = itemsByKeptPath(duplicates);
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        if (it.key().isEmpty() || (it.key() != path && !it.key().startsWith(below)))
            continue;
        // A duplicate counts as leaving when it is ticked, even if this move is for another kind,
        // or when an item of this move holds it. With B and C listed as copies of A, ticking B
        // alone lets A go; ticking both holds A back.
        const bool allGo = std::all_of(it->begin(), it->end(), [&](const Item &copy) {
            return tickedDuplicates.contains(copy.url) || covered(copy.url);
        });
        if (allGo)
            return brushUpMovesMovesText("Its other copies are ticked to go too",
                             "Smart Clean: why the last copy of a file stayed; its copies go in the same move");
    }
    return std::nullopt;
}

// Removes what `urls` cover from the lists of every kind, and also the duplicates whose kept copy
// they cover, since those have lost the file they were compared with. The result carries kind,
// item and tick, which undone() needs to rebuild the lists.
QList<BrushUpModel::Removed> BrushUpModel::takeOut(const QStringList &urls)
{
    QList<Removed> removed;
    if (urls.isEmpty())
        return removed;
    const auto covered = coveredTest(urls);
    QList<Suggestion> next;
    QHash<Kind, QSet<QString>> ticked = m_ticked;
    for (Suggestion suggestion : std::as_const(m_suggestions)) {
        QList<Item> kept;
        for (const Item &item : std::as_const(suggestion.items)) {
            if (covered(item.url) || (item.kept && covered(*item.kept))) {
                const auto set = ticked.find(suggestion.kind);
                // The tick is noted before it is cleared below; otherwise Undo would bring the
                // item back unticked.
                removed.append({suggestion.kind, item, set != ticked.end() && set->contains(item.url)});
                if (set != ticked.end())
                    set->remove(item.url);
            } else {
                kept.append(item);
            }
        }
        suggestion.items = kept;
        // A kind with no items left disappears from the suggestions altogether.
        if (!suggestion.items.isEmpty())
            next.append(suggestion);
    }
    setSuggestions(next);
    setTickedMap(ticked);
    refreshKeptPaths();
    return removed;
}

void BrushUpModel::moveTickedToTrash(Kind kind)
{
    if (m_isSearching || m_isMoving)
        return;
    const std::optional<Suggestion> listed = suggestion(kind);
    if (!listed)
        return;
    auto plan = std::make_shared<MovePlan>();
    // The lookups for running programs and installed apps are fetched here but called in the pool
    // task. Either may be unset, which gives an empty set or list.
    plan->places = m_places();
    plan->ticked = tickedItems(*listed);
    plan->lastCopies = m_lastCopies;
    if (const std::optional<Suggestion> duplicates = suggestion(Kind::duplicates))
        plan->duplicates = duplicates->items;
    plan->tickedDuplicates = m_ticked.value(Kind::duplicates);
    setMoving(true);
    // The QPointer turns null when the model is destroyed, so the task carries it and the shared
    // plan instead of `this`.
    QPointer<BrushUpModel> guard(this);
    const MoveToTrash moveToTrash = m_moveToTrash;
    m_pool->start([plan, kind, guard, moveToTrash] {
        const QSet<QString> running = plan->places.running ? plan->places.running() : QSet<QString>();
        const QList<InstalledApplication> apps = plan->places.apps ? plan->places.apps() : QList<InstalledApplication>();
        for (const Item &item : std::as_const(plan->ticked)) {
            std::optional<QString> reason = whyNotMoved(item, kind, running, apps);
            // The whole ticked list is passed, as `going` is still being filled. An item that is
            // refused later therefore still counts as leaving here.
            if (!reason)
                reason = whyCopyStays(item, kind, plan->ticked, plan->lastCopies, plan->duplicates,
                                      plan->tickedDuplicates);
            if (reason) {
                plan->stayedLines << PathText::shown(item.name) + QStringLiteral(": ") + *reason;
                // A refused item that is also absent from disk leaves the list; one that still
                // exists stays listed and merely loses its tick.
                if (!brushUpMovesPathExists(item.url))
                    plan->gone << item.url;
                plan->stayed << item;
            } else {
                plan->going << item;
            }
        }
        // One at a time, each checked again right before it goes: still the very file the
        // search listed (same device, inode, folder and stamp), reached without a link.
        QList<Item> moving;
        for (const Item &item : std::as_const(plan->going)) {
            // An item listed without a stamp passes as long as this reading succeeds; its present
            // identity then serves for the comparisons below.
            const std::optional<Stamp> now = Stamp::read(item.url);
            if (!now || (item.stamp && *now != *item.stamp)) {
                plan->stayedLines << PathText::shown(item.name) + QStringLiteral(": ")
                        + (now ? brushUpMovesMovesText("It changed after the search", "Smart Clean: why an item stayed where it is")
                               : brushUpMovesMovesText("It isn't there any more", "Smart Clean: why an item stayed where it is"));
                plan->stayed << item;
                continue;
            }
            // Reached from its folder as the search saw it: no link on the way below the home,
            // and the very folder and file, or nothing moves.
            Trash::Reach reach;
            reach.links = ItemPlace::Links::onlyToHome;
            reach.item = ItemPlace::Identity{now->device, now->inode};
            reach.folder = ItemPlace::Identity{now->parentDevice, now->parentInode};
            // One path per call, so that the record and the failures belong to this item alone.
            TrashMove one = moveToTrash({item.url}, reach);
            if (one.record.trashed.isEmpty() && !one.failures.isEmpty()) {
                // Refused because what is at its place now is not what the search listed.
                const std::optional<Stamp> after = Stamp::read(item.url);
                // An unchanged stamp means the refusal had another cause, so the failure is kept
                // and named in the alert. For a changed or vanished file the stayed line replaces
                // the failure, or the item would be reported twice.
                if (!after || *after != *now) {
                    one.failures.clear();
                    plan->stayedLines << PathText::shown(item.name) + QStringLiteral(": ")
                            + brushUpMovesMovesText("It changed after the search", "Smart Clean: why an item stayed where it is");
                    plan->stayed << item;
                    continue;
                }
            }
            // What reached the Trash by a rename must be that file: had a folder on its path
            // been swapped in the meantime, it goes back where it came from.
            for (qsizetype i = 0; i < one.record.trashed.size(); ++i) {
                struct stat landed;
                const FileMove &move = one.record.trashed.at(i);
                // The entry stands if the landed file can't be read, if it lies on another device,
                // where inode numbers can't be compared, or if it has the expected inode.
                if (::lstat(PathText::encode(move.to).constData(), &landed) != 0 || quint64(landed.st_dev) != now->device
                    || quint64(landed.st_ino) == now->inode)
                    continue;
                FileTrash::putBack(move.to);
                // `move` refers into this list, so its last use has to come before the removal.
                // The decrement cancels the loop's ++i, because the next entry has slid into this
                // slot.
                one.record.trashed.removeAt(i--);
                plan->stayedLines << PathText::shown(item.name) + QStringLiteral(": ")
                        + brushUpMovesMovesText("It changed after the search", "Smart Clean: why an item stayed where it is");
                plan->stayed << item;
            }
            // An app goes with what its uninstall takes (its entry, the data it left), once
            // the app itself is in the Trash; Undo puts them all back.
            if (!item.with.isEmpty() && !one.record.trashed.isEmpty()) {
                QStringList with;
                for (const QString &path : item.with)
                    if (brushUpMovesPathExists(path))
                        with << path;
                if (!with.isEmpty()) {
                    // The uninstall's own items by their real paths: no link below the home.
                    Trash::Reach alongReach;
                    alongReach.links = ItemPlace::Links::onlyToHome;
                    const TrashMove along = moveToTrash(with, alongReach);
                    // Joined to the app's own record, so one Undo covers both. A failure among
                    // these is reported but leaves the app in the Trash.
                    one.record.append(along.record);
                    one.failures << along.failures;
                    one.partlyLeft << along.partlyLeft;
                    if (!along.partlyLeftText.isEmpty())
                        one.partlyLeftText += (one.partlyLeftText.isEmpty() ? QString() : QStringLiteral("\n")) + along.partlyLeftText;
                }
            }
            plan->outcome.record.append(one.record);
            plan->outcome.failures << one.failures;
            plan->outcome.partlyLeft << one.partlyLeft;
            if (!one.partlyLeftText.isEmpty())
                plan->outcome.partlyLeftText += (plan->outcome.partlyLeftText.isEmpty() ? QString() : QStringLiteral("\n"))
                    + one.partlyLeftText;
            moving << item;
        }
        plan->going = moving;
        BrushUpWork::post(guard, [kind, plan](BrushUpModel *model) { model->moved(kind, plan); });
    });
}

void BrushUpModel::moved(Kind kind, const std::shared_ptr<MovePlan> &plan)
{
    // Cleared first, because runWaitingUndo at the end does nothing while the flag is set.
    setMoving(false);
    QHash<Kind, QSet<QString>> ticked = m_ticked;
    if (ticked.contains(kind)) {
        // Items that stayed lose their tick, so the next move of this kind leaves them alone until
        // they are ticked again.
        for (const Item &item : std::as_const(plan->stayed))
            ticked[kind].remove(item.url);
        setTickedMap(ticked);
    }
    // The returned items are not kept: these files were missing before the move, so Undo has
    // nothing to restore for them.
    if (!plan->gone.isEmpty())
        takeOut(plan->gone);

    const FileOperationRecord &record = plan->outcome.record;
    if (!plan->going.isEmpty()) {
        QStringList trashed;
        for (const FileMove &move : record.trashed)
            trashed << move.from;
        // Needed to tell the marks this move adds from older ones; Undo takes back just the
        // difference.
        const QSet<QString> before = m_lastCopies;
        const QList<Removed> removed = takeOut(trashed);
        const auto covered = coveredTest(trashed);
        // Built after takeOut, so it holds the kept copies that still have a duplicate listed.
        // With B and C as copies of A, trashing B leaves C listed and A unmarked; trashing C later
        // marks A as the last copy.
        QSet<QString> listedKept;
        if (const std::optional<Suggestion> duplicates = suggestion(Kind::duplicates))
            for (const Item &item : duplicates->items)
                if (item.kept)
                    listedKept.insert(standardized(*item.kept));
        QSet<QString> lastCopies = m_lastCopies;
        QSet<QString> seen;
        for (const Removed &entry : removed) {
            if (entry.kind != Kind::duplicates || !entry.item.kept)
                continue;
            const QString keptPath = standardized(*entry.item.kept);
            const QString path = standardized(entry.item.url);
            if (!covered(path)) {
                // It stayed on disk and left only because its kept copy went.
                if (!seen.contains(keptPath)) {
                    // If A goes while its copies B and C stay on disk, the first of them in list
                    // order is marked, one for each set.
                    seen.insert(keptPath);
                    lastCopies.insert(path);
                }
            } else if (!covered(keptPath) && !listedKept.contains(keptPath)) {
                lastCopies.insert(keptPath); // every copy is in the Trash now
            }
        }
        setLastCopies(lastCopies);
        refreshKeptPaths();

        // An empty record leaves nothing to undo, so no move is stored and no sound or toast
        // follows. The reasons still reach the alert below.
        if (!record.moves.isEmpty() || !record.trashed.isEmpty() || !record.copies.isEmpty()) {
            Move move;
            move.id = m_nextMove++;
            move.record = record;
            move.removed = removed;
            move.lastCopies = lastCopies - before;
            if (m_undoStack) {
                // The entry is shared by the stack's command and the stored move, so undoLastMove
                // can run it and emptied() can retire it. Its callback holds the id and not a
                // reference to the move, because m_moves can change before Undo is chosen.
                auto entry = std::make_shared<PaneUndoEntry>();
                entry->stack = m_undoStack;
                QPointer<BrushUpModel> guard(this);
                const quint64 id = move.id;
                entry->undo = [guard, id] {
                    if (guard)
                        guard->performUndoOf(id);
                };
                // QUndoStack::push takes ownership of the command and calls its redo() at once,
                // when the files have already been moved.
                m_undoStack->push(new PaneUndoCommand(entry, brushUpMovesMovesText("Move to Trash", "Smart Clean: the undo action's name")));
                move.undo = entry;
            }
            m_moves.append(move);
            if (m_sound)
                m_sound(SoundEffects::Effect::tidied);
            // This counts trashed places, not ticked items: an app that took two `with` paths
            // along can show 3, while `bytes` adds the size of the listed app alone.
            const qint64 count = record.trashed.size();
            // Parts of an item that stayed where it was free nothing yet; an item in another
            // drive's own Trash frees its space only when that Trash is emptied, not this one.
            const auto partly = coveredTest(plan->outcome.partlyLeft);
            // One destination outside this folder is enough to switch the detail text below.
            const QString homeTrashFiles = standardized(m_trashURL) + QStringLiteral("/files/");
            bool elsewhere = false;
            for (const FileMove &move : record.trashed)
                if (!standardized(move.to).startsWith(homeTrashFiles))
                    elsewhere = true;
            qint64 bytes = 0;
            // `going` can still hold items that were refused or put back, so a size is added only
            // if the item is covered by a trashed place.
            for (const Item &item : std::as_const(plan->going))
                if (covered(item.url) && !partly(item.url))
                    bytes += item.bytes;
            Toast toast;
            toast.canUndo = true;
            if (bytes > 0) {
                // The size goes in by plain replacement of %2, so a translation has to keep that
                // marker in both forms.
                toast.message = Counts::text(count,
                                             brushUpMovesMovesText("Moved %1 item (%2) to the Trash", "Smart Clean: the toast after a move"),
                                             brushUpMovesMovesText("Moved %1 items (%2) to the Trash", "Smart Clean: the toast after a move"))
                                    .replace(QStringLiteral("%2"), sizeText(bytes));
                toast.detail = elsewhere
                    ? brushUpMovesMovesText("What was on another drive is in that drive's own Trash, which Empty Trash here leaves",
                                            "Smart Clean: under the toast after a move that sent items to another drive's Trash")
                    : brushUpMovesMovesText("The space comes back once the Trash is emptied", "Smart Clean: under the toast after a move");
            } else {
                toast.message = Counts::text(count, brushUpMovesMovesText("Moved %1 item to the Trash", "Smart Clean: the toast after a move"),
                                             brushUpMovesMovesText("Moved %1 items to the Trash", "Smart Clean: the toast after a move"));
            }
            if (!plan->outcome.partlyLeft.isEmpty())
                toast.detail = brushUpMovesMovesText("Some of it stayed where it was: see why in the alert",
                                                     "Smart Clean: under the toast after a move that left parts of an item");
            showToast(toast, move.id);
        }
    }

    // The alert is built apart from the toast, and one move can show both: with 2 of 5 items
    // moved, the toast tells of the 2 and the alert of the other 3.
    QStringList parts;
    if (!plan->outcome.failures.isEmpty())
        parts << brushUpMovesMovesText("These couldn't be moved to the Trash: %1", "Smart Clean: the alert after a move; the value "
                                                                        "names the items the Trash refused")
                     .arg(plan->outcome.failures.join(QStringLiteral(", ")));
    if (!plan->outcome.partlyLeftText.isEmpty())
        parts << plan->outcome.partlyLeftText;
    if (!plan->stayedLines.isEmpty())
        parts << brushUpMovesMovesText("These stayed where they are:\n%1", "Smart Clean: the alert after a move; a line per item "
                                                                "that stayed, with why")
                     .arg(plan->stayedLines.join(u'\n'));
    if (!parts.isEmpty())
        setAlertMessage(parts.join(QStringLiteral("\n\n")));
    // takeOut drops a kind whose list ran empty, and a review still open on it would have no
    // suggestion behind it.
    if (m_reviewing && !suggestion(*m_reviewing))
        setReviewing(std::nullopt);
    refreshTrash();
    // Comes last because it can start another job and set the moving flag again.
    runWaitingUndo();
}

void BrushUpModel::showToast(const Toast &toast, quint64 moveId)
{
    setToast(toast);
    // Ties the toast to its move; undoFromToast takes 0 to mean that there is none.
    m_toastMove = moveId;
    // Without this the previous toast's timer would keep running beside the new one. The id test
    // in the callback also keeps a timer from closing a toast other than its own.
    Clock::shared().cancel(m_toastHandle);
    QPointer<BrushUpModel> guard(this);
    const QUuid id = toast.id;
    m_toastHandle = Clock::shared().after(toast.seconds(), this, [this, id] {
        m_toastHandle = 0;
        if (m_toast && m_toast->id == id)
            setToast(std::nullopt);
    });
}

void BrushUpModel::undoLastMove()
{
    if (m_moves.isEmpty())
        return;
    // `last` refers into m_moves, and performUndoOf takes that element out, so it must not be read
    // after either call below.
    const Move &last = m_moves.last();
    if (last.undo && !last.undo->spent) {
        last.undo->run(); // through the window's stack, so Edit › Undo stays in step
        return;
    }
    performUndoOf(last.id);
}

void BrushUpModel::undoFromToast()
{
    // The toast undoes its move only while that move is the newest. If another move or an Undo has
    // changed the end of the list since, the toast just closes.
    if (m_toastMove != 0 && !m_moves.isEmpty() && m_moves.last().id == m_toastMove) {
        undoLastMove();
        return;
    }
    setToast(std::nullopt);
}

void BrushUpModel::performUndoOf(quint64 id)
{
    if (m_isMoving) {
        // The file work of another move or Undo is running: this one follows it.
        m_waitingUndos.append(id);
        return;
    }
    qsizetype at = -1;
    for (qsizetype i = 0; i < m_moves.size(); ++i)
        if (m_moves.at(i).id == id)
            at = i;
    if (at < 0)
        return;
    // Taken out before the work starts, so a second request for the same id finds nothing. It is
    // not stored again if the Undo fails in part.
    const Move move = m_moves.takeAt(at);
    setMoving(true);
    QPointer<BrushUpModel> guard(this);
    m_pool->start([move, guard] {
        QStringList failed;
        for (const OperationUndo::Failure &failure : OperationUndo::undo(move.record))
            failed << failure.name;
        QSet<QString> cameBack;
        // An item came back if its old place is filled and its place in the Trash is empty.
        // Another file at the old place doesn't count while the trashed one is still in the Trash.
        for (const FileMove &trashed : move.record.trashed)
            if (brushUpMovesPathExists(trashed.from) && !brushUpMovesPathExists(trashed.to))
                cameBack.insert(standardized(trashed.from));
        BrushUpWork::post(guard, [move, failed, cameBack](BrushUpModel *model) { model->undone(move, failed, cameBack); });
    });
}

void BrushUpModel::runWaitingUndo()
{
    if (m_isMoving || m_waitingUndos.isEmpty())
        return;
    // Starts the oldest request; undone() calls here again when it ends, which works through the
    // queue one by one.
    performUndoOf(m_waitingUndos.takeFirst());
}

void BrushUpModel::undone(const Move &move, const QStringList &failed, const QSet<QString> &cameBack)
{
    setMoving(false);
    // After a failed Undo the marks stay, since some of the other copies may still be in the
    // Trash.
    if (failed.isEmpty())
        setLastCopies(m_lastCopies - move.lastCopies);
    QStringList froms;
    for (const FileMove &trashed : move.record.trashed)
        froms << standardized(trashed.from);
    // Starts from the present lists and not from those before the move, so changes made in between
    // survive.
    QList<Suggestion> suggestions = m_suggestions;
    QHash<Kind, QSet<QString>> ticked = m_ticked;
    for (const Removed &entry : move.removed) {
        // Back only when every trashed place that held it (or its kept copy) came back,
        // matched by full path.
        QStringList holders = brushUpMovesCoveringFroms(standardized(entry.item.url), froms);
        if (entry.item.kept)
            holders << brushUpMovesCoveringFroms(standardized(*entry.item.kept), froms);
        // If duplicate B and its kept copy A were both trashed, both places have to be back. With
        // A alone restored, B stays off the list.
        const bool back = std::all_of(holders.begin(), holders.end(), [&](const QString &from) { return cameBack.contains(from); });
        if (!back)
            continue;
        // The kind may have vanished with its last item; then it is created anew around this one.
        auto listed = std::find_if(suggestions.begin(), suggestions.end(),
                                   [&](const Suggestion &s) { return s.kind == entry.kind; });
        if (listed != suggestions.end()) {
            listed->items.append(entry.item);
            sortedBySize(listed->items);
        } else {
            suggestions.append(Suggestion{entry.kind, {entry.item}, 0});
        }
        if (entry.wasTicked)
            ticked[entry.kind].insert(entry.item.url);
    }
    std::stable_sort(suggestions.begin(), suggestions.end(), &BrushUpModel::largerFirst);
    setSuggestions(suggestions);
    setTickedMap(ticked);
    refreshKeptPaths();
    if (!failed.isEmpty()) {
        QStringList names;
        for (const QString &name : failed)
            names << PathText::shown(name);
        setAlertMessage(brushUpMovesMovesText("Some items couldn't be put back. The Trash may have been emptied, or something else "
                                  "is in their place: %1",
                                  "Smart Clean: the alert after an Undo; the value names what did not come back")
                            .arg(names.join(QStringLiteral(", "))));
    } else {
        Toast toast;
        toast.message = Counts::text(move.record.trashed.size(),
                                     brushUpMovesMovesText("Put back %1 item", "Smart Clean: the toast after an Undo"),
                                     brushUpMovesMovesText("Put back %1 items", "Smart Clean: the toast after an Undo"));
        showToast(toast);
    }
    refreshTrash();
    runWaitingUndo();
}

void BrushUpModel::emptyTrash()
{
    // Exactly what the question counted goes; without a question, what is counted now.
    const std::optional<TrashFacts> counted = m_countedTrash;
    setConfirmingEmptyTrash(false);
    if (m_isMoving)
        return;
    setMoving(true);
    QPointer<BrushUpModel> guard(this);
    const QString trash = m_trashURL;
    m_pool->start([guard, trash, counted] {
        // Every trash the Trash lists, the drives' too.
        const QStringList trashes = everyTrash(trash);
        const TrashFacts facts = counted ? *counted : trashContents(trashes);
        const EmptyingResult result = BrushUp::emptyTrashes(trashes, facts.entries);
        BrushUpWork::post(guard, [bytes = facts.bytes, result](BrushUpModel *model) { model->emptied(bytes, result); });
    });
}

void BrushUpModel::emptied(qint64 bytes, const EmptyingResult &result)
{
    setMoving(false);
    if (!result.listed) {
        // Nothing was deleted: what Undo would put back is still there, and the user hears
        // that the Trash was not emptied rather than a sound of success.
        setAlertMessage(brushUpMovesMovesText("The Trash couldn't be emptied: its folder can't be read.",
                                  "Smart Clean: the alert when the Trash folder cannot be listed"));
        refreshTrash();
        runWaitingUndo();
        return;
    }
    // Stored moves rely on files in the Trash, so their undo entries are retired and waiting
    // requests dropped, even when some items couldn't be deleted.
    for (Move &move : m_moves)
        if (move.undo)
            move.undo->retire();
    m_moves.clear();
    m_waitingUndos.clear();
    // These marks hold files back because their other copies are in the Trash, which no longer
    // applies.
    setLastCopies({});
    // The room the Trash gave back, read off the main thread.
    readDisk(nullptr);
    if (!result.failed.isEmpty()) {
        QStringList names;
        for (const QString &name : result.failed)
            names << PathText::shown(name);
        setAlertMessage(brushUpMovesMovesText("Some items in the Trash couldn't be deleted (they may be locked or in use): %1",
                                  "Smart Clean: the alert after Empty Trash; the value names what stayed")
                            .arg(names.join(QStringLiteral(", "))));
    } else {
        if (m_sound)
            m_sound(SoundEffects::Effect::emptiedTrash);
        Toast toast;
        toast.message = brushUpMovesMovesText("Emptied the Trash: %1 freed", "Smart Clean: the toast after Empty Trash; the value "
                                                                 "is the size the Trash held")
                            .arg(sizeText(bytes));
        showToast(toast);
    }
    refreshTrash();
}
