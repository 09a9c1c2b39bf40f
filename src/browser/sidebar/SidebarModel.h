#pragma once

#include "browser/sidebar/LocationsStore.h"
#include "browser/sidebar/SavedFolders.h"
#include "browser/sidebar/SidebarBookmarks.h"
#include "browser/sidebar/SidebarSelection.h"
#include "browser/sidebar/SidebarWorkspaces.h"
#include "settings/SidebarTool.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

class AppSettings;
class Defaults;
class DirectoryModel;
class Panes;

// What the sidebar asks of its window and of features built elsewhere. An unset hook
// leaves its row, button or menu item disabled.
struct SidebarWindow {
    std::function<bool()> showsBrushUp;
    std::function<void(bool)> setShowsBrushUp;
    // Opens the window's search.
    std::function<void()> openSearch;
    // Opens the settings window at the sidebar's tools or locations.
    std::function<void(const QString &heading)> openSettings;
    // Shows items in the desktop's file manager.
    std::function<void(const QStringList &paths)> reveal;
    // Ejects the drive mounted at a path; `done` runs when the eject ended either way.
    std::function<void(const QString &mountPoint, std::function<void()> done)> eject;
    // Opens the Edit Workspace sheet of a workspace over the active pane.
    std::function<void(const QUuid &workspace)> editWorkspace;
    // Starts a New Workspace / New Collection card; unset while no card can save one.
    std::function<void()> startNewWorkspace;
    std::function<void()> startNewCollection;
    // Whether the page a row opens (Home, a tool, About) is part of the program; unset
    // means every page is. A row whose page is absent is greyed out.
    std::function<bool(SidebarSelection::Kind)> hasPage;
};

// One line of the sidebar: a section's header, a row, or a button row.
struct SidebarEntry {
    enum class Type : quint8 { header, row, button };
    Type type = Type::row;
    QString section; // the section's key
    std::optional<SidebarSelection> selection;
    QString title;
    QString symbol;
    QString count; // shown after the title, in the count font
    QString help;
    bool secondary = false;  // a missing favourite: secondary title, plain symbol
    bool enabled = true;     // a button row or "+" whose feature is absent is disabled
    bool folded = false;     // header
    bool hasAdd = false;     // header: a "+" button
    QString addHelp;
    bool canEject = false;   // location: an eject button
    int favoriteIndex = -1;  // favourites: the entry's place in the list
    QString path;            // favourite (its stored path) or location
    bool isBin = false;      // the Trash takes no drops
    bool notConnected = false;
    QString foldKey;         // a row that folds the rows under it (Bookmarks › Tags)
    int indent = 0;          // rows inside such a fold
    int collectionIndex = -1; // bookmarks: the collection's place in the list
    bool takesLinks = false;  // bookmarks: web links dropped on it are saved there
    quint32 colour = 0;          // workspaces: the workspace's colour
    bool archived = false;       // an archived workspace: dimmed, indented, with Restore
    bool isSample = false;       // the sample workspace: a "Sample" badge after its name
    bool archivedToggle = false; // the "Archived" row: shows (folded false) or hides them
    bool hasMore = false;        // a "…" button with the row's menu, under the pointer
    bool foldable = false;       // a workspace with folders: its chevron folds them (folded)
    bool dimmed = false;         // a workspace folder that is missing or not connected
    bool inAnotherPane = false;  // a workspace folder shown by a pane other than the active one
    QUuid workspace;             // the All-folders row: whose page it opens
    int workspaceIndex = -1;     // an active workspace's place among them (and in the store)
    QString spoken;              // the accessible name when the title alone is not it

    friend bool operator==(const SidebarEntry &, const SidebarEntry &) = default;
};

// The sidebar of one browser window without its widgets: which rows it shows, which one
// is highlighted for what the window shows (worked out each time, never stored), and what
// a click on a row does. Main thread only.
class SidebarModel : public QObject {
    Q_OBJECT
public:
    SidebarModel(Panes &panes, AppSettings &settings, SavedFolders &saved, LocationsStore &locations,
                 SidebarWindow window, QObject *parent = nullptr);

    // The section keys, in order; they are also the fold keys.
    static const QStringList &sectionKeys();
    static QString sectionTitle(const QString &key);
    static QString notConnectedText(const QString &name);
    // The symbol of a present favourite by where its folder lies; `userFolders` maps the
    // user's standard folders to their symbols (userFolderSymbols(), read once per rebuild).
    static QString favoriteSymbol(const QString &path, const QHash<QString, QString> &userFolders);
    static QString favoriteSymbol(const QString &path);
    static QHash<QString, QString> userFolderSymbols();

    QList<SidebarEntry> entries() const;
    // The row to highlight for what the window shows now.
    std::optional<SidebarSelection> shownSelection() const;
    // A click on a row (none: back to the folder view).
    void pick(const std::optional<SidebarSelection> &selection);

    void setSectionFolded(const QString &key, bool folded);

    // Tools
    void hideTool(SidebarTool tool);
    void setToolShown(SidebarTool tool, bool shown);
    void showAllTools();
    bool anyToolHidden() const;
    bool canOpenSettings() const { return bool(m_window.openSettings); }
    void openSettings(const QString &heading) const;

    // Locations
    QList<SidebarLocation> visibleLocations() const;
    QList<SidebarLocation> hiddenLocations() const;
    bool anyLocationHidden() const;
    void hideLocation(const SidebarLocation &location);
    void showLocation(const QString &id);
    void showAllLocations();
    void addLocationToFavorites(const SidebarLocation &location);
    bool canEject() const { return bool(m_window.eject); }
    void eject(const SidebarLocation &location, std::function<void()> done);
    bool canReveal() const { return bool(m_window.reveal); }
    void reveal(const QString &path) const;

    // Favourites
    void removeFavorite(const QUuid &id);
    // The user found a missing favourite again: point it there and go there.
    void relinkFavorite(const QUuid &id, const QString &path);
    void moveFavorites(const QList<int> &from, int to);
    // Folders dropped between favourite rows, at `index`; they arrive once read off the
    // main thread.
    void insertFolders(const QStringList &paths, int index);

    bool canSearch() const { return bool(m_window.openSearch); }
    bool opensPage(SidebarSelection::Kind kind) const { return !m_window.hasPage || m_window.hasPage(kind); }
    void openSearch() const;
    bool canStartWorkspace() const { return bool(m_window.startNewWorkspace); }
    bool canStartCollection() const { return bool(m_window.startNewCollection); }
    void startNewWorkspace() const;
    void startNewCollection() const;

    // Workspaces
    // Which workspaces show their folders, kept for every window.
    static const QString kOpenWorkspacesKey;
    bool isWorkspaceOpen(const QUuid &id) const;
    void setWorkspaceOpen(const QUuid &id, bool open);
    // The All-folders row: the workspace's page, where every folder is.
    void showAllFolders(const QUuid &id);
    std::optional<SidebarWorkspaces::Workspace> workspace(const QUuid &id) const;
    // Shows the workspace's page, closing a page or Free Up Space first as a click does.
    void openWorkspacePage(const QUuid &id);
    bool canEditWorkspace() const { return bool(m_window.editWorkspace); }
    void editWorkspace(const QUuid &id) const;
    // The workspace's page with the Add to Workspace picker over it, for any kind of item.
    void addFilesAndFolders(const QUuid &id);
    void setWorkspaceColour(const QUuid &id, quint32 colour);
    void archiveWorkspace(const QUuid &id);
    void restoreWorkspace(const QUuid &id);
    void deleteWorkspace(const QUuid &id);
    void setShowsArchivedWorkspaces(bool shown);
    // Files and folders dropped on an active workspace's row; taken even when nothing is
    // added (the toast tells) or the workspace has gone.
    bool dropOnWorkspace(const QList<QUrl> &urls, const QUuid &id);
    void moveWorkspaces(const QList<int> &from, int to);
    static QString deleteWorkspaceTitle(const QString &name);
    static QString deleteWorkspaceMessage();

    // Bookmarks
    // The fold of the tags under Bookmarks, kept with the sections' folds.
    static const QString kTagsFold;
    // The web links among dropped URLs, in order: http(s) with a host.
    static QList<QUrl> webLinks(const QList<QUrl> &urls);
    bool hasBookmarks() const { return bool(SidebarBookmarks::shared().summary); }
    void openCollection(const QUuid &id);
    bool canRenameCollection() const { return bool(SidebarBookmarks::shared().nameCollection); }
    void renameCollection(const QUuid &id) const;
    // True when the collection holds links, so its deletion is asked first; else it is
    // deleted at once.
    bool askToDeleteCollection(const QUuid &id);
    void removeCollection(const QUuid &id);
    QString deleteCollectionMessage(const QUuid &id) const;
    std::optional<SidebarBookmarks::Collection> collection(const QUuid &id) const;
    void moveCollections(const QList<int> &from, int to);
    // Saves the web links among `urls` into the collection (none: no collection); false
    // when there was none to save.
    bool saveDroppedLinks(const QList<QUrl> &urls, const std::optional<QUuid> &collection);

    DirectoryModel *activePane() const;
    SavedFolders &saved() { return m_saved; }
    LocationsStore &locations() { return m_locations; }
    AppSettings &settings() { return m_settings; }

    // Free Up Space's figure, as Smart Clean last wrote it (0 when absent).
    qint64 couldFree() const;

Q_SIGNALS:
    // Anything the rows or the highlight read changed.
    void changed();
    // A click on a missing favourite: the view asks where the folder is now.
    void locateRequested(const QUuid &favorite);

private:
    std::optional<QString> folderOf(const SidebarSelection &selection) const;
    // `failure`: what the user asked for could not be done (the error look).
    void toast(const QString &message, bool failure = false) const;
    // Every workspace of the store, active ones first; the active ones alone.
    QList<SidebarWorkspaces::Workspace> allWorkspaces() const;
    QList<SidebarWorkspaces::Workspace> activeWorkspaces() const;
    QSet<QString> openWorkspaceIds() const;
    bool shownInAnotherPane(const QString &path) const;
    void closePage();

    Panes &m_panes;
    AppSettings &m_settings;
    SavedFolders &m_saved;
    LocationsStore &m_locations;
    SidebarWindow m_window;
    std::optional<SidebarSelection> m_pickedRow;
    QList<QMetaObject::Connection> m_paneConnections;
};
