#pragma once

#include "home/HomeShortcuts.h"

#include <QAbstractButton>
#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <functional>

class ContentState;
class HomeSearch;
class HomeTween;
class QHBoxLayout;
class QLineEdit;
class QMenu;
class QToolButton;

// One tile of the Shortcuts row: a folder icon or a tool tile over the title, lifted under
// the pointer, half transparent while its folder cannot be found. A click opens it; it can be
// dragged onto another tile to move there.
class HomeDockItem : public QAbstractButton {
    Q_OBJECT
public:
    HomeDockItem(const HomeShortcut &shortcut, const QString &subtitle, bool isMissing, QWidget *parent);
    const HomeShortcut &shortcut() const { return m_shortcut; }
    bool isMissing() const { return m_missing; }
    QString subtitle() const { return m_subtitle; }
    QSize sizeHint() const override;
    // 1 while the pointer is over the tile (the icon grown and raised), 0 at rest; springs.
    HomeTween *hover() const { return m_hover; }

    static QString symbol(const HomeShortcut &shortcut);

Q_SIGNALS:
    void dropped(const QUuid &moved);
    void menuRequested(const QPoint &globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    HomeShortcut m_shortcut;
    QString m_subtitle;
    bool m_missing;
    HomeTween *m_hover;
    QPoint m_pressAt;
};

// The Rename Shortcut box: a Name field, Rename and Cancel.
class HomeRenameBox : public QDialog {
    Q_OBJECT
public:
    HomeRenameBox(const QString &name, QWidget *parent);
    QLineEdit *field() const { return m_field; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLineEdit *m_field;
};

// The Shortcuts section of the Home page: the heading with the Add button, and the row of
// tiles over HomeShortcuts. Opening a tile goes through the window's panes; failures show as
// the active pane's toasts. Main thread.
class HomeShortcutsSection : public QWidget {
    Q_OBJECT
public:
    HomeShortcutsSection(ContentState &window, HomeSearch &search, HomeShortcuts &store,
                         std::function<void()> focusField, QWidget *parent);

    QList<HomeDockItem *> tiles() const;
    // The Add menu as it is when it opens.
    QMenu *addMenu() const { return m_menu; }
    bool showsAddButton() const;
    bool showsAddTile() const;

    QString subtitle(const HomeShortcut &shortcut) const;
    void openShortcut(const HomeShortcut &shortcut);
    void performAction(HomeAction action);
    // Adds a folder chosen in the Add menu's "Folder…"; false when it was on Home already.
    bool addFolder(const QString &path);
    // Whether the program has the page an action opens.
    static bool canPerform(HomeAction action);

    // The open Rename Shortcut box, if any.
    HomeRenameBox *renameBox() const { return m_renameBox; }
    void startRenaming(const HomeShortcut &shortcut);

private:
    void rebuild();
    void fillMenu();
    void add(const HomeShortcut &shortcut);
    void showToast(const QString &message, const std::optional<QString> &detail = std::nullopt);
    void tidyWhenLoaded(const QString &downloads, int waits);

    QPointer<ContentState> m_window;
    HomeSearch &m_search;
    HomeShortcuts &m_store;
    std::function<void()> m_focusField;
    QToolButton *m_addButton;
    QToolButton *m_addTile;
    QMenu *m_menu;
    QWidget *m_row;
    QHBoxLayout *m_rowLayout;
    QPointer<HomeRenameBox> m_renameBox;
};
