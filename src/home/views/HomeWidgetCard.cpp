/*
 * Draws one card of the Home widget row and turns mouse input on it into a menu, a drag or a
 * request to reorder. The row calls paintUnder in both states: for the shadow alone while the card
 * is still, and also for a stored picture, turned by the angle HomeWidgetWiggle swings, while it
 * wobbles. In the second state paintEvent draws nothing and the child widgets are hidden. Menu
 * choices change the store reached through the context, which the card holds by reference and
 * which has to outlive it. A drop is only announced by a signal; the card moves nothing itself.
 */
#include "home/views/HomeWidgetCard.h"
#include "settings/views/ViewColours.h"

#include "browser/views/ViewLook.h"
#include "home/WorldCities.h"
#include "home/views/HomeShadow.h"
#include "home/views/HomeWidgetViews.h"
#include "settings/ThemeTypeface.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QEasingCurve>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QSequentialAnimationGroup>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// The card's shadow: black at 14%, 12 points soft, 5 points down.
constexpr qreal kCardShadowRadius = 12;
constexpr qreal kCardShadowDrop = 5;
constexpr qreal kCardShadowOpacity = 0.14;

} // namespace

// ---- HomeWidgetWiggle ----

HomeWidgetWiggle::HomeWidgetWiggle(uint seed, QObject *parent) : QObject(parent), m_seed(seed) {}

HomeWidgetWiggle::~HomeWidgetWiggle()
{
    // The group is a child and would be deleted only in the QObject destructor, after m_angle is
    // gone. Stopping it here ends the swings while their target still exists.
    if (m_animation)
        m_animation->stop();
}

void HomeWidgetWiggle::setOn(bool on)
{
    // A repeated call leaves a running swing alone, so a card kept through a rebuild goes on from
    // its present angle.
    if (on == m_on)
        return;
    m_on = on;
    if (m_animation) {
        m_animation->stop();
        delete m_animation;
    }
    if (!on) {
        // Back to upright, and announced, so that whoever draws by this angle repaints without the
        // tilt.
        m_angle = 0;
        Q_EMIT angleChanged();
        return;
    }
    // From -0.7 to +0.7 and back, for ever.
    const int ms = int(swingSeconds(m_seed) * 1000);
    auto *group = new QSequentialAnimationGroup(this);
    for (const auto &[from, to] : {std::pair{-kAngle, kAngle}, std::pair{kAngle, -kAngle}}) {
        auto *swing = new QVariantAnimation(group);
        swing->setStartValue(from);
        swing->setEndValue(to);
        swing->setDuration(ms);
        swing->setEasingCurve(QEasingCurve::InOutQuad);
        connect(swing, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_angle = value.toDouble();
            Q_EMIT angleChanged();
        });
        group->addAnimation(swing);
    }
    group->setLoopCount(-1);
    m_animation = group;
    // Set before the start so that angle() already agrees with the start value of the first swing.
    m_angle = -kAngle;
    group->start();
}

// ---- HomeWidgetCard ----

HomeWidgetCard::HomeWidgetCard(const HomeWidget &widget, HomeWidgetContext &context, QWidget *parent)
    : QWidget(parent), m_widget(widget), m_context(context), m_wiggle(new HomeWidgetWiggle(qHash(widget.id), this))
{
    setObjectName(QStringLiteral("homeWidgetCard"));
    setFixedSize(cardSize());
    setAcceptDrops(true);
    // The corners outside the rounded frame stay clear, so the shadow that the row paints behind
    // the card shows there, and the picture taken by grab() has no square corners.
    setAttribute(Qt::WA_TranslucentBackground);
    const QString title = HomeWidgetKinds::title(widget.kind);
    setAccessibleName(title);
    m_view = makeHomeWidgetView(widget, context, this);
    // A Photo Frame gets neither title nor layout: m_title stays null, and resizeEvent has to size
    // the view by hand.
    if (widget.kind == HomeWidgetKind::photoFrame) {
        if (m_view)
            m_view->setGeometry(rect());
        return;
    }
    const ViewLook look = ViewLook::current(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMarginX, kMarginY, kMarginX, kMarginY);
    layout->setSpacing(kSpacing);
    auto *heading = new QLabel(title.toUpper(), this);
    heading->setObjectName(QStringLiteral("homeWidgetTitle"));
    heading->setFont(titleFont());
    m_title = heading;
    tintTitle();
    heading->setAccessibleName(title);
    layout->addWidget(heading);
    if (m_view)
        layout->addWidget(m_view);
    layout->addStretch(1);
    // Views do nothing while editing (the Pinned Folder's own check included), so a press
    // anywhere on the card starts a drag then.
    setEditing(context.editing());
}

// Qt hands a press over a mouse-transparent child to the widget beneath it, so the card's own
// mousePressEvent receives it.
void HomeWidgetCard::setEditing(bool editing)
{
    if (m_view)
        m_view->setAttribute(Qt::WA_TransparentForMouseEvents, editing);
}

void HomeWidgetCard::setWobbling(bool wobbling)
{
    if (wobbling == m_wobbling)
        return;
    if (wobbling) {
        // The picture must be taken before m_wobbling is set and the children are hidden, since
        // after that the card paints nothing. Activating the layout first puts the children of a
        // newly made card in their places for the picture.
        if (layout())
            layout()->activate();
        m_snapshot = grab();
    } else {
        m_snapshot = QPixmap();
    }
    m_wobbling = wobbling;
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        child->setVisible(!wobbling);
    update();
}

void HomeWidgetCard::paintUnder(QPainter &painter) const
{
    // geometry() is in the parent's coordinates, which are the ones the row paints in.
    const QRectF card = QRectF(geometry());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double angle = m_wobbling ? m_wiggle->angle() : 0;
    if (angle != 0) {
        // Moving the origin to the centre and back makes the card turn about its middle. At 0.7
        // degrees a corner of a 181 by 156 card, about 119 points from the centre, moves about 1.5
        // points.
        painter.translate(card.center());
        painter.rotate(angle);
        painter.translate(-card.center());
    }
    // The alpha comes to int(35.7) = 35 of 255. The shadow is painted after the rotation is set,
    // so it turns with the card.
    HomeShadow::paintRoundedRect(painter, card, kRadius, kCardShadowRadius, QColor(0, 0, 0, int(255 * kCardShadowOpacity)),
                                 QPointF(0, kCardShadowDrop));
    if (m_wobbling && !m_snapshot.isNull())
        painter.drawPixmap(card.topLeft(), m_snapshot);
    painter.restore();
}

void HomeWidgetCard::paintEvent(QPaintEvent *)
{
    if (m_wobbling)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintFrame(painter, QRectF(rect()), ViewLook::current(this));
}

void HomeWidgetCard::tintTitle()
{
    // Null in a Photo Frame, and in other cards until the heading is made.
    if (!m_title)
        return;
    // The widget's own colour, shaded where it would not read on the card.
    const ViewLook look = ViewLook::current(this);
    // This is the same ground colour as the fill in paintFrame. Change the two together, or the
    // title is shaded for a ground it does not lie on.
    const QColor card = look.dark ? look.window.lighter(135) : look.window.lighter(106);
    const QColor tint = ViewColours::readable(HomeWidgetKinds::tint(m_widget.kind, look.dark), card);
    m_title->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(tint.name(QColor::HexArgb)));
}

QSize HomeWidgetCard::cardSize()
{
    // Worked out on each call, so a card already made keeps its old size until someone sets the
    // new one on it.
    return {ThemeFonts::scaledLength(kWidth), ThemeFonts::scaledLength(kHeight)};
}

void HomeWidgetCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A Photo Frame fills the whole card, which grows with the text scale.
    if (m_widget.kind == HomeWidgetKind::photoFrame && m_view)
        m_view->setGeometry(rect());
}

void HomeWidgetCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        tintTitle();
}

void HomeWidgetCard::paintFrame(QPainter &painter, const QRectF &box, const ViewLook &look)
{
    // The regular material: the window's colour, a little lighter, nearly opaque.
    QColor fill = look.dark ? look.window.lighter(135) : look.window.lighter(106);
    fill.setAlphaF(0.96);
    NameText::fillRounded(painter, box, kRadius, fill);
    QColor edge = look.primary;
    edge.setAlphaF(0.09);
    NameText::strokeRoundedInside(painter, box, kRadius, 1, edge);
}

QFont HomeWidgetCard::titleFont()
{
    QFont font = ViewLook::font(10.5, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    return font;
}

QMenu *HomeWidgetCard::makeMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    // The actions capture the id and guarded pointers instead of the card, because their own
    // change to the store can make the section replace or remove this card. The context is a plain
    // pointer and must outlive the menu.
    const QUuid id = m_widget.id;
    HomeWidgets &store = m_context.widgets();
    if (m_widget.kind == HomeWidgetKind::photoFrame || m_widget.kind == HomeWidgetKind::pinnedFolder) {
        QAction *change = menu->addAction(tr("Change Folder…"));
        change->setEnabled(canPickWidgetFolder());
        HomeWidgetContext *context = &m_context;
        QPointer<QWidget> anchor(window());
        connect(change, &QAction::triggered, menu, [context, id, anchor] { pickWidgetFolder(id, *context, anchor); });
    }
    if (m_widget.kind == HomeWidgetKind::worldClock) {
        QMenu *cities = menu->addMenu(tr("Cities"));
        // The ticks come from the store's present list; the card's own copy serves only when the
        // store no longer has the widget.
        const QStringList current = store.find(id) ? store.find(id)->cities : m_widget.cities;
        for (const WorldCities::City &city : WorldCities::kCatalogue) {
            const QString zone = QLatin1String(city.zone);
            QAction *item = cities->addAction(WorldCities::cityName(zone));
            item->setCheckable(true);
            item->setChecked(current.contains(zone));
            QPointer<HomeWidgets> target(&store);
            connect(item, &QAction::triggered, menu, [target, zone, id] {
                if (target)
                    target->toggleCity(zone, id);
            });
        }
    }
    menu->addSeparator();
    QAction *takeOff = menu->addAction(tr("Take Off"));
    QPointer<HomeWidgets> target(&store);
    connect(takeOff, &QAction::triggered, menu, [target, id] {
        if (target)
            target->remove(id);
    });
    return menu;
}

void HomeWidgetCard::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = makeMenu(this);
    // popup() returns at once, so the menu is left to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void HomeWidgetCard::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressAt = event->position().toPoint();
        m_pressed = true;
    }
    QWidget::mousePressEvent(event);
}

void HomeWidgetCard::mouseMoveEvent(QMouseEvent *event)
{
    // The distance is the sum of both axes: with a start distance of 10, a move of 6 across and 4
    // down is enough.
    if (m_pressed && (event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - m_pressAt).manhattanLength() >= QApplication::startDragDistance()) {
        // Cleared before exec(), which runs its own event loop, so one press starts at most one
        // drag.
        m_pressed = false;
        auto *drag = new QDrag(this);
        auto *data = new QMimeData;
        data->setText(m_widget.id.toString(QUuid::WithoutBraces).toUpper());
        drag->setMimeData(data);
        drag->setPixmap(grab());
        drag->setHotSpot(m_pressAt);
        drag->exec(Qt::MoveAction);
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void HomeWidgetCard::dragEnterEvent(QDragEnterEvent *event)
{
    // Any text passes here and in dragMoveEvent; whether it is an id is settled in dropEvent.
    if (m_context.editing() && event->mimeData()->hasText())
        event->acceptProposedAction();
    else
        event->ignore();
}

void HomeWidgetCard::dragMoveEvent(QDragMoveEvent *event)
{
    if (m_context.editing() && event->mimeData()->hasText())
        event->acceptProposedAction();
    else
        event->ignore();
}

void HomeWidgetCard::dropEvent(QDropEvent *event)
{
    // Text that does not parse gives a null id, which is refused below. The braces left out when
    // the drag began are optional to QUuid, and the case of the letters does not matter.
    const QUuid id(event->mimeData()->text().trimmed());
    if (!m_context.editing() || id.isNull()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    Q_EMIT dropped(id);
}
