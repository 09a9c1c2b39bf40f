#include "platform/LocaleDates.h"

#include "platform/LocaleWords.h"

#include <QHash>
#include <QLocale>

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <memory>

namespace {

// The computer's locale for dates: the system locale writes its own dates by LC_TIME but is
// named by LC_MESSAGES, so the name is read the way the C library reads it.
QString systemTimeLocale()
{
    static const QString name = [] {
        for (const char *variable : {"LC_ALL", "LC_TIME", "LANG"})
            if (const QByteArray value = qgetenv(variable); !value.isEmpty())
                return QLocale(QString::fromLocal8Bit(value)).name();
        return QLocale::system().name();
    }();
    return name;
}

QString timeLocale()
{
    const QLocale current;
    return current == QLocale::system() ? systemTimeLocale() : current.name();
}

icu::Locale icuLocale()
{
    // Qt's "C" (a machine set to C.UTF-8) would be ICU's root locale, which has no plural
    // rules: "1 seconds ago". Its texts are English, so English rules apply.
    const QString name = timeLocale();
    if (QLocale(name).language() == QLocale::C)
        return icu::Locale::getUS();
    return icu::Locale(name.toUtf8().constData());
}

// "3 days ago" is words: in the program's language, as its other words are.
icu::Locale wordsLocale()
{
    return icu::Locale(LocaleWords::locales().constFirst().toUtf8().constData());
}

QString fromUnicode(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

icu::UnicodeString toUnicode(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
}

// Formatters are dear to make; each thread keeps its own per locale and skeleton.
struct SkeletonFormats {
    QString locale;
    QHash<QString, std::shared_ptr<icu::SimpleDateFormat>> formats;
};
thread_local SkeletonFormats skeletonFormats;

std::shared_ptr<icu::SimpleDateFormat> formatFor(const QString &skeleton)
{
    const QString locale = timeLocale();
    if (skeletonFormats.locale != locale) {
        skeletonFormats.locale = locale;
        skeletonFormats.formats.clear();
    }
    if (const auto known = skeletonFormats.formats.constFind(skeleton); known != skeletonFormats.formats.cend())
        return *known;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale where = icuLocale();
    std::unique_ptr<icu::DateTimePatternGenerator> generator(icu::DateTimePatternGenerator::createInstance(where, status));
    std::shared_ptr<icu::SimpleDateFormat> format;
    if (U_SUCCESS(status)) {
        const icu::UnicodeString pattern = generator->getBestPattern(toUnicode(skeleton), status);
        if (U_SUCCESS(status)) {
            format = std::make_shared<icu::SimpleDateFormat>(pattern, where, status);
            if (U_FAILURE(status))
                format.reset();
            else
                format->setTimeZone(*icu::TimeZone::getGMT());
        }
    }
    skeletonFormats.formats.insert(skeleton, format);
    return format;
}

}

namespace LocaleDates {

QString fromSkeleton(const QDate &date, const QString &skeleton)
{
    const std::shared_ptr<icu::SimpleDateFormat> format = formatFor(skeleton);
    if (!format)
        return QLocale().toString(date, QLocale::ShortFormat);
    // Noon in UTC is that day in the formatter's own zone.
    const UDate moment = UDate(QDateTime(date, QTime(12, 0), Qt::UTC).toMSecsSinceEpoch());
    icu::UnicodeString text;
    format->format(moment, text);
    return fromUnicode(text);
}

QString relative(const QDateTime &date, const QDateTime &now)
{
    const QDateTime from = now.toLocalTime(), to = date.toLocalTime();
    const bool past = to < from;
    const QDateTime early = past ? to : from, late = past ? from : to;
    // Whole calendar units from the earlier moment to the later, largest first.
    int years = 0, months = 0;
    while (early.addYears(years + 1) <= late)
        ++years;
    while (early.addYears(years).addMonths(months + 1) <= late)
        ++months;
    const QDateTime afterMonths = early.addYears(years).addMonths(months);
    qint64 days = 0;
    while (afterMonths.addDays(days + 1) <= late)
        ++days;
    const qint64 seconds = afterMonths.addDays(days).secsTo(late);
    struct Step {
        qint64 amount;
        URelativeDateTimeUnit unit;
    };
    const Step steps[] = {
        {years, UDAT_REL_UNIT_YEAR},          {months, UDAT_REL_UNIT_MONTH},
        {days / 7, UDAT_REL_UNIT_WEEK},       {days, UDAT_REL_UNIT_DAY},
        {seconds / 3600, UDAT_REL_UNIT_HOUR}, {seconds / 60, UDAT_REL_UNIT_MINUTE},
        {seconds, UDAT_REL_UNIT_SECOND},
    };
    Step chosen{0, UDAT_REL_UNIT_SECOND};
    for (const Step &step : steps) {
        if (step.amount != 0) {
            chosen = step;
            break;
        }
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::RelativeDateTimeFormatter formatter(wordsLocale(), status);
    if (U_FAILURE(status))
        return {};
    icu::UnicodeString text;
    formatter.format(double(past ? -chosen.amount : chosen.amount), chosen.unit, text, status);
    if (U_FAILURE(status))
        return {};
    return fromUnicode(text);
}

}
