/*
 * Keeps running sums and a ranked set over one listing, so a changed folder is taken out with its
 * old figures and put back with its new ones. rebuild has to come first, since takeSizes relies on
 * the positions and figures it stored in the slots. Both takeSizes go through take, which corrects
 * the sums and has place move the folder's row; entries then reads the set from its front.
 */
#include "browser/insights/InsightsTally.h"

#include <QHash>

// An unknown value is counted, not added, so taking it back with sign -1 can make the sum known
// again. Adding 5 and an unknown gives no value; taking the unknown back and adding 7 gives 12.
void InsightsTally::Sum::add(std::optional<qint64> value, int sign)
{
    if (value)
        bytes += sign * *value;
    else
        unknown += sign;
}

bool InsightsTally::Rank::operator<(const Rank &other) const
{
    if (bytes != other.bytes)
        return bytes > other.bytes;
    if (title != other.title)
        return title < other.title;
    // Without this last tie-break the set would take two rows of equal bytes and title for one and
    // drop the second.
    return candidate < other.candidate;
}

void InsightsTally::rebuild(const QList<FileItem> &items, const QList<FileItem> &listedFolders,
                            const QList<Insights::KindTotal> &kinds)
{
    m_count = items.size();
    m_total = {};
    m_stored = {};
    m_hidden.reset();
    m_slots.clear();
    m_slotOfName.clear();
    m_candidates.clear();
    m_ranked.clear();

    QHash<QString, int> &slotByName = m_slotOfName;
    for (int i = 0; i < items.size(); ++i) {
        const FileItem &item = items.at(i);
        const std::optional<qint64> counted = Insights::countedBytes(item);
        m_total.add(counted);
        m_stored.add(Insights::storedBytes(item));
        // Stays none while no item is hidden. A hidden item of unknown size already makes it 0, so
        // having a value means that something is hidden.
        if (item.isHidden)
            m_hidden = m_hidden.value_or(0) + counted.value_or(0);
        if (item.isDirectoryOnDisk) {
            slotByName.insert(item.name, int(m_slots.size()));
            m_slots.push_back({i, item.name, item.size, item.onThisComputer(), item.isHidden, -1});
        }
    }

    // Every listed folder is a candidate row (shown once measured and not empty).
    m_folderCount = int(listedFolders.size());
    for (const FileItem &folder : listedFolders) {
        const int candidate = int(m_candidates.size());
        m_candidates.push_back(Insights::folderEntry(folder));
        // The listing's own figures count: a listed copy may lag behind an arrival.
        std::optional<qint64> size = folder.size;
        if (const auto slot = slotByName.constFind(folder.name); slot != slotByName.cend()) {
            // Ties the slot to its row so that take can move the row later. A folder the pane
            // doesn't list keeps -1 and counts in the sums only.
            m_slots[size_t(*slot)].candidate = candidate;
            size = m_slots[size_t(*slot)].size;
        }
        place(candidate, 0, size.value_or(0));
    }
    m_fileCount = 0;
    for (const Insights::KindTotal &kind : kinds) {
        m_fileCount += kind.count;
        if (kind.count == 0)
            continue;
        const int candidate = int(m_candidates.size());
        m_candidates.push_back(Insights::kindEntry(kind));
        place(candidate, 0, kind.bytes);
    }
}

// `before` has to be the bytes the row is ranked with now: the set finds it by the whole key, and
// another number would leave the old place behind. Rows without bytes aren't in the set, so
// rebuild passes 0 for a new one.
void InsightsTally::place(int candidate, qint64 before, qint64 after)
{
    Insights::Entry &entry = m_candidates[size_t(candidate)];
    if (before > 0)
        m_ranked.erase({before, entry.title, candidate});
    entry.bytes = after;
    if (after > 0)
        m_ranked.insert({after, entry.title, candidate});
}

std::optional<bool> InsightsTally::take(Slot &slot, const FileItem &item)
{
    if (item.size == slot.size && item.onThisComputer() == slot.stored)
        return false;
    // This slot's sums are still untouched here, but slots taken earlier in the same pass stay
    // changed, so after none only a rebuild makes the figures whole.
    if (!item.isDirectoryOnDisk || item.name != slot.name)
        return std::nullopt;
    m_total.add(slot.size, -1);
    m_total.add(item.size);
    m_stored.add(slot.stored, -1);
    m_stored.add(item.onThisComputer());
    if (slot.hidden)
        m_hidden = m_hidden.value_or(0) - slot.size.value_or(0) + item.size.value_or(0);
    if (slot.candidate >= 0)
        place(slot.candidate, slot.size.value_or(0), item.size.value_or(0));
    slot.size = item.size;
    slot.stored = item.onThisComputer();
    return true;
}

std::optional<int> InsightsTally::takeSizes(const QList<FileItem> &items)
{
    // An equal count keeps every slot's index inside `items`.
    if (items.size() != m_count)
        return std::nullopt;
    int changed = 0;
    for (Slot &slot : m_slots) {
        const std::optional<bool> took = take(slot, items.at(slot.index));
        if (!took)
            return std::nullopt;
        changed += *took ? 1 : 0;
    }
    return changed;
}

std::optional<int> InsightsTally::takeSizes(const QList<FileItem> &items, const QStringList &names)
{
    if (items.size() != m_count)
        return std::nullopt;
    int changed = 0;
    for (const QString &name : names) {
        const auto found = m_slotOfName.constFind(name);
        if (found == m_slotOfName.cend())
            continue; // a file, or an item the listing no longer holds
        Slot &slot = m_slots[size_t(*found)];
        const std::optional<bool> took = take(slot, items.at(slot.index));
        if (!took)
            return std::nullopt;
        changed += *took ? 1 : 0;
    }
    return changed;
}

std::optional<qint64> InsightsTally::total(bool computing) const
{
    return computing ? std::nullopt : m_total.value();
}

std::optional<qint64> InsightsTally::onThisComputer(bool computing) const
{
    return computing ? std::nullopt : m_stored.value();
}

std::optional<qint64> InsightsTally::hiddenBytes() const
{
    return m_hidden;
}

Insights::Entries InsightsTally::entries(int limit) const
{
    Insights::Entries result;
    for (const Rank &rank : m_ranked) {
        if (result.entries.size() >= limit)
            break;
        result.entries.append(m_candidates[size_t(rank.candidate)]);
    }
    // Nine ranked rows and a limit of 6 give six entries and 3 more; a negative limit counts as 0.
    result.more = std::max(0, int(m_ranked.size()) - std::max(0, limit));
    return result;
}
