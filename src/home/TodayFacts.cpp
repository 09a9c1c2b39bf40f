/*
 * Builds the short date lines by formatting one instant in one time zone with ICU calendars.
 * todayFacts() picks the lines: it compares upper-cased region and lower-cased language codes,
 * calls the era and lunar builders for those that match, and falls back to Qt's week and day
 * numbers when neither does. Both builders go through formatted(), which takes the calendar from
 * the keyword in the locale string. Nothing is kept between calls except a constant list of region
 * codes.
 */
#include "home/TodayFacts.h"

#include <QCoreApplication>
#include <QLocale>

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <memory>

namespace {

QString fromUnicode(const icu::UnicodeString &text)
{
    // ICU and Qt both hold UTF-16, so the units are copied as they are; the explicit length means
    // no terminator is needed.
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

icu::UnicodeString toUnicode(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
}

// The caller owns the returned zone. Both callers hand it straight to an ICU function that adopts
// it, so it must not be deleted as well.
icu::TimeZone *icuZone(const QTimeZone &zone)
{
    return icu::TimeZone::createTimeZone(toUnicode(QString::fromUtf8(zone.id())));
}

// `pattern` of `date` in `locale` (with its calendar keyword), in `zone`; empty on failure.
QString formatted(const QDateTime &date, const char *locale, const QString &pattern, const QTimeZone &zone)
{
    // ICU calls do nothing when handed a failed status, so it has to start as U_ZERO_ERROR.
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale where(locale);
    icu::SimpleDateFormat format(toUnicode(pattern), where, status);
    if (U_FAILURE(status))
        return {};
    format.adoptTimeZone(icuZone(zone));
    icu::UnicodeString text;
    format.format(UDate(date.toMSecsSinceEpoch()), text);
    return fromUnicode(text);
}

const char16_t *const kDigits[] = {u"一", u"二", u"三", u"四", u"五", u"六", u"七", u"八", u"九", u"十"};

// `n` must be 1 to 10, as nothing is checked here; lunarDayName() subtracts 10 or 20 first to stay
// in that range.
QString digit(int n)
{
    return QString::fromUtf16(kDigits[n - 1]);
}

} // namespace

namespace TodayFacts {

QString lunarDayName(int day)
{
    // The tenth belongs to this group: 10 gives 初十, while 20 and 30 have whole names of their own
    // below.
    if (day >= 1 && day <= 10)
        return QStringLiteral("初") + digit(day);
    if (day >= 11 && day <= 19)
        return QStringLiteral("十") + digit(day - 10);
    if (day == 20)
        return QStringLiteral("二十");
    // Day 25 becomes 廿 + digit(5), that is 廿五.
    if (day >= 21 && day <= 29)
        return QStringLiteral("廿") + digit(day - 20);
    if (day == 30)
        return QStringLiteral("三十");
    return QString::number(day);
}

QString japaneseEraDate(const QDateTime &date, const QTimeZone &zone)
{
    // `y` counts years within the era because the locale's keyword selects the Japanese calendar.
    // 年, 月 and 日 are no pattern letters and need no quotes.
    return formatted(date, "ja_JP@calendar=japanese", QStringLiteral("GGGGy年M月d日"), zone);
}

QString chineseLunarDate(const QDateTime &date, const QTimeZone &zone)
{
    const char *locale = "zh_CN@calendar=chinese";
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(icuZone(zone), icu::Locale(locale), status));
    if (U_FAILURE(status))
        return {};
    calendar->setTime(UDate(date.toMSecsSinceEpoch()), status);
    // The day is read as a number from the calendar, since its name comes from lunarDayName() and
    // not from ICU's patterns. One check after both calls is enough: a failed setTime() carries
    // through get().
    const int day = calendar->get(UCAL_DATE, status);
    if (U_FAILURE(status))
        return {};
    return QStringLiteral("农历") + formatted(date, locale, QStringLiteral("MMM"), zone) + lunarDayName(day);
}

QStringList todayFacts(const QDateTime &date, const std::optional<QString> &region, const std::optional<QString> &language,
                       const QTimeZone &zone)
{
    // A missing code becomes an empty string, which equals none of the codes tested below.
    const QString where = region ? region->toUpper() : QString();
    const QString tongue = language ? language->toLower() : QString();
    QStringList facts;
    // The two tests are independent: region JP with language zh yields the era date and then the
    // lunar date.
    if (where == QLatin1String("JP") || tongue == QLatin1String("ja"))
        facts << japaneseEraDate(date, zone);
    static const QStringList chinese{QStringLiteral("CN"), QStringLiteral("TW"), QStringLiteral("HK"), QStringLiteral("MO"),
                                     QStringLiteral("SG")};
    if ((region && chinese.contains(where)) || tongue == QLatin1String("zh"))
        facts << chineseLunarDate(date, zone);
    if (!facts.isEmpty())
        return facts;
    const QDate day = date.toTimeZone(zone).date();
    // The ISO week can belong to the neighbouring year: 1 January 2027 is a Friday, so it gives
    // week 53 beside day 1 of 365.
    const int week = day.weekNumber();
    // An invalid date still gives a complete line, day 1 of 365.
    const int ordinal = day.isValid() ? day.dayOfYear() : 1;
    const int length = day.isValid() ? day.daysInYear() : 365;
    return {QCoreApplication::translate("TodayFacts", "Week %1").arg(week),
            QCoreApplication::translate("TodayFacts", "Day %1 of %2").arg(ordinal).arg(length)};
}

std::optional<QString> localeRegion()
{
    const QLocale locale;
    if (locale.territory() == QLocale::AnyTerritory)
        return std::nullopt;
    return QLocale::territoryToCode(locale.territory());
}

std::optional<QString> localeLanguage()
{
    // The C locale names no real language, so it counts as none.
    const QLocale locale;
    if (locale.language() == QLocale::AnyLanguage || locale.language() == QLocale::C)
        return std::nullopt;
    return QLocale::languageToCode(locale.language());
}

}
