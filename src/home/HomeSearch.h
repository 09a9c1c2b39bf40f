#pragma once

#include "browser/panes/SavedLayouts.h"
#include "browser/lookups/StoreLookups.h"
#include "browser/search/QuickSwitchSection.h"
#include "home/HomeFilter.h"

#include <QObject>
#include <QSet>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class ClockTimer;
class Defaults;

// The Home page's search: the typed text, searched once it has rested 0.2 s (a newer text
// cancels the older search, whose answers are never stored), the places found by name
// (ranked nearest the user's workspaces, favourites and recent folders, at most 8) and then
// the files found by name or contents (at most 40, with snippet and kind); or, instead of
// text, one picked quick chip and its results. Sections and per-chip counts are derived on
// each read. One per browser window, kept while the window lives. Main thread only.
class HomeSearch : public QObject {
    Q_OBJECT
public:
    using Item = QuickSwitchItem;
    using Chip = QuickSwitchItem::Chip;
    using Done = std::function<void(const QList<Item> &)>;
    using Cancel = std::shared_ptr<std::atomic_bool>;

    // Where the search reads the user's places and finds things. A finder answers through
    // `done` on the main thread, or never once `cancelled` is set.
    struct Sources {
        std::function<QList<StoreLookups::WorkspaceInfo>()> workspaces; // active, stored order
        std::function<QStringList()> recentFolders;                     // most recent first
        std::function<QList<StoreLookups::LinkInfo>()> links;
        std::function<QList<SavedLayout>()> layouts;
        // Places by name, ranked, at most 8, none of `excluded` (standardized paths).
        std::function<void(const QString &text, const QSet<QString> &excluded, Cancel cancelled, Done done)> findPlaces;
        // Files by name, then by contents, folders left out, at most 40, grouped by kind.
        std::function<void(const QString &text, Cancel cancelled, Done done)> findFiles;
        // The results of a quick chip, newest first.
        std::function<void(HomeFilter filter, Cancel cancelled, Done done)> findFiltered;
        QString home;
    };

    // How long the text must rest before it is searched (seconds): typing is not searched
    // letter by letter.
    static constexpr double kPause = 0.2;
    // Links counted under "All" at most, as the sections list at most that many.
    static constexpr int kCountedLinks = 5;

    explicit HomeSearch(Sources sources, QObject *parent = nullptr);
    ~HomeSearch() override;

    QString query() const { return m_query; }
    void setQuery(const QString &query);
    QString trimmedQuery() const;
    const QList<Item> &places() const { return m_places; }
    const QList<Item> &files() const { return m_files; }
    QString filesFor() const { return m_filesFor; }
    // The files shown belong to an older text (or none were found yet).
    bool filesPending() const;
    Chip chip() const { return m_chip; }
    void setChip(Chip chip);

    std::optional<HomeFilter> filter() const { return m_filter; }
    const QList<Item> &filtered() const { return m_filtered; }
    bool isFiltering() const { return m_isFiltering; }
    // Picks a quick chip (its query runs afresh even when it was picked) or drops it.
    void pick(std::optional<HomeFilter> filter);

    // ---- Derived on each read
    QuickSwitch::WorkspaceRows workspaceRows() const;
    QList<QuickSwitchSection> sections() const;
    // What a kind chip would list: the numbers on the kind chips.
    int count(Chip chip) const;
    // The result list the keys move through: the sections' items, or the chip's results.
    QList<Item> flatResults() const;
    // Records the typed text among the recent searches with the number of results listed.
    void remember(qint64 found, Defaults &defaults) const;

    // The standardized paths of the folder rows among `items`.
    static QSet<QString> folderPaths(const QList<Item> &items);

Q_SIGNALS:
    void queryChanged();
    void resultsChanged(); // places, files or filesFor
    void chipChanged();
    void filterChanged();  // filter, filtered or isFiltering

private:
    void run();
    void search(const QString &text);
    void cancelSearch();
    void setResults(const QList<Item> &places, const QList<Item> &files, const QString &filesFor);

    Sources m_sources;
    QString m_query;
    QList<Item> m_places;
    QList<Item> m_files;
    QString m_filesFor;
    Chip m_chip = Chip::all;
    std::optional<HomeFilter> m_filter;
    QList<Item> m_filtered;
    bool m_isFiltering = false;
    ClockTimer *m_pause;
    QString m_pending;
    Cancel m_searchCancel;
    Cancel m_filterCancel;
};
