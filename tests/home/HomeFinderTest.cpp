#include "support/Eventually.h"
#include "support/TempHome.h"

#include "home/HomeFinder.h"

#include <gtest/gtest.h>

namespace {

QStringList titles(const QList<QuickSwitchItem> &items)
{
    QStringList out;
    for (const QuickSwitchItem &item : items)
        out.append(item.title);
    return out;
}

} // namespace

TEST(HomeFinder, FilesByNameThenContentsGroupedByKind)
{
    TempHome home;
    home.file("Documents/Trip plan.txt", "Lisbon in May");
    home.file("Pictures/trip.png", "png");
    home.file("Pictures/Screenshot from 2026-03-01 trip.png", "png");
    home.file("Notes/ideas.md", "A TRIP to the coast, maybe");
    home.file("Notes/other.md", "nothing here");
    home.folder("Trips/trip-photos");
    std::atomic_bool cancelled = false;
    const QList<QuickSwitchItem> rows = HomeFinder::fileRows("trip", home.path(), std::nullopt, cancelled);
    // Pictures first, then screenshots, then the rest in hit order; no folder, each file once.
    EXPECT_EQ(titles(rows).mid(0, 2), (QStringList{"trip.png", "Screenshot from 2026-03-01 trip.png"}));
    EXPECT_EQ(rows.at(1).category, FileCategory::screenshots);
    EXPECT_TRUE(titles(rows).contains("Trip plan.txt"));
    EXPECT_TRUE(titles(rows).contains("ideas.md")) << "found by contents";
    EXPECT_FALSE(titles(rows).contains("other.md"));
    EXPECT_FALSE(titles(rows).contains("trip-photos"));
    EXPECT_EQ(titles(rows).count("trip.png"), 1);
    for (const QuickSwitchItem &row : rows) {
        if (row.title == "ideas.md") {
            EXPECT_EQ(row.snippet.value_or(QString()), "A TRIP to the coast, maybe");
        }
    }

    cancelled = true;
    EXPECT_TRUE(HomeFinder::fileRows("trip", home.path(), std::nullopt, cancelled).isEmpty());
}

TEST(HomeFinder, KeepsAtMostFortyFiles)
{
    TempHome home;
    for (int i = 0; i < 70; ++i)
        home.file(QString("Logs/entry %1.log").arg(i), "kettle");
    std::atomic_bool cancelled = false;
    EXPECT_EQ(HomeFinder::fileRows("kettle", home.path(), std::nullopt, cancelled).size(), HomeFinder::kFiles);
}

TEST(HomeFinder, SourcesAnswerOnTheMainThread)
{
    TempHome home;
    home.file("Music/song of kettles.mp3", "id3");
    HomeSearch::Sources sources = HomeFinder::sources(nullptr);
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
    QTest::qWait(300);
    EXPECT_FALSE(answered);
}
