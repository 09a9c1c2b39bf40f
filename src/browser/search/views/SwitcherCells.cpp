/*
 * Draws the quick switcher's results and filter chips by hand with QPainter, since one cell class
 * serves rows, cards and tiles and picks its size and painting by style. Slow facts arrive late:
 * showing a card starts an item count and showing a video tile starts a length read on a worker
 * pool, and each result is queued back to the main thread, stored in the cell and followed by a
 * repaint and a signal. Thumbnails follow a similar loop through the shared loader, with the paint
 * itself making the request. Cell state is touched on the main thread only, and guard flags keep
 * repeated showings from starting the same work twice.
 */
#include "browser/search/views/SwitcherCells.h"

#include "browser/preview/MediaBackend.h"
#include "browser/preview/MediaFacts.h"
#include "browser/panes/SavedLayouts.h"
#include "browser/panes/views/LayoutPicker.h"
#include "browser/views/ListRows.h"
#include "browser/preview/ThumbnailLoader.h"
#include "browser/views/WindowShowing.h"
#include "browser/views/ViewLook.h"
#include "platform/Symbols.h"
#include "platform/WorkerPools.h"
#include "settings/FolderIcon.h"
#include "settings/SystemFolderIcon.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTextLayout>
#include <QtConcurrent>

#include <cmath>

namespace {

// Points: row, card and tile sizes, the icon column and the tiles' picture well.
constexpr int kSwitcherRowHeight = 46;
constexpr int kRecentRowHeight = 32;
constexpr int kCardHeight = 56;
// The picture well plus the space for two text lines. With the half point inset, the well spans
// 4.5 to 108.5, the title 113.5 to 131.5 and the detail 131.5 to 147.5, which stays inside the 150
// points. The offsets in paintTile depend on this sum, so change them together.
constexpr int kTileHeight = 104 + 46;
constexpr int kSwitcherCellsWellHeight = 104;
constexpr int kIconColumn = 26;
// The thumbnail asked for, one size for every showing so the cache entry is shared.
constexpr QSize kThumbnailSize(220, 130);

QColor switcherCellsWithAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

// Fill and border shared by rows and cards. The two plain colours apply while the cell is not
// highlighted; rows leave them transparent, so an idle row shows no box at all, while cards pass a
// faint tint.
void drawHighlight(QPainter &painter, const QRectF &rect, qreal radius, bool highlighted, const ViewLook &look,
                   const QColor &plainFill = Qt::transparent, const QColor &plainBorder = Qt::transparent)
{
    NameText::fillRounded(painter, rect, radius, highlighted ? switcherCellsWithAlpha(look.accent, 0.20) : plainFill);
    NameText::strokeRoundedInside(painter, rect, radius, 1, highlighted ? switcherCellsWithAlpha(look.accent, 0.55) : plainBorder);
}

void drawFolder(QPainter &painter, const QPointF &topLeft, double width, quint32 colour, const ViewLook &look)
{
    FolderIcon icon;
    icon.width = width;
    // Zero means that no colour was chosen, so the icon keeps its default palette.
    if (colour != 0)
        icon.palette = FolderPalette::fromBase(colour);
    icon.flat = look.palette.flatFolders;
    icon.devicePixelRatio = look.devicePixelRatio;
    icon.paint(&painter, topLeft);
}

// The snippet with every occurrence of the typed words in bold and the primary colour.
void drawEmphasised(QPainter &painter, const QRectF &rect, const QString &text, const QString &query, const QFont &font,
                    const QColor &plain, const QColor &strong)
{
    // The text is cut to width before the words are searched, so the offsets found belong to the
    // very string that is laid out. Searching the full snippet instead would give ranges that can
    // run past the cut. A word lost to the ellipsis is simply not emphasised.
    const QString elided = QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width());
    QTextLayout layout(elided, font);
    QList<QTextLayout::FormatRange> ranges;
    for (const auto &[start, length] : ComputerSearch::occurrences(elided, query)) {
        QTextCharFormat format;
        format.setFontWeight(QFont::Bold);
        format.setForeground(strong);
        ranges.append({int(start), int(length), format});
    }
    layout.setFormats(ranges);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Bold letters are wider than the plain metrics used for eliding, so the line gets twice the
    // width. At the exact width the text could wrap, and since a single line is created, the
    // wrapped words would vanish.
    if (line.isValid())
        line.setLineWidth(rect.width() * 2);
    layout.endLayout();
    painter.setPen(plain);
    layout.draw(&painter, QPointF(rect.left(), rect.top() + (rect.height() - QFontMetricsF(font).height()) / 2));
}

void drawText(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font, const QColor &colour,
              Qt::TextElideMode elide, int align = Qt::AlignLeft | Qt::AlignVCenter)
{
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(rect, align, QFontMetricsF(font).elidedText(text, elide, rect.width()));
}

// Symbol names for the kinds without a picture of their own. Pages carry their symbol in the item,
// and folders, places, workspaces, files and layouts are drawn another way, so they never reach
// the empty default from paintRow.
QString rowSymbol(QuickSwitchItem::Kind kind)
{
    using K = QuickSwitchItem::Kind;
    switch (kind) {
    case K::searchInside: return QStringLiteral("doc.text.magnifyingglass");
    case K::recent: return QStringLiteral("clock");
    case K::link: return QStringLiteral("bookmark");
    default: return {};
    }
}

} // namespace

SwitcherCell::SwitcherCell(const QuickSwitchItem &item, QuickSwitchSection::Style style, const QString &query, QWidget *parent)
    : QAbstractButton(parent), m_item(item), m_style(style), m_query(query)
{
    setObjectName(item.id());
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QuickSwitch::accessibilityLabel(item));
    setCheckable(false);
    // The loader is shared and reports each finished path to every listener, so the tile compares
    // the path and repaints for its own alone. Passing the cell as context ends the connection
    // when the cell is destroyed.
    if (style == QuickSwitchSection::Style::tiles && item.kind == QuickSwitchItem::Kind::file)
        connect(&ThumbnailLoader::shared(), &ThumbnailLoader::ready, this, [this](const QString &path) {
            if (path == m_item.path)
                update();
        });
    // Off screen the tile lets its thumbnail go; on screen again it asks for it.
    WindowShowing::follow(this, [this](bool showing) {
        if (!showing)
            ThumbnailLoader::shared().keepOnly(this, {});
        // The request is made in paintTile, so this repaint is what fetches the thumbnail again
        // after the window returns.
        update();
    });
}

SwitcherCell::~SwitcherCell()
{
    // paintTile passes this cell to the shared loader as the owner of its request, and the loader
    // outlives the cell, so the claim must end here.
    ThumbnailLoader::shared().release(this);
}

void SwitcherCell::setHighlighted(bool highlighted)
{
    // An unchanged state costs neither a repaint nor an accessibility update, so callers may set
    // the highlight on every cell freely.
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    setAccessibleDescription(highlighted ? tr("Selected") : QString());
    update();
}

// The detail stands alone until a count is known, and also when the folder could not be read. With
// a detail of "Documents" and a count of 3 the result is "Documents · 3 items"; a count of 1 takes
// the singular text.
QString SwitcherCell::detailLine() const
{
    if (!m_count)
        return m_item.detail;
    const QString items = *m_count == 1 ? tr("%n item", nullptr, *m_count) : tr("%n items", nullptr, *m_count);
    return m_item.detail + QStringLiteral(" · ") + items;
}

QSize SwitcherCell::sizeHint() const
{
    switch (m_style) {
    case QuickSwitchSection::Style::rows:
        return {200, m_item.kind == QuickSwitchItem::Kind::recent ? kRecentRowHeight : kSwitcherRowHeight};
    case QuickSwitchSection::Style::cards: return {160, kCardHeight};
    case QuickSwitchSection::Style::tiles: return {120, kTileHeight};
    }
    return {200, kSwitcherRowHeight};
}

QString SwitcherCell::lengthText(double seconds)
{
    // Rounding comes before the choice of format, so the parts always carry over correctly: 59.6
    // becomes 60 and gives "1:00", and 3599.5 becomes 3600 and gives "1:00:00". Minutes are padded
    // only after an hour, so 65 gives "1:05" and 3725 gives "1:02:05".
    const qint64 s = qint64(std::round(seconds));
    if (s < 3600)
        return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2:%3").arg(s / 3600).arg((s / 60) % 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
}

// Runs on a worker thread, so it must not touch any cell. A missing or unreadable folder gives no
// value, which is distinct from 0 for an empty one.
std::optional<int> SwitcherCell::itemCount(const QString &folder)
{
    QDir dir(folder);
    if (!dir.exists() || !dir.isReadable())
        return std::nullopt;
    // Hidden entries are left out because the filter lacks QDir::Hidden. The System flag adds
    // entries such as broken links and, on Unix, sockets and pipes.
    return int(dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size());
}

// Counting and timing wait for the first showing, so cells that never appear cost no disk work. A
// show event can come many times; the guards in startCount and startLength make the repeats
// harmless.
void SwitcherCell::showEvent(QShowEvent *event)
{
    QAbstractButton::showEvent(event);
    if (m_style == QuickSwitchSection::Style::cards)
        startCount();
    if (m_style == QuickSwitchSection::Style::tiles)
        startLength();
}

void SwitcherCell::startLength()
{
    // Leaves when a read is under way, when the length is already known, or when the item is not a
    // video file.
    if (m_timing || m_length || m_item.kind != QuickSwitchItem::Kind::file || m_item.category != FileCategory::videos)
        return;
    m_timing = true;
    MediaBackend::choose(); // on the main thread, before the worker opens the file
    // The cell may be destroyed while the worker runs, so the job carries a guarded pointer and
    // its own copy of the path. The worker itself never looks through the pointer.
    const QPointer<SwitcherCell> self(this);
    const QString path = m_item.path;
    WorkerPools::start(WorkerPools::Pool::Search, path, [self, path] {
        const std::optional<double> seconds = MediaFacts::read(path).seconds;
        // The result is posted to the application object because the cell may be gone by now. The
        // check of the pointer and the use of the cell then both happen on the main thread, where
        // widgets are destroyed, so the cell cannot disappear between them.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, seconds] {
            if (!self)
                return;
            // Cleared before the failure check, so a file that could not be read is tried again at
            // the next showing. Left set, it would block every later attempt.
            self->m_timing = false;
            // A file whose length cannot be read keeps the play symbol alone.
            if (!seconds)
                return;
            self->m_length = lengthText(*seconds);
            self->update();
            Q_EMIT self->lengthChanged();
        }, Qt::QueuedConnection);
    });
}

void SwitcherCell::startCount()
{
    using K = QuickSwitchItem::Kind;
    // Only folders and places are counted. A known count is kept for the life of the cell and not
    // refreshed, while a failed one leaves the value empty and so is tried again when the card is
    // next shown.
    if (m_counting || m_count || (m_item.kind != K::folder && m_item.kind != K::place))
        return;
    m_counting = true;
    const QPointer<SwitcherCell> self(this);
    const QString folder = m_item.path;
    // Same hand-over as in startLength: the folder is read on the worker, and the cell is checked
    // and changed on the main thread.
    WorkerPools::start(WorkerPools::Pool::Search, folder, [self, folder] {
        const std::optional<int> count = itemCount(folder);
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, count] {
            if (!self)
                return;
            self->m_counting = false;
            self->m_count = count;
            self->update();
            // Sent even when the folder could not be read, unlike lengthChanged, so a listener
            // must allow for a detail line without a count.
            Q_EMIT self->countChanged();
        }, Qt::QueuedConnection);
    });
}

void SwitcherCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (m_style) {
    case QuickSwitchSection::Style::rows: paintRow(painter); break;
    case QuickSwitchSection::Style::cards: paintCard(painter); break;
    case QuickSwitchSection::Style::tiles: paintTile(painter); break;
    }
}

void SwitcherCell::paintRow(QPainter &painter)
{
    using K = QuickSwitchItem::Kind;
    const ViewLook look = ViewLook::current(this);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    drawHighlight(painter, box, 7, m_highlighted, look);
    const QRectF inner = box.adjusted(10, 6, -10, -6);
    const QRectF iconBox(inner.left(), inner.top(), kIconColumn, inner.height());
    const double dpr = devicePixelRatioF();
    if (m_item.kind == K::folder || m_item.kind == K::place || m_item.kind == K::workspace) {
        const double width = m_item.kind == K::workspace ? 20 : 18;
        // The drawing starts at a top left corner, so the icon is moved from the centre by half
        // its width and by 0.44 of its width upwards: 9 and 7.92 points for a width of 18.
        drawFolder(painter, iconBox.center() - QPointF(width / 2, width * 0.44), width, m_item.colour, look);
    } else if (m_item.kind == K::file) {
        // The icon is looked up by the title, not by the full path.
        const QIcon icon = SystemFolderIcon::fileIconForName(m_item.title);
        icon.paint(&painter, QRectF(iconBox.center() - QPointF(11, 11), QSizeF(22, 22)).toRect());
    } else if (m_item.kind == K::layout) {
        // The saved layout's own arrangement; side by side once it is gone.
        PaneArrangement arrangement = PaneArrangement::sideBySide;
        for (const SavedLayout &layout : SavedLayouts::shared().all())
            if (layout.id == m_item.layout) {
                arrangement = layout.arrangement;
                break;
            }
        const QPixmap picture = ArrangementIcon::outline(arrangement, 22, 15, look.secondary, dpr);
        painter.drawPixmap(QRectF(iconBox.center() - QPointF(11, 7.5), QSizeF(22, 15)), picture, QRectF(picture.rect()));
    } else {
        const int side = m_item.kind == K::searchInside ? 16 : 14;
        const QColor tint = m_item.kind == K::searchInside ? look.primary : look.secondary;
        const QString name = m_item.kind == K::page ? m_item.symbol : rowSymbol(m_item.kind);
        const QPixmap symbol = Symbols::pixmap(name, side, tint, dpr);
        painter.drawPixmap(QRectF(iconBox.center() - QPointF(side / 2.0, side / 2.0), QSizeF(side, side)), symbol,
                           QRectF(symbol.rect()));
    }
    // The right edge still free for text. The key badge, then the date, each take their width and
    // a gap of 8 from it, so their order here is their order on screen. A key 14 points wide makes
    // a badge of 26 and moves the edge left by 34.
    qreal right = inner.right();
    if (m_item.key) {
        const QFont font = ViewLook::font(11, QFont::Medium);
        const qreal width = QFontMetricsF(font).horizontalAdvance(*m_item.key) + 12;
        const QRectF badge(right - width, inner.center().y() - 9, width, 18);
        NameText::fillRounded(painter, badge, 5, switcherCellsWithAlpha(look.primary, 0.08));
        drawText(painter, badge, *m_item.key, font, look.primary, Qt::ElideNone, Qt::AlignCenter);
        right = badge.left() - 8;
    }
    if (m_item.changed) {
        const QFont font = ViewLook::font(11.5);
        const QString date = ListRows::listDateText(m_item.changed);
        const qreal width = QFontMetricsF(font).horizontalAdvance(date);
        drawText(painter, QRectF(right - width, inner.top(), width, inner.height()), date, font, look.tertiary, Qt::ElideNone);
        right -= width + 8;
    }
    const qreal left = iconBox.right() + 10;
    // Recent rows are too low for two lines, so title and detail share one. The detail is measured
    // first and drawn whole at the right; the title gets what remains and is the one shortened.
    if (m_item.kind == K::recent) {
        const QFont detailFont = ViewLook::font(11.5);
        const qreal detailWidth = QFontMetricsF(detailFont).horizontalAdvance(m_item.detail);
        drawText(painter, QRectF(right - detailWidth, inner.top(), detailWidth, inner.height()), m_item.detail, detailFont,
                 look.tertiary, Qt::ElideNone);
        drawText(painter, QRectF(left, inner.top(), right - detailWidth - 8 - left, inner.height()), m_item.title,
                 ViewLook::font(13), look.primary, Qt::ElideRight);
        return;
    }
    // Two lines of equal height split the inner box. A row of 46 points leaves 33 after the
    // insets, so each line gets 16.5.
    const QRectF titleBox(left, inner.top(), right - left, inner.height() / 2);
    const QRectF secondBox(left, inner.center().y(), right - left, inner.height() / 2);
    drawText(painter, titleBox, m_item.title, ViewLook::font(13, QFont::DemiBold), look.primary, Qt::ElideMiddle);
    if (m_item.snippet)
        drawEmphasised(painter, secondBox, *m_item.snippet, m_query, ViewLook::font(11.5), look.secondary, look.primary);
    else
        drawText(painter, secondBox, m_item.detail, ViewLook::font(11.5), look.secondary, Qt::ElideMiddle);
}

void SwitcherCell::paintCard(QPainter &painter)
{
    const ViewLook look = ViewLook::current(this);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    drawHighlight(painter, box, 8, m_highlighted, look, switcherCellsWithAlpha(look.primary, 0.04), switcherCellsWithAlpha(look.primary, 0.08));
    const QRectF inner = box.adjusted(12, 10, -12, -10);
    drawFolder(painter, QPointF(inner.left(), inner.center().y() - 24 * 0.44), 24, m_item.colour, look);
    const qreal left = inner.left() + 24 + 10;
    const QRectF titleBox(left, inner.top(), inner.right() - left, inner.height() / 2);
    const QRectF detailBox(left, inner.center().y(), inner.right() - left, inner.height() / 2);
    drawText(painter, titleBox, m_item.title, ViewLook::font(13, QFont::DemiBold), look.primary, Qt::ElideMiddle);
    // Uses detailLine rather than the bare detail, so the item count appears with the repaint that
    // follows startCount.
    drawText(painter, detailBox, detailLine(), ViewLook::font(11.5), look.secondary, Qt::ElideMiddle);
}

void SwitcherCell::paintTile(QPainter &painter)
{
    const ViewLook look = ViewLook::current(this);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_highlighted)
        NameText::fillRounded(painter, box, 10, switcherCellsWithAlpha(look.accent, 0.14));
    const QRectF well(box.left() + 4, box.top() + 4, box.width() - 8, kSwitcherCellsWellHeight);
    QPainterPath clip;
    clip.addRoundedRect(well, 8, 8);
    painter.save();
    // The clip gives the picture and the badge the well's rounded corners and cuts off whatever
    // part of the picture spills over.
    painter.setClipPath(clip);
    painter.fillRect(well, switcherCellsWithAlpha(look.primary, 0.06));
    std::optional<QImage> picture;
    // The request is made only while the tile can be seen. Without this test a paint off screen
    // would claim again the thumbnail that the showing callback has just let go.
    if (m_item.kind == QuickSwitchItem::Kind::file && isVisible() && WindowShowing::of(this)) {
        ThumbnailLoader::shared().keepOnly(this, {m_item.path});
        const qint64 mtime = m_item.changed ? m_item.changed->toSecsSinceEpoch() : 0;
        // Asked for in device pixels: at a ratio of 2 the size is 440 by 260. Until a picture is
        // there the branch below draws the file icon, and the loader's ready signal brings the
        // next paint.
        picture = ThumbnailLoader::shared().thumbnail(m_item.path, mtime, kThumbnailSize * devicePixelRatioF());
    }
    if (picture && !picture->isNull()) {
        // Scaled to cover the well, not to fit in it. In a tile 120 wide the well is 111 by 104,
        // so a picture of 400 by 200 becomes 208 by 104 and loses equal strips at both sides.
        const QSizeF scaled = QSizeF(picture->size()).scaled(well.size(), Qt::KeepAspectRatioByExpanding);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(well.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled), *picture);
    } else if (m_item.kind == QuickSwitchItem::Kind::file) {
        const QRectF fitted = well.adjusted(22, 22, -22, -22);
        const qreal side = std::min(fitted.width(), fitted.height());
        SystemFolderIcon::fileIconForName(m_item.title)
            .paint(&painter, QRectF(fitted.center() - QPointF(side / 2, side / 2), QSizeF(side, side)).toRect());
    }
    if (m_item.category == FileCategory::videos) {
        // The play symbol, then the running time once it is known, on a dark capsule.
        const QFont badgeFont = ViewLook::font(10.5, QFont::DemiBold);
        // The 3 points of gap count only when there is text, so the capsule is 20 wide with the
        // symbol alone and 45 with a time 22 points wide.
        const qreal textWidth = m_length ? 3 + QFontMetricsF(badgeFont).horizontalAdvance(*m_length) : 0;
        const QRectF badge(well.left() + 6, well.bottom() - 6 - 18, 6 + 8 + textWidth + 6, 18);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 153));
        painter.drawRoundedRect(badge, 9, 9);
        const QPixmap play = Symbols::pixmap(QStringLiteral("play.fill"), 8, Qt::white, devicePixelRatioF());
        painter.drawPixmap(QRectF(badge.left() + 6, badge.center().y() - 4, 8, 8), play, QRectF(play.rect()));
        if (m_length) {
            painter.setFont(badgeFont);
            painter.setPen(Qt::white);
            painter.drawText(QRectF(badge.left() + 6 + 8 + 3, badge.top(), textWidth, badge.height()),
                             Qt::AlignLeft | Qt::AlignVCenter, *m_length);
        }
    }
    // Ends the clip before the border is drawn. The text below also lies outside the well and
    // would be cut away entirely if the clip still held.
    painter.restore();
    NameText::strokeRoundedInside(painter, well, 8, m_highlighted ? 2.5 : 1,
                                  m_highlighted ? look.accent : switcherCellsWithAlpha(look.primary, 0.08));
    const QRectF titleBox(box.left() + 4, well.bottom() + 5, box.width() - 8, 18);
    const QRectF detailBox(box.left() + 4, titleBox.bottom(), box.width() - 8, 16);
    drawText(painter, titleBox, m_item.title, ViewLook::font(12, QFont::DemiBold), look.primary, Qt::ElideMiddle);
    // Shortened from the left, so the end of the detail stays readable.
    drawText(painter, detailBox, m_item.detail, ViewLook::font(11), look.secondary, Qt::ElideLeft);
}

SwitcherChip::SwitcherChip(QuickSwitchItem::Chip chip, QWidget *parent) : QAbstractButton(parent), m_chip(chip)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setText(QuickSwitch::title(chip));
    // Starts without a count, so a new chip is dimmed and shows its title alone until setState is
    // called with real values.
    setState(false, 0);
}

// No count and a count of 0 differ: the first shows no number, the second shows "0". Both dim an
// unselected chip.
void SwitcherChip::setState(bool selected, std::optional<int> count)
{
    m_selected = selected;
    m_count = count;
    setAccessibleName(count ? tr("%1, %2").arg(QuickSwitch::title(m_chip)).arg(*count) : QuickSwitch::title(m_chip));
    setAccessibleDescription(selected ? tr("Selected") : QString());
    // The count is part of sizeHint, so the layout must be told to measure the chip again; a
    // repaint alone would leave the old width.
    updateGeometry();
    update();
}

QSize SwitcherChip::sizeHint() const
{
    // Measured in the bolder, selected weight even while unselected, so selecting a chip does not
    // change its width and push its neighbours along.
    const QFont titleFont = ViewLook::font(12.5, QFont::DemiBold);
    const QFont countFont = ViewLook::font(11.5);
    // The 20 points are the side margins of 10 each. With a title 40 wide, a count 15 wide and a
    // dot, the width is 20 + 40 + 21 + 13 = 94. The steps of x in paintEvent use the same gaps, so
    // both must change together.
    qreal width = 20 + QFontMetricsF(titleFont).horizontalAdvance(text());
    if (m_count)
        width += 6 + QFontMetricsF(countFont).horizontalAdvance(QLocale().toString(*m_count));
    if (QuickSwitch::dotColour(m_chip))
        width += 7 + 6;
    return {int(std::ceil(width)), 26};
}

void SwitcherChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ViewLook look = ViewLook::current(this);
    // Set before anything is drawn, so it fades the fill, dot, title and count alike. A selected
    // chip keeps full strength even with nothing to show.
    if (m_count.value_or(0) == 0 && !m_selected)
        painter.setOpacity(0.55);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = box.height() / 2;
    NameText::fillRounded(painter, box, radius, m_selected ? switcherCellsWithAlpha(look.accent, 0.18) : switcherCellsWithAlpha(look.primary, 0.06));
    if (m_selected)
        NameText::strokeRoundedInside(painter, box, radius, 1, switcherCellsWithAlpha(look.accent, 0.60));
    qreal x = box.left() + 10;
    if (const std::optional<QColor> dot = QuickSwitch::dotColour(m_chip)) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(*dot);
        painter.drawEllipse(QRectF(x, box.center().y() - 3.5, 7, 7));
        x += 7 + 6;
    }
    const QFont titleFont = ViewLook::font(12.5, m_selected ? QFont::DemiBold : QFont::Medium);
    const qreal titleWidth = QFontMetricsF(titleFont).horizontalAdvance(text());
    drawText(painter, QRectF(x, box.top(), titleWidth + 1, box.height()), text(), titleFont, look.primary, Qt::ElideNone);
    if (!m_count)
        return;
    x += titleWidth + 6;
    const QString count = QLocale().toString(*m_count);
    drawText(painter, QRectF(x, box.top(), box.right() - x, box.height()), count, ViewLook::font(11.5),
             m_selected ? look.accent : look.tertiary, Qt::ElideNone);
}
