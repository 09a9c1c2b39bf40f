/*
 * Paints a folder tile by hand and keeps two child widgets on it, a pill and a More button. set()
 * takes in the card's facts, fills the pill by the folder's state and then asks for a new layout,
 * new places for the children or just a repaint, depending on what changed. sizeHint(),
 * placeChildren() and paintEvent() each add up the same column from the top: folder, name, place,
 * pill. A height or gap changed in one must be changed in the others, or the pill drifts away from
 * the painted text.
 */
#include "workspaces/views/WorkspaceFolderCard.h"

#include "browser/views/FolderCaptions.h"
#include "platform/Symbols.h"
#include "settings/FolderIcon.h"
#include "settings/FolderStyle.h"
#include "settings/SystemFolderIcon.h"
#include "settings/ThemePalette.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/ViewColours.h"
#include "workspaces/WorkspaceTexts.h"
#include "workspaces/views/WorkspaceLook.h"
#include "workspaces/views/WorkspacePill.h"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <QTextLayout>
#include <QToolButton>

#include <cmath>

namespace {

constexpr double kCardPadTop = 10;
constexpr double kCardPadSide = 6;
constexpr double kCardGap = 4;

// The folder's width and the name's font size, both in points, for one icon size.
struct CardSizeRow {
    IconSize size;
    double folder;
    double nameFont;
};
constexpr CardSizeRow kCardSizes[] = {
    {IconSize::tiny, 64, 11},      {IconSize::extraSmall, 84, 11.5}, {IconSize::small, 110, 11.5},
    {IconSize::medium, 165, 12.5}, {IconSize::large, 220, 13.5},
};

const CardSizeRow &cardRow(IconSize size)
{
    for (const CardSizeRow &row : kCardSizes)
        if (row.size == size)
            return row;
    // A size without a row falls back to medium. The index relies on the order of the table, so a
    // row inserted before medium would change the fallback.
    return kCardSizes[3];
}

// Flat folders and the file manager style take black text on the folder's face, the others white.
// The same answer picks the colour of the More symbol and drops the shadow behind the text.
bool darkFaceText()
{
    return ThemePalette::current().flatFolders || FolderStyles::current() == FolderStyle::fileManager;
}

// Flat folders win over the file manager style: with both set, the face is not measured from the
// system's folder.
bool systemFolderLook()
{
    return FolderStyles::current() == FolderStyle::fileManager && !ThemePalette::current().flatFolders;
}

// Up to two lines of a name, the second cut in the middle.
QStringList nameLines(const QString &name, const QFont &font, double width)
{
    QTextLayout layout(name, font);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width has to be set before the line's text range is read, since it decides where the
        // line breaks.
        line.setLineWidth(width);
        // The second line takes all the rest of the name, not just what would fit, so that the cut
        // falls in the middle and the end of the name stays readable. A rest that fits comes back
        // whole.
        if (lines.size() == 1) {
            lines.append(QFontMetricsF(font).elidedText(name.mid(line.textStart()), Qt::ElideMiddle, width));
            break;
        }
        lines.append(name.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

}

double WorkspaceFolderCard::folderWidth(IconSize size)
{
    return cardRow(size).folder;
}

// The 42 points are the 30 that name and pill may extend beyond the folder, plus the side padding
// of 6 twice. Medium gives 165 + 42 = 207.
double WorkspaceFolderCard::tileWidth(IconSize size)
{
    return folderWidth(size) + 42;
}

double WorkspaceFolderCard::nameFontSize(IconSize size)
{
    return cardRow(size).nameFont;
}

WorkspaceFolderCard::WorkspaceFolderCard(std::function<void()> open, WorkspaceMenu menu, QWidget *parent)
    : PageItem(std::move(menu), parent), m_pill(new WorkspacePill(this))
{
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setActivate(std::move(open), Click::activates, true);
    m_more = makeMenuButton(QStringLiteral("ellipsis"), QString());
    // The second rule hides the arrow Qt adds to a tool button with a menu, so only the symbol
    // shows.
    m_more->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"
                                         "QToolButton::menu-indicator { image: none; width: 0; }"));
    m_more->setToolTip(tr("More for this folder", "Help tag of a workspace folder card's More button"));
}

void WorkspaceFolderCard::set(const WorkspacePage::Card &card, quint32 workspaceColour, IconSize size,
                              const QDateTime &now)
{
    // Facts arrive one folder at a time while a page loads: a card whose size is the same
    // keeps its place, so the page around it is not laid out again.
    const bool resized = size != m_size || !m_wasSet;
    // Set after the comparison above, so that the first call counts as a resize even when the size
    // equals the one m_size already holds.
    m_wasSet = true;
    // Stored before the switch because countText() and sizeCaption() read m_card; set later, the
    // accessible name would carry the previous facts.
    m_card = card;
    m_colour = workspaceColour;
    m_size = size;
    // Measured before the pill gets its new text, to tell at the end whether it must be centred
    // again.
    const int pillWidth = m_pill->sizeHint().width();
    const QString name = WorkspaceTexts::displayName(card.folder.path());
    using Kind = WorkspaceItemState::Kind;
    switch (card.folder.state.kind) {
    case Kind::notConnected:
        m_pill->set(tr("Not connected", "The pill on a workspace folder whose drive isn't plugged in"), std::nullopt,
                    QStringLiteral("externaldrive.badge.xmark"), WorkspacePill::Style::warning);
        m_pill->setBlank(false);
        setToolTip(tr("Plug in the drive to see “%1”.", "Help tag of a workspace folder on an unplugged drive").arg(name));
        setAccessibleName(tr("%1, folder, can’t be found", "Accessibility: a workspace folder that can't be reached").arg(name));
        break;
    case Kind::missing:
        m_pill->set(tr("Can’t find it", "The pill on a workspace folder that has gone missing"), std::nullopt,
                    QStringLiteral("questionmark.folder"), WorkspacePill::Style::warning);
        m_pill->setBlank(false);
        setToolTip(tr("Can’t find “%1”. Click to locate it.", "Help tag of a missing workspace folder").arg(name));
        setAccessibleName(tr("%1, folder, can’t be found", "Accessibility: a workspace folder that can't be reached").arg(name));
        break;
    case Kind::found:
        // A found folder with no change date still gets a pill, blank and holding a space. The
        // card's height always includes the pill's row, so nothing moves when the date arrives.
        if (card.changed)
            m_pill->set(tr("Changed %1", "The pill on a workspace folder: how long ago something in it changed")
                            .arg(WorkspaceTexts::changedAgo(*card.changed, now)),
                        std::nullopt, QStringLiteral("clock"), WorkspacePill::Style::plain);
        else
            m_pill->set(QStringLiteral(" "), std::nullopt, QStringLiteral("clock"), WorkspacePill::Style::plain);
        m_pill->setBlank(!card.changed);
        setToolTip(card.folder.path());
        setAccessibleName(tr("%1, folder, %2, %3", "Accessibility: a workspace folder, its name, count and size")
                              .arg(name, countText(), sizeCaption()));
        break;
    }
    m_more->setVisible(large());
    m_more->setAccessibleName(tr("More for %1", "Accessibility: a workspace folder card's More button").arg(name));
    // Only a new icon size alters sizeHint(), so the surrounding layout is disturbed for nothing
    // else.
    if (resized)
        updateGeometry();
    // The pill is centred by its width: going from “Changed” with a short time to a longer one
    // needs a new position, while a text of equal width can stay where it is.
    if (resized || m_pill->sizeHint().width() != pillWidth)
        placeChildren();
    update();
}

// A folder that isn't found gives a space, so counts still held in m_card from earlier are not
// shown as current.
QString WorkspaceFolderCard::countText() const
{
    if (!m_card.folder.state.isFound())
        return QStringLiteral(" ");
    return FolderCaptions::countText(m_card.itemCount);
}

QString WorkspaceFolderCard::sizeCaption() const
{
    if (!m_card.folder.state.isFound())
        return QStringLiteral(" ");
    return FolderCaptions::sizeCaption(m_card.itemCount, m_card.size);
}

// Grey for a folder that can't be reached comes first, then the folder's own colour, then the
// workspace's.
quint32 WorkspaceFolderCard::drawnColour() const
{
    if (!m_card.folder.state.isFound())
        return WorkspaceLook::kUnreachableGrey;
    return m_card.colour.value_or(m_colour);
}

// Looks at the folder's own colour alone. An empty optional equals no value, so a folder that
// merely inherits the same purple from its workspace gives false and gets a palette computed from
// that colour.
bool WorkspaceFolderCard::usesFixedPurple() const
{
    return m_card.folder.state.isFound() && m_card.colour == ThemePalette::kPurple;
}

// Room for two lines whatever the name's length, so cards of one size have equal heights and their
// place lines and pills line up across a row.
int WorkspaceFolderCard::nameHeight() const
{
    const QFontMetricsF metrics(WorkspaceLook::font(nameFontSize(m_size)));
    return int(std::ceil(metrics.height() * 2));
}

// The terms run from top to bottom: padding, folder, gap, name, 3 points, place, gap and 2 points,
// pill, padding. The height is rounded up so that the fractions of the font metrics don't cut into
// the last row.
QSize WorkspaceFolderCard::sizeHint() const
{
    const QFontMetricsF place(themedFont(TextStyle::caption));
    const double height = kCardPadTop + 0.88 * w() + kCardGap + nameHeight() + 3 + place.height() + kCardGap + 2 +
                          WorkspacePill::kHeight + kCardPadTop;
    return {int(tileWidth(m_size)), int(std::ceil(height))};
}

void WorkspaceFolderCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeChildren();
}

void WorkspaceFolderCard::placeChildren()
{
    const double left = (width() - w()) / 2;
    const QFontMetricsF place(themedFont(TextStyle::caption));
    const double pillTop = kCardPadTop + 0.88 * w() + kCardGap + nameHeight() + 3 + place.height() + kCardGap + 2;
    // A long pill text is held to 30 points more than w(), the same limit the name has in
    // paintEvent().
    const int pillWidth = std::min(m_pill->sizeHint().width(), int(w() + 30));
    m_pill->setGeometry(int((width() - pillWidth) / 2), int(pillTop), pillWidth, WorkspacePill::kHeight);
    if (large()) {
        const double s = FolderCaptions::cardScale(w());
        const QRectF face = FolderCaptions::faceRect(systemFolderLook(), w(), SystemFolderIcon::faceRect());
        // The face rectangle is relative to the folder's corner, so the folder's offset in the
        // card is added here. The 24-point button ends 6 scaled points inside the face's right
        // edge and starts as far below its top.
        m_more->setGeometry(int(left + face.right() - 6 * s - 24), int(kCardPadTop + face.top() + 6 * s), 24, 24);
        const bool dark = darkFaceText();
        const int side = int(16 * s);
        // Children are placed on every resize, but the symbol depends only on its side, its colour
        // and the screen's ratio, so it is drawn again only when one of these changes.
        const QString iconKey = QStringLiteral("%1/%2/%3").arg(side).arg(dark).arg(devicePixelRatioF());
        if (iconKey != m_moreIconKey) {
            m_moreIconKey = iconKey;
            m_more->setIcon(QIcon(Symbols::pixmap(QStringLiteral("ellipsis.circle"), side,
                                                  dark ? QColor(Qt::black) : QColor(Qt::white), devicePixelRatioF())));
            m_more->setIconSize(QSize(side, side));
        }
    }
}

void WorkspaceFolderCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = 16 * ThemePalette::current().roundness;
    if (m_hovered) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(ViewColours::withAlpha(ViewColours::primary(this), 0.05));
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
    }
    // Inset by 1 point so that the 2-point pen falls wholly inside the widget; on the bare edge
    // its outer half would be clipped.
    if (hasFocus()) {
        painter.setPen(QPen(ViewColours::accent(), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius, radius);
    }

    const bool found = m_card.folder.state.isFound();
    const double left = (width() - w()) / 2;
    const QPointF origin(left, kCardPadTop);
    FolderIcon icon;
    icon.width = w();
    // The fixed purple has a palette of its own and must be tested before the general case, which
    // would derive one from the colour instead.
    if (!found)
        icon.palette = FolderPalette::fromBase(WorkspaceLook::kUnreachableGrey);
    else if (usesFixedPurple())
        icon.palette = FolderPalette::purple();
    else
        icon.palette = FolderPalette::fromBase(drawnColour());
    // Large cards hand the symbol to FolderIcon to draw; on smaller ones it is left out here and
    // painted over the folder below, so it never appears twice.
    if (large() && m_card.symbol)
        icon.symbol = *m_card.symbol;
    icon.flat = ThemePalette::current().flatFolders;
    icon.devicePixelRatio = devicePixelRatioF();
    // The lowered opacity covers the folder, its symbol and the facts on its face. The restore
    // comes before the name and place, which therefore stay at full strength for a folder that
    // can't be found.
    painter.save();
    painter.setOpacity(found ? 1 : 0.6);
    icon.paint(&painter, origin);
    if (!large() && m_card.symbol) {
        // At small sizes the symbol sits on the folder as a glass mark.
        const double side = std::round(w() * 0.36);
        // Centred across the folder and at 55 % of its height, which is 0.88 of the width. With
        // w() at 110 the mark is 40 wide, its middle lies 53.24 below the folder's top and its own
        // top 33.24.
        painter.drawPixmap(QPointF(origin.x() + (w() - side) / 2, origin.y() + 0.88 * w() * 0.55 - side / 2),
                           Symbols::pixmap(*m_card.symbol, int(side), QColor(255, 255, 255, 200), devicePixelRatioF()));
    }

    // The facts on the folder's face.
    const double s = FolderCaptions::cardScale(w());
    const QRectF face = FolderCaptions::faceRect(systemFolderLook(), w(), SystemFolderIcon::faceRect()).translated(origin);
    const QRectF inner = face.adjusted(13 * s, 11 * s, -11 * s, -10 * s);
    const bool dark = darkFaceText();
    const QColor ink = dark ? QColor(Qt::black) : QColor(Qt::white);
    QColor shade = QColor::fromRgbF(0.12f, 0.06f, 0.35f);
    // Black text gets an alpha of 0, which makes faceText skip the shadow pass.
    shade.setAlphaF(dark ? 0 : 0.45f);
    // Cuts the text to its box, then draws it twice: first in the shade 1 point lower, then in the
    // ink on top, which keeps white letters legible on light folders.
    auto faceText = [&](const QRectF &box, int align, const QString &text, const QFont &font) {
        const QString shown = QFontMetricsF(font).elidedText(text, Qt::ElideRight, box.width());
        painter.setFont(font);
        if (shade.alpha() > 0) {
            painter.setPen(shade);
            painter.drawText(box.translated(0, 1), align, shown);
        }
        painter.setPen(ink);
        painter.drawText(box, align, shown);
    };
    const QFont countFont = WorkspaceLook::font(13 * s, QFont::DemiBold);
    // On large cards the count stops 24 scaled points early, leaving the corner to the More
    // button.
    faceText(QRectF(inner.left(), inner.top(), inner.width() - (large() ? 24 * s : 0), QFontMetricsF(countFont).height()),
             Qt::AlignLeft | Qt::AlignTop, countText(), countFont);
    if (large()) {
        const QFont captionFont = WorkspaceLook::font(10.5 * s);
        const double h = QFontMetricsF(captionFont).height();
        faceText(QRectF(inner.left(), inner.bottom() - h, inner.width(), h), Qt::AlignLeft | Qt::AlignBottom,
                 sizeCaption(), captionFont);
    }
    painter.restore();

    // The name, up to two lines, and where the folder lives.
    double y = kCardPadTop + 0.88 * w() + kCardGap;
    // In a card 207 wide the padding leaves 207 - 12 = 195 points. A card squeezed below its
    // hinted width narrows the text with it, so the name wraps or is cut sooner.
    const double textWidth = std::min<double>(w() + 30, width() - 2 * kCardPadSide);
    const double textLeft = (width() - textWidth) / 2;
    const QFont nameFont = WorkspaceLook::font(nameFontSize(m_size));
    const QFontMetricsF nameMetrics(nameFont);
    painter.setFont(nameFont);
    painter.setPen(ViewColours::primary(this));
    const QStringList lines = nameLines(WorkspaceTexts::displayName(m_card.folder.path()), nameFont, textWidth);
    const double linesTop = y + (nameHeight() - nameMetrics.height() * lines.size());
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(QRectF(textLeft, linesTop + i * nameMetrics.height(), textWidth, nameMetrics.height()),
                         Qt::AlignHCenter | Qt::AlignVCenter, lines.at(i));
    y += nameHeight() + 3;
    const QFont placeFont = themedFont(TextStyle::caption);
    const QFontMetricsF placeMetrics(placeFont);
    const int symbolSide = 11;
    // The 11-point symbol and its gap of 4 come off the room first, so 195 points leave the text
    // at most 180.
    const double placeText = std::min(placeMetrics.horizontalAdvance(m_card.place.text), textWidth - symbolSide - 4);
    // Symbol and text are centred as one group: in a card 207 wide, a text of 150 makes the group
    // 165 and starts it at 21.
    const double placeLeft = (width() - (symbolSide + 4 + placeText)) / 2;
    const QColor secondary = ViewColours::secondary(this);
    painter.drawPixmap(QPointF(placeLeft, y + (placeMetrics.height() - symbolSide) / 2),
                       Symbols::pixmap(m_card.place.symbol, symbolSide, secondary, devicePixelRatioF()));
    painter.setFont(placeFont);
    painter.setPen(secondary);
    // The box and the cut both allow 1 point more than the measured width, so a text that fits
    // isn't shortened by rounding. A longer one is cut in the middle and keeps both ends.
    painter.drawText(QRectF(placeLeft + symbolSide + 4, y, placeText + 1, placeMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     placeMetrics.elidedText(m_card.place.text, Qt::ElideMiddle, placeText + 1));
}

