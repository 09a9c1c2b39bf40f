/*
 * Turns the text of an SVG-style path into a QPainterPath. tokens() splits the text into commands
 * and numbers, and path() walks them, keeping the current point, the start of the subpath and the
 * last curve control that relative and shorthand commands build on. Arcs become cubic curves in
 * stampArc(), which uses angle() for their extent. A malformed sequence ends the walk, and what
 * was drawn up to there is returned.
 */
#include "home/StampPath.h"

#include <QLocale>
#include <QtMath>

#include <algorithm>

#include <cmath>

namespace StampPath {

namespace {

constexpr QLatin1StringView kStampCommands("MmLlHhVvCcSsAaZz");

// Empties the buffer whether or not it parses, so a lone "-" is dropped and cannot spoil the next
// number. The C locale keeps "." as the decimal mark whatever the user's language.
void flushNumber(QString &buffer, QList<Token> &out)
{
    if (buffer.isEmpty())
        return;
    bool ok = false;
    const double value = QLocale::c().toDouble(buffer, &ok);
    if (ok && std::isfinite(value))
        out.append(Token{Token::Type::number, QChar(), value});
    buffer.clear();
}

// How many numbers one use of the command takes. path() handles Z before it asks, so a 0 there
// means it cannot go on.
int stampArgumentCount(QChar command)
{
    switch (command.toUpper().unicode()) {
    case 'M':
    case 'L': return 2;
    case 'H':
    case 'V': return 1;
    case 'C': return 6;
    case 'S': return 4;
    case 'A': return 7;
    default: return 0;
    }
}

void stampArc(QPainterPath &path, QPointF p1, double rx, double ry, bool largeArc, bool sweep, QPointF p2)
{
    // These cases would divide by zero further down, so a straight line stands in for the arc.
    if (rx == 0 || ry == 0 || p1 == p2) {
        path.lineTo(p2);
        return;
    }
    rx = std::abs(rx);
    ry = std::abs(ry);
    const double x1 = (p1.x() - p2.x()) / 2;
    const double y1 = (p1.y() - p2.y()) / 2;
    // Above 1, the ellipse is too small to reach both ends and is enlarged until it just does.
    // Radii of 3 with ends 10 apart on a level line give 25/9, so both grow by 5/3 to 5.
    const double lambda = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double rx2 = rx * rx;
    const double ry2 = ry * ry;
    const double denominator = rx2 * y1 * y1 + ry2 * x1 * x1;
    // After enlarging, the numerator is zero in theory, and rounding can push it slightly below;
    // max() keeps the square root from giving NaN.
    double factor = denominator == 0 ? 0 : std::sqrt(std::max(0.0, (rx2 * ry2 - rx2 * y1 * y1 - ry2 * x1 * x1) / denominator));
    // Two ellipses of this size pass through both ends. The sign picks the centre of the one that
    // fits the flags.
    if (largeArc == sweep)
        factor = -factor;
    const double cxp = factor * rx * y1 / ry;
    const double cyp = factor * -ry * x1 / rx;
    const double cx = cxp + (p1.x() + p2.x()) / 2;
    const double cy = cyp + (p1.y() + p2.y()) / 2;
    const QPointF u((x1 - cxp) / rx, (y1 - cyp) / ry);
    const QPointF v((-x1 - cxp) / rx, (-y1 - cyp) / ry);
    const double theta = std::atan2(u.y(), u.x());
    // angle() returns the shorter way round, which may run against the sweep flag. A full turn
    // corrects that: -90 degrees with sweep set becomes 270.
    double delta = angle(u, v);
    if (sweep && delta < 0)
        delta += 2 * M_PI;
    else if (!sweep && delta > 0)
        delta -= 2 * M_PI;
    // One cubic follows an ellipse closely only up to about a quarter turn, so a 200-degree arc
    // takes three. k is the handle length for one piece, about 0.552 for a quarter turn.
    const int pieces = std::max(1, int(std::ceil(std::abs(delta) / (M_PI / 2))));
    const double step = delta / pieces;
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    double a = theta;
    for (int i = 0; i < pieces; ++i) {
        const double b = a + step;
        path.cubicTo(QPointF(cx + rx * (std::cos(a) - k * std::sin(a)), cy + ry * (std::sin(a) + k * std::cos(a))),
                     QPointF(cx + rx * (std::cos(b) + k * std::sin(b)), cy + ry * (std::sin(b) - k * std::cos(b))),
                     QPointF(cx + rx * std::cos(b), cy + ry * std::sin(b)));
        a = b;
    }
}

}

QList<Token> tokens(const QString &text)
{
    QList<Token> out;
    QString buffer;
    for (const QChar c : text) {
        if (kStampCommands.contains(c)) {
            flushNumber(buffer, out);
            out.append(Token{Token::Type::command, c, 0});
        } else if (c == u'-') {
            // A minus sign starts a new number except right after an exponent: "5-2" is two
            // numbers, "1e-3" is one.
            if (!buffer.isEmpty() && !buffer.endsWith(u'e'))
                flushNumber(buffer, out);
            buffer.append(c);
        } else if (c == u'.') {
            // A second point also starts a new number, so "1.5.5" reads as 1.5 and 0.5.
            if (buffer.contains(u'.'))
                flushNumber(buffer, out);
            buffer.append(c);
        } else if (c.isNumber() || c == u'e') {
            buffer.append(c);
        } else {
            flushNumber(buffer, out);
        }
    }
    flushNumber(buffer, out);
    return out;
}

QPainterPath path(const QString &text)
{
    const QList<Token> list = tokens(text);
    QPainterPath path;
    QPointF current(0, 0);
    QPointF start(0, 0);
    QChar command = u'M';
    QPointF lastControl;
    bool previousCurve = false;
    qsizetype i = 0;
    while (i < list.size()) {
        if (list.at(i).type == Token::Type::command) {
            command = list.at(i).command;
            ++i;
            if (command.toUpper() == u'Z') {
                path.closeSubpath();
                // After a close, a relative command counts from where the subpath began, not from
                // its last drawn point.
                current = start;
                previousCurve = false;
                // A number right after a closepath ends the path.
                if (i < list.size() && list.at(i).type == Token::Type::number)
                    return path;
                continue;
            }
            if (i >= list.size())
                return path;
        }
        const int count = stampArgumentCount(command);
        if (count == 0)
            return path;
        // Checked before reading, so a group cut short at the end of the text draws nothing and
        // the reads below stay inside the list.
        if (i + count > list.size())
            return path;
        double n[7] = {};
        for (int j = 0; j < count; ++j) {
            if (list.at(i + j).type != Token::Type::number)
                return path;
            n[j] = list.at(i + j).number;
        }
        // The command stays set, so further numbers without a letter repeat it: "L 1 1 2 2" draws
        // two lines.
        i += count;
        const bool relative = command.isLower();
        const QPointF base = relative ? current : QPointF(0, 0);
        bool curve = false;
        switch (command.toUpper().unicode()) {
        case 'M':
            current = base + QPointF(n[0], n[1]);
            start = current;
            path.moveTo(current);
            // Pairs after a moveto are lines.
            command = relative ? u'l' : u'L';
            break;
        case 'L':
            current = base + QPointF(n[0], n[1]);
            path.lineTo(current);
            break;
        case 'H':
            current = QPointF((relative ? current.x() : 0) + n[0], current.y());
            path.lineTo(current);
            break;
        case 'V':
            current = QPointF(current.x(), (relative ? current.y() : 0) + n[0]);
            path.lineTo(current);
            break;
        case 'C': {
            const QPointF c1 = base + QPointF(n[0], n[1]);
            lastControl = base + QPointF(n[2], n[3]);
            current = base + QPointF(n[4], n[5]);
            path.cubicTo(c1, lastControl, current);
            curve = true;
            break;
        }
        case 'S': {
            // After C or S, the first control mirrors the last one through the current point:
            // control (8, 6) and point (10, 10) give (12, 14). After another command it is the
            // current point itself.
            const QPointF c1 = previousCurve ? 2 * current - lastControl : current;
            lastControl = base + QPointF(n[0], n[1]);
            current = base + QPointF(n[2], n[3]);
            path.cubicTo(c1, lastControl, current);
            curve = true;
            break;
        }
        case 'A': {
            const QPointF end = base + QPointF(n[5], n[6]);
            stampArc(path, current, n[0], n[1], n[3] != 0, n[4] != 0, end);
            current = end;
            break;
        }
        default: return path;
        }
        previousCurve = curve;
    }
    return path;
}

// The signed angle from u to v in radians, from -pi to pi; (1, 0) to (0, 1) is plus a quarter
// turn. acos() gives only the size, and the cross product's sign gives the direction. The clamp
// keeps rounding from pushing the cosine out of range, where acos() returns NaN.
double angle(QPointF u, QPointF v)
{
    const double lengths = std::hypot(u.x(), u.y()) * std::hypot(v.x(), v.y());
    if (lengths == 0)
        return 0;
    const double cosine = std::clamp((u.x() * v.x() + u.y() * v.y()) / lengths, -1.0, 1.0);
    const double result = std::acos(cosine);
    return u.x() * v.y() < u.y() * v.x() ? -result : result;
}

}
