/*
 * Drives a media bar and a video surface from a real PreviewPlayer whose engine and cloud are
 * doubles, so each test plays the decoder and the downloader by hand. Reports go in through the
 * engine's events (checked, then tick) or the cloud double (progress, arrive), pass through the
 * player, and come out as the bar's row, texts and enabled buttons, or as the sink an engine draws
 * into. A first engine appears once a loaded item is toggled, which is why tests that need one
 * mostly begin with playing().
 */
#include "PlayerDouble.h"

#include "browser/preview/PreviewPlayer.h"
#include "browser/preview/views/PreviewMediaBar.h"
#include "browser/views/SizeText.h"

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QSlider>
#include <QTest>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>
#include <QWindow>

namespace {

// A frame of one colour, as a decoder hands it over.
QVideoFrame solidFrame(QSize size, QColor colour)
{
    // A frame's bytes can be reached only while it is mapped, so the fill has to sit between map
    // and unmap. If mapping fails the caller gets an empty frame.
    QVideoFrame frame(QVideoFrameFormat(size, QVideoFrameFormat::Format_BGRA8888));
    if (!frame.map(QVideoFrame::WriteOnly))
        return {};
    // The image wraps the mapped bytes and owns no copy, so filling it writes into the frame
    // itself. The frame's own bytesPerLine is passed because its rows may be padded beyond width ×
    // 4.
    QImage image(frame.bits(0), size.width(), size.height(), frame.bytesPerLine(0), QImage::Format_ARGB32);
    image.fill(colour);
    // From here the image points at memory that is no longer mapped, so it must not be touched
    // again.
    frame.unmap();
    return frame;
}

// What the widget paints by itself, over a clear background.
QImage paintedBy(QWidget &widget)
{
    // DrawChildren without DrawWindowBackground keeps the widget's background out of the result. A
    // pixel with alpha 0 therefore means that neither the widget nor its children painted there.
    QImage out(widget.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    widget.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    return out;
}

}

class PreviewMediaBarTest : public ::testing::Test {
protected:
    // The order of these members matters: the player is built from the engine maker and the cloud,
    // and the bar from the player. Destruction runs the other way, so the bar goes before the
    // player it points at.
    EngineMaker engines;
    std::shared_ptr<CloudDouble> cloud = std::make_shared<CloudDouble>();
    PreviewPlayer player{engines.maker(), cloud};
    PreviewMediaBar bar{&player};

    // Brings the player to a file that runs: load, press play, then report as the engine that the
    // file can be played and lasts this many seconds. Returns the newest engine so the test can
    // send further events.
    EngineDouble *playing(double length)
    {
        player.load(QStringLiteral("/m/a.mp4"));
        player.toggle();
        engines.last()->events.checked(true, length);
        return engines.last();
    }
};

TEST_F(PreviewMediaBarTest, AFreshItemShowsZeroAndNoLength)
{
    player.load(QStringLiteral("/m/a.wav"));
    EXPECT_EQ(bar.row(), PreviewMediaBar::Row::scrubber);
    EXPECT_EQ(bar.elapsedText(), QStringLiteral("0:00"));
    // The length comes from an engine's checked report, and load alone has produced none. Without
    // a length the scrubber has no range to move in, so it stays disabled while play is already
    // possible.
    EXPECT_EQ(bar.remainingText(), QStringLiteral("–:––"));
    EXPECT_FALSE(bar.scrubber()->isEnabled());
    EXPECT_TRUE(bar.playButton()->isEnabled());
    EXPECT_EQ(bar.playButton()->toolTip(), QStringLiteral("Play"));
}

TEST_F(PreviewMediaBarTest, TimesFollowThePosition)
{
    struct Case {
        double length, at;
        const char *elapsed, *remaining;
    };
    // Elapsed is cut to whole seconds and remaining is the length minus that: 7200 − 3725 = 3475
    // seconds, shown as 57:55 with no hour part. A position past the end stays visible on the
    // left, 2:10 of 100 seconds, while the right side stops at zero.
    const Case cases[] = {
        {100, 30, "0:30", "−1:10"},
        {7200, 3725, "1:02:05", "−57:55"},
        {100, 130, "2:10", "−0:00"},
        // Between whole seconds the two sides add up to the length, never "0:04 −0:00" of 5.
        {5, 4.7, "0:04", "−0:01"},
        {5, 0.4, "0:00", "−0:05"},
        {5, 5, "0:05", "−0:00"},
    };
    // One engine serves all the cases. Each repeated checked report replaces the length, so the 1
    // given here is never compared.
    EngineDouble *engine = playing(1);
    for (const Case &c : cases) {
        engine->events.checked(true, c.length);
        engine->events.tick(c.at);
        EXPECT_EQ(bar.elapsedText(), QString::fromUtf8(c.elapsed));
        EXPECT_EQ(bar.remainingText(), QString::fromUtf8(c.remaining));
    }
    EXPECT_TRUE(bar.scrubber()->isEnabled());
    EXPECT_EQ(bar.playButton()->toolTip(), QStringLiteral("Pause"));
}

TEST_F(PreviewMediaBarTest, ADragHoldsTheShownPositionAndFreezesTheClock)
{
    EngineDouble *engine = playing(100);
    engine->events.tick(10);
    bar.dragTo(42);
    EXPECT_EQ(bar.elapsedText(), QStringLiteral("0:42"));
    EXPECT_TRUE(player.scrubbing());
    engine->events.tick(11); // the clock no longer moves it
    EXPECT_EQ(bar.elapsedText(), QStringLiteral("0:42"));
    // The engine is sought during the drag and not first on release, so the picture can follow the
    // handle.
    EXPECT_EQ(engine->seeks.last(), 42);
    bar.endDrag();
    EXPECT_FALSE(bar.held().has_value());
    EXPECT_FALSE(player.scrubbing());
    // After the release the clock drives the text again; a hold left behind would still read 0:42.
    engine->events.tick(43);
    EXPECT_EQ(bar.elapsedText(), QStringLiteral("0:43"));
}

TEST_F(PreviewMediaBarTest, TheRowShowsTheDownloadTheNoteOrTheOnlineState)
{
    // The path is listed as online before load, so the row can read inCloud straight afterwards.
    cloud->online << QStringLiteral("/m/far.mp4");
    player.load(QStringLiteral("/m/far.mp4"));
    EXPECT_EQ(bar.row(), PreviewMediaBar::Row::inCloud);
    EXPECT_TRUE(bar.statusText().endsWith(QStringLiteral("downloads it")));
    EXPECT_FALSE(bar.statusText().contains(QStringLiteral("Mac")));

    player.toggle();
    EXPECT_EQ(bar.row(), PreviewMediaBar::Row::downloading);
    EXPECT_EQ(bar.statusText(), QStringLiteral("Downloading…"));
    // A QProgressBar whose minimum and maximum are both 0 shows a busy indicator instead of a
    // share.
    EXPECT_EQ(bar.progress()->maximum(), 0); // no measure yet
    EXPECT_FALSE(bar.playButton()->isEnabled());

    // The connection is lost before the failed arrival is reported, so that the note can name it
    // as the cause.
    cloud->offline = true;
    cloud->arrive(false);
    EXPECT_EQ(bar.row(), PreviewMediaBar::Row::note); // the note wins over the online state
    EXPECT_EQ(bar.statusText(), QStringLiteral("Can’t download: you’re offline"));
    // A failed download can be tried again, so the button comes back, unlike for a file that
    // cannot be played.
    EXPECT_TRUE(bar.playButton()->isEnabled());
}

TEST_F(PreviewMediaBarTest, AFileThatCannotPlaySaysSoInTheErrorLook)
{
    player.load(QStringLiteral("/m/broken.mp4"));
    player.toggle();
    engines.last()->events.checked(false, 0);
    EXPECT_EQ(bar.row(), PreviewMediaBar::Row::note);
    EXPECT_EQ(bar.statusText(), QStringLiteral("Quendo can’t play this file"));
    EXPECT_EQ(bar.playButton()->toolTip(), QStringLiteral("Play")); // nothing plays
    // The warning sign is drawn in red, as every failure is.
    const QImage sign = bar.noteSymbol()->pixmap().toImage();
    bool red = false;
    // Both loops stop at the first pixel that is nearly opaque and clearly red. The thresholds
    // leave room for the exact shade and keep faint edge pixels from counting.
    for (int y = 0; y < sign.height() && !red; ++y)
        for (int x = 0; x < sign.width() && !red; ++x) {
            const QColor c = sign.pixelColor(x, y);
            red = c.alpha() > 200 && c.red() > 200 && c.green() < 100 && c.blue() < 100;
        }
    EXPECT_TRUE(red);
    EXPECT_FALSE(bar.noteSymbol()->accessibleName().isEmpty());
    EXPECT_FALSE(bar.playButton()->isEnabled()) << "pressing play again would do nothing";
    player.load(QStringLiteral("/m/next.mp4"));
    EXPECT_TRUE(bar.playButton()->isEnabled()) << "the next file may play";
}

TEST_F(PreviewMediaBarTest, AMeasuredDownloadGivesBothSizes)
{
    cloud->online << QStringLiteral("/m/far.mp4");
    // Four thousand million does not fit a 32-bit int, so the size has to stay 64 bits wide on its
    // way to the text.
    cloud->size = 4'000'000'000;
    player.load(QStringLiteral("/m/far.mp4"));
    EXPECT_EQ(bar.statusText(), QStringLiteral("Not on this computer: ▶︎ downloads ") + SizeText::byteCount(4'000'000'000));
    player.toggle();
    EXPECT_EQ(bar.statusText(), QStringLiteral("Downloading…")); // done is 0: no measure
    cloud->progress(0.3);
    // The bar counts in thousandths, so 0.3 becomes 300. The same share of 4,000,000,000 bytes
    // gives the 1,200,000,000 in the text.
    EXPECT_EQ(bar.progress()->value(), 300);
    EXPECT_EQ(bar.statusText(), QStringLiteral("Downloading… %1 of %2")
                                    .arg(SizeText::byteCount(1'200'000'000), SizeText::byteCount(4'000'000'000)));
}

TEST_F(PreviewMediaBarTest, TheSurfaceFollowsThePlayersEngine)
{
    PreviewVideoSurface surface(&player);
    EngineDouble *first = playing(10);
    EXPECT_EQ(first->out, surface.sink());
    player.load(QStringLiteral("/m/b.mp4")); // auditioning: a new engine at once
    EngineDouble *second = engines.last();
    ASSERT_NE(first, second);
    EXPECT_EQ(second->out, surface.sink());
    EXPECT_EQ(first->out, nullptr);
    // Clearing the output by hand makes a second handover visible: if follow() set the sink again,
    // it would no longer be null below.
    second->out = nullptr;
    surface.follow(); // the same engine is not handed over again
    EXPECT_EQ(second->out, nullptr);
    second->out = surface.sink();
}

TEST_F(PreviewMediaBarTest, ARemovedSurfaceLeavesTheEngineWithoutIt)
{
    EngineDouble *engine = playing(10);
    {
        // The inner scope ends the surface while the engine lives on. An engine that kept the sink
        // would then hold a pointer to a destroyed object.
        PreviewVideoSurface surface(&player);
        EXPECT_EQ(engine->out, surface.sink());
    }
    EXPECT_EQ(engine->out, nullptr);
}

TEST_F(PreviewMediaBarTest, TheSurfacePaintsEachFrameFittedInsideItsRoundedCorners)
{
    PreviewVideoSurface surface(&player, nullptr, 12);
    surface.resize(200, 200);
    // Before any frame the surface is clear: the thumbnail under it still shows.
    EXPECT_EQ(paintedBy(surface).pixelColor(100, 100).alpha(), 0);

    // The frame is 40 × 20 and the surface 200 × 200, so it is scaled by 5 to 200 × 100. That
    // leaves 50 points above and below: y = 100 lies in the picture, y = 10 and y = 190 in the
    // black bars.
    qobject_cast<QVideoSink *>(surface.sink())->setVideoFrame(solidFrame(QSize(40, 20), Qt::red));
    const QImage painted = paintedBy(surface);
    EXPECT_EQ(painted.pixelColor(100, 100), QColor(Qt::red));  // the picture, centred
    EXPECT_EQ(painted.pixelColor(100, 10), QColor(Qt::black)); // a bar above it, 50 points tall
    EXPECT_EQ(painted.pixelColor(100, 190), QColor(Qt::black));
    EXPECT_EQ(painted.pixelColor(0, 0).alpha(), 0);     // outside the rounded corner
    EXPECT_EQ(painted.pixelColor(199, 199).alpha(), 0);

    // Another engine's picture starts clear, not with the last frame of the one before.
    playing(10);
    EXPECT_TRUE(surface.frame().isNull());
    EXPECT_EQ(paintedBy(surface).pixelColor(100, 100).alpha(), 0);
}

TEST_F(PreviewMediaBarTest, TheSurfaceNeverOpensAWindowOfItsOwn)
{
    QWidget first;
    QWidget second;
    first.resize(300, 300);
    second.resize(300, 300);
    auto *surface = new PreviewVideoSurface(&player, &first);
    playing(10);
    // Both windows are really on screen before the move, so the surface goes from one live window
    // to another.
    first.show();
    second.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&first));
    surface->setParent(&second); // the picture moves to another box, as the looks swap
    // QWidget::setParent hides the widget it moves, so it must be shown again.
    surface->show();
    QCoreApplication::processEvents();
    // The children are checked with the surface, because a native child normally makes its
    // ancestors native too.
    QList<QWidget *> widgets = surface->findChildren<QWidget *>();
    widgets << surface;
    for (QWidget *widget : widgets) {
        EXPECT_FALSE(widget->testAttribute(Qt::WA_NativeWindow)) << widget->metaObject()->className();
        EXPECT_EQ(widget->windowHandle(), nullptr) << widget->metaObject()->className();
    }
}
