/*
 * Turns typing and chip picks into results through the finders in Sources. Typed text goes from
 * setQuery to run, waits out the pause timer, then search asks for places and, once they are in,
 * for files. A picked chip goes through pick to findFiltered instead, and text and chip exclude
 * each other. Each request has its own shared cancel flag; setting it makes the callbacks drop
 * their answers. Sections and counts are not stored but built from the last results and the
 * current stores.
 */
#include "home/HomeSearch.h"

#include "platform/AssignChanged.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"

#include <QPointer>

HomeSearch::HomeSearch(Sources sources, QObject *parent)
    : QObject(parent), m_sources(std::move(sources)), m_pause(new ClockTimer(this))
{
    m_pause->setInterval(kPause);
    // Searches the text of the latest run(), as each keystroke stops the timer and starts it
    // again.
    connect(m_pause, &ClockTimer::timeout, this, [this] { search(m_pending); });
}

HomeSearch::~HomeSearch()
{
    // Finders still running find their cancel flag set and store nothing.
    if (m_searchCancel)
        m_searchCancel->store(true);
    if (m_filterCancel)
        m_filterCancel->store(true);
}

void HomeSearch::setQuery(const QString &query)
{
    // An unchanged text starts nothing, so pick can empty an already empty query without a new
    // signal or search.
    if (query == m_query)
        return;
    m_query = query;
    Q_EMIT queryChanged();
    run();
}

QString HomeSearch::trimmedQuery() const
{
    return ComputerSearch::trimmedSpacesAndTabs(m_query);
}

bool HomeSearch::filesPending() const
{
    const QString text = trimmedQuery();
    // Compared without outer blanks: with files for "tax" shown, "tax " is not pending but "taxi"
    // is.
    return !text.isEmpty() && m_filesFor != text;
}

void HomeSearch::setChip(Chip chip)
{
    assignChanged(this, m_chip, chip, &HomeSearch::chipChanged);
}

// The finders hold their own copy of the flag, so setting it reaches them even after it is let go
// here.
void HomeSearch::cancelSearch()
{
    m_pause->stop();
    if (m_searchCancel)
        m_searchCancel->store(true);
    m_searchCancel.reset();
}

void HomeSearch::run()
{
    // Anything typed, even a space, drops a picked chip.
    if (m_filter && !m_query.isEmpty())
        pick(std::nullopt);
    // Comes before the test for empty text, so clearing the field also stops a waiting or running
    // search.
    cancelSearch();
    const QString text = trimmedQuery();
    if (text.isEmpty()) {
        setResults({}, {}, QString());
        setChip(Chip::all);
        return;
    }
    // The old results stay until new ones replace them; filesPending says they are stale.
    m_pending = text;
    m_pause->start();
}

void HomeSearch::search(const QString &text)
{
    // A fresh flag for each search: the old one stays set, and answers of an older text remain
    // refused however late they come.
    auto cancelled = std::make_shared<std::atomic_bool>(false);
    m_searchCancel = cancelled;
    // A folder already listed as a workspace's folder is not listed again among places.
    QuickSwitch::WorkspaceRows rows = QuickSwitch::workspaceItems(
        text, m_sources.workspaces ? m_sources.workspaces() : QList<StoreLookups::WorkspaceInfo>(), std::nullopt,
        m_sources.recentFolders ? m_sources.recentFolders() : QStringList(), m_sources.home);
    const QSet<QString> excluded = folderPaths(rows.folders);
    const QPointer<HomeSearch> self(this);
    // Kept as a closure because it runs either at once or after the places. It tests the flag
    // first, as the text may have changed in between.
    auto findFiles = [self, text, cancelled] {
        if (!self || cancelled->load())
            return;
        if (!self->m_sources.findFiles) {
            self->setResults(self->m_places, {}, text);
            return;
        }
        self->m_sources.findFiles(text, cancelled, [self, text, cancelled](const QList<Item> &files) {
            if (self && !cancelled->load())
                self->setResults(self->m_places, files, text);
        });
    };
    if (!m_sources.findPlaces) {
        findFiles();
        return;
    }
    m_sources.findPlaces(text, excluded, cancelled, [self, cancelled, findFiles](const QList<Item> &places) {
        if (!self || cancelled->load())
            return;
        // New places are shown beside the old files, which keep their old text tag; that keeps
        // filesPending true until the files arrive.
        self->setResults(places, self->m_files, self->m_filesFor);
        findFiles();
    });
}

void HomeSearch::setResults(const QList<Item> &places, const QList<Item> &files, const QString &filesFor)
{
    // A change of `filesFor` alone still signals: a search that finds nothing, after one that
    // found nothing, must end the pending state.
    if (places == m_places && files == m_files && filesFor == m_filesFor)
        return;
    m_places = places;
    m_files = files;
    m_filesFor = filesFor;
    Q_EMIT resultsChanged();
}

// Dropping a chip returns before the query is touched, so run() can call this for typed text
// without losing it. Picking one empties the query, and run() does not come back here since it
// needs a non-empty text.
void HomeSearch::pick(std::optional<HomeFilter> filter)
{
    if (m_filterCancel)
        m_filterCancel->store(true);
    m_filterCancel.reset();
    m_filter = filter;
    m_filtered.clear();
    if (!filter) {
        m_isFiltering = false;
        Q_EMIT filterChanged();
        return;
    }
    // Emptying the text clears the text results and puts the kind chip back to "All".
    setQuery(QString());
    // Set and signalled before the finder is called, because the finder may answer at once and its
    // callback must be the last to write the flag.
    m_isFiltering = true;
    Q_EMIT filterChanged();
    auto cancelled = std::make_shared<std::atomic_bool>(false);
    m_filterCancel = cancelled;
    if (!m_sources.findFiltered) {
        m_isFiltering = false;
        Q_EMIT filterChanged();
        return;
    }
    const QPointer<HomeSearch> self(this);
    m_sources.findFiltered(*filter, cancelled, [self, cancelled](const QList<Item> &items) {
        if (!self || cancelled->load())
            return;
        // The items and the flag change together before the signal, so listeners never see results
        // that are still marked as loading.
        self->m_filtered = items;
        self->m_isFiltering = false;
        Q_EMIT self->filterChanged();
    });
}

// Matches against the current query without waiting for the pause, so these rows follow each
// letter while places and files lag behind. A source that is not set counts as an empty list.
QuickSwitch::WorkspaceRows HomeSearch::workspaceRows() const
{
    return QuickSwitch::workspaceItems(m_query, m_sources.workspaces ? m_sources.workspaces() : QList<StoreLookups::WorkspaceInfo>(),
                                       std::nullopt, m_sources.recentFolders ? m_sources.recentFolders() : QStringList(),
                                       m_sources.home);
}

QList<QuickSwitchSection> HomeSearch::sections() const
{
    if (trimmedQuery().isEmpty())
        return {};
    QuickSwitch::SectionInputs in;
    const QuickSwitch::WorkspaceRows rows = workspaceRows();
    in.query = m_query;
    in.chip = m_chip;
    in.workspaces = rows.workspaces;
    in.folders = rows.folders;
    in.places = m_places;
    in.files = m_files;
    in.links = m_sources.links ? QuickSwitch::linkItems(m_query, m_sources.links()) : QList<Item>();
    in.layouts = m_sources.layouts ? QuickSwitch::layoutItems(m_query, m_sources.layouts()) : QList<Item>();
    return QuickSwitch::sections(in);
}

// Chips overlap on purpose: a place counts under both "All" and folders.
int HomeSearch::count(Chip chip) const
{
    if (trimmedQuery().isEmpty())
        return 0;
    const QuickSwitch::WorkspaceRows rows = workspaceRows();
    const auto links = [this] {
        return m_sources.links ? QuickSwitch::linkItems(m_query, m_sources.links()).size() : 0;
    };
    const auto layouts = [this] {
        return m_sources.layouts ? QuickSwitch::layoutItems(m_query, m_sources.layouts()).size() : 0;
    };
    switch (chip) {
    case Chip::all:
        // With 2 workspaces, 1 folder, 3 places, 10 files, 8 links and 1 layout this gives 2 + 1 +
        // 3 + 10 + 5 + 1 = 22, while the bookmarks chip shows the full 8.
        return int(rows.workspaces.size() + rows.folders.size() + m_places.size() + m_files.size()
                   + std::min<qsizetype>(links(), kCountedLinks) + layouts());
    case Chip::workspaces: return int(rows.workspaces.size());
    case Chip::folders: return int(rows.folders.size() + m_places.size());
    case Chip::bookmarks: return int(links());
    case Chip::images:
    case Chip::videos:
    case Chip::music:
    case Chip::documents:
        return int(std::count_if(m_files.cbegin(), m_files.cend(), [chip](const Item &item) {
            return item.kind == Item::Kind::file && QuickSwitch::admits(chip, item);
        }));
    }
    return 0;
}

// A picked chip wins; its items come as the finder ordered them, without sections.
QList<QuickSwitchItem> HomeSearch::flatResults() const
{
    if (m_filter)
        return m_filtered;
    return QuickSwitch::flat(sections());
}

void HomeSearch::remember(qint64 found, Defaults &defaults) const
{
    const QString text = trimmedQuery();
    if (!text.isEmpty())
        RecentSearches::add(defaults, text, found);
}

// Paths are standardized so that they compare equal to those the places finder leaves out.
QSet<QString> HomeSearch::folderPaths(const QList<Item> &items)
{
    QSet<QString> paths;
    for (const Item &item : items)
        if (item.kind == Item::Kind::folder)
            paths.insert(ComputerSearch::standardized(item.path));
    return paths;
}
