#include "DirectoryModelFixture.h"

#include "browser/model/ViewChoices.h"

#include <QDir>
#include <QSignalSpy>

namespace {

class Choices : public ModelTest {
protected:
    void SetUp() override
    {
        store = std::make_unique<Defaults>(home.path(QStringLiteral("shared-choices.json")));
        downloads = QDir::cleanPath(home.folder(QStringLiteral("Downloads")));
        home.file(QStringLiteral("Downloads/setup.deb"), "x");
        work = QDir::cleanPath(home.folder(QStringLiteral("Work")));
        home.file(QStringLiteral("Work/a.txt"), "x");
    }
    std::unique_ptr<Defaults> store;
    QString downloads;
    QString work;
};

TEST_F(Choices, SortingEverywhereReachesEveryPaneButDownloads)
{
    auto first = open(work, store.get());
    auto second = open(work, store.get());
    auto inDownloads = open(downloads, store.get());
    const SortOrder downloadsOrder = inDownloads->sortOrder();

    first->setSortOrder(SortOrders::comparators(SortField::size, false));

    EXPECT_EQ(store->text(QLatin1String(ViewChoices::kSortEverywhere)), std::optional<QString>("size:down"));
    EXPECT_EQ(second->sortOrder(), SortOrders::comparators(SortField::size, false));
    EXPECT_EQ(inDownloads->sortOrder(), downloadsOrder);
}

TEST_F(Choices, SortingInDownloadsStaysInDownloads)
{
    auto inDownloads = open(downloads, store.get());
    auto other = open(work, store.get());
    QSignalSpy changed(other.get(), &DirectoryModel::sortOrderChanged);
    inDownloads->setSortOrder(SortOrders::comparators(SortField::name, true));
    EXPECT_EQ(store->text(QLatin1String(ViewChoices::kSortDownloads)), std::optional<QString>("name:up"));
    EXPECT_FALSE(store->contains(QLatin1String(ViewChoices::kSortEverywhere)));
    EXPECT_TRUE(changed.isEmpty());
}

TEST(SortChoiceText, ReadsOnlyTwoPiecesWithAKnownField)
{
    struct Case {
        const char *text;
        std::optional<SortOrder> expected;
    };
    const Case cases[] = {
        {"size:up", SortOrders::comparators(SortField::size, true)},
        {"size:UP", SortOrders::comparators(SortField::size, false)},
        {"dateAdded:sideways", SortOrders::comparators(SortField::dateAdded, false)},
        {"::kind::up", SortOrders::comparators(SortField::kind, true)},
        {"size:down:more", std::nullopt},
        {"colour:up", std::nullopt},
        {"size", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ViewChoices::parseSortChoice(QString::fromLatin1(c.text)), c.expected) << c.text;
    EXPECT_EQ(ViewChoices::sortChoiceText(SortOrders::comparators(SortField::dateModified, true)),
              QStringLiteral("dateModified:up"));
}

TEST_F(Choices, LeavingDownloadsDropsItsDateOrderUnlessAnotherWasChosen)
{
    auto model = open(downloads, store.get());
    EXPECT_EQ(model->groupMode(), GroupMode::kind);
    EXPECT_EQ(model->sortOrder(), SortOrders::comparators(SortField::dateAdded, false));
    model->navigate(work);
    ASSERT_TRUE(settled(*model));
    EXPECT_EQ(model->sortOrder(), SortOrders::byName());
    EXPECT_EQ(model->groupMode(), GroupMode::off);

    model->setSortOrder(SortOrders::comparators(SortField::size, true));
    store->remove(QLatin1String(ViewChoices::kSortEverywhere));
    model->navigate(downloads);
    ASSERT_TRUE(settled(*model));
    model->navigate(home.folder(QStringLiteral("Elsewhere")));
    ASSERT_TRUE(settled(*model));
    EXPECT_EQ(model->sortOrder(), SortOrders::byName()); // Downloads' date order was dropped
}

TEST_F(Choices, ASizeOrderFollowsThePaneOutOfAFolder)
{
    EXPECT_EQ(ViewChoices::settle(false, store.get(), std::nullopt, SortOrders::comparators(SortField::size, true))
                  .sortOrder,
              SortOrders::comparators(SortField::size, true));
    EXPECT_TRUE(ViewChoices::settle(false, store.get(), std::nullopt, SortOrder{}).sortOrder.isEmpty());
}

TEST_F(Choices, ChoosingAGroupModeClosesAnOpenedGroupEvenWhenUnchanged)
{
    auto model = open(work, store.get());
    model->setGroupMode(GroupMode::kind);
    model->setOpened(OpenedPlace::group(QStringLiteral("documents")));
    model->setGroupMode(GroupMode::kind);
    EXPECT_FALSE(model->opened().has_value());
    EXPECT_EQ(store->text(QLatin1String(ViewChoices::kGroupModeEverywhere)), std::optional<QString>("kind"));
}

TEST_F(Choices, WithoutASharedStoreTheGroupModeIsKeptPerFolder)
{
    auto model = open(work);
    model->setGroupMode(GroupMode::dateAdded);
    EXPECT_EQ(Defaults::shared().text(QStringLiteral("groupMode:") + work), std::optional<QString>("dateAdded"));
    model->setSortOrder(SortOrders::comparators(SortField::size, true));
    model->setFilesFirst(true);
    EXPECT_FALSE(Defaults::shared().contains(QLatin1String(ViewChoices::kSortEverywhere)));
    EXPECT_FALSE(Defaults::shared().contains(QLatin1String(ViewChoices::kFilesFirst)));
    auto again = open(work);
    EXPECT_EQ(again->groupMode(), GroupMode::dateAdded);
    EXPECT_FALSE(again->filesFirst());
}

TEST_F(Choices, FilesFirstIsSharedAndDropsTheListedCacheOnlyOnChange)
{
    auto model = open(work, store.get());
    auto other = open(work, store.get());
    model->shownItems();
    const int version = model->listedVersion();
    model->setFilesFirst(false);
    model->shownItems();
    EXPECT_EQ(model->listedVersion(), version);
    model->setFilesFirst(true);
    EXPECT_GT(model->listedVersion(), version);
    EXPECT_TRUE(other->filesFirst());
    EXPECT_TRUE(open(work, store.get())->filesFirst());
}

TEST_F(Choices, AProtectedDownloadsChoiceIsIgnored)
{
    EXPECT_EQ(ViewChoices::downloadsFolderPath(home.path(), downloads), downloads);
    const QString chosen = home.folder(QStringLiteral("Stuff/Incoming"));
    EXPECT_EQ(ViewChoices::downloadsFolderPath(chosen, downloads), QDir::cleanPath(chosen));
    EXPECT_EQ(ViewChoices::downloadsFolderPath(QStringLiteral("/usr/share"), downloads), downloads);
}

TEST_F(Choices, ViewModeSignalsOnlyARealChange)
{
    auto model = open(work);
    QSignalSpy changed(model.get(), &DirectoryModel::viewModeChanged);
    model->setViewMode(model->viewMode());
    EXPECT_TRUE(changed.isEmpty());
    model->setViewMode(ViewMode::columns);
    EXPECT_EQ(changed.size(), 1);
}

}
