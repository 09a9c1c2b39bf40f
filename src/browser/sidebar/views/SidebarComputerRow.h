#pragma once

#include <QFontMetricsF>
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

    // The disk line in `room` points: its bar's width, narrowed from 50 down to 24 so that the
    // free space beside it shows whole, and that text, cut with "…" only when even that fails.
    struct DiskLine {
        double barWidth = 50;
        QString text;
    };
    static DiskLine diskLine(const QFontMetricsF &metrics, double room, const QString &freeText);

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
