/*
 * Runs HeldFiles against real files in a temporary home and a JSON store kept there, and compares
 * both what the object reports and what it saved under its key. The usual path is to create files,
 * add them, change the disk behind the object's back, call refresh and wait for isRefreshing to
 * turn false, because the answer arrives later. Tests about loading write the store first and
 * construct HeldFiles afterwards, since construction reads it. The static check and a replaceable
 * resolver let single checks run without that round trip or stall on purpose.
 */
#include "support/Eventually.h"
#include "support/TempHome.h"

#include "platform/Defaults.h"
#include "platform/Trash.h"
#include "shelf/HeldFiles.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <unistd.h>
#include <thread>

namespace {

using Reason = SkippedTransfer::Reason;

class HeldFilesTest : public ::testing::Test {
protected:
    QString key() const { return QString::fromLatin1(HeldFiles::kKey); }
    // Reads the store afresh at each call, so it shows what was saved rather than what a HeldFiles
    // object has in memory. A missing key and a value that is not a JSON array both give an empty
    // array.
    QJsonArray stored() const
    {
        const auto data = defaults.data(key());
        return data ? QJsonDocument::fromJson(*data).array() : QJsonArray();
    }
    // Finds the copies of a damaged value by their prefix, as the rest of such a key is not fixed.
    // The number of matches tells how often a value was put aside.
    QStringList asideKeys() const
    {
        QStringList keys;
        for (const QString &k : defaults.keys())
            if (k.startsWith(key() + QStringLiteral(".kept-")))
                keys << k;
        return keys;
    }

    // Must be declared before the store: members are built in this order, and the store's path
    // comes from home.
    TempHome home;
    Defaults defaults{home.path(QStringLiteral("store.json"))};
};

TEST_F(HeldFilesTest, HoldsEachFileOnceAndRefusesWhatIsGoneOrStillDownloading)
{
    const QString report = home.file(QStringLiteral("Docs/report.pdf"), "r");
    const QString photo = home.file(QStringLiteral("Docs/photo.jpg"), "p");
    const QString link = home.link(QStringLiteral("link.pdf"), report);
    // The ending is in capitals to show that the test for a partial download ignores case.
    const QString partial = home.file(QStringLiteral("Downloads/movie.CRDOWNLOAD"), "m");
    HeldFiles held(defaults);

    // Seven paths go in. The first four all lead to report.pdf: twice plainly, once by a link and
    // once through "..", so they give one record and no refusal. The refused ones come back in the
    // order given, by file name without folder.
    const QList<SkippedTransfer> refused =
        held.add({report, report, link, home.path(QStringLiteral("Docs/../Docs/report.pdf")), partial,
                  home.path(QStringLiteral("nothing.txt")), photo});

    EXPECT_EQ(held.paths(), (QStringList{report, photo}));
    EXPECT_EQ(refused, (QList<SkippedTransfer>{{QStringLiteral("movie.CRDOWNLOAD"), Reason::stillDownloading},
                                               {QStringLiteral("nothing.txt"), Reason::missing}}));
    // Each record is stored with its bookmark.
    ASSERT_EQ(stored().size(), 2);
    EXPECT_EQ(stored().at(0).toObject().value(QLatin1String("path")).toString(), report);
    EXPECT_FALSE(stored().at(0).toObject().value(QLatin1String("bookmark")).toString().isEmpty());
}

TEST_F(HeldFilesTest, ACheckFollowsARenameAndLetsGoOfATrashedOrDeletedFile)
{
    const QString kept = home.file(QStringLiteral("Docs/kept.txt"), "k");
    const QString renamed = home.file(QStringLiteral("Docs/draft.txt"), "d");
    const QString trashed = home.file(QStringLiteral("Docs/old.txt"), "o");
    const QString deleted = home.file(QStringLiteral("Docs/gone.txt"), "g");
    HeldFiles held(defaults);
    held.add({kept, renamed, trashed, deleted});
    // Taken before the rename, so that the same id afterwards proves the record was followed and
    // not made anew. Index 1 is draft.txt because add keeps the given order.
    const QUuid renamedId = held.items().at(1).id;

    // The path on record no longer exists after this, so the check has to find the file by
    // something other than its path.
    ASSERT_TRUE(QFile::rename(renamed, home.path(QStringLiteral("Docs/final.txt"))));
    ASSERT_TRUE(Trash::moveToTrash(trashed).ok());
    ASSERT_TRUE(QFile::remove(deleted));
    held.refresh();
    // Reading the items before the check is through could still show all four.
    ASSERT_EVENTUALLY(!held.isRefreshing());

    ASSERT_EQ(held.items().size(), 2);
    EXPECT_EQ(held.items().at(0).path, kept);
    EXPECT_EQ(held.items().at(1).id, renamedId);
    EXPECT_EQ(held.items().at(1).path, home.path(QStringLiteral("Docs/final.txt")));
    // The stored list follows.
    ASSERT_EQ(stored().size(), 2);
    EXPECT_EQ(stored().at(1).toObject().value(QLatin1String("path")).toString(),
              home.path(QStringLiteral("Docs/final.txt")));
}

// A held file is handed out only while it is that file: one whose place now holds a link (to
// a key, to a folder), or a second name of another file, leaves Holding; one an editor saved
// anew (a lone file of the same kind on the same disk) stays, with a new bookmark.
TEST_F(HeldFilesTest, AFileReplacedByALinkOrAnotherFilesNameLeaves)
{
    const QString secret = home.file(QStringLiteral(".ssh/id_ed25519"), "PRIVATE KEY");
    const QString documents = home.folder(QStringLiteral("Documents"));
    // Each row makes one held file, swaps it for something else, and says whether it may stay. The
    // row for the file saved anew has to remain last, because its record is looked up below as the
    // last item.
    const struct {
        const char *name;
        std::function<void(const QString &)> replace; // nothing: left as it is
        bool stays;
    } cases[] = {
        {"untouched.txt", {}, true},
        {"to-key.txt", [&](const QString &path) { QFile::remove(path); QFile::link(secret, path); }, false},
        {"to-folder.txt", [&](const QString &path) { QFile::remove(path); QFile::link(documents, path); }, false},
        {"hard-link.txt",
         [&](const QString &path) {
             // The old name has to go first, since link() fails on a name that exists. The result
             // is an ordinary file and no symbolic link, so only its being a second name of the
             // key gives it away.
             QFile::remove(path);
             ::link(QFile::encodeName(secret).constData(), QFile::encodeName(path).constData());
         },
         false},
        {"folder-now.txt", [&](const QString &path) { QFile::remove(path); QDir().mkpath(path); }, false},
        {"saved-anew.txt",
         [&](const QString &path) {
             // Writes the new text beside the file and renames it over the old one, as many
             // editors save. The path is never missing, but it then names a different file on
             // disk.
             const QString aside = path + QStringLiteral(".new");
             QFile out(aside);
             out.open(QIODevice::WriteOnly);
             out.write("edited");
             out.close();
             ::rename(QFile::encodeName(aside).constData(), QFile::encodeName(path).constData());
         },
         true},
    };
    HeldFiles held(defaults);
    QStringList paths;
    for (const auto &row : cases)
        paths << home.file(QStringLiteral("held/") + QLatin1String(row.name), "held");
    // An empty result means none of the six was refused, so whatever leaves later does so because
    // of the swap.
    ASSERT_TRUE(held.add(paths).isEmpty());
    // A copy from before the swaps, to compare with after the check.
    const QHash<QUuid, QByteArray> bookmarks = held.bookmarks();
    // An empty function counts as false, so the untouched row is skipped.
    for (qsizetype i = 0; i < paths.size(); ++i)
        if (cases[i].replace)
            cases[i].replace(paths.at(i));
    held.refresh();
    ASSERT_EVENTUALLY(!held.isRefreshing());
    // Built in row order, which is also the order held, so the comparison covers order as well:
    // untouched.txt, then saved-anew.txt.
    QStringList staying;
    for (qsizetype i = 0; i < paths.size(); ++i)
        if (cases[i].stays)
            staying << paths.at(i);
    EXPECT_EQ(held.paths(), staying);
    // The file saved anew is known by its new identity from now on.
    const QUuid savedId = held.items().last().id;
    EXPECT_NE(held.bookmarks().value(savedId), bookmarks.value(savedId));
}

TEST_F(HeldFilesTest, AFileInADrivesTrashFolderCountsAsGone)
{
    // $topdir/.Trash-$uid of another drive, as the check meets it.
    const QString inTrash = home.file(QStringLiteral("drive/.Trash-%1/files/a.txt").arg(::getuid()), "a");
    // Calls the check directly, with an empty bookmark and no HeldFiles object, and gets the
    // answer at once. The file does exist; its place under the trash folder of the current user is
    // what makes the path come back empty.
    const HeldFiles::Found found = HeldFiles::check({QUuid::createUuid(), inTrash, {}});
    EXPECT_FALSE(found.path);
    // The counterpart: a file on the same drive but outside the trash folder is found at its own
    // path, even without a bookmark.
    const QString plain = home.file(QStringLiteral("drive/b.txt"), "b");
    EXPECT_EQ(HeldFiles::check({QUuid::createUuid(), plain, {}}).path, plain);
}

TEST_F(HeldFilesTest, ARecordWithoutBookmarkGetsOneAtItsFirstCheck)
{
    const QString file = home.file(QStringLiteral("a.txt"), "a");
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // The record has an id and a path but no bookmark, and it must be in the store before
    // HeldFiles is constructed.
    defaults.setData(key(), QJsonDocument(QJsonArray{QJsonObject{{"id", id}, {"path", file}}}).toJson());
    HeldFiles held(defaults);
    // The path is held straight after loading, before a check has answered.
    ASSERT_EQ(held.paths(), QStringList{file});
    // Nothing here calls refresh: loading alone sets off the check. Waiting for the bookmark too
    // makes sure its result has arrived.
    ASSERT_EVENTUALLY(!held.isRefreshing() && !held.bookmarks().isEmpty());
    EXPECT_FALSE(stored().at(0).toObject().value(QLatin1String("bookmark")).toString().isEmpty());
}

TEST_F(HeldFilesTest, AHeldFolderIsKnownAsOneWhenHeldAndWhenChecked)
{
    const QString folder = home.folder(QStringLiteral("Projects"));
    const QString file = home.file(QStringLiteral("a.txt"), "a");
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    defaults.setData(key(), QJsonDocument(QJsonArray{QJsonObject{{"id", id}, {"path", folder}}}).toJson());
    HeldFiles held(defaults);
    // Attached after construction, yet still in time, because the check reports later through the
    // event loop.
    QSignalSpy changes(&held, &HeldFiles::itemsChanged);
    // Stored: a folder only once its check has looked; the views are told.
    ASSERT_EVENTUALLY(!held.isRefreshing());
    EXPECT_TRUE(held.isFolder(folder));
    EXPECT_GE(changes.size(), 1);
    // Held now: told at once.
    held.clear();
    // No wait follows, unlike after loading: add already knows which of the two is a folder.
    held.add({file, folder});
    EXPECT_TRUE(held.isFolder(folder));
    EXPECT_FALSE(held.isFolder(file));
    // The folder is still on disk, so the answer turns false only because it is no longer held.
    held.remove({folder});
    EXPECT_FALSE(held.isFolder(folder));
}

TEST_F(HeldFilesTest, DamagedRecordsAreSkippedAndTheStoredValueIsKeptAsideBeforeTheFirstSave)
{
    const QString file = home.file(QStringLiteral("a.txt"), "a");
    const QString other = home.file(QStringLiteral("b.txt"), "b");
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // Only the first of the four entries is usable. The second has an id that is no UUID, the
    // third has no path, and the fourth is a number instead of an object.
    const QByteArray raw = QJsonDocument(QJsonArray{QJsonObject{{"id", id}, {"path", file}},
                                                    QJsonObject{{"id", "not-a-uuid"}, {"path", other}},
                                                    QJsonObject{{"id", id}},
                                                    QJsonValue(42)})
                               .toJson(QJsonDocument::Compact);
    defaults.setData(key(), raw);
    {
        HeldFiles held(defaults);
        EXPECT_EQ(held.paths(), QStringList{file});
        // Lets the check of the loaded record finish, so that add meets a settled list.
        ASSERT_EVENTUALLY(!held.isRefreshing());
        held.add({other});
        EXPECT_EQ(held.paths(), (QStringList{file, other}));
    }
    // One copy only, although the list may have been saved more than once: a value is put aside
    // before the first save and not again.
    ASSERT_EQ(asideKeys().size(), 1);
    // Compared byte for byte, so the copy is the value as it was found, damaged entries included.
    EXPECT_EQ(defaults.data(asideKeys().first()), raw);
    EXPECT_EQ(stored().size(), 2);
}

TEST_F(HeldFilesTest, AValueThatIsNotJsonLoadsEmptyAndIsNeverWipedUnseen)
{
    defaults.setData(key(), QByteArrayLiteral("{oops"));
    HeldFiles held(defaults);
    EXPECT_TRUE(held.items().isEmpty());
    // Loading by itself writes nothing; the unreadable bytes are replaced only when add saves, and
    // by then they have been copied.
    EXPECT_EQ(defaults.data(key()), QByteArrayLiteral("{oops"));
    held.add({home.file(QStringLiteral("a.txt"), "a")});
    ASSERT_EQ(asideKeys().size(), 1);
    EXPECT_EQ(defaults.data(asideKeys().first()), QByteArrayLiteral("{oops"));
}

TEST_F(HeldFilesTest, RemovingFilesThatAreNotHeldWritesNothing)
{
    HeldFiles held(defaults);
    held.add({home.file(QStringLiteral("a.txt"), "a")});
    // Takes the saved list away by hand, so that any later write shows by the key being there
    // again.
    defaults.remove(key());
    held.remove({home.file(QStringLiteral("b.txt"), "b")});
    EXPECT_FALSE(defaults.contains(key()));
    // The "./" step is cleaned away before comparing, so this names the held a.txt and lets it go.
    held.remove({home.path(QStringLiteral("./a.txt"))});
    EXPECT_TRUE(held.items().isEmpty());
    EXPECT_EQ(stored().size(), 0);
}

TEST_F(HeldFilesTest, AStalledCheckNeverHoldsUpTheMainThreadNorDropsItsFile)
{
    const QString file = home.file(QStringLiteral("a.txt"), "a");
    HeldFiles held(defaults);
    held.add({file});
    // The check after add has to be over before the stalling resolver goes in, so that the refresh
    // below is the one that uses it.
    ASSERT_EVENTUALLY(!held.isRefreshing());
    // Shared and captured by value, because the stalled check may still be reading it on its own
    // thread when the test body ends.
    auto release = std::make_shared<std::atomic_bool>(false);
    // A check of a file on a dead mount: it answers only when released.
    const auto stalls = [release](const HeldFiles::Check &) {
        while (!release->load())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return HeldFiles::Found{};
    };
    // Keeps the real bounded wait of resolveWith and swaps only the check of a single file. The
    // bound is 200 ms, short enough for the test to wait out.
    held.setResolver([stalls](const QList<HeldFiles::Check> &checks) {
        return HeldFiles::resolveWith(checks, std::chrono::milliseconds(200), stalls);
    });
    held.refresh(); // returns at once: the stalled check is still out after a turn
    bool turned = false;
    // Fires only if the main thread's event loop is running. At 10 ms it comes well before the 200
    // ms bound, so the check must still be out when the flag turns true.
    QTimer::singleShot(10, [&turned] { turned = true; });
    ASSERT_EVENTUALLY(turned);
    EXPECT_TRUE(held.isRefreshing());
    // The check gives up on the file after its bound; the file stays held.
    ASSERT_EVENTUALLY(!held.isRefreshing());
    EXPECT_EQ(held.paths(), QStringList{file});
    // Ends the waiting loop, so the stalled thread does not go on after the test.
    release->store(true);
}

TEST_F(HeldFilesTest, TextsFollowTheDragAndTheCount)
{
    struct Case {
        bool dragging, over;
        int count;
        const char *line;
    };
    // While dragging, the line depends on whether the pointer is over Holding and the count of 3
    // does not show. Without a drag the count decides, with its own wording for one and for none.
    const Case cases[] = {
        {true, true, 3, "Let go to keep it here"},
        {true, false, 3, "Keeps it for another app"},
        {false, false, 1, "1 file"},
        {false, false, 3, "3 files"},
        {false, false, 0, "Nothing held yet"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HeldFiles::holdingLine(c.dragging, c.over, c.count), QString::fromUtf8(c.line)) << c.line;
    EXPECT_EQ(HeldFiles::foldersHeading(true), QStringLiteral("Move into a folder"));
    EXPECT_EQ(HeldFiles::foldersHint(true), QStringLiteral("Ctrl copies"));
    EXPECT_EQ(HeldFiles::foldersHint(false), QStringLiteral("Click or press its number to open"));
}

}
