/*
 * Paints and assembles the title bars, blocks, links and row highlights of a pane. The free
 * functions hold the shared drawing: TaskPaneHeader passes its title, look and fold state to
 * paintHeader, which takes the fold face and the room for the add button out of the title's width.
 * A click flips m_open and is announced by openChanged; the header hides nothing itself, so
 * folding the content is up to a listener. Headers and blocks draw with the RetroLook copied at
 * construction, while sidebar rows read the current ThemePalette at each call.
 */
#include "browser/views/TaskPane.h"

#include "platform/Symbols.h"
#include "settings/ThemeTypeface.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Bar height, corner radius of the top corners and side padding, in points.
constexpr int kTaskPaneBarHeight = 24;
constexpr double kTopCorner = 4;
constexpr int kSidePadding = 10;

// Goes from the bottom left over the top to the bottom right, leaving the lower corners square.
// Each upper corner is a quadratic curve whose control point is the corner itself.
QPainterPath topRounded(const QRectF &rect, double radius)
{
    QPainterPath path;
    path.moveTo(rect.left(), rect.bottom());
    path.lineTo(rect.left(), rect.top() + radius);
    path.quadTo(rect.topLeft(), QPointF(rect.left() + radius, rect.top()));
    path.lineTo(rect.right() - radius, rect.top());
    path.quadTo(rect.topRight(), QPointF(rect.right(), rect.top() + radius));
    path.lineTo(rect.bottomRight());
    path.closeSubpath();
    return path;
}

QFont headerFont()
{
    const ThemePalette palette = ThemePalette::current();
    if (palette.typeface)
        return palette.typeface->font(palette.typeface->size(TextStyle::callout), QFont::Bold);
    QFont font = ThemeFonts::systemFont(TextStyle::callout);
    font.setBold(true);
    return font;
}

}

namespace TaskPanes {

QPainterPath doubleChevron(const QRectF &rect, bool up)
{
    const double h = rect.height();
    QPainterPath path;
    // end is the height of the two outer ends and tip that of the middle, so a tip above end
    // points up. In a 7 high rect pointing up, the first chevron runs from 3.85 to 0 and the
    // second from 7 to 3.15.
    auto chevron = [&](double end, double tip) {
        path.moveTo(rect.left(), end);
        path.lineTo(rect.center().x(), tip);
        path.lineTo(rect.right(), end);
    };
    if (up) {
        chevron(rect.top() + 0.55 * h, rect.top());
        chevron(rect.top() + h, rect.top() + 0.45 * h);
    } else {
        chevron(rect.top(), rect.top() + 0.55 * h);
        chevron(rect.top() + 0.45 * h, rect.top() + h);
    }
    return path;
}

QColor sidebarHighlightColour(bool dark)
{
    QColor fill = ThemePalette::current().accent.color(dark);
    fill.setAlphaF(dark ? 0.32 : 0.2);
    return fill;
}

QRectF rowLane(const QRectF &row)
{
    return ThemePalette::current().retroLook ? row.adjusted(14, 0, -12, 0) : row.adjusted(10, 0, -10, 0);
}

void paintSidebarHighlight(QPainter &painter, const QRectF &row, bool dark)
{
    const QColor fill = sidebarHighlightColour(dark);
    const double radius = 7 * ThemePalette::current().roundness;
    QPainterPath shape;
    shape.addRoundedRect(row.adjusted(0, 1, 0, -1), radius, radius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, fill);
    painter.restore();
}

void paintRowBackground(QPainter &painter, const QRectF &row, bool selected, bool dark)
{
    const QRectF lane = rowLane(row);
    // The body goes first, and for unselected rows too: the highlight is translucent, so its final
    // colour depends on what lies under it.
    if (const auto look = ThemePalette::current().retroLook)
        painter.fillRect(lane, look->paneBody.color(dark));
    if (selected)
        paintSidebarHighlight(painter, lane, dark);
}

void paintHeader(QPainter &painter, const QRectF &bar, const QString &title, const RetroLook &look, bool foldable,
                 bool open, int reserved)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(bar.left(), 0, bar.right(), 0);
    gradient.setColorAt(0, look.headerStart.color());
    gradient.setColorAt(1, look.headerEnd.color());
    painter.fillPath(topRounded(bar, kTopCorner), gradient);
    painter.setFont(headerFont());
    painter.setPen(look.title.color());
    // Both paddings, the fold face with a gap, and the reserved room come off the width: a 200
    // wide foldable bar with 26 reserved leaves 200 - 20 - 22 - 26 = 132 for the title.
    const double room = bar.width() - 2 * kSidePadding - (foldable ? 22 : 0) - reserved;
    painter.drawText(QRectF(bar.left() + kSidePadding, bar.top(), room, bar.height()), Qt::AlignVCenter | Qt::AlignLeft,
                     painter.fontMetrics().elidedText(title, Qt::ElideRight, int(room)));
    if (foldable) {
        const QRectF face(bar.right() - kSidePadding - 16, bar.top() + (bar.height() - 16) / 2.0, 16, 16);
        QColor white(Qt::white);
        white.setAlphaF(0.85);
        QColor ring = look.title.color();
        ring.setAlphaF(0.35);
        painter.setPen(QPen(ring, 1));
        painter.setBrush(white);
        painter.drawEllipse(face.adjusted(0.5, 0.5, -0.5, -0.5));
        QPen stroke(look.title.color(), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(stroke);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(doubleChevron(QRectF(face.center() - QPointF(3.5, 3.5), QSizeF(7, 7)), open));
    }
    painter.restore();
}

void turnOffViewHighlights(QWidget *hook)
{
    QWidget *level = hook ? hook->parentWidget() : nullptr;
    // Climbs from the hook's parent and stops at the first level that holds a view, so views
    // further out keep their highlight. A null hook, or no view within five levels, changes
    // nothing.
    for (int step = 0; level && step < 5; ++step, level = level->parentWidget()) {
        QList<QAbstractItemView *> views = level->findChildren<QAbstractItemView *>();
        if (auto *self = qobject_cast<QAbstractItemView *>(level))
            views.prepend(self);
        if (views.isEmpty())
            continue;
        for (QAbstractItemView *view : views) {
            QPalette colours = view->palette();
            colours.setColor(QPalette::Highlight, Qt::transparent);
            // With the highlight transparent, selected text stands on the row's own background and
            // so takes the normal text colour to stay readable.
            colours.setColor(QPalette::HighlightedText, colours.color(QPalette::Text));
            view->setPalette(colours);
        }
        return;
    }
}

}

TaskPaneHeader::TaskPaneHeader(const QString &title, const RetroLook &look, QWidget *parent)
    : QWidget(parent), m_title(title), m_look(look)
{
    setFixedHeight(kTaskPaneBarHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(title);
}

void TaskPaneHeader::setFoldable(bool foldable, bool open)
{
    m_foldable = foldable;
    m_open = open;
    setCursor(foldable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setToolTip(helpText());
    update();
}

QString TaskPaneHeader::helpText() const
{
    if (!m_foldable)
        return {};
    return (m_open ? tr("Hide ") : tr("Show ")) + m_title;
}

void TaskPaneHeader::setAdd(std::function<void()> add, const QString &help)
{
    if (!m_add) {
        m_add = new QPushButton(this);
        m_add->setFlat(true);
        m_add->setFixedSize(18, 18);
        m_add->setIcon(Symbols::icon(QStringLiteral("plus"), m_look.title.color()));
        m_add->setIconSize(QSize(10, 10));
    }
    m_add->setToolTip(help);
    m_add->setAccessibleName(help);
    // Drops the action of an earlier call; without this a second setAdd would leave both connected
    // and one click would run both.
    disconnect(m_add, nullptr, this, nullptr);
    connect(m_add, &QPushButton::clicked, this, [add] {
        if (add)
            add();
    });
    // Places the button now, as adding it causes no resize of the header. The handler ignores its
    // event, so null will do.
    resizeEvent(nullptr);
}

QSize TaskPaneHeader::sizeHint() const
{
    return {200, kTaskPaneBarHeight};
}

void TaskPaneHeader::resizeEvent(QResizeEvent *)
{
    if (m_add) {
        // The "+" stands left of the fold button when there is one.
        const int trailing = m_foldable ? 30 : 8;
        // In a foldable 200 by 24 header the 18 wide button starts at x = 152 and ends at 170, 4
        // short of the fold face at 174.
        m_add->move(width() - trailing - m_add->width(), (height() - m_add->height()) / 2);
    }
}

void TaskPaneHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    TaskPanes::paintHeader(painter, QRectF(rect()), m_title, m_look, m_foldable, m_open, m_add ? 26 : 0);
}

void TaskPaneHeader::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_foldable && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        m_open = !m_open;
        setToolTip(helpText());
        update();
        // Sent after m_open changes, so a listener that asks isOpen gets the new state.
        Q_EMIT openChanged(m_open);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

TaskPane::TaskPane(const QString &title, const RetroLook &look, QWidget *body, QWidget *parent)
    : QWidget(parent), m_look(look)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new TaskPaneHeader(title, look, this));
    auto *frame = new QWidget(this);
    auto *inner = new QVBoxLayout(frame);
    inner->setContentsMargins(10, 10, 10, 10);
    // body moves into the frame, which then owns it; with null the frame stays empty but keeps its
    // margins.
    if (body) {
        body->setParent(frame);
        inner->addWidget(body);
    }
    layout->addWidget(frame);
}

void TaskPane::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Covers the whole block, header included, with the header's corner radius, so no body colour
    // shows past its rounded corners.
    painter.fillPath(topRounded(QRectF(rect()), kTopCorner), m_look.paneBody.color());
}

TaskLink::TaskLink(const QString &title, const QString &symbol, const RetroLook &look, QWidget *parent)
    : QPushButton(title, parent)
{
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setIcon(Symbols::icon(symbol, look.link.color()));
    QPalette colours = palette();
    colours.setColor(QPalette::ButtonText, look.link.color());
    // A task that cannot act reads as off, not as a live link.
    QColor off = look.link.color();
    off.setAlphaF(0.4);
    colours.setColor(QPalette::Disabled, QPalette::ButtonText, off);
    setPalette(colours);
    setStyleSheet(QStringLiteral("text-align: left; border: none; padding: 2px;"));
}
