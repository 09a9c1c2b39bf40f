// A long folder shows its first screenful before its whole listing is read: those rows are
// the top of the whole arrangement, in place, and the counts are the whole folder's.
#include "DirectoryModelFixture.h"

#include "browser/model/SortOrder.h"
#include "platform/Listing.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

QStringList namesOf(const QList<FileItem> &items)
{
    QStringList list;
    for (const FileItem &item : items)
        list.append(item.name);
    return list;
}

class FirstRows : public ModelTest {
protected:
    // Folders, files, hidden items, links to a folder and to a file, and names the
    // collation orders otherwise than their bytes.
    QString mixedFolder()
    {
        const QString folder = home.folder(QStringLiteral("Mixed"));
        for (const char *name : {"beta", "Alpha", "zeta 10", "zeta 9", ".hidden folder"})
            home.folder(QStringLiteral("Mixed/") + QString::fromUtf8(name));
        for (const char *name : {"file 10.txt", "file 9.txt", "File 1.pdf", "émile.md", ".profile", "a.jpg", "Zulu.zip",
                                 "b.png", "c.mp3", "d.docx"})
            home.file(QStringLiteral("Mixed/") + QString::fromUtf8(name), "x");
        EXPECT_EQ(::symlink("beta", QFile::encodeName(folder + QStringLiteral("/aaa link to beta")).constData()), 0);
        EXPECT_EQ(::symlink("a.jpg", QFile::encodeName(folder + QStringLiteral("/aab link to a")).constData()), 0);
        EXPECT_EQ(::symlink("gone", QFile::encodeName(folder + QStringLiteral("/Broken")).constData()), 0);
        return folder;
    }

    // A folder of `count` entries, every fiftieth one a folder.
    QString longFolder(int count)
    {
        const QString folder = home.folder(QStringLiteral("Long"));
        const QByteArray base = QFile::encodeName(folder) + '/';
        for (int i = 0; i < count; ++i) {
            const QByteArray number = QByteArray::number((i * 7919) % count).rightJustified(6, '0');
            if (i % 50 == 0) {
                EXPECT_EQ(::mkdir(QByteArray(base + "Folder " + number).constData(), 0755), 0);
                continue;
            }
            const int fd = ::open(QByteArray(base + "file-" + number + (i % 2 ? ".txt" : ".jpg")).constData(),
                                  O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            EXPECT_GE(fd, 0);
            ::close(fd);
        }
        return folder;
    }
};

// For each name order the first rows read ahead are the top of the whole arrangement, with
// every value as the whole listing has it; any other order has none.
TEST_F(FirstRows, AreTheTopOfTheWholeArrangementForEachOrder)
{
    const QString folder = mixedFolder();
    struct Case {
        const char *what;
        SortOrder order;
        bool filesFirst;
        bool showHidden;
        bool streams;
    };
    const Case cases[] = {
        {"name", SortOrders::comparators(SortField::name, true), false, false, true},
        {"name, descending", SortOrders::comparators(SortField::name, false), false, false, true},
        {"name, files first", SortOrders::comparators(SortField::name, true), true, false, true},
        {"name, hidden shown", SortOrders::comparators(SortField::name, true), false, true, true},
        {"name descending, files first, hidden shown", SortOrders::comparators(SortField::name, false), true, true,
         true},
        {"size", SortOrders::comparators(SortField::size, true), false, false, false},
        {"date modified", SortOrders::comparators(SortField::dateModified, false), false, false, false},
        {"date added", SortOrders::comparators(SortField::dateAdded, true), false, false, false},
        {"kind", SortOrders::comparators(SortField::kind, true), false, false, false},
        {"kind, then name",
         SortOrder{SortComparator::of(SortField::kind, true), SortComparator::of(SortField::name, true)}, false, false,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const qsizetype count : {qsizetype(1), qsizetype(4), qsizetype(9), qsizetype(100)}) {
            SCOPED_TRACE(count);
            Listing::Options options;
            bool picked = false;
            std::optional<QList<FileItem>> first;
            options.pickFirst = [&](const QList<FileItem> &named) {
                picked = true;
                return SortOrders::firstArrangedPositions(named, c.order, c.filesFirst, c.showHidden, count)
                    .value_or(std::vector<int>());
            };
            options.first = [&](QList<FileItem> built) { first = std::move(built); };
            const Listing::Result result = Listing::list(folder, options);
            ASSERT_TRUE(result.ok());
            EXPECT_TRUE(picked);
            ASSERT_TRUE(first.has_value());
            const QList<FileItem> whole = SortOrders::arrangedVisible(result.items, c.order, c.filesFirst, c.showHidden);
            if (!c.streams) {
                EXPECT_TRUE(first->isEmpty());
                continue;
            }
            ASSERT_EQ(first->size(), std::min(count, whole.size()));
            EXPECT_EQ(namesOf(*first), namesOf(whole.mid(0, first->size())));
            for (qsizetype i = 0; i < first->size(); ++i) {
                EXPECT_TRUE(first->at(i) == whole.at(i)) << qPrintable(first->at(i).name);
                EXPECT_EQ(first->at(i).isFolder, whole.at(i).isFolder) << qPrintable(first->at(i).name);
                EXPECT_EQ(first->at(i).size, whole.at(i).size) << qPrintable(first->at(i).name);
            }
        }
    }
}

// The whole listing read with first rows on the way is the one read without them.
TEST_F(FirstRows, LeaveTheWholeListingAsItIs)
{
    const QString folder = mixedFolder();
    Listing::Options options;
    options.threads = 3;
    options.pickFirst = [](const QList<FileItem> &named) {
        return SortOrders::firstArrangedPositions(named, SortOrders::byName(), false, false, 5).value();
    };
    options.first = [](QList<FileItem>) {};
    const Listing::Result streamed = Listing::list(folder, options);
    const Listing::Result plain = Listing::list(folder);
    ASSERT_TRUE(streamed.ok());
    ASSERT_TRUE(plain.ok());
    ASSERT_EQ(streamed.items.size(), plain.items.size());
    for (qsizetype i = 0; i < plain.items.size(); ++i) {
        EXPECT_TRUE(streamed.items.at(i) == plain.items.at(i)) << qPrintable(plain.items.at(i).name);
        EXPECT_EQ(streamed.items.at(i).nameKey.compare(plain.items.at(i).nameKey), 0);
    }
}

// A folder that cannot be read gives its usual error, and nothing is read ahead.
TEST_F(FirstRows, AnUnreadableFolderGivesItsErrorAndNoFirstRows)
{
    const QString file = home.file(QStringLiteral("plain.txt"), "x");
    const struct {
        QString folder;
        int error;
    } cases[] = {{home.path() + QStringLiteral("/vanished"), ENOENT}, {file, ENOTDIR}};
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.folder));
        Listing::Options options;
        bool asked = false;
        options.pickFirst = [&](const QList<FileItem> &) {
            asked = true;
            return std::vector<int>{0};
        };
        options.first = [&](QList<FileItem>) { asked = true; };
        const Listing::Result result = Listing::list(c.folder, options);
        EXPECT_EQ(result.error, c.error);
        EXPECT_FALSE(asked);

        DirectoryModel model(c.folder, nullptr, home.path());
        ASSERT_TRUE(settled(model));
        EXPECT_FALSE(model.firstRowsWhole().has_value());
        EXPECT_EQ(model.state(), LoadState::failed(Listing::errorText(c.error)));
    }
}

// A long folder's pane shows its first screenful while still loading, with the whole
// folder's counts; once all is in, those rows are still the first rows, in the same places,
// and a Select All asked meanwhile holds every item.
TEST_F(FirstRows, ShowInPlaceBeforeTheWholeListingOfALongFolder)
{
    constexpr int kCount = int(PaneShown::kArrangeOnWorker) + 500;
    const QString folder = longFolder(kCount);
    for (const bool ascending : {true, false}) {
        SCOPED_TRACE(ascending);
        DirectoryModel model(folder, nullptr, home.path());
        model.setSortOrder(SortOrders::comparators(SortField::name, ascending));
        std::optional<QList<FileItem>> first;
        std::optional<PaneListing::WholeCounts> whole;
        LoadState stateThen;
        qsizetype selectedThen = -1;
        LoadState stateAfterWait;
        QObject::connect(&model, &DirectoryModel::shownItemsReset, [&] {
            if (model.firstRowsWhole() && !first) {
                first = model.shownItems();
                whole = model.firstRowsWhole();
                stateThen = model.state();
                // Select All means the whole folder, not the rows in so far.
                model.selectAll();
                selectedThen = model.selection().size();
                // A folder whose first screenful came answers: no wait on its drive is said.
                clock.advance(PaneListing::kWaitingAfter + 0.5);
                stateAfterWait = model.state();
            }
        });
        model.reload();
        ASSERT_TRUE(waitFor([&] { return model.state().isLoaded(); }));
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(stateThen, LoadState::loading());
        EXPECT_EQ(whole->items, kCount);
        EXPECT_EQ(whole->folders, kCount / 50);
        EXPECT_EQ(first->size(), PaneListing::kFirstRows);
        EXPECT_FALSE(model.firstRowsWhole().has_value());
        EXPECT_EQ(selectedThen, 0);
        EXPECT_EQ(stateAfterWait, LoadState::loading());
        EXPECT_EQ(model.selection().size(), kCount);
        const QList<FileItem> shown = model.shownItems();
        ASSERT_EQ(shown.size(), kCount);
        EXPECT_EQ(namesOf(*first), namesOf(shown.mid(0, first->size())));
        for (qsizetype i = 0; i < first->size(); ++i)
            EXPECT_TRUE(first->at(i) == shown.at(i)) << qPrintable(shown.at(i).name);
    }
}

// Orders whose first rows need every item's values, grouping and a search show nothing
// before the whole listing.
TEST_F(FirstRows, OtherOrdersGroupsAndSearchesWaitForTheWhole)
{
    const QString folder = longFolder(int(PaneShown::kArrangeOnWorker) + 10);
    const std::function<void(DirectoryModel &)> choices[] = {
        [](DirectoryModel &model) { model.setSortOrder(SortOrders::comparators(SortField::size, false)); },
        [](DirectoryModel &model) { model.setSortOrder(SortOrders::comparators(SortField::dateModified, false)); },
        [](DirectoryModel &model) { model.setSortOrder(SortOrders::comparators(SortField::kind, true)); },
        [](DirectoryModel &model) { model.setGroupMode(GroupMode::kind); },
        [](DirectoryModel &model) { model.setSearchText(QStringLiteral("file")); },
    };
    int i = 0;
    for (const auto &choose : choices) {
        SCOPED_TRACE(i++);
        DirectoryModel model(folder, nullptr, home.path());
        choose(model);
        bool sawFirstRows = false;
        QObject::connect(&model, &DirectoryModel::shownItemsReset, [&] { sawFirstRows |= model.firstRowsWhole().has_value(); });
        model.reload();
        ASSERT_TRUE(waitFor([&] { return model.state().isLoaded() && !model.isListing(); }));
        EXPECT_FALSE(sawFirstRows);
    }
}

} // namespace
