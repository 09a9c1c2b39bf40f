#include "support/Eventually.h"
#include "support/TempHome.h"

#include "app/ContentState.h"
#include "app/window/BrowserParts.h"
#include "app/window/MainWindow.h"
#include "app/window/MenuBar.h"
#include "browser/model/DirectoryModel.h"
#include "browser/model/PaneActions.h"
#include "browser/model/ViewChoices.h"
#include "browser/panes/Panes.h"
#include "browser/panes/views/PaneActionBar.h"
#include "browser/insights/views/InsightsPanel.h"
#include "browser/preview/views/PreviewPane.h"
#include "browser/sidebar/SavedFolders.h"
#include "browser/views/ColumnsView.h"
#include "browser/views/FileListView.h"
#include "browser/views/IconGridView.h"
#include "browser/views/ListRows.h"
#include "browser/views/PaneItemModel.h"
#include "platform/OsRelease.h"
#include "settings/AppSettings.h"
#include "support/DefaultLocale.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <memory>

namespace {

// The real window on a folder of the fixture home, at its own first size.
class PaneWindowTest : public ::testing::Test {
protected:
    void open(const QString &folder)
    {
        registerBrowserParts();
        window = std::make_unique<MainWindow>(AppSettings::shared(), folder);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        ASSERT_EVENTUALLY(pane()->state().isLoaded() && !pane()->isListing());
    }

    void TearDown() override
    {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    DirectoryModel *pane() const { return window->state().active(); }
    Panes &panes() const { return window->state().panes(); }

    // The texts a button of the bar shows, in their order: its words, then its key.
    static QStringList shownTexts(const QPushButton *button)
    {
        QStringList texts;
        for (const QLabel *label : button->findChildren<QLabel *>())
            if (!label->text().isEmpty() && label->isVisibleTo(button))
                texts << label->text();
        return texts;
    }

    // The key a text in this desktop's notation ("Shift+F5") stands for.
    static QKeyCombination keyOf(const QString &text)
    {
        const QKeySequence sequence = QKeySequence::fromString(text, QKeySequence::NativeText);
        return sequence.isEmpty() ? QKeyCombination() : sequence[0];
    }

    void press(QKeyCombination key)
    {
        QApplication::setActiveWindow(window.get());
        pane()->wantKeys();
        QCoreApplication::processEvents();
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, key.key(), key.keyboardModifiers());
    }

    TempHome home;
    std::unique_ptr<MainWindow> window;
};

class FolderSizeTest : public PaneWindowTest {};
class ListColumnsTest : public PaneWindowTest {};
class OtherPaneKeysTest : public PaneWindowTest {};
class DownloadsPageKeysTest : public PaneWindowTest {};
class SelectedCountTest : public PaneWindowTest {};
class KeptFolderWordsTest : public PaneWindowTest {};
class UndoSelectionTest : public PaneWindowTest {};
class ListWidthsTest : public PaneWindowTest {};

struct ViewCase {
    const char *name;
    ViewMode mode;
};

// Hidden items shown among the others, in each of the three views.
class HiddenItemsLookTest : public PaneWindowTest, public ::testing::WithParamInterface<ViewCase> {
protected:
    // The darkest grey drawn where the view shows `path` (its name and icon); -1 when the
    // view does not show it.
    int darkest(const QString &path)
    {
        QImage image;
        switch (GetParam().mode) {
        case ViewMode::icons: {
            auto *grid = window->findChild<IconGridView *>();
            const QRect tile = grid ? grid->tileRect(path) : QRect();
            if (tile.isEmpty())
                return -1;
            image = grid->viewport()->grab(tile).toImage();
            break;
        }
        case ViewMode::list: {
            auto *list = window->findChild<FileListView *>();
            const QRect row = list ? list->rowRect(path) : QRect();
            if (row.isEmpty())
                return -1;
            image = list->viewport()->grab(row).toImage();
            break;
        }
        default: {
            auto *columns = window->findChild<ColumnsView *>();
            const QRect row = columns ? columns->rowRect(pane()->currentFolder(), path) : QRect();
            if (row.isEmpty())
                return -1;
            image = columns->grab(row).toImage();
            break;
        }
        }
        int least = 255;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                least = std::min(least, qGray(image.pixel(x, y)));
        return least;
    }
};

}

// A folder's size is the length of what it holds, as this desktop's file managers show it:
// twelve 7-byte files make 84 bytes in the list, not the blocks they take on the disk.
TEST_F(FolderSizeTest, AFolderShowsTheLengthOfItsFilesInTheList)
{
    for (int i = 1; i <= 12; ++i)
        home.file(QStringLiteral("Documents/Work/f%1.txt").arg(i), "abcdefg");
    home.file(QStringLiteral("Documents/notes.txt"), "hello");
    open(home.path(QStringLiteral("Documents")));
    pane()->setViewMode(ViewMode::list);
    FileListView *list = nullptr;
    ASSERT_EVENTUALLY((list = window->findChild<FileListView *>()) && list->isVisible());
    const QString work = home.path(QStringLiteral("Documents/Work"));
    const auto sizeText = [&]() -> QString {
        const QModelIndex row = list->itemModel()->indexOfPath(work);
        const FileItem *item = row.isValid() ? list->itemModel()->itemAt(row) : nullptr;
        return item && item->size ? ListRows::itemText(*item, ListRows::Column::size) : QString();
    };
    ASSERT_EVENTUALLY(!sizeText().isEmpty());
    EXPECT_EQ(sizeText(), QStringLiteral("84 bytes"));
}

// At the window's first size the list shows Name, Date Modified, Size and Kind in sight,
// with no side-scroll, as Dolphin's details view does.
TEST_F(ListColumnsTest, TheListShowsItsMainColumnsAtTheFirstWindowSize)
{
    home.file(QStringLiteral("Documents/a rather long name for a plain text file.txt"), "x");
    home.file(QStringLiteral("Documents/letter.pdf"), "%PDF-1.4\n");
    open(home.path(QStringLiteral("Documents")));
    pane()->setViewMode(ViewMode::list);
    FileListView *list = nullptr;
    ASSERT_EVENTUALLY((list = window->findChild<FileListView *>()) && list->isVisible());
    QCoreApplication::processEvents();
    for (const ListRows::Column column : {ListRows::Column::name, ListRows::Column::dateModified,
                                          ListRows::Column::size, ListRows::Column::kind}) {
        const int c = int(column);
        SCOPED_TRACE(ListRows::columnTitle(column).toStdString());
        ASSERT_FALSE(list->isColumnHidden(c));
        const int right = list->header()->sectionViewportPosition(c) + list->header()->sectionSize(c);
        EXPECT_LE(right, list->viewport()->width()) << "in sight";
        EXPECT_GE(list->header()->sectionViewportPosition(c), 0);
    }
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0) << "no side-scroll";
}

// The bar under two panes names the keys that copy and move into the other pane, and the
// key it names does it, also with both panes on one folder (a copy there is a duplicate,
// shown in both).
TEST_F(OtherPaneKeysTest, TheKeyTheBarNamesCopiesIntoTheOtherPane)
{
    const QString letter = home.file(QStringLiteral("Documents/letter.pdf"), "%PDF-1.4\n");
    const QString documents = home.path(QStringLiteral("Documents"));
    open(documents);
    ASSERT_TRUE(panes().setArrangement(PaneArrangement::sideBySide));
    ASSERT_EQ(panes().models().size(), 2);
    DirectoryModel *other = panes().models().at(1);
    if (other->currentFolder() != documents)
        other->navigate(documents);
    ASSERT_EVENTUALLY(other->currentFolder() == documents && other->state().isLoaded() && !other->isListing());
    panes().activate(0);
    PaneActionBar *bar = nullptr;
    ASSERT_EVENTUALLY((bar = window->findChild<PaneActionBar *>()) && bar->isVisible());
    pane()->selection().set({letter});
    pane()->selection().setCursor(letter);
    const QStringList copyTexts = shownTexts(bar->copyButton());
    const QStringList moveTexts = shownTexts(bar->moveButton());
    ASSERT_EQ(copyTexts.size(), 2) << copyTexts.join(u'|').toStdString();
    ASSERT_EQ(moveTexts.size(), 2) << moveTexts.join(u'|').toStdString();
    EXPECT_EQ(copyTexts.first(), QStringLiteral("Copy to “Documents”"));
    EXPECT_EQ(moveTexts.first(), QStringLiteral("Move to “Documents”")) << "Move names where it goes";
    const QKeyCombination copyKey = keyOf(copyTexts.last());
    ASSERT_NE(copyKey, QKeyCombination()) << copyTexts.last().toStdString();
    EXPECT_NE(keyOf(moveTexts.last()), QKeyCombination()) << moveTexts.last().toStdString();
    EXPECT_TRUE(bar->copyButton()->toolTip().contains(copyTexts.last()));

    press(copyKey);
    const QString copy = home.path(QStringLiteral("Documents/letter copy.pdf"));
    ASSERT_EVENTUALLY(QFileInfo::exists(copy));
    const auto shows = [&copy](DirectoryModel *model) {
        const QList<FileItem> items = model->items();
        return std::any_of(items.cbegin(), items.cend(), [&copy](const FileItem &item) { return item.path() == copy; });
    };
    ASSERT_EVENTUALLY(shows(pane()) && shows(other));
}

// The missing-Downloads page takes the keyboard through its default button: Return creates
// the folder and opens it, and the sidebar's Downloads row is no longer shown missing.
TEST_F(DownloadsPageKeysTest, ReturnCreatesTheFolderAndTheSidebarRowComesBack)
{
    home.file(QStringLiteral("Start/a.txt"), "a");
    // The sidebar lists Downloads, and then the folder goes.
    const QString downloads = home.folder(QStringLiteral("Downloads"));
    open(home.path(QStringLiteral("Start")));
    ASSERT_EQ(QDir::cleanPath(ViewChoices::downloadsInUse()), QDir::cleanPath(downloads));
    const auto downloadsRow = [&downloads]() -> const SavedFolders::Favorite * {
        for (const SavedFolders::Favorite &favorite : SavedFolders::sidebar().favorites())
            if (QDir::cleanPath(favorite.resolvedPath()) == QDir::cleanPath(downloads))
                return &favorite;
        return nullptr;
    };
    ASSERT_EVENTUALLY(downloadsRow() && !downloadsRow()->missing());
    ASSERT_TRUE(QDir().rmdir(downloads));
    ASSERT_EVENTUALLY(!SavedFolders::sidebar().isRefreshing());
    SavedFolders::sidebar().refresh();
    ASSERT_EVENTUALLY(downloadsRow() && downloadsRow()->missing() && !SavedFolders::sidebar().isRefreshing());

    IconGridView *grid = nullptr;
    ASSERT_EVENTUALLY((grid = window->findChild<IconGridView *>()) && grid->isVisible());
    grid->setFocus();
    pane()->navigate(downloads);
    QWidget *page = nullptr;
    ASSERT_EVENTUALLY((page = window->findChild<QWidget *>(QStringLiteral("downloadsMissing"))) && page->isVisible());
    auto *create = page->findChild<QPushButton *>(QStringLiteral("createDownloads"));
    ASSERT_NE(create, nullptr);
    ASSERT_EVENTUALLY(QApplication::focusWidget() == create);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EVENTUALLY(QFileInfo(downloads).isDir() && pane()->currentFolder() == downloads
                      && pane()->state().isLoaded());
    ASSERT_EVENTUALLY(downloadsRow() && !downloadsRow()->missing());
}

// Where the view shows `path`, in global coordinates; empty when it does not.
QRect shownAt(MainWindow &window, DirectoryModel &pane, ViewMode mode, const QString &path)
{
    switch (mode) {
    case ViewMode::icons: {
        auto *grid = window.findChild<IconGridView *>();
        const QRect tile = grid ? grid->tileRect(path) : QRect();
        return tile.isEmpty() ? QRect() : QRect(grid->viewport()->mapToGlobal(tile.topLeft()), tile.size());
    }
    case ViewMode::list: {
        auto *list = window.findChild<FileListView *>();
        const QRect row = list ? list->rowRect(path) : QRect();
        return row.isEmpty() ? QRect() : QRect(list->viewport()->mapToGlobal(row.topLeft()), row.size());
    }
    default: {
        auto *columns = window.findChild<ColumnsView *>();
        const QRect row = columns ? columns->rowRect(pane.currentFolder(), path) : QRect();
        return row.isEmpty() ? QRect() : QRect(columns->mapToGlobal(row.topLeft()), row.size());
    }
    }
}

class MenuKeyTest : public HiddenItemsLookTest {};

// The Menu key opens the item menu under the item the keyboard is on, as this desktop's
// file managers place it, not in the middle of the view or at the pointer.
TEST_P(MenuKeyTest, TheMenuKeyOpensTheMenuUnderTheKeyboardsItem)
{
    for (const char *name : {"alpha.txt", "beta.txt", "gamma.txt"})
        home.file(QStringLiteral("Place/") + QLatin1String(name), "x");
    const QString beta = home.path(QStringLiteral("Place/beta.txt"));
    open(home.path(QStringLiteral("Place")));
    pane()->setViewMode(GetParam().mode);
    QRect item;
    ASSERT_EVENTUALLY(!(item = shownAt(*window, *pane(), GetParam().mode, beta)).isEmpty());
    pane()->selection().set({beta});
    pane()->selection().setCursor(beta);
    QPoint shownAtPoint;
    bool shown = false;
    // The menu runs its own loop: a timer looks for it there and closes it.
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()); menu && menu->isVisible()) {
            shown = true;
            shownAtPoint = menu->geometry().topLeft();
            menu->close();
        }
    });
    look.start();
    press(QKeyCombination(Qt::Key_Menu));
    look.stop();
    ASSERT_TRUE(shown) << "the item menu showed";
    item = shownAt(*window, *pane(), GetParam().mode, beta);
    EXPECT_LE(std::abs(shownAtPoint.y() - item.bottom()), 4) << "just under the item, at y " << shownAtPoint.y()
                                                             << " for an item from " << item.top() << " to " << item.bottom();
    EXPECT_GE(shownAtPoint.x(), item.left() - 4);
    EXPECT_LE(shownAtPoint.x(), item.right());
}

INSTANTIATE_TEST_SUITE_P(EachView, MenuKeyTest,
                         ::testing::Values(ViewCase{"icons", ViewMode::icons}, ViewCase{"list", ViewMode::list},
                                           ViewCase{"columns", ViewMode::columns}),
                         [](const auto &info) { return std::string(info.param.name); });

// Hidden items, shown, are drawn dimmed in every view, as this desktop's file managers draw
// them: their darkest ink is lighter than that of an item beside them.
TEST_P(HiddenItemsLookTest, HiddenItemsAreDrawnDimmed)
{
    const QString plain = home.file(QStringLiteral("Place/plain"), "p");
    const QString hidden = home.file(QStringLiteral("Place/.ample"), "h");
    const QString plainFolder = home.folder(QStringLiteral("Place/Folder"));
    const QString hiddenFolder = home.folder(QStringLiteral("Place/.config"));
    open(home.path(QStringLiteral("Place")));
    pane()->setShowHidden(true);
    pane()->setViewMode(GetParam().mode);
    pane()->selection().set({});
    ASSERT_EVENTUALLY(darkest(plain) >= 0 && darkest(hidden) >= 0 && darkest(plainFolder) >= 0
                      && darkest(hiddenFolder) >= 0);
    QCoreApplication::processEvents();
    EXPECT_GT(darkest(hidden), darkest(plain) + 40) << "a hidden file is dimmed";
    EXPECT_GT(darkest(hiddenFolder), darkest(plainFolder) + 40) << "a hidden folder is dimmed";
}

INSTANTIATE_TEST_SUITE_P(EachView, HiddenItemsLookTest,
                         ::testing::Values(ViewCase{"icons", ViewMode::icons}, ViewCase{"list", ViewMode::list},
                                           ViewCase{"columns", ViewMode::columns}),
                         [](const auto &info) { return std::string(info.param.name); });

// The preview pane counts many selected items in the locale's digits, as the status bar
// beside it does: "1,200 items selected" with "1,200 selected".
TEST_F(SelectedCountTest, ThePreviewPaneWritesTheCountAsTheStatusBarDoes)
{
    struct LocaleBack {
        QLocale before;
        ~LocaleBack() { setDefaultLocaleWhileIdle(before); }
    } back;
    setDefaultLocaleWhileIdle(QLocale(QLocale::English, QLocale::UnitedStates));
    for (int i = 0; i < 1200; ++i)
        home.file(QStringLiteral("Many/f%1.txt").arg(i), "x");
    open(home.path(QStringLiteral("Many")));
    pane()->setShowPreview(true);
    ASSERT_EVENTUALLY(pane()->items().size() == 1200);
    pane()->selectAll();
    PreviewPane *preview = nullptr;
    ASSERT_EVENTUALLY((preview = window->findChild<PreviewPane *>()) && preview->isVisible()
                      && preview->content().selectedCount == 1200);
    EXPECT_EQ(preview->content().title, QStringLiteral("1,200 items selected"));
}

// Select All beside the insights shows the preview made ahead while the window was idle, and
// clearing the selection brings back the same insights: neither panel is made again.
TEST_F(SelectedCountTest, TheSelectionSwitchesBetweenSidePanelsMadeOnce)
{
    const bool insightsBefore = AppSettings::shared().showsInsights();
    const auto restore = qScopeGuard([insightsBefore] { AppSettings::shared().setShowsInsights(insightsBefore); });
    AppSettings::shared().setShowsInsights(true);
    for (int i = 0; i < 12; ++i)
        home.file(QStringLiteral("Many/f%1.txt").arg(i, 2, 10, QLatin1Char('0')), "x");
    open(home.path(QStringLiteral("Many")));
    pane()->setViewMode(ViewMode::icons);
    pane()->setShowPreview(true);
    QPointer<InsightsPanel> insights;
    ASSERT_EVENTUALLY((insights = window->findChild<InsightsPanel *>()) && insights->isVisible());
    QPointer<PreviewPane> preview;
    ASSERT_EVENTUALLY((preview = window->findChild<PreviewPane *>()));
    EXPECT_FALSE(preview->isVisible()) << "made ahead, hidden";

    QAction *selectAll = window->menus()->action(QStringLiteral("selectAll"));
    ASSERT_TRUE(selectAll);
    selectAll->trigger();
    ASSERT_EVENTUALLY(preview && preview->isVisible());
    EXPECT_EQ(window->findChild<PreviewPane *>(), preview.data()) << "the preview made ahead is the one shown";
    ASSERT_TRUE(insights);
    EXPECT_FALSE(insights->isVisible());
    EXPECT_EQ(preview->emptyTitle()->text(), QStringLiteral("12 items selected"));
    EXPECT_EQ(preview->emptyDescription()->text(), QStringLiteral("12 bytes in total"));

    pane()->selection().set({});
    ASSERT_EVENTUALLY(insights && insights->isVisible());
    EXPECT_EQ(window->findChild<InsightsPanel *>(), insights.data()) << "the same insights come back";
    ASSERT_TRUE(preview);
    EXPECT_FALSE(preview->isVisible());

    const QString one = home.path(QStringLiteral("Many/f03.txt"));
    pane()->selection().select(one, false);
    ASSERT_EVENTUALLY(preview && preview->isVisible() && preview->nameLabel()->isVisible());
    EXPECT_EQ(preview->nameLabel()->text(), QStringLiteral("f03.txt"));
    EXPECT_FALSE(insights->isVisible());
}

// A user folder the desktop keeps in place says why it stays in the desktop's words, not by
// the system's release name ("Debian GNU/Linux 12 (bookworm) keeps it there").
TEST_F(KeptFolderWordsTest, DeletingAUserFolderSaysTheDesktopLooksForItThere)
{
    const QString music = home.folder(QStringLiteral("Music"));
    home.file(QStringLiteral("Music/song.txt"), "la");
    open(home.path());
    pane()->selection().set({music});
    pane()->selection().setCursor(music);
    press(QKeyCombination(Qt::Key_Delete));
    ASSERT_EVENTUALLY(pane()->actions().toast().has_value());
    const QString message = pane()->actions().toast()->message;
    EXPECT_EQ(message, QStringLiteral("“Music” stays where it is: the desktop looks for it there"));
    EXPECT_FALSE(message.contains(OsRelease::systemName())) << message.toStdString();
    EXPECT_TRUE(QFileInfo::exists(music + QStringLiteral("/song.txt")));
}

// Undoing a rename keeps the item picked under its old name, so the keys go on with it.
TEST_F(UndoSelectionTest, UndoingARenameKeepsTheItemSelected)
{
    const QString alpha = home.file(QStringLiteral("Place/alpha.txt"), "a");
    home.file(QStringLiteral("Place/beta.txt"), "b");
    open(home.path(QStringLiteral("Place")));
    const QString omega = home.path(QStringLiteral("Place/omega.txt"));
    pane()->selection().set({alpha});
    pane()->selection().setCursor(alpha);
    ASSERT_EQ(PaneActions::of(pane())->commitRename(alpha, QStringLiteral("omega.txt")).kind,
              PaneActions::RenameOutcome::Kind::renamed);
    ASSERT_EVENTUALLY(pane()->selection().paths() == QSet<QString>{omega} && !pane()->isListing());
    press(QKeyCombination(Qt::ControlModifier, Qt::Key_Z));
    ASSERT_EVENTUALLY(QFileInfo::exists(alpha) && !QFileInfo::exists(omega));
    ASSERT_EVENTUALLY(pane()->selection().paths() == QSet<QString>{alpha} && !pane()->isListing());
}

// Column widths the user set stay when the list is made again for another grouping, and
// when the pane comes back to the list from the icons.
TEST_F(ListWidthsTest, WidthsSetByHandOutliveAChangeOfGrouping)
{
    home.file(QStringLiteral("Place/a rather long name for a plain text file.txt"), "x");
    home.file(QStringLiteral("Place/letter.pdf"), "%PDF-1.4\n");
    open(home.path(QStringLiteral("Place")));
    pane()->setViewMode(ViewMode::list);
    FileListView *list = nullptr;
    ASSERT_EVENTUALLY((list = window->findChild<FileListView *>()) && list->isVisible());
    list->fitAllColumns();
    QList<int> widths;
    for (int c = 0; c < ListRows::kColumnCount; ++c)
        widths.append(list->header()->sectionSize(c));
    const auto shownWidths = [&]() -> QList<int> {
        FileListView *now = window->findChild<FileListView *>();
        if (!now || !now->isVisible())
            return {};
        QList<int> sizes;
        for (int c = 0; c < ListRows::kColumnCount; ++c)
            sizes.append(now->header()->sectionSize(c));
        return sizes;
    };
    const QPointer<FileListView> before(list);
    pane()->setGroupMode(GroupMode::kind);
    ASSERT_EVENTUALLY(!before && !shownWidths().isEmpty());
    EXPECT_EQ(shownWidths()[int(ListRows::Column::name)], widths[int(ListRows::Column::name)]);
    EXPECT_EQ(shownWidths()[int(ListRows::Column::kind)], widths[int(ListRows::Column::kind)]);

    const QPointer<FileListView> grouped(window->findChild<FileListView *>());
    pane()->setViewMode(ViewMode::icons);
    ASSERT_EVENTUALLY(!grouped);
    pane()->setViewMode(ViewMode::list);
    ASSERT_EVENTUALLY(!shownWidths().isEmpty());
    EXPECT_EQ(shownWidths()[int(ListRows::Column::name)], widths[int(ListRows::Column::name)]);
}
