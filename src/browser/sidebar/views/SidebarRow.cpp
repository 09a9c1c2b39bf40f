#include "browser/sidebar/views/SidebarRow.h"

#include "browser/sidebar/views/SidebarRowLook.h"

#include "platform/Symbols.h"
#include "platform/SystemLook.h"
#include "settings/ThemePalette.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/ViewColours.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kRowHeight = 28;
constexpr int kHeaderHeight = 30;
constexpr int kSide = 10; // the highlight's inset from the sidebar's edges

}

SidebarRow::SidebarRow(const SidebarEntry &entry, double scale, QWidget *parent)
    : QWidget(parent)
    , m_entry(entry)
    , m_scale(scale)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(entry.type == SidebarEntry::Type::header ? Qt::NoFocus : Qt::TabFocus);
    setFixedHeight(heightFor(entry.type, scale));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setEnabled(entry.enabled || entry.type == SidebarEntry::Type::header);
    setToolTip(entry.help);
    const bool folds = entry.type == SidebarEntry::Type::header || !entry.foldKey.isEmpty();
    setAccessibleName(entry.title + (entry.count.isEmpty() || entry.type == SidebarEntry::Type::header ? QString() : u' ' + entry.count)
                      + (folds && entry.folded ? tr(", folded") : QString()));
    setAccessibleDescription(entry.help);
}

int SidebarRow::heightFor(SidebarEntry::Type type, double scale)
{
    return qRound((type == SidebarEntry::Type::header ? kHeaderHeight : kRowHeight) * scale);
}

QSize SidebarRow::sizeHint() const
{
    return {200, heightFor(m_entry.type, m_scale)};
}

void SidebarRow::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    setAccessibleDescription(selected ? tr("Current place") : m_entry.help);
    update();
}

void SidebarRow::setEjecting(bool ejecting)
{
    if (ejecting == m_ejecting)
        return;
    m_ejecting = ejecting;
    update();
}

void SidebarRow::setDropLine(int edge)
{
    if (edge == m_dropLine)
        return;
    m_dropLine = edge;
    update();
}

void SidebarRow::setDropTarget(bool on)
{
    if (on == m_dropTarget)
        return;
    m_dropTarget = on;
    update();
}

QRect SidebarRow::addRect() const
{
    const int side = qRound(16 * m_scale);
    return {width() - kSide - side - 2, (height() - side) / 2 + 2, side, side};
}

QRect SidebarRow::ejectRect() const
{
    const int side = 18;
    return {width() - kSide - side - 4, (height() - side) / 2, side, side};
}

void SidebarRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemePalette palette = ThemePalette::current();
    const bool dark = SystemLook::shared().isDark();
    const QColor primary = ViewColours::primary(this);
    const QColor secondary = ViewColours::secondary(this);
    const qreal ratio = devicePixelRatioF();

    if (m_entry.type == SidebarEntry::Type::header) {
        QFont font = themedFont(11 * m_scale, QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(secondary);
        const QRect textRect = rect().adjusted(kSide + 8, 6, -kSide - 40, 0);
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, m_entry.title);
        // The fold chevron: always on a folded section, which would otherwise read as an
        // empty one; on an open one, and the "+", only while the pointer is over the header.
        const int chevron = qRound(10 * m_scale);
        const QString symbol = m_entry.folded ? QStringLiteral("chevron.right") : QStringLiteral("chevron.down");
        const QRect chevronRect(width() - kSide - chevron - 2 - (m_entry.hasAdd ? qRound(20 * m_scale) : 0),
                                (height() - chevron) / 2 + 3, chevron, chevron);
        if (m_hovered || m_entry.folded)
            painter.drawPixmap(chevronRect, Symbols::pixmap(symbol, chevron, secondary, ratio));
        if (m_entry.hasAdd && m_hovered && m_entry.enabled)
            painter.drawPixmap(addRect(), Symbols::pixmap(QStringLiteral("plus"), addRect().width(), secondary, ratio));
        if (m_dropLine >= 0) {
            painter.setPen(QPen(ViewColours::accent(), 2));
            painter.drawLine(kSide + 4, height() - 1, width() - kSide - 4, height() - 1);
        }
        return;
    }

    const QRectF band = QRectF(rect()).adjusted(kSide, 1, -kSide, -1);
    const double radius = 7 * palette.roundness;
    QColor mark;
    if (m_selected || m_dropTarget) {
        mark = palette.accent.color(dark);
        mark.setAlphaF(dark ? 0.32 : 0.20);
    }
    SidebarRowLook::paintBand(painter, *this, band, radius, mark, m_hovered);

    const int icon = qRound(16 * m_scale);
    const bool plain = m_entry.secondary || m_entry.type == SidebarEntry::Type::button;
    const QColor tint = !isEnabled() ? ViewColours::withAlpha(secondary, 0.5)
        : plain                      ? secondary
                                     : palette.sidebarIcon.color(dark);
    const int left = kSide + 8 + qRound(14 * m_scale) * m_entry.indent;
    painter.drawPixmap(QRect(left, (height() - icon) / 2, icon, icon), Symbols::pixmap(m_entry.symbol, icon, tint, ratio));

    int right = width() - kSide - 8;
    if (!m_entry.foldKey.isEmpty()) {
        const int chevron = qRound(10 * m_scale);
        const QString symbol = m_entry.folded ? QStringLiteral("chevron.right") : QStringLiteral("chevron.down");
        painter.drawPixmap(QRect(right - chevron, (height() - chevron) / 2, chevron, chevron),
                           Symbols::pixmap(symbol, chevron, secondary, ratio));
        right -= chevron + 6;
    }
    if (m_entry.canEject) {
        const QRect eject = ejectRect();
        if (m_ejecting) {
            painter.setPen(QPen(secondary, 1.5));
            painter.drawArc(QRectF(eject).adjusted(3, 3, -3, -3), 90 * 16, 270 * 16);
        } else {
            painter.drawPixmap(eject.adjusted(4, 4, -4, -4), Symbols::pixmap(QStringLiteral("eject.fill"), 10, secondary, ratio));
        }
        right = eject.left() - 4;
    }
    QFont font = themedFont(13 * m_scale);
    if (!m_entry.count.isEmpty()) {
        QFont countFont = themedFont(11 * m_scale);
        painter.setFont(countFont);
        painter.setPen(secondary);
        const int countWidth = QFontMetrics(countFont).horizontalAdvance(m_entry.count);
        const int titleWidth = QFontMetrics(font).horizontalAdvance(m_entry.title);
        // The count shows only while the title fits beside it.
        if (left + icon + 8 + titleWidth + 4 + countWidth <= right) {
            painter.drawText(QRect(right - countWidth, 0, countWidth, height()), Qt::AlignRight | Qt::AlignVCenter,
                             m_entry.count);
            right -= countWidth + 4;
        }
    }
    painter.setFont(font);
    painter.setPen(!isEnabled() ? ViewColours::withAlpha(secondary, 0.6) : plain ? secondary : primary);
    const QRect textRect(left + icon + 8, 0, std::max(0, right - (left + icon + 8)), height());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(font).elidedText(m_entry.title, Qt::ElideRight, textRect.width()));

    if (m_dropLine >= 0) {
        painter.setPen(QPen(ViewColours::accent(), 2));
        const int y = m_dropLine == 0 ? 1 : height() - 1;
        painter.drawLine(kSide + 4, y, width() - kSide - 4, y);
    }
}

void SidebarRow::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void SidebarRow::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

void SidebarRow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        m_pressPos = event->position().toPoint();
    }
    QWidget::mousePressEvent(event);
}

void SidebarRow::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressed && (event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()
        && m_entry.type == SidebarEntry::Type::row
        && (m_entry.favoriteIndex >= 0 || m_entry.collectionIndex >= 0 || m_entry.section == QLatin1String("Locations"))) {
        m_pressed = false;
        Q_EMIT dragStarted();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void SidebarRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed || event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
        m_pressed = false;
        return;
    }
    m_pressed = false;
    const QPoint at = event->position().toPoint();
    if (m_entry.type == SidebarEntry::Type::header) {
        if (m_entry.hasAdd && m_entry.enabled && addRect().adjusted(-4, -4, 4, 4).contains(at))
            Q_EMIT addClicked();
        else
            Q_EMIT foldClicked();
        return;
    }
    if (m_entry.canEject && !m_ejecting && ejectRect().contains(at)) {
        Q_EMIT ejectClicked();
        return;
    }
    Q_EMIT clicked();
}

void SidebarRow::contextMenuEvent(QContextMenuEvent *event)
{
    Q_EMIT menuRequested(event->globalPos());
}

void SidebarRow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        Q_EMIT clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}
