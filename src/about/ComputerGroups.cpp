/*
 * Turns a snapshot of the computer's facts into groups of stats, bars and rows, laid out in two
 * columns, and into the summary line and pills for the top of the page. build() calls one builder
 * per group and decides the columns by whether there is a battery; oneColumn() then joins them for
 * a narrow page. The functions keep no state and read only their arguments, so a newer snapshot is
 * shown by building again. Security facts come apart from the rest and may still be absent, which
 * the disk and security groups each handle in their own way.
 */
#include "about/ComputerGroups.h"

#include "browser/sidebar/ComputerTexts.h"
#include "platform/VolumeSpace.h"

#include <QCoreApplication>
#include <QLocale>

#include <cmath>

namespace ComputerGroups {
namespace {

QString tr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("ComputerGroups", text, comment);
}

// "312 GB" → ("312", " GB").
std::pair<QString, QString> splitSize(const QString &text)
{
    // Text without a space is taken whole as the number, with an empty unit. Otherwise the unit
    // keeps its leading space, so number and unit read correctly when set side by side.
    const qsizetype space = text.indexOf(u' ');
    if (space < 0)
        return {text, {}};
    return {text.left(space), u' ' + text.section(u' ', -1)};
}

// The battery must be present: it is dereferenced without a test, and build() calls this only when
// there is one.
ComputerGroup battery(const ComputerDetails &details)
{
    const ComputerBattery &b = *details.battery;
    ComputerGroup group;
    group.kind = ComputerGroup::Kind::battery;
    group.icon = QStringLiteral("battery.75percent");
    group.title = tr("Battery health");
    // Only the normal condition counts as good; any other one asks for attention. An unknown
    // condition leaves the stat out rather than guessing at a status.
    if (b.condition)
        group.stats << ComputerStat{tr("Condition"), ComputerTexts::conditionTitle(*b.condition), {},
                               *b.condition == ComputerBatteryCondition::normal ? ComputerStatus::good : ComputerStatus::attention};
    if (b.maximumCapacity)
        group.stats << ComputerStat{tr("Maximum capacity"), QString::number(*b.maximumCapacity), QStringLiteral("%"), {}};
    if (b.cycles) {
        const QLocale locale;
        // Reads "312 of 1,000" in an English locale when the rated count is known, and just "312"
        // when it is not.
        group.stats << ComputerStat{tr("Cycles"), locale.toString(*b.cycles),
                               b.ratedCycles ? tr(" of %1").arg(locale.toString(*b.ratedCycles)) : QString(), {}};
    }
    // The charge is a percentage and the bar wants a fraction, so 80 becomes 0.8. This is the
    // present charge, not the maximum capacity in the stat above.
    group.bar = ComputerBar{double(b.charge) / 100, ComputerTexts::batteryStatusText(b), {}};
    if (const auto capacity = ComputerTexts::capacityText(b))
        group.rows << ComputerRow{tr("Full charge"), *capacity, {}};
    if (b.temperature)
        group.rows << ComputerRow{tr("Temperature"), QString::asprintf("%.0f °C", *b.temperature), {}};
    if (b.isPluggedIn)
        group.rows << ComputerRow{tr("Power"), details.adapterWatts ? tr("%1 W adapter").arg(*details.adapterWatts) : tr("Plugged in"), {}};
    else
        group.rows << ComputerRow{tr("Power"), tr("On battery"), {}};
    // There are three cases: a known state is written as On or Off, and an unknown one gives no
    // row, so Off is not claimed without a reading.
    if (details.lowPowerMode)
        group.rows << ComputerRow{tr("Power saver"), *details.lowPowerMode ? tr("On") : tr("Off"), {}};
    // An absent condition does not equal serviceRecommended, so it gets the general note. The note
    // is therefore set for every battery.
    group.note = b.condition == ComputerBatteryCondition::serviceRecommended
        ? tr("The battery's driver reports a fault: the battery may need a service.")
        : tr("Maximum capacity is how much charge it holds next to when it was new, as the battery's driver reports it.");
    group.help = tr("Read from the battery's driver. The bar is its charge.");
    return group;
}

ComputerGroup memory(const ComputerDetails &details)
{
    ComputerGroup group;
    group.kind = ComputerGroup::Kind::memory;
    group.icon = QStringLiteral("memorychip");
    group.title = tr("Memory");
    // Without a reading of the memory in use, the total stands alone as the stat and there is no
    // bar.
    if (!details.memoryUsed) {
        group.stats << ComputerStat{tr("Memory"), ComputerTexts::memoryText(details.memory), {}, {}};
    } else {
        const QString used = ComputerTexts::memoryText(*details.memoryUsed);
        group.stats << ComputerStat{QCoreApplication::translate("ComputerGroups", "In use", "Memory in use"), used.section(u' ', 0, 0),
                               tr(" of %1").arg(ComputerTexts::memoryText(details.memory)), {}};
    }
    if (details.memoryPressure)
        group.stats << ComputerStat{tr("Pressure"), ComputerTexts::levelTitle(*details.memoryPressure), {}, statusOf(*details.memoryPressure)};
    if (details.memoryUsed) {
        // The divisor is at least 1, so a total of zero does not divide by zero. With 6 GB of 16
        // GB in use the fraction is 0.375 and the caption rounds 37.5 up to 38%. The free amount
        // is held at zero or more, should the use read higher than the total.
        const double fraction = double(*details.memoryUsed) / double(std::max<qint64>(details.memory, 1));
        group.bar = ComputerBar{fraction,
                           tr("%1% in use · %2 free")
                               .arg(std::llround(fraction * 100))
                               .arg(ComputerTexts::memoryText(std::max<qint64>(0, details.memory - *details.memoryUsed))),
                           {}};
    }
    // The split of the memory comes as a whole or not at all; only the compressed part may be
    // missing on its own.
    if (details.memoryUse) {
        group.rows << ComputerRow{tr("App memory"), ComputerTexts::memoryText(details.memoryUse->app), {}};
        //: Memory the kernel keeps and pages that may not be swapped out
        group.rows << ComputerRow{tr("Kernel and locked"), ComputerTexts::memoryText(details.memoryUse->wired), {}};
        if (details.memoryUse->compressed)
            group.rows << ComputerRow{tr("Compressed swap (zram)"), ComputerTexts::memoryText(*details.memoryUse->compressed), {}};
        group.rows << ComputerRow{tr("Cached files"), ComputerTexts::memoryText(details.memoryUse->cachedFiles), {}};
    }
    // This row is always there: a dash when the swap could not be read, None when it is zero, else
    // the amount. A dash and None thus mean different things.
    group.rows << ComputerRow{tr("Swap in use"),
                         !details.swapUsed ? QStringLiteral("—") : *details.swapUsed < 1 ? tr("None") : ComputerTexts::memoryText(*details.swapUsed),
                         {}};
    group.help = tr("As `free` counts it.");
    return group;
}

ComputerGroup chip(const ComputerDetails &details)
{
    ComputerGroup group;
    group.kind = ComputerGroup::Kind::chip;
    group.icon = QStringLiteral("cpu");
    group.title = tr("Processor");
    // The model stands in when the processor has no name, so the row is only blank when both are
    // empty.
    group.rows << ComputerRow{tr("Processor"), details.chip.isEmpty() ? details.modelIdentifier : details.chip, {}};
    group.rows << ComputerRow{tr("Cores"), ComputerTexts::coresText(details), {}};
    if (details.gpuCores)
        group.rows << ComputerRow{tr("GPU cores"), QString::number(*details.gpuCores), {}};
    if (!details.architecture.isEmpty())
        group.rows << ComputerRow{tr("Architecture"), details.architecture, {}};
    // The level's title gives the text and statusOf() the mark beside it, so fair and warning
    // differ in words but share a status.
    if (details.thermalState)
        group.rows << ComputerRow{tr("Thermal state"), ComputerTexts::levelTitle(*details.thermalState), statusOf(*details.thermalState)};
    if (!details.modelIdentifier.isEmpty())
        group.rows << ComputerRow{tr("Model"), details.modelIdentifier, {}};
    return group;
}

ComputerGroup displays(const ComputerDetails &details)
{
    ComputerGroup group;
    group.kind = ComputerGroup::Kind::displays;
    // The icon with two screens is for two or more displays; none at all still gets the single
    // one.
    group.icon = details.displays.size() >= 2 ? QStringLiteral("display.2") : QStringLiteral("display");
    group.title = tr("Displays");
    for (const ComputerDisplay &display : details.displays)
        group.rows << ComputerRow{display.name, ComputerTexts::displayDetailText(display), {}};
    // One row says so when no display was found, so the group never shows as a bare title.
    if (details.displays.isEmpty())
        group.rows << ComputerRow{tr("Displays"), tr("None found"), {}};
    return group;
}

// Builds from whatever is known: only the volume row is certain. The free and used stats, the bar
// and its button, and the help all need both the total and the free size, and are left out
// together without them.
ComputerGroup disk(const ComputerDetails &details, const std::optional<ComputerSecurity> &security)
{
    ComputerGroup group;
    group.kind = ComputerGroup::Kind::disk;
    group.icon = QStringLiteral("internaldrive");
    //: The disk the system runs from
    group.title = tr("System Disk");
    group.rows << ComputerRow{tr("Volume"), details.diskName, {}};
    if (details.fileSystem)
        group.rows << ComputerRow{tr("File system"), *details.fileSystem, {}};
    // Needs both the security facts and a known state within them. While they are still being read
    // the row is simply absent, and it comes with a later build.
    if (security && security->fileVault)
        group.rows << ComputerRow{tr("Encrypted"), *security->fileVault == ComputerSecurity::State::on ? tr("Yes") : tr("No"), {}};
    if (details.driveSize) {
        QString drive = ComputerTexts::driveSizeText(*details.driveSize);
        // The place is added only when known, so a drive reads "512 GB, internal" or just "512
        // GB".
        if (details.driveIsInternal)
            drive += *details.driveIsInternal ? tr(", internal") : tr(", external");
        group.rows << ComputerRow{tr("Drive"), drive, {}};
    }
    if (details.diskTotal && details.diskFree) {
        const qint64 used = *details.diskTotal - *details.diskFree;
        // Written as the sidebar and Home's Disk Space write the same disk.
        const VolumeSpace space{*details.diskTotal, *details.diskFree};
        const auto [number, unit] = splitSize(space.availableText());
        group.stats << ComputerStat{tr("Free"), number, unit, {}};
        group.stats << ComputerStat{tr("Used"), QString::number(space.usedPercent()), QStringLiteral("%"), {}};
        // With 500 GB in total and 125 GB free, 375 GB are used and the bar stands at 0.75. The
        // title at the end gives the bar its button, which the memory and battery bars leave
        // empty.
        group.bar = ComputerBar{double(used) / double(std::max<qint64>(*details.diskTotal, 1)),
                           tr("%1 used of %2").arg(ComputerTexts::decimalSizeText(used), ComputerTexts::decimalSizeText(*details.diskTotal)),
                           tr("Free Up Space…")};
        group.help = tr("The volume is what the system can use of the drive: partitions and the file system's own "
                        "records take a part of it.");
    }
    return group;
}

// Tells two kinds of absence apart. No facts yet gives a group with a Checking row, which keeps
// its place in the column; facts that came without a single known state give no group at all.
std::optional<ComputerGroup> securityGroup(const std::optional<ComputerSecurity> &security)
{
    ComputerGroup group;
    group.kind = ComputerGroup::Kind::security;
    group.icon = QStringLiteral("lock.shield");
    group.title = tr("Security");
    if (!security) {
        group.rows << ComputerRow{tr("Checking…"), {}, {}};
        return group;
    }
    const std::pair<QString, std::optional<ComputerSecurity::State>> states[] = {
        {tr("Disk encryption"), security->fileVault},
        {tr("Firewall"), security->firewall},
        {tr("System Integrity Protection"), security->integrityProtection},
        {tr("App checks"), security->gatekeeper},
    };
    // Unknown states are skipped one by one. For the rest, on is good and anything else asks for
    // attention.
    for (const auto &[label, state] : states)
        if (state)
            group.rows << ComputerRow{label, ComputerTexts::stateTitle(*state),
                                 *state == ComputerSecurity::State::on ? ComputerStatus::good : ComputerStatus::attention};
    if (group.rows.isEmpty())
        return std::nullopt;
    group.help = tr("Read from the system's own files; nothing is sent. Quendo changes none of it.");
    return group;
}

ComputerGroup software(const ComputerDetails &details, bool hidesNames)
{
    ComputerGroup group;
    group.kind = ComputerGroup::Kind::software;
    group.icon = QStringLiteral("terminal");
    group.title = tr("Software");
    // The build goes in brackets after the name only when there is one, so no empty brackets
    // appear; the kernel row does the same with the architecture.
    group.rows << ComputerRow{tr("System"),
                         details.build.isEmpty() ? details.systemName : QString(details.systemName + QStringLiteral(" (") + details.build + u')'),
                         {}};
    group.rows << ComputerRow{tr("Kernel"),
                         details.architecture.isEmpty() ? details.kernel
                                                        : QString(details.kernel + QStringLiteral(" (") + details.architecture + u')'),
                         {}};
    if (details.bootTime)
        group.rows << ComputerRow{tr("Last restarted"), ComputerTexts::dateText(*details.bootTime, QStringLiteral("dddd d MMM, HH:mm"), true), {}};
    if (details.setUpDate)
        group.rows << ComputerRow{tr("Set up"), ComputerTexts::dateText(*details.setUpDate, QStringLiteral("d MMMM yyyy"), false), {}};
    if (!details.shell.isEmpty())
        group.rows << ComputerRow{tr("Shell"), details.shell, {}};
    if (const auto packages = ComputerTexts::packagesText(details.packages))
        group.rows << ComputerRow{tr("Packages"), *packages, {}};
    const QLocale locale(details.locale);
    // The C and POSIX locales name no language or region: said so, the raw name beside it.
    const QString region = details.locale.isEmpty() ? QString()
        : locale == QLocale::c()
        ? tr("Not set (%1)", "the computer's locale is C or POSIX, which names no region").arg(details.locale)
        : QString(locale.nativeLanguageName() + QStringLiteral(" (") + locale.nativeTerritoryName() + u')');
    group.rows << ComputerRow{tr("Region"), region, {}};
    group.rows << ComputerRow{tr("User"), ComputerTexts::userAtHost(details, hidesNames), {}};
    return group;
}

}

// Folds five levels into three statuses: normal is good, fair and warning ask for attention,
// serious and critical are bad. Memory pressure and thermal state both go through here, so a
// change affects the two alike.
std::optional<ComputerStatus> statusOf(ComputerLevel level)
{
    switch (level) {
    case ComputerLevel::normal: return ComputerStatus::good;
    case ComputerLevel::fair:
    case ComputerLevel::warning: return ComputerStatus::attention;
    case ComputerLevel::serious:
    case ComputerLevel::critical: return ComputerStatus::bad;
    }
    return std::nullopt;
}

// With a battery the left column holds battery, memory and processor, and the right one disk,
// displays, security and software. Without one, displays move to the left as its third group. The
// two tests on the battery must stay opposites, or displays would show twice or not at all.
// Security may drop out, but the software group still closes the right column.
Columns build(const ComputerDetails &details, const std::optional<ComputerSecurity> &security, bool hidesNames)
{
    Columns columns;
    if (details.battery)
        columns.left << battery(details);
    columns.left << memory(details) << chip(details);
    if (!details.battery)
        columns.left << displays(details);
    columns.right << disk(details, security);
    if (details.battery)
        columns.right << displays(details);
    if (const auto group = securityGroup(security))
        columns.right << *group;
    columns.right << software(details, hidesNames);
    return columns;
}

// The right column follows the left one whole, so disk comes after displays on a computer without
// a battery and before them on one with a battery.
QList<ComputerGroup> oneColumn(const Columns &columns)
{
    return columns.left + columns.right;
}

QString summaryLine(const ComputerDetails &details)
{
    QStringList parts{details.systemName};
    if (!details.chip.isEmpty())
        parts << details.chip;
    parts << tr("%1 memory").arg(ComputerTexts::memoryText(details.memory));
    // The size of the drive is preferred to that of the volume, which may be smaller. If neither
    // is known the line ends with the memory, as in "System · Processor · 16 GB memory".
    if (details.driveSize)
        parts << tr("%1 storage").arg(ComputerTexts::driveSizeText(*details.driveSize));
    else if (details.diskTotal)
        parts << tr("%1 storage").arg(ComputerTexts::decimalSizeText(*details.diskTotal));
    return parts.join(QStringLiteral(" · "));
}

// Gives up to three pills, in the order up, set up, battery, and an empty list when none of the
// facts is known. The present time is passed in, so the uptime is measured to the moment the
// caller picks.
QList<Pill> pills(const ComputerDetails &details, const QDateTime &now)
{
    QList<Pill> list;
    if (details.bootTime)
        list << Pill{QStringLiteral("power"), tr("Up"),
                     ComputerTexts::durationText(*details.bootTime, now, 2).value_or(tr("less than a minute")), {},
                     tr("Since it last restarted, %1. Time asleep counts too, as `uptime` counts it.")
                         .arg(ComputerTexts::dateText(*details.bootTime, QStringLiteral("dddd d MMM, HH:mm"), true))};
    if (details.setUpDate)
        list << Pill{QStringLiteral("calendar"), tr("Set up"),
                     ComputerTexts::dateText(*details.setUpDate, QStringLiteral("d MMMM yyyy"), false), {}, {}};
    if (details.battery) {
        const ComputerBattery &b = *details.battery;
        Pill pill{b.isCharging ? QStringLiteral("battery.100percent.bolt") : QStringLiteral("battery.75percent"), tr("Battery"), {}, {}, {}};
        // A known condition takes the place of the charge and brings a status with it. Without one
        // the pill falls back to the charge, such as "80%", and carries no status, as a low charge
        // is not a fault.
        if (b.condition) {
            pill.value = ComputerTexts::conditionTitle(*b.condition);
            pill.status = *b.condition == ComputerBatteryCondition::normal ? ComputerStatus::good : ComputerStatus::attention;
        } else {
            pill.value = QString::number(b.charge) + u'%';
        }
        list << pill;
    }
    return list;
}

}
