#include "DirectoryModelFixture.h"

#include "browser/model/DirectoryWatcher.h"

#include <QDir>
#include <QFile>

namespace {

class InPlace : public ModelTest {
protected:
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
    bool waitListed(const QString &path) { return waitFor([&] { return model->nested().contains(path); }); }
    QStringList stored() const
    {
        return Defaults::shared().array(QStringLiteral("openInPlace:") + folder).value_or(QVariantList()).isEmpty()
                   ? QStringList()
                   : Defaults::shared().value(QStringLiteral("openInPlace:") + folder).toStringList();
    }

    QString folder;
    std::unique_ptr<DirectoryModel> model;
};

TEST_F(InPlace, OpenFoldersExpandTheListRows)
{
    model->toggleOpenInPlace(p("A"), true);
    ASSERT_TRUE(waitListed(p("A")));
    EXPECT_EQ(names(model->displayRows()), QStringList({"A", "B", "a.txt", "top.txt"}));
    model->toggleOpenInPlace(p("A/B"), true);
    ASSERT_TRUE(waitListed(p("A/B")));
    EXPECT_EQ(names(model->displayRows()), QStringList({"A", "B", "deep.txt", "a.txt", "top.txt"}));
    EXPECT_EQ(stored(), QStringList({"A", "A/B"}));

    model->setShowHidden(true);
    EXPECT_EQ(names(model->nestedItems(p("A"))), QStringList({"B", ".hidden", "a.txt"}));
    model->setShowHidden(false);

    model->setSearchText(QStringLiteral("  "));
    EXPECT_EQ(model->displayRows().size(), 5);
    model->setSearchText(QStringLiteral("top"));
    EXPECT_EQ(names(model->displayRows()), QStringList{"top.txt"});
    model->setSearchText(QString());
    model->setViewMode(ViewMode::icons);
    EXPECT_EQ(model->displayRows().size(), 2);
}

TEST_F(InPlace, ClosingAParentRemembersItsOpenChildrenUnlessAllInside)
{
    model->toggleOpenInPlace(p("A"), true);
    ASSERT_TRUE(waitListed(p("A")));
    model->toggleOpenInPlace(p("A/B"), true);
    ASSERT_TRUE(waitListed(p("A/B")));

    model->toggleOpenInPlace(p("A"), false);
    EXPECT_TRUE(model->isOpenInPlace(p("A/B")));
    EXPECT_FALSE(model->nested().contains(p("A/B")));
    model->toggleOpenInPlace(p("A"), true);
    ASSERT_TRUE(waitListed(p("A/B"))); // read again as soon as A's listing arrived

    model->toggleOpenInPlace(p("A"), false, true);
    EXPECT_TRUE(model->openInPlace().isEmpty());
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(InPlace, ClosingAFolderMovesTheSelectionToIt)
{
    model->toggleOpenInPlace(p("A"), true);
    ASSERT_TRUE(waitListed(p("A")));
    model->selection().set({p("A/a.txt"), p("top.txt")});
    model->toggleOpenInPlace(p("A"), false);
    EXPECT_EQ(model->selection().paths(), QSet<QString>({p("A"), p("top.txt")}));
    model->selection().set({p("top.txt")});
    model->toggleOpenInPlace(p("A"), true);
    model->toggleOpenInPlace(p("A"), false);
    EXPECT_EQ(model->selection().paths(), QSet<QString>{p("top.txt")});
}

TEST_F(InPlace, ASelectedChildOfAnOpenFolderStaysSelectedAcrossAReload)
{
    model->toggleOpenInPlace(p("A"), true);
    ASSERT_TRUE(waitListed(p("A")));
    model->selection().set({p("A/a.txt"), p("top.txt"), p("A/gone.txt")});
    model->reload();
    ASSERT_TRUE(settled(*model));
    EXPECT_EQ(model->selection().paths(), QSet<QString>({p("A/a.txt"), p("top.txt")}));
}

TEST_F(InPlace, TheChoiceIsRestoredForTheFolder)
{
    model->toggleOpenInPlace(p("A/B"), true);
    model->toggleOpenInPlace(p("A"), true);
    ASSERT_TRUE(waitListed(p("A/B")));
    model->navigate(home.folder(QStringLiteral("Elsewhere")));
    EXPECT_TRUE(model->nested().isEmpty());
    model->goBack();
    ASSERT_TRUE(waitListed(p("A/B")));
    EXPECT_TRUE(model->isOpenInPlace(p("A")));
}

TEST(StoredOpenInPlace, KeepsOnlyRelativeEntriesWithoutParentSteps)
{
    TempHome home;
    Defaults store(home.path(QStringLiteral("d.json")));
    store.setValue(QStringLiteral("openInPlace:/Users/u"),
                   QStringList({"", "/tmp", "../x", "a/../b", "a/b", "c"}));
    EXPECT_EQ(DirectoryModel::storedOpenInPlace(QStringLiteral("/Users/u"), store),
              QSet<QString>({"/Users/u/a/b", "/Users/u/c"}));
    store.setValue(QStringLiteral("openInPlace:/"), QStringList{"Applications"});
    EXPECT_EQ(DirectoryModel::storedOpenInPlace(QStringLiteral("/"), store), QSet<QString>{"/Applications"});
    store.setValue(QStringLiteral("openInPlace:/x"), QStringLiteral("not a list"));
    EXPECT_TRUE(DirectoryModel::storedOpenInPlace(QStringLiteral("/x"), store).isEmpty());
}

TEST_F(InPlace, AFolderThatCannotBeReadIsMarkedUnreadableNotEmpty)
{
    model->toggleOpenInPlace(p("top.txt"), true); // there, but not a folder that lists
    ASSERT_TRUE(waitListed(p("top.txt")));
    EXPECT_TRUE(model->isNestedUnreadable(p("top.txt")));
    EXPECT_TRUE(model->isOpenInPlace(p("top.txt")));
    model->toggleOpenInPlace(p("Gone"), true);
    ASSERT_TRUE(waitFor([&] { return !model->isOpenInPlace(p("Gone")); }));
    EXPECT_FALSE(model->nested().contains(p("Gone")));
}

TEST_F(InPlace, AVanishedFolderCloses)
{
    model->toggleOpenInPlace(p("A"), true);
    ASSERT_TRUE(waitListed(p("A")));
    ASSERT_TRUE(QDir(p("A")).removeRecursively());
    model->reload();
    ASSERT_TRUE(settled(*model));
    EXPECT_FALSE(model->isOpenInPlace(p("A")));
    EXPECT_FALSE(model->nested().contains(p("A")));
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(InPlace, ChangesInsideAnOpenFolderAreReadAtOnceThenThrottled)
{
    model->toggleOpenInPlace(p("A"), true);
    ASSERT_TRUE(waitListed(p("A")));
    DirectoryWatcher probe;
    int events = 0;
    probe.watch(p("A"), [&] { ++events; });
    home.file(QStringLiteral("P/A/new1.txt"), "x");
    ASSERT_TRUE(waitFor([&] { return events > 0; }));
    ASSERT_TRUE(waitFor([&] { return model->nestedItems(p("A")).size() == 3; })); // at once
    const int seen = events;
    home.file(QStringLiteral("P/A/new2.txt"), "x"); // too soon after the first read
    ASSERT_TRUE(waitFor([&] { return events > seen; }));
    ASSERT_TRUE(settled(*model));
    EXPECT_EQ(model->nestedItems(p("A")).size(), 3);
    clock.advance(0.3);
    ASSERT_TRUE(waitFor([&] { return model->nestedItems(p("A")).size() == 4; }));
}

TEST_F(InPlace, OpeningAllInsideStopsAtTheLimit)
{
    for (int i = 0; i < 450; ++i)
        home.folder(QStringLiteral("P/Many/d%1").arg(i));
    model->reload();
    ASSERT_TRUE(settled(*model));
    model->toggleOpenInPlace(p("Many"), true, true);
    ASSERT_TRUE(waitFor([&] { return model->openInPlace().size() == DirectoryModel::kOpenAllLimit; }));
    model->toggleOpenInPlace(p("A"), true);
    EXPECT_EQ(model->openInPlace().size(), DirectoryModel::kOpenAllLimit + 1);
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
    model->toggleGroupInPlace(QStringLiteral("pdfs"), true);
    model->toggleGroupInPlace(QStringLiteral("date-0"), true);
    EXPECT_EQ(Defaults::shared().value(key).toStringList(), QStringList({"date-0", "pdfs"}));
    model->selection().set({folder + QStringLiteral("/a.pdf"), folder + QStringLiteral("/b.pdf"),
                         folder + QStringLiteral("/Sub")});
    model->toggleGroupInPlace(QStringLiteral("pdfs"), false);
    EXPECT_EQ(model->selection().paths(), QSet<QString>{folder + QStringLiteral("/Sub")});
    model->toggleGroupInPlace(QStringLiteral("date-0"), false);
    EXPECT_FALSE(Defaults::shared().contains(key));
}

}
