#pragma once

#include "browser/views/ListRows.h"
#include "browser/views/PaneController.h"
#include "browser/views/ViewLook.h"
#include "settings/IconSize.h"

#include <QPointer>
#include <QSet>
#include <QTreeView>

#include <optional>

class DirectoryModel;
class PaneItemModel;
class RenameField;

// The list view of a pane: a sortable table of Name, Date Modified, Date Added, Size and
// Kind over the pane's rows, with group rows that open like folders and folders opened in
// place (disclosure rows whose open state lives in the pane). The selection, its anchor and
// its cursor live in the pane; group rows picked in the table stay in the view. Header
// clicks set the pane's sort order; the header's menu and a double-click on a divider fit
// a column to its texts, and the Name column fits itself once per loaded folder while
// fitting is on.
class FileListView : public QTreeView {
    Q_OBJECT
public:
    explicit FileListView(DirectoryModel *pane, QWidget *parent = nullptr);
    ~FileListView() override;

    DirectoryModel *pane() const { return m_pane; }
    PaneItemModel *itemModel() const { return m_model; }
    PaneController &controller() { return m_controller; }

    // A pane of the dual-pane grid shows Name, Date Added and Size only.
    void setInFocusPane(bool inFocusPane);
    bool isInFocusPane() const { return m_inFocusPane; }
    // The list size (none: the listSize setting) and Name fitting (none: the setting).
    void setSizeOverride(std::optional<IconSize> size);
    void setFitsNameOverride(std::optional<bool> fits);

    IconSize listSize() const;
    qreal labelSize() const;
    qreal iconWidth() const;
    const QSet<QString> &pickedGroups() const { return m_pickedGroups; }
    bool isPicked(const QModelIndex &index) const;

    // Fitting: the width a column's texts need (0 … 1200), and fitting one or all columns.
    qreal fittingWidth(ListRows::Column column) const;
    void fitColumn(int logicalIndex);
    void fitAllColumns();
    // The key of the automatic Name fit: the folder's path once loaded, while fitting is on.
    QString fitsNamePath() const;

    // Where a row is drawn in the viewport.
    QRect rowRect(const QString &path) const;
    // The same for a row on screen alone; empty for any other.
    QRect shownRowRect(const QString &path) const;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    RenameField *renameField() const { return m_renameField; }
    // The colours of the paint under way (read once per paint, not per cell).
    const ViewLook &paintLook() const { return m_look; }

    // The minimum and ideal widths of a column here.
    qreal minimumWidth(ListRows::Column column) const;
    static qreal idealWidth(ListRows::Column column);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void scrollContentsBy(int dx, int dy) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles = {}) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void updateGeometries() override;

private:
    // Hands the widths to the pane once they are the user's, for a list made again.
    void keepWidths();
    void rebuilt();
    void applySize();
    void applyColumns();
    void shareWidths();
    void showSortOrder();
    void headerClicked(int logicalIndex);
    void syncRenameField();
    void maybeFitName();
    void openGroup(const QString &id);
    void openRows(const QSet<QString> &paths);
    void clickRow(const QModelIndex &index, int clickCount, Qt::KeyboardModifiers modifiers);
    bool onDisclosure(const QPoint &point) const;
    QString dropFolderAt(const QPoint &point) const;
    QList<FileItem> rowsForRanges() const;
    QSet<QString> rowsFor(const QModelIndex &index) const;

    QPointer<DirectoryModel> m_pane;
    PaneItemModel *m_model = nullptr;
    PaneController m_controller;
    bool m_inFocusPane = false;
    bool m_widthsByHand = false; // a column was dragged or fitted: the widths stay as they are
    bool m_sharingWidths = false;
    bool m_headerPressed = false;
    std::optional<IconSize> m_sizeOverride;
    std::optional<bool> m_fitsOverride;
    QSet<QString> m_pickedGroups;
    bool m_syncingExpansion = false;
    QString m_fittedFor;

    QPoint m_pressPos;
    QPersistentModelIndex m_pressIndex;
    Qt::KeyboardModifiers m_pressModifiers;
    bool m_pressing = false;
    bool m_dragging = false;
    bool m_doubleClick = false;
    QString m_lastClickPath;

    RenameField *m_renameField = nullptr;
    ViewLook m_look;
    QColor m_themedBackground; // the theme background on the viewport; invalid: its own
};
