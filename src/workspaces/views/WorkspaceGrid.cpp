#include "workspaces/views/WorkspaceGrid.h"

#include <QEvent>

#include <algorithm>
#include <cmath>

WorkspaceGrid::WorkspaceGrid(Mode mode, double minimum, double maximum, int columnSpacing, int rowSpacing,
                             QWidget *parent)
    : QWidget(parent), m_mode(mode), m_minimum(minimum), m_maximum(maximum), m_columnSpacing(columnSpacing),
      m_rowSpacing(rowSpacing)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(mode != Mode::strip);
    setSizePolicy(policy);
}

void WorkspaceGrid::addItem(QWidget *item)
{
    item->setParent(this);
    m_items.append(item);
    item->show();
    updateGeometry();
    relayout();
}

void WorkspaceGrid::clear()
{
    for (QWidget *item : std::as_const(m_items))
        delete item;
    m_items.clear();
    updateGeometry();
}

int WorkspaceGrid::arrange(int width, QList<QRect> *rects) const
{
    if (m_items.isEmpty())
        return 0;
    const int available = std::max(1, width);
    if (m_mode == Mode::columns) {
        const int columns = std::max(1, int((available + m_columnSpacing) / (m_minimum + m_columnSpacing)));
        const double cell = std::min(m_maximum, (available - m_columnSpacing * (columns - 1)) / double(columns));
        int y = 0;
        int rowHeight = 0;
        for (int i = 0; i < m_items.size(); ++i) {
            const int column = i % columns;
            if (column == 0 && i > 0) {
                y += rowHeight + m_rowSpacing;
                rowHeight = 0;
            }
            QWidget *item = m_items.at(i);
            const int w = int(std::floor(cell));
            const int h = item->hasHeightForWidth() ? item->heightForWidth(w) : item->sizeHint().height();
            if (rects)
                rects->append(QRect(int(column * (cell + m_columnSpacing)), y, w, h));
            rowHeight = std::max(rowHeight, h);
        }
        return y + rowHeight;
    }
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (QWidget *item : m_items) {
        const QSize hint = item->sizeHint();
        if (m_mode == Mode::flow && x > 0 && x + hint.width() > available) {
            x = 0;
            y += rowHeight + m_rowSpacing;
            rowHeight = 0;
        }
        if (rects)
            rects->append(QRect(x, y, hint.width(), hint.height()));
        x += hint.width() + m_columnSpacing;
        rowHeight = std::max(rowHeight, hint.height());
    }
    return y + rowHeight;
}

int WorkspaceGrid::heightForWidth(int width) const
{
    return arrange(width, nullptr);
}

QSize WorkspaceGrid::sizeHint() const
{
    if (m_mode == Mode::strip) {
        QList<QRect> rects;
        const int h = arrange(0, &rects);
        return {rects.isEmpty() ? 0 : rects.last().right() + 1, h};
    }
    const int w = std::max(width(), int(m_minimum));
    return {w, heightForWidth(w)};
}

QSize WorkspaceGrid::minimumSizeHint() const
{
    if (m_mode == Mode::strip)
        return sizeHint();
    return {int(std::min(m_minimum, 100.0)), 0};
}

void WorkspaceGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

bool WorkspaceGrid::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        // A strip is as wide as its items; its scroll area does not size it.
        if (m_mode == Mode::strip)
            resize(sizeHint());
        relayout();
    }
    return QWidget::event(event);
}

void WorkspaceGrid::relayout()
{
    QList<QRect> rects;
    arrange(width(), &rects);
    for (int i = 0; i < rects.size(); ++i)
        m_items.at(i)->setGeometry(rects.at(i));
}
