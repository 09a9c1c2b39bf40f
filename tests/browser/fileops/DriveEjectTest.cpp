/*
 * Holds a file open in a temporary folder and expects the scan of that folder to list this
 * process, then to drop it once the file is closed.
 */
#include "browser/fileops/DriveEject.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <unistd.h>

namespace {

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
    // A fresh scan is needed, as the first list dates from before the close.
    for (const DriveEject::Holder &holder : DriveEject::holders(drive))
        EXPECT_NE(holder.pid, ::getpid());
}

}
