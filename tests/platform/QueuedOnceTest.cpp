/*
 * Checks that many requests for the same work, made through one flag, lead to a single call on a
 * later turn of the event loop. The flag belongs to the asker and is false again once the call has
 * run. Clearing it early cancels the waiting call.
 */
#include "platform/QueuedOnce.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

namespace {

struct Owner : QObject {
    bool queued = false;
    int runs = 0;
    void ask()
    {
        QueuedOnce::ask(this, queued, [this] { ++runs; });
    }
};

}

TEST(QueuedOnce, ABurstOfAsksRunsOnceOnALaterTurnUnlessDoneSoonerOrItsOwnerWentAway)
{
    const struct {
        const char *what;
        int asks;
        bool doneSooner; // the owner did the work itself and cleared the flag
        int runs;
    } cases[] = {
        {"one ask", 1, false, 1},
        {"a burst", 5, false, 1},
        {"done sooner", 3, true, 0},
    };
    for (const auto &c : cases) {
        Owner owner;
        for (int i = 0; i < c.asks; ++i)
            owner.ask();
        EXPECT_EQ(owner.runs, 0) << c.what << ": never at once";
        if (c.doneSooner)
            owner.queued = false;
        QCoreApplication::processEvents();
        EXPECT_EQ(owner.runs, c.runs) << c.what;
        EXPECT_FALSE(owner.queued) << c.what;
        // Asked again after the call: a new call.
        owner.ask();
        QCoreApplication::processEvents();
        EXPECT_EQ(owner.runs, c.runs + 1) << c.what;
    }
    bool ran = false;
    auto *gone = new QObject;
    bool queued = false;
    // The flag stays set here, so only the deletion of the object can keep the call from running.
    QueuedOnce::ask(gone, queued, [&ran] { ran = true; });
    delete gone;
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran) << "dropped with its owner";
}
