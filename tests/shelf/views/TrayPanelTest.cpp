/*
 * Exercises the tray panel and what surrounds it: download tiles, place chips, the Holding strip,
 * the tray icon, the bar for picking folders and the settings page. SetUp() ties one TrayModel to
 * the fixture's stores, makeView() builds a panel over it, and visible() finds the widgets a user
 * would see. A typical test changes a store or the model, waits for background work, calls
 * settle() and then reads the widgets. Some actions end in process-wide objects such as
 * ShelfModel::shared() and SettingsWindow, so those are checked there and not in the fixture.
 */
#include "support/Eventually.h"
#include "support/FocusRings.h"
#include "ShelfFixture.h"
#include "UnnamedParts.h"

#include "app/ContentState.h"
#include "browser/model/DirectoryModel.h"
#include "settings/SettingsNavigation.h"
#include "settings/window/SettingsWindow.h"
#include "shelf/TrayModel.h"
#include "shelf/QuickAccessPicker.h"
#include "shelf/QuickAccessWorkspaces.h"
#include "shelf/RecentFolders.h"
#include "shelf/views/TrayController.h"
#include "shelf/views/TrayView.h"
#include "shelf/views/PanelTiles.h"
#include "shelf/views/QuickAccessBar.h"
#include "shelf/views/ShelfSettingsPages.h"

#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTest>

namespace {

// Adds the panel's own stores to the shelf fixture. They are built from the base's defaults and
// home, which exist by then because a base class is constructed first.
class TrayPanelTest : public ShelfFixture {
protected:
    void SetUp() override
    {
        ShelfFixture::SetUp();
        // The model is given the addresses of the stores, not copies, so what a test changes in
        // them is what the panel shows.
        TrayModel::Stores stores;
        stores.holding = &holding;
        stores.recents = &recents;
        stores.quickAccess = &quickAccess;
        stores.hiddenWorkspaces = &hidden;
        stores.downloads = home.folder(QStringLiteral("Downloads"));
        panelModel = std::make_unique<TrayModel>(stores);
    }
    std::unique_ptr<TrayView> makeView()
    {
        TrayView::Actions actions;
        // The callbacks only count, so a test can tell that the panel asked to close or to bring
        // the program forward without either happening. They capture the fixture, so a view must
        // not outlive its test.
        actions.close = [this] { ++closes; };
        actions.bringForward = [this] { ++forwards; };
        return std::make_unique<TrayView>(*panelModel, actions);
    }
    template <typename T>
    static QList<T *> visible(QWidget &view, const QString &name = QString())
    {
        // Keeps the order of findChildren(), which tests rely on when they take the first match or
        // compare chips in sequence. Hidden children are left out, so an empty list means nothing
        // is shown, not that nothing exists.
        QList<T *> shown;
        for (T *child : view.findChildren<T *>(name))
            if (child->isVisibleTo(&view))
                shown << child;
        return shown;
    }

    RecentFolders recents{defaults};
    SavedFolders quickAccess{defaults, QStringLiteral("quickAccessFolders"), QStringList(),
                             home.path(QStringLiteral(".local/share/Trash"))};
    QuickAccessWorkspaces hidden{defaults};
    // Declared after the stores because members are destroyed in reverse order: the model goes
    // before the objects it points to.
    std::unique_ptr<TrayModel> panelModel;
    int closes = 0, forwards = 0;
};

TEST_F(TrayPanelTest, TheHoldingStripOffersUndoAfterADropThenShowOrNothing)
{
    auto view = makeView();
    view->show();
    EXPECT_TRUE(visible<QWidget>(*view, QStringLiteral("holdingStrip")).isEmpty());
    const QString file = home.file(QStringLiteral("a.txt"), "a");
    // One real file and one that doesn't exist: the first gives Undo something to take back, the
    // second gives the note its reason.
    panelModel->hold({file, home.path(QStringLiteral("gone.txt"))});
    ASSERT_EVENTUALLY(panelModel->holdsUnderway() == 0);
    settle();
    ASSERT_EQ(visible<QPushButton>(*view, QStringLiteral("holdingUndo")).size(), 1);
    EXPECT_EQ(visible<QLabel>(*view, QStringLiteral("holdingNote")).size(), 1);
    visible<QPushButton>(*view, QStringLiteral("holdingUndo")).first()->click();
    settle();
    EXPECT_TRUE(holding.items().isEmpty());
    EXPECT_TRUE(visible<QWidget>(*view, QStringLiteral("holdingStrip")).isEmpty());

    // Added straight to the store and not through the model, so there is no hold to undo and the
    // strip offers Show instead.
    holding.add({file});
    settle();
    ASSERT_EQ(visible<QPushButton>(*view, QStringLiteral("holdingShow")).size(), 1);
    // The file is still held, but with the shelf turned off there is nowhere to show it, so the
    // button must go.
    AppSettings::shared().setShelfEnabled(false);
    settle();
    EXPECT_TRUE(visible<QPushButton>(*view, QStringLiteral("holdingShow")).isEmpty());
    EXPECT_TRUE(visible<QPushButton>(*view, QStringLiteral("holdingUndo")).isEmpty());
}

TEST_F(TrayPanelTest, ChipsOpenTheirPlaceAndSettingsOpensTheTrayPage)
{
    QStringList folders;
    // Seven folders are added and six chips expected, which checks the limit. The first chip
    // stands for the first folder added.
    for (int i = 1; i <= 7; ++i)
        folders << home.folder(QStringLiteral("Q%1").arg(i));
    quickAccess.add(folders);
    auto view = makeView();
    view->show();
    settle();
    QList<PlaceChip *> chips = visible<PlaceChip>(*view);
    EXPECT_EQ(chips.size(), 6);
    chips.first()->click();
    EXPECT_EQ(ShelfModel::shared().pendingOpen(), QUrl::fromLocalFile(folders.first()));
    EXPECT_EQ(forwards, 1);

    // A plain widget stands for the tray page, so the settings window can open without building
    // the real one. It is registered before the click that asks for it.
    SettingsWindow::registerPage(SettingsPage::tray, [](QWidget *parent) { return new QWidget(parent); });
    visible<QPushButton>(*view, QStringLiteral("openSettings")).first()->click();
    EXPECT_EQ(SettingsNavigation::shared().page(), SettingsPage::tray);
    // The count covers both clicks: the chip only brought the program forward, and Settings alone
    // asked the panel to close.
    EXPECT_EQ(closes, 1);
    ASSERT_NE(SettingsWindow::existing(), nullptr);
    EXPECT_TRUE(SettingsWindow::existing()->isVisible());
    SettingsWindow::existing()->close();
}

TEST_F(TrayPanelTest, ADownloadTileOpensOnAClickWithAWobbleAndNamesTheFileWithoutItsExtension)
{
    // Only the last extension is cut, so "report.final.pdf" keeps ".final". A leading dot starts a
    // name, not an extension, so ".hidden" stays whole.
    const struct {
        const char *path, *shown;
    } names[] = {{"/d/report.final.pdf", "report.final"}, {"/d/README", "README"}, {"/d/.hidden", ".hidden"}};
    for (const auto &n : names)
        EXPECT_EQ(DownloadTile::shownName(QString::fromUtf8(n.path)), QString::fromUtf8(n.shown));
    DownloadTile tile({home.file(QStringLiteral("Downloads/a.pdf"), "a"), Clock::shared().now()});
    tile.resize(80, 92);
    int opened = 0;
    QObject::connect(&tile, &DownloadTile::opened, [&opened] { ++opened; });
    QTest::mousePress(&tile, Qt::LeftButton, {}, QPoint(40, 40));
    // A move of two pixels with the left button held, below Qt's usual drag distance, must still
    // count as a click. For a move the button argument is NoButton, and the held button goes in
    // the next one.
    QMouseEvent wobble(QEvent::MouseMove, QPointF(42, 40), QPointF(42, 40), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&tile, &wobble);
    QTest::mouseRelease(&tile, Qt::LeftButton, {}, QPoint(42, 40));
    EXPECT_EQ(opened, 1);
    // The spoken name keeps the extension that the tile's visible name drops.
    EXPECT_EQ(tile.accessibleName(), QStringLiteral("Open a.pdf"));
}

// In the panel's row of five, a download's name shows whole on its tile, an archive's too.
TEST_F(TrayPanelTest, DownloadNamesShowWholeOnTheirTiles)
{
    for (const char *name : {"photos.tar.gz", "Invoice.pdf", "Podcast.mp3", "Notes.docx", "setup.run"})
        home.file(QStringLiteral("Downloads/") + QString::fromLatin1(name), "x");
    auto view = makeView();
    view->show();
    // The files are listed after refresh() returns, so the test waits for all five tiles;
    // measuring earlier could pass over an incomplete row.
    panelModel->refresh();
    ASSERT_EVENTUALLY(visible<DownloadTile>(*view).size() == 5);
    settle();
    for (DownloadTile *tile : visible<DownloadTile>(*view)) {
        const QString shown = DownloadTile::shownName(tile->download().path);
        EXPECT_LE(QFontMetricsF(tile->nameFont()).horizontalAdvance(shown), tile->nameWidth()) << shown.toStdString();
    }
}

TEST_F(TrayPanelTest, TheMarkIsDrawnAtEverySizeCroppedToItsInk)
{
    for (const int size : {16, 22, 24, 32}) {
        const QImage mark = TrayController::statusImage(size, Qt::white);
        ASSERT_FALSE(mark.isNull()) << size;
        EXPECT_EQ(mark.size(), QSize(size, size));
        // Ink touches two opposite edges: it was cropped, then fitted.
        int inked = 0;
        // Counts pixels in the middle column with alpha above 16 out of 255. At size 16 more than
        // 8 of the 16 must be inked, so a mark left small inside blank margins would fail.
        for (int y = 0; y < size; ++y)
            inked += qAlpha(mark.pixel(size / 2, y)) > 16 ? 1 : 0;
        EXPECT_GT(inked, size / 2) << size;
    }
    // A size of zero gives a null image, which callers can test for.
    EXPECT_TRUE(TrayController::statusImage(0, Qt::white).isNull());
}

TEST_F(TrayPanelTest, WithoutATrayThereIsNoIconAndTheProgramQuitsWithItsLastWindow)
{
    TrayController controller(*panelModel, settings);
    controller.start();
    // The offscreen platform has no system tray.
    EXPECT_EQ(controller.item(), nullptr);
    // With no icon to reach the program by, it must not stay running after its last window closes.
    EXPECT_TRUE(QApplication::quitOnLastWindowClosed());
}

TEST_F(TrayPanelTest, ThePickBarAddsTheSelectedFoldersEndsThePickAndSaysWhereTheyAre)
{
    const QString a = home.folder(QStringLiteral("Start/A"));
    const QString b = home.folder(QStringLiteral("Start/B"));
    ContentState window(settings, home.path(QStringLiteral("Start")));
    window.setKey(true);
    DirectoryModel *pane = window.active();
    // The folders have to be listed before they can be selected further down.
    ASSERT_EVENTUALLY(pane->items().size() == 2);
    // A picker of its own, tied to the fixture's store, keeps the additions out of the shared one.
    QuickAccessPicker picker(quickAccess, {});
    int afterwards = 0;
    QuickAccessBar bar(picker, window);
    EXPECT_FALSE(bar.isVisibleTo(nullptr) && bar.isVisible());
    picker.start([&afterwards] { ++afterwards; });
    settle();
    // isHidden() tells whether the bar itself was hidden, whatever the state of the window around
    // it.
    EXPECT_FALSE(bar.isHidden());
    // With nothing selected the button offers the folder being shown; selecting A and B changes it
    // to a count.
    EXPECT_EQ(bar.addButton()->text(), QStringLiteral("Add “Start”"));
    pane->selection().set({a, b});
    settle();
    EXPECT_EQ(bar.addButton()->text(), QStringLiteral("Add 2 Folders"));
    // One click has to do it all: add both folders, end the pick, hide the bar, run the callback
    // once and leave a message in the pane.
    bar.addButton()->click();
    settle();
    EXPECT_EQ(quickAccess.favorites().size(), 2);
    EXPECT_FALSE(picker.isPicking());
    EXPECT_TRUE(bar.isHidden());
    EXPECT_EQ(afterwards, 1);
    ASSERT_TRUE(pane->actions().toast());
    EXPECT_EQ(pane->actions().toast()->message, QStringLiteral("Added 2 folders to Quick Access"));
    EXPECT_EQ(pane->actions().toast()->detail, QStringLiteral("It's in Quendo's menu in the system tray"));
}

}

// The tray panel, holding a file, is read with a name for each control.
// The keyboard's place shows on every stop of the panel: a tile, a chip or a button, so a
// blind Return never opens something unseen.
TEST_F(TrayPanelTest, EveryTabStopOfThePanelShowsARing)
{
    for (const char *name : {"Invoice.pdf", "Podcast.mp3", "files.zip"})
        home.file(QStringLiteral("Downloads/") + QString::fromLatin1(name), "x");
    auto view = makeView();
    view->show();
    view->activateWindow();
    panelModel->refresh();
    ASSERT_EVENTUALLY(visible<DownloadTile>(*view).size() == 3);
    settle();
    // A widget gets keyboard focus only in the active window, so setFocus() must wait for
    // activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    // Focus is given with the Tab reason because widgets may draw their ring only for keyboard
    // focus.
    visible<DownloadTile>(*view).first()->setFocus(Qt::TabFocusReason);
    const QStringList faults = FocusRings::stopsWithoutRing(view.get(), 12);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

TEST_F(TrayPanelTest, EveryControlHasANameForScreenReaders)
{
    auto view = makeView();
    view->show();
    // Holding a file brings up the strip, so its controls are covered by the walk as well.
    panelModel->hold({home.file(QStringLiteral("a.txt"), "a")});
    ASSERT_EVENTUALLY(panelModel->holdsUnderway() == 0);
    settle();
    const QStringList unnamed = UnnamedParts::under(QAccessible::queryAccessibleInterface(view.get()), UnnamedParts::readerRoles());
    EXPECT_TRUE(unnamed.isEmpty()) << "no name:\n" << unnamed.join(u'\n').toStdString();
}

namespace {

// The words of the visible labels of `page`.
QString labelText(QWidget &page)
{
    QStringList texts;
    // Hidden labels are skipped so that a test can't pass on words nobody sees.
    for (QLabel *label : page.findChildren<QLabel *>())
        if (label->isVisibleTo(&page))
            texts << label->text();
    return texts.join(u'\n');
}

}

// Settings › System Tray says what the panel's Quick access shows: the folders added there,
// then the ones opened lately, never "None yet" over a panel full of folders.
TEST_F(TrayPanelTest, ThePanelsQuickAccessAndTheSettingsPageNameTheSameFolders)
{
    const QString documents = home.folder(QStringLiteral("Documents"));
    const QString music = home.folder(QStringLiteral("Music"));
    // Music is noted first and Documents second; the newest comes first, so the expected order is
    // Documents, Music.
    recents.note(music);
    recents.note(documents);
    struct Case {
        QStringList added;
        QStringList lately; // the names the panel adds after them
    };
    const QString work = home.folder(QStringLiteral("Work"));
    // The last row adds Music by hand, so it must drop out of the folders opened lately: the panel
    // reads Work, Music, Documents, with no folder twice.
    for (const Case &row : {Case{{}, {"Documents", "Music"}}, Case{{work}, {"Documents", "Music"}}, Case{{work, music}, {"Documents"}}}) {
        SCOPED_TRACE(row.added.join(u' ').toStdString());
        // The store lasts through the whole loop, so it is emptied before each row.
        for (const SavedFolders::Favorite &favorite : quickAccess.favorites())
            quickAccess.remove(favorite.id);
        quickAccess.add(row.added);
        auto view = makeView();
        view->show();
        settle();
        QStringList chips;
        for (PlaceChip *chip : visible<PlaceChip>(*view))
            chips << chip->text();
        QStringList expected;
        for (const QString &path : row.added)
            expected << QFileInfo(path).fileName();
        expected << row.lately;
        // Only the leading chips are compared, so the panel may show more after them.
        EXPECT_EQ(chips.mid(0, expected.size()), expected) << "the panel";

        TraySettings page(settings, quickAccess, nullptr, panelModel.get());
        page.show();
        settle();
        const QString words = labelText(page);
        for (const QString &path : row.added)
            EXPECT_TRUE(words.contains(QFileInfo(path).fileName())) << words.toStdString();
        auto *lately = page.findChild<QLabel *>(QStringLiteral("quickAccessOpenedLately"));
        ASSERT_TRUE(lately);
        // The names are joined by the locale's own rules for lists, so the expected sentence is
        // built the same way and holds in any language setting.
        EXPECT_EQ(lately->text(), QStringLiteral("The panel also shows folders you opened lately: %1.")
                                      .arg(QLocale().createSeparatedList(row.lately)));
    }
    // Without folders opened lately the page names none.
    SavedFolders none(defaults, QStringLiteral("otherQuickAccess"), QStringList(), home.path(QStringLiteral(".local/share/Trash")));
    TraySettings plain(settings, none);
    plain.show();
    settle();
    EXPECT_FALSE(plain.findChild<QLabel *>(QStringLiteral("quickAccessOpenedLately")));
}
