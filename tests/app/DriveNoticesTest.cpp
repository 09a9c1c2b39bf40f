/*
 * Runs DriveNotices against two real panes in a temporary home and checks where the panes go and
 * which toast and sound appear when a drive leaves or arrives. The fixture stores a side-by-side
 * arrangement with one pane deep inside a folder that plays the drive and the other in a sibling
 * folder with a similar name. Most events are handed to DriveNotices directly; the last test feeds
 * mount table text to a Volumes object and lets the arrival travel from there.
 */
#include "support/TempHome.h"

#include "app/DriveNotices.h"
#include "browser/model/DirectoryModel.h"
#include "browser/panes/Panes.h"
#include "platform/Defaults.h"
#include "platform/Volumes.h"
#include "settings/AppSettings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>

namespace {

// Members are built in the order declared and destroyed in reverse: defaults needs home for its
// path, and settings and panes go before the store they were built on.
class DriveNoticesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        drive = home.folder(QStringLiteral("media/Data"));
        sibling = home.folder(QStringLiteral("media/Data2"));
        deep = home.folder(QStringLiteral("media/Data/photos/2026"));
        // Both values have to be in the store before the settings and panes are built from it,
        // since the tests count on two panes: index 0 in deep, index 1 in sibling.
        defaults.setText(QStringLiteral("paneArrangement"), QStringLiteral("sideBySide"));
        defaults.setArray(QStringLiteral("paneFolders"), {deep, sibling});
        settings = std::make_unique<AppSettings>(defaults);
        panes = std::make_unique<Panes>(*settings, sibling);
    }

    TempHome home;
    Defaults defaults{home.path(QStringLiteral("store.json"))};
    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<Panes> panes;
    Volumes volumes{QStringLiteral("/nonexistent/mountinfo")};
    QString drive, sibling, deep;
};

TEST_F(DriveNoticesTest, OnlyPanesInsideTheDriveLeaveIt)
{
    EXPECT_TRUE(DriveNotices::isOnDrive(deep, drive));
    // As plain text the path of Data2 begins with the path of Data, so a bare prefix comparison
    // would wrongly match here.
    EXPECT_FALSE(DriveNotices::isOnDrive(sibling, drive)) << "Data2 is not inside Data";
    EXPECT_TRUE(DriveNotices::isOnDrive(sibling, QStringLiteral("/")));

    DriveNotices notices(*panes, volumes, [] { return true; });
    // Called through the class and not through notices, yet it moves the panes notices was given,
    // so that object has to exist first.
    DriveNotices::announceLeaving(drive);
    EXPECT_EQ(panes->models().at(0)->currentFolder(), QDir::homePath());
    EXPECT_EQ(panes->models().at(1)->currentFolder(), sibling);
    EXPECT_FALSE(panes->active()->actions().toast()) << "leaving by eject shows no toast";

    notices.didUnmount(drive, QStringLiteral("Data"));
    EXPECT_FALSE(panes->active()->actions().toast()) << "no pane was on it any more";
}

TEST_F(DriveNoticesTest, AnUnmountedDriveSendsItsPanesHomeWithANoticeOnTheActivePane)
{
    DriveNotices notices(*panes, volumes, [] { return true; });
    // The pane on the drive is index 0. Making the other one active tells apart the pane that
    // moves and the pane that gets the toast.
    panes->activate(1);
    notices.didUnmount(drive, QStringLiteral("Data"));
    EXPECT_EQ(panes->models().at(0)->currentFolder(), QDir::homePath());
    ASSERT_TRUE(panes->active()->actions().toast());
    EXPECT_EQ(panes->active()->actions().toast()->message, QStringLiteral("“Data” disconnected"));
}

TEST_F(DriveNoticesTest, ArrivalsShowInTheFrontWindowOnly)
{
    bool front = false;
    // Captured by reference, so the answer can change between two arrivals on the same object.
    DriveNotices notices(*panes, volumes, [&] { return front; });
    QList<SoundEffects::Effect> played;
    notices.setSound([&](SoundEffects::Effect effect) { played << effect; });
    notices.driveArrived(QStringLiteral("Stick"));
    EXPECT_FALSE(panes->active()->actions().toast());
    EXPECT_TRUE(played.isEmpty());
    front = true;
    notices.driveArrived(QStringLiteral("Stick"));
    EXPECT_EQ(played, QList<SoundEffects::Effect>{SoundEffects::Effect::connected});
    notices.ejected();
    // Ejecting adds its own sound, but the toast read below is still the one from the arrival.
    EXPECT_EQ(played, (QList<SoundEffects::Effect>{SoundEffects::Effect::connected, SoundEffects::Effect::ejected}));
    ASSERT_TRUE(panes->active()->actions().toast());
    EXPECT_EQ(panes->active()->actions().toast()->message, QStringLiteral("“Stick” connected"));
    EXPECT_FALSE(panes->active()->actions().toast()->detail) << "no sidebar yet to point at";
}

TEST_F(DriveNoticesTest, ADriveTheUserHidFromTheSidebarArrivesWithoutAWord)
{
    // Arrivals are told only while the program is in use.
    QWidget window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_EQ(QGuiApplication::applicationState(), Qt::ApplicationActive);

    const QByteArray root = "26 1 259:2 / / rw - ext4 /dev/vda rw\n";
    const QByteArray stick = "50 26 8:17 / /media/alice/Stick rw - vfat /dev/sdb1 rw\n";
    // Starts with the root file system alone, so that the stick counts as new when its line is
    // added.
    Volumes drives(home.file(QStringLiteral("drives"), root), QStringLiteral("alice"));
    DriveNotices notices(*panes, drives, [] { return true; });
    QList<SoundEffects::Effect> played;
    notices.setSound([&](SoundEffects::Effect effect) { played << effect; });

    AppSettings::shared().setLocationHidden(QStringLiteral("/media/alice/Stick"), true);
    drives.applyMountInfo(root + stick);
    EXPECT_FALSE(panes->active()->actions().toast());
    EXPECT_TRUE(played.isEmpty());

    AppSettings::shared().setLocationHidden(QStringLiteral("/media/alice/Stick"), false);
    // The stick has to vanish from the table first: it is mounted already, and applying the same
    // lines again would bring no arrival.
    drives.applyMountInfo(root);
    drives.applyMountInfo(root + stick);
    ASSERT_TRUE(panes->active()->actions().toast());
    EXPECT_EQ(panes->active()->actions().toast()->message, QStringLiteral("“Stick” connected"));
    EXPECT_EQ(played, QList<SoundEffects::Effect>{SoundEffects::Effect::connected});
}

}
