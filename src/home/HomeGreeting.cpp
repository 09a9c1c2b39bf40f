#include "home/HomeGreeting.h"

#include <QCoreApplication>

#include <array>

namespace HomeGreeting {

namespace {

// Julian day of the day before 1 January of year 1 (Gregorian): subtracting it gives the
// ordinal of a day within the common era.
constexpr qint64 kEraStart = 1721425;

using Group = std::array<const char *, 3>;

// Groups in hour order; the first starts at 5:00, the last runs from 22:00 to 4:59.
constexpr std::array<Group, 4> kGroups = {{
    {QT_TRANSLATE_NOOP("HomeGreeting", "Good morning"), QT_TRANSLATE_NOOP("HomeGreeting", "Fresh start"),
     QT_TRANSLATE_NOOP("HomeGreeting", "Morning, let's begin")},
    {QT_TRANSLATE_NOOP("HomeGreeting", "Good afternoon"), QT_TRANSLATE_NOOP("HomeGreeting", "Afternoon focus"),
     QT_TRANSLATE_NOOP("HomeGreeting", "Afternoon, carry on")},
    {QT_TRANSLATE_NOOP("HomeGreeting", "Good evening"), QT_TRANSLATE_NOOP("HomeGreeting", "Winding down"),
     QT_TRANSLATE_NOOP("HomeGreeting", "Quiet evening")},
    {QT_TRANSLATE_NOOP("HomeGreeting", "Still up?"), QT_TRANSLATE_NOOP("HomeGreeting", "Night owl hours"),
     QT_TRANSLATE_NOOP("HomeGreeting", "Late night")},
}};

int greetingGroup(int hour)
{
    if (hour >= 5 && hour <= 11)
        return 0;
    if (hour >= 12 && hour <= 16)
        return 1;
    if (hour >= 17 && hour <= 21)
        return 2;
    return 3;
}

} // namespace

QString line(const QDateTime &when)
{
    const QDate day = when.date();
    const qint64 ordinal = day.isValid() ? day.toJulianDay() - kEraStart : 0;
    const int pick = int(((ordinal % 3) + 3) % 3);
    return QCoreApplication::translate("HomeGreeting", kGroups[greetingGroup(when.time().hour())][pick]);
}

}
