/*
 * Gives a single widget a list of painted items that behave like child widgets for the mouse, the
 * keyboard and assistive tools. Items refer to each other by index, with -1 as the parent of a top
 * item, and a parent must come before its children because hit testing searches from the end.
 * Clicks, keys and the accessible press action meet in pressItem, which checks the index and hands
 * over to the subclass's pressed. Accessible interfaces are made on demand, registered with Qt and
 * kept per widget until the item count changes, items are freed or the widget dies. PaintedLine
 * and drawPanel keep laid-out text and drawn boxes so that repaints stay cheap.
 */
#include "tools/agents/views/PaintedItems.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QToolTip>

namespace {

// One painted item as an accessible child of its widget.
class PaintedItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PaintedItemAccessible(PaintedItemsWidget *widget, int index) : m_widget(widget), m_index(index) {}

    // A client may hold this interface after the widget is gone or its list has shrunk, so the
    // methods that read the item test this first. The item is looked up by index at each call, so
    // a new layout with the same count is seen at once.
    bool isValid() const override { return m_widget && m_index < m_widget->items().size(); }
    // An item is no QObject, so Qt can find its interface only through the id it gets when
    // registered in itemInterface.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_widget && m_widget->window() ? m_widget->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        const PaintedItem &item = m_widget->items()[m_index];
        switch (t) {
        case QAccessible::Name: return item.name;
        case QAccessible::Description: return item.description;
        case QAccessible::Help: return item.toolTip;
        default: return {};
        }
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        // Item rectangles are in widget coordinates while accessibility clients expect screen
        // ones; only the corner needs mapping, as the size stays the same.
        const QRect r = m_widget->items()[m_index].rect;
        return QRect(m_widget->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return isValid() ? m_widget->items()[m_index].role : QAccessible::NoRole; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.focusable = m_widget->items()[m_index].pressable;
        s.focused = m_widget->focusedItem() == m_index;
        s.hotTracked = m_widget->hoveredItem() == m_index;
        s.invisible = !m_widget->isVisible();
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: with two base classes the action part lies at its own address inside
        // the object, so a plain `this` returned as void pointer would be read as the wrong type.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }
    QStringList actionNames() const override
    {
        if (!isValid() || !m_widget->items()[m_index].pressable)
            return {};
        return {pressAction(), setFocusAction()};
    }
    void doAction(const QString &action) override
    {
        if (!isValid() || !m_widget->items()[m_index].pressable)
            return;
        // Handling a press may set a different number of items, which deletes this very interface
        // through forgetInterfaces. Nothing after the call may touch a member.
        if (action == pressAction())
            m_widget->pressItem(m_index);
        else if (action == setFocusAction())
            m_widget->focusItem(m_index);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<PaintedItemsWidget> m_widget;
    int m_index;
};

// Gives the indexes of direct children only, in list order; -1 asks for the top items. Each call
// scans the whole list, so the cost grows with all items and not with the children found.
QList<int> childrenOf(const PaintedItemsWidget *widget, int parent)
{
    QList<int> out;
    const QList<PaintedItem> &items = widget->items();
    for (int i = 0; i < items.size(); ++i)
        if (items[i].parent == parent)
            out << i;
    return out;
}

// The interfaces handed out for a widget's items, one per item, made when first asked for.
QHash<const PaintedItemsWidget *, QHash<int, QAccessible::Id>> &handedOut()
{
    // Keyed by the widget's address, so the entry has to go when the widget is destroyed: a later
    // widget at the same address would otherwise inherit its ids.
    static QHash<const PaintedItemsWidget *, QHash<int, QAccessible::Id>> ids;
    return ids;
}

// Answers the same interface for the same index as long as it is registered, which indexOfChild
// relies on because it compares pointers. A negative index, the parent of a top item, leads to the
// widget's own interface.
QAccessibleInterface *itemInterface(PaintedItemsWidget *widget, int index)
{
    if (index < 0)
        return QAccessible::queryAccessibleInterface(widget);
    QHash<int, QAccessible::Id> &ids = handedOut()[widget];
    // An id can outlive its interface in Qt's registry; the lookup then gives null and a new
    // interface takes over the entry below.
    if (const auto found = ids.constFind(index); found != ids.cend())
        if (QAccessibleInterface *known = QAccessible::accessibleInterface(*found))
            return known;
    auto *made = new PaintedItemAccessible(widget, index);
    // Registering hands ownership to Qt, so the object is released through
    // deleteAccessibleInterface and never with a plain delete here.
    ids.insert(index, QAccessible::registerAccessibleInterface(made));
    return made;
}

void forgetInterfaces(const PaintedItemsWidget *widget)
{
    const auto found = handedOut().constFind(widget);
    if (found == handedOut().cend())
        return;
    // The ids are copied out first because removing the widget's entry invalidates `found`, and
    // the entry is gone before the interfaces are deleted, so a lookup made meanwhile can't meet a
    // half-deleted set.
    const QList<QAccessible::Id> ids = found->values();
    handedOut().remove(widget);
    for (QAccessible::Id id : ids)
        QAccessible::deleteAccessibleInterface(id);
}

// Looks one level down only: it gives the first direct child of `parent` under the screen point,
// or -1. A client reaches deeper items by asking the found child again.
int childAtPoint(PaintedItemsWidget *widget, int parent, const QPoint &global)
{
    const QPoint local = widget->mapFromGlobal(global);
    for (int i : childrenOf(widget, parent))
        if (widget->items()[i].rect.contains(local))
            return i;
    return -1;
}

QAccessibleInterface *PaintedItemAccessible::parent() const
{
    return isValid() ? itemInterface(m_widget, m_widget->items()[m_index].parent) : nullptr;
}

QAccessibleInterface *PaintedItemAccessible::child(int index) const
{
    if (!isValid())
        return nullptr;
    const QList<int> children = childrenOf(m_widget, m_index);
    return index >= 0 && index < children.size() ? itemInterface(m_widget, children[index]) : nullptr;
}

int PaintedItemAccessible::childCount() const { return isValid() ? int(childrenOf(m_widget, m_index).size()) : 0; }

int PaintedItemAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    // Asking for each child makes its interface if there was none yet; comparing pointers works
    // because later requests get that same object back.
    for (int i = 0; i < childCount(); ++i)
        if (this->child(i) == child)
            return i;
    return -1;
}

QAccessibleInterface *PaintedItemAccessible::childAt(int x, int y) const
{
    if (!isValid())
        return nullptr;
    const int found = childAtPoint(m_widget, m_index, QPoint(x, y));
    return found >= 0 ? itemInterface(m_widget, found) : nullptr;
}

// The widget, whose accessible children are its top items.
class PaintedWidgetAccessible : public QAccessibleWidget {
public:
    explicit PaintedWidgetAccessible(PaintedItemsWidget *widget) : QAccessibleWidget(widget, QAccessible::List) {}
    // The cast needs no check because paintedFactory builds this class for a PaintedItemsWidget
    // only.
    PaintedItemsWidget *painted() const { return static_cast<PaintedItemsWidget *>(widget()); }
    int childCount() const override { return int(childrenOf(painted(), -1).size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QList<int> children = childrenOf(painted(), -1);
        return index >= 0 && index < children.size() ? itemInterface(painted(), children[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (int i = 0; i < childCount(); ++i)
            if (this->child(i) == child)
                return i;
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const int found = childAtPoint(painted(), -1, QPoint(x, y));
        return found >= 0 ? itemInterface(painted(), found) : nullptr;
    }
};

QAccessibleInterface *paintedFactory(const QString &, QObject *object)
{
    if (auto *widget = qobject_cast<PaintedItemsWidget *>(object))
        return new PaintedWidgetAccessible(widget);
    // Null tells Qt that this factory doesn't handle the object, so it goes on to the others.
    return nullptr;
}

}

PaintedItemsWidget::PaintedItemsWidget(QWidget *parent) : QWidget(parent)
{
    // A static local is initialised once per process, so the factory is installed with the first
    // widget and not again for each further one.
    static const bool installed = [] {
        QAccessible::installFactory(paintedFactory);
        return true;
    }();
    Q_UNUSED(installed);
    // Without tracking, move events arrive only while a button is held, and hovering would not
    // light up items.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

PaintedItemsWidget::~PaintedItemsWidget() { forgetInterfaces(this); }

void PaintedItemsWidget::setItems(QList<PaintedItem> items)
{
    setItems(std::move(items), rect());
}

// `changed` limits the repaint to the part whose look differs; the items themselves are replaced
// as a whole. Hover and focus are kept by index and dropped only where the index falls past the
// new end.
void PaintedItemsWidget::setItems(QList<PaintedItem> items, const QRect &changed)
{
    // Items keep their indexes across a new layout of the same content, so handed-out
    // interfaces stay right; a different count starts them afresh.
    if (items.size() != m_items.size())
        forgetInterfaces(this);
    m_items = std::move(items);
    if (m_hovered >= m_items.size())
        m_hovered = -1;
    if (m_focused >= m_items.size())
        m_focused = -1;
    update(changed);
}

// Tears the content down a slice per call, so that a large list doesn't hold up one turn; call it
// again while it answers true. Interfaces and the hovered, focused and pressed indexes go first,
// since they point into the list being shortened.
bool PaintedItemsWidget::freeSome()
{
    constexpr qsizetype slice = 200;
    forgetInterfaces(this);
    m_hovered = m_focused = m_pressing = -1;
    m_panels.clear();
    freeLast(m_items, slice);
    // Called before the test below, not inside it, so the subclass frees its slice even while
    // items remain.
    const bool more = freeRecords(slice);
    return more || !m_items.isEmpty();
}

bool PaintedItemsWidget::freeRecords(qsizetype) { return false; }

void PaintedItemsWidget::drawPanel(QPainter &painter, const QRect &box, qreal radius, const QColor &fill, const QColor &edge)
{
    const qreal dpr = devicePixelRatioF();
    // The key holds what shapes the picture but not the position, so equal boxes in different
    // places share one pixmap. The pixel ratio is in it because a pixmap made for one screen would
    // look blurred or oversized on another.
    const QString key = QStringLiteral("%1x%2 %3 %4 %5 %6").arg(box.width()).arg(box.height()).arg(radius).arg(fill.rgba()).arg(edge.rgba()).arg(dpr);
    auto found = m_panels.constFind(key);
    if (found == m_panels.cend()) {
        // Resizing brings new sizes, and so new keys, all the time; emptying the cache bounds it.
        // This must come before the insert, which gives the iterator used for drawing.
        if (m_panels.size() > 256)
            m_panels.clear();
        QPixmap pixmap(box.size() * dpr);
        pixmap.setDevicePixelRatio(dpr);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(edge.alpha() > 0 ? QPen(edge, 1) : QPen(Qt::NoPen));
        p.setBrush(fill);
        // A one-pixel pen is centred on its path, so the path is moved in by half a pixel: for a
        // width of 100 it runs from 0.5 to 99.5 and the edge fills 0 to 100 without being cut off.
        p.drawRoundedRect(QRectF(0, 0, box.width(), box.height()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        p.end();
        found = m_panels.insert(key, pixmap);
    }
    painter.drawPixmap(box.topLeft(), *found);
}

// Lays the line out for `width` and returns its rounded advance. Text too wide is first made
// smaller, down to the factor `shrink`, and then elided if it still doesn't fit; a `shrink` of 1
// goes straight to eliding.
int PaintedLine::set(const QString &text, const QFont &font, int width, Qt::TextElideMode mode, qreal ratio, qreal shrink)
{
    width = std::max(0, width);
    // Unchanged input returns the stored advance, which makes it cheap to call this at each paint.
    // The ratio is compared so that a move to another screen lays the text out anew.
    if (width == m_width && mode == m_mode && shrink == m_shrink && ratio == m_ratio && text == m_text && font == m_font)
        return m_advance;
    m_text = text;
    m_font = font;
    m_width = width;
    m_mode = mode;
    m_shrink = shrink;
    m_ratio = ratio;
    m_shownFont = font;
    // One measure answers most lines: a text that fits is shown whole, as elidedText does.
    qreal natural = QFontMetricsF(font).horizontalAdvance(text);
    if (shrink < 1 && qRound(natural) > width) { // whole pixels, as the grid measured before
        // With a text 100 wide and `shrink` 0.8, a width of 90 scales the font by 0.9; a width of
        // 60 would need 0.6, so the scale stops at 0.8 and the text is elided below.
        m_shownFont.setPointSizeF(font.pointSizeF() * std::max(double(shrink), double(width) / qRound(natural)));
        natural = QFontMetricsF(m_shownFont).horizontalAdvance(text);
    }
    QString shown = text;
    if (mode != Qt::ElideNone && natural > width) {
        shown = QFontMetrics(m_shownFont).elidedText(text, mode, width);
        natural = QFontMetricsF(m_shownFont).horizontalAdvance(shown);
    }
    m_exactAdvance = natural;
    m_advance = qRound(natural);
    m_height = QFontMetricsF(m_shownFont).height();
    if (!m_static)
        m_static.emplace();
    m_static->setText(shown);
    // Plain text keeps a name that contains markup characters from being read as rich text, and
    // the width of -1 turns wrapping off.
    m_static->setTextFormat(Qt::PlainText);
    m_static->setTextWidth(-1);
    m_static->prepare(QTransform(), m_shownFont);
    return m_advance;
}

void PaintedLine::paint(QPainter &painter, const QRect &box, Qt::Alignment align) const
{
    if (!m_static || m_static->text().isEmpty())
        return;
    // Where drawText puts a single line aligned in the box.
    const qreal x = align & Qt::AlignRight ? box.left() + box.width() - m_exactAdvance : box.left();
    const qreal y = box.top() + (box.height() - m_height) / 2;
    // The painter needs the font the text was prepared with; a different one would make
    // QStaticText lay itself out again.
    painter.setFont(m_shownFont);
    painter.drawStaticText(QPointF(x, y), *m_static);
}

int PaintedLine::draw(QPainter &painter, const QRect &box, const QString &text, const QFont &font, Qt::TextElideMode mode,
                      Qt::Alignment align, qreal shrink)
{
    const int advance = set(text, font, box.width(), mode, painter.device() ? painter.device()->devicePixelRatioF() : 1, shrink);
    paint(painter, box, align);
    return advance;
}

int PaintedItemsWidget::itemAt(const QPoint &point) const
{
    // Children come after what holds them: the last hit is the deepest.
    for (int i = int(m_items.size()) - 1; i >= 0; --i)
        if (m_items[i].rect.contains(point))
            return i;
    return -1;
}

void PaintedItemsWidget::pressItem(int index)
{
    if (index >= 0 && index < m_items.size() && m_items[index].pressable)
        pressed(index);
}

void PaintedItemsWidget::focusItem(int index)
{
    if (index < 0 || index >= m_items.size() || !m_items[index].pressable)
        return;
    // Set before setFocus, because focusInEvent runs from there and would pick the first pressable
    // item if none were focused yet.
    m_focused = index;
    setFocus(Qt::OtherFocusReason);
    update();
    // The card with the keyboard is brought into view of the page that scrolls this widget.
    for (QWidget *up = parentWidget(); up; up = up->parentWidget())
        if (auto *page = qobject_cast<QScrollArea *>(up)) {
            if (page->widget() && page->widget()->isAncestorOf(this)) {
                const QRect card = m_items[index].rect;
                const QPoint centre = mapTo(page->widget(), card.center());
                // The margins are half the card plus 8 pixels around its centre, so the whole card
                // is asked for: a card of 300 by 100 gives margins of 158 and 58.
                page->ensureVisible(centre.x(), centre.y(), card.width() / 2 + 8, card.height() / 2 + 8);
            }
            break;
        }
    // Skipped while no assistive tool is listening, which spares making interfaces nobody asked
    // for.
    if (QAccessible::isActive()) {
        QAccessibleEvent event(itemInterface(this, index), QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

bool PaintedItemsWidget::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        // Starts at the deepest item and climbs, so a chip without a tip of its own shows that of
        // the card around it.
        for (int i = itemAt(help->pos()); i >= 0; i = m_items[i].parent)
            if (!m_items[i].toolTip.isEmpty()) {
                QToolTip::showText(help->globalPos(), m_items[i].toolTip, this, m_items[i].rect);
                return true;
            }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

void PaintedItemsWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void PaintedItemsWidget::setHovered(int index)
{
    // Hover belongs to the nearest pressable item at or above the one under the pointer. Moving
    // between the parts of one pressable card therefore changes nothing and repaints nothing.
    int pressable = index;
    while (pressable >= 0 && !m_items[pressable].pressable)
        pressable = m_items[pressable].parent;
    if (pressable == m_hovered)
        return;
    const int before = m_hovered;
    m_hovered = pressable;
    if (before >= 0 && before < m_items.size())
        update(m_items[before].rect);
    if (pressable >= 0) {
        update(m_items[pressable].rect);
        setCursor(Qt::PointingHandCursor);
    } else {
        unsetCursor();
    }
}

void PaintedItemsWidget::mouseMoveEvent(QMouseEvent *event) { setHovered(itemAt(event->position().toPoint())); }

void PaintedItemsWidget::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    setHovered(-1);
}

void PaintedItemsWidget::mousePressEvent(QMouseEvent *event)
{
    // Cleared for other buttons too, so pressing a second button calls off a click that the left
    // one had begun.
    m_pressing = -1;
    if (event->button() != Qt::LeftButton)
        return;
    int index = itemAt(event->position().toPoint());
    while (index >= 0 && !m_items[index].pressable)
        index = m_items[index].parent;
    m_pressing = index;
    if (index >= 0) {
        m_focused = index;
        update();
    }
}

void PaintedItemsWidget::mouseReleaseEvent(QMouseEvent *event)
{
    const int pressing = m_pressing;
    // Cleared before pressItem, whose handler may replace the items or start its own event loop.
    m_pressing = -1;
    if (event->button() != Qt::LeftButton || pressing < 0)
        return;
    // A click counts if the release lands on the pressed item or on something inside it: with item
    // 5 held by 4, pressing 4 and releasing over 5 climbs to 4 and matches. Releasing elsewhere
    // cancels it.
    int index = itemAt(event->position().toPoint());
    while (index >= 0 && index != pressing)
        index = m_items[index].parent;
    if (index == pressing)
        pressItem(pressing);
}

// Searches in list order, leaving out `from` itself, so -1 with step 1 finds the first pressable
// item and the item count with step -1 finds the last. Gives -1 at the end; it doesn't wrap round.
int PaintedItemsWidget::nextPressable(int from, int step) const
{
    for (int i = from + step; i >= 0 && i < m_items.size(); i += step)
        if (m_items[i].pressable)
            return i;
    return -1;
}

void PaintedItemsWidget::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // With no item focused the key goes on to QWidget, which leaves it for the parent to
        // handle.
        if (m_focused >= 0) {
            pressItem(m_focused);
            return;
        }
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Up: {
        // Arrows follow list order and not geometry: Down goes to the next pressable index, even
        // if that item lies to the right. At either end the key is still consumed.
        const int step = event->key() == Qt::Key_Right || event->key() == Qt::Key_Down ? 1 : -1;
        const int next = nextPressable(m_focused, step);
        if (next >= 0)
            focusItem(next);
        return;
    }
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

bool PaintedItemsWidget::focusNextPrevChild(bool next)
{
    // Tab walks the pressable items, then leaves the widget.
    const int to = nextPressable(m_focused, next ? 1 : -1);
    // The focused index is left as it is when Tab moves out, so coming back resumes at the same
    // item.
    if (hasFocus() && to >= 0) {
        focusItem(to);
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

void PaintedItemsWidget::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // An item that is still pressable keeps the focus, such as one just set by focusItem or a
    // mouse press. Otherwise entry by Shift+Tab starts at the last pressable item and other ways
    // in start at the first.
    if (m_focused < 0 || m_focused >= m_items.size() || !m_items[m_focused].pressable) {
        const bool back = event->reason() == Qt::BacktabFocusReason;
        m_focused = nextPressable(back ? int(m_items.size()) : -1, back ? -1 : 1);
    }
    update();
}
