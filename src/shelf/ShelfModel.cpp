/*
 * Holds the drop shelf's state on the main thread and sends its slow work to workers. hold()
 * passes files to HeldFiles; once they are added, held() may start flights, which land() ends.
 * drop() decides between move and copy, plans and performs on a worker, then finishDrop()
 * publishes the outcome and keeps the record that undoLastDrop() needs. Workers receive copies of
 * what they need and answer through a queued call that first checks whether the model still
 * exists.
 */
#include "shelf/ShelfModel.h"

#include "browser/model/PaneTransfers.h"
#include "browser/model/OperationUndo.h"
#include "platform/Clock.h"
#include "platform/PathText.h"
#include "platform/SharedInstances.h"
#include "settings/AppSettings.h"
#include "shelf/HeldFiles.h"
#include "shelf/ShelfWork.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QPointer>
#include <QThreadPool>

#include <atomic>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace {

QString shelfTr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("ShelfModel", text, comment);
}

// “/home/a/Docs/” gives “Docs”: cleaning drops the trailing slash that would leave an empty last
// part. The root gives an empty text.
QString shelfLastPart(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    const qsizetype slash = clean.lastIndexOf(u'/');
    return PathText::shown(slash < 0 ? clean : clean.mid(slash + 1));
}

// One look at the folder, one at each item (not following a link, as the move would not).
bool shelfSameFileSystem(const QStringList &items, const QString &folder)
{
    // A folder or item that cannot be looked at counts as being on another file system, which
    // makes dropKind() choose a copy and leave the sources where they are.
    struct stat target {};
    if (::stat(PathText::encode(folder).constData(), &target) != 0)
        return false;
    for (const QString &item : items) {
        struct stat source {};
        if (::lstat(PathText::encode(item).constData(), &source) != 0 || source.st_dev != target.st_dev)
            return false;
    }
    return true;
}

// A drop of many items is decided, planned and carried out in a few slices side by side:
// each item's looks at the disk are independent, and only the renames meet in the folder.
constexpr qsizetype kSlicedFrom = 256;
// planDrop() and performDrop() also size their lists of parts by this, one element per slice.
constexpr int kSlices = 4;

// Splits 0 … count into at most kSlices runs, with the step rounded up: 1000 gives four of 250,
// and 257 gives 65, 65, 65 and 62. An empty slice gets no thread. The call returns after the
// threads have joined, which is why work and the caller's locals can be captured by reference;
// work must cope with running several times at once.
template <typename Work>
void inSlices(qsizetype count, Work work)
{
    std::vector<std::thread> threads;
    const qsizetype step = (count + kSlices - 1) / kSlices;
    for (int slice = 0; slice < kSlices; ++slice) {
        const qsizetype from = slice * step;
        const qsizetype to = std::min(count, from + step);
        if (from < to)
            threads.emplace_back([&work, slice, from, to] { work(slice, from, to); });
    }
    for (std::thread &thread : threads)
        thread.join();
}

// True when no path lies inside another of them (a folder and its own content).
bool noneNested(QStringList paths)
{
    std::sort(paths.begin(), paths.end());
    for (qsizetype i = 1; i < paths.size(); ++i)
        if (paths.at(i).startsWith(paths.at(i - 1) + u'/'))
            return false;
    return true;
}

// Plans a large drop in slices and joins the parts in slice order, so the items keep the order of
// the parts. Each slice writes its own element of the list, so no lock is needed.
TransferPlan planDrop(const QStringList &paths, const QString &folder, TransferKind kind)
{
    if (paths.size() < kSlicedFrom)
        return FileTransfer::plan(paths, folder, kind);
    QList<TransferPlan> parts(kSlices);
    inSlices(paths.size(), [&](int slice, qsizetype from, qsizetype to) {
        parts[slice] = FileTransfer::plan(paths.mid(from, to - from), folder, kind);
    });
    // The first part lends the fields that the slices share, such as the kind; its lists are
    // emptied because the loop below adds every part, this one included.
    TransferPlan plan = parts.first();
    plan.items.clear();
    plan.skipped.clear();
    // Destinations seen so far, across slices: /a/x.txt and /b/x.txt planned apart could both aim
    // at x.txt in the folder.
    QSet<QString> destinations;
    for (const TransferPlan &part : parts) {
        for (const TransferItem &item : part.items) {
            // The same name from two slices: the slices could not see each other, so the
            // whole drop is planned at once.
            if (destinations.contains(item.destination))
                return FileTransfer::plan(paths, folder, kind);
            destinations.insert(item.destination);
        }
        plan.items += part.items;
        plan.skipped += part.skipped;
    }
    return plan;
}

// Carries out the plan whole or in slices. The parts' records, failures and skips are joined in
// slice order, so finishDrop() gets one result and undoLastDrop() one record, however the work was
// split.
TransferResult performDrop(const TransferPlan &plan, const QHash<QString, ClashChoice> &choices)
{
    QStringList sources;
    bool clashes = false;
    for (const TransferItem &item : plan.items) {
        sources.append(item.source);
        clashes = clashes || item.clashes;
    }
    // Taken names pick new names one after the other; nested items keep their order.
    if (plan.items.size() < kSlicedFrom || clashes || !noneNested(sources))
        return FileTransfer::perform(plan, choices);
    QList<TransferResult> parts(kSlices);
    inSlices(plan.items.size(), [&](int slice, qsizetype from, qsizetype to) {
        // The copy keeps the plan's kind and other shared fields; the items are then narrowed to
        // this slice. Skipped items are left out because finishDrop() reads them from the whole
        // plan.
        TransferPlan part = plan;
        part.items = plan.items.mid(from, to - from);
        part.skipped.clear();
        parts[slice] = FileTransfer::perform(part, choices);
    });
    TransferResult result;
    for (const TransferResult &part : parts) {
        result.record.append(part.record);
        result.failures += part.failures;
        result.skippedByChoice += part.skippedByChoice;
        result.cancelled = result.cancelled || part.cancelled;
    }
    return result;
}

// Stores the value and then emits, in that order, so a slot reads the new value. An equal value
// does neither, which keeps repeated calls during a drag quiet.
template <typename T, typename Signal>
bool shelfAssign(ShelfModel *model, T &member, const T &value, Signal signal)
{
    if (member == value)
        return false;
    member = value;
    Q_EMIT(model->*signal)();
    return true;
}

}

ShelfModel &ShelfModel::shared()
{
    static ShelfModel *instance = nullptr;
    return SharedInstances::held(instance, [] { return new ShelfModel(AppSettings::shared()); });
}

// m_feel starts as a function that does nothing, so it is called without a test, while m_sound is
// checked before each call.
ShelfModel::ShelfModel(AppSettings &settings, HeldFiles *heldFiles, QObject *parent)
    : FolderHandOff(parent), m_settings(settings), m_heldFiles(heldFiles), m_sound(SoundEffects::playEffect()),
      m_feel([](Feel) {}), m_sameFileSystem(&shelfSameFileSystem)
{
}

// Cancels the timer that finishDrop() may have left running; 0 means none is waiting.
ShelfModel::~ShelfModel()
{
    if (m_clearTask)
        Clock::shared().cancel(m_clearTask);
}

// Without a HeldFiles of its own the model looks up the shared one on each call instead of keeping
// a pointer to it.
HeldFiles &ShelfModel::holding() const
{
    return m_heldFiles ? *m_heldFiles : HeldFiles::shared();
}

// ---- Setters

void ShelfModel::setOpen(bool open)
{
    shelfAssign(this, m_isOpen, open, &ShelfModel::openChanged);
}

void ShelfModel::setSpot(const std::optional<NotchSpot> &spot)
{
    shelfAssign(this, m_spot, spot, &ShelfModel::spotChanged);
}

void ShelfModel::setFileDragUnderway(bool underway)
{
    shelfAssign(this, m_fileDragUnderway, underway, &ShelfModel::fileDragUnderwayChanged);
}

void ShelfModel::setTargeted(const std::optional<QUuid> &folder)
{
    // Taken before the assignment overwrites it: the feel marks the entry onto another folder, not
    // leaving one or staying on it.
    const std::optional<QUuid> old = m_targeted;
    shelfAssign(this, m_targeted, folder, &ShelfModel::targetedChanged);
    if (folder && folder != old)
        m_feel(Feel::alignment);
}

void ShelfModel::setHoldTargeted(bool over)
{
    // As in setTargeted(), the feel comes on the change from false to true and not while the drag
    // stays there.
    const bool was = m_holdTargeted;
    shelfAssign(this, m_holdTargeted, over, &ShelfModel::holdTargetedChanged);
    if (over && !was)
        m_feel(Feel::alignment);
}

void ShelfModel::setDraggingOut(bool out)
{
    shelfAssign(this, m_draggingOut, out, &ShelfModel::draggingOutChanged);
}

void ShelfModel::setPendingOpen(const std::optional<QUrl> &url)
{
    shelfAssign(static_cast<ShelfModel *>(this), m_pendingOpen, url, &FolderHandOff::pendingOpenChanged);
}

void ShelfModel::setPendingWorkspace(const std::optional<QUuid> &id)
{
    shelfAssign(static_cast<ShelfModel *>(this), m_pendingWorkspace, id, &FolderHandOff::pendingWorkspaceChanged);
}

void ShelfModel::setShortcutRefused(bool refused)
{
    shelfAssign(this, m_shortcutRefused, refused, &ShelfModel::shortcutRefusedChanged);
}

void ShelfModel::setNote(const std::optional<QString> &note)
{
    shelfAssign(this, m_note, note, &ShelfModel::noteChanged);
}

void ShelfModel::setLastDrop(const std::optional<Drop> &drop)
{
    shelfAssign(this, m_lastDrop, drop, &ShelfModel::lastDropChanged);
}

void ShelfModel::setJustDropped(const std::optional<QUuid> &folder)
{
    shelfAssign(this, m_justDropped, folder, &ShelfModel::justDroppedChanged);
}

void ShelfModel::setDroppedSinceShown(bool dropped)
{
    shelfAssign(this, m_droppedSinceShown, dropped, &ShelfModel::droppedSinceShownChanged);
}

void ShelfModel::bumpChanges()
{
    ++m_changes;
    Q_EMIT changesChanged();
}

// Stores both fields before emitting and emits once, even when both change. A shelf that stays
// shown but changes its kind of opening, as in keepOpenAsHover(), signals too.
void ShelfModel::setShown(bool shown, std::optional<Opening> by)
{
    const bool byChanged = m_shownBy != by;
    m_shownBy = by;
    if (m_isShown != shown) {
        m_isShown = shown;
        Q_EMIT shownChanged();
    } else if (byChanged) {
        Q_EMIT shownChanged();
    }
}

// ---- Opening and closing

void ShelfModel::show(Opening opening, std::optional<bool> force)
{
    // A shelf already shown keeps its opening and its note.
    if (m_isShown)
        return;
    // A given force outranks the setting both ways: true shows a disabled shelf, false refuses an
    // enabled one.
    const bool allowed = force ? *force : m_settings.shelfEnabled();
    if (!allowed)
        return;
    // Reset before setShown(), so a shownChanged listener does not find the note of the previous
    // showing.
    setDroppedSinceShown(false);
    setNote(std::nullopt);
    setShown(true, opening);
}

void ShelfModel::hide()
{
    setShown(false, std::nullopt);
    // Left set, these marks would still be there at the next show, as show() does not reset them.
    setTargeted(std::nullopt);
    setHoldTargeted(false);
}

void ShelfModel::keepOpenAsHover()
{
    if (m_isShown && m_shownBy != Opening::hover)
        setShown(true, Opening::hover);
}

// ---- Holding

void ShelfModel::hold(const QStringList &paths, const std::optional<QSizeF> &startOffset)
{
    setHoldTargeted(false);
    setDroppedSinceShown(true);
    // held() counts this down before anything else, so a hold in which every file is refused is
    // counted off too.
    ++m_holdsUnderway;
    QPointer<ShelfModel> self(this);
    holding().addLater(paths, [self, startOffset](const QList<SkippedTransfer> &refused, const QList<HeldFiles::Held> &added) {
        if (self)
            self->held(refused, added, startOffset);
    });
}

void ShelfModel::held(const QList<SkippedTransfer> &refused, const QList<HeldFiles::Held> &added,
                      const std::optional<QSizeF> &startOffset)
{
    --m_holdsUnderway;
    // Replaces the note either way: a hold without refusals clears an older one.
    setNote(refused.isEmpty() ? std::nullopt : std::optional<QString>(PaneTransfers::describeSkipped(refused)));
    if (added.isEmpty())
        return;
    m_feel(Feel::levelChange);
    if (m_sound)
        m_sound(SoundEffects::Effect::shelfDrop);
    // Without a starting point nothing flies, so the bounce comes now, once for the whole batch;
    // otherwise land() gives one bounce per flight.
    if (!startOffset) {
        ++m_holdBounces;
        Q_EMIT holdBouncesChanged();
        return;
    }
    // Items beyond kMaxFlights do not fly, so visibleHeldCount() includes them from the start.
    for (int i = 0; i < std::min<qsizetype>(added.size(), kMaxFlights); ++i) {
        Flight flight;
        flight.id = QUuid::createUuid();
        flight.held = added.at(i).id;
        // The flights fan out: from a start of (100, 50) the first three begin at (100, 50), (109,
        // 44) and (118, 38).
        flight.offset = QSizeF(startOffset->width() + 9.0 * i, startOffset->height() - 6.0 * i);
        flight.path = added.at(i).path;
        flight.delay = kFlightStep * i;
        m_flights.append(flight);
        // The timer finds its flight by id because earlier landings shift the positions in the
        // list.
        const QUuid id = flight.id;
        Clock::shared().after(flight.delay + kLanding, this, [this, id] { land(id); });
    }
    Q_EMIT flightsChanged();
}

// Removing the flight lets its item count in visibleHeldCount(); the bounce is signalled after
// that, so its listeners find the item already counted.
void ShelfModel::land(const QUuid &flight)
{
    m_flights.removeIf([&flight](const Flight &f) { return f.id == flight; });
    Q_EMIT flightsChanged();
    ++m_holdBounces;
    Q_EMIT holdBouncesChanged();
}

// 5 held files with 3 in flight show 2. The floor of 0 covers files taken out of Holding while
// their flights are still listed, since dragOutEnded() leaves m_flights alone.
int ShelfModel::visibleHeldCount() const
{
    return std::max<qsizetype>(0, holding().items().size() - m_flights.size());
}

QSet<QUuid> ShelfModel::inFlight() const
{
    QSet<QUuid> ids;
    for (const Flight &flight : m_flights)
        ids.insert(flight.held);
    return ids;
}

void ShelfModel::dragOutEnded(const QStringList &paths, bool accepted)
{
    setDraggingOut(false);
    if (accepted)
        holding().remove(paths);
}

// ---- Pinned folders

TransferKind ShelfModel::dropKind(const QStringList &paths, const QString &folder, bool copy,
                                  const SameFileSystem &sameFileSystem)
{
    // A requested copy needs no look at the disk.
    if (copy)
        return TransferKind::copy;
    if (paths.isEmpty())
        return TransferKind::move;
    if (paths.size() < kSlicedFrom)
        return sameFileSystem(paths, folder) ? TransferKind::move : TransferKind::copy;
    // Slices may write at the same time, hence the atomic. It goes from true to false and not
    // back, so their order does not matter: one item on another file system turns the whole drop
    // into a copy.
    std::atomic_bool same = true;
    inSlices(paths.size(), [&](int, qsizetype from, qsizetype to) {
        if (!sameFileSystem(paths.mid(from, to - from), folder))
            same = false;
    });
    return same ? TransferKind::move : TransferKind::copy;
}

// Answers later on the application's thread, even when copy already settles the matter. If the
// model is destroyed first, done is not called, so callers must not count on it.
void ShelfModel::decideDropKind(const QStringList &paths, const QString &folder, bool copy,
                                std::function<void(TransferKind)> done)
{
    QPointer<ShelfModel> self(this);
    const SameFileSystem same = m_sameFileSystem;
    ShelfWork::pool()->start([self, paths, folder, copy, same, done] {
        const TransferKind kind = dropKind(paths, folder, copy, same);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, kind, done] {
                if (self)
                    done(kind);
            },
            Qt::QueuedConnection);
    });
}

void ShelfModel::drop(const QStringList &paths, const SavedFolders::Favorite &folder, bool copy)
{
    setTargeted(std::nullopt);
    setDroppedSinceShown(true);
    // Path, name and id are read here on the calling thread; the worker and the queued answer use
    // these copies and not the favourite itself.
    const QString destination = folder.resolvedPath();
    const QString name = folder.name();
    const QUuid folderId = folder.id;
    const SameFileSystem same = m_sameFileSystem;
    QPointer<ShelfModel> self(this);
    // Counts the drop as running until the queued answer, which takes it off before it looks at
    // the outcome.
    ++m_runningDrops;
    // The decision reads every item's file system and the plan the whole folder: both off
    // the main thread, with the transfer, so a drop of many files never stalls the program.
    ShelfWork::pool()->start([self, paths, destination, name, folderId, copy, same] {
        const TransferKind kind = dropKind(paths, destination, copy, same);
        const TransferPlan plan = planDrop(paths, destination, kind);
        TransferResult result;
        if (!plan.items.isEmpty()) {
            // A drop onto the shelf never asks about a taken name: the item goes beside it.
            QHash<QString, ClashChoice> choices;
            // Each planned source gets the choice, whether its name is taken or not.
            for (const TransferItem &item : plan.items)
                choices.insert(item.source, ClashChoice::keepBoth);
            result = performDrop(plan, choices);
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, plan, result, folderId, name] {
                if (!self)
                    return;
                --self->m_runningDrops;
                // With nothing to transfer finishDrop() is not reached, so the last drop and its
                // undo stay as they were. Missing and still downloading items earn a note; items
                // skipped for other reasons pass in silence.
                if (plan.items.isEmpty()) {
                    QList<SkippedTransfer> told;
                    for (const SkippedTransfer &skipped : plan.skipped)
                        if (skipped.reason == SkippedTransfer::Reason::missing
                            || skipped.reason == SkippedTransfer::Reason::stillDownloading)
                            told.append(skipped);
                    self->setNote(told.isEmpty() ? std::nullopt
                                                 : std::optional<QString>(PaneTransfers::describeSkipped(told)));
                    return;
                }
                self->setNote(std::nullopt);
                self->finishDrop(plan, result, folderId, name);
            },
            Qt::QueuedConnection);
    });
}

// Publishes a finished drop. Landed items and problems are told apart: with 3 items of which 2
// landed, the notice, the undo record and the mark stand for the 2, and the note tells of the
// third. When nothing landed, the previous m_lastDrop stays and can still be undone.
void ShelfModel::finishDrop(const TransferPlan &plan, const TransferResult &result, const QUuid &folder,
                            const QString &name)
{
    // Signalled even when nothing landed.
    bumpChanges();
    // The notice needs the number of landed items and the first of them only.
    const qsizetype landedCount = result.record.moves.size() + result.record.copies.size();
    if (landedCount > 0) {
        const QString firstLanded =
            result.record.moves.isEmpty() ? result.record.copies.first() : result.record.moves.first().to;
        m_feel(Feel::levelChange);
        if (m_sound)
            m_sound(SoundEffects::Effect::shelfDrop);
        QStringList landed{firstLanded};
        // dropNotice() looks at whether there is one name or more: for 300 landed items the list
        // holds 2 entries and count carries the 300.
        if (landedCount > 1)
            landed.append(QString()); // counted, never named
        const QStringList sources{plan.items.first().source};
        // The notice and the mark are in place before dropsChanged goes out, so its listeners can
        // read both.
        setLastDrop(Drop{dropNotice(plan.kind, landed, sources, name, landedCount), result.record, folder});
        setJustDropped(folder);
        ++m_drops;
        Q_EMIT dropsChanged();
        // Without this, a second drop within kJustDropped would lose its mark when the first
        // drop's timer ran out.
        if (m_clearTask)
            Clock::shared().cancel(m_clearTask);
        m_clearTask = Clock::shared().after(kJustDropped, this, [this] {
            // The task has run; 0 keeps the destructor and the next drop from cancelling it.
            m_clearTask = 0;
            setJustDropped(std::nullopt);
        });
    }
    QStringList lines;
    if (!plan.skipped.isEmpty())
        lines.append(PaneTransfers::describeSkipped(plan.skipped));
    if (!result.failures.isEmpty()) {
        const QString joined = result.failures.join(QStringLiteral(", "));
        lines.append(plan.kind == TransferKind::move
                         ? shelfTr("Couldn't move: %1", "The Drop Shelf's note after a drop; the value is the files that "
                                                   "failed, each with why, separated by commas")
                               .arg(joined)
                         : shelfTr("Couldn't copy: %1", "The Drop Shelf's note after a drop; the value is the files that "
                                                   "failed, each with why, separated by commas")
                               .arg(joined));
    }
    // Skipped items and failures share one note, with “ · ” between them; with neither, the note
    // is cleared.
    setNote(lines.isEmpty() ? std::nullopt : std::optional<QString>(lines.join(QStringLiteral(" · "))));
}

// Builds the text for one named item or for a number of them. A file x.txt that keeps its name
// reads as moved to the folder; one that landed as “x 2.txt” gets the longer text with both names.
// The text for several items uses count when given, else the length of landed.
QString ShelfModel::dropNotice(TransferKind kind, const QStringList &landed, const QStringList &sources,
                               const QString &folderName, std::optional<qsizetype> count)
{
    const bool moved = kind == TransferKind::move;
    if (landed.size() == 1 && !sources.isEmpty()) {
        const QString from = shelfLastPart(sources.first());
        const QString to = shelfLastPart(landed.first());
        // The arg() with several values fills the places in one pass, so a file name that itself
        // contains “%2” is left as it is.
        if (from == to)
            return (moved ? shelfTr("Moved “%1” to %2", "The Drop Shelf's notice after a drop on a pinned folder; the "
                                                   "values are the file's name and the folder's name")
                          : shelfTr("Copied “%1” to %2", "The Drop Shelf's notice after a drop on a pinned folder; the "
                                                    "values are the file's name and the folder's name"))
                .arg(from, folderName);
        return (moved ? shelfTr("Moved “%1” to %2 as “%3”",
                           "The Drop Shelf's notice when the folder had that name already; the values are the file's "
                           "name, the folder's name and the name it got")
                      : shelfTr("Copied “%1” to %2 as “%3”",
                           "The Drop Shelf's notice when the folder had that name already; the values are the file's "
                           "name, the folder's name and the name it got"))
            .arg(from, folderName, to);
    }
    return (moved ? shelfTr("Moved %1 items to %2", "The Drop Shelf's notice after a drop on a pinned folder; the values "
                                               "are how many files (2 or more) and the folder's name")
                  : shelfTr("Copied %1 items to %2", "The Drop Shelf's notice after a drop on a pinned folder; the values "
                                                "are how many files (2 or more) and the folder's name"))
        .arg(QLocale().toString(count.value_or(landed.size())), folderName);
}

void ShelfModel::undoLastDrop()
{
    if (!m_lastDrop)
        return;
    // Copied before setLastDrop() clears m_lastDrop. Clearing it right away means a second call
    // finds nothing, so one drop is not undone twice.
    const FileOperationRecord record = m_lastDrop->record;
    setLastDrop(std::nullopt);
    QPointer<ShelfModel> self(this);
    // An undo counts as a running drop until its answer is in.
    ++m_runningDrops;
    ShelfWork::pool()->start([self, record] {
        QStringList failed;
        for (const OperationUndo::Failure &failure : OperationUndo::undo(record))
            failed << failure.name;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, failed] {
                if (!self)
                    return;
                --self->m_runningDrops;
                // Signalled after failures as well, since other items may have gone back.
                self->bumpChanges();
                // Items that could not go back are named here and no more: the record is already
                // dropped, so the undo cannot be repeated for them.
                self->setNote(failed.isEmpty()
                                  ? std::nullopt
                                  : std::optional<QString>(shelfTr("Couldn't put back: %1",
                                                              "The Drop Shelf's note after Undo; the value is the "
                                                              "files that couldn't go back, separated by commas")
                                                               .arg(failed.join(QStringLiteral(", ")))));
            },
            Qt::QueuedConnection);
    });
}
