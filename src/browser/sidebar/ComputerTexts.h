#pragma once

#include "platform/ComputerDetails.h"

#include <QDateTime>
#include <QString>

#include <optional>

// About This Computer's texts: sizes in decimal units, memory in gigabytes, durations,
// dates, cores, displays, battery lines, and the whole snapshot as the Copy as Text listing.
namespace ComputerTexts {

// "5 days, 3 hours": at most `units` of days, hours and minutes; none when the end is not
// later than the start or every unit is 0.
std::optional<QString> durationText(const QDateTime &start, const QDateTime &end, int units = 2);
// The English pattern in an English locale, else the locale's own long date (or date and time).
QString dateText(const QDateTime &date, const QString &englishPattern, bool withTime);
QString oneDecimal(double value);
// "494.4 GB": the number and its unit split by one space; a number that rounds to 1000
// carries to the next unit.
QString decimalSizeText(qint64 bytes);
// The size a drive is sold as when it is within 6 % of one ("512 GB", "1 TB").
QString driveSizeText(qint64 bytes);
QString memoryText(qint64 bytes);
QString looksLikeText(int width, int height);
QString hertzText(qint64 hertz);
QString coresText(const ComputerDetails &details);
QString inchesText(double inches);
QString displayLine(const ComputerDisplay &display);
QString displayDetailText(const ComputerDisplay &display);
QString batteryChargeText(const ComputerBattery &battery);
std::optional<QString> cyclesText(const ComputerBattery &battery);
QString batteryTimeText(qint64 minutes);
QString batteryStatusText(const ComputerBattery &battery);
std::optional<QString> capacityText(const ComputerBattery &battery);
std::optional<QString> packagesText(const QList<std::pair<QString, qint64>> &packages);
QString userAtHost(const ComputerDetails &details, bool hidesNames);
// The model's name, or "Computer" while names are hidden and the name is the host's.
QString modelNameText(const ComputerDetails &details, bool hidesNames);
QString levelTitle(ComputerLevel level);
QString conditionTitle(ComputerBatteryCondition condition);
QString stateTitle(ComputerSecurity::State state);
// used ÷ max(total, 1) × 100, rounded half away from zero.
qint64 percent(qint64 used, qint64 total);
// The Copy as Text listing, ending in a line feed.
QString aboutComputerText(const ComputerDetails &details, bool hidesNames, const std::optional<ComputerSecurity> &security,
                     const QDateTime &now);

}
