/*
 * Tests how archives are listed, copied out of, unpacked, totalled and swept, and how failures are
 * worded, using archives written into a temporary home. The first part checks single rules on
 * small archives with expected values written by hand. The second part holds Archive::listing to
 * referenceListing(), a simple single-threaded reader that builds a tree of maps and sorts it, and
 * compares both trees node by node on mixed, large and cut-off input. Damaged bytes are made by
 * changing or shortening a good archive, and the tests then expect a failure in place of a partial
 * result.
 */
#include "platform/Archive.h"

#include "ArchiveFixture.h"
#include "TempHome.h"

#include "platform/PathText.h"
#include "platform/SortKeys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <atomic>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include <sys/stat.h>

namespace {

using ArchiveFixture::Entry;
using ArchiveFixture::Format;
using Kind = Archive::Failure::Kind;

// The fixture writes an archive under `home`, and its static helpers unwrap the variant results,
// so a test can compare plain lists and optionals.
class ArchiveTest : public ::testing::Test {
protected:
    QString make(const QString &name, const QList<Entry> &entries, Format format = Format::zip)
    {
        const QString path = home.path(name);
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a
        // function that returns one. The path comes back even when writing failed.
        EXPECT_TRUE(ArchiveFixture::write(path, format, entries));
        return path;
    }
    static Archive::Listing listed(const QString &path, qint64 limit = 1000)
    {
        auto result = Archive::listing(path, limit);
        // A failure is reported with its own sentence and an empty listing is returned, so the
        // caller's later checks run on valid though empty data.
        if (auto *failure = std::get_if<Archive::Failure>(&result)) {
            ADD_FAILURE() << failure->description().toStdString();
            return {};
        }
        return std::get<Archive::Listing>(result);
    }
    // Takes the ids of one level, in their order; children are compared by calling it again on a
    // node's own list.
    static QStringList ids(const QList<Archive::Node> &nodes)
    {
        QStringList list;
        for (const Archive::Node &node : nodes)
            list.append(node.id);
        return list;
    }
    // Turns the variant round for tests of refusals: nothing means that the copy was made.
    static std::optional<Archive::Failure> failureOf(const Archive::Result<QString> &result)
    {
        if (const auto *failure = std::get_if<Archive::Failure>(&result))
            return *failure;
        return std::nullopt;
    }

    TempHome home;
};

TEST_F(ArchiveTest, ListingBuildsTheTreeWithImpliedFolders)
{
    // Neither folder has an entry here. "dir" and "dir/b" come from the paths of the two files,
    // and the sizes 2 and 3 add up to 5 for "dir" and for the whole listing.
    const QString zip = make(QStringLiteral("a.zip"), {Entry::file("dir/a.txt", "aa"), Entry::file("dir/b/c.txt", "ccc")});
    const Archive::Listing listing = listed(zip);
    ASSERT_EQ(listing.nodes.size(), 1);
    const Archive::Node &dir = listing.nodes.first();
    EXPECT_EQ(dir.id, QStringLiteral("dir"));
    EXPECT_TRUE(dir.isFolder);
    EXPECT_FALSE(dir.modified.has_value()); // implied, never listed
    // The folder stands before the file, although "a.txt" would come first by name alone.
    EXPECT_EQ(ids(dir.children), (QStringList{QStringLiteral("dir/b"), QStringLiteral("dir/a.txt")}));
    EXPECT_EQ(dir.size, std::optional<qint64>(5));
    EXPECT_EQ(listing.folderCount, 2);
    EXPECT_EQ(listing.fileCount, 2);
    EXPECT_EQ(listing.unpackedSize, std::optional<qint64>(5));
    EXPECT_FALSE(listing.isCut);
    EXPECT_FALSE(listing.hasLocked);
}

TEST_F(ArchiveTest, ListingLeavesOutCompanionsAndLinksAndSortsFoldersFirst)
{
    // Several entries leave no trace: the companion files, the link, and also the folders "x" and
    // "l", which held nothing else. "a/./b" is cleaned to "a/b". The files counted are "a/b",
    // "File 10", "File 9" and "c", which makes four.
    const QString tar = make(QStringLiteral("b.tar"),
                             {Entry::file("__MACOSX/._x"), Entry::file("x/._y"), Entry::file(".DS_Store"),
                              Entry::file("a/./b", "1"), Entry::symlink("l/link", "a/b"), Entry::file("File 10"),
                              Entry::file("File 9"), Entry::folder("z/"), Entry::file("c")},
                             Format::pax);
    const Archive::Listing listing = listed(tar);
    // Folders come first, then names without regard to case, so "c" precedes "File", and digits by
    // value, so 9 precedes 10.
    EXPECT_EQ(ids(listing.nodes), (QStringList{QStringLiteral("a"), QStringLiteral("z"), QStringLiteral("c"),
                                               QStringLiteral("File 9"), QStringLiteral("File 10")}));
    EXPECT_EQ(ids(listing.nodes.first().children), QStringList{QStringLiteral("a/b")});
    EXPECT_EQ(listing.fileCount, 4);
}

TEST_F(ArchiveTest, ListingStopsAtTheLimit)
{
    const QString zip = make(QStringLiteral("c.zip"), {Entry::file("1"), Entry::file("2"), Entry::file("3"),
                                                       Entry::file("4"), Entry::file("5")});
    // isCut means that something was left out, not that the limit was reached: five files with a
    // limit of 5 are whole, while a limit of 0 on the same archive lists nothing and is cut.
    const struct {
        qint64 limit;
        int files;
        bool cut;
    } cases[] = {{3, 3, true}, {5, 5, false}, {0, 0, true}};
    for (const auto &c : cases) {
        const Archive::Listing listing = listed(zip, c.limit);
        EXPECT_EQ(listing.fileCount, c.files) << c.limit;
        EXPECT_EQ(listing.isCut, c.cut) << c.limit;
    }
}

TEST_F(ArchiveTest, DamagedAndMissingArchivesAreUnreadable)
{
    const QString zip = make(QStringLiteral("d.zip"), {Entry::file("a.txt", QByteArray(5000, 'a'))});
    QFile file(zip);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray bytes = file.readAll();
    file.resize(0);
    file.write(QByteArray(bytes.size(), 'x')); // no archive left in it
    file.close();
    // Both a file full of the wrong bytes and a path with no file end as the same kind of failure,
    // with a sentence to show.
    for (const QString &path : {zip, home.path(QStringLiteral("missing.zip"))}) {
        auto result = Archive::listing(path, 100);
        ASSERT_TRUE(std::holds_alternative<Archive::Failure>(result)) << path.toStdString();
        EXPECT_EQ(std::get<Archive::Failure>(result).kind, Kind::unreadable);
        EXPECT_FALSE(std::get<Archive::Failure>(result).description().isEmpty());
    }
}

TEST_F(ArchiveTest, FailureSentences)
{
    EXPECT_EQ(Archive::Failure::unreadable({}).description(),
              QStringLiteral("It may be damaged or not finished downloading."));
    EXPECT_EQ(Archive::Failure::unreadable(QStringLiteral("Truncated")).description(), QStringLiteral("Truncated"));
    // The libraries' own texts read as sentences, never with a descriptor or a staging path.
    const struct {
        const char *library;
        const char *shown;
    } texts[] = {
        {"<fd:46>: incorrect data check", "Its data doesn't match its checksum: it's damaged."},
        {"ZIP bad CRC: 0xcdc42cea should be 0x74e62533", "Its data doesn't match its checksum: it's damaged."},
        {"Truncated input file (needed 200192 bytes, only 0 available)",
         "It ends too soon: it may be damaged or not finished downloading."},
        {"Unrecognized archive format", "It isn't an archive this program can read, or it's damaged."},
        {"Could not stat /h/u/W/.quendo-partial-0F1E-unpack/LLLL: File name too long", "It holds a name too long for this disk."},
        {"<fd:7>: Damaged tar archive", "Damaged tar archive"},
        {"Can't create '/h/u/W/.quendo-partial-0F1E-unpack/a/b.txt'", "Can't create 'a/b.txt'"},
    };
    // The rows show three outcomes. Known phrases are replaced as a whole, and two different
    // checksum texts give one sentence. An unknown text loses its descriptor, so "<fd:7>: Damaged
    // tar archive" keeps its last three words. A staging path shrinks to the path inside the
    // archive, "a/b.txt".
    for (const auto &row : texts)
        EXPECT_EQ(Archive::Failure::unreadable(QString::fromUtf8(row.library)).description(), QString::fromUtf8(row.shown))
            << row.library;
    EXPECT_EQ(Archive::Failure::of(Kind::noRoom, 5).description(),
              QStringLiteral("There isn't room: it needs 5 bytes unpacked, and 100 MB of the disk is always kept free."));
    EXPECT_EQ(Archive::Failure::of(Kind::notFound).description(), QStringLiteral("It's no longer in the archive."));
    EXPECT_EQ(Archive::Failure::of(Kind::empty).description(), QStringLiteral("There's nothing in it."));
    EXPECT_FALSE(Archive::Failure::of(Kind::unavailable).description().contains(QLatin1String("Mac")));
    EXPECT_EQ(Archive::Failure::of(Kind::locked).description(),
              QStringLiteral("It's locked with a password. Open unpacks it with the archive manager, which asks for it."));
    // The start alone is compared, which leaves the unit and the rest of the formatted size open.
    EXPECT_TRUE(Archive::Failure::of(Kind::tooBig, 4'000'000'000).description().startsWith(QLatin1String("It's bigger than 4")));
}

TEST_F(ArchiveTest, CopyOutMakesSeparateReadOnlyCopiesWithTheEntrysDate)
{
    Entry entry = Entry::file("docs/report.txt", "hello");
    entry.modified = 1'600'000'000;
    const QString zip = make(QStringLiteral("e.zip"), {Entry::folder("docs/"), entry});
    const QString copies = home.folder(QStringLiteral("copies"));
    // The same entry is copied twice on purpose: the second copy must not reuse or overwrite the
    // first.
    const auto first = Archive::copyOut(QStringLiteral("docs/report.txt"), zip, 100, copies, true);
    const auto second = Archive::copyOut(QStringLiteral("docs/report.txt"), zip, 100, copies, true);
    ASSERT_TRUE(std::holds_alternative<QString>(first));
    ASSERT_TRUE(std::holds_alternative<QString>(second));
    const QString copy = std::get<QString>(first);
    EXPECT_NE(copy, std::get<QString>(second));
    EXPECT_EQ(QFileInfo(copy).fileName(), QStringLiteral("report.txt"));
    // Dropping the last part of the copy's folder gives `copies`, so each copy sits in a folder of
    // its own. That is how two copies can both keep the name "report.txt".
    EXPECT_EQ(QFileInfo(copy).dir().absolutePath().section(u'/', 0, -2), copies);
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("hello"));
    struct stat status;
    ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &status), 0);
    // The mask removes the file type bits from the mode and leaves the permissions: readable by
    // everyone, writable by nobody.
    EXPECT_EQ(status.st_mode & 0777, 0444u);
    EXPECT_EQ(QFileInfo(copy).lastModified().toSecsSinceEpoch(), 1'600'000'000);
}

// A tar's hard-link entry holds no data of its own: its copy takes the bytes of the entry it
// links to (through a chain of links too), never an empty file; a later file at the target's
// path does not change what the link was.
TEST_F(ArchiveTest, CopyOutOfAHardLinkTakesItsTargetsData)
{
    for (const Format format : {Format::tarGz, Format::pax}) {
        const QString tar = make(format == Format::pax ? QStringLiteral("links.tar") : QStringLiteral("links.tar.gz"),
                                 {Entry::folder("docs/"), Entry::file("docs/report.txt", "the report"),
                                  Entry::hardlink("docs/copy.txt", "docs/report.txt"),
                                  Entry::hardlink("docs/chain.txt", "docs/copy.txt"),
                                  Entry::hardlink("nowhere.txt", "docs/missing.txt"),
                                  Entry::file("docs/report.txt", "a later report")},
                                 format);
        // Listed as the files they are, so they can be copied out at all.
        const Archive::Listing listing = listed(tar);
        ASSERT_FALSE(listing.nodes.isEmpty());
        // The folder "docs" sorts before "nowhere.txt", so it is the first node. "docs/report.txt"
        // occurs twice in the tar but makes one row.
        EXPECT_EQ(ids(listing.nodes.first().children),
                  (QStringList{QStringLiteral("docs/chain.txt"), QStringLiteral("docs/copy.txt"), QStringLiteral("docs/report.txt")}));
        const QString copies = home.folder(QStringLiteral("copies-%1").arg(int(format)));
        const struct {
            const char *id;
            std::optional<QByteArray> bytes; // none: refused
        } cases[] = {
            {"docs/copy.txt", QByteArray("the report")},
            {"docs/chain.txt", QByteArray("the report")},
            {"docs/report.txt", QByteArray("a later report")},
            {"nowhere.txt", std::nullopt},
        };
        for (const auto &c : cases) {
            const auto result = Archive::copyOut(QString::fromLatin1(c.id), tar, 100, copies, true);
            if (!c.bytes) {
                EXPECT_TRUE(failureOf(result).has_value()) << c.id;
                continue;
            }
            ASSERT_TRUE(std::holds_alternative<QString>(result)) << c.id;
            QFile copy(std::get<QString>(result));
            ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << c.id;
            EXPECT_EQ(copy.readAll(), *c.bytes) << c.id;
            EXPECT_EQ(QFileInfo(copy).fileName(), QString::fromLatin1(c.id).section(u'/', -1)) << c.id;
        }
        // A link's target too large is refused as the target would be.
        const auto tooBig = Archive::copyOut(QStringLiteral("docs/copy.txt"), tar, 5, copies, true);
        ASSERT_TRUE(failureOf(tooBig).has_value());
        EXPECT_EQ(failureOf(tooBig)->kind, Kind::tooBig);
    }
}

TEST_F(ArchiveTest, CopyOutRefusals)
{
    const QString zip = make(QStringLiteral("f.zip"), {Entry::folder("docs/"), Entry::file("docs/big.bin", QByteArray(1000, 'b'))});
    const QString copies = home.folder(QStringLiteral("copies"));
    const struct {
        const char *id;
        qint64 limit;
        std::optional<Kind> failure;
    } cases[] = {
        {"docs/big.bin", 999, Kind::tooBig},
        {"docs/big.bin", 1000, std::nullopt},
        {"docs/none.bin", 1000, Kind::notFound},
        {"docs", 1000, Kind::notFound}, // a folder is never copied out
    };
    for (const auto &c : cases) {
        const auto result = Archive::copyOut(QString::fromLatin1(c.id), zip, c.limit, copies, false);
        // Both sides become an optional kind, so a copy that was allowed compares equal to a row
        // without a failure.
        EXPECT_EQ(failureOf(result).has_value() ? std::optional<Kind>(failureOf(result)->kind) : std::nullopt, c.failure)
            << c.id << " " << c.limit;
    }
    // Only the one copy that was allowed is left; refusals leave nothing behind.
    EXPECT_EQ(QDir(copies).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 1);
}

TEST_F(ArchiveTest, LockedEntriesAreRefused)
{
    const QString zip = home.path(QStringLiteral("locked.zip"));
    // Calls the writer directly and not through make(), which would report a failed write as a
    // test failure where this test wants to skip.
    if (!ArchiveFixture::write(zip, Format::zip, {Entry::file("secret.txt", "s")}, "pw"))
        GTEST_SKIP() << "this libarchive cannot write encrypted zips";
    // The names in a locked zip can be read without its password, so listing succeeds and just
    // marks the lock; copying needs the data and is refused.
    const Archive::Listing listing = listed(zip);
    EXPECT_TRUE(listing.hasLocked);
    const auto copy = Archive::copyOut(QStringLiteral("secret.txt"), zip, 100, home.folder(QStringLiteral("c")), true);
    ASSERT_TRUE(failureOf(copy).has_value());
    EXPECT_EQ(failureOf(copy)->kind, Kind::locked);
}

TEST_F(ArchiveTest, CopyNames)
{
    const struct {
        const char *path;
        const char *name;
    } cases[] = {{"a/b:c.txt", "b-c.txt"}, {"a/  x  ", "x"}, {"a/..", "file"}, {"", "file"}, {"dir/", "dir"}};
    for (const auto &c : cases)
        EXPECT_EQ(Archive::copyName(QString::fromUtf8(c.path)), QString::fromUtf8(c.name)) << c.path;
}

TEST_F(ArchiveTest, CopiesFolderIsPrivateToTheUser)
{
    const QString folder = Archive::copiesFolder();
    ASSERT_FALSE(folder.isEmpty());
    // The user's own cache folder, never a shared place such as /tmp.
    EXPECT_EQ(QFileInfo(folder).dir().path(), qEnvironmentVariable("XDG_CACHE_HOME") + QStringLiteral("/quendo"));
    struct stat status;
    // lstat looks at the path itself, so a link in the folder's place would show its own mode and
    // not that of its target.
    ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &status), 0);
    // Read, write and enter for the owner, and nothing for the group or others.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
}

TEST_F(ArchiveTest, CopiesFolderThatIsALinkIsRefused)
{
    const QString elsewhere = home.folder(QStringLiteral("elsewhere"));
    const QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    // The parent has to exist first, because symlink() creates just the last part of the path.
    ASSERT_TRUE(QDir().mkpath(cache + QStringLiteral("/quendo")));
    ASSERT_EQ(::symlink(QFile::encodeName(elsewhere).constData(),
                        QFile::encodeName(cache + QStringLiteral("/quendo/Quendo Archive Copies")).constData()),
              0);
    // An empty path is the refusal. Following the link would put the copies into a folder chosen
    // by whoever made the link.
    EXPECT_TRUE(Archive::copiesFolder().isEmpty());
}

TEST_F(ArchiveTest, SweepRemovesOnlyOldCopiesEvenReadOnlyOnes)
{
    const QString copies = home.folder(QStringLiteral("copies"));
    const QString zip = make(QStringLiteral("g.zip"), {Entry::file("a.txt", "a")});
    // std::get throws if the copy failed, so the sweeps below never run without a file to sweep.
    const QString copy = std::get<QString>(Archive::copyOut(QStringLiteral("a.txt"), zip, 100, copies, true));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // At this moment the copy is far younger than the 86400 seconds allowed, so it must survive.
    Archive::sweepCopies(copies, now, 86400);
    EXPECT_TRUE(QFileInfo::exists(copy));
    // The time is passed in, so no waiting is needed: this call claims to be a day and 120 seconds
    // later, which puts the copy past its age.
    Archive::sweepCopies(copies, now.addSecs(86400 + 120), 86400);
    EXPECT_FALSE(QFileInfo::exists(copy));
    // The folder made for the copy has to go as well, or empty folders would pile up.
    EXPECT_TRUE(QDir(copies).isEmpty());
}

TEST_F(ArchiveTest, ExtractStopsAtTheCap)
{
    const QString zip = make(QStringLiteral("h.zip"), {Entry::file("1", QByteArray(1000, '1')),
                                                       Entry::file("2", QByteArray(1000, '2')),
                                                       Entry::file("3", QByteArray(1000, '3'))});
    const QString into = home.folder(QStringLiteral("into"));
    // Three files of 1000 bytes need 3000, so a cap of 2500 is met within the third. What was
    // already written may stay, but its sum must not pass the cap.
    const std::optional<Archive::Failure> failure = Archive::extract(zip, into, 2500);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->kind, Kind::noRoom);
    qint64 written = 0;
    for (const QFileInfo &file : QDir(into).entryInfoList(QDir::Files))
        written += file.size();
    EXPECT_LE(written, 2500);
    // A cap equal to the unpacked size is enough, so the limit is inclusive here too.
    EXPECT_FALSE(Archive::extract(zip, home.folder(QStringLiteral("roomy")), 3000).has_value());
}

// A tar of two incompressible files, compressed by `filter` (an ARCHIVE_FILTER_ code). The
// tar is followed by 320 KB of zero records, as a tar written with a large blocking factor
// is: its reader stops at the first zero blocks, several compressed blocks before the
// stream's end, so only a read to that end meets the trailer.
QByteArray compressedTar(int filter)
{
    QByteArray data(200000, Qt::Uninitialized);
    // A fixed seed gives the same bytes on every run. The unsigned arithmetic wraps at 32 bits by
    // definition, and the top byte of each state is used as noise that hardly compresses.
    quint32 state = 12345;
    for (char &c : data) {
        state = state * 1103515245u + 12345u;
        c = char(state >> 24);
    }
    // Room for the largest result: two files of 200,000 bytes and 327,680 zero bytes come to about
    // 728 KB plus headers, well under these 2 MiB even if nothing shrinks.
    std::vector<char> out(2 * 1024 * 1024);
    size_t used = 0;
    archive *writer = archive_write_new();
    archive_write_set_format_pax_restricted(writer);
    archive_write_set_bytes_in_last_block(writer, 1);
    EXPECT_EQ(archive_write_open_memory(writer, out.data(), out.size(), &used), ARCHIVE_OK) << archive_error_string(writer);
    for (const char *name : {"g0.bin", "g1.bin"}) {
        archive_entry *entry = archive_entry_new();
        archive_entry_set_pathname(entry, name);
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_size(entry, data.size());
        archive_write_header(writer, entry);
        archive_write_data(writer, data.constData(), size_t(data.size()));
        archive_entry_free(entry);
    }
    // Closing writes the end of the tar and whatever is still buffered, so `used` is final only
    // after this call.
    archive_write_close(writer);
    archive_write_free(writer);
    // The bytes are copied out here because the second writer below fills the same buffer again.
    const QByteArray tar = QByteArray(out.data(), qsizetype(used)) + QByteArray(320 * 1024, '\0');

    // The whole tar as the one entry of a raw stream: the filter alone shapes the file.
    used = 0;
    writer = archive_write_new();
    archive_write_add_filter(writer, filter);
    archive_write_set_format_raw(writer);
    // No padding after the last block: the result ends exactly where the compressed stream ends.
    // The caller counts back from the end to find the trailer, and padding would shift those
    // positions.
    archive_write_set_bytes_in_last_block(writer, 1);
    EXPECT_EQ(archive_write_open_memory(writer, out.data(), out.size(), &used), ARCHIVE_OK) << archive_error_string(writer);
    archive_entry *entry = archive_entry_new();
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_size(entry, tar.size());
    archive_write_header(writer, entry);
    archive_write_data(writer, tar.constData(), size_t(tar.size()));
    archive_entry_free(entry);
    archive_write_close(writer);
    archive_write_free(writer);
    return QByteArray(out.data(), qsizetype(used));
}

TEST_F(ArchiveTest, ACompressedTarThatDoesNotEndWholeIsNeitherUnpackedNorCopied)
{
    // The tar ends at its zero blocks, before the compressed stream does: what follows (a
    // gzip member's CRC and length, an xz stream's last checks) is read and checked too.
    const QByteArray gzip = compressedTar(ARCHIVE_FILTER_GZIP);
    const QByteArray xz = compressedTar(ARCHIVE_FILTER_XZ);
    // Takes the bytes by value and changes one bit of the copy, so the good archive can serve the
    // other rows.
    const auto flipped = [](QByteArray bytes, qsizetype at) {
        bytes[at] = char(bytes[at] ^ 0x01);
        return bytes;
    };
    // A gzip member ends in eight bytes, four of CRC and then four of length. So size - 8 is the
    // first byte of the CRC, size - 3 lies within the length, and cutting eight bytes removes just
    // the trailer. An xz stream ends in a footer of 12 bytes, which is what the last row cuts off.
    const struct {
        const char *what;
        QByteArray bytes;
        bool whole;
    } cases[] = {
        {"gzip, whole", gzip, true},
        {"gzip, a byte of stored data changed", flipped(gzip, gzip.size() / 2), false},
        {"gzip, its CRC changed", flipped(gzip, gzip.size() - 8), false},
        {"gzip, its length changed", flipped(gzip, gzip.size() - 3), false},
        {"gzip, cut before its trailer", gzip.left(gzip.size() - 8), false},
        {"xz, whole", xz, true},
        {"xz, cut before its stream's end", xz.left(xz.size() - 12), false},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The number is raised here and used again for the folders below, so each case has its own
        // file, target and copies.
        const QString path = home.path(QStringLiteral("damaged-%1.tar").arg(++n));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        const QString into = home.folder(QStringLiteral("into-%1").arg(n));
        const std::optional<Archive::Failure> unpacked = Archive::extract(path, into, 10'000'000);
        // "g1.bin" is the last file of the tar. Its data is complete before the damaged trailer is
        // reached, so the copy can be refused only if reading goes on to the end of the stream.
        const auto copied = Archive::copyOut(QStringLiteral("g1.bin"), path, 10'000'000, home.folder(QStringLiteral("copies-%1").arg(n)), true);
        if (c.whole) {
            // The text after << is evaluated only when the expectation fails, which is when
            // `unpacked` holds a failure to describe.
            EXPECT_FALSE(unpacked.has_value()) << unpacked->description().toStdString();
            EXPECT_EQ(QFileInfo(into + QStringLiteral("/g1.bin")).size(), 200000);
            EXPECT_FALSE(failureOf(copied).has_value());
        } else {
            EXPECT_TRUE(unpacked && unpacked->kind == Kind::unreadable && !unpacked->description().isEmpty()) << "unpacked";
            EXPECT_TRUE(failureOf(copied) && failureOf(copied)->kind == Kind::unreadable) << "copied out";
            // The copy had to be begun before the damage was found, so this checks that it was
            // taken away again.
            EXPECT_TRUE(QDir(home.path(QStringLiteral("copies-%1").arg(n))).isEmpty());
        }
    }
}

TEST_F(ArchiveTest, ExtensionsMakeAnArchive)
{
    // Case does not matter, and both double endings and their short forms count.
    for (const char *name : {"a.zip", "b.TAR", "c.tar.gz", "d.tgz", "e.7z", "f.rar", "g.txz"})
        EXPECT_TRUE(Archive::hasArchiveExtension(QString::fromLatin1(name))) << name;
    // The ending must match as a whole and follow a name: "zip" has no dot, ".zip" has nothing
    // before it, and "a.zipx" just begins like one.
    for (const char *name : {"zip", "a.zipx", "a.pdf", "a.deb", ".zip", ".tar.gz-not"})
        EXPECT_FALSE(Archive::hasArchiveExtension(QString::fromLatin1(name))) << name;
}

}

namespace {

// The listing worked out the plain way, to hold the fast one to: the library's own file
// reader, every path split as text, a map per folder and the order by compareTexts.
struct ReferenceItem {
    QString id;
    QString name;
    // These defaults describe a folder known just from a longer path: no date, not locked. An
    // entry with that exact path overwrites them.
    bool isFolder = true;
    std::optional<qint64> size = 0;
    std::optional<qint64> seconds;
    bool isLocked = false;
    std::map<QString, ReferenceItem> children;
};

// Declared ahead because the two functions call each other: a node builds its children's list, and
// the list builds its nodes.
Archive::Node referenceNode(const ReferenceItem &item);

QList<Archive::Node> referenceNodes(const std::map<QString, ReferenceItem> &children)
{
    QList<Archive::Node> nodes;
    for (const auto &[name, child] : children)
        nodes.append(referenceNode(child));
    // Folders before files, then by name. The sort is stable, so names that compare as equal keep
    // the map's order and the result is the same each time.
    std::stable_sort(nodes.begin(), nodes.end(), [](const Archive::Node &a, const Archive::Node &b) {
        if (a.isFolder != b.isFolder)
            return a.isFolder;
        return SortKeys::compareTexts(a.name, b.name) < 0;
    });
    return nodes;
}

// One unknown size makes the sum unknown, and through the folders that passes up to the top. An
// empty list gives 0.
std::optional<qint64> referenceTotal(const QList<Archive::Node> &nodes)
{
    qint64 total = 0;
    for (const Archive::Node &node : nodes) {
        if (!node.size)
            return std::nullopt;
        total += *node.size;
    }
    return total;
}

Archive::Node referenceNode(const ReferenceItem &item)
{
    Archive::Node node;
    node.id = item.id;
    node.name = item.name;
    node.isFolder = item.isFolder;
    if (item.seconds)
        node.modified = QDateTime::fromSecsSinceEpoch(*item.seconds, Qt::UTC);
    // A file reports its own size and lock and counts as one file. A folder takes nothing from its
    // own entry but the date; the rest is gathered from its children.
    if (!item.isFolder) {
        node.size = item.size;
        node.isLocked = item.isLocked;
        node.fileCount = 1;
        return node;
    }
    node.children = referenceNodes(item.children);
    node.size = referenceTotal(node.children);
    for (const Archive::Node &child : std::as_const(node.children)) {
        // A folder counts as locked as soon as one child is, at whatever depth, since each child
        // folder was worked out the same way.
        node.isLocked = node.isLocked || child.isLocked;
        node.fileCount += child.fileCount;
    }
    return node;
}

int referenceFolders(const QList<Archive::Node> &nodes)
{
    int count = 0;
    // Counts a folder itself and those below it: "dir" holding "dir/b" gives 1 + 1 = 2.
    for (const Archive::Node &node : nodes)
        if (node.isFolder)
            count += 1 + referenceFolders(node.children);
    return count;
}

// Returns nothing when the archive cannot be read to its end or to the limit. `acceptedOut` is
// written on success alone and receives the number of entries taken, which can be higher than the
// number of files and folders shown.
std::optional<Archive::Listing> referenceListing(const QString &path, qint64 limit, qint64 *acceptedOut = nullptr)
{
    archive *in = archive_read_new();
    archive_read_support_filter_all(in);
    archive_read_support_format_all(in);
    if (archive_read_open_filename(in, QFile::encodeName(path).constData(), 10240) != ARCHIVE_OK) {
        // A reader that failed to open still has to be freed, as it is on each way out of this
        // function.
        archive_read_free(in);
        return std::nullopt;
    }
    ReferenceItem root;
    Archive::Listing listing;
    qint64 accepted = 0;
    archive_entry *entry = nullptr;
    for (;;) {
        const int status = archive_read_next_header(in, &entry);
        if (status == ARCHIVE_EOF)
            break;
        // A warning still delivers a usable entry. Anything worse gives up the entire listing, so
        // damage never passes for a shorter archive.
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
            archive_read_free(in);
            return std::nullopt;
        }
        // The raw bytes come first, so names that are not UTF-8 stay distinct. The UTF-8 form
        // serves entries whose name has no such bytes, and the empty text keeps strlen() from
        // being given a null pointer.
        const char *bytes = archive_entry_pathname(entry);
        if (!bytes)
            bytes = archive_entry_pathname_utf8(entry);
        if (!bytes)
            bytes = "";
        const QString text = PathText::decode(bytes, qsizetype(std::strlen(bytes)));
        // The mask keeps the POSIX file type bits: 0x4000 is a directory and 0x8000 a regular
        // file. An entry without a type is a folder if its path ends in a slash; what is left,
        // such as links, is skipped.
        const int type = archive_entry_filetype(entry) & 0xF000;
        const bool folder = type == 0x4000 || (type == 0 && text.endsWith(u'/'));
        if (type != 0x8000 && !folder)
            continue;
        // A path that gives no parts is left out before the limit is looked at, so it neither uses
        // up the limit nor marks the listing as cut.
        const std::optional<QStringList> parts = Archive::pathParts(text);
        if (!parts)
            continue;
        // Tested when a further acceptable entry has turned up, not when the limit is filled. With
        // a limit of 5, five entries end the loop normally and a sixth sets isCut.
        if (accepted == limit) {
            listing.isCut = true;
            break;
        }
        ++accepted;
        const bool locked = archive_entry_is_encrypted(entry) != 0;
        // Comes after the limit test, so a locked entry beyond the cut does not show in the
        // listing.
        listing.hasLocked = listing.hasLocked || locked;
        ReferenceItem *at = &root;
        for (const QString &part : *parts) {
            // Indexing creates a missing child, and its empty name marks it as new. For
            // "docs/inner/deep.txt" the walk passes "docs", then "docs/inner", and ends on the
            // file. std::map never moves its elements, so `at` stays valid while others are added.
            ReferenceItem &child = at->children[part];
            if (child.name.isEmpty()) {
                child.name = part;
                child.id = at->id.isEmpty() ? part : at->id + u'/' + part;
            }
            at = &child;
        }
        // The last entry for a path wins: "twice.txt" is first 5 bytes long and ends as 14. A
        // folder entry that follows its files adds its date and keeps the children already there.
        at->isFolder = folder;
        if (!folder)
            at->size = archive_entry_size_is_set(entry) ? std::optional<qint64>(archive_entry_size(entry)) : std::nullopt;
        at->seconds = archive_entry_mtime_is_set(entry) ? std::optional<qint64>(archive_entry_mtime(entry)) : std::nullopt;
        at->isLocked = locked;
    }
    archive_read_free(in);
    if (acceptedOut)
        *acceptedOut = accepted;
    // The counts below are taken from the finished tree, not from the entries, so a repeated path
    // is one file here although it was accepted twice.
    listing.nodes = referenceNodes(root.children);
    for (const Archive::Node &node : std::as_const(listing.nodes))
        listing.fileCount += node.isFolder ? node.fileCount : 1;
    listing.folderCount = referenceFolders(listing.nodes);
    listing.unpackedSize = referenceTotal(listing.nodes);
    return listing;
}

// Both trees hold the same nodes in the same order, field by field.
void expectSameNodes(const QList<Archive::Node> &got, const QList<Archive::Node> &want)
{
    // Returns from this level if the sizes differ; otherwise the loop would read past the end of
    // the shorter list.
    ASSERT_EQ(got.size(), want.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
        const Archive::Node &a = got.at(i);
        const Archive::Node &b = want.at(i);
        // The recursion stacks these traces, so a difference deep down is reported with the ids of
        // the folders that lead to it.
        SCOPED_TRACE(b.id.toStdString());
        EXPECT_EQ(a.id, b.id);
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.isFolder, b.isFolder);
        EXPECT_EQ(a.size, b.size);
        EXPECT_EQ(a.modified, b.modified);
        EXPECT_EQ(a.isLocked, b.isLocked);
        EXPECT_EQ(a.fileCount, b.fileCount);
        expectSameNodes(a.children, b.children);
    }
}

void expectSameListing(const Archive::Listing &got, const Archive::Listing &want)
{
    // The totals are compared before the trees, so a failure shows them even if the node
    // comparison stops early.
    EXPECT_EQ(got.fileCount, want.fileCount);
    EXPECT_EQ(got.folderCount, want.folderCount);
    EXPECT_EQ(got.unpackedSize, want.unpackedSize);
    EXPECT_EQ(got.isCut, want.isCut);
    EXPECT_EQ(got.hasLocked, want.hasLocked);
    expectSameNodes(got.nodes, want.nodes);
}

// Writes a 7-Zip archive, which the fixture does not make.
bool write7z(const QString &path, const QList<Entry> &entries)
{
    archive *out = archive_write_new();
    // Returns false if the library lacks the format or the file cannot be opened, and the caller
    // then leaves 7-Zip out.
    if (archive_write_set_format_7zip(out) != ARCHIVE_OK
        || archive_write_open_filename(out, QFile::encodeName(path).constData()) != ARCHIVE_OK) {
        archive_write_free(out);
        return false;
    }
    bool ok = true;
    for (const Entry &each : entries) {
        archive_entry *entry = archive_entry_new();
        archive_entry_set_pathname(entry, each.path.constData());
        // Whatever is not a folder is written as a regular file, which suits a list made of files
        // and folders only.
        archive_entry_set_filetype(entry, each.type == Entry::Type::folder ? AE_IFDIR : AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_size(entry, each.data.size());
        if (each.modified)
            archive_entry_set_mtime(entry, *each.modified, 0);
        // After a first failure `ok` stops further writing, but the loop goes on and still frees
        // its entries. Warnings are negative codes just below success, so they pass; a short write
        // does not.
        ok = ok && archive_write_header(out, entry) >= ARCHIVE_WARN
            && archive_write_data(out, each.data.constData(), size_t(each.data.size())) == each.data.size();
        archive_entry_free(entry);
    }
    // The close stands first in the expression so that it runs even when `ok` is already false.
    ok = archive_write_close(out) == ARCHIVE_OK && ok;
    archive_write_free(out);
    return ok;
}

// Entries that exercise the tree: shared and repeated folders, names by number and case,
// a folder entry after its files, a repeated path, cleaned and left-out paths, names that
// differ only in bytes that are not UTF-8, and a wide, deep spread.
QList<Entry> referenceEntries()
{
    // Some paths are meant to meet in the tree: "docs/./inner//deep.txt" is cleaned to
    // "docs/inner/deep.txt", and the entry "docs" arrives after files have already implied that
    // folder.
    QList<Entry> entries{
        Entry::file("docs/File 10.txt", "ten"),
        Entry::file("docs/File 9.txt", "nine"),
        Entry::file("docs/file 9.txt", "nine again"),
        Entry::file("docs/a.md"),
        Entry::folder("docs"),
        Entry::file("docs/./inner//deep.txt", "deep"),
        Entry::file("z-last.txt", "z"),
        Entry::folder("A folder"),
        Entry::file("a file", "a"),
        Entry::file("twice.txt", "first"),
        Entry::file("twice.txt", "second, longer"),
        Entry::file("__MACOSX/docs/._a.md"),
        Entry::file("docs/._a.md"),
        Entry::file(".DS_Store"),
        Entry::file("bytes/caf\xe9.txt", "latin-1"),
        Entry::file("bytes/caf\xe8.txt", "latin-1 too"),
        Entry::file("bytes/caf\xc3\xa9.txt", "utf-8"),
        Entry::file("\xff\xfe/inside.txt", "odd folder"),
    };
    for (int i = 0; i < 300; ++i) {
        // Seven folders with sizes from 0 to 4 bytes and a different date for each file. For i = 8
        // this is "wide/1/n8.dat" with 3 bytes, dated 8 seconds after the first.
        Entry entry = Entry::file("wide/" + QByteArray::number(i % 7) + "/n" + QByteArray::number(i) + ".dat",
                                  QByteArray(i % 5, 'x'));
        entry.modified = 1'600'000'000 + i;
        entries.append(entry);
    }
    return entries;
}

}

TEST_F(ArchiveTest, ListingMatchesThePlainWayOverEveryKindOfArchive)
{
    const QList<Entry> entries = referenceEntries();
    struct Case {
        const char *name;
        std::optional<Format> format; // none: 7-Zip
    };
    const Case cases[] = {
        {"a.zip", Format::zip}, {"b.zip", Format::zipStored}, {"c.tar.gz", Format::tarGz}, {"d.tar", Format::pax}, {"e.7z", {}},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        const QString path = home.path(QString::fromLatin1(each.name));
        if (each.format) {
            ASSERT_TRUE(ArchiveFixture::write(path, *each.format, entries));
        } else if (!write7z(path, entries)) {
            std::printf("this libarchive cannot write 7-Zip: left out\n");
            // Goes on with the next kind of archive, so a library without 7-Zip writing does not
            // fail the test.
            continue;
        }
        // The first limit takes everything, 5 stops among the first few entries, and 150 stops
        // partway through the wide folders, where some are filled and others are not.
        for (const qint64 limit : {qint64(1'000'000), qint64(5), qint64(150)}) {
            SCOPED_TRACE(limit);
            // The reference gets the same limit, so both must stop at the same entry and agree on
            // isCut as well.
            const std::optional<Archive::Listing> expected = referenceListing(path, limit);
            ASSERT_TRUE(expected.has_value());
            const Archive::Listing listing = listed(path, limit);
            expectSameListing(listing, *expected);
            EXPECT_EQ(listing.isCut, limit < 1'000'000);
        }
        const Archive::Listing whole = listed(path, 1'000'000);
        if (each.format == Format::pax || each.format == Format::tarGz) {
            // A tar keeps the bytes: the names that differ only in invalid bytes stay two
            // rows, the valid é a third.
            const auto bytes = std::find_if(whole.nodes.begin(), whole.nodes.end(),
                                            [](const Archive::Node &node) { return node.id == QStringLiteral("bytes"); });
            ASSERT_NE(bytes, whole.nodes.end());
            EXPECT_EQ(bytes->children.size(), 3);
        }
        // The totals count every accepted entry, a repeated path twice.
        qint64 accepted = 0;
        ASSERT_TRUE(referenceListing(path, 1'000'000, &accepted).has_value());
        const auto totals = Archive::totals(path);
        ASSERT_TRUE(std::holds_alternative<Archive::Totals>(totals));
        EXPECT_EQ(std::get<Archive::Totals>(totals).entries, accepted);
        // The loop in referenceEntries() makes 300 entries, so a higher number shows that those
        // written by hand were counted too.
        EXPECT_GT(accepted, 300);
    }
}

// A listing big enough that its nodes are made on several threads, folder by folder near
// the top: it is still the listing the plain way gives, whole and cut.
TEST_F(ArchiveTest, ABigTreeListsAsThePlainWayDoes)
{
    QList<Entry> entries = referenceEntries();
    for (int i = 0; i < 24'000; ++i) {
        // Spreads the files over 3 × 11 folders, with each fifth file one level deeper. For i = 10
        // the path is "top/1/m10/deeper/file 10.txt", with one byte of data.
        QByteArray path = "top/" + QByteArray::number(i % 3) + "/m" + QByteArray::number(i % 11);
        if (i % 5 == 0)
            path += "/deeper";
        path += (i % 2 ? "/File " : "/file ") + QByteArray::number(i) + ".txt";
        entries.append(Entry::file(path, QByteArray(i % 3, 'x')));
    }
    entries.append(Entry::file("top/1/m2/file 7.txt", "repeated, longer"));
    // This entry and the ones after it follow the 24,000 files, so the whole listing has to fit
    // them into folders that exist already, and the limit of 21,000 cuts before it reaches them.
    entries.append(Entry::folder("top/2"));
    entries.append(Entry::file("top/0/m0/caf\xe9.txt"));
    entries.append(Entry::file("top/0/m0/caf\xe8.txt"));
    entries.append(Entry::file("top/loose.txt"));
    const QString path = home.path(QStringLiteral("big.tar"));
    ASSERT_TRUE(ArchiveFixture::write(path, Format::pax, entries));
    for (const qint64 limit : {qint64(1'000'000), qint64(21'000)}) {
        SCOPED_TRACE(limit);
        const std::optional<Archive::Listing> expected = referenceListing(path, limit);
        ASSERT_TRUE(expected.has_value());
        const Archive::Listing listing = listed(path, limit);
        expectSameListing(listing, *expected);
        EXPECT_EQ(listing.isCut, limit < 1'000'000);
    }

    // Stopped, or cut off after many good entries: a failure, and nothing waits forever.
    const std::atomic_bool stopped{true};
    const auto cancelled = Archive::listing(path, 1'000'000, &stopped);
    ASSERT_TRUE(std::holds_alternative<Archive::Failure>(cancelled));
    EXPECT_EQ(std::get<Archive::Failure>(cancelled).kind, Archive::Failure::Kind::cancelled);
    QFile whole(path);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    const QString cut = home.path(QStringLiteral("cut.tar"));
    QFile half(cut);
    ASSERT_TRUE(half.open(QIODevice::WriteOnly));
    // Thousands of entries before this point are intact, yet the result must be a failure and not
    // a listing of those.
    half.write(bytes.left(bytes.size() / 2 + 100)); // partway through an entry
    half.close();
    const auto damaged = Archive::listing(cut, 1'000'000);
    ASSERT_TRUE(std::holds_alternative<Archive::Failure>(damaged));
    EXPECT_EQ(std::get<Archive::Failure>(damaged).kind, Archive::Failure::Kind::unreadable);
}

TEST_F(ArchiveTest, ADamagedArchiveOfAnyKindIsUnreadableNeverACrash)
{
    const QList<Entry> entries = referenceEntries();
    // Compressed and plain forms are both covered, because damage shows in different places: in
    // the compressed stream for one, in the headers or data for the other.
    for (const Format format : {Format::zip, Format::zipStored, Format::tarGz, Format::pax}) {
        const QString path = home.path(QStringLiteral("whole-%1").arg(int(format)));
        ASSERT_TRUE(ArchiveFixture::write(path, format, entries));
        QFile whole(path);
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        const QByteArray bytes = whole.readAll();
        // Cut short at several places, and a stretch in the middle overwritten. (A zip cut
        // inside its central directory still lists every entry, read one by one.)
        QList<QByteArray> damaged;
        for (const double share : {0.1, 0.3, 0.9})
            damaged.append(bytes.left(qsizetype(double(bytes.size()) * share) + 100)); // off a tar block's edge
        QByteArray scribbled = bytes;
        // Overwrites up to 64 bytes from one third of the way in; the second bound keeps the loop
        // inside a very small archive.
        for (qsizetype i = scribbled.size() / 3; i < scribbled.size() / 3 + 64 && i < scribbled.size(); ++i)
            scribbled[i] = char(0xA5);
        damaged.append(scribbled);
        for (qsizetype i = 0; i < damaged.size(); ++i) {
            SCOPED_TRACE(QStringLiteral("format %1, damage %2").arg(int(format)).arg(i).toStdString());
            const QString cut = home.path(QStringLiteral("cut-%1-%2").arg(int(format)).arg(i));
            QFile file(cut);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(damaged.at(i));
            file.close();
            // Both calls are made for each kind of damage, before the results are judged, so the
            // two readers each have to come back from it.
            const auto listing = Archive::listing(cut, 1'000'000);
            const auto totals = Archive::totals(cut);
            // Numbers 0 and 1 are the cuts at 10 and 30 percent. For the cut at 90 percent and the
            // overwritten stretch, either outcome is accepted, and the test is that both calls
            // return.
            if (i < 2) { // cut off among the entries: never listed as whole
                ASSERT_TRUE(std::holds_alternative<Archive::Failure>(listing));
                EXPECT_EQ(std::get<Archive::Failure>(listing).kind, Kind::unreadable);
                EXPECT_FALSE(std::get<Archive::Failure>(listing).description().isEmpty());
                EXPECT_TRUE(std::holds_alternative<Archive::Failure>(totals));
            }
        }
    }
}
