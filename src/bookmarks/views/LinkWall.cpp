#include "bookmarks/views/LinkWall.h"

#include "bookmarks/BookmarkPictures.h"
#include "bookmarks/Bookmarks.h"
#include "bookmarks/MasonryLayout.h"
#include "bookmarks/views/BookmarkMenu.h"
#include "platform/Clock.h"
#include "platform/Symbols.h"
#include "platform/SystemLook.h"
#include "settings/MotionStyle.h"
#include "settings/ThemePalette.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/Shimmer.h"
#include "settings/views/ViewColours.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDesktopServices>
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
constexpr double kCardMinWidth = 232;
constexpr double kLinkWallCardGap = 16;
constexpr double kCardPicture = 148;
constexpr double kHeadlineHeight = 34;
constexpr double kMasonrySpacing = 14;
constexpr double kMasonryMinColumn = 200;
constexpr double kLinkWallRowHeight = 44;
constexpr double kHeadingHeight = 34;
constexpr double kButton = 24;
// How long pictures that arrive for the masonry wall are gathered before it is laid out again.
constexpr int kPictureRelayoutMs = 100;

QColor cardColour()
{
    const ThemePalette palette = ThemePalette::current();
    return palette.card ? palette.card->color() : ThemeColour::pair(0xFFFFFF, 0x2A2A2E).color();
}

QColor wellColour()
{
    const ThemePalette palette = ThemePalette::current();
    return palette.cardWell ? palette.cardWell->color() : ThemeColour::pair(0xF2F2F5, 0x232326).color();
}

QColor favouriteColour()
{
    return QColor::fromRgbF(0.96f, 0.70f, 0.0f);
}

QString siteText(const Bookmark &link)
{
    if (link.read && link.unreachable)
        return QObject::tr("Couldn’t reach this page");
    return link.siteName ? *link.siteName : link.bareHost();
}

// The site as headlines and list rows show it beside the title: nothing when the title is
// made from the link's own address, which already starts with the host.
QString siteBesideTitle(const Bookmark &link)
{
    if (!(link.read && link.unreachable) && !link.customTitle && !link.pageTitle && !link.siteName)
        return {};
    return siteText(link);
}

QString tryAgainText()
{
    return QObject::tr("Try Again");
}

void drawText(QPainter &p, const QRectF &rect, const QString &text, const QFont &font, const QColor &colour,
              int flags = Qt::AlignLeft | Qt::AlignVCenter, Qt::TextElideMode elide = Qt::ElideRight)
{
    p.setFont(font);
    p.setPen(colour);
    const QFontMetricsF metrics(font);
    p.drawText(rect, flags, metrics.elidedText(text, elide, rect.width()));
}

// Up to two lines, the second cut at its end.
void drawTwoLines(QPainter &p, const QRectF &rect, const QString &text, const QFont &font, const QColor &colour)
{
    p.setFont(font);
    p.setPen(colour);
    const QFontMetricsF metrics(font);
    const QString first = metrics.elidedText(text, Qt::ElideNone, rect.width());
    QString line1;
    QString rest = text;
    // Break at the last space that fits.
    qsizetype cut = text.size();
    while (cut > 0 && metrics.horizontalAdvance(text.left(cut)) > rect.width()) {
        const qsizetype space = text.lastIndexOf(QLatin1Char(' '), cut - 1);
        cut = space > 0 ? space : cut - 1;
    }
    line1 = text.left(cut);
    rest = text.mid(cut).trimmed();
    Q_UNUSED(first);
    const double h = metrics.height();
    p.drawText(QRectF(rect.left(), rect.top(), rect.width(), h), Qt::AlignLeft | Qt::AlignTop, line1);
    if (!rest.isEmpty())
        p.drawText(QRectF(rect.left(), rect.top() + h, rect.width(), h), Qt::AlignLeft | Qt::AlignTop,
                   metrics.elidedText(rest, Qt::ElideRight, rect.width()));
}

QString tagLine(const Bookmark &link)
{
    QStringList shown;
    for (const QString &tag : link.tags.mid(0, 4))
        shown << QLatin1Char('#') + tag;
    return shown.join(QLatin1Char(' '));
}

QList<BookmarkCollection> chipsOf(const Bookmark &link, const Bookmarks &store)
{
    QList<BookmarkCollection> out;
    for (const QUuid &id : link.collections) {
        if (const auto c = store.collection(id))
            out << *c;
    }
    return out;
}

// Collection chips from `left`, at most two and "+N"; returns the width used.
double drawChips(QPainter &p, const QPointF &at, double maxWidth, const Bookmark &link, const QWidget *widget,
                 const Bookmarks &store)
{
    const QList<BookmarkCollection> chips = chipsOf(link, store);
    if (chips.isEmpty())
        return 0;
    const QFont font = themedFont(10.5, QFont::Medium);
    const QFontMetricsF metrics(font);
    const QColor accent = ViewColours::accent();
    const QColor ink = ThemePalette::current().sidebarIcon.color();
    double x = at.x();
    for (int i = 0; i < std::min<int>(2, int(chips.size())); ++i) {
        const QString name = chips.at(i).name;
        const double w = std::min(maxWidth - (x - at.x()), 7 + 12 + 3 + metrics.horizontalAdvance(name) + 7);
        if (w < 30)
            break;
        const QRectF chip(x, at.y(), w, 18);
        p.setPen(Qt::NoPen);
        p.setBrush(ViewColours::withAlpha(accent, 0.12));
        p.drawRoundedRect(chip, 9, 9);
        p.drawPixmap(QRectF(x + 7, at.y() + 3, 12, 12).toRect(), Symbols::pixmap(chips.at(i).shownSymbol(), 12, ink, widget->devicePixelRatioF()));
        drawText(p, chip.adjusted(7 + 12 + 3, 0, -7, 0), name, font, ink);
        x += w + 4;
    }
    if (chips.size() > 2)
        drawText(p, QRectF(x, at.y(), 40, 18), QStringLiteral("+%1").arg(chips.size() - 2), font, ViewColours::secondary(widget));
    return x - at.x();
}

}

std::function<void(const QUrl &)> &LinkWall::opener()
{
    static std::function<void(const QUrl &)> open = [](const QUrl &url) {
        if (Bookmarks::isWebLink(url))
            QDesktopServices::openUrl(url);
    };
    return open;
}

// What assistive technology reads of the wall: one list item per link, by its title.
class LinkWallAccessible : public QAccessibleWidget {
public:
    explicit LinkWallAccessible(QWidget *w) : QAccessibleWidget(w, QAccessible::List) {}
    LinkWall *wall() const { return static_cast<LinkWall *>(widget()); }
    int childCount() const override { return int(wall()->m_items.size()); }
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
};

class LinkItemAccessible : public QAccessibleInterface {
public:
    LinkItemAccessible(LinkWall *wall, int index) : m_wall(wall), m_index(index) {}
    bool isValid() const override { return m_wall && m_index < m_wall->items().size(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_wall ? m_wall->window()->windowHandle() : nullptr; }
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
        if (item.link < 0) {
            if (item.part == LinkWall::Part::pasteTile || item.part == LinkWall::Part::pasteRow)
                return t == QAccessible::Name ? QObject::tr("Paste Link") : QString();
            return t == QAccessible::Name ? item.text : QString();
        }
        const Bookmark &link = m_wall->links().at(item.link);
        if (t == QAccessible::Name)
            return link.title();
        if (t == QAccessible::Description)
            return item.part == LinkWall::Part::headline || item.part == LinkWall::Part::row ? siteBesideTitle(link)
                                                                                            : siteText(link);
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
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
    if (const auto it = ids.constFind(index); it != ids.cend()) {
        if (QAccessibleInterface *known = QAccessible::accessibleInterface(*it))
            return known;
    }
    auto *item = new LinkItemAccessible(wall(), index);
    ids.insert(index, QAccessible::registerAccessibleInterface(item));
    return item;
}

int LinkWallAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    for (int i = 0; i < childCount(); ++i) {
        if (this->child(i) == child)
            return i;
    }
    return -1;
}

namespace {
QAccessibleInterface *linkWallFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("LinkWall") && object && object->isWidgetType())
        return new LinkWallAccessible(static_cast<QWidget *>(object));
    return nullptr;
}
}

LinkWall::LinkWall(BookmarksUI &ui, QWidget *parent) : QAbstractScrollArea(parent), m_ui(ui)
{
    static const bool installed = [] {
        QAccessible::installFactory(linkWallFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Links"));
    connect(&m_ui, &BookmarksUI::highlightedChanged, viewport(), [this] { viewport()->update(); });
}

LinkWall::~LinkWall()
{
    if (m_shimmerStart)
        Clock::shared().cancel(m_shimmerStart);
    dropAccessibleItems();
}

void LinkWall::dropAccessibleItems()
{
    for (const QAccessible::Id id : std::as_const(m_accessibleItems))
        QAccessible::deleteAccessibleInterface(id);
    m_accessibleItems.clear();
}

void LinkWall::setLinks(const QList<Bookmark> &links, const std::optional<QUuid> &collection)
{
    dropAccessibleItems();
    m_links = links;
    m_collection = collection;
    m_hovered = -1;
    m_current = std::min(m_current, int(links.size()) - 1);
    relayout();
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&event);
    }
}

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
    static const QFontMetricsF title(themedFont(12, QFont::DemiBold));
    const bool twoLines = title.averageCharWidth() * link.title().size() > width - 24;
    return 7 + title.height() * (twoLines ? 2 : 1) + (link.tags.isEmpty() ? 0 : 7 + 14);
}

void LinkWall::askShapes()
{
    if (m_shapesWanted.isEmpty() || m_shapesAsked)
        return;
    m_shapesAsked = true;
    const QList<QUuid> wanted = std::exchange(m_shapesWanted, {});
    BookmarkPictures::shared().shapes(wanted, this, [this](const QHash<QUuid, double> &ratios) {
        m_shapesAsked = false;
        bool reshaped = false;
        for (auto it = ratios.cbegin(); it != ratios.cend(); ++it) {
            auto shape = m_shapes.find(it.key());
            if (shape == m_shapes.end())
                continue;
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
    m_relayoutPending = true;
    QTimer::singleShot(kPictureRelayoutMs, this, [this] {
        m_relayoutPending = false;
        relayout();
    });
}

void LinkWall::relayout()
{
    m_items.clear();
    const double width = std::max(100.0, viewport()->width() - 2 * kLinkWallMargin);
    double y = kLinkWallMargin;
    switch (m_ui.layout()) {
    case BookmarksUI::Layout::cards: {
        const int columns = std::max(1, int((width + kLinkWallCardGap) / (kCardMinWidth + kLinkWallCardGap)));
        const double w = (width - (columns - 1) * kLinkWallCardGap) / columns;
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
                const double h = kCardPicture + 12 + 16 + 6 + 34 + (link.collections.isEmpty() ? 0 : 6 + 18)
                               + (link.tags.isEmpty() ? 0 : 6 + 14) + 12;
                rowHeight = std::max(rowHeight, h);
            }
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
            for (const Bookmark &link : std::as_const(m_links))
                saved.append(link.saved.isValid() ? link.saved.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min());
            if (!std::is_sorted(order.cbegin(), order.cend(), [&](int a, int b) { return saved.at(a) > saved.at(b); }))
                std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return saved.at(a) > saved.at(b); });
            const auto starts = BookmarkQueries::dayStarts(Clock::shared().now().toLocalTime());
            QList<qint64> from;
            for (const auto &start : starts)
                from.append(start.second.isValid() ? start.second.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min());
            qsizetype group = 0;
            qsizetype headed = -1;
            for (const int i : std::as_const(order)) {
                while (saved.at(i) < from.at(group))
                    ++group;
                if (group != headed) {
                    m_items.append({Part::heading, QRectF(kLinkWallMargin, y, width, kHeadingHeight), -1, starts.at(group).first});
                    y += kHeadingHeight;
                    headed = group;
                }
                m_items.append({Part::row, QRectF(kLinkWallMargin, y, width, kLinkWallRowHeight), i, {}});
                y += kLinkWallRowHeight;
            }
        } else {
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
    verticalScrollBar()->setRange(0, std::max(0, int(m_contentHeight) - viewport()->height()));
    viewport()->update();
}

QPointF LinkWall::toContent(const QPointF &viewportPoint) const
{
    return viewportPoint + QPointF(0, verticalScrollBar()->value());
}

int LinkWall::itemAt(const QPointF &viewportPoint) const
{
    const QPointF point = toContent(viewportPoint);
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i).rect.contains(point))
            return i;
    }
    return -1;
}

QRectF LinkWall::starRect(const Item &item)
{
    switch (item.part) {
    case Part::card:
    case Part::tile: return QRectF(item.rect.left() + 8, item.rect.top() + 8, kButton, kButton);
    case Part::headline: return QRectF(item.rect.right() - 10 - kButton - 6 - kButton, item.rect.top() + 5, kButton, kButton);
    default: return {};
    }
}

QRectF LinkWall::tryAgainRect(const QRectF &well)
{
    constexpr double height = 24;
    const double width = std::min(well.width() - 16, QFontMetricsF(themedFont(11, QFont::Medium)).horizontalAdvance(tryAgainText()) + 28);
    if (well.height() < 84 || width < 40)
        return {};
    return QRectF(well.center().x() - width / 2, well.center().y() + 8, width, height);
}

QRectF LinkWall::pictureWell(const Item &item, const Bookmark &link) const
{
    switch (item.part) {
    case Part::card: return QRectF(item.rect.left(), item.rect.top(), item.rect.width(), kCardPicture);
    case Part::tile: return QRectF(item.rect.left(), item.rect.top(), item.rect.width(), item.rect.height() - textHeight(link, item.rect.width()));
    default: return {};
    }
}

QRectF LinkWall::moreRect(const Item &item)
{
    switch (item.part) {
    case Part::card:
    case Part::tile: return QRectF(item.rect.right() - 8 - kButton, item.rect.top() + 8, kButton, kButton);
    case Part::headline: return QRectF(item.rect.right() - 10 - kButton, item.rect.top() + 5, kButton, kButton);
    case Part::row: return QRectF(item.rect.right() - 8 - 28 + 2, item.rect.center().y() - kButton / 2, kButton, kButton);
    default: return {};
    }
}

void LinkWall::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    const double top = verticalScrollBar()->value();
    p.translate(0, -top);
    const QRectF visible(0, top, viewport()->width(), viewport()->height());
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

void LinkWall::paintItem(QPainter &p, const Item &item) const
{
    const int index = int(&item - m_items.constData());
    const bool hovered = index == m_hovered;
    const QColor secondary = ViewColours::secondary(this);
    switch (item.part) {
    case Part::heading:
        drawText(p, item.rect.adjusted(8, 14, 0, -4), item.text, themedFont(12, QFont::DemiBold), secondary);
        return;
    case Part::columns: {
        const QFont font = themedFont(11, QFont::DemiBold);
        const QRectF r = item.rect.adjusted(8, 0, -8, -6);
        const double right = r.right();
        drawText(p, QRectF(r.left(), r.top(), r.width() - 12 - 240 - 12 - 96 - 12 - 28, r.height()), tr("Title"), font, secondary);
        drawText(p, QRectF(right - 28 - 12 - 96 - 12 - 240, r.top(), 240, r.height()), tr("Collections"), font, secondary);
        drawText(p, QRectF(right - 28 - 12 - 96, r.top(), 96, r.height()), tr("Saved"), font, secondary);
        p.setPen(ViewColours::withAlpha(ViewColours::primary(this), 0.1));
        p.drawLine(QPointF(item.rect.left(), item.rect.bottom() + 0.5), QPointF(item.rect.right(), item.rect.bottom() + 0.5));
        return;
    }
    case Part::pasteTile: {
        QPen pen(ViewColours::withAlpha(ViewColours::primary(this), 0.18), 1.5, Qt::CustomDashLine);
        pen.setDashPattern({6 / 1.5, 5 / 1.5});
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(item.rect.adjusted(0.75, 0.75, -0.75, -0.75), 14, 14);
        const QPointF c = item.rect.center();
        p.drawPixmap(QRectF(c.x() - 10, c.y() - 40, 20, 20).toRect(), Symbols::pixmap(QStringLiteral("plus"), 20, ViewColours::accent(), devicePixelRatioF()));
        drawText(p, QRectF(item.rect.left(), c.y() - 12, item.rect.width(), 22), tr("Paste Link") + QStringLiteral("  ") + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText),
                 themedFont(13, QFont::DemiBold), ViewColours::primary(this), Qt::AlignCenter);
        drawText(p, QRectF(item.rect.left() + 14, c.y() + 14, item.rect.width() - 28, 18), tr("Copy a link anywhere, then press %1").arg(QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText)),
                 themedFont(11), secondary, Qt::AlignCenter);
        return;
    }
    case Part::pasteRow: {
        if (hovered) {
            p.setPen(Qt::NoPen);
            p.setBrush(ViewColours::withAlpha(ViewColours::primary(this), 0.05));
            p.drawRoundedRect(item.rect, 8, 8);
        }
        p.drawPixmap(QRectF(item.rect.left() + 12, item.rect.center().y() - 6, 12, 12).toRect(), Symbols::pixmap(QStringLiteral("plus"), 12, ViewColours::accent(), devicePixelRatioF()));
        drawText(p, item.rect.adjusted(38, 0, 0, 0), tr("Paste Link"), themedFont(13, QFont::Medium), ViewColours::primary(this));
        drawText(p, item.rect.adjusted(38 + QFontMetricsF(themedFont(13, QFont::Medium)).horizontalAdvance(tr("Paste Link")) + 10, 0, 0, 0),
                 QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText), themedFont(11), secondary);
        return;
    }
    default:
        break;
    }
    const Bookmark &link = m_links.at(item.link);
    switch (item.part) {
    case Part::card: paintCard(p, item, link, hovered); break;
    case Part::headline: paintHeadline(p, item, link, hovered); break;
    case Part::tile: paintTile(p, item, link, hovered); break;
    case Part::row: paintRow(p, item, link, hovered); break;
    default: break;
    }
    if (hasFocus() && index == m_current) {
        QPen focus(ViewColours::accent(), 2);
        p.setPen(focus);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(item.rect.adjusted(1, 1, -1, -1), 8, 8);
    }
}

void LinkWall::paintIcon(QPainter &p, const QRectF &square, const Bookmark &link) const
{
    if (link.hasIcon) {
        if (const auto image = BookmarkPictures::shared().cached(true, link.id, const_cast<LinkWall *>(this), [this] { viewport()->update(); })) {
            QPainterPath clip;
            clip.addRoundedRect(square, square.width() * 0.22, square.width() * 0.22);
            p.save();
            p.setClipPath(clip, Qt::IntersectClip);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            const QSizeF fitted = QSizeF(image->size()).scaled(square.size(), Qt::KeepAspectRatio);
            p.drawImage(QRectF(square.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), *image);
            p.restore();
            return;
        }
    }
    const double pad = square.width() * 0.08;
    p.drawPixmap(square.adjusted(pad, pad, -pad, -pad).toRect(),
                 Symbols::pixmap(QStringLiteral("globe"), int(square.width() - 2 * pad), ViewColours::secondary(this), devicePixelRatioF()));
}

void LinkWall::paintPicture(QPainter &p, const QRectF &area, const Bookmark &link) const
{
    if (link.hasPicture) {
        if (const auto image = BookmarkPictures::shared().cached(false, link.id, const_cast<LinkWall *>(this), [this] { viewport()->update(); })) {
            p.save();
            p.setClipRect(area, Qt::IntersectClip);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            const QSizeF filled = QSizeF(image->size()).scaled(area.size(), Qt::KeepAspectRatioByExpanding);
            p.drawImage(QRectF(area.center() - QPointF(filled.width() / 2, filled.height() / 2), filled), *image);
            p.restore();
            return;
        }
    }
    p.fillRect(area, wellColour());
    if (link.read && link.unreachable) {
        // The page was never reached: the card offers to read it again.
        const QRectF button = tryAgainRect(area);
        const QPointF c = area.center();
        if (button.isEmpty()) {
            paintIcon(p, QRectF(c.x() - 12, c.y() - 12, 24, 24), link);
            return;
        }
        paintIcon(p, QRectF(c.x() - 15, button.top() - 40, 30, 30), link);
        p.setPen(Qt::NoPen);
        p.setBrush(ViewColours::withAlpha(ViewColours::accent(), 0.14));
        p.drawRoundedRect(button, button.height() / 2, button.height() / 2);
        drawText(p, button, tryAgainText(), themedFont(11, QFont::Medium), ViewColours::accent(), Qt::AlignCenter);
    } else if (link.read) {
        const QPointF c = area.center();
        paintIcon(p, QRectF(c.x() - 15, c.y() - 24, 30, 30), link);
        drawText(p, QRectF(area.left(), c.y() + 12, area.width(), 16), tr("No preview from this site"), themedFont(11),
                 ViewColours::secondary(this), Qt::AlignCenter);
    } else {
        // Not read yet: the loading shimmer sweeps across the well.
        m_paintedUnread = true;
        if (!isShimmering())
            return;
        const double width = std::max(60.0, 0.45 * area.width());
        const QRectF band(area.left() + (area.width() + width) * m_shimmerPhase - width, area.top(), width, area.height());
        QColor white(Qt::white);
        white.setAlphaF(Shimmer::bandAlpha(SystemLook::shared().isDark()));
        QColor clear = white;
        clear.setAlphaF(0);
        QLinearGradient light(band.topLeft(), band.topRight());
        light.setColorAt(0, clear);
        light.setColorAt(0.5, white);
        light.setColorAt(1, clear);
        p.fillRect(band.intersected(area), light);
    }
}

void LinkWall::paintStarAndMore(QPainter &p, const Item &item, const Bookmark &link, bool hovered, bool onPicture) const
{
    if (link.isFavourite || hovered) {
        const QRectF star = starRect(item);
        if (onPicture) {
            p.setPen(Qt::NoPen);
            p.setBrush(ViewColours::withAlpha(cardColour(), 0.85));
            p.drawEllipse(star);
        }
        const int size = onPicture ? 11 : 12;
        p.drawPixmap(QRectF(star.center() - QPointF(size / 2.0, size / 2.0), QSizeF(size, size)).toRect(),
                     Symbols::pixmap(link.isFavourite ? QStringLiteral("star.fill") : QStringLiteral("star"), size,
                                     link.isFavourite ? favouriteColour() : ViewColours::secondary(this), devicePixelRatioF()));
    }
    if (hovered) {
        const QRectF more = moreRect(item);
        p.setPen(Qt::NoPen);
        p.setBrush(ViewColours::withAlpha(cardColour(), 0.85));
        p.drawEllipse(more);
        p.drawPixmap(QRectF(more.center() - QPointF(5.5, 5.5), QSizeF(11, 11)).toRect(),
                     Symbols::pixmap(QStringLiteral("ellipsis"), 11, ViewColours::primary(this), devicePixelRatioF()));
    }
}

void LinkWall::paintCard(QPainter &p, const Item &item, const Bookmark &link, bool hovered) const
{
    const QRectF r = item.rect;
    const bool highlighted = m_ui.highlighted() == link.id;
    // Shadow, then the card.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, hovered ? 20 : 12));
    p.drawRoundedRect(r.translated(0, hovered ? 4 : 2).adjusted(1, 1, -1, 1), 14, 14);
    QPainterPath shape;
    shape.addRoundedRect(r, 14, 14);
    p.fillPath(shape, cardColour());
    p.save();
    p.setClipPath(shape);
    paintPicture(p, QRectF(r.left(), r.top(), r.width(), kCardPicture), link);
    p.restore();
    double y = r.top() + kCardPicture + 12;
    const double left = r.left() + 12;
    const double w = r.width() - 24;
    paintIcon(p, QRectF(left, y, 16, 16), link);
    drawText(p, QRectF(left + 22, y, w - 22, 16), siteText(link), themedFont(11), ViewColours::secondary(this),
             Qt::AlignLeft | Qt::AlignVCenter, Qt::ElideMiddle);
    y += 16 + 6;
    drawTwoLines(p, QRectF(left, y, w, 34), link.title(), themedFont(13, QFont::DemiBold), ViewColours::primary(this));
    y += 34;
    if (!chipsOf(link, m_ui.store()).isEmpty()) {
        y += 6;
        drawChips(p, QPointF(left, y), w, link, this, m_ui.store());
        y += 18;
    }
    if (!link.tags.isEmpty())
        drawText(p, QRectF(left, y + 6, w, 14), tagLine(link), themedFont(10.5), ViewColours::secondary(this));
    QPen border = highlighted ? QPen(ViewColours::accent(), 2)
                              : QPen(ViewColours::withAlpha(ViewColours::primary(this), hovered ? 0.16 : 0.09), 1);
    p.setPen(border);
    p.setBrush(Qt::NoBrush);
    const double inset = border.widthF() / 2;
    p.drawRoundedRect(r.adjusted(inset, inset, -inset, -inset), 14, 14);
    paintStarAndMore(p, item, link, hovered, true);
}

void LinkWall::paintHeadline(QPainter &p, const Item &item, const Bookmark &link, bool hovered) const
{
    const QRectF r = item.rect;
    if (m_ui.highlighted() == link.id || hovered) {
        p.setPen(Qt::NoPen);
        p.setBrush(m_ui.highlighted() == link.id ? ViewColours::withAlpha(ViewColours::accent(), 0.14)
                                                 : ViewColours::withAlpha(ViewColours::primary(this), 0.05));
        p.drawRoundedRect(r, 8, 8);
    }
    double x = r.left() + 10;
    paintIcon(p, QRectF(x, r.center().y() - 8, 16, 16), link);
    x += 26;
    const double right = r.right() - 10 - 2 * kButton - 12;
    const QString tags = tagLine(link);
    const double tagWidth = tags.isEmpty() ? 0 : std::min(200.0, QFontMetricsF(themedFont(10.5)).horizontalAdvance(tags));
    const QFont titleFont = themedFont(13, QFont::DemiBold);
    const double titleWidth = std::min(QFontMetricsF(titleFont).horizontalAdvance(link.title()), right - x - tagWidth - 20);
    drawText(p, QRectF(x, r.top(), titleWidth, r.height()), link.title(), titleFont, ViewColours::primary(this));
    x += titleWidth + 10;
    const QString site = siteBesideTitle(link);
    const QString savedOn = BookmarkQueries::savedText(link.saved, Clock::shared().now().toLocalTime());
    const QString detail = site.isEmpty() ? savedOn : tr("%1 · %2").arg(site, savedOn);
    drawText(p, QRectF(x, r.top(), std::max(0.0, right - x - tagWidth - 8), r.height()), detail, themedFont(12),
             ViewColours::secondary(this), Qt::AlignLeft | Qt::AlignVCenter, Qt::ElideMiddle);
    if (!tags.isEmpty())
        drawText(p, QRectF(right - tagWidth, r.top(), tagWidth, r.height()), tags, themedFont(10.5), ViewColours::secondary(this));
    paintStarAndMore(p, item, link, hovered, false);
}

void LinkWall::paintTile(QPainter &p, const Item &item, const Bookmark &link, bool hovered) const
{
    const QRectF r = item.rect;
    const double titleHeight = QFontMetricsF(themedFont(12, QFont::DemiBold)).height();
    const QRectF picture(r.left(), r.top(), r.width(), r.height() - textHeight(link, r.width()));
    QPainterPath shape;
    shape.addRoundedRect(picture, 12, 12);
    p.save();
    p.setClipPath(shape);
    paintPicture(p, picture, link);
    p.restore();
    const bool highlighted = m_ui.highlighted() == link.id;
    p.setPen(highlighted ? QPen(ViewColours::accent(), 2)
                         : QPen(ViewColours::withAlpha(ViewColours::primary(this), hovered ? 0.18 : 0.08), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(picture.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    double y = picture.bottom() + 7;
    paintIcon(p, QRectF(r.left() + 2, y + 1, 14, 14), link);
    drawTwoLines(p, QRectF(r.left() + 22, y, r.width() - 24, titleHeight * 2), link.title(), themedFont(12, QFont::DemiBold),
                 ViewColours::primary(this));
    if (!link.tags.isEmpty())
        drawText(p, QRectF(r.left() + 2, r.bottom() - 14, r.width() - 4, 14), tagLine(link), themedFont(10.5), ViewColours::secondary(this));
    paintStarAndMore(p, item, link, hovered, true);
}

void LinkWall::paintRow(QPainter &p, const Item &item, const Bookmark &link, bool hovered) const
{
    const QRectF r = item.rect;
    const bool highlighted = m_ui.highlighted() == link.id;
    if (highlighted || hovered) {
        p.setPen(Qt::NoPen);
        p.setBrush(highlighted ? ViewColours::withAlpha(ViewColours::accent(), 0.14)
                               : ViewColours::withAlpha(ViewColours::primary(this), 0.05));
        p.drawRoundedRect(r, 8, 8);
    }
    const QRectF inner = r.adjusted(8, 6, -8, -6);
    const double right = inner.right();
    const double titleRight = right - 28 - 12 - 96 - 12 - 240 - 12;
    paintIcon(p, QRectF(inner.left(), inner.center().y() - 10, 20, 20), link);
    const double x = inner.left() + 30;
    const QFont titleFont = themedFont(13, QFont::Medium);
    double titleWidth = std::min(QFontMetricsF(titleFont).horizontalAdvance(link.title()), titleRight - x - (link.isFavourite ? 16 : 0));
    const QString site = siteBesideTitle(link);
    // Without a second line the title sits in the row's middle.
    const double titleTop = site.isEmpty() ? inner.center().y() - 8.5 : inner.top();
    drawText(p, QRectF(x, titleTop, titleWidth, 17), link.title(), titleFont, ViewColours::primary(this));
    if (link.isFavourite)
        p.drawPixmap(QRectF(x + titleWidth + 5, titleTop + 3, 10, 10).toRect(),
                     Symbols::pixmap(QStringLiteral("star.fill"), 10, favouriteColour(), devicePixelRatioF()));
    if (!site.isEmpty())
        drawText(p, QRectF(x, inner.top() + 18, titleRight - x, 14), site, themedFont(11), ViewColours::secondary(this));
    drawChips(p, QPointF(right - 28 - 12 - 96 - 12 - 240, inner.center().y() - 9), 240, link, this, m_ui.store());
    QFont saved = themedFont(12);
    drawText(p, QRectF(right - 28 - 12 - 96, inner.top(), 96, inner.height()),
             BookmarkQueries::savedText(link.saved, Clock::shared().now().toLocalTime()), saved, ViewColours::secondary(this));
    if (hovered) {
        const QRectF more = moreRect(item);
        p.setPen(Qt::NoPen);
        p.setBrush(ViewColours::withAlpha(ViewColours::primary(this), 0.08));
        p.drawEllipse(more);
        p.drawPixmap(QRectF(more.center() - QPointF(5.5, 5.5), QSizeF(11, 11)).toRect(),
                     Symbols::pixmap(QStringLiteral("ellipsis"), 11, ViewColours::primary(this), devicePixelRatioF()));
    }
}

void LinkWall::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void LinkWall::scrollContentsBy(int, int)
{
    viewport()->update();
}

void LinkWall::setHovered(int index)
{
    if (index == m_hovered)
        return;
    const auto before = hoveredLink();
    m_hovered = index;
    viewport()->update();
    if (before != hoveredLink())
        Q_EMIT hoveredLinkChanged();
}

void LinkWall::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressed >= 0 && (event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        const int index = m_pressed;
        m_pressed = -1;
        if (m_items.at(index).link >= 0) {
            const Bookmark &link = m_links.at(m_items.at(index).link);
            auto *drag = new QDrag(this);
            auto *data = new QMimeData;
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
    m_pressed = event->button() == Qt::LeftButton ? itemAt(event->position()) : -1;
    m_pressPos = event->position().toPoint();
    if (m_pressed >= 0)
        m_current = m_pressed;
}

void LinkWall::mouseReleaseEvent(QMouseEvent *event)
{
    const int index = m_pressed;
    m_pressed = -1;
    if (index < 0 || event->button() != Qt::LeftButton || itemAt(event->position()) != index)
        return;
    const Item &item = m_items.at(index);
    const QPointF point = toContent(event->position());
    if (item.link >= 0) {
        // A copy: acting on the link makes the page hand this wall a new list.
        const Bookmark link = m_links.at(item.link);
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
    menu->popup(globalPos);
}

void LinkWall::contextMenuEvent(QContextMenuEvent *event)
{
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
    auto step = [&](int by) {
        int i = m_current;
        do {
            i = std::clamp(i + by, 0, int(m_items.size()) - 1);
        } while (i > 0 && i < m_items.size() - 1 && (m_items.at(i).part == Part::heading || m_items.at(i).part == Part::columns));
        m_current = i;
        const QRectF r = m_items.at(i).rect;
        const int top = verticalScrollBar()->value();
        if (r.top() < top)
            verticalScrollBar()->setValue(int(r.top()));
        else if (r.bottom() > top + viewport()->height())
            verticalScrollBar()->setValue(int(r.bottom()) - viewport()->height());
        viewport()->update();
        if (QAccessible::isActive()) {
            QAccessibleEvent focus(this, QAccessible::Focus);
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
                tip = m_links.at(item.link).isFavourite ? tr("Remove from Favourites") : tr("Add to Favourites");
            QToolTip::showText(help->globalPos(), tip, this);
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}
