/*
 * Draws the card of one item: an icon beside a name of up to two lines, a detail line and a place
 * line. set() stores what to show, then asks for new geometry and a repaint. paintEvent draws the
 * icon and the text, while the buttons and the pill are child widgets that placeCorner positions
 * by hand. heightForWidth, detailTop and paintEvent each add up the same lines and gaps, so a
 * change to that sum belongs in all three. Presses and double clicks run the two functions from
 * the constructor; PageItem supplies the menu, the hover and the keyboard.
 */
#include "workspaces/views/SideCard.h"

#include "platform/Symbols.h"
#include "settings/MotionStyle.h"
#include "settings/ThemePalette.h"
#include "settings/views/ViewColours.h"
#include "workspaces/views/WorkspaceLook.h"
#include "workspaces/views/WorkspacePill.h"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTextLayout>
#include <QToolButton>

#include <cmath>

namespace {

// The measures of a card at one icon size. Painting centres the icon in iconColumn, so an icon
// wider than that would reach into the padding and the gap before the text.
struct SideCardRow {
    IconSize size;
    double iconColumn, nameSize, detailSize, placeSize, documentIcon, columnMinimum, linkIcon;
};
// The icon measures follow the column: documentIcon is 0.92 of it and linkIcon 0.8, so medium's 50
// gives 46 and 40. The three smallest sizes share the same numbers.
constexpr SideCardRow kSideCardRows[] = {
    {IconSize::tiny, 40, 13.5, 11.5, 11, 36.8, 230, 32},  {IconSize::extraSmall, 40, 13.5, 11.5, 11, 36.8, 230, 32},
    {IconSize::small, 40, 13.5, 11.5, 11, 36.8, 230, 32}, {IconSize::medium, 50, 15, 12, 11.5, 46, 300, 40},
    {IconSize::large, 60, 16.5, 13, 12.5, 55.2, 380, 48},
};

const SideCardRow &sideRow(IconSize size)
{
    // Looks a row up by its size, so the order of the table matters just for the fallback below,
    // which takes index 3, the medium row.
    for (const SideCardRow &row : kSideCardRows)
        if (row.size == size)
            return row;
    return kSideCardRows[3];
}

constexpr double kSidePadV = 14;
constexpr double kSidePadH = 16;
constexpr double kSideGap = 14;
constexpr double kSideCorner = 14;
// The resting card starts this far below the widget's top, so a hovered card can rise by the same
// amount without being cut off.
constexpr double kSideLift = 2;
// Room kept for the lifted shadow under the card.
constexpr double kSideShadowRoom = 6;

}

double SideCard::iconColumn(IconSize size) { return sideRow(size).iconColumn; }
double SideCard::nameSize(IconSize size) { return sideRow(size).nameSize; }
double SideCard::detailSize(IconSize size) { return sideRow(size).detailSize; }
double SideCard::placeSize(IconSize size) { return sideRow(size).placeSize; }
double SideCard::columnMinimum(IconSize size) { return sideRow(size).columnMinimum; }
double SideCard::documentIcon(IconSize size) { return sideRow(size).documentIcon; }
double SideCard::linkIcon(IconSize size) { return sideRow(size).linkIcon; }

SideCard::SideCard(std::function<void()> tap, std::function<void()> doubleTap, WorkspaceMenu menu, QWidget *parent)
    : PageItem(std::move(menu), parent), m_tap(std::move(tap)), m_doubleTap(std::move(doubleTap))
{
    // Return runs the double-click function, or the tap function when there is none. Click::none
    // is passed because mousePressEvent and mouseDoubleClickEvent below handle clicks themselves.
    // The members are read here, as the parameters have already been moved from.
    setActivate(m_doubleTap ? m_doubleTap : m_tap, Click::none);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    // The height isn't free but follows from the width, so a layout must ask heightForWidth: a
    // narrower card may wrap its name and need another line.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_more = makeMenuButton(QStringLiteral("ellipsis"), QString());
    m_more->setFixedSize(24, 24);
    m_more->setToolTip(tr("More", "Help tag of a side card's More button"));
    // A radius of 12 on a 24 point button makes a circle, and the second rule removes the small
    // arrow Qt draws on a button with a menu.
    m_more->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 12px; background: %1; }"
                                         "QToolButton::menu-indicator { image: none; width: 0; }")
                              .arg(ViewColours::withAlpha(ViewColours::primary(this), 0.08).name(QColor::HexArgb)));
    m_more->setIcon(Symbols::icon(QStringLiteral("ellipsis"), ViewColours::primary(this)));
    m_more->setIconSize(QSize(14, 14));
    m_more->setVisible(false);
}

void SideCard::set(IconSize size, const QPixmap &icon, const Lines &lines, bool dimmed, bool selected)
{
    m_size = size;
    m_icon = icon;
    m_lines = lines;
    m_dimmed = dimmed;
    m_selected = selected;
    //: Accessibility: a side card's More button; the value is the item's name
    m_more->setAccessibleName(tr("More for %1").arg(lines.name));
    // Size and name decide where the detail line falls, so the pill on that line has to move
    // along. updateGeometry() is needed as well, since the same values change the height.
    placeCorner();
    updateGeometry();
    update();
}

QStringList SideCard::nameLines(double width) const
{
    // Font and letter spacing must be those paintEvent draws the name with, or the lines would
    // break at other places than measured.
    QFont font = WorkspaceLook::font(nameSize(m_size), QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.1);
    QTextLayout layout(m_lines.name, font);
    QTextOption option;
    // Breaks between words where it can, and inside a word where it must, so a long file name
    // without spaces still wraps.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The floor of 10 keeps the layout going when a very narrow card leaves little or even
        // negative width. Setting the width also fixes how much text this line takes, and so where
        // the next one starts.
        line.setLineWidth(std::max(10.0, width));
        if (lines.size() == 1) {
            // The second line takes the whole rest of the name, not just what the layout would
            // fit, and is elided in the middle, which keeps the end of a file name with its
            // extension readable. The name thus has two lines at most.
            lines.append(QFontMetricsF(font).elidedText(m_lines.name.mid(line.textStart()), Qt::ElideMiddle, width));
            break;
        }
        lines.append(m_lines.name.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

int SideCard::heightForWidth(int width) const
{
    // The 22 keeps the name clear of the More button, which reaches 15.5 points into the content
    // area; about 6 remain between them.
    const double textWidth = width - 2 * kSidePadH - iconColumn(m_size) - kSideGap - 22;
    // Keeps room for one line even if the name yields none.
    const int nameCount = std::max<qsizetype>(1, nameLines(textWidth).size());
    const double name = QFontMetricsF(WorkspaceLook::font(nameSize(m_size), QFont::Bold)).height() * nameCount;
    const double detail = QFontMetricsF(WorkspaceLook::font(detailSize(m_size))).height();
    const double place = QFontMetricsF(WorkspaceLook::font(placeSize(m_size))).height();
    const double text = name + 3 + detail + 3 + place;
    // The taller of text and icon decides. At medium, line heights of 18, 15 and 14 make 18 + 3 +
    // 15 + 3 + 14 = 53, more than the icon's 50, so the card needs 53 + 28 + 2 + 6 = 89.
    return int(std::ceil(std::max(text, iconColumn(m_size)) + 2 * kSidePadV + kSideLift + kSideShadowRoom));
}

QSize SideCard::sizeHint() const
{
    // Proposes the smallest column width for this icon size, with the height the card needs at
    // just that width.
    const int w = int(columnMinimum(m_size));
    return {w, heightForWidth(w)};
}

void SideCard::setPin(bool pinned, const QString &name, std::function<void()> toggle)
{
    // The button is made on the first call, so a card that is not given a pin has none, and the
    // other methods test for it.
    if (!m_pin) {
        m_pin = new QToolButton(this);
        m_pin->setFixedSize(24, 24);
        m_pin->setIconSize(QSize(11, 11));
        m_pin->setCursor(Qt::ArrowCursor);
    }
    m_pinned = pinned;
    // Drops the handler of an earlier call. Without this, each update would add one more, and a
    // single click would run several toggles.
    m_pin->disconnect(this);
    connect(m_pin, &QToolButton::clicked, this, [toggle = std::move(toggle)] {
        if (toggle)
            toggle();
    });
    m_pin->setToolTip(pinned ? tr("Unpin", "Help tag of a document card's pin button")
                             : tr("Pin to the top of the page", "Help tag of a document card's pin button"));
    m_pin->setAccessibleName(pinned ? tr("Unpin %1", "Accessibility: a document card's pin button").arg(name)
                                    : tr("Pin %1 to the top", "Accessibility: a document card's pin button").arg(name));
    const QColor fill = pinned ? ViewColours::accent() : ViewColours::withAlpha(ViewColours::primary(this), 0.08);
    m_pin->setStyleSheet(
        QStringLiteral("QToolButton { border: none; border-radius: 12px; background: %1; }").arg(fill.name(QColor::HexArgb)));
    m_pin->setIcon(Symbols::icon(pinned ? QStringLiteral("pin.fill") : QStringLiteral("pin"),
                                 pinned ? QColor(Qt::white) : ViewColours::primary(this)));
    updatePin();
    placeCorner();
}

void SideCard::updatePin()
{
    // A pinned card shows its pin all the time, an unpinned one just while hovered.
    if (m_pin)
        m_pin->setVisible(m_pinned || m_hovered);
}

void SideCard::setMissing(std::function<void()> locate)
{
    // The pill is made once and then kept; while it exists, paintEvent leaves out the detail text
    // it stands in for.
    if (!m_pill) {
        m_pill = new WorkspacePill(this);
        m_pill->set(tr("Can’t find it", "Pill on a workspace's folder or file that has gone missing"), std::nullopt,
                    QStringLiteral("exclamationmark.triangle"), WorkspacePill::Style::warning);
    }
    if (locate && !m_locate) {
        m_locate = new QPushButton(tr("Locate…", "The button of a missing document's card"), this);
        m_locate->setStyleSheet(QStringLiteral("QPushButton { padding: 0 6px; }"));
        m_locate->setFont(WorkspaceLook::font(11));
        m_locate->setAccessibleName(m_locate->text());
        m_locate->setCursor(Qt::ArrowCursor);
        connect(m_locate, &QPushButton::clicked, this, [locate] { locate(); });
    }
    placeCorner();
}

// Where the detail line starts, as the lines are drawn at rest.
double SideCard::detailTop() const
{
    // Repeats paintEvent's sum for the card that isn't lifted. With a height of 89 the card is 80
    // high and centred at 42.5; lines of 18, 15 and 14 total 53, so the detail line starts at 42.5
    // - 26.5 + 18 + 3 = 37.
    const double cardHeight = height() - kSideLift - kSideShadowRoom - 1;
    const double centre = kSideLift + 0.5 + cardHeight / 2;
    const double textWidth = width() - 1 - 2 * kSidePadH - iconColumn(m_size) - kSideGap;
    QFont nameFont = WorkspaceLook::font(nameSize(m_size), QFont::Bold);
    const double nameLine = QFontMetricsF(nameFont).height();
    const double detailLine = QFontMetricsF(WorkspaceLook::font(detailSize(m_size))).height();
    const double placeLine = QFontMetricsF(WorkspaceLook::font(placeSize(m_size))).height();
    const double names = double(std::max<qsizetype>(1, nameLines(textWidth - 22).size()));
    const double total = nameLine * names + 3 + detailLine + 3 + placeLine;
    return centre - total / 2 + nameLine * names + 3;
}

void SideCard::placeCorner()
{
    // Counts from the right edge: on a card 300 wide, More sits at x = 300 - 8 - 24 = 268 and the
    // pin at 268 - 6 - 24 = 238, on the same line.
    m_more->move(width() - 8 - m_more->width(), int(kSideLift) + 8);
    if (m_pin)
        m_pin->move(m_more->x() - 6 - m_pin->width(), m_more->y());
    if (m_pill) {
        const double left = kSidePadH + 0.5 + iconColumn(m_size) + kSideGap;
        const double line = QFontMetricsF(WorkspaceLook::font(detailSize(m_size))).height();
        // Centres the pill on the detail line; top comes out above the line when the pill is the
        // taller of the two.
        const double top = detailTop() + (line - WorkspacePill::kHeight) / 2;
        m_pill->setGeometry(int(left), int(top), m_pill->sizeHint().width(), WorkspacePill::kHeight);
        if (m_locate) {
            m_locate->adjustSize();
            // QRect::right() is the last column inside the pill, so adding 7 leaves a gap of 6.
            m_locate->move(m_pill->geometry().right() + 7, int(top + (WorkspacePill::kHeight - m_locate->height()) / 2.0));
        }
    }
}

void SideCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Nothing here is in a layout, and a new width can also rewrap the name and so shift the
    // detail line.
    placeCorner();
}

void SideCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = WorkspaceLook::isDark();
    // With motion reduced the card stays put and keeps its resting shadow, though hovering still
    // shows its buttons.
    const bool lifted = m_hovered && !MotionStyles::reduceMotion();
    QRectF card(0.5, kSideLift + 0.5, width() - 1, height() - kSideLift - kSideShadowRoom - 1);
    if (lifted)
        card.translate(0, -kSideLift);
    // A soft shadow: a few widening, fading outlines below the card.
    const double shadowAlpha = lifted ? (dark ? 0.30 : 0.12) : (dark ? 0.18 : 0.06);
    // The lifted shadow drops 2 points more, as much as the card rises. Either way the widest
    // outline ends half a point above the widget's bottom edge, which uses up the room kept for
    // it.
    const double drop = lifted ? 5 : 3;
    for (int i = 3; i >= 1; --i) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, int(255 * shadowAlpha / (i + 1))));
        painter.drawRoundedRect(card.translated(0, drop).adjusted(-i, -i + 2, i, i), kSideCorner + i, kSideCorner + i);
    }
    painter.setBrush(WorkspaceLook::cardFill());
    if (m_selected)
        painter.setPen(QPen(ViewColours::accent(), 2));
    else
        painter.setPen(QPen(ViewColours::withAlpha(ViewColours::primary(this), dark ? 0.08 : 0.07), 1));
    // The selected outline is 2 wide instead of 1, and the half point inset keeps its outer edge
    // where the thin one has it, so selecting doesn't make the card look larger.
    painter.drawRoundedRect(m_selected ? card.adjusted(0.5, 0.5, -0.5, -0.5) : card, kSideCorner, kSideCorner);
    if (hasFocus()) {
        painter.setPen(QPen(ViewColours::accent(), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(card.adjusted(3, 3, -3, -3), kSideCorner - 3, kSideCorner - 3);
    }

    const QRectF content = card.adjusted(kSidePadH, kSidePadV, -kSidePadH, -kSidePadV);
    const double column = iconColumn(m_size);
    // Set after the card's body, so a dimmed item fades its icon and text but not the card or its
    // outline.
    painter.setOpacity(m_dimmed ? 0.7 : 1);
    if (!m_icon.isNull()) {
        // A pixmap's size is in device pixels: 100 pixels at a ratio of 2 take up 50 points.
        const QSizeF iconSize = QSizeF(m_icon.size()) / m_icon.devicePixelRatio();
        painter.drawPixmap(QPointF(content.left() + (column - iconSize.width()) / 2,
                                   content.center().y() - iconSize.height() / 2),
                           m_icon);
    }
    painter.setOpacity(m_dimmed ? 0.8 : 1);
    const double textLeft = content.left() + column + kSideGap;
    const double textWidth = content.right() - textLeft;
    QFont nameFont = WorkspaceLook::font(nameSize(m_size), QFont::Bold);
    nameFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.1);
    const QFont detailFont = WorkspaceLook::font(detailSize(m_size));
    const QFont placeFont = WorkspaceLook::font(placeSize(m_size));
    // The same width as in detailTop, so both count the same number of lines and the pill lands on
    // the detail line.
    const QStringList names = nameLines(textWidth - 22);
    const double nameLine = QFontMetricsF(nameFont).height();
    const double detailLine = QFontMetricsF(detailFont).height();
    const double placeLine = QFontMetricsF(placeFont).height();
    const double total = nameLine * names.size() + 3 + detailLine + 3 + placeLine;
    double y = content.center().y() - total / 2;
    painter.setFont(nameFont);
    painter.setPen(ViewColours::primary(this));
    for (const QString &line : names) {
        painter.drawText(QRectF(textLeft, y, textWidth - 22, nameLine), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += nameLine;
    }
    y += 3;
    const QColor secondary = ViewColours::secondary(this);
    painter.setFont(detailFont);
    painter.setPen(m_lines.detailWarns ? WorkspaceLook::rgb(WorkspaceLook::isDark() ? 0xF8CB7A : 0x9A5B00) : secondary);
    // Just the drawing is skipped when the pill is there. The line keeps its height, so the place
    // line stays where it is.
    if (!m_pill)
        painter.drawText(QRectF(textLeft, y, textWidth, detailLine), Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(detailFont).elidedText(m_lines.detail, Qt::ElideRight, textWidth));
    y += detailLine + 3;
    painter.setFont(placeFont);
    painter.setPen(ViewColours::withAlpha(secondary, 0.85));
    const QFontMetricsF placeMetrics(placeFont);
    double whenWidth = 0;
    if (m_lines.when) {
        // The time is measured first and drawn in full; the place gets what remains. With 200
        // points of text and a time 59 wide, the place has 200 - 60 - 6 = 134 and is elided in the
        // middle.
        whenWidth = placeMetrics.horizontalAdvance(*m_lines.when) + 1;
        painter.drawText(QRectF(content.right() - whenWidth, y, whenWidth, placeLine), Qt::AlignRight | Qt::AlignVCenter,
                         *m_lines.when);
    }
    const double placeWidth = textWidth - (whenWidth > 0 ? whenWidth + 6 : 0);
    painter.drawText(QRectF(textLeft, y, placeWidth, placeLine), Qt::AlignLeft | Qt::AlignVCenter,
                     placeMetrics.elidedText(m_lines.place, Qt::ElideMiddle, placeWidth));
}

void SideCard::mousePressEvent(QMouseEvent *event)
{
    // Runs on the press, not the release, so the card responds at once. The event still goes to
    // PageItem, which needs the press to start a drag.
    if (event->button() == Qt::LeftButton && m_tap)
        m_tap();
    PageItem::mousePressEvent(event);
}

void SideCard::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt sends the first press of a double click as an ordinary one, so the tap function has
    // already run once by now.
    if (event->button() == Qt::LeftButton && m_doubleTap) {
        m_doubleTap();
        return;
    }
    // The base class treats this event as another press and calls mousePressEvent, so a card
    // without a double-click function runs its tap function on fast second clicks too.
    QWidget::mouseDoubleClickEvent(event);
}


void SideCard::hoverChanged()
{
    // Hovering shows the button if there is a menu to open. When the pointer leaves, the button
    // stays while its own menu is open, or it would vanish from under that menu.
    m_more->setVisible(m_hovered ? bool(m_menu) : (m_more->menu() && m_more->menu()->isVisible()));
    updatePin();
}

void SideCard::setSelected(bool selected)
{
    // Returns early so that setting the same state again costs no repaint. Selection changes just
    // the outline, so no new geometry is needed.
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}
