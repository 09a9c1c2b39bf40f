#pragma once

#include <QWidget>

class SidebarComputerFacts;
class SidebarComputerHover;

// The computer's row at the foot of the sidebar: its model name and a bar with the free
// space of the startup disk. A click opens About This Computer.
class SidebarComputerRow : public QWidget {
    Q_OBJECT
public:
    SidebarComputerRow(SidebarComputerFacts &facts, double scale, QWidget *parent = nullptr);
    void setOpen(bool open);
    // Whether a click opens About This Computer; without that page the row only informs.
    void setOpens(bool opens);
    void setScale(double scale);
    // The summary card's timing this row reports the pointer to.
    void setHover(SidebarComputerHover *hover) { m_hover = hover; }

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void factsChanged();
    void open();

    SidebarComputerFacts &m_facts;
    double m_scale;
    bool m_open = false;
    bool m_opens = true;
    SidebarComputerHover *m_hover = nullptr;
};
