#pragma once

#include "tools/clean/BrushUp.h"

#include <QSet>

// A review page's cards as one list of lines, the way its lazy list draws them: a card's
// head (when it has a group), its rows while it is open, the heading over the held-apart
// cards, and the note on copies that are not listed. Suggested cards are open unless
// folded; held-apart cards are closed unless opened; a card without a group always shows
// its rows. Pure; any thread.
namespace BrushUp {

struct ReviewLine {
    enum class Type : quint8 { head, row, asideHeading, notListed };
    Type type = Type::row;
    bool aside = false;   // in the held-apart section
    int card = -1;        // index into that section's cards
    int row = -1;         // index into the card's rows
    bool firstOfCard = false;
    bool lastOfCard = false;
    bool operator==(const ReviewLine &) const = default;
};

struct ReviewLayout {
    QList<ReviewCard> cards;      // suggested
    QList<ReviewCard> asideCards; // held apart
    QList<ReviewLine> lines;
    bool isOpen(const ReviewLine &line, const QSet<QString> &folded, const QSet<QString> &openedAside) const;
    const ReviewCard &cardOf(const ReviewLine &line) const;
    static ReviewLayout make(const Suggestion &suggestion, const QSet<QString> &folded, const QSet<QString> &openedAside,
                             int copiesNotListed);
};

}
