#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractScrollArea;

// Lays its child widgets out in rows that wrap. With `columns` the cells share each row
// evenly between `minimum` and `maximum` points wide (an adaptive grid); with `flow` each
// child keeps the width of its size hint (a wrapping stack, and with one row only a strip).
// Its height follows its width. Children are laid out in the order they were added. Items
// added with a maker are built only as they come near the visible part of the grid (before
// the grid is first shown, only those in its first screenful), so a long grid costs what
// is on screen.
class WorkspaceGrid : public QWidget {
    Q_OBJECT
public:
    enum class Mode : quint8 { columns, flow, strip };

    WorkspaceGrid(Mode mode, double minimum, double maximum, int columnSpacing, int rowSpacing,
                  QWidget *parent = nullptr);

    void addItem(QWidget *item);
    // An item of a fixed height made by `make` once it comes into view (columns mode).
    void addLazyItem(std::function<QWidget *()> make, int height);
    // Removes and deletes every item.
    void clear();
    // The items built so far, in order.
    QList<QWidget *> items() const;
    int count() const { return int(m_items.size()); }
    // Builds every item not built yet (keyboard travel and tests).
    void buildAll();
    // The screenful ahead is still being built, a few items a turn.
    bool isBuildingAhead() const { return m_aheadPending; }

    bool hasHeightForWidth() const override { return m_mode != Mode::strip; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    bool event(QEvent *event) override;

private:
    // The items' rectangles for a width, and the height they take.
    int arrange(int width, QList<QRect> *rects) const;
    void relayout();
    // Builds the items whose cells meet the visible part (and the screenful after it).
    void buildNear(const QList<QRect> &rects);
    // Makes the item at `index` from its maker and places it.
    void buildAt(int index, const QRect &rect);
    void buildVisible();
    void scheduleAhead();

    Mode m_mode;
    double m_minimum;
    double m_maximum;
    int m_columnSpacing;
    int m_rowSpacing;
    QList<QWidget *> m_items; // null while an item's maker has not run
    QList<std::function<QWidget *()>> m_makers;
    QList<int> m_heights; // a lazy item's height, -1 for items added built
    QPointer<QAbstractScrollArea> m_scroller;
    bool m_ahead = false;        // building the screenful past what is seen
    bool m_aheadPending = false; // that building waits for the next turn
};
