/*
 * Drives a DesktopSearchIndex over the fixture's stores and checks which calls reach its writer.
 * The index turns stored workspaces, collections and links into items, hands the differences to
 * the writer, and keeps in indexed() what was written with success. A RecordingWriter notes the
 * calls in order and can be told to fail. Time moves through the fixture's clock, so the tests
 * step over the coalesce and retry waits without sleeping. Most tests call start first and then
 * clear the recorded calls, so that first() belongs to the step under test.
 */
#include "IntegrationFixture.h"

namespace {

class DesktopSearchIndexTest : public IntegrationFixture {
protected:
    std::unique_ptr<DesktopSearchIndex> makeIndex()
    {
        auto index = std::make_unique<DesktopSearchIndex>(defaults, source());
        index->watch(*workspaces, *bookmarks);
        return index;
    }
    // Shared with the index on start, so a test can still read the recorded calls and flip failing
    // afterwards. GoogleTest builds a new fixture for each test, so the record starts empty.
    std::shared_ptr<RecordingWriter> writer = std::make_shared<RecordingWriter>();
};

TEST_F(DesktopSearchIndexTest, SwitchesReadOnUnlessStoredFalse)
{
    EXPECT_EQ(makeIndex()->kinds().size(), 3);
    defaults.setBoolean(QStringLiteral("spotlightLinks"), false);
    // A text value is not a stored false: with "no" here the workspace kind stays on. The index is
    // built anew below, after both values are stored.
    defaults.setText(QStringLiteral("spotlightWorkspaces"), QStringLiteral("no"));
    const auto index = makeIndex();
    EXPECT_FALSE(index->kinds().contains(DesktopSearchItem::Kind::link));
    EXPECT_TRUE(index->kinds().contains(DesktopSearchItem::Kind::workspace));
    EXPECT_TRUE(index->kinds().contains(DesktopSearchItem::Kind::collection));
}

TEST_F(DesktopSearchIndexTest, StartClearsThenHandsOnEverythingOnce)
{
    newWorkspace(QStringLiteral("Thesis"));
    newLink(QStringLiteral("https://example.org"));
    const auto index = makeIndex();
    // A null writer is refused without using up the one start, so the next call still succeeds.
    EXPECT_FALSE(index->start(nullptr));
    EXPECT_TRUE(index->start(writer));
    EXPECT_EQ(writer->operations(), (QStringList{QStringLiteral("removeAll"), QStringLiteral("index")}));
    EXPECT_EQ(writer->calls.at(1).items.size(), 2);
    // A second start does nothing.
    EXPECT_FALSE(index->start(std::make_shared<RecordingWriter>()));
    // Nothing changed: no call.
    index->refresh();
    // Still the removeAll and index calls from the first start.
    EXPECT_EQ(writer->calls.size(), 2);
}

TEST_F(DesktopSearchIndexTest, SwitchingLinksOffRemovesThemAndOnBringsThemBack)
{
    for (int i = 0; i < 5; ++i)
        newLink(QStringLiteral("https://example.org/%1").arg(i));
    const auto index = makeIndex();
    index->start(writer);
    writer->calls.clear();
    QSignalSpy kindsChanged(index.get(), &DesktopSearchIndex::kindsChanged);

    // The clock is not advanced here: a switch writes at once, while edits in the stores wait for
    // the quiet time.
    index->setKind(DesktopSearchItem::Kind::link, false);
    EXPECT_EQ(defaults.boolean(QStringLiteral("spotlightLinks")), false);
    EXPECT_EQ(kindsChanged.count(), 1);
    ASSERT_EQ(writer->operations(), QStringList{QStringLiteral("remove")});
    // One call carries all five links.
    EXPECT_EQ(writer->calls.first().items.size(), 5);
    EXPECT_TRUE(index->indexed().isEmpty());

    writer->calls.clear();
    // The links never left the store. As indexed() is empty by now, all five count as new and are
    // sent again.
    index->setKind(DesktopSearchItem::Kind::link, true);
    ASSERT_EQ(writer->operations(), QStringList{QStringLiteral("index")});
    EXPECT_EQ(writer->calls.first().items.size(), 5);
}

// start is not called here, so the switch has to be stored and kept with nothing to write to, and
// nothing may count as indexed.
TEST_F(DesktopSearchIndexTest, WithoutWriterSwitchesStillChange)
{
    const auto index = makeIndex();
    index->setKind(DesktopSearchItem::Kind::workspace, false);
    EXPECT_FALSE(index->kinds().contains(DesktopSearchItem::Kind::workspace));
    EXPECT_EQ(defaults.boolean(QStringLiteral("spotlightWorkspaces")), false);
    EXPECT_TRUE(index->indexed().isEmpty());
}

TEST_F(DesktopSearchIndexTest, EditsWithinTheQuietSecondAreWrittenOnce)
{
    const QUuid id = newWorkspace(QStringLiteral("Thesis"));
    const auto index = makeIndex();
    index->start(writer);
    writer->calls.clear();

    workspaces->rename(id, QStringLiteral("Thesis 2"));
    clock.advance(0.5);
    workspaces->setDescription(id, QStringLiteral("Chapter two"));
    // Now 1.4 s after the rename but 0.9 s after the description. Had the wait run from the first
    // edit, a call would already be recorded; each edit starts the wait again.
    clock.advance(0.9);
    EXPECT_TRUE(writer->calls.isEmpty()); // 0.9 s after the second edit
    // 1.1 s after the last edit. The single item carries both changes, since it is built from the
    // store when the wait ends.
    clock.advance(0.2);
    ASSERT_EQ(writer->operations(), QStringList{QStringLiteral("index")});
    ASSERT_EQ(writer->calls.first().items.size(), 1);
    EXPECT_EQ(writer->calls.first().items.first().title, QStringLiteral("Thesis 2"));
    EXPECT_EQ(writer->calls.first().items.first().detail, QStringLiteral("Chapter two"));
}

// A link's item says nothing of its collections, so it compares equal before and after. The
// collection's item does change, as its detail goes from "No links" to "1 link".
TEST_F(DesktopSearchIndexTest, PuttingALinkInACollectionHandsOnOnlyTheCollection)
{
    const QUuid link = newLink(QStringLiteral("https://example.org"));
    const QUuid collection = bookmarks->addCollection(QStringLiteral("Reading"), std::nullopt);
    const auto index = makeIndex();
    index->start(writer);
    writer->calls.clear();

    bookmarks->setCollection(link, collection, true);
    // The extra 0.1 s puts the clock clearly past the wait, clear of rounding at the exact limit.
    clock.advance(DesktopSearchIndex::kCoalesceSeconds + 0.1);
    ASSERT_EQ(writer->operations(), QStringList{QStringLiteral("index")});
    ASSERT_EQ(writer->calls.first().items.size(), 1);
    EXPECT_EQ(writer->calls.first().items.first().kind, DesktopSearchItem::Kind::collection);
    EXPECT_EQ(writer->calls.first().items.first().detail, QStringLiteral("1 link"));
}

TEST_F(DesktopSearchIndexTest, RemovingAWorkspaceRemovesExactlyItsItem)
{
    const QUuid keep = newWorkspace(QStringLiteral("Keep"));
    const QUuid gone = newWorkspace(QStringLiteral("Gone"));
    const auto index = makeIndex();
    index->start(writer);
    writer->calls.clear();

    workspaces->remove(gone);
    clock.advance(DesktopSearchIndex::kCoalesceSeconds + 0.1);
    ASSERT_EQ(writer->operations(), QStringList{QStringLiteral("remove")});
    ASSERT_EQ(writer->calls.first().items.size(), 1);
    EXPECT_EQ(writer->calls.first().items.first().id, gone);
    // The other workspace stays held and is not sent again.
    EXPECT_EQ(index->indexed().size(), 1);
    EXPECT_TRUE(index->indexed().contains(QStringLiteral("workspace:") + DesktopSearchItem::idText(keep)));
}

TEST_F(DesktopSearchIndexTest, FailedWritesStayDueAndAreTriedAgain)
{
    const QUuid keep = newWorkspace(QStringLiteral("Keep"));
    const QUuid gone = newWorkspace(QStringLiteral("Gone"));
    const auto index = makeIndex();
    // A failing writer still records its calls, so the operations show what was tried and
    // indexed() shows what counted.
    writer->failing = true;
    index->start(writer);
    ASSERT_EQ(writer->operations(), (QStringList{QStringLiteral("removeAll"), QStringLiteral("index")}));
    EXPECT_TRUE(index->indexed().isEmpty());

    // The failed items are sent again after the retry wait, not before.
    writer->calls.clear();
    writer->failing = false;
    // One second short of the wait; the 1.1 s that follow end 0.1 s past it.
    clock.advance(DesktopSearchIndex::kRetrySeconds - 1);
    EXPECT_TRUE(writer->calls.isEmpty());
    clock.advance(1.1);
    // Only the items are retried; removeAll is not repeated.
    ASSERT_EQ(writer->operations(), QStringList{QStringLiteral("index")});
    EXPECT_EQ(writer->calls.first().items.size(), 2);
    EXPECT_EQ(index->indexed().size(), 2);

    // A failed removal keeps the item held, so it is removed again.
    writer->calls.clear();
    writer->failing = true;
    workspaces->remove(gone);
    clock.advance(DesktopSearchIndex::kCoalesceSeconds + 0.1);
    ASSERT_EQ(writer->operations(), QStringList{QStringLiteral("remove")});
    EXPECT_EQ(index->indexed().size(), 2);
    writer->failing = false;
    clock.advance(DesktopSearchIndex::kRetrySeconds + 0.1);
    // The calls were not cleared in between: the first is the failed removal, the second its
    // retry.
    ASSERT_EQ(writer->operations(), (QStringList{QStringLiteral("remove"), QStringLiteral("remove")}));
    EXPECT_EQ(writer->calls.last().items.first().id, gone);
    EXPECT_EQ(index->indexed().size(), 1);
    EXPECT_TRUE(index->indexed().contains(QStringLiteral("workspace:") + DesktopSearchItem::idText(keep)));
    // Once written, nothing more is sent.
    clock.advance(DesktopSearchIndex::kRetrySeconds * 2);
    EXPECT_EQ(writer->calls.size(), 2);
}

}
