/*
 * Computes where the shelf hangs on a screen and derives the sizes of its parts. NotchSpot::of()
 * comes first; its rect centre and barHeight then place the panel, the catcher and the hover zone,
 * while the tray's height follows the counts of pinned folders and held files. The functions keep
 * no state, so equal input gives equal output.
 */
#include "shelf/NotchSpot.h"

#include <algorithm>

NotchSpot NotchSpot::of(const ScreenGeometry &screen)
{
    const QRectF &frame = screen.frame;
    const double left = screen.auxiliaryLeft ? screen.auxiliaryLeft->width() : 0;
    const double right = screen.auxiliaryRight ? screen.auxiliaryRight->width() : 0;
    const double inset = screen.topInset;
    // A notch needs both side areas, an inset and some width left between them. A 1512 × 982 frame
    // at the origin with 662 on each side and an inset of 32 gives x 662, y 950, width 188, height
    // 32.
    if (screen.auxiliaryLeft && screen.auxiliaryRight && inset > 0 && frame.width() - left > right) {
        // Bottom-left space: the frame's top edge is its maximal y.
        return {QRectF(frame.x() + left, frame.y() + frame.height() - inset, frame.width() - left - right, inset),
                true, inset};
    }
    const double frameTop = frame.y() + frame.height();
    const double visibleTop = screen.visibleFrame.y() + screen.visibleFrame.height();
    // A screen 1080 high whose visible frame ends at 1050 gets a bar of 30; with no gap the
    // minimum holds.
    const double bar = std::max(ShelfGeometry::kMinimumBar, frameTop - visibleTop);
    return {QRectF(frame.center().x(), frameTop - bar, 0, bar), false, bar};
}

namespace ShelfGeometry {

double holdingHeight(int held)
{
    if (held <= 0)
        return 62;
    // Growth stops at four rows: 2 files give 56 + 6 + 10 + 62 = 134, and 4 or more give 202.
    const int k = std::min(held, 4);
    return 28.0 * k + 6.0 * (k - 1) + 10 + 62;
}

double folderAreaHeight(int pinned)
{
    // The pin tile counts as one more tile: 0–4 folders take one row, 5–9 two, more three.
    const int rows = std::min((std::max(pinned, 0) + 5) / 5, 3);
    return 112.0 * rows + 8.0 * (rows - 1) + 24;
}

QSizeF contentSize(int pinned, int held, double top)
{
    // The taller area sets the height: 3 folders (136), 2 files (134) and a top of 12 give 12 +
    // 136 + 52 = 200.
    return {kPanelWidth, top + std::max(holdingHeight(held), folderAreaHeight(pinned)) + 12 + 26 + 14};
}

double topInset(const NotchSpot &spot)
{
    return spot.hasNotch ? spot.rect.height() + 4 : 12;
}

QSizeF closedSize(const NotchSpot &spot)
{
    return spot.hasNotch ? spot.rect.size() : QSizeF(120, 0);
}

QRectF panelFrame(const NotchSpot &spot, const QRectF &screenFrame, const QSizeF &tray)
{
    const double width = tray.width() + 2 * kPanelSideMargin;
    const double height = tray.height() + kPanelBottomMargin;
    double x = spot.rect.center().x() - width / 2;
    x = std::max(x, screenFrame.x());
    // Applied last, so on a screen narrower than the panel the right edges line up and the panel
    // runs over on the left.
    x = std::min(x, screenFrame.x() + screenFrame.width() - width);
    return {x, screenFrame.y() + screenFrame.height() - height, width, height};
}

QRectF trayArea(const QRectF &panel)
{
    const QRectF tray(panel.x() + kPanelSideMargin, panel.y() + kPanelBottomMargin,
                      panel.width() - 2 * kPanelSideMargin, panel.height() - kPanelBottomMargin);
    return tray.adjusted(-12, -12, 12, 12);
}

QRectF catcherFrame(const NotchSpot &spot, const QRectF &screenFrame)
{
    const double width = std::max(120.0, spot.rect.width()) + 148;
    const double height = spot.barHeight + 26;
    return {spot.rect.center().x() - width / 2, screenFrame.y() + screenFrame.height() - height, width, height};
}

std::optional<QRectF> hoverZone(const NotchSpot &spot, const QRectF &screenFrame, int held)
{
    double width = 0;
    if (spot.hasNotch)
        width = spot.rect.width() + (held > 0 ? 88 : 0);
    else if (held > 0)
        width = 88;
    else
        return std::nullopt;
    // The zone reaches 2 points above the screen's edge and 2 below the bar.
    const double top = screenFrame.y() + screenFrame.height();
    return QRectF(spot.rect.center().x() - width / 2, top - spot.barHeight - 2, width, spot.barHeight + 4);
}

QPainterPath trayOutline(const QSizeF &size, double radius, double centreX)
{
    const double w = std::max(0.0, size.width());
    const double h = std::max(0.0, size.height());
    // The sizes are cut to 0 or more first because std::clamp needs a lower bound no greater than
    // the upper one.
    const double r = std::clamp(radius, 0.0, std::min(h, w / 2));
    const double left = centreX - w / 2;
    const double bottom = h;
    QPainterPath path;
    path.moveTo(left, 0);
    path.lineTo(left + w, 0);
    path.lineTo(left + w, bottom - r);
    // Control points 0.45 r from the corner bring the curve close to a quarter circle.
    path.cubicTo(left + w, bottom - 0.45 * r, left + w - 0.45 * r, bottom, left + w - r, bottom);
    path.lineTo(left + r, bottom);
    path.cubicTo(left + 0.45 * r, bottom, left, bottom - 0.45 * r, left, bottom - r);
    path.closeSubpath();
    return path;
}

}
