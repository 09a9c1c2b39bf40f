/*
 * Lays out the Home widgets as a row of cards, with an edit mode in which they wobble, can be
 * reordered, taken off and added to. The store is the one source of truth: a click or drop changes
 * it, its allChanged signal leads to rebuild, and rebuild compares the store's list with the cards
 * on show. easeNext has to come before such a change, because rebuild uses the motion it sets and
 * then clears it. The row widget paints shadows and turned pictures behind the cards, while the
 * popup list offers the kinds that can still be added.
 */
#include "home/views/HomeWidgetsSection.h"
#include "settings/views/ViewColours.h"

#include "browser/views/ViewLook.h"
#include "home/views/HomeRecentSection.h"
#include "home/views/HomeMotion.h"
#include "home/views/HomeWidgetCard.h"
#include "platform/Symbols.h"
#include "settings/DesktopSettingsFollower.h"
#include "settings/MotionStyle.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kAddListWidth = 330;
constexpr int kMinusSide = 20;
// The button sits this far left of and above its card's corner, so 13 of its 20 points overlap the
// card on each axis.
constexpr int kMinusShift = 7;

// The dashed card that opens the Add a Widget list.
class HomeAddWidgetCard : public QAbstractButton {
public:
    explicit HomeAddWidgetCard(QWidget *parent) : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("homeAddWidgetCard"));
        setFixedSize(HomeWidgetCard::cardSize());
        setText(QCoreApplication::translate("HomeWidgetsSection", "Add Widget"));
        setAccessibleName(text());
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ViewLook look = ViewLook::current(this);
        QColor dash = look.secondary;
        dash.setAlphaF(dash.alphaF() * 0.5);
        QPen pen(dash, 1.5);
        // Dash lengths count in pen widths, so dividing by 1.5 gives dashes of 6 points and gaps
        // of 5.
        pen.setDashPattern({6 / 1.5, 5 / 1.5});
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // Drawn in by half the pen's width, so the stroke lies wholly inside the widget and is not
        // cut at its edges.
        const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        painter.drawRoundedRect(box, HomeWidgetCard::kRadius, HomeWidgetCard::kRadius);
        const QFont font = ViewLook::font(13);
        const QFontMetricsF metrics(font);
        const qreal iconSide = 14;
        const qreal textWidth = metrics.horizontalAdvance(text());
        const qreal total = iconSide + 6 + textWidth;
        // Icon, gap of 6 and text are centred as one group, so a longer translation moves the icon
        // left too.
        const QPointF start((width() - total) / 2, height() / 2.0);
        // An empty source rectangle stands for the whole pixmap, which is scaled into the 14-point
        // box whatever the screen's pixel ratio.
        painter.drawPixmap(QRectF(start.x(), start.y() - iconSide / 2, iconSide, iconSide),
                           Symbols::pixmap(QStringLiteral("plus"), int(iconSide), look.secondary, devicePixelRatioF()),
                           QRectF());
        painter.setFont(font);
        painter.setPen(look.secondary);
        painter.drawText(QRectF(start.x() + iconSide + 6, 0, textWidth + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }
};

// The invitation shown when no widget is placed.
class HomeWidgetsEmptyLine : public QAbstractButton {
public:
    explicit HomeWidgetsEmptyLine(QWidget *parent) : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("homeWidgetsEmpty"));
        setText(QCoreApplication::translate(
            "HomeWidgetsSection", "Add widgets: a clock, today's date, your disk, Downloads, a photo or a folder"));
        setAccessibleName(text());
        setMinimumHeight(60);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override { return {HomeWidgetsSection::rowWidth(), 60}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(ViewLook::font(12.5));
        painter.setPen(ViewLook::current(this).secondary);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

QToolButton *makeMinusButton(const QString &title, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("homeWidgetMinus"));
    button->setFixedSize(kMinusSide, kMinusSide);
    button->setIcon(Symbols::icon(QStringLiteral("minus"), Qt::white));
    button->setIconSize(QSize(10, 10));
    button->setToolTip(QCoreApplication::translate("HomeWidgetsSection", "Take Off"));
    button->setAccessibleName(QCoreApplication::translate("HomeWidgetsSection", "Take Off %1").arg(title));
    button->setCursor(Qt::PointingHandCursor);
    // A radius of 10 on a side of 20 makes the button a circle; change it along with kMinusSide.
    button->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid rgba(0, 0, 0, 40); border-radius: 10px; background: #8E8E93; }"
                                         " QToolButton:pressed { background: #6E6E73; }"));
    return button;
}

// The row of cards: draws each card's shadow, and wobbling cards turned, behind the cards.
class HomeWidgetsRow : public QWidget {
public:
    explicit HomeWidgetsRow(QWidget *parent) : QWidget(parent) {}
    // Not owned. rebuild replaces the whole list before control returns to the event loop, so a
    // card waiting for deleteLater is already out of it. A card that is fading away therefore has
    // no shadow.
    QList<HomeWidgetCard *> cards;

protected:
    // A parent paints before its children, which puts everything drawn here beneath the cards and
    // their minus buttons.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        for (HomeWidgetCard *card : std::as_const(cards)) {
            if (card && !card->isHidden())
                card->paintUnder(painter);
        }
    }
};

} // namespace

// ---- HomeWidgetAddRow ----

HomeWidgetAddRow::HomeWidgetAddRow(HomeWidgetKind kind, QWidget *parent) : QAbstractButton(parent), m_kind(kind)
{
    setObjectName(QStringLiteral("homeWidgetAddRow"));
    setText(HomeWidgetKinds::title(kind));
    setAccessibleName(HomeWidgetKinds::title(kind));
    setAccessibleDescription(HomeWidgetKinds::subtitle(kind));
    setCursor(Qt::PointingHandCursor);
}

// Changes only the look of the row; whether it can be clicked is set separately in the list's
// refresh.
void HomeWidgetAddRow::setPlaced(bool placed)
{
    if (placed == m_placed)
        return;
    m_placed = placed;
    update();
}

namespace {

// Where a row of the Add a Widget list puts its texts: the line under the name wraps onto as
// many lines as it needs, so it is never cut.
struct AddRowTexts {
    QFont titleFont = ViewLook::font(12.5, QFont::Medium);
    QFont lineFont = ViewLook::font(11);
    QFont stateFont = ViewLook::font(11.5);
    qreal textLeft = 0;
    qreal textWidth = 0;
    qreal titleHeight = 0;
    qreal lineHeight = 0;
};

// Both sizeHint and paintEvent take their measures from here, so the height asked for fits the
// text that is drawn.
AddRowTexts addRowTexts(HomeWidgetKind kind, qreal width)
{
    AddRowTexts texts;
    const QFontMetricsF state(texts.stateFont);
    // The wider of the two states, so the row keeps its height when it is placed.
    const qreal stateWidth = std::max(state.horizontalAdvance(HomeWidgetAddRow::tr("On Home")),
                                      state.horizontalAdvance(HomeWidgetAddRow::tr("Add")));
    // The inset, the icon's column and a gap make 38. In a row 306 wide with a state text of 50,
    // the name and the line under it get 306 - 6 - 50 - 10 - 38 = 202.
    texts.textLeft = 6 + 22 + 10;
    texts.textWidth = std::max<qreal>(40, width - 6 - stateWidth - 10 - texts.textLeft);
    texts.titleHeight = QFontMetricsF(texts.titleFont).height();
    // The great height leaves only the width as a limit, so the result is the full height of the
    // wrapped text.
    texts.lineHeight = QFontMetricsF(texts.lineFont)
                           .boundingRect(QRectF(0, 0, texts.textWidth, 1e6), Qt::TextWordWrap,
                                         HomeWidgetKinds::subtitle(kind))
                           .height();
    return texts;
}

// A tint that would not show on the list's ground (the Photo Frame's white) takes the
// secondary ink there.
QColor shownTint(const QColor &tint, const ViewLook &look)
{
    // Lightness runs from 0 to 255. White on a window of 240 differs by 15 and is replaced; on a
    // window of 50 it differs by 205 and stays.
    return std::abs(tint.lightness() - look.window.lightness()) < 60 ? look.secondary : tint;
}

}

QSize HomeWidgetAddRow::sizeHint() const
{
    // The 24 are the list layout's left and right margins of 12 each, which gives 306.
    const qreal width = kAddListWidth - 24;
    const AddRowTexts texts = addRowTexts(m_kind, width);
    // With a name 15 high and one line of 13 the texts need 29, so the minimum of 34 holds and the
    // row is 44 high. Two lines make 42, and the row 52. The 10 matches the 5 that paintEvent
    // leaves at top and bottom.
    return {int(width), int(std::ceil(std::max<qreal>(34, texts.titleHeight + 1 + texts.lineHeight) + 10))};
}

void HomeWidgetAddRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ViewLook look = ViewLook::current(this);
    // A placed row is disabled as well but keeps its full strength, so only kinds that cannot be
    // added now look faded.
    if (!isEnabled() && !m_placed)
        painter.setOpacity(0.45);
    if (isEnabled() && underMouse()) {
        QColor hover = look.primary;
        hover.setAlphaF(0.06);
        NameText::fillRounded(painter, QRectF(rect()), 8, hover);
    }
    const QRectF inner = QRectF(rect()).adjusted(6, 5, -6, -5);
    const QColor tint = shownTint(HomeWidgetKinds::tint(m_kind, look.dark), look);
    const QRectF iconBox(inner.left() + 4, inner.center().y() - 7, 14, 14);
    painter.drawPixmap(iconBox, Symbols::pixmap(HomeWidgetKinds::symbol(m_kind), 14, tint, devicePixelRatioF()), QRectF());
    const AddRowTexts texts = addRowTexts(m_kind, width());
    // Name and line are centred as one block, with the same gap of 1 that sizeHint counts.
    const qreal top = inner.center().y() - (texts.titleHeight + 1 + texts.lineHeight) / 2;
    painter.setFont(texts.titleFont);
    painter.setPen(look.primary);
    painter.drawText(QRectF(texts.textLeft, top, texts.textWidth, texts.titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(texts.titleFont).elidedText(HomeWidgetKinds::title(m_kind), Qt::ElideRight, texts.textWidth));
    painter.setFont(texts.lineFont);
    painter.setPen(look.secondary);
    painter.drawText(QRectF(texts.textLeft, top + texts.titleHeight + 1, texts.textWidth, texts.lineHeight + 1),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, HomeWidgetKinds::subtitle(m_kind));
    const QString state = m_placed ? tr("On Home") : tr("Add");
    painter.setFont(texts.stateFont);
    painter.setPen(m_placed ? look.secondary : HomeWidgetKinds::fixedPurple(look.dark));
    const qreal stateWidth = QFontMetricsF(texts.stateFont).horizontalAdvance(state);
    painter.drawText(QRectF(inner.right() - stateWidth, inner.top(), stateWidth + 1, inner.height()),
                     Qt::AlignRight | Qt::AlignVCenter, state);
}

// ---- HomeWidgetAddList ----

HomeWidgetAddList::HomeWidgetAddList(HomeWidgets &widgets, QWidget *parent)
    : QFrame(parent, Qt::Popup), m_widgets(widgets)
{
    setObjectName(QStringLiteral("homeWidgetAddList"));
    setAccessibleName(tr("Add a Widget"));
    // A popup closes on a click outside it, and this attribute then deletes it, so an owner must
    // not rely on a plain pointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    setFixedWidth(kAddListWidth);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(4);
    auto *title = new QLabel(tr("Add a Widget"), this);
    title->setFont(ViewLook::font(13, QFont::DemiBold));
    title->setContentsMargins(0, 0, 0, 4);
    layout->addWidget(title);
    for (HomeWidgetKind kind : HomeWidgetKinds::kAll) {
        auto *row = new HomeWidgetAddRow(kind, this);
        connect(row, &QAbstractButton::clicked, this, [this, kind] { Q_EMIT kindChosen(kind); });
        layout->addWidget(row);
        m_rows << row;
    }
    auto *note = new QLabel(tr("Everything runs on this computer."), this);
    note->setFont(ViewLook::font(11));
    note->setStyleSheet(QStringLiteral("color: %1;").arg(ViewLook::current(this).secondary.name(QColor::HexArgb)));
    note->setContentsMargins(0, 4, 0, 0);
    layout->addWidget(note);
    // The list stays open while widgets are added, so its rows have to follow the store.
    connect(&widgets, &HomeWidgets::allChanged, this, &HomeWidgetAddList::refresh);
    refresh();
}

HomeWidgetAddRow *HomeWidgetAddList::row(HomeWidgetKind kind) const
{
    for (HomeWidgetAddRow *row : m_rows) {
        if (row->kind() == kind)
            return row;
    }
    return nullptr;
}

void HomeWidgetAddList::refresh()
{
    // A full row of widgets disables every kind; otherwise a kind is open only if it is not placed
    // yet and has a view.
    const bool full = m_widgets.all().size() >= HomeWidgets::kLimit;
    for (HomeWidgetAddRow *row : std::as_const(m_rows)) {
        const bool placed = m_widgets.has(row->kind());
        row->setPlaced(placed);
        row->setEnabled(!placed && !full && hasHomeWidgetView(row->kind()));
    }
}

void HomeWidgetAddList::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    // Sent on every hide, whether by a click outside or by close(), so the owner hears of it in
    // both cases.
    Q_EMIT closed();
}

// ---- HomeWidgetsSection ----

HomeWidgetsSection::HomeWidgetsSection(HomeWidgets &widgets, HomeWidgetContext::Actions actions, QWidget *parent)
    : QWidget(parent), m_widgets(widgets), m_context(widgets, std::move(actions)), m_edit(new QToolButton(this)),
      m_row(new HomeWidgetsRow(this)), m_addCard(new HomeAddWidgetCard(m_row)), m_empty(new HomeWidgetsEmptyLine(this))
{
    setObjectName(QStringLiteral("homeWidgets"));
    setAccessibleName(title());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The row keeps a rim of kRim above its cards, so the space seen between heading and cards is
    // still 12.
    layout->setSpacing(12 - kRim);
    QWidget *heading = HomeRecentSection::heading(title(), this);
    // The first card starts at kRim, which puts the heading 4 points in from its left edge.
    heading->layout()->setContentsMargins(kRim + 4, 0, kRim + 4, 0);
    const ViewLook look = ViewLook::current(this);
    m_edit->setObjectName(QStringLiteral("homeWidgetsEdit"));
    m_edit->setAutoRaise(true);
    m_edit->setFont(ViewLook::font(12));
    m_edit->setCursor(Qt::PointingHandCursor);
    ViewColours::followLook(m_edit, [edit = m_edit] {
        const ViewLook now = ViewLook::current(edit);
        edit->setStyleSheet(QStringLiteral("QToolButton { border: none; color: %1; }")
                                .arg(ViewColours::readable(HomeWidgetKinds::fixedPurple(now.dark), now.window).name(QColor::HexArgb)));
    });
    connect(m_edit, &QToolButton::clicked, this, [this] { setEditing(!m_editing, true); });
    heading->layout()->addWidget(m_edit);
    layout->addWidget(heading);
    m_row->setObjectName(QStringLiteral("homeWidgetsRow"));
    layout->addWidget(m_row);
    layout->addWidget(m_empty);
    connect(m_addCard, &QAbstractButton::clicked, this, &HomeWidgetsSection::openAddList);
    connect(m_empty, &QAbstractButton::clicked, this, [this] {
        // Edit mode has to come first, as openAddList does nothing outside it.
        setEditing(true);
        openAddList();
    });
    connect(&widgets, &HomeWidgets::allChanged, this, &HomeWidgetsSection::rebuild);
    // Another text scale: the cards, and the row and section holding them, take its size
    // (queued, once every widget took its new font).
    connect(&DesktopSettingsFollower::shared(), &DesktopSettingsFollower::fontChanged, this, &HomeWidgetsSection::fitToText,
            Qt::QueuedConnection);
    // Sizes are set before the first rebuild, which only places cards and does not size the
    // section or the row.
    fitToText();
    rebuild();
}

int HomeWidgetsSection::rowWidth()
{
    // Measured for a full row, with one gap fewer than cards, so the width stays the same however
    // many widgets are placed.
    return HomeWidgets::kLimit * HomeWidgetCard::cardSize().width() + (HomeWidgets::kLimit - 1) * kGap;
}

void HomeWidgetsSection::fitToText()
{
    const QSize card = HomeWidgetCard::cardSize();
    setFixedWidth(rowWidth() + 2 * kRim);
    m_row->setFixedSize(rowWidth() + 2 * kRim, card.height() + kRim + kRimBelow);
    m_addCard->setFixedSize(card);
    // The slot after the last card, the same place rebuild gives it.
    m_addCard->move(slotX(int(m_cards.size())), kRim);
    int index = 0;
    for (HomeWidgetCard *each : std::as_const(m_cards)) {
        each->setFixedSize(card);
        const int x = slotX(index++);
        // A card with a tween is moved through it. Moving the card alone would leave the tween at
        // the old slot, and its next step would pull the card back there.
        if (auto *tween = each->findChild<HomeTween *>(QStringLiteral("slide"), Qt::FindDirectChildrenOnly))
            tween->jumpTo(x);
        else
            each->move(x, kRim);
    }
    m_row->update();
    Q_EMIT widthChanged();
}

HomeWidgetsSection::~HomeWidgetsSection()
{
    // Deleted by hand while the section's members still exist, since the list's signals lead to
    // lambdas that use m_addList and the store.
    if (m_addList)
        delete m_addList.data();
}

HomeWidgetCard *HomeWidgetsSection::card(const QUuid &id) const
{
    for (HomeWidgetCard *card : m_cards) {
        if (card->widget().id == id)
            return card;
    }
    return nullptr;
}

QToolButton *HomeWidgetsSection::minusButton(const QUuid &id) const
{
    // Null for an unknown id and for any id outside edit mode, when the hash is empty.
    return m_minus.value(id);
}

QAbstractButton *HomeWidgetsSection::editButton() const
{
    return m_edit;
}

QAbstractButton *HomeWidgetsSection::addCard() const
{
    return m_addCard;
}

QAbstractButton *HomeWidgetsSection::emptyButton() const
{
    return m_empty;
}

int HomeWidgetsSection::slotX(int index)
{
    // At a card width of 181, slot 2 begins 2 * (181 + kGap) points after the rim.
    return kRim + index * (HomeWidgetCard::cardSize().width() + kGap);
}

void HomeWidgetsSection::easeNext(double seconds)
{
    // Holds for one rebuild only. The motion is empty when reduced motion is on, and the code that
    // reads it then skips its fades.
    m_motion = HomeMotion::easeOutUnlessReduced(seconds);
}

void HomeWidgetsSection::setEditing(bool editing, bool animated)
{
    if (editing == m_editing)
        return;
    if (animated)
        easeNext(0.2);
    m_editing = editing;
    // The context must know the mode before rebuild, because cards made there read it in their
    // constructor. Listeners are told last, when the row already shows the new mode.
    m_context.setEditing(editing);
    if (!editing && m_addList)
        m_addList->close();
    rebuild();
    Q_EMIT editingChanged(editing);
}

void HomeWidgetsSection::openAddList()
{
    if (!m_editing || m_widgets.all().size() >= HomeWidgets::kLimit)
        return;
    if (m_addList) {
        m_addList->raise();
        return;
    }
    auto *list = new HomeWidgetAddList(m_widgets, this);
    connect(list, &HomeWidgetAddList::kindChosen, this, [this](HomeWidgetKind kind) {
        m_widgets.add(kind);
        // Adding the last widget that fits may already have closed the list by way of rebuild,
        // hence the second look at m_addList.
        if (m_widgets.all().size() >= HomeWidgets::kLimit && m_addList)
            m_addList->close();
    });
    connect(list, &HomeWidgetAddList::closed, this, [this, list] {
        // Compared first, so that a list closing late cannot clear the pointer to a newer one.
        if (m_addList == list)
            m_addList = nullptr;
    });
    m_addList = list;
    // The size has to be settled before the place is worked out from the list's width and height.
    list->adjustSize();
    // Under the Add Widget card, its arrow on the card's bottom edge.
    const QPoint bottom = m_addCard->mapToGlobal(QPoint(m_addCard->width() / 2, m_addCard->height()));
    QPoint at(bottom.x() - list->width() / 2, bottom.y() + 6);
    if (const QScreen *screen = m_addCard->screen()) {
        const QRect room = screen->availableGeometry();
        // On a screen from 0 to 1919, a card centred at 1900 puts a 330-wide list at 1735, and the
        // clamp moves it to 1589. The inner max keeps the upper bound from falling below the lower
        // one on a narrow screen, which std::clamp does not allow.
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - list->width())));
        // With no room below, the list goes above the card, though never over the top of the
        // screen.
        if (at.y() + list->height() > room.bottom())
            at.setY(std::max(room.top(), m_addCard->mapToGlobal(QPoint(0, 0)).y() - list->height() - 6));
    }
    list->move(at);
    list->show();
}

bool HomeWidgetsSection::drop(const QUuid &dragged, const QUuid &target)
{
    if (!m_editing)
        return false;
    easeNext(0.15);
    // Only the store's order is changed here; the cards slide when its signal brings rebuild.
    m_widgets.save(HomeWidgets::moving(dragged, target, m_widgets.all()));
    return true;
}

void HomeWidgetsSection::slide(QWidget *item, int x, HomeTween *tween)
{
    if (!tween) {
        item->move(x, item->y());
        return;
    }
    // A card already resting in its slot is left alone, so a rebuild that does not move it starts
    // no motion.
    if (tween->target() == x && !tween->isRunning() && item->x() == x)
        return;
    // Starts from where the card is seen now, so a slide interrupted halfway turns without a jump.
    tween->jumpTo(item->x());
    tween->animateTo(x, m_motion);
}

void HomeWidgetsSection::retire(QWidget *item)
{
    // Leaves with a fade when the change eases, at once otherwise.
    if (!m_motion || item->isHidden()) {
        item->hide();
        item->deleteLater();
        return;
    }
    auto *look = new HomeMotionEffect(item);
    item->setGraphicsEffect(look);
    // A fading item is still visible but must not take another click or drag.
    item->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A child of the item, so the tween goes when the item does.
    auto *fade = new HomeTween(1, item);
    // The type tells the two kinds of item apart: tool buttons shrink as they fade, cards only
    // fade. The floor of 0.01 keeps the scale from reaching zero.
    const bool minus = qobject_cast<QToolButton *>(item) != nullptr;
    connect(fade, &HomeTween::changed, item, [look, fade, minus] {
        look->setOpacity(fade->value());
        if (minus) // shrinks to (nearly) nothing about its centre
            look->setScale(std::max(0.01, fade->value()));
    });
    connect(fade, &HomeTween::arrived, item, [item, fade] {
        // The item is deleted only once the fade to 0 has arrived, not at any other stop.
        if (fade->target() <= 0) {
            item->hide();
            item->deleteLater();
        }
    });
    fade->animateTo(0, m_motion);
}

void HomeWidgetsSection::rebuild()
{
    const QList<HomeWidget> all = m_widgets.all();
    // With reduced motion the cards stand still in edit mode but can still be dragged and taken
    // off.
    const bool wobble = m_editing && !MotionStyles::reduceMotion();
    // Cards keep their identity (and their wobble) while their widget stays the same; a
    // widget that changed (its cities, its folder) gets a card anew.
    QHash<QUuid, HomeWidgetCard *> kept;
    for (HomeWidgetCard *card : std::as_const(m_cards)) {
        const auto found = std::find_if(all.cbegin(), all.cend(), [card](const HomeWidget &w) { return w.id == card->widget().id; });
        if (found != all.cend() && *found == card->widget()) {
            kept.insert(card->widget().id, card);
            continue;
        }
        // The row is about to stop drawing this card, so it has to paint itself again; otherwise
        // nothing of it would be seen during the fade.
        card->wiggle()->setOn(false);
        card->setWobbling(false);
        // Still in the store but changed: its successor takes the same slot below, so the old card
        // goes at once and does not fade over it.
        if (found != all.cend()) {
            card->hide();
            card->deleteLater();
        } else {
            retire(card);
        }
    }
    m_cards.clear();
    QHash<QUuid, QToolButton *> minusKept;
    for (auto it = m_minus.cbegin(); it != m_minus.cend(); ++it) {
        // Leaving edit mode sends every button away; within it only those of removed widgets go. A
        // changed widget gets a new card but keeps its button.
        const bool stays = m_editing && std::any_of(all.cbegin(), all.cend(), [&](const HomeWidget &w) { return w.id == it.key(); });
        if (stays)
            minusKept.insert(it.key(), it.value());
        else
            retire(it.value());
    }
    m_minus.clear();
    int index = 0;
    for (const HomeWidget &widget : all) {
        const QUuid id = widget.id;
        // The place in the store's list decides the slot, so a new order shows up simply as new
        // targets for the slides.
        const int x = slotX(index++);
        HomeWidgetCard *card = kept.value(id);
        const bool fresh = !card;
        if (fresh) {
            card = new HomeWidgetCard(widget, m_context, m_row);
            card->move(x, kRim);
            // The turned picture is painted by the row, so the row, not the card, has to repaint
            // at each step of the swing.
            connect(card->wiggle(), &HomeWidgetWiggle::angleChanged, m_row, qOverload<>(&QWidget::update));
            connect(card, &HomeWidgetCard::dropped, this, [this, id](const QUuid &dragged) { drop(dragged, id); });
            // Slides follow the card's tween; its minus button keeps to its corner.
            auto *tween = new HomeTween(x, card);
            // The slide is found again under this name, here and in fitToText, so all the places
            // must use the same one.
            tween->setObjectName(QStringLiteral("slide"));
            connect(tween, &HomeTween::changed, card, [this, card, tween, id] {
                card->move(int(std::lround(tween->value())), kRim);
                // Null outside edit mode, and in the middle of a rebuild until the button is
                // entered again; it is then placed at the end of the loop.
                if (QToolButton *minus = m_minus.value(id))
                    minus->move(card->x() - kMinusShift, kRim - kMinusShift);
                // The shadow belongs to the row's painting and would stay behind if only the card
                // moved.
                m_row->update();
            });
            // A child added to a parent already on show stays hidden until it is shown itself.
            card->show();
        } else {
            card->setEditing(m_editing);
            slide(card, x, card->findChild<HomeTween *>(QStringLiteral("slide"), Qt::FindDirectChildrenOnly));
        }
        // Both calls do nothing when the state is unchanged, so a kept card neither restarts its
        // swing nor takes a new picture.
        card->wiggle()->setOn(wobble);
        card->setWobbling(wobble);
        m_cards << card;
        if (!m_editing)
            continue;
        QToolButton *minus = minusKept.value(id);
        if (!minus) {
            minus = makeMinusButton(HomeWidgetKinds::title(widget.kind), m_row);
            connect(minus, &QToolButton::clicked, this, [this, id] {
                easeNext(0.18);
                m_widgets.remove(id);
            });
            minus->show();
            // Only a button joining a card that was already there grows in; on a new card it
            // appears together with the card.
            if (m_motion && !fresh) {
                // Grows from (nearly) nothing about its centre as it fades in.
                auto *look = new HomeMotionEffect(minus);
                minus->setGraphicsEffect(look);
                auto *grow = new HomeTween(0.01, minus);
                connect(grow, &HomeTween::changed, minus, [look, grow] {
                    look->setOpacity(grow->value());
                    look->setScale(std::max(0.01, grow->value()));
                });
                connect(grow, &HomeTween::arrived, minus, [minus, grow] {
                    // The effect is needed only while the button grows, so it is taken off at full
                    // size.
                    if (grow->target() >= 1)
                        minus->setGraphicsEffect(nullptr);
                });
                // The start state is set by hand so that the button is not seen at full size
                // before the tween's first step.
                look->setOpacity(0);
                look->setScale(0.01);
                grow->animateTo(1, m_motion);
            }
        }
        // Placed from the card's present position, not its slot, as the card may just be starting
        // a slide; the tween carries the button along from there.
        minus->move(card->x() - kMinusShift, kRim - kMinusShift);
        // Cards made later in the loop are stacked on top, so each button is raised again to stay
        // above its card.
        minus->raise();
        m_minus.insert(id, minus);
    }
    // The cast holds because the constructor makes m_row as a HomeWidgetsRow.
    static_cast<HomeWidgetsRow *>(m_row)->cards = m_cards;
    m_row->update();
    const bool showsAddCard = m_editing && all.size() < HomeWidgets::kLimit;
    m_addCard->setVisible(showsAddCard);
    m_addCard->move(slotX(int(all.size())), kRim);
    // Kept at the bottom so that cards sliding past cover it.
    m_addCard->lower();
    // The list hangs from the Add Widget card, so it closes when that card goes, on leaving edit
    // mode or when the row is full.
    if (!showsAddCard && m_addList)
        m_addList->close();
    // With no widgets the invitation replaces the row, but in edit mode the row stays, with the
    // Add Widget card in the first slot.
    const bool empty = all.isEmpty() && !m_editing;
    m_row->setVisible(!empty);
    m_empty->setVisible(empty);
    // The third argument only tells translators this "Edit" from others; it is not shown.
    m_edit->setText(m_editing ? tr("Done") : QCoreApplication::translate("HomeWidgetsSection", "Edit", "Edit (widgets)"));
    m_edit->setAccessibleName(m_editing ? tr("Done") : tr("Edit Widgets"));
    // Spent here, so a later change that does not call easeNext first does not inherit this
    // motion.
    m_motion.reset();
}

QString HomeWidgetsSection::title()
{
    return tr("Widgets");
}
