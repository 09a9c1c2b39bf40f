#include "platform/Copier.h"
#include "platform/Xattr.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cerrno>
#include <sys/stat.h>

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList leftovers(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral(".quendo-partial-*")}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

TEST(Copier, CopiesDataModeTimesAndAttributes)
{
    TempHome home;
    const QByteArray data(3 * 1024 * 1024 + 17, 'q');
    const QString from = home.file(QStringLiteral("big.bin"), data);
    ::chmod(QFile::encodeName(from).constData(), 0640);
    const QDateTime modified(QDate(2023, 6, 1), QTime(12, 0), Qt::UTC);
    TempHome::setModified(from, modified);
    const bool attributes = Xattr::write(from, QStringLiteral("com.quendoapp.test"), "kept") == 0;

    const QString to = home.path(QStringLiteral("copy.bin"));
    qint64 lastProgress = 0;
    Copier::Options options;
    options.progress = [&](qint64 done) { lastProgress = done; };
    ASSERT_EQ(Copier::copy(from, to, options), 0);
    EXPECT_EQ(contents(to), data);
    EXPECT_EQ(lastProgress, data.size());
    struct stat status;
    ASSERT_EQ(::stat(QFile::encodeName(to).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(QFileInfo(to).lastModified().toUTC(), modified);
    if (attributes) {
        EXPECT_EQ(Xattr::read(to, QStringLiteral("com.quendoapp.test")), QByteArray("kept"));
    }
    EXPECT_TRUE(leftovers(home.path()).isEmpty());
}

TEST(Copier, CopiesATreeWithLinks)
{
    TempHome home;
    const QString tree = home.folder(QStringLiteral("Tree"));
    home.file(QStringLiteral("Tree/a.txt"), "A");
    home.file(QStringLiteral("Tree/deep/er/b.txt"), "B");
    home.folder(QStringLiteral("Tree/empty"));
    home.link(QStringLiteral("Tree/link"), QStringLiteral("a.txt"));
    const QString to = home.path(QStringLiteral("Copy"));
    ASSERT_EQ(Copier::copy(tree, to), 0);
    EXPECT_EQ(contents(to + QStringLiteral("/deep/er/b.txt")), QByteArray("B"));
    EXPECT_TRUE(QFileInfo(to + QStringLiteral("/empty")).isDir());
    EXPECT_EQ(QFileInfo(to + QStringLiteral("/link")).symLinkTarget(), to + QStringLiteral("/a.txt"));
    EXPECT_EQ(contents(tree + QStringLiteral("/a.txt")), QByteArray("A"));
}

TEST(Copier, NeverReplacesAndLeavesNothingBehind)
{
    TempHome home;
    const QString from = home.file(QStringLiteral("new.txt"), "new");
    const QString taken = home.file(QStringLiteral("old.txt"), "old");
    EXPECT_EQ(Copier::copy(from, taken), EEXIST);
    EXPECT_EQ(contents(taken), QByteArray("old"));
    EXPECT_TRUE(leftovers(home.path()).isEmpty());

    const QString folder = home.folder(QStringLiteral("Folder"));
    home.file(QStringLiteral("Folder/x"), "x");
    EXPECT_EQ(Copier::copy(folder, taken), EEXIST);
    EXPECT_EQ(Copier::copy(home.path(QStringLiteral("missing")), home.path(QStringLiteral("any"))), ENOENT);
}

TEST(Copier, ACancelledCopyLeavesNothing)
{
    TempHome home;
    const QString tree = home.folder(QStringLiteral("Tree"));
    for (int i = 0; i < 20; ++i)
        home.file(QStringLiteral("Tree/f%1.txt").arg(i), "data");
    std::atomic_bool cancelled = true;
    Copier::Options options;
    options.cancelled = &cancelled;
    const QString to = home.path(QStringLiteral("Copy"));
    EXPECT_EQ(Copier::copy(tree, to, options), ECANCELED);
    EXPECT_FALSE(QFileInfo::exists(to));
    EXPECT_TRUE(leftovers(home.path()).isEmpty());
}

}
