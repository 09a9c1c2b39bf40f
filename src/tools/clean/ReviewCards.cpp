#include "tools/clean/ReviewCards.h"

#include <QCoreApplication>

namespace {

void reviewCardsSortRows(QList<BrushUp::ReviewRow> &rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const BrushUp::ReviewRow &a, const BrushUp::ReviewRow &b) {
        return a.item.ownSize.value_or(a.item.bytes) > b.item.ownSize.value_or(b.item.bytes);
    });
}

qint64 reviewCardsCardTotal(const BrushUp::ReviewCard &card)
{
    qint64 total = 0;
    for (const BrushUp::ReviewRow &row : card.rows)
        total += row.item.bytes;
    return total;
}

}

namespace BrushUp {

QList<ReviewCard> cards(const QList<Item> &items)
{
    if (items.isEmpty())
        return {};
    const bool anyGroup = std::any_of(items.begin(), items.end(), [](const Item &item) { return item.group.has_value(); });
    if (!anyGroup) {
        ReviewCard card;
        card.id = QStringLiteral("all");
        for (const Item &item : items)
            card.rows.append(ReviewRow::of(item));
        reviewCardsSortRows(card.rows);
        return {card};
    }
    Group other;
    other.id = QStringLiteral("other");
    other.title = QCoreApplication::translate("SmartClean", "Other",
                                              "Smart Clean: title of a review page's card for items that belong to no "
                                              "other card");
    QList<ReviewCard> result;
    QHash<QString, qsizetype> at;
    for (const Item &item : items) {
        const Group &group = item.group ? *item.group : other;
        auto found = at.constFind(group.id);
        if (found == at.constEnd()) {
            ReviewCard card;
            card.id = group.id;
            card.group = group;
            result.append(card);
            found = at.insert(group.id, result.size() - 1);
        }
        result[*found].rows.append(ReviewRow::of(item));
    }
    for (ReviewCard &card : result)
        reviewCardsSortRows(card.rows);
    std::stable_sort(result.begin(), result.end(),
                     [](const ReviewCard &a, const ReviewCard &b) { return reviewCardsCardTotal(a) > reviewCardsCardTotal(b); });
    return result;
}

std::pair<QList<ReviewCard>, QList<ReviewCard>> reviewCards(const Suggestion &suggestion)
{
    QList<Item> suggested;
    QList<Item> apart;
    for (const Item &item : suggestion.items)
        (item.isAside ? apart : suggested).append(item);
    return {cards(suggested), cards(apart)};
}

}
