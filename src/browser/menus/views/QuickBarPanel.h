#pragma once

#include "browser/menus/MenuEntry.h"

#include <QFrame>
#include <QPointer>
#include <QSet>
#include <QString>

class DirectoryModel;
class QToolButton;

// The quick bar: a small floating card of the user's quick actions over a window, beside
// the pointer, for the items picked in a pane, with a "More" tile that opens the whole
// item menu when it was opened by a held press. It closes on the next click, key or
// scroll elsewhere (which still does its usual work; Escape only closes it), when the
// window stops being active, or when a tile is used. One at a time. Main thread.
class QuickBarPanel : public QFrame {
    Q_OBJECT
public:
    // Opens the bar for `paths` of `pane` over `window` at `point` (window coordinates).
    static QuickBarPanel *show(DirectoryModel *pane, const QSet<QString> &paths, QWidget *window, bool showsMore,
                               const QPoint &point);
    // Opens it for the pane's selection at the pointer (or at the middle of the window,
    // 60 % down, when the pointer is elsewhere), without More.
    static QuickBarPanel *showForSelection(DirectoryModel *pane, QWidget *window);
    static void closeAll();
    static QuickBarPanel *current();

    QList<QToolButton *> tiles() const { return m_tiles; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QuickBarPanel(DirectoryModel *pane, const QSet<QString> &paths, const QList<MenuEntry> &entries, bool showsMore,
                  QWidget *window, const QPoint &point);
    void act(MenuEntry entry);
    void more();

    QPointer<DirectoryModel> m_pane;
    QSet<QString> m_paths;
    QPointer<QWidget> m_window;
    QPoint m_point;
    QList<QToolButton *> m_tiles;
};
