/*
 * Loads what the picker lists for the chosen place or typed query, and counts the folder places in
 * the background. setQuery and open lead to reload, which stops the running load, takes a new
 * number from m_generation and calls fetch, at once or after the pause. Results then pass through
 * settle, which fills in missing resolved paths, or go straight to apply, which replaces the list.
 * settle, applyRun and apply drop a result whose number is no longer current. Workers use captured
 * copies and post back to the main thread, where the members change.
 */
#include "workspaces/picker/WorkspacePickerModel.h"

#include "bookmarks/Bookmarks.h"
#include "platform/AssignChanged.h"
#include "platform/ComputerSearch.h"
#include "platform/Clock.h"
#include "platform/WorkerPools.h"
#include "workspaces/Workspaces.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

QString pickerText(const char *source, const char *comment)
{
    return QCoreApplication::translate("WorkspacePickerModel", source, comment);
}

QString recentTitle()
{
    return pickerText("Recent", "Add to Workspace picker: the place on the left with what was opened lately");
}

QString linksTitle()
{
    return pickerText("Links", "Add to Workspace picker: the place on the left with the saved links");
}

// The same-item key of the workspace store (Workspaces::resolvedPath) by realpath alone,
// which reads links and never stats: safe on a worker beside a listing's one statx per entry.
QString pickerResolved(const QString &standard)
{
    // realpath writes at most PATH_MAX bytes into a buffer the caller supplies. It returns null
    // when the path is missing or can't be followed, and the path as given then serves as the key.
    char buffer[PATH_MAX];
    // Both results are put into composed form, so a name written with "é" as one character equals
    // the same name written as "e" plus an accent.
    if (::realpath(QFile::encodeName(standard).constData(), buffer))
        return QFile::decodeName(buffer).normalized(QString::NormalizationForm_C);
    return standard.normalized(QString::NormalizationForm_C);
}

// Whether `path` is `root` or lies inside it (both standardized).
bool pickerInside(const QString &path, const QString &root)
{
    if (path == root)
        return true;
    // The added slash keeps /data/ab from counting as inside /data/a. The root already ends in
    // one, and "//" would match nothing.
    const QString prefix = root == QLatin1String("/") ? root : root + u'/';
    return path.startsWith(prefix);
}

}

// Nothing is loaded until start is called. The two stores are kept by reference and must outlive
// the model.
WorkspacePickerModel::WorkspacePickerModel(const QUuid &workspace, std::optional<Kind> kind, Workspaces &workspaces,
                                           Bookmarks &bookmarks, PickerSource source, QList<PickerPlaceRow> folders,
                                           QObject *parent)
    : QObject(parent),
      m_workspace(workspace),
      m_workspaces(workspaces),
      m_bookmarks(bookmarks),
      m_source(std::move(source)),
      m_folders(std::move(folders)),
      m_kind(kind)
{
    // Ticking states follow the stores.
    connect(&m_workspaces, &Workspaces::changed, this, &WorkspacePickerModel::pickedChanged);
    // pickedChanged therefore also means that states may differ, even when the picks themselves
    // are the same.
    connect(&m_bookmarks, &Bookmarks::linksChanged, this, &WorkspacePickerModel::pickedChanged);
}

WorkspacePickerModel::~WorkspacePickerModel()
{
    // Workers hold their own share of the flag, so it stays valid for them after the model is
    // gone. The count flag is set as well, and a waiting search is cancelled below.
    if (m_cancel)
        m_cancel->store(true);
    m_countCancel->store(true);
    if (m_pauseTimer)
        Clock::shared().cancel(m_pauseTimer);
}

// ---- Observed state

void WorkspacePickerModel::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    Q_EMIT queryChanged();
    // Only a query with visible text waits. Clearing it, or leaving only spaces, goes back to the
    // place at once.
    reload(isSearching() ? std::optional<double>(kSearchPause) : std::nullopt);
}

// The kind filters what shown returns from the rows already listed, so a change needs no new load.
void WorkspacePickerModel::setKind(const std::optional<Kind> &kind)
{
    assignChanged(this, m_kind, kind, &WorkspacePickerModel::kindChanged);
}

void WorkspacePickerModel::setLoading(bool loading)
{
    assignChanged(this, m_loading, loading, &WorkspacePickerModel::loadingChanged);
}

void WorkspacePickerModel::setPlaceCount(const Place &place, int count)
{
    // A place without an entry has not been counted yet, which differs from a count of 0; a first
    // count of 0 is therefore stored and signalled.
    const auto it = m_placeCounts.constFind(place);
    if (it != m_placeCounts.cend() && *it == count)
        return;
    m_placeCounts.insert(place, count);
    Q_EMIT placeCountsChanged();
}

// ---- Derived

QList<PickerItem> WorkspacePickerModel::shown() const
{
    if (!m_kind)
        return m_listed;
    QList<PickerItem> items;
    for (const PickerItem &item : m_listed)
        if (item.kind == *m_kind)
            items.append(item);
    return items;
}

QString WorkspacePickerModel::trimmedQuery() const
{
    return m_query.trimmed();
}

bool WorkspacePickerModel::isSearching() const
{
    return !trimmedQuery().isEmpty();
}

QList<PickerPlaceRow> WorkspacePickerModel::sideRows() const
{
    QList<PickerPlaceRow> rows;
    rows.append({Place::recent(), recentTitle(), QString(), false});
    rows.append(m_folders);
    rows.append({Place::links(), linksTitle(), QString(), false});
    return rows;
}

std::optional<PickerPlaceRow> WorkspacePickerModel::owningRow(const QString &folder) const
{
    const QString path = ComputerSearch::standardized(folder);
    for (const PickerPlaceRow &row : m_folders)
        if (row.place.isFolder() && pickerInside(path, ComputerSearch::standardized(row.place.folder)))
            return row;
    return std::nullopt;
}

QList<PickerCrumb> WorkspacePickerModel::crumbs() const
{
    // A search leaves m_place alone, so this crumb leads back to the place shown before it.
    if (isSearching())
        return {{pickerText("Your computer", "Add to Workspace picker: the path at the top while searching"),
                 m_place}};
    switch (m_place.type) {
    case Place::Type::recent: return {{recentTitle(), m_place}};
    case Place::Type::links: return {{linksTitle(), m_place}};
    case Place::Type::folder: break;
    }
    const QString path = ComputerSearch::standardized(m_place.folder);
    const std::optional<PickerPlaceRow> row = owningRow(path);
    if (!row) {
        // A folder outside all rows gets one crumb with its last component. The root has no such
        // component and shows as "/".
        const QString name = path == QLatin1String("/") ? path : path.mid(path.lastIndexOf(u'/') + 1);
        return {{name, m_place}};
    }
    QList<PickerCrumb> crumbs{{row->title, row->place}};
    QString built = ComputerSearch::standardized(row->place.folder);
    // Example: for the row /data/docs and the place /data/docs/a/b, the rest is "/a/b". That gives
    // the row's title, then "a" for /data/docs/a and "b" for /data/docs/a/b.
    const QString rest = path.mid(built.size());
    for (const QString &component : rest.split(u'/', Qt::SkipEmptyParts)) {
        // A row for the root already ends in a slash; adding another would give paths like "//a".
        built += (built.endsWith(u'/') ? QString() : QStringLiteral("/")) + component;
        crumbs.append({component, Place::folderAt(built)});
    }
    return crumbs;
}

std::optional<PickerPlace> WorkspacePickerModel::highlightedPlace() const
{
    if (isSearching())
        return std::nullopt;
    if (!m_place.isFolder())
        return m_place;
    // A folder deeper down highlights the row that holds it; one outside every row highlights
    // nothing.
    if (const std::optional<PickerPlaceRow> row = owningRow(m_place.folder))
        return row->place;
    return std::nullopt;
}

QString WorkspacePickerModel::workspaceName() const
{
    if (const Workspace *workspace = m_workspaces.find(m_workspace))
        return workspace->name;
    return pickerText("Workspace", "Add to Workspace picker: stands for the workspace's name if it has gone");
}

// ---- Loading

void WorkspacePickerModel::start()
{
    // Calling start again reloads Recent, even if it is already shown, while countNext skips
    // places that were counted or tried.
    open(Place::recent());
    setPlaceCount(Place::links(), int(m_bookmarks.links().size()));
    countNext();
}

void WorkspacePickerModel::open(const Place &place)
{
    // The place must be set before the load below, since reload reads m_place.
    if (place != m_place) {
        m_place = place;
        Q_EMIT placeChanged();
    }
    // Tests the raw text, as setQuery does. setQuery returns early when the text is unchanged, so
    // with an empty query the reload has to be called here.
    if (m_query.isEmpty())
        reload(std::nullopt);
    else
        setQuery(QString()); // clearing reloads at once
}

void WorkspacePickerModel::reload(std::optional<double> pause)
{
    if (m_pauseTimer) {
        Clock::shared().cancel(m_pauseTimer);
        m_pauseTimer = 0;
    }
    // The worker keeps its own pointer to the flag, so letting go of it here does not take it away
    // from a listing that is still running.
    if (m_cancel) {
        m_cancel->store(true);
        m_cancel.reset();
    }
    // Covers work that has no flag to stop it, such as a search already handed to the source. If
    // load 4 is still out when load 5 starts, the answer to 4 finds m_generation at 5 and is
    // dropped.
    const quint64 generation = ++m_generation;
    const QString query = trimmedQuery();
    const Place place = m_place;
    // Set before the pause too, so the model counts as loading while a typed search is still
    // waiting.
    setLoading(true);
    if (pause) {
        m_pauseTimer = Clock::shared().after(*pause, this, [this, generation, query, place] {
            // The timer has fired; zero tells reload and the destructor that there is nothing left
            // to cancel.
            m_pauseTimer = 0;
            fetch(generation, query, place);
        });
        return;
    }
    fetch(generation, query, place);
}

QList<PickerItem> WorkspacePickerModel::savedLinks() const
{
    QList<Bookmark> links = m_bookmarks.links();
    // Newest first; the stable sort keeps the store's order for links saved at the same time.
    std::stable_sort(links.begin(), links.end(), [](const Bookmark &a, const Bookmark &b) { return a.saved > b.saved; });
    QList<PickerItem> items;
    items.reserve(links.size());
    for (const Bookmark &link : std::as_const(links))
        items.append(PickerItem::fromLink(link));
    return items;
}

void WorkspacePickerModel::fetch(quint64 generation, const QString &query, const Place &place)
{
    QPointer<WorkspacePickerModel> self(this);
    if (!query.isEmpty()) {
        // Without a search function the result is an empty list, not an unreadable one, and
        // loading still ends.
        if (!m_source.search) {
            apply(generation, query, place, {});
            return;
        }
        m_source.search(query, kSearchLimit, [self, generation, query, place](const QList<PickerItem> &found) {
            if (!self || generation != self->m_generation)
                return;
            // Every saved link joins the found items, in the store's order, before ranking.
            QList<PickerItem> all = found;
            for (const Bookmark &link : self->m_bookmarks.links())
                all.append(PickerItem::fromLink(link));
            // The cut comes after ranking, so links and files compete for the same 200 rows. The
            // total given is the number of rows kept, not of all matches.
            const QList<PickerItem> ranked = PickerSearch::rankMatches(all, query).mid(0, kSearchLimit);
            self->settle(generation, query, place, {ranked, int(ranked.size()), false, {}});
        });
        return;
    }
    switch (place.type) {
    case Place::Type::links: {
        // Links are compared by bookmark id and not by path, so they skip settle.
        const QList<PickerItem> links = savedLinks();
        apply(generation, query, place, {links, int(links.size()), false, {}});
        return;
    }
    case Place::Type::recent:
        if (!m_source.recent) {
            apply(generation, query, place, {});
            return;
        }
        m_source.recent(kRecentLimit, [self, generation, query, place](const QList<PickerItem> &items) {
            if (!self)
                return;
            // The limit is applied again here, so the list keeps to it whatever number the source
            // hands over.
            const QList<PickerItem> kept = items.mid(0, kRecentLimit);
            self->settle(generation, query, place, {kept, int(kept.size()), false, {}});
        });
        return;
    case Place::Type::folder: break;
    }
    fetchFolder(generation, place);
}

// Lists a folder on a worker, beside the same-item keys of the workspace's own items that
// are not known yet, so neither the first rows nor the ticking states wait on the disk.
void WorkspacePickerModel::fetchFolder(quint64 generation, const Place &place)
{
    QPointer<WorkspacePickerModel> self(this);
    // Each listing gets its own flag; setting an old one can't stop the listing that replaced it.
    auto cancel = std::make_shared<std::atomic_bool>(false);
    m_cancel = cancel;
    // The captures are evaluated here on the main thread, so the worker reads neither the model
    // nor the stores.
    WorkerPools::start(WorkerPools::Pool::PickerWork, [self, contents = m_source.contents, cancel, generation, place,
                                                           wanted = unresolvedWorkspacePaths()] {
        // Resolved before the listing starts, so the first run of rows already carries the
        // workspace's keys.
        QHash<QString, QString> known;
        for (const QString &path : wanted)
            known.insert(path, pickerResolved(path));
        // known is captured by reference, so contents may call this only until it returns.
        const PickerBatches runs = [self, cancel, generation, &known](const PickerFolder &batch) {
            PickerFolder run = batch;
            run.resolved.insert(known);
            // Posted to the application object because the model may be gone by then. The guarded
            // pointer is looked at only on the main thread, where the model is destroyed.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, cancel, generation, run] {
                    if (self && !cancel->load())
                        self->applyRun(generation, run);
                },
                Qt::QueuedConnection);
        };
        const std::optional<PickerFolder> folder = contents ? contents(place.folder, kFolderLimit, cancel.get(), runs)
                                                            : std::nullopt;
        // Checked before an empty answer is read as unreadable, since a stopped listing may have
        // returned nothing for that reason alone.
        if (cancel->load())
            return;
        Result result;
        if (folder)
            result = {folder->items, folder->total, false, folder->resolved};
        else
            result.unreadable = true;
        result.resolved.insert(known);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, cancel, generation, place, result] {
                if (self && !cancel->load())
                    self->settle(generation, QString(), place, result);
            },
            Qt::QueuedConnection);
    });
}

void WorkspacePickerModel::applyRun(quint64 generation, const PickerFolder &run)
{
    if (generation != m_generation)
        return;
    m_resolved.insert(run.resolved);
    // Example: load 7 follows folder load 3. Its first run finds m_runsOf at 3 and replaces the
    // old rows; its second finds 7 and appends. Load numbers start at 1, so the initial 0 belongs
    // to no load.
    if (m_runsOf != generation) {
        m_runsOf = generation;
        m_listed = run.items;
    } else {
        m_listed.append(run.items);
    }
    m_total = run.total;
    m_unreadable = false;
    Q_EMIT listedChanged();
}

QStringList WorkspacePickerModel::unresolvedWorkspacePaths() const
{
    QStringList wanted;
    const Workspace *workspace = m_workspaces.find(m_workspace);
    if (!workspace)
        return wanted;
    for (const QList<WorkspaceItem> *entries : {&workspace->folders, &workspace->files})
        for (const WorkspaceItem &entry : *entries) {
            const QString key = ComputerSearch::standardized(entry.url.toLocalFile());
            // Keys already in m_resolved are left out, so each path is worked out once and a later
            // listing starts sooner.
            if (!key.isEmpty() && !m_resolved.contains(key) && !wanted.contains(key))
                wanted.append(key);
        }
    return wanted;
}

// Works out, on a worker, the resolved paths the ticking states will compare (the listed
// files and folders and the workspace's own), then applies the result.
void WorkspacePickerModel::settle(quint64 generation, const QString &query, const Place &place, const Result &result)
{
    if (generation != m_generation)
        return;
    // Merged first, so paths the listing has already resolved are not asked for again below.
    m_resolved.insert(result.resolved);
    QStringList wanted;
    const auto want = [this, &wanted](const QUrl &url) {
        const QString key = ComputerSearch::standardized(url.toLocalFile());
        if (!key.isEmpty() && !m_resolved.contains(key) && !wanted.contains(key))
            wanted.append(key);
    };
    for (const PickerItem &item : result.items)
        if (item.kind != Kind::link)
            want(item.url);
    // The workspace is read again here, because it may have gained items since the load began.
    if (const Workspace *workspace = m_workspaces.find(m_workspace)) {
        for (const WorkspaceItem &entry : workspace->folders)
            want(entry.url);
        for (const WorkspaceItem &entry : workspace->files)
            want(entry.url);
    }
    // With every path known, the result is applied in this same call, with no second trip to a
    // worker.
    if (wanted.isEmpty()) {
        apply(generation, query, place, result);
        return;
    }
    QPointer<WorkspacePickerModel> self(this);
    WorkerPools::start(WorkerPools::Pool::PickerWork, [self, wanted, generation, query, place, result] {
        QHash<QString, QString> resolved;
        for (const QString &path : wanted)
            resolved.insert(path, pickerResolved(path));
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, resolved, generation, query, place, result] {
                if (!self)
                    return;
                // Kept even when the load is out of date: a resolved path does not depend on which
                // load asked for it. apply then makes the check for the rows.
                self->m_resolved.insert(resolved);
                self->apply(generation, query, place, result);
            },
            Qt::QueuedConnection);
    });
}

void WorkspacePickerModel::apply(quint64 generation, const QString &query, const Place &place, const Result &result)
{
    if (generation != m_generation)
        return; // a newer load has started: this one's result is never shown
    m_cancel.reset();
    // After a folder's runs the list often equals the final result already; the comparison then
    // spares the view a second listedChanged.
    if (result.items != m_listed || result.total != m_total || result.unreadable != m_unreadable) {
        m_listed = result.items;
        m_total = result.total;
        m_unreadable = result.unreadable;
        Q_EMIT listedChanged();
    }
    // Comes after the list is in place, so a listener that sees loading end finds the final rows.
    setLoading(false);
    // Search results say nothing about the place behind them, and an unreadable folder keeps its
    // former count.
    if (query.isEmpty() && !result.unreadable)
        setPlaceCount(place, result.total);
}

// Counts the folder rows one after the other, each once per model.
void WorkspacePickerModel::countNext()
{
    // One count runs at a time, and its callback starts the next. A repeated start during a count
    // ends here.
    if (m_counting || !m_source.contents)
        return;
    std::optional<Place> next;
    for (const PickerPlaceRow &row : std::as_const(m_folders))
        if (row.place.isFolder() && !m_placeCounts.contains(row.place) && !m_countTried.contains(row.place)) {
            next = row.place;
            break;
        }
    if (!next)
        return;
    m_counting = true;
    // Marked before the work begins. A folder that can't be read gets no count, and without this
    // mark countNext would pick it again without end.
    m_countTried.insert(*next);
    QPointer<WorkspacePickerModel> self(this);
    // Separate from m_cancel, so opening another place does not stop the counting; only the
    // destructor sets it.
    auto cancel = m_countCancel;
    WorkerPools::start(WorkerPools::Pool::PickerWork, next->folder, [self, contents = m_source.contents, cancel, place = *next] {
        // Asks for no rows and passes no callback for runs, as only the total is used.
        const std::optional<PickerFolder> folder = contents(place.folder, 0, cancel.get(), {});
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, folder, place] {
                if (!self)
                    return;
                // Cleared before countNext is called below, which would otherwise return at once
                // and leave the remaining rows uncounted.
                self->m_counting = false;
                // If the folder was opened in the meantime, apply has already stored its count,
                // and that one is kept.
                if (folder && !self->m_placeCounts.contains(place))
                    self->setPlaceCount(place, folder->total);
                self->countNext();
            },
            Qt::QueuedConnection);
    });
}
