#include "app/LaunchPlan.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

using Window = LaunchPlan::Window;

// Folders end with "/" in the cases; the plan gets them without it.
LaunchPlan::Plan planOf(const QStringList &given, int most = LaunchPlan::kMaxWindows)
{
    QStringList paths;
    QSet<QString> folders;
    for (QString path : given) {
        // A lone "/" is kept whole, because chopping it would leave an empty path.
        if (path.endsWith(QLatin1Char('/')) && path.size() > 1) {
            path.chop(1);
            folders.insert(path);
        }
        paths << path;
    }
    return LaunchPlan::make(paths, [folders](const QString &path) { return folders.contains(path); }, most);
}

struct Case {
    const char *name;
    QStringList paths;
    QList<Window> windows;
    // Counts folders that got no window, while leftOutPaths counts the given paths behind them. In
    // the last case /4/x, /4/y and /5/ make 2 windows but 3 paths.
    int leftOutWindows;
    int leftOutPaths;
};

class Plans : public ::testing::TestWithParam<Case> {};

TEST_P(Plans, GroupFilesByFolderAndNeverPassTheMostWindows)
{
    const Case &c = GetParam();
    const LaunchPlan::Plan plan = planOf(c.paths, 3);
    EXPECT_EQ(plan.windows, c.windows);
    EXPECT_EQ(plan.leftOut.size(), c.leftOutWindows);
    EXPECT_EQ(plan.leftOutPaths, c.leftOutPaths);
}

const QString a = QStringLiteral("/h/a"), b = QStringLiteral("/h/b");

// Windows stand in the order their folders first appear, and files keep their given order inside a
// window: x, y, z from a, b, a give a with x and z, then b with y. A folder given along with a
// file in it adds no second window.
INSTANTIATE_TEST_SUITE_P(
    Table, Plans,
    ::testing::Values(
        Case{"one file", {QStringLiteral("/h/a/x")}, {Window{a, {QStringLiteral("/h/a/x")}}}, 0, 0},
        Case{"one folder", {QStringLiteral("/h/a/")}, {Window{a, {}}}, 0, 0},
        Case{"files of one folder share a window",
             {QStringLiteral("/h/a/x"), QStringLiteral("/h/b/y"), QStringLiteral("/h/a/z")},
             {Window{a, {QStringLiteral("/h/a/x"), QStringLiteral("/h/a/z")}}, Window{b, {QStringLiteral("/h/b/y")}}}, 0,
             0},
        Case{"a folder and files inside it", {QStringLiteral("/h/a/"), QStringLiteral("/h/a/x")},
             {Window{a, {QStringLiteral("/h/a/x")}}}, 0, 0},
        Case{"the same path twice", {QStringLiteral("/h/a/"), QStringLiteral("/h/a/"), QStringLiteral("/h/a/x"),
                                     QStringLiteral("/h/a/x")},
             {Window{a, {QStringLiteral("/h/a/x")}}}, 0, 0},
        Case{"a file at the root", {QStringLiteral("/x")}, {Window{QStringLiteral("/"), {QStringLiteral("/x")}}}, 0, 0},
        Case{"more folders than windows",
             {QStringLiteral("/1/"), QStringLiteral("/2/"), QStringLiteral("/3/"), QStringLiteral("/4/x"),
              QStringLiteral("/4/y"), QStringLiteral("/5/")},
             {Window{QStringLiteral("/1"), {}}, Window{QStringLiteral("/2"), {}}, Window{QStringLiteral("/3"), {}}}, 2,
             3}),
    [](const ::testing::TestParamInfo<Case> &info) {
        // GoogleTest takes only letters, digits and underscores in a parameter name, so a case
        // name may hold words and spaces but no other punctuation, and must be unique.
        QString name = QString::fromUtf8(info.param.name);
        name.replace(QLatin1Char(' '), QLatin1Char('_'));
        return name.toStdString();
    });

TEST(LaunchPlan, TenThousandFilesOfOneFolderAreOneWindowWithThemAll)
{
    QStringList paths;
    for (int i = 0; i < 10000; ++i)
        paths << QStringLiteral("/h/many/f-%1.txt").arg(i, 5, 10, QLatin1Char('0'));
    const LaunchPlan::Plan plan = planOf(paths);
    ASSERT_EQ(plan.windows.size(), 1);
    EXPECT_EQ(plan.windows.first().folder, QStringLiteral("/h/many"));
    EXPECT_EQ(plan.windows.first().selected.size(), 10000);
    EXPECT_FALSE(LaunchPlan::leftOutNotice(plan));
}

TEST(LaunchPlan, TheNoticeCountsAndNamesWhatWasLeftOutAsTyped)
{
    QStringList paths;
    // Fills the limit exactly, which must not yet give a notice.
    for (int i = 0; i < LaunchPlan::kMaxWindows; ++i)
        paths << QStringLiteral("/f%1/").arg(i);
    EXPECT_FALSE(LaunchPlan::leftOutNotice(planOf(paths)));

    // A name holding "%2" is shown as typed, never filled in.
    paths << QStringLiteral("/odd %2 name/x") << QStringLiteral("/b/") << QStringLiteral("/c/") << QStringLiteral("/d/");
    // Three left-out folders are named and the rest counted, so 4 gives three names and "1 more".
    // The first path is a file, and it is its folder that gets named. The expected texts spell out
    // 5, so they must change along with kMaxWindows.
    const auto notice = LaunchPlan::leftOutNotice(planOf(paths));
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->message, QStringLiteral("4 more folders weren't opened"));
    EXPECT_EQ(notice->detail, QStringLiteral("At most 5 windows open at once. Not opened: “odd %2 name”, “b”, “c” and 1 more"));

    // Keeps the folders that fit plus the first extra path, to reach the singular wording.
    const auto one = LaunchPlan::leftOutNotice(planOf(paths.mid(0, LaunchPlan::kMaxWindows + 1)));
    ASSERT_TRUE(one);
    EXPECT_EQ(one->message, QStringLiteral("1 more folder wasn't opened"));
    EXPECT_EQ(one->detail, QStringLiteral("At most 5 windows open at once. Not opened: “odd %2 name”"));
}

}
