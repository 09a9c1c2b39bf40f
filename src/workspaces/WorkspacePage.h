#pragma once

#include "platform/FileCategory.h"
#include "workspaces/Workspace.h"
#include "workspaces/WorkspacePlace.h"
#include "workspaces/WorkspaceScan.h"
#include "workspaces/WorkspaceDesktopSearch.h"
#include "workspaces/WorkspaceTab.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class Defaults;
class Workspaces;

// The model of one workspace's page: a card per folder (count, size, date, symbol, colour),
// an entry per file, the "Changed lately" rows, the search rows and the tab shown. The disk
// is read off the main thread by one background load (the files' sizes and dates, the
// folders' facts, then the recent walk, then sizes two folders at a time) and one search; each refresh or new query replaces the
// running one, and results are written here, on the main thread, to the card found again
// by its folder's path. Unchanged lists are stored without a signal.
class WorkspacePage : public QObject {
    Q_OBJECT
public:
    struct Card {
        WorkspaceFolder folder;
        WorkspacePlace::Place place;
        std::optional<int> itemCount; // none while not yet counted
        std::optional<qint64> size;   // none until measured, or when it can't be
        std::optional<QDateTime> changed;
        std::optional<QString> symbol;
        std::optional<quint32> colour;
        bool operator==(const Card &) const = default;
    };
    struct FileEntry {
        WorkspaceFile file;
        WorkspacePlace::Place place;
        FileCategory category = FileCategory::other;
        bool isImage = false;
        std::optional<qint64> size;
        std::optional<QDateTime> modified;
        bool isOnlyInCloud = false; // no cloud drive here keeps files online only
        bool operator==(const FileEntry &) const = default;
    };
    struct Row {
        QUrl url;
        QString folderName;  // the workspace folder's name, or the file's own for a file added alone
        QString within;      // the folders from the workspace folder down, joined by " › "
        QDateTime modified;  // invalid when unknown
        std::optional<QString> addedFrom; // a file added alone: its place's text
        bool operator==(const Row &) const = default;
    };
    // The facts of one folder read for its card.
    struct QuickFacts {
        std::optional<int> count;
        std::optional<QDateTime> changed;
        std::optional<QString> symbol;
        std::optional<quint32> colour;
        bool operator==(const QuickFacts &) const = default;
    };
    // What one file's entry reads of the disk.
    struct FileValues {
        std::optional<qint64> size;
        std::optional<QDateTime> modified;
        QString contentType; // MIME type name, empty when unknown
    };
    // The disk reads of the page; tests and benchmarks pass their own. Every function runs
    // on a worker: a file's values come with the background load, never at page open.
    struct Loader {
        std::function<QuickFacts(const QString &folder)> facts;
        std::function<WorkspaceScan::Recent(const QStringList &folders, const std::atomic_bool *cancelled)> recent;
        std::function<QList<WorkspaceScan::Found>(const QString &text, const QStringList &folders,
                                                  const std::atomic_bool *cancelled)>
            search;
        std::function<std::optional<qint64>(const QString &folder, const std::atomic_bool *cancelled)> size;
        std::function<FileValues(const QString &file)> fileValues; // cheap (no content read)
        // The key two paths of one file share (links followed); none: the standard path.
        std::function<QString(const QString &path)> resolve;
        static Loader standard();
    };

    WorkspacePage(const QUuid &workspace, Workspaces &store, Defaults &tabDefaults,
                  WorkspaceDesktopSearch desktopSearch = WorkspaceDesktopSearch::standard(), Loader loader = Loader::standard(),
                  QObject *parent = nullptr);
    ~WorkspacePage() override;

    QUuid workspaceID() const { return m_workspaceID; }
    Workspaces &store() const { return m_store; }
    const QList<Card> &cards() const { return m_cards; }
    const QList<FileEntry> &files() const { return m_files; }
    const std::optional<QList<Row>> &recent() const { return m_recent; }
    const std::optional<QList<Row>> &results() const { return m_results; }
    QString query() const { return m_query; }
    void setQuery(const QString &query);
    WorkspaceTab tab() const { return m_tab; }
    void setTab(WorkspaceTab tab);

    // Rebuilds cards and files from the store, keeping the facts of unchanged folders, and
    // starts the background load.
    void refresh();
    // Reads the keys of the files and pins again, off the main thread (the pins changed).
    void updatePinKeys();
    // Whether `url` is one of the workspace's pins, answered from the keys read last; until
    // they are in, paths are compared as they stand. Touches no disk.
    bool isPinned(const QUrl &url) const;
    // Cancels the load and the search.
    void stop();
    bool isLoading() const { return bool(m_work); }
    bool isSearching() const { return bool(m_search); }

    QList<FileEntry> images() const;
    QList<FileEntry> documents() const;
    std::optional<QDateTime> lastChange() const;
    // The counts the tab bar offers tabs for (links are counted by the caller).
    QMap<WorkspaceTab, int> tabCounts() const;

    // ---- Row rules, shared with the search ----
    static QList<Row> rows(const QList<Row> &rows, WorkspaceTab tab, const QSet<QString> &imagePaths);
    static QList<Row> fileRows(const QList<FileEntry> &entries);
    QList<Row> foundRows(const QList<WorkspaceScan::Found> &found) const;
    static QList<Row> mergeRows(const QList<Row> &primary, const QList<Row> &secondary);
    FileEntry makeEntry(const WorkspaceFile &file) const;

    static constexpr int kRecentRows = 12;
    static constexpr int kResultRows = 50;
    static constexpr int kSizeWorkers = 2;
    static constexpr double kSearchPause = 0.25;

Q_SIGNALS:
    void cardsChanged();
    void filesChanged();
    void recentChanged();
    void resultsChanged();
    void queryChanged();
    void tabChanged();
    // The keys `isPinned` answers from arrived.
    void pinKeysChanged();
    // The background load ended (facts, changed lately and sizes are in).
    void loadFinished();
    // The search ended (the index's hits are in).
    void searchFinished();

private:
    struct Task;
    void setCards(const QList<Card> &cards);
    void setFiles(const QList<FileEntry> &files);
    void setRecent(const std::optional<QList<Row>> &rows);
    void setResults(const std::optional<QList<Row>> &rows);
    void runSearch();
    void startLoad(const QStringList &toRead, const QStringList &toSummarise, const QStringList &toScan,
                   const QStringList &toMeasure);
    void applyValues(FileEntry &entry, const FileValues &values) const;

    QUuid m_workspaceID;
    Workspaces &m_store;
    Defaults &m_tabDefaults;
    WorkspaceDesktopSearch m_desktopSearch;
    Loader m_loader;
    QString m_home;
    QList<Card> m_cards;
    QList<FileEntry> m_files;
    std::optional<QList<Row>> m_recent;
    std::optional<QList<Row>> m_results;
    QString m_query;
    WorkspaceTab m_tab = WorkspaceTab::overview;
    std::shared_ptr<Task> m_work;
    std::shared_ptr<Task> m_search;
    std::shared_ptr<Task> m_keysWork;
    QHash<QString, QString> m_pinKeys; // path -> key
};
