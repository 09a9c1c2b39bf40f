/*
 * Exercises extended attributes on real files in a temporary home: values written through the
 * wrapper are read back, listed and removed, and one is checked with the raw system call as well.
 * Tests that must store a value first probe the file system and skip where it refuses user
 * attributes. A write or remove gives 0 for success, while a read gives an optional that is empty
 * when there is no value.
 */
#include "platform/Xattr.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <sys/xattr.h>

namespace {

// Leaves nothing behind where it succeeds, so the tests start without a stray attribute. When the
// write fails, && stops before the remove.
bool supportsUserAttributes(const QString &path)
{
    return Xattr::write(path, QStringLiteral("probe"), "1") == 0 && Xattr::remove(path, QStringLiteral("probe")) == 0;
}

TEST(Xattr, WritesReadsAndRemovesUnderTheUserPrefix)
{
    TempHome home;
    const QString folder = home.folder(QStringLiteral("Projects"));
    if (!supportsUserAttributes(folder))
        GTEST_SKIP() << "no user attributes on this file system";
    EXPECT_FALSE(Xattr::read(folder, QStringLiteral("com.quendoapp.symbol")).has_value());
    ASSERT_EQ(Xattr::write(folder, QStringLiteral("com.quendoapp.symbol"), "star.fill"), 0);
    EXPECT_EQ(Xattr::read(folder, QStringLiteral("com.quendoapp.symbol")), QByteArray("star.fill"));
    // Going round the wrapper shows that the "user." prefix is really on disk, though callers pass
    // and list names without it. A failed call returns -1, which makes QByteArray measure the
    // zeroed buffer as empty, so the comparison still fails.
    char raw[64] = {};
    const ssize_t size = ::getxattr(QFile::encodeName(folder).constData(), "user.com.quendoapp.symbol", raw, sizeof raw);
    EXPECT_EQ(QByteArray(raw, int(size)), QByteArray("star.fill"));
    EXPECT_TRUE(Xattr::list(folder).contains(QStringLiteral("com.quendoapp.symbol")));
    EXPECT_EQ(Xattr::remove(folder, QStringLiteral("com.quendoapp.symbol")), 0);
    EXPECT_FALSE(Xattr::read(folder, QStringLiteral("com.quendoapp.symbol")).has_value());
    EXPECT_EQ(Xattr::remove(folder, QStringLiteral("com.quendoapp.symbol")), 0); // absent is fine
}

TEST(Xattr, KeepsBinaryAndEmptyValues)
{
    TempHome home;
    const QString file = home.file(QStringLiteral("a.txt"), "x");
    if (!supportsUserAttributes(file))
        GTEST_SKIP() << "no user attributes on this file system";
    // The length is given because the bytes begin with a NUL: measured as a C string, the value
    // would be empty.
    const QByteArray binary("\x00\x01\xff", 3);
    ASSERT_EQ(Xattr::write(file, QStringLiteral("bin"), binary), 0);
    EXPECT_EQ(Xattr::read(file, QStringLiteral("bin")), binary);
    ASSERT_EQ(Xattr::write(file, QStringLiteral("empty"), QByteArray()), 0);
    // An empty value must come back as a present, empty array; an absent attribute would give an
    // empty optional and not compare equal.
    EXPECT_EQ(Xattr::read(file, QStringLiteral("empty")), QByteArray());
}

TEST(Xattr, FollowsALinkOnlyWhenAsked)
{
    TempHome home;
    const QString target = home.folder(QStringLiteral("Target"));
    const QString link = home.link(QStringLiteral("Link"), target);
    if (!supportsUserAttributes(target))
        GTEST_SKIP() << "no user attributes on this file system";
    // With no link option given, the write goes through the link and lands on the target, where
    // the next line finds it.
    ASSERT_EQ(Xattr::write(link, QStringLiteral("com.quendoapp.colour"), "3"), 0);
    EXPECT_EQ(Xattr::read(target, QStringLiteral("com.quendoapp.colour")), QByteArray("3"));
    EXPECT_FALSE(Xattr::read(link, QStringLiteral("com.quendoapp.colour"), Xattr::Links::NoFollow).has_value());
    // Links carry no user attributes on Linux: that is an error, not a silent success.
    EXPECT_NE(Xattr::write(link, QStringLiteral("x"), "1", Xattr::Links::NoFollow), 0);
}

TEST(Xattr, AMissingFileReadsAsAbsentAndFailsToWrite)
{
    TempHome home;
    const QString missing = home.path(QStringLiteral("gone"));
    EXPECT_FALSE(Xattr::read(missing, QStringLiteral("a")).has_value());
    // The result is the errno value itself, not -1.
    EXPECT_EQ(Xattr::write(missing, QStringLiteral("a"), "1"), ENOENT);
    EXPECT_TRUE(Xattr::list(missing).isEmpty());
}

}
