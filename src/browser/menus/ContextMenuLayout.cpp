/*
 * Edits, filters and stores the arrangement of the context menu: its groups, the hidden entries
 * and the bar. The editing methods are const and return a changed copy, so a caller must keep the
 * result. The standard arrangement is both the default and the reference by which fromJson puts
 * back entries that stored groups lack. Groups are meant to hold an entry once in all, which
 * reading enforces and moving keeps up. The shown lists are filtered copies for display and leave
 * the stored ones alone.
 */
#include "browser/menus/ContextMenuLayout.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

using E = MenuEntry;

qsizetype indexIn(const QList<MenuEntry> &list, MenuEntry entry)
{
    return list.indexOf(entry);
}

// Reads a list of raw values; anything that is not a string naming an entry is skipped.
QList<MenuEntry> entriesOf(const QJsonValue &value, bool &dropped)
{
    QList<MenuEntry> entries;
    if (!value.isArray()) {
        // An absent key is undefined and counts as no loss; a value of another type does. The flag
        // is only ever raised, so one flag can gather the losses of many calls.
        dropped = dropped || !value.isUndefined();
        return entries;
    }
    for (const QJsonValue &item : value.toArray()) {
        const std::optional<MenuEntry> entry = item.isString() ? MenuEntries::fromRawValue(item.toString())
                                                               : std::nullopt;
        if (entry)
            entries << *entry;
        else
            dropped = true;
    }
    return entries;
}

// Puts back the entries the groups lack, each where the standard arrangement has it.
void placeMissing(QList<QList<MenuEntry>> &groups)
{
    auto placed = [&](MenuEntry entry) {
        for (const auto &group : groups)
            if (group.contains(entry))
                return true;
        return false;
    };
    auto locate = [&](MenuEntry entry) -> std::pair<qsizetype, qsizetype> {
        for (qsizetype g = 0; g < groups.size(); ++g) {
            const qsizetype i = groups.at(g).indexOf(entry);
            if (i >= 0)
                return {g, i};
        }
        return {-1, -1};
    };
    // The order of this walk matters: when an entry is reached, its left neighbour in the standard
    // group is already placed, either from the start or by the step before.
    for (const QList<MenuEntry> &standard : ContextMenuLayout::standardGroups()) {
        for (qsizetype i = 0; i < standard.size(); ++i) {
            const MenuEntry entry = standard.at(i);
            if (placed(entry))
                continue;
            if (i > 0) {
                // The neighbour is therefore always found. Stored groups with cut and paste but no
                // copy get copy at 0 + 1, right after cut, wherever the user has put cut.
                const auto [g, at] = locate(standard.at(i - 1));
                groups[g].insert(at + 1, entry);
                continue;
            }
            bool inserted = false;
            // The first entry of a group has no left neighbour, so it goes before the nearest
            // later one that is placed: with open missing and a group of peek, openWith, the
            // result is peek, open, openWith.
            for (qsizetype later = 1; later < standard.size() && !inserted; ++later) {
                const auto [g, at] = locate(standard.at(later));
                if (g >= 0) {
                    groups[g].insert(at, entry);
                    inserted = true;
                }
            }
            // Nothing of this standard group is left anywhere, so a new group starts at the end,
            // and the following entries join it through the neighbour rule above.
            if (!inserted)
                groups.append({entry});
        }
    }
}

}

// The order within a group steers placeMissing. An entry added here turns up in stored layouts
// when they are next read; one left out here would never be put back. Each entry may stand in one
// group only.
const QList<QList<MenuEntry>> &ContextMenuLayout::standardGroups()
{
    static const QList<QList<MenuEntry>> groups = {
        {E::open, E::openWith, E::peek, E::singlePeek, E::packageContents},
        {E::openIn},
        {E::cut, E::copy, E::paste, E::duplicate, E::makeAlias, E::newFolderWithSelection},
        {E::otherPane},
        {E::airDrop, E::share, E::showInFileManager, E::copyPath},
        {E::rename, E::symbol, E::colour},
        {E::addToSidebar, E::pinToShelf, E::addToQuickAccess, E::addToWorkspace},
        {E::uninstall, E::moveToTrash},
        {E::services},
    };
    return groups;
}

const QList<MenuEntry> &ContextMenuLayout::standardBar()
{
    // Filtered once, at the first call, and kept for the rest of the run.
    static const QList<MenuEntry> bar = [] {
        QList<MenuEntry> all = {E::rename, E::duplicate, E::copy, E::airDrop, E::moveToTrash};
        all.removeIf([](MenuEntry entry) { return !MenuEntries::isOnThisSystem(entry); });
        return all;
    }();
    return bar;
}

ContextMenuLayout ContextMenuLayout::standard()
{
    ContextMenuLayout layout;
    layout.groups = standardGroups();
    layout.bar = standardBar();
    return layout;
}

// fromJson keeps bar entries that this system lacks, so reading and writing a layout does not lose
// them; they are left out only here.
QList<MenuEntry> ContextMenuLayout::shownBar() const
{
    QList<MenuEntry> shown = bar;
    shown.removeIf([](MenuEntry entry) { return !MenuEntries::isOnThisSystem(entry); });
    return shown;
}

QList<QList<MenuEntry>> ContextMenuLayout::shownGroups() const
{
    // With onMenuTop set, whatever the bar holds is taken out of the groups as well, so it is not
    // listed twice.
    QSet<MenuEntry> leftOut = hidden;
    if (onMenuTop)
        for (MenuEntry entry : bar)
            leftOut.insert(entry);
    QList<QList<MenuEntry>> shown;
    for (const QList<MenuEntry> &group : groups) {
        QList<MenuEntry> kept;
        for (MenuEntry entry : group)
            if (!leftOut.contains(entry) && MenuEntries::isOnThisSystem(entry) && !MenuEntries::isAnotherHere(entry))
                kept << entry;
        // A group with nothing left to show is skipped, so the caller gets no empty section.
        if (!kept.isEmpty())
            shown << kept;
    }
    return shown;
}

// Puts the entry into the target's group: before the target, or after it when dragged forward
// within the same group. In A, B, C, D, moving A onto C gives B, C, A, D; A onto D gives B, C, D,
// A; D onto B gives A, D, B, C. A target in no group changes nothing.
ContextMenuLayout ContextMenuLayout::move(MenuEntry entry, MenuEntry target) const
{
    if (entry == target)
        return *this;
    qsizetype targetGroup = -1;
    for (qsizetype g = 0; g < groups.size() && targetGroup < 0; ++g)
        if (groups.at(g).contains(target))
            targetGroup = g;
    if (targetGroup < 0)
        return *this;
    ContextMenuLayout result = *this;
    const QList<MenuEntry> &group = groups.at(targetGroup);
    const qsizetype pos = indexIn(group, target);
    // Dragged forward within its group: it lands after the target.
    const qsizetype from = indexIn(group, entry);
    const bool forward = from >= 0 && from < pos;
    const bool toEnd = forward && pos + 1 >= group.size();
    // Chosen from the untouched group and kept as an entry, not a position, because removing the
    // moved entry shifts the positions behind it.
    const MenuEntry anchor = forward && !toEnd ? group.at(pos + 1) : target;
    for (QList<MenuEntry> &g : result.groups)
        g.removeAll(entry);
    QList<MenuEntry> &into = result.groups[targetGroup];
    const qsizetype at = toEnd ? -1 : indexIn(into, anchor);
    if (at >= 0)
        into.insert(at, entry);
    else
        into.append(entry);
    // Only now may emptied groups go: dropping them before the insertion would shift the groups
    // and make targetGroup point at the wrong one.
    result.groups.removeIf([](const QList<MenuEntry> &g) { return g.isEmpty(); });
    return result;
}

ContextMenuLayout ContextMenuLayout::addToBar(MenuEntry entry, std::optional<MenuEntry> anchor) const
{
    if (!MenuEntries::fitsBar(entry))
        return *this;
    QList<MenuEntry> without = bar;
    // Taken out before the count, so an entry already on a full bar can still be moved along it.
    without.removeAll(entry);
    // What cannot show here takes no place on the bar.
    without.removeIf([](MenuEntry each) { return !MenuEntries::isOnThisSystem(each); });
    if (without.size() >= barCapacity || !MenuEntries::isOnThisSystem(entry))
        return *this;
    // The entry goes before the anchor; with no anchor, or one that is not on the bar, it goes to
    // the end.
    const qsizetype at = anchor ? without.indexOf(*anchor) : -1;
    if (at >= 0)
        without.insert(at, entry);
    else
        without.append(entry);
    ContextMenuLayout result = *this;
    result.bar = without;
    return result;
}

ContextMenuLayout ContextMenuLayout::removeFromBar(MenuEntry entry) const
{
    ContextMenuLayout result = *this;
    result.bar.removeAll(entry);
    return result;
}

ContextMenuLayout ContextMenuLayout::moveInBar(MenuEntry entry, MenuEntry target) const
{
    const qsizetype pos = bar.indexOf(target);
    if (entry == target || pos < 0)
        return *this;
    // Same rule as move: going forward, the entry lands after the target, which means before the
    // target's successor, or at the end when there is none. An entry not yet on the bar has
    // position -1 and goes before the target, under addToBar's checks.
    const qsizetype from = bar.indexOf(entry);
    if (from >= 0 && from < pos)
        return addToBar(entry, pos + 1 < bar.size() ? std::optional<MenuEntry>(bar.at(pos + 1)) : std::nullopt);
    return addToBar(entry, target);
}

QByteArray ContextMenuLayout::toJson() const
{
    auto raws = [](const QList<MenuEntry> &entries) {
        QJsonArray array;
        for (MenuEntry entry : entries)
            array.append(MenuEntries::rawValue(entry));
        return array;
    };
    QJsonArray groupArray;
    for (const QList<MenuEntry> &group : groups)
        groupArray.append(raws(group));
    QStringList hiddenRaw;
    for (MenuEntry entry : hidden)
        hiddenRaw << MenuEntries::rawValue(entry);
    // A QSet has no fixed order; sorting makes equal layouts give equal bytes. Groups and bar are
    // not sorted, as their order is the user's.
    std::sort(hiddenRaw.begin(), hiddenRaw.end()); // code-point order
    QJsonObject object;
    object.insert(QStringLiteral("groups"), groupArray);
    object.insert(QStringLiteral("hidden"), QJsonArray::fromStringList(hiddenRaw));
    object.insert(QStringLiteral("bar"), raws(bar));
    object.insert(QStringLiteral("opensOnHold"), opensOnHold);
    object.insert(QStringLiteral("onMenuTop"), onMenuTop);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

ContextMenuLayout::Decoded ContextMenuLayout::fromJson(const QByteArray &data)
{
    // Everything starts from the standard, and each key replaces its own part only if it has the
    // right type. One bad or absent key thus leaves the others' values intact.
    Decoded decoded{standard(), false};
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        // Empty data means nothing was stored and is no loss; unreadable data is.
        decoded.dropped = !data.isEmpty();
        return decoded;
    }
    const QJsonObject object = document.object();
    ContextMenuLayout &layout = decoded.layout;
    bool &dropped = decoded.dropped;

    const QJsonValue groupsValue = object.value(QStringLiteral("groups"));
    if (groupsValue.isArray()) {
        QList<QList<MenuEntry>> groups;
        // Shared by all the groups, so an entry stored twice keeps its first place, even when the
        // second is in another group. placeMissing and move look for one place per entry.
        QSet<MenuEntry> met;
        for (const QJsonValue &stored : groupsValue.toArray()) {
            QList<MenuEntry> group;
            for (MenuEntry entry : entriesOf(stored, dropped)) {
                if (met.contains(entry)) {
                    dropped = true;
                    continue;
                }
                met.insert(entry);
                group << entry;
            }
            if (!group.isEmpty())
                groups << group;
        }
        // Entries put back do not raise the flag. An empty array of groups ends up as the whole
        // standard arrangement.
        placeMissing(groups);
        layout.groups = groups;
    } else if (!groupsValue.isUndefined()) {
        dropped = true;
    }

    const QJsonValue hiddenValue = object.value(QStringLiteral("hidden"));
    if (hiddenValue.isArray()) {
        const QList<MenuEntry> hidden = entriesOf(hiddenValue, dropped);
        layout.hidden = QSet<MenuEntry>(hidden.cbegin(), hidden.cend());
    } else if (!hiddenValue.isUndefined()) {
        dropped = true;
    }

    const QJsonValue barValue = object.value(QStringLiteral("bar"));
    if (barValue.isArray()) {
        QList<MenuEntry> bar;
        for (MenuEntry entry : entriesOf(barValue, dropped)) {
            // Past the capacity the first entries win. An empty array is taken as it is and gives
            // an empty bar; it does not bring back the standard one.
            if (!MenuEntries::fitsBar(entry) || bar.contains(entry) || bar.size() >= barCapacity) {
                dropped = true;
                continue;
            }
            bar << entry;
        }
        layout.bar = bar;
    } else if (!barValue.isUndefined()) {
        dropped = true;
    }

    for (auto [key, field] : {std::pair{QStringLiteral("opensOnHold"), &layout.opensOnHold},
                              std::pair{QStringLiteral("onMenuTop"), &layout.onMenuTop}}) {
        const QJsonValue value = object.value(key);
        // Only true booleans count: a stored 1 leaves the standard value and raises the flag.
        if (value.isBool())
            *field = value.toBool();
        else if (!value.isUndefined())
            dropped = true;
    }
    return decoded;
}
