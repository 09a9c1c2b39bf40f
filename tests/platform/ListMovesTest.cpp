#include "platform/ListMoves.h"

#include <QString>

#include <gtest/gtest.h>

TEST(ListMoves, ChosenRowsGoTogetherBeforeThePlaceInTheirOrder)
{
    const QList<QChar> list{u'A', u'B', u'C', u'D'};
    const struct {
        QList<int> positions;
        int to;
        const char *order; // "" when nothing moves
    } cases[] = {
        {{0}, 4, "BCDA"},
        {{3}, 0, "DABC"},
        {{0, 2}, 4, "BDAC"},
        {{2, 0}, 4, "BDAC"}, // in the list's order, whatever the order asked
        {{1, 3}, 1, "ABDC"},
        {{2}, 2, "ABCD"}, // onto its own place
        {{0, 0}, 2, "BACD"}, // each once
        {{1}, 99, "ACDB"}, // a place beyond the end is the end
        {{1}, -3, "BACD"},
        {{7, -1}, 0, ""},
        {{}, 0, ""},
    };
    for (const auto &c : cases) {
        const std::optional<QList<QChar>> moved = ListMoves::moved(list, c.positions, c.to);
        EXPECT_EQ(moved ? QString(moved->constData(), moved->size()) : QString(), QString::fromLatin1(c.order))
            << c.order;
    }
}
