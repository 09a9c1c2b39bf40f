#include "PlayerDouble.h"
#include "browser/views/ViewFixture.h"

#include "browser/preview/PreviewPlayer.h"
#include "browser/preview/views/PeekStage.h"
#include "browser/preview/views/PreviewMediaBar.h"

TEST(PeekMediaStage, ASoundPlaysAtOnceAndStopsWhenTheStageEmpties)
{
    TempHome home;
    const FileItem first = FileItem::fromPath(home.file(QStringLiteral("one.wav"), QByteArray(64, '1')));
    const FileItem second = FileItem::fromPath(home.file(QStringLiteral("two.mp3"), QByteArray(64, '2')));
    const FileItem notes = FileItem::fromPath(home.file(QStringLiteral("notes.txt"), "words"));
    EngineMaker engines;
    PeekStage stage(nullptr, engines.maker());

    stage.setItem(first);
    EXPECT_EQ(stage.shownKind(), PeekStageKind::media);
    ASSERT_EQ(engines.made.size(), 1);
    EXPECT_TRUE(engines.last()->playing);
    EXPECT_TRUE(stage.mediaBar()->isVisibleTo(&stage));

    // Moving to the next sound swaps the item and plays it.
    QPointer<EngineDouble> old = engines.last();
    stage.setItem(second);
    ASSERT_EQ(engines.made.size(), 2);
    EXPECT_EQ(engines.last()->path, second.path());
    EXPECT_TRUE(engines.last()->playing);
    EXPECT_TRUE(!old || !old->playing);

    // A paused sound is not restarted by new facts of the same file.
    stage.player()->toggle();
    stage.setItem(second);
    EXPECT_FALSE(engines.last()->playing);

    old = engines.last();
    stage.setItem(notes);
    EXPECT_TRUE(stage.player()->url().isEmpty());
    stage.setItem(first);
    stage.clear();
    EXPECT_TRUE(stage.player()->url().isEmpty());
    EXPECT_FALSE(stage.player()->isPlaying());
    EXPECT_EQ(stage.player()->engine(), nullptr);
}
