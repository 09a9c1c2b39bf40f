#include "DirectoryModelFixture.h"

#include "platform/Defaults.h"

namespace {

class Selection : public ModelTest {
protected:
    void SetUp() override
    {
        folder = home.folder(QStringLiteral("S"));
        for (const char *name : {"d1", "d2"})
            home.folder(QStringLiteral("S/") + QLatin1String(name));
        for (const char *name : {"f1.txt", "f2.txt", "f3.txt", "g.pdf"})
            home.file(QStringLiteral("S/") + QLatin1String(name), "x");
        home.file(QStringLiteral("S/.secret"), "x");
        model = open(folder);
    }
    QString p(const QString &name) const { return QDir::cleanPath(folder + u'/' + name); }
    QStringList rowNames() const { return names(model->displayRows()); }
    QString folder;
    std::unique_ptr<DirectoryModel> model;
};

TEST_F(Selection, CommandClickOnTheOnlySelectedItemKeepsAnchorAndCursor)
{
    model->select(p("f1.txt"), false);
    model->select(p("f1.txt"), true);
    EXPECT_TRUE(model->selection().isEmpty());
    EXPECT_EQ(model->selectionAnchor(), p("f1.txt"));
    EXPECT_EQ(model->selectionCursor(), p("f1.txt"));
    model->selectRange(p("f3.txt"), false);
    EXPECT_EQ(model->selection(), QSet<QString>({p("f1.txt"), p("f2.txt"), p("f3.txt")}));
}

TEST_F(Selection, RangesMeasureFromTheSameAnchorBothWays)
{
    model->setViewMode(ViewMode::list);
    ASSERT_EQ(rowNames(), QStringList({"d1", "d2", "f1.txt", "f2.txt", "f3.txt", "g.pdf"}));
    model->select(p("f2.txt"), false);
    model->selectRange(p("g.pdf"), false);
    EXPECT_EQ(model->selection(), QSet<QString>({p("f2.txt"), p("f3.txt"), p("g.pdf")}));
    model->selectRange(p("d2"), false); // replaces, upwards, anchor included
    EXPECT_EQ(model->selection(), QSet<QString>({p("d2"), p("f1.txt"), p("f2.txt")}));
    EXPECT_EQ(model->selectionAnchor(), p("f2.txt"));
    EXPECT_EQ(model->selectionCursor(), p("d2"));
    model->select(p("g.pdf"), true);
    model->selectRange(p("f3.txt"), true); // adding keeps the rest
    EXPECT_EQ(model->selection(), QSet<QString>({p("d2"), p("f1.txt"), p("f2.txt"), p("f3.txt"), p("g.pdf")}));
}

TEST_F(Selection, WithoutAnAnchorARangeIsAClick)
{
    model->selectRange(p("f2.txt"), false);
    EXPECT_EQ(model->selection(), QSet<QString>{p("f2.txt")});
    model->setSelectionAnchor(p("gone.txt"));
    model->selectRange(p("f3.txt"), true);
    EXPECT_EQ(model->selection(), QSet<QString>({p("f2.txt"), p("f3.txt")}));
}

TEST_F(Selection, IconRowsPutFilesFirstWhenAsked)
{
    model->setViewMode(ViewMode::icons);
    EXPECT_EQ(rowNames(), QStringList({"d1", "d2", "f1.txt", "f2.txt", "f3.txt", "g.pdf"}));
    model->setFilesFirst(true);
    EXPECT_EQ(rowNames(), QStringList({"f1.txt", "f2.txt", "f3.txt", "g.pdf", "d1", "d2"}));
    model->select(p("g.pdf"), false);
    model->selectRange(p("d1"), false); // across the boundary: files after the anchor, folders before
    EXPECT_EQ(model->selection(), QSet<QString>({p("g.pdf"), p("d1")}));
}

TEST_F(Selection, ClosedGroupsAreNotInARangeOpenGroupsAre)
{
    model->setViewMode(ViewMode::list);
    model->setGroupMode(GroupMode::kind);
    EXPECT_EQ(rowNames(), QStringList({"d1", "d2"}));
    model->select(p("d1"), false);
    model->selectRange(p("d2"), false);
    EXPECT_EQ(model->selection(), QSet<QString>({p("d1"), p("d2")}));
    model->toggleGroupInPlace(QStringLiteral("pdfs"), true);
    EXPECT_EQ(rowNames(), QStringList({"d1", "d2", "g.pdf"}));
    model->selectRange(p("g.pdf"), false);
    EXPECT_EQ(model->selection(), QSet<QString>({p("d1"), p("d2"), p("g.pdf")}));
}

TEST_F(Selection, HidingTakesHiddenItemsOutOfTheSelection)
{
    model->setShowHidden(true);
    model->select(p(".secret"), false);
    model->select(p("f1.txt"), true);
    model->setShowHidden(false);
    EXPECT_EQ(model->selection(), QSet<QString>{p("f1.txt")});
    EXPECT_EQ(model->selectionAnchor(), p("f1.txt"));
    model->setShowHidden(true);
    model->select(p(".secret"), false);
    model->setShowHidden(false);
    EXPECT_TRUE(model->selection().isEmpty());
    EXPECT_TRUE(model->selectionAnchor().isEmpty());
    EXPECT_TRUE(model->selectionCursor().isEmpty());
}

TEST_F(Selection, FoldingFoldersKeepsTheFilesSelectedAndStoresTheChoice)
{
    qunsetenv("QUENDO_TEST_HOST"); // the choice is stored outside a test host
    model->setSelection({p("d1"), p("f1.txt")});
    model->setFoldersFolded(true);
    const QString key = QStringLiteral("foldersFolded:") + QDir::cleanPath(folder);
    EXPECT_EQ(Defaults::shared().boolean(key), std::optional<bool>(true));
    model->setFoldersFolded(false);
    EXPECT_FALSE(Defaults::shared().contains(key));
    qputenv("QUENDO_TEST_HOST", "1");
    EXPECT_EQ(model->selection(), QSet<QString>{p("f1.txt")});
}

TEST_F(Selection, SelectedItemNeedsExactlyOneListedItem)
{
    model->setSelection({p("f1.txt")});
    ASSERT_TRUE(model->selectedItem().has_value());
    EXPECT_EQ(model->selectedItem()->name, QStringLiteral("f1.txt"));
    model->setSelection({p("vanished.txt")});
    EXPECT_FALSE(model->selectedItem().has_value());
    model->setSelection({p("f1.txt"), p("f2.txt")});
    EXPECT_FALSE(model->selectedItem().has_value());
    EXPECT_EQ(names(model->selectedItems()).size(), 2);
}

TEST_F(Selection, SelectAllLeavesFoldedFoldersOut)
{
    model->setViewMode(ViewMode::icons);
    model->setFoldersFolded(true);
    model->selectAll();
    EXPECT_EQ(model->selection(), QSet<QString>({p("f1.txt"), p("f2.txt"), p("f3.txt"), p("g.pdf")}));
}

}
