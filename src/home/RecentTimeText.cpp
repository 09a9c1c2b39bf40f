#include "home/RecentTimeText.h"

#include <QCoreApplication>

namespace RecentTimeText {

QString text(const QDateTime &used, const QDateTime &now, const QLocale &locale)
{
    const QDate day = used.toLocalTime().date();
    const QDate today = now.toLocalTime().date();
    if (day == today) {
        // The shortened time: some locales' short format still holds the seconds.
        QString format = locale.timeFormat(QLocale::ShortFormat);
        format.remove(QLatin1String(":ss"));
        return QCoreApplication::translate("RecentTimeText", "Today, %1", "A recent file's time of use; the value is the time")
            .arg(locale.toString(used.toLocalTime().time(), format));
    }
    if (day == today.addDays(-1))
        return QCoreApplication::translate("RecentTimeText", "Yesterday");
    // The locale's own order of day and month, read from its short date pattern.
    const QString pattern = locale.dateFormat(QLocale::ShortFormat);
    const bool dayFirst = pattern.indexOf(u'd') < pattern.indexOf(u'M');
    const QString dayText = locale.toString(day, QStringLiteral("d"));
    const QString monthText = locale.toString(day, QStringLiteral("MMM"));
    if (!dayFirst)
        return monthText + u' ' + dayText;
    // Locales that write the day with a full stop keep it ("3. März").
    const bool dotted = pattern.contains(QLatin1String("d."));
    return dayText + (dotted ? QStringLiteral(". ") : QStringLiteral(" ")) + monthText;
}

}
