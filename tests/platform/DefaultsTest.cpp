#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "support/TempHome.h"
#include "support/WithoutPermissionBypass.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class DefaultsTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::setShared(&clock); }
    void TearDown() override { Clock::setShared(nullptr); }

    QString storePath() const { return home.path(QStringLiteral(".config/quendo/defaults.json")); }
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
    const QVariantMap nested{{QStringLiteral("n"), qint64(4)}, {QStringLiteral("pic"), QByteArray("\x00\x01", 2)}};
    {
        Defaults store(storePath());
        store.setText(QStringLiteral("text"), QStringLiteral("héllo"));
        store.setBoolean(QStringLiteral("flag"), false);
        store.setReal(QStringLiteral("whole double"), 2.0);
        store.setReal(QStringLiteral("double"), 0.25);
        store.setInteger(QStringLiteral("integer"), 7);
        store.setInteger(QStringLiteral("huge"), (qint64(1) << 60) + 3);
        store.setData(QStringLiteral("data"), QByteArray("\xff\x00json", 6));
        store.setArray(QStringLiteral("array"), {qint64(1), QStringLiteral("two"), 3.5, true});
        store.setDictionary(QStringLiteral("dict"), nested);
    }
    Defaults store(storePath());
    EXPECT_EQ(store.kind(QStringLiteral("text")), Defaults::Kind::Text);
    EXPECT_EQ(store.text(QStringLiteral("text")), QStringLiteral("héllo"));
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
    EXPECT_FALSE(store.boolean(QStringLiteral("flag")).has_value());
    EXPECT_EQ(store.kind(QStringLiteral("missing")), Defaults::Kind::Absent);
    store.setInteger(QStringLiteral("count"), 3);
    EXPECT_EQ(store.real(QStringLiteral("count")), 3.0); // a double read takes an integer
    store.setReal(QStringLiteral("ratio"), 1.5);
    EXPECT_FALSE(store.integer(QStringLiteral("ratio")).has_value());
    store.setValue(QStringLiteral("list"), QStringList{QStringLiteral("a")});
    EXPECT_EQ(store.kind(QStringLiteral("list")), Defaults::Kind::Array);
}

TEST_F(DefaultsTest, KeysWithSlashesAndColonsAreKeptWhole)
{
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
    const QJsonObject object = QJsonDocument::fromJson(fileBytes()).object();
    EXPECT_TRUE(object.contains(key));
}

TEST_F(DefaultsTest, ABurstOfChangesIsWrittenOnceAMomentLater)
{
    Defaults store(storePath());
    store.setInteger(QStringLiteral("a"), 1);
    clock.advance(Defaults::kWriteDelay / 2);
    store.setInteger(QStringLiteral("b"), 2);
    EXPECT_FALSE(QFile::exists(storePath()));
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
    QSignalSpy changed(&store, &Defaults::changed);
    store.setBoolean(QStringLiteral("x"), true);
    EXPECT_EQ(changed.count(), 0);
    store.setInteger(QStringLiteral("x"), 1); // another kind is a change
    EXPECT_EQ(changed.count(), 1);
    store.remove(QStringLiteral("x"));
    store.remove(QStringLiteral("x"));
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(DefaultsTest, ADamagedFileIsKeptAsideAndNeverOverwritten)
{
    const QByteArray damaged = "{\"theme\": \"retro\", oops";
    home.file(QStringLiteral(".config/quendo/defaults.json"), damaged);
    QString aside;
    {
        Defaults store(storePath());
        EXPECT_TRUE(store.keys().isEmpty());
        aside = store.setAsidePath();
        ASSERT_FALSE(aside.isEmpty());
        EXPECT_TRUE(QFileInfo(aside).fileName().startsWith(QStringLiteral("defaults.bad-")));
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
    home.file(QStringLiteral(".config/quendo/defaults.json"), "[1, 2]");
    Defaults store(storePath());
    EXPECT_FALSE(store.setAsidePath().isEmpty());
}

TEST_F(DefaultsTest, KeysOfANewerVersionAreKept)
{
    home.file(QStringLiteral(".config/quendo/defaults.json"),
              R"({"futureThing": {"deep": [1, {"$data": "AAE="}]}, "theme": "dark"})");
    {
        Defaults store(storePath());
        store.setText(QStringLiteral("theme"), QStringLiteral("light"));
    }
    const QJsonObject object = QJsonDocument::fromJson(fileBytes()).object();
    EXPECT_EQ(object.value(QStringLiteral("theme")).toString(), QStringLiteral("light"));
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
    QByteArray file = R"({"theme": "dark")";
    for (const auto &[key, text] : kept)
        file += QByteArray(", \"") + key + "\": " + text;
    file += "}";
    home.file(QStringLiteral(".config/quendo/defaults.json"), file);
    {
        Defaults store(storePath());
        for (const auto &[key, text] : kept) {
            EXPECT_EQ(store.kind(QString::fromLatin1(key)), Defaults::Kind::Absent) << key;
            EXPECT_FALSE(store.integer(QString::fromLatin1(key)).has_value()) << key;
        }
        store.setText(QStringLiteral("theme"), QStringLiteral("light"));
    }
    const QByteArray written = fileBytes();
    for (const auto &[key, text] : kept)
        EXPECT_TRUE(written.contains(QByteArray(QByteArray("\"") + key + "\": " + text))) << key << "\n" << written.constData();
    EXPECT_EQ(QJsonDocument::fromJson(written).object().value(QStringLiteral("theme")).toString(),
              QStringLiteral("light"));

    // Setting such a key replaces the kept text.
    {
        Defaults store(storePath());
        store.setInteger(QStringLiteral("beyond64"), 7);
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
    QFile::setPermissions(path, QFileDevice::WriteOwner);
    {
        Defaults store(storePath());
        store.setInteger(QStringLiteral("a"), 2);
        EXPECT_FALSE(store.flush());
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(fileBytes(), QByteArray(R"({"a": 1})"));
}

TEST_F(DefaultsTest, TheSharedStoreLivesInTheConfigFolderOfTheHome)
{
    Defaults::shared().setBoolean(QStringLiteral("welcomeFinished"), true);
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
        WithoutPermissionBypass ordinaryUser;
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
        {
            Defaults store(storePath());
            EXPECT_FALSE(store.canSave());
            EXPECT_TRUE(store.saveProblem().contains(folder));
            store.setText(QStringLiteral("theme"), QStringLiteral("light"));
            EXPECT_FALSE(store.flushOrKeep());
            EXPECT_FALSE(store.canSave());
        }
        EXPECT_TRUE(QFile::exists(Defaults::unsavedCopyPath(storePath())));
        EXPECT_TRUE(fileBytes().contains("dark")) << "the file itself is untouched";
        ::chmod(QFile::encodeName(folder).constData(), 0755);
    }
    Defaults next(storePath());
    EXPECT_TRUE(next.restoredUnsavedCopy());
    EXPECT_EQ(next.text(QStringLiteral("theme")), QStringLiteral("light"));
    EXPECT_TRUE(next.flush());
    EXPECT_TRUE(next.canSave());
    EXPECT_TRUE(fileBytes().contains("light"));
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
    QSignalSpy told(&store, &Defaults::saveStateChanged);
    {
        WithoutPermissionBypass ordinaryUser;
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
        store.setText(QStringLiteral("theme"), QStringLiteral("light"));
        EXPECT_FALSE(store.flush());
        ::chmod(QFile::encodeName(folder).constData(), 0755);
    }
    EXPECT_FALSE(store.canSave());
    EXPECT_EQ(told.count(), 1);
    EXPECT_TRUE(store.flush());
    EXPECT_TRUE(store.canSave());
    EXPECT_EQ(told.count(), 2);
}

}
