#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

// The walks of a workspace's folders: the newest files (for "Changed lately" and the cards'
// dates) and the names that hold a search text. Stateless and blocking: run them on a
// worker. Hidden items are skipped and package contents never entered; the walk looks at
// `cancelled` every 500 items and after each folder, and returns what it has.
namespace WorkspaceScan {

struct Found {
    QString path;   // the item found
    QString folder; // the workspace folder it was found in, as passed in
    QDateTime modified;
    bool operator==(const Found &) const = default;
};

struct Recent {
    QList<Found> files;                 // newest first, at most the limit
    QHash<QString, QDateTime> newest;   // workspace folder → newest date seen in it
};

Recent recent(const QStringList &folders, int limit, int depth, int maxItemsPerFolder,
              const std::atomic_bool *cancelled = nullptr);
// Files, packages and folders whose name holds `text` (case and accents ignored); nothing
// for a text of fewer than two characters.
QList<Found> search(const QString &text, const QStringList &folders, int limit, int depth, int maxItemsPerFolder,
                    const std::atomic_bool *cancelled = nullptr);

// Offers `item` to a list kept newest first with at most `limit` items; an item of a date
// already there goes after it.
void offerNewest(QList<Found> &list, const Found &item, int limit);

inline constexpr int kRecentLimit = 12;
inline constexpr int kRecentDepth = 3;
inline constexpr int kRecentItems = 4000;
inline constexpr int kSearchLimit = 50;
inline constexpr int kSearchDepth = 4;
inline constexpr int kSearchItems = 6000;

}
