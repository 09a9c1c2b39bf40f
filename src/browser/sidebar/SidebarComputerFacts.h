#pragma once

#include "platform/VolumeSpace.h"

#include <QObject>
#include <QString>

#include <optional>

// The computer row's figures: the machine's model name and the startup disk's size and
// free space, read on a worker at once, every minute and when asked; the disk's reading is
// the one every view of the disk shares. Main thread only.
class SidebarComputerFacts : public QObject {
    Q_OBJECT
public:
    using Disk = VolumeSpace;

    static SidebarComputerFacts &shared();
    explicit SidebarComputerFacts(QObject *parent = nullptr);

    // The model's name; "Computer" while names are hidden and the name is the host's.
    QString modelName() const;
    // Hide Names of About This Computer hides the host here too.
    void setHidesNames(bool hides);
    bool hidesNames() const { return m_hidesNames; }
    // Takes the names read (the model's, the host's); says changed when they differ.
    void takeNames(const QString &modelName, const QString &hostName);
    // The start-up disk's shared reading (StartupDisk).
    std::optional<Disk> disk() const;
    // Starts the minute loop once; later calls only read again.
    void startWatching();
    void refresh();

    // The row's bar: the used share, 0 without a disk.
    static double usedFraction(const std::optional<Disk> &disk);
    // "214.5 GB free", or "–" without a disk.
    static QString freeSpaceText(const std::optional<Disk> &disk);

Q_SIGNALS:
    void changed();

private:
    QString m_modelName;
    QString m_hostName;
    bool m_hidesNames = false;
    bool m_watching = false;
};
