#include "WorkspaceFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using WorkspacesTest = WorkspaceFixture;

QString repeated(const QString &piece, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

TEST_F(WorkspacesTest, NextColourTakesTheFirstFreeSwatchThenCyclesByCount)
{
    auto store = makeStore();
    EXPECT_EQ(store->nextColour(), 0x6B56DCu);
    QList<Workspace> all;
    for (const quint32 colour : {0x6B56DCu, 0xD97706u, 0x0F9D8Au}) {
        Workspace w;
        w.id = QUuid::createUuid();
        w.name = QString::number(colour);
        w.colour = colour;
        all.append(w);
    }
    store->setAll(all);
    EXPECT_EQ(store->nextColour(), 0xD9467Au);
    for (int i = 0; all.size() < 10; ++i) {
        Workspace w;
        w.id = QUuid::createUuid();
        w.name = QStringLiteral("w%1").arg(i);
        w.colour = WorkspaceSwatches::kColours[size_t(i + 3) % 8];
        all.append(w);
    }
    store->setAll(all);
    EXPECT_EQ(store->nextColour(), 0x0F9D8Au); // all eight in use, 10 workspaces: position 2
}

TEST_F(WorkspacesTest, NameRules)
{
    auto store = makeStore();
    const QUuid acme = newWorkspace(*store, QStringLiteral("  Acme Launch \n"));
    EXPECT_EQ(store->workspace(acme)->name, QStringLiteral("Acme Launch"));
    const QString emoji = QStringLiteral("\U0001F600");
    const QString cafeComposed = QStringLiteral("Caf\u00E9");
    const QString cafeDecomposed = QStringLiteral("Cafe\u0301");
    newWorkspace(*store, cafeComposed);
    struct Case {
        QString name;
        std::optional<QUuid> except;
        std::optional<QString> problem;
    };
    const QList<Case> cases = {
        {QStringLiteral(" \n\t "), {}, QStringLiteral("Give the workspace a name.")},
        {repeated(emoji, 40), {}, std::nullopt},
        {repeated(emoji, 41), {}, QStringLiteral("Keep it to 40 characters.")},
        {QStringLiteral("ACME launch"), {}, QStringLiteral("There’s already a workspace called “ACME launch”.")},
        {QStringLiteral("ACME launch"), acme, std::nullopt},
        {cafeDecomposed, {}, QStringLiteral("There’s already a workspace called “%1”.").arg(cafeDecomposed)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(store->nameProblem(c.name, c.except), c.problem) << qPrintable(c.name);
    EXPECT_FALSE(store->create(QStringLiteral("acme LAUNCH"), {}, 0));
    EXPECT_TRUE(store->rename(acme, QStringLiteral("ACME launch")));
    EXPECT_EQ(store->workspace(acme)->name, QStringLiteral("ACME launch"));
}

TEST_F(WorkspacesTest, DescriptionsAreCleanedToOneLineAndMeasuredAfterCleaning)
{
    const QString line55 = repeated(QStringLiteral("a"), 55);
    EXPECT_EQ(Workspaces::descriptionProblem(repeated(QStringLiteral("b"), 120)), std::nullopt);
    EXPECT_EQ(Workspaces::descriptionProblem(repeated(QStringLiteral("b"), 121)),
              QStringLiteral("Keep the description to 120 characters."));
    const QString twoLines = line55 + repeated(QStringLiteral("\n"), 20) + line55;
    EXPECT_EQ(Workspaces::descriptionProblem(twoLines), std::nullopt);
    EXPECT_EQ(Workspaces::cleanDescription(twoLines), line55 + QLatin1Char(' ') + line55);
    EXPECT_EQ(Workspaces::cleanDescription(QStringLiteral("  one \r\n\n  two  \n")), QStringLiteral("one two"));

    auto store = makeStore();
    const QUuid id = newWorkspace(*store, QStringLiteral("A"));
    const int before = savesCount();
    EXPECT_TRUE(store->setDescription(id, QStringLiteral("")));
    EXPECT_EQ(savesCount(), before); // unchanged: nothing written
    EXPECT_TRUE(store->setDescription(id, QStringLiteral("line\nbreak")));
    EXPECT_EQ(store->workspace(id)->description, QStringLiteral("line break"));
    EXPECT_FALSE(store->setDescription(id, repeated(QStringLiteral("x"), 121)));
    EXPECT_EQ(store->workspace(id)->description, QStringLiteral("line break"));
}

TEST_F(WorkspacesTest, ColourAndFolderMovesThatChangeNothingDoNotSave)
{
    auto store = makeStore();
    const QUuid id = newWorkspace(*store, QStringLiteral("A"));
    const QString a = home.folder(QStringLiteral("a"));
    const QString b = home.folder(QStringLiteral("b"));
    store->add({url(a), url(b)}, id);
    const QUuid first = store->workspace(id)->folders.first().id;
    const int before = savesCount();
    store->setColour(id, 0x6B56DC);
    store->moveFolder(first, id, -1);
    store->moveFolder(first, id, 2);
    EXPECT_EQ(savesCount(), before);
    store->moveFolder(first, id, 1);
    EXPECT_EQ(store->workspace(id)->folders.at(1).id, first);
    store->setColour(id, 0x2F6FDB);
    EXPECT_EQ(store->workspace(id)->colour, 0x2F6FDBu);
    EXPECT_EQ(savesCount(), before + 2);
}

TEST_F(WorkspacesTest, ArchivedWorkspacesStandAfterActiveOnes)
{
    auto store = makeStore();
    const QUuid a = newWorkspace(*store, QStringLiteral("A"));
    const QUuid b = newWorkspace(*store, QStringLiteral("B"));
    const QDateTime when = QDateTime::currentDateTimeUtc();
    EXPECT_TRUE(store->archive(a, when));
    EXPECT_FALSE(store->archive(a, when));
    EXPECT_EQ(store->all().last().id, a);
    EXPECT_EQ(store->workspace(a)->archived, when);
    const QUuid c = newWorkspace(*store, QStringLiteral("C"));
    QList<QUuid> order;
    for (const Workspace &w : store->all())
        order.append(w.id);
    EXPECT_EQ(order, QList<QUuid>({b, c, a})); // a new one goes after the active ones
    EXPECT_TRUE(store->archive(b, when));
    EXPECT_TRUE(store->archive(c, when));
    EXPECT_TRUE(store->unarchive(c));
    EXPECT_FALSE(store->unarchive(c));
    EXPECT_EQ(store->all().first().id, c);
    EXPECT_EQ(store->active().size(), 1);
    EXPECT_EQ(store->archived().size(), 2);
}

TEST_F(WorkspacesTest, MovePlacesTheChosenWorkspacesBeforeTheDestination)
{
    auto store = makeStore();
    QList<QUuid> ids;
    for (const QString &name : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")})
        ids.append(newWorkspace(*store, name));
    struct Case {
        QList<int> positions;
        int destination;
        QString order;
    };
    const QList<Case> cases = {{{0}, 4, QStringLiteral("BCDA")}, {{3}, 0, QStringLiteral("DABC")},
                               {{0, 2}, 4, QStringLiteral("BDAC")}, {{1, 3}, 1, QStringLiteral("ABDC")},
                               {{2}, 2, QStringLiteral("ABCD")},
                               // A place beyond the end is the end, as the favourites and collections hold it.
                               {{0}, 9, QStringLiteral("BCDA")}};
    for (const Case &c : cases) {
        QList<Workspace> reset;
        for (const QUuid &id : ids)
            reset.append(*store->workspace(id));
        store->setAll(reset);
        store->move(c.positions, c.destination);
        QString order;
        for (const Workspace &w : store->all())
            order += w.name;
        EXPECT_EQ(order, c.order);
    }
}

TEST_F(WorkspacesTest, RemoveAndRestoreGiveBackTheListOrderAndBookmarks)
{
    auto store = makeStore();
    const QUuid a = newWorkspace(*store, QStringLiteral("A"));
    const QUuid b = newWorkspace(*store, QStringLiteral("B"));
    newWorkspace(*store, QStringLiteral("C"));
    const QString folder = home.folder(QStringLiteral("Projects/Site"));
    const QString file = home.file(QStringLiteral("Projects/brief.txt"), "brief");
    store->add({url(folder), url(file)}, b);
    ASSERT_EQ(store->pin(url(file), b), Workspaces::PinResult::pinned);
    const QList<Workspace> before = store->all();
    const auto bookmarks = store->bookmarks();
    EXPECT_EQ(bookmarks.size(), 3);

    const std::optional<Workspaces::Removed> removed = store->remove(b);
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->index, 1);
    EXPECT_EQ(removed->bookmarks.size(), 3);
    EXPECT_TRUE(store->bookmarks().isEmpty());
    EXPECT_FALSE(store->remove(b));
    store->restore(*removed);
    EXPECT_EQ(store->all(), before);
    EXPECT_EQ(store->bookmarks(), bookmarks);
    store->restore(*removed); // a second Undo changes nothing
    EXPECT_EQ(store->all(), before);

    // A record whose place is gone comes back at the end, then before the archived ones.
    const auto removedA = store->remove(a);
    ASSERT_TRUE(removedA);
    ASSERT_TRUE(store->archive(b, QDateTime::currentDateTimeUtc()));
    store->remove(store->all().first().id);
    store->restore(*removedA);
    EXPECT_EQ(store->all().first().id, a);
    EXPECT_EQ(store->all().last().id, b);
}

TEST_F(WorkspacesTest, RemovedFoldersAndFilesComeBackWhereTheyWere)
{
    auto store = makeStore();
    const QUuid id = newWorkspace(*store, QStringLiteral("A"));
    const QList<QString> folders = {home.folder(QStringLiteral("f1")), home.folder(QStringLiteral("f2")),
                                    home.folder(QStringLiteral("f3"))};
    for (const QString &f : folders)
        store->add({url(f)}, id);
    const QString file = home.file(QStringLiteral("x.txt"), "x");
    store->add({url(file)}, id);
    const Workspace w = *store->workspace(id);

    const auto middle = store->removeFolder(w.folders.at(1).id, id);
    ASSERT_TRUE(middle);
    EXPECT_EQ(middle->index, 1);
    EXPECT_TRUE(middle->bookmark);
    EXPECT_FALSE(store->bookmarks().contains(w.folders.at(1).id));
    store->restoreFolder(*middle);
    EXPECT_EQ(store->workspace(id)->folders, w.folders);
    EXPECT_TRUE(store->bookmarks().contains(w.folders.at(1).id));
    store->restoreFolder(*middle);
    EXPECT_EQ(store->workspace(id)->folders.size(), 3);

    // An index past the end appends.
    const auto last = store->removeFolder(w.folders.at(2).id, id);
    store->removeFolder(w.folders.at(0).id, id);
    store->restoreFolder(*last);
    EXPECT_EQ(store->workspace(id)->folders.last().id, w.folders.at(2).id);

    const auto removedFile = store->removeFile(w.files.first().id, id);
    ASSERT_TRUE(removedFile);
    EXPECT_TRUE(store->workspace(id)->files.isEmpty());
    store->restoreFile(*removedFile);
    EXPECT_EQ(store->workspace(id)->files, w.files);
    EXPECT_FALSE(store->removeFile(QUuid::createUuid(), id));
    EXPECT_FALSE(store->removeFolder(w.folders.at(0).id, QUuid::createUuid()));
}

// ---- Persistence ----

TEST_F(WorkspacesTest, EverythingSurvivesARelaunch)
{
    const QString folder = home.folder(QStringLiteral("Work/Site"));
    const QString file = home.file(QStringLiteral("Work/notes.md"), "# notes");
    QList<Workspace> saved;
    QHash<QUuid, QByteArray> bookmarks;
    {
        auto store = makeStore();
        const QUuid a = *store->create(QStringLiteral("Launch"), QStringLiteral("Spring site"), 0xD97706);
        const QUuid b = *store->create(QStringLiteral("Old"), {}, 0x2E9E5B);
        store->add({url(folder), url(file)}, a);
        store->pin(url(file), a);
        store->archive(b, QDateTime(QDate(2026, 3, 1), QTime(12, 30, 15, 250), Qt::UTC));
        saved = store->all();
        bookmarks = store->bookmarks();
    }
    auto again = makeStore();
    EXPECT_EQ(again->all(), saved);
    EXPECT_EQ(again->bookmarks(), bookmarks);
    EXPECT_TRUE(again->setAsideKey().isEmpty());

    const QByteArray json = *defaults.data(QString::fromLatin1(Workspaces::kKey));
    EXPECT_FALSE(json.contains('\n'));
    EXPECT_FALSE(json.contains("\": "));
    EXPECT_TRUE(json.contains("\\/Work\\/Site")); // slashes written escaped
    const QJsonArray array = QJsonDocument::fromJson(json).array();
    const QJsonObject first = array.at(0).toObject();
    EXPECT_EQ(first.value(QStringLiteral("id")).toString(), saved.first().id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_FALSE(first.contains(QStringLiteral("archived")));
    const QJsonObject second = array.at(1).toObject();
    EXPECT_EQ(second.value(QStringLiteral("description")).toString(), QString());
    EXPECT_TRUE(second.value(QStringLiteral("files")).isArray());
    EXPECT_TRUE(second.value(QStringLiteral("pins")).isArray());
    // Seconds since the first moment of 2001.
    EXPECT_DOUBLE_EQ(second.value(QStringLiteral("archived")).toDouble(), 794061015.25);
}

QByteArray item(const QString &id, const QString &path)
{
    return QStringLiteral(R"({"id":"%1","path":"%2"})").arg(id, path).toUtf8();
}

TEST_F(WorkspacesTest, ADamagedRecordIsSkippedAloneAndTheStoredValueIsKeptAside)
{
    const QString good = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    const QString itemId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QByteArray stored = R"([{"id":")" + good.toUtf8() + R"(","name":"Kept","colour":7034588,"folders":[)"
        + item(itemId, QStringLiteral("/srv/a")) + R"(,{"id":"bad"}]},)"
        + R"({"id":"0F9619FF-8B86-D011-B42D-00C04FC964FF","name":"Bad colour","colour":"red","folders":[]},)"
        + R"({"name":"No id","colour":1,"folders":[]},)"
        + R"({"id":"1F9619FF-8B86-D011-B42D-00C04FC964FF","name":"Archived first","colour":1,"folders":[],"archived":10},)"
        + R"({"id":"2F9619FF-8B86-D011-B42D-00C04FC964FF","name":"Active","colour":2,"folders":[]}])";
    defaults.setData(QString::fromLatin1(Workspaces::kKey), stored);
    auto store = makeStore();
    QStringList names;
    for (const Workspace &w : store->all())
        names.append(w.name);
    EXPECT_EQ(names, QStringList({QStringLiteral("Kept"), QStringLiteral("Active"), QStringLiteral("Archived first")}));
    const Workspace kept = store->all().first();
    EXPECT_EQ(kept.id, QUuid::fromString(good)); // either letter case is read
    EXPECT_TRUE(kept.description.isEmpty());
    ASSERT_EQ(kept.folders.size(), 1);
    EXPECT_EQ(kept.folders.first().path(), QStringLiteral("/srv/a"));
    EXPECT_TRUE(kept.files.isEmpty());
    // Nothing is written until a save, and that save first keeps the stored value aside.
    EXPECT_EQ(*defaults.data(QString::fromLatin1(Workspaces::kKey)), stored);
    store->setColour(kept.id, 0x2F6FDB);
    ASSERT_FALSE(store->setAsideKey().isEmpty());
    EXPECT_EQ(defaults.data(store->setAsideKey()), stored);
}

TEST_F(WorkspacesTest, AValueThatIsNotAListStartsEmptyAndIsKeptAside)
{
    struct Case {
        QByteArray stored;
    };
    for (const QByteArray &stored : {QByteArray("{not json"), QByteArray(R"({"id":"x"})")}) {
        defaults.setData(QString::fromLatin1(Workspaces::kKey), stored);
        auto store = makeStore();
        EXPECT_TRUE(store->all().isEmpty());
        newWorkspace(*store, QStringLiteral("New"));
        EXPECT_EQ(defaults.data(store->setAsideKey()), stored);
    }
}

TEST_F(WorkspacesTest, AnItemWithoutABookmarkLoadsAndSavesWithoutOne)
{
    const QByteArray stored = R"([{"id":"2F9619FF-8B86-D011-B42D-00C04FC964FF","name":"A","colour":2,"folders":[)"
        + item(QStringLiteral("3F9619FF-8B86-D011-B42D-00C04FC964FF"), QStringLiteral("/srv/a/")) + "]}]";
    defaults.setData(QString::fromLatin1(Workspaces::kKey), stored);
    auto store = makeStore();
    EXPECT_TRUE(store->bookmarks().isEmpty());
    store->setColour(store->all().first().id, 5);
    const QByteArray json = *defaults.data(QString::fromLatin1(Workspaces::kKey));
    EXPECT_FALSE(json.contains("bookmark"));
    EXPECT_TRUE(json.contains(R"("path":"\/srv\/a")")); // no trailing slash
    EXPECT_TRUE(store->setAsideKey().isEmpty());
}

// ---- Adding ----

TEST_F(WorkspacesTest, AddCountsWhatWentInAndWhatWasTurnedAway)
{
    auto store = makeStore();
    const QUuid id = newWorkspace(*store, QStringLiteral("A"));
    const QString folder = home.folder(QStringLiteral("Real/Site"));
    const QString viaLink = home.link(QStringLiteral("Linked"), home.path(QStringLiteral("Real"))) + QStringLiteral("/Site");
    const QString file = home.file(QStringLiteral("doc.txt"), "x");
    const QString partial = home.file(QStringLiteral("movie.mp4.part"), "x");
    const QString fileLink = home.link(QStringLiteral("doc-link.txt"), file);
    const QString absent = home.path(QStringLiteral("nothing-here"));

    const int before = savesCount();
    const Workspaces::AddCounts counts =
        store->add({url(folder), url(folder), url(viaLink), url(file), url(partial), url(fileLink), url(absent)}, id);
    EXPECT_EQ(counts, (Workspaces::AddCounts{1, 1, 2, 0, 1}));
    EXPECT_EQ(savesCount(), before + 1);
    EXPECT_EQ(store->workspace(id)->folders.first().path(), folder);

    EXPECT_EQ(store->add({url(file)}, id), (Workspaces::AddCounts{0, 0, 1, 0, 0}));
    EXPECT_EQ(savesCount(), before + 1); // nothing added, nothing written
    Workspaces::AddCounts gone;
    gone.workspaceGone = true;
    EXPECT_EQ(store->add({url(file)}, QUuid::createUuid()), gone);
}

TEST_F(WorkspacesTest, AddStopsAtTwoHundredFiles)
{
    auto store = makeStore();
    const QUuid id = newWorkspace(*store, QStringLiteral("A"));
    QList<QUrl> first;
    for (int i = 0; i < 198; ++i)
        first.append(url(home.file(QStringLiteral("many/%1.txt").arg(i))));
    ASSERT_EQ(store->add(first, id).filesAdded, 198);
    QList<QUrl> more;
    for (int i = 0; i < 5; ++i)
        more.append(url(home.file(QStringLiteral("more/%1.txt").arg(i))));
    more.append(more.last());
    EXPECT_EQ(store->add(more, id), (Workspaces::AddCounts{0, 2, 1, 3, 0}));
    EXPECT_EQ(store->workspace(id)->files.size(), 200);
}

TEST_F(WorkspacesTest, AMissingFileIsNoBarToAddingItAgainAndCreatorsSaveOnce)
{
    auto store = makeStore();
    const QUuid id = newWorkspace(*store, QStringLiteral("A"));
    const QString file = home.file(QStringLiteral("doc.txt"), "x");
    store->add({url(file)}, id);
    Workspace w = *store->workspace(id);
    w.files.first().state = WorkspaceItemState::missing();
    store->setAll({w});
    EXPECT_EQ(store->add({url(file)}, id, false).filesAdded, 1);
    EXPECT_EQ(store->workspace(id)->files.size(), 2);

    const int before = savesCount();
    const auto created = store->create(QStringLiteral("B"), {}, 1, {url(home.folder(QStringLiteral("x"))), url(file)});
    ASSERT_TRUE(created);
    EXPECT_EQ(savesCount(), before + 1);
    EXPECT_EQ(store->workspace(*created)->folders.size(), 1);
    EXPECT_EQ(store->workspace(*created)->files.size(), 1);
}

TEST_F(WorkspacesTest, AddLaterReadsTheDiskOffTheMainThreadAndReportsTheCounts)
{
    auto store = makeStore();
    const QUuid id = newWorkspace(*store, QStringLiteral("A"));
    const QString folder = home.folder(QStringLiteral("x"));
    QEventLoop loop;
    std::optional<Workspaces::AddCounts> counts;
    QObject context;
    store->addLater({url(folder), url(folder)}, id, &context, [&](const Workspaces::AddCounts &c) {
        counts = c;
        loop.quit();
    });
    loop.exec();
    EXPECT_EQ(counts, (Workspaces::AddCounts{1, 0, 1, 0, 0}));
}

// ---- Pins and relinking ----

TEST_F(WorkspacesTest, PinsAreFilesUpToSix)
{
    auto store = makeStore();
    const QUuid id = newWorkspace(*store, QStringLiteral("A"));
    QList<QString> files;
    for (int i = 0; i < 7; ++i)
        files.append(home.file(QStringLiteral("Docs/%1.txt").arg(i), "x"));
    for (int i = 0; i < 6; ++i)
        ASSERT_EQ(store->pin(url(files.at(i)), id), Workspaces::PinResult::pinned);
    const QString folder = home.folder(QStringLiteral("Docs/sub"));
    struct Case {
        QString path;
        Workspaces::PinResult result;
    };
    const QList<Case> cases = {{files.at(6), Workspaces::PinResult::full},
                               {folder, Workspaces::PinResult::notAFile},
                               {home.path(QStringLiteral("absent.txt")), Workspaces::PinResult::notAFile},
                               {files.at(0), Workspaces::PinResult::alreadyPinned}};
    for (const Case &c : cases)
        EXPECT_EQ(store->pin(url(c.path), id), c.result) << qPrintable(c.path);
    EXPECT_EQ(store->pin(url(files.at(0)), QUuid::createUuid()), Workspaces::PinResult::noWorkspace);

    // Unpinning through another form of the same path.
    home.link(QStringLiteral("DocsLink"), home.path(QStringLiteral("Docs")));
    const QUrl other = url(home.path(QStringLiteral("DocsLink/./2.txt")));
    EXPECT_TRUE(store->isPinned(other, id));
    store->unpin(other, id);
    EXPECT_FALSE(store->isPinned(url(files.at(2)), id));
    EXPECT_EQ(store->workspace(id)->pins.size(), 5);
    EXPECT_EQ(store->bookmarks().size(), 5);
}

TEST_F(WorkspacesTest, RelinkingTakesOnlyAnItemOfTheRightKind)
{
    auto store = makeStore();
    const QUuid id = newWorkspace(*store, QStringLiteral("A"));
    const QString folder = home.folder(QStringLiteral("old"));
    const QString file = home.file(QStringLiteral("old.txt"), "x");
    store->add({url(folder), url(file)}, id);
    Workspace w = *store->workspace(id);
    w.folders.first().state = WorkspaceItemState::missing();
    store->setAll({w});
    const QString newFolder = home.folder(QStringLiteral("new"));
    const QString newFile = home.file(QStringLiteral("new.txt"), "y");
    EXPECT_FALSE(store->relinkFolder(w.folders.first().id, id, url(newFile)));
    EXPECT_FALSE(store->relinkFile(w.files.first().id, id, url(newFolder)));
    EXPECT_EQ(store->workspace(id)->folders.first().state, WorkspaceItemState::missing());
    EXPECT_TRUE(store->relinkFolder(w.folders.first().id, id, url(newFolder)));
    EXPECT_EQ(store->workspace(id)->folders.first(), (WorkspaceFolder{w.folders.first().id, url(newFolder), {}}));
    EXPECT_TRUE(store->relinkFile(w.files.first().id, id, url(newFile)));
    EXPECT_EQ(store->workspace(id)->files.first().path(), newFile);
}

}
