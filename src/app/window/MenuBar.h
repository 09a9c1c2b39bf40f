#pragma once

#include "app/FileCommands.h"
#include "app/MenuLayout.h"

#include <QHash>
#include <QObject>
#include <QPointer>

class QAction;
class QActionGroup;
class QMainWindow;
class QMenu;
class QMenuBar;

// The window's menu bar, built from the menu layouts by one loop: each shortcut command
// and fixed entry is one lasting action (named by the command, carrying the shortcut in
// force), and each menu fills its items afresh from FileCommands when it opens, so titles,
// enablement and visibility are those of that moment. A shortcut runs its command only
// when the command, computed again, is neither greyed out nor left out.
class MenuBar : public QObject {
    Q_OBJECT
public:
    MenuBar(QMainWindow &window, FileCommands::Context context, QObject *parent = nullptr);

    QMenuBar *menuBar() const;
    // The lasting action of a command or fixed entry, by its stable name.
    QAction *action(const QString &name) const { return m_actions.value(name); }
    QList<QMenu *> menus() const { return m_menus; }
    // Fills one menu as it shows now.
    void refresh(QMenu *menu);
    // Puts the shortcuts in force on the actions again (after the user changed one).
    void updateShortcuts();
    // Extra window commands the menus carry (New Window, Close, Quit, Undo …).
    void setWindowActions(const QHash<QString, QAction *> &actions) { m_windowActions = actions; }

private:
    QMenu *addMenu(const QString &title, const QString &name);
    QAction *lastingAction(const MenuLayout::Item &item);
    void fillLayout(QMenu *menu, const MenuLayout::Layout &layout);
    void fillItem(QMenu *menu, const MenuLayout::Item &item);
    void fillSubmenu(QMenu *menu, MenuLayout::Item::Kind kind);
    void applyCommand(QAction *action, const MenuCommand &command);
    QAction *addCommand(QMenu *menu, const MenuCommand &command, const QKeySequence &keys = {});
    void addWindowAction(QMenu *menu, const QString &name);
    MenuCommand commandOf(const MenuLayout::Item &item) const;
    void fillGo(QMenu *menu);
    void fillHelp(QMenu *menu);

    QMainWindow &m_window;
    FileCommands m_commands;
    QHash<QString, QAction *> m_actions;
    QHash<QString, QAction *> m_windowActions;
    QHash<QMenu *, QString> m_menuNames;
    QList<QMenu *> m_menus;
    // The menus' one-of-several choices, by their place in choiceGroups().
    QHash<qsizetype, QActionGroup *> m_choices;
};
