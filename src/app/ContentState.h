#pragma once

#include "app/DetailRouting.h"
#include "browser/panes/Panes.h"
#include "browser/panes/WindowDrafts.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class AppSettings;
class ClockTimer;
class DirectoryModel;
class QUndoStack;
class WindowCommands;
struct PaneUndoEntry;

// The state of one browser window's content and the rules that keep it consistent: which
// one of a page, a workspace page and Smart Clean shows; the preview pane's timing; the
// Markdown full screen; the requests the window takes from elsewhere; the toolbar search
// field's routing; the title and the search prompt. Owns the window's Panes and its
// WindowCommands. The window's widgets read it and call its operations. Main thread only.
class ContentState : public QObject {
    Q_OBJECT
public:
    // Which optional parts of the window exist in the program; a command that needs a
    // missing part is disabled rather than pretending to act.
    struct Parts {
        bool homePage = false;
        bool smartCleanPage = false;
        bool quickSwitcher = false;
        bool pathBar = false;
        bool workspaceSheet = false;
        bool draftCard = false;
        // Whether the program has the page a view routes to.
        std::function<bool(DetailRouting::View)> hasPage;
    };
    // What the window asks of features built elsewhere.
    struct Services {
        // Saves a New Workspace / New Collection draft; the new item's id, or none.
        std::function<std::optional<QUuid>(const SidebarDraft &)> commitDraft;
        // Whether any browser window is left (for ending a Quick Access pick).
        std::function<bool()> anyBrowserWindow;
    };
    enum class SidePanel { none, preview, insights };

    ContentState(AppSettings &settings, const QString &startFolder, QObject *parent = nullptr);
    ~ContentState() override;

    Panes &panes() { return *m_panes; }
    const Panes &panes() const { return *m_panes; }
    AppSettings &settings() { return m_settings; }
    WindowCommands &commands() { return *m_commands; }
    QUuid windowToken() const { return m_windowToken; }
    void setParts(const Parts &parts) { m_parts = parts; }
    const Parts &parts() const { return m_parts; }
    void setServices(Services services) { m_services = std::move(services); }

    // ---- Window state
    bool isKey() const { return m_isKey; }
    // The window became key or stopped being key; a key window takes waiting requests.
    void setKey(bool key);
    bool showsSmartClean() const { return m_showsSmartClean; }
    void setSmartClean(bool shown);
    std::optional<QUuid> workspacePage() const { return m_workspacePage; }
    quint64 workspacePageToken() const { return m_workspacePageToken; }
    bool isPreviewShown() const { return m_isPreviewShown; }
    bool sidebarShown() const { return m_sidebarShown; }
    void setSidebarShown(bool shown);
    bool markdownFullScreen() const { return m_markdownFullScreen; }
    int searchRequests() const { return m_searchRequests; }
    bool showsSwitcher() const { return m_showsSwitcher; }
    void setShowsSwitcher(bool shown);
    // The window is on screen (WindowShowingReader's word); views that load pictures stop
    // while it is false and drop what they hold.
    bool windowIsShowing() const { return m_windowIsShowing; }
    void setWindowShowing(bool showing);

    // ---- What the window shows
    DirectoryModel *active() const;
    // The pane whose items the window's file and view commands act on: the active pane
    // while the folder view shows; none while a page, a workspace page or Smart Clean lies
    // over the panes, so no command ever reaches items the user cannot see.
    DirectoryModel *commandPane() const;
    // Whether the folder view (one pane or the pane grid) is what the window shows.
    bool showsFolderView() const;
    // Whether the toasts of `pane` are on screen: every pane's in the pane grid, else the
    // active pane's, which every page shows too.
    bool showsToastsOf(const DirectoryModel *pane) const;
    DirectoryModel *toastModel() const;
    // The pane whose Peek the window shows: the first with one open, else the active pane;
    // none while a page, a workspace page or Smart Clean shows.
    DirectoryModel *peekModel() const;
    DetailRouting::Inputs detailInputs() const;
    DetailRouting::View detailView() const;
    QString detailKey() const;
    QString windowTitle() const;
    QString searchPrompt() const;
    bool insightsShown() const;
    SidePanel sidePanel() const;
    // The folder items of the toolbar show for the folder view only: on a page they would
    // change the hidden folder.
    static bool showsFolderTools(const std::optional<PanesPage> &page, bool showsSmartClean);
    // What the New Workspace card's "Paste Link" start does once the workspace is made;
    // installed with the workspace pages (none: the start is greyed out).
    using LinkStart = std::function<void(ContentState &, const QUuid &)>;
    static void setLinkStart(LinkStart start);
    static bool hasLinkStart();
    bool showsFolderTools() const { return showsFolderTools(m_panes->page(), m_showsSmartClean); }

    // ---- Requests from elsewhere
    void takeRequests();
    void windowAppeared(QUndoStack *undoStack);
    // A window opened for a folder shows it from its first frame: Home is never made first.
    void opensForFolder() { m_opensForFolder = true; }
    // What the window shows now is its first place: nothing lies behind it (the window's
    // appearance says so, and a window that leaves the Home it opened on for a folder).
    void startsHere();
    void windowDisappeared();

    // ---- Reactions and commands
    void updatePreview(bool fromSelection);
    void toggleMarkdownFullScreen();
    // The window left full screen by its own controls.
    void fullScreenEnded();
    void toggleSidebar();
    void focusSearch();
    void quickSwitch();
    void openSearch();
    void openSmartClean();
    void revealFromPage(const QString &path);
    void openFolderFromPage(const QString &path);
    // Back and Forward, the same from the toolbar, the Go menu and their keys, through the
    // places the window showed: the folders of the active pane and what showed over them
    // (a page, Smart Clean, a workspace page), each a place of the history. Back first
    // closes what is opened inside the folder. The first place a window shows has nothing
    // behind it.
    bool canGoBack() const;
    void goBack();
    bool canGoForward() const;
    void goForward();
    // Shows `folder` in the active pane, back in the folder view, with `items` of it
    // selected once its listing is in (none: the folder itself is what was asked for).
    void showItems(const QString &folder, const QStringList &items);

    // ---- Undo
    // Says over what the window shows what an undo (or a redo) of `step` did, with the
    // opposite button, unless the step's own report is on screen already.
    void announceUndo(const std::shared_ptr<PaneUndoEntry> &step, bool undone);

    // ---- The toolbar search field
    QString searchFieldText() const;
    void setSearchFieldText(const QString &text);
    // The Home page's query, which the toolbar field edits while Home shows.
    QString homeQuery() const { return m_homeQuery; }
    void setHomeQuery(const QString &text);

    // ---- Sheets and cards
    // The card's view of the draft it was made for, and its edits: dropped once the
    // window's draft is another one or closed.
    SidebarDraft draftValue(const SidebarDraft &captured) const;
    void setDraftValue(const SidebarDraft &captured, const SidebarDraft &next);
    void cancelDraft();
    // Saves the draft; a new workspace's page opens, and for its start "folders" the Add
    // to Workspace picker follows once the card has closed.
    void createFromDraft();
    std::optional<WorkspaceSheetRequest> workspaceSheet(DirectoryModel *pane) const;
    void setWorkspaceSheet(DirectoryModel *pane, const std::optional<WorkspaceSheetRequest> &request);
    // The first pane's request that edits a workspace, and its pane.
    std::optional<std::pair<DirectoryModel *, WorkspaceSheetRequest>> editSheet() const;
    // Dismissing one pane's sheet clears that pane's request only.
    void closeWorkspaceSheet(DirectoryModel *pane);

    // Seconds added to the double-click interval before the preview pane opens after a pick,
    // and the step while the mouse button stays down.
    static constexpr double kPreviewExtraDelay = 0.15;
    static constexpr double kPreviewPollStep = 0.05;

Q_SIGNALS:
    // Anything the title, the route, the prompt or the toolbar read may have changed.
    void stateChanged();
    void previewShownChanged();
    void sidebarShownChanged();
    void searchRequestsChanged();
    void switcherChanged();
    void windowShowingChanged(bool showing);
    void workspaceSheetsChanged();
    // The window should enter (true) or leave full screen.
    void fullScreenWanted(bool on);

private:
    // The search texts of pages whose models every window shares.
    static QHash<QString, QString> &sharedQueries();
    QString computerSearchWords() const;
    void watchActivePane();
    void watchPaneFolders();
    void paneFoldersChanged();
    void paneChanged();
    void openWorkspacePage(const std::optional<QUuid> &id);
    void noteActiveFolder();
    void pageShown();
    void draftShown();
    void smartCleanChanged();
    void startPreviewDelay();
    void previewTick();
    void setPreviewShown(bool shown);
    // What shows over the active pane, in the words its history keeps.
    struct Place {
        QString over; // "smartClean", "page " and the page's key, or empty
        std::optional<QUuid> workspace;
        bool operator==(const Place &) const = default;
    };
    Place shownPlace() const;
    void showPlace(const Place &place);
    // Something over the pane came or went: the history learns of it at once, or for
    // something gone once this turn ends, so a page left and a folder opened in one go are
    // one step.
    void placeChanged();
    void settlePlace();
    void settleTo(const Place &now);
    void historyStepped(const QString &folder);
    void stepPlace(bool forward);

    AppSettings &m_settings;
    std::unique_ptr<Panes> m_panes;
    WindowCommands *m_commands;
    QUuid m_windowToken;
    Parts m_parts;
    Services m_services;

    bool m_isKey = false;
    bool m_windowIsShowing = true;
    bool m_shown = false;
    bool m_opensForFolder = false;
    QString m_notedFolder;
    bool m_showsSmartClean = false;
    // The history of places: what the active pane's history last learnt, whether a change
    // waits for the turn's end, and whether Back or Forward brought it.
    Place m_settledPlace;
    QString m_settledFolder;
    bool m_placePending = false;
    bool m_steppedPlace = false;
    bool m_quietPlace = false; // one view giving way to another inside the window's rules
    std::optional<QUuid> m_workspacePage;
    quint64 m_workspacePageToken = 0;
    QString m_workspaceQuery;
    bool m_isPreviewShown = false;
    bool m_sidebarShown = true;
    std::optional<QUuid> m_shownDraft;
    bool m_sidebarBeforeFullScreen = true;
    bool m_markdownFullScreen = false;
    int m_searchRequests = 0;
    bool m_showsSwitcher = false;
    QString m_homeQuery;
    QHash<DirectoryModel *, WorkspaceSheetRequest> m_sheets;

    ClockTimer *m_previewDelay;
    double m_previewStart = 0;
    double m_previewThreshold = 0;

    QMetaObject::Connection m_selectWhenListed;
    QMetaObject::Connection m_selectWhenItems;
    QPointer<DirectoryModel> m_watchedActive;
    QList<QMetaObject::Connection> m_activeConnections;
    QStringList m_paneFolders;
    bool m_paneChangeQueued = false;
};
