/*
 * Turns a stored workspace into cards, file entries and rows, and moves disk reads to pool
 * threads. Calling refresh rebuilds the lists and starts both the load and the reading of pin
 * keys; a changed query starts a search. Each run owns a Task, whose flag ends it and whose
 * address tells whether it is still the current one. Workers get copies of what they need and hand
 * results to the main thread through queued calls, which check the page and the flag before
 * writing. Paths are compared in one cleaned form throughout.
 */
#include "workspaces/WorkspacePage.h"

#include "browser/model/FolderStatistics.h"
#include "platform/AssignChanged.h"
#include "platform/ComputerSearch.h"
#include "platform/Clock.h"
#include "platform/FolderAttributes.h"
#include "platform/PathProbe.h"
#include "settings/FolderSymbols.h"
#include "workspaces/WorkspaceReaders.h"
#include "workspaces/WorkspaceTexts.h"
#include "workspaces/Workspaces.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPointer>
#include <QThreadPool>

#include <sys/stat.h>

namespace {

// Works on the text alone: "/a//b/../c/" becomes "/a/c". Links are not followed and the disk is
// not read, so it can be called on the main thread.
QString standardPath(const QString &path)
{
    return QDir::cleanPath(path);
}

// Only spaces and tabs at the two ends go; blanks between words stay. For a text of blanks alone
// the first loop moves start up to end, the second has nothing to do and the result is empty.
QString trimmedQuery(const QString &query)
{
    qsizetype start = 0;
    qsizetype end = query.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(query.at(start)))
        ++start;
    while (end > start && blank(query.at(end - 1)))
        --end;
    return query.mid(start, end - start);
}

// Built on first use and then shared by later calls. QMimeDatabase is documented as thread-safe,
// and the function-local static is initialised once even when threads race.
const QMimeDatabase &mimeDatabase()
{
    static const QMimeDatabase database;
    return database;
}

// The modification date of a path; the distant past when it can't be read.
QDateTime modifiedOf(const QString &path)
{
    // stat follows links, so a link gets the date of its target. Seconds and nanoseconds are
    // joined into milliseconds: 5 s and 250000000 ns give 5250.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QDateTime::fromMSecsSinceEpoch(0);
    return QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000);
}

// Adds the index's hits to the name walk's: once each, never from a hidden folder or from
// outside the workspace's folders; newest first, at most `limit`.
QList<WorkspaceScan::Found> mergeDesktopSearch(const QList<WorkspaceScan::Found> &walked, const QStringList &paths,
                                           const QStringList &folders, int limit)
{
    // Filled with cleaned paths, so a hit the walk already found is recognised even when the index
    // spells it differently.
    QSet<QString> seen;
    for (const WorkspaceScan::Found &found : walked)
        seen.insert(standardPath(found.path));
    QList<WorkspaceScan::Found> all = walked;
    for (const QString &hit : paths) {
        const QString path = standardPath(hit);
        if (seen.contains(path))
            continue;
        // One part with a leading dot is enough to drop the hit. The whole path is tested,
        // including the parts above the workspace's folder.
        const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (std::any_of(parts.cbegin(), parts.cend(), [](const QString &p) { return p.startsWith(QLatin1Char('.')); }))
            continue;
        // The added slash makes the match end at a folder boundary: "/a/work2/x" does not count as
        // inside "/a/work". Where workspace folders are nested, the first one in the list gets the
        // hit.
        const auto folder = std::find_if(folders.cbegin(), folders.cend(), [&path](const QString &f) {
            return path.startsWith(standardPath(f) + QLatin1Char('/'));
        });
        if (folder == folders.cend())
            continue;
        // Recorded at once, so a path the index reports twice is added a single time.
        seen.insert(path);
        all.append({path, *folder, modifiedOf(path)});
    }
    // The stable sort leaves walked items ahead of index hits of the same date. Hits whose date
    // could not be read carry the epoch and so sink towards the end, where the cut below takes
    // them first.
    std::stable_sort(all.begin(), all.end(),
                     [](const WorkspaceScan::Found &a, const WorkspaceScan::Found &b) { return a.modified > b.modified; });
    if (all.size() > limit)
        all.resize(limit);
    return all;
}

}

// The stop signal of one background run. The flag has its own shared pointer so that it can be
// passed on without the Task and outlive it. It is never cleared: a new run makes a new Task, so
// an old run can't come back to life.
struct WorkspacePage::Task {
    std::shared_ptr<std::atomic_bool> cancelled = std::make_shared<std::atomic_bool>(false);
    void cancel() { cancelled->store(true); }
    bool isCancelled() const { return cancelled->load(); }
};

WorkspacePage::Loader WorkspacePage::Loader::standard()
{
    Loader loader;
    loader.facts = [](const QString &folder) {
        QuickFacts facts;
        // Without a summary the count stays unset, and refresh takes an unset count as a reason to
        // ask for this folder again.
        const std::optional<FolderSummary> summary = FolderStatsCalculator::summary(folder);
        if (summary)
            facts.count = summary->itemCount;
        const QFileInfo info(folder);
        if (info.exists())
            facts.changed = info.lastModified();
        // The first source with an answer wins: the symbol stored on the folder, then the one for
        // special folders, then the automatic one, which works from the name and the contents.
        facts.symbol = FolderAttributes::readSymbol(folder);
        const QUrl url = QUrl::fromLocalFile(folder);
        if (!facts.symbol)
            facts.symbol = FolderSymbols::specialFolderSymbol(url);
        if (!facts.symbol)
            facts.symbol = FolderSymbols::automaticFolderSymbol(
                               url, info.fileName(), summary ? std::optional(summary->contents) : FolderContents())
                               .first;
        facts.colour = FolderAttributes::readColour(folder);
        return facts;
    };
    loader.recent = [](const QStringList &folders, const std::atomic_bool *cancelled) {
        return WorkspaceScan::recent(folders, WorkspaceScan::kRecentLimit, WorkspaceScan::kRecentDepth,
                                     WorkspaceScan::kRecentItems, cancelled);
    };
    loader.search = [](const QString &text, const QStringList &folders, const std::atomic_bool *cancelled) {
        return WorkspaceScan::search(text, folders, WorkspaceScan::kSearchLimit, WorkspaceScan::kSearchDepth,
                                     WorkspaceScan::kSearchItems, cancelled);
    };
    // None is returned both for a path that is not to be summed and for a sum without a result.
    // The load then leaves the card's size as it is. The flag may be null, which means the sum
    // can't be cancelled.
    loader.size = [](const QString &folder, const std::atomic_bool *cancelled) -> std::optional<qint64> {
        if (isSystemMirrorPath(standardPath(folder)))
            return std::nullopt;
        const auto sizes = FolderStatsCalculator::sizes(folder, [cancelled] { return cancelled && cancelled->load(); });
        return sizes ? std::optional<qint64>(sizes->total) : std::nullopt;
    };
    loader.fileValues = [](const QString &file) {
        // Through the gate of its mount: a drive that stopped answering after the check holds
        // one thread in all, not this load and every later one.
        const std::optional<FileValues> read = PathProbe::run<FileValues>(file, [file] {
            FileValues values;
            struct stat st {};
            // On failure both values stay unset, which looks the same to the page as a probe
            // without an answer. The content type is never filled here, so applyValues takes the
            // type from the name.
            if (::stat(QFile::encodeName(file).constData(), &st) != 0)
                return values;
            values.size = qint64(st.st_size);
            values.modified =
                QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000);
            return values;
        });
        return read.value_or(FileValues());
    };
    loader.resolve = [](const QString &path) { return Workspaces::resolvedPath(path); };
    return loader;
}

// Loads just the saved tab; cards and files stay empty until refresh is called. The store and the
// tab defaults are held by reference and must outlive the page.
WorkspacePage::WorkspacePage(const QUuid &workspace, Workspaces &store, Defaults &tabDefaults,
                             WorkspaceDesktopSearch desktopSearch, Loader loader, QObject *parent)
    : QObject(parent)
    , m_workspaceID(workspace)
    , m_store(store)
    , m_tabDefaults(tabDefaults)
    , m_desktopSearch(std::move(desktopSearch))
    , m_loader(std::move(loader))
    , m_home(QDir::homePath())
    , m_tab(WorkspaceTabs::load(workspace, tabDefaults))
{
}

// Sets the flags without waiting for the workers. They hold no plain pointer to the page, and a
// result already queued finds its QPointer null.
WorkspacePage::~WorkspacePage()
{
    stop();
}

// ---- Observed fields ----

void WorkspacePage::setCards(const QList<Card> &cards)
{
    assignChanged(this, m_cards, cards, &WorkspacePage::cardsChanged);
}

void WorkspacePage::setFiles(const QList<FileEntry> &files)
{
    assignChanged(this, m_files, files, &WorkspacePage::filesChanged);
}

void WorkspacePage::setRecent(const std::optional<QList<Row>> &rows)
{
    assignChanged(this, m_recent, rows, &WorkspacePage::recentChanged);
}

void WorkspacePage::setResults(const std::optional<QList<Row>> &rows)
{
    assignChanged(this, m_results, rows, &WorkspacePage::resultsChanged);
}

// Choosing the tab already shown neither signals nor writes. Listeners hear of the change before
// it is saved.
void WorkspacePage::setTab(WorkspaceTab tab)
{
    if (tab == m_tab)
        return;
    m_tab = tab;
    Q_EMIT tabChanged();
    WorkspaceTabs::save(tab, m_workspaceID, m_tabDefaults);
}

// The raw text is compared, so an added trailing space counts as a new query and restarts the
// search. The signal comes before runSearch clears the old results.
void WorkspacePage::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    Q_EMIT queryChanged();
    runSearch();
}

// ---- Derived lists ----

QList<WorkspacePage::FileEntry> WorkspacePage::images() const
{
    // A picture that can't be found is left to documents, whose test is the exact opposite. Each
    // file therefore lands in one of the two lists, and a change to one condition needs the same
    // change in the other.
    QList<FileEntry> list;
    for (const FileEntry &entry : m_files) {
        if (entry.isImage && entry.file.state.isFound())
            list.append(entry);
    }
    return list;
}

QList<WorkspacePage::FileEntry> WorkspacePage::documents() const
{
    QList<FileEntry> list;
    for (const FileEntry &entry : m_files) {
        if (!(entry.isImage && entry.file.state.isFound()))
            list.append(entry);
    }
    return list;
}

// None until the first recent walk has reported, because until then a card's date is that of the
// folder alone, which the walk may still raise. Unset and invalid dates are passed over.
std::optional<QDateTime> WorkspacePage::lastChange() const
{
    if (!m_recent)
        return std::nullopt;
    std::optional<QDateTime> newest;
    const auto raise = [&newest](const std::optional<QDateTime> &date) {
        if (date && date->isValid() && (!newest || *date > *newest))
            newest = date;
    };
    for (const Card &card : m_cards)
        raise(card.changed);
    for (const FileEntry &entry : m_files)
        raise(entry.modified);
    return newest;
}

// Images and documents add up to the number of files: 3 found pictures, 1 missing picture and 2
// texts give 3 and 3.
QMap<WorkspaceTab, int> WorkspacePage::tabCounts() const
{
    return {{WorkspaceTab::folders, int(m_cards.size())},
            {WorkspaceTab::images, int(images().size())},
            {WorkspaceTab::documents, int(documents().size())}};
}

// ---- Rows ----

QList<WorkspacePage::Row> WorkspacePage::rows(const QList<Row> &rows, WorkspaceTab tab, const QSet<QString> &imagePaths)
{
    // A set addedFrom marks a file added alone. A picture lying inside a workspace folder
    // therefore shows under folders and not under images. The paths in imagePaths must be in the
    // cleaned form, or pictures are taken for documents.
    QList<Row> kept;
    for (const Row &row : rows) {
        const bool alone = row.addedFrom.has_value();
        const bool image = imagePaths.contains(standardPath(row.url.toLocalFile()));
        bool keep = false;
        switch (tab) {
        case WorkspaceTab::overview: keep = true; break;
        case WorkspaceTab::folders: keep = !alone; break;
        case WorkspaceTab::images: keep = alone && image; break;
        case WorkspaceTab::documents: keep = alone && !image; break;
        case WorkspaceTab::links: keep = false; break;
        }
        if (keep)
            kept.append(row);
    }
    return kept;
}

QList<WorkspacePage::Row> WorkspacePage::fileRows(const QList<FileEntry> &entries)
{
    QList<Row> rows;
    for (const FileEntry &entry : entries) {
        // Rows are sorted by date, so an entry whose date is not loaded yet gives no row. Calling
        // this before the file values have arrived yields fewer rows, not undated ones.
        if (!entry.file.state.isFound() || !entry.modified)
            continue;
        rows.append({entry.file.url, WorkspaceTexts::displayName(entry.file.path()), QString(), *entry.modified,
                     entry.place.text});
    }
    return rows;
}

QList<WorkspacePage::Row> WorkspacePage::foundRows(const QList<WorkspaceScan::Found> &found) const
{
    static const QString separator = QStringLiteral(" \u203A ");
    QList<Row> rows;
    for (const WorkspaceScan::Found &item : found) {
        const QString folder = standardPath(item.folder);
        const QString path = standardPath(item.path);
        // For folder "/h/Work" and file "/h/Work/a/b/n.txt" the holder is "/h/Work/a/b", and
        // skipping the folder and one slash leaves "a/b", whose slash then becomes the separator.
        // A file directly in the folder has a holder no longer than the folder, so within stays
        // empty.
        const QString holder = path.section(QLatin1Char('/'), 0, -2);
        QString within;
        if (holder.size() > folder.size())
            within = holder.mid(folder.size() + 1).replace(QLatin1Char('/'), separator);
        // The card may have gone since the paths were collected; the last part of the folder's
        // path then serves as its name.
        const auto card = std::find_if(m_cards.cbegin(), m_cards.cend(), [&folder](const Card &c) {
            return standardPath(c.folder.path()) == folder;
        });
        const QString folderName = card != m_cards.cend() ? WorkspaceTexts::displayName(card->folder.path())
                                                          : folder.section(QLatin1Char('/'), -1);
        rows.append({QUrl::fromLocalFile(item.path), folderName, within, item.modified, std::nullopt});
    }
    return rows;
}

// On a shared path the primary row stays. Callers pass found rows first, so a file that was added
// alone and also lies in a workspace folder appears once, as a row of that folder. Duplicates
// within primary itself are not looked for.
QList<WorkspacePage::Row> WorkspacePage::mergeRows(const QList<Row> &primary, const QList<Row> &secondary)
{
    QSet<QString> seen;
    for (const Row &row : primary)
        seen.insert(standardPath(row.url.toLocalFile()));
    QList<Row> all = primary;
    for (const Row &row : secondary) {
        const QString path = standardPath(row.url.toLocalFile());
        if (seen.contains(path))
            continue;
        seen.insert(path);
        all.append(row);
    }
    // Sorting before the cut keeps the newest rows; at equal dates primary rows stay ahead.
    std::stable_sort(all.begin(), all.end(), [](const Row &a, const Row &b) { return a.modified > b.modified; });
    if (all.size() > kResultRows)
        all.resize(kResultRows);
    return all;
}

WorkspacePage::FileEntry WorkspacePage::makeEntry(const WorkspaceFile &file) const
{
    // The name alone here; the size, the date and a type read of the disk come with the load.
    FileEntry entry;
    entry.file = file;
    entry.place = WorkspacePlace::place(file.url, m_home);
    applyValues(entry, {});
    return entry;
}

// Runs for a new entry with empty values and again when the disk values arrive. Size and date are
// overwritten both times, even with nothing. It opens no file: without a given type the name's
// extension decides, and the database's default type counts as unknown.
void WorkspacePage::applyValues(FileEntry &entry, const FileValues &values) const
{
    const QString path = entry.file.path();
    QString type = values.contentType;
    if (type.isEmpty()) {
        const QMimeType byName = mimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
        if (!byName.isDefault())
            type = byName.name();
    }
    const QString name = path.section(QLatin1Char('/'), -1);
    entry.category = FileCategories::classify(name, type, false);
    // The second test catches types named outside "image/" that have the generic image type as an
    // ancestor.
    entry.isImage = !type.isEmpty() && (type.startsWith(QLatin1String("image/"))
                                        || mimeDatabase().mimeTypeForName(type).inherits(QStringLiteral("image/x-generic")));
    entry.size = values.size;
    entry.modified = values.modified;
}

// ---- Refresh and the background load ----

void WorkspacePage::refresh()
{
    // Old cards and entries are looked up by ID, the first one winning if an ID occurs twice.
    QHash<QUuid, Card> oldCards;
    for (const Card &card : std::as_const(m_cards)) {
        if (!oldCards.contains(card.folder.id))
            oldCards.insert(card.folder.id, card);
    }
    QHash<QUuid, FileEntry> oldFiles;
    for (const FileEntry &entry : std::as_const(m_files)) {
        if (!oldFiles.contains(entry.file.id))
            oldFiles.insert(entry.file.id, entry);
    }
    const Workspace *workspace = m_store.find(m_workspaceID);
    QList<Card> cards;
    QList<FileEntry> files;
    if (workspace) {
        for (const WorkspaceFolder &folder : workspace->folders) {
            const auto old = oldCards.constFind(folder.id);
            // The ID alone is not enough: if anything in the stored folder differs, a fresh card
            // is made and its facts are read anew, so facts never carry over to a changed folder.
            if (old != oldCards.cend() && old->folder == folder) {
                cards.append(*old);
            } else {
                Card card;
                card.folder = folder;
                card.place = WorkspacePlace::place(folder.url, m_home);
                cards.append(card);
            }
        }
        for (const WorkspaceFile &file : workspace->files) {
            const auto old = oldFiles.constFind(file.id);
            files.append(old != oldFiles.cend() && old->file == file ? *old : makeEntry(file));
        }
    }
    setCards(cards);
    setFiles(files);

    // The old load must be cancelled before startLoad replaces m_work, since the page then no
    // longer holds its Task. Results it has already queued are dropped on the flag.
    if (m_work)
        m_work->cancel();
    // A load this refresh cancels may not have measured every folder yet: what a carried
    // card still lacks is asked for again.
    QStringList toRead;
    // The date tells whether an entry has been read. One that has it keeps its size and date and
    // is not asked for again; a path listed twice is read once.
    for (const FileEntry &entry : std::as_const(m_files)) {
        if (entry.file.state.isFound() && !entry.modified && !toRead.contains(entry.file.path()))
            toRead.append(entry.file.path());
    }
    QStringList toSummarise;
    QStringList toScan;
    QStringList toMeasure;
    for (const Card &card : std::as_const(m_cards)) {
        if (!card.folder.state.isFound())
            continue;
        // Every found folder is walked again on each refresh, while counts and sizes are read only
        // where they are missing.
        toScan.append(card.folder.path());
        if (!card.itemCount)
            toSummarise.append(card.folder.path());
        if (!card.size)
            toMeasure.append(card.folder.path());
    }
    startLoad(toRead, toSummarise, toScan, toMeasure);
    updatePinKeys();
    // The folders may have changed under a running query, so it is searched again. The limit of 2
    // matches the one in runSearch.
    if (trimmedQuery(m_query).size() >= 2)
        runSearch();
}

void WorkspacePage::updatePinKeys()
{
    if (m_keysWork)
        m_keysWork->cancel();
    m_keysWork.reset();
    QStringList paths;
    if (const Workspace *workspace = m_store.find(m_workspaceID)) {
        for (const WorkspaceItem &item : workspace->pins + workspace->files)
            paths.append(item.path());
    }
    // With no resolve function the map stays empty, and isPinned compares cleaned paths instead.
    if (paths.isEmpty() || !m_loader.resolve)
        return;
    auto task = std::make_shared<Task>();
    m_keysWork = task;
    QPointer<WorkspacePage> self(this);
    // The function is copied into the lambda so that the worker never reaches into the page, which
    // may be destroyed meanwhile.
    WorkspaceReaders::pool()->start([self, task, paths, resolve = m_loader.resolve] {
        QHash<QString, QString> keys;
        for (const QString &path : paths) {
            if (task->isCancelled())
                return;
            if (!keys.contains(path))
                keys.insert(path, resolve(path));
        }
        // Posted to the application object because a QPointer may only be relied on in the page's
        // own thread; whether the page still exists is decided there.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, task, keys] {
                if (!self || task->isCancelled())
                    return;
                if (self->m_keysWork == task)
                    self->m_keysWork.reset();
                if (keys == self->m_pinKeys)
                    return;
                self->m_pinKeys = keys;
                Q_EMIT self->pinKeysChanged();
            },
            Qt::QueuedConnection);
    });
}

bool WorkspacePage::isPinned(const QUrl &url) const
{
    const Workspace *workspace = m_store.find(m_workspaceID);
    if (!workspace || !url.isLocalFile())
        return false;
    const auto keyOf = [this](const QString &path) {
        const QString standard = standardPath(path);
        // Looks for a key under the path as given, then under its cleaned form, and else uses the
        // cleaned path. If the pin "/h/l" has the key "/d/a", the unlisted file "/d/a" stands for
        // itself and matches. A link that is neither a pin nor a file of the workspace has no key
        // and is compared by its own path.
        return m_pinKeys.value(path, m_pinKeys.value(standard, standard));
    };
    const QString key = keyOf(url.toLocalFile());
    return std::any_of(workspace->pins.cbegin(), workspace->pins.cend(),
                       [&](const WorkspaceItem &pin) { return keyOf(pin.path()) == key; });
}

// The stages depend on their order. File values come first because the recent rows are built from
// entries with dates; facts come before the walk because they overwrite a card's date, which the
// walk only raises. Queued calls to one receiver run in the order they were posted, so the main
// thread sees the same sequence.
void WorkspacePage::startLoad(const QStringList &toRead, const QStringList &toSummarise, const QStringList &toScan,
                              const QStringList &toMeasure)
{
    auto task = std::make_shared<Task>();
    m_work = task;
    QPointer<WorkspacePage> self(this);
    const Loader loader = m_loader;
    // Runs `apply` on the main thread unless the page is gone or the load was replaced.
    const auto post = [self, task](std::function<void(WorkspacePage &)> apply) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, task, apply = std::move(apply)] {
                if (self && !task->isCancelled())
                    apply(*self);
            },
            Qt::QueuedConnection);
    };
    WorkspaceReaders::pool()->start([task, loader, toRead, toSummarise, toScan, toMeasure, post] {
        const std::atomic_bool *cancelled = task->cancelled.get();
        QHash<QString, FileValues> values;
        for (const QString &file : toRead) {
            if (task->isCancelled())
                return;
            if (loader.fileValues)
                values.insert(file, loader.fileValues(file));
        }
        if (!values.isEmpty()) {
            post([values](WorkspacePage &page) {
                // The list is copied, changed and handed over whole, so setFiles can compare old
                // with new and signal once for the batch.
                QList<FileEntry> files = page.m_files;
                for (FileEntry &entry : files) {
                    const auto read = values.constFind(entry.file.path());
                    if (read != values.cend() && entry.file.state.isFound())
                        page.applyValues(entry, *read);
                }
                page.setFiles(files);
            });
        }
        QList<std::pair<QString, QuickFacts>> facts;
        for (const QString &folder : toSummarise)
            facts.append({folder, loader.facts(folder)});
        post([facts](WorkspacePage &page) {
            QList<Card> cards = page.m_cards;
            for (const auto &[folder, fact] : facts) {
                for (Card &card : cards) {
                    if (card.folder.path() != folder)
                        continue;
                    // All four facts are written, unset ones too. The size is left alone, as it
                    // comes from a later stage.
                    card.itemCount = fact.count;
                    card.changed = fact.changed;
                    card.symbol = fact.symbol;
                    card.colour = fact.colour;
                    break;
                }
            }
            page.setCards(cards);
        });
        // Leaving without resetting m_work is right here: whoever cancelled has already replaced
        // or cleared it, on the main thread.
        if (task->isCancelled())
            return;

        const WorkspaceScan::Recent recent = loader.recent(toScan, cancelled);
        post([recent](WorkspacePage &page) {
            QList<Card> cards = page.m_cards;
            for (auto it = recent.newest.cbegin(); it != recent.newest.cend(); ++it) {
                for (Card &card : cards) {
                    if (card.folder.path() != it.key())
                        continue;
                    // The date only moves forward: with 10:00 on the card, a walk result of 9:30
                    // changes nothing and 11:15 replaces it.
                    if (!card.changed || it.value() > *card.changed)
                        card.changed = it.value();
                    break;
                }
            }
            page.setCards(cards);
            QList<Row> rows = mergeRows(page.foundRows(recent.files), fileRows(page.m_files));
            // mergeRows has already sorted, newest first, so this cut keeps the 12 latest.
            if (rows.size() > kRecentRows)
                rows.resize(kRecentRows);
            page.setRecent(rows);
        });
        if (task->isCancelled())
            return;

        FolderQueue queue(toMeasure);
        measureQueuedFolders<std::optional<qint64>>(
            kSizeWorkers, queue,
            [size = loader.size, flag = task->cancelled](const QString &folder) { return size(folder, flag.get()); },
            [post](const QString &folder, std::optional<qint64> size) {
                // A folder without a result leaves its card unset, so the next refresh tries it
                // again. Each known size is posted by itself and appears without waiting for the
                // others.
                if (!size)
                    return;
                post([folder, size](WorkspacePage &page) {
                    QList<Card> cards = page.m_cards;
                    for (Card &card : cards) {
                        if (card.folder.path() == folder) {
                            card.size = size;
                            page.setCards(cards);
                            return;
                        }
                    }
                });
            },
            [task] { return task->isCancelled(); });
        // m_work is cleared before the signal, so a listener asking isLoading gets false. A
        // cancelled load never gets this far on the main thread and sends no loadFinished.
        post([task](WorkspacePage &page) {
            if (page.m_work == task)
                page.m_work.reset();
            Q_EMIT page.loadFinished();
        });
    });
}

// Dropping the pointers alone would stop nothing, as the workers hold their own share of each
// Task; the flags must be set first. Lists and rows stay as they are, and no finished signal
// follows.
void WorkspacePage::stop()
{
    if (m_work)
        m_work->cancel();
    if (m_search)
        m_search->cancel();
    if (m_keysWork)
        m_keysWork->cancel();
    m_work.reset();
    m_search.reset();
    m_keysWork.reset();
}

// ---- Search ----

void WorkspacePage::runSearch()
{
    if (m_search) {
        m_search->cancel();
        m_search.reset();
    }
    // No value means no results yet, unlike an empty list, which means nothing was found. Rows of
    // the previous query vanish at once, even when the new text is too short to search.
    setResults(std::nullopt);
    const QString text = trimmedQuery(m_query);
    if (text.size() < 2)
        return;
    QStringList folders;
    for (const Card &card : std::as_const(m_cards)) {
        if (card.folder.state.isFound())
            folders.append(card.folder.path());
    }
    // Both sides are folded the same way before comparing. Files added alone are matched here by
    // name from memory, since the walk covers only the folders.
    const QString wanted = ComputerSearch::folded(text);
    QList<FileEntry> matches;
    for (const FileEntry &entry : std::as_const(m_files)) {
        if (ComputerSearch::folded(entry.file.path().section(QLatin1Char('/'), -1)).contains(wanted))
            matches.append(entry);
    }
    const QList<Row> matchRows = fileRows(matches);
    auto task = std::make_shared<Task>();
    // Set before the pause, so isSearching is already true while the timer runs.
    m_search = task;
    QPointer<WorkspacePage> self(this);
    const auto search = m_loader.search;
    const WorkspaceDesktopSearch desktopSearch = m_desktopSearch;
    // A pause first, so fast typing starts no walk.
    Clock::shared().after(kSearchPause, this, [self, task, text, folders, matchRows, search, desktopSearch] {
        // A query typed during the pause has cancelled this Task, so its walk never reaches the
        // pool.
        if (task->isCancelled())
            return;
        WorkspaceReaders::pool()->start([self, task, text, folders, matchRows, search, desktopSearch] {
            const QList<WorkspaceScan::Found> walked = search(text, folders, task->cancelled.get());
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, task, text, folders, matchRows, walked, desktopSearch] {
                    if (!self || task->isCancelled())
                        return;
                    // The walk's rows are shown before the index is asked, so a slow index delays
                    // only the additions.
                    self->setResults(mergeRows(self->foundRows(walked), matchRows));
                    desktopSearch.search(
                        text, folders, kResultRows, self, task->cancelled,
                        [self, task, folders, matchRows, walked](const QStringList &paths) {
                            if (!self || task->isCancelled())
                                return;
                            // The index's hits are dated off the main thread.
                            WorkspaceReaders::pool()->start([self, task, folders, matchRows, walked, paths] {
                                // Starts again from the same walked list, so the rows set
                                // afterwards replace the first ones instead of being added to
                                // them.
                                const QList<WorkspaceScan::Found> merged = mergeDesktopSearch(walked, paths, folders, kResultRows);
                                QMetaObject::invokeMethod(
                                    QCoreApplication::instance(),
                                    [self, task, matchRows, merged] {
                                        // Checked again after each change of thread, because a new
                                        // query or the end of the page may have come in between.
                                        if (!self || task->isCancelled())
                                            return;
                                        self->setResults(mergeRows(self->foundRows(merged), matchRows));
                                        if (self->m_search == task)
                                            self->m_search.reset();
                                        Q_EMIT self->searchFinished();
                                    },
                                    Qt::QueuedConnection);
                            });
                        });
                },
                Qt::QueuedConnection);
        });
    });
}
