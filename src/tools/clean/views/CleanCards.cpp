/*
 * Paints the cards of the Smart Clean page and lays them out in a grid. Each card is one
 * fixed-height widget that draws its frame, icon and texts itself, at offsets its paint method
 * works out from the card's size and the font metrics. Two helpers give the cards one outline and
 * one icon area, and CleanLook supplies colours, fonts and the safety label. A card's kind and
 * state are fixed when it is built, so a change of state needs a new card handed to the grid. The
 * grid takes over the cards it is given, deletes those left out of the next list and places the
 * rest in rows.
 */
#include "tools/clean/views/CleanCards.h"

#include "browser/views/Spinner.h"
#include "settings/views/Shimmer.h"
#include "tools/clean/BrushUpTexts.h"
#include "tools/clean/views/CleanLook.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

constexpr double kCleanCardsCardRadius = 18;
constexpr double kCleanCardsIconWidth = 54;
constexpr int kCleanCardsMinimumColumn = 240;
constexpr int kCleanCardsGridSpacing = 20;

// Looks the text up in the "SmartClean" context. The comment is part of the lookup key, so
// rewording either one detaches the string from its translation.
QString cleanCardsCardsText(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("SmartClean", text, comment);
}

// The half-point inset puts the middle of a 1-point outline half a point inside the rectangle, so
// the stroke is not cut off at the widget's edge.
QPainterPath cleanCardsCardShape(const QRectF &rect)
{
    QPainterPath path;
    path.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), kCleanCardsCardRadius, kCleanCardsCardRadius);
    return path;
}

// Draws the kind's icon centred in a band from 18 to 74 points below the card's top, which is why
// the cards start their titles at 18 + 56 + 10 = 84.
void cleanCardsDrawIconArea(QPainter &painter, const QWidget *card, BrushUp::Kind kind, bool glow, bool desaturated, double opacity)
{
    const QRectF area(0, 18, card->width(), 56);
    if (glow) {
        QColor base = QColor::fromRgb(BrushUp::baseColour(kind));
        // A window colour in the darker half of the lightness range gets the stronger glow, 0.11
        // against 0.05.
        const bool dark = card->palette().color(QPalette::Window).lightness() < 128;
        base.setAlphaF(dark ? 0.11 : 0.05);
        QRadialGradient gradient(area.center(), 44);
        gradient.setColorAt(0, base);
        // The outer stop is the same colour at alpha 0, so only the opacity changes along the
        // radius. The filled box reaches 58 points sideways, past the 44-point radius, but 35 up
        // and down, where about a fifth of the glow is left.
        QColor clear = base;
        clear.setAlphaF(0);
        gradient.setColorAt(1, clear);
        painter.fillRect(QRectF(area.center().x() - 58, area.center().y() - 35, 116, 70), gradient);
    }
    const QPixmap icon = CleanLook::kindIcon(kind, kCleanCardsIconWidth, card->devicePixelRatioF(), desaturated);
    // The size in points, not pixels, keeps the icon centred on screens with a pixel ratio above
    // 1.
    const QSizeF size = icon.deviceIndependentSize();
    // The opacity is confined to the icon; without the restore the caller's title and bottom row
    // would be dimmed too.
    painter.save();
    painter.setOpacity(opacity);
    painter.drawPixmap(QPointF(area.center().x() - size.width() / 2, area.center().y() - size.height() / 2), icon);
    painter.restore();
}

}

// ---- Suggestion card

CleanSuggestionCard::CleanSuggestionCard(const BrushUp::Suggestion &suggestion, QWidget *parent)
    : QAbstractButton(parent), m_suggestion(suggestion)
{
    setObjectName(QStringLiteral("cleanCard.") + BrushUp::rawValue(suggestion.kind));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setToolTip(BrushUp::reviewHelp(suggestion.kind));
    setAttribute(Qt::WA_Hover);
    const bool safe = BrushUp::isSafe(suggestion.kind);
    // Both values go in through one arg call, so a percent sign and digit inside a title is not
    // taken for the second placeholder. The name is set once, which holds because the card keeps
    // its own copy of the suggestion and never replaces it.
    setAccessibleName((safe ? cleanCardsCardsText("%1, %2, safe to clear", "VoiceOver: a Smart Clean card; the values are its title and size")
                            : cleanCardsCardsText("%1, %2, your call", "VoiceOver: a Smart Clean card; the values are its title and size"))
                          .arg(BrushUp::fullTitle(suggestion.kind), sizeText()));
    setAccessibleDescription(BrushUp::reviewHelp(suggestion.kind));
    setMinimumHeight(kHeight);
    setMaximumHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CleanSuggestionCard::keyPressEvent(QKeyEvent *event)
{
    // Return opens the focused card, as Space does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // animateClick ends in the same clicked signal as the mouse, so listeners need one
        // connection. Returning without the base call leaves the event accepted, and the key press
        // does not travel on to the parent widget.
        animateClick();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

QSize CleanSuggestionCard::sizeHint() const
{
    return QSize(kCleanCardsMinimumColumn, kHeight);
}

QString CleanSuggestionCard::sizeText() const
{
    return BrushUp::sizeText(m_suggestion.totalBytes());
}

QString CleanSuggestionCard::lineText() const
{
    return BrushUp::cardLine(m_suggestion);
}

void CleanSuggestionCard::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CleanSuggestionCard::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

// Paints from back to front: shadow, opaque base, gradient, outline, then icon and texts. The 8
// points kept free below make the frame 178 high, and the offsets of the bottom row count from
// there.
void CleanSuggestionCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0, 0, 0, -8); // room for the shadow
    const QPainterPath shape = cleanCardsCardShape(frame);
    // Shadow: black at 16%, 12 soft, 6 down.
    for (int i = 6; i >= 1; --i) {
        // Six layers of alpha int(6.8) = 6 pile up, densest near the card where they all overlap.
        // The lowest layer is shifted by 6 points, still inside the 8 kept free, and is 2 points
        // wider on each side.
        QColor shade(0, 0, 0, int(255 * 0.16 / 6));
        painter.fillPath(cleanCardsCardShape(frame.translated(0, i).adjusted(-i / 3.0, 0, i / 3.0, 0)), shade);
    }
    QLinearGradient fill(frame.topLeft(), frame.bottomLeft());
    fill.setColorAt(0, CleanLook::primary(this, m_hovered || hasFocus() ? 0.09 : 0.065));
    fill.setColorAt(1, CleanLook::primary(this, 0.02));
    // The gradient is nearly transparent, so the window colour goes under it; otherwise the shadow
    // layers would show through the card.
    painter.fillPath(shape, palette().color(QPalette::Window));
    painter.fillPath(shape, fill);
    painter.setPen(QPen(CleanLook::primary(this, hasFocus() ? 0.35 : 0.09), 1));
    painter.drawPath(shape);

    const BrushUp::Kind kind = m_suggestion.kind;
    cleanCardsDrawIconArea(painter, this, kind, true, false, 1.0);
    const QRectF inner = frame.adjusted(14, 0, -14, 0);
    double y = 18 + 56 + 10;
    painter.setPen(CleanLook::primary(this));
    painter.setFont(CleanLook::font(14, QFont::DemiBold));
    // The metrics are read after the font is set, since they give both the width to elide to and
    // the height by which y moves on to the next line.
    QFontMetricsF titleMetrics(painter.font());
    painter.drawText(QRectF(inner.left(), y, inner.width(), titleMetrics.height()), Qt::AlignHCenter,
                     titleMetrics.elidedText(BrushUp::shortName(kind), Qt::ElideRight, inner.width()));
    y += titleMetrics.height() + 3;
    painter.setPen(CleanLook::secondary(this));
    painter.setFont(CleanLook::font(12));
    QFontMetricsF lineMetrics(painter.font());
    painter.drawText(QRectF(inner.left(), y, inner.width(), lineMetrics.height()), Qt::AlignHCenter,
                     lineMetrics.elidedText(lineText(), Qt::ElideMiddle, inner.width()));

    // Bottom row: divider, size and the safety label.
    const double rowHeight = 20 + 20;
    // With the frame's bottom at 178 the divider lies at 138, and the 20-point label and size
    // start 10 below it.
    const double rowTop = frame.bottom() - rowHeight;
    painter.setPen(QPen(CleanLook::primary(this, 0.6 * 0.12), 1));
    painter.drawLine(QPointF(inner.left(), rowTop), QPointF(inner.right(), rowTop));
    const QSize safety = CleanLook::safetySize(BrushUp::isSafe(kind));
    // The label is placed first at its full width, and the size gets what remains. On a 240-point
    // card the label ends at 222; if it is 100 wide it starts at 122, leaving 122 - 6 - 18 = 98
    // for the size.
    const QRectF safetyRect(inner.right() - 4 - safety.width(), rowTop + 10, safety.width(), safety.height());
    CleanLook::paintSafety(&painter, safetyRect, BrushUp::isSafe(kind), devicePixelRatioF());
    painter.setPen(CleanLook::primary(this));
    painter.setFont(CleanLook::monoDigits(16, QFont::Bold));
    QFontMetricsF sizeMetrics(painter.font());
    const double sizeWidth = safetyRect.left() - 6 - (inner.left() + 4);
    // A wide label can make the remaining width negative; it is then taken as 0 for both the
    // rectangle and the eliding.
    painter.drawText(QRectF(inner.left() + 4, rowTop + 10, std::max(0.0, sizeWidth), 20), Qt::AlignVCenter | Qt::AlignLeft,
                     sizeMetrics.elidedText(sizeText(), Qt::ElideRight, std::max(0.0, sizeWidth)));
}

// ---- Pending card

PendingCleanCard::PendingCleanCard(BrushUp::Kind kind, bool isLooking, QWidget *parent)
    : QWidget(parent), m_kind(kind), m_isLooking(isLooking)
{
    setObjectName(QStringLiteral("pendingCard.") + BrushUp::rawValue(kind));
    setAccessibleName((isLooking ? cleanCardsCardsText("%1, looking", "VoiceOver: a Smart Clean card being looked in; the value is its name")
                                 : cleanCardsCardsText("%1, waiting", "VoiceOver: a Smart Clean card not looked in yet; the value is its name"))
                          .arg(BrushUp::shortName(kind)));
    setFocusPolicy(Qt::TabFocus);
    setFixedHeight(CleanSuggestionCard::kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The shimmer sweeps the placeholder line under the name.
    auto *shimmer = new Shimmer(this);
    // paintEvent finds the shimmer and the spinner by these object names to position them, so the
    // names must match there.
    shimmer->setObjectName(QStringLiteral("pendingShimmer"));
    auto *block = new SkeletonBlock(140, 9, 4, shimmer);
    block->move(0, 0);
    shimmer->resize(140, 9);
    shimmer->setAccessibleName(QString());
    // The spinner exists just for a card that is looking, and paintEvent takes its absence as the
    // sign to start the status text at the left.
    if (isLooking) {
        auto *spinner = new Spinner(this, 12, 1.6);
        spinner->setObjectName(QStringLiteral("pendingSpinner"));
        spinner->resize(14, 14);
    }
}

QSize PendingCleanCard::sizeHint() const
{
    return QSize(kCleanCardsMinimumColumn, CleanSuggestionCard::kHeight);
}

void PendingCleanCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0, 0, 0, -8);
    const QPainterPath shape = cleanCardsCardShape(frame);
    QLinearGradient fill(frame.topLeft(), frame.bottomLeft());
    fill.setColorAt(0, CleanLook::primary(this, 0.05));
    fill.setColorAt(1, CleanLook::primary(this, 0.015));
    painter.fillPath(shape, fill);
    painter.setPen(QPen(CleanLook::primary(this, hasFocus() ? 0.35 : 0.07), 1));
    painter.drawPath(shape);
    cleanCardsDrawIconArea(painter, this, m_kind, false, true, 0.45);
    const QRectF inner = frame.adjusted(14, 0, -14, 0);
    double y = 18 + 56 + 10;
    painter.setPen(CleanLook::secondary(this));
    painter.setFont(CleanLook::font(14, QFont::DemiBold));
    QFontMetricsF metrics(painter.font());
    painter.drawText(QRectF(inner.left(), y, inner.width(), metrics.height()), Qt::AlignHCenter,
                     metrics.elidedText(BrushUp::shortName(m_kind), Qt::ElideRight, inner.width()));
    y += metrics.height() + 7;
    // The line's place depends on the height of the title font, so it is moved while painting. It
    // is 140 wide, and 70 left of the centre puts it in the middle.
    if (auto *shimmer = findChild<Shimmer *>(QStringLiteral("pendingShimmer")))
        shimmer->move(int(frame.center().x() - 70), int(y));
    const double rowTop = frame.bottom() - 42;
    painter.setPen(QPen(CleanLook::primary(this, 0.6 * 0.12), 1));
    painter.drawLine(QPointF(inner.left(), rowTop), QPointF(inner.right(), rowTop));
    painter.setPen(CleanLook::secondary(this));
    painter.setFont(CleanLook::font(12));
    double x = inner.left() + 4;
    if (auto *spinner = findChild<Spinner *>(QStringLiteral("pendingSpinner"))) {
        // The status text is 22 high and the spinner 14, so 4 points down centres it in the row.
        // The text then starts 14 + 7 points further right, clear of the spinner.
        spinner->move(int(x), int(rowTop + 10 + 4));
        x += 14 + 7;
    }
    painter.drawText(QRectF(x, rowTop + 10, inner.right() - x, 22), Qt::AlignVCenter | Qt::AlignLeft,
                     m_isLooking ? cleanCardsCardsText("Looking\u2026", "Smart Clean: a card's status while its kind is looked in")
                                 : cleanCardsCardsText("Waiting", "Smart Clean: a card's status before its kind is looked in"));
}

// ---- Empty card

EmptyCleanCard::EmptyCleanCard(BrushUp::Kind kind, QWidget *parent) : QWidget(parent), m_kind(kind)
{
    setObjectName(QStringLiteral("emptyCard.") + BrushUp::rawValue(kind));
    setAccessibleName(BrushUp::shortName(kind) + QStringLiteral(", ") + cleanCardsCardsText("Nothing to clear"));
    // The card does nothing when pressed but still takes Tab focus, so keyboard users can reach
    // its accessible name; paintEvent answers focus with a stronger outline.
    setFocusPolicy(Qt::TabFocus);
    setFixedHeight(CleanSuggestionCard::kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize EmptyCleanCard::sizeHint() const
{
    return QSize(kCleanCardsMinimumColumn, CleanSuggestionCard::kHeight);
}

void EmptyCleanCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0, 0, 0, -8);
    QPen dashed(CleanLook::primary(this, hasFocus() ? 0.35 : 0.14), 1);
    // Dash lengths count in pen widths, so with a pen of 1 this is 5 points drawn and 4 left out.
    // No fill is painted, and what lies behind the card shows through.
    dashed.setDashPattern({5, 4});
    painter.setPen(dashed);
    painter.drawPath(cleanCardsCardShape(frame));
    cleanCardsDrawIconArea(painter, this, m_kind, false, true, 0.3);
    const QRectF inner = frame.adjusted(14, 0, -14, 0);
    double y = 18 + 56 + 10;
    painter.setPen(CleanLook::secondary(this));
    painter.setFont(CleanLook::font(14, QFont::DemiBold));
    QFontMetricsF metrics(painter.font());
    painter.drawText(QRectF(inner.left(), y, inner.width(), metrics.height()), Qt::AlignHCenter,
                     metrics.elidedText(BrushUp::shortName(m_kind), Qt::ElideRight, inner.width()));
    y += metrics.height() + 3;
    painter.setPen(CleanLook::secondary(this));
    painter.setFont(CleanLook::font(12));
    painter.drawText(QRectF(inner.left(), y, inner.width(), 20), Qt::AlignHCenter,
                     cleanCardsCardsText("Nothing to clear", "Smart Clean: an empty card's line"));
}

// ---- Grid

CleanCardGrid::CleanCardGrid(QWidget *parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Tells layouts that the height follows from the width, as fewer columns mean more rows.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void CleanCardGrid::setCards(const QList<QWidget *> &cards)
{
    // Runs while m_cards still holds the old list. Cards present in both lists are kept, and
    // deleteLater lets a card be dropped from within one of its own signals.
    for (QWidget *card : std::as_const(m_cards))
        if (!cards.contains(card))
            card->deleteLater();
    m_cards = cards;
    for (QWidget *card : cards) {
        // A change of parent hides a widget, hence the show. It also has to come before the tab
        // order, which Qt sets just between widgets of one window.
        card->setParent(this);
        card->show();
    }
    // Tab follows the cards' order.
    for (int i = 1; i < cards.size(); ++i)
        QWidget::setTabOrder(cards.at(i - 1), cards.at(i));
    // The parent layout is told that the size hints changed, and place is called directly because
    // a grid that keeps its size gets no resize event.
    updateGeometry();
    place();
}

int CleanCardGrid::columnsFor(int width)
{
    // Adding one spacing to the width pays for the gap the last column does not have. At 760 this
    // gives 780 / 260 = 3 columns, at 759 it gives 2, and a very narrow grid still gets 1.
    return std::max(1, (width + kCleanCardsGridSpacing) / (kCleanCardsMinimumColumn + kCleanCardsGridSpacing));
}

int CleanCardGrid::heightForWidth(int width) const
{
    // Without this an empty grid would come out at -20, no rows less one gap.
    if (m_cards.isEmpty())
        return 0;
    const int columns = columnsFor(width);
    // Rounds up to whole rows: 7 cards in 3 columns make 9 / 3 = 3 rows, which is 3 * 186 + 2 * 20
    // = 598 points.
    const int rows = int((m_cards.size() + columns - 1) / columns);
    return rows * CleanSuggestionCard::kHeight + (rows - 1) * kCleanCardsGridSpacing;
}

QSize CleanCardGrid::sizeHint() const
{
    return QSize(kCleanCardsMinimumColumn * 3 + kCleanCardsGridSpacing * 2, heightForWidth(kCleanCardsMinimumColumn * 3 + kCleanCardsGridSpacing * 2));
}

QSize CleanCardGrid::minimumSizeHint() const
{
    return QSize(kCleanCardsMinimumColumn, heightForWidth(kCleanCardsMinimumColumn));
}

void CleanCardGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void CleanCardGrid::place()
{
    const int columns = columnsFor(width());
    const double cardWidth = double(width() - (columns - 1) * kCleanCardsGridSpacing) / columns;
    for (int i = 0; i < m_cards.size(); ++i) {
        const int row = i / columns;
        const int column = i % columns;
        // Both edges are rounded from the exact position, not the width, so errors do not add up.
        // At a width of 800 the three cards are 253, 254 and 253 wide and the last one ends at 800
        // exactly.
        const int x = int(std::round(column * (cardWidth + kCleanCardsGridSpacing)));
        const int next = int(std::round((column + 1) * (cardWidth + kCleanCardsGridSpacing) - kCleanCardsGridSpacing));
        m_cards.at(i)->setGeometry(x, row * (CleanSuggestionCard::kHeight + kCleanCardsGridSpacing), next - x,
                                   CleanSuggestionCard::kHeight);
    }
    // Holds the grid at the height its rows need. The comparison also ends the recursion when a
    // new minimum height causes another resize at the same width.
    if (minimumHeight() != heightForWidth(width()))
        setMinimumHeight(heightForWidth(width()));
}
