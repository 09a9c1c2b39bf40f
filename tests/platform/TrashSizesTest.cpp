/*
 * Checks the directorysizes file that a trash keeps beside its files and info folders. A line
 * holds a folder's size in bytes, a time taken from its info file and its percent-encoded name.
 * The tests write such lines or have trashing write them, then compare the whole file byte for
 * byte, with sizes and times worked out anew from the disk by the helpers here. Lines of other
 * programs must survive, a listing may use a size only while its time still fits the info, and a
 * failed write must cost neither the old cache nor the trashing.
 */
#include "platform/AtomicFile.h"
#include "platform/Trash.h"
#include "platform/TrashSizes.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A missing file and an empty one both read as empty, so a comparison with QByteArray() accepts
// either.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed ASSERT leaves only this helper, not the test that called it; the test goes on and its
// later checks fail as well.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// What `du -B1` says of a tree's files: their blocks, each once.
qint64 blocksOf(const QString &folder)
{
    // st_blocks counts units of 512 bytes whatever the file system's block size: a 5000-byte file
    // held in two 4096-byte blocks has st_blocks 16, thus 8192 bytes. Folders themselves are not
    // added.
    qint64 bytes = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        struct stat status;
        if (::lstat(QFile::encodeName(it.next()).constData(), &status) == 0)
            bytes += qint64(status.st_blocks) * 512;
    }
    return bytes;
}

// Goes from .../files/X to .../files/../info/X.trashinfo and takes that file's modification time,
// not the date written inside it. Gives -1 when there is no info.
qint64 infoSeconds(const QString &trashedPath)
{
    const QFileInfo item(trashedPath);
    struct stat status;
    const QString info = item.absolutePath() + QStringLiteral("/../info/") + item.fileName() + QStringLiteral(".trashinfo");
    return ::lstat(QFile::encodeName(info).constData(), &status) == 0 ? qint64(status.st_mtim.tv_sec) : -1;
}

// A folder trashed by another program, with its own line in the cache, and a damaged line.
struct Neighbour {
    QString trashed;
    QByteArray line;
};

// The time in the line is fixed and not read from the info just made, so tests can ask only that
// the line is kept as it is, not that it is current.
Neighbour otherProgramsFolder(TempHome &home, const QString &trash)
{
    home.file(trash + QStringLiteral("/files/Theirs/a.txt"), "theirs");
    home.file(trash + QStringLiteral("/info/Theirs.trashinfo"), "[Trash Info]\nPath=/x/Theirs\nDeletionDate=2026-01-02T03:04:05\n");
    // Milliseconds, as one desktop writes the time.
    return {home.path(trash + QStringLiteral("/files/Theirs")), "4096 1798563438808 Theirs"};
}

TEST(TrashSizes, ATrashedFolderIsNotedAndLeavesTheCacheWithTheItemHoweverItLeaves)
{
    const struct {
        const char *way;
        std::function<void(const QString &trashed)> leave;
    } ways[] = {
        {"put back", [](const QString &trashed) { ASSERT_EQ(Trash::putBack(trashed), 0); }},
        {"deleted for good", [](const QString &trashed) { ASSERT_TRUE(Trash::erase(trashed).whole()); }},
        {"emptied", [](const QString &) { ASSERT_TRUE(Trash::empty(Trash::homeFilesFolder()).whole()); }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.way);
        TempHome home;
        const QString trash = QStringLiteral(".local/share/Trash");
        const Neighbour theirs = otherProgramsFolder(home, trash);
        const QString cache = home.path(trash + QStringLiteral("/directorysizes"));
        // The damaged line is there to be dropped: the expected contents after the next write hold
        // the neighbour's line and ours, but not this one.
        writeFile(cache, theirs.line + "\nnot a line\n");
        home.file(QStringLiteral("Docs/My 100% folder/one.txt"), QByteArray(5000, 'a'));
        home.file(QStringLiteral("Docs/My 100% folder/deeper/two.txt"), QByteArray(70000, 'b'));
        // Measured before the trashing, while the path is still the original one; the move must
        // not change what the files occupy.
        const qint64 bytes = blocksOf(home.path(QStringLiteral("Docs/My 100% folder")));
        ASSERT_GT(bytes, 0);

        const Trash::Result result = Trash::moveToTrash(home.path(QStringLiteral("Docs/My 100% folder")));
        ASSERT_TRUE(result.ok()) << result.error;
        // The name is encoded as in a URL: each space becomes %20 and the percent sign %25, so the
        // spaces between the three fields stay unambiguous.
        const QByteArray ours = QByteArray::number(bytes) + ' ' + QByteArray::number(infoSeconds(result.trashedPath))
            + " My%20100%25%20folder";
        EXPECT_EQ(contentsOf(cache), theirs.line + '\n' + ours + '\n');

        // The folder is known at its noted size in the Trash's listing, before any walk.
        const Listing::Result listed = Trash::listEvery({});
        ASSERT_TRUE(listed.ok());
        // Without this flag the loop would pass when the folder is not listed at all.
        bool seen = false;
        for (const FileItem &item : listed.items) {
            if (item.path() == result.trashedPath) {
                seen = true;
                EXPECT_EQ(item.size.value_or(-1), bytes);
            }
        }
        EXPECT_TRUE(seen);

        way.leave(result.trashedPath);
        // Emptying removes both folders and so both lines, while the other two ways remove only
        // ours and must leave the neighbour's line.
        if (QString(way.way) == QLatin1String("emptied"))
            EXPECT_EQ(contentsOf(cache), QByteArray()); // their folder went too
        else
            EXPECT_EQ(contentsOf(cache), theirs.line + '\n');
    }
}

TEST(TrashSizes, TheListingTakesASizeOnlyWhileItsInfoIsTheOneNoted)
{
    const struct {
        const char *cacheLine;   // "S": the info's seconds
        qint64 shown;            // -1: not known from the cache
    } cases[] = {
        {"12345 S Kept", 12345},
        {"12345 S000 Kept", 12345},    // milliseconds
        {"12345 S999 Kept", 12345},    // milliseconds within that second
        {"12345 1 Kept", -1},           // another info of that name since
        {"12345 S Other", -1},         // another folder's line
        {"-5 S Kept", -1},
        {"12345 S", -1},               // damaged
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cacheLine);
        TempHome home;
        const QString kept = home.file(QStringLiteral(".local/share/Trash/files/Kept/in.txt"), "in");
        home.file(QStringLiteral(".local/share/Trash/info/Kept.trashinfo"), "[Trash Info]\nPath=/x/Kept\nDeletionDate=2026-01-02T03:04:05\n");
        const QString folder = QFileInfo(kept).absolutePath();
        // Every capital S in the line is replaced, so a folder name in the table must not contain
        // one. With an info of second 1700000000, "S999" becomes 1700000000999, which is still
        // within that second when read as milliseconds.
        const QByteArray line = QByteArray(c.cacheLine).replace('S', QByteArray::number(infoSeconds(folder)));
        writeFile(home.path(QStringLiteral(".local/share/Trash/directorysizes")), line + '\n');
        const Listing::Result listed = Trash::listEvery({});
        ASSERT_TRUE(listed.ok());
        ASSERT_EQ(listed.items.size(), 1);
        EXPECT_EQ(listed.items.first().size.value_or(-1), c.shown);
    }
}

TEST(TrashSizes, ADrivesTrashKeepsItsOwnCache)
{
    TempHome home;
    const QString trash = QStringLiteral("Drive/.Trash-") + QString::number(::getuid());
    home.file(trash + QStringLiteral("/files/Photos/p.jpg"), QByteArray(9000, 'p'));
    home.file(trash + QStringLiteral("/info/Photos.trashinfo"), "[Trash Info]\nPath=Photos\nDeletionDate=2026-01-02T03:04:05\n");
    const QString trashed = home.path(trash + QStringLiteral("/files/Photos"));
    // This trash is a plain folder inside the temporary home, so the cache's place must follow
    // from the item's path, not from a mount.
    ASSERT_EQ(TrashSizes::note(trashed), 0);
    const QString cache = home.path(trash + QStringLiteral("/directorysizes"));
    EXPECT_EQ(contentsOf(cache),
              QByteArray::number(blocksOf(trashed)) + ' ' + QByteArray::number(infoSeconds(trashed)) + " Photos\n");
    EXPECT_FALSE(QFile::exists(home.path(QStringLiteral(".local/share/Trash/directorysizes"))));
    struct stat status;
    ASSERT_EQ(::lstat(QFile::encodeName(cache).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    ASSERT_TRUE(Trash::erase(trashed).whole());
    EXPECT_EQ(contentsOf(cache), QByteArray());
}

// A cache that cannot be written never stops the trashing, and the old cache stays whole.
TEST(TrashSizes, AFailedWriteLeavesTheCacheAsItWasAndTheItemTrashed)
{
    const AtomicFile::Step steps[] = {AtomicFile::Step::create, AtomicFile::Step::write, AtomicFile::Step::sync,
                                      AtomicFile::Step::close, AtomicFile::Step::place};
    for (const AtomicFile::Step step : steps) {
        SCOPED_TRACE(int(step));
        TempHome home;
        const QString trash = QStringLiteral(".local/share/Trash");
        const Neighbour theirs = otherProgramsFolder(home, trash);
        const QString cache = home.path(trash + QStringLiteral("/directorysizes"));
        writeFile(cache, theirs.line + '\n');
        // Despite its name this is the path of w.txt; its parent, Docs/Work, is what gets trashed.
        const QString folder = home.file(QStringLiteral("Docs/Work/w.txt"), "w");
        // Only the cache's own write fails, at the one step under test, so any other file written
        // through AtomicFile meets no fault.
        AtomicFile::setFaultForTests([step](AtomicFile::Step at, const QString &target) {
            return at == step && target.endsWith(QLatin1String("/directorysizes")) ? ENOSPC : 0;
        });
        const Trash::Result result = Trash::moveToTrash(QFileInfo(folder).absolutePath());
        // moveToTrash() reports success whether or not the size was noted, so note() is called
        // again to see the error itself.
        const int noted = result.ok() ? TrashSizes::note(result.trashedPath) : -1;
        // The fault is cleared before the first ASSERT, which could otherwise leave the test with
        // the fault still set for the tests after it.
        AtomicFile::setFaultForTests({});
        ASSERT_TRUE(result.ok()) << result.error;
        EXPECT_TRUE(QFile::exists(result.trashedPath + QStringLiteral("/w.txt")));
        EXPECT_EQ(noted, ENOSPC);
        EXPECT_EQ(contentsOf(cache), theirs.line + '\n');
    }
}

}
