#pragma once

#include "platform/VolumeSpace.h"

#include <QObject>
#include <QString>

#include <optional>

// The start-up disk's latest size and free space: one reading shared by every view that
// shows the disk (the sidebar's computer row, Home's Disk Space widget, About This
// Computer), so they agree on one screen. A reading any of them asks for, or makes with its
// other facts, reaches them all, and so does one a pane makes of the same disk
// (VolumeReadings). Main thread only; the disk is read on a worker.
class StartupDisk : public QObject {
    Q_OBJECT
public:
    static StartupDisk &shared();
    explicit StartupDisk(QString path = QStringLiteral("/"), QObject *parent = nullptr);
    ~StartupDisk() override;

    // The numbers of the last reading; none before the first or when the disk can't be read.
    std::optional<VolumeSpace> space() const { return m_space; }
    bool hasRead() const { return m_hasRead; }
    bool isReading() const { return m_reading; }
    // Reads again on a worker; a reading under way is not stacked upon.
    void read();
    // A reading made elsewhere (About This Computer reads the disk with its other facts).
    void take(const std::optional<VolumeSpace> &space);

Q_SIGNALS:
    // The numbers moved.
    void changed();
    // A reading came in, moved or not.
    void readingDone();

private:
    void settle(const std::optional<VolumeSpace> &space);

    QString m_path;
    std::optional<quint64> m_device; // the disk's device number, once read
    std::optional<VolumeSpace> m_space;
    bool m_hasRead = false;
    bool m_reading = false;
};
