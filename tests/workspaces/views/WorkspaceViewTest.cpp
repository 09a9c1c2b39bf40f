#include "workspaces/views/WorkspaceView.h"

#include "TempHome.h"
#include "app/ContentState.h"
#include "browser/model/DirectoryModel.h"
#include "browser/panes/StoreLookups.h"
#include "platform/Defaults.h"
#include "platform/PlatformWords.h"
#include "settings/AppSettings.h"
#include "workspaces/Workspaces.h"
#include "workspaces/views/ArchivedBanner.h"
#include "workspaces/views/WorkspaceCover.h"
#include "workspaces/views/WorkspaceTabBar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

namespace {

using State = WorkspaceItemState;

// The disk reads of the page, answered at once from the tree the test made.
WorkspacePage::Loader fakeLoader()
{
    WorkspacePage::Loader loader;
    loader.facts = [](const QString &) {
        WorkspacePage::QuickFacts facts;
        facts.count = 2;
        return facts;
    };
    loader.recent = [](const QStringList &, const std::atomic_bool *) { return WorkspaceScan::Recent{}; };
    loader.search = [](const QString &, const QStringList &, const std::atomic_bool *) { return QList<WorkspaceScan::Found>{}; };
    loader.size = [](const QString &, const std::atomic_bool *) { return std::optional<qint64>(1000); };
    loader.fileValues = [](const QString &) {
        WorkspacePage::FileValues values;
        values.size = 10;
        values.modified = QDateTime::currentDateTime().addDays(-1);
        values.contentType = QStringLiteral("text/plain");
        return values;
    };
    return loader;
}

QStringList titles(const QMenu &menu)
{
    QStringList out;
    for (QAction *action : menu.actions())
        out << (action->isSeparator() ? QStringLiteral("-") : action->text() + (action->isEnabled() ? "" : " (off)"));
    return out;
}

class WorkspaceViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings = std::make_unique<AppSettings>(Defaults::shared());
        window = std::make_unique<ContentState>(*settings, home.folder(QStringLiteral("Downloads")));
        window->windowAppeared(&undo);
        alpha = home.folder(QStringLiteral("Projects/Alpha"));
        beta = home.folder(QStringLiteral("Projects/Beta"));
        notes = home.file(QStringLiteral("Documents/notes.txt"), "notes");
    }
    void TearDown() override
    {
        view.reset();
        window.reset();
        StoreLookups::shared().workspace = {};
    }

    Workspaces &store() { return Workspaces::shared(); }

    QUuid make(const QString &name, const QStringList &items)
    {
        QList<QUrl> urls;
        for (const QString &item : items)
            urls << QUrl::fromLocalFile(item);
        const auto id = store().create(name, QString(), 0x2F6FDB, urls);
        EXPECT_TRUE(id.has_value());
        return id.value_or(QUuid());
    }

    // Opens the page in the window, as the window's route does.
    WorkspaceView &open(const QUuid &id)
    {
        StoreLookups::shared().workspace = [this](const QUuid &wanted) -> std::optional<StoreLookups::WorkspaceInfo> {
            const auto w = store().workspace(wanted);
            if (!w)
                return std::nullopt;
            return StoreLookups::WorkspaceInfo{w->id, w->name, w->colour, {}};
        };
        window->panes().setOpenWorkspace(id);
        auto page = std::make_unique<WorkspacePage>(id, store(), Defaults::shared(), WorkspaceSpotlight::none(), fakeLoader());
        page->refresh();
        view = std::make_unique<WorkspaceView>(*window, std::move(page));
        view->resize(700, 800);
        view->redrawNow();
        return *view;
    }

    template <typename T> T *find(const QString &name = {}) const { return view->findChild<T *>(name); }

    TempHome home;
    QUndoStack undo;
    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<ContentState> window;
    std::unique_ptr<WorkspaceView> view;
    QString alpha, beta, notes;
};

TEST_F(WorkspaceViewTest, ArchivedWorkspaceShowsTheBannerUntilRestored)
{
    const QUuid id = make(QStringLiteral("Taxes"), {alpha});
    open(id);
    EXPECT_EQ(find<ArchivedBanner>(), nullptr);
    ASSERT_TRUE(store().archive(id, QDateTime::currentDateTime()));
    view->redrawNow();
    ArchivedBanner *banner = find<ArchivedBanner>();
    ASSERT_NE(banner, nullptr);
    banner->restoreButton()->click();
    EXPECT_FALSE(store().workspace(id)->isArchived());
    view->redrawNow();
    EXPECT_EQ(find<ArchivedBanner>(), nullptr);
    // Restoring is undoable: Undo archives it again.
    ASSERT_TRUE(undo.canUndo());
    EXPECT_EQ(undo.undoText(), QStringLiteral("Restore Workspace"));
    undo.undo();
    EXPECT_TRUE(store().workspace(id)->isArchived());
}

TEST_F(WorkspaceViewTest, TabsAppearOnlyWithTwoKindsOfItems)
{
    const QUuid onlyFolders = make(QStringLiteral("Folders only"), {alpha, beta});
    open(onlyFolders);
    EXPECT_TRUE(view->tabsShown().isEmpty());
    EXPECT_FALSE(view->tabBar()->isVisibleTo(view.get()));
    EXPECT_EQ(view->tabInForce(), WorkspaceTab::overview);

    const QUuid mixed = make(QStringLiteral("Mixed"), {alpha, notes});
    open(mixed);
    EXPECT_EQ(view->tabsShown(), (QList<WorkspaceTab>{WorkspaceTab::overview, WorkspaceTab::folders, WorkspaceTab::documents}));
    EXPECT_TRUE(view->tabBar()->isVisibleTo(view.get()));
    // A remembered tab whose items are gone falls back to the overview.
    view->page().setTab(WorkspaceTab::images);
    EXPECT_EQ(view->tabInForce(), WorkspaceTab::overview);
    view->page().setTab(WorkspaceTab::documents);
    view->redrawNow();
    EXPECT_TRUE(view->tabBar()->button(WorkspaceTab::documents)->isSelected());
}

TEST_F(WorkspaceViewTest, DeletedWorkspaceBecomesAPlaceholderThatTakesNoDrops)
{
    const QUuid id = make(QStringLiteral("Gone"), {alpha});
    open(id);
    ASSERT_TRUE(store().remove(id).has_value());
    view->redrawNow();
    auto *title = find<QLabel>(QStringLiteral("deletedTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->isVisibleTo(view.get()));
    EXPECT_EQ(title->text(), QStringLiteral("This workspace was deleted"));
    EXPECT_FALSE(view->acceptDrops());
}

TEST_F(WorkspaceViewTest, TwoCharactersOfSearchReplaceTheSections)
{
    const QUuid id = make(QStringLiteral("Taxes"), {alpha, notes});
    open(id);
    window->setSearchFieldText(QStringLiteral(" a "));
    view->redrawNow();
    EXPECT_FALSE(view->isSearching());
    EXPECT_EQ(find<QWidget>(QStringLiteral("searchResults")), nullptr);
    window->setSearchFieldText(QStringLiteral("ab"));
    view->redrawNow();
    EXPECT_TRUE(view->isSearching());
    EXPECT_NE(find<QWidget>(QStringLiteral("searchResults")), nullptr);
    window->setSearchFieldText(QStringLiteral("a"));
    view->redrawNow();
    EXPECT_EQ(find<QWidget>(QStringLiteral("searchResults")), nullptr);
}

TEST_F(WorkspaceViewTest, ADropIsTakenAsALinkAndMovesNothing)
{
    const QUuid id = make(QStringLiteral("Taxes"), {alpha});
    open(id);
    const QString report = home.file(QStringLiteral("Downloads/report.pdf"), "%PDF");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(report)});
    QDropEvent drop(QPointF(50, 50), Qt::MoveAction | Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, {});
    drop.setDropAction(Qt::MoveAction);
    // Straight to the page: the application routes drops only during a real drag.
    static_cast<QObject *>(view.get())->event(&drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), Qt::LinkAction);
    EXPECT_TRUE(QFileInfo::exists(report));
    const auto files = store().workspace(id)->files;
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files.first().path(), report);
}

TEST_F(WorkspaceViewTest, SpacePassesOnWithoutAFoundSelectedFile)
{
    const QUuid id = make(QStringLiteral("Taxes"), {notes});
    open(id);
    EXPECT_FALSE(view->toggleQuickLook()); // nothing selected
    const WorkspaceFile file = store().workspace(id)->files.first();
    QFile::remove(notes);
    QSignalSpy checked(&store(), &Workspaces::checksFinished);
    store().check(id);
    if (store().runningChecks() > 0) {
        ASSERT_TRUE(checked.wait(5000));
    }
    ASSERT_EQ(store().workspace(id)->files.first().state, WorkspaceItemState::missing());
    view->page().refresh();
    view->selectFile(file.id);
    EXPECT_FALSE(view->toggleQuickLook()); // the selected file is missing
}

TEST_F(WorkspaceViewTest, ActionsThatLeaveThePageCloseIt)
{
    const QUuid id = make(QStringLiteral("Taxes"), {alpha, notes});
    open(id);
    ASSERT_EQ(window->panes().openWorkspace(), id);
    view->reveal(QUrl::fromLocalFile(notes));
    EXPECT_FALSE(window->panes().openWorkspace().has_value());
    EXPECT_EQ(window->panes().active()->currentFolder(), QFileInfo(notes).path());
}

TEST_F(WorkspaceViewTest, ARedrawWaitsWhileAnItemsMenuIsOpen)
{
    const QUuid id = make(QStringLiteral("Taxes"), {alpha, notes});
    open(id);
    view->show();
    QPointer<QWidget> section = view->content()->findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(section);
    // An item's menu is open: rebuilding now would delete the item under it.
    QMenu menu;
    menu.addAction(QStringLiteral("Open"));
    menu.popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() != nullptr; }, 2000));
    view->redrawNow();
    EXPECT_TRUE(section);
    QSignalSpy redrawn(view.get(), &WorkspaceView::redrawn);
    menu.close();
    ASSERT_TRUE(redrawn.wait(2000));
    EXPECT_FALSE(section);
}

struct FolderMenuCase {
    const char *name;
    State state;
    int index; // of the folder among three
    bool vertical;
    QStringList expected;
};

class FolderMenus : public WorkspaceViewTest, public ::testing::WithParamInterface<FolderMenuCase> {};

TEST_P(FolderMenus, OfferTheEntriesOfTheFoldersState)
{
    const FolderMenuCase c = GetParam();
    const QString gamma = home.folder(QStringLiteral("Projects/Gamma"));
    const QUuid id = make(QStringLiteral("Taxes"), {alpha, beta, gamma});
    open(id);
    WorkspacePage::Card card = view->page().cards().at(c.index);
    card.folder.state = c.state;
    QMenu menu;
    view->fillFolderMenu(menu, card, c.vertical);
    // Whether a file manager answers here only decides whether its entry is on; the move
    // entries must be on or off by the folder's place.
    // The terminal and editor entries depend on what this machine has installed.
    QStringList got;
    for (QAction *a : menu.actions())
        if (!a->text().startsWith(QStringLiteral("Open in ")) || a->text() == QStringLiteral("Open in Other Pane"))
            got << (a->isSeparator() ? QStringLiteral("-")
                                 : a->text() + (a->text().startsWith(QStringLiteral("Move")) && !a->isEnabled() ? " (off)" : ""));
    QStringList expected = c.expected;
    expected.replaceInStrings(QStringLiteral("SHOW"), PlatformWords::adapt(QStringLiteral("Show in Finder")));
    EXPECT_EQ(got, expected);
}

const QString kRemove = QStringLiteral("Remove from Workspace");
INSTANTIATE_TEST_SUITE_P(
    Table, FolderMenus,
    ::testing::Values(
        FolderMenuCase{"firstFound", State::found(), 0, false,
                       {"Open", "SHOW", "-", "Move Left (off)", "Move Right", "-", kRemove}},
        FolderMenuCase{"lastFoundInList", State::found(), 2, true,
                       {"Open", "SHOW", "-", "Move Up", "Move Down (off)", "-", kRemove}},
        FolderMenuCase{"missing", State::missing(), 1, false, {"Locate…", "-", "Move Left", "Move Right", "-", kRemove}},
        FolderMenuCase{"unplugged", State::notConnected(QStringLiteral("Backup")), 1, false,
                       {"-", "Move Left", "Move Right", "-", kRemove}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(WorkspaceViewTest, FileMenuOffersPinOrUnpin)
{
    const QUuid id = make(QStringLiteral("Taxes"), {notes});
    open(id);
    const WorkspacePage::FileEntry entry = view->page().files().first();
    QMenu before;
    view->fillFileMenu(before, entry);
    QStringList got = titles(before);
    got.replaceInStrings(QStringLiteral(" (off)"), QString());
    EXPECT_EQ(got, (QStringList{"Open", "Quick Look", "-", "Show in Folder", PlatformWords::adapt("Show in Finder"), "Copy",
                                "-", "Pin to Top", "-", kRemove}));
    ASSERT_EQ(store().pin(entry.file.url, id), Workspaces::PinResult::pinned);
    QMenu after;
    view->fillFileMenu(after, entry);
    EXPECT_TRUE(titles(after).contains(QStringLiteral("Unpin")));
}

TEST_F(WorkspaceViewTest, CoverSaysWhatTheWorkspaceHolds)
{
    const QUuid empty = make(QStringLiteral("Empty"), {});
    open(empty);
    EXPECT_EQ(view->cover()->name(), QStringLiteral("Empty"));
    EXPECT_EQ(view->cover()->stats(), QStringLiteral("Nothing in it yet"));
    EXPECT_NE(view->content()->findChild<QWidget *>(QStringLiteral("addFolderCard")), nullptr);
}

}
