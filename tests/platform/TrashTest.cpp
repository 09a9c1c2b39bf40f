#include "platform/Trash.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cerrno>

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString infoOf(const QString &trashed)
{
    const QFileInfo info(trashed);
    return info.dir().absolutePath() + QStringLiteral("/../info/") + info.fileName() + QStringLiteral(".trashinfo");
}

TEST(Trash, MovesIntoTheHomeTrashWithItsInfo)
{
    TempHome home;
    const QString file = home.file(QStringLiteral("Docs/my report ü.txt"), "data");
    const Trash::Result result = Trash::moveToTrash(file);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(result.trashedPath, home.path(QStringLiteral(".local/share/Trash/files/my report ü.txt")));
    EXPECT_EQ(contents(result.trashedPath), QByteArray("data"));

    const QByteArray info = contents(infoOf(result.trashedPath));
    EXPECT_TRUE(info.startsWith("[Trash Info]\n"));
    EXPECT_TRUE(info.contains(QByteArray("Path=" + QUrl::toPercentEncoding(file, "/") + "\n")));
    EXPECT_TRUE(info.contains("%20")); // the space is encoded
    EXPECT_EQ(Trash::originalPath(result.trashedPath), file);
    const QDateTime deleted = Trash::deletionDate(result.trashedPath);
    ASSERT_TRUE(deleted.isValid());
    EXPECT_LE(qAbs(deleted.secsTo(QDateTime::currentDateTime())), 120);
}

TEST(Trash, GivesASecondItemOfTheSameNameItsOwnPlace)
{
    TempHome home;
    const Trash::Result first = Trash::moveToTrash(home.file(QStringLiteral("A/notes.txt"), "first"));
    const Trash::Result second = Trash::moveToTrash(home.file(QStringLiteral("B/notes.txt"), "second"));
    ASSERT_TRUE(first.ok());
    ASSERT_TRUE(second.ok());
    EXPECT_NE(first.trashedPath, second.trashedPath);
    EXPECT_EQ(contents(first.trashedPath), QByteArray("first"));
    EXPECT_EQ(contents(second.trashedPath), QByteArray("second"));
    EXPECT_EQ(Trash::originalPath(second.trashedPath), home.path(QStringLiteral("B/notes.txt")));
}

TEST(Trash, PutsBackAndDropsTheInfo)
{
    TempHome home;
    const QString folder = home.folder(QStringLiteral("Project"));
    home.file(QStringLiteral("Project/main.cpp"), "int main() {}");
    const Trash::Result result = Trash::moveToTrash(folder);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(Trash::putBack(result.trashedPath), 0);
    EXPECT_EQ(contents(folder + QStringLiteral("/main.cpp")), QByteArray("int main() {}"));
    EXPECT_FALSE(QFile::exists(result.trashedPath));
    EXPECT_FALSE(QFile::exists(infoOf(result.trashedPath)));
}

TEST(Trash, NeverOverwritesAtPutBack)
{
    TempHome home;
    const QString file = home.file(QStringLiteral("letter.txt"), "trashed");
    const Trash::Result result = Trash::moveToTrash(file);
    ASSERT_TRUE(result.ok());
    home.file(QStringLiteral("letter.txt"), "newer");
    EXPECT_EQ(Trash::putBack(result.trashedPath), EEXIST);
    EXPECT_EQ(contents(file), QByteArray("newer"));
    EXPECT_EQ(contents(result.trashedPath), QByteArray("trashed"));
    EXPECT_TRUE(QFile::exists(infoOf(result.trashedPath))); // still in the Trash, still known
}

TEST(Trash, ReportsWhatCannotBeTrashed)
{
    TempHome home;
    EXPECT_EQ(Trash::moveToTrash(home.path(QStringLiteral("missing"))).error, ENOENT);
    EXPECT_EQ(Trash::putBack(home.path(QStringLiteral(".local/share/Trash/files/missing"))), ENOENT);
}

}
