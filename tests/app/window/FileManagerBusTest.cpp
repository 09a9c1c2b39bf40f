/*
 * Tries the org.freedesktop.FileManager1 interface at three depths. The fixture puts a server and
 * a client connection on a private bus inside one process, publishes the object and follows each
 * call into the browser windows. A plain test hands URIs straight to the function that turns them
 * into paths. The last test publishes nothing itself: it writes a service file, lets the bus start
 * the built program and checks which process answers. The tests that need a bus are skipped where
 * it does not run.
 */
#include "support/Eventually.h"
#include "support/PrivateBus.h"
#include "support/TempHome.h"
#include "support/WelcomeDone.h"

#include "app/ContentState.h"
#include "app/window/BrowserParts.h"
#include "app/window/BrowserWindows.h"
#include "app/window/MainWindow.h"
#include "browser/model/DirectoryModel.h"
#include "integration/FileManagerBus.h"
#include "platform/Trash.h"
#include "platform/AppBus.h"
#include "platform/PathText.h"
#include "platform/Trash.h"
#include "settings/DefaultFileManager.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QUrl>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Calls the file manager interface as gdbus would: a method call to the well-known name.
QDBusMessage call(QDBusConnection &client, const QString &method, const QStringList &uris, int timeoutMs = 20000)
{
    QDBusMessage message = QDBusMessage::createMethodCall(AppBus::kFileManagerService, AppBus::kFileManagerPath,
                                                          QStringLiteral("org.freedesktop.FileManager1"), method);
    // The list goes in as one argument, an array of strings, followed by the startup id that the
    // interface's methods take as their second.
    message << uris << QString();
    // In the fixture's tests the server answers from this same thread, so a blocking call would
    // stop the event loop that has to deliver it. The wait below keeps that loop turning.
    QDBusPendingCall pending = client.asyncCall(message, timeoutMs);
    // One second more than the call's own limit, for example 21000 against 20000 ms, so a call
    // nobody answers has time to finish as an error reply.
    EXPECT_TRUE(QTest::qWaitFor([&] { return pending.isFinished(); }, timeoutMs + 1000));
    return pending.reply();
}

// The encoded form is plain ASCII, with other bytes as percent escapes: the byte E9 in a name
// travels as %E9, so nothing is lost on the way through QString.
QString uriOf(const QString &path)
{
    return QString::fromLatin1(PathText::fileUrl(path).toEncoded());
}

class FileManagerBusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A bus of its own keeps the well-known name free for the test, whatever file manager owns
        // it on the user's session bus.
        bus = std::make_unique<PrivateBus>(home.folder(QStringLiteral("bus")));
        if (!bus->isRunning())
            GTEST_SKIP() << "dbus-daemon is not installed";
        server = bus->connect(QStringLiteral("fm-server"));
        client = bus->connect(QStringLiteral("fm-client"));
        ASSERT_TRUE(server.isConnected() && client.isConnected());
    }
    void TearDown() override
    {
        // The windows the bus opened go now, while the home and the stores they read still
        // live: a window deleted later would draw from the next test's stores.
        BrowserWindows::closeAll();
        // Deletes that were deferred normally wait for the event loop; delivering them here ends
        // the windows before the fixture's home is destroyed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TempHome home;
    std::unique_ptr<PrivateBus> bus;
    // QDBusConnection has no default constructor, so both start as unconnected placeholders until
    // SetUp assigns the real ones.
    QDBusConnection server{QString()};
    QDBusConnection client{QString()};
};

}

TEST_F(FileManagerBusTest, EachMethodReachesTheWindowAsTheDesktopsFileManagerShowsIt)
{
    registerBrowserParts();
    const QString documents = home.folder(QStringLiteral("Documents"));
    const QString report = home.file(QStringLiteral("Documents/report.txt"), "r");
    // A name whose bytes are not UTF-8 arrives as the same bytes.
    const QString latin = home.path(QStringLiteral("Documents/")) + PathText::decode(QByteArray("caf\xe9.txt"));
    {
        // The file is made with the raw system call and the encoded bytes, so the name on the disk
        // holds the single byte E9 and not its UTF-8 form.
        const int fd = ::open(PathText::encode(latin).constData(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    const QString pictures = home.folder(QStringLiteral("Pictures"));
    // Each callback ends in the browser windows: one for folders, one for items to reveal and one
    // for their details. The object is local and must outlive the calls made below.
    FileManagerBus object({[](const QStringList &folders) { BrowserWindows::showPaths(folders, true); },
                           [](const QStringList &paths) { BrowserWindows::revealPaths(paths); },
                           [](const QStringList &paths) { BrowserWindows::showItemDetails(paths); }});
    // Empty until the bus has answered, which keeps "no answer yet" apart from "the name was
    // refused".
    std::optional<bool> owned;
    FileManagerBus::publish(server, &object, false, [&](bool yes) { owned = yes; });
    ASSERT_EVENTUALLY(owned.has_value());
    ASSERT_TRUE(*owned);

    struct Case {
        const char *method;
        QStringList uris;
        QString folder;
        QSet<QString> selected;
        bool preview; // turned off before, shown after
    };
    // The order matters, since the cases share one window. The second stays in Documents, so only
    // its selection can tell it from the first; the third must leave nothing selected; the preview
    // case comes last, when there is a window whose preview can be turned off.
    const Case cases[] = {
        {"ShowItems", {uriOf(report)}, documents, {report}, false},
        {"ShowItems", {uriOf(latin)}, documents, {latin}, false},
        {"ShowFolders", {uriOf(pictures)}, pictures, {}, false},
        {"ShowItemProperties", {uriOf(report)}, documents, {report}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.method);
        // Before the first request there may be no window, so the front one is checked before it
        // is used.
        if (MainWindow *front = BrowserWindows::front(); front && c.preview)
            if (DirectoryModel *pane = front->state().active())
                pane->setShowPreview(false);
        const QDBusMessage reply = call(client, QString::fromLatin1(c.method), c.uris);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        // The reply may come before the pane has listed the folder and selected the items, so the
        // result is waited for, and the front window is asked for anew at each look.
        ASSERT_EVENTUALLY(BrowserWindows::front() && BrowserWindows::front()->state().active()
                          && BrowserWindows::front()->state().active()->currentFolder() == c.folder
                          && BrowserWindows::front()->state().active()->selection().paths() == c.selected);
        if (c.preview) {
            EXPECT_TRUE(BrowserWindows::front()->state().active()->showPreview()) << "the details are shown";
        }
    }
    EXPECT_EQ(BrowserWindows::all().size(), 1) << "each request reuses the front window";

    // What is not a local file opens nothing and says why.
    const QDBusMessage refused = call(client, QStringLiteral("ShowItems"), {QStringLiteral("https://example.org/x.txt"),
                                                                           QStringLiteral("sftp://host/x.txt")});
    EXPECT_EQ(refused.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(refused.errorName(), AppBus::kInvalidArgs);
}

TEST(FileManagerBus, OnlyLocalFileUrisBecomePathsKeepingTheirBytes)
{
    // Eight URIs give five paths. Another host, a bare path and an item inside the Trash are
    // dropped. %20 becomes a space, localhost counts as this computer, %E9 stays one byte,
    // "/home/me/../me" folds to "/home/me", and the root of the Trash becomes its folder of files.
    const QStringList paths = FileManagerBus::localPaths({
        QStringLiteral("file:///home/me/a%20b.txt"),
        QStringLiteral("file://localhost/home/me/c.txt"),
        QStringLiteral("file:///home/me/caf%E9.txt"),
        QStringLiteral("file:///home/me/../me/d.txt"),
        QStringLiteral("file://otherhost/home/me/e.txt"),
        QStringLiteral("/home/me/not-a-uri.txt"),
        QStringLiteral("trash:///x"),
        QStringLiteral("trash:///"),
    });
    EXPECT_EQ(paths, (QStringList{QStringLiteral("/home/me/a b.txt"), QStringLiteral("/home/me/c.txt"),
                                  QStringLiteral("/home/me/") + PathText::decode(QByteArray("caf\xe9.txt")),
                                  QStringLiteral("/home/me/d.txt"), Trash::homeFilesFolder()}));
    QStringList many;
    for (int i = 0; i < 500; ++i)
        many << QStringLiteral("file:///f%1").arg(i);
    // A request for 500 files is cut to the limit instead of being refused whole.
    EXPECT_EQ(FileManagerBus::localPaths(many).size(), FileManagerBus::kMostItems);
}

// The built program: QUENDO_BINARY, else <build>/quendo beside the tests' folder.
static QString programPath()
{
    const QString given = qEnvironmentVariable("QUENDO_BINARY");
    if (!given.isEmpty())
        return given;
    // The ".." stays in this path as it is, which is why the comparisons below use canonical
    // paths.
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../quendo"));
}

TEST(FileManagerBusActivation, TheBusStartsTheProgramForTheInterfaceAndTheProgramAnswers)
{
    TempHome home;
    ASSERT_TRUE(QFileInfo(programPath()).isExecutable()) << programPath().toStdString();
    // Lets the program open its browser window instead of the welcome.
    markWelcomeDone();
    const QString report = home.file(QStringLiteral("Documents/report.txt"), "r");
    // The user's own service folder, as making the program the default file manager fills it.
    const QString services = home.folder(QStringLiteral(".local/share/dbus-1/services"));
    // QFile does not make missing folders, so the services folder is made first.
    QFile service(DefaultFileManager::userServicePath());
    ASSERT_TRUE(service.open(QIODevice::WriteOnly));
    service.write(DefaultFileManager::serviceText(QFileInfo(programPath()).canonicalFilePath()));
    // Closing writes out what is buffered, so the file is complete before the bus starts and reads
    // it.
    service.close();
    const QString folder = home.folder(QStringLiteral("bus"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QUENDO_TEST_HOST")); // the program must really start
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // A program started by the bus inherits the bus's environment. The address is worked out from
    // the folder beforehand, so that program connects to this private bus and not to the user's
    // own.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), PrivateBus::addressFor(folder));
    PrivateBus bus(folder, {services}, environment);
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon is not installed";
    QDBusConnection client = bus.connect(QStringLiteral("fm-activation"));
    ASSERT_TRUE(client.isConnected());
    // Nobody owns the name yet, so an answer to the call below can only come from a program the
    // bus started for it.
    ASSERT_FALSE(client.interface()->isServiceRegistered(AppBus::kFileManagerService).value());

    // The time allowed includes starting the program, and is scaled for slow machines.
    const QDBusMessage reply = call(client, QStringLiteral("ShowItems"), {uriOf(report)}, scaledWait(20000));
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    const QDBusReply<uint> pid = client.interface()->servicePid(AppBus::kFileManagerService);
    ASSERT_TRUE(pid.isValid());
    // /proc/<pid>/exe links to the file the process runs, so this compares the name owner's
    // program with the built one.
    EXPECT_EQ(QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid.value())).canonicalFilePath(),
              QFileInfo(programPath()).canonicalFilePath())
        << "the program the bus started answers the interface";
    ::kill(pid_t(pid.value()), SIGTERM);
    // The bus started this process, so there is no QProcess to wait on. The name leaving the bus
    // shows that the program let go of it before the bus and the home are taken down.
    ASSERT_EVENTUALLY_WITH_TIMEOUT(!client.interface()->isServiceRegistered(AppBus::kFileManagerService).value(), 15000);
}
