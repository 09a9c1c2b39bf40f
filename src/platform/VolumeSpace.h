#pragma once

#include <QString>

#include <optional>

// The size and free space of a volume: one reading and one way of writing them, shared by
// every view that shows the start-up disk (the sidebar's computer row, Home's Disk Space
// widget and About This Computer), so they agree on one screen, and by what else reads a
// volume's room (the sidebar's drives, a pane's status bar, the room an archive needs).
struct VolumeSpace {
    qint64 total = 0;
    qint64 available = 0; // what the user may still write (the blocks free to unprivileged users)

    friend bool operator==(const VolumeSpace &, const VolumeSpace &) = default;

    // The volume holding `path` ("/": the start-up disk); none when it cannot be read or
    // reports no size. statvfs may hang on a dead network mount: never on the main thread.
    static std::optional<VolumeSpace> read(const QString &path = QStringLiteral("/"));

    // (total − available) ÷ total, held to 0…1.
    double usedFraction() const;
    // The used share in whole percent, halves away from zero.
    int usedPercent() const;
    static int percent(double fraction);
    // The free space as file sizes are written ("75.18 GB").
    QString availableText() const;
};
