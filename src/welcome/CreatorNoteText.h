#pragma once

#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QString>

// The maker's note: how a paragraph's *starred* words are set, the signature's strokes
// and when each piece arrives.
namespace CreatorNoteText {

struct Piece {
    QString text;
    bool italic = false; // stood between two asterisks: italic, in the ink colour
    bool operator==(const Piece &) const = default;
};

// The paragraph split at every "*". Every split piece counts for odd and even, empty ones
// too, so "**word*" keeps "word" plain; empty pieces are left out of the result.
QList<Piece> pieces(const QString &paragraph);

enum class Stroke { name, line };

// The stroke's path fitted into `rect`: the 320 × 120 design slanted by 14°, scaled by
// the smaller ratio, at the rectangle's top-left corner.
QPainterPath signature(Stroke stroke, const QRectF &rect);

// Seconds after the note shows: the icon, the title, paragraph i, the portrait, the
// closing words and the button, the signature's name and line, the role.
constexpr double kIconAt = 0.05;
constexpr double kTitleAt = 0.2;
constexpr double paragraphAt(int i) { return 0.5 + 0.6 * i; }
constexpr double kPortraitAt = 2.7;
constexpr double kClosingAt = 2.9;
constexpr double kNameFrom = 3.2;
constexpr double kNameSeconds = 1.7;
constexpr double kLineFrom = 4.95;
constexpr double kLineSeconds = 0.55;
constexpr double kRoleAt = 5.3;
constexpr double kArrivalSeconds = 0.7;
constexpr double kEnd = kLineFrom + kLineSeconds + 0.2;

// How far a piece that arrives at `at` has come at `t` (0 … 1, eased out).
double arrival(double t, double at);
// How much of a stroke is drawn at `t` (0 … 1).
double strokeDrawn(Stroke stroke, double t);

}
