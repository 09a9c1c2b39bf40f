#pragma once

#include <QString>

#include <memory>
#include <optional>

enum class ComputerBatteryCondition { normal, serviceRecommended };

// The computer's own battery, read from /sys/class/power_supply: the first supply of type
// Battery that does not belong to a device (a mouse, a headset). Every field the driver
// does not give is absent.
struct ComputerBattery {
    qint64 charge = 0;
    bool isCharging = false;
    bool isPluggedIn = false;
    std::optional<qint64> maximumCapacity;
    std::optional<qint64> cycles;
    std::optional<qint64> ratedCycles; // never given by the drivers
    std::optional<ComputerBatteryCondition> condition;
    std::optional<qint64> fullChargeMAh;
    std::optional<qint64> designMAh;
    std::optional<double> temperature;
    std::optional<qint64> minutesToFull;
    std::optional<qint64> minutesToEmpty;
    friend bool operator==(const ComputerBattery &, const ComputerBattery &) = default;

    // From the power-supply folder under a root ("/" on this machine).
    static std::optional<ComputerBattery> read(const QString &root);
};

// The battery read again and again (a refresh): the supplies are listed each time, and the
// files read stay open where the kernel makes their content afresh. One read at a time.
class ComputerBatteryReader {
public:
    explicit ComputerBatteryReader(const QString &root);
    ~ComputerBatteryReader();
    ComputerBatteryReader(const ComputerBatteryReader &) = delete;
    ComputerBatteryReader &operator=(const ComputerBatteryReader &) = delete;

    std::optional<ComputerBattery> read();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

namespace ComputerBatteryText {
// The driver's health word: "Good" → normal; failures → service recommended; else absent.
std::optional<ComputerBatteryCondition> conditionFromHealth(const QString &health);
}
