/*
 * Drives ShelfModel through its public calls with real files in a temporary home: opening and
 * closing, holding files, dropping them on folders, undoing, and dragging them out. Disk work runs
 * in the background, so a test starts it and waits for holdsUnderway or runningDrops to reach zero
 * before looking at the result. Time for landings and for the mark on a folder comes from a manual
 * clock that moves only when a test advances it. Sounds and touch feedback go to counters, and
 * successes and failures are read from lastDrop and note.
 */
#include "support/Eventually.h"
#include "support/TempHome.h"

#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "settings/AppSettings.h"
#include "shelf/HeldFiles.h"
#include "shelf/ShelfModel.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

using Opening = ShelfModel::Opening;

// Sets or clears the immutable flag: even root can neither rename nor remove such a file.
bool setImmutable(const QString &path, bool on)
{
    // Opening for reading is enough, as the flags are changed through ioctl. That change needs a
    // privilege and a file system that supports the flag; otherwise the result is false and the
    // caller skips its test.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        // Starts from the flags just read, so the file's other flags stay as they are.
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

// A small file system of its own for the test (root only), gone with the test.
class SmallTmpfs {
public:
    // The folder must exist before something can be mounted on it. A failed mount only leaves
    // mounted() false, and the test decides what to do.
    SmallTmpfs(const QString &path, const char *size) : m_path(path)
    {
        QDir().mkpath(path);
        const QByteArray options = QByteArray("size=") + size;
        m_mounted = ::mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", 0, options.constData()) == 0;
    }
    // A lazy unmount, which works even if a file there is still open. As a local of the test body
    // it runs before the fixture removes the temporary home around it.
    ~SmallTmpfs()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }

private:
    QString m_path;
    bool m_mounted = false;
};

class ShelfModelTest : public ::testing::Test {
protected:
    // The model already exists here, but no test step has run, so all timing in the tests uses the
    // manual clock.
    void SetUp() override
    {
        Clock::setShared(&clock);
        model.setSound([this](SoundEffects::Effect) { ++sounds; });
        model.setFeel([this](ShelfModel::Feel feel) { feels.append(feel); });
    }
    // The shared pointer must be cleared before the clock, a member of this fixture, is destroyed.
    void TearDown() override { Clock::setShared(nullptr); }

    // Makes the folder on disk and gives it a fresh id, so two calls never stand for the same
    // favourite.
    SavedFolders::Favorite pinned(const QString &relative)
    {
        return {QUuid::createUuid(), home.folder(relative)};
    }
    // The drop runs in the background, so its result may be read only once no drop is running. A
    // failed wait ends this helper but not the test that called it.
    void dropAndWait(const QStringList &paths, const SavedFolders::Favorite &folder, bool copy = false)
    {
        const int before = model.changes();
        const std::optional<QString> note = model.note();
        model.drop(paths, folder, copy);
        ASSERT_EVENTUALLY(model.runningDrops() == 0);
        Q_UNUSED(before)
        Q_UNUSED(note)
    }
    // An undo counts as a running drop too, so the same wait serves it. With nothing to undo the
    // wait ends at once.
    void undoAndWait()
    {
        model.undoLastDrop();
        ASSERT_EVENTUALLY(model.runningDrops() == 0);
    }

    // The order matters: the store needs the home's path, the settings and held files need the
    // store, and the model needs both of these. Destruction goes backwards, so the model goes
    // first.
    TempHome home;
    ManualClock clock;
    Defaults defaults{home.path(QStringLiteral("store.json"))};
    AppSettings settings{defaults};
    HeldFiles held{defaults};
    ShelfModel model{settings, &held};
    int sounds = 0;
    QList<ShelfModel::Feel> feels;
};

TEST_F(ShelfModelTest, OpeningKeepsTheFirstReasonFollowsTheSwitchAndClearsTheNote)
{
    // Holding a missing file is a simple way to get a note and the mark that something was
    // dropped.
    model.hold({home.path(QStringLiteral("missing.txt"))});
    ASSERT_EVENTUALLY(model.holdsUnderway() == 0);
    ASSERT_TRUE(model.note());
    ASSERT_TRUE(model.droppedSinceShown());

    model.show(Opening::hover);
    EXPECT_TRUE(model.isShown());
    EXPECT_EQ(model.shownBy(), Opening::hover);
    EXPECT_FALSE(model.note());
    EXPECT_FALSE(model.droppedSinceShown());
    // The shelf is open already, so the second reason is ignored and hover stands.
    model.show(Opening::shortcut);
    EXPECT_EQ(model.shownBy(), Opening::hover);

    model.hold({home.path(QStringLiteral("missing.txt"))});
    ASSERT_EVENTUALLY(model.holdsUnderway() == 0);
    // Set so that hiding has a target to clear.
    model.setTargeted(QUuid::createUuid());
    model.hide();
    EXPECT_FALSE(model.isShown());
    EXPECT_FALSE(model.shownBy());
    EXPECT_FALSE(model.targeted());
    EXPECT_TRUE(model.note()); // hiding keeps the note

    settings.setShelfEnabled(false);
    model.show(Opening::shortcut);
    EXPECT_FALSE(model.isShown());
    // The second argument opens the shelf even though it is switched off in the settings.
    model.show(Opening::shortcut, true);
    EXPECT_TRUE(model.isShown());
}

TEST_F(ShelfModelTest, ADragOpeningThatTookADropClosesLikeAHoverOpening)
{
    model.show(Opening::drag);
    // Only the reason changes, from drag to hover; the shelf is not opened a second time.
    model.keepOpenAsHover();
    EXPECT_EQ(model.shownBy(), Opening::hover);
}

TEST_F(ShelfModelTest, FilesDroppedAtAPointFlyInAndLandOneAfterAnother)
{
    // Five files against a limit of three flights, so both the flying and the directly counted
    // ones occur.
    QStringList files;
    for (int i = 0; i < 5; ++i)
        files << home.file(QStringLiteral("f%1.txt").arg(i), "x");
    model.hold(files, QSizeF(40, -20));
    ASSERT_EVENTUALLY(model.holdsUnderway() == 0);

    ASSERT_EQ(model.flights().size(), 3);
    // Each further file starts 9 to the right and 6 higher in value, and 0.09 s later: 40 + 9 = 49
    // and -20 - 6 = -26.
    const QList<QSizeF> offsets{{40, -20}, {49, -26}, {58, -32}};
    const QList<double> delays{0, 0.09, 0.18};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(model.flights().at(i).offset, offsets.at(i));
        EXPECT_DOUBLE_EQ(model.flights().at(i).delay, delays.at(i));
        EXPECT_EQ(model.flights().at(i).held, held.items().at(i).id);
    }
    // One sound and one touch for the whole drop, not for each file.
    EXPECT_EQ(sounds, 1);
    EXPECT_EQ(feels, QList<ShelfModel::Feel>{ShelfModel::Feel::levelChange});
    // Files beyond the third are counted at once; the flying ones once they land.
    EXPECT_EQ(model.visibleHeldCount(), 2);
    EXPECT_EQ(model.inFlight().size(), 3);

    // A flight lands 0.58 s after its own delay: 0.58, 0.09 + 0.58 = 0.67 and 0.18 + 0.58 = 0.76.
    // The row at 0.57 shows that nothing lands early. Each landing adds one bounce and one visible
    // file to the two counted from the start.
    const struct {
        double at;
        int bounces;
        int visible;
    } landings[] = {{0.57, 0, 2}, {0.58, 1, 3}, {0.67, 2, 4}, {0.76, 3, 5}};
    double now = 0;
    for (const auto &landing : landings) {
        // The clock takes a step, not a time, so the last time is subtracted.
        clock.advance(landing.at - now);
        now = landing.at;
        EXPECT_EQ(model.holdBounces(), landing.bounces) << landing.at;
        EXPECT_EQ(model.visibleHeldCount(), landing.visible) << landing.at;
    }
    EXPECT_TRUE(model.flights().isEmpty());
}

TEST_F(ShelfModelTest, FilesDroppedWithoutAPointBounceOnceAndFilesHeldAlreadyDoNothing)
{
    const QStringList files{home.file(QStringLiteral("a.txt"), "a"), home.file(QStringLiteral("b.txt"), "b")};
    model.hold(files);
    ASSERT_EVENTUALLY(model.holdsUnderway() == 0);
    // Two files arrive but Holding bounces once, as without a point there are no separate
    // landings.
    EXPECT_EQ(model.holdBounces(), 1);
    EXPECT_TRUE(model.flights().isEmpty());
    EXPECT_EQ(sounds, 1);

    // Leaves a note behind, so that the next hold can be seen to clear it.
    model.hold({home.path(QStringLiteral("gone.txt"))});
    ASSERT_EVENTUALLY(model.holdsUnderway() == 0);
    ASSERT_TRUE(model.note());
    // A point is given, but both files are held already, so there is nothing to fly, bounce or
    // sound.
    model.hold(files, QSizeF(10, 10));
    ASSERT_EVENTUALLY(model.holdsUnderway() == 0);
    EXPECT_EQ(model.holdBounces(), 1);
    EXPECT_EQ(sounds, 1);
    EXPECT_FALSE(model.note());
    EXPECT_TRUE(model.flights().isEmpty());
}

TEST_F(ShelfModelTest, ADropMovesWithinAFileSystemAndCopiesWithCtrlOrAcrossOne)
{
    struct Case {
        const char *name;
        bool copy;
        bool sameFileSystem;
        bool moved;
    };
    const Case cases[] = {
        {"same file system", false, true, true},
        {"Ctrl held", true, true, false},
        {"another file system", false, false, false},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromUtf8(c.name);
        // The case's name is the folder, so the report.pdf of one row never meets that of another.
        const QString source = home.file(name + QStringLiteral("/from/report.pdf"), "r");
        const SavedFolders::Favorite folder = pinned(name + QStringLiteral("/Dest"));
        // Replaces the question to the disk, so the last row needs no second file system.
        model.setSameFileSystem([&c](const QStringList &, const QString &) { return c.sameFileSystem; });
        dropAndWait({source}, folder, c.copy);
        EXPECT_TRUE(QFileInfo::exists(folder.path + QStringLiteral("/report.pdf"))) << c.name;
        // The file is at its new place in every row; only after a move is it missing from the old
        // one.
        EXPECT_EQ(QFileInfo::exists(source), !c.moved) << c.name;
        ASSERT_TRUE(model.lastDrop()) << c.name;
        EXPECT_EQ(model.lastDrop()->text, (c.moved ? QStringLiteral("Moved “report.pdf” to Dest")
                                                   : QStringLiteral("Copied “report.pdf” to Dest")))
            << c.name;
        EXPECT_EQ(model.justDropped(), folder.id);
        EXPECT_FALSE(model.note());
    }
    EXPECT_EQ(model.drops(), 3);
    // One change for each drop, whether it moved or copied.
    EXPECT_EQ(model.changes(), 3);
    EXPECT_EQ(sounds, 3);
}

TEST_F(ShelfModelTest, ADropAcrossARealFileSystemCopiesAndNamesWhatDidNotFit)
{
    SmallTmpfs drive(home.path(QStringLiteral("drive")), "64k");
    if (!drive.mounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    const QString small1 = home.file(QStringLiteral("Docs/one.txt"), "1");
    // 512 KiB cannot fit on a 64 KiB drive. It stands between the two small files to show that a
    // failure does not stop the items after it.
    const QString big = home.file(QStringLiteral("Docs/big.bin"), QByteArray(512 * 1024, 'b'));
    const QString small2 = home.file(QStringLiteral("Docs/two.txt"), "2");
    // The target is the mount point itself, so the notice calls it by its folder name, drive.
    const SavedFolders::Favorite folder{QUuid::createUuid(), home.path(QStringLiteral("drive"))};

    dropAndWait({small1, big, small2}, folder);

    // Another file system: copied though no Ctrl was held; the sources stay.
    EXPECT_TRUE(QFileInfo::exists(small1));
    EXPECT_TRUE(QFileInfo::exists(home.path(QStringLiteral("drive/one.txt"))));
    EXPECT_TRUE(QFileInfo::exists(home.path(QStringLiteral("drive/two.txt"))));
    // Nothing half written may stay behind under the file's name.
    EXPECT_FALSE(QFileInfo::exists(home.path(QStringLiteral("drive/big.bin"))));
    ASSERT_TRUE(model.lastDrop());
    // Counts only what arrived. The notice for the two and the note for the third exist side by
    // side.
    EXPECT_EQ(model.lastDrop()->text, QStringLiteral("Copied 2 items to drive"));
    ASSERT_TRUE(model.note());
    EXPECT_TRUE(model.note()->startsWith(QStringLiteral("Couldn't copy: big.bin"))) << model.note()->toStdString();
}

TEST_F(ShelfModelTest, AMoveWhereOneItemFailsAnnouncesTheRestAndNamesTheFailure)
{
    const QString a = home.file(QStringLiteral("from/a.txt"), "a");
    const QString stuck = home.file(QStringLiteral("from/stuck.txt"), "s");
    const QString c = home.file(QStringLiteral("from/c.txt"), "c");
    // The flag makes a move of this one file fail even for root, for whom plain permissions would
    // not be an obstacle.
    if (!setImmutable(stuck, true))
        GTEST_SKIP() << "the file system keeps no immutable flag";
    const SavedFolders::Favorite folder = pinned(QStringLiteral("Dest"));
    dropAndWait({a, stuck, c}, folder);
    // Cleared before the first assertion, because a failed ASSERT returns from the test and would
    // leave a file the temporary home cannot delete.
    setImmutable(stuck, false);

    ASSERT_TRUE(model.lastDrop());
    EXPECT_EQ(model.lastDrop()->text, QStringLiteral("Moved 2 items to Dest"));
    ASSERT_TRUE(model.note());
    EXPECT_TRUE(model.note()->startsWith(QStringLiteral("Couldn't move: stuck.txt"))) << model.note()->toStdString();
    EXPECT_TRUE(QFileInfo::exists(stuck));
}

TEST_F(ShelfModelTest, ALargeDropMovesEveryItemOnceAndKeepsBothForTheSameNameFromTwoFolders)
{
    const SavedFolders::Favorite folder = pinned(QStringLiteral("Dest"));
    QStringList files;
    // The files alternate between two source folders but have different names, so none of these
    // 300 needs a new one.
    for (int i = 0; i < 300; ++i)
        files << home.file(QStringLiteral("many/%1/f%2.txt").arg(i % 2 ? "odd" : "even").arg(i), "x");
    // The same name twice, far apart in the drop.
    files.prepend(home.file(QStringLiteral("one/same.txt"), "1"));
    files.append(home.file(QStringLiteral("two/same.txt"), "2"));
    dropAndWait(files, folder);
    ASSERT_TRUE(model.lastDrop());
    EXPECT_EQ(model.lastDrop()->text, QStringLiteral("Moved 302 items to Dest"));
    // One move is recorded for each item, 300 and the two named same.txt, which is what undo works
    // from.
    EXPECT_EQ(model.lastDrop()->record.moves.size(), 302);
    EXPECT_FALSE(model.note());
    EXPECT_EQ(QDir(folder.path).entryList(QDir::Files).size(), 302);
    EXPECT_TRUE(QFileInfo::exists(folder.path + QStringLiteral("/same 2.txt")));
    // The file that landed as "same 2.txt" has to come back as two/same.txt, so undo goes by the
    // recorded source and not by the name in the folder.
    undoAndWait();
    for (const QString &file : files)
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
}

TEST_F(ShelfModelTest, ATakenNameKeepsBothAndTheNoticeSaysTheNewName)
{
    const SavedFolders::Favorite folder = pinned(QStringLiteral("Dest"));
    // Takes the name before the drop, so the arriving file has to become "notes 2.txt".
    home.file(QStringLiteral("Dest/notes.txt"), "old");
    const QString source = home.file(QStringLiteral("from/notes.txt"), "new");
    dropAndWait({source}, folder);
    ASSERT_TRUE(model.lastDrop());
    EXPECT_EQ(model.lastDrop()->text, QStringLiteral("Moved “notes.txt” to Dest as “notes 2.txt”"));
    // The file that was there first keeps its name and its text; only the newcomer is renamed.
    QFile kept(home.path(QStringLiteral("Dest/notes.txt")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArrayLiteral("old"));
}

TEST_F(ShelfModelTest, AFileAlreadyInTheFolderIsLeftAloneUnlessCtrlCopiesIt)
{
    const SavedFolders::Favorite folder = pinned(QStringLiteral("Dest"));
    const QString inside = home.file(QStringLiteral("Dest/plan.txt"), "p");
    // Moving a file to where it is already does nothing at all: no notice, no note, no sound and
    // no change.
    dropAndWait({inside}, folder);
    EXPECT_FALSE(model.lastDrop());
    EXPECT_FALSE(model.note());
    EXPECT_EQ(sounds, 0);
    EXPECT_EQ(model.changes(), 0);

    // With copy set, the same drop makes a second file beside the first, with "copy" in its name.
    dropAndWait({inside}, folder, true);
    ASSERT_TRUE(model.lastDrop());
    EXPECT_TRUE(model.lastDrop()->text.startsWith(QStringLiteral("Copied “plan.txt” to Dest as “plan copy")))
        << model.lastDrop()->text.toStdString();
}

TEST_F(ShelfModelTest, ADropOfOnlyMissingFilesSaysSoAndRecordsNothing)
{
    const SavedFolders::Favorite folder = pinned(QStringLiteral("Dest"));
    dropAndWait({home.path(QStringLiteral("gone.txt"))}, folder);
    // Nothing landed, so there is nothing to undo; the failure is told only through the note.
    EXPECT_FALSE(model.lastDrop());
    ASSERT_TRUE(model.note());
    EXPECT_TRUE(model.note()->contains(QStringLiteral("gone.txt")));
}

TEST_F(ShelfModelTest, UndoPutsItemsBackAndNamesThoseThatCannotGo)
{
    const SavedFolders::Favorite folder = pinned(QStringLiteral("Dest"));
    const QString a = home.file(QStringLiteral("from/a.txt"), "a");
    const QString b = home.file(QStringLiteral("from/b.txt"), "b");
    dropAndWait({a, b}, folder);
    ASSERT_TRUE(model.lastDrop());
    undoAndWait();
    EXPECT_TRUE(QFileInfo::exists(a));
    EXPECT_TRUE(QFileInfo::exists(b));
    EXPECT_FALSE(model.lastDrop());
    EXPECT_FALSE(model.note());
    // The drop and its undo each count as a change.
    EXPECT_EQ(model.changes(), 2);

    dropAndWait({a, b}, folder);
    // Something new took a's old place: it cannot go back there.
    home.file(QStringLiteral("from/a.txt"), "newer");
    undoAndWait();
    ASSERT_TRUE(model.note());
    // Undo goes item by item: a.txt is blocked by the newer file and named here, while b.txt still
    // goes back.
    EXPECT_EQ(*model.note(), QStringLiteral("Couldn't put back: a.txt"));
    EXPECT_TRUE(QFileInfo::exists(b));
    const int changes = model.changes();
    // The record is used up even though a.txt could not return, so a second undo neither tries
    // again nor counts as a change.
    undoAndWait(); // nothing left to undo
    EXPECT_EQ(model.changes(), changes);
}

TEST_F(ShelfModelTest, TheFolderThatTookADropSaysSoUntilAMomentAfterTheLatestDrop)
{
    const SavedFolders::Favorite first = pinned(QStringLiteral("First"));
    const SavedFolders::Favorite second = pinned(QStringLiteral("Second"));
    dropAndWait({home.file(QStringLiteral("a.txt"), "a")}, first);
    EXPECT_EQ(model.justDropped(), first.id);
    // Leaves the first folder's mark part of the way through its time when the second drop comes.
    clock.advance(1.0);
    dropAndWait({home.file(QStringLiteral("b.txt"), "b")}, second);
    EXPECT_EQ(model.justDropped(), second.id);
    clock.advance(1.0); // 2 s after the first drop, 1 s after the second
    // The first mark would have ended by now. Its end must not take away the mark of the second
    // folder.
    EXPECT_EQ(model.justDropped(), second.id);
    // Now 1.61 s after the second drop, which is past the time a mark lasts.
    clock.advance(0.61);
    EXPECT_FALSE(model.justDropped());
}

TEST_F(ShelfModelTest, TheNoticeNamesOneFileOrCountsSeveral)
{
    using K = TransferKind;
    struct Case {
        K kind;
        QStringList landed, sources;
        const char *text;
    };
    // The wording comes from comparing names alone, and these paths need not exist. The same file
    // name in both lists gives the plain sentence, a different one adds "as" with the new name,
    // and more than one item gives a count.
    const Case cases[] = {
        {K::move, {"/d/a.txt"}, {"/s/a.txt"}, "Moved “a.txt” to Box"},
        {K::copy, {"/d/a.txt"}, {"/s/a.txt"}, "Copied “a.txt” to Box"},
        {K::move, {"/d/a 2.txt"}, {"/s/a.txt"}, "Moved “a.txt” to Box as “a 2.txt”"},
        {K::copy, {"/d/a 2.txt"}, {"/s/a.txt"}, "Copied “a.txt” to Box as “a 2.txt”"},
        {K::move, {"/d/a", "/d/b"}, {"/s/a", "/s/b"}, "Moved 2 items to Box"},
        {K::copy, {"/d/a", "/d/b", "/d/c"}, {"/s/a", "/s/b", "/s/c"}, "Copied 3 items to Box"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ShelfModel::dropNotice(c.kind, c.landed, c.sources, QStringLiteral("Box")), QString::fromUtf8(c.text));
}

TEST_F(ShelfModelTest, HeldFilesTakenByAnotherProgramLeaveHolding)
{
    const QString a = home.file(QStringLiteral("a.txt"), "a");
    model.hold({a});
    ASSERT_EVENTUALLY(model.holdsUnderway() == 0);
    model.setDraggingOut(true);
    // False means that the other program did not take the file, so it stays held, though the drag
    // is over.
    model.dragOutEnded({a}, false);
    EXPECT_FALSE(model.draggingOut());
    EXPECT_EQ(held.paths(), QStringList{a});
    model.dragOutEnded({a}, true);
    EXPECT_TRUE(held.items().isEmpty());
    // Letting go removes the file from Holding, not from the disk.
    EXPECT_TRUE(QFileInfo::exists(a));
}

// The disk is asked off the main thread, on add and on letting go alike: a drop on Holding
// returns while the disk has not answered, and a drag out lets go of the files by what
// was learnt then, even once the files and their links are gone.
TEST_F(ShelfModelTest, HoldingAndLettingGoNeverAskTheDiskOnTheMainThread)
{
    const QString report = home.file(QStringLiteral("Docs/report.pdf"), "r");
    const QString link = home.link(QStringLiteral("link.pdf"), report);
    // Both flags are shared with the examiner by value, because it runs on another thread and may
    // outlast a test that ends early.
    auto release = std::make_shared<std::atomic_bool>(false);
    auto examinedElsewhere = std::make_shared<std::atomic_bool>(false);
    const QThread *mainThread = QThread::currentThread();
    held.setExaminer([release, examinedElsewhere, mainThread](const QStringList &paths) {
        // Notes which thread is asking before it stalls. The result is read only after the hold
        // has finished.
        examinedElsewhere->store(QThread::currentThread() != mainThread);
        while (!release->load())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Once released, the real examination runs, so the steps after it work with true answers.
        return HeldFiles::examine(paths);
    });
    model.hold({link}); // returns at once: the stalled disk is still out after a turn
    bool turned = false;
    // The timer can fire only if the main thread is free, which shows that hold returned while the
    // disk was still silent.
    QTimer::singleShot(10, [&turned] { turned = true; });
    ASSERT_EVENTUALLY(turned);
    EXPECT_EQ(model.holdsUnderway(), 1);
    EXPECT_TRUE(held.items().isEmpty());
    release->store(true);
    ASSERT_EVENTUALLY(model.holdsUnderway() == 0);
    EXPECT_TRUE(examinedElsewhere->load());
    // The file is held by the path that was dropped, the link, and not by the file it leads to.
    EXPECT_EQ(held.paths(), QStringList{link});
    EXPECT_EQ(model.holdBounces(), 1);

    // Gone from the disk: a drag out of the file it resolved to, or of the link, still lets go.
    struct LetGo {
        const char *what;
        QString dragged;
    };
    // Both names were learnt when the link was added: the path held and the file behind it. Either
    // must be enough to let go.
    const LetGo cases[] = {{"by its resolved path", report}, {"by the path held", link}};
    for (const LetGo &c : cases) {
        SCOPED_TRACE(c.what);
        // Each round starts afresh. The first still finds the link and the file on disk, the
        // second finds them gone, so the results of the removals are ignored.
        held.clear();
        QFile::remove(link);
        QFile::remove(report);
        home.file(QStringLiteral("Docs/report.pdf"), "r");
        home.link(QStringLiteral("link.pdf"), report);
        held.add({link});
        ASSERT_EQ(held.paths(), QStringList{link});
        // With both gone, the dragged path can no longer be resolved, so a match can only come
        // from what was learnt on add.
        ASSERT_TRUE(QFile::remove(link));
        ASSERT_TRUE(QFile::remove(report));
        model.dragOutEnded({c.dragged}, true);
        EXPECT_TRUE(held.items().isEmpty());
    }
}

TEST_F(ShelfModelTest, TargetingANewFolderOrHoldingIsFelt)
{
    const QUuid folder = QUuid::createUuid();
    // Of the five calls only two are felt: the first on the folder and the first on Holding.
    // Repeating a target or clearing it gives nothing.
    model.setTargeted(folder);
    model.setTargeted(folder);
    model.setTargeted(std::nullopt);
    model.setHoldTargeted(true);
    model.setHoldTargeted(true);
    EXPECT_EQ(feels, (QList<ShelfModel::Feel>{ShelfModel::Feel::alignment, ShelfModel::Feel::alignment}));
}

}
