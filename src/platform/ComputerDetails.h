#pragma once

#include "platform/ComputerBattery.h"
#include "platform/ComputerDisplay.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QDBusConnection;

// One snapshot of the computer the program runs on, for About This Computer and the
// sidebar's computer card. Every fact has one reader here; a fact whose source is missing
// (a container, a virtual machine, a board without firmware tables) is absent, and the
// views leave its row out. Reading starts no process.

enum class ComputerLevel { normal, fair, warning, serious, critical };

struct ComputerMemory {
    qint64 app = 0;
    qint64 wired = 0;
    std::optional<qint64> compressed; // only with zram
    qint64 cachedFiles = 0;
    friend bool operator==(const ComputerMemory &, const ComputerMemory &) = default;
};

// Protection states. Only disk encryption can be read here without privileges; the other
// three stay absent and their rows are left out.
struct ComputerSecurity {
    enum class State { on, off, custom };
    std::optional<State> fileVault;
    std::optional<State> firewall;
    std::optional<State> integrityProtection;
    std::optional<State> gatekeeper;
    friend bool operator==(const ComputerSecurity &, const ComputerSecurity &) = default;
};

struct ComputerDetails {
    QString modelName;
    QString modelIdentifier;
    bool isPortable = false; // the firmware's chassis type says laptop or tablet
    QString chip;
    std::optional<qint64> performanceCores;
    std::optional<qint64> efficiencyCores;
    std::optional<QString> performanceName;
    std::optional<QString> efficiencyName;
    qint64 cores = 0;
    std::optional<qint64> gpuCores;
    qint64 memory = 0;
    std::optional<qint64> memoryUsed;
    std::optional<qint64> swapUsed;
    QString systemName;    // "Debian GNU/Linux 12 (bookworm)"
    QString build;         // BUILD_ID of os-release; empty without one
    QString kernel;        // "Linux 6.1.0-18-amd64"
    QString architecture;  // "x86_64"
    std::optional<QDateTime> bootTime;
    std::optional<QDateTime> setUpDate;
    QString diskName;
    std::optional<qint64> diskTotal;
    std::optional<qint64> diskFree;
    std::optional<qint64> driveSize;
    QList<ComputerDisplay> displays;
    std::optional<ComputerBattery> battery;
    std::optional<qint64> adapterWatts; // never readable here
    QString userName;
    QString hostName;
    QString shell;
    QList<std::pair<QString, qint64>> packages;
    QString locale;
    std::optional<ComputerMemory> memoryUse;
    std::optional<ComputerLevel> memoryPressure;
    std::optional<ComputerLevel> thermalState;
    std::optional<bool> lowPowerMode;
    std::optional<QString> fileSystem;
    std::optional<bool> driveIsInternal;
    std::optional<bool> diskEncrypted; // a dm-crypt device lies under the root file system
};

namespace ComputerDetailsReader {

// Where the facts come from. `root` is the folder that stands for "/": proc, sys, etc and
// dev are read under it, and the startup disk is the file system holding it.
struct Sources {
    QString root = QStringLiteral("/");
    // Whether the power-saver profile is on; absent without the service.
    std::function<std::optional<bool>()> lowPowerMode;
};

// This machine's sources.
Sources thisMachine();

// The whole snapshot. Blocking and cheap: small files and a few system calls; any thread.
ComputerDetails read(const Sources &sources, const QList<std::pair<QString, qint64>> &packages,
                const QList<ComputerDisplay> &displays);
// The same on this machine.
ComputerDetails read(const QList<std::pair<QString, qint64>> &packages, const QList<ComputerDisplay> &displays);

// A reader kept across refreshes. What does not change while the program runs (the model,
// the processor, the system and its boot, the drive under the root, the user, which zram
// devices and thermal zones there are and the zones' trip points) is read by the first read
// only, and the files read on every refresh stay open where the kernel makes their content
// afresh. Each read gives what a fresh `read` would. One read at a time (a
// second waits); any thread.
class Session {
public:
    explicit Session(Sources sources = thisMachine());
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    ComputerDetails read(const QList<std::pair<QString, qint64>> &packages, const QList<ComputerDisplay> &displays);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// The single readers, each from the root folder.
struct Model {
    QString name;
    QString identifier;
    bool isPortable = false;
};
Model model(const QString &root, const QString &hostName);

struct Processor {
    QString chip;
    qint64 cores = 0;
    std::optional<qint64> performanceCores;
    std::optional<qint64> efficiencyCores;
};
Processor processor(const QString &root);

struct Memory {
    std::optional<qint64> installed;
    std::optional<qint64> used;
    std::optional<qint64> swapUsed;
    std::optional<ComputerMemory> use;
    std::optional<ComputerLevel> pressure;
};
Memory memory(const QString &root);

struct System {
    QString name;
    QString build;
    std::optional<QDateTime> bootTime;
};
System system(const QString &root);

struct Disk {
    QString name;
    std::optional<qint64> total;
    std::optional<qint64> free;
    std::optional<QString> fileSystem;
    std::optional<qint64> driveSize;
    std::optional<bool> internal;
    std::optional<bool> encrypted;
};
Disk disk(const QString &root);
// Only the size and free space of the disk (a refresh of them).
Disk diskSpace(const QString &root);

std::optional<ComputerLevel> thermalState(const QString &root);

// "ext4" → "ext4", "btrfs" → "Btrfs", "vfat" → "FAT"; other names upper-cased.
QString fileSystemTitle(const QString &type);

// Whether the power-profiles service says "power-saver"; absent when the bus has no such
// service. Asks the bus without starting the service.
std::optional<bool> powerSaverOn(const QDBusConnection &bus);

}
