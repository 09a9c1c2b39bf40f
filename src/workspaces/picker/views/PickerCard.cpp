/*
 * Draws the picker's cards and the chips for ticked items, and turns clicks into calls to the
 * owner. A card works from one Input: a click runs `toggle` without changing the tick itself, and
 * the result comes back through setState, which updates the checked state, the accessible texts
 * and the painting. paintEvent builds the card from back to front and leaves the inside of the
 * well to paintPicture, which falls back from picture to icon to letter or symbol. PickedChip is
 * simpler: it takes its name, colour and callback once and keeps no link to the card.
 */
#include "workspaces/picker/views/PickerCard.h"

#include "bookmarks/BookmarkPictures.h"
#include "workspaces/Workspace.h"
#include "browser/preview/ThumbnailLoader.h"
#include "browser/views/WindowShowing.h"
#include "platform/PathText.h"
#include "platform/Symbols.h"
#include "settings/FolderIcon.h"
#include "settings/ThemePalette.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/ViewColours.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>

namespace {

QString cardText(const char *source, const char *comment)
{
    return QCoreApplication::translate("PickerCard", source, comment);
}

// The well runs from y 10 to 106, so at the minimum height of 168 the name and the second line
// share the 62 below it. A larger well or text needs a larger kHeight as well.
constexpr double kCardRadius = 14;
constexpr double kWellHeight = 96;
constexpr double kPadding = 10;
constexpr double kDimmed = 0.55;

void fillRounded(QPainter &p, const QRectF &rect, double radius, const QColor &fill)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    p.fillPath(path, fill);
}

}

PickerCard::PickerCard(Input input, QWidget *parent) : QAbstractButton(parent), m_input(std::move(input))
{
    setCheckable(true);
    setChecked(m_input.picked);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(kHeight);
    setCursor(Qt::PointingHandCursor);
    // The model decides every tick: the button's own checked state only mirrors it.
    connect(this, &QAbstractButton::clicked, this, [this] {
        // QAbstractButton has already flipped its checked state when `clicked` arrives, so it is
        // put back first. On an unticked card a click makes it true, this line makes it false
        // again, and only setState with picked true turns it on. Nothing of the card is touched
        // after `toggle` returns.
        setChecked(m_input.picked);
        if (m_input.toggle)
            m_input.toggle();
    });
    if (m_input.item.kind == PickerItem::Kind::folder) {
        // The arrow is joined on outside the translated text. As the visible text is the same on
        // each folder card, the accessible name below carries the item's name to tell the buttons
        // apart.
        m_openButton = new QPushButton(cardText("Open", "Add to Workspace picker: the capsule on a folder card") + u' '
                                           + QChar(0x203A),
                                       this);
        m_openButton->setAccessibleName(cardText("Open %1", "Add to Workspace picker: the open capsule of a card; the "
                                                            "value is the item's name")
                                            .arg(m_input.item.name));
        m_openButton->setFont(themedFont(11, QFont::DemiBold));
        m_openButton->setCursor(Qt::PointingHandCursor);
        // The style sheet's radius of 11 is half this height, which makes the ends full half
        // circles; change the two together.
        m_openButton->setFixedHeight(22);
        m_openButton->setStyleSheet(QStringLiteral("QPushButton { color: white; background: rgba(0,0,0,115); border: none;"
                                                   " border-radius: 11px; padding: 0 8px; }"));
        // This is 6 inside the well's corner at (10, 10). Being a child widget, the capsule takes
        // its own clicks, so opening a folder with it doesn't tick the card.
        m_openButton->move(16, 16);
        connect(m_openButton, &QPushButton::clicked, this, [this] {
            if (m_input.open)
                m_input.open();
        });
    }
    updateAccessible();
}

// The switch has no default, so a compiler can warn when a kind is added without a word; the empty
// return only covers values outside the enum.
QString PickerCard::kindWord(PickerItem::Kind kind)
{
    switch (kind) {
    case PickerItem::Kind::folder: return cardText("folder", "Screen reader, Add to Workspace picker: the kind of a card");
    case PickerItem::Kind::file: return cardText("file", "Screen reader, Add to Workspace picker: the kind of a card");
    case PickerItem::Kind::image: return cardText("image", "Screen reader, Add to Workspace picker: the kind of a card");
    case PickerItem::Kind::link: return cardText("link", "Screen reader, Add to Workspace picker: the kind of a card");
    }
    return {};
}

void PickerCard::setState(PickerState state, bool picked)
{
    if (state == m_input.state && picked == m_input.picked)
        return;
    // Both fields must be stored before the calls below, since updateAccessible and the next paint
    // read them from m_input.
    m_input.state = state;
    m_input.picked = picked;
    setChecked(picked);
    updateAccessible();
    update();
}

// The pill is painted only when this is not empty, so canTick means no badge. The text depends on
// the state alone: a picked card that can't be ticked keeps its badge, though it isn't dimmed.
QString PickerCard::badgeText() const
{
    switch (m_input.state) {
    case PickerState::canTick: return {};
    case PickerState::alreadyIn:
        return cardText("In %1", "Add to Workspace picker: label on something already in the workspace; the value is "
                                 "the workspace's name")
            .arg(m_input.workspaceName);
    case PickerState::downloading:
        return cardText("Downloading", "Add to Workspace picker: label on a file still downloading, which can't be "
                                       "added yet");
    case PickerState::full:
        return cardText("%1 files at most", "Add to Workspace picker: label when the workspace is full; the value is "
                                            "the most files a workspace holds")
            .arg(Workspace::kMaxFiles);
    }
    return {};
}

// Unlike the badge, this has words for canTick too, because there the tick is otherwise only
// drawn. In the other states the reason is spoken instead, and a tick is still told by the
// button's checked state.
QString PickerCard::spokenValue() const
{
    switch (m_input.state) {
    case PickerState::alreadyIn:
        return cardText("already in %1", "Screen reader value, Add to Workspace picker: already in the workspace; the "
                                         "value is its name")
            .arg(m_input.workspaceName);
    case PickerState::downloading:
        return cardText("still downloading", "Screen reader value, Add to Workspace picker: a file still downloading");
    case PickerState::full:
        return cardText("the workspace has %1 files", "Screen reader value, Add to Workspace picker: the workspace is "
                                                      "full; the value is the most files it holds")
            .arg(Workspace::kMaxFiles);
    case PickerState::canTick:
        return m_input.picked ? cardText("ticked", "Screen reader value, Add to Workspace picker: the card is ticked")
                              : cardText("not ticked", "Screen reader value, Add to Workspace picker: the card isn't ticked");
    }
    return {};
}

void PickerCard::updateAccessible()
{
    // The two values go into one `arg` call, which fills both places in a single pass. With two
    // chained calls, a file named "a%2b" would get the kind put into the middle of its name.
    setAccessibleName(cardText("%1, %2", "Screen reader, Add to Workspace picker: a card's name and kind (“Travel, folder”)")
                          .arg(m_input.item.name, kindWord(m_input.item.kind)));
    setAccessibleDescription(spokenValue());
}

void PickerCard::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The first click of the pair has already gone through `clicked` as usual; the second press
    // opens the folder and is kept from the base class, so it doesn't count as another click.
    // Other cards pass it on, and there two quick clicks toggle twice.
    if (event->button() == Qt::LeftButton && m_input.item.kind == PickerItem::Kind::folder && m_input.open) {
        m_input.open();
        return;
    }
    QAbstractButton::mouseDoubleClickEvent(event);
}

void PickerCard::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    // Fits the capsule's width to its text; the height stays at the fixed 22 and the position is
    // kept. A widget gets a resize event before it is first shown, so this also sets the first
    // size.
    if (m_openButton)
        m_openButton->adjustSize();
}

// Runs inside paintEvent's save and restore, so the pen and font set here don't leak into the
// badge and texts. Each kind returns as soon as it has drawn something, and what follows the
// switch is for links only.
void PickerCard::paintPicture(QPainter &p, const QRectF &well)
{
    const PickerItem &item = m_input.item;
    const qreal dpr = devicePixelRatioF();
    switch (item.kind) {
    case PickerItem::Kind::folder: {
        FolderIcon icon;
        icon.width = 72;
        icon.flat = ThemePalette::current().flatFolders;
        icon.devicePixelRatio = dpr;
        icon.paint(&p, QPointF(well.center().x() - icon.width / 2, well.center().y() - icon.height() / 2));
        return;
    }
    case PickerItem::Kind::file:
    case PickerItem::Kind::image: {
        const int side = item.kind == PickerItem::Kind::image ? 88 : 64;
        const QString path = PathText::pathOfUrl(item.url);
        // An item without a date passes 0 as its time.
        const qint64 mtime = item.date ? item.date->toSecsSinceEpoch() : 0;
        // A window off screen draws the symbol and asks for nothing.
        const std::optional<QImage> thumbnail = WindowShowing::of(this)
            ? ThumbnailLoader::shared().thumbnail(path, mtime, QSize(side, side) * dpr)
            : std::nullopt;
        if (thumbnail && !thumbnail->isNull()) {
            // The image's pixels are turned into logical units and then fitted into the square,
            // growing if it is small. At a ratio of 2, an image of 176 by 88 pixels is 88 by 44
            // and fills an 88 square's width; one of 40 by 20 pixels ends at the same size.
            QSizeF size = thumbnail->size() / thumbnail->devicePixelRatio();
            size.scale(QSizeF(side, side), Qt::KeepAspectRatio);
            p.drawImage(QRectF(well.center() - QPointF(size.width() / 2, size.height() / 2), size), *thumbnail);
            return;
        }
        const QString symbol = item.kind == PickerItem::Kind::image ? QStringLiteral("photo") : QStringLiteral("doc");
        p.drawPixmap(QPointF(well.center().x() - 24, well.center().y() - 24),
                     Symbols::pixmap(symbol, 48, ViewColours::secondary(this), dpr));
        return;
    }
    case PickerItem::Kind::link: break;
    }
    const std::optional<Bookmark> &link = m_input.link;
    // The callback may run after the card is gone, so it holds a QPointer rather than `this`. It
    // only asks for a repaint, and that paint goes through the same choices again from the top.
    QPointer<PickerCard> self(this);
    const auto again = [self] {
        if (self)
            self->update();
    };
    if (link && link->hasPicture) {
        if (const auto picture = BookmarkPictures::shared().cached(false, link->id, this, again)) {
            p.save();
            p.setClipRect(well);
            // The picture covers the well and its overhang is cut evenly. In a well of 200 by 96,
            // a square picture is scaled to 200 by 200 and loses 52 at the top and 52 at the
            // bottom.
            QSizeF size = picture->size();
            size.scale(well.size(), Qt::KeepAspectRatioByExpanding);
            p.drawImage(QRectF(well.center() - QPointF(size.width() / 2, size.height() / 2), size), *picture);
            p.restore();
            return;
        }
    }
    // Also reached when a picture is expected but `cached` gave none, so the icon or letter fills
    // the well meanwhile.
    if (link) {
        const QRectF square(well.center() - QPointF(22, 22), QSizeF(44, 44));
        if (link->hasIcon)
            if (const auto icon = BookmarkPictures::shared().cached(true, link->id, this, again)) {
                p.drawImage(square, *icon);
                return;
            }
        // Without an icon the first letter of the title stands on a tinted square; an empty title
        // leaves the square bare.
        fillRounded(p, square, 10, ViewColours::withAlpha(m_input.accent, 0.2));
        p.setPen(m_input.accent);
        p.setFont(themedFont(20, QFont::Bold));
        p.drawText(square, Qt::AlignCenter, link->title().left(1).toUpper());
        return;
    }
    // Only a link card that came without a bookmark gets here.
    p.drawPixmap(QPointF(well.center().x() - 15, well.center().y() - 15),
                 Symbols::pixmap(QStringLiteral("link"), 30, ViewColours::secondary(this), dpr));
}

void PickerCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor primary = ViewColours::primary(this);
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool picked = m_input.picked;
    fillRounded(p, card, kCardRadius, picked ? ViewColours::withAlpha(m_input.accent, 0.14)
                                             : ViewColours::withAlpha(primary, 0.035));
    QPainterPath border;
    const double stroke = picked ? 2 : 1;
    // A stroke is centred on its path, so the path moves in by half the width, 1 when picked and
    // 0.5 otherwise, to keep the line inside the card.
    border.addRoundedRect(card.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2), kCardRadius, kCardRadius);
    p.strokePath(border, QPen(picked ? m_input.accent : ViewColours::withAlpha(primary, 0.08), stroke));
    if (hasFocus()) {
        QPainterPath focus;
        focus.addRoundedRect(card.adjusted(2, 2, -2, -2), kCardRadius - 2, kCardRadius - 2);
        p.strokePath(focus, QPen(ViewColours::withAlpha(ViewColours::accent(), 0.6), 1.5));
    }

    const QRectF well(kPadding, kPadding, width() - 2 * kPadding, kWellHeight);
    // The clip and the dimming hold for the well only; restore ends both before the badge is
    // drawn.
    p.save();
    QPainterPath wellPath;
    wellPath.addRoundedRect(well, 10, 10);
    p.setClipPath(wellPath);
    if (isDimmed())
        p.setOpacity(kDimmed);
    p.fillPath(wellPath, ViewColours::withAlpha(primary, 0.04));
    paintPicture(p, well);
    p.restore();

    // The badge is never dimmed.
    const QString badge = badgeText();
    if (!badge.isEmpty()) {
        const QFont font = themedFont(10, QFont::Bold);
        // The 16 gives 8 of space on either side of the text. With the well's right edge at 190
        // and a text 40 wide, the pill is 56 wide and starts at 128.
        const double w = QFontMetricsF(font).horizontalAdvance(badge) + 16;
        const QRectF pill(well.right() - 6 - w, well.bottom() - 6 - 20, w, 20);
        fillRounded(p, pill, 10, QColor(0, 0, 0, 140));
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(pill, Qt::AlignCenter, badge);
    }

    // The restore above also ended the dimming, so it is set again here for the two text lines.
    p.setOpacity(isDimmed() ? kDimmed : 1.0);
    const QFont nameFont = themedFont(12, QFont::DemiBold);
    const QFontMetricsF nameMetrics(nameFont);
    const double textWidth = width() - 2 * kPadding;
    const QRectF nameRect(kPadding, well.bottom() + 6, textWidth, nameMetrics.height());
    p.setFont(nameFont);
    p.setPen(primary);
    // The name is shortened in the middle, which keeps its start and its extension readable; the
    // second line is shortened on the left, which keeps its end.
    p.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
               nameMetrics.elidedText(m_input.item.name, Qt::ElideMiddle, textWidth));
    const QFont subFont = themedFont(11, QFont::Normal);
    const QFontMetricsF subMetrics(subFont);
    p.setFont(subFont);
    p.setPen(ViewColours::secondary(this));
    p.drawText(QRectF(kPadding, nameRect.bottom() + 6, textWidth, subMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               subMetrics.elidedText(m_input.subtitle, Qt::ElideLeft, textWidth));
    p.setOpacity(1);

    // The tick, only where ticking is possible.
    if (isAvailable()) {
        // On a card 200 wide the circle spans x 162 to 184, level with the Open capsule on the
        // other side.
        const QRectF circle(width() - 16 - 22, 16, 22, 22);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 51));
        p.drawEllipse(circle.translated(0, 1));
        const QColor fill = picked ? m_input.accent : ViewColours::withAlpha(palette().window().color(), 0.85);
        p.setBrush(fill);
        p.setPen(QPen(picked ? m_input.accent : ViewColours::withAlpha(primary, 0.4), 1.5));
        // The inset is half the 1.5 pen, so the outline stays within the 22 circle.
        p.drawEllipse(circle.adjusted(0.75, 0.75, -0.75, -0.75));
        if (picked)
            p.drawPixmap(circle.center() - QPointF(6, 6), Symbols::pixmap(QStringLiteral("checkmark"), 12, Qt::white, devicePixelRatioF()));
    }
}

// The chip doesn't remove itself when its button is pressed: it only calls `untick`, and taking
// the chip away is up to the owner.
PickedChip::PickedChip(const PickerItem &item, const QColor &colour, std::function<void()> untick, QWidget *parent)
    : QWidget(parent), m_colour(colour)
{
    setFixedHeight(26);
    auto *row = new QHBoxLayout(this);
    // The right margin of 4 matches the space above and below the button, (26 - 18) / 2, so it
    // sits evenly in the rounded end.
    row->setContentsMargins(10, 0, 4, 0);
    row->setSpacing(4);
    auto *name = new QLabel(this);
    name->setTextFormat(Qt::PlainText); // names are shown as typed
    const QFont font = themedFont(12, QFont::DemiBold);
    name->setFont(font);
    // Only the visible text is cut to 180; the accessible names of the chip and its button use the
    // full name.
    name->setText(QFontMetrics(font).elidedText(item.name, Qt::ElideMiddle, 180));
    name->setMaximumWidth(180);
    QPalette pal = name->palette();
    pal.setColor(QPalette::WindowText, colour);
    name->setPalette(pal);
    row->addWidget(name);
    auto *button = new QToolButton(this);
    button->setIcon(Symbols::icon(QStringLiteral("xmark"), colour));
    button->setIconSize(QSize(9, 9));
    button->setFixedSize(18, 18);
    button->setAutoRaise(true);
    button->setAccessibleName(
        QCoreApplication::translate("PickerCard", "Untick %1", "Add to Workspace picker: the button of a picked chip")
            .arg(item.name));
    connect(button, &QToolButton::clicked, this, [untick = std::move(untick)] {
        if (untick)
            untick();
    });
    row->addWidget(button);
    m_untick = button;
    setAccessibleName(item.name);
}

void PickedChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A radius of half the height, 13, gives the chip round ends.
    fillRounded(p, QRectF(rect()), height() / 2.0, ViewColours::withAlpha(m_colour, 0.14));
}
