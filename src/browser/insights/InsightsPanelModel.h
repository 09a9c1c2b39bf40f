#pragma once

#include "browser/insights/InsightsContent.h"
#include "browser/insights/InsightsTally.h"

#include <QObject>
#include <QPointer>

class DirectoryModel;

// The insights panel's side of one pane: it follows the pane's DirectoryModel and keeps the
// panel's content up to date, holds the panel's own state (the installers suggestion
// waiting for the Trash question, the last disk line found) and carries out the panel's
// actions on the pane.
//
// Changes of the pane are taken together on the next turn of the event loop. A new
// listing, another search text or hidden-items choice is tallied once (on a worker for a
// long listing, the total shown as being added up meanwhile, and with it the Downloads
// suggestions); a folder size that arrives
// only moves that folder's share of the sums and its place in the space list. The
// disk line is read on a worker, keyed by the folder and the volume's free space. Main
// thread.
class InsightsPanelModel : public QObject {
    Q_OBJECT
public:
    explicit InsightsPanelModel(DirectoryModel *model, QObject *parent = nullptr);

    DirectoryModel *model() const { return m_model; }
    const InsightsContent &content() const { return m_content; }

    // ---- Actions ----
    // A folder row goes into the folder; a kind row opens that group in place (grouping
    // the pane by kind first) with nothing selected.
    void open(const Insights::Entry &entry);
    // Installers ask first (pendingTrash); the others open their review with its files selected.
    void act(const DownloadSuggestion &suggestion);
    void dismiss(const DownloadSuggestion &suggestion);
    void tidy();
    void setShowsHidden(bool shows);

    // The installers suggestion waiting for the Trash question.
    std::optional<DownloadSuggestion> pendingTrash() const { return m_pendingTrash; }
    void setPendingTrash(const std::optional<DownloadSuggestion> &suggestion);
    // The question's answer: its files go to the Trash.
    void trashPending();

    // How often the content was tallied anew, and how often only arriving folder sizes
    // were taken (for tests and the benchmark).
    int rebuildCount() const { return m_rebuilds; }
    int sizeUpdateCount() const { return m_sizeUpdates; }

    // Takes any pending change of the pane now instead of on the next turn.
    void refreshNow();

Q_SIGNALS:
    void contentChanged();
    void pendingTrashChanged();

private:
    // Listings this long are tallied on a worker.
    static constexpr qsizetype kTallyOnWorker = 10000;

    void schedule();
    void rebuild();
    void updateDiskLine();
    void compose();

    QPointer<DirectoryModel> m_model;
    InsightsContent m_content;
    InsightsTally m_tally;
    int m_version = -1;
    QString m_folder;
    bool m_scheduled = false;
    bool m_tallying = false;
    quint64 m_tallyGeneration = 0;
    bool m_needsRebuild = true;
    bool m_itemsChanged = false;
    // The folders whose figures arrived since the last take, while that is all that
    // changed; otherwise every folder is looked at again.
    QStringList m_arrivedNames;
    bool m_figuresOnly = false; // the change about to be told is figures arriving
    bool m_takesAll = false;
    bool m_suggestionsChanged = true;
    QList<DownloadSuggestion> m_suggestions;
    // A long listing's suggestions are worked out with its tally on the worker (they read
    // the whole listing and some files' download marks); the dismissed ones are left out
    // when they are shown.
    bool m_suggestionsOnWorker = false;
    QList<DownloadSuggestion> m_workerSuggestions;
    QString m_title;
    bool m_inDownloads = false;
    bool m_canTidy = false;
    std::optional<DownloadSuggestion> m_pendingTrash;
    // The last disk line found and the folder it was found for.
    QString m_diskKey;
    QString m_diskFolder;
    std::optional<DiskUse> m_disk;
    quint64 m_diskDevice = 0;
    int m_rebuilds = 0;
    int m_sizeUpdates = 0;
};
