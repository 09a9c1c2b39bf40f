#include "WorkspaceFixture.h"

#include "support/Eventually.h"
#include "support/GlobalPoolStall.h"

#include "platform/PathProbe.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <future>

namespace {

using WorkspacesAddTest = WorkspaceFixture;

// Makes the lane of a mount stuck, as a call hung on a dead network drive does, until it goes.
class StuckLane {
public:
    explicit StuckLane(const QString &lane)
    {
        std::shared_future<void> released = m_release.get_future().share();
        const std::optional<int> answer = PathProbe::runIn<int>(
            lane,
            [released] {
                released.wait();
                return 0;
            },
            std::chrono::milliseconds(20));
        EXPECT_FALSE(answer);
        EXPECT_TRUE(PathProbe::shared().isStuck(lane));
    }
    ~StuckLane() { m_release.set_value(); }
    StuckLane(const StuckLane &) = delete;
    StuckLane &operator=(const StuckLane &) = delete;

private:
    std::promise<void> m_release;
};

QStringList storedNames(const Defaults &defaults)
{
    QStringList names;
    const QByteArray json = defaults.data(QString::fromLatin1(Workspaces::kKey)).value_or(QByteArray());
    for (const QJsonValue &value : QJsonDocument::fromJson(json).array())
        names.append(value.toObject().value(QStringLiteral("name")).toString());
    return names;
}

// Items read for a workspace deleted meanwhile are not added, and the counts say why.
TEST_F(WorkspacesAddTest, AddingToAWorkspaceDeletedDuringTheReadSaysItWentAndAddsNothing)
{
    auto store = makeStore();
    const QUuid id = newWorkspace(*store, QStringLiteral("A"));
    const QString folder = home.folder(QStringLiteral("Site"));
    std::optional<Workspaces::AddCounts> counts;
    QObject context;
    store->addLater({url(folder)}, id, &context, [&](const Workspaces::AddCounts &c) { counts = c; });
    ASSERT_TRUE(store->remove(id));
    ASSERT_EVENTUALLY(counts);
    EXPECT_TRUE(counts->workspaceGone);
    EXPECT_EQ(counts->added(), 0);
    EXPECT_TRUE(store->add({url(folder)}, id).workspaceGone);
}

TEST_F(WorkspacesAddTest, AddingAndPinningNeverWaitOnQtsGlobalPool)
{
    auto store = makeStore();
    const QUuid id = newWorkspace(*store, QStringLiteral("A"));
    const QString folder = home.folder(QStringLiteral("Site"));
    const QString file = home.file(QStringLiteral("Site/brief.txt"), "x");
    // A dead mount could fill that pool; these must still finish.
    GlobalPoolStall stall;
    std::optional<Workspaces::AddCounts> counts;
    QObject context;
    store->addLater({url(folder)}, id, &context, [&](const Workspaces::AddCounts &c) { counts = c; });
    ASSERT_EVENTUALLY(counts);
    EXPECT_EQ(counts->foldersAdded, 1);
    std::optional<std::optional<Workspaces::PinResult>> pinned;
    store->togglePinLater(url(file), id, &context, [&](std::optional<Workspaces::PinResult> r) { pinned = r; });
    ASSERT_EVENTUALLY(pinned);
    EXPECT_EQ(*pinned, Workspaces::PinResult::pinned);
    bool created = false;
    const std::optional<QUuid> made =
        store->createLater(QStringLiteral("B"), {}, 1, {url(folder)}, [&] { created = true; });
    ASSERT_TRUE(made);
    ASSERT_EVENTUALLY(created);
    EXPECT_EQ(store->workspace(*made)->folders.size(), 1);
}

TEST_F(WorkspacesAddTest, AnItemOnADriveThatDoesNotAnswerIsGivenUpAndSaidSo)
{
    const QString slow = home.folder(QStringLiteral("net/slow"));
    mounted = {QStringLiteral("/"), slow};
    auto store = makeStore();
    const QUuid id = newWorkspace(*store, QStringLiteral("A"));
    const QString here = home.file(QStringLiteral("here.txt"), "x");
    const QString there = home.file(QStringLiteral("net/slow/there.txt"), "x");
    const QString thereToo = home.file(QStringLiteral("net/slow/there too.txt"), "x");
    ASSERT_EQ(store->add({url(thereToo)}, id).filesAdded, 1); // a stored item on that drive
    StuckLane stuck(PathProbe::laneOf(there, mounted));

    struct Case {
        const char *what;
        QList<QUrl> urls;
        Workspaces::AddCounts counts;
    };
    const Case cases[] = {
        {"only on the dead drive", {url(there)}, {0, 0, 0, 0, 0, 1}},
        {"one here, one there", {url(here), url(there)}, {0, 1, 0, 0, 0, 1}},
    };
    QObject context;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<Workspaces::AddCounts> counts;
        store->addLater(c.urls, id, &context, [&](const Workspaces::AddCounts &got) { counts = got; });
        // Well within one item's own time limit: the stuck drive costs no wait at all.
        ASSERT_EVENTUALLY_WITH_TIMEOUT(counts, 2000);
        EXPECT_EQ(*counts, c.counts);
    }
    EXPECT_EQ(store->workspace(id)->files.size(), 2);

    std::optional<std::optional<Workspaces::PinResult>> pinned;
    store->togglePinLater(url(there), id, &context, [&](std::optional<Workspaces::PinResult> r) { pinned = r; });
    ASSERT_EVENTUALLY_WITH_TIMEOUT(pinned, 2000);
    EXPECT_EQ(*pinned, Workspaces::PinResult::notAnswering);
    EXPECT_TRUE(store->workspace(id)->pins.isEmpty());
}

TEST_F(WorkspacesAddTest, ANewWorkspaceMadeFromItemsIsFirstStoredWithThem)
{
    auto store = makeStore();
    newWorkspace(*store, QStringLiteral("Before"));
    const QString folder = home.folder(QStringLiteral("Site"));
    const QString file = home.file(QStringLiteral("brief.txt"), "x");
    const int before = savesCount();
    bool filled = false;
    const std::optional<QUuid> id =
        store->createLater(QStringLiteral("Launch"), {}, 1, {url(folder), url(file)}, [&] { filled = true; });
    ASSERT_TRUE(id);
    // It shows at once, so its page can open; nothing of it is stored yet.
    ASSERT_TRUE(store->find(*id));
    EXPECT_EQ(savesCount(), before);
    // Another change stored meanwhile does not store it empty either.
    store->setColour(store->all().first().id, 2);
    EXPECT_EQ(storedNames(defaults), QStringList({QStringLiteral("Before")}));

    ASSERT_EVENTUALLY(filled);
    const QByteArray json = *defaults.data(QString::fromLatin1(Workspaces::kKey));
    const QJsonArray array = QJsonDocument::fromJson(json).array();
    ASSERT_EQ(array.size(), 2);
    const QJsonObject launch = array.at(1).toObject();
    EXPECT_EQ(launch.value(QStringLiteral("name")).toString(), QStringLiteral("Launch"));
    EXPECT_EQ(launch.value(QStringLiteral("folders")).toArray().size(), 1);
    EXPECT_EQ(launch.value(QStringLiteral("files")).toArray().size(), 1);

    // A name already taken is refused at once, as create() does.
    EXPECT_FALSE(store->createLater(QStringLiteral("launch"), {}, 1, {url(folder)}));
}

}
