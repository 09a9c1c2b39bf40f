#include "DirectoryModelFixture.h"

#include <QDir>

namespace {

class Navigation : public ModelTest {
protected:
    void SetUp() override
    {
        for (const char *name : {"A", "B", "C", "Projects/Inner", "ProjectsOld"})
            home.folder(QString::fromLatin1(name));
        home.file(QStringLiteral("B/file.txt"), "x");
        home.file(QStringLiteral("A/here.txt"), "x");
        model = open(p("A"));
        PaneServices services = model->services();
        services.openClick = [this] { ++clicks; };
        model->setServices(services);
    }
    QString p(const QString &relative) const { return QDir::cleanPath(home.path(relative)); }
    QStringList stops(const QList<HistoryStop> &list) const
    {
        QStringList folders;
        for (const HistoryStop &stop : list)
            folders.append(QDir(home.path()).relativeFilePath(stop.folder));
        return folders;
    }
    std::unique_ptr<DirectoryModel> model;
    int clicks = 0;
};

TEST_F(Navigation, BackAndForwardKeepTheirStacks)
{
    model->navigate(p("B"));
    model->navigate(p("C"));
    EXPECT_EQ(stops(model->backStack()), QStringList({"A", "B"}));
    model->goBack();
    model->goBack();
    EXPECT_EQ(model->currentFolder(), p("A"));
    EXPECT_EQ(stops(model->forwardStack()), QStringList({"C", "B"}));
    model->goForward();
    EXPECT_EQ(model->currentFolder(), p("B"));
    EXPECT_EQ(stops(model->backStack()), QStringList{"A"});
    model->navigate(p("Projects"));
    EXPECT_TRUE(model->forwardStack().isEmpty());
    EXPECT_EQ(clicks, 6);
    model->goForward(); // nothing to go forward to
    EXPECT_EQ(model->currentFolder(), p("Projects"));
}

TEST_F(Navigation, TheFolderAlreadyShownPushesNothingAndLeavesAnOpenedPlace)
{
    model->navigate(p("B"));
    model->goBack();
    model->setOpened(OpenedPlace::search(QStringLiteral("words")));
    model->navigate(home.path(QStringLiteral("A/.")));
    EXPECT_TRUE(model->backStack().isEmpty());
    EXPECT_EQ(model->forwardStack().size(), 1);
    EXPECT_FALSE(model->opened().has_value());
    EXPECT_EQ(clicks, 2);
}

TEST_F(Navigation, BackRestoresTheWorkspaceShownOverThePane)
{
    const QUuid workspace = QUuid::createUuid();
    model->setWorkspaceOver(workspace);
    model->navigate(p("B"));
    EXPECT_FALSE(model->workspaceOver().has_value());
    model->goBack();
    EXPECT_EQ(model->workspaceOver(), workspace);
}

TEST_F(Navigation, ColumnStartIsKeptOnlyInsideIt)
{
    model->navigate(p("Projects"), true);
    EXPECT_EQ(model->columnsStart(), p("Projects"));
    model->navigate(p("Projects/Inner"));
    EXPECT_EQ(model->columnsStart(), p("Projects"));
    model->navigate(p("ProjectsOld"));
    EXPECT_TRUE(model->columnsStart().isEmpty());
    model->goBack();
    EXPECT_EQ(model->columnsStart(), p("Projects"));
}

TEST_F(Navigation, EnclosingFolderSelectsTheFolderLeft)
{
    model->goUp();
    EXPECT_EQ(model->currentFolder(), QDir::cleanPath(home.path()));
    ASSERT_TRUE(settled(*model));
    EXPECT_EQ(model->selection(), QSet<QString>{p("A")});
    EXPECT_TRUE(model->pendingSelection().isEmpty());
}

TEST_F(Navigation, EnclosingFolderOfTheRootDoesNothing)
{
    auto root = open(QStringLiteral("/"));
    root->goUp();
    EXPECT_EQ(root->currentFolder(), QStringLiteral("/"));
    EXPECT_TRUE(root->backStack().isEmpty());
}

TEST_F(Navigation, GoToAFileSelectsItInItsFolder)
{
    model->goTo(p("A/here.txt"));
    EXPECT_EQ(model->currentFolder(), p("A"));
    EXPECT_EQ(model->selection(), QSet<QString>{p("A/here.txt")});
    model->goTo(p("B/file.txt"));
    EXPECT_EQ(model->currentFolder(), p("B"));
    ASSERT_TRUE(settled(*model));
    EXPECT_EQ(model->selection(), QSet<QString>{p("B/file.txt")});
    model->goTo(p("nowhere/at/all"));
    EXPECT_EQ(model->currentFolder(), p("B"));
}

TEST_F(Navigation, ShowInEnclosingFolderSelectsAFolderToo)
{
    model->showInEnclosingFolder(p("Projects/Inner"));
    EXPECT_EQ(model->currentFolder(), p("Projects"));
    ASSERT_TRUE(settled(*model));
    EXPECT_EQ(model->selection(), QSet<QString>{p("Projects/Inner")});
}

TEST_F(Navigation, MovingEndsPathEditingAndEmptiesTheSelection)
{
    model->setEditingPath(true);
    model->setSelection({p("A/here.txt")});
    model->setSearchText(QStringLiteral("here"));
    model->navigate(p("B"));
    EXPECT_FALSE(model->isEditingPath());
    EXPECT_TRUE(model->selection().isEmpty());
    EXPECT_TRUE(model->searchText().isEmpty());
}

}
