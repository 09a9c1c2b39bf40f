/*
 * Tests the program's session bus objects over a real bus, with a server and a client connection
 * that both live on the test's one thread. SetUp starts a private dbus-daemon, fills the stores
 * with one workspace and one link, indexes them, publishes the search, actions and entities
 * objects and then claims the service name. Each test sends method calls through call(), which
 * turns the event loop so that the server side can answer, and then checks the reply and its
 * effects: the hooks' counters, the stores and the shared ShelfModel.
 */
#include "IntegrationFixture.h"
#include "PrivateBus.h"

#include "shelf/ShelfModel.h"
#include "integration/AppActions.h"
#include "integration/AppBusObjects.h"
#include "integration/SearchProviderWriter.h"
#include "platform/AppBus.h"
#include "platform/DesktopSearch.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QProcess>
#include <QStandardPaths>

namespace {

class SessionBusTest : public IntegrationFixture {
protected:
    void SetUp() override
    {
        // Skipping in SetUp also keeps the test's body from running, so a machine without the
        // daemon reports a skip and not a failure.
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed; the adaptors are tested directly elsewhere";
        bus = std::make_unique<PrivateBus>(home.folder(QStringLiteral("bus")));
        ASSERT_TRUE(bus->isRunning());
        server = bus->connect(QStringLiteral("quendo-test-server"));
        client = bus->connect(QStringLiteral("quendo-test-client"));
        ASSERT_TRUE(server.isConnected());
        ASSERT_TRUE(client.isConnected());

        workspace = newWorkspace(QStringLiteral("Thesis"), QStringLiteral("Chapter two"));
        newLink(QStringLiteral("https://thesis.example"));
        // Both this hook and the writer's showProgram below add to one counter, so a test sees how
        // often a window was asked for, whichever way the request came.
        actions = std::make_unique<AppActions>(*workspaces, *bookmarks,
                                               AppActions::Hooks{[] { return true; }, [this] { ++windowsShown; }, {}, {}});
        SearchProviderWriter::Hooks hooks;
        // Activating a search result goes from the bus to the writer, through this hook to
        // AppActions. `actions` must therefore exist before a result is opened.
        hooks.open = [this](const DesktopSearchItem &item) { actions->open(item); };
        hooks.showProgram = [this] { ++windowsShown; };
        hooks.launchSearch = [this](const QString &text) { launched.append(text); };
        writer = std::make_unique<SearchProviderWriter>(hooks);
        bool indexed = false;
        writer->index(DesktopSearchItems::make(workspaces->all(), bookmarks->collections(), bookmarks->links(),
                                           {DesktopSearchItem::Kind::workspace, DesktopSearchItem::Kind::link}),
                      [&](bool ok) { indexed = ok; });
        ASSERT_TRUE(waitFor([&] { return indexed; }));
        actionsBus = std::make_unique<ActionsBus>(*actions);
        entitiesBus = std::make_unique<EntitiesBus>(EntitiesBus::Hooks{source(), [] { return true; }, {}});
        // The three objects are published before the name is claimed, so a client that finds the
        // name on the bus finds the objects behind it too.
        ASSERT_TRUE(AppBus::publishSearch(server, *writer, &owner));
        ASSERT_TRUE(AppBus::publishObject(server, AppBus::kActionsPath, actionsBus.get()));
        ASSERT_TRUE(AppBus::publishObject(server, AppBus::kEntitiesPath, entitiesBus.get()));
        // An optional tells three states apart: no answer yet, name refused, name owned. The wait
        // ends on an answer of either kind and the next assertion wants ownership.
        std::optional<bool> owned;
        AppBus::claimName(server, &owner, [&](bool yes) { owned = yes; });
        ASSERT_TRUE(waitFor([&] { return owned.has_value(); }));
        ASSERT_TRUE(*owned);
        // ShelfModel is shared by the whole process, so what an earlier test left pending would
        // otherwise show up in this one.
        ShelfModel::shared().setPendingOpen(std::nullopt);
        ShelfModel::shared().setPendingWorkspace(std::nullopt);
    }

    // Calls a method of the program from the client side and waits for the answer while the
    // server side keeps running on this thread.
    QDBusMessage call(const QString &path, const QString &interface, const QString &method, const QVariantList &args)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(AppBus::kService, path, interface, method);
        message.setArguments(args);
        // A blocking call would stop this thread, and the server could never answer. The bus
        // timeout of 20000 ms and the wait of 4000 turns at about 5 ms end at roughly the same
        // time; if the call is still unfinished then, reply() gives an invalid message and the
        // caller's type check fails.
        QDBusPendingCall pending = client.asyncCall(message, 20000);
        EXPECT_TRUE(waitFor([&] { return pending.isFinished(); }, 4000));
        return pending.reply();
    }

    // Members are destroyed from the last to the first: the bus objects go before the actions they
    // were built on, and the connections before the private bus they talk to.
    std::unique_ptr<PrivateBus> bus;
    QDBusConnection server{QString()};
    QDBusConnection client{QString()};
    QObject owner;
    QUuid workspace;
    int windowsShown = 0;
    QStringList launched;
    std::unique_ptr<AppActions> actions;
    std::unique_ptr<SearchProviderWriter> writer;
    std::unique_ptr<ActionsBus> actionsBus;
    std::unique_ptr<EntitiesBus> entitiesBus;
};

TEST_F(SessionBusTest, GnomeShellFindsAndDescribesResultsWithPngIcons)
{
    const QString gnome = QStringLiteral("org.gnome.Shell.SearchProvider2");
    const QDBusMessage found = call(AppBus::kSearchProviderPath, gnome, QStringLiteral("GetInitialResultSet"),
                                    {QStringList{QStringLiteral("THESIS")}});
    ASSERT_EQ(found.type(), QDBusMessage::ReplyMessage) << qPrintable(found.errorMessage());
    const QStringList ids = found.arguments().value(0).toStringList();
    ASSERT_EQ(ids.size(), 2);
    EXPECT_EQ(ids.first(), QStringLiteral("workspace:") + DesktopSearchItem::idText(workspace));

    const QDBusMessage metas = call(AppBus::kSearchProviderPath, gnome, QStringLiteral("GetResultMetas"),
                                    {QStringList{ids.first(), QStringLiteral("workspace:unknown")}});
    ASSERT_EQ(metas.type(), QDBusMessage::ReplyMessage) << qPrintable(metas.errorMessage());
    EXPECT_EQ(metas.signature(), QStringLiteral("aa{sv}"));
    const QDBusArgument list = metas.arguments().value(0).value<QDBusArgument>();
    QList<QVariantMap> maps;
    list >> maps;
    // Two ids were asked for and one map came back: the unknown id is left out and does not fail
    // the call.
    ASSERT_EQ(maps.size(), 1);
    EXPECT_EQ(maps.first().value(QStringLiteral("name")).toString(), QStringLiteral("Thesis"));
    EXPECT_EQ(maps.first().value(QStringLiteral("description")).toString(), QStringLiteral("Workspace \u00B7 Chapter two"));
    // The icon travels as GIcon's serialised bytes form: ("bytes", <PNG>).
    const QDBusArgument icon = maps.first().value(QStringLiteral("icon")).value<QDBusArgument>();
    EXPECT_EQ(icon.currentSignature(), QStringLiteral("(sv)"));
    QString kind;
    QDBusVariant bytes;
    icon.beginStructure();
    icon >> kind >> bytes;
    icon.endStructure();
    EXPECT_EQ(kind, QStringLiteral("bytes"));
    // The hex escape ends at P, which is no hex digit, so the text compared is four bytes: 0x89,
    // P, N, G, the start of a PNG file.
    EXPECT_TRUE(bytes.variant().toByteArray().startsWith("\x89PNG"));

    // D-Bus matches a method by its argument types, and the timestamp is unsigned, so the zero has
    // to be a uint; a plain 0 would travel as a signed integer.
    const QDBusMessage activated = call(AppBus::kSearchProviderPath, gnome, QStringLiteral("ActivateResult"),
                                        {ids.first(), QStringList{QStringLiteral("thesis")}, uint(0)});
    EXPECT_EQ(activated.type(), QDBusMessage::ReplyMessage);
    // The activation came through the writer's open hook to AppActions, which left the workspace
    // pending in the model and asked for one window.
    EXPECT_EQ(ShelfModel::shared().pendingWorkspace(), workspace);
    EXPECT_EQ(windowsShown, 1);
}

TEST_F(SessionBusTest, KRunnerMatchesWithItsSignature)
{
    const QDBusMessage matched =
        call(AppBus::kKRunnerPath, QStringLiteral("org.kde.krunner1"), QStringLiteral("Match"), {QStringLiteral("thesis")});
    ASSERT_EQ(matched.type(), QDBusMessage::ReplyMessage) << qPrintable(matched.errorMessage());
    EXPECT_EQ(matched.signature(), QStringLiteral("a(sssida{sv})"));
    QList<KRunnerMatch> matches;
    matched.arguments().value(0).value<QDBusArgument>() >> matches;
    ASSERT_EQ(matches.size(), 2);
    EXPECT_EQ(matches.first().text, QStringLiteral("Thesis"));
    // The workspace's name equals the query apart from case, so it is an exact match. The link
    // merely contains the word, so it is a possible match with a lower relevance.
    EXPECT_EQ(matches.first().type, KRunnerProvider::kExactType);
    EXPECT_EQ(matches.last().type, KRunnerProvider::kPossibleType);
    EXPECT_GT(matches.first().relevance, matches.last().relevance);
    const QDBusMessage empty =
        call(AppBus::kKRunnerPath, QStringLiteral("org.kde.krunner1"), QStringLiteral("Match"), {QStringLiteral("  ")});
    // A query of blanks matches nothing, yet the empty array must still carry its full element
    // type, or the receiver could not read it as a list of matches.
    EXPECT_EQ(empty.arguments().value(0).value<QDBusArgument>().currentSignature(), QStringLiteral("a(sssida{sv})"));
}

TEST_F(SessionBusTest, LaunchSearchOpensTheProgramsSearchWithItsTerms)
{
    const QString gnome = QStringLiteral("org.gnome.Shell.SearchProvider2");
    const QDBusMessage answer = call(AppBus::kSearchProviderPath, gnome, QStringLiteral("LaunchSearch"),
                                     {QStringList{QStringLiteral("tax"), QStringLiteral("season  2026")}, 0u});
    ASSERT_EQ(answer.type(), QDBusMessage::ReplyMessage) << qPrintable(answer.errorMessage());
    // The terms are joined with single spaces and inner runs of blanks shrink: "tax" and "season
    // 2026" become "tax season 2026".
    EXPECT_EQ(launched, QStringList{QStringLiteral("tax season 2026")});
    // The hook here just records the text, so a zero shows that the writer does not ask for the
    // window by itself when there are words to search.
    EXPECT_EQ(windowsShown, 0);
    // No words at all: the program is only brought forward.
    call(AppBus::kSearchProviderPath, gnome, QStringLiteral("LaunchSearch"), {QStringList{QStringLiteral("  ")}, 0u});
    EXPECT_EQ(launched.size(), 1);
    EXPECT_EQ(windowsShown, 1);
}

TEST_F(SessionBusTest, ActionsRefuseBadInputWithBusErrors)
{
    const QString interface = QStringLiteral("com.quendoapp.Quendo.Actions");
    const QDBusMessage badId =
        call(AppBus::kActionsPath, interface, QStringLiteral("OpenWorkspace"), {QStringLiteral("../x")});
    EXPECT_EQ(badId.type(), QDBusMessage::ErrorMessage);
    // Text that cannot be an id counts as an invalid argument. The next call passes a well-formed
    // path that leads nowhere, and that is a refusal, with another error name.
    EXPECT_EQ(badId.errorName(), AppBus::kInvalidArgs);

    const QDBusMessage missing = call(AppBus::kActionsPath, interface, QStringLiteral("OpenFolder"),
                                      {home.path(QStringLiteral("Missing"))});
    EXPECT_EQ(missing.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(missing.errorName(), AppBus::kRefused);
    // SetUp cleared this value, so it shows that the refused call left nothing to be opened later.
    EXPECT_EQ(ShelfModel::shared().pendingOpen(), std::nullopt);

    const QString folder = home.folder(QStringLiteral("Projects"));
    const QDBusMessage opened = call(AppBus::kActionsPath, interface, QStringLiteral("OpenFolder"), {folder});
    EXPECT_EQ(opened.type(), QDBusMessage::ReplyMessage) << qPrintable(opened.errorMessage());
    EXPECT_EQ(ShelfModel::shared().pendingOpen(), QUrl::fromLocalFile(folder));

    const QDBusMessage notWeb = call(AppBus::kActionsPath, interface, QStringLiteral("AddLink"),
                                     {QStringLiteral("file:///etc/passwd"), QString()});
    // An address that is not a web link gets a normal reply holding a sentence to show, not a bus
    // error. The count of one below is SetUp's link, so nothing was added.
    ASSERT_EQ(notWeb.type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(notWeb.arguments().value(0).toString(), AppActions::notWebLinkAnswer());
    EXPECT_EQ(bookmarks->links().size(), 1);
}

TEST_F(SessionBusTest, EntitiesAnswerByTextAndRefuseUnknownKinds)
{
    const QString interface = QStringLiteral("com.quendoapp.Quendo.Entities");
    const QDBusMessage found = call(AppBus::kEntitiesPath, interface, QStringLiteral("Find"),
                                    {QStringLiteral("workspace"), QStringLiteral("THESIS")});
    ASSERT_EQ(found.type(), QDBusMessage::ReplyMessage) << qPrintable(found.errorMessage());
    QList<QVariantMap> maps;
    found.arguments().value(0).value<QDBusArgument>() >> maps;
    ASSERT_EQ(maps.size(), 1);
    EXPECT_EQ(maps.first().value(QStringLiteral("id")).toString(), DesktopSearchItem::idText(workspace));
    EXPECT_EQ(maps.first().value(QStringLiteral("subtitle")).toString(), QStringLiteral("Chapter two"));

    const QDBusMessage links = call(AppBus::kEntitiesPath, interface, QStringLiteral("Suggest"), {QStringLiteral("link")});
    ASSERT_EQ(links.type(), QDBusMessage::ReplyMessage);
    QList<QVariantMap> linkMaps;
    links.arguments().value(0).value<QDBusArgument>() >> linkMaps;
    // Suggest takes a kind and no text, so it offers the one link that SetUp stored.
    ASSERT_EQ(linkMaps.size(), 1);
    EXPECT_EQ(linkMaps.first().value(QStringLiteral("url")).toString(), QStringLiteral("https://thesis.example"));

    const QDBusMessage badKind = call(AppBus::kEntitiesPath, interface, QStringLiteral("Suggest"), {QStringLiteral("file")});
    // A successful reply has an empty error name, so comparing the name alone also catches a call
    // that was wrongly accepted.
    EXPECT_EQ(badKind.errorName(), AppBus::kInvalidArgs);
    const QDBusMessage badIds = call(AppBus::kEntitiesPath, interface, QStringLiteral("Lookup"),
                                     {QStringLiteral("workspace"), QStringList{QStringLiteral("nope")}});
    EXPECT_EQ(badIds.errorName(), AppBus::kInvalidArgs);
}

}
