#pragma once

#include "bookmarks/Bookmark.h"
#include "settings/IconSize.h"
#include "workspaces/views/PageItem.h"
#include "workspaces/views/WorkspaceGrid.h"

#include <QDateTime>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <optional>

class BookmarksUI;
class QLabel;
class QPushButton;
class QToolButton;
class SideCard;

// What a workspace page's link views do with a link: open it in the browser, and fill its
// menu (the saved link's own, shown in this workspace).
struct LinkViewActions {
    std::function<void(const Bookmark &)> open;
    std::function<void(QMenu &, const Bookmark &)> menu;
};

// A link's site icon in a square of `side` points with rounded corners, or, until the icon
// is read (or when the site gave none), the title's initial on a quiet square. A missing
// icon is read on a worker; `reload` runs on `context` once it is in.
QPixmap linkIconPixmap(const Bookmark &link, double side, qreal devicePixelRatio, QObject *context,
                       std::function<void()> reload);

// One saved link on a workspace page, as a tile or a list row: a click opens it, dragging
// hands over its address, the right-click menu and the More button show the link's menu,
// and it takes the picked-out look while the bookmarks' highlight names it.
class WorkspaceLinkItem : public PageItem {
    Q_OBJECT
public:
    const Bookmark &link() const { return m_link; }
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool on);
    QToolButton *menuButton() const { return m_more; }
    QString siteText() const;
    QString savedText() const { return m_saved; }

protected:
    WorkspaceLinkItem(const Bookmark &link, const QDateTime &now, const LinkViewActions &actions, QWidget *parent);
    QPixmap icon(double side);

    Bookmark m_link;
    QString m_saved; // how long ago it was saved
    bool m_highlighted = false;
    QToolButton *m_more = nullptr;
};

// A link as a 58-point tile: icon, title, and its site with when it was saved; the More
// button while the pointer is over it.
class WorkspaceLinkTile : public WorkspaceLinkItem {
    Q_OBJECT
public:
    static constexpr int kHeight = 58;
    WorkspaceLinkTile(const Bookmark &link, const QDateTime &now, const LinkViewActions &actions, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {220, kHeight}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int) const override { return kHeight; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hoverChanged() override;
};

// A link as a 50-point row in the document list's columns: icon, title, site, when saved,
// and the More button.
class WorkspaceLinkRow : public WorkspaceLinkItem {
    Q_OBJECT
public:
    static constexpr int kHeight = 50;
    WorkspaceLinkRow(const Bookmark &link, const QDateTime &now, const LinkViewActions &actions, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {600, kHeight}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};

// A workspace's links as tiles in columns at least 220 points wide.
class WorkspaceLinkTiles : public WorkspaceGrid {
    Q_OBJECT
public:
    WorkspaceLinkTiles(const QList<Bookmark> &links, const QDateTime &now, const LinkViewActions &actions,
                       BookmarksUI &ui, QWidget *parent = nullptr);
    QList<WorkspaceLinkTile *> tiles() const { return m_tiles; }

private:
    QList<WorkspaceLinkTile *> m_tiles;
};

// A workspace's links as a list on a card: a header (Name, Site, Saved) and a row per link.
class WorkspaceLinkList : public QWidget {
    Q_OBJECT
public:
    WorkspaceLinkList(const QList<Bookmark> &links, const QDateTime &now, const LinkViewActions &actions, BookmarksUI &ui,
                      QWidget *parent = nullptr);
    QList<WorkspaceLinkRow *> rows() const { return m_rows; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<WorkspaceLinkRow *> m_rows;
};

// A workspace's links as side cards: the link's icon on a well, its title, its site, and
// when it was saved.
class LinkSideCards : public WorkspaceGrid {
    Q_OBJECT
public:
    LinkSideCards(const QList<Bookmark> &links, IconSize size, const QDateTime &now, const LinkViewActions &actions,
                  BookmarksUI &ui, QWidget *parent = nullptr);
    QList<SideCard *> cards() const { return m_cards; }

private:
    QList<SideCard *> m_cards;
};

// The bookmarks' toast (a pasted link saved, or already saved) over the bottom of a page,
// with Undo when the change has one.
class LinkToast : public QWidget {
    Q_OBJECT
public:
    LinkToast(BookmarksUI &ui, QWidget *parent);
    ~LinkToast() override;
    QString text() const;
    QPushButton *undoButton() const { return m_undo; }
    // Places it over the bottom of its parent.
    void place();

protected:
    void paintEvent(QPaintEvent *event) override;
    // It stays while the pointer rests on it.
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refresh();

    BookmarksUI &m_ui;
    QLabel *m_text;
    QPushButton *m_undo;
};
