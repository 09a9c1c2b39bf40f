#pragma once

#include "bookmarks/BookmarkQueries.h"
#include "bookmarks/BookmarksUI.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QHash>
#include <QPointer>

#include <functional>
#include <optional>

#include <QUndoStack>

class QVariantAnimation;

// The links of the Bookmarks page in one of its four looks (grid of cards, headlines,
// masonry, list with day headings), drawn by one widget: only what is on screen is painted,
// nothing per link is a widget. A click opens the link in the browser, the star and More
// buttons appear on hover, a right-click gives the link's menu, and a drag carries the
// link's address. Assistive technology reads every link as a list item by its title.
class LinkWall : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class Part : quint8 { card, headline, tile, row, heading, columns, pasteTile, pasteRow };
    struct Item {
        Part part = Part::card;
        QRectF rect; // in content coordinates
        int link = -1; // index into links()
        QString text; // a heading's title
    };

    LinkWall(BookmarksUI &ui, QWidget *parent = nullptr);
    ~LinkWall() override;

    // What to show; the page calls it after every change of the links or the choices.
    void setLinks(const QList<Bookmark> &links, const std::optional<QUuid> &collection);
    void setUndoStack(QUndoStack *stack) { m_undo = stack; }
    const QList<Bookmark> &links() const { return m_links; }
    const QList<Item> &items() const { return m_items; }
    std::optional<QUuid> hoveredLink() const;

    // Opens a web link; tests replace it.
    static std::function<void(const QUrl &)> &opener();

    // Whether the loading shimmer sweeps over the pictures of links not read yet.
    bool isShimmering() const;

    // Geometry of the parts a hover shows, in content coordinates.
    static QRectF starRect(const Item &item);
    static QRectF moreRect(const Item &item);
    // The Try Again button inside a picture well of a link whose page could not be reached;
    // empty when the well is too small for it (the menu still offers it).
    static QRectF tryAgainRect(const QRectF &well);
    QRectF pictureWell(const Item &item, const Bookmark &link) const;

Q_SIGNALS:
    void hoveredLinkChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    friend class LinkWallAccessible;
    friend class LinkItemAccessible;
    void relayout();
    void relayoutSoon();
    int itemAt(const QPointF &viewportPoint) const;
    QPointF toContent(const QPointF &viewportPoint) const;
    void paintItem(QPainter &p, const Item &item) const;
    void paintCard(QPainter &p, const Item &item, const Bookmark &link, bool hovered) const;
    void paintHeadline(QPainter &p, const Item &item, const Bookmark &link, bool hovered) const;
    void paintTile(QPainter &p, const Item &item, const Bookmark &link, bool hovered) const;
    void paintRow(QPainter &p, const Item &item, const Bookmark &link, bool hovered) const;
    void paintPicture(QPainter &p, const QRectF &area, const Bookmark &link) const;
    // Starts the shimmer when a picture still loading was drawn, stops it when none was.
    void followShimmer();
    void paintIcon(QPainter &p, const QRectF &square, const Bookmark &link) const;
    void paintStarAndMore(QPainter &p, const Item &item, const Bookmark &link, bool hovered, bool onPicture) const;
    void showMenu(int index, const QPoint &globalPos);
    void activate(int index);
    double tileHeight(const Bookmark &link, double width) const;
    double textHeight(const Bookmark &link, double width) const;
    void setHovered(int index);
    void dropAccessibleItems();

    BookmarksUI &m_ui;
    QList<Bookmark> m_links;
    std::optional<QUuid> m_collection;
    QList<Item> m_items;
    double m_contentHeight = 0;
    int m_hovered = -1;
    int m_current = -1;
    int m_pressed = -1;
    QPoint m_pressPos;
    QPointer<QUndoStack> m_undo;
    QVariantAnimation *m_shimmer = nullptr;
    double m_shimmerPhase = 0;
    quint64 m_shimmerStart = 0;
    mutable bool m_paintedUnread = false;
    QHash<int, QAccessible::Id> m_accessibleItems;
    bool m_relayoutPending = false;
    // Each link's picture shape, asked of the picture cache once: a wall of thousands is laid
    // out again on every keystroke and size. `ratio` is width over height, 0 while unknown.
    struct PictureShape {
        double ratio = 0; // 0: no readable picture, or not known yet
        bool read = false;
        bool hasPicture = false;
        bool known = false;
    };
    mutable QHash<QUuid, PictureShape> m_shapes;
    // Links whose shapes are wanted: asked of the picture files in one go after a layout.
    mutable QList<QUuid> m_shapesWanted;
    bool m_shapesAsked = false;
    void askShapes();
};
