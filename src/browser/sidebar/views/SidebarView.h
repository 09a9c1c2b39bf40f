#pragma once

#include "browser/sidebar/SidebarModel.h"
#include "platform/Opener.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

class QDragEnterEvent;
class QDragLeaveEvent;
class QMenu;
class QMimeData;
class QDragMoveEvent;
class QDropEvent;
class QScrollArea;
class QVBoxLayout;
class ClockTimer;
class FavoriteGlanceHover;
class FolderGlanceView;
class SidebarHeader;
class SidebarComputerHover;
class SidebarComputerRow;
class SidebarComputerSummary;
class SidebarRow;

// The sidebar column of a browser window: the brand and search bar on top, the sections
// (Workspaces, Bookmarks, Favorites, Tools, Locations) in a scrolling list, and the
// computer's row at the foot. Rows are rebuilt from the model when what they show changes;
// the highlight follows the window.
class SidebarView : public QWidget {
    Q_OBJECT
public:
    // The drag type of a Locations row; taken only from this program.
    static const QString kLocationMime;
    // The drag type of a favourite row being moved within the list.
    static const QString kFavoriteMime;
    // The drag type of a bookmark collection row being moved within the list.
    static const QString kCollectionMime;
    // The drag type of an active workspace's row being moved among them.
    static const QString kWorkspaceMime;
    // Beside any of those: the folder a dragged row stands for, when it names one, so that a
    // place that pins folders (the Drop Shelf) takes the row as it takes a dragged folder.
    static const QString kRowFolderMime;
    // What dragging a row carries (the caller owns it); none for a row that is not dragged.
    static QMimeData *dragData(const SidebarEntry &entry);

    SidebarView(SidebarModel &model, QWidget *parent = nullptr);
    ~SidebarView() override;

    SidebarModel &model() { return m_model; }
    // The rows now shown (tests and screenshots).
    QList<SidebarRow *> rows() const { return m_rows; }
    // Puts the list's one Tab stop on the highlighted line (the first line without one).
    void placeKeyStop();
    SidebarRow *rowFor(const SidebarSelection &selection) const;
    SidebarComputerRow *computerRow() const { return m_computerRow; }
    SidebarComputerHover &computerHover() const { return *m_computerHover; }
    // When a favourite's glance panel opens and closes; the panel now shown, if any.
    FavoriteGlanceHover &glanceHover() const { return *m_glanceHover; }
    FolderGlanceView *glancePanel() const;
    // The summary card over the computer row; shown while the hover says so. Made the first
    // time it is wanted: most windows never rest on the row.
    SidebarComputerSummary *computerSummary();
    // The menu a row or header would show (tests).
    QMenu *menuFor(SidebarRow *row);

    // Where a drop at `pos` (in this widget) inserts into Favorites, or none.
    std::optional<int> favoritesInsertIndex(const QPoint &pos) const;
    // Answers a drop as the list does; true when taken (tests send events through here).
    bool handleDrop(const QMimeData *mime, const QPoint &pos, QObject *source, Qt::KeyboardModifiers modifiers,
                    Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
    // Asks where a missing favourite is now (an open dialog; replaced under tests).
    std::function<QString(const QString &name, const QString &startFolder)> askFolder;
    // Asks whether to delete a collection with its links (a dialog; replaced under tests).
    std::function<bool(const QString &title, const QString &message)> confirmDeleteCollection;
    // Asks whether to delete a workspace (a dialog; replaced under tests).
    std::function<bool(const QString &title, const QString &message)> confirmDeleteWorkspace;
    // Opens a file chosen in a favourite's glance; none when it is a program (its folder opens
    // instead, where opening it asks first). Runs on a worker; replaced under tests.
    std::function<std::optional<Opener::Result>(const QString &path)> openGlanceFile;
    // What the glance's file choice does: `openGlanceFile` off the main thread, then the
    // folder, or a failure shown over the window.
    void openFromGlance(const SidebarSelection &selection, const QString &path);
    // Where a collection dragged to `pos` would land, or none.
    std::optional<int> collectionInsertIndex(const QPoint &pos) const;
    // Where a workspace dragged to `pos` would land among the active ones, or none.
    std::optional<int> workspaceInsertIndex(const QPoint &pos) const;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    void updateHighlight();
    void wireRow(SidebarRow *row);
    void startDrag(SidebarRow *row);
    void locate(const QUuid &id);
    void askToDeleteCollection(const QUuid &id);
    void askToDeleteWorkspace(const QUuid &id);
    void addWorkspaceMenu(QMenu *menu, const SidebarWorkspaces::Workspace &workspace);
    std::function<void()> ejectDone(const QString &path);
    SidebarRow *rowAt(const QPoint &pos) const;
    bool accepts(const QMimeData *mime, QObject *source) const;
    std::optional<QString> phoneDropFolder(const QPoint &pos) const;
    void showDropFeedback(const QPoint &pos, const QMimeData *mime, QObject *source);
    void clearDropFeedback();
    void showInsertLine(int index, int SidebarEntry::*place, const QString &headerSection = {});
    double scale() const;
    void placeComputerSummary();
    void showGlance();
    void firstCheck();

    SidebarModel &m_model;
    SidebarHeader *m_header;
    QScrollArea *m_scroll;
    QWidget *m_list;
    QVBoxLayout *m_rowsLayout;
    SidebarComputerRow *m_computerRow;
    SidebarComputerHover *m_computerHover;
    SidebarComputerSummary *m_computerSummary = nullptr;
    FavoriteGlanceHover *m_glanceHover;
    QPointer<FolderGlanceView> m_glance;
    QList<SidebarRow *> m_rows;
    QList<SidebarEntry> m_entries;
    double m_builtScale = 0;
    QSet<QString> m_ejecting;
    std::optional<SidebarSelection> m_lastShown;
    bool m_highlightKnown = false;
    // The check of the favourites a moment after the sidebar shows.
    ClockTimer *m_firstCheck;
};
