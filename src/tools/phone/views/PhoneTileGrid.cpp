/*
 * Shows a phone's pictures as square tiles grouped under day headers, replacing the list view's
 * own layout, hit testing and painting with geometry of its own. setDays hands over the day spans
 * and relayout turns them into m_placed, which runs parallel to m_days and is what painting,
 * scrolling, selection and mouse handling read. Content coordinates start at the top of the whole
 * grid; viewport coordinates are those less verticalOffset. Pictures are requested through the
 * picture callback while painting, then kept in m_scaled at tile size. Clicks, looks and drags
 * leave through callbacks, so the mouse handlers change no picks themselves.
 */
#include "tools/phone/views/PhoneTileGrid.h"

#include "browser/sidebar/SidebarPhones.h"
#include "browser/views/ListRows.h"
#include "platform/Counts.h"
#include "platform/Symbols.h"
#include "settings/ThemePalette.h"
#include "settings/ThemeTypeface.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

// Left margin of the tiles, and the space above the first day and below the last. gridLayout takes
// 40 off the width for this margin on both sides, so the two numbers belong together.
constexpr int kPadding = 20;
constexpr int kGap = 6;
constexpr int kDayGap = 18;
constexpr int kHeaderHeight = 24;
constexpr int kHeaderGap = 8;

// The lookup context is IPhoneView, so these words are found among that view's translations and
// not under this class's name.
QString gridText(const char *text)
{
    return QCoreApplication::translate("IPhoneView", text);
}

}

// What is the same for all tiles of one paint: fonts, metrics, colours and symbols. tileLook fills
// it once and paintTile gets it by reference, so none of it is looked up again per tile.
struct PhoneTileGrid::TileLook {
    QColor primary;
    QColor accent;
    QColor well;
    QPixmap photo, film; // the placeholders
    QFont lengthFont, onComputerFont;
    QFontMetrics lengthMetrics{QFont()}, onComputerMetrics{QFont()};
    QPixmap play, check;
    QString onComputer;
};

// ---- model

void PhoneTileModel::setItems(std::shared_ptr<const PhoneLibrary::Index> index, QList<int> rows, int count, QSet<QString> onComputer)
{
    // The members are swapped inside one reset, so attached views never see new rows with the old
    // index. The rows are positions in the index and must be ascending, since rowOf searches them
    // by halves.
    beginResetModel();
    m_index = std::move(index);
    m_rowsOf = std::move(rows);
    // Just the first count rows are shown. The clamp keeps size() within the list: a count of 500
    // with 300 rows gives 300, a negative one gives 0.
    m_count = std::clamp(count, 0, int(m_rowsOf.size()));
    m_onComputer = std::move(onComputer);
    endResetModel();
}

int PhoneTileModel::rowOf(const QString &id) const
{
    // From id to index position, then a binary search of the shown rows. With rows 2, 5, 9 and a
    // count of 2, position 5 gives row 1, while position 9 gives -1 because it lies past the
    // count. An unknown id has position -1 and is refused by the test below.
    const int position = m_index->position.value(id, -1);
    const auto end = m_rowsOf.cbegin() + m_count;
    const auto found = std::lower_bound(m_rowsOf.cbegin(), end, position);
    return position >= 0 && found != end && *found == position ? int(found - m_rowsOf.cbegin()) : -1;
}

int PhoneTileModel::rowCount(const QModelIndex &parent) const
{
    // The model is a flat list: a valid parent is a tile, and tiles have no children.
    return parent.isValid() ? 0 : size();
}

QVariant PhoneTileModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= size())
        return {};
    const PhoneItem &item = this->item(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return item.name;
    case Qt::AccessibleTextRole:
        return QString(item.name + QStringLiteral(", ") + ListRows::listDateText(item.date));
    case Qt::ToolTipRole:
        return QString(item.name + QStringLiteral(" \u00b7 ") + ListRows::listDateText(item.date));
    case kIdRole:
        return item.id;
    default:
        return {};
    }
}

Qt::ItemFlags PhoneTileModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

QStringList PhoneTileModel::mimeTypes() const
{
    return {QLatin1String(SidebarPhones::kItemsMime)};
}

QMimeData *PhoneTileModel::mimeData(const QModelIndexList &indexes) const
{
    QList<int> rows;
    for (const QModelIndex &index : indexes)
        if (index.isValid() && index.row() < size())
            rows << index.row();
    // Sorted and stripped of repeats, so the ids go out in grid order whatever order the tiles
    // were picked in: rows 7, 3, 7 become 3, 7.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QStringList ids;
    for (int row : std::as_const(rows))
        ids << item(row).id;
    // Null means there is nothing to drag, either for want of valid rows or of a dragData
    // callback; startDrag then gives up before making a drag.
    return ids.isEmpty() || !dragData ? nullptr : dragData(ids);
}

// ---- view

PhoneTileGrid::Geometry PhoneTileGrid::gridLayout(int width)
{
    // As many columns of at least 120 as fit, then widened to fill the row. A width of 800 leaves
    // 744 usable; (744 + 6) / 126 gives 5 columns, and (744 - 4 * 6) / 5 gives a side of 144. The
    // added gap is there because n columns have only n - 1 gaps. The floor of 120 keeps one column
    // in a very narrow view.
    int usable = std::max(width - 40 - 16, 120);
    int columns = (usable + kGap) / (120 + kGap);
    if (columns < 2)
        columns = 1;
    const int side = (usable - (columns - 1) * kGap) / columns;
    return {columns, side};
}

PhoneTileGrid::PhoneTileGrid(QWidget *parent)
    : QListView(parent)
{
    // In this mode the base class moves the current tile by the arrow keys without touching the
    // picks. Extended selection would replace the picks at each move.
    setSelectionMode(QAbstractItemView::MultiSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
    // Scroll values have to be pixels, because verticalOffset uses the bar's value directly as a
    // distance in the content.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(false);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
}

// The spans must be ascending by first row, as dayOfRow searches them by halves, and their rows
// must already be in the model: the layout looks up items by row straight away.
void PhoneTileGrid::setDays(QList<DaySpan> days)
{
    m_days = std::move(days);
    relayout();
}

void PhoneTileGrid::doItemsLayout()
{
    // The days are laid out by relayout(); the list view's own per-row layout is not used.
    QAbstractItemView::doItemsLayout();
    relayout();
}

// Stacks the days from the top down. With 5 columns and a side of 144, a first day of 12 items has
// its top at 20 and its tiles from 52; its 3 rows end at 52 + 3 * 144 + 2 * 6 = 496, and the next
// day starts at 514.
void PhoneTileGrid::relayout()
{
    m_geometry = gridLayout(width());
    m_placed.clear();
    m_placed.reserve(m_days.size());
    int y = kPadding;
    for (const DaySpan &day : std::as_const(m_days)) {
        Placed placed;
        placed.top = y;
        placed.tilesTop = y + kHeaderHeight + kHeaderGap;
        // Rounds up, so a partly filled last row still gets its full height.
        const int rows = (day.count + m_geometry.columns - 1) / m_geometry.columns;
        placed.bottom = placed.tilesTop + rows * m_geometry.side + std::max(0, rows - 1) * kGap;
        m_placed << placed;
        y = placed.bottom + kDayGap;
    }
    m_height = m_days.isEmpty() ? 0 : m_placed.constLast().bottom + kPadding;
    // The scroll range comes first: a shorter grid can pull the scroll value back, and the steps
    // after it read that value to find what is on screen.
    updateGeometries();
    placeHeaders();
    forgetTilesOutOfView();
    viewport()->update();
}

// The last day that starts at or before the row, or -1 when the row precedes them all. With days
// starting at 0, 12 and 20, row 11 gives day 0 and row 12 gives day 1. It doesn't check where that
// day ends; contentRect does.
int PhoneTileGrid::dayOfRow(int row) const
{
    const auto after = std::upper_bound(m_days.cbegin(), m_days.cend(), row,
                                        [](int r, const DaySpan &day) { return r < day.first; });
    return int(after - m_days.cbegin()) - 1;
}

// A half-open range of days whose header or tiles meet the band from top to bottom, in content
// coordinates. The two numbers are equal when nothing meets it: a band at 500, between a day
// ending at 496 and one starting at 514, gives an empty range.
std::pair<int, int> PhoneTileGrid::daysBetween(int top, int bottom) const
{
    const auto first = std::lower_bound(m_placed.cbegin(), m_placed.cend(), top,
                                        [](const Placed &placed, int y) { return placed.bottom < y; });
    auto last = first;
    while (last != m_placed.cend() && last->top < bottom)
        ++last;
    return {int(first - m_placed.cbegin()), int(last - m_placed.cbegin())};
}

// The tile's place in content coordinates, or a null rectangle when no day holds the row. For row
// 19 in a day starting at 12, with 5 columns and a step of 150, the local number is 7: second row,
// third column, x = 20 + 2 * 150 = 320.
QRect PhoneTileGrid::contentRect(int row) const
{
    const int day = dayOfRow(row);
    if (day < 0 || day >= m_days.size() || row >= m_days.at(day).first + m_days.at(day).count)
        return {};
    const int local = row - m_days.at(day).first;
    const int r = local / m_geometry.columns, c = local % m_geometry.columns;
    return {kPadding + c * (m_geometry.side + kGap), m_placed.at(day).tilesTop + r * (m_geometry.side + kGap),
            m_geometry.side, m_geometry.side};
}

QRect PhoneTileGrid::visualRect(const QModelIndex &index) const
{
    if (!index.isValid())
        return {};
    // A null rectangle stays null when moved, so callers can still test for a row that has no
    // place.
    return contentRect(index.row()).translated(0, -verticalOffset());
}

void PhoneTileGrid::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    // An invalid index has row -1, which belongs to no day, so it ends here too.
    const QRect rect = contentRect(index.row());
    if (rect.isNull())
        return;
    const int top = verticalOffset(), height = viewport()->height();
    int value = top;
    // Scrolls only as far as the hint needs and leaves kPadding beyond the tile. In a viewport 600
    // high at offset 0, a tile whose bottom is at 649 gives 649 - 600 + 20 = 69. A tile already in
    // full view keeps the old value under EnsureVisible, and the bar clamps what falls outside its
    // range.
    if (hint == PositionAtTop || (hint == EnsureVisible && rect.top() < top))
        value = rect.top() - kPadding;
    else if (hint == PositionAtBottom || (hint == EnsureVisible && rect.bottom() > top + height))
        value = rect.bottom() - height + kPadding;
    else if (hint == PositionAtCenter)
        value = rect.center().y() - height / 2;
    verticalScrollBar()->setValue(value);
}

QModelIndex PhoneTileGrid::indexAt(const QPoint &point) const
{
    if (!model())
        return {};
    const int y = point.y() + verticalOffset();
    // A band one pixel high finds the day under the point; between two days the range is empty and
    // the loop doesn't run.
    const auto [first, last] = daysBetween(y, y + 1);
    for (int day = first; day < last; ++day) {
        const Placed &placed = m_placed.at(day);
        if (y < placed.tilesTop || y >= placed.bottom)
            continue;
        const int step = m_geometry.side + kGap;
        const int x = point.x() - kPadding;
        // Points in the gaps hit no tile. A negative x must be refused before the division: -3 /
        // 150 is 0 in C++, which would count the left margin as the first column.
        if (x < 0 || x % step >= m_geometry.side || (y - placed.tilesTop) % step >= m_geometry.side)
            return {};
        const int c = x / step, r = (y - placed.tilesTop) / step;
        // Space right of the last column can look like the start of another tile: with 5 columns
        // and a step of 150, x = 752 gives column 5.
        if (c >= m_geometry.columns)
            return {};
        const int local = r * m_geometry.columns + c;
        // The unfilled end of a day's last row. Without this test the point would hit a tile of
        // the next day.
        if (local >= m_days.at(day).count)
            return {};
        return model()->index(m_days.at(day).first + local, 0);
    }
    return {};
}

QModelIndex PhoneTileGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers)
{
    if (!model() || model()->rowCount() == 0)
        return {};
    const int count = model()->rowCount();
    // With no current tile the row is -1, so MoveNext lands on the first tile without a case of
    // its own.
    const int row = currentIndex().isValid() ? currentIndex().row() : -1;
    int to = row < 0 ? 0 : row;
    switch (action) {
    case MoveLeft:
    case MovePrevious: to = row - 1; break;
    case MoveRight:
    case MoveNext: to = row + 1; break;
    case MoveUp: to = row - m_geometry.columns; break;
    // From no current tile, adding the columns to -1 would land at the end of the first row, hence
    // the explicit 0.
    case MoveDown: to = row < 0 ? 0 : row + m_geometry.columns; break;
    case MoveHome: to = 0; break;
    case MoveEnd: to = count - 1; break;
    case MovePageUp: to = row - m_geometry.columns * std::max(1, viewport()->height() / (m_geometry.side + kGap)); break;
    case MovePageDown: to = row + m_geometry.columns * std::max(1, viewport()->height() / (m_geometry.side + kGap)); break;
    }
    // The moves above are plain sums on the row and may overshoot; the clamp brings them back.
    // With 5 columns, Up from row 2 gives -3 and so row 0, and Right on the last tile stays there.
    return model()->index(std::clamp(to, 0, count - 1), 0);
}

int PhoneTileGrid::verticalOffset() const
{
    return verticalScrollBar()->value();
}

void PhoneTileGrid::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    if (!model() || !selectionModel())
        return;
    // The rectangle comes in viewport coordinates and may have been drawn backwards, so it is
    // normalized and moved into the content before the tiles are compared with it.
    const QRect content = rect.normalized().translated(0, verticalOffset());
    QItemSelection selection;
    const auto [first, last] = daysBetween(content.top(), content.bottom() + 1);
    for (int day = first; day < last; ++day)
        for (int row = m_days.at(day).first; row < m_days.at(day).first + m_days.at(day).count; ++row)
            if (contentRect(row).intersects(content)) {
                // Tiles go in one by one, as those under a rectangle are seldom one unbroken run
                // of rows: two columns out of five leave holes between the tile rows.
                const QModelIndex index = model()->index(row, 0);
                selection.select(index, index);
            }
    selectionModel()->select(selection, command);
}

QRegion PhoneTileGrid::visualRegionForSelection(const QItemSelection &selection) const
{
    QRegion region;
    const QRect shown = viewport()->rect();
    for (const QItemSelectionRange &range : selection) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            const QRect rect = visualRect(model()->index(row, 0));
            // Later rows are never higher up, so the first one below the viewport ends the range.
            // This keeps a large selection from being walked to its end.
            if (rect.top() > shown.bottom())
                break;
            if (rect.intersects(shown))
                region += rect.adjusted(-2, -2, 2, 2);
        }
    }
    return region;
}

// The range is what doesn't fit: a grid 516 high in a viewport of 400 scrolls from 0 to 116, and
// one that fits gets 0. The call goes past QListView to QAbstractItemView, because QListView would
// set the range from its own item layout.
void PhoneTileGrid::updateGeometries()
{
    QScrollBar *bar = verticalScrollBar();
    bar->setSingleStep(24);
    bar->setPageStep(viewport()->height());
    bar->setRange(0, std::max(0, m_height - viewport()->height()));
    QAbstractItemView::updateGeometries();
}

void PhoneTileGrid::scrollContentsBy(int, int dy)
{
    // Scrolling the viewport also moves its child widgets, so header buttons travel with the
    // pixels. placeHeaders then gives buttons to days that came in and hides those left over.
    viewport()->scroll(0, dy);
    placeHeaders();
    forgetTilesOutOfView();
}

void PhoneTileGrid::hideEvent(QHideEvent *event)
{
    QListView::hideEvent(event);
    // After the grid is shown again, a tile without a cut picture asks for it as new.
    m_inView.clear();
}

// Narrows m_inView to the tiles still on screen, so that one scrolled away and back asks for its
// picture as new again.
void PhoneTileGrid::forgetTilesOutOfView()
{
    const PhoneTileModel *tiles = this->tiles();
    if (m_inView.isEmpty() || !tiles)
        return;
    const int top = verticalOffset(), bottom = top + viewport()->height();
    const auto [first, last] = daysBetween(top, bottom);
    const int step = m_geometry.side + kGap;
    QSet<QString> shown;
    for (int day = first; day < last; ++day) {
        const DaySpan &span = m_days.at(day);
        const Placed &placed = m_placed.at(day);
        // Tile rows crossing the viewport: with top at 400, tiles from 52 and a step of 150, the
        // first is 348 / 150 = 2. A day starting below the top gives a negative number, raised to
        // 0.
        const int firstRow = std::max(0, (top - placed.tilesTop) / step);
        const int lastRow = std::max(0, (bottom - placed.tilesTop) / step);
        for (int r = firstRow; r <= lastRow; ++r)
            for (int c = 0; c < m_geometry.columns; ++c) {
                const int local = r * m_geometry.columns + c;
                if (local >= span.count)
                    break;
                // Only ids already in the set are kept. A tile that has just scrolled in hasn't
                // been painted yet; adding it here would make its first request look like a
                // repeat.
                if (const QString &id = tiles->item(span.first + local).id; m_inView.contains(id))
                    shown.insert(id);
            }
    }
    m_inView = std::move(shown);
}

void PhoneTileGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractItemView::resizeEvent(event);
    relayout();
}

// Keeps a pool of buttons, as many as there were headers on screen at once, and deals them out
// again to the visible days at each scroll or layout.
void PhoneTileGrid::placeHeaders()
{
    const int top = verticalOffset(), bottom = top + viewport()->height();
    const auto [first, last] = daysBetween(top, bottom);
    int used = 0;
    for (int day = first; day < last; ++day) {
        const Placed &placed = m_placed.at(day);
        // A day can be on screen by its tiles while its header is scrolled off; it then needs no
        // button.
        if (placed.top + kHeaderHeight < top || placed.top > bottom)
            continue;
        if (used == m_headerButtons.size()) {
            auto *button = new QPushButton(viewport());
            button->setFlat(true);
            button->setCursor(Qt::PointingHandCursor);
            button->setFont(themedFont(12));
            button->setFocusPolicy(Qt::TabFocus);
            connect(button, &QPushButton::clicked, this, [this, button] {
                // The day is read at the click and not captured, because the same button serves
                // different days as the grid scrolls.
                if (dayPicked)
                    dayPicked(button->property("day").toInt());
            });
            m_headerButtons << button;
        }
        QPushButton *button = m_headerButtons.at(used++);
        button->setProperty("day", day);
        // Shown before updateHeaders runs, which passes over hidden buttons.
        button->show();
    }
    for (int i = used; i < m_headerButtons.size(); ++i)
        m_headerButtons.at(i)->hide();
    updateHeaders();
}

// Sets the buttons' words and places from the current picks and scroll position. The word turns to
// Deselect only when all of the day's rows are selected; the search stops at the first that isn't,
// and an empty day stays at Select.
void PhoneTileGrid::updateHeaders()
{
    const QItemSelectionModel *selection = selectionModel();
    for (QPushButton *button : std::as_const(m_headerButtons)) {
        if (button->isHidden())
            continue;
        const int day = button->property("day").toInt();
        if (day < 0 || day >= m_days.size())
            continue;
        const DaySpan &span = m_days.at(day);
        bool all = span.count > 0 && selection && model();
        for (int row = span.first; all && row < span.first + span.count; ++row)
            all = selection->isSelected(model()->index(row, 0));
        const QString text = all ? gridText("Deselect") : gridText("Select");
        if (button->text() != text) {
            button->setText(text);
            button->adjustSize();
        }
        button->setAccessibleName(text + u' ' + span.title);
        const QSize size = button->sizeHint();
        // Set against the right edge and centred in the header's height. The width is the whole
        // view's, while the button sits in the viewport, so a visible scroll bar is taken off.
        button->setGeometry(width() - kPadding - size.width() - (verticalScrollBar()->isVisible() ? verticalScrollBar()->width() : 0),
                            m_placed.at(day).top - verticalOffset() + (kHeaderHeight - size.height()) / 2, size.width(),
                            size.height());
    }
}

// Repaints one tile, whose paint then asks the picture callback again through tilePicture. An id
// that isn't among the shown rows is ignored.
void PhoneTileGrid::pictureArrived(const QString &id)
{
    if (const PhoneTileModel *tiles = this->tiles())
        if (const int row = tiles->rowOf(id); row >= 0)
            viewport()->update(visualRect(model()->index(row, 0)));
}

void PhoneTileGrid::paintEvent(QPaintEvent *event)
{
    // The keyboard's tile, while the grid has the focus: Space picks it, Return looks at it.
    const int focusRow = hasFocus() && currentIndex().isValid() ? currentIndex().row() : -1;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    // Only the damaged part is painted, so its rectangle is moved into the content to pick the
    // days and tile rows that need drawing.
    const QRect shown = event->rect().translated(0, verticalOffset());
    const auto [first, last] = daysBetween(shown.top(), shown.bottom() + 1);
    const QColor primary = palette().color(QPalette::Text);
    QColor tertiary = primary;
    tertiary.setAlphaF(0.45);
    const QFont titleFont = themedFont(13.5, QFont::DemiBold);
    const QFont countFont = themedFont(12);
    const QItemSelectionModel *selection = selectionModel();
    const TileLook look = tileLook();
    for (int day = first; day < last; ++day) {
        const DaySpan &span = m_days.at(day);
        const Placed &placed = m_placed.at(day);
        const int headerTop = placed.top - verticalOffset();
        if (placed.top < shown.bottom() && placed.top + kHeaderHeight > shown.top()) {
            painter.setFont(titleFont);
            painter.setPen(primary);
            const QFontMetrics titleMetrics(titleFont);
            // drawText takes the baseline, so this centres the text by its ascent and descent.
            // With 14 and 4 the baseline is (24 + 14 - 4) / 2 = 17 below the top, leaving 3 above
            // and 3 below.
            const int baseline = headerTop + (kHeaderHeight + titleMetrics.ascent() - titleMetrics.descent()) / 2;
            painter.drawText(kPadding, baseline, span.title);
            painter.setFont(countFont);
            painter.setPen(tertiary);
            painter.drawText(kPadding + titleMetrics.horizontalAdvance(span.title) + 8, baseline, Counts::items(span.count));
        }
        // The tile rows of the day that are on screen.
        const int step = m_geometry.side + kGap;
        const int firstRow = std::max(0, (shown.top() - placed.tilesTop) / step);
        const int lastRow = std::max(0, (shown.bottom() - placed.tilesTop) / step);
        for (int r = firstRow; r <= lastRow; ++r)
            for (int c = 0; c < m_geometry.columns; ++c) {
                const int local = r * m_geometry.columns + c;
                if (local >= span.count)
                    break;
                const int row = span.first + local;
                const QRect rect(kPadding + c * step, placed.tilesTop + r * step - verticalOffset(), m_geometry.side,
                                 m_geometry.side);
                const bool picked = selection && selection->isSelected(model()->index(row, 0));
                paintTile(painter, look, rect, row, picked, row == focusRow);
            }
    }
}

// Built afresh for each paint or drag picture, so a change of palette, accent or screen scale
// shows the next time tiles are drawn.
PhoneTileGrid::TileLook PhoneTileGrid::tileLook() const
{
    TileLook look;
    look.primary = palette().color(QPalette::Text);
    look.accent = ThemePalette::current().accent.color();
    look.well = look.primary;
    look.well.setAlphaF(0.06);
    QColor faint = look.primary;
    faint.setAlphaF(0.35);
    const qreal ratio = devicePixelRatioF();
    look.photo = Symbols::pixmap(QStringLiteral("photo"), 28, faint, ratio);
    look.film = Symbols::pixmap(QStringLiteral("film"), 28, faint, ratio);
    look.lengthFont = themedFont(10, QFont::DemiBold);
    look.onComputerFont = themedFont(9.5, QFont::DemiBold);
    look.lengthMetrics = QFontMetrics(look.lengthFont);
    look.onComputerMetrics = QFontMetrics(look.onComputerFont);
    look.play = Symbols::pixmap(QStringLiteral("play.fill"), 7, Qt::white, ratio);
    look.check = Symbols::pixmap(QStringLiteral("checkmark"), 8, Qt::white, ratio);
    look.onComputer = gridText("On computer");
    return look;
}

void PhoneTileGrid::paintTile(QPainter &painter, const TileLook &look, const QRect &rect, int row, bool picked, bool focused) const
{
    const PhoneTileModel *tiles = this->tiles();
    const PhoneItem &item = tiles->item(row);
    const bool onComputer = tiles->isOnComputer(row);
    const QColor &accent = look.accent;

    painter.save();
    // Dims the picture of an item already on the computer unless it is picked. The restore below
    // ends the fading, so the badges and marks are drawn at full strength.
    if (onComputer && !picked)
        painter.setOpacity(0.45);
    // The well and the picture carry the tile's rounded corners themselves: no clip to
    // work out per tile.
    const QPixmap shown = tilePicture(item, rect.size());
    // A cut picture has transparent corners, so it gets the bare well beneath it; a tile with no
    // picture yet gets the well with its kind's symbol.
    if (shown.isNull() || shown.hasAlphaChannel())
        painter.drawPixmap(rect.topLeft(), wellOf(rect.size(), look, shown.isNull() ? item.kind : PhoneItem::Kind::photo, !shown.isNull()));
    if (!shown.isNull())
        painter.drawPixmap(rect.topLeft(), shown);
    painter.restore();

    const auto badge = [&](const QPixmap &symbol, int icon, const QString &text, const QFont &font, const QFontMetrics &metrics,
                           bool leading) {
        // Margin, symbol, gap, text, margin. With a symbol of 7 and text 24 wide that is 44, and
        // the text's box below gets 44 - 7 - 13 = 24, exactly its width.
        const int width = 5 + icon + 3 + metrics.horizontalAdvance(text) + 5;
        const int height = metrics.height() + 4;
        // Leading badges sit at the bottom left and the others at the bottom right, so a tile can
        // carry both. The added 1 makes up for QRect's right and bottom being the last pixel
        // inside.
        const QRect box(leading ? rect.left() + 5 : rect.right() - 5 - width + 1, rect.bottom() - 5 - height + 1, width, height);
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 153));
        painter.drawRoundedRect(box, height / 2.0, height / 2.0);
        painter.drawPixmap(QRect(box.left() + 5, box.center().y() - icon / 2, icon, icon), symbol);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRect(box.left() + 5 + icon + 3, box.top(), width - icon - 13, height), Qt::AlignVCenter | Qt::AlignLeft, text);
        painter.restore();
    };
    if (const std::optional<QString> length = item.lengthText())
        badge(look.play, 7, *length, look.lengthFont, look.lengthMetrics, true);
    if (onComputer)
        badge(look.check, 8, look.onComputer, look.onComputerFont, look.onComputerMetrics, false);
    if (picked)
        painter.drawPixmap(rect.topLeft(), pickedMark(rect.size(), accent));
    if (focused) {
        // Inside the picked ring, white over the accent so it shows on any picture.
        painter.save();
        painter.setBrush(Qt::NoBrush);
        const QRectF inner = QRectF(rect).adjusted(5, 5, -5, -5);
        painter.setPen(QPen(Qt::white, 4));
        painter.drawRoundedRect(inner, 3, 3);
        painter.setPen(QPen(accent, 2));
        painter.drawRoundedRect(inner, 3, 3);
        painter.restore();
    }
}

QPixmap PhoneTileGrid::wellOf(const QSize &size, const TileLook &look, PhoneItem::Kind kind, bool bare) const
{
    // The tile's rounded well, with the kind's symbol while it has no picture: drawn once
    // per tile size and colour.
    const qreal ratio = devicePixelRatioF();
    // Three slots: the bare well, the film symbol and the photo symbol.
    const int which = bare ? 0 : kind == PhoneItem::Kind::video ? 1 : 2;
    // A change of size, colour or scale empties all three slots, not just the one asked for, since
    // the others were drawn with the old values too.
    if (m_wellSize != size * ratio || m_wellColour != look.well || !qFuzzyCompare(m_wellRatio, ratio)) {
        for (QPixmap &well : m_wells)
            well = QPixmap();
        m_wellSize = size * ratio;
        m_wellColour = look.well;
        m_wellRatio = ratio;
    }
    // A reference into the cache: what is drawn below stays in the slot for the next tile.
    QPixmap &well = m_wells[which];
    if (!well.isNull())
        return well;
    well = QPixmap(size * ratio);
    well.setDevicePixelRatio(ratio);
    well.fill(Qt::transparent);
    QPainter painter(&well);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect rect(QPoint(0, 0), size);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.well);
    painter.drawRoundedRect(QRectF(rect), 6, 6);
    if (!bare) {
        const int symbol = 28;
        painter.drawPixmap(QRect(rect.center().x() - symbol / 2, rect.center().y() - symbol / 2, symbol, symbol),
                           kind == PhoneItem::Kind::video ? look.film : look.photo);
    }
    return well;
}

QPixmap PhoneTileGrid::pickedMark(const QSize &size, const QColor &accent) const
{
    // Drawn once per tile size and accent, then only copied onto each picked tile.
    const qreal ratio = devicePixelRatioF();
    if (m_mark.size() == size * ratio && m_markAccent == accent && qFuzzyCompare(m_mark.devicePixelRatio(), ratio))
        return m_mark;
    QPixmap mark(size * ratio);
    mark.setDevicePixelRatio(ratio);
    mark.fill(Qt::transparent);
    QPainter painter(&mark);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect rect(QPoint(0, 0), size);
    const int side = 20;
    // Five pixels in from the top right corner: on a tile of 144 the circle spans 119 to 138,
    // leaving 139 to 143 free.
    const QRect circle(rect.right() - 5 - side + 1, rect.top() + 5, side, side);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.setBrush(accent);
    painter.drawEllipse(circle);
    QPainterPath check;
    check.moveTo(circle.left() + side * 0.28, circle.top() + side * 0.52);
    check.lineTo(circle.left() + side * 0.44, circle.top() + side * 0.68);
    check.lineTo(circle.left() + side * 0.74, circle.top() + side * 0.34);
    painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(check);
    // The ring, inside the tile's border.
    painter.setPen(QPen(accent, 3));
    // The pen is 3 wide and centred on its path, so an inset of 1.5 puts its outer side exactly on
    // the tile's edge.
    painter.drawRoundedRect(QRectF(rect).adjusted(1.5, 1.5, -1.5, -1.5), 5, 5);
    painter.end();
    m_mark = mark;
    m_markAccent = accent;
    return m_mark;
}

QPixmap PhoneTileGrid::tilePicture(const PhoneItem &item, const QSize &size) const
{
    if (m_scaledSide != size.width()) {
        m_scaled.clear(); // a new tile size: the pictures are cut again
        m_scaledSide = size.width();
    }
    // Noted before the cache is looked at, so a tile drawn from the cache counts as in view as
    // well. The flag tells the callback whether this is the first request since the tile came into
    // view.
    const bool anew = !m_inView.contains(item.id);
    if (anew)
        m_inView.insert(item.id);
    if (const QPixmap *cut = m_scaled.object(item.id))
        return *cut;
    const QImage image = picture ? picture(item, anew) : QImage();
    // Nothing is cached for a missing picture, so the next paint asks again, by then no longer as
    // new.
    if (image.isNull())
        return {};
    // Fills the square, the overflow cut off, scaled once per tile size.
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = size * ratio;
    // The shorter side fills the square and the longer runs over. At scale 1, a picture of 400 by
    // 300 for a tile of 144 becomes 192 by 144, and the middle is taken from x = 24.
    const QImage scaled = image.scaled(pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    // The tile's rounded corners, cut once here rather than clipped at each paint.
    QImage rounded(pixels, QImage::Format_ARGB32_Premultiplied);
    rounded.fill(Qt::transparent);
    {
        // The block ends this painter before the image is moved into the pixmap.
        QPainter corners(&rounded);
        corners.setRenderHint(QPainter::Antialiasing);
        corners.setPen(Qt::NoPen);
        corners.setBrush(QBrush(scaled.copy((scaled.width() - pixels.width()) / 2, (scaled.height() - pixels.height()) / 2,
                                            pixels.width(), pixels.height())));
        // This image is measured in device pixels, so the radius is multiplied by the ratio to
        // match the well's corners of 6.
        corners.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(pixels)), 6 * ratio, 6 * ratio);
    }
    QPixmap cut = QPixmap::fromImage(std::move(rounded));
    cut.setDevicePixelRatio(ratio);
    // The cache owns its copy and may drop it at any insert, so the local pixmap is what gets
    // returned.
    m_scaled.insert(item.id, new QPixmap(cut));
    return cut;
}

// The base class isn't called, so its own selecting and rubber band stay out of the way. The press
// only notes the tile; whether it is a click or a drag is settled by the move or release that
// follows.
void PhoneTileGrid::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    m_dragging = false;
    m_pressRow = -1;
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid())
        return;
    m_pressRow = index.row();
    m_pressPoint = event->position().toPoint();
    // Moves the keyboard's tile to the pressed one and leaves the picks alone.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

void PhoneTileGrid::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressRow < 0 || m_dragging || !(event->buttons() & Qt::LeftButton))
        return;
    if ((event->position().toPoint() - m_pressPoint).manhattanLength() < QApplication::startDragDistance())
        return;
    // Stays set until the next press, so a release after the drag isn't taken for a click.
    m_dragging = true;
    startDrag(Qt::CopyAction);
}

void PhoneTileGrid::mouseReleaseEvent(QMouseEvent *event)
{
    const int pressed = m_pressRow;
    m_pressRow = -1;
    if (event->button() != Qt::LeftButton || pressed < 0 || m_dragging)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    // A click counts only if the release is on the tile that was pressed; sliding off it cancels.
    if (index.isValid() && index.row() == pressed && clicked)
        clicked(pressed, event->modifiers() & Qt::ShiftModifier);
}

// The first press and release have already gone through clicked by now, so a double-click arrives
// as one click and then this call.
void PhoneTileGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_pressRow = -1; // the release that follows is no click
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && doubleClicked)
        doubleClicked(index.row());
}

void PhoneTileGrid::keyPressEvent(QKeyEvent *event)
{
    // Moving around the tiles never changes the picks; Space toggles the current tile and
    // Return looks at it, as a double-click does.
    if (event->key() == Qt::Key_Space && currentIndex().isValid() && clicked) {
        clicked(currentIndex().row(), false);
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier
        && currentIndex().isValid() && lookAt) {
        lookAt(currentIndex().row());
        return;
    }
    QListView::keyPressEvent(event);
}

void PhoneTileGrid::startDrag(Qt::DropActions)
{
    if (!model() || !draggedRows)
        return;
    // The pressed tile leads the drag; without a press it is the current one, whose row is -1 when
    // there is none.
    const int pressed = m_pressRow >= 0 ? m_pressRow : currentIndex().row();
    if (pressed < 0)
        return;
    QModelIndexList indexes;
    // The callback decides which rows go along with the pressed one.
    for (int row : draggedRows(pressed))
        indexes << model()->index(row, 0);
    QMimeData *data = model()->mimeData(indexes);
    if (!data)
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    const QRect rect = visualRect(model()->index(pressed, 0));
    if (!rect.isNull()) {
        QPixmap pixmap(QSize(64, 64) * devicePixelRatioF());
        pixmap.setDevicePixelRatio(devicePixelRatioF());
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // The tile is painted at its real size and shrunk by the painter, 64 / 144 for a side of
        // 144. Asking paintTile for a tile of 64 would make tilePicture and wellOf throw away what
        // they cached for the grid.
        painter.scale(64.0 / rect.width(), 64.0 / rect.height());
        paintTile(painter, tileLook(), QRect(QPoint(0, 0), rect.size()), pressed, false, false);
        painter.end();
        drag->setPixmap(pixmap);
        drag->setHotSpot(QPoint(32, 32));
    }
    // Runs until the drop or cancel. Copy is the only action offered, so a target can't ask for a
    // move.
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}
