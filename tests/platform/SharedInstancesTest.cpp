#include "platform/SharedInstances.h"

#include <gtest/gtest.h>

namespace {

struct Counted {
    static inline int made = 0;
    static inline int alive = 0;
    Counted() { ++made, ++alive; }
    ~Counted() { --alive; }
};

Counted *g_counted = nullptr;

Counted &sharedCounted()
{
    return SharedInstances::held(g_counted, [] { return new Counted; });
}

}

// A shared instance is made once on first use, destroyed and forgotten by resetAll, and made
// afresh by the next use.
TEST(SharedInstances, HeldIsMadeOnceAndMadeAgainAfterAReset)
{
    SharedInstances::resetAll();
    Counted::made = 0;
    Counted::alive = 0;
    Counted &first = sharedCounted();
    EXPECT_EQ(&sharedCounted(), &first);
    EXPECT_EQ(Counted::made, 1);
    EXPECT_EQ(Counted::alive, 1);

    SharedInstances::resetAll();
    EXPECT_EQ(g_counted, nullptr);
    EXPECT_EQ(Counted::alive, 0);

    sharedCounted();
    EXPECT_EQ(Counted::made, 2);
    EXPECT_EQ(Counted::alive, 1);
    SharedInstances::resetAll();
    EXPECT_EQ(Counted::alive, 0);
}
