/*
 * Checks which folders an access check looks at, how a run reports them, and the one-line summary
 * made from a report. A run is started with named targets and a start time, asks about the folders
 * on workers, and emits its finished signal once every folder has answered or the time limit has
 * passed. Real fixture folders serve the ordinary run; the hung folder is played by a replacement
 * lister that blocks on a semaphore, with a manual clock in place of real waiting.
 */
#include "support/Eventually.h"
#include "support/TempHome.h"

#include "platform/Clock.h"
#include "settings/AccessCheck.h"

#include <gtest/gtest.h>

#include <QSemaphore>
#include <QSignalSpy>

#include <atomic>

namespace {

// Writes the user-folder entries of the fixture home ($XDG_CONFIG_HOME/user-dirs.dirs).
void writeUserDirs(TempHome &home, const QStringList &lines)
{
    // An empty list still gives a file holding one newline, which clears the entries the case
    // before it wrote.
    home.file(QStringLiteral(".config/user-dirs.dirs"), lines.join(u'\n').toUtf8() + '\n');
}

// Joins name and path into one text, so a single list comparison covers both along with the order,
// and a failure prints readably.
QStringList names(const QList<AccessCheck::Target> &targets)
{
    QStringList result;
    for (const AccessCheck::Target &target : targets)
        result << target.name + u'=' + target.path;
    return result;
}

TEST(AccessCheckTest, TheFoldersComeFromTheUserFoldersAndTheDownloadsInUse)
{
    TempHome home;
    const QString h = home.path();
    struct Case {
        const char *what;
        QStringList userDirs;
        QString downloads;
        QStringList expected;
    };
    // In the last case the Desktop entry and the downloads folder in use both name the home
    // itself, so of three possible folders only Documents is left.
    const Case cases[] = {
        {"all set", {"XDG_DESKTOP_DIR=\"$HOME/Desk\"", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\""}, h + "/Downloads",
         {"Desktop=" + h + "/Desk", "Documents=" + h + "/Docs", "Downloads=" + h + "/Downloads"}},
        {"unset entries are left out", {}, h + "/Media/Incoming", {"Downloads=" + h + "/Media/Incoming"}},
        {"an entry naming the home is left out", {"XDG_DESKTOP_DIR=\"$HOME/\"", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\""},
         h, {"Documents=" + h + "/Docs"}},
    };
    for (const Case &c : cases) {
        writeUserDirs(home, c.userDirs);
        EXPECT_EQ(names(AccessCheck::checkFolders(c.downloads)), c.expected) << c.what;
    }
}

// Fixture folders through the real lister: readable and empty ones open; a missing one and a
// file in a folder's place are left out of the report.
TEST(AccessCheckTest, ARunReportsEachFolderInOrderAndLeavesOutWhatIsNotThere)
{
    TempHome home;
    const QString readable = home.folder(QStringLiteral("Readable"));
    home.file(QStringLiteral("Readable/a.txt"), "a");
    const QString empty = home.folder(QStringLiteral("Empty"));
    const QString file = home.file(QStringLiteral("NotAFolder"), "x");
    const QString missing = home.path(QStringLiteral("Missing"));
    AccessCheck::Run run;
    QSignalSpy finished(&run, &AccessCheck::Run::finished);
    const QDateTime began = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    // The start time is handed in, so the report's checkedAt can be compared exactly.
    run.start({{"Desktop", readable}, {"Documents", missing}, {"Downloads", empty}, {"Music", file}}, began);
    ASSERT_EVENTUALLY(finished.size() == 1);
    const AccessCheck::Report report = run.report();
    EXPECT_EQ(report.checkedAt, began);
    EXPECT_EQ(report.folders, (QList<AccessCheck::Folder>{{"Desktop", true}, {"Downloads", true}}));
    // A missing folder and a plain file do not count as closed either: they are dropped, not
    // reported as refused.
    EXPECT_TRUE(run.closed().isEmpty());
    EXPECT_EQ(AccessCheck::summaryLine(report), QStringLiteral("Desktop ✓ · Downloads ✓"));
}

// A folder that never answers (a hung mount) is closed once the limit passes on the clock;
// the others are reported as they answered.
TEST(AccessCheckTest, AFolderThatNeverAnswersIsClosedAfterTheLimit)
{
    TempHome home;
    ManualClock clock;
    // Time now passes only through advance(). The clock is a local, so the shared pointer has to
    // be reset before this test returns.
    Clock::setShared(&clock);
    const QString fine = home.folder(QStringLiteral("Fine"));
    const QString hung = home.folder(QStringLiteral("Hung"));
    // The blocked worker outlives the run below, so the semaphore and the counter are shared and
    // captured by value rather than by reference.
    auto release = std::make_shared<QSemaphore>(0);
    auto answered = std::make_shared<std::atomic<int>>(0);
    {
        AccessCheck::Run run;
        QSignalSpy finished(&run, &AccessCheck::Run::finished);
        run.start({{"Desktop", hung}, {"Downloads", fine}}, clock.now(),
                  [release, answered, hung](const QByteArray &path) {
                      if (QFile::decodeName(path) == hung)
                          release->acquire(); // never answers while the test runs
                      ++*answered;
                      return 0;
                  });
        // One answer is all there can be: the hung folder is stuck before the increment. The
        // events are then processed so that a delivered answer could end the run too early if it
        // were going to.
        ASSERT_EVENTUALLY(answered->load() == 1);
        QCoreApplication::processEvents();
        EXPECT_EQ(finished.size(), 0);
        // Stops 0.01 s short of the limit; the next step of 0.02 s ends 0.01 s past it. The signal
        // is expected by the time advance() returns, with no turn of the event loop.
        clock.advance(AccessCheck::kAnswerSeconds - 0.01);
        EXPECT_EQ(finished.size(), 0);
        clock.advance(0.02);
        ASSERT_EQ(finished.size(), 1);
        EXPECT_EQ(run.report().folders, (QList<AccessCheck::Folder>{{"Desktop", false}, {"Downloads", true}}));
        ASSERT_EQ(run.closed().size(), 1);
        EXPECT_EQ(run.closed().first().finding.reason, FolderAccess::Reason::notAnswering);
        EXPECT_EQ(AccessCheck::summaryLine(run.report()), QStringLiteral("Desktop — · Downloads ✓"));
    }
    // The worker answers late, after its check went: nothing happens.
    release->release();
    ASSERT_EVENTUALLY(answered->load() == 2);
    // Lets anything the late worker queued arrive while the run it belonged to is already
    // destroyed.
    QCoreApplication::processEvents();
    Clock::setShared(nullptr);
}

TEST(AccessCheckTest, NoReportGivesAnEmptySummary)
{
    EXPECT_EQ(AccessCheck::summaryLine({}), QString());
}

}
