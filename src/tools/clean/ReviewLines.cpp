/*
 * Flattens a suggestion's two card lists into one list of lines, so that a head, a row or a
 * heading can each be reached by a single position. ReviewLayout::make fills both card lists
 * first, then appends the suggested cards, the held-apart heading with its cards, and the note at
 * the end. Lines hold indices into those lists and not copies, so a line has meaning only together
 * with its own layout.
 */
#include "tools/clean/ReviewLines.h"

#include "tools/clean/ReviewCards.h"

namespace {

void reviewLinesAddCardLines(const QList<BrushUp::ReviewCard> &cards, bool aside, const QSet<QString> &folded,
                  const QSet<QString> &openedAside, QList<BrushUp::ReviewLine> &lines)
{
    using Line = BrushUp::ReviewLine;
    for (int c = 0; c < cards.size(); ++c) {
        const BrushUp::ReviewCard &card = cards.at(c);
        const bool open = !card.group || (aside ? openedAside.contains(card.id) : !folded.contains(card.id));
        const qsizetype first = lines.size();
        if (card.group)
            lines.append(Line{Line::Type::head, aside, c, -1, false, false});
        if (open)
            for (int r = 0; r < card.rows.size(); ++r)
                lines.append(Line{Line::Type::row, aside, c, r, false, false});
        // A closed card adds its head alone, and that one line is then both first and last. A card
        // with neither group nor rows adds nothing, so there is no line to mark.
        if (lines.size() > first) {
            lines[first].firstOfCard = true;
            lines.last().lastOfCard = true;
        }
    }
}

}

namespace BrushUp {

bool ReviewLayout::isOpen(const ReviewLine &line, const QSet<QString> &folded, const QSet<QString> &openedAside) const
{
    const ReviewCard &card = cardOf(line);
    if (!card.group)
        return true;
    return line.aside ? openedAside.contains(card.id) : !folded.contains(card.id);
}

// Only for head and row lines: the other two types carry card -1, which at() does not accept. The
// same holds for isOpen, which comes through here.
const ReviewCard &ReviewLayout::cardOf(const ReviewLine &line) const
{
    return (line.aside ? asideCards : cards).at(line.card);
}

ReviewLayout ReviewLayout::make(const Suggestion &suggestion, const QSet<QString> &folded,
                                const QSet<QString> &openedAside, int copiesNotListed)
{
    ReviewLayout layout;
    std::tie(layout.cards, layout.asideCards) = reviewCards(suggestion);
    reviewLinesAddCardLines(layout.cards, false, folded, openedAside, layout.lines);
    if (!layout.asideCards.isEmpty()) {
        layout.lines.append(ReviewLine{ReviewLine::Type::asideHeading, true, -1, -1, false, false});
        reviewLinesAddCardLines(layout.asideCards, true, folded, openedAside, layout.lines);
    }
    if (suggestion.kind == Kind::duplicates && copiesNotListed > 0)
        layout.lines.append(ReviewLine{ReviewLine::Type::notListed, false, -1, -1, false, false});
    return layout;
}

}
