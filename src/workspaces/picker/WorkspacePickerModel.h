#pragma once

#include "workspaces/picker/PickerItem.h"
#include "workspaces/picker/PickerSource.h"

#include <QHash>
#include <QSet>
#include <QObject>
#include <QUuid>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class Bookmarks;
struct PaneUndoEntry;
class QUndoStack;
class Workspaces;

// The model behind the Add to Workspace picker: the places it offers, what the shown place
// or search lists, the kind filter, the counts per place, the ticked items and adding them
// to one workspace with one Undo.
//
// Lives on the main thread as long as the picker shows. Loads go through a PickerSource:
// a typed search waits kSearchPause on the shared Clock, every newer load supersedes the
// older one, and only the newest result is applied. Folder listings run on the global
// thread pool with a cancel flag; a large folder's first rows show while the rest is read
// and counted.
class WorkspacePickerModel : public QObject {
    Q_OBJECT
public:
    using Kind = PickerItem::Kind;
    using Place = PickerPlace;

    // Caps of the lists, and the wait after the last keystroke before a search runs.
    static constexpr int kSearchLimit = 200;
    static constexpr int kFolderLimit = 500;
    static constexpr int kRecentLimit = 60;
    static constexpr double kSearchPause = 0.2;

    WorkspacePickerModel(const QUuid &workspace, std::optional<Kind> kind, Workspaces &workspaces, Bookmarks &bookmarks,
                         PickerSource source, QList<PickerPlaceRow> folders, QObject *parent = nullptr);
    ~WorkspacePickerModel() override;

    QUuid workspaceID() const { return m_workspace; }
    Workspaces &workspaces() const { return m_workspaces; }
    Bookmarks &bookmarks() const { return m_bookmarks; }
    const QList<PickerPlaceRow> &folders() const { return m_folders; }

    // ---- Observed state
    Place place() const { return m_place; }
    QString query() const { return m_query; }
    void setQuery(const QString &query);
    std::optional<Kind> kind() const { return m_kind; }
    void setKind(const std::optional<Kind> &kind);
    const QList<PickerItem> &listed() const { return m_listed; }
    int total() const { return m_total; }
    bool unreadable() const { return m_unreadable; }
    bool isLoading() const { return m_loading; }
    const QList<PickerItem> &picked() const { return m_picked; }
    const QHash<Place, int> &placeCounts() const { return m_placeCounts; }

    // ---- Derived
    QList<PickerItem> shown() const;
    bool isSearching() const;
    QString trimmedQuery() const;
    QList<PickerPlaceRow> sideRows() const;
    QList<PickerCrumb> crumbs() const;
    std::optional<Place> highlightedPlace() const;
    QString workspaceName() const;
    // The first folder row that holds `folder` (earlier rows win), or none.
    std::optional<PickerPlaceRow> owningRow(const QString &folder) const;

    // ---- Loading
    // Shows Recent and counts the places (the view calls it each time it shows).
    void start();
    // Shows a place; ends a search.
    void open(const Place &place);

    // ---- Ticking and adding
    PickerState state(const PickerItem &item) const;
    bool isPicked(const PickerItem &item) const;
    void toggle(const PickerItem &item);
    struct Outcome {
        QString message;
        std::optional<QString> detail;
        bool canUndo = false;
        // The toast's Undo, bound to the change on the undo stack; none without a stack.
        std::shared_ptr<PaneUndoEntry> undoEntry;
    };
    // Adds every pick to the workspace: files and folders through the store (read on a
    // worker), links through the bookmarks; one "Add to Workspace" on `undo` when something
    // came in. `done` runs on the main thread with the toast's texts, or none when the
    // workspace has gone or nothing was picked. The picks are cleared.
    void add(QUndoStack *undo, std::function<void(const std::optional<Outcome> &)> done);
    bool isAdding() const { return m_adding; }
    // The path with its links resolved, remembered per path. Loads work these out on a
    // worker before their items show; a path no load brought is resolved here.
    QString resolvedPath(const QUrl &url) const;

Q_SIGNALS:
    void placeChanged();
    void queryChanged();
    void kindChanged();
    // listed, total or unreadable changed (the result of a load was applied)
    void listedChanged();
    void loadingChanged();
    void pickedChanged();
    void placeCountsChanged();
    void addingChanged();

private:
    struct Result {
        QList<PickerItem> items;
        int total = 0;
        bool unreadable = false;
        QHash<QString, QString> resolved; // worked out with the listing
    };
    void reload(std::optional<double> pause);
    void fetch(quint64 generation, const QString &query, const Place &place);
    void fetchFolder(quint64 generation, const Place &place);
    // A first run of a folder's rows replaces the list, each later one is appended.
    void applyRun(quint64 generation, const PickerFolder &run);
    QStringList unresolvedWorkspacePaths() const;
    void settle(quint64 generation, const QString &query, const Place &place, const Result &result);
    void apply(quint64 generation, const QString &query, const Place &place, const Result &result);
    void countNext();
    void setLoading(bool loading);
    void setPlaceCount(const Place &place, int count);
    QList<PickerItem> savedLinks() const;

    QUuid m_workspace;
    Workspaces &m_workspaces;
    Bookmarks &m_bookmarks;
    PickerSource m_source;
    QList<PickerPlaceRow> m_folders;
    Place m_place = Place::recent();
    QString m_query;
    std::optional<Kind> m_kind;
    QList<PickerItem> m_listed;
    int m_total = 0;
    bool m_unreadable = false;
    bool m_loading = false;
    bool m_adding = false;
    QList<PickerItem> m_picked;
    QHash<Place, int> m_placeCounts;
    quint64 m_generation = 0;
    quint64 m_runsOf = 0;                              // the load whose runs the list holds
    quint64 m_pauseTimer = 0;                          // the Clock handle of a waiting search
    std::shared_ptr<std::atomic_bool> m_cancel;        // the running listing's flag
    bool m_counting = false;
    QSet<Place> m_countTried;                          // folder rows counted (or tried) once
    std::shared_ptr<std::atomic_bool> m_countCancel = std::make_shared<std::atomic_bool>(false);
    mutable QHash<QString, QString> m_resolved;
};

namespace PickerTexts {
// The toast after adding from the picker: what came in and where to.
QString addedToast(int folders, int files, int links, const std::optional<QString> &name, const QString &workspace);
// Picks that were neither a file nor a folder when added (moved, deleted or unreadable since
// they were listed): the toast when none of the picks came in, and the detail's part when
// others did.
QString notAddedToast(int gone, const std::optional<QString> &name, const QString &workspace);
QString goneDetail(int gone, bool nothingElse);
}
