/*
 * Draws one file as a picture well with its name and time below, and lets a single hover value
 * drive everything that moves. The pointer entering or leaving eases that value; each change
 * raises the well, moves and fades the two buttons, and repaints both the tile and the strip of
 * the parent where the shadow lies. The picture needs the file's modification time, which a task
 * delivers after construction, and then the shared ThumbnailLoader; until both have answered,
 * paintEvent() draws the file's icon. What opening and showing do is left to the callbacks the
 * owner sets.
 */
#include "home/views/HomeFilmTile.h"

#include "browser/preview/ThumbnailLoader.h"
#include "browser/views/WindowShowing.h"
#include "browser/views/ViewLook.h"
#include "home/HomeWidgetTasks.h"
#include "home/RecentTimeText.h"
#include "home/WidgetReadings.h"
#include "home/views/HomeMotion.h"
#include "home/views/HomeShadow.h"
#include "platform/Clock.h"
#include "platform/Symbols.h"
#include "settings/SystemFolderIcon.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <algorithm>
#include <utility>

namespace {

constexpr qreal kFilmWellHeight = 104;
constexpr qreal kFilmRadius = 12;
// The buttons are round because the style sheet in filmButton() uses a radius of 13, half of this;
// change the two together.
constexpr int kFilmButton = 26;
// The well's shadow at rest and under the pointer: strength, softness, drop.
constexpr qreal kFilmRestShadow[3] = {0.18, 8, 5};
constexpr qreal kFilmHoverShadow[3] = {0.32, 14, 9};
constexpr double kFilmHoverSeconds = 0.18;
// One size for every showing, so the cache entry is shared.
constexpr QSize kFilmThumbnail(240, 160);

QColor filmAlpha(QColor colour, qreal alpha)
{
    colour.setAlphaF(alpha);
    return colour;
}

QToolButton *filmButton(const QString &symbol, const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(Symbols::icon(symbol));
    button->setIconSize(QSize(13, 13));
    button->setFixedSize(kFilmButton, kFilmButton);
    button->setToolTip(name);
    button->setAccessibleName(name);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(QStringLiteral("QToolButton { border-radius: 13px; border: 1px solid rgba(128,128,128,60);"
                                         " background: palette(window); }"));
    // Stays hidden until the hover value first rises above 0.
    button->hide();
    return button;
}

} // namespace

HomeFilmTile::HomeFilmTile(const QString &path, const std::optional<QDateTime> &used, QWidget *parent)
    : QWidget(parent),
      m_path(path),
      m_used(used),
      m_openButton(filmButton(QStringLiteral("arrow.up.forward.app"), tr("Open"), this)),
      m_showButton(filmButton(QStringLiteral("folder"), tr("Show in Folder"), this)),
      m_hover(new HomeTween(0, this))
{
    setObjectName(QStringLiteral("homeFilmTile"));
    setToolTip(path);
    // The part after the last slash, or the whole path if there is none, as lastIndexOf() then
    // gives -1. paintEvent() draws this same string as the name.
    setAccessibleName(path.mid(path.lastIndexOf(u'/') + 1));
    setAttribute(Qt::WA_Hover);
    for (QToolButton *button : {m_openButton, m_showButton})
        button->setGraphicsEffect(new HomeMotionEffect(button));
    connect(m_hover, &HomeTween::changed, this, [this] {
        // The buttons fade with the pointer's ease and go once it is over.
        for (QToolButton *button : {m_openButton, m_showButton}) {
            // The cast relies on the constructor having given each button a HomeMotionEffect;
            // another kind of effect there would break it.
            static_cast<HomeMotionEffect *>(button->graphicsEffect())->setOpacity(m_hover->value());
            button->setVisible(m_hover->value() > 0);
        }
        // The well moves with the hover value while the tile keeps its size, so Qt sends no
        // resize; this call puts the buttons back in the well's corner.
        resizeEvent(nullptr);
        update();
        if (QWidget *under = parentWidget())
            under->update(geometry().adjusted(-kShadowReach, -kShadowReach, kShadowReach, kShadowReach));
    });
    connect(m_openButton, &QToolButton::clicked, this, [this] {
        if (open)
            open();
    });
    connect(m_showButton, &QToolButton::clicked, this, [this] {
        if (show)
            show();
    });
    // The loader is shared and reports paths that other tiles asked for too, so only this tile's
    // own path causes a repaint.
    connect(&ThumbnailLoader::shared(), &ThumbnailLoader::ready, this, [this](const QString &ready) {
        if (ready == m_path)
            update();
    });
    // The work captures a copy of the path and not the tile, so it touches no widget state; only
    // the second function, which takes the result, writes to the tile.
    HomeWidgetTasks::run<qint64>(this, [path] { return WidgetReadings::modifiedSeconds(path); }, [this](qint64 modified) {
        m_modified = modified;
        update();
    });
    // Off screen the tile lets its thumbnail go; on screen again its paint asks for it.
    WindowShowing::follow(this, [this](bool showing) {
        if (!showing)
            ThumbnailLoader::shared().keepOnly(this, {});
        update();
    });
}

HomeFilmTile::~HomeFilmTile()
{
    ThumbnailLoader::shared().release(this);
}

QString HomeFilmTile::timeText() const
{
    return m_used ? RecentTimeText::text(*m_used, Clock::shared().now()) : QString();
}

QSize HomeFilmTile::sizeHint() const
{
    // The well, a gap of 9, two name lines of 17 and a time line of 15: 162 in all. The height is
    // the same for a short name or a missing time.
    return {120, int(kFilmWellHeight) + 9 + 2 * 17 + 15};
}

QSize HomeFilmTile::minimumSizeHint() const
{
    return {10, sizeHint().height()};
}

QRectF HomeFilmTile::well() const
{
    // The top goes from 4.5 at rest to 2.5 when fully hovered. The half pixels keep a one-pixel
    // outline on whole pixels.
    return QRectF(0.5, 4.5 - 2 * m_hover->value(), width() - 1, kFilmWellHeight);
}

void HomeFilmTile::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QRectF box = well();
    m_showButton->move(int(box.right()) - 7 - kFilmButton, int(box.bottom()) - 7 - kFilmButton);
    m_openButton->move(m_showButton->x() - 6 - kFilmButton, m_showButton->y());
}

void HomeFilmTile::setHovering(bool hovering)
{
    // A repeated state returns early, so the ease is not started again.
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    m_hover->animateTo(hovering ? 1 : 0, HomeMotion::easeOut(kFilmHoverSeconds));
}

void HomeFilmTile::paintShadow(QPainter &painter) const
{
    // The rest shadow gives way to the deeper one as the pointer's ease runs.
    const QRectF box = well().translated(pos());
    const double hover = std::clamp(m_hover->value(), 0.0, 1.0);
    // The shares add up to 1. At hover 0.25 the rest shadow has alpha int(255 × 0.18 × 0.75) = 34
    // and the deeper one int(255 × 0.32 × 0.25) = 20.
    for (const auto &[shadow, share] : {std::pair{kFilmRestShadow, 1 - hover}, std::pair{kFilmHoverShadow, hover}}) {
        if (share > 0)
            HomeShadow::paintRoundedRect(painter, box, kFilmRadius, shadow[1], QColor(0, 0, 0, int(255 * shadow[0] * share)),
                                         QPointF(0, shadow[2]));
    }
}

void HomeFilmTile::enterEvent(QEnterEvent *)
{
    setHovering(true);
}

void HomeFilmTile::leaveEvent(QEvent *)
{
    setHovering(false);
}

void HomeFilmTile::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Only the picture opens the file; its name does not.
    if (well().contains(event->position()) && open)
        open();
}

void HomeFilmTile::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    menu.addAction(tr("Open"), this, [this] {
        if (open)
            open();
    });
    menu.addAction(tr("Show in Folder"), this, [this] {
        if (show)
            show();
    });
    // Blocks until the menu closes, which is why the menu can live on the stack.
    menu.exec(event->globalPos());
}

void HomeFilmTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ViewLook look = ViewLook::current(this);
    const QRectF box = well();
    QPainterPath clip;
    clip.addRoundedRect(box, kFilmRadius, kFilmRadius);
    painter.save();
    painter.setClipPath(clip);
    painter.fillRect(box, look.window);
    painter.fillRect(box, filmAlpha(look.primary, 0.06));
    std::optional<QImage> picture;
    // Without the modification time there is nothing to check the cache against, so no thumbnail
    // is asked for yet; its arrival triggers another paint.
    if (WindowShowing::of(this) && m_modified) {
        ThumbnailLoader::shared().keepOnly(this, {m_path});
        picture = ThumbnailLoader::shared().thumbnail(m_path, *m_modified, kFilmThumbnail * devicePixelRatioF());
    }
    if (picture && !picture->isNull()) {
        // Fills the well and crops the excess: in a well of 119 × 104, a 240 × 160 picture becomes
        // 156 × 104, and the clip cuts 18.5 off each side.
        const QSizeF scaled = QSizeF(picture->size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(box.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled), *picture);
    } else {
        SystemFolderIcon::fileIconForName(m_path.mid(m_path.lastIndexOf(u'/') + 1))
            .paint(&painter, QRectF(box.center() - QPointF(23, 23), QSizeF(46, 46)).toRect());
    }
    // Drops the rounded clip, which would otherwise cut away the name and time below the well.
    painter.restore();
    NameText::strokeRoundedInside(painter, box, kFilmRadius, 1, filmAlpha(look.primary, 0.08));

    const QFont nameFont = ViewLook::font(12, QFont::DemiBold);
    // Uses the well's resting top instead of well(), so the text stays still while the well rises.
    const qreal textTop = 4.5 + kFilmWellHeight + 9;
    const QStringList lines = NameText::lines(accessibleName(), nameFont, width() - 4, 2);
    const qreal used = NameText::drawLines(painter, QRectF(2, textTop, width() - 4, 40), lines, nameFont, look.primary, false);
    const QString when = timeText();
    if (!when.isEmpty()) {
        painter.setFont(ViewLook::font(11));
        painter.setPen(look.secondary);
        // Placed by the height the name took, so the time moves up under a name of one line.
        painter.drawText(QRectF(2, textTop + used + 1, width() - 4, 16), Qt::AlignLeft | Qt::AlignVCenter, when);
    }
}
