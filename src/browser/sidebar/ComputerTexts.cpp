/*
 * Turns computer details into display strings, from single figures such as a size or a battery
 * charge up to the whole plain text listing. The functions keep no state and do not read the
 * clock; the current time is passed in. aboutComputerText calls many of the smaller ones and joins
 * their results into lines of label and value. A missing figure comes back as nullopt from several
 * of them, and the listing then drops the line or puts its own words there.
 */
#include "browser/sidebar/ComputerTexts.h"

#include "platform/VolumeSpace.h"

#include <QCoreApplication>
#include <QLocale>

#include <cmath>

namespace ComputerTexts {
namespace {

// n stays at -1, Qt's mark for no plural form, so callers such as durationText choose between "1
// day" and "%1 days" themselves.
QString tr(const char *text, const char *comment = nullptr, int n = -1)
{
    return QCoreApplication::translate("ComputerTexts", text, comment, n);
}

QString dot()
{
    return QStringLiteral(" · ");
}

}

// Gives at most the stated number of units, largest first, and cuts off the rest without rounding:
// 3 hours, 20 minutes and 50 seconds read "3 hours, 20 minutes". An invalid date, or an end not
// after the start, gives nullopt.
std::optional<QString> durationText(const QDateTime &start, const QDateTime &end, int units)
{
    if (!start.isValid() || !end.isValid() || end <= start)
        return std::nullopt;
    qint64 seconds = start.secsTo(end);
    const qint64 days = seconds / 86400;
    seconds %= 86400;
    const qint64 hours = seconds / 3600;
    const qint64 minutes = (seconds % 3600) / 60;
    QStringList parts;
    const auto add = [&](qint64 value, const char *one, const char *many) {
        // Units start at the first that is not 0 and count towards the limit from there.
        if (parts.size() >= units || (parts.isEmpty() && value == 0))
            return;
        // A zero after the first unit uses up a place without being shown. With a limit of 2, 1
        // day, 0 hours and 5 minutes give "1 day", not "1 day, 5 minutes"; the empty placeholders
        // are removed after the last unit.
        if (value == 0) {
            parts << QString();
            return;
        }
        parts << (value == 1 ? tr(one) : tr(many).arg(value));
    };
    add(days, "1 day", "%1 days");
    add(hours, "1 hour", "%1 hours");
    add(minutes, "1 minute", "%1 minutes");
    parts.removeAll(QString());
    // Spans under 60 seconds end here, as no unit reached 1.
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral(", "));
}

// The pattern is used only when the default locale is English or C; other languages get their own
// long form, with their own order of day and month. withTime counts only for those, so a caller
// must pass a pattern that agrees with it.
QString dateText(const QDateTime &date, const QString &englishPattern, bool withTime)
{
    const QLocale locale;
    const QDateTime local = date.toLocalTime();
    if (locale.language() == QLocale::English || locale.language() == QLocale::C)
        return QLocale(QLocale::English).toString(local, englishPattern);
    return withTime ? locale.toString(local, QLocale::LongFormat) : locale.toString(local.date(), QLocale::LongFormat);
}

// The locale's decimal sign without grouping, as "%.1f" writes numbers.
QLocale numberLocale()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

QString oneDecimal(double value)
{
    const QLocale locale = numberLocale();
    QString text = locale.toString(value, 'f', 1);
    const QString zero = locale.decimalPoint() + u'0';
    if (text.endsWith(zero))
        text.chop(zero.size());
    return text;
}

// Uses decimal units, with KB the smallest and TB the largest: 500 bytes read "0.5 KB", and sizes
// past 1000 TB just get a larger number. Negative input counts as 0.
QString decimalSizeText(qint64 bytes)
{
    static const char *const kUnits[] = {QT_TRANSLATE_NOOP("ComputerTexts", "%1 KB"), QT_TRANSLATE_NOOP("ComputerTexts", "%1 MB"),
                                         QT_TRANSLATE_NOOP("ComputerTexts", "%1 GB"), QT_TRANSLATE_NOOP("ComputerTexts", "%1 TB")};
    if (bytes < 0)
        bytes = 0;
    int unit = 0;
    double divisor = 1000;
    // divisor stays at 1000 to the power of unit + 1. For 2,500,000 bytes the loop stops at unit 1
    // with a divisor of 1,000,000, which gives "2.5 MB".
    while (unit < 3 && double(bytes) >= divisor * 1000) {
        ++unit;
        divisor *= 1000;
    }
    double value = double(bytes) / divisor;
    // 999,960 bytes are 1 MB, never "1000 KB".
    if (unit < 3 && std::round(value * 10) / 10 >= 1000) {
        ++unit;
        value = double(bytes) / (divisor * 1000);
    }
    return tr(kUnits[unit], "A size: the number, one space, the unit").arg(oneDecimal(value));
}

// Snaps to the nearest capacity in the list when the size lies within 6 percent of it.
// 251,000,000,000 bytes are about 2 percent off 256 and read "256 GB"; 300,000,000,000 are 17
// percent off their nearest entry, so they fall through to decimalSizeText and read "300 GB".
QString driveSizeText(qint64 bytes)
{
    static const double kCapacities[] = {32, 64, 128, 256, 512, 1000, 2000, 4000, 8000, 16000};
    const double u = double(bytes) / 1e9;
    double best = kCapacities[0];
    double bestDifference = std::abs(u / best - 1);
    for (double c : kCapacities) {
        const double difference = std::abs(u / c - 1);
        if (difference < bestDifference) {
            best = c;
            bestDifference = difference;
        }
    }
    if (bytes > 0 && bestDifference <= 0.06) {
        // The entries from 1000 up are whole multiples of 1000, so the cast loses nothing.
        if (best >= 1000)
            return tr("%1 TB").arg(qint64(best / 1000));
        return tr("%1 GB").arg(qint64(best));
    }
    return decimalSizeText(bytes);
}

// One GB is 2^30 bytes here, unlike in the size functions above: 17,179,869,184 bytes read "16
// GB". From 100 up the decimal is dropped altogether.
QString memoryText(qint64 bytes)
{
    const double g = double(bytes) / double(1LL << 30);
    const QString number = g >= 100 ? numberLocale().toString(g, 'f', 0) : oneDecimal(g);
    return tr("%1 GB").arg(number);
}

QString looksLikeText(int width, int height)
{
    return tr("looks like %1 × %2").arg(width).arg(height);
}

QString hertzText(qint64 hertz)
{
    return tr("%1 Hz").arg(hertz);
}

// The split form needs both counts to be at least 1, and its total is their sum, not
// details.cores. Counts of 8 and 4 without names give "12 cores: 8 Performance, 4 Efficiency"; in
// other cases the plain count is shown.
QString coresText(const ComputerDetails &details)
{
    if (details.performanceCores && details.efficiencyCores && *details.performanceCores >= 1 && *details.efficiencyCores >= 1) {
        const QString big = details.performanceName && !details.performanceName->isEmpty() ? *details.performanceName : tr("Performance");
        const QString little = details.efficiencyName && !details.efficiencyName->isEmpty() ? *details.efficiencyName : tr("Efficiency");
        return tr("%1 cores: %2 %3, %4 %5")
            .arg(*details.performanceCores + *details.efficiencyCores)
            .arg(*details.performanceCores)
            .arg(big)
            .arg(*details.efficiencyCores)
            .arg(little);
    }
    return tr("%1 cores").arg(details.cores);
}

// Drops a zero decimal as oneDecimal does: 27.0 gives 27″ and 13.6 gives 13.6″. The inch mark is
// part of the searched text, which ties the match to the end of the number.
QString inchesText(double inches)
{
    const QLocale locale = numberLocale();
    QString text = locale.toString(inches, 'f', 1) + QStringLiteral("″");
    text.replace(locale.decimalPoint() + QStringLiteral("0″"), QStringLiteral("″"));
    return text;
}

QString displayLine(const ComputerDisplay &display)
{
    QStringList parts{display.name};
    if (display.inches)
        parts << inchesText(*display.inches);
    parts << QStringLiteral("%1 × %2").arg(display.pixels.width()).arg(display.pixels.height());
    if (display.looksLike)
        parts << looksLikeText(display.looksLike->width(), display.looksLike->height());
    if (display.hertz > 0)
        parts << hertzText(display.hertz);
    return parts.join(dot());
}

// Leaves out the name, and gives the pixel size only when there is no looksLike size; displayLine
// shows both sizes.
QString displayDetailText(const ComputerDisplay &display)
{
    QStringList parts;
    if (display.inches)
        parts << inchesText(*display.inches);
    if (display.looksLike)
        parts << looksLikeText(display.looksLike->width(), display.looksLike->height());
    else
        parts << QStringLiteral("%1 × %2").arg(display.pixels.width()).arg(display.pixels.height());
    if (display.hertz > 0)
        parts << hertzText(display.hertz);
    return parts.join(dot());
}

// Charging is tested before plugged in, as a battery reported as both would otherwise read "on
// power". The last % in these texts has no digit after it, so arg leaves it as a literal sign.
QString batteryChargeText(const ComputerBattery &battery)
{
    if (battery.isCharging)
        return tr("%1%, charging").arg(battery.charge);
    if (battery.isPluggedIn)
        return tr("%1%, on power").arg(battery.charge);
    return tr("%1%").arg(battery.charge);
}

std::optional<QString> cyclesText(const ComputerBattery &battery)
{
    if (!battery.cycles)
        return std::nullopt;
    if (battery.ratedCycles && *battery.ratedCycles >= 1)
        return tr("%1 of %2 cycles").arg(*battery.cycles).arg(*battery.ratedCycles);
    return tr("%1 cycles").arg(*battery.cycles);
}

// From 60 minutes on the text is split into hours and minutes, and a zero remainder is left out:
// 135 gives "2 hr 15 min" and 120 gives "2 hr".
QString batteryTimeText(qint64 minutes)
{
    if (minutes >= 60 || minutes <= -60) {
        const qint64 h = minutes / 60;
        const qint64 m = minutes % 60;
        return m != 0 ? tr("%1 hr %2 min").arg(h).arg(m) : tr("%1 hr").arg(h);
    }
    return tr("%1 min").arg(minutes);
}

// The order of the tests matters: minutesToFull is used only while charging, and minutesToEmpty
// only when the battery is neither charging nor plugged in. On power, "not charging" is added just
// below 100 percent.
QString batteryStatusText(const ComputerBattery &battery)
{
    const qint64 p = battery.charge;
    if (battery.isCharging) {
        if (battery.minutesToFull)
            return tr("%1% charged · charging, full in %2").arg(p).arg(batteryTimeText(*battery.minutesToFull));
        return tr("%1% charged · charging").arg(p);
    }
    if (battery.isPluggedIn)
        return p < 100 ? tr("%1% charged · on power, not charging").arg(p) : tr("%1% charged · on power").arg(p);
    if (battery.minutesToEmpty)
        return tr("%1% charged · %2 left").arg(p).arg(batteryTimeText(*battery.minutesToEmpty));
    return tr("%1% charged").arg(p);
}

std::optional<QString> capacityText(const ComputerBattery &battery)
{
    if (battery.fullChargeMAh && battery.designMAh && *battery.fullChargeMAh > 0 && *battery.designMAh > 0)
        return tr("%1 mAh of %2 designed").arg(*battery.fullChargeMAh).arg(*battery.designMAh);
    return std::nullopt;
}

// Tools with a count of 0 are left out of the brackets: a with 12, b with 0 and c with 3 give "15
// (12 a, 3 c)". An empty list gives nullopt.
std::optional<QString> packagesText(const QList<std::pair<QString, qint64>> &packages)
{
    qint64 total = 0;
    QStringList parts;
    for (const auto &[tool, count] : packages) {
        total += count;
        if (count > 0)
            parts << QStringLiteral("%1 %2").arg(count).arg(tool);
    }
    if (total <= 0)
        return std::nullopt;
    return QStringLiteral("%1 (%2)").arg(total).arg(parts.join(QStringLiteral(", ")));
}

QString userAtHost(const ComputerDetails &details, bool hidesNames)
{
    if (hidesNames)
        return tr("you@this-computer", "A stand-in for user@host while names are hidden: keep it lower case, no spaces");
    return details.userName + u'@' + details.hostName;
}

// The check for an empty host name is needed because contains finds an empty string in any text,
// which would turn every hidden model name into "Computer".
QString modelNameText(const ComputerDetails &details, bool hidesNames)
{
    // Without firmware tables the model is named by the host, which hiding names hides too.
    if (hidesNames && !details.hostName.isEmpty() && details.modelName.contains(details.hostName))
        return tr("Computer");
    return details.modelName;
}

QString levelTitle(ComputerLevel level)
{
    switch (level) {
    case ComputerLevel::normal: return tr("Normal");
    case ComputerLevel::fair: return tr("Fair");
    case ComputerLevel::warning: return tr("Warning");
    case ComputerLevel::serious: return tr("Serious");
    case ComputerLevel::critical: return tr("Critical");
    }
    return {};
}

// Any condition other than normal reads as a service recommendation, including one added to the
// enum later.
QString conditionTitle(ComputerBatteryCondition condition)
{
    return condition == ComputerBatteryCondition::normal ? tr("Normal") : tr("Service Recommended");
}

QString stateTitle(ComputerSecurity::State state)
{
    switch (state) {
    case ComputerSecurity::State::on: return tr("On");
    case ComputerSecurity::State::off: return tr("Off");
    case ComputerSecurity::State::custom: return tr("Custom");
    }
    return {};
}

// Rounds to the nearest whole percent: 3 of 8 is 37.5 and gives 38. A total below 1 is taken as 1
// to avoid dividing by zero.
qint64 percent(qint64 used, qint64 total)
{
    return qint64(std::round(double(used) / double(std::max<qint64>(total, 1)) * 100));
}

// Builds the listing in a fixed order, with untranslated labels and, for the most part, translated
// wording in the values. hidesNames masks the heading and the Host line, so a new line that shows
// the user or host name must respect it too.
QString aboutComputerText(const ComputerDetails &details, bool hidesNames, const std::optional<ComputerSecurity> &security,
                     const QDateTime &now)
{
    QStringList lines;
    const QString heading = userAtHost(details, hidesNames);
    lines << heading << QString(heading.size(), u'-');
    // Skips an empty value, so callers can pass an empty text for something unknown and the label
    // does not stand alone.
    const auto line = [&](const char *label, const QString &value) {
        if (!value.isEmpty())
            lines << QLatin1String(label) + QStringLiteral(": ") + value;
    };
    QString os = details.systemName;
    if (!details.build.isEmpty())
        os += QStringLiteral(" (") + details.build + u')';
    if (!details.architecture.isEmpty())
        os += u' ' + details.architecture;
    line("OS", os);
    line("Host", modelNameText(details, hidesNames));
    line("Kernel", details.kernel);
    // Two units at most, so 3 days, 4 hours and 20 minutes read "3 days, 4 hours". A boot time at
    // or after now gives nullopt as well and also reads as less than a minute.
    if (details.bootTime)
        line("Uptime", durationText(*details.bootTime, now, 2).value_or(tr("less than a minute")));
    if (details.setUpDate)
        line("Set up", dateText(*details.setUpDate, QStringLiteral("d MMMM yyyy"), false));
    line("Packages", packagesText(details.packages).value_or(QString()));
    line("Shell", details.shell);
    for (const ComputerDisplay &display : details.displays)
        line("Display", displayLine(display));
    line("CPU", details.chip.isEmpty() ? coresText(details) : QString(details.chip + QStringLiteral(" (") + coresText(details) + u')'));
    if (details.gpuCores)
        line("GPU", tr("%1-core GPU").arg(*details.gpuCores));
    if (details.memoryUsed)
        line("Memory", memoryText(*details.memoryUsed) + QStringLiteral(" / ") + memoryText(details.memory) + QStringLiteral(" (")
                           + QString::number(percent(*details.memoryUsed, details.memory)) + QStringLiteral("%)"));
    else
        line("Memory", memoryText(details.memory));
    // An unknown swap figure leaves the line out, while a known 0 says that none is in use.
    if (details.swapUsed)
        line("Swap", *details.swapUsed < 1 ? tr("none in use") : memoryText(*details.swapUsed));
    // Used space is total less free: 500 GB with 200 GB free starts "300 GB / 500 GB". The
    // percentage comes from VolumeSpace, not from percent above.
    if (details.diskTotal && details.diskFree) {
        const qint64 used = *details.diskTotal - *details.diskFree;
        line("Disk (/)", decimalSizeText(used) + QStringLiteral(" / ") + decimalSizeText(*details.diskTotal) + QStringLiteral(" (")
                             + QString::number(VolumeSpace{*details.diskTotal, *details.diskFree}.usedPercent())
                             + QStringLiteral("%)"));
    }
    if (details.memoryPressure)
        line("Memory pressure", levelTitle(*details.memoryPressure));
    if (details.thermalState)
        line("Thermal state", levelTitle(*details.thermalState));
    if (details.battery) {
        const ComputerBattery &battery = *details.battery;
        QStringList parts{batteryChargeText(battery)};
        if (battery.maximumCapacity)
            parts << tr("maximum capacity %1%").arg(*battery.maximumCapacity);
        if (const auto cycles = cyclesText(battery))
            parts << *cycles;
        line("Battery", parts.join(dot()));
        // The health line depends on a known condition alone; the two capacities are added only
        // when both are present.
        if (battery.condition) {
            const QString title = conditionTitle(*battery.condition);
            line("Battery health", battery.fullChargeMAh && battery.designMAh
                                       ? tr("%1 (%2 / %3 mAh)").arg(title).arg(*battery.fullChargeMAh).arg(*battery.designMAh)
                                       : title);
        }
    }
    if (details.adapterWatts)
        line("Power", tr("%1 W adapter").arg(*details.adapterWatts));
    // A state that is not known gets no entry. With only disk encryption known and on, the line
    // reads "Security: disk encryption on"; with no state known the joined text is empty and line
    // drops it.
    if (security) {
        QStringList entries;
        const std::pair<const char *, std::optional<ComputerSecurity::State>> states[] = {
            {"disk encryption", security->fileVault}, {"firewall", security->firewall},
            {"integrity protection", security->integrityProtection}, {"app checks", security->gatekeeper}};
        for (const auto &[label, state] : states)
            if (state)
                entries << QLatin1String(label) + u' ' + stateTitle(*state).toLower();
        line("Security", entries.join(QStringLiteral(", ")));
    }
    line("Locale", details.locale);
    return lines.join(u'\n') + u'\n';
}

}
