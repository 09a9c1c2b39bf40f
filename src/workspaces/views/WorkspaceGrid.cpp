/*
 * Lays child widgets out in cells and creates lazy ones only when their cells come near what is on
 * screen. `arrange` is the one source of geometry: it turns a width into rectangles or a height
 * for the size hints, `relayout` and the build passes. Adding, resizing and layout requests go
 * through `relayout`, while showing, moving and scrolling go through `buildVisible`; both lead to
 * `buildNear`, which builds the seen items and queues a later pass for those just ahead. Items,
 * makers and heights are parallel lists, so an index must mean the same item in each.
 */
#include "workspaces/views/WorkspaceGrid.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>
#include <QTimer>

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

namespace {
// Before the grid is on screen, the items within this many points of its top are built.
constexpr int kFirstScreenful = 1000;
// Items of the screenful ahead built in one turn.
constexpr int kAheadPerTurn = 8;
}

void WorkspaceGrid::addItem(QWidget *item)
{
    item->setParent(this);
    m_items.append(item);
    // An empty maker and a height of -1 mark an item that was added built: the build passes skip
    // it and `arrange` asks the widget for its size.
    m_makers.append(std::function<QWidget *()>());
    m_heights.append(-1);
    item->show();
    updateGeometry();
    relayout();
}

void WorkspaceGrid::addLazyItem(std::function<QWidget *()> make, int height)
{
    m_items.append(nullptr);
    m_makers.append(std::move(make));
    m_heights.append(height);
    updateGeometry();
    relayout();
}

void WorkspaceGrid::clear()
{
    // Items are deleted at once, so pointers got earlier from `items` dangle afterwards. A build
    // pass still waiting on its timer finds the lists empty and does nothing.
    for (QWidget *item : std::as_const(m_items))
        delete item;
    m_items.clear();
    m_makers.clear();
    m_heights.clear();
    updateGeometry();
}

QList<QWidget *> WorkspaceGrid::items() const
{
    QList<QWidget *> built;
    for (QWidget *item : m_items)
        if (item)
            built.append(item);
    return built;
}

void WorkspaceGrid::buildAll()
{
    QList<QRect> rects;
    // One set of rectangles serves the whole loop: in columns mode a lazy cell keeps its declared
    // height once built, so building one item does not shift the next.
    arrange(width(), &rects);
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i) || !m_makers.at(i))
            continue;
        buildAt(i, rects.at(i));
    }
}

void WorkspaceGrid::buildNear(const QList<QRect> &rects)
{
    QRect near;
    if (isVisible()) {
        const QRect seen = visibleRegion().boundingRect();
        if (seen.isEmpty()) {
            // Scrolled out of sight: what lies just below the viewport comes first.
            if (!m_scroller)
                return;
            // The viewport's top in the grid's coordinates. With the grid starting 1200 below the
            // top of an 800 high viewport this is -1200: the area covers -1200 to -401 and meets
            // no cell, but the pass ahead stretches it down to 399 and reaches the first rows.
            const QPoint top = mapFrom(m_scroller->viewport(), QPoint(0, 0));
            near = QRect(0, top.y(), width(), m_scroller->viewport()->height());
        } else {
            near = seen;
        }
        // What is seen comes first; a screenful ahead follows on the next turn, so
        // scrolling finds the next items built.
        if (m_ahead)
            near.adjust(0, -near.height() / 2, 0, near.height());
        else
            scheduleAhead();
    } else {
        near = QRect(0, 0, std::max(1, width()), kFirstScreenful);
    }
    int built = 0;
    for (int i = 0; i < rects.size(); ++i) {
        if (m_items.at(i) || !m_makers.at(i) || !rects.at(i).intersects(near))
            continue;
        // The screenful ahead comes a few items a turn, so no turn is held long.
        if (m_ahead && built++ == kAheadPerTurn) {
            // Reached at the ninth match, after eight were built; the next turn skips those and
            // carries on.
            scheduleAhead();
            return;
        }
        buildAt(i, rects.at(i));
    }
}

void WorkspaceGrid::buildAt(int index, const QRect &rect)
{
    QWidget *item = m_makers.at(index)();
    m_makers[index] = {};
    item->setParent(this);
    m_items[index] = item;
    item->setGeometry(rect);
    item->show();
}

void WorkspaceGrid::scheduleAhead()
{
    if (m_aheadPending)
        return;
    m_aheadPending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before building, since `buildNear` may have to queue the next turn from inside
        // this one.
        m_aheadPending = false;
        m_ahead = true;
        buildVisible();
        m_ahead = false;
    });
}

void WorkspaceGrid::buildVisible()
{
    if (!m_makers.isEmpty() && std::any_of(m_items.cbegin(), m_items.cend(), [](QWidget *w) { return !w; })) {
        QList<QRect> rects;
        arrange(width(), &rects);
        buildNear(rects);
    }
}

void WorkspaceGrid::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_scroller) {
        for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
            if (auto *area = qobject_cast<QAbstractScrollArea *>(up)) {
                m_scroller = area;
                connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, &WorkspaceGrid::buildVisible);
                break;
            }
        }
    }
    // A strip's items may have changed their width while it was hidden.
    if (m_mode == Mode::strip && size() != sizeHint())
        resize(sizeHint());
    buildVisible();
}

void WorkspaceGrid::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    buildVisible();
}

int WorkspaceGrid::arrange(int width, QList<QRect> *rects) const
{
    if (m_items.isEmpty())
        return 0;
    const int available = std::max(1, width);
    if (m_mode == Mode::columns) {
        // Width 500, minimum 220 and spacing 10 give 510 / 230, so 2 columns of 245 each. Width
        // 100 gives 0, which is raised to one column narrower than the minimum.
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
            // The stored height is tested first because a lazy item may still be null; only items
            // added built reach the widget calls.
            const int h = m_heights.at(i) >= 0 ? m_heights.at(i)
                          : item->hasHeightForWidth() ? item->heightForWidth(w) : item->sizeHint().height();
            if (rects)
                rects->append(QRect(int(column * (cell + m_columnSpacing)), y, w, h));
            rowHeight = std::max(rowHeight, h);
        }
        return y + rowHeight;
    }
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (int i = 0; i < m_items.size(); ++i) {
        QWidget *item = m_items.at(i);
        const QSize hint = item ? item->sizeHint() : QSize(m_heights.at(i), m_heights.at(i));
        // `x > 0` lets an item wider than the grid stay at the start of its row instead of leaving
        // an empty row above it.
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
        // Only flow mode wraps, so the width of 0 does not matter here. `right()` is the last
        // column inside the rectangle, hence the 1 added below.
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
    // The grid has no QLayout, so Qt posts this request to it when a child's size hint changes.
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
        if (QWidget *item = m_items.at(i))
            item->setGeometry(rects.at(i));
    buildNear(rects);
}
