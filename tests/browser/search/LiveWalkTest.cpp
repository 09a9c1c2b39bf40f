/*
 * Walks small temporary folder trees and checks where the walk stops, what it matches and whether
 * it calls its result complete. A shared helper sets the root, the home and a single word; the
 * tests then change the options they are about, and hits are compared as sorted paths relative to
 * the root.
 */
#include "browser/search/LiveWalk.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

QStringList paths(const LiveWalk::Result &result, const QString &root)
{
    QStringList out;
    for (const ComputerSearch::Hit &hit : result.hits)
        out.append(hit.path.mid(root.size() + 1));
    out.sort();
    return out;
}

LiveWalk::Options options(const TempHome &home, const QString &text)
{
    LiveWalk::Options walk;
    walk.root = home.path();
    walk.home = home.path();
    walk.words = {text};
    return walk;
}

TEST(LiveWalk, StopsAtTheGreatestDepth)
{
    TempHome home;
    home.folder(QStringLiteral("a/b/c/d/Match"));
    // The folder d, four levels below the root, is still listed, so the Match in it is found; e is
    // one level deeper and is not opened. Stopping at this depth still leaves the result complete.
    home.folder(QStringLiteral("a/b/c/d/e/Match"));
    LiveWalk::Options walk = options(home, QStringLiteral("match"));
    walk.kinds = LiveWalk::Kinds::folders;
    const LiveWalk::Result result = LiveWalk::run(walk);
    EXPECT_EQ(paths(result, home.path()), QStringList{QStringLiteral("a/b/c/d/Match")});
    EXPECT_TRUE(result.complete);
}

TEST(LiveWalk, TestsItsLimitBeforeEachFolderOnly)
{
    TempHome home;
    for (const char *name : {"one match", "two match", "three match"})
        home.folder(QStringLiteral("first/") + QString::fromUtf8(name));
    // The folder "first" is listed whole and gives three hits, past the limit of 1, so "deeper" is
    // not opened and its match is missing.
    home.folder(QStringLiteral("first/deeper/four match"));
    LiveWalk::Options walk = options(home, QStringLiteral("MATCH"));
    walk.limit = 1;
    const LiveWalk::Result result = LiveWalk::run(walk);
    EXPECT_EQ(result.hits.size(), 3) << "all matches of the folder being listed stay";
    EXPECT_FALSE(result.complete);
}

TEST(LiveWalk, EndsWhenItsTimeIsUp)
{
    TempHome home;
    home.folder(QStringLiteral("match"));
    LiveWalk::Options walk = options(home, QStringLiteral("match"));
    // No time at all: the walk ends before even the root is listed.
    walk.budgetSeconds = 0;
    const LiveWalk::Result result = LiveWalk::run(walk);
    EXPECT_TRUE(result.hits.isEmpty());
    EXPECT_EQ(result.foldersListed, 0);
}

TEST(LiveWalk, EndsWhenCancelled)
{
    TempHome home;
    home.folder(QStringLiteral("match"));
    std::atomic_bool cancelled = true;
    LiveWalk::Options walk = options(home, QStringLiteral("match"));
    walk.cancelled = &cancelled;
    EXPECT_TRUE(LiveWalk::run(walk).hits.isEmpty());
}

TEST(LiveWalk, NeverFollowsLinksNorEntersSkippedFolders)
{
    TempHome home;
    const QString outside = home.folder(QStringLiteral("elsewhere/inner"));
    home.file(QStringLiteral("elsewhere/inner/note target.txt"));
    // The folder behind the link holds a matching name, as do both skipped folders, so following
    // or entering any of them would add a hit.
    home.link(QStringLiteral("Projects/link"), outside);
    home.file(QStringLiteral("Projects/node_modules/target.js"));
    home.file(QStringLiteral("Projects/.git/target"));
    home.file(QStringLiteral("Projects/Zürich TARGET.txt"));
    LiveWalk::Options walk = options(home, QStringLiteral("target"));
    walk.root = home.path(QStringLiteral("Projects"));
    walk.kinds = LiveWalk::Kinds::files;
    EXPECT_EQ(paths(LiveWalk::run(walk), walk.root), QStringList{QStringLiteral("Zürich TARGET.txt")});

    // Both words must be in the name, and folding makes "zurich" match "Zürich".
    walk.words = {QStringLiteral("zurich"), QStringLiteral("txt")};
    EXPECT_EQ(LiveWalk::run(walk).hits.size(), 1) << "every word, folded";
    walk.kinds = LiveWalk::Kinds::folders;
    EXPECT_TRUE(LiveWalk::run(walk).hits.isEmpty()) << "a file is not a folder hit";
}

} // namespace
