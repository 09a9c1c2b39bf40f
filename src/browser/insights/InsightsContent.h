#pragma once

#include "browser/insights/Insights.h"
#include "browser/model/DownloadSuggestion.h"
#include "platform/VolumeReadings.h"

#include <QList>
#include <QString>

#include <optional>

// How much of a whole disk is used, shown at the top of a disk.
struct DiskUse {
    qint64 used = 0;
    qint64 total = 0;
    friend bool operator==(const DiskUse &, const DiskUse &) = default;

    static DiskUse of(const VolumeSpace &space);
    // The reading of the volume whose root is `folder`, to be shared through VolumeReadings;
    // none when `folder` is not a volume's root or the volume cannot be read. Blocks on the
    // file system: call off the main thread.
    static std::optional<VolumeReadings::Reading> ofVolumeRoot(const QString &folder);
};

// The plain values the insights panel draws for one folder; the view knows nothing else.
struct InsightsContent {
    QString title;                      // the folder's display name
    std::optional<qint64> total;        // none while it is being added up
    std::optional<qint64> onThisComputer;
    int folderCount = 0;                // folders the pane lists
    int fileCount = 0;                  // loose files the pane lists
    QList<Insights::Entry> entries;     // biggest first, at most six
    int more = 0;
    std::optional<DiskUse> disk;        // only at the top of a disk
    std::optional<qint64> hiddenBytes;  // none without hidden items
    bool showsHidden = false;
    QList<DownloadSuggestion> suggestions;
    bool inDownloads = false;
    bool canTidy = false;

    friend bool operator==(const InsightsContent &, const InsightsContent &) = default;

    // Shown when the part not stored here is at least this big.
    static constexpr qint64 kOnThisComputerThreshold = 1'000'000;
    bool showsOnThisComputer() const;
    // The total when known, else the rows' sum; at least 1.
    qint64 shareBase() const;
    // "3 folders · 1 loose file", or "Empty".
    static QString countsLine(int folders, int files);
    // "Tidy Downloads…" in the Downloads folder, else "Tidy Folder…".
    QString tidyTitle() const;
};
