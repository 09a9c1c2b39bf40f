// The drop shelf's desktop-wide watches on a real X server of the test's own (Xvfb):
// other programs' drags, the global hot key, and that nothing is watched while the settings
// say no.
#include "support/Eventually.h"
#include "support/TempHome.h"

#include "bookmarks/LinkKey.h"
#include "browser/sidebar/SavedFolders.h"
#include "platform/Defaults.h"
#include "platform/DragWatch.h"
#include "platform/GlobalHotKey.h"
#include "platform/WindowCloser.h"
#include "platform/X11Connection.h"
#include "settings/AppSettings.h"
#include "settings/HotKey.h"
#include "shelf/HeldFiles.h"
#include "shelf/ShelfModel.h"
#include "shelf/ShelfWatch.h"
#include "shelf/X11DesktopPointer.h"
#include "shelf/views/ShelfController.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QFileInfo>
#include <QMimeData>
#include <QProcess>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace {

// An X server for this test program, started once and stopped at its end.
class Display {
public:
    // The static is built on the first call, so the server starts when a test first asks for it. A
    // failed start is not tried again: later calls return the same object with ok() still false.
    static Display &shared()
    {
        static Display display;
        return display;
    }
    bool ok() const { return m_ok; }
    const QByteArray &name() const { return m_name; }
    // Runs xdotool on the display; false when it failed.
    bool xdotool(const QStringList &arguments) const
    {
        // The display's name goes into a copy of the environment that the child alone receives;
        // this process keeps its own DISPLAY.
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(m_name));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral("xdotool"), arguments);
        // A program that could not start, or is still running after ten seconds, makes
        // waitForFinished() false. The wait runs no Qt event loop, so the code under test hears of
        // the input only when the test next waits.
        return process.waitForFinished(10000) && process.exitCode() == 0;
    }
    ~Display()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            m_server.waitForFinished(5000);
        }
    }

private:
    Display()
    {
        // With no Xvfb on the path m_ok stays false, and SetUp() skips each test instead of
        // failing it.
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return;
        // The number lies between 200 and 799, as bounded(600) gives 0 to 599. A taken number or a
        // server that does not start costs one of the five attempts.
        for (int attempt = 0; attempt < 5 && !m_ok; ++attempt) {
            const int number = 200 + int(QRandomGenerator::global()->bounded(600));
            if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
                continue;
            m_server.start(xvfb, {QStringLiteral(":%1").arg(number), QStringLiteral("-screen"), QStringLiteral("0"),
                                  QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                  // Not reset when the last client leaves: a test's connection
                                  // made during a reset would be refused.
                                  QStringLiteral("-noreset")});
            if (!m_server.waitForStarted(5000))
                continue;
            const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
            // A started process is not yet a listening one. This waits for the socket file, 100
            // times 50 ms at most, and the connection below decides whether the server can be
            // used.
            for (int i = 0; i < 100 && !QFileInfo::exists(socket); ++i)
                QTest::qWait(50);
            m_name = ":" + QByteArray::number(number);
            // xcb_connect() reports failure through the connection's error state, not by a null
            // pointer, and even a failed connection has to be released with xcb_disconnect().
            xcb_connection_t *probe = xcb_connect(m_name.constData(), nullptr);
            m_ok = probe && !xcb_connection_has_error(probe);
            if (probe)
                xcb_disconnect(probe);
            if (!m_ok)
                m_server.kill();
        }
    }
    QProcess m_server;
    QByteArray m_name;
    bool m_ok = false;
};

// Another program that drags: it owns the drag selection and answers for its types.
class DragSource {
public:
    explicit DragSource(const QByteArray &display)
    {
        // A connection of its own makes this a separate client to the X server, though it lives in
        // the test's process.
        m_c = xcb_connect(display.constData(), nullptr);
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
        m_window = xcb_generate_id(m_c);
        // The window is never mapped; it exists to own the selection. An input-only window must
        // have depth and border 0 (XCB_COPY_FROM_PARENT is 0 too) and a size of at least 1x1.
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        m_selection = atom("XdndSelection");
        m_targets = atom("TARGETS");
        // Requests are answered from the Qt event loop of the test's thread, so a test has to keep
        // that loop running, with qWait() for instance, for anyone to learn what is offered.
        m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_c), QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { answer(); });
    }
    ~DragSource()
    {
        // The notifier watches the connection's socket, so it goes before xcb_disconnect() closes
        // that descriptor.
        m_notifier.reset();
        xcb_disconnect(m_c);
    }
    // Takes the selection offering these types.
    void startDrag(const QList<QByteArray> &types)
    {
        // The list is rebuilt so that a second drag does not offer the first one's types. TARGETS
        // is in it too: two types make three atoms.
        m_offer.clear();
        m_offer.append(m_targets);
        for (const QByteArray &type : types)
            m_offer.append(atom(type.constData()));
        // This changes only the selection's owner; the pressed button comes separately from
        // xdotool, and the two together look like a drag. Without the flush the request could stay
        // in xcb's buffer.
        xcb_set_selection_owner(m_c, m_window, m_selection, XCB_CURRENT_TIME);
        xcb_flush(m_c);
    }

private:
    xcb_atom_t atom(const char *name)
    {
        // The 0 is only_if_exists: an atom that no client has named yet is created. A failed reply
        // gives 0, which is also the value of "no atom".
        xcb_intern_atom_reply_t *reply =
            xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, quint16(strlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : 0;
        free(reply);
        return a;
    }
    void answer()
    {
        // The queue is emptied on each wake-up. The notifier reports bytes on the socket, so an
        // event that xcb has already read into its queue would not wake it again.
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_c)) {
            // The top bit marks an event that another client sent with SendEvent; it is masked off
            // to compare the type alone.
            if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST) {
                const auto *request = reinterpret_cast<xcb_selection_request_event_t *>(event);
                // The requester matches the answer by these copied fields. The property stays
                // XCB_NONE, which means "refused", unless a branch below has really written the
                // data.
                xcb_selection_notify_event_t notify{};
                notify.response_type = XCB_SELECTION_NOTIFY;
                notify.time = request->time;
                notify.requestor = request->requestor;
                notify.selection = request->selection;
                notify.target = request->target;
                notify.property = XCB_NONE;
                if (request->target == m_targets) {
                    // In format 32 the length counts atoms, not bytes.
                    xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, request->requestor, request->property,
                                        XCB_ATOM_ATOM, 32, quint32(m_offer.size()), m_offer.constData());
                    notify.property = request->property;
                } else if (m_offer.contains(request->target)) {
                    // Each offered type is answered with the same file address, even text/plain. A
                    // drag of text therefore differs from one of files by its list of types alone,
                    // not by its data.
                    const QByteArray data = "file:///tmp/dragged.txt\r\n";
                    xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, request->requestor, request->property,
                                        request->target, 8, quint32(data.size()), data.constData());
                    notify.property = request->property;
                }
                // Sent after the property is written, because the requester reads the property as
                // soon as this arrives. With an empty event mask the event goes to the client that
                // created the requesting window.
                xcb_send_event(m_c, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                               reinterpret_cast<const char *>(&notify));
                xcb_flush(m_c);
            }
            free(event);
        }
    }

    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_window = 0;
    xcb_atom_t m_selection = 0, m_targets = 0;
    QList<xcb_atom_t> m_offer;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

// Another program that holds a key combination for the whole desktop.
class KeyHolder {
public:
    KeyHolder(const QByteArray &display, quint32 keysym, quint16 modifiers)
    {
        m_c = xcb_connect(display.constData(), nullptr);
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
        xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(m_c);
        // Grabs are made by keycode, so the keysym is looked up in this server's keyboard map. For
        // a Latin letter the keysym equals its character code, which is why tests can pass 'k'.
        xcb_keycode_t *codes = xcb_key_symbols_get_keycode(symbols, keysym);
        // A grab matches the exact modifier state, so the key is taken four times: plain, with
        // Caps Lock, with Mod2 (usually Num Lock) and with both.
        for (const quint16 lock : {0, int(XCB_MOD_MASK_LOCK), int(XCB_MOD_MASK_2), int(XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2)})
            xcb_grab_key(m_c, 1, screen->root, modifiers | lock, codes[0], XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        free(codes);
        xcb_key_symbols_free(symbols);
        // The server handles a client's requests in order, so this reply proves that the grabs
        // before it were handled. Without the round trip the code under test could grab the key
        // first, over its own connection.
        free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr)); // the grab is in place
    }
    // The server drops a client's grabs when its connection closes, so the keys are free again
    // once the holder goes out of scope.
    ~KeyHolder() { xcb_disconnect(m_c); }

private:
    xcb_connection_t *m_c = nullptr;
};

// Tests share the X server, while each gets a new home, settings and model. The controller is not
// made in SetUp(): a test calls makeController() once its settings and held files are as it wants
// them at the start.
class X11DesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip here leaves out the test's body, but TearDown() still runs, with no controller to
        // reset.
        if (!Display::shared().ok())
            GTEST_SKIP() << "no X server for the test (Xvfb)";
        // Has to be set before the controller starts, so that its connections go to the test's
        // server and not to the desktop of whoever runs the tests.
        X11Connection::setDisplayOverride(Display::shared().name());
        model.setSound([](SoundEffects::Effect) {});
    }
    void TearDown() override
    {
        // The controller goes while the override still stands and before the members it was given.
        controller.reset();
        X11Connection::setDisplayOverride({});
    }
    void makeController()
    {
        controller = std::make_unique<ShelfController>(model, settings, pinned, holding,
                                                       std::make_unique<X11DesktopPointer>());
        controller->start();
    }

    // Members are built from top to bottom and each takes references to earlier ones, so their
    // order matters: the home gives the path of the defaults, which feed the settings and stores,
    // which feed the model.
    TempHome home;
    Defaults defaults{home.path(QStringLiteral("store.json"))};
    AppSettings settings{defaults};
    HeldFiles holding{defaults};
    SavedFolders pinned{defaults, QStringLiteral("shelfFolders"), QStringList(),
                        home.path(QStringLiteral(".local/share/Trash"))};
    ShelfModel model{settings, &holding};
    std::unique_ptr<ShelfController> controller;
};

TEST_F(X11DesktopTest, AnotherProgramsFileDragOpensTheShelfAndADragOfTextDoesNot)
{
    makeController();
    DragSource source(Display::shared().name());
    // A point in the lower middle of the 1280x800 screen, away from the top edge, so that the
    // pointer's place alone does not open the shelf.
    ASSERT_TRUE(Display::shared().xdotool({QStringLiteral("mousemove"), QStringLiteral("600"), QStringLiteral("500")}));

    // Text only: the button goes down, the selection changes hands, nothing opens.
    ASSERT_TRUE(Display::shared().xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
    source.startDrag({"text/plain", "UTF8_STRING"});
    // Something that must not happen offers no condition to wait for, so the time is fixed. The
    // event loop runs meanwhile, which lets the source answer a question about its types.
    QTest::qWait(700);
    EXPECT_FALSE(model.isShown());
    EXPECT_FALSE(model.fileDragUnderway());
    ASSERT_TRUE(Display::shared().xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
    // Time for the release to be noticed, so that the next press counts as a new drag.
    QTest::qWait(300);

    // Files: the shelf opens, then closes when the button comes up with nothing dropped.
    ASSERT_TRUE(Display::shared().xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
    source.startDrag({"text/uri-list", "text/plain"});
    ASSERT_EVENTUALLY(model.isShown());
    EXPECT_EQ(model.shownBy(), ShelfModel::Opening::drag);
    EXPECT_TRUE(model.fileDragUnderway());
    ASSERT_TRUE(Display::shared().xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
    ASSERT_EVENTUALLY(!model.isShown());
}

TEST_F(X11DesktopTest, TheHotKeyTogglesTheShelfAndAKeyHeldElsewhereIsRefused)
{
    makeController();
    QTest::qWait(100);
    ASSERT_FALSE(model.shortcutRefused());
    ASSERT_TRUE(controller->hotKey().isRegistered());
    ASSERT_TRUE(Display::shared().xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+space")}));
    ASSERT_EVENTUALLY(model.isShown());
    EXPECT_EQ(model.shownBy(), ShelfModel::Opening::shortcut);
    ASSERT_TRUE(Display::shared().xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+space")}));
    ASSERT_EVENTUALLY(!model.isShown());

    // Another program holds Ctrl+Alt+K: that shortcut is refused; an accepted one clears it.
    KeyHolder holder(Display::shared().name(), 'k', XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1);
    // The holder is built before this line because the server refuses a grab that another client
    // already has. kCommand and kOption have to come out as the holder's Control and Mod1 for the
    // two to collide.
    settings.setShelfShortcutInMemory({quint32(Qt::Key_K), ShelfShortcut::kCommand | ShelfShortcut::kOption, "K"});
    ASSERT_EVENTUALLY(model.shortcutRefused());
    EXPECT_FALSE(controller->hotKey().isRegistered());
    settings.setShelfShortcutInMemory(ShelfShortcut::defaultShelf());
    ASSERT_EVENTUALLY(!model.shortcutRefused());
}

TEST_F(X11DesktopTest, TheLinkKeySavesTheCopiedLink)
{
    QList<QList<QUrl>> saved;
    QMimeData copied;
    copied.setText(QStringLiteral("https://example.org/read-later"));
    // The last function stands in for the clipboard and returns the test's own data, so nothing
    // really copied on the machine takes part. `copied` and `saved` are declared first and so
    // outlive the key that refers to them.
    LinkKey key(
        settings, std::nullopt,
        [&saved](const QStringList &, const QList<QUrl> &urls, LinkIntake::Source source) {
            if (source == LinkIntake::Source::copied)
                saved.append(urls);
        },
        [&copied] { return &copied; });
    key.start();
    ASSERT_FALSE(key.refused());
    ASSERT_TRUE(Display::shared().xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+shift+b")}));
    ASSERT_EVENTUALLY(saved.size() == 1);
    EXPECT_EQ(saved.first(), QList<QUrl>{QUrl(QStringLiteral("https://example.org/read-later"))});
    // Switched off: the key is given back and pressing it saves nothing more.
    settings.setLinkShortcutInMemory(std::nullopt);
    QTest::qWait(200);
    ASSERT_TRUE(Display::shared().xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+shift+b")}));
    QTest::qWait(300);
    EXPECT_EQ(saved.size(), 1);

    // Another program holds the same keys: switched back on, the key is refused and says so.
    KeyHolder holder(Display::shared().name(), 'b', XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_SHIFT);
    // The holder could take these keys only because switching off gave them back.
    settings.setLinkShortcutInMemory(ShelfShortcut::defaultLink());
    ASSERT_EVENTUALLY(key.refused());
    ASSERT_TRUE(Display::shared().xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+shift+b")}));
    QTest::qWait(300);
    EXPECT_EQ(saved.size(), 1);
}

TEST_F(X11DesktopTest, WithTheShelfFeaturesOffNothingOfTheDesktopIsWatched)
{
    // Set before the controller exists, so the first check below is about starting with the
    // features off, not about switching them off.
    settings.setShelfAtNotch(false);
    settings.setShelfOnHover(false);
    settings.setShelfEnabled(false);
    makeController();
    QTest::qWait(100);
    // No key grab, no drag selection watch, no pointer query or motion: no connection at all.
    EXPECT_EQ(X11Connection::openCount(), 0);
    settings.setShelfEnabled(true);
    settings.setShelfAtNotch(true);
    QTest::qWait(100);
    EXPECT_GT(X11Connection::openCount(), 0);
    // The controller is still alive here, so the connections have to close because of the setting,
    // not because their owner is destroyed.
    settings.setShelfEnabled(false);
    QTest::qWait(100);
    EXPECT_EQ(X11Connection::openCount(), 0);
}

// Idle with every shelf feature on and the pointer far from every zone, nothing polls the
// desktop (its CPU cost is measured by bench_window_memory_idle).
TEST_F(X11DesktopTest, IdleWithEverythingOnNothingPollsTheDesktop)
{
    holding.add({home.file(QStringLiteral("held.txt"), "h")}); // the hover zone exists
    makeController();
    // The pointer far from the top centre; the program in the background.
    ASSERT_TRUE(Display::shared().xdotool({QStringLiteral("mousemove"), QStringLiteral("1200"), QStringLiteral("780")}));
    // Lets the start and the pointer's move settle, so that neither is counted as polling below.
    QTest::qWait(500);
    ASSERT_FALSE(controller->watch().isTicking());
    int ticking = 0;
    QTimer look;
    // One look every 50 ms over three seconds is about sixty looks, and a single one that finds
    // the watch ticking fails the test.
    QObject::connect(&look, &QTimer::timeout, &look, [&] { ticking += controller->watch().isTicking() ? 1 : 0; });
    look.start(50);
    QEventLoop idle;
    QTimer::singleShot(3000, &idle, &QEventLoop::quit);
    idle.exec();
    EXPECT_EQ(ticking, 0);
    EXPECT_FALSE(model.isShown());
}

}

// The uninstaller's polite quit: the window manager is asked to close the app's windows,
// and only those whose process is one of the app's.
TEST_F(X11DesktopTest, AskingAnAppToQuitAsksTheWindowManagerToCloseOnlyItsWindows)
{
    xcb_connection_t *wm = xcb_connect(X11Connection::displayOverride().constData(), nullptr);
    ASSERT_EQ(xcb_connection_has_error(wm), 0);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(wm)).data->root;
    const auto atom = [wm](const char *name) {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(wm, xcb_intern_atom(wm, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return value;
    };
    // This connection plays the window manager: it hears what is sent to the root.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
    // The server grants this mask on the root to one client at a time, and messages sent to the
    // root for its holder arrive here. It is selected before any window is asked to close, or
    // those messages would be lost.
    xcb_change_window_attributes(wm, root, XCB_CW_EVENT_MASK, &mask);
    const auto window = [&](uint32_t pid) {
        const xcb_window_t id = xcb_generate_id(wm);
        xcb_create_window(wm, XCB_COPY_FROM_PARENT, id, root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_change_property(wm, XCB_PROP_MODE_REPLACE, id, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
        return id;
    };
    // The stranger, 777, stands between the two wanted windows, so stopping at the first match or
    // taking the whole list would both show. The process numbers are merely written on the
    // windows; all three belong to this connection.
    const xcb_window_t apps[] = {window(4242), window(777), window(4243)};
    xcb_change_property(wm, XCB_PROP_MODE_REPLACE, root, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 32, 3, apps);
    // Until the flush the windows and their list may exist only in this connection's buffer, where
    // no other connection can see them.
    xcb_flush(wm);

    EXPECT_EQ(WindowCloser::closeWindowsOf({4242, 4243}), 2);
    const xcb_atom_t closeWindow = atom("_NET_CLOSE_WINDOW");
    QSet<xcb_window_t> closed;
    QElapsedTimer waited;
    waited.start();
    // The set counts a window once, however many messages name it. The loop ends at two different
    // windows or after three seconds.
    while (closed.size() < 2 && waited.elapsed() < 3000) {
        if (xcb_generic_event_t *event = xcb_poll_for_event(wm)) {
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto *message = reinterpret_cast<xcb_client_message_event_t *>(event);
                if (message->type == closeWindow)
                    closed << message->window;
            }
            free(event);
        } else {
            QTest::qWait(10);
        }
    }
    EXPECT_EQ(closed, (QSet<xcb_window_t>{apps[0], apps[2]}));

    // Without a window manager's list nothing can be asked.
    xcb_delete_property(wm, root, atom("_NET_CLIENT_LIST"));
    xcb_flush(wm);
    // The window of 4242 still exists and still carries its number; only the list is gone, so the
    // 0 comes from that alone.
    EXPECT_EQ(WindowCloser::closeWindowsOf({4242}), 0);
    xcb_disconnect(wm);
}
