#pragma once

#include "settings/ThemePalette.h"

#include <QPainterPath>
#include <QPushButton>
#include <QWidget>

#include <functional>

class QVBoxLayout;

// The retro look's task panes: blocks with a gradient title bar, a round double-chevron
// button that folds the block, an optional "+" button, task links, and the soft rounded
// highlight of a selected list row (which every theme's sidebar uses).
namespace TaskPanes {

// Two open chevrons, one above the other, pointing up or down, in `rect`.
QPainterPath doubleChevron(const QRectF &rect, bool up);
// The selected row's highlight: the accent at 0.2 (0.32 in the dark appearance), corners of
// 7 × the palette's roundness, inset one point at top and bottom.
QColor sidebarHighlightColour(bool dark);
void paintSidebarHighlight(QPainter &painter, const QRectF &row, bool dark);
// Where a sidebar row's background and highlight stand in `row`: inset 10 points a side in
// the modern themes, 14 on the leading and 12 on the trailing side under the retro look.
QRectF rowLane(const QRectF &row);
// A sidebar row's background: the highlight inset 10 points a side in the modern themes;
// under the retro look the pane body with the highlight above it, inset 14 and 12.
void paintRowBackground(QPainter &painter, const QRectF &row, bool selected, bool dark);
// A block's title bar in `bar`: the header gradient with the title, and with `foldable` the
// round fold button whose chevrons point up while `open`; `reserved` points before the fold
// button stay free for a "+".
void paintHeader(QPainter &painter, const QRectF &bar, const QString &title, const RetroLook &look, bool foldable,
                 bool open, int reserved);
// Switches off the own selection highlight of the item views around `hook` (up to five
// parents up), so the rows' highlight is the only one.
void turnOffViewHighlights(QWidget *hook);

}

// The title bar of a block: the title, an optional fold toggle and an optional "+" button.
class TaskPaneHeader : public QWidget {
    Q_OBJECT
public:
    TaskPaneHeader(const QString &title, const RetroLook &look, QWidget *parent = nullptr);

    // With a fold toggle the whole bar is a button that flips `open`.
    void setFoldable(bool foldable, bool open = true);
    bool isOpen() const { return m_open; }
    // Adds the "+" button with its help text.
    void setAdd(std::function<void()> add, const QString &help);
    QString helpText() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void openChanged(bool open);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_title;
    RetroLook m_look;
    bool m_foldable = false;
    bool m_open = true;
    QPushButton *m_add = nullptr;
};

// A whole block: a header without fold or add, then its body on the pane body colour.
class TaskPane : public QWidget {
    Q_OBJECT
public:
    TaskPane(const QString &title, const RetroLook &look, QWidget *body, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    RetroLook m_look;
};

// One task of a block: a flat button with a symbol and a title in the look's link colour.
class TaskLink : public QPushButton {
    Q_OBJECT
public:
    TaskLink(const QString &title, const QString &symbol, const RetroLook &look, QWidget *parent = nullptr);
};
