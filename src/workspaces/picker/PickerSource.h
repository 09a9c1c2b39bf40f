#pragma once

#include "workspaces/picker/PickerItem.h"

#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>

// The three loads of the picker model. `search` and `recent` are called on the main thread
// and answer there, at once or later; `contents` runs on a worker and may block.
struct PickerSource {
    using Items = std::function<void(const QList<PickerItem> &)>;
    std::function<void(const QString &text, int limit, Items done)> search;
    std::function<void(int limit, Items done)> recent;
    // Hands the first rows to `batches` (when set) before the rest is read and counted.
    std::function<std::optional<PickerFolder>(const QString &folder, int limit, const std::atomic_bool *cancelled,
                                              const PickerBatches &batches)>
        contents;

    // Names searched in the program's index of the home (a bounded walk while it builds),
    // the recently used files of the home, and folder listings.
    static PickerSource standard();
};

namespace PickerSearch {

// Words searched among the found items and the saved links: kept when the name (and for a
// link its site and address) holds every word, folded; ordered by how the name meets the
// typed words, then newest first, then by name.
QList<PickerItem> rankMatches(const QList<PickerItem> &items, const QString &query);

// Recent lists what was used on or after the start of the day this many days back.
inline constexpr int kRecentDays = 30;
// The walk's time budget and depth while the index cannot answer.
inline constexpr double kWalkSeconds = 1.0;
inline constexpr int kWalkDepth = 6;

}
