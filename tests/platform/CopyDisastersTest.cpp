// Copies that end badly: the process killed in the middle, a full file system, an item
// trashed from a drive whose Trash must be the home one. Whatever happens, the source
// stays whole, no short file ever takes a real name, and partials are cleared later.
#include "platform/Copier.h"
#include "platform/Trash.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QStringList copyDisastersLeftovers(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral(".quendo-partial-*")}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

// A small tmpfs of its own, when the tests run as root; unmounted when it goes.
class SmallVolume {
public:
    SmallVolume(const QString &at, const char *size)
        : m_path(at)
    {
        QDir().mkpath(at);
        const QByteArray options = QByteArray("size=") + size;
        m_mounted = ::geteuid() == 0
            && ::mount("tmpfs", QFile::encodeName(at).constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallVolume()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    QString path() const { return m_path; }

private:
    QString m_path;
    bool m_mounted = false;
};

TEST(CopyDisasters, AKilledCopyLeavesNoShortFileAndTheNextStartClearsItsPartial)
{
    TempHome home;
    const QByteArray data(12 * 1024 * 1024, 'k');
    const QString source = home.file(QStringLiteral("Src/movie.bin"), data);
    const QString destination = home.path(QStringLiteral("Dest/movie.bin"));
    QDir().mkpath(home.path(QStringLiteral("Dest")));

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child copies and is killed after its first chunk of data.
        Copier::Options options;
        options.progress = [](qint64 bytes) {
            if (bytes > 0 && bytes < 12 * 1024 * 1024)
                ::kill(::getpid(), SIGKILL);
        };
        Copier::copy(source, destination, options);
        ::_exit(3); // finished whole (a clone): no half state to look at
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (WIFEXITED(status))
        GTEST_SKIP() << "the file system copied the file at once (clone); nothing was cut short";
    ASSERT_TRUE(WIFSIGNALED(status));

    QFile original(source);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), data);
    // Never a short file under the real name: it is either absent or whole.
    const QFileInfo placed(destination);
    EXPECT_TRUE(!placed.exists() || placed.size() == data.size());
    ASSERT_EQ(copyDisastersLeftovers(home.path(QStringLiteral("Dest"))).size(), 1);

    EXPECT_EQ(Copier::clearLeftoverPartials(), 1);
    EXPECT_TRUE(copyDisastersLeftovers(home.path(QStringLiteral("Dest"))).isEmpty());
    EXPECT_EQ(Copier::clearLeftoverPartials(), 0);
}

TEST(CopyDisasters, APartialOnAVolumeThatIsNotThereIsRememberedUntilItReturns)
{
    TempHome home;
    const QString dest = home.path(QStringLiteral("drive/Dest"));
    const QString partial = dest + QStringLiteral("/.quendo-partial-0F6B1E2A-1111-4222-8333-944455556666-big.bin");
    // A copy that was killed: its note names a partial on a drive that is not plugged in now.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Copier::notePartial(partial);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const QDir notes(qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/quendo/partials"));
    ASSERT_EQ(notes.entryList(QDir::Files).size(), 1);

    EXPECT_EQ(Copier::clearLeftoverPartials(), 0);
    EXPECT_EQ(notes.entryList(QDir::Files).size(), 1) << "kept while the drive is away";

    home.file(QStringLiteral("drive/Dest/") + partial.section(QLatin1Char('/'), -1), "half");
    EXPECT_EQ(Copier::clearLeftoverPartials(), 1);
    EXPECT_FALSE(QFileInfo::exists(partial));
    EXPECT_TRUE(notes.entryList(QDir::Files).isEmpty());
}

TEST(CopyDisasters, APartialOfARunningCopyIsLeftAlone)
{
    TempHome home;
    const QString source = home.file(QStringLiteral("a.bin"), QByteArray(9 * 1024 * 1024, 'a'));
    int cleared = -1;
    Copier::Options options;
    bool once = false;
    options.progress = [&](qint64) {
        if (!once) {
            once = true;
            cleared = Copier::clearLeftoverPartials(); // ours, still being written
        }
    };
    EXPECT_EQ(Copier::copy(source, home.path(QStringLiteral("b.bin")), options), 0);
    EXPECT_EQ(cleared, 0);
    EXPECT_EQ(QFileInfo(home.path(QStringLiteral("b.bin"))).size(), 9 * 1024 * 1024);
}

TEST(CopyDisasters, AFullFileSystemFailsTheCopyAndLeavesNothing)
{
    TempHome home;
    SmallVolume volume(home.path(QStringLiteral("small")), "1m");
    if (!volume.mounted())
        GTEST_SKIP() << "needs root to mount a small tmpfs";
    const QString source = home.file(QStringLiteral("big.bin"), QByteArray(3 * 1024 * 1024, 'f'));
    const int error = Copier::copy(source, volume.path() + QStringLiteral("/big.bin"));
    EXPECT_EQ(error, ENOSPC);
    EXPECT_FALSE(QFileInfo::exists(volume.path() + QStringLiteral("/big.bin")));
    EXPECT_TRUE(copyDisastersLeftovers(volume.path()).isEmpty());
    EXPECT_EQ(QFileInfo(source).size(), 3 * 1024 * 1024);
}

TEST(CopyDisasters, AFullFileSystemFailsATreeCopyAndLeavesNothing)
{
    TempHome home;
    SmallVolume volume(home.path(QStringLiteral("small")), "1m");
    if (!volume.mounted())
        GTEST_SKIP() << "needs root to mount a small tmpfs";
    const QString tree = home.folder(QStringLiteral("Tree"));
    for (int i = 0; i < 120; ++i)
        home.file(QStringLiteral("Tree/%1/f%2.bin").arg(i % 6).arg(i), QByteArray(32 * 1024, char('a' + i % 26)));
    const QString to = volume.path() + QStringLiteral("/Tree");
    EXPECT_EQ(Copier::copy(tree, to), ENOSPC);
    EXPECT_FALSE(QFileInfo::exists(to));
    EXPECT_TRUE(copyDisastersLeftovers(volume.path()).isEmpty());
    EXPECT_TRUE(QDir(volume.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    for (int i = 0; i < 120; ++i)
        ASSERT_EQ(QFileInfo(tree + QStringLiteral("/%1/f%2.bin").arg(i % 6).arg(i)).size(), 32 * 1024);
}

TEST(CopyDisasters, TrashAndPutBackAcrossTwoVolumes)
{
    TempHome home;
    SmallVolume drive(home.path(QStringLiteral("drive")), "8m");
    if (!drive.mounted())
        GTEST_SKIP() << "needs root to mount a tmpfs as a second volume";

    // A drive with a trash of its own: the item stays on the drive.
    const QString onDrive = drive.path() + QStringLiteral("/report.txt");
    QFile::remove(onDrive);
    {
        QFile file(onDrive);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("on the drive");
    }
    EXPECT_FALSE(Trash::needsCopy(onDrive));
    const Trash::Result kept = Trash::moveToTrash(onDrive);
    ASSERT_TRUE(kept.ok()) << kept.error;
    EXPECT_TRUE(kept.trashedPath.startsWith(drive.path() + QStringLiteral("/.Trash-")));
    EXPECT_EQ(Trash::putBack(kept.trashedPath), 0);
    EXPECT_TRUE(QFileInfo::exists(onDrive));
    EXPECT_TRUE(QDir(drive.path() + QStringLiteral("/.Trash-") + QString::number(::getuid()) + QStringLiteral("/info"))
                    .isEmpty());

    // A drive whose trash cannot be made: the item is copied to the home trash, with
    // progress, and put back by copying again; its .trashinfo goes with Undo.
    QDir(drive.path() + QStringLiteral("/.Trash-") + QString::number(::getuid())).removeRecursively();
    {
        QFile blocker(drive.path() + QStringLiteral("/.Trash-") + QString::number(::getuid()));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder would be
    }
    EXPECT_TRUE(Trash::needsCopy(onDrive));
    qint64 reported = 0;
    Copier::Options options;
    options.progress = [&](qint64 bytes) { reported = bytes; };
    const Trash::Result home1 = Trash::moveToTrash(onDrive, options);
    ASSERT_TRUE(home1.ok()) << home1.error;
    EXPECT_TRUE(home1.trashedPath.startsWith(Trash::homeTrash()));
    EXPECT_EQ(reported, 12);
    EXPECT_FALSE(QFileInfo::exists(onDrive));
    EXPECT_EQ(Trash::originalPath(home1.trashedPath), onDrive);

    // The Trash entry reads as one to the desktop's own tools.
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (!gio.isEmpty()) {
        QProcess list;
        list.start(gio, {QStringLiteral("trash"), QStringLiteral("--list")});
        // Without the desktop's file system daemon gio answers "not supported": then unread.
        if (list.waitForFinished(10000) && list.exitCode() == 0) {
            EXPECT_TRUE(QString::fromUtf8(list.readAllStandardOutput()).contains(onDrive));
        }
    }

    EXPECT_EQ(Trash::putBack(home1.trashedPath), 0);
    EXPECT_TRUE(QFileInfo::exists(onDrive));
    EXPECT_TRUE(QDir(Trash::homeTrash() + QStringLiteral("/info")).isEmpty());
    EXPECT_TRUE(QDir(Trash::homeTrash() + QStringLiteral("/files")).isEmpty());
}

}
