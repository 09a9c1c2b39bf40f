#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// Dates written the way the user's language writes them, from ICU (which Qt itself links):
// a date from a set of fields in the locale's order, and the distance to a moment in words.
// Safe on any thread.
namespace LocaleDates {

// The date from a skeleton of ICU date fields in the current locale's order and forms:
// "dMMM" gives "Mar 3" in US English and "3 Mar" in British English; "dMMMy" adds the year.
QString fromSkeleton(const QDate &date, const QString &skeleton);

// How far `date` lies from `now`, by its largest calendar unit (years, months, weeks, days,
// hours, minutes, seconds), in full words, with the named forms where the language has them:
// "last month", "yesterday", "3 months ago", "in 2 weeks". Words, so in the program's
// language (LocaleWords), not the formats' LC_TIME.
QString relative(const QDateTime &date, const QDateTime &now);

}
