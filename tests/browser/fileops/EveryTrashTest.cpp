#include "browser/model/FileTrashActions.h"
#include "browser/model/PaneTransfers.h"
#include "browser/model/DirectoryModelFixture.h"
#include "support/FixtureDrives.h"
#include "platform/Trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The Trash pane with items in the home trash and in two trashes of a mounted drive, written
// there as another program of the desktop writes them; the names clash on purpose.
class EveryTrash : public ModelTest {
protected:
    void SetUp() override
    {
        uid = QString::number(::getuid());
        drive = fixtureDrive(home, QStringLiteral("Drive"));
        const Trash::Result result = Trash::moveToTrash(home.file(QStringLiteral("Docs/plan.txt"), "home"));
        ASSERT_TRUE(result.ok());
        atHome = result.trashedPath;
        // $top/.Trash-$uid, its Path relative to the drive's top.
        own = trashItem(QStringLiteral(".Trash-") + uid, QStringLiteral("plan.txt"), "Work/plan.txt",
                        "2026-03-04T05:06:07");
        // $top/.Trash/$uid of a sticky .Trash, its Path absolute.
        home.folder(QStringLiteral("Drive/.Trash"));
        ::chmod(QFile::encodeName(drive + QStringLiteral("/.Trash")).constData(), 01777);
        shared = trashItem(QStringLiteral(".Trash/") + uid, QStringLiteral("old.txt"),
                           (drive + QStringLiteral("/Old/old.txt")).toUtf8(), "2025-01-02T03:04:05");
        pane = open(Trash::homeFilesFolder());
    }

    QString trashItem(const QString &trash, const QString &name, const QByteArray &path, const QByteArray &date)
    {
        const QString item = home.file(QStringLiteral("Drive/") + trash + QStringLiteral("/files/") + name, name.toUtf8());
        home.file(QStringLiteral("Drive/") + trash + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo"),
                  "[Trash Info]\nPath=" + path + "\nDeletionDate=" + date + "\n");
        return item;
    }
    static QString infoOf(const QString &item)
    {
        const QFileInfo file(item);
        return file.dir().absolutePath().chopped(5) + QStringLiteral("info/") + file.fileName() + QStringLiteral(".trashinfo");
    }
    QStringList listed() const
    {
        QStringList paths;
        for (const FileItem &item : pane->items())
            paths.append(item.path());
        paths.sort();
        return paths;
    }
    bool idle() { return waitFor([&] { return !PaneTransfers::of(pane.get())->isBusy(); }); }

    QString uid;
    QString drive;
    QString atHome;
    QString own;
    QString shared;
    std::unique_ptr<DirectoryModel> pane;
};

TEST_F(EveryTrash, TheTrashListsTheHomeTrashAndEachDrivesTrashesWithWhereEachWasAndWhenItWasTrashed)
{
    QStringList expected{atHome, own, shared};
    expected.sort();
    ASSERT_EQ(listed(), expected);
    struct Case {
        QString path;
        QString origin;
        QDateTime trashed;
    };
    const Case cases[] = {
        {own, drive + QStringLiteral("/Work/plan.txt"), QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)).toUTC()},
        {shared, drive + QStringLiteral("/Old/old.txt"), QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)).toUTC()},
        {atHome, home.path(QStringLiteral("Docs/plan.txt")), Trash::deletionDate(atHome).toUTC()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // A name shared by two trashes finds each item, as the views and the selection find it.
        pane->selection().set({c.path});
        const std::optional<FileItem> found = pane->selectedItem();
        ASSERT_TRUE(found.has_value());
        const FileItem &item = *found;
        EXPECT_EQ(item.path(), c.path);
        EXPECT_EQ(item.trashOrigin(), c.origin);
        ASSERT_TRUE(item.added().has_value());
        EXPECT_EQ(*item.added(), c.trashed);
    }
}

TEST_F(EveryTrash, ADrivesTrashThatIsNotSafeIsNeverListed)
{
    // Another user's or a planted link: what a link leads to is not this user's trash.
    fixtureDrive(home, QStringLiteral("Other"));
    home.file(QStringLiteral("Elsewhere/files/secret.txt"), "x");
    home.link(QStringLiteral("Other/.Trash-") + uid, home.path(QStringLiteral("Elsewhere")));
    // A .Trash that is not sticky (anyone could have made the user's folder in it).
    home.file(QStringLiteral("Loose/.Trash/") + uid + QStringLiteral("/files/loose.txt"), "x");
    fixtureDrive(home, QStringLiteral("Loose"));
    ::chmod(QFile::encodeName(home.path(QStringLiteral("Loose/.Trash"))).constData(), 0777);
    // A sticky .Trash that is a link.
    home.file(QStringLiteral("Target/") + uid + QStringLiteral("/files/linked.txt"), "x");
    ::chmod(QFile::encodeName(home.path(QStringLiteral("Target"))).constData(), 01777);
    fixtureDrive(home, QStringLiteral("Linked"));
    home.link(QStringLiteral("Linked/.Trash"), home.path(QStringLiteral("Target")));

    const QStringList folders = Trash::filesFolders(Trash::driveTops());
    EXPECT_EQ(folders, (QStringList{Trash::homeFilesFolder(), drive + QStringLiteral("/.Trash/") + uid + QStringLiteral("/files"),
                                    drive + QStringLiteral("/.Trash-") + uid + QStringLiteral("/files")}));
}

// A memory drive mounted outside the drive folders (a RAM disk the user mounted anywhere) is
// listed while an item trashed on it lies in this user's trash there, and only then.
TEST_F(EveryTrash, AMemoryDriveElsewhereIsListedWhileItHoldsThisUsersTrash)
{
    const struct {
        const char *folder;
        const char *fsType;
        const char *trash; // this user's trash made there; none: null
        bool listed;
    } cases[] = {
        {"Ram", "tmpfs", ".Trash-", true},
        {"Ramfs", "ramfs", ".Trash-", true},
        {"Shared", "tmpfs", nullptr, false},
        {"Kernel", "proc", ".Trash-", false},
    };
    QFile table(home.path(QStringLiteral(".system/mountinfo")));
    ASSERT_TRUE(table.open(QIODevice::Append));
    int id = 900;
    for (const auto &c : cases) {
        const QString top = home.folder(QString::fromLatin1(c.folder));
        if (c.trash)
            home.file(QString::fromLatin1(c.folder) + u'/' + QString::fromLatin1(c.trash) + uid + QStringLiteral("/files/gone.txt"), "x");
        ++id;
        table.write(QByteArray::number(id) + " 1 0:" + QByteArray::number(id) + " / " + QFile::encodeName(top)
                    + " rw,relatime shared:1 - " + c.fsType + " none rw\n");
    }
    table.close();
    const QStringList tops = Trash::driveTops();
    for (const auto &c : cases)
        EXPECT_EQ(tops.contains(home.path(QString::fromLatin1(c.folder))), c.listed) << c.folder << " in " << tops.join(u',').toStdString();
    EXPECT_TRUE(Trash::filesFolders(tops).contains(home.path(QStringLiteral("Ram/.Trash-") + uid + QStringLiteral("/files"))));
}

TEST_F(EveryTrash, PutBackFromADrivesTrashRestoresTheItemOnTheDrive)
{
    home.folder(QStringLiteral("Drive/Work"));
    home.folder(QStringLiteral("Drive/Old"));
    FileTrashActions *actions = FileTrashActions::of(pane.get());
    ASSERT_TRUE(FileTrashActions::canPutBack({own, shared}));
    actions->putBack(pane->actions().orderedAsShown({own, shared}));
    ASSERT_TRUE(idle());
    EXPECT_TRUE(QFileInfo::exists(drive + QStringLiteral("/Work/plan.txt")));
    EXPECT_TRUE(QFileInfo::exists(drive + QStringLiteral("/Old/old.txt")));
    EXPECT_FALSE(QFileInfo::exists(own));
    EXPECT_FALSE(QFileInfo::exists(infoOf(own)));
    EXPECT_FALSE(QFileInfo::exists(infoOf(shared)));
    EXPECT_TRUE(QFileInfo::exists(atHome));
    ASSERT_TRUE(waitFor([&] { return listed() == QStringList{atHome}; }));
}

TEST_F(EveryTrash, DeletePermanentlyAndEmptyTrashReachEveryTrash)
{
    FileTrashActions *actions = FileTrashActions::of(pane.get());
    actions->askToDelete({own});
    ASSERT_TRUE(actions->question().has_value());
    actions->answer(actions->question()->id, true);
    ASSERT_TRUE(idle());
    EXPECT_FALSE(QFileInfo::exists(own));
    EXPECT_FALSE(QFileInfo::exists(infoOf(own)));
    EXPECT_TRUE(QFileInfo::exists(shared));
    ASSERT_TRUE(waitFor([&] { return pane->items().size() == 2; }));

    // An info another program left without its item goes with the rest.
    home.file(QStringLiteral("Drive/.Trash-") + uid + QStringLiteral("/info/gone.txt.trashinfo"), "[Trash Info]\nPath=gone.txt\n");
    ASSERT_TRUE(actions->canEmpty());
    actions->askToEmpty();
    ASSERT_TRUE(actions->question().has_value());
    EXPECT_EQ(actions->question()->count, 2);
    actions->answer(actions->question()->id, true);
    ASSERT_TRUE(idle());
    EXPECT_FALSE(QFileInfo::exists(shared));
    EXPECT_FALSE(QFileInfo::exists(atHome));
    for (const QString &info : QStringList{drive + QStringLiteral("/.Trash-") + uid + QStringLiteral("/info"),
                                           drive + QStringLiteral("/.Trash/") + uid + QStringLiteral("/info"),
                                           Trash::homeTrash() + QStringLiteral("/info")})
        EXPECT_TRUE(QDir(info).entryList(QDir::Files).isEmpty()) << info.toStdString();
    ASSERT_TRUE(waitFor([&] { return pane->items().isEmpty(); }));
}

}

namespace {

class DrivesTrashWatch : public ModelTest {};

// What another program trashes on a drive shows in the open Trash, whether the drive's trash
// is there and empty (as after an Empty Trash), half made, or not made yet.
TEST_F(DrivesTrashWatch, WhatAnotherProgramTrashesOnADriveShowsInTheOpenTrash)
{
    const QString uid = QString::number(::getuid());
    const QString own = QStringLiteral("/.Trash-") + uid;
    const QString inShared = QStringLiteral("/.Trash/") + uid;
    const struct {
        QString drive;
        QStringList before; // folders there when the Trash opens
        QString trash;      // where the other program trashes
    } cases[] = {
        {QStringLiteral("Emptied"), {own + QStringLiteral("/files"), own + QStringLiteral("/info")}, own},
        {QStringLiteral("Fresh"), {}, own},
        {QStringLiteral("Half"), {own}, own},
        {QStringLiteral("Shared"), {QStringLiteral("/.Trash")}, inShared},
    };
    for (const auto &c : cases) {
        fixtureDrive(home, c.drive);
        for (const QString &folder : c.before)
            home.folder(c.drive + folder);
    }
    ::chmod(QFile::encodeName(home.path(QStringLiteral("Shared/.Trash"))).constData(), 01777);
    std::unique_ptr<DirectoryModel> pane = open(Trash::homeFilesFolder());
    ASSERT_TRUE(pane->items().isEmpty());

    QStringList shown;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.drive.toStdString());
        home.file(c.drive + c.trash + QStringLiteral("/info/late.txt.trashinfo"),
                  "[Trash Info]\nPath=late.txt\nDeletionDate=2026-05-06T07:08:09\n");
        shown.append(home.file(c.drive + c.trash + QStringLiteral("/files/late.txt"), "late"));
        shown.sort();
        // The change is taken up after the pane's short pause for a burst of them.
        ASSERT_TRUE(waitFor([&] {
            clock.advance(0.5);
            QStringList paths;
            for (const FileItem &item : pane->items())
                paths.append(item.path());
            paths.sort();
            return paths == shown;
        }));
    }
}

}
