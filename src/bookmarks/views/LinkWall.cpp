/*
 * Lays the links out as a flat list of rectangles in content coordinates and works painting, hit
 * testing, hover, keyboard steps, menus and accessibility from that list. setLinks and resizes run
 * relayout, which rebuilds m_items from m_links; an item's link is an index into m_links, or -1
 * where the item stands for no link. Mouse points go through toContent before they are compared
 * with item rectangles, and the scroll offset is taken off again for global positions. Picture
 * shapes arrive later and lead to a gathered relayout, and each paint decides whether the shimmer
 * runs.
 */
#include "bookmarks/views/LinkWall.h"

#include "bookmarks/BookmarkPictures.h"
#include "bookmarks/Bookmarks.h"
#include "bookmarks/MasonryLayout.h"
#include "bookmarks/views/BookmarkMenu.h"
#include "bookmarks/views/LinkWallLook.h"
#include "platform/Clock.h"
#include "platform/LinkOpener.h"
#include "platform/Symbols.h"
#include "platform/SystemLook.h"
#include "settings/MotionStyle.h"
#include "settings/ThemePalette.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/Shimmer.h"
#include "settings/views/ViewColours.h"
#include "platform/WebLink.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDrag>
#include <QHelpEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <QVariantAnimation>

#include <algorithm>
#include <limits>

namespace {

// Sizes of the looks, in points.
constexpr double kLinkWallMargin = 0;
// A column is added only while every card stays at least this wide; a wall narrower than this
// still gets one column.
constexpr double kCardMinWidth = 232;
constexpr double kLinkWallCardGap = 16;
constexpr double kHeadlineHeight = 34;
constexpr double kMasonrySpacing = 14;
constexpr double kMasonryMinColumn = 200;
constexpr double kLinkWallRowHeight = 44;
constexpr double kHeadingHeight = 34;
// How long pictures that arrive for the masonry wall are gathered before it is laid out again.
constexpr int kPictureRelayoutMs = 100;

}

// Returns a reference to one shared function, so assigning to it changes what every wall opens
// with. The check for a web address sits inside the default function, so a replacement is handed
// the address unchecked.
std::function<void(const QUrl &)> &LinkWall::opener()
{
    static std::function<void(const QUrl &)> open = [](const QUrl &url) {
        if (WebLink::is(url))
            LinkOpener::open(url);
    };
    return open;
}

// What assistive technology reads of the wall: one list item per link, by its title.
class LinkWallAccessible : public QAccessibleWidget {
public:
    explicit LinkWallAccessible(QWidget *w) : QAccessibleWidget(w, QAccessible::List) {}
    LinkWall *wall() const { return static_cast<LinkWall *>(widget()); }
    // The children are the wall's items rather than its links, so paste targets, day headings and
    // the column header count too, and a child index is an index into items().
    int childCount() const override { return int(wall()->m_items.size()); }
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
};

// Stands for one item by its index and looks the item up on each call, holding no copy. The
// QPointer turns null when the wall is destroyed, and isValid() then fails, as it does when the
// index is past the end of a shorter list.
class LinkItemAccessible : public QAccessibleInterface {
public:
    LinkItemAccessible(LinkWall *wall, int index) : m_wall(wall), m_index(index) {}
    bool isValid() const override { return m_wall && m_index < m_wall->items().size(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_wall ? m_wall->window()->windowHandle() : nullptr; }
    // Qt finds the wall's own interface from the widget, so this object keeps no pointer to it.
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_wall.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        const LinkWall::Item &item = m_wall->items().at(m_index);
        // Items without a link must be answered here, since links().at(-1) below would be out of
        // range.
        if (item.link < 0) {
            if (item.part == LinkWall::Part::pasteTile || item.part == LinkWall::Part::pasteRow)
                return t == QAccessible::Name ? QObject::tr("Paste Link") : QString();
            return t == QAccessible::Name ? item.text : QString();
        }
        const Bookmark &link = m_wall->links().at(item.link);
        if (t == QAccessible::Name)
            return link.title();
        if (t == QAccessible::Description)
            return item.part == LinkWall::Part::headline || item.part == LinkWall::Part::row ? LinkWallLook::siteBesideTitle(link)
                                                                                            : LinkWallLook::siteText(link);
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        // Item rectangles do not move when the wall scrolls, so the offset comes off first: an
        // item at 500 with the bar at 300 lies 200 below the viewport's top.
        const QRectF r = m_wall->items().at(m_index).rect.translated(0, -m_wall->verticalScrollBar()->value());
        return QRect(m_wall->viewport()->mapToGlobal(r.topLeft().toPoint()), r.size().toSize());
    }
    QAccessible::Role role() const override
    {
        if (!isValid())
            return QAccessible::NoRole;
        const auto part = m_wall->items().at(m_index).part;
        if (part == LinkWall::Part::heading || part == LinkWall::Part::columns)
            return QAccessible::Heading;
        if (part == LinkWall::Part::pasteRow || part == LinkWall::Part::pasteTile)
            return QAccessible::Button;
        return QAccessible::ListItem;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.focusable = true;
        // The wall itself holds the keyboard focus; an item counts as focused when it is the
        // current one and the wall has that focus.
        s.focused = m_wall && m_wall->m_current == m_index && m_wall->hasFocus();
        return s;
    }

private:
    QPointer<LinkWall> m_wall;
    int m_index;
};

QAccessibleInterface *LinkWallAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    // One interface per index while the wall's items stay the same.
    QHash<int, QAccessible::Id> &ids = wall()->m_accessibleItems;
    // The id is looked up again rather than a pointer being kept, because an interface may have
    // been deleted meanwhile. In that case a new one is made and its id replaces the old.
    if (const auto it = ids.constFind(index); it != ids.cend()) {
        if (QAccessibleInterface *known = QAccessible::accessibleInterface(*it))
            return known;
    }
    auto *item = new LinkItemAccessible(wall(), index);
    ids.insert(index, QAccessible::registerAccessibleInterface(item));
    return item;
}

// Compares pointers, which works because child() hands out the same interface again for an index.
// The search registers interfaces for the items it passes on the way.
int LinkWallAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    for (int i = 0; i < childCount(); ++i) {
        if (this->child(i) == child)
            return i;
    }
    return -1;
}

namespace {
// Qt asks installed factories by class name; null for other names leaves those widgets to the
// other factories. The name matches because the class carries Q_OBJECT.
QAccessibleInterface *linkWallFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("LinkWall") && object && object->isWidgetType())
        return new LinkWallAccessible(static_cast<QWidget *>(object));
    return nullptr;
}
}

LinkWall::LinkWall(BookmarksUI &ui, QWidget *parent) : QAbstractScrollArea(parent), m_ui(ui)
{
    // A function's static is initialised once, so the factory is installed with the first wall and
    // not again for later ones.
    static const bool installed = [] {
        QAccessible::installFactory(linkWallFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setFrameShape(QFrame::NoFrame);
    // Items are laid out to the viewport's width, so there is nothing to scroll sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without tracking, move events come only while a button is held, and hover would not follow
    // the pointer.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Links"));
    // The viewport is the context object, so the connection ends with it.
    connect(&m_ui, &BookmarksUI::highlightedChanged, viewport(), [this] { viewport()->update(); });
}

LinkWall::~LinkWall()
{
    // The waiting start would call into this wall, so it is cancelled before the members go.
    if (m_shimmerStart)
        Clock::shared().cancel(m_shimmerStart);
    dropAccessibleItems();
}

// Registered interfaces belong to Qt's accessibility cache. The items have no QObject behind them
// whose destruction would remove them, so they are deleted here by id, from setLinks and the
// destructor.
void LinkWall::dropAccessibleItems()
{
    for (const QAccessible::Id id : std::as_const(m_accessibleItems))
        QAccessible::deleteAccessibleInterface(id);
    m_accessibleItems.clear();
}

void LinkWall::setLinks(const QList<Bookmark> &links, const std::optional<QUuid> &collection)
{
    // The old interfaces go first, since the same index may stand for another link in the new
    // list. m_links must also be replaced before relayout, which builds the items from it.
    dropAccessibleItems();
    m_links = links;
    m_collection = collection;
    m_hovered = -1;
    m_current = std::min(m_current, int(links.size()) - 1);
    relayout();
    if (QAccessible::isActive()) {
        // Tells assistive technology that the children changed, so that it reads them afresh.
        QAccessibleEvent event(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&event);
    }
}

// Gives the link's id instead of the item index, so that the answer can still be compared after a
// layout has moved the items.
std::optional<QUuid> LinkWall::hoveredLink() const
{
    if (m_hovered < 0 || m_hovered >= m_items.size() || m_items.at(m_hovered).link < 0)
        return std::nullopt;
    return m_links.at(m_items.at(m_hovered).link).id;
}

double LinkWall::tileHeight(const Bookmark &link, double width) const
{
    double picture = link.read ? 90 : 120;
    if (link.hasPicture) {
        auto shape = m_shapes.find(link.id);
        // A link that has been read since, or has gained or lost its picture, may have another
        // shape, so its entry starts again at 0 and is asked for anew.
        if (shape == m_shapes.end() || shape->read != link.read || shape->hasPicture != link.hasPicture) {
            // Laid out at 4:3 until the picture's shape is read, with the others, on a worker.
            shape = m_shapes.insert(link.id, PictureShape{0, link.read, link.hasPicture, false});
            m_shapesWanted.append(link.id);
        }
        picture = shape->ratio > 0 ? width / std::clamp(shape->ratio, 0.5, 2.4) : width * 3.0 / 4.0;
    }
    return picture + textHeight(link, width);
}

// The text under a masonry tile's picture. Whether the title takes two lines is judged by
// the font's average character width: measuring every title would hold a wall of
// thousands of links for too long.
double LinkWall::textHeight(const Bookmark &link, double width) const
{
    // Asked of the font once: each answer goes through the font engine.
    static const QFontMetricsF title(themedFont(12, QFont::DemiBold));
    static const double charWidth = title.averageCharWidth();
    static const double lineHeight = title.height();
    // The 24 is the width the title cannot use. At width 240 with an average character of 7, 30
    // characters make 210 and stay on one line, while 31 make 217, over the 216 available, and
    // take two.
    const bool twoLines = charWidth * link.title().size() > width - 24;
    return 7 + lineHeight * (twoLines ? 2 : 1) + (link.tags.isEmpty() ? 0 : 7 + 14);
}

// Keeps one request under way at a time. Links wanted during that time gather in m_shapesWanted
// and go out together from the call at the end of the answer.
void LinkWall::askShapes()
{
    if (m_shapesWanted.isEmpty() || m_shapesAsked)
        return;
    m_shapesAsked = true;
    // Emptying the list as it is taken keeps the next request from asking for the same links
    // again.
    const QList<QUuid> wanted = std::exchange(m_shapesWanted, {});
    BookmarkPictures::shared().shapes(wanted, this, [this](const QHash<QUuid, double> &ratios) {
        m_shapesAsked = false;
        bool reshaped = false;
        for (auto it = ratios.cbegin(); it != ratios.cend(); ++it) {
            auto shape = m_shapes.find(it.key());
            if (shape == m_shapes.end())
                continue;
            // Entries start at ratio 0, so an answer of 0 changes no height and causes no new
            // layout.
            reshaped = reshaped || shape->ratio != it.value();
            shape->ratio = it.value();
            shape->known = true;
        }
        if (reshaped)
            relayoutSoon();
        askShapes();
    });
}

void LinkWall::relayoutSoon()
{
    // Pictures arriving one by one relay the wall out once per moment, not once each.
    if (m_relayoutPending)
        return;
    // The first call starts the wait and later calls within it are dropped; none is lost, as the
    // layout reads the shapes known when it runs. The flag is cleared before relayout so that a
    // call from then on starts a new wait.
    m_relayoutPending = true;
    QTimer::singleShot(kPictureRelayoutMs, this, [this] {
        m_relayoutPending = false;
        relayout();
    });
}

// Rebuilds m_items for the chosen look. The order of the items is the order of keyboard steps and
// accessible children, and y runs down the content as they are added. Indexes taken before a
// layout may stand for other items after it.
void LinkWall::relayout()
{
    m_items.clear();
    // The floor of 100 keeps item widths positive while the viewport is tiny.
    const double width = std::max(100.0, viewport()->width() - 2 * kLinkWallMargin);
    double y = kLinkWallMargin;
    switch (m_ui.layout()) {
    case BookmarksUI::Layout::cards: {
        // One gap is added to the width because the last column needs none after it. For a width
        // of 1000, 1016 / 248 gives 4 columns, each (1000 - 48) / 4 = 238 wide.
        const int columns = std::max(1, int((width + kLinkWallCardGap) / (kCardMinWidth + kLinkWallCardGap)));
        const double w = (width - (columns - 1) * kLinkWallCardGap) / columns;
        // Slot 0 is the paste tile, so slot i shows link i - 1. Ten links fill 11 slots, which in
        // 4 columns makes 3 rows.
        const int count = int(m_links.size()) + 1;
        for (int row = 0; row * columns < count; ++row) {
            double rowHeight = 252;
            for (int c = 0; c < columns; ++c) {
                const int i = row * columns + c;
                if (i >= count)
                    break;
                if (i == 0)
                    continue;
                const Bookmark &link = m_links.at(i - 1);
                // Adds up the parts of a card from top to bottom; collections and tags take room
                // only where the link has them.
                const double h = LinkWallLook::kCardPicture + 12 + 16 + 6 + 34 + (link.collections.isEmpty() ? 0 : 6 + 18)
                               + (link.tags.isEmpty() ? 0 : 6 + 14) + 12;
                rowHeight = std::max(rowHeight, h);
            }
            // A second pass, because the row's height is known only once its tallest card has been
            // measured. All cards of a row share that height.
            for (int c = 0; c < columns; ++c) {
                const int i = row * columns + c;
                if (i >= count)
                    break;
                m_items.append({i == 0 ? Part::pasteTile : Part::card, QRectF(kLinkWallMargin + c * (w + kLinkWallCardGap), y, w, rowHeight), i - 1, {}});
            }
            y += rowHeight + kLinkWallCardGap;
        }
        break;
    }
    case BookmarksUI::Layout::headlines:
        for (int i = 0; i < m_links.size(); ++i) {
            m_items.append({Part::headline, QRectF(kLinkWallMargin, y, width, kHeadlineHeight), i, {}});
            y += kHeadlineHeight;
        }
        break;
    case BookmarksUI::Layout::masonry: {
        // tileHeight notes links with unknown shapes while the tiles are placed, which is why
        // askShapes comes after the switch.
        const auto placed = MasonryLayout::place(width, kMasonrySpacing, kMasonryMinColumn, int(m_links.size()),
                                                 [this](int i, double w) { return tileHeight(m_links.at(i), w); });
        for (int i = 0; i < placed.frames.size(); ++i)
            m_items.append({Part::tile, placed.frames.at(i).translated(kLinkWallMargin, y), i, {}});
        y += placed.height;
        break;
    }
    case BookmarksUI::Layout::list: {
        m_items.append({Part::columns, QRectF(kLinkWallMargin, y, width, 24), -1, {}});
        y += 24 + 1;
        m_items.append({Part::pasteRow, QRectF(kLinkWallMargin, y, width, 36), -1, {}});
        y += 36;
        if (m_ui.sort() == BookmarkSort::newest) {
            // Newest first under day headings. The page hands the links over newest first
            // already, so one pass places them; any other order is sorted here.
            QList<int> order;
            order.reserve(m_links.size());
            for (int i = 0; i < m_links.size(); ++i)
                order.append(i);
            QList<qint64> saved;
            saved.reserve(m_links.size());
            // Times are worked out once per link, since sorting compares them many times. A link
            // without a valid time gets the lowest value and lands at the end.
            for (const Bookmark &link : std::as_const(m_links))
                saved.append(link.saved.isValid() ? link.saved.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min());
            // Both calls must use the same comparison. The stable sort leaves links saved at the
            // same moment in the order the page gave them.
            if (!std::is_sorted(order.cbegin(), order.cend(), [&](int a, int b) { return saved.at(a) > saved.at(b); }))
                std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return saved.at(a) > saved.at(b); });
            const auto starts = BookmarkQueries::dayStarts(Clock::shared().now().toLocalTime());
            QList<qint64> from;
            for (const auto &start : starts)
                from.append(start.second.isValid() ? start.second.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min());
            qsizetype group = 0;
            qsizetype headed = -1;
            for (const int i : std::as_const(order)) {
                // Links and day starts both run from newest to oldest, so group only moves
                // forward. With starts at 300, 200 and the lowest value, a link saved at 350 stays
                // in group 0 and one at 150 moves on to group 2. The loop has no end check: it
                // needs a last start no later than any link.
                while (saved.at(i) < from.at(group))
                    ++group;
                // A heading is added when the first link of its group turns up, so a group without
                // links shows none.
                if (group != headed) {
                    m_items.append({Part::heading, QRectF(kLinkWallMargin, y, width, kHeadingHeight), -1, starts.at(group).first});
                    y += kHeadingHeight;
                    headed = group;
                }
                m_items.append({Part::row, QRectF(kLinkWallMargin, y, width, kLinkWallRowHeight), i, {}});
                y += kLinkWallRowHeight;
            }
        } else {
            // Other sorts keep the order of m_links and have no headings. Each row has 2 points
            // above it, so rows follow one another every 46 points.
            for (int i = 0; i < m_links.size(); ++i) {
                y += 2;
                m_items.append({Part::row, QRectF(kLinkWallMargin, y, width, kLinkWallRowHeight), i, {}});
                y += kLinkWallRowHeight;
            }
        }
        break;
    }
    }
    m_contentHeight = y + 40;
    askShapes();
    verticalScrollBar()->setPageStep(viewport()->height());
    // The furthest position puts the end of the content at the viewport's bottom: 900 of content
    // in a viewport of 600 scrolls to 300, and shorter content does not scroll. A new range may
    // show or hide the bar, and a changed viewport width then comes back through resizeEvent.
    verticalScrollBar()->setRange(0, std::max(0, int(m_contentHeight) - viewport()->height()));
    viewport()->update();
}

QPointF LinkWall::toContent(const QPointF &viewportPoint) const
{
    return viewportPoint + QPointF(0, verticalScrollBar()->value());
}

// The first match wins. QRectF counts its edges as inside, so a point on the line between two
// touching rows belongs to the upper one. Gaps between cards give -1.
int LinkWall::itemAt(const QPointF &viewportPoint) const
{
    const QPointF point = toContent(viewportPoint);
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i).rect.contains(point))
            return i;
    }
    return -1;
}

// Parts without a star get an empty rectangle, which contains no point, so callers can test the
// result without checking the part first.
QRectF LinkWall::starRect(const Item &item)
{
    switch (item.part) {
    case Part::card:
    case Part::tile: return QRectF(item.rect.left() + 8, item.rect.top() + 8, LinkWallLook::kButton, LinkWallLook::kButton);
    // Leaves room for the More button at the right edge and a gap of 6 between the two.
    case Part::headline: return QRectF(item.rect.right() - 10 - LinkWallLook::kButton - 6 - LinkWallLook::kButton, item.rect.top() + 5, LinkWallLook::kButton, LinkWallLook::kButton);
    default: return {};
    }
}

QRectF LinkWall::tryAgainRect(const QRectF &well)
{
    constexpr double height = 24;
    // The button grows with its translated text but keeps 8 points free on either side: a well 100
    // wide allows 84 at most.
    const double width = std::min(well.width() - 16, QFontMetricsF(themedFont(11, QFont::Medium)).horizontalAdvance(LinkWallLook::tryAgainText()) + 28);
    if (well.height() < 84 || width < 40)
        return {};
    return QRectF(well.center().x() - width / 2, well.center().y() + 8, width, height);
}

QRectF LinkWall::pictureWell(const Item &item, const Bookmark &link) const
{
    switch (item.part) {
    case Part::card: return QRectF(item.rect.left(), item.rect.top(), item.rect.width(), LinkWallLook::kCardPicture);
    // Takes off the text height that tileHeight added for the same width, so both must go on using
    // textHeight or picture and text would no longer meet.
    case Part::tile: return QRectF(item.rect.left(), item.rect.top(), item.rect.width(), item.rect.height() - textHeight(link, item.rect.width()));
    default: return {};
    }
}

QRectF LinkWall::moreRect(const Item &item)
{
    switch (item.part) {
    case Part::card:
    case Part::tile: return QRectF(item.rect.right() - 8 - LinkWallLook::kButton, item.rect.top() + 8, LinkWallLook::kButton, LinkWallLook::kButton);
    case Part::headline: return QRectF(item.rect.right() - 10 - LinkWallLook::kButton, item.rect.top() + 5, LinkWallLook::kButton, LinkWallLook::kButton);
    case Part::row: return QRectF(item.rect.right() - 8 - 28 + 2, item.rect.center().y() - LinkWallLook::kButton / 2, LinkWallLook::kButton, LinkWallLook::kButton);
    default: return {};
    }
}

void LinkWall::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    const double top = verticalScrollBar()->value();
    // Items are painted in content coordinates; the shift brings the scrolled part into the
    // viewport.
    p.translate(0, -top);
    const QRectF visible(0, top, viewport()->width(), viewport()->height());
    // Cleared before the items are drawn and read by followShimmer after them, so it speaks only
    // for what this paint showed.
    m_paintedUnread = false;
    for (const Item &item : m_items) {
        if (item.rect.intersects(visible))
            paintItem(p, item);
    }
    followShimmer();
}

bool LinkWall::isShimmering() const
{
    return m_shimmer && m_shimmer->state() == QAbstractAnimation::Running;
}

// Runs at the end of each paint. Every step of the sweep asks for another paint, which comes back
// here, so the sweep ends itself once no loading picture is drawn or reduced motion is on.
void LinkWall::followShimmer()
{
    if (!m_paintedUnread || MotionStyles::reduceMotion()) {
        if (m_shimmerStart)
            Clock::shared().cancel(m_shimmerStart);
        m_shimmerStart = 0;
        if (m_shimmer)
            m_shimmer->stop();
        return;
    }
    // A non-zero m_shimmerStart means a start is already waiting; without this test, each paint
    // during the wait would schedule another.
    if (isShimmering() || m_shimmerStart)
        return;
    if (!m_shimmer) {
        // The same sweep as the shared loading placeholder: 1.3 s a pass, again and again.
        m_shimmer = new QVariantAnimation(this);
        m_shimmer->setStartValue(0.0);
        m_shimmer->setEndValue(1.0);
        m_shimmer->setDuration(1300);
        m_shimmer->setLoopCount(-1);
        connect(m_shimmer, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_shimmerPhase = value.toDouble();
            viewport()->update();
        });
    }
    // A picture that arrives at once never flickers.
    m_shimmerStart = Clock::shared().after(0.15, this, [this] {
        m_shimmerStart = 0;
        m_shimmer->start();
    });
}

void LinkWall::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void LinkWall::scrollContentsBy(int, int)
{
    // Scrolling changes only the offset that painting and hit testing read, so a repaint is enough
    // and nothing is laid out again.
    viewport()->update();
}

void LinkWall::setHovered(int index)
{
    if (index == m_hovered)
        return;
    const auto before = hoveredLink();
    m_hovered = index;
    viewport()->update();
    // The signal speaks of links, not items: moving from a heading to an empty gap repaints but
    // sends nothing, as neither has a link.
    if (before != hoveredLink())
        Q_EMIT hoveredLinkChanged();
}

void LinkWall::mouseMoveEvent(QMouseEvent *event)
{
    // Until the pointer has gone the system's drag distance, the press can still become a click.
    if (m_pressed >= 0 && (event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        const int index = m_pressed;
        // Forgotten before exec, which runs its own event loop until the drop, so that a drag does
        // not also count as a click. A press on an item without a link is dropped here too.
        m_pressed = -1;
        if (m_items.at(index).link >= 0) {
            const Bookmark &link = m_links.at(m_items.at(index).link);
            auto *drag = new QDrag(this);
            auto *data = new QMimeData;
            // The address goes along both as a link and as plain text, for targets that take only
            // one of them.
            data->setUrls({link.url});
            data->setText(link.url.toString());
            drag->setMimeData(data);
            drag->exec(Qt::CopyAction | Qt::LinkAction);
        }
        return;
    }
    setHovered(itemAt(event->position()));
}

void LinkWall::leaveEvent(QEvent *event)
{
    setHovered(-1);
    QAbstractScrollArea::leaveEvent(event);
}

void LinkWall::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    // Other buttons store -1, so their release does nothing here.
    m_pressed = event->button() == Qt::LeftButton ? itemAt(event->position()) : -1;
    m_pressPos = event->position().toPoint();
    if (m_pressed >= 0)
        m_current = m_pressed;
}

void LinkWall::mouseReleaseEvent(QMouseEvent *event)
{
    const int index = m_pressed;
    m_pressed = -1;
    // A click counts only when press and release fall on the same item; sliding off before letting
    // go cancels it.
    if (index < 0 || event->button() != Qt::LeftButton || itemAt(event->position()) != index)
        return;
    const Item &item = m_items.at(index);
    const QPointF point = toContent(event->position());
    if (item.link >= 0) {
        // A copy: acting on the link makes the page hand this wall a new list.
        const Bookmark link = m_links.at(item.link);
        // The buttons lie inside the item's rectangle, so they are tested before activate, which
        // would open the link. Each branch returns straight after acting, because item refers into
        // m_items and a new list clears that.
        if (starRect(item).contains(point) && item.part != Part::row) {
            m_ui.store().setFavourite(link.id, !link.isFavourite);
            return;
        }
        if (moreRect(item).contains(point)) {
            const QRectF more = moreRect(item).translated(0, -verticalScrollBar()->value());
            showMenu(index, viewport()->mapToGlobal(more.bottomLeft().toPoint()));
            return;
        }
        if (link.read && link.unreachable && tryAgainRect(pictureWell(item, link)).contains(point)) {
            m_ui.tryAgain(link.id);
            return;
        }
    }
    activate(index);
}

// Shared by click and Enter. Paste targets ask the page to add a link to the collection shown,
// links open, and headings do nothing.
void LinkWall::activate(int index)
{
    const Item &item = m_items.at(index);
    if (item.part == Part::pasteTile || item.part == Part::pasteRow) {
        m_ui.setAdding(AddLinkRequest{QUuid::createUuid(), m_collection, std::nullopt});
        return;
    }
    if (item.link >= 0)
        opener()(m_links.at(item.link).url);
}

void LinkWall::showMenu(int index, const QPoint &globalPos)
{
    if (index < 0 || m_items.at(index).link < 0)
        return;
    QMenu *menu = BookmarkMenu::make(m_links.at(m_items.at(index).link), m_undo, std::nullopt, m_collection, this);
    // popup returns at once, unlike exec, so the caller's event handler ends while the menu is
    // still open.
    menu->popup(globalPos);
}

void LinkWall::contextMenuEvent(QContextMenuEvent *event)
{
    // A menu asked for by keyboard has no useful pointer position, so it takes the current item
    // and opens at that item's centre.
    int index = event->reason() == QContextMenuEvent::Mouse ? itemAt(viewport()->mapFrom(this, event->pos())) : m_current;
    if (index < 0 || index >= m_items.size())
        return;
    QPoint at = event->globalPos();
    if (event->reason() != QContextMenuEvent::Mouse)
        at = viewport()->mapToGlobal(m_items.at(index).rect.translated(0, -verticalScrollBar()->value()).center().toPoint());
    showMenu(index, at);
}

void LinkWall::keyPressEvent(QKeyEvent *event)
{
    if (m_items.isEmpty())
        return QAbstractScrollArea::keyPressEvent(event);
    // Moves in item order, passing over headings: from the last row of one day, Down lands on the
    // first row of the next. The loop also stops at either end of the list, where clamping would
    // otherwise hold it on the same index for ever. With no current item, -1, the first step lands
    // on item 0.
    auto step = [&](int by) {
        int i = m_current;
        do {
            i = std::clamp(i + by, 0, int(m_items.size()) - 1);
        } while (i > 0 && i < m_items.size() - 1 && (m_items.at(i).part == Part::heading || m_items.at(i).part == Part::columns));
        m_current = i;
        const QRectF r = m_items.at(i).rect;
        const int top = verticalScrollBar()->value();
        // Scrolls only as far as needed: an item above the view is brought to its top edge, one
        // below it to its bottom edge.
        if (r.top() < top)
            verticalScrollBar()->setValue(int(r.top()));
        else if (r.bottom() > top + viewport()->height())
            verticalScrollBar()->setValue(int(r.bottom()) - viewport()->height());
        viewport()->update();
        if (QAccessible::isActive()) {
            QAccessibleEvent focus(this, QAccessible::Focus);
            // The child number is the item index, the same numbering LinkWallAccessible::child
            // uses.
            focus.setChild(i);
            QAccessible::updateAccessibility(&focus);
        }
    };
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Right: step(1); return;
    case Qt::Key_Up:
    case Qt::Key_Left: step(-1); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_current >= 0)
            activate(m_current);
        return;
    default: QAbstractScrollArea::keyPressEvent(event);
    }
}

bool LinkWall::viewportEvent(QEvent *event)
{
    // Nothing per link is a widget that could hold its own tip, so the text is chosen by position.
    // The buttons are tried before the address is left standing as the tip.
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int index = itemAt(help->pos());
        if (index >= 0 && m_items.at(index).link >= 0) {
            const Item &item = m_items.at(index);
            const QPointF point = toContent(help->pos());
            QString tip = m_links.at(item.link).url.toString();
            const Bookmark &link = m_links.at(item.link);
            if (moreRect(item).contains(point))
                tip = tr("More for this link");
            else if (link.read && link.unreachable && tryAgainRect(pictureWell(item, link)).contains(point))
                tip = tr("Read this page again");
            else if (starRect(item).contains(point) && item.part != Part::row)
                tip = m_links.at(item.link).isFavourite ? tr("Unstar") : tr("Star");
            QToolTip::showText(help->globalPos(), tip, this);
        } else {
            QToolTip::hideText();
        }
        // Marks the event as handled, also when there was no tip to show.
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}
