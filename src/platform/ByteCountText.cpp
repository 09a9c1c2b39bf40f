/*
 * Writes a byte count as text in decimal units. Counts under 1000 are returned early as plain
 * bytes. Larger ones are divided down to a unit, rounded to that unit's decimals, moved up a unit
 * if rounding reached 1000, and stripped of trailing zeros.
 */
#include "platform/ByteCountText.h"


#include <QCoreApplication>
#include <QLocale>

#include <cmath>

namespace ByteCountText {

QString text(qint64 bytes)
{
    if (bytes == 0)
        return QCoreApplication::translate("SizeText", "0 bytes");
    const qint64 magnitude = bytes < 0 ? -bytes : bytes;
    if (magnitude == 1)
        return QCoreApplication::translate("SizeText", "%1 byte").arg(bytes);
    if (magnitude < 1000)
        return QCoreApplication::translate("SizeText", "%1 bytes").arg(QLocale().toString(bytes));
    static const char *const units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    double value = double(bytes);
    int unit = -1;
    // Values here are at least 1000 in magnitude, so the loop runs at least once and unit leaves
    // -1 before it indexes units.
    while (std::abs(value) >= 1000 && unit < 5) {
        value /= 1000;
        ++unit;
    }
    // Rounding may reach the next unit (999,999 bytes is 1 MB, not 1000 KB).
    const auto decimalsOf = [](int u) { return u == 0 ? 0 : u == 1 ? 1 : 2; };
    const auto roundTo = [](double v, int decimals) {
        const double scale = std::pow(10.0, decimals);
        return std::round(v * scale) / scale;
    };
    double rounded = roundTo(value, decimalsOf(unit));
    if (std::abs(rounded) >= 1000 && unit < 5) {
        ++unit;
        // Divides the unrounded value, as the next unit shows other decimals: 999,960,000 bytes
        // rounds to 1000.0 MB, then 0.99996 becomes "1 GB".
        rounded = roundTo(value / 1000, decimalsOf(unit));
    }
    const int shownDecimals = decimalsOf(unit);
    QString number = QLocale().toString(rounded, 'f', shownDecimals);
    // Trailing zeros say nothing: "1 MB", "2.5 GB".
    const QString point = QLocale().decimalPoint();
    // Whole kilobytes skip this, or "500 KB" would lose its zeros.
    if (shownDecimals > 0 && number.contains(point)) {
        while (number.endsWith(QLatin1Char('0')))
            number.chop(1);
        if (number.endsWith(point))
            number.chop(point.size());
    }
    return number + QLatin1Char(' ') + QLatin1String(units[unit]);
}

QString sizeText(qint64 bytes)
{
    if (bytes == 0)
        return QCoreApplication::translate("SizeText", "0 bytes");
    return text(bytes);
}

}
