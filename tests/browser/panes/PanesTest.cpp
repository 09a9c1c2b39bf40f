/*
 * Drives Panes from the outside: a test writes pane keys into a store in a temporary home, builds
 * AppSettings over it, then Panes with a start folder, and checks the resulting models, signals
 * and stored values. The fixture owns the folders, the store and the settings, so a Panes object
 * has to go out of scope before the settings under it are replaced. Callbacks handed to
 * setServices take the place of file transfers, the busy check and the unsaved text check. A
 * separate test at the end turns PanesPage values into text keys and back.
 */
#include "support/TempHome.h"

#include "browser/model/DirectoryModel.h"
#include "browser/panes/Panes.h"
#include "browser/panes/SavedLayouts.h"
#include "platform/Defaults.h"
#include "settings/AppSettings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>

namespace {

class PanesTest : public ::testing::Test {
protected:
    // Each short name is mapped to the absolute path of a real folder. Making "deep/er/most" also
    // makes "deep/er", which the saved layout test needs as the nearest existing parent.
    void SetUp() override
    {
        for (const char *name : {"start", "a", "b", "c", "d", "deep/er/most"})
            folders.insert(QString::fromLatin1(name), home.folder(QString::fromLatin1(name)));
    }

    // Settings over a fresh store holding the given pane keys.
    AppSettings &settingsWith(const std::optional<QString> &arrangement, const QStringList &paneFolders,
                              const std::optional<QString> &lastMulti = std::nullopt)
    {
        // Only the keys that are given get written. The store lives as long as the fixture, so a
        // key left out here keeps the value an earlier call in the same test gave it.
        if (arrangement)
            defaults.setText(QStringLiteral("paneArrangement"), *arrangement);
        if (lastMulti)
            defaults.setText(QStringLiteral("paneLastMulti"), *lastMulti);
        if (!paneFolders.isEmpty())
            defaults.setArray(QStringLiteral("paneFolders"), QVariant(paneFolders).toList());
        // The store is filled first, so the settings find the values whenever they read them.
        // Assigning here destroys the previous AppSettings, and a reference returned by an earlier
        // call is then dangling. That is why tests that call this twice keep each Panes in its own
        // block or loop pass.
        settings = std::make_unique<AppSettings>(defaults);
        return *settings;
    }

    // Names made in SetUp give their real folder. Any other name, such as "gone", gives a path
    // under the home where nothing was created, which is how a test stores a missing folder.
    QStringList paths(std::initializer_list<const char *> names)
    {
        QStringList list;
        for (const char *name : names)
            list << folders.value(QString::fromLatin1(name), home.path(QString::fromLatin1(name)));
        return list;
    }

    // The folders come in pane order, so a comparison with paths() checks both which folders are
    // open and where.
    QStringList current(const Panes &panes)
    {
        QStringList list;
        for (DirectoryModel *model : panes.models())
            list << model->currentFolder();
        return list;
    }

    // Members are built in this order: the store's path comes from home, and the settings are
    // built over the store. Destruction runs the other way round, so the settings go before the
    // store and the folder go.
    TempHome home;
    QHash<QString, QString> folders;
    Defaults defaults{home.path(QStringLiteral("store.json"))};
    std::unique_ptr<AppSettings> settings;
};

TEST_F(PanesTest, RestoresStoredFoldersOnlyWhenEnoughOfThemExist)
{
    {
        // Four panes need four stored folders. Three are too few, so the arrangement drops to one
        // and that pane opens "start", not the stored "a".
        Panes panes(settingsWith(QStringLiteral("four"), paths({"a", "b", "c"})), folders.value("start"));
        EXPECT_EQ(panes.arrangement(), PaneArrangement::one);
        EXPECT_EQ(current(panes), paths({"start"}));
    }
    {
        Panes panes(settingsWith(QStringLiteral("sideBySide"), paths({"a", "b"})), folders.value("start"));
        EXPECT_EQ(current(panes), paths({"a", "b"}));
        // With two panes each is the other's counterpart; the first one is checked here.
        EXPECT_EQ(panes.models().at(0)->otherPane(), panes.models().at(1));
    }
    {
        Panes panes(settingsWith(QStringLiteral("one"), paths({"a"})), folders.value("start"));
        // A single pane ignores its stored folder even though "a" exists: the start folder asked
        // for wins.
        EXPECT_EQ(current(panes), paths({"start"}));
    }
    {
        // A stored folder that is gone gives way to the start folder.
        Panes panes(settingsWith(QStringLiteral("stacked"), paths({"a", "gone"})), folders.value("start"));
        // Two entries are stored, so both panes remain, and the replacement is made for each pane
        // on its own: "a" stays and only the second becomes "start".
        EXPECT_EQ(current(panes), paths({"a", "start"}));
    }
}

TEST_F(PanesTest, AStartFolderThatIsNotThereGivesWayToHome)
{
    home.file(QStringLiteral("a file"), "x");
    // The two paths fail differently: nothing exists at the first, while the second exists but is
    // a file. Both have to end in the home folder.
    for (const QString &asked : {home.path(QStringLiteral("Downloads")), home.path(QStringLiteral("a file"))}) {
        Panes panes(settingsWith(std::nullopt, {}), asked);
        EXPECT_EQ(current(panes), QStringList{QDir::cleanPath(home.path())}) << asked.toStdString();
    }
}

TEST_F(PanesTest, OldStoresFallBackToTheirDualPaneFlag)
{
    defaults.setBoolean(QStringLiteral("dualPane"), true);
    // No paneArrangement key is written, so the flag decides and gives two panes side by side. The
    // stored last multi value "one" is not an arrangement with several panes, and the expected
    // result is sideBySide there too.
    Panes panes(settingsWith(std::nullopt, paths({"a", "b"}), QStringLiteral("one")), folders.value("start"));
    EXPECT_EQ(panes.arrangement(), PaneArrangement::sideBySide);
    EXPECT_EQ(panes.lastMulti(), PaneArrangement::sideBySide);
}

TEST_F(PanesTest, ClosingABusyPaneIsRefusedNamingTheFirstBusyOne)
{
    Panes panes(settingsWith(QStringLiteral("four"), paths({"a", "b", "c", "d"})), folders.value("start"));
    QSet<const DirectoryModel *> busy = {panes.models().at(3)};
    // The services are filled by position, the second being the busy check. The callback captures
    // the set by reference, so a pane inserted later counts as busy without calling setServices
    // again.
    panes.setServices({{}, [&](DirectoryModel &pane) { return busy.contains(&pane); }, {}, {}, {}});
    // Going from four panes to two would close the ones at index 2 and 3. Only "d" at index 3 is
    // busy, yet that refuses the whole change and all four panes stay.
    EXPECT_FALSE(panes.setArrangement(PaneArrangement::sideBySide));
    EXPECT_EQ(panes.models().size(), 4);
    ASSERT_TRUE(panes.active()->actions().alertMessage());
    EXPECT_TRUE(panes.active()->actions().alertMessage()->startsWith(QStringLiteral("“d”"))) << panes.active()->actions().alertMessage()->toStdString();
    busy.insert(panes.models().at(2));
    // The first message is cleared so that the next check can only see a new one. Now "c" and "d"
    // are both busy, and the message names "c" because it comes first in pane order.
    panes.active()->actions().setAlertMessage(std::nullopt);
    EXPECT_FALSE(panes.setArrangement(PaneArrangement::one));
    EXPECT_TRUE(panes.active()->actions().alertMessage()->startsWith(QStringLiteral("“c”")));
    // A refused change must not reach the store either, or the next start would restore an
    // arrangement that was never shown.
    EXPECT_EQ(defaults.text(QStringLiteral("paneArrangement")), QStringLiteral("four"));
}

TEST_F(PanesTest, ClosingPanesKeepsThemForReuseAndTheirFoldersStored)
{
    Panes panes(settingsWith(QStringLiteral("four"), paths({"a", "b", "c", "d"})), folders.value("start"));
    panes.activate(2);
    DirectoryModel *second = panes.models().at(1);
    ASSERT_TRUE(panes.setArrangement(PaneArrangement::one));
    // The active pane was index 2, which is now closed, so the index has to move to one that still
    // exists.
    EXPECT_EQ(panes.activeIndex(), 0);
    // All four folders stay stored although one pane is left, in their old order.
    EXPECT_EQ(settings->paneFolders(), paths({"a", "b", "c", "d"}));
    EXPECT_EQ(settings->paneArrangement(), PaneArrangement::one);
    EXPECT_EQ(settings->paneLastMulti(), PaneArrangement::sideBySide) << "closing keeps the restored last multi";

    panes.toggleDualPane();
    EXPECT_EQ(panes.arrangement(), PaneArrangement::sideBySide);
    EXPECT_EQ(panes.models().at(1), second) << "the closed pane comes back with its history";

    ASSERT_TRUE(panes.setArrangement(PaneArrangement::one));
    // A closed pane is reused only while its folder is there. With "b" deleted, reopening makes
    // another model, and it starts in "a", the folder of the active pane.
    ASSERT_TRUE(QDir(folders.value("b")).removeRecursively());
    ASSERT_TRUE(panes.setArrangement(PaneArrangement::sideBySide));
    EXPECT_NE(panes.models().at(1), second);
    EXPECT_EQ(panes.models().at(1)->currentFolder(), folders.value("a")) << "the active pane's folder";
}

TEST_F(PanesTest, ChangingBetweenTwoPaneArrangementsKeepsThePanes)
{
    Panes panes(settingsWith(QStringLiteral("sideBySide"), paths({"a", "b"})), folders.value("start"));
    const QList<DirectoryModel *> before = panes.models();
    QSignalSpy arrangement(&panes, &Panes::arrangementChanged);
    ASSERT_TRUE(panes.setArrangement(PaneArrangement::stacked));
    // Both arrangements hold two panes, so the same model pointers have to remain in the same
    // order.
    EXPECT_EQ(panes.models(), before);
    EXPECT_EQ(panes.lastMulti(), PaneArrangement::stacked);
    EXPECT_EQ(arrangement.count(), 1);
    // Asking for the arrangement already in place succeeds but emits nothing, so the count stays
    // at 1.
    EXPECT_TRUE(panes.setArrangement(PaneArrangement::stacked));
    EXPECT_EQ(arrangement.count(), 1);
}

TEST_F(PanesTest, SwapFollowsTheCycleAndKeepsTheActiveFolderActive)
{
    Panes panes(settingsWith(QStringLiteral("four"), paths({"a", "b", "c", "d"})), folders.value("start"));
    panes.activate(1);
    panes.swapPanes();
    // The pane following index 1 in the cycle is index 3, not index 2, so "b" and "d" change
    // places while "a" and "c" stay. The active index moves from 1 to 3 with "b", and the new
    // order is stored at once.
    EXPECT_EQ(current(panes), paths({"a", "d", "c", "b"}));
    EXPECT_EQ(panes.activeIndex(), 3);
    EXPECT_EQ(panes.active()->currentFolder(), folders.value("b"));
    EXPECT_EQ(settings->paneFolders(), paths({"a", "d", "c", "b"}));
}

TEST_F(PanesTest, TransfersNeedTwoPanesASelectionAndTheFileOperations)
{
    Panes panes(settingsWith(QStringLiteral("sideBySide"), paths({"a", "b"})), folders.value("start"));
    int transfers = 0;
    EXPECT_FALSE(panes.canTransfer());
    // No file operations are set yet, so this call has to pass without doing anything.
    panes.transferToNextPane(TransferKind::copy);
    panes.setServices({[&](DirectoryModel &, const QStringList &, const QString &folder, TransferKind) {
                           ++transfers;
                           // The target is the folder of the next pane: the active one shows "a",
                           // so the files go to "b".
                           EXPECT_EQ(folder, folders.value("b"));
                       },
                       {}, {}, {}, {}});
    panes.transferToNextPane(TransferKind::copy);
    EXPECT_EQ(transfers, 0) << "nothing selected";
    const QString file = home.file(QStringLiteral("a/one.txt"));
    // The selection was the last condition missing. From here canTransfer is true, and one call
    // gives exactly one transfer.
    panes.active()->selection().set({file});
    EXPECT_TRUE(panes.canTransfer());
    panes.transferToNextPane(TransferKind::move);
    EXPECT_EQ(transfers, 1);
}

TEST_F(PanesTest, DividersResetOneByOneAndForgetTheArrangementWhenAllAreDefault)
{
    Panes panes(settingsWith(QStringLiteral("bigAndTwo"), paths({"a", "b", "c"})), folders.value("start"));
    // The second divider is set before the first, yet the list reads {0.3, 0.7}: values are placed
    // by divider index, not by the order of the calls.
    panes.setSplit(1, 0.7, 0.1, 0.1);
    panes.setSplit(0, 0.3, 0.1, 0.1);
    panes.saveSplits();
    EXPECT_EQ(panes.currentSplits(PaneArrangement::bigAndTwo), (QList<double>{0.3, 0.7}));
    panes.resetSplit(0);
    // Divider 1 is still at 0.7, so the stored entry has to stay. Only when the second reset
    // leaves every divider at its default is the entry removed.
    EXPECT_TRUE(settings->paneSplits().contains(QStringLiteral("bigAndTwo")));
    panes.resetSplit(1);
    EXPECT_FALSE(settings->paneSplits().contains(QStringLiteral("bigAndTwo")));
    // An index beyond the two dividers and a value that is not finite are both ignored. Neither
    // may bring back an entry for this arrangement.
    panes.setSplit(9, 0.5, 0.1, 0.1);
    panes.setSplit(0, std::numeric_limits<double>::infinity(), 0.1, 0.1);
    EXPECT_FALSE(panes.splits().contains(PaneArrangement::bigAndTwo));
}

TEST_F(PanesTest, MarkdownPagesAskBeforeDroppingUnsavedTextAndReturnToTheirWorkspace)
{
    Panes panes(settingsWith(QStringLiteral("one"), {}), folders.value("start"));
    const QUrl file = QUrl::fromLocalFile(home.file(QStringLiteral("notes.md"), "# x"));
    bool unsaved = true;
    panes.setServices({{}, {}, [&](const QUrl &) { return unsaved; }, {}, {}});
    const QUuid workspace = QUuid::createUuid();
    panes.openMarkdown(file, workspace);
    // The text counts as unsaved, so closing only raises the question: the document stays open
    // with asksToSave set until closeMarkdownWithoutAsking drops it.
    panes.closeMarkdown();
    ASSERT_TRUE(panes.markdown());
    EXPECT_TRUE(panes.markdown()->asksToSave);
    panes.closeMarkdownWithoutAsking();
    EXPECT_FALSE(panes.markdown());
    EXPECT_FALSE(panes.page());
    // The workspace given to openMarkdown is open again after the page closes, and the active
    // pane's history records the same one.
    EXPECT_EQ(panes.openWorkspace(), workspace);
    EXPECT_EQ(panes.active()->history().workspaceOver(), workspace);

    panes.openMarkdown(file);
    panes.setPage(Panes::Page::markdown(QUrl::fromLocalFile(QStringLiteral("/other.md"))));
    EXPECT_EQ(panes.markdown()->url, file) << "only openMarkdown makes a new document";
    // Moving to a page of another kind ends the document as well, without a call to either close
    // method.
    panes.setPage(Panes::Page::of(Panes::Page::Kind::home));
    EXPECT_FALSE(panes.markdown());
}

TEST_F(PanesTest, ALayoutsMissingFolderOpensItsNearestExistingParent)
{
    Panes panes(settingsWith(QStringLiteral("one"), {}), folders.value("start"));
    // The three folders cover three cases: one with an existing parent at "deep/er", one with no
    // existing parent short of the root, which opens the home folder, and one that exists and is
    // used as it is.
    SavedLayout layout{QUuid::createUuid(), QStringLiteral("L"), PaneArrangement::three,
                       {home.path(QStringLiteral("deep/er/gone/too")), QStringLiteral("/nowhere/at/all"),
                        folders.value("c")},
                       QList<double>{0.95, 0.2}};
    ASSERT_TRUE(panes.applyLayout(layout));
    EXPECT_EQ(current(panes), (QStringList{home.path(QStringLiteral("deep/er")), QDir::homePath(), folders.value("c")}));
    // The layout's dividers arrive out of range and out of order. 0.95 becomes 0.8 and 0.2 becomes
    // 0.9, which leaves 0.1 between the two and 0.1 after the last. The corrected values are also
    // the ones stored.
    EXPECT_EQ(panes.currentSplits(PaneArrangement::three), (QList<double>{0.8, 0.9}));
    EXPECT_EQ(settings->paneSplits().value(QStringLiteral("three")), (QList<double>{0.8, 0.9}));
}

TEST_F(PanesTest, SettersNotifyOnlyOnRealChanges)
{
    Panes panes(settingsWith(QStringLiteral("one"), {}), folders.value("start"));
    QSignalSpy page(&panes, &Panes::pageChanged);
    QSignalSpy workspace(&panes, &Panes::openWorkspaceChanged);
    panes.setPage(Panes::Page::bookmarks(BookmarkScope::ofTag(QStringLiteral("a"))));
    panes.setPage(Panes::Page::bookmarks(BookmarkScope::ofTag(QStringLiteral("a"))));
    panes.setPage(Panes::Page::bookmarks(BookmarkScope::ofTag(QStringLiteral("b"))));
    // Three calls give two signals, because the second repeats tag "a". Pages are therefore
    // compared with their payload: tag "b" is a change although the kind is the same.
    EXPECT_EQ(page.count(), 2);
    panes.setOpenWorkspace(std::nullopt);
    EXPECT_EQ(workspace.count(), 0);
}

TEST_F(PanesTest, AViewModeChangeBecomesTheDefaultForNewPanes)
{
    Panes panes(settingsWith(QStringLiteral("one"), {}), folders.value("start"));
    panes.active()->setViewMode(ViewMode::columns);
    EXPECT_EQ(settings->viewMode(), ViewMode::columns);
    ASSERT_TRUE(panes.setArrangement(PaneArrangement::sideBySide));
    // The second pane did not exist when the mode changed, so it can only have taken it from
    // outside itself; the settings checked above hold it.
    EXPECT_EQ(panes.models().at(1)->viewMode(), ViewMode::columns);
}

}

// Every page comes back from its key with its payload, and a text no page gives reads as
// none.
TEST(PanesPageKeys, EveryPageComesBackFromItsKey)
{
    // Some payloads contain spaces or a letter outside ASCII, since a key puts words side by side
    // and has to give such a payload back whole.
    const QList<PanesPage> pages{
        PanesPage::of(PanesPage::Kind::home),
        PanesPage::of(PanesPage::Kind::apps),
        PanesPage::of(PanesPage::Kind::packages),
        PanesPage::of(PanesPage::Kind::agents),
        PanesPage::of(PanesPage::Kind::aboutComputer),
        PanesPage::bookmarks(BookmarkScope::all()),
        PanesPage::bookmarks(BookmarkScope::favourites()),
        PanesPage::bookmarks(BookmarkScope::unsorted()),
        PanesPage::bookmarks(BookmarkScope::ofCollection(QUuid::createUuid())),
        PanesPage::bookmarks(BookmarkScope::ofTag(QStringLiteral("two words"))),
        PanesPage::markdown(QUrl::fromLocalFile(QStringLiteral("/notes/ä b.md"))),
        PanesPage::iPhone(QStringLiteral("00008030-0001 A")),
    };
    QSet<QString> keys;
    for (const PanesPage &page : pages) {
        SCOPED_TRACE(page.key().toStdString());
        keys.insert(page.key());
        EXPECT_EQ(PanesPage::fromKey(page.key()), page);
    }
    EXPECT_EQ(keys.size(), pages.size()) << "two pages share a key";
    // The rejected texts include a page without payload followed by extra text, a collection whose
    // id does not parse, and two kinds that need a payload but have none.
    for (const char *nothing : {"", "smartClean", "home extra", "bookmarks collection not-an-id", "iPhone", "markdown"})
        EXPECT_FALSE(PanesPage::fromKey(QLatin1String(nothing))) << nothing;
}
