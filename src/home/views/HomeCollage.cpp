/*
 * Shows a collage of stickers in one corner of a page and lets the user arrange, change and remove
 * them or move the whole collage. The sticker store holds the truth: gestures and keys change it,
 * and its signals lead back to rebuild(), which matches tiles to stickers, and place(), which
 * positions everything. During a tile drag or a move of the collage the layer's mask is lifted so
 * that nothing is cut off. What is drawn lies at its resting place plus an offset that a tween
 * brings down to zero.
 */
#include "home/views/HomeCollage.h"

#include "app/ContentState.h"
#include "browser/model/DirectoryModel.h"
#include "browser/views/ViewLook.h"
#include "home/StickerPictures.h"
#include "home/views/HomeMotion.h"
#include "home/views/HomeShadow.h"
#include "home/views/StickerDrawing.h"
#include "home/views/StickerPicker.h"
#include "platform/Symbols.h"
#include "platform/WorkerPools.h"
#include "settings/ThemeTypeface.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QUndoCommand>
#include <QUndoStack>
#include <QtConcurrent>

#include <cmath>

namespace {

constexpr double kCollageTileSide = 104; // a 72-point square tilted and grown still fits
// Margin around the area that stays in the layer's mask, so the pointer is noticed before it
// reaches the stickers.
constexpr double kCollageHover = 40;
// From the area's edge to the middle of the 24-high controls: the add button's top is therefore 34
// - 12 = 22 below the area.
constexpr double kCollageHandleOffset = 34;

QColor collagePurple(bool dark)
{
    return dark ? QColor(0x8A76EA) : QColor(0x6B56DC);
}

QThreadPool *collageSweepPool()
{
    return WorkerPools::pool(WorkerPools::Pool::StickerSweep);
}

// Puts a sticker taken off back in its place; redoing takes it off again.
class CollageTakeOffCommand final : public QUndoCommand {
public:
    // Keeps a whole copy of the sticker and its place in the list, since the store no longer holds
    // it when the command is made.
    CollageTakeOffCommand(HomeSticker sticker, int index)
        : QUndoCommand(QCoreApplication::translate("HomeCollageLayer", "Take Off Sticker"))
        , m_sticker(std::move(sticker))
        , m_index(index)
    {
    }
    void undo() override
    {
        HomeStickers &store = HomeStickers::shared();
        store.setAll(HomeStickers::inserting(m_sticker, m_index, store.all()));
        store.save();
    }
    void redo() override
    {
        // QUndoStack calls redo() as soon as a command is pushed, so the first call has to do
        // nothing.
        if (m_first) {
            m_first = false; // already taken off when the command was made
            return;
        }
        // Goes straight to the store: the layer's takeOff() would push a second command while the
        // stack is redoing this one.
        HomeStickers::shared().takeOff(m_sticker.id);
    }

private:
    HomeSticker m_sticker;
    int m_index;
    bool m_first = true;
};

// Qt measures dash patterns in pen widths, so callers divide by the width: 5 / 1.5 at width 1.5 is
// a dash of 5 points, and {3, 2.5} at width 2 gives dashes of 6 and gaps of 5. The path is inset
// by half the width to keep the stroke inside the rectangle.
void collageDashedRounded(QPainter &painter, const QRectF &rect, const QColor &colour, double width, QList<qreal> dashes)
{
    QPen pen(colour, width);
    pen.setDashPattern(dashes);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect.adjusted(width / 2, width / 2, -width / 2, -width / 2), 16, 16);
}

// Room around the Move handle's capsule for its shadow (6 points soft, 2 down).
constexpr int kHandleRoomSide = 10;
// The shadow falls 2 lower than the capsule, so the 10 of room at the sides becomes 8 above and 12
// below.
constexpr int kHandleRoomTop = 8;
constexpr int kHandleRoomBelow = 12;

void collagePaintCapsule(QPainter &painter, const QRectF &rect, const ViewLook &look)
{
    painter.setRenderHint(QPainter::Antialiasing);
    HomeShadow::paintRoundedRect(painter, rect, rect.height() / 2, 6, QColor(0, 0, 0, int(0.18 * 255)), QPointF(0, 2));
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.window.lighter(look.dark ? 130 : 103));
    QColor border = look.primary;
    border.setAlphaF(0.12f);
    painter.setPen(QPen(border, 1));
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), rect.height() / 2, rect.height() / 2);
}

}

// ---- The layer ----

HomeCollageLayer::HomeCollageLayer(ContentState &window, HomeStickers &stickers, PickChanged setPick, QWidget *parent)
    : QWidget(parent)
    , m_window(&window)
    , m_stickers(stickers)
    , m_setPick(std::move(setPick))
    , m_settle(new HomeTween(0, this))
    , m_handle(new HomeCollageHandle(*this))
    , m_add(new QToolButton(this))
{
    connect(m_settle, &HomeTween::changed, this, &HomeCollageLayer::place);
    setObjectName(QStringLiteral("homeCollage"));
    setAccessibleName(tr("Stickers"));
    m_add->setObjectName(QStringLiteral("homeCollageAdd"));
    m_add->setText(tr("Sticker"));
    m_add->setIcon(Symbols::icon(QStringLiteral("plus"), ViewLook::current(this).primary));
    m_add->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_add->setFont(themedFont(11.5, QFont::Normal));
    m_add->setToolTip(tr("Add a sticker to the collage"));
    m_add->setAccessibleName(tr("Add Sticker"));
    m_add->setFixedHeight(24);
    // An alpha of 31 is about 0.12 of 255, and the background uses the same lighter() figures as
    // collagePaintCapsule(), so the button matches the Move handle.
    m_add->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid %1; border-radius: 12px; padding: 0 9px; background: %2; }")
                             .arg(QColor(ViewLook::current(this).primary.red(), ViewLook::current(this).primary.green(),
                                         ViewLook::current(this).primary.blue(), 31).name(QColor::HexArgb),
                                  ViewLook::current(this).window.lighter(ViewLook::current(this).dark ? 130 : 103).name()));
    // The click only asks for a pick through the callback; the picker itself is opened in
    // setPick().
    connect(m_add, &QToolButton::clicked, this, [this] { m_setPick(StickerPick::add()); });
    connect(&m_stickers, &HomeStickers::allChanged, this, &HomeCollageLayer::rebuild);
    connect(&m_stickers, &HomeStickers::cornerChanged, this, &HomeCollageLayer::place);
    rebuild();
    // Set after the first rebuild(), which is how that run knows to show its tiles without the
    // arriving animation.
    m_built = true;
}

HomeCollageLayer::~HomeCollageLayer() = default;

// Tiles on their way out delete themselves when faded, so the guarded pointers may have become
// null and are filtered here.
QList<HomeCollageTile *> HomeCollageLayer::leaving() const
{
    QList<HomeCollageTile *> tiles;
    for (const QPointer<HomeCollageTile> &tile : m_leaving) {
        if (tile)
            tiles << tile.data();
    }
    return tiles;
}

// The tween runs from 1 to 0, so this starts as the full offset and ends as none.
QPointF HomeCollageLayer::settling() const
{
    return m_settleFrom * m_settle->value();
}

// The corner's place, plus a move in progress, plus what is left of the spring after one. Tiles
// and controls are positioned from this, so they travel together.
QRectF HomeCollageLayer::area() const
{
    const QPointF origin = HomeStickers::origin(m_stickers.corner(), size()) + m_moving.value_or(QPointF()) + settling();
    return QRectF(origin, HomeStickers::kAreaSize);
}

CollageCorner HomeCollageLayer::cornerAfterMove(QPointF translation) const
{
    // (90, 126) is half of a 180 by 252 area, the size that the 192 by 264 corner outlines
    // surround with 6 on each side. The collage's centre decides, not the pointer: on a page 1000
    // wide, a centre at x 499 goes left and one at 500 goes right.
    const QPointF centre = HomeStickers::origin(m_stickers.corner(), size()) + QPointF(90, 126) + translation;
    const bool left = centre.x() < width() / 2.0;
    const bool top = centre.y() < height() / 2.0;
    return top ? (left ? CollageCorner::topLeading : CollageCorner::topTrailing)
               : (left ? CollageCorner::bottomLeading : CollageCorner::bottomTrailing);
}

void HomeCollageLayer::rebuild()
{
    // Tiles follow the store: one per sticker, stacked in list order.
    QList<HomeCollageTile *> tiles;
    for (const HomeSticker &sticker : m_stickers.all()) {
        HomeCollageTile *tile = nullptr;
        // Reusing the tile with the same id keeps its focus, drag and running animations. Tiles
        // that are leaving are not searched, so a sticker put back by Undo while its old tile
        // still fades gets a new one.
        for (HomeCollageTile *each : std::as_const(m_tiles)) {
            if (each->sticker().id == sticker.id)
                tile = each;
        }
        if (tile) {
            tile->setSticker(sticker);
        } else {
            tile = new HomeCollageTile(*this, sticker);
            // The layer's first stickers are simply there; later ones arrive.
            if (m_built)
                tile->appear();
        }
        // A child created after its parent is on screen stays hidden until it is shown explicitly.
        tile->show();
        tiles << tile;
    }
    for (HomeCollageTile *old : std::as_const(m_tiles)) {
        if (tiles.contains(old))
            continue;
        // Drops the entries of tiles that have since deleted themselves, so the list does not grow
        // with each removal.
        m_leaving.removeAll(nullptr);
        m_leaving << old;
        old->leave();
    }
    m_tiles = tiles;
    // Raising the tiles in list order leaves the last sticker on top, and the leaving tiles below
    // all current ones.
    for (HomeCollageTile *tile : std::as_const(m_tiles))
        tile->raise();
    // Keyboard order follows the drawing order.
    for (qsizetype i = 1; i < m_tiles.size(); ++i)
        setTabOrder(m_tiles.at(i - 1), m_tiles.at(i));
    if (m_picker)
        m_picker->refresh();
    place();
}

void HomeCollageLayer::place()
{
    const QRectF box = area();
    // Leaving tiles are placed as well, so that they fade out in step with a collage that is
    // moving.
    for (HomeCollageTile *tile : m_tiles + leaving()) {
        const QPointF centre = tile->restingCentre() + tile->settling();
        tile->move(QPoint(int(std::lround(centre.x() - kCollageTileSide / 2)), int(std::lround(centre.y() - kCollageTileSide / 2))));
    }
    // The handle's widget includes the room for its shadow, so its capsule starts 8 below its top.
    // With the area's top at 20, the clamp gives 2, the widget goes to -6 and the capsule is seen
    // at 2.
    m_handle->resize(m_handle->sizeHint());
    // Above the area, but never cut by the page's top edge.
    m_handle->move(int(box.center().x() - m_handle->width() / 2.0),
                   std::max(2, int(box.top() - kCollageHandleOffset - 12)) - kHandleRoomTop);
    m_add->adjustSize();
    m_add->move(int(box.center().x() - m_add->width() / 2.0), int(box.bottom() + kCollageHandleOffset - 12));
    m_handle->raise();
    m_add->raise();
    updateControls();
    if (m_moving || m_dragging) {
        clearMask();
    } else {
        // Outside the mask the layer neither draws nor takes the pointer, which leaves the rest of
        // the page usable although the layer may cover it.
        QRegion region(box.adjusted(-kCollageHover, -kCollageHover, kCollageHover, kCollageHover).toAlignedRect());
        for (HomeCollageTile *tile : std::as_const(m_tiles))
            region += tile->geometry();
        // The handle and the button reach a little past the hover region.
        region += m_handle->geometry();
        // The button's shadow is painted by the layer, outside the button's own geometry, so the
        // mask needs the extra room. The handle's widget already contains its room.
        region += m_add->geometry().adjusted(-kHandleRoomSide, -kHandleRoomTop, kHandleRoomSide, kHandleRoomBelow);
        setMask(region);
    }
    update();
}

void HomeCollageLayer::updateControls()
{
    const bool any = !m_stickers.all().isEmpty();
    // A move keeps the handle visible even without hovering. The test is whether m_moving holds a
    // value, so a translation of (0, 0) counts as moving.
    m_handle->setVisible((m_hovering || m_moving) && any);
    m_add->setVisible(m_hovering && !m_moving && m_stickers.all().size() < HomeStickers::kCapacity);
}

void HomeCollageLayer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The corner's origin is worked out from the layer's size, so a resize moves everything.
    place();
}

void HomeCollageLayer::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_hovering = true;
    updateControls();
    update();
}

void HomeCollageLayer::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    // Hovering is kept during a move, so the outline around the area does not vanish when the
    // pointer leaves the layer.
    if (m_moving)
        return;
    m_hovering = false;
    updateControls();
    update();
}

void HomeCollageLayer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ViewLook look = ViewLook::current(this);
    // While the collage is being moved, each corner it could land in is outlined.
    if (m_moving) {
        QColor purple = collagePurple(look.dark);
        purple.setAlphaF(0.55f);
        for (CollageCorner corner : CollageCorners::kAll) {
            const QPointF origin = HomeStickers::origin(corner, size());
            collageDashedRounded(painter, QRectF(origin - QPointF(6, 6), QSizeF(192, 264)), purple, 2, {3, 2.5});
        }
    }
    const QRectF box = area();
    // The ＋ Sticker button's shadow, as the Move handle's (the button draws over it).
    if (m_add->isVisible()) {
        const QRectF button = QRectF(m_add->geometry());
        HomeShadow::paintRoundedRect(painter, button, button.height() / 2, 6, QColor(0, 0, 0, int(0.18 * 255)), QPointF(0, 2));
    }
    if (m_hovering || m_pick) {
        QColor outline = look.secondary;
        outline.setAlphaF(0.55f);
        collageDashedRounded(painter, box.adjusted(-6, -6, 6, 6), outline, 1.5, {5 / 1.5, 4 / 1.5});
    }
    // With no stickers there are no tiles to see, so the empty area is drawn itself, with a hint
    // in it.
    if (m_stickers.all().isEmpty()) {
        QColor outline = look.secondary;
        outline.setAlphaF(0.5f);
        collageDashedRounded(painter, box, outline, 1.5, {5 / 1.5, 4 / 1.5});
        painter.setPen(look.secondary);
        painter.setFont(themedFont(11.5, QFont::Normal));
        painter.drawText(box.adjusted(10, 10, -10, -10), Qt::AlignCenter | Qt::TextWordWrap, tr("Your stickers go here"));
    }
}

void HomeCollageLayer::setPick(const std::optional<StickerPick> &pick)
{
    // Asking for the current pick again changes nothing while its picker is visible. If that
    // picker has been hidden, the call goes on and opens a new one.
    if (pick == m_pick && (!pick || (m_picker && m_picker->isVisible())))
        return;
    const bool replaced = m_pick && pick && !(*m_pick == *pick);
    m_pick = pick;
    if (!pick || replaced) {
        if (m_picker) {
            StickerPicker *old = m_picker;
            // Cleared before hide(): if hiding sets off onClose, its check against m_picker fails
            // and the pick just stored is not cancelled. deleteLater() lets a call that came from
            // the picker itself finish first.
            m_picker = nullptr;
            old->hide();
            old->deleteLater();
        }
    }
    if (pick) {
        DirectoryModel *pane = m_window ? m_window->active() : nullptr;
        m_picker = new StickerPicker(*pick, pane, m_stickers, this);
        // The guarded pointers cover a layer or picker that is gone by then, and the comparison
        // ignores a picker that has already been replaced.
        m_picker->onClose = [self = QPointer<HomeCollageLayer>(this), picker = QPointer<StickerPicker>(m_picker)] {
            if (self && picker && self->m_picker == picker)
                self->m_setPick(std::nullopt);
        };
        m_picker->onTakeOff = [self = QPointer<HomeCollageLayer>(this)](const QUuid &id) {
            if (self)
                self->takeOff(id);
        };
        // Beside the area, towards the middle of the page.
        const QRectF box = area();
        const QSize size = m_picker->sizeHint();
        const bool leading = CollageCorners::isLeading(m_stickers.corner());
        QPoint at = leading ? QPoint(int(box.right()) + 12, int(box.top())) : QPoint(int(box.left()) - 12 - size.width(), int(box.top()));
        // Keeps the picker within the layer's height. The inner max() matters when the picker is
        // taller than the layer: for 400 against 500 the upper bound is 0, not -100, which
        // std::clamp does not allow below its lower bound.
        at.setY(std::clamp(at.y(), 0, std::max(0, height() - size.height())));
        // The picker is a window of its own, so it is moved in screen coordinates.
        m_picker->move(mapToGlobal(at));
        m_picker->show();
    }
    update();
}

void HomeCollageLayer::takeOff(const QUuid &id)
{
    // Nothing comes back when the sticker is not in the store; then no undo step is made and no
    // sweep is started.
    const std::optional<std::pair<HomeSticker, int>> taken = m_stickers.takeOff(id);
    if (!taken)
        return;
    if (m_pick && m_pick->change == id)
        m_setPick(std::nullopt);
    DirectoryModel *pane = m_window ? m_window->active() : nullptr;
    // The step goes on the active pane's undo stack. Without a pane or a stack the sticker is
    // still taken off, but this leaves nothing to undo it with.
    if (QUndoStack *undo = pane ? pane->actions().undoStack() : nullptr)
        undo->push(new CollageTakeOffCommand(taken->first, taken->second));
    // The names and the folder are gathered on this thread after the removal. The worker gets
    // copies and its own StickerPictures, so it does not reach into the store.
    const QSet<QString> keep = m_stickers.namesToKeep();
    const QString folder = StickerPictures::shared().folder();
    (void)QtConcurrent::run(collageSweepPool(), [keep, folder] { StickerPictures(folder).sweep(keep); });
}

void HomeCollageLayer::tileDragStarted(const QUuid &id)
{
    // A dragged sticker may leave the collage's region: the whole layer shows it meanwhile.
    m_dragging = true;
    // Puts the sticker on top of the stack and saves that order. m_dragging is already set, so a
    // place() run by this change leaves the mask off.
    m_stickers.setAll(HomeStickers::raising(id, m_stickers.all()));
    m_stickers.save();
    clearMask();
}

void HomeCollageLayer::tileDragEnded(const QUuid &id, QPointF translation)
{
    for (const HomeSticker &sticker : m_stickers.all()) {
        if (sticker.id != id)
            continue;
        m_stickers.setAll(HomeStickers::moving(id, QPointF(sticker.x, sticker.y) + translation, m_stickers.all()));
        m_stickers.save();
        // The list has just been replaced, so the loop must not go on over it. If the sticker was
        // taken off during the drag, no entry matches and only the clean-up below runs.
        break;
    }
    // Reset before place(), which sets the mask again only when no drag or move is going on.
    m_dragging = false;
    place();
    repaintBehind();
}

void HomeCollageLayer::repaintBehind()
{
    // What the layer drew outside its new region belongs to the page again.
    if (parentWidget())
        parentWidget()->update();
}

// The translation is measured from the press, so each call replaces the previous one instead of
// adding to it.
void HomeCollageLayer::handleMoved(QPointF translation)
{
    m_moving = translation;
    place();
}

void HomeCollageLayer::handleReleased(QPointF translation)
{
    // The target corner and the point of letting go are both worked out before setCorner(),
    // because the translation is relative to the old corner.
    const CollageCorner corner = cornerAfterMove(translation);
    // Springs from where it was let go into its corner (jumps under Reduce Motion).
    const QPointF letGo = HomeStickers::origin(m_stickers.corner(), size()) + translation + settling();
    m_moving.reset();
    m_stickers.setCorner(corner);
    // The offset from the new corner back to where the collage was let go. Let go at x 300 with
    // the new origin at 20, it is 280 and shrinks to 0, so the collage starts where the hand left
    // it.
    m_settleFrom = letGo - HomeStickers::origin(m_stickers.corner(), size());
    m_settle->jumpTo(1);
    m_settle->animateTo(0, HomeMotion::springUnlessReduced(0.32, 0.72));
    place();
    repaintBehind();
}

// ---- One sticker ----

HomeCollageTile::HomeCollageTile(HomeCollageLayer &layer, const HomeSticker &sticker)
    : QWidget(&layer)
    , m_layer(layer)
    , m_presence(new HomeTween(1, this))
    , m_lift(new HomeTween(0, this))
    , m_settle(new HomeTween(0, this))
{
    setObjectName(QStringLiteral("homeSticker"));
    connect(m_presence, &HomeTween::changed, this, qOverload<>(&QWidget::update));
    connect(m_lift, &HomeTween::changed, this, qOverload<>(&QWidget::update));
    connect(m_settle, &HomeTween::changed, this, &HomeCollageTile::follow);
    // A picture may arrive after the tile was first painted; only the tile that shows it repaints.
    connect(&StickerPictures::shared(), &StickerPictures::loaded, this, [this](const QString &name) {
        if (m_sticker.kind.type == HomeSticker::Type::picture && m_sticker.kind.payload == name)
            update();
    });
    setFixedSize(int(kCollageTileSide), int(kCollageTileSide));
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::OpenHandCursor);
    setToolTip(tr("Drag to arrange · click to change · right-click to take off"));
    m_sticker = sticker; // placed where it lies, with nothing to spring from
    setSticker(sticker);
}

void HomeCollageTile::setSticker(const HomeSticker &sticker)
{
    // A new place (a drag let go, an Undo) is reached with the list's spring.
    const QPointF before = m_letGo.value_or(restingCentre() + settling());
    const bool moved = sticker.x != m_sticker.x || sticker.y != m_sticker.y;
    m_sticker = sticker;
    // m_letGo covers a drag whose clamped place equals the old one: the stored position has not
    // changed, yet the tile lies elsewhere and has to spring back.
    if (moved || m_letGo) {
        m_settleFrom = before - restingCentre();
        m_settle->jumpTo(1);
        m_settle->animateTo(0, HomeMotion::springUnlessReduced(0.38, 0.62));
    }
    setAccessibleName(StickerDrawing::label(sticker.kind));
    applyShape();
    update();
}

// The tile's centre in the layer's coordinates. It includes a drag in progress, so only without
// one is it the stored place.
QPointF HomeCollageTile::restingCentre() const
{
    return m_layer.area().topLeft() + QPointF(m_sticker.x + HomeStickers::kSide / 2, m_sticker.y + HomeStickers::kSide / 2)
         + m_dragged.value_or(QPointF());
}

QPointF HomeCollageTile::settling() const
{
    return m_settleFrom * m_settle->value();
}

void HomeCollageTile::setDragged(std::optional<QPointF> translation)
{
    m_dragged = translation;
    follow();
}

void HomeCollageTile::follow()
{
    const QPointF centre = restingCentre() + settling();
    move(QPoint(int(std::lround(centre.x() - kCollageTileSide / 2)), int(std::lround(centre.y() - kCollageTileSide / 2))));
    applyShape();
    update();
}

void HomeCollageTile::appear()
{
    m_presence->jumpTo(0);
    m_presence->animateTo(1, MotionStyles::reduceMotion() ? std::optional(HomeMotion::easeOut(0.25))
                                                          : std::optional(MotionAnimation::spring(0.38, 0.62)));
}

void HomeCollageTile::leave()
{
    // From here on clicks go to what lies beneath the fading tile, and keys can no longer act on
    // it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    clearFocus();
    // Connected before the animation starts, so an immediate arrival is not missed. The target is
    // checked because only reaching 0 ends the tile, and deletion is deferred since the tween
    // sending the signal is its child.
    connect(m_presence, &HomeTween::arrived, this, [this] {
        if (m_presence->target() <= 0) {
            hide();
            deleteLater();
        }
    });
    m_presence->animateTo(0, MotionStyles::reduceMotion() ? std::optional(HomeMotion::easeOut(0.25))
                                                          : std::optional(MotionAnimation::spring(0.38, 0.62)));
}

void HomeCollageTile::applyShape()
{
    // The pointer takes the tilted square only, so stickers under its corners stay reachable.
    QTransform turn;
    // Qt applies the last operation first: the square around the origin is rotated, then shifted
    // to the middle of the tile.
    turn.translate(kCollageTileSide / 2, kCollageTileSide / 2);
    turn.rotate(m_sticker.tilt);
    // Takes the tween's target rather than its value, so a lifted sticker's mask is at full size,
    // 72 * 1.08 = 77.76, before the drawing has grown into it.
    const double half = HomeStickers::kSide / 2 * (1 + 0.08 * m_lift->target());
    setMask(QRegion(turn.map(QPolygonF(QRectF(-half, -half, 2 * half, 2 * half))).toPolygon()));
}

void HomeCollageTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // Arriving and leaving: a fade with a scale from 0.35; under Reduce Motion a fade alone.
    const double presence = std::clamp(m_presence->value(), 0.0, 1.0);
    if (presence <= 0)
        return;
    painter.setOpacity(presence);
    const double lift = m_lift->value();
    double scale = 1 + 0.08 * lift;
    // Uses the raw value, so a spring's overshoot shows: 0.5 gives 0.675 and 1.1 gives 1.065.
    // max() stops an undershoot from turning the scale negative and flipping the picture.
    if (!MotionStyles::reduceMotion())
        scale *= std::max(0.0, 0.35 + 0.65 * m_presence->value());
    // With the origin at the middle of the tile, tilt and scale act around the sticker's centre.
    painter.translate(kCollageTileSide / 2, kCollageTileSide / 2);
    painter.rotate(m_sticker.tilt);
    painter.scale(scale, scale);
    const double half = HomeStickers::kSide / 2;
    // The painter is already scaled, so the shadow's offset is divided by the scale: at 1.08 it is
    // about 7.4, which comes out as 8.
    if (lift > 0) {
        // The lifted sticker's shadow: black at 0.25, 10 points soft, 8 points down.
        HomeShadow::paintRoundedRect(painter, QRectF(-half, -half, 2 * half, 2 * half), 10, 10,
                                     QColor(0, 0, 0, int(255 * 0.25 * lift)), QPointF(0, 8 / scale));
    }
    painter.drawImage(QRectF(-half, -half, 2 * half, 2 * half),
                      StickerDrawing::image(m_sticker.kind, HomeStickers::kSide, 8, devicePixelRatioF(), this));
    if (hasFocus()) {
        QColor ring = ViewLook::current(this).accent;
        painter.setPen(QPen(ring, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(-half, -half, 2 * half, 2 * half), 10, 10);
    }
}

void HomeCollageTile::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Taken in scene coordinates because the tile moves during the drag; a position relative to
    // the tile would shift with it.
    m_pressAt = event->scenePosition();
    event->accept();
}

void HomeCollageTile::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressAt)
        return;
    const QPointF translation = event->scenePosition() - *m_pressAt;
    // Below 3 points the press still counts as a click: (2, 2) is about 2.8 and does nothing. Once
    // a drag has begun the limit no longer applies, so the sticker can be brought back to its
    // start.
    if (!m_dragged && std::hypot(translation.x(), translation.y()) < 3)
        return;
    if (!m_dragged) {
        setCursor(Qt::ClosedHandCursor);
        m_dragged = QPointF();
        m_lift->animateTo(1, HomeMotion::springUnlessReduced(0.38, 0.62));
        m_layer.tileDragStarted(m_sticker.id);
    }
    setDragged(translation);
}

void HomeCollageTile::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressAt || event->button() != Qt::LeftButton)
        return;
    m_pressAt.reset();
    if (m_dragged) {
        const QPointF translation = *m_dragged;
        // Where it was let go: the sticker springs from there to its clamped place.
        m_letGo = restingCentre() + settling();
        // Cleared before the store changes, so that setSticker() measures from the new stored
        // place, while m_letGo tells it where the tile was dropped.
        m_dragged.reset();
        setCursor(Qt::OpenHandCursor);
        m_lift->animateTo(0, HomeMotion::springUnlessReduced(0.38, 0.62));
        m_layer.tileDragEnded(m_sticker.id, translation);
        // Good for this one drop; later changes start from wherever the tile then is.
        m_letGo.reset();
        follow();
        return;
    }
    // A release without a drag is the click that opens the picker for this sticker.
    m_layer.requestPick(StickerPick::changing(m_sticker.id));
}

void HomeCollageTile::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: m_layer.requestPick(StickerPick::changing(m_sticker.id)); return;
    case Qt::Key_Delete:
    case Qt::Key_Backspace: m_layer.takeOff(m_sticker.id); return;
    default: QWidget::keyPressEvent(event);
    }
}

void HomeCollageTile::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    // exec() runs an event loop of its own, in which the collage may change, so the actions hold
    // the id by value and a guarded pointer to the layer.
    const QUuid id = m_sticker.id;
    QPointer<HomeCollageLayer> layer(&m_layer);
    menu.addAction(tr("Change Sticker…"), this, [layer, id] {
        if (layer)
            layer->requestPick(StickerPick::changing(id));
    });
    menu.addAction(tr("Take Off"), this, [layer, id] {
        if (layer)
            layer->takeOff(id);
    });
    menu.exec(event->globalPos());
}

// ---- The Move handle ----

HomeCollageHandle::HomeCollageHandle(HomeCollageLayer &layer)
    : QWidget(&layer)
    , m_layer(layer)
{
    setObjectName(QStringLiteral("homeCollageMove"));
    setAccessibleName(tr("Move"));
    setToolTip(tr("Drag the whole collage to another corner"));
    setCursor(Qt::SizeAllCursor);
    setFont(themedFont(11.5, QFont::Normal));
}

namespace {

// The capsule's inside: 9 points, the 12-point symbol and 4 points before the word, 9 after.
constexpr int kHandleLead = 9 + 12 + 4;
constexpr int kHandleTrail = 9;

}

// The word's width is rounded up so that it is not cut. Around it come 25 + 9 inside the capsule
// and 10 on each side for the shadow; the height is 24 + 8 + 12 = 44.
QSize HomeCollageHandle::sizeHint() const
{
    const int word = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(tr("Move"))));
    return QSize(word + kHandleLead + kHandleTrail + 2 * kHandleRoomSide, 24 + kHandleRoomTop + kHandleRoomBelow);
}

QRectF HomeCollageHandle::textBox() const
{
    const QRectF capsule = QRectF(rect()).adjusted(kHandleRoomSide, kHandleRoomTop, -kHandleRoomSide, -kHandleRoomBelow);
    return capsule.adjusted(kHandleLead, 0, -kHandleTrail, 0);
}

void HomeCollageHandle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const ViewLook look = ViewLook::current(this);
    const QRectF capsule = QRectF(rect()).adjusted(kHandleRoomSide, kHandleRoomTop, -kHandleRoomSide, -kHandleRoomBelow);
    collagePaintCapsule(painter, capsule, look);
    const QPixmap symbol = Symbols::pixmap(QStringLiteral("arrow.up.and.down.and.arrow.left.and.right"), 12, look.primary, devicePixelRatioF());
    painter.drawPixmap(QPointF(capsule.left() + 9, capsule.center().y() - 6), symbol);
    painter.setPen(look.primary);
    painter.setFont(font());
    painter.drawText(textBox(), Qt::AlignVCenter | Qt::AlignLeft, tr("Move"));
}

void HomeCollageHandle::mousePressEvent(QMouseEvent *event)
{
    // Global coordinates, because the handle travels with the collage it moves.
    if (event->button() == Qt::LeftButton)
        m_pressAt = event->globalPosition();
}

void HomeCollageHandle::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressAt)
        return;
    const QPointF translation = event->globalPosition() - *m_pressAt;
    // A shift under 2 points does not start a move. After that each shift is passed on, even one
    // back to the start.
    if (!m_moving && std::hypot(translation.x(), translation.y()) < 2)
        return;
    m_moving = true;
    m_layer.handleMoved(translation);
}

void HomeCollageHandle::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressAt)
        return;
    const QPointF translation = event->globalPosition() - *m_pressAt;
    m_pressAt.reset();
    // A plain click on the handle has no effect; the layer hears of a release only after a move.
    if (!m_moving)
        return;
    m_moving = false;
    m_layer.handleReleased(translation);
}
