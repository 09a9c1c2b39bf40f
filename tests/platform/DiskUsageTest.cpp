/*
 * Checks the disk space DiskUsage::allocated reports for trees built in a temporary home. Expected
 * figures come from blocksOf, which asks the file system itself, so no block size is assumed. An
 * unknown size is an empty optional, kept distinct from 0 bytes.
 */
#include "support/TempHome.h"
#include "support/WithoutPermissionBypass.h"

#include "platform/DiskUsage.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

qint64 blocksOf(const QString &path)
{
    struct stat status;
    ::lstat(QFile::encodeName(path).constData(), &status);
    // st_blocks counts 512-byte units on Linux, whatever the file system's own block size is.
    return qint64(status.st_blocks) * 512;
}

TEST(DiskUsage, CountsEachFileOnceAndFollowsNoLink)
{
    TempHome home;
    const QString a = home.file("tree/a.bin", QByteArray(30000, 'a'));
    const QString b = home.file("tree/deep/er/b.bin", QByteArray(9000, 'b'));
    // A hard link shares a.bin's inode, so counting by name would add its blocks twice.
    ASSERT_EQ(::link(QFile::encodeName(a).constData(), QFile::encodeName(home.path("tree/deep/again.bin")).constData()), 0);
    home.file("elsewhere/big.bin", QByteArray(200000, 'e'));
    home.link("tree/to-elsewhere", home.path("elsewhere"));
    home.link("tree/to-file", home.path("elsewhere/big.bin"));
    EXPECT_EQ(DiskUsage::allocated(home.path("tree")), blocksOf(a) + blocksOf(b));
    EXPECT_EQ(DiskUsage::allocated(a), blocksOf(a)) << "a file is its own size";
    EXPECT_EQ(DiskUsage::allocated(home.path("missing")), std::nullopt);
}

TEST(DiskUsage, AFolderThatCannotBeReadAddsNothingAndAsTheRootIsUnknown)
{
    TempHome home;
    const QString a = home.file("tree/a.bin", QByteArray(5000, 'a'));
    home.file("tree/locked/secret.bin", QByteArray(90000, 's'));
    ::chmod(QFile::encodeName(home.path("tree/locked")).constData(), 0);
    // Root ignores mode bits, so mode 0 alone would not make the folder unreadable.
    WithoutPermissionBypass asUser;
    EXPECT_EQ(DiskUsage::allocated(home.path("tree")), blocksOf(a));
    EXPECT_EQ(DiskUsage::allocated(home.path("tree/locked")), std::nullopt) << "unknown, not 0 bytes";
}

}
