/*
 * Builds trees from real folders under a TempHome, and checks the default expansion and the crumbs
 * from plain values with no disk. FolderTree::build takes a folder, a budget of listings, a limit
 * on the folders kept per level and an optional cancel flag. It gives no value when it cannot give
 * even the root. Inside a tree, an empty itemCount means the folder was not counted, while 0 means
 * it was listed and nothing visible was found. The tests hold these two apart, and also isPartial
 * (the budget ran out) from moreFolders (the limit cut a level).
 */
#include "browser/sidebar/FolderTree.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QStringList names(const QList<FolderTree::Node> &nodes)
{
    QStringList out;
    for (const FolderTree::Node &node : nodes)
        out.append(node.name);
    return out;
}

} // namespace

TEST(FolderTree, CountsFilesFoldersAndLeavesHiddenEntriesOut)
{
    TempHome home;
    // An empty folder gives a tree equal to a default one, not an empty optional, which would
    // compare unequal here.
    EXPECT_EQ(FolderTree::build(home.folder(QStringLiteral("empty")), 200, 50), FolderTree{});

    home.file(QStringLiteral("mixed/a.txt"));
    home.file(QStringLiteral("mixed/b.txt"));
    home.file(QStringLiteral("mixed/.secret"));
    home.folder(QStringLiteral("mixed/.cache/deep"));
    home.file(QStringLiteral("mixed/Folder 10/x"));
    home.file(QStringLiteral("mixed/Folder 10/.y"));
    home.folder(QStringLiteral("mixed/Folder 2/inner"));
    home.folder(QStringLiteral("mixed/alpha"));
    home.link(QStringLiteral("mixed/link"), home.path(QStringLiteral("mixed/alpha")));
    const auto tree = FolderTree::build(home.path(QStringLiteral("mixed")), 200, 50);
    ASSERT_TRUE(tree);
    // Numbers by value, case aside; the hidden folder and the link to a folder are not subfolders.
    EXPECT_EQ(names(tree->folders), (QStringList{"alpha", "Folder 2", "Folder 10"}));
    EXPECT_EQ(tree->fileCount, 3); // two files and the link; the hidden file is not counted
    EXPECT_EQ(tree->moreFolders, 0);
    EXPECT_FALSE(tree->isPartial);
    EXPECT_EQ(tree->folders.at(1).itemCount, 1);
    EXPECT_EQ(tree->folders.at(2).itemCount, 1); // ".y" is hidden
    ASSERT_EQ(tree->folders.at(1).children.size(), 1);
    EXPECT_EQ(tree->folders.at(1).children.first().name, QStringLiteral("inner"));
    // The second level is listed too: 0 is a real count, where a folder that was not looked at
    // would have no value.
    EXPECT_EQ(tree->folders.at(1).children.first().itemCount, 0);
}

TEST(FolderTree, KeepsToTheLimitAndTheBudget)
{
    TempHome home;
    // Sixty folders in Big and fifty-five in the root (Big and f1 to f54) both pass the limit of
    // 50, so each level drops a known remainder: 60 - 50 = 10 and 55 - 50 = 5.
    for (int i = 1; i <= 60; ++i)
        home.folder(QStringLiteral("root/Big/sub %1").arg(i));
    for (int i = 1; i <= 54; ++i)
        home.folder(QStringLiteral("root/f%1").arg(i));
    const QString root = home.path(QStringLiteral("root"));

    const auto tree = FolderTree::build(root, 200, 50);
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->folders.size(), 50);
    EXPECT_EQ(tree->moreFolders, 5);
    EXPECT_EQ(tree->folders.first().name, QStringLiteral("Big"));
    EXPECT_EQ(tree->folders.first().children.size(), 50);
    EXPECT_EQ(tree->folders.first().moreFolders, 10);
    EXPECT_EQ(tree->folders.at(1).name, QStringLiteral("f1"));
    EXPECT_EQ(tree->folders.at(2).name, QStringLiteral("f2"));
    EXPECT_FALSE(tree->isPartial); // 1 + 50 + 50 listings

    // The root and the first level take 51 listings; the children get what is left.
    const auto tight = FolderTree::build(root, 60, 50);
    ASSERT_TRUE(tight);
    EXPECT_TRUE(tight->isPartial);
    EXPECT_EQ(tight->folders.first().children.size(), 50);
    // 60 - 51 leaves 9 listings, so the children at 0 to 8 are counted and the one at 9 is the
    // first without a count. It keeps its place in the list, as its name came from the listing of
    // Big.
    EXPECT_EQ(tight->folders.first().children.at(8).itemCount, 0);
    EXPECT_EQ(tight->folders.first().children.at(9).itemCount, std::nullopt);

    const auto one = FolderTree::build(root, 1, 50);
    ASSERT_TRUE(one);
    EXPECT_TRUE(one->isPartial);
    // The single listing goes to the root. That names its folders, but none of them is opened, so
    // Big has neither a count nor children.
    EXPECT_EQ(one->folders.first().itemCount, std::nullopt);
    EXPECT_TRUE(one->folders.first().children.isEmpty());

    // With no budget not even the root can be listed. That gives no tree at all, rather than a
    // partial one, and a missing folder and a raised cancel flag give the same.
    EXPECT_FALSE(FolderTree::build(root, 0, 50));
    EXPECT_FALSE(FolderTree::build(home.path(QStringLiteral("missing")), 200, 50));
    std::atomic_bool cancelled = true;
    EXPECT_FALSE(FolderTree::build(root, 200, 50, &cancelled));
}

TEST(FolderTree, AnUnreadableSubfolderHasNoCountAndDoesNotMakeThePicturePartial)
{
    // Mode 0 does not stop root from reading a folder, so the case cannot be set up for that user.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every folder";
    TempHome home;
    const QString locked = home.folder(QStringLiteral("root/locked"));
    home.folder(QStringLiteral("root/open"));
    ::chmod(locked.toLocal8Bit().constData(), 0);
    const auto tree = FolderTree::build(home.path(QStringLiteral("root")), 200, 50);
    ::chmod(locked.toLocal8Bit().constData(), 0755);
    // The mode is put back before this assertion, which leaves the test when it fails, so the
    // folder never stays locked.
    ASSERT_TRUE(tree);
    // "locked" sorts before "open", so the unreadable folder comes first. Having no count is its
    // only mark: isPartial stays false because the budget did not run out.
    EXPECT_EQ(tree->folders.first().itemCount, std::nullopt);
    EXPECT_EQ(tree->folders.at(1).itemCount, 0);
    EXPECT_FALSE(tree->isPartial);
}

TEST(FolderTree, OpensSmallTreesWithBranches)
{
    // Makes count folders in a row, of which the first withChildren have one child each.
    auto nodes = [](int count, int withChildren) {
        QList<FolderTree::Node> out;
        for (int i = 0; i < count; ++i) {
            FolderTree::Node node{QStringLiteral("/r/%1").arg(i), QString::number(i), 1, {}, 0};
            if (i < withChildren)
                node.children.append({QStringLiteral("/r/%1/c").arg(i), QStringLiteral("c"), 0, {}, 0});
            out.append(node);
        }
        return out;
    };
    // Up to eight folders, those with children are opened, here three of them. At nine nothing
    // opens, though every one has a child, so the number of top folders decides before the
    // children do.
    EXPECT_EQ(FolderTree::openByDefault(nodes(8, 3)), (QSet<QString>{"/r/0", "/r/1", "/r/2"}));
    EXPECT_TRUE(FolderTree::openByDefault(nodes(9, 9)).isEmpty());
}

TEST(FolderTree, CrumbsStartAtTheHomeADriveOrTheDisk)
{
    using K = FolderTree::Crumb::Kind;
    // A folder and the crumbs expected above it, outermost first. The folder itself is never among
    // them, which is why "/" and the top of a drive have none.
    struct Case {
        const char *folder;
        QList<std::pair<const char *, K>> crumbs;
        bool clipped;
    };
    const Case cases[] = {
        {"/home/ann/Projects/app", {{"/home/ann", K::home}, {"/home/ann/Projects", K::folder}}, false},
        {"/home/ann/Projects", {{"/home/ann", K::home}}, false},
        // The home itself is not below itself: the disk, then the folder holding it.
        {"/home/ann", {{"/", K::disk}, {"/home", K::folder}}, false},
        {"/opt", {{"/", K::disk}}, false},
        {"/", {}, false},
        {"/media/ann/Backup/Photos/2024", {{"/media/ann/Backup", K::disk}, {"/media/ann/Backup/Photos", K::folder}}, false},
        {"/media/ann/Backup", {}, false},
        {"/home/ann/a/b/c/d/e/f/g/h",
         {{"/home/ann/a/b/c/d", K::folder}, {"/home/ann/a/b/c/d/e", K::folder}, {"/home/ann/a/b/c/d/e/f", K::folder},
          {"/home/ann/a/b/c/d/e/f/g", K::folder}},
         true},
        {"/home/anna/x", {{"/", K::disk}, {"/home", K::folder}, {"/home/anna", K::folder}}, false},
    };
    // The limit of 4 cuts from the outer end: the folder h has eight crumbs from the home down to
    // g, and d, e, f and g are kept with clipped set. "/home/anna" begins with the text of
    // "/home/ann" but is not below it, so its trail starts at the disk.
    for (const Case &c : cases) {
        const FolderTree::Crumbs got = FolderTree::crumbs(QString::fromUtf8(c.folder), QStringLiteral("/home/ann"),
                                                          QStringLiteral("/"), 4, QStringLiteral("ann"));
        QList<std::pair<QString, K>> expected;
        for (const auto &[path, kind] : c.crumbs)
            expected.append({QString::fromUtf8(path), kind});
        QList<std::pair<QString, K>> actual;
        for (const FolderTree::Crumb &crumb : got.crumbs)
            actual.append({crumb.path, crumb.kind});
        EXPECT_EQ(actual, expected) << c.folder;
        EXPECT_EQ(got.clipped, c.clipped) << c.folder;
    }
    const auto drive = FolderTree::crumbs(QStringLiteral("/media/ann/Backup/Photos/2024"), QStringLiteral("/home/ann"),
                                          QStringLiteral("/"), 4, QStringLiteral("ann"));
    // A drive's crumb is named after the last part of its mount path.
    EXPECT_EQ(drive.crumbs.first().name, QStringLiteral("Backup"));
    // The path "/" has no last part to use as a name, so the disk takes the name it is given.
    EXPECT_EQ(FolderTree::crumbName(QStringLiteral("/"), FolderTree::Crumb::Kind::disk, QStringLiteral("Work SSD")),
              QStringLiteral("Work SSD"));
}
