/*
 * Runs the real window over a Downloads folder of files last used long ago and checks that the
 * program's own reading doesn't make them look used. The test notes each entry's last-opened date
 * and the files' access times, then lists the folder, peeks at two files and searches twice.
 * Afterwards it compares dates and times with the notes and looks for the entries in the model's
 * suggestion and on the page's card. The notes must be taken before the window exists, because
 * listing is already one of the reads under test.
 */
#include "support/Eventually.h"
#include "support/FixtureSystem.h"
#include "support/TempHome.h"
#include "tools/clean/CleanFixtures.h"

#include "app/ContentState.h"
#include "app/window/BrowserParts.h"
#include "app/window/BrowserWindows.h"
#include "app/window/MainWindow.h"
#include "app/window/MenuBar.h"
#include "browser/model/DirectoryModel.h"
#include "browser/preview/views/PeekOverlay.h"
#include "browser/preview/views/PeekStage.h"
#include "platform/Defaults.h"
#include "platform/Trash.h"
#include "settings/AppSettings.h"
#include "tools/clean/BrushUpModel.h"
#include "tools/clean/views/BrushUpView.h"
#include "tools/clean/views/CleanCards.h"
#include "tools/clean/views/SmartCleanParts.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>

#include <gtest/gtest.h>

using namespace BrushUp;


namespace {

// Asks about the path itself, not a link's target, and gives nullopt when that fails. Whole
// seconds are enough: the files are set 200 days back, so a read that moved the time would shift
// it by far more.
std::optional<qint64> accessSeconds(const QString &path)
{
    struct statx status;
    if (::statx(AT_FDCWD, QFile::encodeName(path).constData(), AT_SYMLINK_NOFOLLOW, STATX_ATIME, &status) != 0)
        return std::nullopt;
    return qint64(status.stx_atime.tv_sec);
}

}

// Old downloads judges "untouched" by what the user did, never by what the program itself
// read: listing Downloads, peeking at its files and measuring its folders in the real
// window leaves every old entry on the card, its last-opened date where it was, and the
// files' access times too.
TEST(OldDownloadsAfterReading, ListingPeekingAndMeasuringKeepEveryOldDownloadOnTheCard)
{
    TempHome home;
    FixtureSystem system{home};
    registerBrowserParts();
    registerSmartCleanParts();
    const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-200);
    const QString invoice = home.file(QStringLiteral("Downloads/invoice-2026-03.txt"), "Invoice for March");
    const QString picture = home.path(QStringLiteral("Downloads/holiday.png"));
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        ASSERT_TRUE(image.save(picture));
    }
    const QString fonts = home.folder(QStringLiteral("Downloads/fonts-unzipped"));
    const QString font = CleanFixtures::sized(home, QStringLiteral("Downloads/fonts-unzipped/Sans.ttf"), 8192);
    // Runs after everything is written, since adding Sans.ttf changes the modification time of the
    // folder around it.
    for (const QString &path : {invoice, picture, font, fonts})
        CleanFixtures::setTimes(path, old);
    // The font is not among them: the folder that holds it is the entry in Downloads.
    const QStringList entries{invoice, picture, fonts};

    // The files were born now (a birth time cannot be set): the search runs 100 days later.
    const QDateTime now = CleanFixtures::nowAhead(100);
    // Reads the real files but answers for apps with fixed, empty results, so what is installed or
    // running on the machine can't change the outcome. Each call builds a new Places.
    const auto places = [now] {
        Places live = Places::live(now);
        live.apps = [] { return QList<InstalledApplication>(); };
        live.running = [] { return QSet<QString>(); };
        live.appExists = [](const QString &) { return false; };
        live.appLastUsed = [](const QString &) { return std::optional<QDateTime>(); };
        return live;
    };
    QHash<QString, std::optional<QDateTime>> openedBefore;
    for (const QString &path : entries)
        openedBefore.insert(path, places().lastOpened(path));
    const std::optional<qint64> invoiceAccess = accessSeconds(invoice), pictureAccess = accessSeconds(picture);

    // The unique_ptr owns the window, so deletion on close is turned off; otherwise closing it
    // could delete it a second time.
    auto window = std::make_unique<MainWindow>(AppSettings::shared(), home.path(QStringLiteral("Downloads")));
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->resize(1200, 800);
    window->show();
    BrowserWindows::leaveHome(*window);
    DirectoryModel *pane = window->state().active();
    ASSERT_TRUE(pane);
    ASSERT_EVENTUALLY(pane->state().isLoaded() && !pane->isListing());

    // Peek at each file, as Space on it would (Downloads shows them in its groups).
    for (const QString &path : {invoice, picture}) {
        SCOPED_TRACE(path.toStdString());
        // togglePeek would close a peek still open from the previous file, so each round starts
        // from a closed one.
        pane->opening().closePeek();
        pane->selection().set({path});
        pane->opening().togglePeek();
        PeekOverlay *peek = nullptr;
        // The overlay may still be there from the file before, so the wait also asks for this path
        // and a loaded stage. Only then has the file really been read.
        ASSERT_EVENTUALLY((peek = window->findChild<PeekOverlay *>()) && peek->isVisible() && peek->stage()
                          && pane->opening().peekedItem() && pane->opening().peekedItem()->path() == path && peek->stage()->isLoaded());
    }
    pane->opening().closePeek();

    Defaults defaults(home.path(QStringLiteral("store.json")));
    BrushUpModel::Setup setup;
    setup.root = home.folder(QStringLiteral("root"));
    setup.trashURL = Trash::homeTrash();
    setup.defaults = &defaults;
    setup.places = places;
    setup.sound = [](SoundEffects::Effect) {};
    auto *model = new BrushUpModel(setup, &window->state());
    // The Go menu is refreshed first so that its action reflects the window's present state before
    // isEnabled is asked.
    for (QMenu *menu : window->menus()->menus())
        if (menu->objectName() == QLatin1String("goMenu"))
            window->menus()->refresh(menu);
    QAction *smartClean = window->menus()->action(QStringLiteral("smartClean"));
    ASSERT_TRUE(smartClean && smartClean->isEnabled());
    smartClean->trigger();
    BrushUpView *view = nullptr;
    ASSERT_EVENTUALLY((view = window->findChild<BrushUpView *>()) != nullptr);
    // Makes sure the page shows the model set up here, with its shifted date, and not one of its
    // own.
    ASSERT_EQ(&view->model(), model);
    const auto searched = [&] { return model->hasSearched() && !model->isSearching() && !model->isMeasuring(); };
    ASSERT_EVENTUALLY_WITH_TIMEOUT(searched(), 10000);
    // A second look, after the first measured the folder.
    model->search();
    // hasSearched is still true from the first look, so this wait rests on the searching and
    // measuring flags.
    ASSERT_EVENTUALLY_WITH_TIMEOUT(searched(), 10000);

    for (const QString &path : entries)
        EXPECT_EQ(places().lastOpened(path), openedBefore.value(path)) << path.toStdString();
    EXPECT_EQ(accessSeconds(invoice), invoiceAccess) << "peeking moved the access time";
    EXPECT_EQ(accessSeconds(picture), pictureAccess) << "peeking moved the access time";

    const std::optional<Suggestion> downloads = model->suggestion(Kind::oldDownloads);
    ASSERT_TRUE(downloads);
    QStringList listed;
    for (const Item &item : downloads->items)
        listed << item.url;
    for (const QString &path : entries)
        EXPECT_TRUE(listed.contains(path)) << path.toStdString();
    // The page draws the card on its next turn.
    const auto onCard = [&] {
        // The card may sit in either grid, so both are searched.
        for (QWidget *card : view->safeGrid()->cards() + view->callGrid()->cards())
            if (auto *suggestion = qobject_cast<CleanSuggestionCard *>(card))
                if (suggestion->suggestion().kind == Kind::oldDownloads)
                    return suggestion->suggestion().items.size() == downloads->items.size();
        return false;
    };
    ASSERT_EVENTUALLY(onCard());
    // Destroyed by hand because defaults was declared after the window and would otherwise go
    // first, while the model still points to it.
    window.reset();
    QApplication::processEvents();
}
