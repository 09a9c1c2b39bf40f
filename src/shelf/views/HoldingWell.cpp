/*
 * Draws Holding's well and its rows, and animates files landing in it. The base class turns a drop
 * into a call to the model; the model's signals then come back here, to rebuild the rows, start
 * the flights, bounce the tray or recolour the well under a drag. Flights belong to the model: the
 * well keeps one clock per flight id, and each repaint works out every position from those clocks.
 * A file in flight has no row until its flight leaves the model, so it is not shown twice.
 */
#include "shelf/views/HoldingWell.h"

#include "platform/PathText.h"
#include "platform/Symbols.h"
#include "settings/SystemFolderIcon.h"
#include "shelf/HeldFiles.h"
#include "shelf/ShelfModel.h"
#include "shelf/views/ShelfLook.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <cmath>

namespace {

QString wellTr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("HoldingWell", text, comment);
}

// The tray's centre is inset plus half its side, 12 + 19 = 31 both ways, which is what kLanding in
// the header says as a plain number. Changing either of these two means changing kLanding too, or
// flights and the tray's symbol land off centre.
constexpr int kWellTray = 38;
constexpr int kWellInset = 12;
constexpr int kWellRowGap = 6;
// A flight: its wait, the lift (0.22 s), a pause (0.2 s), the drop into the tray (0.3 s).
constexpr double kFlightLift = 0.22;
constexpr double kFlightPause = 0.2;
constexpr double kFlightFall = 0.3;

// Fast first, then slowing: t = 0.5 gives 0.75. It expects t from 0 to 1; past 1 the curve turns
// back down.
double flightEaseOut(double t)
{
    return 1 - (1 - t) * (1 - t);
}

// Slow first, then faster: t = 0.5 gives 0.25. The fall therefore starts gently from the pause
// before it.
double flightEaseIn(double t)
{
    return t * t;
}

double flightMix(double a, double b, double t)
{
    return a + (b - a) * t;
}

}

// ---- Rows

HeldRow::HeldRow(ShelfModel &model, const QString &path, QWidget *parent)
    : HeldDragArea(model, path, std::nullopt, parent), m_path(path)
{
    // relayout() works out the list's height from kHeight without asking the rows, so a row must
    // be exactly this tall.
    setFixedHeight(kHeight);
    setObjectName(QStringLiteral("heldRow"));
    setAccessibleName(PathText::shown(QFileInfo(path).fileName()));
    setAccessibleDescription(PathText::shown(path));
}

void HeldRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(ShelfLook::rounded(QRectF(rect()), 8), QColor(255, 255, 255, 20));
    const QIcon icon = ShelfLook::itemIcon(m_path, model().holding().isFolder(m_path));
    painter.drawPixmap(QPointF(7, (height() - 20) / 2.0), icon.pixmap(QSize(20, 20), devicePixelRatioF()));
    painter.setFont(ShelfLook::font(12));
    painter.setPen(ShelfLook::brightText());
    const QRect text(7 + 20 + 8, 0, width() - 7 - 20 - 8 - 7, height());
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                     painter.fontMetrics().elidedText(PathText::shown(QFileInfo(m_path).fileName()), Qt::ElideMiddle,
                                                      text.width()));
}

// ---- The well

HoldingWell::HoldingWell(ShelfModel &shelf, QWidget *parent)
    : HeldDragArea(shelf, std::nullopt, kLanding, parent), m_scroll(new QScrollArea(this)),
      m_rowsHolder(new QWidget), m_rows(new QVBoxLayout(m_rowsHolder)), m_clear(new QPushButton(this)),
      m_bounce(new QVariantAnimation(this)), m_flash(new QVariantAnimation(this)), m_flightFrames(new QTimer(this))
{
    setObjectName(QStringLiteral("holdingWell"));
    setAccessibleName(wellTr("Holding", "The Drop Shelf's place for files kept for a moment"));
    setFixedWidth(kWidth);
    m_scroll->setObjectName(QStringLiteral("heldList"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_rowsHolder->setAutoFillBackground(false);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(kWellRowGap);
    // The scroll area takes ownership of m_rowsHolder here; it was made without a parent.
    m_scroll->setWidget(m_rowsHolder);
    // setWidget() fills the widget's background; the well shows through instead.
    m_rowsHolder->setAutoFillBackground(false);

    m_clear->setObjectName(QStringLiteral("clearHolding"));
    m_clear->setText(wellTr("Clear", "Holding's button: empties it"));
    m_clear->setToolTip(wellTr("Empties Holding; the files stay where they are"));
    m_clear->setFlat(true);
    m_clear->setCursor(Qt::PointingHandCursor);
    m_clear->setFont(ShelfLook::font(12, QFont::DemiBold));
    m_clear->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; background: transparent; }")
                               .arg(ShelfLook::lit().name()));
    connect(m_clear, &QPushButton::clicked, this, [this] { model().holding().clear(); });

    // The tray's bounce: 1, 1.3, 0.9, 1.06, 1, each step a short spring.
    m_bounce->setDuration(640);
    m_bounce->setStartValue(1.0);
    m_bounce->setKeyValueAt(0.25, 1.3);
    m_bounce->setKeyValueAt(0.5, 0.9);
    m_bounce->setKeyValueAt(0.75, 1.06);
    m_bounce->setEndValue(1.0);
    connect(m_bounce, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_bounceScale = v.toDouble();
        update();
    });
    // The flash of the edge: up in 0.1 s, down in 0.4 s.
    m_flash->setDuration(500);
    m_flash->setStartValue(0.0);
    m_flash->setKeyValueAt(0.2, 1.0);
    m_flash->setEndValue(0.0);
    connect(m_flash, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_flashOpacity = v.toDouble();
        update();
    });
    // About 60 repaints a second. The ticks only ask for a repaint and carry no time themselves,
    // so a late tick drops a frame and does not slow a flight.
    m_flightFrames->setInterval(16);
    connect(m_flightFrames, &QTimer::timeout, this, [this] {
        if (model().flights().isEmpty())
            m_flightFrames->stop();
        // Runs on the stopping tick as well, so the last frame of a finished flight is wiped away.
        update();
    });

    connect(&shelf.holding(), &HeldFiles::itemsChanged, this, &HoldingWell::rebuildRows);
    connect(&shelf, &ShelfModel::flightsChanged, this, [this] {
        // A clock starts when its flight is first seen and is left alone after that: this signal
        // also comes when other flights start or end, and restarting would throw a file back to
        // where it was dropped.
        for (const ShelfModel::Flight &flight : this->model().flights())
            if (!m_flightClocks.contains(flight.id))
                m_flightClocks[flight.id].start();
        for (auto it = m_flightClocks.begin(); it != m_flightClocks.end();) {
            const QUuid id = it.key();
            const bool flying = std::any_of(this->model().flights().cbegin(), this->model().flights().cend(),
                                            [&id](const ShelfModel::Flight &f) { return f.id == id; });
            // erase() already returns the next entry, so the loop head must not step on as well.
            it = flying ? std::next(it) : m_flightClocks.erase(it);
        }
        if (!this->model().flights().isEmpty())
            m_flightFrames->start();
        // A flight that ended frees its file to appear as a row, though the held items themselves
        // have not changed.
        rebuildRows();
    });
    connect(&shelf, &ShelfModel::holdBouncesChanged, this, &HoldingWell::bounce);
    for (auto signal : {&ShelfModel::holdTargetedChanged, &ShelfModel::fileDragUnderwayChanged})
        connect(&shelf, signal, this, [this] {
            // "Clear" hides while files are dragged, so a change of drag state needs a new layout
            // and not just a repaint.
            relayout();
            update();
        });
    rebuildRows();
}

// The exact height is stored first, because setFixedHeight() may lead to resizeEvent() and so to
// relayout(), which reads it. The last call covers heights that round up to the same whole number,
// such as 135.2 and 135.8, where no resize follows.
void HoldingWell::setRowHeight(double height)
{
    m_rowHeight = height;
    setFixedHeight(int(std::ceil(height)));
    relayout();
}

QString HoldingWell::line() const
{
    return HeldFiles::holdingLine(model().fileDragUnderway(), model().holdTargeted(), model().visibleHeldCount());
}

QRectF HoldingWell::lineBox() const
{
    // 12 + 38 + 11 = 61, so at the well's width of 230 the line gets 230 - 61 - 12 = 157 points.
    // paintEvent() starts the title at the same x; keep the two in step.
    const double textX = kWellInset + kWellTray + 11;
    return QRectF(textX, kWellInset + 21, width() - textX - kWellInset, 20);
}

// The font is shrunk once and not measured again; paintEvent() elides whatever is still too wide.
// Weight counts in the measuring, since the line turns demi-bold while a drag is over the well.
QFont HoldingWell::lineFont() const
{
    QFont font = ShelfLook::font(12, model().holdTargeted() ? QFont::DemiBold : QFont::Normal);
    if (QFontMetricsF(font).horizontalAdvance(line()) > lineBox().width())
        font.setPointSizeF(font.pointSizeF() * 0.85);
    return font;
}

int HoldingWell::visibleRows() const
{
    // Counts the rows in the list, scrolled out of sight or not; files still in flight have none.
    return m_rows->count();
}

void HoldingWell::rebuildRows()
{
    const QSet<QUuid> flying = model().inFlight();
    QStringList shown;
    for (const HeldFiles::Held &held : model().holding().items())
        if (!flying.contains(held.id))
            shown.append(held.path);
    QStringList current;
    for (int i = 0; i < m_rows->count(); ++i)
        if (auto *row = qobject_cast<HeldRow *>(m_rows->itemAt(i)->widget()))
            current.append(*row->takesOne());
    // Rows are replaced only when the paths or their order differ, so a signal that changes
    // neither leaves the widgets, and any press begun on one, alone.
    if (current != shown) {
        while (QLayoutItem *item = m_rows->takeAt(0)) {
            if (QWidget *widget = item->widget()) {
                // Hidden at once so that old rows do not show among the new ones, but deleted
                // later: the change may have come from this row's own menu, whose handler is still
                // running. Deleting the layout item below does not delete the widget.
                widget->hide();
                widget->deleteLater();
            }
            delete item;
        }
        for (const QString &path : shown)
            m_rows->addWidget(new HeldRow(model(), path, m_rowsHolder));
    }
    relayout();
    update();
}

void HoldingWell::relayout()
{
    const int n = m_rows->count();
    // Three rows need 28 * 3 + 6 * 2 = 96 points, while a well 136 high has room for 136 - 24 - 38
    // - 10 = 64. The list is then 64 high and scrolls; two rows need 62 and fit.
    const double own = n > 0 ? HeldRow::kHeight * n + kWellRowGap * (n - 1) : 0;
    const double room = std::max(0.0, m_rowHeight - 2 * kWellInset - kWellTray - 10);
    const int listHeight = int(std::max(0.0, std::min(room, own)));
    m_scroll->setGeometry(kWellInset, kWellInset + kWellTray + 10, width() - 2 * kWellInset, listHeight);
    m_scroll->setVisible(n > 0);
    m_scroll->setVerticalScrollBarPolicy(own > room ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    m_clear->adjustSize();
    // Placed from the right edge by its own width, so adjustSize() has to come first: the
    // translated label sets that width.
    m_clear->move(width() - 14 - m_clear->width(), 14 - 4);
    m_clear->setVisible(model().visibleHeldCount() >= 1 && !model().fileDragUnderway());
}

void HoldingWell::resizeEvent(QResizeEvent *event)
{
    HeldDragArea::resizeEvent(event);
    relayout();
}

void HoldingWell::bounce()
{
    if (ShelfLook::reduceMotion())
        return;
    // start() does nothing on a running animation; without the stop, a second drop during a bounce
    // would show nothing new.
    m_bounce->stop();
    m_bounce->start();
    m_flash->stop();
    m_flash->start();
}

void HoldingWell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Pulled in by half the 1.5 point pen, so the stroke is not cut off at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    const QColor amber = ShelfLook::amber();
    const bool over = model().holdTargeted();
    const bool dragging = model().fileDragUnderway();
    QColor fill = over ? amber : (dragging ? amber : QColor(Qt::white));
    fill.setAlphaF(over ? 0.22f : (dragging ? 0.07f : 0.04f));
    painter.fillPath(ShelfLook::rounded(QRectF(rect()), 16), fill);
    QColor edge = over ? amber : (dragging ? amber : QColor(Qt::white));
    edge.setAlphaF(over ? 1.0f : (dragging ? 0.65f : 0.14f));
    QPen pen(edge, 1.5);
    // Dash lengths count in pen widths: dividing by 1.5 gives dashes of 6 points and gaps of 5.
    if (!over)
        pen.setDashPattern({6 / 1.5, 5 / 1.5});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(ShelfLook::rounded(box, 16));

    paintTray(painter);

    // Title and line beside the tray.
    const double textX = kWellInset + kWellTray + 11;
    painter.setPen(Qt::white);
    painter.setFont(ShelfLook::font(14, QFont::Bold));
    painter.drawText(QRectF(textX, kWellInset, width() - textX - 60, 20), Qt::AlignLeft | Qt::AlignBottom,
                     wellTr("Holding", "The Drop Shelf's place for files kept for a moment"));
    const QFont font = lineFont();
    const QRectF lineRect = lineBox();
    painter.setFont(font);
    painter.setPen(over ? amber : ShelfLook::dimText());
    painter.drawText(lineRect, Qt::AlignLeft | Qt::AlignTop,
                     QFontMetricsF(font).elidedText(line(), Qt::ElideRight, lineRect.width()));

    // Drawn by the well itself, so its child widgets, the rows and "Clear", cover a flight that
    // passes beneath them.
    paintFlights(painter);

    if (m_flashOpacity > 0) {
        QColor flash = amber;
        flash.setAlphaF(float(m_flashOpacity));
        // Pens 10, 8, 6 and 4 wide lie over one another, each at most 7.2 % opaque, so the glow
        // grows stronger towards the edge.
        for (int glow = 8; glow > 0; glow -= 2) {
            QColor soft = amber;
            soft.setAlphaF(float(m_flashOpacity * 0.6 * 0.12));
            painter.setPen(QPen(soft, 2 + glow));
            painter.drawPath(ShelfLook::rounded(box, 16));
        }
        painter.setPen(QPen(flash, 2));
        painter.drawPath(ShelfLook::rounded(box, 16));
    }
}

void HoldingWell::paintTray(QPainter &painter)
{
    painter.save();
    const QPointF centre = kLanding;
    double scale = m_bounceScale;
    // Multiplies the bounce instead of replacing it, so both can run together.
    if (model().holdTargeted() && !ShelfLook::reduceMotion())
        scale *= 1.12;
    // Scaled about a point 50 % across and 80 % down the tray.
    const QPointF anchor(kWellInset + kWellTray * 0.5, kWellInset + kWellTray * 0.8);
    painter.translate(anchor);
    painter.scale(scale, scale);
    painter.translate(-anchor);
    QColor tint = ShelfLook::amber();
    tint.setAlphaF(0.14f);
    painter.fillPath(ShelfLook::rounded(QRectF(kWellInset, kWellInset, kWellTray, kWellTray), 11), tint);
    const QPixmap symbol = Symbols::pixmap(QStringLiteral("tray.and.arrow.down"), 20, ShelfLook::amber(), devicePixelRatioF());
    painter.drawPixmap(QPointF(centre.x() - 10, centre.y() - 10), symbol);
    painter.restore();
}

void HoldingWell::paintFlights(QPainter &painter)
{
    for (const ShelfModel::Flight &flight : model().flights()) {
        const auto clock = m_flightClocks.constFind(flight.id);
        const double elapsed = clock == m_flightClocks.cend() ? 0 : clock->elapsed() / 1000.0;
        // Negative until the flight's delay has passed; the file waits where it was dropped, since
        // none of the branches below apply.
        const double t = elapsed - flight.delay;
        // dropped → lifted → inside
        const QPointF dropped(flight.offset.width(), flight.offset.height());
        // Halfway back to the tray sideways, and 34 points above the tray's centre or, for a drop
        // higher than that, above the midpoint. A drop at (100, 40) from the landing point lifts
        // to (50, -34), one at (100, -20) to (50, -44).
        const QPointF lifted(flight.offset.width() / 2,
                             (flight.offset.height() < 0 ? flight.offset.height() / 2 : 0) - 34);
        const QPointF inside(0, -4);
        QPointF offset = dropped;
        double scale = 1, rotation = 0, opacity = 1, shadow = 0.2;
        if (t > 0 && t <= kFlightLift) {
            const double k = flightEaseOut(t / kFlightLift);
            offset = dropped + (lifted - dropped) * k;
            scale = flightMix(1, 1.12, k);
            rotation = flightMix(0, -6, k);
            shadow = flightMix(0.2, 0.4, k);
        } else if (t > kFlightLift && t <= kFlightLift + kFlightPause) {
            offset = lifted;
            scale = 1.12;
            rotation = -6;
            shadow = 0.4;
        } else if (t > kFlightLift + kFlightPause) {
            // Held at 1 once the fall is over, 0.72 s after the delay: the file stays fully
            // transparent until the model drops the flight.
            const double k = flightEaseIn(std::min(1.0, (t - kFlightLift - kFlightPause) / kFlightFall));
            offset = lifted + (inside - lifted) * k;
            scale = flightMix(1.12, 0.22, k);
            rotation = flightMix(-6, -16, k);
            opacity = 1 - k;
            shadow = flightMix(0.4, 0.2, k);
        }
        painter.save();
        painter.setOpacity(opacity);
        // Offsets count from kLanding, as dropEvent() in the base class measured them. Moving
        // first makes the turn and the scaling act about the icon's own centre.
        painter.translate(kLanding + offset);
        painter.rotate(rotation);
        painter.scale(scale, scale);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, int(255 * shadow)));
        painter.drawRoundedRect(QRectF(-21, -19, 42, 42), 8, 8);
        const QIcon icon = ShelfLook::itemIcon(flight.path, model().holding().isFolder(flight.path));
        painter.drawPixmap(QPointF(-23, -23), icon.pixmap(QSize(46, 46), devicePixelRatioF()));
        painter.restore();
    }
}
