#pragma once

#include "browser/insights/Insights.h"

#include <QHash>
#include <QStringList>

#include <set>
#include <vector>

// The insights figures of one listing, kept up to date as folder sizes arrive: a new
// listing is tallied once (one pass), and each arrival then touches only the folders whose
// size or stored part changed (their share of the sums and their place in the space list)
// instead of adding up the whole listing again. Gives the same answers as the functions of
// Insights over the same values. Plain value; any thread, one at a time.
class InsightsTally {
public:
    // `items`: the whole listing (hidden items included); `listedFolders` and `kinds`:
    // what the pane lists (its folders, and the kinds of its loose files).
    void rebuild(const QList<FileItem> &items, const QList<FileItem> &listedFolders,
                 const QList<Insights::KindTotal> &kinds);

    // Takes the folder figures of `items`, the listing of the last rebuild with folder
    // sizes changed in place. Returns how many folders changed, or none when `items` is
    // not that listing any more (the caller rebuilds).
    std::optional<int> takeSizes(const QList<FileItem> &items);
    // The same for the folders of those `names` only (the figures that arrived), so an
    // arrival costs what it brings, not the listing's length.
    std::optional<int> takeSizes(const QList<FileItem> &items, const QStringList &names);

    std::optional<qint64> total(bool computing) const;
    std::optional<qint64> onThisComputer(bool computing) const;
    std::optional<qint64> hiddenBytes() const;
    Insights::Entries entries(int limit) const;
    int folderCount() const { return m_folderCount; }
    int fileCount() const { return m_fileCount; }

private:
    // A sum of byte counts and how many of its terms are unknown.
    struct Sum {
        qint64 bytes = 0;
        int unknown = 0;
        void add(std::optional<qint64> value, int sign = 1);
        std::optional<qint64> value() const { return unknown > 0 ? std::nullopt : std::optional(bytes); }
    };
    // A folder on disk of the listing: where it is and the figures last taken from it.
    struct Slot {
        int index = 0;
        QString name;
        std::optional<qint64> size;
        std::optional<qint64> stored;
        bool hidden = false;
        int candidate = -1; // its row candidate while the pane lists it
    };
    // The space list's order of a candidate, for the sorted set.
    struct Rank {
        qint64 bytes = 0;
        QString title;
        int candidate = 0; // folders before groups, each in their given order
        bool operator<(const Rank &other) const;
    };

    void place(int candidate, qint64 before, qint64 after);
    // Takes `item`'s figures into `slot`: whether they changed; none when it is not that
    // folder any more.
    std::optional<bool> take(Slot &slot, const FileItem &item);

    qsizetype m_count = 0;
    Sum m_total;
    Sum m_stored;
    std::optional<qint64> m_hidden;
    std::vector<Slot> m_slots;
    QHash<QString, int> m_slotOfName;
    std::vector<Insights::Entry> m_candidates;
    std::set<Rank> m_ranked;
    int m_folderCount = 0;
    int m_fileCount = 0;
};
