#pragma once

#include "home/HomeWidgets.h"

#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QWidget>

class HomeWidgetContext;
class QLabel;
class QMenu;
class QVariantAnimation;
class QAbstractAnimation;
struct ViewLook;

// The wobble of a card in edit mode: while on, an angle that swings between -0.7 and +0.7
// degrees at one of five speeds picked by `seed`. The row draws the card at that angle.
class HomeWidgetWiggle : public QObject {
    Q_OBJECT
public:
    static constexpr double kAngle = 0.7;
    explicit HomeWidgetWiggle(uint seed, QObject *parent = nullptr);
    ~HomeWidgetWiggle() override;

    void setOn(bool on);
    bool isOn() const { return m_on; }
    double angle() const { return m_angle; }
    // One swing from side to side, in seconds: 0.16 to 0.20.
    static double swingSeconds(uint seed) { return 0.16 + 0.01 * (seed % 5); }

Q_SIGNALS:
    void angleChanged();

private:
    uint m_seed;
    bool m_on = false;
    double m_angle = 0;
    QPointer<QAbstractAnimation> m_animation;
};

// One Home widget card, 181 by 156 (grown by the text scale): the common frame, the kind's title in its tint over the
// kind's view (a Photo Frame fills the whole card), and the right-click menu (Change
// Folder… or Cities, then Take Off). It can be dragged (its id as text), and while editing
// takes a dropped card's id and asks to be reordered. Main thread.
class HomeWidgetCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 181;
    static constexpr int kHeight = 156;
    static constexpr qreal kRadius = 20;
    static constexpr int kMarginX = 15;
    static constexpr int kMarginY = 13;
    static constexpr int kSpacing = 6;
    // The card's size at the text scale in force.
    static QSize cardSize();

    // The card's ground and edge, and its title's font, as every card draws them (the tour's
    // picture of Home draws its cards with these too).
    static void paintFrame(QPainter &painter, const QRectF &box, const ViewLook &look);
    static QFont titleFont();

    HomeWidgetCard(const HomeWidget &widget, HomeWidgetContext &context, QWidget *parent);

    const HomeWidget &widget() const { return m_widget; }
    // The kind's view, nullptr when this version has none.
    QWidget *view() const { return m_view; }
    HomeWidgetWiggle *wiggle() const { return m_wiggle; }
    // The right-click menu as it opens now; the caller owns it.
    QMenu *makeMenu(QWidget *parent);
    // While wobbling the card draws nothing itself: its row draws this picture of it turned.
    // (Qt cannot turn widgets, and graphics effects do not nest under the page's fade.)
    void setWobbling(bool wobbling);
    // While editing a press anywhere on the card starts a drag: the view takes no clicks.
    void setEditing(bool editing);
    bool isWobbling() const { return m_wobbling; }
    QPixmap snapshot() const { return m_snapshot; }
    // Paints the card's shadow and, while wobbling, its picture, at the card's place in
    // the painter's (the row's) coordinates.
    void paintUnder(QPainter &painter) const;

Q_SIGNALS:
    // A card with `dragged` as id was dropped here while editing.
    void dropped(const QUuid &dragged);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    HomeWidget m_widget;
    HomeWidgetContext &m_context;
    QWidget *m_view = nullptr;
    HomeWidgetWiggle *m_wiggle;
    QPoint m_pressAt;
    bool m_pressed = false;
    bool m_wobbling = false;
    QPixmap m_snapshot;
    // The title, tinted in the widget's colour for the look in force.
    void tintTitle();
    QLabel *m_title = nullptr;
};
