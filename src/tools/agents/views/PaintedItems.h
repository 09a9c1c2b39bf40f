#pragma once

#include <QAccessible>
#include <QHash>
#include <QPixmap>
#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

class QPainter;

// One thing a painted widget draws: its place, words and whether it can be pressed. The
// widget's hit-testing, tooltips, keyboard focus and accessible children all come from
// the same list, so a grid of hundreds of cards stays one widget.
struct PaintedItem {
    QRect rect;
    int parent = -1; // the item holding it, or -1 for the widget itself
    QAccessible::Role role = QAccessible::Button;
    QString name;
    QString description;
    QString toolTip;
    bool pressable = false;
};

// A widget drawing many items itself, painting only those inside the region asked for.
class PaintedItemsWidget : public QWidget {
    Q_OBJECT
public:
    explicit PaintedItemsWidget(QWidget *parent = nullptr);
    ~PaintedItemsWidget() override;

    const QList<PaintedItem> &items() const { return m_items; }
    // The deepest item under the point, -1 when none.
    int itemAt(const QPoint &point) const;
    int hoveredItem() const { return m_hovered; }
    int focusedItem() const { return hasFocus() ? m_focused : -1; }
    void pressItem(int index);
    void focusItem(int index);

protected:
    // A rounded panel with a hairline edge: drawn once per size and colours, then copied,
    // as an antialiased shape costs far more than a copy.
    void drawPanel(QPainter &painter, const QRect &box, qreal radius, const QColor &fill, const QColor &edge);
    // Places the items for the widget's width; called on every resize.
    virtual void layOut() = 0;
    virtual void pressed(int index) = 0;
    void setItems(QList<PaintedItem> items);

    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    int nextPressable(int from, int step) const;
    void setHovered(int index);
    QList<PaintedItem> m_items;
    QHash<QString, QPixmap> m_panels;
    int m_hovered = -1;
    int m_focused = -1;
    int m_pressing = -1;
};
