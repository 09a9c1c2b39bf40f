/*
 * Drives PeekStage through setItem() and clear() with sounds, videos, PDFs, pictures, text and
 * folders. The playback tests hand it an EngineMaker, so engines are doubles whose flags and
 * events the test reads or fires itself; the other tests load real files from a temporary home.
 * Loading ends with the loaded signal, so the spy is made before setItem(), and several tests also
 * accept a signal that came during the call. shownKind() then tells what the stage settled on,
 * with PeekStageKind::other for the plain file card.
 */
#include "PlayerDouble.h"
#include "browser/views/ViewFixture.h"

#include "browser/preview/PreviewPlayer.h"
#include "browser/preview/views/PeekStage.h"
#include "browser/preview/views/PreviewMediaBar.h"
#include "browser/views/TilePainter.h"
#include "settings/FolderIcon.h"
#include "settings/ThemePalette.h"
#include "browser/preview/TextPrefix.h"
#include "platform/DecoderLock.h"
#include "support/Fifo.h"

#include <QPainter>
#include <QPdfWriter>
#include <QReadWriteLock>

TEST(PeekMediaStage, ASoundPlaysAtOnceAndStopsWhenTheStageEmpties)
{
    TempHome home;
    const FileItem first = FileItem::fromPath(home.file(QStringLiteral("one.wav"), QByteArray(64, '1')));
    const FileItem second = FileItem::fromPath(home.file(QStringLiteral("two.mp3"), QByteArray(64, '2')));
    const FileItem notes = FileItem::fromPath(home.file(QStringLiteral("notes.txt"), "words"));
    // Declared before the stage, so it outlives the stage that makes engines through it. The files
    // hold no real sound, as the double plays nothing.
    EngineMaker engines;
    PeekStage stage(nullptr, engines.maker());

    stage.setItem(first);
    EXPECT_EQ(stage.shownKind(), PeekStageKind::media);
    // No toggle() was called: showing the sound is enough to start it.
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
    // The player is let go in two ways: by moving on to an item that is no media, and by clear().
    // Both leave it without a file.
    stage.setItem(notes);
    EXPECT_TRUE(stage.player()->url().isEmpty());
    stage.setItem(first);
    stage.clear();
    EXPECT_TRUE(stage.player()->url().isEmpty());
    EXPECT_FALSE(stage.player()->isPlaying());
    EXPECT_EQ(stage.player()->engine(), nullptr);
}

TEST(PeekMediaStage, AVideoThatCannotPlayShowsItsIconAndTheNote)
{
    TempHome home;
    const FileItem clip = FileItem::fromPath(home.file(QStringLiteral("clip.mp4"), QByteArray(64, 'c')));
    EngineMaker engines;
    PeekStage stage(nullptr, engines.maker());
    stage.setItem(clip);
    ASSERT_EQ(stage.shownKind(), PeekStageKind::media);
    EXPECT_TRUE(stage.videoSurface()->isVisibleTo(&stage));
    ASSERT_NE(engines.last(), nullptr);
    // The test speaks for the engine here: the double is told to report that the file is not
    // playable. The surface was visible until then, so its disappearance is due to this event.
    engines.last()->events.checked(false, 0);
    EXPECT_FALSE(stage.videoSurface()->isVisibleTo(&stage)); // no blank picture
    EXPECT_EQ(stage.mediaBar()->row(), PreviewMediaBar::Row::note);
    EXPECT_EQ(stage.mediaBar()->statusText(), QStringLiteral("Quendo can’t play this file"));
}

TEST(PeekStageCards, AnUnreadablePdfShowsTheFileCard)
{
    TempHome home;
    const FileItem pdf = FileItem::fromPath(home.file(QStringLiteral("broken.pdf"), QByteArray("%PDF-1.4 not really")));
    PeekStage stage;
    // The name alone says PDF. Only after loading fails does the stage fall back to the card,
    // which is why the kind is checked both before and after.
    ASSERT_EQ(PeekStages::kind(pdf), PeekStageKind::pdf);
    QSignalSpy loaded(&stage, &PeekStage::loaded);
    stage.setItem(pdf);
    ASSERT_TRUE(loaded.wait(10000));
    EXPECT_EQ(stage.shownKind(), PeekStageKind::other);
    EXPECT_TRUE(stage.pageLabel().isEmpty());
}

TEST(PeekStageCards, APdfsPagesLieOnTheCardNotOnADarkWell)
{
    TempHome home;
    const QString path = home.path(QStringLiteral("letter.pdf"));
    {
        QPdfWriter pdf(path);
        QPainter painter(&pdf);
        painter.drawText(100, 100, QStringLiteral("one"));
    }
    PeekStage stage;
    stage.resize(500, 400);
    stage.show();
    QSignalSpy loaded(&stage, &PeekStage::loaded);
    stage.setItem(FileItem::fromPath(path));
    ASSERT_TRUE(loaded.wait(10000));
    ASSERT_EQ(stage.shownKind(), PeekStageKind::pdf);
    QCoreApplication::processEvents();
    const QImage shown = stage.grab().toImage();
    // Beside the page, a few points in from the card's edge: the card's own pale fill.
    const QColor beside = shown.pixelColor(8, shown.height() / 2);
    const QColor card = stage.palette().color(QPalette::Window);
    EXPECT_LE(std::abs(beside.lightness() - card.lightness()), 16) << beside.name().toStdString();
}

TEST(PeekStageCards, AFifoNamedLikeADocumentGetsTheCardAndNothingWaitsOnIt)
{
    TempHome home;
    PeekStage stage;
    // A sound's engine looks for itself (see the media engine's tests).
    for (const char *name : {"notes.txt", "photo.png", "manual.pdf", "main.cpp"}) {
        SCOPED_TRACE(name);
        // Made anew for each name and kept until the end of the round, so the pipe still exists
        // while the stage is loading and when it is cleared.
        Fifo fifo(home.path(QString::fromLatin1(name)));
        ASSERT_TRUE(fifo.made());
        // The listing now says what it is whatever its name says; the stage must not wait on it either way.
        const FileItem item = FileItem::fromPath(fifo.path());
        QSignalSpy loaded(&stage, &PeekStage::loaded);
        stage.setItem(item);
        ASSERT_TRUE(!loaded.isEmpty() || loaded.wait(10000));
        EXPECT_EQ(stage.shownKind(), PeekStageKind::other);
        EXPECT_TRUE(stage.text().isEmpty());
        stage.clear();
    }
}

TEST(PeekStageCards, PicturesAndPdfsAreDecodedOnlyUnderTheDecoderLock)
{
    TempHome home;
    const QString pdf = home.path(QStringLiteral("letter.pdf"));
    {
        QPdfWriter writer(pdf);
        QPainter painter(&writer);
        painter.drawText(100, 100, QStringLiteral("one"));
    }
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const QString png = home.path(QStringLiteral("small.png"));
    ASSERT_TRUE(picture.save(png));

    for (const QString &path : {pdf, png}) {
        SCOPED_TRACE(path.toStdString());
        PeekStage stage;
        stage.resize(500, 400);
        stage.show();
        QSignalSpy loaded(&stage, &PeekStage::loaded);
        {
            // As while a thumbnail of a PDF is being made: nothing may decode beside it.
            QWriteLocker lock(&decoderLock());
            stage.setItem(FileItem::fromPath(path));
            // Gives a decoder that ignores the lock time to finish. The event loop runs meanwhile,
            // so its result would arrive and isLoaded() would turn true.
            QTest::qWait(300);
            EXPECT_FALSE(stage.isLoaded());
        }
        // The lock was released at the end of the scope, so the waiting load can now go through.
        ASSERT_TRUE(loaded.wait(10000));
        // Tells a load that was merely delayed from one that gave up and fell back to the card.
        EXPECT_NE(stage.shownKind(), PeekStageKind::other);
    }
}

TEST(PeekStageCards, AnUnbrokenTwoMegabyteLineIsCutSoItLaysOutAtOnce)
{
    TempHome home;
    // A hex dump: not one break chance in 2 MB.
    QByteArray hex;
    hex.reserve(2 * 1024 * 1024);
    // Unsigned multiplication wraps at 32 bits, so each step adds at most 8 hex digits: "0" for 0,
    // "9e3779b1" for 1, "3c6ef362" for 2. No blanks or line ends get in.
    for (int i = 0; hex.size() < 2 * 1024 * 1024; ++i)
        hex += QByteArray::number(i * 2654435761u, 16);
    const QString path = home.file(QStringLiteral("dump.txt"), hex);
    PeekStage stage;
    stage.resize(700, 500);
    stage.show();
    QSignalSpy loaded(&stage, &PeekStage::loaded);
    stage.setItem(FileItem::fromPath(path));
    ASSERT_TRUE(loaded.wait(30000));
    ASSERT_EQ(stage.shownKind(), PeekStageKind::text);
    const QString shown = stage.text();
    EXPECT_TRUE(shown.startsWith(QString::fromLatin1(hex.left(200))));
    // A line may exceed the limit only by the length of the marker that closes it.
    for (const QStringView line : QStringView(shown).split(u'\n'))
        EXPECT_LE(line.size(), TextPrefix::kLineLimit + TextPrefix::lineCutMarker().size());
    // Without this the loop above would also pass on text that was shortened without a sign.
    EXPECT_TRUE(shown.contains(TextPrefix::lineCutMarker()));
    stage.clear();
    EXPECT_TRUE(stage.text().isEmpty());
}

TEST(PeekFolderStage, AFolderIsDrawnAsThePaneDrawsItWithItsPickedColour)
{
    TempHome home;
    FileItem folder = FileItem::fromPath(home.folder(QStringLiteral("Letters")));
    // Red 224, green 53, blue 43: a strong red, so a folder drawn in another colour fails the
    // comparison below.
    folder.setPickedColour(0xE0352Bu);
    PeekStage stage;
    stage.resize(500, 400);
    stage.setItem(folder);
    ASSERT_EQ(stage.shownKind(), PeekStageKind::folder);
    QWidget *picture = stage.findChild<QWidget *>(QStringLiteral("folderPicture"));
    ASSERT_TRUE(picture);
    stage.show();
    QCoreApplication::processEvents();
    QImage drawn(picture->size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    // Without DrawWindowBackground the widget's own background is not filled in, so what the
    // picture does not cover stays transparent.
    picture->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);

    FolderIcon pane;
    // Builds the expected picture from the palette, symbol and flat setting that belong to this
    // folder and the current theme.
    pane.width = 150;
    pane.palette = TilePainter::folderPalette(folder.pickedColour());
    pane.symbol = TilePainter::folderSymbol(folder);
    pane.flat = ThemePalette::current().flatFolders;
    const QImage expected = pane.image().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Places the expected icon in the middle of the widget; the pixels are compared from that
    // corner on.
    const QPoint at((picture->width() - expected.width()) / 2, (picture->height() - expected.height()) / 2);
    int same = 0, inked = 0;
    // Every third pixel in both directions, about one in nine, is enough to tell two pictures
    // apart.
    for (int y = 0; y < expected.height(); y += 3)
        for (int x = 0; x < expected.width(); x += 3) {
            const QColor want = expected.pixelColor(x, y);
            // Soft edges and empty areas are left out, since a blended edge can differ without the
            // folder being wrong.
            if (want.alpha() < 250)
                continue;
            ++inked;
            const QColor got = drawn.pixelColor(at + QPoint(x, y));
            // The comparison adds 1 or 0. Differences of 10, 10 and 9 sum to 29 and count as the
            // same; 10, 10 and 10 do not.
            same += std::abs(got.red() - want.red()) + std::abs(got.green() - want.green())
                    + std::abs(got.blue() - want.blue()) < 30;
        }
    // Also keeps the division below from running on no pixels at all, as with an empty expected
    // picture.
    ASSERT_GT(inked, 100);
    EXPECT_GT(double(same) / inked, 0.9) << "the pane's folder, not another folder picture";
}

TEST(PeekStageCards, AWrittenPropertyListShowsItsTextAndABinaryOneTheCard)
{
    TempHome home;
    PeekStage stage;
    const QByteArray written = "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict><key>Name</key></dict></plist>\n";
    const struct {
        const char *name;
        QByteArray bytes;
        PeekStageKind kind;
    } cases[] = {
        {"Info.plist", written, PeekStageKind::monospacedText},
        {"Prefs.plist", QByteArray("bplist00\xd1\x01\x02", 11), PeekStageKind::other},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const FileItem item = FileItem::fromPath(home.file(QString::fromLatin1(c.name), c.bytes));
        QSignalSpy loaded(&stage, &PeekStage::loaded);
        stage.setItem(item);
        ASSERT_TRUE(!loaded.isEmpty() || loaded.wait(10000));
        EXPECT_EQ(stage.shownKind(), c.kind);
        if (c.kind == PeekStageKind::monospacedText)
            EXPECT_TRUE(stage.text().contains(QStringLiteral("<key>Name</key>")));
        else
            EXPECT_TRUE(stage.text().isEmpty());
        stage.clear();
    }
}

TEST(PeekPictureZoom, ADoubleClickZoomsInAndBackAndTheNextPictureStartsWhole)
{
    TempHome home;
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    const QString first = home.path(QStringLiteral("first.png"));
    const QString second = home.path(QStringLiteral("second.png"));
    ASSERT_TRUE(picture.save(first));
    ASSERT_TRUE(picture.save(second));
    PeekStage stage;
    stage.resize(500, 400);
    stage.show();
    QSignalSpy loaded(&stage, &PeekStage::loaded);
    stage.setItem(FileItem::fromPath(first));
    ASSERT_TRUE(!loaded.isEmpty() || loaded.wait(10000));
    // The widget is found once and used for both pictures, so the zoom read at the end belongs to
    // the same widget that was zoomed before.
    QWidget *shown = stage.findChild<QWidget *>(QStringLiteral("picture"));
    ASSERT_TRUE(shown && shown->isVisible());
    EXPECT_EQ(shown->property("zoom").toDouble(), 1.0);
    const QPoint middle = shown->rect().center();
    QTest::mouseDClick(shown, Qt::LeftButton, Qt::NoModifier, middle);
    EXPECT_EQ(shown->property("zoom").toDouble(), 2.5);
    QTest::mouseDClick(shown, Qt::LeftButton, Qt::NoModifier, middle);
    EXPECT_EQ(shown->property("zoom").toDouble(), 1.0);

    // Leaves the first picture at 2.5 on purpose. Had it been whole already, the last check would
    // pass without any reset.
    QTest::mouseDClick(shown, Qt::LeftButton, Qt::NoModifier, middle);
    // Drops the first picture's signal, which would otherwise satisfy the next wait before the
    // second picture has loaded.
    loaded.clear();
    stage.setItem(FileItem::fromPath(second));
    ASSERT_TRUE(!loaded.isEmpty() || loaded.wait(10000));
    EXPECT_EQ(shown->property("zoom").toDouble(), 1.0) << "the next picture starts whole";
}
