#pragma once

#include "browser/sidebar/SidebarModel.h"

#include <QWidget>

class QToolButton;

// One line of the sidebar drawn from its entry: a section header (title, fold chevron,
// "+"), a place or tool row (symbol, title, count, eject button), or a button row. It
// draws its own current-place mark; clicks and drags go to the sidebar through signals.
class SidebarRow : public QWidget {
    Q_OBJECT
public:
    SidebarRow(const SidebarEntry &entry, double scale, QWidget *parent = nullptr);

    const SidebarEntry &entry() const { return m_entry; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setEjecting(bool ejecting);
    // A drop line above (0) or below (1) the row, or none (-1).
    void setDropLine(int edge);
    void setDropTarget(bool on);
    // A workspace row's "…" button (shown under the pointer) and an archived row's Restore.
    QToolButton *moreButton() const { return m_more; }
    QToolButton *restoreButton() const { return m_restore; }

    static int heightFor(SidebarEntry::Type type, double scale);
    QSize sizeHint() const override;
    // The help tag at a point of the row: the "+" of a header has its own.
    QString helpAt(const QPoint &at) const;

Q_SIGNALS:
    void clicked();
    void addClicked();
    void foldClicked();
    void ejectClicked();
    void menuRequested(const QPoint &globalPos);
    void dragStarted();
    void restoreClicked();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QRect addRect() const;
    QRect ejectRect() const;
    bool isWorkspace() const;
    QRect foldRect() const;
    void showMore();
    SidebarRow *neighbour(int step) const;

    SidebarEntry m_entry;
    double m_scale;
    bool m_selected = false;
    bool m_hovered = false;
    bool m_ejecting = false;
    bool m_dropTarget = false;
    int m_dropLine = -1;
    QPoint m_pressPos;
    bool m_pressed = false;
    QToolButton *m_more = nullptr;
    QToolButton *m_restore = nullptr;
};
