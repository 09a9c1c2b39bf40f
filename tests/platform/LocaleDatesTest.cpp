#include "platform/LocaleDates.h"
#include "support/DefaultLocale.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

// How long ago (or until) reads as a person says it, the number agreeing with its unit.
TEST(LocaleDates, RelativeTimesCountInWholeUnitsAndAgreeWithTheirNumber)
{
    const QLocale before;
    const QDateTime now(QDate(2026, 3, 10), QTime(12, 0, 0));
    struct Case {
        QDateTime when;
        const char *says;
    };
    const Case cases[] = {
        {now.addSecs(-1), "1 second ago"},
        {now.addSecs(-2), "2 seconds ago"},
        {now.addSecs(-61), "1 minute ago"},
        {now.addSecs(-7200), "2 hours ago"},
        {now.addDays(-1), "yesterday"},
        {now.addDays(-3), "3 days ago"},
        {now.addDays(-14), "2 weeks ago"},
        {now.addMonths(-1), "last month"},
        {now.addYears(-2), "2 years ago"},
        {now.addSecs(30), "in 30 seconds"},
        {now.addDays(1), "tomorrow"},
    };
    // A machine set to C.UTF-8 reads English too.
    for (const QLocale &locale : {QLocale(QLocale::English, QLocale::UnitedKingdom), QLocale::c()}) {
        setDefaultLocaleWhileIdle(locale);
        for (const Case &c : cases)
            EXPECT_EQ(LocaleDates::relative(c.when, now), QString::fromUtf8(c.says)) << c.says << " in " << qPrintable(locale.name());
    }
    setDefaultLocaleWhileIdle(before);
}

}
