#pragma once

#include "tools/clean/BrushUp.h"

#include <utility>

// A suggestion's items laid out as the review page's cards: one card per group (biggest
// first), the ungrouped items on an "Other" card, or one "all" card when no item has a
// group; rows biggest first by their own size. Pure; any thread.
namespace BrushUp {

QList<ReviewCard> cards(const QList<Item> &items);
// The cards of the items not held apart, then of those held apart.
std::pair<QList<ReviewCard>, QList<ReviewCard>> reviewCards(const Suggestion &suggestion);

}
