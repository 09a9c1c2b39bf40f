#pragma once

#include <QWidget>

class SidebarMacFacts;

// The computer's row at the foot of the sidebar: its model name and a bar with the free
// space of the startup disk. A click opens About This Computer.
class SidebarMacRow : public QWidget {
    Q_OBJECT
public:
    SidebarMacRow(SidebarMacFacts &facts, double scale, QWidget *parent = nullptr);
    void setOpen(bool open);
    void setScale(double scale);

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void factsChanged();

    SidebarMacFacts &m_facts;
    double m_scale;
    bool m_open = false;
    bool m_hovered = false;
};
