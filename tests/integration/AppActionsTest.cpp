/*
 * Drives AppActions against the fixture's workspaces and bookmarks and checks both the answer and
 * what each call leaves behind. An action that succeeds may post a pending request to ShelfModel
 * or WindowRequests, or call one of the hooks, which count shown windows and collect opened
 * addresses in the test class. A refused action must leave all of these untouched, so most tests
 * check them after the refusals too. An empty ActionOutcome means the action was accepted.
 */
#include "IntegrationFixture.h"

#include "shelf/ShelfModel.h"
#include "app/WindowRequests.h"
#include "bookmarks/LinkHandOffs.h"
#include "bookmarks/LinkInbox.h"
#include "integration/AppActions.h"
#include "platform/AppBus.h"
#include "settings/AppSettings.h"
#include "support/WithoutPermissionBypass.h"

#include <sys/stat.h>

namespace {

class AppActionsTest : public IntegrationFixture {
protected:
    // The shared models outlive a single test. Without this reset, a request left by an earlier
    // test would break the checks that nothing is pending.
    AppActionsTest()
    {
        ShelfModel::shared().setPendingWorkspace(std::nullopt);
        ShelfModel::shared().setPendingOpen(std::nullopt);
        WindowRequests::shared().setPending(std::nullopt);
    }
    AppActions makeActions()
    {
        // The hooks go by position: welcome finished, show the window, open an address, has Smart
        // Clean. They capture this and read the members when called, so a test may change a flag
        // after the actions are made.
        return AppActions(*workspaces, *bookmarks,
                          {[this] { return welcomeDone; }, [this] { ++windowsShown; },
                           [this](const QUrl &url) { opened.append(url); }, [this] { return hasSmartClean; }});
    }
    // Runs openFolder and waits for its answer.
    ActionOutcome openFolder(AppActions &actions, const QString &path)
    {
        QObject context;
        std::optional<ActionOutcome> answer;
        actions.openFolder(path, &context, [&](const ActionOutcome &outcome) { answer = outcome; });
        // On a timeout this expectation is what fails the test. The empty outcome returned
        // afterwards would by itself read as success.
        EXPECT_TRUE(waitFor([&] { return answer.has_value(); }));
        return answer.value_or(ActionOutcome{});
    }
    // Turns an accepted outcome into an empty string, so one comparison covers both results and a
    // table row can leave its error blank.
    static QString error(const ActionOutcome &outcome) { return outcome ? outcome->error : QString(); }

    bool welcomeDone = true;
    bool hasSmartClean = true;
    int windowsShown = 0;
    QList<QUrl> opened;
};

TEST_F(AppActionsTest, NothingRunsBeforeTheWelcomeIsFinished)
{
    // Both items exist and their ids are well formed, so a refusal below can't be blamed on the
    // arguments.
    const QUuid workspace = newWorkspace(QStringLiteral("Thesis"));
    const QUuid link = newLink(QStringLiteral("https://example.org"));
    welcomeDone = false;
    AppActions actions = makeActions();
    const QString id = workspace.toString(QUuid::WithoutBraces);
    EXPECT_EQ(error(actions.openWorkspace(id)), AppBus::kRefused);
    EXPECT_EQ(error(actions.openLink(link.toString())), AppBus::kRefused);
    EXPECT_EQ(error(actions.newWorkspace()), AppBus::kRefused);
    EXPECT_EQ(error(actions.openSmartClean()), AppBus::kRefused);
    EXPECT_EQ(error(actions.showShelf()), AppBus::kRefused);
    EXPECT_FALSE(ShelfModel::shared().isShown());
    EXPECT_EQ(error(actions.addLink(QStringLiteral("https://new.example"), {}).refusal), AppBus::kRefused);
    EXPECT_EQ(error(openFolder(actions, home.path())), AppBus::kRefused);
    // The one link is the one made at the start; the refused addLink stored nothing.
    EXPECT_EQ(bookmarks->links().size(), 1);
    EXPECT_EQ(windowsShown, 0);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(ShelfModel::shared().pendingWorkspace(), std::nullopt);
    EXPECT_EQ(WindowRequests::shared().pending(), std::nullopt);
}

TEST_F(AppActionsTest, IdsMustHaveTheirFormAndNameAnExistingItem)
{
    AppActions actions = makeActions();
    const QString unknown = QUuid::createUuid().toString();
    struct Case {
        // A pointer to member lets one table drive several actions that share a signature.
        ActionOutcome (AppActions::*action)(const QString &);
        QString id;
        QString error;
    };
    const Case cases[] = {
        {&AppActions::openWorkspace, QStringLiteral("not an id"), AppBus::kInvalidArgs},
        {&AppActions::openWorkspace, QString(), AppBus::kInvalidArgs},
        {&AppActions::openWorkspace, unknown, AppBus::kRefused},
        {&AppActions::openCollection, QStringLiteral("../../etc"), AppBus::kInvalidArgs},
        {&AppActions::openCollection, unknown, AppBus::kRefused},
        {&AppActions::openLink, QStringLiteral("x").repeated(5000), AppBus::kInvalidArgs},
        {&AppActions::openLink, unknown, AppBus::kRefused},
    };
    // Malformed ids, including the empty and the 5000-character one, give kInvalidArgs. A
    // well-formed id that names nothing gives kRefused. The failure text is cut to 40 characters
    // so the long id doesn't flood the log.
    for (const Case &c : cases)
        EXPECT_EQ(error((actions.*c.action)(c.id)), c.error) << qPrintable(c.id.left(40));
    EXPECT_EQ(windowsShown, 0);
    EXPECT_EQ(ShelfModel::shared().pendingWorkspace(), std::nullopt);
    EXPECT_EQ(WindowRequests::shared().pending(), std::nullopt);
}

TEST_F(AppActionsTest, OpeningPostsToTheWindowAndBringsItForward)
{
    const QUuid workspace = newWorkspace(QStringLiteral("Thesis"));
    // Archiving comes first to show that an archived workspace can still be opened.
    workspaces->archive(workspace, QDateTime::currentDateTimeUtc());
    const QUuid collection = bookmarks->addCollection(QStringLiteral("Reading"), std::nullopt);
    AppActions actions = makeActions();

    EXPECT_EQ(actions.openWorkspace(DesktopSearchItem::idText(workspace)), std::nullopt);
    EXPECT_EQ(ShelfModel::shared().pendingWorkspace(), workspace);
    EXPECT_EQ(actions.openCollection(collection.toString()), std::nullopt);
    EXPECT_EQ(WindowRequests::shared().pending(),
              WindowRequest::showPage(PanesPage::bookmarks(BookmarkScope::ofCollection(collection))));
    EXPECT_EQ(actions.openSmartClean(), std::nullopt);
    // Asking twice leaves the same request pending, yet the window is brought forward both times.
    EXPECT_EQ(actions.openSmartClean(), std::nullopt);
    EXPECT_EQ(WindowRequests::shared().pending(), WindowRequest::of(WindowRequest::Kind::smartClean));
    EXPECT_EQ(actions.newWorkspace(), std::nullopt);
    // One request is held at a time: the new one has replaced the Smart Clean request.
    EXPECT_EQ(WindowRequests::shared().pending(), WindowRequest::of(WindowRequest::Kind::newWorkspace));
    // One for the workspace, one for the collection, two for Smart Clean and one for the new
    // workspace.
    EXPECT_EQ(windowsShown, 5);
}

TEST_F(AppActionsTest, SmartCleanIsNotAvailableWhileTheProgramHasNone)
{
    hasSmartClean = false;
    AppActions actions = makeActions();
    const ActionOutcome outcome = actions.openSmartClean();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->error, AppBus::kRefused);
    // The message is checked as well because kRefused alone is also the answer for other causes,
    // such as an unfinished welcome.
    EXPECT_TRUE(outcome->message.contains(QStringLiteral("not available")));
    EXPECT_EQ(WindowRequests::shared().pending(), std::nullopt);
    EXPECT_EQ(windowsShown, 0);
    // Without the hook at all, the same.
    AppActions bare(*workspaces, *bookmarks, {[] { return true; }, {}, {}, {}});
    EXPECT_EQ(error(bare.openSmartClean()), AppBus::kRefused);
}

// The shelf shows as by its shortcut: only while switched on, once, with a plain answer.
TEST_F(AppActionsTest, ShowShelfShowsItOnlyWhileItIsSwitchedOn)
{
    AppActions actions = makeActions();
    ShelfModel &shelf = ShelfModel::shared();
    // The shelf is shared, so it is put into a known state first; the opening row expects it
    // hidden.
    shelf.hide();
    const struct {
        bool enabled;
        bool shown;
    } cases[] = {{false, false}, {true, true}, {true, true}};
    // The rows build on each other. The third calls showShelf with the shelf already up, and it
    // must stay up: an action that toggled would hide it there.
    for (const auto &row : cases) {
        AppSettings::shared().setShelfEnabled(row.enabled);
        EXPECT_EQ(actions.showShelf(), std::nullopt) << "a plain answer either way";
        EXPECT_EQ(shelf.isShown(), row.shown) << row.enabled;
    }
    EXPECT_EQ(windowsShown, 0) << "the shelf is not the main window";
    shelf.hide();
}

TEST_F(AppActionsTest, AddLinkTakesABurstAsHandOffsDo)
{
    AppActions actions = makeActions();
    // Every number makes a different address, so a link is never answered as already saved.
    const auto add = [&](int n) { return actions.addLink(QStringLiteral("https://flood.example/%1").arg(n), {}); };
    // Declared outside the loop because the refused calls carry on from where it stopped, with
    // addresses not yet stored.
    int n = 0;
    for (; n < LinkIntake::kMaxLinks; ++n)
        EXPECT_EQ(add(n).answer, AppActions::savedAnswer()) << n;
    // The spell is full: more are refused and nothing is stored.
    for (int extra = 0; extra < 50; ++extra)
        EXPECT_EQ(error(add(n + extra).refusal), AppBus::kRefused);
    EXPECT_EQ(bookmarks->links().size(), LinkIntake::kMaxLinks);
    // After the spell, links are taken again.
    clock.advance(LinkHandOffs::kSpacing);
    // Moving the fixture's clock on by kSpacing is enough to be let in again; the test doesn't
    // really wait.
    EXPECT_EQ(add(1000).answer, AppActions::savedAnswer());
    EXPECT_EQ(bookmarks->links().size(), LinkIntake::kMaxLinks + 1);
}

TEST_F(AppActionsTest, OpenLinkSendsOnlyWebLinksAndShowsNoWindow)
{
    const QUuid web = newLink(QStringLiteral("https://example.org/a"));
    // A stored link that is not a web link (an old or edited store) never leaves.
    QList<Bookmark> links = bookmarks->links();
    // Copies a good link and changes only its id and address, so the refusal can only come from
    // the address. It is stored through setLinks because addLink takes web links only.
    Bookmark local = links.first();
    local.id = QUuid::createUuid();
    local.url = QUrl(QStringLiteral("file:///etc/passwd"));
    links.append(local);
    bookmarks->setLinks(links);
    AppActions actions = makeActions();

    EXPECT_EQ(actions.openLink(web.toString()), std::nullopt);
    EXPECT_EQ(error(actions.openLink(local.id.toString())), AppBus::kRefused);
    // The list holds exactly the web address, which shows the file address never reached the hook.
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/a"))});
    EXPECT_EQ(windowsShown, 0);
}

TEST_F(AppActionsTest, AddLinkAnswersAndSavesOnlyWebLinks)
{
    const QUuid collection = bookmarks->addCollection(QStringLiteral("Reading"), std::nullopt);
    AppActions actions = makeActions();
    struct Case {
        QString url;
        QString collection;
        QString answer;
        QString error;
    };
    const Case cases[] = {
        {QStringLiteral("file:///home/me/notes.txt"), {}, AppActions::notWebLinkAnswer(), {}},
        {QStringLiteral("mailto:someone@example.org"), {}, AppActions::notWebLinkAnswer(), {}},
        {QStringLiteral("https://"), {}, AppActions::notWebLinkAnswer(), {}},
        {QStringLiteral("javascript:alert(1)"), {}, AppActions::notWebLinkAnswer(), {}},
        {QStringLiteral("HTTPS://Example.org/page"), {}, AppActions::savedAnswer(), {}},
        {QStringLiteral("https://example.org/page"), collection.toString(), AppActions::alreadySavedAnswer(), {}},
        {QStringLiteral("https://other.example"), QStringLiteral("bad"), {}, AppBus::kInvalidArgs},
        {QStringLiteral("https://other.example"), QUuid::createUuid().toString(), {}, AppBus::kRefused},
        {QStringLiteral("https://other.example/") + QStringLiteral("a").repeated(AppActions::kMaxTextLength), {}, {},
         AppBus::kInvalidArgs},
    };
    for (const Case &c : cases) {
        const AppActions::Added added = actions.addLink(c.url, c.collection);
        EXPECT_EQ(added.answer, c.answer) << qPrintable(c.url.left(60));
        EXPECT_EQ(error(added.refusal), c.error) << qPrintable(c.url.left(60));
    }
    // Of the nine rows only one added a link, so the rows refused for their collection didn't
    // store the address first.
    ASSERT_EQ(bookmarks->links().size(), 1);
    // Already saved with a collection chosen: the saved link joins it.
    EXPECT_EQ(bookmarks->links().first().collections, QList<QUuid>{collection});
    EXPECT_EQ(windowsShown, 0);
}

// A link added while the settings file can't be written is kept aside as the program quits
// and saved at the next start, as the answer says.
TEST_F(AppActionsTest, ALinkAddedWhileTheSettingsCantBeSavedIsKeptForTheNextStartAsTheAnswerSays)
{
    // Permission bits don't hold back a privileged user, so the locked folder only works as a test
    // without that privilege.
    WithoutPermissionBypass plainUser;
    const QString folder = home.folder(QStringLiteral("locked"));
    const QString file = folder + QStringLiteral("/store.json");
    ::chmod(QFile::encodeName(folder).constData(), 0555);
    QString answer;
    {
        // The inner scope ends this store before the folder is unlocked and the file is read
        // again, as quitting the program would.
        Defaults locked(file);
        // If the store can still be saved, the lock has no effect and there is nothing to test.
        // The folder's mode is put back before the skip, because GTEST_SKIP returns from the test
        // at once.
        if (locked.canSave()) {
            ::chmod(QFile::encodeName(folder).constData(), 0755);
            GTEST_SKIP() << "running with a permission bypass";
        }
        Workspaces::Environment env;
        env.trash = home.path(QStringLiteral(".local/share/Trash"));
        env.mountPoints = [] { return QStringList(); };
        Workspaces lockedWorkspaces(locked, env);
        Bookmarks lockedBookmarks(locked);
        AppActions actions(lockedWorkspaces, lockedBookmarks,
                           {[] { return true; }, [] {}, [](const QUrl &) {}, [] { return false; }});
        answer = actions.addLink(QStringLiteral("https://kept.example/page"), {}).answer;
        // False means the settings file itself couldn't be written. This call is also what sets
        // the link aside, so it must come before the store goes away.
        EXPECT_FALSE(locked.flushOrKeep());
    }
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    EXPECT_TRUE(answer.contains(QStringLiteral("next start"))) << qPrintable(answer);
    EXPECT_FALSE(answer.contains(QStringLiteral("gone"))) << qPrintable(answer);
    // A second store on the same path plays the next start. The folder is writable by now, and the
    // link must turn up in it.
    Defaults again(file);
    Bookmarks reread(again);
    ASSERT_EQ(reread.links().size(), 1);
    EXPECT_EQ(reread.links().first().url, QUrl(QStringLiteral("https://kept.example/page")));
}

TEST_F(AppActionsTest, OpenFolderTakesOnlyExistingFoldersByFullPath)
{
    const QString folder = home.folder(QStringLiteral("Projects/Site"));
    const QString file = home.file(QStringLiteral("notes.txt"), "text");
    AppActions actions = makeActions();
    struct Case {
        QString path;
        QString error;
    };
    // A relative path or an empty one is malformed and gives kInvalidArgs. A full path that is
    // missing, or that names a file, gives kRefused.
    const Case cases[] = {
        {QStringLiteral("Projects/Site"), AppBus::kInvalidArgs},
        {QString(), AppBus::kInvalidArgs},
        {home.path(QStringLiteral("Missing")), AppBus::kRefused},
        {file, AppBus::kRefused},
    };
    for (const Case &c : cases)
        EXPECT_EQ(error(openFolder(actions, c.path)), c.error) << qPrintable(c.path);
    EXPECT_EQ(ShelfModel::shared().pendingOpen(), std::nullopt);
    EXPECT_EQ(windowsShown, 0);

    // The path is cleaned before it is posted: "Projects/Site/../Site/" becomes "Projects/Site".
    // The window count of 1 below belongs to this call alone.
    EXPECT_EQ(openFolder(actions, folder + QStringLiteral("/../Site/")), std::nullopt);
    EXPECT_EQ(ShelfModel::shared().pendingOpen(), QUrl::fromLocalFile(folder));
    EXPECT_EQ(windowsShown, 1);
}

TEST_F(AppActionsTest, APickedSearchResultOpensByItsKind)
{
    const QUuid workspace = newWorkspace(QStringLiteral("Thesis"));
    const QUuid link = newLink(QStringLiteral("https://example.org"));
    AppActions actions = makeActions();
    // The same open call serves both items: the workspace goes to the shelf as a pending request,
    // the link goes out through the address hook.
    EXPECT_EQ(actions.open(DesktopSearchItem::of(*workspaces->find(workspace))), std::nullopt);
    EXPECT_EQ(ShelfModel::shared().pendingWorkspace(), workspace);
    EXPECT_EQ(actions.open(DesktopSearchItem::of(*bookmarks->link(link))), std::nullopt);
    EXPECT_EQ(opened.size(), 1);
    // An item deleted since it was published opens nothing.
    workspaces->remove(workspace);
    // Clears the request left by the successful open above; otherwise the last check would find
    // that one.
    ShelfModel::shared().setPendingWorkspace(std::nullopt);
    DesktopSearchItem gone;
    gone.id = workspace;
    EXPECT_EQ(error(actions.open(gone)), AppBus::kRefused);
    EXPECT_EQ(ShelfModel::shared().pendingWorkspace(), std::nullopt);
}

}
