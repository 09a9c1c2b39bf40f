/*
 * Drives the disk, downloads, photo and pinned-folder widgets against real files in a temporary
 * home. Their readings arrive asynchronously, so each test connects a spy to the widget's finished
 * signal and waits for an exact count before it checks results. Hiding and showing a widget, or
 * giving it another folder, brings a new reading and raises that count. Callbacks write into local
 * counters and lists, and an editing flag captured by reference decides whether clicks get
 * through.
 */
#include "support/Eventually.h"
#include "support/TempHome.h"

#include "home/views/DiskSpaceWidget.h"
#include "home/views/DownloadsInboxWidget.h"
#include "home/views/PhotoFrameWidget.h"
#include "home/views/PinnedFolderWidget.h"
#include "home/views/WidgetPickFolder.h"
#include "home/views/WidgetThumbnail.h"
#include "home/views/WidgetViewKit.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>

#include <gtest/gtest.h>

namespace {

// Writes a real, decodable JPEG, which the photo frame needs before it can report an image. The
// check is an EXPECT because gtest's ASSERT macros can't be used in a function that returns a
// value.
QString savePicture(const QString &path)
{
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(QColor(30, 90, 160));
    EXPECT_TRUE(image.save(path, "JPEG"));
    return path;
}

// A noon (UTC) whose day count since 1 January 2001 has the asked parity.
QDateTime noonOfParity(bool even)
{
    QDate date(2026, 3, 10);
    // 10 March 2026 is 9199 days after 1 January 2001, an odd count. Asking for odd keeps that
    // date, and asking for even moves to 11 March, day 9200.
    if ((QDate(2001, 1, 1).daysTo(date) % 2 == 0) != even)
        date = date.addDays(1);
    // Noon leaves the date unchanged in zones up to eleven hours either side of UTC.
    return QDateTime(date, QTime(12, 0), QTimeZone::utc());
}

// Sends a press and release at the middle of the widget's current rectangle, so the widget needs
// its real size by then.
void clickCentre(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

} // namespace

TEST(FileWidgets, DiskSpaceReadsTheDiskAndFollowsCouldFree)
{
    TempHome home;
    Defaults defaults(home.path(QStringLiteral("defaults.json")));
    int opens = 0;
    bool editing = false;
    // The callbacks hold references to the locals above. Those are declared first and so outlive
    // the widget.
    DiskSpaceWidget widget([&] { ++opens; }, [&] { return editing; }, defaults);
    widget.setVolumePath(home.path());
    // Nothing has been read yet: the dash means "not known", which is different from 0 %.
    EXPECT_EQ(widget.percentText(), QStringLiteral("—"));
    EXPECT_TRUE(widget.freeText().isEmpty());
    // Connected before show(), so that the reading can't finish unseen.
    QSignalSpy read(&widget, &DiskSpaceWidget::diskRead);
    widget.resize(181, 130);
    widget.show();
    ASSERT_EVENTUALLY(read.count() == 1);
    ASSERT_TRUE(widget.disk());
    // The numbers depend on the machine's disk, so only the endings are checked.
    EXPECT_TRUE(widget.freeText().endsWith(QStringLiteral(" free")));
    EXPECT_TRUE(widget.percentText().endsWith(QStringLiteral(" %")));
    auto *couldFree = widget.findChild<QLabel *>(QStringLiteral("diskCouldFree"));
    ASSERT_NE(couldFree, nullptr);
    // isVisible() also needs the parents to be shown, so this says something about the label only
    // after show().
    EXPECT_FALSE(couldFree->isVisible());

    // The line follows the stored value live; 0 and below hide it.
    const struct {
        QVariant stored;
        // Sizes use decimal units: 1,234,567,890 / 10^9 is 1.23 GB. The positive value comes first
        // so that the 0 after it has a visible line to hide; an unset value counts like 0.
        const char *text;
    } values[] = {{qint64(1'234'567'890), "1.23 GB could be freed"}, {qint64(0), ""}, {qint64(-5), ""}, {QVariant(), ""}};
    for (const auto &v : values) {
        defaults.setValue(DiskSpaceWidget::couldFreeKey(), v.stored);
        // No events are processed between storing and checking, so the widget has to update within
        // setValue() itself.
        EXPECT_EQ(widget.couldFreeText(), QString::fromUtf8(v.text));
        EXPECT_EQ(couldFree->isVisible(), *v.text != 0);
    }

    clickCentre(widget.button());
    EXPECT_EQ(opens, 1);
    // The widget asks the callback at click time, so changing the local flag is enough to block
    // the next click.
    editing = true;
    clickCentre(widget.button());
    EXPECT_EQ(opens, 1);
    EXPECT_FALSE(widget.button()->accessibleName().isEmpty());
}

TEST(FileWidgets, DiskSpaceWithoutAReadableVolumeKeepsTheDash)
{
    TempHome home;
    Defaults defaults(home.path(QStringLiteral("defaults.json")));
    DiskSpaceWidget widget([] {}, [] { return false; }, defaults);
    // A path that was never created. The finished signal still comes, which lets a failed reading
    // be told from one that is still running.
    widget.setVolumePath(home.path(QStringLiteral("not/there")));
    QSignalSpy read(&widget, &DiskSpaceWidget::diskRead);
    widget.show();
    ASSERT_EVENTUALLY(read.count() == 1);
    EXPECT_FALSE(widget.disk());
    EXPECT_EQ(widget.percentText(), QStringLiteral("—"));
    EXPECT_TRUE(widget.freeText().isEmpty());
}

TEST(FileWidgets, DownloadsInboxCountsTheWeekAndShowsTheNewest)
{
    TempHome home;
    const QString downloads = home.folder(QStringLiteral("Downloads"));
    for (const char *name : {"a.zip", "b.pdf", "c.png", "d.txt", "e.deb", ".partial"})
        home.file(QStringLiteral("Downloads/") + QLatin1String(name), "x");
    // Five plain files and this folder make the expected count of 6; ".partial" is the one left
    // out.
    home.folder(QStringLiteral("Downloads/Unpacked"));
    int opens = 0, tidies = 0;
    bool editing = false;
    DownloadsInboxWidget widget([&] { ++opens; }, [&] { ++tidies; }, [&] { return editing; });
    widget.setFolderSource([downloads] { return downloads; });
    EXPECT_EQ(widget.countText(), QStringLiteral("—"));
    QSignalSpy read(&widget, &DownloadsInboxWidget::folderRead);
    widget.resize(181, 130);
    widget.show();
    ASSERT_EVENTUALLY(read.count() == 1);
    // Files and folders alike, dot-named ones left out.
    EXPECT_EQ(widget.count(), 6);
    // The count covers all six items, but only four are kept as newest, with one tile for each.
    EXPECT_EQ(widget.newest().size(), 4);
    EXPECT_EQ(widget.tileRow()->findChildren<WidgetThumbnail *>().size(), 4);
    // Kept while the row is full, to compare with the empty row at the end.
    const int rowHeight = widget.tileRow()->height();

    clickCentre(widget.inboxButton());
    clickCentre(widget.tidyButton());
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(tidies, 1);
    editing = true;
    clickCentre(widget.inboxButton());
    clickCentre(widget.tidyButton());
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(tidies, 1);

    // Shown again over an emptied folder: 0 and an empty row of the same height.
    ASSERT_TRUE(QDir(downloads).removeRecursively());
    // The folder is made again because an empty folder and a missing one read differently: empty
    // gives 0, missing gives the dash.
    home.folder(QStringLiteral("Downloads"));
    widget.hide();
    widget.show();
    // The spy goes on counting from the first showing, so the second reading is the one that makes
    // it 2.
    ASSERT_EVENTUALLY(read.count() == 2);
    EXPECT_EQ(widget.countText(), QStringLiteral("0"));
    EXPECT_TRUE(widget.tileRow()->findChildren<WidgetThumbnail *>().isEmpty());
    EXPECT_EQ(widget.tileRow()->height(), rowHeight);
}

// A Downloads folder that is not there is said so, not counted as one with nothing new; once
// it is made again the count comes back.
TEST(FileWidgets, DownloadsInboxSaysWhenTheFolderIsNotThere)
{
    TempHome home;
    // Only builds the path; the folder isn't created until a file is put in it further down.
    const QString downloads = home.path(QStringLiteral("Downloads"));
    DownloadsInboxWidget widget([] {}, [] {}, [] { return false; });
    widget.setFolderSource([downloads] { return downloads; });
    QSignalSpy read(&widget, &DownloadsInboxWidget::folderRead);
    widget.resize(181, 130);
    widget.show();
    ASSERT_EVENTUALLY(read.count() == 1);
    auto *caption = widget.findChild<QLabel *>(QStringLiteral("downloadsNewLabel"));
    ASSERT_TRUE(caption);
    // No value at all, as opposed to 0, is what marks a folder that couldn't be read.
    EXPECT_EQ(widget.count(), std::nullopt);
    EXPECT_EQ(widget.countText(), QStringLiteral("—"));
    EXPECT_EQ(caption->text(), QStringLiteral("No Downloads folder"));
    // The button says the same to a screen reader as the caption does on screen.
    EXPECT_EQ(widget.inboxButton()->accessibleName(), QStringLiteral("No Downloads folder"));
    // Writing the file also creates the Downloads folder around it.
    home.file(QStringLiteral("Downloads/a.zip"), "x");
    widget.hide();
    widget.show();
    ASSERT_EVENTUALLY(read.count() == 2);
    EXPECT_EQ(widget.countText(), QStringLiteral("1"));
    EXPECT_EQ(caption->text(), DownloadsInboxWidget::newThisWeekText());
}

// The folder comes from the main-thread settings store: the widget asks for it on the main
// thread only, so a read never races the store nor outlives what the source points into.
TEST(FileWidgets, DownloadsInboxAsksForItsFolderOnTheMainThreadOnly)
{
    TempHome home;
    const QString downloads = home.folder(QStringLiteral("Downloads"));
    home.file(QStringLiteral("Downloads/a.zip"), "x");
    // Atomic because a call from a worker thread, the very thing being tested for, would otherwise
    // race with the checks.
    std::atomic<int> asked = 0;
    std::atomic<int> askedElsewhere = 0;
    DownloadsInboxWidget widget([] {}, [] {}, [] { return false; });
    widget.setFolderSource([&, downloads] {
        ++asked;
        // The application object lives on the main thread, so its thread() is the one to compare
        // with.
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            ++askedElsewhere;
        return downloads;
    });
    QSignalSpy read(&widget, &DownloadsInboxWidget::folderRead);
    widget.resize(181, 130);
    for (int showing = 1; showing <= 3; ++showing) {
        widget.show();
        // Waiting before hide() lets each reading finish, so every round stands for one complete
        // reading.
        ASSERT_EVENTUALLY(read.count() == showing);
        widget.hide();
    }
    EXPECT_EQ(widget.count(), 1);
    // Exactly one question per showing: setting the source asks nothing, and a reading doesn't ask
    // twice.
    EXPECT_EQ(asked.load(), 3);
    EXPECT_EQ(askedElsewhere.load(), 0);
}

TEST(FileWidgets, PhotoFrameShowsThePictureOfTheDayOrThePickState)
{
    TempHome home;
    ManualClock clock(noonOfParity(true));
    // The shared clock has to be replaced before the frame picks anything, since the picture
    // depends on the day.
    Clock::setShared(&clock);
    const QString trips = home.folder(QStringLiteral("Trips"));
    savePicture(trips + QStringLiteral("/1.jpg"));
    savePicture(trips + QStringLiteral("/2.jpg"));
    // Not a picture, so it must not take a turn. With two pictures left, an even day shows 1.jpg
    // and an odd day 2.jpg.
    home.file(QStringLiteral("Trips/notes.txt"), "n");
    QStringList opened;
    int picks = 0;
    bool editing = false;
    PhotoFrameWidget frame([&] { return editing; }, [&] { ++picks; }, [&](const QString &path) { opened << path; });
    QSignalSpy chosen(&frame, &PhotoFrameWidget::pictureChosen);
    frame.resize(PhotoFrameWidget::kWidth, PhotoFrameWidget::kHeight);
    // Never given a folder: the pink title, the message and the button.
    frame.show();
    // The pick state is there straight after show(), with no waiting, because there is no folder
    // to read.
    ASSERT_NE(frame.pickState(), nullptr);
    EXPECT_EQ(frame.pickState()->messageText(), QStringLiteral("Pick a folder of pictures. Each day shows another."));
    frame.pickState()->button()->click();
    EXPECT_EQ(picks, 1);

    frame.setFolder(trips, std::nullopt);
    ASSERT_EVENTUALLY(chosen.count() == 1);
    ASSERT_TRUE(frame.picture());
    EXPECT_EQ(frame.picture()->path, trips + QStringLiteral("/1.jpg"));
    // The caption drops the file's extension.
    EXPECT_EQ(frame.captionName(), QStringLiteral("1"));
    EXPECT_EQ(frame.captionFolder(), QStringLiteral("Trips"));
    // Choosing the picture and loading its image are separate steps, so hasImage() needs a wait of
    // its own after the chosen signal.
    ASSERT_EVENTUALLY(frame.hasImage());
    EXPECT_EQ(frame.pickState(), nullptr);
    editing = true;
    clickCentre(&frame);
    EXPECT_TRUE(opened.isEmpty());
    editing = false;
    clickCentre(&frame);
    EXPECT_EQ(opened, QStringList{trips + QStringLiteral("/1.jpg")});

    // The next day, shown anew: the other picture.
    clock.setNow(noonOfParity(false));
    // The frame is hidden and shown so that it chooses again under the new date.
    frame.hide();
    frame.show();
    ASSERT_EVENTUALLY(chosen.count() == 2);
    EXPECT_EQ(frame.picture()->path, trips + QStringLiteral("/2.jpg"));

    // A folder without pictures: the pick state with the not-yet-picked text.
    const QString words = home.folder(QStringLiteral("Words"));
    home.file(QStringLiteral("Words/notes.txt"), "n");
    frame.setFolder(words, std::nullopt);
    ASSERT_EVENTUALLY(chosen.count() == 3);
    EXPECT_FALSE(frame.picture());
    // An empty folder and a missing one both show the pick state; gone() and the message tell them
    // apart.
    EXPECT_FALSE(frame.gone());
    ASSERT_NE(frame.pickState(), nullptr);
    EXPECT_EQ(frame.pickState()->messageText(), QStringLiteral("Pick a folder of pictures. Each day shows another."));

    // Deleted: gone, with its own text.
    ASSERT_TRUE(QDir(trips).removeRecursively());
    // The signal comes for a missing folder too, so this result can be awaited like the others.
    frame.setFolder(trips, std::nullopt);
    ASSERT_EVENTUALLY(chosen.count() == 4);
    EXPECT_TRUE(frame.gone());
    ASSERT_NE(frame.pickState(), nullptr);
    EXPECT_EQ(frame.pickState()->messageText(), QStringLiteral("The folder can't be found."));
    // The shared pointer must let go of the clock before this local object is destroyed.
    Clock::setShared(nullptr);
}

TEST(FileWidgets, PinnedFolderShowsTheNewestAndTheCount)
{
    TempHome home;
    const QString projects = home.folder(QStringLiteral("Projects"));
    for (int i = 0; i < 6; ++i)
        home.file(QStringLiteral("Projects/file%1.txt").arg(i), "x");
    // Six files and this folder make 7; the dot-named file isn't counted.
    home.folder(QStringLiteral("Projects/Sub"));
    home.file(QStringLiteral("Projects/.git-keep"), "x");
    QStringList opened;
    bool editing = false;
    PinnedFolderWidget pinned([&] { return editing; }, [] {}, [&](const QString &path) { opened << path; });
    QSignalSpy read(&pinned, &PinnedFolderWidget::folderRead);
    pinned.resize(181, 120);
    pinned.show();
    ASSERT_NE(pinned.pickState(), nullptr);
    EXPECT_EQ(pinned.pickState()->messageText(), QStringLiteral("Pick a folder to see its newest files here."));
    // Pick states can carry a title label, but this widget's has only its message to explain
    // itself.
    EXPECT_EQ(pinned.pickState()->findChild<QLabel *>(QStringLiteral("widgetPickTitle")), nullptr);

    pinned.setFolder(projects, std::nullopt);
    ASSERT_EVENTUALLY(read.count() == 1);
    EXPECT_EQ(pinned.count(), 7);
    EXPECT_EQ(pinned.newest().size(), 4);
    EXPECT_EQ(pinned.lineText(), QStringLiteral("Projects · 7 items"));
    ASSERT_NE(pinned.folderButton(), nullptr);
    const QList<WidgetThumbnail *> tiles = pinned.folderButton()->findChildren<WidgetThumbnail *>();
    ASSERT_EQ(tiles.size(), 4);
    // Lets pending layout work run, so that the tile positions compared below are final.
    QApplication::processEvents();
    // Two rows of two.
    EXPECT_EQ(tiles.at(0)->y(), tiles.at(1)->y());
    EXPECT_LT(tiles.at(1)->y(), tiles.at(2)->y());
    editing = true;
    clickCentre(pinned.folderButton());
    EXPECT_TRUE(opened.isEmpty());
    editing = false;
    clickCentre(pinned.folderButton());
    // The click hands over the pinned folder itself, not one of the files shown in it.
    EXPECT_EQ(opened, QStringList{projects});

    // One item: the singular.
    const QString single = home.folder(QStringLiteral("Single"));
    home.file(QStringLiteral("Single/only.txt"), "x");
    pinned.setFolder(single, std::nullopt);
    ASSERT_EVENTUALLY(read.count() == 2);
    EXPECT_EQ(pinned.lineText(), QStringLiteral("Single · 1 item"));

    ASSERT_TRUE(QDir(single).removeRecursively());
    // The folder is deleted while it is pinned, and showing the widget again makes it read and
    // notice.
    pinned.hide();
    pinned.show();
    ASSERT_EVENTUALLY(read.count() == 3);
    EXPECT_TRUE(pinned.gone());
    ASSERT_NE(pinned.pickState(), nullptr);
    EXPECT_EQ(pinned.pickState()->messageText(), QStringLiteral("The folder can't be found."));
}
