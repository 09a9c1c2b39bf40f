#pragma once

#include "tools/clean/BrushUp.h"

#include <QSet>

// The old downloads kind: entries right in the Downloads folder not added, opened or
// changed for 90 days, leaving out what the installers kind listed. Nothing is ticked.
namespace BrushUp {

QList<Item> findOldDownloads(const Places &places, const QSet<FileURL> &leaveOut);

// What a listing reads of one entry (links not followed): folder flag, bytes on disk, and
// the dates (birth time; "added" is birth time, else change time). None when unreadable.
struct EntryValues {
    bool isDirectory = false;
    qint64 allocated = 0;
    qint64 size = 0;
    std::optional<QDateTime> created;
    std::optional<QDateTime> modified;
    std::optional<QDateTime> added;
};
std::optional<EntryValues> readEntryValues(const FileURL &url);

}
