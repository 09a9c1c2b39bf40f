/*
 * Draws and navigates a list from one vector of running sums: doItemsLayout() fills m_tops through
 * the height callback, and painting, hit testing, scrolling, paging and selection read it. Content
 * positions run from 0 to contentHeight(); viewport positions are the same less the scroll bar's
 * value, so a point from the viewport has verticalOffset() added before rowAtY() sees it. The
 * table is a snapshot: if the rows or their heights change, the list has to be laid out again
 * before the positions are right.
 */
#include "tools/clean/views/ReviewList.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

ReviewList::ReviewList(LineHeight height, QWidget *parent) : QListView(parent), m_height(std::move(height))
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void ReviewList::reset()
{
    QListView::reset();
    // Laid out at once, so the lines, their places and the scroll bar's range are right
    // within the turn that changed them (and a scroll set just after keeps its place).
    doItemsLayout();
}

void ReviewList::doItemsLayout()
{
    const int rows = model() ? model()->rowCount(rootIndex()) : 0;
    // One entry more than there are lines, so a line's height is the next entry less its own, the
    // last line included. Heights of 30, 20 and 20 give 0, 30, 50, 70; no rows give a single 0.
    m_tops.resize(size_t(rows) + 1);
    int top = 0;
    for (int row = 0; row < rows; ++row) {
        m_tops[size_t(row)] = top;
        top += m_height(row);
    }
    // The table must be complete before the call below, which leads to updateGeometries(), and
    // that sizes the scroll range from contentHeight().
    m_tops[size_t(rows)] = top;
    // Qt's own list layout is skipped: the item view's part places the scroll bars and the
    // line widgets.
    QAbstractItemView::doItemsLayout();
}

QRect ReviewList::lineRect(int row) const
{
    return QRect(0, m_tops[size_t(row)], viewport()->width(), m_tops[size_t(row) + 1] - m_tops[size_t(row)]);
}

int ReviewList::rowAtY(int y) const
{
    // The size test comes first, as back() may not be called on an empty vector before the first
    // layout.
    if (m_tops.size() < 2 || y < 0 || y >= m_tops.back())
        return -1;
    // The first top beyond y belongs to the line after the wanted one. With tops 0, 30, 50, 70, y
    // = 29 finds entry 1 and gives row 0, while y = 30 finds entry 2 and gives row 1.
    return int(std::upper_bound(m_tops.begin(), m_tops.end(), y) - m_tops.begin()) - 1;
}

QRect ReviewList::visualRect(const QModelIndex &index) const
{
    // The last test refuses a row the model has but the layout doesn't yet: lineRect() also reads
    // the entry after the row's own.
    if (!index.isValid() || index.parent() != rootIndex() || index.column() != modelColumn() || size_t(index.row()) + 1 >= m_tops.size())
        return {};
    return lineRect(index.row()).translated(-horizontalOffset(), -verticalOffset());
}

QModelIndex ReviewList::indexAt(const QPoint &point) const
{
    if (!model() || point.x() < 0 || point.x() >= viewport()->width())
        return {};
    const int row = rowAtY(point.y() + verticalOffset());
    return row < 0 ? QModelIndex() : model()->index(row, modelColumn(), rootIndex());
}

void ReviewList::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    const QRect rect = visualRect(index);
    if (!rect.isValid())
        return;
    QScrollBar *bar = verticalScrollBar();
    const int height = viewport()->height();
    // Back to content coordinates, which is what the scroll bar's value counts in.
    const int top = rect.top() + verticalOffset();
    int value = bar->value();
    switch (hint) {
    case PositionAtTop: value = top; break;
    case PositionAtBottom: value = top + rect.height() - height; break;
    case PositionAtCenter: value = top + rect.height() / 2 - height / 2; break;
    case EnsureVisible:
        // A line above the view, or taller than it, is shown from its top; one cut off below moves
        // up just enough. In a view 100 high scrolled to 100, a line at 180 of height 40 gives 180
        // + 40 - 100 = 120.
        if (rect.top() < 0 || rect.height() > height)
            value = top;
        else if (rect.bottom() >= height)
            value = top + rect.height() - height;
        break;
    }
    // Values outside the range, such as a negative one from centring an early line, are clamped by
    // the bar.
    bar->setValue(value);
}

void ReviewList::updateGeometries()
{
    QScrollBar *bar = verticalScrollBar();
    const int height = viewport()->height();
    bar->setPageStep(height);
    bar->setRange(0, std::max(0, contentHeight() - height));
    horizontalScrollBar()->setRange(0, 0);
    // The item view's part (the line widgets' places) without Qt's own list layout.
    QAbstractItemView::updateGeometries();
}

void ReviewList::paintEvent(QPaintEvent *event)
{
    if (!model() || !itemDelegate())
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    QPainter painter(viewport());
    const QRect area = event->rect();
    // No row here means the area lies wholly below the last line, or there are no lines.
    const int first = rowAtY(std::max(0, area.top() + verticalOffset()));
    if (first < 0)
        return;
    const int bottom = area.bottom() + verticalOffset();
    const QModelIndex current = currentIndex();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    // One option object serves every line, so the state is put back each time; otherwise one
    // line's selection or focus would carry over to the next.
    const QStyle::State state = option.state;
    const bool enabled = state & QStyle::State_Enabled;
    const QItemSelectionModel *selections = selectionModel();
    // The smaller count guards both sides if the model has changed since the last layout.
    const int rows = std::min(int(m_tops.size()) - 1, model()->rowCount(rootIndex()));
    for (int row = first; row < rows && m_tops[size_t(row)] <= bottom; ++row) {
        const QModelIndex index = model()->index(row, modelColumn(), rootIndex());
        option.rect = visualRect(index);
        option.state = state;
        if (selections && selections->isSelected(index))
            option.state |= QStyle::State_Selected;
        // Item flags count only while the view itself is enabled, so a disabled list can't draw
        // enabled lines.
        if (enabled) {
            const bool itemEnabled = model()->flags(index) & Qt::ItemIsEnabled;
            option.state.setFlag(QStyle::State_Enabled, itemEnabled);
            option.palette.setCurrentColorGroup(itemEnabled ? QPalette::Normal : QPalette::Disabled);
        }
        if (focus && index == current)
            option.state |= QStyle::State_HasFocus;
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

QModelIndex ReviewList::moveCursor(CursorAction action, Qt::KeyboardModifiers)
{
    const int rows = int(m_tops.size()) - 1;
    if (rows <= 0 || !model())
        return {};
    const QModelIndex current = currentIndex();
    const int row = current.isValid() ? current.row() : -1;
    int to = row;
    switch (action) {
    case MoveUp:
    case MovePrevious: to = row < 0 ? 0 : row - 1; break;
    case MoveDown:
    case MoveNext: to = row + 1; break;
    case MoveHome: to = 0; break;
    case MoveEnd: to = rows - 1; break;
    case MovePageUp:
    case MovePageDown: {
        const int from = row < 0 ? 0 : m_tops[size_t(row)];
        const int step = viewport()->height();
        // Pages by the view's height from the current line's top, kept inside the content so
        // rowAtY() finds a line: at 700 of 1000 with a view 400 high, Page Down asks for 999, the
        // last line.
        const int y = action == MovePageUp ? std::max(0, from - step) : std::min(contentHeight() - 1, from + step);
        to = rowAtY(y);
        break;
    }
    case MoveLeft:
    case MoveRight: return current;
    }
    // Moving past either end stays on the first or last line instead of wrapping.
    to = std::clamp(to, 0, rows - 1);
    return model()->index(to, modelColumn(), rootIndex());
}

void ReviewList::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    if (!selectionModel() || !model())
        return;
    const QRect normal = rect.normalized();
    const int first = rowAtY(std::max(0, normal.top() + verticalOffset()));
    const int last = rowAtY(std::min(contentHeight() - 1, normal.bottom() + verticalOffset()));
    if (first < 0 || last < 0) {
        // Without lines the command still runs on an empty selection, so one that clears still
        // clears.
        selectionModel()->select(QItemSelection(), command);
        return;
    }
    const QItemSelection selection(model()->index(first, modelColumn(), rootIndex()),
                                   model()->index(last, modelColumn(), rootIndex()));
    selectionModel()->select(selection, command);
}

QRegion ReviewList::visualRegionForSelection(const QItemSelection &selection) const
{
    QRegion region;
    for (const QItemSelectionRange &range : selection) {
        if (range.parent() != rootIndex() || size_t(range.bottom()) + 1 >= m_tops.size())
            continue;
        const QRect top = lineRect(range.top());
        const QRect bottom = lineRect(range.bottom());
        // One rectangle spans the range from its first line to its last, as the lines between
        // follow without gaps.
        region += QRect(top.topLeft(), bottom.bottomRight()).translated(-horizontalOffset(), -verticalOffset());
    }
    return region;
}

int ReviewList::horizontalOffset() const
{
    return 0;
}

int ReviewList::verticalOffset() const
{
    return verticalScrollBar()->value();
}

void ReviewList::scrollContentsBy(int dx, int dy)
{
    // Moves the painted pixels and the line widgets together, leaving just the uncovered strip to
    // be painted.
    viewport()->scroll(dx, dy);
}

QSize ReviewList::viewportSizeHint() const
{
    return QSize(200, contentHeight());
}
