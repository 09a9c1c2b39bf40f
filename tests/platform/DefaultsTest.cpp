/*
 * Takes a JSON-backed settings store through its life: typed values, delayed writes, damaged or
 * unreadable files, failing disks and two stores on one file. Tests commonly let one store go out
 * of scope and open another on the same path, or parse the file's bytes, so that the checks see
 * what reached the disk. A change is written by flush(), by the store's end, or in the background
 * once the hand-driven clock passes the write delay. Failures come from folder permissions, a tiny
 * tmpfs or a fault injected into AtomicFile, and after them the old file must be intact and the
 * change still pending or kept elsewhere.
 */
#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "support/Eventually.h"
#include "support/PrivateMounts.h"
#include "support/TempHome.h"
#include "support/WithoutPermissionBypass.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// gtest builds a new fixture for each test, so no test inherits a settings file or a clock reading
// from the one before.
class DefaultsTest : public ::testing::Test {
protected:
    // SetUp runs after the members are built and TearDown before they are destroyed, so the shared
    // pointer never outlives the clock it points to.
    void SetUp() override { Clock::setShared(&clock); }
    void TearDown() override { Clock::setShared(nullptr); }

    QString storePath() const { return home.path(QStringLiteral(".config/quendo/defaults.json")); }
    // Reads the file anew on each call. A file that cannot be opened gives the same empty result
    // as an empty one, so a test comparing two reads must also check that they hold something.
    QByteArray fileBytes() const
    {
        QFile file(storePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    TempHome home;
    ManualClock clock;
};

TEST_F(DefaultsTest, EveryKindSurvivesARoundTripThroughTheFile)
{
    // The explicit length keeps the leading zero byte; taken as a C string the literal would end
    // there and be empty.
    const QVariantMap nested{{QStringLiteral("n"), qint64(4)}, {QStringLiteral("pic"), QByteArray("\x00\x01", 2)}};
    {
        // No flush and no step of the clock in this block: the end of the store's scope has to
        // write the values.
        Defaults store(storePath());
        store.setText(QStringLiteral("text"), QStringLiteral("héllo"));
        store.setBoolean(QStringLiteral("flag"), false);
        // JSON has one number type, so 2.0 could easily come back as the integer 2. The kind check
        // below requires that it stays a Double.
        store.setReal(QStringLiteral("whole double"), 2.0);
        store.setReal(QStringLiteral("double"), 0.25);
        store.setInteger(QStringLiteral("integer"), 7);
        // Doubles near 2^60 lie 256 apart, so a trip through one would drop the 3.
        store.setInteger(QStringLiteral("huge"), (qint64(1) << 60) + 3);
        // Six bytes, among them 0xff, which is never valid in UTF-8, and a zero: they cannot stand
        // in JSON text as they are.
        store.setData(QStringLiteral("data"), QByteArray("\xff\x00json", 6));
        store.setArray(QStringLiteral("array"), {qint64(1), QStringLiteral("two"), 3.5, true});
        store.setDictionary(QStringLiteral("dict"), nested);
    }
    Defaults store(storePath());
    EXPECT_EQ(store.kind(QStringLiteral("text")), Defaults::Kind::Text);
    EXPECT_EQ(store.text(QStringLiteral("text")), QStringLiteral("héllo"));
    // Typed reads return an optional, and an empty one does not equal false, so this also proves
    // that the key was found.
    EXPECT_EQ(store.boolean(QStringLiteral("flag")), false);
    EXPECT_EQ(store.kind(QStringLiteral("whole double")), Defaults::Kind::Double);
    EXPECT_EQ(store.real(QStringLiteral("whole double")), 2.0);
    EXPECT_EQ(store.real(QStringLiteral("double")), 0.25);
    EXPECT_EQ(store.kind(QStringLiteral("integer")), Defaults::Kind::Integer);
    EXPECT_EQ(store.integer(QStringLiteral("integer")), 7);
    EXPECT_EQ(store.integer(QStringLiteral("huge")), (qint64(1) << 60) + 3);
    EXPECT_EQ(store.kind(QStringLiteral("data")), Defaults::Kind::Data);
    EXPECT_EQ(store.data(QStringLiteral("data")), QByteArray("\xff\x00json", 6));
    EXPECT_EQ(store.array(QStringLiteral("array")), QVariantList({qint64(1), QStringLiteral("two"), 3.5, true}));
    EXPECT_EQ(store.dictionary(QStringLiteral("dict")), nested);
}

TEST_F(DefaultsTest, TypedReadsTellAValueOfAnotherKindFromAnAbsentOne)
{
    Defaults store(storePath());
    store.setText(QStringLiteral("flag"), QStringLiteral("yes"));
    EXPECT_EQ(store.kind(QStringLiteral("flag")), Defaults::Kind::Text);
    // The text "yes" is not turned into true. The empty result alone could also mean a missing
    // key; kind() is what tells the two apart.
    EXPECT_FALSE(store.boolean(QStringLiteral("flag")).has_value());
    EXPECT_EQ(store.kind(QStringLiteral("missing")), Defaults::Kind::Absent);
    store.setInteger(QStringLiteral("count"), 3);
    EXPECT_EQ(store.real(QStringLiteral("count")), 3.0); // a double read takes an integer
    store.setReal(QStringLiteral("ratio"), 1.5);
    // The conversion goes one way only: 1.5 gives no integer at all, where a cast would give 1.
    EXPECT_FALSE(store.integer(QStringLiteral("ratio")).has_value());
    store.setValue(QStringLiteral("list"), QStringList{QStringLiteral("a")});
    EXPECT_EQ(store.kind(QStringLiteral("list")), Defaults::Kind::Array);
}

TEST_F(DefaultsTest, KeysWithSlashesAndColonsAreKeptWhole)
{
    // This key is the second one plus "/b". If slashes made nested groups, the shorter name would
    // have to be a value and a group at once.
    const QString key = QStringLiteral("groupMode:/home/user/a/b");
    {
        Defaults store(storePath());
        store.setText(key, QStringLiteral("kind"));
        store.setText(QStringLiteral("groupMode:/home/user/a"), QStringLiteral("off"));
    }
    Defaults store(storePath());
    EXPECT_EQ(store.keys().size(), 2);
    EXPECT_EQ(store.text(key), QStringLiteral("kind"));
    EXPECT_EQ(store.text(QStringLiteral("groupMode:/home/user/a")), QStringLiteral("off"));
    // Looks at the raw JSON as well, since a store that split or escaped keys the same way in both
    // directions would pass the checks above.
    const QJsonObject object = QJsonDocument::fromJson(fileBytes()).object();
    EXPECT_TRUE(object.contains(key));
}

TEST_F(DefaultsTest, ABurstOfChangesIsWrittenOnceAMomentLater)
{
    Defaults store(storePath());
    store.setInteger(QStringLiteral("a"), 1);
    // Half the delay passes before the second change, so nothing may be on disk yet.
    clock.advance(Defaults::kWriteDelay / 2);
    store.setInteger(QStringLiteral("b"), 2);
    EXPECT_FALSE(QFile::exists(storePath()));
    // Now one delay plus 0.01 has passed since the first change but only half a delay plus 0.01
    // since the second. The write must happen all the same, so a later change joins the burst and
    // does not start the wait again.
    clock.advance(Defaults::kWriteDelay / 2 + 0.01);
    Defaults::waitForWrites(); // written on a thread of its own
    ASSERT_TRUE(QFile::exists(storePath()));
    const QJsonObject object = QJsonDocument::fromJson(fileBytes()).object();
    EXPECT_EQ(object.value(QStringLiteral("a")).toInt(), 1);
    EXPECT_EQ(object.value(QStringLiteral("b")).toInt(), 2);
    // Nothing left in the folder but the store: the write went through a file beside it.
    EXPECT_EQ(QDir(QFileInfo(storePath()).absolutePath()).entryList(QDir::Files).size(), 1);
}

TEST_F(DefaultsTest, AChangeMadeWhileABurstIsBeingWrittenIsTheLastWord)
{
    Defaults store(storePath());
    for (int round = 0; round < 20; ++round) {
        store.setInteger(QStringLiteral("a"), round);
        clock.advance(Defaults::kWriteDelay + 0.01); // the burst goes to the writer
        store.setInteger(QStringLiteral("b"), round);
        // The background write holding only the new "a" may still be under way here. The flush has
        // to land after it: were the order reversed, the file would end with the "b" of the round
        // before. Which thread is faster varies, hence the twenty rounds.
        ASSERT_TRUE(store.flush());
        const QJsonObject object = QJsonDocument::fromJson(fileBytes()).object();
        ASSERT_EQ(object.value(QStringLiteral("a")).toInt(), round);
        ASSERT_EQ(object.value(QStringLiteral("b")).toInt(), round) << "an older write landed after the newer one";
    }
}

TEST_F(DefaultsTest, SettingTheSameValueWritesAndSignalsNothing)
{
    Defaults store(storePath());
    store.setBoolean(QStringLiteral("x"), true);
    store.flush();
    // Attached after the first set and its flush, so the count starts from a settled store.
    QSignalSpy changed(&store, &Defaults::changed);
    store.setBoolean(QStringLiteral("x"), true);
    EXPECT_EQ(changed.count(), 0);
    store.setInteger(QStringLiteral("x"), 1); // another kind is a change
    EXPECT_EQ(changed.count(), 1);
    store.remove(QStringLiteral("x"));
    store.remove(QStringLiteral("x"));
    // Of the two removals only the first finds the key, so the count goes from 1 to 2 and not to
    // 3.
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(DefaultsTest, ADamagedFileIsKeptAsideAndNeverOverwritten)
{
    const QByteArray damaged = "{\"theme\": \"retro\", oops";
    home.file(QStringLiteral(".config/quendo/defaults.json"), damaged);
    QString aside;
    {
        Defaults store(storePath());
        // A file that does not parse gives an empty store, not a partial one: even the readable
        // "theme" pair is not taken over.
        EXPECT_TRUE(store.keys().isEmpty());
        aside = store.setAsidePath();
        ASSERT_FALSE(aside.isEmpty());
        EXPECT_TRUE(QFileInfo(aside).fileName().startsWith(QStringLiteral("defaults.bad-")));
        // Written when the scope ends, under the real name. The damaged bytes must by then live
        // under the other name, or this write would replace them.
        store.setText(QStringLiteral("theme"), QStringLiteral("light"));
    }
    QFile kept(aside);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), damaged);
    Defaults again(storePath());
    EXPECT_EQ(again.text(QStringLiteral("theme")), QStringLiteral("light"));
}

TEST_F(DefaultsTest, AFileThatIsNotAnObjectIsKeptAsideToo)
{
    // Valid JSON, but with an array at the top there are no keys to read, so it is treated like a
    // damaged file.
    home.file(QStringLiteral(".config/quendo/defaults.json"), "[1, 2]");
    Defaults store(storePath());
    EXPECT_FALSE(store.setAsidePath().isEmpty());
}

TEST_F(DefaultsTest, KeysOfANewerVersionAreKept)
{
    // The store knows nothing of "futureThing", yet it must carry it through a rewrite, down to
    // the tagged data nested in a list.
    home.file(QStringLiteral(".config/quendo/defaults.json"),
              R"({"futureThing": {"deep": [1, {"$data": "AAE="}]}, "theme": "dark"})");
    {
        Defaults store(storePath());
        store.setText(QStringLiteral("theme"), QStringLiteral("light"));
    }
    const QJsonObject object = QJsonDocument::fromJson(fileBytes()).object();
    EXPECT_EQ(object.value(QStringLiteral("theme")).toString(), QStringLiteral("light"));
    // Reading may turn the "$data" object into bytes; what counts is that writing makes the same
    // tagged object of it again, at the same depth.
    const QJsonObject future = object.value(QStringLiteral("futureThing")).toObject();
    EXPECT_EQ(future.value(QStringLiteral("deep")).toArray().at(1).toObject().value(QStringLiteral("$data")).toString(),
              QStringLiteral("AAE="));
}

TEST_F(DefaultsTest, ValuesItCannotHoldAreWrittenBackExactlyAsRead)
{
    // Each value as another version may have written it, and the text it must keep.
    const QList<std::pair<const char *, const char *>> kept = {
        {"nothing", "null"},
        {"beyond64", "123456789012345678901234567890"},
        {"beyondDouble", "9007199254740993"},
        {"hugeTagged", R"({"$int": "99999999999999999999"})"},
        {"listWithHuge", "[1, 18446744073709551616]"},
        {"notBase64", R"({"$data": "@@@ not base64 ###"})"},
        {"unpaddedBase64", R"({"$data": "aGk"})"},
        {"dataInAList", R"([{"$data": "é"}])"},
    };
    // Put together as text on purpose. Passing the values through QJsonDocument could change them
    // before the store saw them: 9007199254740993 is 2^53 + 1, which a double rounds to
    // 9007199254740992.
    QByteArray file = R"({"theme": "dark")";
    for (const auto &[key, text] : kept)
        file += QByteArray(", \"") + key + "\": " + text;
    file += "}";
    home.file(QStringLiteral(".config/quendo/defaults.json"), file);
    {
        Defaults store(storePath());
        for (const auto &[key, text] : kept) {
            // Such values count as Absent for callers, since no kind can return them faithfully,
            // though their text is still held for the next write.
            EXPECT_EQ(store.kind(QString::fromLatin1(key)), Defaults::Kind::Absent) << key;
            EXPECT_FALSE(store.integer(QString::fromLatin1(key)).has_value()) << key;
        }
        store.setText(QStringLiteral("theme"), QStringLiteral("light"));
    }
    const QByteArray written = fileBytes();
    // Compares bytes, because parsing would hide a rounded number. The search also fixes the
    // layout: the key in quotes, a colon, one space, then the text exactly as it was read.
    for (const auto &[key, text] : kept)
        EXPECT_TRUE(written.contains(QByteArray(QByteArray("\"") + key + "\": " + text))) << key << "\n" << written.constData();
    EXPECT_EQ(QJsonDocument::fromJson(written).object().value(QStringLiteral("theme")).toString(),
              QStringLiteral("light"));

    // Setting such a key replaces the kept text.
    {
        Defaults store(storePath());
        store.setInteger(QStringLiteral("beyond64"), 7);
        // Removing works on a key that reads as Absent: its kept text goes too, while
        // "beyondDouble", which nobody touched, stays.
        store.remove(QStringLiteral("nothing"));
    }
    const QJsonObject object = QJsonDocument::fromJson(fileBytes()).object();
    EXPECT_EQ(object.value(QStringLiteral("beyond64")).toInteger(), 7);
    EXPECT_FALSE(object.contains(QStringLiteral("nothing")));
    EXPECT_TRUE(object.contains(QStringLiteral("beyondDouble")));
}

TEST_F(DefaultsTest, AnUnreadableFileIsLeftAlone)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    const QString path = home.file(QStringLiteral(".config/quendo/defaults.json"), R"({"a": 1})");
    // Write permission without read permission: the store could replace the file but cannot know
    // what it would destroy, so flush() has to refuse.
    QFile::setPermissions(path, QFileDevice::WriteOwner);
    {
        Defaults store(storePath());
        store.setInteger(QStringLiteral("a"), 2);
        EXPECT_FALSE(store.flush());
    }
    // Reading must be allowed again before fileBytes(), which would otherwise return nothing. By
    // now the store has also gone out of scope, so a write at its end would show up here.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(fileBytes(), QByteArray(R"({"a": 1})"));
}

TEST_F(DefaultsTest, TheSharedStoreLivesInTheConfigFolderOfTheHome)
{
    // No path is given: the shared store has to arrive at the same file as storePath() by itself.
    Defaults::shared().setBoolean(QStringLiteral("welcomeFinished"), true);
    // Needed because this store does not end with the test's scope and the clock stands still.
    Defaults::shared().flush();
    EXPECT_TRUE(QFile::exists(storePath()));
}

// A settings folder the owner cannot write: the store says so from the start, a failed write
// at quit keeps the values where the next start finds them, and that start writes them.
TEST_F(DefaultsTest, AFailedWriteAtQuitIsKeptAndWrittenAtTheNextStart)
{
    home.file(QStringLiteral(".config/quendo/defaults.json"), R"({"theme": "dark"})");
    const QString folder = home.path(QStringLiteral(".config/quendo"));
    {
        // Mode bits do not hold root back, so without this guard the folder would still be
        // writable when the tests run as root. It has to stay in place for the whole read-only
        // stretch.
        WithoutPermissionBypass ordinaryUser;
        // Without write permission on the folder no file can be created in it or renamed over the
        // old one, even though the old file's own mode is unchanged.
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
        {
            Defaults store(storePath());
            // False before any write has been tried, so a user can be warned before making
            // changes.
            EXPECT_FALSE(store.canSave());
            EXPECT_TRUE(store.saveProblem().contains(folder));
            store.setText(QStringLiteral("theme"), QStringLiteral("light"));
            // False means that the settings file was not written, even though the values were kept
            // in the separate copy.
            EXPECT_FALSE(store.flushOrKeep());
            EXPECT_FALSE(store.canSave());
        }
        // The settings folder is read-only at this point, so the copy has to live somewhere else.
        EXPECT_TRUE(QFile::exists(Defaults::unsavedCopyPath(storePath())));
        EXPECT_TRUE(fileBytes().contains("dark")) << "the file itself is untouched";
        ::chmod(QFile::encodeName(folder).constData(), 0755);
    }
    Defaults next(storePath());
    EXPECT_TRUE(next.restoredUnsavedCopy());
    // The file still says "dark", so "light" can only have come from the copy.
    EXPECT_EQ(next.text(QStringLiteral("theme")), QStringLiteral("light"));
    EXPECT_TRUE(next.flush());
    EXPECT_TRUE(next.canSave());
    EXPECT_TRUE(fileBytes().contains("light"));
    // Once the restored values are in the real file the copy must go, or each later start would
    // bring back old values.
    EXPECT_FALSE(QFile::exists(Defaults::unsavedCopyPath(storePath())));
    // A file written after the copy was kept wins over it.
    Defaults third(storePath());
    EXPECT_FALSE(third.restoredUnsavedCopy());
}

TEST_F(DefaultsTest, AWriteThatFailsIsToldAndAWriteThatSucceedsClearsIt)
{
    const QString folder = home.folder(QStringLiteral(".config/quendo"));
    Defaults store(storePath());
    EXPECT_TRUE(store.canSave());
    // Counts changes of the save state, not writes: one for the failure and one for the recovery.
    QSignalSpy told(&store, &Defaults::saveStateChanged);
    {
        WithoutPermissionBypass ordinaryUser;
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
        store.setText(QStringLiteral("theme"), QStringLiteral("light"));
        EXPECT_FALSE(store.flush());
        ::chmod(QFile::encodeName(folder).constData(), 0755);
    }
    // The folder is writable again by now, but the store still reports the trouble: only a write
    // that succeeds clears it.
    EXPECT_FALSE(store.canSave());
    EXPECT_EQ(told.count(), 1);
    // No new value is set before this, so the flush has to retry the change that failed.
    EXPECT_TRUE(store.flush());
    EXPECT_TRUE(store.canSave());
    EXPECT_EQ(told.count(), 2);
}


// A full disk under the settings folder: the write fails, the file keeps every byte it had,
// the store says why, and the values are kept for the next start. Run on a real small disk.
TEST_F(DefaultsTest, AFullDiskKeepsTheFileWholeAndSaysSo)
{
    const QByteArray folder = QFile::encodeName(home.folder(QStringLiteral(".config/quendo")));
    const QString path = storePath();
    // The body reports through its return value: 0 for success and a code of its own, from 2 to 7,
    // for each failure. No value at all means that the mounts could not be set up, and the test is
    // skipped.
    const std::optional<int> code = PrivateMounts::run([&]() -> int {
        if (!PrivateMounts::tmpfs(folder, 64 * 1024))
            return 2;
        QByteArray before;
        {
            Defaults store(path);
            store.setText(QStringLiteral("workspace"), QStringLiteral("Alpha"));
            if (!store.flush())
                return 3;
            // Taken after a successful flush, this is the state that the file must still have once
            // the disk is full.
            before = fileBytes();
            const int filler = ::open(QByteArray(folder + "/filler").constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            const QByteArray page(4096, 'f');
            // Fills by whole pages until a write fails, then byte by byte, so that no remainder is
            // left for the store to use.
            while (::write(filler, page.constData(), size_t(page.size())) > 0) {
            }
            while (::write(filler, "f", 1) > 0) {
            }
            ::close(filler);
            store.setText(QStringLiteral("workspace"), QStringLiteral("Delta"));
            // 8000 characters take nearly two pages of 4096 bytes, too much for any slack in a
            // page that is already allocated.
            store.setText(QStringLiteral("notes"), QString(8000, u'n'));
            if (store.flushOrKeep()) {
                std::fprintf(stderr, "the write on a full disk said it succeeded\n");
                return 4;
            }
            // The message must carry the system's own text for the error, so that the user learns
            // that the disk is full.
            if (!store.saveProblem().contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) {
                std::fprintf(stderr, "the problem told: %s\n", qPrintable(store.saveProblem()));
                return 5;
            }
        }
        // The test for emptiness matters: if both reads had failed, two empty results would
        // compare equal.
        if (fileBytes() != before || before.isEmpty()) {
            std::fprintf(stderr, "the file holds %lld bytes, not the %lld it had\n", qint64(fileBytes().size()),
                         qint64(before.size()));
            return 6;
        }
        ::unlink(QByteArray(folder + "/filler").constData());
        Defaults next(path);
        // The file says "Alpha" and the kept copy "Delta", so the value shows which of them was
        // used.
        if (!next.restoredUnsavedCopy() || next.text(QStringLiteral("workspace")) != QStringLiteral("Delta"))
            return 7;
        return 0;
    });
    if (!code)
        GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(*code, 0);
}

// The same through the writer's seam, for each step and for both ways of writing (the
// burst's thread and a flush): the old file stays and the store tells.
TEST_F(DefaultsTest, EveryFailedStepOfAWriteIsToldAndTriedAgain)
{
    const struct {
        const char *what;
        AtomicFile::Step step;
        int error;
        bool inBackground;
    } cases[] = {
        {"full at the write, flushed", AtomicFile::Step::write, ENOSPC, false},
        {"full at the write, a burst", AtomicFile::Step::write, ENOSPC, true},
        {"the sync fails, a burst", AtomicFile::Step::sync, EIO, true},
        {"a quota at the close, flushed", AtomicFile::Step::close, EDQUOT, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts again from "dark", because the case before ended by writing "light".
        home.file(QStringLiteral(".config/quendo/defaults.json"), R"({"theme": "dark"})");
        Defaults store(storePath());
        QSignalSpy told(&store, &Defaults::saveStateChanged);
        // Returns the error for the chosen step and 0 for the others, which lets them go ahead.
        AtomicFile::setFaultForTests([&c](AtomicFile::Step step, const QString &) { return step == c.step ? c.error : 0; });
        store.setText(QStringLiteral("theme"), QStringLiteral("light"));
        if (c.inBackground) {
            clock.advance(Defaults::kWriteDelay + 0.01);
            Defaults::waitForWrites();
            // Polled, since the writer's thread may be done before its result has reached the
            // store.
            ASSERT_EVENTUALLY(!store.canSave());
        } else {
            EXPECT_FALSE(store.flush());
        }
        // Removed before the retry further down, which has to go through the real steps.
        AtomicFile::setFaultForTests({});
        // Byte for byte the old text: none of the failed steps may leave a new or shortened file
        // under the real name.
        EXPECT_EQ(fileBytes(), QByteArray(R"({"theme": "dark"})"));
        EXPECT_TRUE(store.saveProblem().contains(QString::fromLocal8Bit(std::strerror(c.error))));
        EXPECT_EQ(told.count(), 1);
        // With room again the change is written: it was not dropped as done.
        EXPECT_TRUE(store.flush());
        EXPECT_TRUE(store.canSave());
        EXPECT_EQ(QJsonDocument::fromJson(fileBytes()).object().value(QStringLiteral("theme")).toString(),
                  QStringLiteral("light"));
    }
}

// What stands at the settings file's name is never opened unless it is a regular file of a
// sane size: a FIFO would hold the start for good, a link to /dev/zero take all memory.
TEST_F(DefaultsTest, AFileThatIsNoFileOrTooBigIsKeptAsideUnread)
{
    home.folder(QStringLiteral(".config/quendo"));
    const struct {
        const char *what;
        std::function<void()> make;
    } cases[] = {
        {"a FIFO", [&] { ::mkfifo(QFile::encodeName(storePath()).constData(), 0600); }},
        {"a link to an endless device", [&] { QFile::link(QStringLiteral("/dev/zero"), storePath()); }},
        {"a file past the cap", [&] {
             QFile file(storePath());
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             // One byte past the cap, the smallest size that has to be refused. Resizing sets the
             // length without writing that much data.
             ASSERT_TRUE(file.resize(Defaults::kLargestFile + 1));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        // Opened on a second thread, so that a store that blocks fails the test after 20 seconds
        // and does not hang the run.
        std::future<QString> started = std::async(std::launch::async, [&] {
            Defaults store(storePath());
            // An empty string stands for any miss, be it keys that were found or a store that
            // cannot save, so one check on the result covers them all.
            return store.keys().isEmpty() && store.canSave() ? store.setAsidePath() : QString();
        });
        if (started.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ::close(::open(QFile::encodeName(storePath()).constData(), O_WRONLY | O_NONBLOCK)); // frees the reader
            // FAIL returns from the test, and the destructor of a future made by std::async waits
            // for its thread. The open just above lets a reader stuck on the FIFO go on; without
            // it this return would hang.
            FAIL() << "the store waited on what stands at its name";
        }
        const QString aside = started.get();
        ASSERT_FALSE(aside.isEmpty());
        EXPECT_TRUE(QFileInfo(aside).fileName().startsWith(QStringLiteral("defaults.bad-")));
        // exists() follows links and is false for one whose target is missing, so the link itself
        // is asked about too.
        EXPECT_FALSE(QFileInfo::exists(storePath()) || QFileInfo(storePath()).isSymLink());
        QFile::remove(aside);
    }
}

// Two running programs on one file (two sessions of one user): each write carries only the
// writer's own changes into what the file holds then.
TEST_F(DefaultsTest, TwoStoresOnOneFileKeepEachOthersChanges)
{
    // Builds a list of records told apart by their "id"; the store is handed the list as plain
    // bytes.
    const auto records = [](std::initializer_list<const char *> ids) {
        QJsonArray array;
        for (const char *id : ids)
            array.append(QJsonObject{{QStringLiteral("id"), QLatin1String(id)}, {QStringLiteral("url"), QLatin1String(id)}});
        return QJsonDocument(array).toJson(QJsonDocument::Compact);
    };
    // Gives the ids in file order, so the checks cover the order of a merged list as well as its
    // members.
    const auto idsIn = [](const QByteArray &json) {
        QStringList ids;
        for (const QJsonValue &v : QJsonDocument::fromJson(json).array())
            ids.append(v.toObject().value(QStringLiteral("id")).toString());
        return ids;
    };
    const QString links = QStringLiteral("links");
    const struct {
        const char *what;
        std::function<void(Defaults &)> first, second;
        std::function<void(Defaults &)> check; // on a store reading the file afterwards
    } cases[] = {
        {"each changes a key of its own",
         [](Defaults &d) { d.setText(QStringLiteral("theme"), QStringLiteral("dark")); },
         [](Defaults &d) { d.setBoolean(QStringLiteral("showHidden"), true); },
         [](Defaults &d) {
             EXPECT_EQ(d.text(QStringLiteral("theme")), QStringLiteral("dark"));
             EXPECT_EQ(d.boolean(QStringLiteral("showHidden")), true);
             EXPECT_EQ(d.integer(QStringLiteral("kept")), 7);
         }},
        {"both change one key: the later word stands",
         [](Defaults &d) { d.setText(QStringLiteral("theme"), QStringLiteral("dark")); },
         [](Defaults &d) { d.setText(QStringLiteral("theme"), QStringLiteral("light")); },
         [](Defaults &d) { EXPECT_EQ(d.text(QStringLiteral("theme")), QStringLiteral("light")); }},
        {"one removes a key the other leaves alone",
         [](Defaults &d) { d.remove(QStringLiteral("kept")); },
         [](Defaults &d) { d.setText(QStringLiteral("theme"), QStringLiteral("light")); },
         [](Defaults &d) {
             EXPECT_FALSE(d.contains(QStringLiteral("kept")));
             EXPECT_EQ(d.text(QStringLiteral("theme")), QStringLiteral("light"));
         }},
        {"each adds a record to one list",
         [&](Defaults &d) { d.setData(links, records({"base", "A-link"})); },
         [&](Defaults &d) { d.setData(links, records({"base", "B-link"})); },
         [&](Defaults &d) {
             // The second store never saw "A-link", yet its write must not drop it: base and A
             // from the file, plus its own B, give base, A, B.
             EXPECT_EQ(idsIn(d.data(links).value_or(QByteArray())),
                       QStringList({QStringLiteral("base"), QStringLiteral("A-link"), QStringLiteral("B-link")}));
         }},
        {"one removes a record the other's list still holds",
         [&](Defaults &d) { d.setData(links, records({"A-link"})); },
         [&](Defaults &d) { d.setData(links, records({"base", "B-link"})); },
         [&](Defaults &d) {
             // The second list still holds "base", but that was there when the store opened and so
             // is no change of its own. Only B-link is added, and the removal by the first store
             // stands.
             EXPECT_EQ(idsIn(d.data(links).value_or(QByteArray())),
                       QStringList({QStringLiteral("A-link"), QStringLiteral("B-link")}));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Without this a case would start with the keys that the case before left behind.
        QFile::remove(storePath());
        {
            Defaults seed(storePath());
            seed.setInteger(QStringLiteral("kept"), 7);
            seed.setData(links, records({"base"}));
        }
        {
            // Both stores open before either one writes, so each holds only the seeded values and
            // must learn of the other's changes from the file.
            Defaults first(storePath());
            Defaults second(storePath());
            c.first(first);
            ASSERT_TRUE(first.flush());
            c.second(second);
            ASSERT_TRUE(second.flush());
            // A second write of the first (another change of its own) keeps the second's too.
            first.setInteger(QStringLiteral("round"), 2);
            // The first store still remembers its own "dark" in the case where both set the theme.
            // That change was written earlier, so only "round" may go out now and the second's
            // "light" has to stay.
            ASSERT_TRUE(first.flush());
        }
        // Opened after both stores have ended, so it would also show a stale write made as they
        // closed.
        Defaults after(storePath());
        c.check(after);
        EXPECT_EQ(after.integer(QStringLiteral("round")), 2);
    }
}

// A hand edit, or a restore that keeps the size and date, while the program runs: the keys
// it changed stay, since the file is read again whenever it is not the one last written.
TEST_F(DefaultsTest, AFileReplacedFromOutsideKeepsItsOwnChanges)
{
    Defaults store(storePath());
    store.setText(QStringLiteral("theme"), QStringLiteral("dark"));
    store.setText(QStringLiteral("view"), QStringLiteral("list"));
    ASSERT_TRUE(store.flush());
    QByteArray edited = fileBytes();
    // Both words have four letters, so the size of the file does not change.
    edited.replace("\"list\"", "\"icon\"");
    struct stat status {};
    ::stat(QFile::encodeName(storePath()).constData(), &status);
    const QString other = home.file(QStringLiteral(".config/quendo/edited.json"), edited);
    // With the old access and modification times copied over too, size and date cannot give the
    // swap away.
    const timespec times[2] = {status.st_atim, status.st_mtim};
    ::utimensat(AT_FDCWD, QFile::encodeName(other).constData(), times, 0);
    // The rename puts a different file under the name, so its identity differs from that of the
    // file last written.
    ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(storePath()).constData()), 0);

    store.setText(QStringLiteral("theme"), QStringLiteral("light"));
    ASSERT_TRUE(store.flush());
    Defaults after(storePath());
    EXPECT_EQ(after.text(QStringLiteral("theme")), QStringLiteral("light"));
    // The store itself set "list" earlier, but that change was already written. Only the new theme
    // is pending, so the outside "icon" wins.
    EXPECT_EQ(after.text(QStringLiteral("view")), QStringLiteral("icon"));
}

}
