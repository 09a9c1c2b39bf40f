#include "app/ContentState.h"
#include "app/window/BrowserParts.h"
#include "app/window/MainWindow.h"
#include "browser/model/DirectoryModel.h"
#include "browser/panes/PathField.h"
#include "browser/panes/views/PathBar.h"
#include "platform/Watcher.h"
#include "platform/WorkerPools.h"
#include "settings/AppSettings.h"
#include "support/Eventually.h"
#include "support/StalledPaths.h"
#include "support/TempHome.h"

#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QThreadPool>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <tuple>

namespace {

// How late the window may answer while mounts are dead. The goal is 100 ms, timed by
// bench_dead_mounts; a loaded test machine alone makes beats that late, so this catches
// a held main thread (a bounded wait, a look at a dead mount), not a busy machine.
constexpr int kAnswerMs = 1000;
// The probe's beat: the window answers each beat, late by at most kAnswerMs.
constexpr int kBeatMs = 10;

// After this long without an answer the window counts as frozen: the mounts are let go, so
// the test ends with its finding instead of hanging.
constexpr int kFrozenMs = 10000;

// Measures how late the main thread's event loop answers, beat after beat. A frozen loop
// is seen from a thread of its own, which then lets the mounts answer.
class AnswerProbe {
public:
    AnswerProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(kBeatMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.elapsed();
            m_latest = std::max(m_latest, now - m_last - kBeatMs);
            m_last = now;
            m_lastBeat = now;
        });
        m_clock.start();
        m_timer.start();
        m_watch = std::thread([this] {
            std::unique_lock guard(m_mutex);
            while (!m_changed.wait_for(guard, std::chrono::milliseconds(50), [this] { return m_done; })) {
                if (m_clock.elapsed() - m_lastBeat.load() > scaledWait(kFrozenMs)) {
                    m_frozen = true;
                    StalledPaths::release();
                    return;
                }
            }
        });
    }
    ~AnswerProbe()
    {
        {
            std::lock_guard guard(m_mutex);
            m_done = true;
        }
        m_changed.notify_all();
        m_watch.join();
    }
    // The longest the loop was late for a beat, in milliseconds.
    qint64 latest() const { return m_latest; }
    // Whether the loop stopped answering until the mounts were let go.
    bool frozen() const { return m_frozen; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_latest = 0;
    std::atomic<qint64> m_lastBeat{0};
    std::atomic_bool m_frozen{false};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_done = false;
    std::thread m_watch;
};

// A mount table that names the two dead folders mount points, as the system's would.
class FixtureMounts {
public:
    FixtureMounts(const QString &tablePath, const QStringList &points)
    {
        QByteArray text = "1 0 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n";
        int id = 30;
        for (const QString &point : points) {
            text += QByteArray::number(id) + " 1 0:" + QByteArray::number(id) + " / " + point.toUtf8()
                + " rw,nosuid,nodev,relatime shared:2 - fuse.stall stall rw\n";
            ++id;
        }
        QFile table(tablePath);
        EXPECT_TRUE(table.open(QIODevice::WriteOnly));
        table.write(text);
        table.close();
        WorkerPools::useMountTable(tablePath);
    }
    ~FixtureMounts() { WorkerPools::useMountTable({}); }
};

class DeadMountsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerBrowserParts();
        // The budget of a two-core machine.
        m_globalThreads = QThreadPool::globalInstance()->maxThreadCount();
        QThreadPool::globalInstance()->setMaxThreadCount(2);
        mounts = home.folder(QStringLiteral("Mounts"));
        dead = {home.folder(QStringLiteral("Mounts/h1")), home.folder(QStringLiteral("Mounts/h2"))};
        home.file(QStringLiteral("Mounts/h1/blocking.txt"), "held");
        home.file(QStringLiteral("Mounts/h1/pic.png"), "held");
        home.folder(QStringLiteral("Mounts/h1/slow"));
        home.file(QStringLiteral("Mounts/h2/notes.txt"), "held");
        home.folder(QStringLiteral("Mounts/Other"));
        home.file(QStringLiteral("Mounts/Other/here.txt"), "answers");
        documents = home.folder(QStringLiteral("Documents"));
        for (int i = 0; i < 40; ++i)
            home.file(QStringLiteral("Documents/note %1.txt").arg(i), "answers");
        home.folder(QStringLiteral("Documents/Projects"));
        home.file(QStringLiteral("Documents/Projects/plan.txt"), "answers");
        table = std::make_unique<FixtureMounts>(home.path(QStringLiteral(".mountinfo")), dead);
    }
    void TearDown() override
    {
        StalledPaths::release();
        first.reset();
        second.reset();
        EXPECT_TRUE(WorkerPools::drainAll(20000)) << "work still stuck after the mounts answered";
        table.reset();
        QThreadPool::globalInstance()->setMaxThreadCount(m_globalThreads);
    }
    std::unique_ptr<MainWindow> open(const QString &folder)
    {
        auto window = std::make_unique<MainWindow>(AppSettings::shared(), folder);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->resize(1280, 800);
        window->show();
        return window;
    }
    // The visible button of the window with the text `text`.
    static QAbstractButton *shown(QWidget &window, const QString &text)
    {
        for (QAbstractButton *button : window.findChildren<QAbstractButton *>())
            if (button->text() == text && button->isVisible())
                return button;
        return nullptr;
    }
    static bool lists(DirectoryModel *pane, const QString &folder)
    {
        return pane->currentFolder() == folder && pane->state().isLoaded() && !pane->items().isEmpty();
    }

    TempHome home;
    QString mounts;
    QStringList dead;
    QString documents;
    std::unique_ptr<FixtureMounts> table;
    std::unique_ptr<MainWindow> first;
    std::unique_ptr<MainWindow> second;

private:
    int m_globalThreads = 0;
};

}

// Two dead mounts in a folder being visited, on the thread budget of two cores: the pane
// that entered one says it waits (with Stop), the path field says a typed path's drive
// isn't answering, and every other pane and window lists and answers, never held; the
// main thread never touches a dead mount.
TEST_F(DeadMountsTest, EveryOtherPaneAndWindowAnswersWhileTwoMountsAreDead)
{
    first = open(mounts);
    second = open(documents);
    DirectoryModel *visiting = first->state().active();
    DirectoryModel *elsewhere = second->state().active();
    ASSERT_EVENTUALLY(lists(visiting, mounts));
    ASSERT_EVENTUALLY(lists(elsewhere, documents));

    const StalledPaths::Hold held(dead);
    const AnswerProbe probe;
    // A frozen window fails the step it froze in, once the probe let the mounts go.
#define ASSERT_ANSWERING(condition) \
    ASSERT_EVENTUALLY((condition) || probe.frozen()); \
    ASSERT_FALSE(probe.frozen()) << "the window froze until the mounts were let go"; \
    ASSERT_TRUE(condition)
    // Looked at again with its dead mount points in it, then into one of them.
    visiting->reload(false);
    visiting->navigate(dead.at(0));
    ASSERT_ANSWERING(visiting->state().kind == LoadState::Kind::waiting);
    EXPECT_EQ(visiting->state().message, dead.at(0));
    ASSERT_ANSWERING(StalledPaths::waiting() > 0);

    // The other window goes on: into a folder, back, and into the other mounts' folder.
    elsewhere->navigate(home.path(QStringLiteral("Documents/Projects")));
    ASSERT_ANSWERING(lists(elsewhere, home.path(QStringLiteral("Documents/Projects"))));
    elsewhere->goBack();
    ASSERT_ANSWERING(lists(elsewhere, documents));
    elsewhere->navigate(home.path(QStringLiteral("Mounts/Other")));
    ASSERT_ANSWERING(lists(elsewhere, home.path(QStringLiteral("Mounts/Other"))));

    // A path typed to the other dead mount: Return says its drive isn't answering.
    auto *bar = second->findChild<PathBar *>();
    ASSERT_NE(bar, nullptr);
    elsewhere->history().setEditingPath(true);
    bar->field()->setText(dead.at(1) + QStringLiteral("/"));
    bar->field()->go();
    ASSERT_ANSWERING(bar->field()->failure() && !bar->field()->failure()->notAnswering.isEmpty());
    EXPECT_EQ(bar->field()->failure()->notAnswering, dead.at(1));
    // Opened all the same: that pane waits too, with its own Stop.
    QAbstractButton *openAnyway = shown(*second, QStringLiteral("Open and Wait"));
    ASSERT_NE(openAnyway, nullptr) << "the path field offers no way on";
    openAnyway->click();
    ASSERT_ANSWERING(elsewhere->currentFolder() == dead.at(1) && elsewhere->state().kind == LoadState::Kind::waiting);
    EXPECT_EQ(elsewhere->state().message, dead.at(1));

    // Each waiting pane's Stop takes it back where it came from.
    for (const auto &[window, pane, cameFrom] : {std::tuple{first.get(), visiting, mounts},
                                                 std::tuple{second.get(), elsewhere, home.path(QStringLiteral("Mounts/Other"))}}) {
        QAbstractButton *stop = shown(*window, QStringLiteral("Stop"));
        ASSERT_NE(stop, nullptr) << "a waiting pane shows no Stop";
        stop->click();
        ASSERT_ANSWERING(lists(pane, cameFrom));
    }
    // A path on a drive known not to answer is gone to and waited on, never looked at here.
    elsewhere->goTo(dead.at(0) + QStringLiteral("/slow"));
    ASSERT_ANSWERING(elsewhere->state().kind == LoadState::Kind::waiting);
    EXPECT_EQ(elsewhere->state().message, dead.at(0));
    shown(*second, QStringLiteral("Stop"))->click();
    ASSERT_ANSWERING(lists(elsewhere, home.path(QStringLiteral("Mounts/Other"))));

#undef ASSERT_ANSWERING
    EXPECT_LE(probe.latest(), scaledWait(kAnswerMs)) << "the window did not answer for " << probe.latest() << " ms";
    EXPECT_TRUE(StalledPaths::mainThreadCalls().isEmpty())
        << "the main thread touched a dead mount: " << StalledPaths::mainThreadCalls().join(u", ").toStdString();
}

// A pane waiting on a dead mount lists the folder as soon as the mount answers.
TEST_F(DeadMountsTest, AWaitingPaneListsTheFolderOnceItsMountAnswers)
{
    first = open(mounts);
    DirectoryModel *pane = first->state().active();
    ASSERT_EVENTUALLY(lists(pane, mounts));
    StalledPaths::hold(dead.at(0));
    pane->navigate(dead.at(0));
    ASSERT_EVENTUALLY(pane->state().kind == LoadState::Kind::waiting);
    auto *title = first->findChild<QLabel *>(QStringLiteral("title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Waiting for %1…").arg(dead.at(0)));
    StalledPaths::release();
    ASSERT_EVENTUALLY(lists(pane, dead.at(0)));
    EXPECT_TRUE(StalledPaths::mainThreadCalls().isEmpty()) << StalledPaths::mainThreadCalls().join(u", ").toStdString();
}

// A path on a drive not yet known not to answer is looked at on a worker: when the look does
// not come back the pane goes there and says it waits, and the main thread never touches it.
TEST_F(DeadMountsTest, GoingToAPathOnADriveThatJustDiedWaitsThereWithoutLookingHere)
{
    first = open(mounts);
    DirectoryModel *pane = first->state().active();
    ASSERT_EVENTUALLY(lists(pane, mounts));
    const StalledPaths::Hold held(dead);
    const QString slow = dead.at(0) + QStringLiteral("/slow");
    pane->goTo(slow);
    ASSERT_EVENTUALLY_WITH_TIMEOUT(pane->currentFolder() == slow && pane->state().kind == LoadState::Kind::waiting, 15000);
    EXPECT_EQ(pane->state().message, dead.at(0));
    pane->showInEnclosingFolder(dead.at(1) + QStringLiteral("/notes.txt"));
    ASSERT_EVENTUALLY_WITH_TIMEOUT(pane->currentFolder() == dead.at(1) && pane->state().kind == LoadState::Kind::waiting,
                                   15000);
    EXPECT_EQ(pane->state().message, dead.at(1));
    EXPECT_TRUE(StalledPaths::mainThreadCalls().isEmpty())
        << "the main thread touched a dead mount: " << StalledPaths::mainThreadCalls().join(u", ").toStdString();
}

// A subfolder whose drive died after the folder was listed: the pane watches it (a change
// inside it is measured again) without the main thread looking the folder up, and the watch
// holds once the drive answers again.
TEST_F(DeadMountsTest, ASubfolderWhoseDriveDiedAfterTheListingIsWatchedOnAWorker)
{
    ASSERT_TRUE(QDir(dead.at(1)).removeRecursively());
    first = open(mounts);
    DirectoryModel *pane = first->state().active();
    ASSERT_EVENTUALLY(lists(pane, mounts));
    ASSERT_EQ(pane->findItem(dead.at(1)), nullptr);

    // The drive mounted on the new subfolder is listed, then dies before the listing is shown.
    ASSERT_TRUE(QDir().mkpath(dead.at(1)));
    pane->reload(true);
    ASSERT_TRUE(WorkerPools::drainAll(20000));
    {
        const StalledPaths::Hold held({dead.at(1)});
        ASSERT_EVENTUALLY(pane->findItem(dead.at(1)) != nullptr);
        EXPECT_TRUE(StalledPaths::mainThreadCalls().isEmpty())
            << "the main thread touched a dead mount: " << StalledPaths::mainThreadCalls().join(u", ").toStdString();
        ASSERT_EVENTUALLY(StalledPaths::waiting() > 0);
    }
    ASSERT_EVENTUALLY(Watcher::shared().waitingCount() == 0);
    const quint64 listed = pane->listingGeneration();
    home.file(QStringLiteral("Mounts/h2/new.txt"), "written");
    ASSERT_EVENTUALLY(pane->listingGeneration() > listed) << "a change inside the subfolder went unseen";
}
