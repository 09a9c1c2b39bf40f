#pragma once

#include "browser/model/PaneSelection.h"
#include "browser/views/IconGridLayout.h"
#include "browser/views/PaneController.h"
#include "browser/views/TilePainter.h"

#include <QAbstractItemView>
#include <QHash>
#include <QPointer>

class DirectoryModel;
class PaneItemModel;
class RenameField;
class SelectionMotion;
class QVariantAnimation;

// The icon view of a pane: sections of folder cards, file cards or group cards under
// their headings, laid out by IconGrid::Layout and painted tile by tile (no widget per
// item). Clicks, the rubber band, arrow keys, drags and drops go to the pane's model
// through a PaneController. Sizes follow the icon-size setting.
class IconGridView : public QAbstractItemView {
    Q_OBJECT
public:
    explicit IconGridView(DirectoryModel *pane, QWidget *parent = nullptr);
    ~IconGridView() override;

    DirectoryModel *pane() const { return m_pane; }
    PaneItemModel *itemModel() const { return m_model; }
    PaneController &controller() { return m_controller; }
    const IconGrid::Layout &gridLayout() const { return m_layout; }
    const TilePainter::Metrics &metrics() const { return m_metrics; }

    // Where a tile is drawn in the viewport (empty when it is not laid out).
    QRect tileRect(const QString &path) const;
    // The row the keys act on (the selection's cursor, else the first item), ringed while
    // the grid has the keyboard from Tab.
    int keyCursorRow() const;
    bool showsKeyCursor() const { return m_showsKeyCursor && hasFocus(); }
    // The heading of a section in the viewport.
    QRect headerRect(int section) const;
    RenameField *renameField() const { return m_renameField; }
    // The scale a card is drawn at now: below 1 while it bounces after being selected.
    double bounceOf(const QString &path) const;

    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &) const override { return false; }
    void setSelection(const QRect &, QItemSelectionModel::SelectionFlags) override {}
    QRegion visualRegionForSelection(const QItemSelection &) const override { return {}; }
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void relayout();
    void syncRenameField();
    void scrollToCursor();
    QPointF toContent(const QPoint &viewportPoint) const;
    int rowAt(const QPoint &viewportPoint) const;
    GridNavigation::Rows navigationRows() const;
    GridNavigation::Frames framesNear(const QString &path) const;
    QString dropFolderAt(const QPoint &viewportPoint) const;
    void handleClickRelease(QMouseEvent *event);
    void announceSelection();

    QPointer<DirectoryModel> m_pane;
    PaneItemModel *m_model = nullptr;
    PaneController m_controller;
    IconGrid::Layout m_layout;
    TilePainter::Metrics m_metrics;
    IconSize m_iconSize = IconSize::medium;
    bool m_tiles = false; // the retro look's Tiles layout

    // Pointer state.
    QPoint m_pressPos;
    Qt::KeyboardModifiers m_pressModifiers;
    int m_pressRow = -1;
    int m_pressHeader = -1;
    bool m_pressing = false;
    bool m_showsKeyCursor = false; // focus came from the keyboard: the current item is ringed
    bool m_doubleClick = false;
    bool m_dragging = false;
    int m_lastClickRow = -1;
    int m_hoverRow = -1;
    QRectF m_band; // in content coordinates; empty while no band runs

    RenameField *m_renameField = nullptr;
    QVariantAnimation *m_scroll = nullptr;
    QSet<QString> m_announcedSelection; // the selection readers were last told of
    // Cards that just became selected bounce back to full size (the selection motion of the
    // motion style in force); only cards on screen, each while it bounces.
    void bounceNewlySelected();
    QHash<QString, SelectionMotion *> m_bounces;
    PaneSelection::Snapshot m_lastSelection; // the selection at its last change

};
