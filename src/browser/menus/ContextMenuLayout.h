#pragma once

#include "browser/menus/MenuEntry.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>

inline size_t qHash(MenuEntry entry, size_t seed = 0) noexcept
{
    return ::qHash(int(entry), seed);
}

// The user's arrangement of the item menu and the quick bar: the menu's groups in order,
// the entries hidden from it, the bar's entries (at most six), and how the bar opens.
// Every entry stands in exactly one group, no group is empty, and the bar holds no entry
// twice and none that cannot stand on it. Plain value; every edit returns a new layout.
struct ContextMenuLayout {
    QList<QList<MenuEntry>> groups;
    QSet<MenuEntry> hidden;
    QList<MenuEntry> bar;
    bool opensOnHold = true;
    bool onMenuTop = true;

    static constexpr int barCapacity = 6;

    friend bool operator==(const ContextMenuLayout &, const ContextMenuLayout &) = default;

    static ContextMenuLayout standard();
    static const QList<QList<MenuEntry>> &standardGroups();
    static const QList<MenuEntry> &standardBar();

    // The groups the menu shows: without hidden entries and, while the bar stands on top,
    // without the bar's entries; emptied groups dropped.
    QList<QList<MenuEntry>> shownGroups() const;
    // The bar's entries that can show on this system, in order.
    QList<MenuEntry> shownBar() const;

    // `entry` dragged onto `target` in the menu's groups.
    ContextMenuLayout move(MenuEntry entry, MenuEntry target) const;
    // Puts `entry` on the bar before `anchor` (at the end without one); a full bar refuses.
    ContextMenuLayout addToBar(MenuEntry entry, std::optional<MenuEntry> anchor = std::nullopt) const;
    ContextMenuLayout removeFromBar(MenuEntry entry) const;
    ContextMenuLayout moveInBar(MenuEntry entry, MenuEntry target) const;

    // The stored JSON object with the keys "groups", "hidden", "bar", "opensOnHold" and
    // "onMenuTop"; hidden entries sorted by raw value.
    QByteArray toJson() const;

    // Reading stored data, field by field and record by record: a field that is missing or
    // of the wrong kind keeps its standard value, and a string that names no entry (a newer
    // version's) or a repeat is skipped alone; entries the groups lack are put back where
    // the standard arrangement has them. `dropped` tells whether anything was left out.
    struct Decoded;
    static Decoded fromJson(const QByteArray &data);
};

struct ContextMenuLayout::Decoded {
    ContextMenuLayout layout;
    bool dropped = false;
};
