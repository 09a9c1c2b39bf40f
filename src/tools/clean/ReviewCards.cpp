#include "tools/clean/ReviewCards.h"

#include <QCoreApplication>

#include <algorithm>
#include <vector>

namespace {

void reviewCardsSortRows(QList<BrushUp::ReviewRow> &rows)
{
    const auto larger = [](const BrushUp::ReviewRow &a, const BrushUp::ReviewRow &b) {
        return a.item.ownSize.value_or(a.item.bytes) > b.item.ownSize.value_or(b.item.bytes);
    };
    // A card of a few rows (most are: a set of copies) is sorted in place, stably, without
    // the buffer a stable sort takes: a review makes tens of thousands of them at once.
    if (rows.size() <= 16) {
        for (auto it = rows.begin(); it != rows.end(); ++it)
            std::rotate(std::upper_bound(rows.begin(), it, *it, larger), it, it + 1);
        return;
    }
    std::stable_sort(rows.begin(), rows.end(), larger);
}

}

namespace {

// The cards of the items pointed at, each item copied once into its row.
QList<BrushUp::ReviewCard> reviewCardsOf(const std::vector<const BrushUp::Item *> &items)
{
    using namespace BrushUp;
    if (items.empty())
        return {};
    const bool anyGroup = std::any_of(items.begin(), items.end(), [](const Item *item) { return item->group.has_value(); });
    if (!anyGroup) {
        ReviewCard card;
        card.id = QStringLiteral("all");
        card.rows.reserve(qsizetype(items.size()));
        for (const Item *item : items)
            card.rows.append(ReviewRow::of(*item));
        reviewCardsSortRows(card.rows);
        return {card};
    }
    Group other;
    other.id = QStringLiteral("other");
    other.title = QCoreApplication::translate("SmartClean", "Other",
                                              "Smart Clean: title of a review page's card for items that belong to no "
                                              "other card");
    // Items gathered by group id, groups in the order first met: each item's group found
    // once (the item before's group asked first, as the copies of a set come together),
    // then the items laid out group after group in one list.
    std::vector<const Group *> groups;
    std::vector<qint64> totals;
    std::vector<size_t> groupOf(items.size());
    QHash<QString, size_t> at;
    at.reserve(qsizetype(items.size()));
    const QString *lastId = nullptr;
    size_t last = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const Item *item = items[i];
        const Group &group = item->group ? *item->group : other;
        if (!lastId || group.id != *lastId) {
            auto found = at.constFind(group.id);
            if (found == at.constEnd()) {
                found = at.insert(group.id, groups.size());
                groups.push_back(item->group ? &*item->group : &other);
                totals.push_back(0);
            }
            last = *found;
            lastId = &group.id;
        }
        groupOf[i] = last;
        totals[last] += item->bytes;
    }
    std::vector<size_t> starts(groups.size() + 1, 0);
    for (size_t g : groupOf)
        ++starts[g + 1];
    for (size_t g = 0; g < groups.size(); ++g)
        starts[g + 1] += starts[g];
    std::vector<const Item *> byGroup(items.size());
    {
        std::vector<size_t> next(starts.begin(), starts.end() - 1);
        for (size_t i = 0; i < items.size(); ++i)
            byGroup[next[groupOf[i]]++] = items[i];
    }
    std::vector<std::pair<qint64, size_t>> order;
    order.reserve(groups.size());
    for (size_t i = 0; i < groups.size(); ++i)
        order.push_back({totals[i], i});
    // Cards by their total, largest first; equal totals in the order first met.
    std::stable_sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QList<ReviewCard> result;
    result.reserve(qsizetype(order.size()));
    for (const auto &[total, index] : order) {
        ReviewCard card;
        card.id = groups[index]->id;
        card.group = *groups[index];
        card.rows.reserve(qsizetype(starts[index + 1] - starts[index]));
        for (size_t i = starts[index]; i < starts[index + 1]; ++i)
            card.rows.append(ReviewRow::of(*byGroup[i]));
        reviewCardsSortRows(card.rows);
        result.append(std::move(card));
    }
    return result;
}

}

namespace BrushUp {

QList<ReviewCard> cards(const QList<Item> &items)
{
    std::vector<const Item *> pointers;
    pointers.reserve(size_t(items.size()));
    for (const Item &item : items)
        pointers.push_back(&item);
    return reviewCardsOf(pointers);
}

std::pair<QList<ReviewCard>, QList<ReviewCard>> reviewCards(const Suggestion &suggestion)
{
    std::vector<const Item *> suggested;
    std::vector<const Item *> apart;
    for (const Item &item : suggestion.items)
        (item.isAside ? apart : suggested).push_back(&item);
    return {reviewCardsOf(suggested), reviewCardsOf(apart)};
}

}
