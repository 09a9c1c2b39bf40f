/*
 * Finds the computer's battery among the power supplies under a root folder and turns its
 * attribute files into one record. readBattery() does the work in one pass: it picks the supply,
 * reads its attributes through Files, then derives percentages, capacities and times from them. A
 * single read uses a Files of its own that ends with the call. The reader keeps one between calls,
 * and numbers its passes so that files no longer asked for can be dropped.
 */
#include "platform/ComputerBattery.h"

#include "platform/KernelFiles.h"

#include <QDir>

#include <cmath>
#include <memory>
#include <unordered_map>

namespace ComputerBatteryFiles {

// Attribute files are one short line; a larger one is not what it should be.
constexpr qint64 kMaxAttribute = 4096;

// The attribute files read, kept open between the reads of one reader; those of a supply
// gone meanwhile are let go.
struct Files {
    struct Entry {
        std::unique_ptr<KernelFiles::Kept> file;
        // The last pass that asked for this file; forgetUnread() compares it with the current one.
        quint64 pass = 0;
    };
    std::unordered_map<QString, Entry> entries;
    quint64 pass = 0;

    QString attribute(const QString &folder, const char *name)
    {
        const QString path = folder + u'/' + QLatin1String(name);
        Entry &entry = entries[path];
        if (!entry.file)
            entry.file = std::make_unique<KernelFiles::Kept>(path);
        entry.pass = pass;
        return QString::fromUtf8(entry.file->read(kMaxAttribute).trimmed());
    }

    // Text that is not a whole number, empty text included, gives none.
    std::optional<qint64> number(const QString &folder, const char *name)
    {
        bool ok = false;
        const qint64 value = attribute(folder, name).toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        return value;
    }

    // For values where 0 or less carries no meaning, and for those used as divisors.
    std::optional<qint64> positive(const QString &folder, const char *name)
    {
        const std::optional<qint64> value = number(folder, name);
        if (!value || *value <= 0)
            return std::nullopt;
        return value;
    }

    // Belongs after a complete read: run earlier, it would drop files that this pass had not
    // reached yet.
    void forgetUnread()
    {
        std::erase_if(entries, [this](const auto &entry) { return entry.second.pass != pass; });
    }
};

// Rounds hours to whole minutes, 1.5 becoming 90, and gives none outside 1 minute to 99 hours 59
// minutes.
std::optional<qint64> minutes(double hours)
{
    if (!std::isfinite(hours))
        return std::nullopt;
    const qint64 value = std::llround(hours * 60);
    if (value < 1 || value > 5999)
        return std::nullopt;
    return value;
}

}

std::optional<ComputerBatteryCondition> ComputerBatteryText::conditionFromHealth(const QString &health)
{
    const QString word = health.trimmed().toLower();
    if (word == QLatin1String("good"))
        return ComputerBatteryCondition::normal;
    // Written in lower case, because the driver's word is lowered before the comparison. A word in
    // neither group leaves the condition absent.
    static const char *const kFailures[] = {"dead", "overheat", "over voltage", "unspecified failure", "cold",
                                            "watchdog timer expire", "safety timer expire", "over current",
                                            "calibration required", "warm", "hot"};
    for (const char *failure : kFailures)
        if (word == QLatin1String(failure))
            return ComputerBatteryCondition::serviceRecommended;
    return std::nullopt;
}

namespace {

std::optional<ComputerBattery> readBattery(const QString &root, ComputerBatteryFiles::Files &files)
{
    using ComputerBatteryFiles::minutes;
    const auto attribute = [&files](const QString &folder, const char *name) { return files.attribute(folder, name); };
    const auto number = [&files](const QString &folder, const char *name) { return files.number(folder, name); };
    const auto positive = [&files](const QString &folder, const char *name) { return files.positive(folder, name); };
    const QDir supplies(QDir(root).filePath(QStringLiteral("sys/class/power_supply")));
    const QStringList names = KernelFiles::names(supplies.path());
    QString folder;
    bool mainsOnline = false;
    // Goes on after the battery is found, as a mains supply may be listed later. The empty-folder
    // test keeps the first match.
    for (const QString &name : names) {
        const QString path = supplies.filePath(name);
        const QString type = attribute(path, "type");
        if (type == QLatin1String("Mains") && number(path, "online").value_or(0) == 1)
            mainsOnline = true;
        if (folder.isEmpty() && type == QLatin1String("Battery")
            && attribute(path, "scope").compare(QLatin1String("Device"), Qt::CaseInsensitive) != 0)
            folder = path;
    }
    if (folder.isEmpty())
        return std::nullopt;

    ComputerBattery battery;
    const QString status = attribute(folder, "status");
    battery.isCharging = status == QLatin1String("Charging");
    // These two states count as plugged in even when no mains supply reports itself online.
    battery.isPluggedIn = mainsOnline || battery.isCharging || status == QLatin1String("Full")
        || status == QLatin1String("Not charging");

    // Energy in µWh, or charge in µAh, whichever the driver keeps.
    const bool energy = number(folder, "energy_full").has_value();
    // The present level may rightly be 0, so it is read with number(); the full and design levels
    // are divisors and must be positive.
    const std::optional<qint64> now = energy ? number(folder, "energy_now") : number(folder, "charge_now");
    const std::optional<qint64> full = energy ? positive(folder, "energy_full") : positive(folder, "charge_full");
    const std::optional<qint64> design = energy ? positive(folder, "energy_full_design") : positive(folder, "charge_full_design");
    // The driver's own percentage wins. Otherwise it is worked out: 30,000,000 of 50,000,000 gives
    // 60. With neither, charge stays 0.
    if (const std::optional<qint64> capacity = number(folder, "capacity"))
        battery.charge = *capacity;
    else if (now && full)
        battery.charge = std::llround(double(*now) / double(*full) * 100);
    if (full && design) {
        const qint64 percent = std::llround(double(*full) / double(*design) * 100);
        // A battery that holds 45,000,000 of a designed 50,000,000 shows 90. One that holds
        // 51,000,000 would give 102, and the field is left absent.
        if (percent >= 1 && percent <= 100)
            battery.maximumCapacity = percent;
    }
    if (energy) {
        // The design voltage turns energy into charge: 50,000,000 µWh at 11,400,000 µV is about
        // 4.386 Ah, so 4386 mAh. Without a voltage both capacities stay absent.
        if (const std::optional<qint64> volts = positive(folder, "voltage_min_design")) {
            // µWh ÷ µV gives Ah.
            if (full)
                battery.fullChargeMAh = std::llround(double(*full) / double(*volts) * 1000);
            if (design)
                battery.designMAh = std::llround(double(*design) / double(*volts) * 1000);
        }
    } else {
        // µAh to mAh, with the remainder cut off: 4,385,900 becomes 4385.
        if (full)
            battery.fullChargeMAh = *full / 1000;
        if (design)
            battery.designMAh = *design / 1000;
    }
    battery.cycles = positive(folder, "cycle_count"); // 0 means the driver does not know
    battery.condition = ComputerBatteryText::conditionFromHealth(attribute(folder, "health"));
    // The driver counts in tenths of a degree: 312 is 31.2.
    if (const std::optional<qint64> temp = number(folder, "temp"))
        battery.temperature = double(*temp) / 10;

    // Minutes from the present rate: power in µW against energy, current in µA against charge.
    const std::optional<qint64> rate = energy ? positive(folder, "power_now") : positive(folder, "current_now");
    if (rate && now) {
        // With 20,000,000 left to fill at a rate of 10,000,000, this gives 2 hours, so 120
        // minutes. A level above full is held at 0, which minutes() turns into none.
        if (battery.isCharging && full)
            battery.minutesToFull = minutes(double(std::max<qint64>(0, *full - *now)) / double(*rate));
        else if (status == QLatin1String("Discharging"))
            battery.minutesToEmpty = minutes(double(*now) / double(*rate));
    }
    return battery;
}

}

std::optional<ComputerBattery> ComputerBattery::read(const QString &root)
{
    ComputerBatteryFiles::Files files;
    return readBattery(root, files);
}

struct ComputerBatteryReader::Private {
    QString root;
    ComputerBatteryFiles::Files files;
};

ComputerBatteryReader::ComputerBatteryReader(const QString &root)
    : d(std::make_unique<Private>())
{
    d->root = root;
}

ComputerBatteryReader::~ComputerBatteryReader() = default;

std::optional<ComputerBattery> ComputerBatteryReader::read()
{
    // Raised before the read, so files touched now carry the new number and forgetUnread() drops
    // the rest, such as those of a supply that was unplugged.
    ++d->files.pass;
    std::optional<ComputerBattery> battery = readBattery(d->root, d->files);
    d->files.forgetUnread();
    return battery;
}
