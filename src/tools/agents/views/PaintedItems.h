#pragma once

#include <QAccessible>
#include <QHash>
#include <QPixmap>
#include <QList>
#include <QRect>
#include <QStaticText>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <optional>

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

// One line of an item's text, cut to its box and laid out once: a repaint draws the kept
// glyphs instead of shaping the text again. A change of the text, font, width, cut or screen
// lays it out afresh, so the line never shows an old text.
class PaintedLine {
public:
    // Draws `text` in `box`, centred vertically, cut with `mode` to the box's width. Where
    // `shrink` is below 1 the font first shrinks, down to that share of its size, to fit.
    // Answers the width the shown text takes.
    int draw(QPainter &painter, const QRect &box, const QString &text, const QFont &font,
             Qt::TextElideMode mode = Qt::ElideRight, Qt::Alignment align = Qt::AlignLeft, qreal shrink = 1);
    // The two halves of draw: lay out (only when something changed), answering the shown
    // text's width, then paint what was laid out in a box.
    int set(const QString &text, const QFont &font, int width, Qt::TextElideMode mode, qreal ratio, qreal shrink = 1);
    void paint(QPainter &painter, const QRect &box, Qt::Alignment align = Qt::AlignLeft) const;
    // What the line shows now (the text after its cut); empty before its first drawing.
    QString shown() const { return m_static ? m_static->text() : QString(); }

private:
    QString m_text;
    QFont m_font, m_shownFont;
    int m_width = -1, m_advance = 0;
    qreal m_exactAdvance = 0, m_height = 0, m_ratio = 0, m_shrink = 1;
    Qt::TextElideMode m_mode = Qt::ElideNone;
    std::optional<QStaticText> m_static; // made at the first drawing: a grid holds thousands of lines
};

// Frees up to `count` entries from the end of `list`. A list shared with another holder is
// let go whole: cutting it would copy all the rest, and none of it is freed here anyway.
template <typename T>
void freeLast(QList<T> &list, qsizetype count)
{
    if (!list.isDetached())
        list = QList<T>();
    else
        list.resize(std::max<qsizetype>(0, list.size() - count));
}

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
    // For a widget being taken down: frees the next slice of its items and of what it keeps
    // for them, answering whether more remain, so thousands are freed over several turns
    // instead of all in the one that deletes it.
    bool freeSome();

protected:
    // A rounded panel with a hairline edge: drawn once per size and colours, then copied,
    // as an antialiased shape costs far more than a copy.
    void drawPanel(QPainter &painter, const QRect &box, qreal radius, const QColor &fill, const QColor &edge);
    // Places the items for the widget's width; called on every resize.
    virtual void layOut() = 0;
    virtual void pressed(int index) = 0;
    // Frees up to `count` of the subclass's own records, the last first; answers whether
    // more remain.
    virtual bool freeRecords(qsizetype count);
    void setItems(QList<PaintedItem> items);
    // The same where only the items inside `changed` differ from those drawn now: only that
    // part is drawn again.
    void setItems(QList<PaintedItem> items, const QRect &changed);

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
