/*
 * Paints a clickable row for the computer: a picture, the model name, and a bar with the startup
 * disk's free space. The facts object's changed signal leads to factsChanged(), which renews the
 * accessible name and repaints; paintEvent() reads the facts afresh and keeps no copies. Pointer
 * enter and leave are passed on to the optional hover object, and hiding or activating the row
 * closes that object's card. Left click, Return, Enter and Space meet in open(), which emits
 * clicked() unless setOpens(false) has turned that off.
 */
#include "browser/sidebar/views/SidebarComputerRow.h"

#include "browser/sidebar/SidebarComputerFacts.h"
#include "browser/sidebar/SidebarComputerHover.h"
#include "browser/sidebar/views/SidebarRowLook.h"
#include "platform/Symbols.h"
#include "platform/SystemLook.h"
#include "settings/ThemePalette.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/ViewColours.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

SidebarComputerRow::SidebarComputerRow(SidebarComputerFacts &facts, double scale, QWidget *parent)
    : QWidget(parent)
    , m_facts(facts)
    , m_scale(scale)
{
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    // The two 14s are padding that does not scale: they equal the insets paintEvent() takes off
    // above (6 + 7) and below (8 + 7), so the inner area stays 38 * scale high. At scale 1 the row
    // is 66 high, at 1.5 it is 85.
    setFixedHeight(qRound(38 * scale) + 14 + 14);
    setToolTip(
        tr("About This Computer: its chip, memory, disk and battery, how long since it last restarted, how long it’s been in use"));
    setAccessibleDescription(tr("Opens About This Computer"));
    connect(&m_facts, &SidebarComputerFacts::changed, this, &SidebarComputerRow::factsChanged);
    // Called once by hand so that the accessible name is there before the first changed signal.
    factsChanged();
}

void SidebarComputerRow::setOpen(bool open)
{
    if (open == m_open)
        return;
    m_open = open;
    update();
}

void SidebarComputerRow::setOpens(bool opens)
{
    m_opens = opens;
    setCursor(opens ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setAccessibleDescription(opens ? tr("Opens About This Computer") : QString());
}

void SidebarComputerRow::setScale(double scale)
{
    m_scale = scale;
    setFixedHeight(qRound(38 * scale) + 14 + 14);
    update();
}

void SidebarComputerRow::factsChanged()
{
    const auto disk = m_facts.disk();
    const QString name = SidebarComputerTexts::splitModelName(m_facts.modelName()).first;
    // With no disk facts the name stands alone, without a trailing comma.
    setAccessibleName(disk ? name + QStringLiteral(", ") + SidebarComputerFacts::freeSpaceText(disk) : name);
    update();
}

void SidebarComputerRow::showEvent(QShowEvent *event)
{
    // Watching is asked for when the row shows, not in the constructor, and again at each later
    // show.
    m_facts.startWatching();
    QWidget::showEvent(event);
}

void SidebarComputerRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemePalette palette = ThemePalette::current();
    const bool dark = SystemLook::shared().isDark();
    const QColor primary = ViewColours::primary(this);
    const QColor secondary = ViewColours::secondary(this);
    const QColor icon = palette.sidebarIcon.color(dark);

    // Behind the row: the retro look's pane body, else the theme's sidebar colour.
    if (palette.retroLook)
        painter.fillRect(rect(), palette.retroLook->paneBody.color(dark));
    else if (palette.sidebar)
        painter.fillRect(rect(), palette.sidebar->color(dark));
    painter.setPen(QPen(ViewColours::withAlpha(primary, 0.12), 1));
    painter.drawLine(QPointF(14, 0.5), QPointF(width() - 14, 0.5));

    const QRectF card = QRectF(rect()).adjusted(8, 6, -8, -8);
    SidebarRowLook::paintBand(painter, *this, card, 9, m_open ? ViewColours::withAlpha(icon, 0.18) : QColor(), underMouse());

    const QRectF inner = card.adjusted(10, 7, -10, -7);
    const QSizeF picture(34 * m_scale, 26 * m_scale);
    const QRectF pictureRect(inner.left(), inner.center().y() - picture.height() / 2, picture.width(), picture.height());
    // The symbol is square, so the shorter side counts: at scale 1 it is 26 wide, centred in a 34
    // wide place with 4 free on either side. The text starts after the full 34.
    const int side = int(std::min(picture.width(), picture.height()));
    painter.drawPixmap(QRect(int(pictureRect.center().x() - side / 2.0), int(pictureRect.top()), side, side),
                       Symbols::pixmap(QStringLiteral("desktopcomputer"), side, icon, devicePixelRatioF()));

    const double x = pictureRect.right() + 10;
    const QString name = SidebarComputerTexts::splitModelName(m_facts.modelName()).first;
    QFont nameFont = themedFont(12.5 * m_scale, QFont::DemiBold);
    painter.setFont(nameFont);
    painter.setPen(primary);
    const QFontMetrics nameMetrics(nameFont);
    // Name, a gap of 4 and a disk line of 12 * scale are centred as one block. With a name 16 high
    // at scale 1 the block is 32, so it starts 3 below the top of the 38 high inner area.
    const double nameTop = inner.center().y() - (nameMetrics.height() + 4 + 12 * m_scale) / 2;
    painter.drawText(QRectF(x, nameTop, inner.right() - x, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     nameMetrics.elidedText(name, Qt::ElideRight, int(inner.right() - x)));

    const auto disk = m_facts.disk();
    const double barY = nameTop + nameMetrics.height() + 4 + 6 * m_scale;
    QFont small = themedFont(10.5 * m_scale);
    const DiskLine line = diskLine(QFontMetricsF(small), inner.right() - x, SidebarComputerFacts::freeSpaceText(disk));
    // barY is the middle of the disk line, so the track, 3 high, reaches 1.5 to each side of it.
    const QRectF track(x, barY - 1.5, line.barWidth, 3);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ViewColours::withAlpha(icon, 0.18));
    painter.drawRoundedRect(track, 1.5, 1.5);
    if (disk) {
        const double fraction = SidebarComputerFacts::usedFraction(disk);
        painter.setBrush(fraction >= 0.9 ? QColor(0xF5, 0x9E, 0x0B) : icon);
        // The fill is at least as wide as it is high, or its round ends would collapse: 2% of a 50
        // wide bar would be 1, and is drawn as 3.
        painter.drawRoundedRect(QRectF(track.left(), track.top(), std::max(fraction * line.barWidth, 3.0), 3), 1.5, 1.5);
    }
    painter.setFont(small);
    painter.setPen(secondary);
    // The 6 beside the track must stay equal to the gap in diskLine(), which cut the text to
    // exactly this width.
    painter.drawText(QRectF(track.right() + 6, barY - 8 * m_scale, inner.right() - track.right() - 6, 16 * m_scale),
                     Qt::AlignLeft | Qt::AlignVCenter, line.text);
}

SidebarComputerRow::DiskLine SidebarComputerRow::diskLine(const QFontMetricsF &metrics, double room, const QString &freeText)
{
    constexpr double widest = 50, narrowest = 24, gap = 6;
    DiskLine line;
    // In a room of 120, a text 80 wide leaves the bar 34 and shows whole. A text 100 wide would
    // leave 14, so the bar stops at 24 and the text is cut to 90.
    line.barWidth = std::clamp(room - gap - metrics.horizontalAdvance(freeText), narrowest, widest);
    line.text = metrics.elidedText(freeText, Qt::ElideRight, std::max(0.0, room - gap - line.barWidth));
    return line;
}

void SidebarComputerRow::enterEvent(QEnterEvent *event)
{
    update();
    if (m_hover)
        m_hover->setOverLine(true);
    QWidget::enterEvent(event);
}

void SidebarComputerRow::leaveEvent(QEvent *event)
{
    update();
    if (m_hover)
        m_hover->setOverLine(false);
    QWidget::leaveEvent(event);
}

void SidebarComputerRow::hideEvent(QHideEvent *event)
{
    if (m_hover)
        m_hover->close();
    QWidget::hideEvent(event);
}

void SidebarComputerRow::open()
{
    // The card goes at once, without waiting for its delay.
    if (m_hover)
        m_hover->close();
    // A row that does not open anything still closes the card above, but emits nothing.
    if (m_opens)
        Q_EMIT clicked();
}

void SidebarComputerRow::mouseReleaseEvent(QMouseEvent *event)
{
    // Letting go outside the row cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        open();
}

void SidebarComputerRow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        open();
        return;
    }
    QWidget::keyPressEvent(event);
}
