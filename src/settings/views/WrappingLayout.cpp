/*
 * Wraps children into lines with one static function, lines(), which turns preferred sizes and a
 * width into rows. The height for a width, the size hint and the actual placing go through it, so
 * the height asked for and the lines drawn agree. Hidden children are left out beforehand by
 * visibleSizes().
 */
#include "settings/views/WrappingLayout.h"

#include <QWidget>

#include <climits>

WrappingLayout::WrappingLayout(int spacing, int lineSpacing, QWidget *parent)
    : QLayout(parent), m_spacing(spacing), m_lineSpacing(lineSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

WrappingLayout::~WrappingLayout()
{
    // The layout owns its items; takeAt() gives null once the list is empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

// With a width of 100, a spacing of 10 and children 40, 50 and 30 wide, the first two share a line
// (40 + 10 + 50 = 100) and the third would need 140, so it starts a second.
QList<WrappingLayout::Line> WrappingLayout::lines(const QList<QSize> &sizes, int maxWidth, int spacing)
{
    // There is at least one line even without children, which sizeHint() relies on for first() and
    // heightForWidth() for its count of gaps.
    QList<Line> out{Line{}};
    for (int i = 0; i < sizes.size(); ++i) {
        const int width = std::min(maxWidth, sizes.at(i).width());
        const int height = sizes.at(i).height();
        // A child that fits exactly stays on its line.
        if (!out.last().items.isEmpty() && out.last().width + spacing + width > maxWidth)
            out.append(Line{});
        Line &line = out.last();
        // The spacing goes between children, not before the first, so this must run before the
        // append below.
        line.width += width + (line.items.isEmpty() ? 0 : spacing);
        line.height = std::max(line.height, height);
        line.items.append({i, QSize(width, height)});
    }
    return out;
}

void WrappingLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *WrappingLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

QList<QSize> WrappingLayout::visibleSizes(QList<int> *indexes) const
{
    QList<QSize> sizes;
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i)->isEmpty())
            continue;
        sizes.append(m_items.at(i)->sizeHint());
        // Positions in `sizes` skip the empty items; `indexes` leads from them back to m_items.
        if (indexes)
            indexes->append(i);
    }
    return sizes;
}

int WrappingLayout::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    const QList<Line> all = lines(visibleSizes(nullptr), width - margins.left() - margins.right(), m_spacing);
    int height = 0;
    for (const Line &line : all)
        height += line.height;
    height += m_lineSpacing * (int(all.size()) - 1);
    return height + margins.top() + margins.bottom();
}

QSize WrappingLayout::sizeHint() const
{
    const QMargins margins = contentsMargins();
    // A width no row reaches keeps everything on one line, and half of INT_MAX leaves headroom for
    // the sums in lines().
    const QList<Line> all = lines(visibleSizes(nullptr), INT_MAX / 2, m_spacing);
    return QSize(all.first().width + margins.left() + margins.right(),
                 all.first().height + margins.top() + margins.bottom());
}

QSize WrappingLayout::minimumSize() const
{
    // As narrow as its widest child allows at the least; lines grow the height.
    QSize size;
    for (const QSize &child : visibleSizes(nullptr))
        size = size.expandedTo(QSize(std::min(child.width(), 40), child.height()));
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void WrappingLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QRect area = rect.marginsRemoved(contentsMargins());
    QList<int> indexes;
    const QList<Line> all = lines(visibleSizes(&indexes), area.width(), m_spacing);
    int y = area.top();
    for (const Line &line : all) {
        int x = area.left();
        for (const auto &[index, size] : line.items) {
            // The line's index counts visible children, so it is translated before m_items is
            // asked.
            m_items.at(indexes.at(index))
                ->setGeometry(QRect(QPoint(x, y + (line.height - size.height()) / 2), size));
            x += size.width() + m_spacing;
        }
        y += line.height + m_lineSpacing;
    }
}
