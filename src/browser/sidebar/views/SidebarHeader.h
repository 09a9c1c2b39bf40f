#pragma once

#include <QWidget>

class QAbstractButton;

// The top of the sidebar: the brand row with the program's icon and name, and the
// "Search everything" bar with the Home button to its left.
class SidebarHeader : public QWidget {
    Q_OBJECT
public:
    SidebarHeader(double scale, bool canSearch, QWidget *parent = nullptr);
    void setHome(bool isHome);
    void setHomeEnabled(bool enabled);

Q_SIGNALS:
    void searchClicked();
    void homeClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateHomeTip();

    double m_scale;
    QAbstractButton *m_home;
    QAbstractButton *m_search;
};
