/*
 * Runs a whole PreviewPane over a folder of small files, with the engines replaced by doubles, to
 * check what the pane gives its player and when it takes it back. A selection made in the
 * DirectoryModel reaches the pane, which loads a playable file into the player or empties it;
 * pressing play then makes an engine whose state the tests read. The last test takes away the
 * media library instead, and expects the reason in the bar.
 */
#include "PlayerDouble.h"
#include "browser/views/ViewFixture.h"

#include "browser/preview/PreviewPlayer.h"
#include "browser/preview/views/PreviewMediaBar.h"
#include "browser/preview/views/PreviewPane.h"
#include "platform/MediaModule.h"

#include <QAbstractButton>
#include <QVideoSink>

class PreviewPanePlayerTest : public ViewTest {
protected:
    void SetUp() override
    {
        // The contents are filler and no real media, so being playable cannot depend on decoding
        // them.
        home.file(QStringLiteral("media/song.wav"), QByteArray(64, 's'));
        home.file(QStringLiteral("media/tune.mp3"), QByteArray(64, 't'));
        home.file(QStringLiteral("media/clip.mp4"), QByteArray(64, 'c'));
        home.file(QStringLiteral("media/notes.txt"), "words");
        home.file(QStringLiteral("media/sound.xyzaudio"), "odd");
        pane = open(QStringLiteral("media"), ViewMode::list);
        PreviewPane::Hooks hooks;
        // The hook must be filled in before the pane is built, since the pane receives its hooks
        // in the constructor.
        hooks.makeEngine = engines.maker();
        view = std::make_unique<PreviewPane>(pane.get(), hooks);
        show(*view, QSize(340, 700));
    }
    void pick(const QString &name) { pane->selection().set({path(QStringLiteral("media/") + name)}); }
    PreviewPlayer &player() const { return *view->player(); }

    // The engine maker is declared first and the view last, so the view is destroyed while the
    // model it points at still exists.
    EngineMaker engines;
    std::unique_ptr<DirectoryModel> pane;
    std::unique_ptr<PreviewPane> view;
};

TEST_F(PreviewPanePlayerTest, OnlyAPlayablePickedItemIsHandedToThePlayer)
{
    // Refused files come after playable ones, so each refusal also shows that the previous path
    // was cleared: notes.txt must remove song.wav.
    const std::pair<const char *, bool> cases[] = {
        {"song.wav", true}, {"notes.txt", false}, {"tune.mp3", true}, {"clip.mp4", true}, {"sound.xyzaudio", false},
    };
    for (const auto &[name, playable] : cases) {
        pick(QString::fromUtf8(name));
        EXPECT_EQ(player().url(), playable ? path(QStringLiteral("media/") + QString::fromUtf8(name)) : QString()) << name;
        EXPECT_EQ(view->mediaBar()->isVisible(), playable) << name;
    }
    pane->selection().set({});
    EXPECT_TRUE(player().url().isEmpty());
    EXPECT_TRUE(engines.made.isEmpty()); // picking plays nothing by itself
}

TEST_F(PreviewPanePlayerTest, PressingPlayAuditionsTheNextPickedSound)
{
    pick(QStringLiteral("song.wav"));
    QTest::mouseClick(view->mediaBar()->playButton(), Qt::LeftButton);
    ASSERT_TRUE(engines.last());
    EXPECT_TRUE(engines.last()->playing);
    // Play is not pressed a second time: the first press turned auditioning on, and that carries
    // over to the next pick.
    pick(QStringLiteral("tune.mp3"));
    EXPECT_EQ(engines.last()->path, path(QStringLiteral("media/tune.mp3")));
    EXPECT_TRUE(engines.last()->playing);
    EXPECT_EQ(view->mediaBar()->playButton()->toolTip(), QStringLiteral("Pause"));
}

TEST_F(PreviewPanePlayerTest, PeekOpeningPausesAndClosingDoesNotResume)
{
    pick(QStringLiteral("song.wav"));
    player().toggle();
    pane->opening().togglePeek();
    ASSERT_TRUE(pane->opening().peek().has_value());
    EXPECT_FALSE(player().isPlaying());
    EXPECT_FALSE(engines.last()->playing);
    // Auditioning is what starts the next pick by itself, so pausing the current sound alone would
    // not be enough.
    EXPECT_FALSE(player().auditioning());
    pane->opening().closePeek();
    EXPECT_FALSE(player().isPlaying());
    EXPECT_FALSE(engines.last()->playing);
}

TEST_F(PreviewPanePlayerTest, AVideoShowsItsPictureOnlyOncePlayed)
{
    pick(QStringLiteral("clip.mp4"));
    // The surface does not exist until the video is played, so a picked video makes no sink.
    EXPECT_EQ(view->videoSurface(), nullptr);
    player().toggle();
    ASSERT_NE(view->videoSurface(), nullptr);
    EXPECT_EQ(engines.last()->out, view->videoSurface()->sink());
    // A sound picked next never shows the surface.
    pick(QStringLiteral("song.wav"));
    EXPECT_EQ(view->videoSurface(), nullptr);
    EXPECT_TRUE(player().isPlaying());
}

TEST_F(PreviewPanePlayerTest, HidingThePaneEmptiesThePlayerAndShowingStartsQuiet)
{
    pick(QStringLiteral("song.wav"));
    player().toggle();
    // Hiding may delete the engine. A QPointer turns null in that case, where a raw pointer would
    // dangle, and the check below accepts both a deleted and a silent engine.
    QPointer<EngineDouble> engine = engines.last();
    view->hide();
    EXPECT_TRUE(player().url().isEmpty());
    EXPECT_FALSE(player().auditioning());
    EXPECT_TRUE(!engine || !engine->playing);
    view->show();
    EXPECT_EQ(player().url(), path(QStringLiteral("media/song.wav")));
    EXPECT_FALSE(player().isPlaying());
    // Still the one engine from before: showing the pane loaded the file again without making
    // another.
    EXPECT_EQ(engines.made.size(), 1);
}

TEST_F(PreviewPanePlayerTest, ADriveGoingAwayReleasesTheFileOnIt)
{
    pick(QStringLiteral("song.wav"));
    player().toggle();
    // As plain text ".../med" is a prefix of ".../media/song.wav", so the comparison has to end at
    // a folder boundary.
    view->letGo(path(QStringLiteral("med"))); // a sibling that merely begins alike
    EXPECT_TRUE(player().isPlaying());
    view->letGo(path(QStringLiteral("media")));
    EXPECT_FALSE(player().isPlaying());
    EXPECT_EQ(player().engine(), nullptr);
    // The engine is dropped but the file stays loaded, so the bar still belongs to the picked
    // item.
    EXPECT_EQ(player().url(), path(QStringLiteral("media/song.wav")));
}

// Without the media library a sound or video still shows its player, greyed, saying why;
// pressing play makes nothing.
class PreviewPaneWithoutMediaLibrary : public ViewTest {
protected:
    // The replaced library outlives a single test object. Restoring it in the destructor also
    // covers a test that leaves early through a failed ASSERT.
    ~PreviewPaneWithoutMediaLibrary() override { MediaModule::restoreForTests(); }
};

TEST_F(PreviewPaneWithoutMediaLibrary, APlayablePickedItemSaysWhyItCannotPlay)
{
    const QString reason = QStringLiteral("Quendo’s sound, video and PDF library is missing here");
    home.file(QStringLiteral("media/song.wav"), QByteArray(64, 's'));
    home.file(QStringLiteral("media/clip.mp4"), QByteArray(64, 'c'));
    const std::unique_ptr<DirectoryModel> pane = open(QStringLiteral("media"), ViewMode::list);
    PreviewPane view(pane.get(), {}); // the real engines, from the library
    show(view, QSize(340, 700));
    // The library is replaced after the pane is built and before the first pick, so a reason read
    // once during construction would not pass.
    MediaModule::replaceForTests(nullptr, nullptr, reason);
    for (const char *name : {"song.wav", "clip.mp4"}) {
        SCOPED_TRACE(name);
        pane->selection().set({path(QStringLiteral("media/") + QString::fromUtf8(name))});
        ASSERT_TRUE(view.mediaBar()->isVisible());
        EXPECT_EQ(view.mediaBar()->row(), PreviewMediaBar::Row::note);
        EXPECT_EQ(view.mediaBar()->statusText(), reason);
        EXPECT_FALSE(view.mediaBar()->playButton()->isEnabled());
        // The player is toggled directly, past the disabled button, to show that it refuses by
        // itself as well.
        view.player()->toggle();
        EXPECT_EQ(view.player()->engine(), nullptr);
        EXPECT_EQ(view.player()->problem(), reason);
    }
}
