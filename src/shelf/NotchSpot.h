#pragma once

#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>

#include <optional>

// Where the drop shelf hangs on a screen, and the sizes that follow from it.
//
// The formulas are written with the origin at the bottom left and y growing upwards, as
// the shelf's design gives them; ShelfGeometry::Flip turns rectangles between that space
// and Qt's (origin at the top left, y growing downwards). Screens here have no camera
// notch: live screens give hasNotch false and a bar as tall as the gap above the screen's
// available area (at least 24); the notch rule stays for screens that report the areas.

// One screen as the formulas read it, in bottom-left space.
struct ScreenGeometry {
    QRectF frame;
    QRectF visibleFrame;
    double topInset = 0;                  // the top safe-area inset (0: none)
    std::optional<QRectF> auxiliaryLeft;  // the menu bar left of a camera housing
    std::optional<QRectF> auxiliaryRight; // and right of it
    friend bool operator==(const ScreenGeometry &, const ScreenGeometry &) = default;
};

struct NotchSpot {
    QRectF rect;          // the notch; on a screen without one, width 0 at the top centre
    bool hasNotch = false;
    double barHeight = 0; // the strip at the top of the screen the menu bar takes

    friend bool operator==(const NotchSpot &, const NotchSpot &) = default;

    // The spot of one screen, in bottom-left space.
    static NotchSpot of(const ScreenGeometry &screen);
};

namespace ShelfGeometry {

// Turns rectangles between bottom-left space and Qt's space of the same height (the
// virtual desktop's bottom edge in Qt's coordinates). Flipping twice gives the rectangle back.
struct Flip {
    double height = 0;
    QRectF operator()(const QRectF &rect) const
    {
        return QRectF(rect.x(), height - rect.y() - rect.height(), rect.width(), rect.height());
    }
    QPointF operator()(const QPointF &point) const { return QPointF(point.x(), height - point.y()); }
};

// The minimal bar height of a screen without a notch.
inline constexpr double kMinimumBar = 24;
// The panel's margins around the tray for its shadow (left, right and below).
inline constexpr double kPanelSideMargin = 30;
inline constexpr double kPanelBottomMargin = 30;
inline constexpr double kPanelWidth = 858;

// The size of the shelf's content for the counts of pinned folders and held files and the
// space left at the top.
QSizeF contentSize(int pinned, int held, double top);
// The height of Holding for n held files, and of the folder area for p pinned folders.
double holdingHeight(int held);
double folderAreaHeight(int pinned);
// The top inset: the notch's height + 4 on a notched screen, else 12.
double topInset(const NotchSpot &spot);
// The tray's closed size: the notch's size, or 120 × 0 without a notch.
QSizeF closedSize(const NotchSpot &spot);
// The panel's frame for a tray of `tray` size under the spot on the screen (bottom-left):
// centred under the notch as far as the screen allows, touching the screen's top edge.
QRectF panelFrame(const NotchSpot &spot, const QRectF &screenFrame, const QSizeF &tray);
// The panel's frame less its margins (the tray), grown by 12 points: where a pointer keeps
// a shelf opened by hovering (bottom-left).
QRectF trayArea(const QRectF &panelFrame);
// The notch catcher of a screen (bottom-left).
QRectF catcherFrame(const NotchSpot &spot, const QRectF &screenFrame);
// The hover zone of a screen, none when a screen without a notch holds nothing.
std::optional<QRectF> hoverZone(const NotchSpot &spot, const QRectF &screenFrame, int held);
// The tray's outline: a w × h rectangle hanging from the top edge at `centreX` (Qt's
// space, y downwards), square top corners, bottom corners curved with radius r (kept
// within 0 … min(h, w / 2)).
QPainterPath trayOutline(const QSizeF &size, double radius, double centreX);

}
