#pragma once

#include "browser/panes/PaneGeometry.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class DirectoryModel;
class PaneColumn;
class Panes;
class PanesGrid;

// A line between neighbouring panes that moves one divider fraction of the arrangement:
// dragged (stored once, when the drag ends), double-clicked (back to its default) or
// stepped by 5 % with the arrow keys. Its 9-point band lies over both neighbours.
class PaneDivider : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBand = 9;
    static constexpr double kKeyStep = 0.05;

    PaneDivider(PanesGrid &grid, int index, PaneGeometry::SplitAxis axis, QWidget *parent);
    int index() const { return m_index; }
    PaneGeometry::SplitAxis axis() const { return m_axis; }
    double fraction() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    PanesGrid &m_grid;
    int m_index;
    PaneGeometry::SplitAxis m_axis;
    std::optional<QPoint> m_pressAt;
};

// The panes of a window laid out for its arrangement: one PaneColumn per open pane (kept
// with its model when panes swap places) and the dividers between them. Keeps every pane
// at least 220 × 160 points where the grid is large enough. Routes a click anywhere in a
// column, and the keyboard focus entering it, to make that pane active, and Tab and
// Shift-Tab in a pane's view to the next or previous pane. Main thread.
class PanesGrid : public QWidget {
    Q_OBJECT
public:
    // Makes the column's content (path bar, folder view, status row) for a pane.
    using BodyFactory = std::function<QWidget *(DirectoryModel &pane, QWidget *parent)>;

    PanesGrid(Panes &panes, BodyFactory body, QWidget *parent = nullptr);
    ~PanesGrid() override;

    Panes &panes() { return m_panes; }
    QList<PaneColumn *> columns() const;
    PaneColumn *column(DirectoryModel *model) const { return m_columns.value(model); }
    QList<PaneDivider *> dividers() const { return m_dividers; }

    // The smallest fractions that keep panes at their minimum size here.
    double leastAcross() const;
    double leastDown() const;
    // The fractions as laid out.
    QList<double> fractions() const;

    std::optional<int> hovered() const { return m_hovered; }
    std::optional<int> dragging() const { return m_dragging; }
    void setHovered(std::optional<int> index);
    void setDragging(std::optional<int> index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    void relayout();
    PaneColumn *columnHolding(QObject *object) const;
    void focusMoved(QWidget *now);

    Panes &m_panes;
    BodyFactory m_body;
    QHash<DirectoryModel *, PaneColumn *> m_columns;
    QList<PaneDivider *> m_dividers;
    std::optional<int> m_hovered;
    std::optional<int> m_dragging;
};
