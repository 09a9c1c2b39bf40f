/*
 * Runs ejects against a scripted unmount, a clock moved by hand and window callbacks that write
 * what they are told into a log. Each test calls eject() and then reads the course of it from
 * events, forced and doneCount, so the order of log entries matters as much as their text. The
 * last test leaves the ejector out and checks which paths make DriveWork report a drive as busy.
 */
#include "browser/fileops/DriveEjector.h"

#include "browser/fileops/DriveWork.h"
#include "platform/Clock.h"

#include "TempHome.h"

#include <gtest/gtest.h>

namespace {

// A fake drive service: answers each unmount with the next outcome of the script and
// records whether it was forced.
class Ejecting : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The retry waits run on this shared clock, so advance() moves them without real time
        // passing. TearDown has to unset it, because the clock is a member of the fixture and dies
        // with it.
        Clock::setShared(&clock);
        drive = home.folder(QStringLiteral("media/USB"));
        ejector.setUnmount([this](const QString &, bool force, std::function<void(const EjectOutcome &)> done) {
            forced.append(force);
            // An empty script yields a default outcome, which counts as a successful unmount, so a
            // test needs to script only the refusals.
            const EjectOutcome outcome = script.isEmpty() ? EjectOutcome{} : script.takeFirst();
            // The outcome is already taken from the script here; only its delivery waits until the
            // test calls pending(). There is room for one held answer, and a second would
            // overwrite it.
            if (holdAnswer)
                pending = [done, outcome] { done(outcome); };
            else
                done(outcome);
        });
        window.leaving = [this](const QString &path) { events.append(QStringLiteral("leaving ") + path); };
        window.alert = [this](const QString &message, const QString &detail) {
            events.append(QStringLiteral("alert ") + message + QStringLiteral(" | ") + detail);
        };
        window.ask = [this](const QString &message, const QString &detail, std::function<void(EjectAnswer)> answer) {
            events.append(QStringLiteral("ask ") + message + QStringLiteral(" | ") + detail);
            // The answer callback is kept rather than called, which leaves the question open until
            // the test picks an answer.
            answers.append(answer);
        };
        window.ejected = [this](const QString &, const QString &title) { events.append(QStringLiteral("ejected ") + title); };
    }
    void TearDown() override { Clock::setShared(nullptr); }

    void eject()
    {
        ejector.eject(drive, QStringLiteral("USB"), window, [this] { ++doneCount; });
    }
    static EjectOutcome inUse(const QString &app, bool byThisApp) { return {EjectOutcome::Kind::inUse, app, byThisApp, {}}; }

    TempHome home;
    ManualClock clock;
    QString drive;
    DriveEjector ejector;
    DriveEjector::Window window;
    QList<EjectOutcome> script;
    QList<bool> forced;
    QStringList events;
    QList<std::function<void(EjectAnswer)>> answers;
    bool holdAnswer = false;
    std::function<void()> pending;
    // Counts ended calls to eject(), whether they ejected, were refused or were cancelled.
    int doneCount = 0;
};

TEST_F(Ejecting, LeavesTheDriveThenEjects)
{
    eject();
    EXPECT_EQ(events, (QStringList{QStringLiteral("leaving ") + drive, QStringLiteral("ejected USB")}));
    EXPECT_EQ(forced, QList<bool>{false});
    EXPECT_EQ(doneCount, 1);
    EXPECT_TRUE(ejector.drives().isEmpty());
}

TEST_F(Ejecting, RefusedWhileTheProgramWorksOnTheDriveAndWorksAfter)
{
    {
        // The drive counts as busy only while this scope lives, hence the inner block. The single
        // alert in the log shows that the refusal comes before the window is told to leave the
        // drive.
        const DriveWork::Scope copying({drive + QStringLiteral("/backup")});
        eject();
        EXPECT_TRUE(forced.isEmpty());
        ASSERT_EQ(events.size(), 1);
        EXPECT_EQ(events.first(), QStringLiteral("alert Quendo is still copying files to “USB” | ")
                                      + DriveEjector::busyDetail());
        EXPECT_EQ(doneCount, 1);
    }
    events.clear();
    eject();
    EXPECT_EQ(events.last(), QStringLiteral("ejected USB"));
}

TEST_F(Ejecting, ASecondEjectWhileOneRunsDoesNothing)
{
    holdAnswer = true;
    eject();
    EXPECT_TRUE(ejector.isEjecting(drive));
    eject();
    EXPECT_EQ(forced.size(), 1);
    EXPECT_EQ(doneCount, 1); // the second one ended at once
    pending();
    EXPECT_EQ(doneCount, 2);
    EXPECT_FALSE(ejector.isEjecting(drive));
}

TEST_F(Ejecting, HeldByThisProgramIsTriedThreeMoreTimesHalfASecondApart)
{
    // Tries fall at 0, 0.5 and 1.0 seconds: nothing new at 0.4, the second refusal at 0.5, and the
    // default outcome ejects at 1.0.
    script = {inUse({}, true), inUse({}, true), EjectOutcome{}};
    eject();
    EXPECT_EQ(forced.size(), 1);
    clock.advance(0.4);
    EXPECT_EQ(forced.size(), 1);
    clock.advance(0.1);
    EXPECT_EQ(forced.size(), 2);
    clock.advance(0.5);
    EXPECT_EQ(forced.size(), 3);
    EXPECT_EQ(events.last(), QStringLiteral("ejected USB"));

    // Four refusals in all, then the question names this program's holding.
    events.clear();
    forced.clear();
    // The four tries fall at 0, 0.5, 1.0 and 1.5 seconds. Advancing by 2 also covers the moment
    // when a fifth would be due, so a count of 4 proves that the retries stop.
    script = {inUse({}, true), inUse({}, true), inUse({}, true), inUse({}, true)};
    eject();
    clock.advance(2);
    EXPECT_EQ(forced.size(), 4);
    ASSERT_EQ(answers.size(), 1);
    EXPECT_TRUE(events.last().startsWith(QStringLiteral("ask “USB” wasn't ejected | An app is using it.")));
}

TEST_F(Ejecting, TheInUseQuestionTriesAgainForcesOrCancels)
{
    // The forced list holds one flag per unmount: {false, true} is a plain first try followed by a
    // forced one, and cancel leaves just the first.
    const struct {
        EjectAnswer answer;
        QList<bool> forced;
        bool ejected;
    } cases[] = {
        {EjectAnswer::tryAgain, {false, false}, true},
        {EjectAnswer::forceEject, {false, true}, true},
        {EjectAnswer::cancel, {false}, false},
    };
    for (const auto &c : cases) {
        events.clear();
        forced.clear();
        answers.clear();
        doneCount = 0;
        // Another app's hold brings the question after one refusal, without the clock moving. The
        // second outcome serves the try that follows the answer; cancel leaves it unused.
        script = {inUse(QStringLiteral("vlc"), false), EjectOutcome{}};
        eject();
        ASSERT_EQ(answers.size(), 1);
        EXPECT_EQ(events.last(), QStringLiteral("ask “USB” wasn't ejected | ") + DriveEjector::inUseDetail(QStringLiteral("vlc")));
        EXPECT_TRUE(events.last().contains(QStringLiteral("“vlc” is using it.")));
        EXPECT_EQ(doneCount, 0);
        answers.first()(c.answer);
        // If this call counted, doneCount would reach 2 or forced would gain an entry.
        answers.first()(c.answer); // a second answer is ignored
        EXPECT_EQ(forced, c.forced);
        EXPECT_EQ(events.last() == QStringLiteral("ejected USB"), c.ejected);
        EXPECT_EQ(doneCount, 1);
        EXPECT_TRUE(ejector.drives().isEmpty());
    }
}

TEST_F(Ejecting, OtherFailuresAreShownWithTheSystemsReason)
{
    // This kind of failure gets neither a retry nor a question, and the eject ends with the alert.
    script = {EjectOutcome{EjectOutcome::Kind::failed, {}, false, QStringLiteral("Not authorized")}};
    eject();
    EXPECT_EQ(events.last(), QStringLiteral("alert “USB” wasn't ejected | Not authorized"));
    EXPECT_EQ(doneCount, 1);
    EXPECT_TRUE(ejector.drives().isEmpty());
}

}

TEST(DriveWork, APathReachedThroughALinkMakesTheDriveBehindItBusy)
{
    TempHome home;
    const QString drive = home.folder(QStringLiteral("media/USB"));
    home.file(QStringLiteral("media/USB/folder/a.txt"), "a");
    home.file(QStringLiteral("Desktop/note.txt"), "n");
    home.link(QStringLiteral("Desktop/usb"), drive);
    home.link(QStringLiteral("Desktop/report"), drive + QStringLiteral("/folder/a.txt"));
    // Busy must be judged by where a path really leads, since none of these paths contains the
    // drive's own path as text. The file gone.txt is never created, so a missing path is covered
    // too.
    const struct {
        const char *what;
        QStringList paths;
        bool busy;
    } cases[] = {
        {"a file in a folder reached through a link", {QStringLiteral("Desktop/usb/folder/a.txt"), QStringLiteral("Desktop/note.txt")}, true},
        {"a link to a file on the drive", {QStringLiteral("Desktop/note.txt"), QStringLiteral("Desktop/report")}, true},
        {"the drive's own folder", {QStringLiteral("Desktop/usb")}, true},
        {"files beside the drive", {QStringLiteral("Desktop/note.txt"), QStringLiteral("Desktop/gone.txt")}, false},
    };
    for (const auto &c : cases) {
        QStringList paths;
        for (const QString &path : c.paths)
            paths << home.path(path);
        // Each round's scope ends with the round, so no case inherits work from the one before.
        const DriveWork::Scope work(paths);
        EXPECT_EQ(DriveWork::isBusy(drive), c.busy) << c.what;
    }
    EXPECT_FALSE(DriveWork::isBusy(drive));
}
