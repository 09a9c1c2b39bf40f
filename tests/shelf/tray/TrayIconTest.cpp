// The tray icon as a desktop's tray sees it: the test runs a private session bus with a
// status-notifier watcher of its own and an X server (Xvfb), and the icon's program in a
// second process of this test program (on the X11 platform, which speaks that protocol).
// The test turns the setting on and off through the child's input and watches the bus.
#include "support/ChildEnvironment.h"
#include "support/Eventually.h"
#include "support/TempHome.h"

#include "platform/Defaults.h"
#include "settings/AppSettings.h"
#include "browser/sidebar/SavedFolders.h"
#include "shelf/HeldFiles.h"
#include "shelf/TrayModel.h"
#include "shelf/QuickAccessWorkspaces.h"
#include "shelf/RecentFolders.h"
#include "shelf/views/TrayController.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTest>
#include <QScreen>
#include <QRegion>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

// The variable tells the two sides apart: TrayIconTest sets it in the child's environment, and
// each test skips on the side that is not its own. Without that check the child could start a
// child of its own.
constexpr const char *kChildVariable = "QUENDO_TRAY_TEST_CHILD";

// The desktop's side: a status-notifier watcher that records what registers with it.
class FakeWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
public:
    // A program may ask this before it shows an icon, so the watcher answers as a desktop that has
    // a tray would.
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList items() const { return m_items; }
    // Grows with each registration and is not shortened when a service leaves the bus, so the test
    // clears it by hand before it waits for a new registration.
    QStringList m_items;

public Q_SLOTS:
    // QtDBus fills in the QDBusMessage parameter with the call itself; it is not an argument the
    // caller sends. So "/StatusNotifierItem" sent by ":1.5" is kept as ":1.5", while a service
    // name is kept as it came.
    void RegisterStatusNotifierItem(const QString &service, const QDBusMessage &message)
    {
        // A bare path registers under the caller's own name.
        m_items << (service.startsWith(u'/') ? message.service() : service);
        Q_EMIT StatusNotifierItemRegistered(m_items.last());
    }
    // The host's name is dropped, but the slot has to exist for a caller to get a normal reply
    // instead of an unknown-method error.
    void RegisterStatusNotifierHost(const QString &) {}

Q_SIGNALS:
    void StatusNotifierItemRegistered(const QString &service);
    void StatusNotifierItemUnregistered(const QString &service);
    void StatusNotifierHostRegistered();
};

class Server {
public:
    // Fills in `address` on success. False means that the daemon did not start, printed nothing
    // within five seconds or printed an empty line.
    bool startBus()
    {
        // With --nofork the daemon stays the very process that m_bus holds, which is what lets the
        // destructor stop it; file descriptor 1 in --print-address is the output read below.
        m_bus.start(QStringLiteral("dbus-daemon"),
                    {QStringLiteral("--config-file=/usr/share/dbus-1/session.conf"), QStringLiteral("--nofork"),
                     QStringLiteral("--print-address=1")});
        if (!m_bus.waitForStarted(5000) || !m_bus.waitForReadyRead(5000))
            return false;
        address = QString::fromUtf8(m_bus.readLine()).trimmed();
        return !address.isEmpty();
    }
    // Tries up to five random display numbers from 200 to 799, as bounded(600) gives 0 to 599. A
    // number already in use costs one attempt.
    bool startDisplay()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return false;
        for (int attempt = 0; attempt < 5; ++attempt) {
            const int number = 200 + int(QRandomGenerator::global()->bounded(600));
            const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
            // An X server's socket carries its display number: for 350 it is /tmp/.X11-unix/X350,
            // and programs reach it as ":350". A socket that is already there means the number is
            // taken.
            if (QFileInfo::exists(socket))
                continue;
            m_display.start(xvfb, {QStringLiteral(":%1").arg(number), QStringLiteral("-screen"), QStringLiteral("0"),
                                   QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            if (!m_display.waitForStarted(5000))
                continue;
            // A started process does not yet take connections. The socket file shows that it
            // listens, so wait for it for up to 100 times 50 ms, about five seconds; if it never
            // comes, the result is false with no further attempt.
            for (int i = 0; i < 100 && !QFileInfo::exists(socket); ++i)
                QTest::qWait(50);
            display = QStringLiteral(":%1").arg(number);
            return QFileInfo::exists(socket);
        }
        return false;
    }
    // Asks each process that still runs to end and gives it up to five seconds, the bus first. On
    // the test's full path the child has already quit by then.
    ~Server()
    {
        for (QProcess *process : {&m_bus, &m_display})
            if (process->state() != QProcess::NotRunning) {
                process->terminate();
                process->waitForFinished(5000);
            }
    }
    QString address, display;

private:
    QProcess m_bus, m_display;
};

// A window of another program that can take the keyboard.
class OtherWindow {
public:
    // Speaks xcb directly on a connection of its own, so to the X server this window belongs to a
    // different client than the child's panel. It spans 900 to 1100 across and 500 to 700 down,
    // inside the 1280x800 screen.
    explicit OtherWindow(const QString &display)
    {
        m_c = xcb_connect(display.toLatin1().constData(), nullptr);
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
        m_window = xcb_generate_id(m_c);
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_window, screen->root, 900, 500, 200, 200, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_map_window(m_c, m_window);
        // The reply is not wanted for itself. The server handles a connection's requests in order,
        // so once it answers, the window is mapped; X refuses the focus to a window that is not
        // viewable. The reply is the caller's to free.
        free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
    }
    void takeFocus()
    {
        xcb_set_input_focus(m_c, XCB_INPUT_FOCUS_POINTER_ROOT, m_window, XCB_CURRENT_TIME);
        // The same round trip: on return the server has moved the focus, and a failed wait later
        // cannot come from a request still sitting in the buffer.
        free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
    }
    // Closing the connection also makes the server destroy the window, so it needs no call of its
    // own.
    ~OtherWindow() { xcb_disconnect(m_c); }

private:
    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_window = 0;
};

class TrayIconTest : public ::testing::Test {
protected:
    // Sends a line to the child and waits for its answer (other output is skipped).
    QString ask(const QString &line)
    {
        // The newline is needed, as the child reads its input by whole lines.
        child.write((line + u'\n').toUtf8());
        child.waitForBytesWritten(2000);
        // The wait runs this process's event loop, so the watcher's slots can be called while an
        // answer is outstanding. After ten seconds without one the result stays an empty string,
        // which fails the callers' comparisons instead of hanging them.
        QString answer;
        (void)QTest::qWaitFor(
            [this, &answer] {
                // Only whole lines are read, so an answer that arrives in two pieces is never cut.
                // Reading stops at the first answer and leaves later lines for the next call.
                while (child.canReadLine()) {
                    const QString read = QString::fromUtf8(child.readLine()).trimmed();
                    if (read.startsWith(QLatin1String("ANSWER "))) {
                        // The prefix is seven characters with its space: "ANSWER open" gives
                        // "open".
                        answer = read.mid(7);
                        return true;
                    }
                }
                return false;
            },
            10000);
        return answer;
    }
    // If an assertion ends the test early, QProcess's destructor kills a child that is still
    // running.
    QProcess child;
};

// The order matters: the bus and the display come first, then the watcher with its name and
// object, and the child last, so that the child finds everything in place when it first looks for
// a tray.
TEST_F(TrayIconTest, TheIconRegistersWhileItsSettingIsOnAndItsActivateOpensThePanel)
{
    if (qEnvironmentVariableIsSet(kChildVariable))
        GTEST_SKIP() << "the child's side runs in TrayIconChild";
    Server server;
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty() || !server.startBus())
        GTEST_SKIP() << "no dbus-daemon for a private bus";
    ASSERT_TRUE(server.startDisplay()) << "no X server (Xvfb)";
    // A named connection to the private bus; the session bus of the person running the tests gets
    // neither the watcher's name nor its object.
    QDBusConnection bus = QDBusConnection::connectToBus(server.address, QStringLiteral("fakeWatcher"));
    ASSERT_TRUE(bus.isConnected());
    FakeWatcher watcher;
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));
    ASSERT_TRUE(bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                                   QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals
                                       | QDBusConnection::ExportAllProperties));

    QProcessEnvironment environment = childTestEnvironment();
    environment.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), server.display);
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), server.address);
    // Qt picks a platform theme by this variable, so without it the desktop the tests happen to
    // run on has no say in how the child shows its icon.
    environment.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
    child.setProcessEnvironment(environment);
    // The child's error output stays out of the stream that ask() reads and is still there to be
    // printed if the exit code is wrong.
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=TrayIconChild.*")});
    ASSERT_TRUE(child.waitForStarted(10000));
    // The pipe holds the line until the child reads it. It does so only after its controller has
    // started and its event loop runs, so "ready" means that later questions will be answered.
    ASSERT_EQ(ask(QStringLiteral("hello")), QStringLiteral("ready"));

    ASSERT_EVENTUALLY_WITH_TIMEOUT(!watcher.m_items.isEmpty(), 15000);
    const QString item = watcher.m_items.first();
    ASSERT_TRUE(bus.interface()->isServiceRegistered(item));

    // The desktop's left click on the icon opens the panel; Escape closes it.
    QDBusMessage activate = QDBusMessage::createMethodCall(item, QStringLiteral("/StatusNotifierItem"),
                                                           QStringLiteral("org.kde.StatusNotifierItem"),
                                                           QStringLiteral("Activate"));
    // Activate takes a screen position as two integers, here x 600 and y 0 on the top edge.
    activate << 600 << 0;
    // Sent without waiting for a reply; whether it worked is seen by asking the child about its
    // panel.
    bus.call(activate, QDBus::NoBlock);
    ASSERT_EVENTUALLY_WITH_TIMEOUT(ask(QStringLiteral("panel?")) == QStringLiteral("open"), 10000);
    // Needed before Escape is sent: the key goes to whichever window has the keyboard, and a panel
    // that is open but not yet active would miss it.
    ASSERT_EVENTUALLY_WITH_TIMEOUT(ask(QStringLiteral("key?")) == QStringLiteral("yes"), 10000);
    // Grown to its content, the first time too: cut to its whole size and on the screen.
    ASSERT_EVENTUALLY_WITH_TIMEOUT(ask(QStringLiteral("whole?")) == QStringLiteral("yes"), 10000);
    QProcess xdotool;
    // xdotool gets the normal environment with only the display changed, so it is found as usual
    // but types into the private X server.
    QProcessEnvironment onDisplay = QProcessEnvironment::systemEnvironment();
    onDisplay.insert(QStringLiteral("DISPLAY"), server.display);
    xdotool.setProcessEnvironment(onDisplay);
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(xdotool.waitForFinished(10000));
    ASSERT_EVENTUALLY_WITH_TIMEOUT(ask(QStringLiteral("panel?")) == QStringLiteral("closed"), 10000);

    // Another program taking the keyboard closes it too.
    OtherWindow other(server.display);
    QTest::qWait(500); // past the guard against a reopening click
    bus.call(activate, QDBus::NoBlock);
    ASSERT_EVENTUALLY_WITH_TIMEOUT(ask(QStringLiteral("panel?")) == QStringLiteral("open"), 10000);
    ASSERT_EVENTUALLY_WITH_TIMEOUT(ask(QStringLiteral("key?")) == QStringLiteral("yes"), 10000);
    other.takeFocus();
    ASSERT_EVENTUALLY_WITH_TIMEOUT(ask(QStringLiteral("panel?")) == QStringLiteral("closed"), 10000);

    // The setting off: the icon leaves the bus; on again: it registers anew.
    EXPECT_EQ(ask(QStringLiteral("off")), QStringLiteral("ok"));
    ASSERT_EVENTUALLY_WITH_TIMEOUT(!bus.interface()->isServiceRegistered(item), 10000);
    // Cleared after the old icon has gone and before the setting goes on. The old entry would
    // satisfy the wait below at once, and clearing later could throw away the new registration.
    watcher.m_items.clear();
    EXPECT_EQ(ask(QStringLiteral("on")), QStringLiteral("ok"));
    ASSERT_EVENTUALLY_WITH_TIMEOUT(!watcher.m_items.isEmpty(), 15000);

    // Written directly and not through ask(), because the child does not answer "quit" and ask()
    // would wait its full ten seconds.
    child.write("quit\n");
    ASSERT_TRUE(child.waitForFinished(15000));
    // The child is a test run of its own, so a failed assertion there comes back as a nonzero exit
    // code, with its error output as the message here.
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
}

// The program's side, run by the test above in a child process: the real tray controller
// on the X11 platform, driven by lines on its input.
TEST(TrayIconChild, Run)
{
    if (!qEnvironmentVariableIsSet(kChildVariable))
        GTEST_SKIP() << "runs only as the child of TrayIconTest";
    // The order of these locals is also their lifetime: they go in reverse, the controller before
    // the model, the model before the stores it is given by pointer, and the home folder last.
    TempHome home;
    Defaults defaults(home.path(QStringLiteral("store.json")));
    AppSettings settings(defaults);
    // Switched on before the controller starts, so the first icon appears without any command from
    // the parent.
    settings.setShowsTrayIcon(true);
    TrayModel::Stores stores;
    HeldFiles held(defaults);
    RecentFolders recents(defaults);
    SavedFolders quickAccess(defaults, QStringLiteral("quickAccessFolders"), QStringList(),
                             home.path(QStringLiteral(".local/share/Trash")));
    QuickAccessWorkspaces hidden(defaults);
    stores.holding = &held;
    stores.recents = &recents;
    stores.quickAccess = &quickAccess;
    stores.hiddenWorkspaces = &hidden;
    stores.downloads = home.folder(QStringLiteral("Downloads"));
    // Downloads found after the panel first shows make it grow.
    for (const char *name : {"report.pdf", "song.mp3", "photo.jpg"})
        home.file(QStringLiteral("Downloads/") + QLatin1String(name), "d");
    TrayModel model(stores);
    TrayController controller(model, settings);
    controller.start();

    bool done = false;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QFile in;
    // Unbuffered keeps QFile from reading ahead. The notifier watches the descriptor, and a line
    // already taken into the file's own buffer would not wake it.
    ASSERT_TRUE(in.open(stdin, QIODevice::ReadOnly | QIODevice::Unbuffered));
    const auto answer = [](const QString &text) {
        std::printf("ANSWER %s\n", qPrintable(text));
        // Output to a pipe is held back until a buffer fills, so without the flush the parent
        // would wait for an answer that is already written.
        std::fflush(stdout);
    };
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        const QString line = QString::fromUtf8(in.readLine()).trimmed();
        if (line == QLatin1String("hello"))
            answer(QStringLiteral("ready"));
        else if (line == QLatin1String("panel?"))
            answer(controller.isPanelShown() ? QStringLiteral("open") : QStringLiteral("closed"));
        else if (line == QLatin1String("key?"))
            answer(controller.panel() && controller.panel()->isActiveWindow() ? QStringLiteral("yes")
                                                                              : QStringLiteral("no"));
        else if (line == QLatin1String("whole?")) {
            QWidget *panel = controller.panel();
            // More than 100 high rules out a panel that has not grown. An empty mask means that
            // nothing is cut; otherwise the mask must span the whole widget, so a panel 300 high
            // with a mask still 120 high answers "no".
            const bool whole = panel && panel->height() > 100
                && (panel->mask().isEmpty() || panel->mask().boundingRect() == panel->rect())
                && panel->screen()->availableGeometry().contains(panel->geometry());
            answer(whole ? QStringLiteral("yes") : QStringLiteral("no"));
        } else if (line == QLatin1String("off") || line == QLatin1String("on")) {
            // "ok" says only that the setting has changed. The icon's leaving or joining the bus
            // may come later, which is why the parent polls for it.
            settings.setShowsTrayIcon(line == QLatin1String("on"));
            answer(QStringLiteral("ok"));
        } else if (line == QLatin1String("quit") || line.isEmpty())
            done = true;
    });
    // An empty line ends the run like "quit" does, and reading at the end of input gives one too,
    // so the child does not linger when its parent dies. Four minutes is the upper limit in any
    // case.
    ASSERT_TRUE(QTest::qWaitFor([&done] { return done; }, 240000));
}

}

#include "TrayIconTest.moc"
