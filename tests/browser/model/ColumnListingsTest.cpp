/*
 * Checks the column browser's listings: which folders make up the row of columns, and how each
 * column is read, refreshed and marked. The first tests call the static path helpers with plain
 * data; the others sync a ColumnListings with real folders in a temporary home. sync() takes the
 * wanted folders and whether hidden items show, reading happens in the background, and listing()
 * has no value until a folder was read. Rereads are delayed on the manual clock, so a test waits
 * for a real file event and then advances the time.
 */
#include "DirectoryModelFixture.h"

#include "browser/model/ColumnListings.h"
#include "browser/model/DirectoryWatcher.h"
#include "platform/Trash.h"
#include "platform/Volumes.h"
#include "support/FixtureDrives.h"

#include <unistd.h>

namespace {

TEST(ColumnFolders, ChainFromTheRootDownToTheFolder)
{
    struct Case {
        const char *folder;
        const char *start;
        QStringList expected;
    };
    // With no start given, the chain begins at the home folder, at the drive for paths below /mnt,
    // and otherwise at the root. /mnt alone names no drive, so it begins at the root, and /Volumes
    // gets no special treatment. A start of /Users/a does not contain /Users/ab/c, so that chain
    // also begins at the root. Dots are resolved first: /home/u/./x/../y is /home/u/y.
    const Case cases[] = {
        {"/home/u/Documents/Work", "", {"/home/u", "/home/u/Documents", "/home/u/Documents/Work"}},
        {"/home/u", "", {"/home/u"}},
        {"/mnt/Backup/Photos/2024", "", {"/mnt/Backup", "/mnt/Backup/Photos", "/mnt/Backup/Photos/2024"}},
        {"/mnt", "", {"/", "/mnt"}},
        {"/Volumes/Backup/Photos", "", {"/", "/Volumes", "/Volumes/Backup", "/Volumes/Backup/Photos"}},
        {"/Library/Fonts", "", {"/", "/Library", "/Library/Fonts"}},
        {"/Users/ab/c", "/Users/a", {"/", "/Users", "/Users/ab", "/Users/ab/c"}},
        {"/home/u/x", "/", {"/", "/home", "/home/u", "/home/u/x"}},
        {"/home/u/./x/../y", "/home/u", {"/home/u", "/home/u/y"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ColumnListings::columnFolders(QString::fromLatin1(c.folder), QStringLiteral("/home/u"),
                                                QString::fromLatin1(c.start)),
                  c.expected)
            << c.folder;
}

TEST(ColumnFolders, AChainOnADriveStartsAtTheDrivesRoot)
{
    // Drives are mounted below a folder named after the user, so the expected paths depend on who
    // runs the test.
    const QString user = Volumes::currentUser();
    ASSERT_FALSE(user.isEmpty());
    const QStringList folders{QStringLiteral("/media/") + user, QStringLiteral("/run/media/") + user};
    for (const QString &folder : folders) {
        EXPECT_EQ(ColumnListings::columnFolders(folder + QStringLiteral("/Stick/Photos"), QStringLiteral("/home/u"), {}),
                  QStringList({folder + QStringLiteral("/Stick"), folder + QStringLiteral("/Stick/Photos")}));
    }
    // Another user's folder is not taken for a place where drives are mounted, so the chain runs
    // all the way from the root.
    EXPECT_EQ(ColumnListings::columnFolders(QStringLiteral("/media/somebody-else/Stick"), QStringLiteral("/home/u"), {}),
              QStringList({QStringLiteral("/"), QStringLiteral("/media"), QStringLiteral("/media/somebody-else"),
                           QStringLiteral("/media/somebody-else/Stick")}));
}

TEST(ColumnFolders, ContainmentIsByWholePathParts)
{
    EXPECT_TRUE(ColumnListings::folderContains(QStringLiteral("/Users/a"), QStringLiteral("/Users/a/b")));
    EXPECT_TRUE(ColumnListings::folderContains(QStringLiteral("/Users/a"), QStringLiteral("/Users/a")));
    // /Users/ab begins with the same characters as /Users/a but is a different folder, so a bare
    // prefix test would be wrong here.
    EXPECT_FALSE(ColumnListings::folderContains(QStringLiteral("/Users/a"), QStringLiteral("/Users/ab")));
    EXPECT_TRUE(ColumnListings::folderContains(QStringLiteral("/"), QStringLiteral("/anything")));
}

FileResourceValues directoryValues(bool isDirectory)
{
    FileResourceValues values;
    values.isDirectory = isDirectory;
    return values;
}

TEST(ColumnFolders, OpenGroupPathAndSelectedFolder)
{
    FileItem sub = FileItem::make(QStringLiteral("/a"), QStringLiteral("sub"), directoryValues(true));
    FileItem file = FileItem::make(QStringLiteral("/a"), QStringLiteral("f"), directoryValues(false));
    // Two columns: the root with an empty listing, and /a holding one folder and one file.
    const QList<ColumnListings::Column> columns{{QStringLiteral("/"), {}}, {QStringLiteral("/a"), {sub, file}}};
    // A folder that has a column of its own is the answer, whatever is selected.
    EXPECT_EQ(ColumnListings::openGroupPath(QStringLiteral("/a"), {}, columns), QStringLiteral("/a"));
    // /zz has no column, so the single selected item decides: /a/f is listed in the column /a.
    EXPECT_EQ(ColumnListings::openGroupPath(QStringLiteral("/zz"), {QStringLiteral("/a/f")}, columns),
              QStringLiteral("/a"));
    // With two selected items there is no single one to go by, and the result is empty even though
    // both are in the same column.
    EXPECT_TRUE(ColumnListings::openGroupPath(QStringLiteral("/zz"), {QStringLiteral("/a/f"), QStringLiteral("/a/sub")},
                                              columns)
                    .isEmpty());
    EXPECT_TRUE(ColumnListings::holdsSelectedFolder({QStringLiteral("/a/sub")}, {sub, file}));
    // A selected item counts only if it is a folder, so the selected file gives false.
    EXPECT_FALSE(ColumnListings::holdsSelectedFolder({QStringLiteral("/a/f")}, {sub, file}));
    EXPECT_FALSE(ColumnListings::holdsSelectedFolder({}, {sub, file}));
}

class Columns : public ModelTest {
protected:
    void SetUp() override
    {
        home.file(QStringLiteral("C/b.txt"), "x");
        home.file(QStringLiteral("C/A.txt"), "x");
        home.file(QStringLiteral("C/.dot"), "x");
        home.file(QStringLiteral("C/Sub/x.txt"), "x");
        // Cleaned paths, so that they match as plain text when a listing is looked up.
        chain = {QDir::cleanPath(home.path(QStringLiteral("C"))), QDir::cleanPath(home.path(QStringLiteral("C/Sub")))};
    }
    // Waits for an exact count, because a folder may have no listing yet or still have the one
    // from before a change.
    bool read(const QString &folder, int count)
    {
        return waitFor([&] {
            const std::optional<QList<FileItem>> items = columns.listing(folder);
            return items && items->size() == count;
        });
    }
    bool settledColumns()
    {
        return waitFor([&] { return !columns.isSyncing(); });
    }
    ColumnListings columns;
    QStringList chain;
};

TEST_F(Columns, ReadsEveryColumnSortedByNameWithoutHiddenItems)
{
    columns.sync(chain, false);
    ASSERT_TRUE(read(chain.at(1), 1));
    // Upper and lower case sort together and folders are mixed in with files; by character code
    // Sub would come before b.txt.
    EXPECT_EQ(names(*columns.listing(chain.at(0))), QStringList({"A.txt", "b.txt", "Sub"}));
    columns.sync(chain, true);
    // The fourth item is .dot, so changing only the hidden flag is enough to have the same folders
    // read again.
    ASSERT_TRUE(read(chain.at(0), 4));
}

TEST_F(Columns, AChangeIsReadAgainAfterTheDebounce)
{
    columns.sync(chain, false);
    ASSERT_TRUE(read(chain.at(1), 1));
    // A second watcher on the same folder shows when the system has reported the change. Before
    // that, advancing the clock would prove nothing about the delay.
    DirectoryWatcher probe;
    int events = 0;
    probe.watch(chain.at(1), [&] { ++events; });
    home.file(QStringLiteral("C/Sub/y.txt"), "x");
    ASSERT_TRUE(waitFor([&] { return events > 0; }));
    // Stops 0.01 s short of the delay, where the old count must still stand; the next 0.02 s goes
    // 0.01 s past it and lets the reread start.
    clock.advance(ColumnListings::kRereadDelay - 0.01);
    EXPECT_EQ(columns.listing(chain.at(1))->size(), 1);
    clock.advance(0.02);
    ASSERT_TRUE(read(chain.at(1), 2));
}

TEST_F(Columns, ALeftColumnStopsBeingWatchedButKeepsItsListing)
{
    columns.sync(chain, false);
    ASSERT_TRUE(read(chain.at(1), 1));
    // Sub leaves the chain here. Waiting until the sync has settled makes sure the change below
    // comes after its watch was dropped.
    columns.sync({chain.at(0)}, false);
    ASSERT_TRUE(settledColumns());
    DirectoryWatcher probe;
    int events = 0;
    probe.watch(chain.at(1), [&] { ++events; });
    home.file(QStringLiteral("C/Sub/y.txt"), "x");
    ASSERT_TRUE(waitFor([&] { return events > 0; }));
    EXPECT_EQ(clock.pendingCount(), 0); // no reread was scheduled
    clock.advance(1);
    // The folder now holds two files, but the kept listing still has one: it is the old reading,
    // not a fresh one.
    EXPECT_EQ(columns.listing(chain.at(1))->size(), 1);
}

TEST_F(Columns, AFolderThatCannotBeReadIsMarkedUnreadable)
{
    // A regular file stands in for a folder that fails to read. It still gets a listing, so the
    // wait ends, and the mark is what tells it from an empty folder.
    const QString file = QDir::cleanPath(home.path(QStringLiteral("C/b.txt")));
    columns.sync({chain.at(0), file}, false);
    ASSERT_TRUE(waitFor([&] { return columns.listing(file).has_value(); }));
    EXPECT_TRUE(columns.isUnreadable(file));
    EXPECT_FALSE(columns.isUnreadable(chain.at(0)));
}

// The Trash's column holds what it holds in the other views: every trash, a drive's too.
TEST_F(Columns, TheTrashsColumnListsEveryTrash)
{
    // A drive keeps each user's trash in a folder whose name ends in the user's number, so the
    // test has to use the real one.
    const QString uid = QString::number(::getuid());
    fixtureDrive(home, QStringLiteral("Drive"));
    home.file(QStringLiteral(".local/share/Trash/files/home.txt"), "x");
    home.file(QStringLiteral(".local/share/Trash/info/home.txt.trashinfo"), "[Trash Info]\nPath=/home.txt\n");
    const QString onDrive = home.file(QStringLiteral("Drive/.Trash-") + uid + QStringLiteral("/files/drive.txt"), "x");
    // Each trashed file has a matching info file. On a drive its path is relative to the drive's
    // top, while in the home trash it is absolute.
    home.file(QStringLiteral("Drive/.Trash-") + uid + QStringLiteral("/info/drive.txt.trashinfo"), "[Trash Info]\nPath=drive.txt\n");
    const QString trash = Trash::homeFilesFolder();
    columns.sync({trash}, false);
    ASSERT_TRUE(read(trash, 2));
    const std::optional<QList<FileItem>> listing = columns.listing(trash);
    QStringList paths;
    for (const FileItem &item : *listing)
        paths.append(item.path());
    // Items keep their real locations, and the two trashes are merged by name: drive.txt comes
    // before home.txt.
    EXPECT_EQ(paths, (QStringList{onDrive, home.path(QStringLiteral(".local/share/Trash/files/home.txt"))}));
}

// What another program trashes on a drive shows in the Trash's column too.
TEST_F(Columns, TheTrashsColumnFollowsADrivesTrash)
{
    const QString uid = QString::number(::getuid());
    fixtureDrive(home, QStringLiteral("Drive"));
    // The drive's empty trash exists before the sync, so there is a folder to follow from the
    // start, and the first reading has 0 items.
    home.folder(QStringLiteral("Drive/.Trash-") + uid + QStringLiteral("/files"));
    home.folder(QStringLiteral("Drive/.Trash-") + uid + QStringLiteral("/info"));
    const QString trash = Trash::homeFilesFolder();
    columns.sync({trash}, false);
    ASSERT_TRUE(read(trash, 0));
    // The change is made only after the sync has settled, so the new item has to arrive through a
    // reread and not through the first reading.
    ASSERT_TRUE(settledColumns());
    home.file(QStringLiteral("Drive/.Trash-") + uid + QStringLiteral("/info/late.txt.trashinfo"), "[Trash Info]\nPath=late.txt\n");
    home.file(QStringLiteral("Drive/.Trash-") + uid + QStringLiteral("/files/late.txt"), "x");
    ASSERT_TRUE(waitFor([&] {
        // When the event will arrive is unknown, so every poll moves the clock by a whole delay; a
        // reread scheduled between two polls falls due at the next one.
        clock.advance(ColumnListings::kRereadDelay);
        const std::optional<QList<FileItem>> items = columns.listing(trash);
        return items && items->size() == 1;
    }));
}

}
