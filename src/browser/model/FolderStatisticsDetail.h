#pragma once

#include "browser/model/FolderStatistics.h"

struct statx;

namespace FolderStatsDetail {

// How FolderStatsCalculator::summary reads one entry (statx relative to the open folder);
// tests pass their own.
using EntryStat = int (*)(int directory, const char *name, struct statx *status);
// FolderStatsCalculator::summary with `stat` for each entry. An entry that vanishes between
// reading the folder and reading the entry is left out.
std::optional<FolderSummary> summary(const QString &folder, EntryStat stat);

}
