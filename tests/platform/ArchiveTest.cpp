#include "platform/Archive.h"

#include "ArchiveFixture.h"
#include "TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using ArchiveFixture::Entry;
using ArchiveFixture::Format;
using Kind = Archive::Failure::Kind;

class ArchiveTest : public ::testing::Test {
protected:
    QString make(const QString &name, const QList<Entry> &entries, Format format = Format::zip)
    {
        const QString path = home.path(name);
        EXPECT_TRUE(ArchiveFixture::write(path, format, entries));
        return path;
    }
    static Archive::Listing listed(const QString &path, qint64 limit = 1000)
    {
        auto result = Archive::listing(path, limit);
        if (auto *failure = std::get_if<Archive::Failure>(&result)) {
            ADD_FAILURE() << failure->description().toStdString();
            return {};
        }
        return std::get<Archive::Listing>(result);
    }
    static QStringList ids(const QList<Archive::Node> &nodes)
    {
        QStringList list;
        for (const Archive::Node &node : nodes)
            list.append(node.id);
        return list;
    }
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
    const QString zip = make(QStringLiteral("a.zip"), {Entry::file("dir/a.txt", "aa"), Entry::file("dir/b/c.txt", "ccc")});
    const Archive::Listing listing = listed(zip);
    ASSERT_EQ(listing.nodes.size(), 1);
    const Archive::Node &dir = listing.nodes.first();
    EXPECT_EQ(dir.id, QStringLiteral("dir"));
    EXPECT_TRUE(dir.isFolder);
    EXPECT_FALSE(dir.modified.has_value()); // implied, never listed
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
    const QString tar = make(QStringLiteral("b.tar"),
                             {Entry::file("__MACOSX/._x"), Entry::file("x/._y"), Entry::file(".DS_Store"),
                              Entry::file("a/./b", "1"), Entry::symlink("l/link", "a/b"), Entry::file("File 10"),
                              Entry::file("File 9"), Entry::folder("z/"), Entry::file("c")},
                             Format::pax);
    const Archive::Listing listing = listed(tar);
    EXPECT_EQ(ids(listing.nodes), (QStringList{QStringLiteral("a"), QStringLiteral("z"), QStringLiteral("c"),
                                               QStringLiteral("File 9"), QStringLiteral("File 10")}));
    EXPECT_EQ(ids(listing.nodes.first().children), QStringList{QStringLiteral("a/b")});
    EXPECT_EQ(listing.fileCount, 4);
}

TEST_F(ArchiveTest, ListingStopsAtTheLimit)
{
    const QString zip = make(QStringLiteral("c.zip"), {Entry::file("1"), Entry::file("2"), Entry::file("3"),
                                                       Entry::file("4"), Entry::file("5")});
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
    EXPECT_EQ(Archive::Failure::of(Kind::notFound).description(), QStringLiteral("It's no longer in the archive."));
    EXPECT_EQ(Archive::Failure::of(Kind::empty).description(), QStringLiteral("There's nothing in it."));
    EXPECT_FALSE(Archive::Failure::of(Kind::unavailable).description().contains(QLatin1String("Mac")));
    EXPECT_EQ(Archive::Failure::of(Kind::locked).description(),
              QStringLiteral("It's locked with a password. Open unpacks it with the archive manager, which asks for it."));
    EXPECT_TRUE(Archive::Failure::of(Kind::tooBig, 4'000'000'000).description().startsWith(QLatin1String("It's bigger than 4")));
}

TEST_F(ArchiveTest, CopyOutMakesSeparateReadOnlyCopiesWithTheEntrysDate)
{
    Entry entry = Entry::file("docs/report.txt", "hello");
    entry.modified = 1'600'000'000;
    const QString zip = make(QStringLiteral("e.zip"), {Entry::folder("docs/"), entry});
    const QString copies = home.folder(QStringLiteral("copies"));
    const auto first = Archive::copyOut(QStringLiteral("docs/report.txt"), zip, 100, copies, true);
    const auto second = Archive::copyOut(QStringLiteral("docs/report.txt"), zip, 100, copies, true);
    ASSERT_TRUE(std::holds_alternative<QString>(first));
    ASSERT_TRUE(std::holds_alternative<QString>(second));
    const QString copy = std::get<QString>(first);
    EXPECT_NE(copy, std::get<QString>(second));
    EXPECT_EQ(QFileInfo(copy).fileName(), QStringLiteral("report.txt"));
    EXPECT_EQ(QFileInfo(copy).dir().absolutePath().section(u'/', 0, -2), copies);
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("hello"));
    struct stat status;
    ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0444u);
    EXPECT_EQ(QFileInfo(copy).lastModified().toSecsSinceEpoch(), 1'600'000'000);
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
        EXPECT_EQ(failureOf(result).has_value() ? std::optional<Kind>(failureOf(result)->kind) : std::nullopt, c.failure)
            << c.id << " " << c.limit;
    }
    // Only the one copy that was allowed is left; refusals leave nothing behind.
    EXPECT_EQ(QDir(copies).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 1);
}

TEST_F(ArchiveTest, LockedEntriesAreRefused)
{
    const QString zip = home.path(QStringLiteral("locked.zip"));
    if (!ArchiveFixture::write(zip, Format::zip, {Entry::file("secret.txt", "s")}, "pw"))
        GTEST_SKIP() << "this libarchive cannot write encrypted zips";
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
    ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
}

TEST_F(ArchiveTest, CopiesFolderThatIsALinkIsRefused)
{
    const QString elsewhere = home.folder(QStringLiteral("elsewhere"));
    const QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    ASSERT_TRUE(QDir().mkpath(cache + QStringLiteral("/quendo")));
    ASSERT_EQ(::symlink(QFile::encodeName(elsewhere).constData(),
                        QFile::encodeName(cache + QStringLiteral("/quendo/Quendo Archive Copies")).constData()),
              0);
    EXPECT_TRUE(Archive::copiesFolder().isEmpty());
}

TEST_F(ArchiveTest, SweepRemovesOnlyOldCopiesEvenReadOnlyOnes)
{
    const QString copies = home.folder(QStringLiteral("copies"));
    const QString zip = make(QStringLiteral("g.zip"), {Entry::file("a.txt", "a")});
    const QString copy = std::get<QString>(Archive::copyOut(QStringLiteral("a.txt"), zip, 100, copies, true));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    Archive::sweepCopies(copies, now, 86400);
    EXPECT_TRUE(QFileInfo::exists(copy));
    Archive::sweepCopies(copies, now.addSecs(86400 + 120), 86400);
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_TRUE(QDir(copies).isEmpty());
}

TEST_F(ArchiveTest, ExtractStopsAtTheCap)
{
    const QString zip = make(QStringLiteral("h.zip"), {Entry::file("1", QByteArray(1000, '1')),
                                                       Entry::file("2", QByteArray(1000, '2')),
                                                       Entry::file("3", QByteArray(1000, '3'))});
    const QString into = home.folder(QStringLiteral("into"));
    const std::optional<Archive::Failure> failure = Archive::extract(zip, into, 2500);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->kind, Kind::noRoom);
    qint64 written = 0;
    for (const QFileInfo &file : QDir(into).entryInfoList(QDir::Files))
        written += file.size();
    EXPECT_LE(written, 2500);
    EXPECT_FALSE(Archive::extract(zip, home.folder(QStringLiteral("roomy")), 3000).has_value());
}

TEST_F(ArchiveTest, ExtensionsMakeAnArchive)
{
    for (const char *name : {"a.zip", "b.TAR", "c.tar.gz", "d.tgz", "e.7z", "f.rar", "g.txz"})
        EXPECT_TRUE(Archive::hasArchiveExtension(QString::fromLatin1(name))) << name;
    for (const char *name : {"zip", "a.zipx", "a.pdf", "a.deb"})
        EXPECT_FALSE(Archive::hasArchiveExtension(QString::fromLatin1(name))) << name;
}

}
