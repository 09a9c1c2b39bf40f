#include "tools/clean/ReviewCards.h"

#include <QCoreApplication>

namespace {

void reviewCardsSortRows(QList<BrushUp::ReviewRow> &rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const BrushUp::ReviewRow &a, const BrushUp::ReviewRow &b) {
        return a.item.ownSize.value_or(a.item.bytes) > b.item.ownSize.value_or(b.item.bytes);
    });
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
    // Items gathered by group id, groups in the order first met.
    std::vector<std::vector<const Item *>> members;
    std::vector<const Group *> groups;
    QHash<QString, qsizetype> at;
    for (const Item *item : items) {
        const Group &group = item->group ? *item->group : other;
        auto found = at.constFind(group.id);
        if (found == at.constEnd()) {
            found = at.insert(group.id, qsizetype(groups.size()));
            groups.push_back(item->group ? &*item->group : &other);
            members.emplace_back();
        }
        members[size_t(*found)].push_back(item);
    }
    std::vector<std::pair<qint64, size_t>> order;
    order.reserve(groups.size());
    for (size_t i = 0; i < groups.size(); ++i) {
        qint64 total = 0;
        for (const Item *item : members[i])
            total += item->bytes;
        order.push_back({total, i});
    }
    // Cards by their total, largest first; equal totals in the order first met.
    std::stable_sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QList<ReviewCard> result;
    result.reserve(qsizetype(order.size()));
    for (const auto &[total, index] : order) {
        ReviewCard card;
        card.id = groups[index]->id;
        card.group = *groups[index];
        card.rows.reserve(qsizetype(members[index].size()));
        for (const Item *item : members[index])
            card.rows.append(ReviewRow::of(*item));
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
