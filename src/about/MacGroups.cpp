/*
 * Turns a snapshot of facts, with the security states where they are known, into plain data for a
 * page: groups of stats, a bar and rows, plus a summary line and pills. build() calls one builder
 * per group and decides which column each goes to; oneColumn() joins the columns for a narrow
 * page. The builders keep no state between calls. An optional fact is tested before it is read, in
 * the builder itself or, for the battery, in build().
 */
#include "about/MacGroups.h"

#include "browser/sidebar/MacTexts.h"
#include "platform/VolumeSpace.h"

#include <QCoreApplication>
#include <QLocale>

#include <cmath>

namespace MacGroups {
namespace {

// Names the "MacGroups" context by hand, as these free functions have no QObject class whose tr()
// would supply it. The comment tells apart equal source texts that need different translations.
QString tr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("MacGroups", text, comment);
}

// "312 GB" → ("312", " GB").
std::pair<QString, QString> splitSize(const QString &text)
{
    // The first space ends the number and the last word becomes the unit, which keeps a leading
    // space so that the two can stand side by side. Text without a space comes back whole, with an
    // empty unit.
    const qsizetype space = text.indexOf(u' ');
    if (space < 0)
        return {text, {}};
    return {text.left(space), u' ' + text.section(u' ', -1)};
}

// Needs details.battery to hold a value: it is dereferenced at once, and build() calls this only
// after testing it. Stats for unknown facts are left out, but the bar is always set, since the
// charge is not optional.
MacGroup battery(const MacDetails &details)
{
    const MacBattery &b = *details.battery;
    MacGroup group;
    group.kind = MacGroup::Kind::battery;
    group.icon = QStringLiteral("battery.75percent");
    group.title = tr("Battery health");
    if (b.condition)
        group.stats << MacStat{tr("Condition"), MacTexts::conditionTitle(*b.condition), {},
                               *b.condition == MacBatteryCondition::normal ? MacStatus::good : MacStatus::attention};
    if (b.maximumCapacity)
        group.stats << MacStat{tr("Maximum capacity"), QString::number(*b.maximumCapacity), QStringLiteral("%"), {}};
    if (b.cycles) {
        const QLocale locale;
        group.stats << MacStat{tr("Cycles"), locale.toString(*b.cycles),
                               b.ratedCycles ? tr(" of %1").arg(locale.toString(*b.ratedCycles)) : QString(), {}};
    }
    // The charge is a percentage and the bar takes a fraction, so 80 becomes 0.8.
    group.bar = MacBar{double(b.charge) / 100, MacTexts::batteryStatusText(b), {}};
    if (const auto capacity = MacTexts::capacityText(b))
        group.rows << MacRow{tr("Full charge"), *capacity, {}};
    if (b.temperature)
        group.rows << MacRow{tr("Temperature"), QString::asprintf("%.0f °C", *b.temperature), {}};
    if (b.isPluggedIn)
        group.rows << MacRow{tr("Power"), details.adapterWatts ? tr("%1 W adapter").arg(*details.adapterWatts) : tr("Plugged in"), {}};
    else
        group.rows << MacRow{tr("Power"), tr("On battery"), {}};
    if (details.lowPowerMode)
        group.rows << MacRow{tr("Power saver"), *details.lowPowerMode ? tr("On") : tr("Off"), {}};
    // An unknown condition compares unequal to serviceRecommended, so it gets the second text
    // without a test of its own.
    group.note = b.condition == MacBatteryCondition::serviceRecommended
        ? tr("The battery's driver reports a fault: the battery may need a service.")
        : tr("Maximum capacity is how much charge it holds next to when it was new, as the battery's driver reports it.");
    group.help = tr("Read from the battery's driver. The bar is its charge.");
    return group;
}

// With the used amount unknown, the first stat shows only the total and there is no bar. Pressure
// and the breakdown rows depend on their own facts, and the swap row is added in either case.
MacGroup memory(const MacDetails &details)
{
    MacGroup group;
    group.kind = MacGroup::Kind::memory;
    group.icon = QStringLiteral("memorychip");
    group.title = tr("Memory");
    if (!details.memoryUsed) {
        group.stats << MacStat{tr("Memory"), MacTexts::memoryText(details.memory), {}, {}};
    } else {
        const QString used = MacTexts::memoryText(*details.memoryUsed);
        // Only the part before the first space becomes the value, because the unit text brings the
        // total and its unit: 6 GB used of 16 GB shows as "6" and " of 16 GB".
        group.stats << MacStat{QCoreApplication::translate("MacGroups", "In use", "Memory in use"), used.section(u' ', 0, 0),
                               tr(" of %1").arg(MacTexts::memoryText(details.memory)), {}};
    }
    if (details.memoryPressure)
        group.stats << MacStat{tr("Pressure"), MacTexts::levelTitle(*details.memoryPressure), {}, statusOf(*details.memoryPressure)};
    if (details.memoryUsed) {
        // The divisor is at least 1, so a total of 0 does not divide by zero. With 6 GB of 16 GB
        // the fraction is 0.375, which the caption rounds to 38%. The free amount below stops at 0
        // if the used figure exceeds the total.
        const double fraction = double(*details.memoryUsed) / double(std::max<qint64>(details.memory, 1));
        group.bar = MacBar{fraction,
                           tr("%1% in use · %2 free")
                               .arg(std::llround(fraction * 100))
                               .arg(MacTexts::memoryText(std::max<qint64>(0, details.memory - *details.memoryUsed))),
                           {}};
    }
    if (details.memoryUse) {
        group.rows << MacRow{tr("App memory"), MacTexts::memoryText(details.memoryUse->app), {}};
        //: Memory the kernel keeps and pages that may not be swapped out
        group.rows << MacRow{tr("Kernel and locked"), MacTexts::memoryText(details.memoryUse->wired), {}};
        if (details.memoryUse->compressed)
            group.rows << MacRow{tr("Compressed swap (zram)"), MacTexts::memoryText(*details.memoryUse->compressed), {}};
        group.rows << MacRow{tr("Cached files"), MacTexts::memoryText(details.memoryUse->cachedFiles), {}};
    }
    // An unknown amount gives a dash, so that it is not mistaken for None, which stands for a
    // known amount below 1.
    group.rows << MacRow{tr("Swap in use"),
                         !details.swapUsed ? QStringLiteral("—") : *details.swapUsed < 1 ? tr("None") : MacTexts::memoryText(*details.swapUsed),
                         {}};
    group.help = tr("As `free` counts it.");
    return group;
}

MacGroup chip(const MacDetails &details)
{
    MacGroup group;
    group.kind = MacGroup::Kind::chip;
    group.icon = QStringLiteral("cpu");
    group.title = tr("Processor");
    group.rows << MacRow{tr("Processor"), details.chip.isEmpty() ? details.modelIdentifier : details.chip, {}};
    group.rows << MacRow{tr("Cores"), MacTexts::coresText(details), {}};
    if (details.gpuCores)
        group.rows << MacRow{tr("GPU cores"), QString::number(*details.gpuCores), {}};
    if (!details.architecture.isEmpty())
        group.rows << MacRow{tr("Architecture"), details.architecture, {}};
    if (details.thermalState)
        group.rows << MacRow{tr("Thermal state"), MacTexts::levelTitle(*details.thermalState), statusOf(*details.thermalState)};
    if (!details.modelIdentifier.isEmpty())
        group.rows << MacRow{tr("Model"), details.modelIdentifier, {}};
    return group;
}

MacGroup displays(const MacDetails &details)
{
    MacGroup group;
    group.kind = MacGroup::Kind::displays;
    group.icon = details.displays.size() >= 2 ? QStringLiteral("display.2") : QStringLiteral("display");
    group.title = tr("Displays");
    for (const MacDisplay &display : details.displays)
        group.rows << MacRow{display.name, MacTexts::displayDetailText(display), {}};
    if (details.displays.isEmpty())
        group.rows << MacRow{tr("Displays"), tr("None found"), {}};
    return group;
}

// Encryption comes from security, which may still be empty; the other facts come from details. The
// stats, the bar and its button need both the total and the free space.
MacGroup disk(const MacDetails &details, const std::optional<MacSecurity> &security)
{
    MacGroup group;
    group.kind = MacGroup::Kind::disk;
    group.icon = QStringLiteral("internaldrive");
    //: The disk the system runs from
    group.title = tr("System Disk");
    group.rows << MacRow{tr("Volume"), details.diskName, {}};
    if (details.fileSystem)
        group.rows << MacRow{tr("File system"), *details.fileSystem, {}};
    if (security && security->fileVault)
        group.rows << MacRow{tr("Encrypted"), *security->fileVault == MacSecurity::State::on ? tr("Yes") : tr("No"), {}};
    if (details.driveSize) {
        QString drive = MacTexts::driveSizeText(*details.driveSize);
        if (details.driveIsInternal)
            drive += *details.driveIsInternal ? tr(", internal") : tr(", external");
        group.rows << MacRow{tr("Drive"), drive, {}};
    }
    if (details.diskTotal && details.diskFree) {
        // A total of 500 GB with 312 GB free leaves 188 GB used and a bar at 0.376. The percentage
        // in the stat comes from VolumeSpace, not from this figure.
        const qint64 used = *details.diskTotal - *details.diskFree;
        // Written as the sidebar and Home's Disk Space write the same disk.
        const VolumeSpace space{*details.diskTotal, *details.diskFree};
        const auto [number, unit] = splitSize(space.availableText());
        group.stats << MacStat{tr("Free"), number, unit, {}};
        group.stats << MacStat{tr("Used"), QString::number(space.usedPercent()), QStringLiteral("%"), {}};
        group.bar = MacBar{double(used) / double(std::max<qint64>(*details.diskTotal, 1)),
                           tr("%1 used of %2").arg(MacTexts::decimalSizeText(used), MacTexts::decimalSizeText(*details.diskTotal)),
                           tr("Free Up Space…")};
        group.help = tr("The volume is what the system can use of the drive: partitions and the file system's own "
                        "records take a part of it.");
    }
    return group;
}

// Tells three cases apart. No security facts yet gives a group with a single Checking row; at
// least one known state gives a row for each known one; facts without a known state give nothing,
// and build() then leaves the group out.
std::optional<MacGroup> securityGroup(const std::optional<MacSecurity> &security)
{
    MacGroup group;
    group.kind = MacGroup::Kind::security;
    group.icon = QStringLiteral("lock.shield");
    group.title = tr("Security");
    if (!security) {
        group.rows << MacRow{tr("Checking…"), {}, {}};
        return group;
    }
    const std::pair<QString, std::optional<MacSecurity::State>> states[] = {
        {tr("Disk encryption"), security->fileVault},
        {tr("Firewall"), security->firewall},
        {tr("System Integrity Protection"), security->integrityProtection},
        {tr("App checks"), security->gatekeeper},
    };
    // An unknown state adds no row, so it is not shown as if it were off. A known state other than
    // on gets attention, not bad.
    for (const auto &[label, state] : states)
        if (state)
            group.rows << MacRow{label, MacTexts::stateTitle(*state),
                                 *state == MacSecurity::State::on ? MacStatus::good : MacStatus::attention};
    if (group.rows.isEmpty())
        return std::nullopt;
    group.help = tr("Read from the system's own files; nothing is sent. Quendo changes none of it.");
    return group;
}

MacGroup software(const MacDetails &details, bool hidesNames)
{
    MacGroup group;
    group.kind = MacGroup::Kind::software;
    group.icon = QStringLiteral("terminal");
    group.title = tr("Software");
    // The explicit QString gives both arms of the conditional one type, even where concatenation
    // is set to yield a QStringBuilder.
    group.rows << MacRow{tr("System"),
                         details.build.isEmpty() ? details.systemName : QString(details.systemName + QStringLiteral(" (") + details.build + u')'),
                         {}};
    group.rows << MacRow{tr("Kernel"),
                         details.architecture.isEmpty() ? details.kernel
                                                        : QString(details.kernel + QStringLiteral(" (") + details.architecture + u')'),
                         {}};
    if (details.bootTime)
        group.rows << MacRow{tr("Last restarted"), MacTexts::dateText(*details.bootTime, QStringLiteral("dddd d MMM, HH:mm"), true), {}};
    if (details.setUpDate)
        group.rows << MacRow{tr("Set up"), MacTexts::dateText(*details.setUpDate, QStringLiteral("d MMMM yyyy"), false), {}};
    if (!details.shell.isEmpty())
        group.rows << MacRow{tr("Shell"), details.shell, {}};
    if (const auto packages = MacTexts::packagesText(details.packages))
        group.rows << MacRow{tr("Packages"), *packages, {}};
    // QLocale falls back to the C locale for a name it does not know, and the raw name is then
    // shown as it is. A known name such as de_DE becomes "Deutsch (Deutschland)".
    const QLocale locale(details.locale);
    const QString region = details.locale.isEmpty() || locale == QLocale::c()
        ? details.locale
        : QString(locale.nativeLanguageName() + QStringLiteral(" (") + locale.nativeTerritoryName() + u')');
    group.rows << MacRow{tr("Region"), region.isEmpty() ? details.locale : region, {}};
    group.rows << MacRow{tr("User"), MacTexts::userAtHost(details, hidesNames), {}};
    return group;
}

}

// Folds five levels into three statuses. The switch has no default, so a compiler can warn when a
// new level is not handled here; a value outside the enumerators ends up with no status.
std::optional<MacStatus> statusOf(MacLevel level)
{
    switch (level) {
    case MacLevel::normal: return MacStatus::good;
    case MacLevel::fair:
    case MacLevel::warning: return MacStatus::attention;
    case MacLevel::serious:
    case MacLevel::critical: return MacStatus::bad;
    }
    return std::nullopt;
}

// The order of the calls is the order on the page. The displays go left without a battery and
// right with one, so the left column has three groups either way: battery, memory and processor,
// or memory, processor and displays.
Columns build(const MacDetails &details, const std::optional<MacSecurity> &security, bool hidesNames)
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

// The whole left column comes first, so a narrow page starts with the battery, if there is one,
// and ends with the software.
QList<MacGroup> oneColumn(const Columns &columns)
{
    return columns.left + columns.right;
}

// The drive's size is preferred for storage. The volume's total stands in when that is unknown,
// and with neither the part is left out, as is an empty processor name.
QString summaryLine(const MacDetails &details)
{
    QStringList parts{details.systemName};
    if (!details.chip.isEmpty())
        parts << details.chip;
    parts << tr("%1 memory").arg(MacTexts::memoryText(details.memory));
    if (details.driveSize)
        parts << tr("%1 storage").arg(MacTexts::driveSizeText(*details.driveSize));
    else if (details.diskTotal)
        parts << tr("%1 storage").arg(MacTexts::decimalSizeText(*details.diskTotal));
    return parts.join(QStringLiteral(" · "));
}

// Gives at most three pills, in a fixed order: uptime, set-up date and battery. The uptime is
// measured against the caller's now, not a clock read here.
QList<Pill> pills(const MacDetails &details, const QDateTime &now)
{
    QList<Pill> list;
    if (details.bootTime)
        list << Pill{QStringLiteral("power"), tr("Up"),
                     MacTexts::durationText(*details.bootTime, now, 2).value_or(tr("less than a minute")), {},
                     tr("Since it last restarted, %1. Time asleep counts too, as `uptime` counts it.")
                         .arg(MacTexts::dateText(*details.bootTime, QStringLiteral("dddd d MMM, HH:mm"), true))};
    if (details.setUpDate)
        list << Pill{QStringLiteral("calendar"), tr("Set up"),
                     MacTexts::dateText(*details.setUpDate, QStringLiteral("d MMMM yyyy"), false), {}, {}};
    if (details.battery) {
        const MacBattery &b = *details.battery;
        Pill pill{b.isCharging ? QStringLiteral("battery.100percent.bolt") : QStringLiteral("battery.75percent"), tr("Battery"), {}, {}, {}};
        // A known condition wins over the charge, and only it sets a status. Without one the pill
        // shows the charge, such as 80%.
        if (b.condition) {
            pill.value = MacTexts::conditionTitle(*b.condition);
            pill.status = *b.condition == MacBatteryCondition::normal ? MacStatus::good : MacStatus::attention;
        } else {
            pill.value = QString::number(b.charge) + u'%';
        }
        list << pill;
    }
    return list;
}

}
