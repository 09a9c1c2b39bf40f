/*
 * Compares the text for a past moment, measured against a fixed noon, with the wording expected in
 * several locales.
 */
#include "home/RecentTimeText.h"

#include <gtest/gtest.h>

TEST(RecentTimeText, TodayYesterdayOrDayAndMonth)
{
    const QDateTime now(QDate(2026, 3, 10), QTime(12, 0));
    // Calendar days decide, not elapsed hours: 23:59 on 9 March is about twelve hours before now
    // and already reads Yesterday. Older moments give day and month in the locale's order, and the
    // year is left out even for 2025.
    const struct {
        QDateTime used;
        QLocale locale;
        QString text;
    } cases[] = {
        {QDateTime(QDate(2026, 3, 10), QTime(9, 5)), QLocale(QLocale::English, QLocale::UnitedStates), "Today, 9:05 AM"},
        {QDateTime(QDate(2026, 3, 10), QTime(0, 0)), QLocale(QLocale::German, QLocale::Germany), "Today, 00:00"},
        {QDateTime(QDate(2026, 3, 10), QTime(17, 30, 12)), QLocale::c(), "Today, 17:30"},
        {QDateTime(QDate(2026, 3, 9), QTime(23, 59)), QLocale(QLocale::English, QLocale::UnitedStates), "Yesterday"},
        {QDateTime(QDate(2026, 3, 8), QTime(23, 59)), QLocale(QLocale::English, QLocale::UnitedStates), "Mar 8"},
        {QDateTime(QDate(2025, 3, 3), QTime(8, 0)), QLocale(QLocale::English, QLocale::UnitedStates), "Mar 3"},
        {QDateTime(QDate(2025, 3, 3), QTime(8, 0)), QLocale(QLocale::German, QLocale::Germany), "3. März"},
        {QDateTime(QDate(2025, 12, 24), QTime(8, 0)), QLocale(QLocale::English, QLocale::UnitedKingdom), "24 Dec"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RecentTimeText::text(c.used, now, c.locale), c.text) << c.used.toString(Qt::ISODate).toStdString();
}
