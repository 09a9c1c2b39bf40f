/*
 * Checks how a folder on disk becomes a list of FileItem values, and what the result says when the
 * folder cannot be read or the listing is cancelled. The tests build real files, folders, links, a
 * pipe and a socket in a temporary home, list the folder that holds them and look at the items by
 * name or in order. Some answers are held against a second source: lstat for the space used, a
 * listing with another number of threads, or the same item read alone. Types are also asked for by
 * name, without any file.
 */
#include "platform/Listing.h"
#include "platform/Xattr.h"
#include "support/TempHome.h"
#include "support/WithoutPermissionBypass.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Returns a pointer into the given list, valid only while that list lives unchanged, or nullptr
// when no item has the name. Names compare exactly, with case.
const FileItem *find(const QList<FileItem> &items, const QString &name)
{
    for (const FileItem &item : items) {
        if (item.name == name)
            return &item;
    }
    return nullptr;
}

TEST(Listing, ReadsTheValuesOfEveryKindOfEntry)
{
    TempHome home;
    const QString folder = home.folder(QStringLiteral("Fixture"));
    const QString pdf = home.file(QStringLiteral("Fixture/report.pdf"), QByteArray(5000, 'x'));
    // A time in UTC, so that the comparison does not hang on the time zone of the machine.
    const QDateTime modified(QDate(2024, 3, 5), QTime(9, 30), Qt::UTC);
    // Set after the content is written, because writing would move the time to now.
    TempHome::setModified(pdf, modified);
    home.file(QStringLiteral("Fixture/.hidden.txt"), "secret");
    home.file(QStringLiteral("Fixture/notes.md"), "# notes");
    home.file(QStringLiteral("Fixture/Screenshot 2024-01-01 at 10.00.png"), "png");
    home.file(QStringLiteral("Fixture/screenshots.png"), "png");
    home.file(QStringLiteral("Fixture/no-extension"), "data");
    const QString photos = home.folder(QStringLiteral("Fixture/Photos"));
    home.link(QStringLiteral("Fixture/to-photos"), photos);
    home.link(QStringLiteral("Fixture/to-report"), pdf);
    home.link(QStringLiteral("Fixture/broken"), home.path(QStringLiteral("nowhere")));

    const Listing::Result result = Listing::list(folder);
    ASSERT_TRUE(result.ok());
    // Six files, one folder and three links: the hidden file and the link that leads nowhere are
    // listed too.
    EXPECT_EQ(result.items.size(), 10);

    const FileItem *report = find(result.items, QStringLiteral("report.pdf"));
    ASSERT_TRUE(report);
    EXPECT_EQ(report->path(), pdf);
    EXPECT_FALSE(report->isFolder);
    EXPECT_FALSE(report->isHidden);
    EXPECT_EQ(report->category, FileCategory::pdfs);
    EXPECT_EQ(report->contentType, QStringLiteral("application/pdf"));
    EXPECT_FALSE(report->kind.isEmpty());
    EXPECT_EQ(report->size, 5000);
    struct stat status;
    ASSERT_EQ(::lstat(QFile::encodeName(pdf).constData(), &status), 0);
    // st_blocks counts units of 512 bytes whatever the block size of the file system. The space
    // used differs between file systems, so it is compared with lstat and not with a fixed number.
    EXPECT_EQ(report->allocated(), qint64(status.st_blocks) * 512);
    EXPECT_EQ(report->modified, modified);
    ASSERT_TRUE(report->added().has_value());
    // The time a file was added cannot be set in advance, so it only has to lie within two minutes
    // of now. As the modified time is in 2024, this also shows that the one is not taken from the
    // other.
    EXPECT_LE(qAbs(report->added()->secsTo(QDateTime::currentDateTimeUtc())), 120);
    EXPECT_TRUE(report->nameKey.has_value());

    const FileItem *hidden = find(result.items, QStringLiteral(".hidden.txt"));
    ASSERT_TRUE(hidden);
    EXPECT_TRUE(hidden->isHidden);
    EXPECT_EQ(hidden->category, FileCategory::documents);

    const FileItem *folderItem = find(result.items, QStringLiteral("Photos"));
    ASSERT_TRUE(folderItem);
    EXPECT_TRUE(folderItem->isFolder);
    EXPECT_TRUE(folderItem->isDirectoryOnDisk);
    EXPECT_EQ(folderItem->category, FileCategory::folders);
    EXPECT_EQ(folderItem->kind, Listing::folderKind());
    // A folder's size is absent rather than 0, so it cannot be mistaken for an empty file.
    EXPECT_FALSE(folderItem->size.has_value());
    EXPECT_FALSE(folderItem->allocated().has_value());

    const FileItem *toPhotos = find(result.items, QStringLiteral("to-photos"));
    ASSERT_TRUE(toPhotos);
    // A link to a folder is not a folder itself; it only carries the path of the folder it leads
    // to. Links to a file or to nothing leave that path empty.
    EXPECT_FALSE(toPhotos->isFolder);
    // The canonical path is expected, because the temporary home may itself be reached through a
    // link.
    EXPECT_EQ(toPhotos->linkedFolder(), QDir(photos).canonicalPath());
    EXPECT_TRUE(find(result.items, QStringLiteral("to-report"))->linkedFolder().isEmpty());
    EXPECT_TRUE(find(result.items, QStringLiteral("broken"))->linkedFolder().isEmpty());

    EXPECT_TRUE(find(result.items, QStringLiteral("Screenshot 2024-01-01 at 10.00.png"))->isScreenshot);
    // The near miss: the name starts with "screenshots", without the date and time of the file
    // above, and so stays an ordinary image.
    const FileItem *notMarked = find(result.items, QStringLiteral("screenshots.png"));
    EXPECT_EQ(notMarked->category, FileCategory::images);
    EXPECT_FALSE(notMarked->isScreenshot);

    const FileItem *bare = find(result.items, QStringLiteral("no-extension"));
    EXPECT_EQ(bare->category, FileCategory::other);
    EXPECT_TRUE(bare->contentType.isEmpty());
}

TEST(Listing, ReadsTheFolderChoicesOfSubfolders)
{
    TempHome home;
    const QString folder = home.folder(QStringLiteral("Fixture/Picked"));
    // The first attribute the test needs also serves as the trial for whether the file system
    // takes any.
    if (Xattr::write(folder, QStringLiteral("com.quendoapp.symbol"), "star.fill") != 0)
        GTEST_SKIP() << "no user attributes on this file system";
    Xattr::write(folder, QStringLiteral("com.quendoapp.colour"), "6b56dc");
    // The parent is listed, not the folder that was marked: the choices have to arrive with the
    // item of the subfolder.
    const Listing::Result result = Listing::list(home.path(QStringLiteral("Fixture")));
    ASSERT_EQ(result.items.size(), 1);
    EXPECT_EQ(result.items.first().pickedSymbol(), QStringLiteral("star.fill"));
    // The colour is stored as six hexadecimal digits in text and read back as a number, so
    // "6b56dc" becomes 0x6B56DC.
    EXPECT_EQ(result.items.first().pickedColour(), 0x6B56DCu);
}

TEST(Listing, TellsAFolderThatCannotBeReadFromAnEmptyOne)
{
    TempHome home;
    const QString empty = home.folder(QStringLiteral("Empty"));
    const QString locked = home.folder(QStringLiteral("Locked"));
    home.file(QStringLiteral("Locked/inside.txt"), "x");
    const QString file = home.file(QStringLiteral("file.txt"), "x");

    const Listing::Result emptyResult = Listing::list(empty);
    EXPECT_TRUE(emptyResult.ok());
    EXPECT_TRUE(emptyResult.items.isEmpty());

    // With mode 0 nobody but a privileged user can read the folder. The mode is put back after the
    // block, as an ordinary user could not delete inside.txt otherwise.
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
    {
        // A process with root's rights reads a folder whatever its mode, so EACCES can be expected
        // only with those rights put aside. The block keeps this to the one listing that needs it.
        WithoutPermissionBypass reduced;
        const Listing::Result lockedResult = Listing::list(locked);
        EXPECT_EQ(lockedResult.error, EACCES);
        EXPECT_FALSE(lockedResult.ok());
        EXPECT_FALSE(Listing::errorText(lockedResult.error).isEmpty());
    }
    ::chmod(QFile::encodeName(locked).constData(), 0700);

    // The error is the plain errno value, which keeps a missing path apart from a path that is a
    // file.
    EXPECT_EQ(Listing::list(home.path(QStringLiteral("Missing"))).error, ENOENT);
    EXPECT_EQ(Listing::list(file).error, ENOTDIR);
}

TEST(Listing, ALargeFolderListsTheSameAcrossThreads)
{
    TempHome home;
    const QString folder = home.folder(QStringLiteral("Many"));
    for (int i = 0; i < 7000; ++i)
        QFile(QStringLiteral("%1/file-%2.txt").arg(folder).arg(i)).open(QIODevice::WriteOnly);
    // The two options differ only in the number of threads, so any difference between the results
    // comes from how the work is shared out.
    Listing::Options single;
    single.threads = 1;
    Listing::Options spread;
    spread.threads = 4;
    const Listing::Result one = Listing::list(folder, single);
    const Listing::Result four = Listing::list(folder, spread);
    ASSERT_EQ(one.items.size(), 7000);
    // Both sizes are asserted before the loop, which uses one index for both lists.
    ASSERT_EQ(four.items.size(), 7000);
    for (qsizetype i = 0; i < one.items.size(); ++i)
        ASSERT_EQ(one.items[i], four.items[i]) << i; // same values, same order as read
}

TEST(Listing, StopsWhenCancelled)
{
    TempHome home;
    const QString folder = home.folder(QStringLiteral("Many"));
    for (int i = 0; i < 3000; ++i)
        QFile(QStringLiteral("%1/f%2").arg(folder).arg(i)).open(QIODevice::WriteOnly);
    // Set before the listing starts, so the outcome does not depend on timing. The options hold
    // only its address, so the flag has to outlive the call.
    std::atomic_bool cancelled = true;
    Listing::Options options;
    options.cancelled = &cancelled;
    const Listing::Result result = Listing::list(folder, options);
    EXPECT_TRUE(result.cancelled);
    // A cancelled listing has no items, just like an empty folder; ok() being false is what tells
    // them apart.
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.items.isEmpty());
}

TEST(Listing, AListedItemEqualsTheSameItemReadAlone)
{
    TempHome home;
    home.file(QStringLiteral("Fixture/a.jpg"), "jpg");
    home.folder(QStringLiteral("Fixture/Sub"));
    const Listing::Result result = Listing::list(home.path(QStringLiteral("Fixture")));
    // Without this check an empty result would pass, since the loop below would compare nothing.
    ASSERT_EQ(result.items.size(), 2);
    for (const FileItem &item : result.items)
        EXPECT_EQ(FileItem::fromPath(item.path()), item) << item.name.toStdString();
}

TEST(Listing, TypesComeFromTheNameAlone)
{
    // None of these files exist, so only the name can decide. The case of the ending does not
    // matter, "tar.gz" wins over the shorter "gz", and a whole name such as Makefile or
    // CMakeLists.txt can have a type of its own. The dot that starts ".bashrc" does not begin an
    // ending.
    const struct {
        const char *name;
        const char *type; // "" for none
    } cases[] = {
        {"a.pdf", "application/pdf"},
        {"b.PDF", "application/pdf"},
        {"c.tar.gz", "application/x-compressed-tar"},
        {"d.gz", "application/gzip"},
        {"Makefile", "text/x-makefile"},
        {"CMakeLists.txt", "text/x-cmake"},
        {"notes.txt", "text/plain"},
        {"plain-name", ""},
        {".bashrc", ""},
    };
    // Twice: the second round comes from the cache and must agree.
    for (int round = 0; round < 2; ++round) {
        for (const auto &row : cases) {
            const Listing::TypeInfo info = Listing::typeForName(QString::fromUtf8(row.name));
            EXPECT_EQ(info.contentType, QString::fromUtf8(row.type)) << row.name << " round " << round;
            // The description and the type come together or not at all.
            EXPECT_EQ(info.kind.isEmpty(), info.contentType.isEmpty()) << row.name;
        }
    }
}

}

TEST(Listing, APipeOrSocketSaysWhatItIsWhateverItsNameSays)
{
    TempHome home;
    const QString folder = home.folder(QStringLiteral("Specials"));
    const QByteArray pipe = QFile::encodeName(folder + QStringLiteral("/notes.txt"));
    // By its name this would be plain text, so the expected "Named pipe" can only come from
    // looking at the entry itself.
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    // A socket where the path fits a socket address; else only the pipe is looked at.
    const QByteArray socketPath = QFile::encodeName(folder + QStringLiteral("/s.pdf"));
    const int socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // The path must be shorter than the field, which leaves room for the closing zero that the
    // cleared address already holds: of 108 bytes, 107 can be used. The comma expression makes the
    // copy a step that always succeeds, so bind runs only after a path that fits has been copied.
    const bool socketMade = socketPath.size() < qsizetype(sizeof address.sun_path)
        && (std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size())), true)
        && ::bind(socketFd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    const struct {
        const char *name;
        const char *kind;
        const char *type;
    } cases[] = {
        {"notes.txt", "Named pipe", "inode/fifo"},
        {"s.pdf", "Socket", "inode/socket"},
    };
    // Nothing holds the other end of the pipe, so a listing that opened it for reading in the
    // ordinary way would wait here for ever.
    const Listing::Result result = Listing::list(folder);
    ASSERT_TRUE(result.ok());
    for (const auto &row : cases) {
        // The socket's row is left out when no socket could be made; the pipe's row is checked in
        // either case.
        if (QByteArray(row.name) == "s.pdf" && !socketMade)
            continue;
        const FileItem *item = find(result.items, QString::fromUtf8(row.name));
        ASSERT_TRUE(item) << row.name;
        EXPECT_EQ(item->kind, QString::fromUtf8(row.kind)) << row.name;
        EXPECT_EQ(item->contentType, QString::fromUtf8(row.type)) << row.name;
        EXPECT_EQ(item->category, FileCategory::other) << row.name;
        // Read alone, the same.
        EXPECT_EQ(Listing::read(folder, QString::fromUtf8(row.name)).typeDescription, QString::fromUtf8(row.kind));
    }
    ::close(socketFd);
}
