/*
 * Checks Home's file cards, the Downloads Inbox, Disk Space, Pinned Folder and Photo Frame, by
 * running a real main window over a temporary home folder. Each test first writes the files,
 * settings or widget list it needs, then calls open(), then finds a card's view by its kind and
 * clicks it or reads it. Results that arrive later through the event loop are waited for with the
 * ASSERT_EVENTUALLY macros, while plain checks hold at that very moment. Clicks that leave Home
 * are judged by the active pane's folder or the window's state.
 */
#include "support/Eventually.h"
#include "support/TempHome.h"

#include "app/ContentState.h"
#include "app/window/BrowserParts.h"
#include "app/window/ContentView.h"
#include "app/window/MainWindow.h"
#include "browser/preview/PreviewCache.h"
#include "browser/preview/ThumbnailLoader.h"
#include "browser/model/DirectoryModel.h"
#include "browser/panes/Panes.h"
#include "browser/panes/PanesPage.h"
#include "tools/clean/views/SmartCleanParts.h"
#include "home/HomeWidgets.h"
#include "home/views/DiskSpaceWidget.h"
#include "home/views/DownloadsInboxWidget.h"
#include "home/views/HomeParts.h"
#include "home/views/HomeRecentSection.h"
#include "home/views/HomeView.h"
#include "home/views/HomeWidgetCard.h"
#include "home/views/HomeWidgetsSection.h"
#include "home/views/PhotoFrameWidget.h"
#include "home/views/PinnedFolderWidget.h"
#include "home/views/WidgetPickFolder.h"
#include "home/views/WidgetThumbnail.h"
#include "home/views/WidgetViewKit.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "settings/AppSettings.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QUrl>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The window is built by open() and not by SetUp, so a test can still change files and saved
// widgets before the page first reads them.
class HomeFileWidgetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerBrowserParts();
        registerHomeParts();
        registerSmartCleanParts(); // as the program does: Disk Space opens Smart Clean
        downloads = home.folder(QStringLiteral("Downloads"));
        // These three names are the count of 3 that the inbox test expects. Each file holds only
        // "x", so photo.png can't be decoded until a test writes a real image over it.
        for (const char *name : {"setup.AppImage", "paper.pdf", "photo.png"})
            home.file(QStringLiteral("Downloads/") + QLatin1String(name), "x");
        documents = home.folder(QStringLiteral("Documents"));
    }
    // The window goes while the temporary home still exists, since members are destroyed only
    // after TearDown.
    void TearDown() override { window.reset(); }
    void open()
    {
        // Set before the window is constructed, so that it comes up on Home and not on the
        // documents folder it is given.
        AppSettings::shared().setOpensOnHome(true);
        window = std::make_unique<MainWindow>(AppSettings::shared(), documents);
        // The unique_ptr owns the window; if closing deleted it too, it would be freed twice.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->resize(1400, 1000);
        window->show();
        QApplication::processEvents();
    }
    // Null whenever the detail view is something other than Home, which the tests use to tell that
    // a click has left the page. The window must have been opened.
    HomeView *page() const { return qobject_cast<HomeView *>(window->content()->detail()); }
    HomeWidgetsSection *section() const { return page() ? page()->widgets() : nullptr; }
    // Returns the view of the first card of that kind, or null if there is none or its view is of
    // another type. It goes through section() unchecked, so Home must be on screen when it is
    // called.
    template <typename View>
    View *view(HomeWidgetKind kind) const
    {
        for (HomeWidgetCard *card : section()->cards()) {
            if (card->widget().kind == kind)
                return qobject_cast<View *>(card->view());
        }
        return nullptr;
    }
    DirectoryModel *pane() const { return window->state().active(); }
    static void click(QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

    TempHome home;
    QString downloads;
    QString documents;
    std::unique_ptr<MainWindow> window;
};

// Finds the folder panel among the application's top-level widgets. Hidden ones are skipped, so a
// panel already dismissed isn't taken for the one just opened.
QFileDialog *folderPanel()
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QFileDialog *>(top);
        if (dialog && dialog->objectName() == QLatin1String("widgetFolderDialog") && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Whether a decoded thumbnail of `path` is held in memory (read without touching the cache).
bool holdsPictureOf(const QString &path)
{
    bool held = false;
    // The predicate is used only to walk the keys: it returns false for each, so nothing is
    // removed. The result is or-ed together so that a later key that doesn't match can't clear an
    // earlier hit.
    PreviewCache::shared().removeIf([&](const QString &key) {
        held = held || PreviewCache::pathOf(key) == path;
        return false;
    });
    return held;
}

} // namespace

// Once the window says it is off screen, Home's pictures (the Downloads Inbox's tiles and
// the recent files' wells) are let go, and a paint meanwhile asks for none; on screen again
// they come back.
TEST_F(HomeFileWidgetsTest, HomesPicturesAreLetGoWhileTheWindowIsOffScreen)
{
    QImage red(300, 200, QImage::Format_RGB32);
    red.fill(QColor(220, 20, 20));
    const QString downloaded = home.path(QStringLiteral("Downloads/photo.png"));
    ASSERT_TRUE(red.save(downloaded, "PNG"));
    const QString used = home.file(QStringLiteral("Pictures/holiday.png"));
    ASSERT_TRUE(red.save(used, "PNG"));
    // A minute before now, while the picture itself was written just now. The two times must
    // differ for the stamp check below to tell the time of use from the time of modification.
    const QByteArray lately = QDateTime::currentDateTimeUtc().addSecs(-60).toString(Qt::ISODate).toUtf8();
    home.file(QStringLiteral(".local/share/recently-used.xbel"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel version=\"1.0\">\n<bookmark href=\""
                  + QUrl::fromLocalFile(used).toEncoded() + "\" added=\"" + lately + "\" modified=\"" + lately
                  + "\" visited=\"" + lately + "\"></bookmark>\n</xbel>\n");
    const QString framed = home.file(QStringLiteral("Pictures/Frame/sea.png"));
    ASSERT_TRUE(red.save(framed, "PNG"));
    QList<HomeWidget> list = HomeWidgets::shared().all();
    HomeWidget frame = HomeWidget::make(HomeWidgetKind::photoFrame, QTimeZone::utc(), QDateTime::currentDateTimeUtc());
    frame.folderPath = home.path(QStringLiteral("Pictures/Frame"));
    // Replaces the fourth widget, so the stored list must hold at least four. Index 0 to 2 stay,
    // which keeps the Downloads Inbox on the page.
    list[3] = frame;
    HomeWidgets::shared().save(list);
    open();
    ASSERT_NE(page(), nullptr);
    auto *photoFrame = view<PhotoFrameWidget>(HomeWidgetKind::photoFrame);
    ASSERT_NE(photoFrame, nullptr);
    auto *recent = window->findChild<HomeRecentSection *>();
    ASSERT_NE(recent, nullptr);
    ASSERT_EVENTUALLY(recent->tiles().size() == 1);
    const struct {
        const char *what;
        QString path;
    } pictures[] = {{"the Downloads Inbox's tile", downloaded}, {"the recent file's well", used}, {"the Photo Frame", framed}};
    for (const auto &picture : pictures)
        ASSERT_EVENTUALLY_WITH_TIMEOUT(holdsPictureOf(picture.path), 10000) << picture.what;
    // The recent file's thumbnail in the shared cache is stamped with the file's own
    // modification time, not with when it was used (other programs would take it as stale).
    const qint64 modified = QFileInfo(used).lastModified().toSecsSinceEpoch();
    bool stamped = false;
    // The test doesn't fix which size is cached, so the four thumbnail sizes are tried and a
    // missing one loads as a null image.
    for (const int side : {128, 256, 512, 1024}) {
        // The reader splits keys at ":": the stamp is read from the image.
        const QImage cached(ThumbnailLoader::cachePath(used, side), "png");
        if (!cached.isNull()) {
            // Without this flag the loop would pass having compared nothing when no size is
            // cached.
            stamped = true;
            EXPECT_EQ(cached.text(QStringLiteral("Thumb::MTime")), QString::number(modified)) << side;
        }
    }
    EXPECT_TRUE(stamped) << "no thumbnail of the recent file in the cache";

    // Only the state is told; the window itself isn't hidden, so it can still be painted below.
    window->state().setWindowShowing(false);
    for (const auto &picture : pictures)
        ASSERT_EVENTUALLY(!holdsPictureOf(picture.path)) << picture.what;
    // Grabbing forces a paint, and the event pass after it lets anything that paint queued run
    // before the cache is looked at again.
    window->grab();
    QCoreApplication::processEvents();
    for (const auto &picture : pictures)
        EXPECT_FALSE(holdsPictureOf(picture.path)) << picture.what << ": a window off screen draws without its pictures";
    // The frame's own image is checked apart from the shared cache, as a view could keep its copy
    // after the cache entry has gone. Having no image must not make it offer the folder picker
    // either, since its folder is still set.
    EXPECT_FALSE(photoFrame->hasImage());
    EXPECT_EQ(photoFrame->findChild<WidgetPickFolder *>(), nullptr) << "the frame still shows its folder's picture";

    window->state().setWindowShowing(true);
    for (const auto &picture : pictures)
        ASSERT_EVENTUALLY_WITH_TIMEOUT(holdsPictureOf(picture.path), 10000) << picture.what;
    ASSERT_EVENTUALLY(photoFrame->hasImage());
}

TEST_F(HomeFileWidgetsTest, DefaultCardsReadDownloadsAndTheDiskAndOpenTheirPlaces)
{
    open();
    ASSERT_NE(page(), nullptr);
    ASSERT_NE(section(), nullptr);
    auto *inbox = view<DownloadsInboxWidget>(HomeWidgetKind::downloadsInbox);
    auto *disk = view<DiskSpaceWidget>(HomeWidgetKind::diskSpace);
    ASSERT_NE(inbox, nullptr);
    ASSERT_NE(disk, nullptr);
    ASSERT_EVENTUALLY(inbox->count() == 3);
    ASSERT_EVENTUALLY(inbox->tileRow()->findChildren<WidgetThumbnail *>().size() == 3);
    ASSERT_EVENTUALLY(disk->disk().has_value());
    EXPECT_TRUE(disk->button()->isEnabled());

    // Smart Clean writes what it could free: the card follows at once.
    Defaults::shared().setInteger(DiskSpaceWidget::couldFreeKey(), 1'234'567'890);
    // Units are decimal: 1,234,567,890 divided by 1,000,000,000 is 1.23 to two places. No events
    // are processed between the write and this check, so the card has to update within the write
    // itself.
    EXPECT_EQ(disk->couldFreeText(), QStringLiteral("1.23 GB could be freed"));

    // The count opens Downloads in the active pane, leaving Home.
    click(inbox->inboxButton());
    // cleanPath drops differences such as a trailing slash before the paths are compared.
    ASSERT_EVENTUALLY(QDir::cleanPath(pane()->currentFolder()) == downloads);
    EXPECT_EQ(page(), nullptr);
}

// Beside the ring, on the card's own width, the free space reads on one line, set smaller
// for a long figure (never below three quarters), and what could be freed takes two lines at most.
TEST_F(HomeFileWidgetsTest, TheDiskCardsFreeLineStaysOnOneLine)
{
    open();
    auto *disk = view<DiskSpaceWidget>(HomeWidgetKind::diskSpace);
    ASSERT_NE(disk, nullptr);
    ASSERT_EVENTUALLY(disk->disk().has_value());
    Defaults::shared().setInteger(DiskSpaceWidget::couldFreeKey(), 1'400'000'000);
    auto *free = disk->findChild<QLabel *>(QStringLiteral("diskFree"));
    auto *couldFree = disk->findChild<QLabel *>(QStringLiteral("diskCouldFree"));
    ASSERT_TRUE(free && couldFree);
    const qint64 gigabyte = 1'000'000'000;
    // From 7 GB up to 1,000 TB (10^15 bytes), so both short and very long figures are laid out.
    // Doubled below, the largest is 2 x 10^15, well inside a qint64.
    for (const qint64 available : {qint64(7) * gigabyte, qint64(56'960'000'000), qint64(999'990'000'000), qint64(1'000) * gigabyte * 1000}) {
        disk->setDiskForTests(WidgetReadings::DiskNumbers{available * 2, available});
        // Lets the layout settle, as the heights and widths below are read from the labels.
        QCoreApplication::processEvents();
        const QString line = disk->freeText();
        // Made anew on each pass, because the label's font changes with the scale chosen for the
        // figure.
        const QFontMetrics metrics(free->font());
        // The 4 points of slack are far less than a second line would add.
        EXPECT_LE(free->height(), metrics.lineSpacing() + 4) << line.toStdString() << " takes more than one line";
        EXPECT_LE(metrics.horizontalAdvance(free->text()), free->width()) << line.toStdString();
        EXPECT_GE(disk->freeLineScale(), 0.75 - 1e-6) << line.toStdString();
        // A shortened text is accepted only at the smallest size. With the check above, the scale
        // must then lie between 0.75 and 0.77.
        if (free->text() != line) {
            EXPECT_NEAR(disk->freeLineScale(), 0.75, 0.02) << line.toStdString() << ": cut before it was set smallest";
        }
        EXPECT_LE(couldFree->height(), 2 * QFontMetrics(couldFree->font()).lineSpacing() + 4);
    }
    // Coming straight after the longest figure, this also shows that a cut text doesn't linger.
    disk->setDiskForTests(WidgetReadings::DiskNumbers{100 * gigabyte, 56 * gigabyte});
    QCoreApplication::processEvents();
    EXPECT_EQ(free->text(), disk->freeText()) << "a short figure shows whole";
}

TEST_F(HomeFileWidgetsTest, DiskSpaceOpensSmartCleanButNotWhileEditing)
{
    open();
    auto *disk = view<DiskSpaceWidget>(HomeWidgetKind::diskSpace);
    ASSERT_NE(disk, nullptr);
    section()->setEditing(true);
    // Looked up again after each switch of editing, so the test doesn't depend on the old view
    // outliving it.
    disk = view<DiskSpaceWidget>(HomeWidgetKind::diskSpace);
    ASSERT_NE(disk, nullptr);
    click(disk->button());
    // Gives a wrongly accepted click the chance to take effect before its absence is checked.
    QApplication::processEvents();
    EXPECT_FALSE(window->state().showsSmartClean());
    // The same click now has to work, which shows that editing held it back and not a missed
    // button.
    section()->setEditing(false);
    disk = view<DiskSpaceWidget>(HomeWidgetKind::diskSpace);
    click(disk->button());
    ASSERT_EVENTUALLY(window->state().showsSmartClean());
}

TEST_F(HomeFileWidgetsTest, TidyDownloadsGoesToDownloads)
{
    open();
    auto *inbox = view<DownloadsInboxWidget>(HomeWidgetKind::downloadsInbox);
    ASSERT_NE(inbox, nullptr);
    click(inbox->tidyButton());
    // The pane starts in Documents, so this can't be met before the click has acted.
    ASSERT_EVENTUALLY(QDir::cleanPath(pane()->currentFolder()) == downloads);
}

TEST_F(HomeFileWidgetsTest, PinnedFolderAndPhotoFrameFollowTheFolderPicked)
{
    const QString projects = home.folder(QStringLiteral("Projects"));
    for (int i = 0; i < 7; ++i)
        home.file(QStringLiteral("Projects/part%1.txt").arg(i), "x");
    const QString trips = home.folder(QStringLiteral("Pictures/Trips"));
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(trips + QStringLiteral("/1.jpg")));
    // Two widgets of the file kinds in place of Today and World Clock.
    QList<HomeWidget> list = HomeWidgets::shared().all();
    // No folder is set on either new widget, so the pinned one starts in its picking state.
    HomeWidget pinned = HomeWidget::make(HomeWidgetKind::pinnedFolder, QTimeZone::utc(), QDateTime::currentDateTimeUtc());
    HomeWidget frame = HomeWidget::make(HomeWidgetKind::photoFrame, QTimeZone::utc(), QDateTime::currentDateTimeUtc());
    list[0] = pinned;
    list[3] = frame;
    HomeWidgets::shared().save(list);
    open();

    auto *pinnedView = view<PinnedFolderWidget>(HomeWidgetKind::pinnedFolder);
    ASSERT_NE(pinnedView, nullptr);
    ASSERT_NE(pinnedView->pickState(), nullptr);
    // Pick a Folder… opens the panel; the chosen folder is stored on the widget and shown.
    pinnedView->pickState()->button()->click();
    QFileDialog *panel = folderPanel();
    ASSERT_NE(panel, nullptr);
    // Emitting the signal stands in for the user's choice. Rejecting the panel afterwards hides
    // it, so the next folderPanel() call finds the Photo Frame's panel.
    Q_EMIT panel->fileSelected(projects);
    panel->reject();
    ASSERT_EQ(HomeWidgets::shared().find(pinned.id)->folderPath, projects);
    // The view is fetched afresh and tested for null on each try, as the card may be replaced
    // while waiting.
    ASSERT_EVENTUALLY(view<PinnedFolderWidget>(HomeWidgetKind::pinnedFolder)
                      && view<PinnedFolderWidget>(HomeWidgetKind::pinnedFolder)->folder() == projects);
    pinnedView = view<PinnedFolderWidget>(HomeWidgetKind::pinnedFolder);
    EXPECT_EQ(pinnedView->lineText(), QStringLiteral("Projects · 7 items"));
    // Seven files are in the folder, but only four thumbnails are shown.
    EXPECT_EQ(pinnedView->folderButton()->findChildren<WidgetThumbnail *>().size(), 4);

    // The Photo Frame through its card's Change Folder….
    HomeWidgetCard *frameCard = section()->card(frame.id);
    ASSERT_NE(frameCard, nullptr);
    // Made without a parent, so the unique_ptr is its only owner.
    std::unique_ptr<QMenu> menu(frameCard->makeMenu(nullptr));
    QAction *change = nullptr;
    for (QAction *action : menu->actions()) {
        if (action->text() == QString::fromUtf8("Change Folder…"))
            change = action;
    }
    ASSERT_NE(change, nullptr);
    EXPECT_TRUE(change->isEnabled());
    change->trigger();
    panel = folderPanel();
    ASSERT_NE(panel, nullptr);
    Q_EMIT panel->fileSelected(trips);
    panel->reject();
    ASSERT_EVENTUALLY(view<PhotoFrameWidget>(HomeWidgetKind::photoFrame)
                      && view<PhotoFrameWidget>(HomeWidgetKind::photoFrame)->picture().has_value());
    // The caption is the file name without its extension: "1.jpg" gives "1".
    EXPECT_EQ(view<PhotoFrameWidget>(HomeWidgetKind::photoFrame)->captionName(), QStringLiteral("1"));

    // A click on the Pinned Folder opens it in the active pane (the cards were made anew).
    ASSERT_EVENTUALLY(view<PinnedFolderWidget>(HomeWidgetKind::pinnedFolder)->folderButton() != nullptr);
    click(view<PinnedFolderWidget>(HomeWidgetKind::pinnedFolder)->folderButton());
    ASSERT_EVENTUALLY(QDir::cleanPath(pane()->currentFolder()) == projects);

    // Deleted: the picking state says so, and the stored folder is kept.
    ASSERT_TRUE(QDir(projects).removeRecursively());
    // The click above left Home, so the page has to be shown again for the card to find its folder
    // missing.
    window->state().panes().setPage(PanesPage::of(PanesPage::Kind::home));
    // page() comes first because view() would go through a null section while Home isn't up yet.
    ASSERT_EVENTUALLY(page() && view<PinnedFolderWidget>(HomeWidgetKind::pinnedFolder)
                      && view<PinnedFolderWidget>(HomeWidgetKind::pinnedFolder)->gone());
    EXPECT_EQ(view<PinnedFolderWidget>(HomeWidgetKind::pinnedFolder)->pickState()->messageText(),
              QStringLiteral("The folder can't be found."));
    EXPECT_EQ(HomeWidgets::shared().find(pinned.id)->folderPath, projects);
}
