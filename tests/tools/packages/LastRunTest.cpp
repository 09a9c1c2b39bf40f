/*
 * Checks how Package::LastRun::read turns the access time, modification time and first bytes of a
 * package's command files into one answer: a run at a given time, not since installed, script, or
 * unknown. The tests write files under a temporary home, stamp them with chosen times, pass their
 * paths to read with an install date, and compare the answer. The last test asks ProgramClock
 * directly for the times and file kind. ProgramClock's access check is shared by the whole
 * process, so a test that replaces it relies on the fixture to put it back.
 */
#include "PackageFixture.h"
#include "support/TempHome.h"
#include "support/WithoutPermissionBypass.h"

#include "tools/packages/Package.h"
#include "tools/packages/ProgramClock.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <cerrno>

using namespace PackageFixture;

namespace {

class LastRun : public ::testing::Test {
protected:
    // An empty function clears the check a test has set; left in place, it would go on answering
    // for the tests that run after it.
    void TearDown() override { ProgramClock::setAccessCheckForTesting({}); }

    // A command file with its bytes and times; `accessed` later than `modified` means it was
    // read after it was written.
    QString command(const QString &name, const QByteArray &bytes, const QDateTime &accessed, const QDateTime &modified)
    {
        const QString path = write(home.path("bin/" + name), bytes);
        // The times must be set after the bytes, because writing the file moves its modification
        // time to now.
        setTimes(path, accessed, modified);
        return path;
    }

    TempHome home;
    const QDateTime written = at(2025, 3, 1);
    const QDateTime later = at(2025, 6, 1);
};

TEST_F(LastRun, TellsARunFromTheFilesTimesAndFirstBytes)
{
    using R = Package::LastRun;
    struct Case {
        const char *what;
        // Name, bytes, accessed, modified: both dates have the same type, so swapping them
        // compiles and turns a run into a file not read since it was written.
        QList<std::tuple<QString, QByteArray, QDateTime, QDateTime>> files;
        std::optional<QDateTime> installed;
        R answer;
    };
    const QDateTime installed = at(2025, 2, 1);
    // A run needs an access later than the write and no earlier than the install date. With an
    // install on 1 February, a file written on 1 January and read on 15 January was read after its
    // write but before the install, so it doesn't count; read on 1 February itself, it does. One
    // file that isn't a program makes the whole answer script, even beside a program that ran.
    const QList<Case> cases = {
        {"no files", {}, installed, R::unknown()},
        {"a program run after it was written", {{"p", elf(), later, written}}, installed, R::ran(later)},
        {"a program never read since written", {{"p", elf(), written, written}}, installed, R::notSinceInstalled()},
        {"read before the install date", {{"p", elf(), at(2025, 1, 15), at(2025, 1, 1)}}, installed,
         R::notSinceInstalled()},
        {"read exactly at the install date", {{"p", elf(), installed, at(2025, 1, 1)}}, installed, R::ran(installed)},
        {"no install date", {{"p", elf(), later, written}}, std::nullopt, R::ran(later)},
        {"the latest of two programs", {{"a", elf(), later, written}, {"b", elf(), at(2025, 7, 1), written}}, installed,
         R::ran(at(2025, 7, 1))},
        {"a script read after it was written", {{"s", script(), later, written}}, installed, R::script()},
        {"a program and a script", {{"a", elf(), later, written}, {"z", script(), later, written}}, installed,
         R::script()},
        {"a file of two bytes", {{"t", "ab", later, written}}, installed, R::script()},
        {"the 64-bit universal magic", {{"u", QByteArray("\xCA\xFE\xBA\xBF....", 8), later, written}}, installed,
         R::script()},
        {"a Mach-O program", {{"m", QByteArray("\xCF\xFA\xED\xFE....", 8), later, written}}, installed, R::ran(later)},
    };
    int number = 0;
    for (const Case &c : cases) {
        // Each case gets a folder of its own, case1, case2 and so on, so a name such as "p" used
        // again never meets the file of an earlier case.
        const QString place = QStringLiteral("case%1/").arg(++number);
        QStringList paths;
        for (const auto &[name, bytes, accessed, modified] : c.files) {
            const QString path = write(home.path(place + name), bytes);
            setTimes(path, accessed, modified);
            paths << path;
        }
        EXPECT_EQ(Package::LastRun::read(paths, c.installed), c.answer) << c.what;
    }
}

TEST_F(LastRun, FilesThatSayNothingLeaveItUnknown)
{
    // Neither a path that doesn't exist nor a folder counts as "not since installed", which would
    // claim more than is known.
    const QString folderPath = folder(home.path("bin/folder"));
    EXPECT_EQ(Package::LastRun::read({home.path("bin/missing"), folderPath}, written), Package::LastRun::unknown());
}

TEST_F(LastRun, TwoLinksToOneProgramCountOnce)
{
    // The answer carries the time set on the program, although the paths handed to read are those
    // of the links.
    const QString program = command("tool", elf(), later, written);
    link(home.path("links/a"), program);
    link(home.path("links/b"), program);
    EXPECT_EQ(Package::LastRun::read({home.path("links/a"), home.path("links/b")}, written), Package::LastRun::ran(later));
}

TEST_F(LastRun, ReadingTheFirstBytesLeavesTheAccessTimeWhereItWas)
{
    // Under relatime a read moves an access time that is a day old; the scan must not look
    // like a run.
    const QString program = command("tool", elf(), later, written);
    // This has to hold first: an unchanged access time proves something only if read really got as
    // far as judging the file.
    ASSERT_EQ(Package::LastRun::read({program}, written), Package::LastRun::ran(later));
    EXPECT_EQ(accessTime(program), later);
}

TEST_F(LastRun, AFileOfAnotherUserIsNotReadAtAll)
{
    const QString program = command("tool", elf(), later, written);
    // Only EPERM skips the test. Any other failure of chown falls through to the owner check
    // below, which then fails.
    if (::chown(QFile::encodeName(program).constData(), 65534, 65534) != 0 && errno == EPERM)
        GTEST_SKIP() << "only root can give a file to another user";
    ASSERT_EQ(QFileInfo(program).ownerId(), 65534u);
    // The file is given away before this guard exists, since chown to another user needs the
    // privilege. The guard has a name so that it lasts to the end of the test.
    WithoutPermissionBypass asUser;
    EXPECT_EQ(Package::LastRun::read({program}, written), Package::LastRun::unknown());
    EXPECT_EQ(accessTime(program), later);
}

TEST_F(LastRun, AFileSystemThatNeverNotesAccessCannotTell)
{
    const QString program = command("tool", elf(), later, written);
    // A check that returns true means access isn't noted for that path. The same file with the
    // same times gives unknown here and a run below, so the check alone makes the difference. This
    // lambda holds program by reference and is replaced before program goes away.
    ProgramClock::setAccessCheckForTesting([&](const QString &path) { return path == program; });
    EXPECT_EQ(Package::LastRun::read({program}, written), Package::LastRun::unknown());
    ProgramClock::setAccessCheckForTesting([](const QString &) { return false; });
    EXPECT_EQ(Package::LastRun::read({program}, written), Package::LastRun::ran(later));
}

TEST_F(LastRun, ProbesAnswerOnlyForRegularFiles)
{
    const QString program = command("tool", elf(), later, written);
    const std::optional<ProgramClock::Times> times = ProgramClock::times(program);
    ASSERT_TRUE(times);
    // The times are in nanoseconds since the epoch, so the milliseconds from Qt are multiplied by
    // 1,000,000.
    EXPECT_EQ(times->accessed, later.toMSecsSinceEpoch() * 1000000);
    EXPECT_EQ(times->modified, written.toMSecsSinceEpoch() * 1000000);
    EXPECT_FALSE(ProgramClock::times(home.path("bin")));
    // Three kinds, not a yes or no: a missing file is unreadable, which is kept apart from a file
    // that was read and is no program.
    EXPECT_EQ(ProgramClock::isProgram(program), ProgramClock::Kind::program);
    EXPECT_EQ(ProgramClock::isProgram(command("s", script(), later, written)), ProgramClock::Kind::other);
    EXPECT_EQ(ProgramClock::isProgram(home.path("bin/none")), ProgramClock::Kind::unreadable);
}

}
