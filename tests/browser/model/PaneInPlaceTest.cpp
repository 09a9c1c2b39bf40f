/*
 * Tests folders opened in place, whose items appear as rows below them in the list view.
 * PaneInPlace keeps two things apart: the set of open paths, which changes at once, and the
 * listings read for them, which arrive later in nested(); so the tests wait for a listing before
 * they look at rows or items. The open paths are stored for each shown folder in Defaults,
 * relative to that folder, and are taken up again when the pane returns. Open groups have a key of
 * their own. Changes on disk are read again under a throttle that runs on the fixture's clock.
 */
#include "DirectoryModelFixture.h"
#include "support/ByteNames.h"

#include "browser/model/DirectoryWatcher.h"

#include <QDir>
#include <QFile>

namespace {

class InPlace : public ModelTest {
protected:
    // The tree is P with the folder A and top.txt; A holds B with deep.txt, a.txt and a hidden
    // file. The list view is set here because the icon view does not expand open folders.
    void SetUp() override
    {
        folder = QDir::cleanPath(home.folder(QStringLiteral("P")));
        home.file(QStringLiteral("P/A/B/deep.txt"), "x");
        home.file(QStringLiteral("P/A/a.txt"), "x");
        home.file(QStringLiteral("P/A/.hidden"), "x");
        home.file(QStringLiteral("P/top.txt"), "x");
        model = open(folder);
        model->setViewMode(ViewMode::list);
    }
    QString p(const QString &relative) const { return folder + u'/' + relative; }
    // Waits for the listing and not for the open mark, which is set sooner. An item that is there
    // but cannot be read counts as listed too.
    bool waitListed(const QString &path) { return waitFor([&] { return model->inPlace().nested().contains(path); }); }
    QStringList stored() const
    {
        // A key that is not there and an empty list both give an empty result, so this does not
        // show whether the key was removed.
        return Defaults::shared().array(QStringLiteral("openInPlace:") + folder).value_or(QVariantList()).isEmpty()
                   ? QStringList()
                   : Defaults::shared().value(QStringLiteral("openInPlace:") + folder).toStringList();
    }

    QString folder;
    std::unique_ptr<DirectoryModel> model;
};

TEST_F(InPlace, OpenFoldersExpandTheListRows)
{
    model->inPlace().toggleOpenInPlace(p("A"), true);
    ASSERT_TRUE(waitListed(p("A")));
    EXPECT_EQ(names(model->displayRows()), QStringList({"A", "B", "a.txt", "top.txt"}));
    model->inPlace().toggleOpenInPlace(p("A/B"), true);
    ASSERT_TRUE(waitListed(p("A/B")));
    EXPECT_EQ(names(model->displayRows()), QStringList({"A", "B", "deep.txt", "a.txt", "top.txt"}));
    // Stored relative to P, so A/B is kept with its parent's name and not as a full path.
    EXPECT_EQ(stored(), QStringList({"A", "A/B"}));

    model->setShowHidden(true);
    // The hidden file shows without a new wait: the listing read before holds it, and the setting
    // only decides whether it is passed on.
    EXPECT_EQ(names(model->inPlace().nestedItems(p("A"))), QStringList({"B", ".hidden", "a.txt"}));
    model->setShowHidden(false);

    // A search of nothing but spaces counts as no search, so the five rows with the open folders
    // remain. A real search shows only the items that match.
    model->setSearchText(QStringLiteral("  "));
    EXPECT_EQ(model->displayRows().size(), 5);
    model->setSearchText(QStringLiteral("top"));
    EXPECT_EQ(names(model->displayRows()), QStringList{"top.txt"});
    model->setSearchText(QString());
    model->setViewMode(ViewMode::icons);
    // Only A and top.txt: the icon view leaves out what lies inside open folders, though A and A/B
    // are still open.
    EXPECT_EQ(model->displayRows().size(), 2);
}

TEST_F(InPlace, ClosingAParentRemembersItsOpenChildrenUnlessAllInside)
{
    model->inPlace().toggleOpenInPlace(p("A"), true);
    ASSERT_TRUE(waitListed(p("A")));
    model->inPlace().toggleOpenInPlace(p("A/B"), true);
    ASSERT_TRUE(waitListed(p("A/B")));

    // A/B stays in the open set, but its listing is dropped while A is closed. The open set alone
    // therefore does not tell what is shown.
    model->inPlace().toggleOpenInPlace(p("A"), false);
    EXPECT_TRUE(model->inPlace().isOpenInPlace(p("A/B")));
    EXPECT_FALSE(model->inPlace().nested().contains(p("A/B")));
    model->inPlace().toggleOpenInPlace(p("A"), true);
    ASSERT_TRUE(waitListed(p("A/B"))); // read again as soon as A's listing arrived

    // The third argument extends the call to everything inside, so A/B is forgotten as well and
    // nothing is left in the store.
    model->inPlace().toggleOpenInPlace(p("A"), false, true);
    EXPECT_TRUE(model->inPlace().openInPlace().isEmpty());
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(InPlace, ClosingAFolderMovesTheSelectionToIt)
{
    model->inPlace().toggleOpenInPlace(p("A"), true);
    ASSERT_TRUE(waitListed(p("A")));
    model->selection().set({p("A/a.txt"), p("top.txt")});
    // The row of a.txt goes away with A, so its selection passes to A, while top.txt keeps its
    // own. With nothing selected inside, as in the second half, closing A does not select it.
    model->inPlace().toggleOpenInPlace(p("A"), false);
    EXPECT_EQ(model->selection().paths(), QSet<QString>({p("A"), p("top.txt")}));
    model->selection().set({p("top.txt")});
    model->inPlace().toggleOpenInPlace(p("A"), true);
    model->inPlace().toggleOpenInPlace(p("A"), false);
    EXPECT_EQ(model->selection().paths(), QSet<QString>{p("top.txt")});
}

TEST_F(InPlace, ASelectedChildOfAnOpenFolderStaysSelectedAcrossAReload)
{
    model->inPlace().toggleOpenInPlace(p("A"), true);
    ASSERT_TRUE(waitListed(p("A")));
    // gone.txt never existed and has to drop out. a.txt is not among P's own items, so the reload
    // must look in A's listing too before it drops a path.
    model->selection().set({p("A/a.txt"), p("top.txt"), p("A/gone.txt")});
    model->reload();
    ASSERT_TRUE(settled(*model));
    EXPECT_EQ(model->selection().paths(), QSet<QString>({p("A/a.txt"), p("top.txt")}));
}

TEST_F(InPlace, TheChoiceIsRestoredForTheFolder)
{
    // The child is opened before its parent, so the order of the calls must not matter: A/B is
    // listed once A is open too.
    model->inPlace().toggleOpenInPlace(p("A/B"), true);
    model->inPlace().toggleOpenInPlace(p("A"), true);
    ASSERT_TRUE(waitListed(p("A/B")));
    model->navigate(home.folder(QStringLiteral("Elsewhere")));
    // The listings belong to the folder shown and are dropped on leaving it. Coming back reads
    // them again for the stored paths.
    EXPECT_TRUE(model->inPlace().nested().isEmpty());
    model->goBack();
    ASSERT_TRUE(waitListed(p("A/B")));
    EXPECT_TRUE(model->inPlace().isOpenInPlace(p("A")));
}

TEST(StoredOpenInPlace, KeepsOnlyRelativeEntriesWithoutParentSteps)
{
    TempHome home;
    // A store of its own, so that the values made up here do not reach the shared one.
    Defaults store(home.path(QStringLiteral("d.json")));
    store.setValue(QStringLiteral("openInPlace:/Users/u"),
                   QStringList({"", "/tmp", "../x", "a/../b", "a/b", "c"}));
    // Of the six entries only “a/b” and “c” are kept. The empty one, the absolute one and those
    // with a parent step are dropped, even “a/../b”, which would still end up inside the folder.
    EXPECT_EQ(PaneInPlace::storedOpenInPlace(QStringLiteral("/Users/u"), store),
              QSet<QString>({"/Users/u/a/b", "/Users/u/c"}));
    store.setValue(QStringLiteral("openInPlace:/"), QStringList{"Applications"});
    // At the root the slash is already there, so the path is “/Applications” and not
    // “//Applications”.
    EXPECT_EQ(PaneInPlace::storedOpenInPlace(QStringLiteral("/"), store), QSet<QString>{"/Applications"});
    store.setValue(QStringLiteral("openInPlace:/x"), QStringLiteral("not a list"));
    EXPECT_TRUE(PaneInPlace::storedOpenInPlace(QStringLiteral("/x"), store).isEmpty());
}

TEST_F(InPlace, AFolderThatCannotBeReadIsMarkedUnreadableNotEmpty)
{
    // Both reads fail, and what decides is whether something is still at the path. top.txt is
    // there, so it stays open with an unreadable mark; Gone is not, so it is closed and gets no
    // listing.
    model->inPlace().toggleOpenInPlace(p("top.txt"), true); // there, but not a folder that lists
    ASSERT_TRUE(waitListed(p("top.txt")));
    EXPECT_TRUE(model->inPlace().isNestedUnreadable(p("top.txt")));
    EXPECT_TRUE(model->inPlace().isOpenInPlace(p("top.txt")));
    model->inPlace().toggleOpenInPlace(p("Gone"), true);
    ASSERT_TRUE(waitFor([&] { return !model->inPlace().isOpenInPlace(p("Gone")); }));
    EXPECT_FALSE(model->inPlace().nested().contains(p("Gone")));
}

// Whether something is there is told by the path's bytes, so a name that is not UTF-8 counts.
TEST_F(InPlace, AnUnreadableItemWhoseNameIsNotUtf8StaysOpenAndMarked)
{
    const QString odd = ByteNames::file(folder, ByteNames::oddName());
    model->reload();
    ASSERT_TRUE(settled(*model));
    model->inPlace().toggleOpenInPlace(odd, true);
    ASSERT_TRUE(waitListed(odd));
    EXPECT_TRUE(model->inPlace().isNestedUnreadable(odd));
    EXPECT_TRUE(model->inPlace().isOpenInPlace(odd));
}

TEST_F(InPlace, AnOpenFoldersItemsAreFoundByTheirPaths)
{
    const QString odd = ByteNames::file(p("A"), ByteNames::oddName());
    model->inPlace().toggleOpenInPlace(p("A"), true);
    ASSERT_TRUE(waitListed(p("A")));
    const FileItem *found = model->findItem(p("A/a.txt"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->name, QStringLiteral("a.txt"));
    ASSERT_NE(model->findItem(odd), nullptr);
    EXPECT_EQ(model->findItem(odd)->path(), odd);
    EXPECT_TRUE(model->inPlace().holdsNested(odd));
    EXPECT_EQ(model->findItem(p("A/none.txt")), nullptr);
    EXPECT_EQ(model->findItem(p("A/B/deep.txt")), nullptr) << "B is not open";

    home.file(QStringLiteral("P/A/new.txt"), "x");
    // Read again on the change (a burst of events may leave the last read for the throttle).
    ASSERT_TRUE(waitFor([&] {
        // The clock moves on within the wait, because a read held back by the throttle is let go
        // only when time has passed.
        clock.advance(0.3);
        return model->findItem(p("A/new.txt")) != nullptr;
    }));
    EXPECT_EQ(model->findItem(p("A/new.txt"))->name, QStringLiteral("new.txt"));
    model->inPlace().toggleOpenInPlace(p("A"), false);
    // Closing A takes its items out of the search by path, although the files are still on disk.
    EXPECT_EQ(model->findItem(p("A/a.txt")), nullptr);
    EXPECT_FALSE(model->inPlace().holdsNested(odd));
}

TEST_F(InPlace, AVanishedFolderCloses)
{
    model->inPlace().toggleOpenInPlace(p("A"), true);
    ASSERT_TRUE(waitListed(p("A")));
    ASSERT_TRUE(QDir(p("A")).removeRecursively());
    model->reload();
    ASSERT_TRUE(settled(*model));
    // The open mark, the listing and the stored entry have to go together, or the folder would be
    // opened again on the next visit.
    EXPECT_FALSE(model->inPlace().isOpenInPlace(p("A")));
    EXPECT_FALSE(model->inPlace().nested().contains(p("A")));
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(InPlace, ChangesInsideAnOpenFolderAreReadAtOnceThenThrottled)
{
    model->inPlace().toggleOpenInPlace(p("A"), true);
    ASSERT_TRUE(waitListed(p("A")));
    // A second watcher on the same folder shows when a change has been reported. Without it, the
    // check that new2.txt is not listed yet could pass only because no event had come.
    DirectoryWatcher probe;
    int events = 0;
    probe.watch(p("A"), [&] { ++events; });
    home.file(QStringLiteral("P/A/new1.txt"), "x");
    ASSERT_TRUE(waitFor([&] { return events > 0; }));
    // Three items are B, a.txt and new1.txt; the hidden file is not counted.
    ASSERT_TRUE(waitFor([&] { return model->inPlace().nestedItems(p("A")).size() == 3; })); // at once
    const int seen = events;
    home.file(QStringLiteral("P/A/new2.txt"), "x"); // too soon after the first read
    ASSERT_TRUE(waitFor([&] { return events > seen; }));
    ASSERT_TRUE(settled(*model));
    // The event has arrived but the clock has not moved, so the read is held back and the count
    // stays at three. After 0.3 s it is done and new2.txt makes four.
    EXPECT_EQ(model->inPlace().nestedItems(p("A")).size(), 3);
    clock.advance(0.3);
    ASSERT_TRUE(waitFor([&] { return model->inPlace().nestedItems(p("A")).size() == 4; }));
}

TEST_F(InPlace, OpeningAllInsideStopsAtTheLimit)
{
    for (int i = 0; i < 450; ++i)
        home.folder(QStringLiteral("P/Many/d%1").arg(i));
    model->reload();
    ASSERT_TRUE(settled(*model));
    // Many and its 450 folders would make 451 open paths, and the count stops at kOpenAllLimit.
    model->inPlace().toggleOpenInPlace(p("Many"), true, true);
    ASSERT_TRUE(waitFor([&] { return model->inPlace().openInPlace().size() == PaneInPlace::kOpenAllLimit; }));
    // The limit holds for opening all inside in one go. A single folder still opens beyond it.
    model->inPlace().toggleOpenInPlace(p("A"), true);
    EXPECT_EQ(model->inPlace().openInPlace().size(), PaneInPlace::kOpenAllLimit + 1);
}

class GroupsInPlace : public ModelTest {};

TEST_F(GroupsInPlace, OpenGroupsAreStoredSortedAndClosingDeselectsTheirItems)
{
    const QString folder = QDir::cleanPath(home.folder(QStringLiteral("G")));
    home.file(QStringLiteral("G/a.pdf"), "x");
    home.file(QStringLiteral("G/b.pdf"), "x");
    home.folder(QStringLiteral("G/Sub"));
    auto model = open(folder);
    model->setGroupMode(GroupMode::kind);
    const QString key = QStringLiteral("openGroupsInPlace:") + folder;
    model->inPlace().toggleGroupInPlace(QStringLiteral("pdfs"), true);
    model->inPlace().toggleGroupInPlace(QStringLiteral("date-0"), true);
    // Opened as pdfs, then date-0, but stored in sorted order, so the stored value does not depend
    // on the order of the calls.
    EXPECT_EQ(Defaults::shared().value(key).toStringList(), QStringList({"date-0", "pdfs"}));
    model->selection().set({folder + QStringLiteral("/a.pdf"), folder + QStringLiteral("/b.pdf"),
                         folder + QStringLiteral("/Sub")});
    // Closing a group takes its two PDF files out of the selection, and nothing is selected in
    // their place, unlike a closed folder, which takes over the selection. Sub is not in the group
    // and stays.
    model->inPlace().toggleGroupInPlace(QStringLiteral("pdfs"), false);
    EXPECT_EQ(model->selection().paths(), QSet<QString>{folder + QStringLiteral("/Sub")});
    model->inPlace().toggleGroupInPlace(QStringLiteral("date-0"), false);
    // When the last group closes, the key itself is removed; no empty list stays behind.
    EXPECT_FALSE(Defaults::shared().contains(key));
}

}
