#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTimeZone>

// The World Clock's cities: the 24 zones of its Cities menu with the names shown for them,
// the name of any zone id, and the cities a new World Clock starts with. Pure; any thread.
namespace WorldCities {

struct City {
    const char *zone;
    const char *name; // English; shown through the translation
};
inline constexpr City kCatalogue[] = {
    {"Pacific/Honolulu", "Honolulu"},        {"America/Los_Angeles", "Los Angeles"},
    {"America/Denver", "Denver"},            {"America/Chicago", "Chicago"},
    {"America/New_York", "New York"},        {"America/Toronto", "Toronto"},
    {"America/Mexico_City", "Mexico City"},  {"America/Sao_Paulo", "São Paulo"},
    {"Europe/London", "London"},             {"Europe/Paris", "Paris"},
    {"Europe/Berlin", "Berlin"},             {"Europe/Madrid", "Madrid"},
    {"Europe/Istanbul", "Istanbul"},         {"Africa/Cairo", "Cairo"},
    {"Africa/Lagos", "Lagos"},               {"Asia/Dubai", "Dubai"},
    {"Asia/Kolkata", "Kolkata"},             {"Asia/Bangkok", "Bangkok"},
    {"Asia/Singapore", "Singapore"},         {"Asia/Shanghai", "Shanghai"},
    {"Asia/Hong_Kong", "Hong Kong"},         {"Asia/Seoul", "Seoul"},
    {"Asia/Tokyo", "Tokyo"},                 {"Australia/Sydney", "Sydney"},
};
// Tried in this order for the second and third city of a new World Clock.
inline constexpr const char *kCandidates[] = {"Asia/Tokyo", "America/New_York", "Europe/London", "Asia/Shanghai"};

// The catalogue's name for a catalogue zone; otherwise the last "/" piece of the id with
// "_" as spaces ("America/Argentina/Buenos_Aires" is "Buenos Aires").
QString cityName(const QString &zone);
// The user's zone first, then candidates whose offset from GMT at `date` is not taken yet,
// up to three in all.
QStringList defaultCities(const QTimeZone &zone, const QDateTime &date);

// The cities a World Clock shows: those the platform knows a zone for, in order; the
// system's own zone when it knows none (a made-up or damaged id is never shown as a city).
QStringList shownCities(const QStringList &cities);
// The zone a row of the World Clock uses: `zone`, or the system's when no zone has that id.
QTimeZone clockZone(const QString &zone);
// The hour (0 to 23) of `now` in `zone`; from 6 to 17 is day (the sun), else night (the moon).
int clockHour(const QDateTime &now, const QTimeZone &zone);
inline bool isDaytime(int hour) { return hour >= 6 && hour <= 17; }
// Hour and minute in the current locale's form, its AM/PM left out: "9:41", "21:41".
QString clockTimeText(const QDateTime &now, const QTimeZone &zone);
// "AM" or "PM" where the locale's hours run on a 12-hour clock; empty otherwise.
QString clockDayPeriod(const QDateTime &now, const QTimeZone &zone);

}
