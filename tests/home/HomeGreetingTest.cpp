/*
 * Checks that the greeting depends on the hour for its group and on the date for the line within
 * it. Every moment is passed in through at(), so the real time plays no part.
 */
#include "home/HomeGreeting.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

QDateTime at(int day, int hour, int minute)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute));
}

struct GroupCase {
    int hour;
    int minute;
    QStringList group;
};

const QStringList kMorning{"Good morning", "Fresh start", "Morning, let's begin"};
const QStringList kAfternoon{"Good afternoon", "Afternoon focus", "Afternoon, carry on"};
const QStringList kEvening{"Good evening", "Winding down", "Quiet evening"};
const QStringList kNight{"Still up?", "Night owl hours", "Late night"};

} // namespace

TEST(HomeGreeting, HourBoundariesPickTheirGroup)
{
    // Each boundary is tried a minute before and on the hour: 4:59 is still night, 5:00 is
    // morning. Night runs across midnight, from 22:00 to 4:59.
    const GroupCase cases[] = {
        {4, 59, kNight},     {5, 0, kMorning},   {11, 59, kMorning}, {12, 0, kAfternoon},
        {16, 59, kAfternoon}, {17, 0, kEvening}, {21, 59, kEvening}, {22, 0, kNight},
        {0, 0, kNight},
    };
    for (const GroupCase &c : cases)
        for (int day = 1; day <= 3; ++day)
            EXPECT_TRUE(c.group.contains(HomeGreeting::line(at(day, c.hour, c.minute))))
                << c.hour << ":" << c.minute << " day " << day << " gave " << HomeGreeting::line(at(day, c.hour, c.minute)).toStdString();
}

// The turn of the year matters: by day of the month, 31 and 1 both leave 1 when divided by 3 and
// would repeat the line.
TEST(HomeGreeting, LineChangesDailyAndRepeatsEveryThreeDays)
{
    for (int hour : {6, 13, 19, 23}) {
        QSet<QString> lines;
        for (int day = 10; day < 13; ++day) {
            EXPECT_NE(HomeGreeting::line(at(day, hour, 0)), HomeGreeting::line(at(day + 1, hour, 0))) << hour;
            EXPECT_EQ(HomeGreeting::line(at(day, hour, 0)), HomeGreeting::line(at(day + 3, hour, 0))) << hour;
            lines.insert(HomeGreeting::line(at(day, hour, 0)));
        }
        EXPECT_EQ(lines.size(), 3) << hour;
    }
    // The ordinal counts days of the era, so the cycle runs on across months and years.
    EXPECT_NE(HomeGreeting::line(QDateTime(QDate(2026, 12, 31), QTime(9, 0))),
              HomeGreeting::line(QDateTime(QDate(2027, 1, 1), QTime(9, 0))));
}
