#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>

class IconGridView;

// The icon grid as assistive technology reads it: a list whose children are, section by
// section, the heading and one element per card, then the scroll bar and the viewport
// while it holds the rename field. A card is named by its file with its kind, is
// selectable and offers Open, Rename, its menu and Select. Child interfaces are made only
// when a reader asks for them and dropped when their card goes, so while no assistive
// technology is active the grid holds nothing for accessibility.
class IconGridAccessible : public QAccessibleWidget {
public:
    explicit IconGridAccessible(IconGridView *view);
    ~IconGridAccessible() override;

    IconGridView *view() const;

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

    // The child index of a tile of the grid (a model row), or -1.
    int childIndexOfRow(int row) const;

    // The custom action that starts renaming a card.
    static QString renameAction();

    // What the view tells readers; each does nothing while accessibility is off.
    // The selection went from `before` to the pane's selection now.
    static void selectionChanged(IconGridView *view, const QSet<QString> &before);
    // The cursor moved, or the grid took the focus: the cursor's card has the focus.
    static void cursorMoved(IconGridView *view);
    // The tiles were rebuilt: cards that went are dropped.
    static void rowsRebuilt(IconGridView *view);

    // At most this many cards are announced one by one when the selection changes; a
    // larger change is announced once for the grid.
    static constexpr int kAnnouncedCards = 32;

private:
    QAccessibleInterface *card(int row) const;
    QAccessibleInterface *header(int section) const;
    QList<QWidget *> widgetChildren() const;
    int childIndexOfHeader(int section) const;
    void prune();

    mutable QHash<QString, QAccessible::Id> m_cards;  // by path (or group-row identity)
    mutable QHash<int, QAccessible::Id> m_headers;    // by section kind
};
