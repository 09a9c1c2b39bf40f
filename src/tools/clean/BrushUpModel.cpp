/*
 * Runs the search behind a window's Smart Clean page and holds what it found, with the ticks and
 * the progress figures. Control passes along a chain: search() starts the walk, walked() hands its
 * facts to the finders, found() counts them in and starts the old downloads, and
 * foundOldDownloads() closes the run. Workers touch only the shared SearchRun and their own
 * copies, then post back, and each step drops its result unless that run is still m_searchRun.
 * Results enter the list through place(), which also sets the default ticks and refreshes the kept
 * paths that couldFree() and note() read.
 */
#include "tools/clean/BrushUpModel.h"

#include "browser/fileops/FileTrash.h"
#include "platform/AssignChanged.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/PathText.h"
#include "platform/Trash.h"
#include "platform/VolumeReadings.h"
#include "platform/WorkerPools.h"
#include "tools/clean/AppRules.h"
#include "tools/clean/BrushUpTexts.h"
#include "tools/clean/BrushUpWork.h"
#include "tools/clean/DeveloperCaches.h"
#include "tools/clean/Duplicates.h"
#include "tools/clean/FactsWalk.h"
#include "tools/clean/Freed.h"
#include "tools/clean/Installers.h"
#include "tools/clean/Leftovers.h"
#include "tools/clean/OldDownloads.h"
#include "tools/clean/Recordings.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

using namespace BrushUp;

namespace {

// The translation context is the fixed word SmartClean, not the class name, so lookups depend on
// this string staying as it is.
QString brushUpModelModelText(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("SmartClean", text, comment);
}

// The default for Setup::moveToTrash. Refused items come back as last path components made fit to
// show, while partly left ones keep their full paths, so the two lists cannot be compared with
// each other.
BrushUpModel::TrashMove brushUpModelTrashWithPlatform(const QStringList &paths, const Trash::Reach &reach)
{
    const TrashOutcome outcome = FileTrash::trash(paths, reach);
    BrushUpModel::TrashMove move;
    move.record = outcome.record;
    for (const TrashRefused &refused : outcome.refused)
        move.failures << PathText::shown(lastComponent(refused.path));
    for (const TrashPartlyLeft &left : outcome.partlyLeft)
        move.partlyLeft << left.path;
    move.partlyLeftText = outcome.partlyLeftText();
    return move;
}

}

// One search, shared by its tasks. `number` tells it from later searches.
struct BrushUpModel::SearchRun {
    quint64 number = 0;
    // Atomic because the main thread sets it while the walk reads it on a worker.
    std::atomic_bool cancelled{false};
    // Filled before the first worker starts and only read afterwards, which is why the workers
    // need no lock.
    Places places;
    // Monotonic seconds, good only for differences; a change of the wall clock does not disturb
    // the time a search took.
    double start = 0;
    // One read-only list for all the finders, so none copies it. found() moves it out once the
    // last finder is in, and it is null from then on.
    std::shared_ptr<const QList<FileFacts>> facts;
    int pending = 0; // finders still out (main thread)
};

BrushUpModel::BrushUpModel(QObject *parent) : BrushUpModel(Setup(), parent) {}

// An unset member of Setup falls back to the live system, except root, which is stored as given
// and may stay empty.
BrushUpModel::BrushUpModel(Setup setup, QObject *parent)
    : QObject(parent),
      m_root(setup.root),
      m_trashURL(setup.trashURL.isEmpty() ? Trash::homeTrash() : setup.trashURL),
      m_defaults(setup.defaults ? setup.defaults : &Defaults::shared()),
      m_places(setup.places ? std::move(setup.places) : [] { return Places::live(Clock::shared().now()); }),
      m_moveToTrash(setup.moveToTrash ? std::move(setup.moveToTrash) : MoveToTrash(&brushUpModelTrashWithPlatform)),
      m_sound(setup.sound ? std::move(setup.sound) : SoundEffects::playEffect()),
      m_isPreview(setup.isPreview),
      m_pool(BrushUpWork::pool())
{
    // Every observed change also tells the views that redraw as a whole.
    for (auto signal : {&BrushUpModel::diskChanged, &BrushUpModel::partsChanged, &BrushUpModel::measuringChanged,
                        &BrushUpModel::suggestionsChanged, &BrushUpModel::searchingChanged,
                        &BrushUpModel::hasSearchedChanged, &BrushUpModel::goingThroughFoldersChanged,
                        &BrushUpModel::filesSeenChanged, &BrushUpModel::checksChanged, &BrushUpModel::searchTookChanged,
                        &BrushUpModel::settlingChanged, &BrushUpModel::trashChanged, &BrushUpModel::reviewingChanged,
                        &BrushUpModel::tickedChanged, &BrushUpModel::confirmingEmptyTrashChanged,
                        &BrushUpModel::peekURLChanged, &BrushUpModel::alertMessageChanged,
                        &BrushUpModel::toastChanged, &BrushUpModel::lastCopiesChanged,
                        &BrushUpModel::copiesNotListedChanged, &BrushUpModel::keptPathsChanged,
                        &BrushUpModel::movingChanged})
        connect(this, signal, this, &BrushUpModel::changed);
    // The card shows the volume as every other view last read it.
    connect(&VolumeReadings::shared(), &VolumeReadings::changed, this, [this](quint64 device, const VolumeSpace &space) {
        // Readings arrive for other volumes too. Before the first disk reading there is nothing to
        // update, and a reading of another device must not overwrite this one.
        if (!m_disk || device != m_device)
            return;
        // Edits a copy so that setDisk() can compare it with the old value; the disk's other
        // fields carry over unchanged.
        BrushUp::Disk disk = *m_disk;
        disk.total = space.total;
        disk.available = space.available;
        setDisk(disk);
        rebuildParts();
    });
}

BrushUpModel::~BrushUpModel()
{
    // Workers share ownership of the run, so it outlives the model and the flag stays valid for a
    // walk that is still going.
    if (m_searchRun)
        m_searchRun->cancelled = true;
    Clock::shared().cancel(m_settleHandle);
    Clock::shared().cancel(m_toastHandle);
}

// The content must not be null, as its children are searched at once. Only direct children count,
// so a model belonging to content nested deeper is not mistaken for this one.
BrushUpModel &BrushUpModel::of(QObject *windowContent)
{
    if (auto *model = windowContent->findChild<BrushUpModel *>(QString(), Qt::FindDirectChildrenOnly))
        return *model;
    return *new BrushUpModel(windowContent);
}

// ---- Setters

void BrushUpModel::setReviewing(std::optional<Kind> kind) { assignChanged(this, m_reviewing, kind, &BrushUpModel::reviewingChanged); }
void BrushUpModel::setConfirmingEmptyTrash(bool on)
{
    if (on == m_isConfirmingEmptyTrash)
        return;
    m_isConfirmingEmptyTrash = on;
    // Cleared on opening and on closing, so a new question never shows the count of an earlier
    // one.
    m_countedTrash.reset();
    // Raised on closing as well, which disowns a count still running. Open, close and open again
    // gives 1, 2 and 3: the first count comes back with 1, differs from 3 and is dropped, although
    // a question is showing.
    const quint64 number = ++m_trashCount;
    if (on) {
        // The question counts the Trash as it is now, not as the page last saw it.
        QPointer<BrushUpModel> guard(this);
        const QString trash = m_trashURL;
        m_pool->start([guard, trash, number] {
            const TrashFacts facts = trashContents(everyTrash(trash));
            BrushUpWork::post(guard, [facts, number](BrushUpModel *model) {
                if (number != model->m_trashCount || !model->m_isConfirmingEmptyTrash)
                    return;
                model->m_countedTrash = facts;
                model->setTrash(TrashState{facts.bytes, facts.count});
                // The flag has not changed here, but the counted Trash has no signal of its own,
                // so this one tells the question that its figures are in.
                Q_EMIT model->confirmingEmptyTrashChanged();
            });
        });
    }
    Q_EMIT confirmingEmptyTrashChanged();
}
void BrushUpModel::setPeekURL(const std::optional<QString> &url) { assignChanged(this, m_peekURL, url, &BrushUpModel::peekURLChanged); }
void BrushUpModel::setAlertMessage(const std::optional<QString> &message) { assignChanged(this, m_alertMessage, message, &BrushUpModel::alertMessageChanged); }
void BrushUpModel::setSearching(bool on) { assignChanged(this, m_isSearching, on, &BrushUpModel::searchingChanged); }
void BrushUpModel::setGoingThroughFolders(bool on) { assignChanged(this, m_isGoingThroughFolders, on, &BrushUpModel::goingThroughFoldersChanged); }
void BrushUpModel::setFilesSeen(int count) { assignChanged(this, m_filesSeen, count, &BrushUpModel::filesSeenChanged); }
void BrushUpModel::setChecks(const QHash<Kind, Check> &checks) { assignChanged(this, m_checks, checks, &BrushUpModel::checksChanged); }
void BrushUpModel::setSearchTook(std::optional<double> seconds) { assignChanged(this, m_searchTook, seconds, &BrushUpModel::searchTookChanged); }
void BrushUpModel::setSettling(bool on) { assignChanged(this, m_isSettling, on, &BrushUpModel::settlingChanged); }
void BrushUpModel::setHasSearched(bool on) { assignChanged(this, m_hasSearched, on, &BrushUpModel::hasSearchedChanged); }
void BrushUpModel::setTickedMap(const QHash<Kind, QSet<QString>> &ticked) { assignChanged(this, m_ticked, ticked, &BrushUpModel::tickedChanged); }
void BrushUpModel::setLastCopies(const QSet<QString> &paths) { assignChanged(this, m_lastCopies, paths, &BrushUpModel::lastCopiesChanged); }
void BrushUpModel::setCopiesNotListed(int count) { assignChanged(this, m_copiesNotListed, count, &BrushUpModel::copiesNotListedChanged); }
void BrushUpModel::setMoving(bool on) { assignChanged(this, m_isMoving, on, &BrushUpModel::movingChanged); }
void BrushUpModel::setDisk(const std::optional<Disk> &disk) { assignChanged(this, m_disk, disk, &BrushUpModel::diskChanged); }
void BrushUpModel::setParts(const std::optional<QList<Part>> &parts) { assignChanged(this, m_parts, parts, &BrushUpModel::partsChanged); }
void BrushUpModel::setMeasuringFlag(bool on) { assignChanged(this, m_isMeasuring, on, &BrushUpModel::measuringChanged); }
void BrushUpModel::setTrash(const std::optional<TrashState> &trash) { assignChanged(this, m_trash, trash, &BrushUpModel::trashChanged); }


// Works on a copy, because setChecks() compares with m_checks and would see no change if that were
// edited in place.
void BrushUpModel::setCheck(Kind kind, Check check)
{
    QHash<Kind, Check> checks = m_checks;
    checks.insert(kind, check);
    setChecks(checks);
}

void BrushUpModel::setToast(const std::optional<Toast> &toast)
{
    if (m_toast == toast)
        return;
    m_toast = toast;
    // With no toast showing there is no move for its Undo to name. The id is cleared before the
    // signal, so listeners never find a stale one.
    if (!toast)
        m_toastMove = 0;
    Q_EMIT toastChanged();
}

void BrushUpModel::setSuggestions(const QList<Suggestion> &suggestions)
{
    m_suggestions = suggestions;
    Q_EMIT suggestionsChanged();
}

void BrushUpModel::setUndoStack(QUndoStack *stack)
{
    // Held by a QPointer: the model does not own the stack, and the pointer turns null if the
    // stack is deleted first.
    m_undoStack = stack;
}

// Returns a copy, which stays good when the list is replaced. No value can mean a finder still out
// or one that found nothing, since place() leaves empty suggestions off the list.
std::optional<Suggestion> BrushUpModel::suggestion(Kind kind) const
{
    for (const Suggestion &suggestion : m_suggestions)
        if (suggestion.kind == kind)
            return suggestion;
    return std::nullopt;
}

// ---- Search

void BrushUpModel::search()
{
    // A search may start while another runs. The flag tells the old walk to stop, and whatever it
    // still posts fails the check against m_searchRun.
    if (m_searchRun)
        m_searchRun->cancelled = true;
    setSuggestions({});
    setTickedMap({});
    setCopiesNotListed(0);
    setReviewing(std::nullopt);
    setSearching(true);
    setGoingThroughFolders(true);
    setFilesSeen(0);
    QHash<Kind, Check> waiting;
    for (Kind kind : allCases())
        waiting.insert(kind, Check::waiting);
    setChecks(waiting);
    setSearchTook(std::nullopt);
    // A settle timer left from the previous search must not fire into this one.
    Clock::shared().cancel(m_settleHandle);
    m_settleHandle = 0;
    setSettling(false);

    auto run = std::make_shared<SearchRun>();
    run->number = ++m_searchNumber;
    run->start = Clock::shared().monotonic();
    m_searchRun = run;

    startMeasuring();
    // One snapshot serves the whole run, so the walk and every finder work from the same places.
    // It has to be taken before the worker below starts.
    run->places = m_places();

    QPointer<BrushUpModel> guard(this);
    const quint64 number = run->number;
    // Called on the walk's worker, so it only posts the count. It carries the search number rather
    // than the run, which is enough to recognise a late report.
    auto progress = [guard, number](int count) {
        BrushUpWork::post(guard, [count, number](BrushUpModel *model) { model->noteFilesSeen(count, number); });
    };
    m_pool->start([run, guard, progress] {
        QList<FileFacts> facts = gatherFileFacts(run->places, kReportEvery, progress, &run->cancelled);
        // After a cancel walked() would drop the result, so reading the applications is spared.
        QSet<QString> ids = run->cancelled ? QSet<QString>() : appIDsInApplications(run->places);
        // Mutable, since captures are const otherwise and moving them into walked() would quietly
        // copy the whole list of facts.
        BrushUpWork::post(guard, [run, facts = std::move(facts), ids = std::move(ids)](BrushUpModel *model) mutable {
            model->walked(run, std::move(facts), std::move(ids));
        });
    });
}

void BrushUpModel::noteFilesSeen(int count, quint64 search)
{
    // Drops reports from an older search, reports that arrive after the walk has ended, and counts
    // that would step back. With 1500 showing, a report of 1000 is ignored. walked() then sets the
    // exact total.
    if (search != m_searchNumber || !m_isGoingThroughFolders || count <= m_filesSeen)
        return;
    setFilesSeen(count);
}

void BrushUpModel::walked(const std::shared_ptr<SearchRun> &run, QList<FileFacts> facts, QSet<QString> ids)
{
    if (run != m_searchRun || run->cancelled)
        return;
    setGoingThroughFolders(false);
    setFilesSeen(int(facts.size()));
    // Old downloads stays at waiting, because its finder cannot start until the installers are
    // known.
    QHash<Kind, Check> checks = m_checks;
    for (Kind kind : allCases())
        if (kind != Kind::oldDownloads)
            checks.insert(kind, Check::looking);
    setChecks(checks);

    run->facts = std::make_shared<const QList<FileFacts>>(std::move(facts));
    const auto applicationIDs = std::make_shared<const QSet<QString>>(std::move(ids));
    QPointer<BrushUpModel> guard(this);
    for (Kind kind : allCases()) {
        if (kind == Kind::oldDownloads)
            continue;
        // Counted on the main thread, where found() also counts down. Results come back queued, so
        // none is handled before this loop ends and the count cannot reach 0 early.
        ++run->pending;
        m_pool->start([run, kind, applicationIDs, guard] {
            const Places &places = run->places;
            const QList<FileFacts> &facts = *run->facts;
            QList<Item> items;
            // Duplicates, installers, big files and screen recordings work from the walked facts;
            // the others look through the places themselves, and leftovers also needs the
            // application ids. The empty case only completes the switch, as the loop skips that
            // kind.
            switch (kind) {
            case Kind::developerCaches: items = findDeveloperCaches(places); break;
            case Kind::duplicates: items = findDuplicates(places, facts); break;
            case Kind::installers: items = findInstallers(places, facts); break;
            case Kind::mailAttachments: items = findMailAttachments(places); break;
            case Kind::leftovers: items = findLeftovers(places, *applicationIDs); break;
            case Kind::bigFiles: items = findBigFiles(places, facts); break;
            case Kind::unusedApps: items = findUnusedApps(places); break;
            case Kind::screenRecordings: items = findScreenRecordings(places, facts); break;
            case Kind::oldDownloads: break;
            }
            const Suggestion suggestion = makeSuggestion(kind, stamped(items));
            BrushUpWork::post(guard, [run, suggestion](BrushUpModel *model) { model->found(run, suggestion); });
        });
    }
}

void BrushUpModel::found(const std::shared_ptr<SearchRun> &run, const Suggestion &suggestion)
{
    if (run != m_searchRun || run->cancelled)
        return;
    // Marked done even when nothing was found, so the progress still reaches its end.
    setCheck(suggestion.kind, Check::done);
    place(suggestion);
    // The first seven of the eight finders leave here; the one that brings the count to 0 goes on
    // to start the last step, whichever kind it is.
    if (--run->pending > 0)
        return;
    // Hundreds of thousands of facts are let go on a worker, never in a turn of the page.
    m_pool->start([facts = std::move(run->facts)] {});
    // Old downloads last, leaving out what the installers listed.
    setCheck(Kind::oldDownloads, Check::looking);
    // Paths are standardized so that two spellings of one file match. The set stays empty when no
    // installers were listed.
    QSet<FileURL> leaveOut;
    if (const std::optional<Suggestion> installers = this->suggestion(Kind::installers))
        for (const Item &item : installers->items)
            leaveOut.insert(standardized(item.url));
    QPointer<BrushUpModel> guard(this);
    // The facts have already been let go, so this finder has only the places and the set to work
    // from.
    m_pool->start([run, leaveOut, guard] {
        const QList<Item> items = stamped(findOldDownloads(run->places, leaveOut));
        BrushUpWork::post(guard, [run, items](BrushUpModel *model) { model->foundOldDownloads(run, items); });
    });
}

void BrushUpModel::foundOldDownloads(const std::shared_ptr<SearchRun> &run, const QList<Item> &items)
{
    if (run != m_searchRun || run->cancelled)
        return;
    setCheck(Kind::oldDownloads, Check::done);
    place(makeSuggestion(Kind::oldDownloads, items));
    setSearchTook(std::max(0.0, Clock::shared().monotonic() - run->start));
    // Set before searching goes off, so a view redrawing on that signal already finds the page
    // settling and sees no gap between the two states.
    setSettling(true);
    setSearching(false);
    setHasSearched(true);
    m_searchRun.reset();
    // place() ran while the search still counted as running, so refreshKeptPaths() held the figure
    // back. This writes it once for the whole search, also when nothing was found.
    writeCouldFree();
    Clock::shared().cancel(m_settleHandle);
    m_settleHandle = Clock::shared().after(kSettleSeconds, this, [this] {
        // The timer has fired, so its handle no longer names anything to cancel.
        m_settleHandle = 0;
        setSettling(false);
    });
}

void BrushUpModel::place(const Suggestion &suggestion)
{
    // Must come before the return below, so that the count is also set when Duplicates has no
    // items to list.
    if (suggestion.kind == Kind::duplicates)
        setCopiesNotListed(suggestion.notListed);
    if (suggestion.items.isEmpty())
        return;
    QList<Suggestion> next;
    for (const Suggestion &existing : std::as_const(m_suggestions))
        if (existing.kind != suggestion.kind)
            next.append(existing);
    next.append(suggestion);
    // Stable, with the new suggestion appended last, so equal sizes keep their order of arrival.
    // Totals of 5, 9 and 5 become 9, the earlier 5, the later 5.
    std::stable_sort(next.begin(), next.end(), &BrushUpModel::largerFirst);
    // Only this kind's ticks are replaced by the finder's defaults. Ticks the user has changed in
    // other kinds while the search runs are kept.
    QHash<Kind, QSet<QString>> ticked = m_ticked;
    QSet<QString> defaults;
    for (const Item &item : suggestion.items)
        if (item.ticked)
            defaults.insert(item.url);
    ticked.insert(suggestion.kind, defaults);
    setSuggestions(next);
    setTickedMap(ticked);
    // Has to follow setSuggestions(), since it reads the duplicates back from the list.
    refreshKeptPaths();
}

bool BrushUpModel::largerFirst(const Suggestion &a, const Suggestion &b)
{
    // Strictly greater, as the sort requires: with equal totals neither may come before the other.
    return a.totalBytes() > b.totalBytes();
}

void BrushUpModel::refreshKeptPaths()
{
    // Starts empty, so the kept paths are cleared when Duplicates is no longer listed.
    QSet<QString> kept;
    if (const std::optional<Suggestion> duplicates = suggestion(Kind::duplicates))
        for (const Item &item : duplicates->items)
            if (item.kept)
                kept.insert(standardized(*item.kept));
    if (kept != m_keptPaths) {
        m_keptPaths = kept;
        Q_EMIT keptPathsChanged();
    }
    // During a search the list is incomplete, and a partial sum would replace the stored figure.
    if (!m_isSearching)
        writeCouldFree();
}

void BrushUpModel::writeCouldFree()
{
    if (m_isPreview)
        return;
    m_defaults->setInteger(QStringLiteral("freeUpSpaceCouldFree"), couldFree());
}

// Counts listed items whether ticked or not, but skips a copy Duplicates keeps even where another
// kind lists it. If big files lists a kept 3 GB copy and Duplicates its 3 GB twin, only the twin
// goes into the sum.
qint64 BrushUpModel::couldFree() const
{
    QList<Item> items;
    for (const Suggestion &suggestion : m_suggestions)
        for (const Item &item : suggestion.items)
            if (!m_keptPaths.contains(standardized(item.url)))
                items.append(item);
    // All kinds go into one call, because one kind may list a folder and another a file inside it,
    // which separate sums could not notice.
    return totalWithoutNesting(items);
}

std::optional<QString> BrushUpModel::note(const QString &url) const
{
    const QString path = standardized(url);
    // Tested first, so a path in both sets gets the note about the Trash.
    if (m_lastCopies.contains(path))
        return brushUpModelModelText("Its other copy is in the Trash", "Smart Clean: a note beside a file whose copies went to the Trash");
    if (m_keptPaths.contains(path))
        return brushUpModelModelText("The copy Duplicates keeps", "Smart Clean: a note beside a file the Duplicates suggestion keeps");
    return std::nullopt;
}

int BrushUpModel::placesDone() const
{
    int done = 0;
    for (Check check : m_checks)
        if (check == Check::done)
            ++done;
    return done;
}

// The number of files is unknown during the walk, so that part only approaches a quarter: 20,000
// files give about 0.16 and 100,000 about 0.248. Each finished place then adds a twelfth, so 4 of
// 9 give about 0.58 and 9 give 1. The bar thus never steps back when the walk ends. Before any
// search the result is 0.25, so it means nothing on its own then.
double BrushUpModel::progressFraction() const
{
    if (m_isGoingThroughFolders)
        return (1 - std::exp(-double(m_filesSeen) / 20000.0)) * 0.25;
    return 0.25 + double(placesDone()) * 0.75 / kPlaces;
}

QString BrushUpModel::progressTitle() const
{
    // Tested before the search flag, which is also on during the walk and would hide this line.
    if (m_isGoingThroughFolders)
        return brushUpModelModelText("Going through your folders", "Smart Clean: the progress line while the folders are walked");
    if (m_isSearching)
        return brushUpModelModelText("Looking in %1 places", "Smart Clean: the progress line while searching").arg(kPlaces);
    return brushUpModelModelText("Looked in %1 places", "Smart Clean: the progress line after a search").arg(kPlaces);
}

QString BrushUpModel::progressDetail() const
{
    if (m_isGoingThroughFolders)
        return brushUpModelModelText("%1 files so far", "Smart Clean: beside the progress line; files gone through")
            .arg(QLocale().toString(m_filesSeen));
    if (m_isSearching)
        return brushUpModelModelText("%1 of %2 done", "Smart Clean: beside the progress line; places done of all")
            .arg(QLocale().toString(placesDone()), QLocale().toString(kPlaces));
    // No time is known before the first search has finished, so the detail stays empty.
    if (!m_searchTook)
        return {};
    return brushUpModelModelText("in %1 s", "Smart Clean: beside the progress line; how long the search took, in seconds")
        .arg(QLocale().toString(*m_searchTook, 'f', 1));
}

// ---- Ticks

bool BrushUpModel::isTicked(const QString &url, Kind kind) const
{
    // Ticks are stored under the item's url as the finder gave it, not standardized, so callers
    // must pass that same spelling.
    const auto found = m_ticked.constFind(kind);
    return found != m_ticked.constEnd() && found->contains(url);
}

// Keeps the order of the suggestion passed in. A tick whose item is not in that suggestion is
// ignored.
QList<Item> BrushUpModel::tickedItems(const Suggestion &suggestion) const
{
    QList<Item> items;
    const auto found = m_ticked.constFind(suggestion.kind);
    if (found == m_ticked.constEnd())
        return items;
    for (const Item &item : suggestion.items)
        if (found->contains(item.url))
            items.append(item);
    return items;
}

void BrushUpModel::setTicked(const QList<Item> &items, bool on, Kind kind)
{
    // Changes a copy and assigns it once, so many items cause one signal at most.
    QHash<Kind, QSet<QString>> ticked = m_ticked;
    // Creates an empty set for a kind that has none yet. Even unticking there adds an entry, which
    // counts as a change and is signalled.
    QSet<QString> &set = ticked[kind];
    for (const Item &item : items) {
        if (on)
            set.insert(item.url);
        else
            set.remove(item.url);
    }
    setTickedMap(ticked);
}

// Adds ticks only: items set aside are skipped, and keep a tick they already have.
void BrushUpModel::tickAll(const Suggestion &suggestion)
{
    QList<Item> suggested;
    for (const Item &item : suggestion.items)
        if (!item.isAside)
            suggested.append(item);
    setTicked(suggested, true, suggestion.kind);
}

// The counterpart of tickAll() for the items it skips. Calling both ticks the whole suggestion, in
// either order.
void BrushUpModel::tickAside(const Suggestion &suggestion)
{
    QList<Item> apart;
    for (const Item &item : suggestion.items)
        if (item.isAside)
            apart.append(item);
    setTicked(apart, true, suggestion.kind);
}
