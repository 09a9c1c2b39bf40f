/*
 * Plays a looping scene in a small drawn window: a folder opens, two tiles are selected in turn,
 * and the window goes back. setPlaying starts a chain of waits in which after() runs runStep() and
 * each step arms the next. The steps change state through setInside() and setPicked(), which set
 * off the motions of the grid, the side pane and the selection. The motions ask for repaints, and
 * paintEvent draws the scene from the present state and their current values. Folders and drawing
 * hooks lent through setPicture and setCards are shared by all instances.
 */
#include "settings/views/MotionDemoWindow.h"

#include "platform/ByteCountText.h"
#include "platform/Symbols.h"
#include "settings/ArrivalMotion.h"
#include "settings/FolderIcon.h"
#include "settings/SelectionMotion.h"
#include "settings/ThemePalette.h"
#include "settings/ThemeTypeface.h"
#include "settings/WindowButtons.h"
#include "settings/views/ViewColours.h"

#include <QMetaObject>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>


namespace {

// Units of the drawing, not widget pixels: paintEvent scales them by width / 420, so a widget 630
// wide draws all of it at 1.5.
constexpr double kWidth = 420, kHeight = 250;
constexpr double kTitleBar = 40; // the strip, 8 points in at the top and 6 at the bottom
constexpr double kSidePane = 128;
constexpr double kTileFrame = 124;
constexpr double kIconWidth = 110; // the icon view's small folder card

// Index of the top-level folder whose name becomes the title once the scene is inside. What it
// holds comes from insideFolders(), not from that entry.
constexpr int kOpened = 3;

// Inside the opened folder.
const QList<MotionDemoWindow::Folder> &insideFolders()
{
    // runStep picks indexes 0 and 2, so Acme and Northwind get selected; with fewer than three
    // entries the second pick would name no folder.
    static const QList<MotionDemoWindow::Folder> list{
        {QStringLiteral("Acme"), QStringLiteral("building.2"), 220000000, 14},
        {QStringLiteral("Brightside"), QStringLiteral("sun.max"), 96000000, 9},
        {QStringLiteral("Northwind"), QStringLiteral("wind"), 410000000, 22},
        {QStringLiteral("Archive"), QStringLiteral("archivebox"), 1800000000, 63},
    };
    return list;
}

// "Empty", the size, or the calculating text.
QString sizeCaption(const MotionDemoWindow::Folder &folder)
{
    // The item count decides, not the size: a folder with items and 0 bytes still gets a size
    // text.
    if (folder.items == 0)
        return MotionDemoWindow::tr("Empty", "A folder that holds nothing");
    // The size as a folder's tile writes it: "410 MB", "1.8 GB".
    return ByteCountText::text(folder.size);
}

FolderIcon iconFor(const MotionDemoWindow::Folder &folder, double width, qreal dpr)
{
    FolderIcon icon;
    icon.width = width;
    icon.symbol = folder.symbol;
    icon.flat = ThemePalette::current().flatFolders;
    icon.devicePixelRatio = dpr;
    return icon;
}

MotionDemoWindow::Cards &installedCards()
{
    // Created at first use, so cards can be set before any window exists. There is one set for the
    // process, and setCards replaces it for all windows.
    static MotionDemoWindow::Cards cards;
    return cards;
}

MotionDemoWindow::Picture &lentPicture()
{
    static MotionDemoWindow::Picture picture;
    return picture;
}

}

void MotionDemoWindow::setCards(Cards cards)
{
    installedCards() = std::move(cards);
}

const MotionDemoWindow::Cards &MotionDemoWindow::cards()
{
    return installedCards();
}

void MotionDemoWindow::setPicture(Picture picture)
{
    lentPicture() = std::move(picture);
}

const MotionDemoWindow::Picture &MotionDemoWindow::picture()
{
    return lentPicture();
}

QList<MotionDemoWindow::Folder> MotionDemoWindow::shownFolders() const
{
    // Until a picture with folders is lent, the top level is empty and draws no tiles.
    return m_inside ? insideFolders() : picture().topLevel;
}

QString MotionDemoWindow::title() const
{
    const QList<Folder> &top = picture().topLevel;
    // The title stays empty at the top level, and also inside when the lent list has fewer than
    // four folders.
    return m_inside && top.size() > kOpened ? top.at(kOpened).name : QString();
}

MotionDemoWindow::MotionDemoWindow(QWidget *parent)
    : QWidget(parent)
    , m_tiles(new QVariantAnimation(this))
    , m_side(nullptr)
    , m_selection(new SelectionMotion(this))
{
    setAccessibleName(QString());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    ArrivalMotion::Options side;
    side.vertical = true;
    side.crossFadesBesideTables = true;
    side.make = [](std::optional<MotionStyle> style) { return MotionStyles::contentArrival(style); };
    m_side = new ArrivalMotion(side, this);
    // The empty key stands for no selection; setPicked uses the same key when it clears the pick.
    m_side->setKey(QString());
    // update() has several overloads, so the one without arguments has to be named for the
    // connection.
    connect(m_side, &ArrivalMotion::changed, this, qOverload<>(&QWidget::update));
    connect(m_selection, &SelectionMotion::changed, this, qOverload<>(&QWidget::update));
    connect(m_tiles, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_tilesPhase = value.toDouble();
        update();
    });
}

MotionDemoWindow::~MotionDemoWindow()
{
    // The waiting callback uses this object, so it is cancelled before the object goes. An m_pause
    // of 0 means no wait is pending.
    if (m_pause)
        Clock::shared().cancel(m_pause);
}

void MotionDemoWindow::setOverride(std::optional<MotionStyle> style)
{
    // The grid reads m_override at its next change, so an arrival already running keeps the style
    // it began with.
    m_override = style;
    m_side->setOverride(style);
    m_selection->setOverride(style);
}

bool MotionDemoWindow::isMoving() const
{
    // A grid phase of 1 and a selection scale of 1 are the resting values. The wait between two
    // steps does not count as moving.
    return m_tilesPhase != 1 || m_side->isMoving() || m_selection->scale() != 1;
}

int MotionDemoWindow::heightForWidth(int width) const
{
    // Keeps the 420 to 250 shape: a width of 210 gives a height of 125.
    return int(std::lround(width / (kWidth / kHeight)));
}

void MotionDemoWindow::setPlaying(bool playing)
{
    // Asking again for the present state changes nothing, so a repeated start does not restart the
    // scene.
    if (m_playing == playing)
        return;
    m_playing = playing;
    if (m_pause)
        Clock::shared().cancel(m_pause);
    m_pause = 0;
    // The old wait is cancelled by now, so no step can follow a stop. Stopping at the top level
    // with nothing picked skips the reset, and a way back still in motion runs out by itself.
    if (playing)
        after(kFirstPause, 0);
    else if (m_inside || m_picked)
        putBackAtRest();
}

void MotionDemoWindow::after(double seconds, int step)
{
    m_pause = Clock::shared().after(seconds, this, [this, step] {
        // Cleared before the step runs, because the step calls after(), which stores the next wait
        // here. Clearing it afterwards would lose that id, and the wait could no longer be
        // cancelled.
        m_pause = 0;
        runStep(step);
    });
}

void MotionDemoWindow::runStep(int step)
{
    // The steps run 0, 1, 2, 3 and then 0 again, until setPlaying(false) cancels the pending wait.
    switch (step) {
    case 0: // the folder opens
        // Set before setInside(), which reads the direction when it asks for the arrival.
        m_forward = true;
        // The pick is an index into the shown folders, so it is cleared before setInside() swaps
        // that list.
        setPicked(std::nullopt);
        setInside(true);
        after(kOpenPause, 1);
        break;
    case 1: // the first tile is selected
        setPicked(0);
        after(kPickPause, 2);
        break;
    case 2: // the selection moves to the third tile
        setPicked(2);
        after(kMovePause, 3);
        break;
    default: // the window goes back
        m_forward = false;
        setPicked(std::nullopt);
        setInside(false);
        after(kBackPause, 0);
        break;
    }
}

void MotionDemoWindow::setInside(bool inside)
{
    if (m_inside == inside)
        return;
    m_inside = inside;
    const auto style = MotionStyles::resolved(m_override);
    const auto arrival = MotionStyles::folderArrival(style, m_forward, false);
    // Makes a start still queued from an earlier change out of date; stopping the animation alone
    // would not reach it.
    ++m_tilesGeneration;
    m_tiles->stop();
    // Without an arrival for this style the new grid stands at rest at once.
    if (!arrival) {
        m_tilesPhase = 1;
        update();
        return;
    }
    // The new grid starts at the arrival's look (never fainter than 0.4) and comes to rest
    // from the next turn on; the old grid is gone at once.
    m_tilesArrival = *arrival;
    // An arrival opacity of 0.1 is raised to 0.4, while 0.7 stays as it is.
    m_tilesArrival.opacity = std::max(0.4, arrival->opacity);
    m_tilesPhase = 0;
    update();
    const quint64 generation = m_tilesGeneration;
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            // Two changes in one turn may queue starts for generations 5 and 6; the counter is
            // then at 6, so the first start does nothing and the second runs.
            if (generation != m_tilesGeneration)
                return;
            const MotionAnimation &animation = m_tilesArrival.animation;
            // With no duration there is nothing to animate, so the phase goes straight to its end;
            // otherwise the grid would stay at its starting look.
            if (animation.durationMs() <= 0) {
                m_tilesPhase = 1;
                update();
                return;
            }
            m_tiles->setStartValue(0.0);
            m_tiles->setEndValue(1.0);
            m_tiles->setDuration(animation.durationMs());
            m_tiles->setEasingCurve(animation.easingCurve());
            m_tiles->start();
        },
        Qt::QueuedConnection);
}

void MotionDemoWindow::setPicked(std::optional<int> picked)
{
    if (m_picked == picked)
        return;
    m_picked = picked;
    const QList<Folder> shown = shownFolders();
    // An index outside the list gives the side pane the same empty key as no pick. The folders are
    // those of the present level, so the level has to be set before a tile is picked.
    const bool named = picked && *picked >= 0 && *picked < shown.size();
    m_side->setKey(named ? shown.at(*picked).name : QString());
    // Each newly selected tile bounces.
    m_selection->setSelected(false);
    // Going from tile 0 to tile 2, the selection was already on; the switch off just above turns
    // this into a fresh change from off to on.
    if (picked)
        m_selection->setSelected(true);
    update();
}

void MotionDemoWindow::putBackAtRest()
{
    // Drops a queued start that would otherwise set the grid moving again after the reset.
    ++m_tilesGeneration;
    m_tiles->stop();
    // Stopping leaves the phase where it was, perhaps midway, so the resting value is set by hand.
    m_tilesPhase = 1;
    m_forward = true;
    m_inside = false;
    m_picked.reset();
    ++m_rest;
    // A fresh side pane and selection: nothing of the last play is left moving.
    delete m_side;
    // Deleting the old object also ended its connections. The options, key and connection here
    // must match the constructor's, and the override has to be handed over again, since a new
    // object does not know it.
    ArrivalMotion::Options side;
    side.vertical = true;
    side.crossFadesBesideTables = true;
    side.make = [](std::optional<MotionStyle> style) { return MotionStyles::contentArrival(style); };
    m_side = new ArrivalMotion(side, this);
    m_side->setOverride(m_override);
    m_side->setKey(QString());
    connect(m_side, &ArrivalMotion::changed, this, qOverload<>(&QWidget::update));
    delete m_selection;
    m_selection = new SelectionMotion(this);
    m_selection->setOverride(m_override);
    connect(m_selection, &SelectionMotion::changed, this, qOverload<>(&QWidget::update));
    update();
}

void MotionDemoWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Only the width decides the scale; a widget taller than heightForWidth() asks for keeps an
    // undrawn strip below the window.
    const double scale = width() / kWidth;
    painter.scale(scale, scale);

    QPainterPath window;
    window.addRoundedRect(QRectF(0, 0, kWidth, kHeight), 14, 14);
    painter.fillPath(window, ViewColours::textBackground(this));
    painter.save();
    // The clip keeps the bars and panes inside the rounded corners. The restore further down lifts
    // it before the border is drawn.
    painter.setClipPath(window);

    paintTitleBar(painter);
    const QRectF main(0, kTitleBar, kWidth, kHeight - kTitleBar);
    // The widths add up to 420: tiles 291, a dividing line of 1 and the side pane's 128, which
    // starts at 292.
    const QRectF tiles(main.left(), main.top(), main.width() - kSidePane - 1, main.height());
    const QRectF side(tiles.right() + 1, main.top(), kSidePane, main.height());
    paintTiles(painter, tiles);
    painter.fillRect(QRectF(tiles.right(), main.top(), 1, main.height()),
                     ViewColours::withAlpha(ViewColours::primary(this), 0.1));
    painter.fillRect(side, ViewColours::withAlpha(ViewColours::primary(this), 0.03));
    paintSidePane(painter, side);
    painter.restore();

    painter.setPen(QPen(ViewColours::withAlpha(ViewColours::primary(this), 0.12), 1));
    painter.drawRoundedRect(QRectF(0.5, 0.5, kWidth - 1, kHeight - 1), 13.5, 13.5);
}

void MotionDemoWindow::paintTitleBar(QPainter &painter)
{
    const QColor secondary = ViewColours::secondary(this);
    // A lent strip painter replaces the whole bare bar and gets the title to draw; the line under
    // the bar is drawn either way.
    if (const Picture &lent = picture(); lent.paintStrip) {
        lent.paintStrip(painter, QRectF(0, 0, kWidth, kTitleBar), title(), this);
    } else {
        // A bare bar: back and forward, and this desktop's window buttons at the right.
        const double centreY = kTitleBar / 2;
        constexpr double button = 10, gap = 10;
        WindowButtons::paint(painter, QPointF(kWidth - 14 - WindowButtons::width(button, gap), centreY - button / 2),
                             secondary, button, gap);
        double x = 12;
        // The painter's own scale is counted in, so the chevrons are made at the pixels they
        // cover: a screen ratio of 2 in a window drawn at 1.5 asks for 3.
        const qreal dpr = devicePixelRatioF() * painter.transform().m11();
        for (const char *chevron : {"chevron.left", "chevron.right"}) {
            painter.drawImage(QRectF(x, centreY - 7, 14, 14),
                              Symbols::image(QString::fromLatin1(chevron), 14, secondary, dpr));
            x += 20;
        }
        painter.setFont(themedFont(13, QFont::DemiBold));
        painter.setPen(ViewColours::primary(this));
        // After two chevrons x is 52, so the title runs from 56 to 344 and ends 12 short of the
        // buttons, which start at 356.
        painter.drawText(QRectF(x + 4, 6, kWidth - x - 30 - WindowButtons::width(button, gap), kTitleBar - 12),
                         Qt::AlignLeft | Qt::AlignVCenter, title());
    }
    painter.fillRect(QRectF(0, kTitleBar - 1, kWidth, 1), ViewColours::withAlpha(ViewColours::primary(this), 0.08));
}

void MotionDemoWindow::paintTiles(QPainter &painter, const QRectF &area)
{
    painter.save();
    painter.setClipRect(area);
    // The grid's arrival: scaled about its centre, shifted along x and faded.
    const double p = 1 - m_tilesPhase;
    painter.setOpacity(std::clamp(1 - (1 - m_tilesArrival.opacity) * p, 0.0, 1.0));
    painter.translate(area.center());
    // The shift comes before the scale, so its length is not scaled along with the grid.
    painter.translate(m_tilesArrival.offset * p, 0);
    const double s = 1 + p * (m_tilesArrival.scale - 1);
    painter.scale(s, s);
    painter.translate(-area.center());

    const double gridWidth = 2 * kTileFrame + 4;
    // The grid is 252 wide in an area of 291, which leaves 19.5 on the left; a narrower area keeps
    // at least 6.
    const double left = area.left() + std::max(6.0, (area.width() - gridWidth) / 2);
    const qreal dpr = devicePixelRatioF() * painter.transform().m11();
    const QFont nameFont = themedFont(11);
    const double iconHeight = kIconWidth * 0.88;
    // That is 134.8 a tile, so the rows start at 4 and 144.8 in an area 210 high, and the clip
    // cuts the second row.
    const double tileHeight = 4 + iconHeight + 4 + 30;
    const QList<Folder> shown = shownFolders();
    for (int index = 0; index < shown.size(); ++index) {
        const Folder &folder = shown.at(index);
        // Two columns filled row by row: index 2 lands in column 0 of row 1.
        const QRectF tile(left + (index % 2) * (kTileFrame + 4), area.top() + 4 + (index / 2) * (tileHeight + 6),
                          kTileFrame, tileHeight);
        const bool selected = m_picked == index;
        painter.save();
        // A lent card painter draws the whole tile. This branch leaves the loop body early, so it
        // needs its own restore to match the save above.
        if (const Cards &real = cards(); real.paintCard) {
            // The icon view's own card, selection and name pill included.
            if (selected) {
                painter.translate(tile.center());
                painter.scale(m_selection->scale(), m_selection->scale());
                painter.translate(-tile.center());
            }
            real.paintCard(painter, tile, folder, selected, this);
            painter.restore();
            continue;
        }
        if (selected) {
            // The bounce scales about the tile's centre, and the save around each tile keeps it
            // from its neighbours.
            painter.translate(tile.center());
            painter.scale(m_selection->scale(), m_selection->scale());
            painter.translate(-tile.center());
            QPainterPath highlight;
            highlight.addRoundedRect(QRectF(tile.center().x() - kIconWidth / 2 - 8, tile.top(), kIconWidth + 16, iconHeight + 8), 8, 8);
            painter.fillPath(highlight, ViewColours::withAlpha(ViewColours::primary(this), 0.08));
        }
        FolderIcon icon = iconFor(folder, kIconWidth, dpr);
        icon.paint(&painter, QPointF(tile.center().x() - kIconWidth / 2, tile.top() + 4));
        const QRectF label(tile.left() + 8, tile.top() + 8 + iconHeight, tile.width() - 16, 28);
        painter.setFont(nameFont);
        const QString &name = folder.name;
        if (selected) {
            const QFontMetricsF metrics(nameFont);
            // The pill is 12 wider than the name but no wider than the label's 108: a name 60 wide
            // gets a pill of 72.
            const double textWidth = std::min(label.width(), metrics.horizontalAdvance(name) + 12);
            QPainterPath pill;
            pill.addRoundedRect(QRectF(tile.center().x() - textWidth / 2, label.top(), textWidth, metrics.height() + 2),
                                5, 5);
            painter.fillPath(pill, ViewColours::accent());
            painter.setPen(ThemePalette::current().onAccent.color());
        } else {
            painter.setPen(ViewColours::primary(this));
        }
        painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, name);
        painter.restore();
    }
    painter.restore();
}

void MotionDemoWindow::paintSidePane(QPainter &painter, const QRectF &area)
{
    const QRectF content = area.adjusted(10, 10 + 18, -10, -10);
    painter.save();
    // Opacity, shift and scale of the side pane's arrival cover all that follows, the text for no
    // selection included.
    painter.setOpacity(m_side->opacity());
    painter.translate(m_side->offset());
    painter.translate(content.center());
    painter.scale(m_side->scale(), m_side->scale());
    painter.translate(-content.center());
    const QList<Folder> shown = shownFolders();
    // Points into the local list shown, so the list has to stay alive until the drawing is done.
    // An index out of range counts as no selection.
    const Folder *folder = m_picked && *m_picked >= 0 && *m_picked < shown.size() ? &shown.at(*m_picked) : nullptr;
    if (!folder) {
        painter.setFont(themedFont(11));
        painter.setPen(ViewColours::secondary(this));
        painter.drawText(QRectF(content.left(), content.top(), content.width(), 20), Qt::AlignHCenter | Qt::AlignTop,
                         tr("No selection", "The side pane of the drawn window when nothing is selected"));
        painter.restore();
        return;
    }
    // The icon fills a 62 × 52 frame.
    const double iconWidth = 52 / 0.88;
    const qreal dpr = devicePixelRatioF() * painter.transform().m11();
    iconFor(*folder, iconWidth, dpr).paint(&painter, QPointF(content.center().x() - iconWidth / 2, content.top()));
    // From here y walks down the pane: 6 below the icon comes the name, and 6 below the name's
    // line the size.
    double y = content.top() + 52 + 6;
    const QFont name = themedFont(12, QFont::DemiBold);
    painter.setFont(name);
    painter.setPen(ViewColours::primary(this));
    const QFontMetricsF nameMetrics(name);
    painter.drawText(QRectF(content.left(), y, content.width(), nameMetrics.height()), Qt::AlignHCenter,
                     nameMetrics.elidedText(folder->name, Qt::ElideRight, content.width()));
    y += nameMetrics.height() + 6;
    painter.setFont(themedFont(10));
    painter.setPen(ViewColours::secondary(this));
    const Cards &real = cards();
    // A lent caption function takes the place of the size text made here.
    painter.drawText(QRectF(content.left(), y, content.width(), 16), Qt::AlignHCenter,
                     real.sizeCaption ? real.sizeCaption(*folder) : sizeCaption(*folder));
    painter.restore();
}
