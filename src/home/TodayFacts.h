#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <optional>

// The lines under the Today widget's date, chosen by the user's region and language: the
// Japanese era date, the Chinese lunar date, or else the ISO week and the day of the year.
// Calendars from ICU. Pure; any thread.
namespace TodayFacts {

// "初一" … "初十", "十一" … "十九", "二十", "廿一" … "廿九", "三十"; other numbers in digits.
QString lunarDayName(int day);
// "令和8年12月17日": the Japanese calendar in ja_JP, in `zone`.
QString japaneseEraDate(const QDateTime &date, const QTimeZone &zone = QTimeZone::systemTimeZone());
// "农历" + the lunar month's name + lunarDayName(), the Chinese calendar in zh_CN, in `zone`.
QString chineseLunarDate(const QDateTime &date, const QTimeZone &zone = QTimeZone::systemTimeZone());
// Era date for JP or ja, lunar date for CN, TW, HK, MO, SG or zh (both when both fit, era
// first); otherwise "Week N" and "Day N of M". Codes in any case.
QStringList todayFacts(const QDateTime &date, const std::optional<QString> &region,
                       const std::optional<QString> &language, const QTimeZone &zone = QTimeZone::systemTimeZone());
// The current locale's region and language codes ("JP", "ja"), none where it has none.
std::optional<QString> localeRegion();
std::optional<QString> localeLanguage();

}
