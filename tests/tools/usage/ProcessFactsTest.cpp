/*
 * Starts a real child process and checks what can be read about it by pid: working folder,
 * arguments and start date, first while it runs and again once it is gone. A second test feeds the
 * parsers fixed bytes, so their edge cases need no process.
 */
#include "support/Eventually.h"
#include "support/TempHome.h"

#include "tools/usage/ProcessFacts.h"

#include <QDateTime>
#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

TEST(ProcessFacts, AChildInAKnownFolderWithKnownArguments)
{
    TempHome home;
    const QString folder = home.folder("work place");
    QProcess child;
    child.setWorkingDirectory(folder);
    // Two seconds of slack on either side allow for a start date coarser than the clock.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-2);
    // Every argument must be a valid interval: sleep leaves at once on a bad one.
    child.start("/bin/sleep", {"30", "1"});
    ASSERT_TRUE(child.waitForStarted());
    const qint64 pid = child.processId();
    // The child may still be between its fork and its exec when it counts as started.
    ASSERT_EVENTUALLY(ProcessFacts::arguments(pid) && ProcessFacts::arguments(pid)->second.value(1) == u"30");
    EXPECT_EQ(ProcessFacts::workingFolder(pid), QFileInfo(folder).canonicalFilePath());
    const auto args = ProcessFacts::arguments(pid);
    ASSERT_TRUE(args);
    EXPECT_TRUE(args->first.endsWith("sleep")) << args->first.toStdString();
    EXPECT_EQ(args->second, QStringList({"/bin/sleep", "30", "1"}));
    const std::optional<QDateTime> started = ProcessFacts::startDate(pid);
    ASSERT_TRUE(started);
    EXPECT_GE(*started, before);
    EXPECT_LE(*started, QDateTime::currentDateTimeUtc().addSecs(2));
    child.kill();
    // A killed child keeps its pid until its parent has waited for it, so the checks below depend
    // on this call.
    child.waitForFinished();
    // Reaped: nothing is left to read.
    EXPECT_FALSE(ProcessFacts::workingFolder(pid));
    EXPECT_FALSE(ProcessFacts::arguments(pid));
    EXPECT_FALSE(ProcessFacts::startDate(pid));
    EXPECT_FALSE(ProcessFacts::workingFolder(-1));
}

TEST(ProcessFacts, StatLinesAndArgumentAreas)
{
    // The name holds a closing parenthesis and spaces, so fields are counted from the last
    // parenthesis. 500 ticks at 100 a second are 5 seconds, added to a boot time of 1000.
    const QByteArray line = "42 (odd ) name) S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 500 19 20";
    EXPECT_EQ(ProcessFacts::startDateFromStat(line, 100, 1000), QDateTime::fromSecsSinceEpoch(1005, Qt::UTC));
    EXPECT_FALSE(ProcessFacts::startDateFromStat("42 (x) S 1", 100, 0));
    EXPECT_EQ(ProcessFacts::startDateFromStat("1 (z) S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 0", 100, 0),
              QDateTime::fromSecsSinceEpoch(0, Qt::UTC));
    // Length 7 leaves off the last NUL, so the final argument ends where the bytes do.
    EXPECT_EQ(ProcessFacts::splitCommandLine(QByteArray("a\0b c\0\xff\0", 7)), QStringList({"a", "b c", QString(QChar(0xFFFD))}));
}
