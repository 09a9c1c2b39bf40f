#include "platform/Mover.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <sys/stat.h>

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

dev_t deviceOf(const QString &path)
{
    struct stat status {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status.st_dev;
}

TEST(Mover, MovesIntoAFreeName)
{
    TempHome home;
    const QString from = home.file(QStringLiteral("a.txt"), "A");
    const QString to = home.folder(QStringLiteral("Dest")) + QStringLiteral("/a.txt");
    EXPECT_EQ(Mover::move(from, to), 0);
    EXPECT_FALSE(QFile::exists(from));
    EXPECT_EQ(contents(to), QByteArray("A"));
}

TEST(Mover, RefusesATakenNameAndChangesNothing)
{
    TempHome home;
    const struct {
        const char *what;
        bool sourceIsFolder;
        bool targetIsFolder;
    } cases[] = {
        {"file over file", false, false},
        {"folder over empty folder", true, true},
        {"file over empty folder", false, true},
        {"folder over file", true, false},
    };
    int n = 0;
    for (const auto &row : cases) {
        const QString base = QStringLiteral("case%1/").arg(n++);
        const QString from = row.sourceIsFolder ? home.folder(base + QStringLiteral("from"))
                                                : home.file(base + QStringLiteral("from"), "source");
        const QString to = row.targetIsFolder ? home.folder(base + QStringLiteral("to"))
                                              : home.file(base + QStringLiteral("to"), "target");
        EXPECT_EQ(Mover::move(from, to), EEXIST) << row.what;
        EXPECT_TRUE(QFileInfo::exists(from)) << row.what;
        EXPECT_EQ(QFileInfo(to).isDir(), row.targetIsFolder) << row.what;
        if (!row.targetIsFolder) {
            EXPECT_EQ(contents(to), QByteArray("target")) << row.what;
        }
    }
}

TEST(Mover, RefusesAFolderIntoItself)
{
    TempHome home;
    const QString folder = home.folder(QStringLiteral("Outer"));
    home.folder(QStringLiteral("Outer/Inner"));
    EXPECT_EQ(Mover::move(folder, folder + QStringLiteral("/Inner/Outer")), EINVAL);
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST(Mover, RenamesInPlaceAndRefusesBadNames)
{
    TempHome home;
    const QString file = home.file(QStringLiteral("Docs/old.txt"), "x");
    home.file(QStringLiteral("Docs/taken.txt"), "taken");
    QString newPath;
    EXPECT_EQ(Mover::rename(file, QStringLiteral("new.txt"), &newPath), 0);
    EXPECT_EQ(newPath, home.path(QStringLiteral("Docs/new.txt")));
    EXPECT_EQ(Mover::rename(newPath, QStringLiteral("taken.txt")), EEXIST);
    EXPECT_EQ(contents(home.path(QStringLiteral("Docs/taken.txt"))), QByteArray("taken"));
    for (const char *bad : {"", ".", "..", "a/b"})
        EXPECT_EQ(Mover::rename(newPath, QString::fromUtf8(bad)), EINVAL) << bad;
    EXPECT_EQ(Mover::rename(newPath, QStringLiteral("new.txt")), 0); // the same name
}

TEST(Mover, MovesAcrossFileSystemsByCopying)
{
    TempHome home;
    QTemporaryDir other(QStringLiteral("/dev/shm/quendo-mover-XXXXXX"));
    if (!other.isValid() || deviceOf(other.path()) == deviceOf(home.path()))
        GTEST_SKIP() << "no second file system to move to";
    const QString folder = home.folder(QStringLiteral("Tree"));
    home.file(QStringLiteral("Tree/a.txt"), "A");
    home.file(QStringLiteral("Tree/sub/b.txt"), "B");
    const QString to = other.path() + QStringLiteral("/Tree");
    EXPECT_EQ(Mover::move(folder, to), 0);
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(contents(to + QStringLiteral("/sub/b.txt")), QByteArray("B"));

    // A taken name across file systems is refused as well, and the source stays.
    const QString again = home.file(QStringLiteral("Tree"), "file now");
    EXPECT_EQ(Mover::move(again, to), EEXIST);
    EXPECT_EQ(contents(again), QByteArray("file now"));
    EXPECT_TRUE(QFileInfo(to).isDir());
}

}
