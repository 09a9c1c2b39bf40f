#pragma once

#include <QPointer>
#include <QPushButton>
#include <QWidget>

class QHBoxLayout;
class QMenuBar;

// One button of the retro menu row: pops its top-level menu up just below itself.
class MenuTitleButton : public QPushButton {
    Q_OBJECT
public:
    MenuTitleButton(QMenuBar *bar, const QString &menuTitle, QWidget *parent = nullptr);
    QString menuTitle() const { return m_menuTitle; }
    QSize sizeHint() const override;
    void openMenu();

private:
    QPointer<QMenuBar> m_bar;
    QString m_menuTitle;
};

// The retro look's row of the window's menu titles (the desktop menu bar's menus as
// buttons), 24 points high. Refreshed when it comes on screen and when menus change.
class MenuRow : public QWidget {
    Q_OBJECT
public:
    explicit MenuRow(QMenuBar *bar, QWidget *parent = nullptr);

    // The titles of the bar's menus that have a submenu and are visible, in order.
    static QStringList mainMenuTitles(const QMenuBar *bar);
    static QMenu *mainMenuSubmenu(const QString &title, const QMenuBar *bar);
    QStringList titles() const { return m_titles; }
    void refreshTitles();

protected:
    void showEvent(QShowEvent *event) override;
    // A menu added to the bar later, taken away, renamed or hidden changes the row.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QMenuBar> m_bar;
    QHBoxLayout *m_layout;
    QStringList m_titles;
    QList<MenuTitleButton *> m_buttons;
    bool m_refreshQueued = false;
};
