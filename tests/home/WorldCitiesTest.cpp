/*
 * Exercises the world-clock and day-fact functions with fixed UTC moments and literal expected
 * strings, so most results don't depend on the day or place the tests run. Most tests walk a table
 * of cases and stream the failing case's input, since one assertion line serves the whole table.
 * Expected offsets come from the platform's time zone database. Where a function reads the default
 * locale, the test swaps that process-wide setting and puts it back before it ends.
 */
#include "home/TodayFacts.h"
#include "home/WorldCities.h"
#include "support/DefaultLocale.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// The default hour is noon because noon UTC falls on the same calendar date in the zones used
// here: 7:00 in New York in January and 21:00 in Tokyo. Cases that need a date change pass their
// own hour.
QDateTime utc(int year, int month, int day, int hour = 12, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
}

// An id the platform doesn't know gives an invalid QTimeZone rather than an error, so callers here
// pass real zone ids.
QTimeZone zoneOf(const char *id)
{
    return QTimeZone(QByteArray(id));
}

// Sets the default locale for one scope.
class LocaleScope {
public:
    // The member initializer runs before the body, so the old default is copied before it is
    // replaced. Swapping the two would save the new locale and restore nothing.
    explicit LocaleScope(const char *name) : m_saved(QLocale()) { setDefaultLocaleWhileIdle(QLocale(QString::fromLatin1(name))); }
    ~LocaleScope() { setDefaultLocaleWhileIdle(m_saved); }

private:
    QLocale m_saved;
};

}

TEST(WorldCities, CityNames)
{
    // The name is the last part of the id with underscores turned into spaces, so a three-part id
    // gives only "Buenos Aires". An alias such as Calcutta keeps its own spelling. The accent in
    // São Paulo can't be derived from the id, and an id with no parts at all comes back whole.
    const std::pair<const char *, QString> cases[] = {
        {"Asia/Kolkata", QStringLiteral("Kolkata")},
        {"Asia/Calcutta", QStringLiteral("Calcutta")},
        {"Etc/GMT+5", QStringLiteral("GMT+5")},
        {"America/Argentina/Buenos_Aires", QStringLiteral("Buenos Aires")},
        {"UTC", QStringLiteral("UTC")},
        {"America/Sao_Paulo", QString::fromUtf8("São Paulo")},
        {"Asia/Hong_Kong", QStringLiteral("Hong Kong")},
        {"//", QStringLiteral("//")},
    };
    for (const auto &[zone, name] : cases)
        EXPECT_EQ(WorldCities::cityName(QLatin1String(zone)), name) << zone;
    // Adding or removing a catalogue city means changing this count. The loop then checks that the
    // platform's zone data knows each entry.
    EXPECT_EQ(std::size(WorldCities::kCatalogue), 24u);
    for (const WorldCities::City &city : WorldCities::kCatalogue)
        EXPECT_TRUE(QTimeZone::isTimeZoneIdAvailable(city.zone)) << city.zone;
}

// The user's zone first, then Tokyo, New York, London, Shanghai in turn, skipping an offset
// already taken on that date.
TEST(WorldCities, DefaultCities)
{
    struct Case {
        const char *zone;
        QDateTime date;
        QStringList cities;
    };
    // Bogota stays at UTC-5 all year. In January New York is also at UTC-5 and is passed over for
    // London; in July New York moves to UTC-4, so it is taken and the list is full before London's
    // turn. The expected lists all hold three cities.
    const Case cases[] = {
        {"Asia/Tokyo", utc(2026, 1, 15), {"Asia/Tokyo", "America/New_York", "Europe/London"}},
        {"Asia/Seoul", utc(2026, 1, 15), {"Asia/Seoul", "America/New_York", "Europe/London"}},
        {"Asia/Shanghai", utc(2026, 1, 15), {"Asia/Shanghai", "Asia/Tokyo", "America/New_York"}},
        {"America/New_York", utc(2026, 1, 15), {"America/New_York", "Asia/Tokyo", "Europe/London"}},
        {"America/New_York", utc(2026, 7, 15), {"America/New_York", "Asia/Tokyo", "Europe/London"}},
        {"America/Bogota", utc(2026, 1, 15), {"America/Bogota", "Asia/Tokyo", "Europe/London"}},
        {"America/Bogota", utc(2026, 7, 15), {"America/Bogota", "Asia/Tokyo", "America/New_York"}},
        {"Europe/London", utc(2026, 1, 15), {"Europe/London", "Asia/Tokyo", "America/New_York"}},
        {"UTC", utc(2026, 1, 15), {"UTC", "Asia/Tokyo", "America/New_York"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WorldCities::defaultCities(zoneOf(c.zone), c.date), c.cities) << c.zone << " " << c.date.toString(Qt::ISODate).toStdString();
}

// Sun from 6:00 to 17:59 in the city's own time.
TEST(WorldCities, DayAndNight)
{
    // The cases sit on both sides of each edge: hour 6 is already day, hour 18 already night. The
    // February moments land on 1 March in Tokyo, so the hour must wrap: 21:00 plus 9 hours is 30,
    // which is 6:00.
    const QTimeZone tokyo = zoneOf("Asia/Tokyo"); // UTC+9
    const std::pair<QDateTime, bool> cases[] = {
        {utc(2026, 3, 1, 8, 59), true},   // 17:59
        {utc(2026, 3, 1, 9, 0), false},   // 18:00
        {utc(2026, 2, 28, 20, 59), false}, // 05:59
        {utc(2026, 2, 28, 21, 0), true},  // 06:00
        {utc(2026, 2, 28, 16, 30), false}, // 01:30, past midnight
    };
    for (const auto &[moment, day] : cases)
        EXPECT_EQ(WorldCities::isDaytime(WorldCities::clockHour(moment, tokyo)), day) << moment.toString(Qt::ISODate).toStdString();
    // A zone nobody knows runs on the system's time.
    EXPECT_EQ(WorldCities::clockZone(QStringLiteral("Mars/Olympus_Mons")), QTimeZone::systemTimeZone());
    // The name is worked out from the text alone, so an unknown zone still gets a readable one.
    EXPECT_EQ(WorldCities::cityName(QStringLiteral("Mars/Olympus_Mons")), QStringLiteral("Olympus Mons"));
}

TEST(WorldCities, ClockTextsFollowTheLocale)
{
    // New York is at UTC-5 in January, so 2:41 UTC on the 16th is still the evening of the 15th
    // there.
    const QTimeZone newYork = zoneOf("America/New_York");
    const QDateTime morning = utc(2026, 1, 15, 14, 41); // 9:41 in New York
    const QDateTime evening = utc(2026, 1, 16, 2, 41);  // 21:41
    {
        LocaleScope scope("en_US");
        EXPECT_EQ(WorldCities::clockTimeText(morning, newYork), QStringLiteral("9:41"));
        EXPECT_EQ(WorldCities::clockDayPeriod(morning, newYork), QStringLiteral("AM"));
        // Morning and evening give the same text in a 12-hour locale; only the separate day period
        // tells them apart.
        EXPECT_EQ(WorldCities::clockTimeText(evening, newYork), QStringLiteral("9:41"));
        EXPECT_EQ(WorldCities::clockDayPeriod(evening, newYork), QStringLiteral("PM"));
    }
    {
        LocaleScope scope("de_DE");
        EXPECT_EQ(WorldCities::clockTimeText(morning, newYork), QStringLiteral("09:41"));
        // A 24-hour locale has an empty day period, and its hour is padded to two digits.
        EXPECT_EQ(WorldCities::clockDayPeriod(morning, newYork), QString());
        EXPECT_EQ(WorldCities::clockTimeText(evening, newYork), QStringLiteral("21:41"));
        EXPECT_EQ(WorldCities::clockDayPeriod(evening, newYork), QString());
    }
}

TEST(TodayFacts, LunarDayNames)
{
    // The prefix changes after 10 and after 20, while 10, 20 and 30 have forms of their own, so
    // the cases stand at those edges. Numbers outside 1 to 30 come back as plain digits.
    const std::pair<int, const char *> cases[] = {{1, "初一"}, {9, "初九"}, {10, "初十"}, {11, "十一"}, {19, "十九"},
                                                  {20, "二十"}, {21, "廿一"}, {29, "廿九"}, {30, "三十"}, {31, "31"},
                                                  {0, "0"}, {-4, "-4"}};
    for (const auto &[day, name] : cases)
        EXPECT_EQ(TodayFacts::lunarDayName(day), QString::fromUtf8(name)) << day;
}

TEST(TodayFacts, EraAndLunarDates)
{
    const QTimeZone tokyo = zoneOf("Asia/Tokyo");
    const QTimeZone shanghai = zoneOf("Asia/Shanghai");
    // Era years count the first year as 1: Reiwa began in 2019, so 2026 is 2026 - 2018 = 8.
    EXPECT_EQ(TodayFacts::japaneseEraDate(utc(2026, 12, 17), tokyo), QString::fromUtf8("令和8年12月17日"));
    // The last day of Heisei; the next day belongs to Reiwa.
    EXPECT_EQ(TodayFacts::japaneseEraDate(utc(2019, 4, 30), tokyo), QString::fromUtf8("平成31年4月30日"));
    // 23:30 UTC is already the next day in Tokyo.
    EXPECT_EQ(TodayFacts::japaneseEraDate(utc(2026, 12, 16, 23, 30), tokyo), QString::fromUtf8("令和8年12月17日"));
    // New Year's Days of 2024 and 2025, and the last day of a long month.
    EXPECT_EQ(TodayFacts::chineseLunarDate(utc(2024, 2, 10), shanghai), QString::fromUtf8("农历正月初一"));
    EXPECT_EQ(TodayFacts::chineseLunarDate(utc(2025, 1, 29), shanghai), QString::fromUtf8("农历正月初一"));
    // Fourteen days after the New Year's Day above, hence the fifteenth of the same month.
    EXPECT_EQ(TodayFacts::chineseLunarDate(utc(2025, 2, 12), shanghai), QString::fromUtf8("农历正月十五"));
    EXPECT_EQ(TodayFacts::chineseLunarDate(utc(2024, 2, 9), shanghai), QString::fromUtf8("农历腊月三十"));
}

TEST(TodayFacts, ChosenByRegionAndLanguage)
{
    const QTimeZone tokyo = zoneOf("Asia/Tokyo");
    const QDateTime day = utc(2026, 12, 17);
    // The expected texts come from the functions tested above, so this test is only about which
    // facts are chosen and in what order.
    const QString era = TodayFacts::japaneseEraDate(day, tokyo);
    const QString lunar = TodayFacts::chineseLunarDate(day, tokyo);
    const QStringList weekAndDay{QStringLiteral("Week 51"), QStringLiteral("Day 351 of 365")};
    using Code = std::optional<QString>;
    struct Case {
        Code region;
        Code language;
        QStringList facts;
    };
    // Region or language alone is enough to bring in a fact, and letter case doesn't matter. When
    // they point to different facts both are shown, the era first; when neither matches, the week
    // and day stand in.
    const Case cases[] = {
        {QStringLiteral("US"), QStringLiteral("en"), weekAndDay},
        {std::nullopt, std::nullopt, weekAndDay},
        {QStringLiteral("jp"), std::nullopt, {era}},
        {std::nullopt, QStringLiteral("ja"), {era}},
        {std::nullopt, QStringLiteral("ZH"), {lunar}},
        {QStringLiteral("SG"), QStringLiteral("en"), {lunar}},
        {QStringLiteral("HK"), std::nullopt, {lunar}},
        {QStringLiteral("MO"), std::nullopt, {lunar}},
        {QStringLiteral("TW"), QStringLiteral("ja"), {era, lunar}},
        {QStringLiteral("JP"), QStringLiteral("zh"), {era, lunar}},
        {QStringLiteral("KR"), QStringLiteral("ko"), weekAndDay},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TodayFacts::todayFacts(day, c.region, c.language, tokyo), c.facts)
            << c.region.value_or("-").toStdString() << " " << c.language.value_or("-").toStdString();
    // The last day of a leap year is day 366 of 366, in the zone's own date.
    EXPECT_EQ(TodayFacts::todayFacts(utc(2024, 12, 31, 10), std::nullopt, std::nullopt, tokyo),
              (QStringList{QStringLiteral("Week 1"), QStringLiteral("Day 366 of 366")}));
    // 16:00 UTC is 1:00 on 1 January 2025 in Tokyo, so the day count starts again. The week is 1
    // on both dates because ISO week 1 of 2025 begins on Monday 30 December 2024.
    EXPECT_EQ(TodayFacts::todayFacts(utc(2024, 12, 31, 16), std::nullopt, std::nullopt, tokyo),
              (QStringList{QStringLiteral("Week 1"), QStringLiteral("Day 1 of 365")}));
    {
        // Taken before the switch, because a default-constructed QLocale copies whatever default
        // is set at that moment.
        QLocale saved;
        setDefaultLocaleWhileIdle(QLocale(QStringLiteral("zh_TW")));
        EXPECT_EQ(TodayFacts::localeRegion(), QStringLiteral("TW"));
        EXPECT_EQ(TodayFacts::localeLanguage(), QStringLiteral("zh"));
        setDefaultLocaleWhileIdle(saved);
    }
}

// A stored city that names no zone the platform knows is never shown as a city with some
// other zone's time; with none known the clock shows the system's own zone.
TEST(WorldCities, ShownCitiesLeaveOutUnknownZones)
{
    // Read at run time, since the fallback depends on the machine running the test.
    const QString system = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    const struct {
        QStringList stored;
        QStringList shown;
    } cases[] = {
        {{"Asia/Tokyo", "America/New_York"}, {"Asia/Tokyo", "America/New_York"}},
        {{"Not/AZone", "Asia/Tokyo", "../../etc"}, {"Asia/Tokyo"}},
        {{"Asia/Tokyo", "Asia/Tokyo"}, {"Asia/Tokyo"}},
        {{"Not/AZone", "../../etc", ""}, {system}},
        {{}, {system}},
    };
    // Known zones keep their stored order and a repeated one is shown once. The system zone
    // appears only when nothing else is left.
    for (const auto &c : cases)
        EXPECT_EQ(WorldCities::shownCities(c.stored), c.shown) << c.stored.join(u',').toStdString();
}
