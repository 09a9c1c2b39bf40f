/*
 * Runs the recent and search walks over small trees in a temporary home, and feeds offerNewest
 * with hand-made entries. Modification times are counted back from one base moment, so the
 * expected order, newest first, follows from the minutes given to each file.
 */
#include "support/TempHome.h"

#include "workspaces/WorkspaceScan.h"

#include <gtest/gtest.h>

namespace {

// Keeps the order of the results and only the last path segment, so comparing its list checks the
// sorting as well as the matches.
QStringList names(const QList<WorkspaceScan::Found> &found)
{
    QStringList list;
    for (const WorkspaceScan::Found &f : found)
        list.append(f.path.section(QLatin1Char('/'), -1));
    return list;
}

class WorkspaceScanTest : public ::testing::Test {
protected:
    // A smaller minutesAgo means a newer file. The time is set after the write, because writing
    // would stamp the file with the current time.
    QString file(const QString &relative, int minutesAgo)
    {
        const QString path = home.file(relative, "x");
        TempHome::setModified(path, base.addSecs(-60 * minutesAgo));
        return path;
    }
    TempHome home;
    // Whole seconds in UTC, so that a time read back from disk can be compared for equality. It
    // lies a day back, so anything left with its creation time counts as newer.
    QDateTime base = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - 86400, Qt::UTC);
};

TEST_F(WorkspaceScanTest, TheRecentWalkFindsTheNewestFilesWithinItsBounds)
{
    const QString repo = home.folder(QStringLiteral("repo"));
    home.file(QStringLiteral("repo/.git/HEAD"), "ref: refs/heads/main\n");
    file(QStringLiteral("repo/src/main.cpp"), 5);
    // The entries that must be left out are one minute old, newer than all the expected ones, so a
    // leak would show at the front of the list.
    file(QStringLiteral("repo/Build/out.o"), 1);           // a build folder of a repository
    file(QStringLiteral("repo/node_modules/x.js"), 1);      // always skipped
    file(QStringLiteral("repo/.hidden/secret.txt"), 1);     // hidden
    file(QStringLiteral("repo/a/b/c/deep.txt"), 1);         // below the depth
    // With depth 3 this file, three levels below repo, is still found, while c/deep.txt on the
    // fourth is not.
    file(QStringLiteral("repo/a/b/level3.txt"), 9);
    const QString plain = home.folder(QStringLiteral("plain"));
    file(QStringLiteral("plain/Build/report.txt"), 2);      // not a repository: entered
    file(QStringLiteral("plain/old.txt"), 60);

    const WorkspaceScan::Recent recent = WorkspaceScan::recent({repo, plain}, 12, 3, 4000);
    EXPECT_EQ(names(recent.files), QStringList({QStringLiteral("report.txt"), QStringLiteral("main.cpp"),
                                                QStringLiteral("level3.txt"), QStringLiteral("old.txt")}));
    // The folder is the root passed to the walk, not the direct parent, which would be
    // plain/Build.
    EXPECT_EQ(recent.files.first().folder, plain);
    // Skipped files do not count for the newest date either: main.cpp at 5 minutes wins over out.o
    // at 1.
    EXPECT_EQ(recent.newest.value(repo), base.addSecs(-5 * 60));
    EXPECT_EQ(recent.newest.value(plain), base.addSecs(-2 * 60));
}

TEST_F(WorkspaceScanTest, TheNewestListKeepsTheOrderOfEqualDatesAndItsLimit)
{
    const QDateTime day = base;
    QList<WorkspaceScan::Found> list;
    for (int i = 0; i < 10; ++i)
        WorkspaceScan::offerNewest(list, {QString::number(i), {}, day}, 12);
    // Ten equal dates plus newer and older fill the 12 places, so oldest falls off the end.
    WorkspaceScan::offerNewest(list, {QStringLiteral("newer"), {}, day.addSecs(1)}, 12);
    WorkspaceScan::offerNewest(list, {QStringLiteral("older"), {}, day.addSecs(-1)}, 12);
    WorkspaceScan::offerNewest(list, {QStringLiteral("oldest"), {}, day.addSecs(-2)}, 12);
    QStringList order;
    for (const auto &f : list)
        order.append(f.path);
    EXPECT_EQ(order, QStringList({QStringLiteral("newer"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                                  QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"),
                                  QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("older")}));
}

TEST_F(WorkspaceScanTest, TheItemLimitStopsAFolderEarly)
{
    const QString big = home.folder(QStringLiteral("big"));
    for (int i = 0; i < 30; ++i)
        file(QStringLiteral("big/%1.txt").arg(i), i);
    // The result limit of 100 is out of reach for 30 files, so the 10 comes from the item limit.
    EXPECT_EQ(WorkspaceScan::recent({big}, 100, 3, 10).files.size(), 10);
    std::atomic_bool cancelled = true;
    // The flag is set before the call, and an upper bound accepts an empty list as well as a
    // partial one.
    EXPECT_TRUE(WorkspaceScan::search(QStringLiteral("txt"), {big, big}, 100, 3, 10, &cancelled).size() <= 10);
}

TEST_F(WorkspaceScanTest, TheNameWalkMatchesNamesIgnoringCaseAndAccents)
{
    const QString repo = home.folder(QStringLiteral("repo"));
    home.file(QStringLiteral("repo/.git/HEAD"), "ref: refs/heads/main\n");
    file(QStringLiteral("repo/Build/Résumé.pdf"), 1);
    file(QStringLiteral("repo/a/b/c/resume-old.txt"), 3); // depth 4 reaches it
    home.folder(QStringLiteral("repo/Resumes"));
    // A new folder carries the current time and would sort first; two minutes back puts it between
    // the two files.
    TempHome::setModified(home.path(QStringLiteral("repo/Resumes")), base.addSecs(-120));
    file(QStringLiteral("repo/node_modules/resume.js"), 1);
    file(QStringLiteral("repo/quote\"star*.txt"), 4);

    // The query is trimmed, folders match too, and unlike the recent walk this one enters Build in
    // a repository.
    EXPECT_EQ(names(WorkspaceScan::search(QStringLiteral("  RESU "), {repo}, 50, 4, 6000)),
              QStringList({QStringLiteral("Résumé.pdf"), QStringLiteral("Resumes"), QStringLiteral("resume-old.txt")}));
    EXPECT_EQ(names(WorkspaceScan::search(QStringLiteral("e\"s"), {repo}, 50, 4, 6000)), QStringList({QStringLiteral("quote\"star*.txt")}));
    EXPECT_EQ(names(WorkspaceScan::search(QStringLiteral("*"), {repo}, 50, 4, 6000)), QStringList());
    // The star is an ordinary character: only a name containing r followed by a star matches. A
    // single character, as in the checks before and after, finds nothing even though names contain
    // it.
    EXPECT_EQ(names(WorkspaceScan::search(QStringLiteral("r*"), {repo}, 50, 4, 6000)), QStringList({QStringLiteral("quote\"star*.txt")}));
    EXPECT_TRUE(WorkspaceScan::search(QStringLiteral(" r\t"), {repo}, 50, 4, 6000).isEmpty());
}

}
