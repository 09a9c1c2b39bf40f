/*
 * Takes the shared OpeningTransition from idle through preparing and ready, then back to idle by
 * playing, by running out of time or by closing the welcome window. Each test calls prepare with
 * the welcome window before adoptMain with the main one, and checks the stage along with the main
 * window's opacity and mouse handling. Time comes from a manual clock, so delays pass when a test
 * advances it.
 */
#include "support/TempHome.h"
#include "support/Eventually.h"

#include "app/window/OpeningTransition.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

class OpeningTransitionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::setShared(&clock);
        welcome = std::make_unique<QWidget>();
        welcome->setGeometry(300, 200, 600, 420);
        welcome->show();
        main = std::make_unique<QWidget>();
        main->setGeometry(100, 80, 1200, 760);
    }
    void TearDown() override
    {
        // The transition outlives each test, so it is reset while the windows and the clock it was
        // given still exist; the fixture's members are destroyed after this.
        OpeningTransition::shared().reset();
        Clock::setShared(nullptr);
    }
    OpeningTransition &transition() { return OpeningTransition::shared(); }

    TempHome home;
    ManualClock clock;
    std::unique_ptr<QWidget> welcome, main;
};

TEST_F(OpeningTransitionTest, TheMainWindowWaitsInvisibleUntilPlayed)
{
    transition().prepare(welcome.get());
    EXPECT_EQ(transition().stage(), OpeningTransition::Stage::preparing);
    transition().adoptMain(main.get());
    EXPECT_EQ(transition().stage(), OpeningTransition::Stage::ready);
    EXPECT_EQ(main->windowOpacity(), 0.0);
    EXPECT_TRUE(main->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Passing the other window makes an overwrite visible: main() would then return the welcome
    // window.
    transition().adoptMain(welcome.get());
    EXPECT_EQ(transition().main(), main.get()) << "adopting again is ignored";
}

TEST_F(OpeningTransitionTest, PlayNeedsBothWindows)
{
    int done = 0;
    EXPECT_FALSE(transition().play([&] { ++done; }));
    transition().prepare(welcome.get());
    EXPECT_FALSE(transition().play([&] { ++done; })) << "the main window was never adopted";
    EXPECT_EQ(transition().stage(), OpeningTransition::Stage::preparing);
    EXPECT_EQ(done, 0);
}

TEST_F(OpeningTransitionTest, AStalledAnimationGivesUpAfterTheTimeLimit)
{
    int done = 0;
    transition().prepare(welcome.get());
    transition().adoptMain(main.get());
    // The main window is never shown here and nothing waits in real time, so the time limit on the
    // manual clock is what ends the transition.
    ASSERT_TRUE(transition().play([&] { ++done; }));
    clock.advance(OpeningTransition::kMorphDelay);
    EXPECT_TRUE(transition().cover()) << "the card is on its way";
    clock.advance(OpeningTransition::kGiveUp);
    EXPECT_EQ(transition().stage(), OpeningTransition::Stage::idle);
    EXPECT_EQ(main->windowOpacity(), 1.0);
    EXPECT_FALSE(main->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(done, 1);
    clock.advance(10);
    EXPECT_EQ(done, 1) << "done runs exactly once";
}

TEST_F(OpeningTransitionTest, ClosingTheWelcomeShowsTheMainWindowAtOnce)
{
    transition().prepare(welcome.get());
    transition().adoptMain(main.get());
    welcome->close();
    EXPECT_EQ(transition().stage(), OpeningTransition::Stage::idle);
    EXPECT_EQ(main->windowOpacity(), 1.0);
    transition().prepare(welcome.get());
    EXPECT_EQ(transition().stage(), OpeningTransition::Stage::preparing) << "a new transition starts from idle";
}

TEST_F(OpeningTransitionTest, TheAnimationRunsToTheEnd)
{
    int done = 0;
    transition().prepare(welcome.get());
    transition().adoptMain(main.get());
    main->show();
    ASSERT_TRUE(transition().play([&] { ++done; }));
    clock.advance(OpeningTransition::kMorphDelay);
    // The manual clock only gets past the delay; it is not advanced again, so the rest has to
    // finish while this waits.
    ASSERT_EVENTUALLY_EQ_WITH_TIMEOUT(done, 1, 5000);
    EXPECT_FALSE(transition().cover());
    EXPECT_EQ(main->windowOpacity(), 1.0);
}

}
