// Archives as untrusted input: what a listing, a copy and unpacking make of hostile or
// damaged archives written here with libarchive.
#include "ArchiveFixture.h"
#include "PrivateMounts.h"
#include "TempHome.h"
#include "browser/fileops/ArchiveUnpack.h"
#include "platform/Archive.h"
#include "platform/PathText.h"
#include "tools/archive/ArchiveRows.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <archive.h>
#include <archive_entry.h>

#include <limits>

namespace {

using ArchiveFixture::Entry;
using ArchiveFixture::Format;
using Kind = Archive::Failure::Kind;

// Lays out three sibling folders. Archives are written to parent, where unpacking also puts its
// results; copies receives single files copied out; outside is where hostile entries point, and
// tests check that nothing turns up there.
class ArchiveFaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        parent = home.folder(QStringLiteral("Downloads"));
        outside = home.folder(QStringLiteral("outside"));
        copies = home.folder(QStringLiteral("copies"));
    }
    // The override of free space is process-wide. Clearing it here covers tests that leave early
    // on a failed ASSERT.
    void TearDown() override { Archive::setAvailableBytesForTests({}); }

    QString make(const QString &name, const QList<Entry> &entries, Format format = Format::pax)
    {
        const QString path = parent + u'/' + name;
        EXPECT_TRUE(ArchiveFixture::write(path, format, entries)) << name.toStdString();
        return path;
    }
    // Without a limit given, the whole archive is listed. A failure is recorded and an empty
    // listing returned, so a caller's check on the node count stops the test before it uses a
    // node.
    static Archive::Listing listed(const QString &archive, qint64 limit = std::numeric_limits<qint64>::max())
    {
        auto result = Archive::listing(archive, limit);
        if (const auto *failure = std::get_if<Archive::Failure>(&result)) {
            ADD_FAILURE() << failure->description().toStdString();
            return {};
        }
        return std::get<Archive::Listing>(result);
    }
    // Read by the path's bytes, which Qt's file classes would not keep.
    static QByteArray contents(const QString &path)
    {
        const int fd = ::open(PathText::encode(path).constData(), O_RDONLY | O_CLOEXEC);
        // A marker that matches no expected contents, so a missing file cannot pass for an empty
        // one.
        if (fd < 0)
            return "<unreadable>";
        QByteArray data;
        char buffer[4096];
        // Ends at the end of the file and also on a read error, which then gives the bytes read up
        // to there.
        for (ssize_t count; (count = ::read(fd, buffer, sizeof buffer)) > 0;)
            data.append(buffer, count);
        ::close(fd);
        return data;
    }
    static QStringList everything(const QString &folder) { return ArchiveFixture::everything(folder); }
    // The names at the top of a folder, by their bytes.
    static QList<QByteArray> rawNames(const QString &folder)
    {
        // A folder that cannot be opened gives an empty list, just as an empty folder does.
        QList<QByteArray> names;
        DIR *dir = ::opendir(PathText::encode(folder).constData());
        while (dir && ::readdir(dir)) {
        }
        if (dir)
            ::rewinddir(dir);
        while (dir) {
            const struct dirent *entry = ::readdir(dir);
            if (!entry)
                break;
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names.append(name);
        }
        if (dir)
            ::closedir(dir);
        return names;
    }

    TempHome home;
    QString parent;
    QString outside;
    QString copies;
};

TEST_F(ArchiveFaults, ANestedSingleFolderOpensAndUnpacksUnderItsOwnName)
{
    // Two real photos among the extra files macOS adds: the __MACOSX tree, the "._" companions and
    // .DS_Store. No folder has an entry of its own.
    const QString zip = make(QStringLiteral("Photos.zip"),
                             {Entry::file("Holiday/day1/a.jpg", "a"), Entry::file("Holiday/day1/b.jpg", "b"),
                              Entry::file("__MACOSX/Holiday/._a.jpg", "fork"), Entry::file("Holiday/._b.jpg", "fork"),
                              Entry::file("Holiday/.DS_Store", "x")},
                             Format::zip);
    const Archive::Listing listing = listed(zip);
    // One node at the top means __MACOSX was dropped. Were it kept, the archive would no longer
    // count as a single folder and would unpack differently.
    ASSERT_EQ(listing.nodes.size(), 1);
    EXPECT_EQ(listing.nodes.first().id, QStringLiteral("Holiday"));
    EXPECT_EQ(listing.fileCount, 2);
    // Holiday and day1, both known just from the paths of the files in them.
    EXPECT_EQ(listing.folderCount, 2);
    // The top folder alone starts open. day1 stays closed although it is the sole folder inside.
    EXPECT_EQ(ArchiveRows::initiallyOpen(listing.nodes), QSet<QString>{QStringLiteral("Holiday")});
    // The pick goes through the chain of single folders to the first file.
    const std::optional<Archive::Node> first = ArchiveRows::firstFile(listing.nodes);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->id, QStringLiteral("Holiday/day1/a.jpg"));

    const auto unpacked = ArchiveUnpack::unpack(zip, listing.unpackedSize, listing.hasLocked);
    ASSERT_TRUE(std::holds_alternative<ArchiveUnpack::Unpacked>(unpacked));
    const QString folder = std::get<ArchiveUnpack::Unpacked>(unpacked).folder;
    // The single folder keeps its own name beside the archive, so the result is called Holiday and
    // not Photos.
    EXPECT_EQ(folder, parent + QStringLiteral("/Holiday"));
    EXPECT_FALSE(QFileInfo::exists(parent + QStringLiteral("/__MACOSX")));
    EXPECT_EQ(contents(folder + QStringLiteral("/day1/b.jpg")), QByteArray("b"));
}

TEST_F(ArchiveFaults, AListingForTheViewsStopsAtTheirLimitAndSaysSo)
{
    QList<Entry> entries;
    // One entry more than the limit used below, spread over seven implied folders that do not
    // count as files.
    for (int i = 0; i < 20001; ++i)
        entries.append(Entry::file(QByteArray("d") + QByteArray::number(i % 7) + "/f" + QByteArray::number(i)));
    const QString tar = make(QStringLiteral("many.tar"), entries);
    const Archive::Listing cut = listed(tar, 20000);
    // The 20001st entry makes the difference: the listing holds 20000 files and has to say that
    // more follow.
    EXPECT_TRUE(cut.isCut);
    EXPECT_EQ(cut.fileCount, 20000);
    const Archive::Listing whole = listed(tar);
    EXPECT_FALSE(whole.isCut);
    EXPECT_EQ(whole.fileCount, 20001);
    // The whole archive's totals, without a tree.
    const auto totals = Archive::totals(tar);
    ASSERT_TRUE(std::holds_alternative<Archive::Totals>(totals));
    EXPECT_EQ(std::get<Archive::Totals>(totals).entries, 20001);
    // The files are empty, so the total is a known zero, which is not the same as an unset size.
    EXPECT_EQ(std::get<Archive::Totals>(totals).unpackedSize, std::optional<qint64>(0));
}

TEST_F(ArchiveFaults, ARepeatedPathIsTheLastEntryInTheListingACopyAndUnpacking)
{
    // The first entry is 5 bytes and its successor 14, so both size and contents tell which one
    // won.
    const QString tar = make(QStringLiteral("again.tar"),
                             {Entry::file("notes.txt", "first"), Entry::file("other.txt", "o"),
                              Entry::file("notes.txt", "second, longer")});
    const Archive::Listing listing = listed(tar);
    // Three entries make two nodes, as the repeated path replaces its earlier self instead of
    // adding a row.
    ASSERT_EQ(listing.nodes.size(), 2);
    EXPECT_EQ(listing.nodes.first().size, std::optional<qint64>(14));
    // Copying out has to go on past the first match, or it would return "first" while the listing
    // shows the size of the later entry.
    const auto copy = Archive::copyOut(QStringLiteral("notes.txt"), tar, 1000, copies, true);
    ASSERT_TRUE(std::holds_alternative<QString>(copy));
    EXPECT_EQ(contents(std::get<QString>(copy)), QByteArray("second, longer"));
    // notes.txt and other.txt both lie at the top, so a folder is made to hold them and the file
    // is looked up inside it.
    const auto unpacked = ArchiveUnpack::unpack(tar, listing.unpackedSize, false);
    ASSERT_TRUE(std::holds_alternative<ArchiveUnpack::Unpacked>(unpacked));
    EXPECT_EQ(contents(std::get<ArchiveUnpack::Unpacked>(unpacked).folder + QStringLiteral("/notes.txt")),
              QByteArray("second, longer"));
}

TEST_F(ArchiveFaults, AnEncryptedZipIsLockedEverywhereAndNothingIsWritten)
{
    const QString zip = parent + QStringLiteral("/secret.zip");
    // Written directly and not through make(), whose EXPECT would turn missing support for
    // encryption into a failure instead of a skip.
    if (!ArchiveFixture::write(zip, Format::zip, {Entry::file("plans.txt", "secret")}, "pass"))
        GTEST_SKIP() << "this libarchive cannot write encrypted zips";
    const Archive::Listing listing = listed(zip);
    // The names in such a zip can be read without the password, so listing succeeds and marks the
    // entry and the whole archive as locked.
    EXPECT_TRUE(listing.hasLocked);
    ASSERT_EQ(listing.nodes.size(), 1);
    EXPECT_TRUE(listing.nodes.first().isLocked);
    const auto copy = Archive::copyOut(QStringLiteral("plans.txt"), zip, 1000, copies, true);
    ASSERT_TRUE(std::holds_alternative<Archive::Failure>(copy));
    EXPECT_EQ(std::get<Archive::Failure>(copy).kind, Kind::locked);
    // Not even an empty folder for the copy may stay behind.
    EXPECT_TRUE(QDir(copies).isEmpty());
    // Taken after the zip is written, so that the comparison at the end shows just what unpacking
    // did.
    const QStringList before = everything(parent);
    const auto unpacked = ArchiveUnpack::unpack(zip, listing.unpackedSize, listing.hasLocked);
    ASSERT_TRUE(std::holds_alternative<Archive::Failure>(unpacked));
    EXPECT_EQ(std::get<Archive::Failure>(unpacked).kind, Kind::locked);
    EXPECT_EQ(everything(parent), before);
}

TEST_F(ArchiveFaults, TruncatedAndNonRegularFilesAreUnreadableWithoutBlocking)
{
    // Long runs of one letter, far larger unpacked than packed. Half of the packed bytes leave a
    // stream that ends too early.
    const QString zip = make(QStringLiteral("whole.tar.gz"),
                             {Entry::file("a.txt", QByteArray(200000, 'a')), Entry::file("b.txt", QByteArray(200000, 'b'))},
                             Format::tarGz);
    QFile whole(zip);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    const QString cut = parent + QStringLiteral("/cut.tar.gz");
    QFile half(cut);
    ASSERT_TRUE(half.open(QIODevice::WriteOnly));
    half.write(bytes.left(bytes.size() / 2));
    half.close();
    // The limit is far above the two entries, so reading is not stopped by it before it meets the
    // damage.
    const auto listing = Archive::listing(cut, 100);
    ASSERT_TRUE(std::holds_alternative<Archive::Failure>(listing));
    EXPECT_EQ(std::get<Archive::Failure>(listing).kind, Kind::unreadable);
    // b.txt has 200,000 bytes, well under this limit, so the failure comes from the truncation and
    // not from the size.
    const auto copy = Archive::copyOut(QStringLiteral("b.txt"), cut, 1'000'000, copies, true);
    ASSERT_TRUE(std::holds_alternative<Archive::Failure>(copy));
    EXPECT_TRUE(QDir(copies).isEmpty());
    // A FIFO named like an archive is refused at once, never waited on.
    const QString fifo = parent + QStringLiteral("/pipe.zip");
    // Nobody writes to this pipe. A plain open for reading would wait for a writer, and the test
    // would hang instead of failing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const auto piped = Archive::listing(fifo, 100);
    ASSERT_TRUE(std::holds_alternative<Archive::Failure>(piped));
    EXPECT_EQ(std::get<Archive::Failure>(piped).kind, Kind::unreadable);
}

TEST_F(ArchiveFaults, NamesDifferingOnlyInInvalidBytesStayTwoAndCopiesKeepTheirBytes)
{
    // The bytes E9 and E8 on their own are not valid UTF-8, so decoding both to the same
    // replacement character would merge two files. The third name holds U+202E, which makes the
    // text after it display right to left.
    const QString tar = make(QStringLiteral("bytes.tar"),
                             {Entry::file("caf\xe9.txt", "latin"), Entry::file("caf\xe8.txt", "other"),
                              Entry::file("evil\xe2\x80\xaetxt.exe", "bidi")});
    const Archive::Listing listing = listed(tar);
    ASSERT_EQ(listing.nodes.size(), 3);
    QSet<QString> ids;
    for (const Archive::Node &node : listing.nodes)
        ids.insert(node.id);
    EXPECT_EQ(ids.size(), 3);
    // The id of an entry is its path in this decoding, which keeps odd bytes apart and can be
    // turned back into them.
    const QString latin = PathText::decode(QByteArray("caf\xe9.txt"));
    ASSERT_TRUE(ids.contains(latin));
    // What is shown replaces the odd byte with U+FFFD, and so cannot stand in for the id when
    // looking an entry up.
    EXPECT_EQ(ArchiveRows::shownName(latin), QStringLiteral("caf\uFFFD.txt"));
    EXPECT_EQ(ArchiveRows::shownName(QStringLiteral("evil\u202Etxt.exe")), QStringLiteral("evil\\u{202E}txt.exe"));
    EXPECT_EQ(ArchiveRows::shownName(QStringLiteral("a\tb\x1b")), QStringLiteral("a\\u{9}b\\u{1B}"));

    const auto copy = Archive::copyOut(latin, tar, 1000, copies, true);
    ASSERT_TRUE(std::holds_alternative<QString>(copy));
    EXPECT_EQ(contents(std::get<QString>(copy)), QByteArray("latin"));
    // Drops the last part of the path, leaving the folder made for this copy.
    const QString folder = std::get<QString>(copy).section(u'/', 0, -2);
    // Compared as raw bytes, since the name on disk must be the very one from the archive and not
    // a converted form.
    EXPECT_EQ(rawNames(folder), QList<QByteArray>{QByteArray("caf\xe9.txt")});
}

TEST_F(ArchiveFaults, PathsOutOfTheFolderNeverBecomePathsOnDisk)
{
    const QByteArray out = QFile::encodeName(outside);
    // One path climbs with "..", one is absolute and points into the outside folder, and one is
    // harmless.
    const QString tar = make(QStringLiteral("slip.tar"),
                             {Entry::file("../x", "up"), Entry::file(out + "/abs.txt", "abs"), Entry::file("ok.txt", "ok")});
    // Listed as names, and copied only under copyName inside the copies folder.
    const Archive::Listing listing = listed(tar);
    QStringList ids;
    for (const Archive::Node &node : listing.nodes)
        ids.append(node.id);
    // In the tree ".." is a name like others, a node that holds x.
    EXPECT_TRUE(ids.contains(QStringLiteral("..")));
    const auto copy = Archive::copyOut(QStringLiteral("../x"), tar, 1000, copies, true);
    ASSERT_TRUE(std::holds_alternative<QString>(copy));
    EXPECT_TRUE(std::get<QString>(copy).startsWith(copies + u'/'));
    // The copy takes the last part of the path alone, so "../x" becomes x in a folder under
    // copies.
    EXPECT_EQ(std::get<QString>(copy).section(u'/', -1), QStringLiteral("x"));
    EXPECT_EQ(everything(outside), QStringList());
    // Unpacking refuses them and writes nothing.
    const QStringList before = everything(parent);
    const auto unpacked = ArchiveUnpack::unpack(tar, listing.unpackedSize, false);
    // One bad path refuses the whole archive. The comparison below shows that ok.txt was not
    // written either.
    ASSERT_TRUE(std::holds_alternative<Archive::Failure>(unpacked));
    EXPECT_EQ(everything(parent), before);
    EXPECT_EQ(everything(outside), QStringList());
}

TEST_F(ArchiveFaults, LinksLeadingOutAreLeftOutAndCountedAndNothingGoesThroughThem)
{
    const QByteArray out = QFile::encodeName(outside);
    // Links are judged by where they lead from their own place. In "climbs", top/up points to
    // ../../x: the first step up reaches the new folder and the second leaves it. In
    // "dotdot-after-name", a/../../../x enters a, then goes back to top, to the new folder and
    // beyond. In "to-top-single" the link reaches the new folder itself, which is gone once top
    // becomes the result; with several items that folder stays, and the same link is kept.
    const struct {
        const char *name;
        QList<Entry> entries;
        // True where an entry wants to be written through a link that an earlier entry made. That
        // stops everything, while a bad link alone is merely skipped and counted.
        bool refused;   // unpacking stops
        int leftOut;    // links left out when it does not
        // Paths relative to the result. Where the archive has one top folder, the result is that
        // folder, hence a.txt and not top/a.txt.
        QStringList made; // what the new folder holds
    } cases[] = {
        {"abs-then-file", {Entry::symlink("etc", out), Entry::file("etc/x", "bad")}, true, 0, {}},
        {"climbs", {Entry::folder("top/"), Entry::file("top/a.txt", "a"), Entry::symlink("top/up", "../../x")},
         false, 1, {QStringLiteral("a.txt")}},
        {"absolute", {Entry::file("top/a.txt", "a"), Entry::symlink("top/far", out)}, false, 1, {QStringLiteral("a.txt")}},
        // Only reaching the top: fine among several items, gone when the one folder moves alone.
        {"to-top-single", {Entry::file("top/a.txt", "a"), Entry::symlink("top/side", "../other")}, false, 1,
         {QStringLiteral("a.txt")}},
        {"to-top-several", {Entry::file("top/a.txt", "a"), Entry::file("other", "o"), Entry::symlink("top/side", "../other")},
         false, 0, {QStringLiteral("other"), QStringLiteral("top"), QStringLiteral("top/a.txt"), QStringLiteral("top/side")}},
        {"dotdot-after-name", {Entry::file("top/a.txt", "a"), Entry::symlink("top/l", "a/../../../x")}, false, 1,
         {QStringLiteral("a.txt")}},
        {"inside", {Entry::file("top/a.txt", "a"), Entry::symlink("top/l", "a.txt")}, false, 0,
         {QStringLiteral("a.txt"), QStringLiteral("l")}},
    };
    for (const auto &c : cases) {
        const QString tar = make(QString::fromLatin1(c.name) + QStringLiteral(".tar"), c.entries);
        const QStringList before = everything(parent);
        // No size is given, as if the unpacked total were unknown.
        const auto result = ArchiveUnpack::unpack(tar, std::nullopt, false);
        // Checked before the branch, so it holds for refused and unpacked cases alike.
        EXPECT_EQ(everything(outside), QStringList()) << c.name;
        if (c.refused) {
            ASSERT_TRUE(std::holds_alternative<Archive::Failure>(result)) << c.name;
            EXPECT_EQ(everything(parent), before) << c.name;
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<ArchiveUnpack::Unpacked>(result)) << c.name;
        const ArchiveUnpack::Unpacked &unpacked = std::get<ArchiveUnpack::Unpacked>(result);
        EXPECT_EQ(unpacked.leftOutLinks, c.leftOut) << c.name;
        EXPECT_EQ(everything(unpacked.folder), c.made) << c.name;
        // Most cases unpack to a folder named top. A leftover one would stand in the way of the
        // next case's result.
        QDir(unpacked.folder).removeRecursively();
    }
}

// A zip whose entry claims no size and expands far past it.
QString archiveFaultsBomb(const QString &path, qint64 bytes)
{
    // Zeros pack extremely well: 8,000,000 of them fit in under 100,000 bytes. An empty path is
    // returned when any step fails, and callers check for that.
    if (!ArchiveFixture::write(path, Format::zip, {Entry::file("zeros.bin", QByteArray(bytes, '\0'))}))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return {};
    QByteArray data = file.readAll();
    // Zip numbers are little-endian, so the lowest byte goes first: 0x01020304 would be stored as
    // 04 03 02 01.
    const auto patch32 = [&data](qsizetype at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            data[at + i] = char((value >> (8 * i)) & 0xFF);
    };
    // Bit 3 of the flags says that the sizes follow the data, which makes a zero in the header
    // acceptable to a reader.
    const auto setFlag = [&data](qsizetype at) { data[at] = char(data[at] | 8); };
    if (!data.startsWith("PK\x03\x04"))
        return {};
    // In the local header the unpacked size is at offset 22 and the flags are at 6.
    patch32(22, 0);
    setFlag(6);
    const qsizetype central = data.indexOf("PK\x01\x02");
    if (central < 0)
        return {};
    // The central directory repeats both, at offsets 24 and 8 from its own signature. Both places
    // have to agree, or a reader could take the true size from the one left unchanged.
    patch32(central + 24, 0);
    setFlag(central + 8);
    // Reading moved the position to the end. The patched data has the same length, so writing from
    // the start replaces the file exactly.
    file.seek(0);
    file.write(data);
    return path;
}

TEST_F(ArchiveFaults, ABombStopsAtTheRoomMarginByTheBytesRead)
{
    const QString zip = archiveFaultsBomb(parent + QStringLiteral("/bomb.zip"), 8'000'000);
    ASSERT_FALSE(zip.isEmpty());
    ASSERT_LT(QFileInfo(zip).size(), 100'000);
    const Archive::Listing listing = listed(zip);
    ASSERT_EQ(listing.nodes.size(), 1);
    // Passes for a missing size as well as for zero, since either way the listing gives no warning
    // of what is coming.
    EXPECT_LE(listing.nodes.first().size.value_or(0), 0); // the size it claims
    // The volume has 2 MB above the margin.
    Archive::setAvailableBytesForTests([](const QString &) { return std::optional<qint64>(Archive::kRoomMargin + 2'000'000); });
    // The limit of 4,000,000,000 is out of reach, so what stops the copy is room. The override
    // gives the same answer however much is written, so the stop has to come from counting:
    // 8,000,000 bytes against the 2,000,000 to spare.
    const auto copy = Archive::copyOut(QStringLiteral("zeros.bin"), zip, 4'000'000'000, copies, false);
    ASSERT_TRUE(std::holds_alternative<Archive::Failure>(copy));
    EXPECT_EQ(std::get<Archive::Failure>(copy).kind, Kind::noRoom);
    EXPECT_TRUE(QDir(copies).isEmpty());
    const QStringList before = everything(parent);
    // The size handed on from the listing is the false one, so a check made before writing would
    // let this through.
    const auto unpacked = ArchiveUnpack::unpack(zip, listing.unpackedSize, false);
    ASSERT_TRUE(std::holds_alternative<Archive::Failure>(unpacked));
    EXPECT_EQ(std::get<Archive::Failure>(unpacked).kind, Kind::noRoom);
    EXPECT_EQ(everything(parent), before);
    // With room, the same limit by bytes read holds for a copy.
    Archive::setAvailableBytesForTests({});
    // Free space is real again and the limit is the lower bound now: 1,000,000 of 8,000,000 bytes,
    // hence a different kind of failure.
    const auto limited = Archive::copyOut(QStringLiteral("zeros.bin"), zip, 1'000'000, copies, false);
    ASSERT_TRUE(std::holds_alternative<Archive::Failure>(limited));
    EXPECT_EQ(std::get<Archive::Failure>(limited).kind, Kind::tooBig);
    EXPECT_TRUE(QDir(copies).isEmpty());
}

TEST_F(ArchiveFaults, ABombOnASmallVolumeStopsAtTheMargin)
{
    const QString zip = archiveFaultsBomb(parent + QStringLiteral("/bomb.zip"), 30'000'000);
    ASSERT_FALSE(zip.isEmpty());
    const QByteArray small = QFile::encodeName(home.folder(QStringLiteral("small")));
    // The outcome comes back as a number: 0 when all held, 1 when the margin did not stop the
    // copy, 2 when the small volume could not be mounted, 3 when space is missing afterwards, 4
    // when something was left in it. No value at all means that private mounts are not available.
    const std::optional<int> code = PrivateMounts::run([&] {
        // 120 MB: 20 MB above the margin, less than the bomb expands to.
        if (!PrivateMounts::tmpfs(small, 120'000'000))
            return 2;
        // Unlike the test above, this one relies on the free space the system reports for the
        // volume.
        const auto copy = Archive::copyOut(QStringLiteral("zeros.bin"), zip, 4'000'000'000, QFile::decodeName(small), false);
        const auto *failure = std::get_if<Archive::Failure>(&copy);
        if (!failure || failure->kind != Kind::noRoom) {
            std::fprintf(stderr, "the copy was not stopped by the margin\n");
            return 1;
        }
        // After the failed copy at least 110 of the 120 MB must be free again, which shows that
        // the part already written was removed.
        struct statvfs volume;
        if (::statvfs(small.constData(), &volume) != 0
            || qint64(volume.f_bavail) * qint64(volume.f_frsize) < 110'000'000) {
            std::fprintf(stderr, "the volume was filled\n");
            return 3;
        }
        return QDir(QFile::decodeName(small)).isEmpty() ? 0 : 4;
    });
    if (!code)
        GTEST_SKIP() << "no mount namespace on this system";
    EXPECT_EQ(*code, 0);
}

TEST_F(ArchiveFaults, CopiesNameAndLimits)
{
    const QString zip = make(QStringLiteral("names.zip"),
                             {Entry::file("a:b.txt", "colon"), Entry::file("dir/   ", "spaces"),
                              Entry::file("big.bin", QByteArray(5000, 'x')), Entry::folder("dir/sub/")},
                             Format::zip);
    // big.bin has exactly 5000 bytes, so the two limits show that a file as large as the limit
    // still passes and one byte more does not. A colon in a name becomes a dash, and a name of
    // nothing but spaces becomes "file". Asking for a folder is answered like asking for something
    // absent.
    const struct {
        const char *id;
        qint64 limit;
        std::optional<Kind> failure;
        const char *name;
    } cases[] = {
        {"a:b.txt", 100, std::nullopt, "a-b.txt"},
        {"dir/   ", 100, std::nullopt, "file"},
        {"big.bin", 4999, Kind::tooBig, ""},
        {"big.bin", 5000, std::nullopt, "big.bin"},
        {"dir/sub", 100, Kind::notFound, ""},
        {"missing", 100, Kind::notFound, ""},
    };
    for (const auto &c : cases) {
        const auto copy = Archive::copyOut(QString::fromUtf8(c.id), zip, c.limit, copies, true);
        if (c.failure) {
            ASSERT_TRUE(std::holds_alternative<Archive::Failure>(copy)) << c.id;
            EXPECT_EQ(std::get<Archive::Failure>(copy).kind, *c.failure) << c.id;
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<QString>(copy)) << c.id;
        EXPECT_EQ(std::get<QString>(copy).section(u'/', -1), QString::fromUtf8(c.name)) << c.id;
        // Copies made here are read-only, even for their owner.
        EXPECT_EQ(QFileInfo(std::get<QString>(copy)).permissions() & QFileDevice::WriteOwner, 0) << c.id;
    }
    // Every failure left nothing: one UUID folder per copy made.
    EXPECT_EQ(QDir(copies).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 3);
}

TEST_F(ArchiveFaults, TheSweepLeavesAPlantedLinksTargetAlone)
{
    // Read-only, so that a sweep which loosened permissions on its way would be caught by the last
    // check.
    const QString victim = home.file(QStringLiteral("outside/keep/me.txt"), "keep");
    ::chmod(QFile::encodeName(victim).constData(), 0444);
    const QString old = home.folder(QStringLiteral("copies/old"));
    // Two ways to reach the outside folder: a link inside an old copy's folder, and one lying
    // directly among the copies.
    home.link(QStringLiteral("copies/old/link"), outside + QStringLiteral("/keep"));
    home.link(QStringLiteral("copies/toplink"), outside);
    // The clock is set two days ahead with an age limit of one day, so everything just made
    // already counts as old.
    Archive::sweepCopies(copies, QDateTime::currentDateTimeUtc().addSecs(2 * 86400), 86400);
    EXPECT_FALSE(QFileInfo::exists(old));
    // Asks about the link itself. exists() would follow it to the target, which is meant to be
    // still there.
    EXPECT_FALSE(QFileInfo(copies + QStringLiteral("/toplink")).isSymLink());
    EXPECT_EQ(contents(victim), QByteArray("keep"));
    EXPECT_EQ(QFileInfo(victim).permissions() & QFileDevice::WriteOwner, 0); // not opened up
}

TEST_F(ArchiveFaults, ADamagedHeaderAfterGoodOnesAndAMissingLibraryAreFailures)
{
    const QString tar = make(QStringLiteral("fine.tar"), {Entry::file("a.txt", "a"), Entry::file("b.txt", "b")});
    // The undamaged archive lists, so the failures further down come from the changed byte.
    EXPECT_TRUE(std::holds_alternative<Archive::Listing>(Archive::listing(tar, 10)));
    // The second header's checksum broken: the library asks to retry, which is no header.
    QFile file(tar);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray data = file.readAll();
    // Tar is laid out in blocks of 512 bytes, and a header starts with the entry's name. The
    // length of 6 is given explicitly so that the closing NUL takes part and a longer name
    // starting with b.txt does not match.
    qsizetype header = -1;
    for (qsizetype at = 0; at + 512 <= data.size(); at += 512)
        if (data.mid(at, 6) == QByteArray("b.txt\0", 6))
            header = at;
    ASSERT_GE(header, 0);
    // The checksum field starts at offset 148. One octal digit is swapped for another, so the
    // field still reads as a number but no longer fits the header.
    data[header + 148] = data[header + 148] == '7' ? '6' : '7';
    file.seek(0);
    file.write(data);
    file.close();
    const auto damaged = Archive::listing(tar, 10);
    ASSERT_TRUE(std::holds_alternative<Archive::Failure>(damaged));
    EXPECT_EQ(std::get<Archive::Failure>(damaged).kind, Kind::unreadable);
    // Totals fail too, instead of reporting the one good entry before the damage.
    EXPECT_TRUE(std::holds_alternative<Archive::Failure>(Archive::totals(tar)));

    Archive::setUnavailableForTests(true);
    const auto listing = Archive::listing(make(QStringLiteral("other.tar"), {Entry::file("a.txt", "a")}), 10);
    // Switched back before the assertions, since a failing ASSERT leaves the test and the
    // process-wide switch would stay on for later ones.
    Archive::setUnavailableForTests(false);
    ASSERT_TRUE(std::holds_alternative<Archive::Failure>(listing));
    EXPECT_EQ(std::get<Archive::Failure>(listing).kind, Kind::unavailable);
}

}
