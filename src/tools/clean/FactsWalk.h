#pragma once

#include "tools/clean/BrushUp.h"

#include <atomic>
#include <functional>

// The walk over the user's folders that gathers the facts of every regular file once per
// search (hidden entries skipped, links never followed, still-downloading files left out),
// and the two finders that work from plain facts: big files not opened for half a year,
// and unused apps (the applications the user owns as files, an AppImage, that the desktop
// last saw used half a year ago). Blocking; any thread.
namespace BrushUp {

// Facts in the order of the user's folders, then by folder path. `progress` gets the count
// each time it passes a multiple of `reportEvery`, and the final count; it is called from
// the walking threads. Stops early when `cancelled` turns true, returning what it has.
QList<FileFacts> gatherFileFacts(const Places &places, int reportEvery, const std::function<void(int)> &progress,
                                 const std::atomic_bool *cancelled = nullptr);
QList<Item> findBigFiles(const Places &places, const QList<FileFacts> &facts);
QList<Item> findUnusedApps(const Places &places);

}
