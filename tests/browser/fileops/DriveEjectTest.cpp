#include "browser/fileops/DriveEject.h"
#include "browser/fileops/DriveWork.h"
#include "browser/fileops/FileTransfer.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <unistd.h>

namespace {

TEST(DriveEject, RefusedWhileATransferHoldsTheDrive)
{
    TempHome home;
    const QString drive = home.folder(QStringLiteral("media/Backup"));
    const QString source = home.file(QStringLiteral("Src/a.bin"), "a");
    std::optional<QString> whileRunning;
    FileTransfer::perform(FileTransfer::plan({source}, drive, TransferKind::copy), {}, {},
                          [&](const TransferProgress &) { whileRunning = DriveEject::busyNotice(drive, QStringLiteral("Backup")); });
    ASSERT_TRUE(whileRunning.has_value());
    EXPECT_TRUE(whileRunning->startsWith(QStringLiteral("Quendo is still copying files to “Backup”")));
    EXPECT_FALSE(DriveEject::busyNotice(drive, QStringLiteral("Backup")).has_value());
}

TEST(DriveEject, HoldersAreFoundByOpenFilesAndWorkingFolders)
{
    TempHome home;
    const QString drive = home.folder(QStringLiteral("media/Stick"));
    QFile open(drive + QStringLiteral("/held.txt"));
    ASSERT_TRUE(open.open(QIODevice::WriteOnly));
    const QList<DriveEject::Holder> holders = DriveEject::holders(drive);
    const auto self = std::find_if(holders.cbegin(), holders.cend(), [](const DriveEject::Holder &h) { return h.isThisProgram; });
    ASSERT_NE(self, holders.cend());
    EXPECT_EQ(self->pid, ::getpid());
    open.close();
    for (const DriveEject::Holder &holder : DriveEject::holders(drive))
        EXPECT_NE(holder.pid, ::getpid());
    EXPECT_EQ(DriveEject::inUseText(QStringLiteral("Stick"), {{42, QStringLiteral("vlc"), false}}),
              QStringLiteral("“Stick” wasn't ejected\n\n“vlc” is using it. Quit it or close its files, then try again."));
}

}
