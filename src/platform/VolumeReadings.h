#pragma once

#include "platform/VolumeSpace.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <optional>

// The latest reading of each volume's room, whoever made it. The sidebar's computer row and
// drives, Home's Disk Space, About This Computer and every pane's status bar take their
// figure from here, so a reading one of them makes (a pane listing its folder again after a
// copy, the drives' poll) reaches all of them at once, instead of each showing what it saw
// at its own last look. Volumes are told apart by device number. Main thread only; the disk
// is read on workers.
class VolumeReadings : public QObject {
    Q_OBJECT
public:
    struct Reading {
        quint64 device = 0; // of the file system holding the path
        VolumeSpace space;
        friend bool operator==(const Reading &, const Reading &) = default;
    };

    static VolumeReadings &shared();

    // The volume holding `path` and its room; none when either can't be read. Disk calls
    // that may hang on a dead mount: never on the main thread.
    static std::optional<Reading> read(const QString &path);

    // A reading comes in; every view of that volume hears of it when the figures moved.
    void take(const Reading &reading);
    std::optional<VolumeSpace> latest(quint64 device) const;

Q_SIGNALS:
    void changed(quint64 device, const VolumeSpace &space);

private:
    QHash<quint64, VolumeSpace> m_latest;
};
