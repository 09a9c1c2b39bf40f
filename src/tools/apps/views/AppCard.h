#pragma once

#include "tools/apps/AppEntry.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class Shimmer;
class AppSizeBar;
class EasedChange;

// One application on the Applications page: icon, name, version and source, the "Open"
// badge, its size with the share its documents and data take, its last use, and the
// button that opens its uninstall (or the reason it can't go). Placeholders shimmer while
// the sizes are being added up. Passive: everything comes from its entry.
class AppCard : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void()> uninstall; // unset: the button is disabled
        std::function<void()> reveal;    // shows the app's file in a pane
    };
    AppCard(Hooks hooks, QWidget *parent = nullptr);

    void setEntry(const AppEntry &entry);
    const AppEntry &entry() const { return m_entry; }

    QPushButton *button() const { return m_button; }
    QString totalText() const;
    QString legendText() const; // the documents-and-data line, empty while unknown
    QString lastOpenedText() const;
    bool showsPlaceholders() const;
    bool showsBadge() const;
    // The bar's two parts as shares of its width: the app's, then its documents and data.
    std::pair<double, double> barShares() const;
    // The total and the bar ease to new sizes as moving values.
    const EasedChange *totalMotion() const { return m_totalMotion; }
    // The sizes come in eased as the app's size, then its documents and data, become known.
    const EasedChange *sizesMotion() const { return m_sizesMotion; }
    int barMoves() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void refresh();

    Hooks m_hooks;
    AppEntry m_entry;
    bool m_hovering = false;
    QLabel *m_icon;
    QLabel *m_name;
    QLabel *m_facts;
    QLabel *m_badge;
    QWidget *m_sizes;
    Shimmer *m_placeholders;
    QLabel *m_total;
    EasedChange *m_totalMotion;
    EasedChange *m_sizesMotion;
    AppSizeBar *m_bar;
    QLabel *m_appLine;
    QWidget *m_leftRow;
    QLabel *m_leftLine;
    Shimmer *m_leftPlaceholder;
    QLabel *m_lastOpened;
    QPushButton *m_button;
};
