/*
 * Checks when the computer card opens and closes, how it shares the model's watch with the page,
 * and the texts it writes. A ManualClock moves the card's delays on without waiting, while details
 * come through a replaced read function and are announced by a signal, which the tests await in
 * real time. SidebarComputerHover starts a read when the pointer enters the line, and
 * SidebarComputerSummary turns what arrived into texts. The text helpers at the end are checked
 * directly, without the fixture.
 */
#include "support/TempHome.h"

#include "browser/sidebar/AboutComputerModel.h"
#include "browser/sidebar/ComputerTexts.h"
#include "browser/sidebar/SidebarComputerFacts.h"
#include "browser/sidebar/SidebarComputerHover.h"
#include "browser/sidebar/views/SidebarComputerSummary.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

class ComputerHoverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Installed before the model and the hover are made, so both live entirely under the
        // manual clock.
        Clock::setShared(&clock);
        model = std::make_unique<AboutComputerModel>();
        // Replaces the reading of the real computer, so the results are the same on every machine.
        model->setRead([](const AboutComputerModel::Packages &, const QList<ComputerDisplay> &) {
            ComputerDetails details;
            details.memory = 16;
            details.memoryUsed = 4;
            return details;
        });
        hover = std::make_unique<SidebarComputerHover>(*model, nullptr);
    }
    void TearDown() override
    {
        // The hover was given a reference to the model, so it goes first. The shared clock is
        // cleared last, before the member it points to is destroyed.
        hover.reset();
        model.reset();
        Clock::setShared(nullptr);
    }
    // The summary card's texts once the pointer rests on the line and `details` have arrived.
    void cardTexts(ComputerDetails details, QStringList &texts)
    {
        hover.reset();
        model->setRead([details](const AboutComputerModel::Packages &, const QList<ComputerDisplay> &) { return details; });
        hover = std::make_unique<SidebarComputerHover>(*model, nullptr);
        // The spy must exist before the pointer enters, or an early signal could be missed. The
        // clock is not moved: the details arrive while the card is still waiting to open.
        QSignalSpy arrived(hover.get(), &SidebarComputerHover::detailsChanged);
        hover->setOverLine(true);
        ASSERT_TRUE(arrived.wait(5000));
        texts = SidebarComputerSummary(*hover, SidebarComputerFacts::shared()).texts();
    }

    ManualClock clock;
    std::unique_ptr<AboutComputerModel> model;
    std::unique_ptr<SidebarComputerHover> hover;
};

TEST_F(ComputerHoverTest, TheCardOpensOnlyAfterThePointerRestsAndCrossingToItKeepsItOpen)
{
    hover->setOverLine(true);
    EXPECT_TRUE(hover->isReading()) << "the details are read while the card waits to open";
    // The pointer leaves before the delay is over; the further second shows that the pending
    // opening was dropped and not merely late.
    clock.advance(0.3);
    hover->setOverLine(false);
    clock.advance(1);
    EXPECT_FALSE(hover->shows()) << "a pass shorter than the delay opens nothing";
    EXPECT_FALSE(hover->isReading());

    hover->setOverLine(true);
    clock.advance(SidebarComputerHover::kOpensAfter + 0.05);
    EXPECT_TRUE(hover->shows());
    hover->setOverLine(false); // across the gap to the card
    // Stops 0.05 short of closing. Reaching the card in that time calls the closing off, so the
    // full second after it changes nothing.
    clock.advance(SidebarComputerHover::kClosesAfter - 0.05);
    hover->setOverSummary(true);
    clock.advance(1);
    EXPECT_TRUE(hover->shows());

    hover->setOverSummary(false);
    clock.advance(SidebarComputerHover::kClosesAfter + 0.01);
    EXPECT_FALSE(hover->shows());
    EXPECT_FALSE(hover->isReading());
}

TEST_F(ComputerHoverTest, ClosingHidesAtOnceAndCancelsAPendingOpening)
{
    hover->setOverLine(true);
    clock.advance(SidebarComputerHover::kOpensAfter + 0.01);
    ASSERT_TRUE(hover->shows());
    hover->close();
    EXPECT_FALSE(hover->shows());
    hover->setOverLine(true);
    // Closed while still waiting, so the opening must be cancelled as well as the card hidden.
    hover->close();
    clock.advance(1);
    EXPECT_FALSE(hover->shows()) << "a click before the delay ends keeps the card shut";
    // One read for each time the pointer entered the line, including the second, which was closed
    // before the card opened.
    EXPECT_EQ(hover->readsStarted(), 2);
}

TEST_F(ComputerHoverTest, DetailsArriveFromTheWorker)
{
    QSignalSpy arrived(hover.get(), &SidebarComputerHover::detailsChanged);
    hover->setOverLine(true);
    ASSERT_TRUE(arrived.wait(5000));
    ASSERT_TRUE(hover->details());
    EXPECT_EQ(hover->details()->memoryUsed, 4);
}

// The card names the day the system was set up, from the details About This Computer reads.
TEST_F(ComputerHoverTest, TheCardSaysWhenTheComputerWasSetUpWhenThatIsKnown)
{
    const std::pair<std::optional<QDateTime>, const char *> cases[] = {
        {QDateTime(QDate(2021, 3, 14), QTime(12, 0), Qt::UTC), "14 March 2021"},
        {std::nullopt, nullptr},
    };
    for (const auto &[setUp, text] : cases) {
        SCOPED_TRACE(text ? text : "unknown");
        ComputerDetails details;
        details.memory = 16;
        details.memoryUsed = 4;
        // Two days back, so that the card has a time since the restart to put above the set-up
        // day.
        details.bootTime = QDateTime::currentDateTimeUtc().addDays(-2);
        details.setUpDate = setUp;
        QStringList texts;
        ASSERT_NO_FATAL_FAILURE(cardTexts(details, texts));
        // The texts are a flat list in which a label is followed by its value, hence row + 1
        // below. An unknown day leaves out the label too, and indexOf then gives -1.
        const qsizetype row = texts.indexOf(QStringLiteral("Set up"));
        if (!text) {
            EXPECT_EQ(row, -1);
            continue;
        }
        ASSERT_GE(row, 0) << texts.join(u'|').toStdString();
        EXPECT_EQ(texts.value(row + 1), QString::fromUtf8(text));
        EXPECT_LT(texts.indexOf(QStringLiteral("Since it last restarted")), row) << "after the time since the restart";
        EXPECT_GT(texts.indexOf(QStringLiteral("Memory")), row) << "before the memory";
    }
}

// The card writes memory as About This Computer does, in binary gigabytes: a 16 GiB
// computer has "16 GB", never "17 GB".
TEST_F(ComputerHoverTest, TheCardWritesMemoryAsAboutThisComputerDoes)
{
    ComputerDetails details;
    // 17,179,869,184 bytes, which decimal units would round to 17 GB.
    details.memory = 16LL << 30;
    // Half of 9 GiB is 4.5 GiB; multiplying before dividing keeps it in whole numbers.
    details.memoryUsed = (9LL << 30) / 2;
    QStringList texts;
    ASSERT_NO_FATAL_FAILURE(cardTexts(details, texts));
    const qsizetype row = texts.indexOf(QStringLiteral("Memory"));
    ASSERT_GE(row, 0) << texts.join(u'|').toStdString();
    // The first check fixes the wording, the second ties it to the function that writes memory for
    // the page.
    EXPECT_EQ(texts.value(row + 1), QStringLiteral("4.5 GB of 16 GB"));
    EXPECT_EQ(texts.value(row + 1), QStringLiteral("%1 of %2").arg(ComputerTexts::memoryText(*hover->details()->memoryUsed),
                                                                   ComputerTexts::memoryText(*hover->details()->memory)));
}

// The card and About This Computer watch one model: one loop runs while either shows, and
// it stops only when both have gone.
TEST_F(ComputerHoverTest, TheCardSharesOneWatchWithThePage)
{
    model->startWatching(); // the page
    hover->setOverLine(true);
    // The page and the card count as one viewer each. Closing the card takes away its own, and the
    // watch runs until the count reaches 0.
    EXPECT_EQ(model->viewers(), 2);
    EXPECT_TRUE(model->isWatching());
    hover->close();
    EXPECT_TRUE(model->isWatching()) << "the page still shows the details";
    model->stopWatching();
    EXPECT_FALSE(model->isWatching());
    model->stopWatching();
    EXPECT_EQ(model->viewers(), 0) << "more stops than starts never go below none";

    // Had the extra stop taken the count to -1, this start would just bring it back to 0 and
    // nothing would be watched.
    hover->setOverLine(true);
    EXPECT_TRUE(model->isWatching()) << "the card alone watches again";
    hover.reset();
    EXPECT_FALSE(model->isWatching()) << "a card that goes stops its watch";
}

// The computer row writes free space as the status bar does: "83.59 GB", never "83.6 GB" beside it.
TEST(ComputerTexts, FreeSpaceReadsAsTheStatusBarWritesIt)
{
    const std::pair<qint64, const char *> cases[] = {
        {83'590'000'000, "83.59 GB free"}, {214'500'000'000, "214.5 GB free"}, {3'160'000, "3.2 MB free"}};
    // The second value of Disk is the free space being written; the first is twice as large, so
    // mixing them up would show.
    for (const auto &[bytes, text] : cases)
        EXPECT_EQ(SidebarComputerFacts::freeSpaceText(SidebarComputerFacts::Disk{bytes * 2, bytes}), QString::fromUtf8(text)) << bytes;
    // An unknown disk gives a dash instead of a number.
    EXPECT_EQ(SidebarComputerFacts::freeSpaceText(std::nullopt), QStringLiteral("–"));
}

TEST(ComputerTexts, SayHowLongAndSplitTheModelName)
{
    // The largest whole unit is used and the rest dropped: 150 seconds are 2 minutes, 7300 are 2
    // hours, and 5 days with 2 hours are "5 days". 59 and 60 lie on either side of the first step.
    const std::pair<qint64, const char *> since[] = {
        {0, "less than a minute"}, {59, "less than a minute"}, {60, "1 minute"}, {150, "2 minutes"},
        {3600, "1 hour"},          {7300, "2 hours"},          {86400, "1 day"}, {5 * 86400 + 7200, "5 days"},
    };
    for (const auto &[seconds, text] : since)
        EXPECT_EQ(SidebarComputerTexts::sinceText(seconds), QString::fromUtf8(text)) << seconds;

    // The part in brackets at the end becomes the detail, without the brackets. A name with a
    // closing bracket but no opening one stays whole, with an empty detail.
    const std::tuple<const char *, const char *, const char *> names[] = {
        {"MacBook Pro (14-inch, 2023)", "MacBook Pro", "14-inch, 2023"},
        {"ThinkPad X1", "ThinkPad X1", ""},
        {"Odd name)", "Odd name)", ""},
    };
    for (const auto &[name, shortName, detail] : names) {
        const auto split = SidebarComputerTexts::splitModelName(QString::fromUtf8(name));
        EXPECT_EQ(split.first, QString::fromUtf8(shortName));
        EXPECT_EQ(split.second, QString::fromUtf8(detail));
    }
}

}
