/*
 * Runs DefaultFileManager against D-Bus daemons started for the test and a temporary home folder.
 * The fixture plants two desktop entries that both claim folders, and each test builds a manager
 * from a bus connection, a function that reads the state and a function that does the write. Reads
 * and writes finish later, so a test waits for isRead() before it checks or changes anything and
 * polls for the results that follow.
 */
#include "PrivateBus.h"
#include "TempHome.h"
#include "support/Eventually.h"

#include "platform/Opener.h"
#include "settings/DefaultFileManager.h"

#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// A file that can't be opened reads as empty, so a comparison with the expected text fails and
// prints the difference.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class DefaultFileManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bus = std::make_unique<PrivateBus>(home.folder(QStringLiteral("bus")));
        // A skip here leaves SetUp before the connections are made, and googletest then doesn't
        // run the test body.
        if (!bus->isRunning())
            GTEST_SKIP() << "dbus-daemon is not installed";
        // Two connections to one bus let a test play both this program and a rival for the same
        // bus name.
        ours = bus->connect(QStringLiteral("fm-ours"));
        theirs = bus->connect(QStringLiteral("fm-theirs"));
        ASSERT_TRUE(ours.isConnected() && theirs.isConnected());
        home.file(QStringLiteral(".local/share/applications/quendo.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Quendo\nExec=/bin/true %U\nMimeType=inode/directory;\n");
        home.file(QStringLiteral(".local/share/applications/org.gnome.Nautilus.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Files\nExec=/bin/true %U\nMimeType=inode/directory;\n");
    }
    // The returned function captures nothing, so it doesn't depend on the fixture's lifetime. It
    // builds a new Opener on each call, so every read starts from the environment as it is then.
    DefaultFileManager::Reader reader()
    {
        return [] {
            const Opener opener(Opener::Locations::fromEnvironment());
            return DefaultFileManager::readState(opener);
        };
    }

    // Members are destroyed in reverse order: the connections, then the bus, then the home that
    // holds the bus's folder. Keep home first.
    TempHome home;
    std::unique_ptr<PrivateBus> bus;
    // QDBusConnection has no default constructor, so both members need a name here. SetUp assigns
    // the real connections.
    QDBusConnection ours{QString()};
    QDBusConnection theirs{QString()};
};

}

TEST_F(DefaultFileManagerTest, ShowsLiveWhoOpensFoldersAndWhoAnswersTheFileManagerName)
{
    home.file(QStringLiteral(".config/mimeapps.list"), "[Default Applications]\ninode/directory=org.gnome.Nautilus.desktop\n");
    DefaultFileManager manager(ours, reader(), [] { return 0; });
    ASSERT_EVENTUALLY(manager.isRead());
    EXPECT_FALSE(manager.opensFolders());
    EXPECT_EQ(manager.folderApp(), QStringLiteral("Files"));
    EXPECT_TRUE(manager.isInstalled());
    EXPECT_FALSE(manager.revealsHere());

    // Another program takes the name, then this one: each change shows without asking.
    ASSERT_TRUE(theirs.interface()->registerService(QString::fromLatin1(DefaultFileManager::kFileManagerName)));
    EXPECT_FALSE(manager.revealsHere());
    // By default registerService neither queues nor replaces an owner, so the rival has to give
    // the name up before ours can take it.
    ASSERT_TRUE(theirs.interface()->unregisterService(QString::fromLatin1(DefaultFileManager::kFileManagerName)));
    ASSERT_TRUE(ours.interface()->registerService(QString::fromLatin1(DefaultFileManager::kFileManagerName)));
    ASSERT_EVENTUALLY(manager.revealsHere());

    // Another program changes the folders' application: the model follows the file.
    home.file(QStringLiteral(".config/mimeapps.list"), "[Default Applications]\ninode/directory=quendo.desktop\n");
    // No refresh() is called after the file is rewritten, so the wait only succeeds if the manager
    // notices the change itself.
    ASSERT_EVENTUALLY(manager.opensFolders());
    EXPECT_EQ(manager.folderApp(), QStringLiteral("Quendo"));
}

TEST_F(DefaultFileManagerTest, MakingItTheDefaultWritesTheFoldersApplicationAndTheUsersBusService)
{
    // The comment line and the text/plain entry stand for a user's own content, which has to
    // survive the write.
    const QByteArray before = "# mine\n[Default Applications]\ninode/directory=org.gnome.Nautilus.desktop\ntext/plain=vim.desktop\n";
    home.file(QStringLiteral(".config/mimeapps.list"), before);
    // The space in the folder name is deliberate: the Exec line checked at the end has to quote
    // the path.
    const QString program = home.file(QStringLiteral("opt/my programs/quendo"), "#!/bin/sh\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A bus whose user service folder is not there yet, as on a first start.
    PrivateBus session(home.folder(QStringLiteral("session")), {home.path(QStringLiteral(".local/share/dbus-1/services"))});
    ASSERT_TRUE(session.isRunning());
    QDBusConnection connection = session.connect(QStringLiteral("fm-session"));
    // Asks the bus itself which names it can start, so a service file the daemon hasn't picked up
    // doesn't count. An error reply counts as no.
    const auto activatable = [&] {
        const QDBusReply<QStringList> names = connection.interface()->call(QStringLiteral("ListActivatableNames"));
        return names.isValid() && names.value().contains(QString::fromLatin1(DefaultFileManager::kFileManagerName));
    };
    ASSERT_FALSE(activatable());
    DefaultFileManager manager(connection, reader(), [program] { return DefaultFileManager::writeDefault(program); });
    ASSERT_EVENTUALLY(manager.isRead());
    ASSERT_FALSE(manager.opensFolders());
    manager.makeDefault();
    // The end of the write alone doesn't show that the state was read again, so both conditions
    // are awaited together.
    ASSERT_EVENTUALLY(!manager.isWriting() && manager.opensFolders());
    ASSERT_EVENTUALLY(activatable()) << "the bus starts this program for the interface from now on";
    EXPECT_FALSE(manager.note());
    // The folder line is replaced where it stood, and the added section follows after a blank
    // line. Its value ends in a semicolon, the default's does not.
    EXPECT_EQ(contents(home.path(QStringLiteral(".config/mimeapps.list"))).toStdString(),
              "# mine\n[Default Applications]\ninode/directory=quendo.desktop\ntext/plain=vim.desktop\n\n"
              "[Added Associations]\ninode/directory=quendo.desktop;\n");
    EXPECT_EQ(DefaultFileManager::userServicePath(),
              home.path(QStringLiteral(".local/share/dbus-1/services/com.quendoapp.Quendo.FileManager1.service")));
    EXPECT_EQ(contents(DefaultFileManager::userServicePath()).toStdString(),
              "[D-BUS Service]\nName=org.freedesktop.FileManager1\nExec=\"" + home.path().toStdString()
                  + "/opt/my programs/quendo\" --file-manager-service\n");
}

TEST_F(DefaultFileManagerTest, AFailedWriteIsSaidAndWithoutTheDesktopEntryItCannotBeTheDefault)
{
    // The write function reports an errno value, with 0 for success. EACCES becomes the
    // "Permission denied" at the end of the note.
    DefaultFileManager manager(ours, reader(), [] { return EACCES; });
    ASSERT_EVENTUALLY(manager.isRead());
    manager.makeDefault();
    ASSERT_EVENTUALLY(!manager.isWriting());
    ASSERT_TRUE(manager.note());
    EXPECT_EQ(manager.note()->toStdString(), "Quendo couldn't be made your file manager: Permission denied");

    QFile::remove(home.path(QStringLiteral(".local/share/applications/quendo.desktop")));
    manager.refresh();
    ASSERT_EVENTUALLY(!manager.isInstalled());
    // Waits out the last read, so that none is under way when the manager and the temporary home
    // are destroyed.
    ASSERT_EVENTUALLY(!manager.isReading());
}
