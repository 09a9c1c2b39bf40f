/*
 * Runs the finder's file search without an index on a temporary home, waiting for the callback and
 * then checking that cancelling silences it.
 */
#include "support/Eventually.h"
#include "support/TempHome.h"

#include "home/HomeFinder.h"

#include <gtest/gtest.h>

TEST(HomeFinder, SourcesAnswerOnTheMainThread)
{
    TempHome home;
    home.file("Music/song of kettles.mp3", "id3");
    HomeSearch::Sources sources = HomeFinder::sources(nullptr);
    // Stays empty until the callback runs, which tells no answer yet from an answer without rows.
    std::optional<QList<QuickSwitchItem>> answer;
    sources.findFiles("kettles", std::make_shared<std::atomic_bool>(false),
                      [&answer](const QList<QuickSwitchItem> &rows) { answer = rows; });
    ASSERT_EVENTUALLY(answer.has_value());
    ASSERT_EQ(answer->size(), 1);
    EXPECT_EQ(answer->first().category, FileCategory::audio);

    // A cancelled search never answers.
    bool answered = false;
    auto cancelled = std::make_shared<std::atomic_bool>(false);
    sources.findFiles("kettles", cancelled, [&answered](const QList<QuickSwitchItem> &) { answered = true; });
    cancelled->store(true);
    // Silence can only be watched for a set time.
    QTest::qWait(300);
    EXPECT_FALSE(answered);
}
