#pragma once

#include "platform/VolumeSpace.h"

#include <QObject>
#include <QString>

#include <optional>

// The computer row's figures: the machine's model name and the startup disk's size and
// free space, read on a worker at once, every minute and when asked. Main thread only.
class SidebarMacFacts : public QObject {
    Q_OBJECT
public:
    using Disk = VolumeSpace;

    static SidebarMacFacts &shared();
    explicit SidebarMacFacts(QObject *parent = nullptr);

    QString modelName() const { return m_modelName; }
    std::optional<Disk> disk() const { return m_disk; }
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
    std::optional<Disk> m_disk;
    bool m_watching = false;
};
