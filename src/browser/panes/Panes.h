#pragma once

#include "browser/fileops/FileTransfer.h"
#include "browser/panes/PanesPage.h"
#include "browser/panes/WindowDrafts.h"
#include "settings/PaneArrangement.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>

class AppSettings;
class DirectoryModel;
struct SavedLayout;

// The model of one browser window: its one to four panes (each a DirectoryModel), how they
// are laid out and where the dividers sit, which pane is active, the page shown in place of
// the folder view, the workspace page over it, and the window-level requests (the sidebar's
// card, the add-link bar, the Add to Workspace picker). Restores the panes from the
// settings when made, writes them back when they change, and carries the commands that act
// across panes. Owns its models, the open ones and those closed by a smaller arrangement
// (kept for reuse). Main thread only.
class Panes : public QObject {
    Q_OBJECT
public:
    using Page = PanesPage;

    // The Markdown document the window shows while the page is a Markdown page.
    struct MarkdownDocument {
        QUrl url;
        std::optional<QUuid> workspace; // the workspace page it was opened from
        bool asksToSave = false;        // the page asks whether to save unsaved text
        bool operator==(const MarkdownDocument &) const = default;
    };

    // What the pane set asks of features built elsewhere; an empty hook leaves its command
    // disabled (or, for the tests, answers "no").
    struct Services {
        // Copies or moves items into a folder through the pane's transfer (queue, clash
        // prompts, progress). Unset: Copy and Move to Other Pane are disabled.
        std::function<void(DirectoryModel &pane, const QStringList &items, const QString &folder, TransferKind kind)>
            transfer;
        // Whether a pane still copies or moves files, has queued transfers or waits on a
        // clash answer.
        std::function<bool(DirectoryModel &pane)> isBusy;
        // Whether the Markdown drafts hold unsaved text for a file.
        std::function<bool(const QUrl &file)> hasUnsavedMarkdown;
        // Prepares the uninstall of an application; then the window shows the Applications page.
        std::function<void(const QString &application)> prepareUninstall;
        // The version of an application file, for the panes (PaneServices::applicationVersion).
        std::function<std::optional<QString>(const QString &path)> applicationVersion;
    };

    // `settings` must outlive the panes; `startFolder` is where a one-pane window opens.
    Panes(AppSettings &settings, const QString &startFolder, QObject *parent = nullptr);
    ~Panes() override;

    void setServices(Services services);
    const Services &services() const { return m_services; }

    const QList<DirectoryModel *> &models() const { return m_models; }
    PaneArrangement arrangement() const { return m_arrangement; }
    int activeIndex() const { return m_activeIndex; }
    PaneArrangement lastMulti() const { return m_lastMulti; }
    const QMap<PaneArrangement, QList<double>> &splits() const { return m_splits; }

    std::optional<QUuid> openWorkspace() const { return m_openWorkspace; }
    // Notifies on change; the active pane records the same workspace.
    void setOpenWorkspace(const std::optional<QUuid> &workspace);
    std::optional<Page> page() const { return m_page; }
    // Notifies on change; any page but a Markdown page drops the open document.
    void setPage(const std::optional<Page> &page);
    const std::optional<MarkdownDocument> &markdown() const { return m_markdown; }
    std::optional<SidebarDraft> sidebarDraft() const { return m_sidebarDraft; }
    void setSidebarDraft(const std::optional<SidebarDraft> &draft);
    std::optional<AddLinkRequest> addingLink() const { return m_addingLink; }
    void setAddingLink(const std::optional<AddLinkRequest> &request);
    std::optional<WorkspacePickerRequest> workspacePicker() const { return m_workspacePicker; }
    void setWorkspacePicker(const std::optional<WorkspacePickerRequest> &request);

    DirectoryModel *active() const;
    std::optional<int> nextPaneIndex() const;
    bool canTransfer() const;

    // Opens or closes panes to match; false (with an alert on the active pane) when a pane
    // that would close still copies or moves files.
    bool setArrangement(PaneArrangement arrangement);
    void toggleDualPane();
    bool applyLayout(const SavedLayout &layout);
    void swapPanes();
    void showFolderInNextPane();
    void transferToNextPane(TransferKind kind);
    void activate(int index);
    void activate(DirectoryModel *pane);
    void moveFocus(bool backwards);

    QList<double> currentSplits(PaneArrangement arrangement) const;
    void setSplit(int index, double value, double minAcross, double minDown);
    void resetSplit(int index);
    void saveSplits();
    // Writes the arrangement, the last multi-pane arrangement and the four pane folders.
    void persist();

    void openMarkdown(const QUrl &file, const std::optional<QUuid> &workspace = std::nullopt);
    void closeMarkdown();
    void closeMarkdownWithoutAsking();
    // The save question was answered: the page stays, and a later Back asks again.
    void markdownQuestionAnswered();
    // Opens the workspace page recorded on the pane, or clears the record.
    void showWorkspace(DirectoryModel *pane);

    // The path's folder when it exists, else its nearest existing parent; the home folder
    // when nothing up to the root exists.
    static QString nearestExistingFolder(const QString &path);

Q_SIGNALS:
    void modelsChanged();
    void arrangementChanged();
    void activeIndexChanged();
    void lastMultiChanged();
    void splitsChanged();
    void openWorkspaceChanged();
    void pageChanged();
    void markdownChanged();
    void sidebarDraftChanged();
    void addingLinkChanged();
    void workspacePickerChanged();

private:
    DirectoryModel *makePane(const QString &folder);
    void adoptPane(DirectoryModel *pane);
    void linkApplications(DirectoryModel *pane);
    void relinkPanes();
    bool isBusy(DirectoryModel &pane) const;
    void setActiveIndex(int index);
    void setLastMulti(PaneArrangement arrangement);
    QString storedFolder(int index) const;

    AppSettings &m_settings;
    QString m_startFolder;
    Services m_services;
    QList<DirectoryModel *> m_models;
    PaneArrangement m_arrangement = PaneArrangement::one;
    int m_activeIndex = 0;
    PaneArrangement m_lastMulti = PaneArrangement::sideBySide;
    QMap<PaneArrangement, QList<double>> m_splits;
    std::optional<QUuid> m_openWorkspace;
    std::optional<Page> m_page;
    std::optional<MarkdownDocument> m_markdown;
    std::optional<SidebarDraft> m_sidebarDraft;
    std::optional<AddLinkRequest> m_addingLink;
    std::optional<WorkspacePickerRequest> m_workspacePicker;
    QHash<int, DirectoryModel *> m_closed;
};
