#pragma once

#include "home/views/HomeWidgetViews.h"
#include "settings/MotionStyle.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHash>
#include <QPointer>
#include <QWidget>

class HomeWidgetCard;
class HomeTween;
class QLabel;
class QToolButton;
class QVBoxLayout;

// One row of the Add a Widget list: the kind's symbol, name and line, and "Add" or "On Home".
class HomeWidgetAddRow : public QAbstractButton {
    Q_OBJECT
public:
    HomeWidgetAddRow(HomeWidgetKind kind, QWidget *parent);
    HomeWidgetKind kind() const { return m_kind; }
    // Placed: the row reads On Home (and is disabled).
    void setPlaced(bool placed);
    bool isPlaced() const { return m_placed; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    HomeWidgetKind m_kind;
    bool m_placed = false;
};

// The Add a Widget list: a popup under the Add Widget card listing the six kinds, each
// disabled while placed, while four are placed, or while this version has no view for it.
class HomeWidgetAddList : public QFrame {
    Q_OBJECT
public:
    HomeWidgetAddList(HomeWidgets &widgets, QWidget *parent);
    QList<HomeWidgetAddRow *> rows() const { return m_rows; }
    HomeWidgetAddRow *row(HomeWidgetKind kind) const;
    void refresh();

Q_SIGNALS:
    void kindChosen(HomeWidgetKind kind);
    void closed();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    HomeWidgets &m_widgets;
    QList<HomeWidgetAddRow *> m_rows;
};

// The Widgets section of the Home page: the heading with Edit/Done over one row of up to
// four cards. While editing, cards wobble, show a minus button that takes them off and can
// be dragged onto one another; a dashed Add Widget card opens the Add a Widget list. With
// no widget placed, a one-line invitation shows instead. The section keeps the page's edit
// mode; everything else lives in the store. Main thread.
class HomeWidgetsSection : public QWidget {
    Q_OBJECT
public:
    // The row's width at text scale 1; it grows with the text scale (rowWidth()).
    static constexpr int kWidth = 760;
    static constexpr int kGap = 12;
    // Room around the row for the minus buttons and the shadows.
    static constexpr int kRim = 10;
    static constexpr int kRimBelow = 20;

    HomeWidgetsSection(HomeWidgets &widgets, HomeWidgetContext::Actions actions, QWidget *parent);
    static QString title(); // the section's heading
    ~HomeWidgetsSection() override;

    bool editing() const { return m_editing; }
    // Leaving edit mode closes the Add a Widget list. The Edit/Done button's change eases
    // out over 0.2 s; others (the empty line, the Customize menu) happen at once.
    void setEditing(bool editing, bool animated = false);
    // The width of the row of four cards at the text scale in force.
    static int rowWidth();
    // Where the card of the widget at `index` rests in the row.
    static int slotX(int index);
    // Opens the Add a Widget list on the Add Widget card (edit mode only).
    void openAddList();
    HomeWidgetAddList *addList() const { return m_addList; }

    QList<HomeWidgetCard *> cards() const { return m_cards; }
    HomeWidgetCard *card(const QUuid &id) const;
    QToolButton *minusButton(const QUuid &id) const;
    QAbstractButton *editButton() const;
    // Shown while editing with fewer than four widgets.
    QAbstractButton *addCard() const;
    // Shown with no widget and not editing.
    QAbstractButton *emptyButton() const;
    HomeWidgetContext &context() { return m_context; }

    // A card dropped onto another while editing: false (nothing changes) otherwise.
    bool drop(const QUuid &dragged, const QUuid &target);

Q_SIGNALS:
    void editingChanged(bool editing);
    // The section took another width (another text scale).
    void widthChanged();

private:
    void rebuild();
    // Sizes the cards, the row and the section for the text scale in force.
    void fitToText();
    // The next rebuild eases with this (a minus button 0.18 s, a reorder 0.15 s, Edit/Done
    // 0.2 s); none, or Reduce Motion, changes at once.
    void easeNext(double seconds);
    void slide(QWidget *item, int x, HomeTween *tween);
    void retire(QWidget *item);

    HomeWidgets &m_widgets;
    HomeWidgetContext m_context;
    bool m_editing = false;
    QToolButton *m_edit;
    QWidget *m_row;
    QAbstractButton *m_addCard;
    QAbstractButton *m_empty;
    QList<HomeWidgetCard *> m_cards;
    QHash<QUuid, QToolButton *> m_minus;
    std::optional<MotionAnimation> m_motion;
    QPointer<HomeWidgetAddList> m_addList;
};
