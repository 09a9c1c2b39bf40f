/*
 * Chooses and names the zones of a world clock and writes their times in the current locale's
 * form. Zone ids travel as strings: shownCities() drops those the platform does not know,
 * cityName() names them, and clockZone() turns one into a zone. For the time, clockPattern() asks
 * ICU for the locale's pattern and clockFormatted() applies it in the zone. The time and its AM/PM
 * mark come from separate calls, so a caller can set them apart. The only state is a pattern cache
 * held per thread.
 */
#include "home/WorldCities.h"

#include <QCoreApplication>
#include <QHash>
#include <QLocale>

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <memory>

namespace {

QString clockFromUnicode(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

icu::UnicodeString clockToUnicode(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
}

// Built anew at each call from the default QLocale, so a changed locale takes effect at once.
icu::Locale clockLocale()
{
    return icu::Locale(QLocale().name().toUtf8().constData());
}

// The locale's best pattern for an ICU skeleton ("j" is its preferred hour). Generators
// are dear to make: each thread keeps the answers for the locale last asked about.
QString clockPattern(const QString &skeleton)
{
    // Being thread_local, the cache needs no lock. It holds one locale's patterns and is emptied
    // when the name differs.
    thread_local QString cachedLocale;
    thread_local QHash<QString, QString> cached;
    const QString locale = QLocale().name();
    if (locale != cachedLocale) {
        cachedLocale = locale;
        cached.clear();
    }
    if (const auto known = cached.constFind(skeleton); known != cached.cend())
        return *known;
    // A failure gives an empty pattern, which is cached too: this thread does not try that
    // skeleton again until the locale changes.
    const QString pattern = [&skeleton]() -> QString {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(clockLocale(), status));
    if (U_FAILURE(status))
        return {};
    const icu::UnicodeString pattern = generator->getBestPattern(clockToUnicode(skeleton), status);
    return U_FAILURE(status) ? QString() : clockFromUnicode(pattern);
    }();
    cached.insert(skeleton, pattern);
    return pattern;
}

QString clockFormatted(const QDateTime &now, const QString &pattern, const QTimeZone &zone)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat format(clockToUnicode(pattern), clockLocale(), status);
    if (U_FAILURE(status))
        return {};
    // The format takes ownership of the new zone.
    format.adoptTimeZone(icu::TimeZone::createTimeZone(clockToUnicode(QString::fromUtf8(zone.id()))));
    icu::UnicodeString text;
    format.format(UDate(now.toMSecsSinceEpoch()), text);
    return clockFromUnicode(text);
}

// A pattern without its day-period field ("h:mm a" gives "h:mm"); quoted text is kept.
QString clockWithoutDayPeriod(const QString &pattern)
{
    QString result;
    bool quoted = false;
    for (const QChar c : pattern) {
        // A doubled apostrophe, ICU's way to write one, flips the flag twice and leaves the state
        // as it was. The quote marks themselves are copied, so the pattern stays valid.
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && (c == QLatin1Char('a') || c == QLatin1Char('b') || c == QLatin1Char('B')))
            continue;
        result += c;
    }
    // Removes the space left where the field stood, at either end: "a h:mm" also becomes "h:mm".
    return result.trimmed();
}

} // namespace

namespace WorldCities {

QString cityName(const QString &zone)
{
    // The catalogue comes first because its names are translated and can differ from the id:
    // "America/Sao_Paulo" is shown as "São Paulo".
    for (const City &city : kCatalogue) {
        if (zone == QLatin1String(city.zone))
            return QCoreApplication::translate("WorldCities", city.name);
    }
    const QStringList pieces = zone.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // An empty id, or one of slashes only, has no pieces and is returned as it came.
    QString name = pieces.isEmpty() ? zone : pieces.last();
    return name.replace(QLatin1Char('_'), QLatin1Char(' '));
}

QStringList defaultCities(const QTimeZone &zone, const QDateTime &date)
{
    QStringList cities{QString::fromUtf8(zone.id())};
    // Offsets in seconds, parallel to `cities`. For Asia/Seoul the list starts with 32400, so
    // Asia/Tokyo is skipped as the same time and New York and London follow.
    QList<int> taken{zone.offsetFromUtc(date)};
    for (const char *candidate : kCandidates) {
        if (cities.size() > 2)
            break;
        const QByteArray id(candidate);
        if (!QTimeZone::isTimeZoneIdAvailable(id))
            continue;
        // Taken at `date`, so summer time counts: two zones may share an offset in one season and
        // not in another.
        const int offset = QTimeZone(id).offsetFromUtc(date);
        if (taken.contains(offset))
            continue;
        cities << QString::fromLatin1(id);
        taken << offset;
    }
    return cities;
}

QStringList shownCities(const QStringList &cities)
{
    QStringList shown;
    // Repeated ids are shown once, at their first place.
    for (const QString &city : cities)
        if (QTimeZone::isTimeZoneIdAvailable(city.toUtf8()) && !shown.contains(city))
            shown << city;
    if (shown.isEmpty())
        shown << QString::fromUtf8(QTimeZone::systemTimeZoneId());
    return shown;
}

QTimeZone clockZone(const QString &zone)
{
    const QByteArray id = zone.toUtf8();
    // QTimeZone made from an unknown id is invalid and could not convert a time, hence the test
    // first.
    if (QTimeZone::isTimeZoneIdAvailable(id))
        return QTimeZone(id);
    return QTimeZone::systemTimeZone();
}

int clockHour(const QDateTime &now, const QTimeZone &zone)
{
    return now.toTimeZone(zone).time().hour();
}

QString clockTimeText(const QDateTime &now, const QTimeZone &zone)
{
    // "jmm" asks for the preferred hour with two-digit minutes: "h:mm a" in US English, from which
    // the day period is then removed.
    QString pattern = clockWithoutDayPeriod(clockPattern(QStringLiteral("jmm")));
    // Reached when ICU gave no pattern; the 24-hour form reads correctly without a mark, and
    // clockDayPeriod() is then empty too.
    if (pattern.isEmpty())
        pattern = QStringLiteral("H:mm");
    return clockFormatted(now, pattern, zone);
}

QString clockDayPeriod(const QDateTime &now, const QTimeZone &zone)
{
    // The pattern for the hour alone shows which clock the locale uses: "h a" has the field, "HH"
    // has not.
    QString pattern = clockPattern(QStringLiteral("j"));
    // Quoted text is no field.
    bool quoted = false;
    bool hasPeriod = false;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('a'))
            hasPeriod = true;
    }
    // Formatted in `zone`, so the mark belongs to the city's hour and not the user's.
    return hasPeriod ? clockFormatted(now, QStringLiteral("a"), zone) : QString();
}

}
