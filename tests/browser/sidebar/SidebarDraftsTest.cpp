#include "support/TempHome.h"

#include "browser/sidebar/SidebarDrafts.h"

#include <gtest/gtest.h>

#include <QFile>

#include <sys/stat.h>

namespace {

// Records what a commit hands over. The hooks capture this object by raw pointer, so it must
// outlive each DraftStores made from it and must not be moved meanwhile.
struct FakeStores {
    QStringList names;
    QList<QList<QUrl>> inserted;
    QStringList collections;
    DraftStores hooks()
    {
        DraftStores stores;
        stores.workspaceNameProblem = [this](const QString &name) -> std::optional<QString> {
            // The check trims its input but the insert below stores the name as received. A stored
            // "Thesis" from "  Thesis  " therefore proves that the commit did the trimming.
            if (name.trimmed().isEmpty())
                return QStringLiteral("blank");
            if (names.contains(name.trimmed(), Qt::CaseInsensitive))
                return QStringLiteral("taken");
            return std::nullopt;
        };
        stores.insertWorkspace = [this](const QString &name, const QString &, quint32, const QList<QUrl> &folders) {
            names << name;
            inserted << folders;
            return std::optional<QUuid>(QUuid::createUuid());
        };
        stores.addCollection = [this](const QString &name, const QString &) {
            collections << name;
            return std::optional<QUuid>(QUuid::createUuid());
        };
        return stores;
    }
};

// Colour, symbol and description keep their defaults, so the tests that use this depend on the
// name and folders alone.
SidebarDraft workspaceDraft(const QString &name, const QList<QUrl> &folders = {})
{
    SidebarDraft draft;
    draft.id = QUuid::createUuid();
    draft.kind = SidebarDraft::Kind::workspace;
    draft.name = name;
    draft.folders = folders;
    return draft;
}

TEST(SidebarDrafts, TheSummaryCountsFoldersAndFilesButNoLinks)
{
    TempHome home;
    const QUrl folder = QUrl::fromLocalFile(home.folder(QStringLiteral("A")));
    const QUrl app = QUrl::fromLocalFile(home.folder(QStringLiteral("Tool.app")));
    const QUrl file = QUrl::fromLocalFile(home.file(QStringLiteral("notes.txt")));
    // The link's target exists and is a folder. A summary that followed links would count it, so
    // the empty count below can't be put down to a broken link.
    const QUrl link = QUrl::fromLocalFile(home.link(QStringLiteral("link"), home.path(QStringLiteral("A"))));
    EXPECT_EQ(SidebarDrafts::summary(workspaceDraft({}, {folder, app, file})),
              QStringLiteral("Starts with 2 folders and 1 file. Nothing is moved."));
    EXPECT_EQ(SidebarDrafts::summary(workspaceDraft({}, {link})), QStringLiteral("Nothing is moved."));
    EXPECT_EQ(SidebarDrafts::summary(workspaceDraft({}, {file})), QStringLiteral("Starts with 1 file. Nothing is moved."));
}

// The line counts what the workspace will keep: it takes a folder (a package among them)
// and a regular file by the item itself, never through a link, and nothing else.
TEST(SidebarDrafts, TheSummaryCountsOnlyWhatTheWorkspaceKeeps)
{
    TempHome home;
    const QString file = home.file(QStringLiteral("notes.txt"));
    const QUrl fileLink = QUrl::fromLocalFile(home.link(QStringLiteral("to-notes"), file));
    const QString fifo = home.path(QStringLiteral("pipe"));
    // A named pipe exists on disk but is neither a folder nor a regular file, so a mere existence
    // check would wrongly count it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QUrl gone = QUrl::fromLocalFile(home.path(QStringLiteral("gone")));
    const QUrl bundle = QUrl::fromLocalFile(home.folder(QStringLiteral("Viewer.app")));
    EXPECT_EQ(SidebarDrafts::summary(workspaceDraft({}, {fileLink, QUrl::fromLocalFile(fifo), gone})),
              QStringLiteral("Nothing is moved."));
    EXPECT_EQ(SidebarDrafts::summary(workspaceDraft({}, {bundle})), QStringLiteral("Starts with 1 folder. Nothing is moved."));
}

TEST(SidebarDrafts, ABlankNameShowsNoProblemYetCannotBeSaved)
{
    FakeStores fake;
    const DraftStores stores = fake.hooks();
    // The store's hook answers "blank" for this name, yet the draft reports no problem. Saving has
    // to be refused separately, which the next two checks cover.
    EXPECT_EQ(SidebarDrafts::nameProblem(workspaceDraft(QStringLiteral("   ")), stores), std::nullopt);
    EXPECT_FALSE(SidebarDrafts::canSave(workspaceDraft(QStringLiteral("   ")), stores));
    EXPECT_EQ(SidebarDrafts::commit(workspaceDraft(QStringLiteral("  ")), stores), std::nullopt);
    EXPECT_TRUE(fake.names.isEmpty());
}

TEST(SidebarDrafts, CommitStoresATrimmedWorkspaceOnceAndRefusesATakenName)
{
    FakeStores fake;
    const DraftStores stores = fake.hooks();
    const QList<QUrl> folders{QUrl::fromLocalFile(QStringLiteral("/tmp"))};
    EXPECT_TRUE(SidebarDrafts::commit(workspaceDraft(QStringLiteral("  Thesis  "), folders), stores));
    EXPECT_EQ(fake.names, QStringList{QStringLiteral("Thesis")});
    EXPECT_EQ(fake.inserted, QList<QList<QUrl>>{folders});
    // The fake compares names without regard to case, so "thesis" collides with the stored
    // "Thesis". The refused commit must leave the list at one name.
    EXPECT_EQ(SidebarDrafts::nameProblem(workspaceDraft(QStringLiteral("thesis")), stores), QStringLiteral("taken"));
    EXPECT_EQ(SidebarDrafts::commit(workspaceDraft(QStringLiteral("thesis")), stores), std::nullopt);
    EXPECT_EQ(fake.names.size(), 1);
}

TEST(SidebarDrafts, ACollectionNeedsANameAndWithoutAStoreNothingCommits)
{
    FakeStores fake;
    SidebarDraft draft;
    draft.kind = SidebarDraft::Kind::collection;
    // Spaces around a line break count as blank too, so a collection's name is tested after
    // trimming and not just for being empty.
    draft.name = QStringLiteral(" \n ");
    EXPECT_FALSE(SidebarDrafts::canSave(draft, fake.hooks()));
    draft.name = QStringLiteral("Reading");
    EXPECT_TRUE(SidebarDrafts::commit(draft, fake.hooks()));
    EXPECT_EQ(fake.collections, QStringList{QStringLiteral("Reading")});
    // A default DraftStores has no callbacks set. The commit must notice that and return nothing
    // for either kind, even though both drafts have a usable name.
    EXPECT_EQ(SidebarDrafts::commit(draft, DraftStores()), std::nullopt);
    EXPECT_EQ(SidebarDrafts::commit(workspaceDraft(QStringLiteral("X")), DraftStores()), std::nullopt);
}

}

TEST(SidebarDrafts, EveryNewDraftIsAFreshCardOfItsKind)
{
    const QUrl link(QStringLiteral("https://example.org/a"));
    const SidebarDraft collection = SidebarDrafts::newCollection(link);
    EXPECT_EQ(collection.kind, SidebarDraft::Kind::collection);
    EXPECT_EQ(collection.link, link);
    EXPECT_EQ(collection.colour, 0u);
    EXPECT_EQ(collection.symbol, QStringLiteral("rectangle.stack"));
    // The same link gives a new id on a second call, so two cards opened from one link stay
    // distinct.
    EXPECT_NE(SidebarDrafts::newCollection(link).id, collection.id);

    const QList<QUrl> folders{QUrl::fromLocalFile(QStringLiteral("/data/a"))};
    const SidebarDraft workspace = SidebarDrafts::newWorkspace(folders, 0x0F9D8A);
    EXPECT_EQ(workspace.kind, SidebarDraft::Kind::workspace);
    EXPECT_EQ(workspace.folders, folders);
    EXPECT_EQ(workspace.colour, 0x0F9D8Au);
    EXPECT_EQ(workspace.start, SidebarDraft::Start::empty);
    EXPECT_TRUE(workspace.name.isEmpty() && workspace.description.isEmpty());
}
