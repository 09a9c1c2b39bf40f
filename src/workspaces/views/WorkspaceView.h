#pragma once

#include "bookmarks/Bookmark.h"
#include "browser/panes/WindowDrafts.h"
#include "workspaces/WorkspacePage.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AddItemsCard;
class Bookmarks;
class BookmarksUI;
class ContentState;
class DirectoryModel;
class LinkToast;
class PeekOverlay;
class QFont;
class QLabel;
class QMenu;
class QScrollArea;
class QTimer;
class QVBoxLayout;
class ToastOverlay;
class WorkspaceCover;
class WorkspaceRecentColumn;
class WorkspaceTabBar;
class Workspaces;

// The page of one workspace in a browser window: its cover with Add and More, the tab bar
// when it holds more than one kind of item, and a scrolling column with the archived notice,
// the sample's banner, pinned files and the sections of folders, images, documents and links (or
// the search results while the window's search field holds two characters or more); on a
// wide page the changed-lately column stands on the right. It takes dropped files and
// folders (always as references: nothing is moved), previews the selected file with Space,
// saves a copied web link into the workspace on Paste,
// and owns its page model, which it refreshes when the workspace's items or their states
// change. Main thread.
class WorkspaceView : public QWidget {
    Q_OBJECT
public:
    // Pages are wide from this width on: changed lately moves into its own column.
    static constexpr int kWideWidth = 760;

    // Takes `page`. The window's state gives the panes, the settings and the search text.
    WorkspaceView(ContentState &window, std::unique_ptr<WorkspacePage> page, QWidget *parent = nullptr);
    ~WorkspaceView() override;

    // Whether an Add to Workspace picker answers the page's Add requests; without one the
    // add controls are disabled and dropping is the way to add.
    static void setPickerInstalled(bool installed);
    static bool pickerInstalled();

    WorkspacePage &page() const { return *m_page; }
    std::optional<Workspace> workspace() const;
    WorkspaceTab tabInForce() const;
    QList<WorkspaceTab> tabsShown() const;
    bool isWide() const;
    bool isSearching() const;
    QString trimmedQuery() const;
    std::optional<QUuid> selectedFile() const { return m_selectedFile; }
    // The saved links placed in this workspace, in the store's order.
    QList<Bookmark> links() const;
    LinkToast *linkToast() const { return m_linkToast; }
    WorkspaceCover *cover() const { return m_cover; }
    WorkspaceTabBar *tabBar() const { return m_tabBar; }
    WorkspaceRecentColumn *recentColumn() const { return m_recentColumn; }
    QWidget *content() const { return m_content; }
    // Redraws now instead of on the next turn (tests).
    void redrawNow();
    // The page's facts wait for the view's next turn (at most a frame away).
    bool hasTurnWaiting() const { return m_redrawPending; }

    // ---- Item actions (the menus and views call these)
    void selectFile(const QUuid &file);
    void openFile(const QUrl &url);
    void openOrLocateFile(const WorkspaceFile &file);
    void openOrLocateFolder(const WorkspaceFolder &folder);
    void locate(const WorkspaceItem &item, bool isFolder);
    void reveal(const QUrl &url);
    void showInFileManager(const QUrl &url);
    void copyFile(const QUrl &url);
    void togglePin(const QUrl &url);
    void openInOtherPane(const WorkspaceFolder &folder, DirectoryModel *other);
    // The Add to Workspace picker, showing only `kind` when given.
    void openPicker(std::optional<WorkspacePickerRequest::Kind> kind = std::nullopt);
    void editWorkspace();
    void archiveWorkspace();
    void restoreWorkspace();
    void confirmDelete();
    void deleteWorkspace();
    void removeSample();
    void startOwnWorkspace();
    // Peek of an entry: selects it and opens Peek on it.
    void peek(const WorkspacePage::FileEntry &entry);
    // Space: Peek of the selected file opens, or closes when open; false when there is no
    // found selected file (the key goes on).
    bool togglePeek();
    bool isPeekOpen() const;
    // Adds dropped items as references, reading them off the main thread; `done` gets how
    // many were added once they are in.
    void dropUrls(const QList<QUrl> &urls, std::function<void(int)> done = {});
    // Paste: saves the web link on the clipboard into this workspace; false when there is none.
    bool pasteLink();
    // Whether Paste has something to take: files (added as references) or a web link.
    bool canPaste() const;
    // Adds the files on the clipboard as references (never moving or copying them), else
    // saves its web link; false when it holds neither.
    bool paste();
    // The page shown for `pane` in its window, if any.
    static WorkspaceView *forPane(const QObject *pane);
    // Makes the window's Paste command reach the page shown (greyed when it has nothing to take).
    static void installPasteCommand();
    void openLink(const Bookmark &link);

    // ---- Menus
    void fillFolderMenu(QMenu &menu, const WorkspacePage::Card &card, bool vertical);
    void fillFileMenu(QMenu &menu, const WorkspacePage::FileEntry &entry);
    void fillRowMenu(QMenu &menu, const WorkspacePage::Row &row);
    void fillMoreMenu(QMenu &menu);
    void addPinEntry(QMenu &menu, const QUrl &url);
    void addOpenWithMenu(QMenu &menu, const QUrl &url);
    void fillLinkMenu(QMenu &menu, const Bookmark &link);

Q_SIGNALS:
    // The page was drawn again (tests wait on it).
    void redrawn();
    // Counts, sizes and dates of the folders shown were updated where they stand.
    void factsUpdated();

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    static constexpr int kPageSide = 28;
    // A plain-text label of the page, in the secondary colour when `secondary`.
    static QLabel *pageLabel(const QString &text, const QFont &font, bool secondary, QWidget *parent);
    void scheduleRedraw();
    // Folder facts arrived: the cards shown take them in place unless more has changed.
    void scheduleFacts();
    // New dates and sizes of the same files, or new changed-lately rows: taken in place too.
    void scheduleFileFacts();
    void scheduleRecent();
    // Pin keys arrived: a redraw only when a file shown changes its pinned look.
    void followPinKeys();
    QList<bool> pinnedLooks() const;
    // `soon`: on the next turn; else facts wait for the frame (kFrameMs after the last turn).
    void scheduleTurn(bool soon = true);
    void takeTurn();
    bool updateFactsInPlace();
    void updateCover(const Workspace &workspace);
    void followWidth();
    void redraw();
    void watchStore();
    void buildDeleted();
    void buildContent(const Workspace &workspace);
    void addSections(QVBoxLayout *column, const Workspace &workspace, WorkspaceTab tab);
    void addSearchResults(QVBoxLayout *column, const Workspace &workspace, WorkspaceTab tab);
    void addChangedLately(QVBoxLayout *column);
    QWidget *folderView(const Workspace &workspace);
    AddItemsCard *addFolderCard();
    QWidget *documentsView(const QList<WorkspacePage::FileEntry> &documents);
    QWidget *linksView(const QList<Bookmark> &links);
    void updateRings(bool sample);
    QWidget *sectionTitle(const QString &title, int count);
    void updateRecentColumn();
    void updateTips(bool sample);
    void placeTips();
    DirectoryModel *activePane() const;
    QWidget *coverActions();

    ContentState &m_window;
    std::unique_ptr<WorkspacePage> m_page;
    Workspaces &m_store;
    BookmarksUI &m_bookmarksUI;
    Bookmarks &m_bookmarks;
    QUuid m_id;
    WorkspaceCover *m_cover = nullptr;
    QWidget *m_tabBarHolder = nullptr;
    WorkspaceTabBar *m_tabBar = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
    QWidget *m_divider = nullptr;
    WorkspaceRecentColumn *m_recentColumn = nullptr;
    QWidget *m_deleted = nullptr;
    QPointer<QWidget> m_addButton;
    std::optional<QUuid> m_selectedFile;
    bool m_dropTargeted = false;
    bool m_redrawPending = false;
    static constexpr int kFrameMs = 16;
    QTimer *m_frameWait = nullptr; // holds arriving facts until the frame is over
    QElapsedTimer m_lastTurn;      // since the page last took what changed
    bool m_fullRedraw = false; // a change since the last build that the cards can't take in place
    QList<WorkspacePage::Card> m_builtCards; // the cards the content was built from
    QHash<QUuid, std::function<void(const WorkspacePage::Card &)>> m_cardUpdates; // by folder id
    QList<WorkspacePage::FileEntry> m_builtFiles; // the files the content was built from
    QList<bool> m_builtPinned;                    // whether each of them looked pinned
    QHash<QUuid, std::function<void(const WorkspacePage::FileEntry &)>> m_fileUpdates; // by file id, built items only
    bool m_filesTakeFacts = true; // every view of files shown can take new facts in place
    bool m_recentPending = false;
    QPointer<QWidget> m_changedLately; // the narrow page's changed-lately section
    bool m_wasWide = false;
    // What the change watchers compare: folder ids, file ids, and every item's state.
    QList<QUuid> m_watchedFolders;
    QList<QUuid> m_watchedFiles;
    QList<WorkspaceItemState> m_watchedStates;
    QList<QUuid> m_watchedPins;
    // The hidden pane whose Peek shows the selected file over the page.
    QPointer<DirectoryModel> m_peekModel;
    PeekOverlay *m_peek = nullptr;
    ToastOverlay *m_toasts = nullptr;
    LinkToast *m_linkToast = nullptr;
    // What the sample's rings go around, by tip: folders, pins, links, (search), More.
    QWidget *m_scrolled = nullptr;
    QPointer<QWidget> m_moreButton;
    QPointer<QWidget> m_ringTargets[5];
    QList<QPointer<QWidget>> m_rings;
    // The sample's tips card: the tip shown, and whether it was closed for this page.
    QPointer<QWidget> m_tips;
    int m_tip = 0;
    bool m_tipsHidden = false;
    QString m_peekPath;
};
