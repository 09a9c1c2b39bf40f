// Listing in batches: what a view is handed while the reading goes on, and how the row
// model takes each batch, on archives written here with libarchive.
#include "ArchiveFixture.h"
#include "TempHome.h"
#include "platform/Archive.h"
#include "platform/FileItem.h"
#include "tools/archive/ArchiveRowModel.h"
#include "tools/archive/ArchiveRows.h"
#include "tools/archive/ArchiveState.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QPersistentModelIndex>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <limits>

namespace {

using ArchiveFixture::Entry;
using ArchiveFixture::Format;
// A limit no archive here reaches, so nothing is cut.
constexpr qint64 kAll = std::numeric_limits<qint64>::max();

// The listing read in one go, used as the yardstick for batches. A failure is recorded against the
// test and an empty listing returned, so callers can go on comparing.
Archive::Listing batchesListed(const QString &archive, qint64 limit)
{
    auto result = Archive::listing(archive, limit);
    if (const auto *failure = std::get_if<Archive::Failure>(&result)) {
        ADD_FAILURE() << failure->description().toStdString();
        return {};
    }
    return std::get<Archive::Listing>(result);
}

// Entries that move rows about as they come: implied folders listed later by their own
// entry, a path written twice, a file where a folder was, and folders first in the order.
QList<Entry> batchesEntries(const QByteArray &odd = "caf\xc3\xa9.txt")
{
    // Twenty entries in all. Tests that start at 3 and double get batches at 3, 6 and 12, since
    // the next, 24, lies past the end.
    QList<Entry> entries;
    // File i holds i + 1 bytes, so sizes all differ and a size put on the wrong node shows up. The
    // remainder by 3 spreads the files over sub0, sub1 and sub2, none of which has its own entry
    // yet.
    for (int i = 0; i < 12; ++i)
        entries.append(Entry::file("top/sub" + QByteArray::number(i % 3) + "/file " + QByteArray::number(i) + ".txt",
                                   QByteArray(i + 1, 'x')));
    // By now top/sub1 exists because files lie in it. Its own entry must not add a second folder.
    entries.append(Entry::folder("top/sub1"));
    entries.append(Entry::file("top/a.txt", "first"));
    entries.append(Entry::file("z-last.txt", "z"));
    // The same path again, growing from 5 to 14 bytes, so a batch taken between the two differs in
    // size from the final listing.
    entries.append(Entry::file("top/a.txt", "second, longer"));
    entries.append(Entry::file(odd, "odd"));
    // Puts a folder into sub0, which until now held just files.
    entries.append(Entry::file("top/sub0/deeper/x.bin", "x"));
    entries.append(Entry::folder("docs/"));
    entries.append(Entry::file("Alpha.md", "alpha"));
    return entries;
}

// Equal listings and rows, node by node (QList's own comparison is not offered for them).
bool batchesSame(const QList<Archive::Node> &a, const QList<Archive::Node> &b)
{
    // The four-iterator form also compares lengths, so a list that is merely the start of the
    // other is not equal.
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend());
}
bool batchesSame(const Archive::Listing &a, const Archive::Listing &b)
{
    return batchesSame(a.nodes, b.nodes) && a.fileCount == b.fileCount && a.folderCount == b.folderCount
        && a.unpackedSize == b.unpackedSize && a.isCut == b.isCut && a.hasLocked == b.hasLocked;
}
bool batchesSame(const QList<ArchiveRows::Row> &a, const QList<ArchiveRows::Row> &b)
{
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend());
}

QStringList batchesIds(const QList<ArchiveRows::Row> &rows)
{
    QStringList ids;
    for (const ArchiveRows::Row &row : rows)
        ids.append(row.node->id);
    return ids;
}

// Counts what QAbstractItemModelTester reports while it lives.
class ModelComplaints {
public:
    // A message handler is a plain function pointer and cannot capture, so the previous handler
    // sits in a static. For that reason one instance may live at a time: a second would save this
    // same handler as its previous one, and forwarding a message would then call itself without
    // end.
    ModelComplaints()
    {
        s_previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
            if (context.category && QByteArray(context.category).startsWith("qt.modeltest"))
                ADD_FAILURE() << text.toStdString();
            else if (s_previous)
                s_previous(type, context, text);
        });
    }
    // Hands the process-wide handler back. Declare this object before the model tester, so that it
    // is destroyed after it and hears everything the tester says.
    ~ModelComplaints() { qInstallMessageHandler(s_previous); }

private:
    static inline QtMessageHandler s_previous = nullptr;
};

class ArchiveBatches : public ::testing::Test {
protected:
    void SetUp() override { folder = home.folder(QStringLiteral("box")); }
    // Uses EXPECT because the ASSERT macros need a void function. The path comes back even if
    // writing failed, and the test then fails on reading it too.
    QString make(const QString &name, Format format, const QList<Entry> &entries)
    {
        const QString path = folder + u'/' + name;
        EXPECT_TRUE(ArchiveFixture::write(path, format, entries)) << name.toStdString();
        return path;
    }
    TempHome home;
    QString folder;
};

TEST_F(ArchiveBatches, EachBatchIsTheListingOfTheEntriesReadSoFarAndTheLastIsTheWholeOne)
{
    struct Case {
        const char *name;
        Format format;
        QList<Entry> entries;
    };
    // The last case has 21 entries, two of them names that differ in one byte that is not UTF-8.
    // That is still short of 24, so its batch count matches the others.
    const QList<Case> cases{
        {"plain.tar", Format::pax, batchesEntries()},
        {"packed.tar.gz", Format::tarGz, batchesEntries()},
        {"packed.zip", Format::zip, batchesEntries()},
        {"bytes.tar", Format::pax, batchesEntries("caf\xe9.txt") + QList<Entry>{Entry::file("caf\xe8.txt", "other")}},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        const QString path = make(QString::fromLatin1(each.name), each.format, each.entries);
        // The cap of 10 falls between the batches at 6 and 12, so that run hears two batches where
        // the uncapped one hears three.
        for (const qint64 limit : {kAll, qint64(10)}) {
            SCOPED_TRACE(limit);
            QList<Archive::Listing> heard;
            Archive::ListingBatches batches;
            batches.first = 3;
            batches.growth = 2;
            batches.heard = [&heard](Archive::Listing &&soFar) { heard.append(std::move(soFar)); };
            auto result = Archive::listing(path, limit, nullptr, batches);
            ASSERT_TRUE(std::holds_alternative<Archive::Listing>(result));
            // Asking for batches must not change the final result.
            EXPECT_TRUE(batchesSame(std::get<Archive::Listing>(result), batchesListed(path, limit)));
            // Batches at 3, 6 and 12 entries read; none at the cap, where the whole follows.
            ASSERT_EQ(heard.size(), limit == kAll ? 3 : 2);
            for (qsizetype i = 0; i < heard.size(); ++i) {
                // The shift gives 3, 6 and 12, the number of entries read when batch i was handed
                // out.
                Archive::Listing oneShot = batchesListed(path, 3 << i);
                EXPECT_TRUE(oneShot.isCut);
                // A one-shot listing stopped at that count is marked as cut, while a batch is not,
                // as reading goes on. Clearing the mark leaves the contents to be compared.
                oneShot.isCut = false;
                EXPECT_TRUE(batchesSame(heard.at(i), oneShot)) << "batch " << i;
            }
        }
    }
    // Names differing only in bytes that are not UTF-8 stay apart in every batch.
    QList<Archive::Listing> heard;
    Archive::ListingBatches batches;
    batches.first = 1;
    batches.growth = 2;
    batches.heard = [&heard](Archive::Listing &&soFar) { heard.append(std::move(soFar)); };
    const QString bytes = make(QStringLiteral("two.tar"), Format::pax,
                               {Entry::file("caf\xe9.txt", "a"), Entry::file("caf\xe8.txt", "b"), Entry::file("c", "c")});
    ASSERT_TRUE(std::holds_alternative<Archive::Listing>(Archive::listing(bytes, kAll, nullptr, batches)));
    ASSERT_EQ(heard.size(), 2); // at 1 and at 2 of 3 entries
    EXPECT_EQ(heard.at(0).nodes.size(), 1);
    // Two nodes show that the two odd names were not merged into one.
    EXPECT_EQ(heard.at(1).nodes.size(), 2);
}

TEST_F(ArchiveBatches, ADamagedArchiveAfterItsFirstBatchesEndsInItsFailure)
{
    QList<Entry> entries;
    // Three times the first batch of a thousand, so that after a third of the bytes is dropped the
    // first batch can still be read.
    for (int i = 0; i < 3000; ++i)
        entries.append(Entry::file("many/f" + QByteArray::number(i) + ".txt", QByteArray(300, char('a' + i % 26))));
    const QString whole = make(QStringLiteral("whole.tar.gz"), Format::tarGz, entries);
    QFile in(whole);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    const QString cut = folder + QStringLiteral("/cut.tar.gz");
    QFile out(cut);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes.left(bytes.size() * 2 / 3));
    // Closing flushes the file. Without it the load below might find fewer bytes than were
    // written.
    out.close();

    QList<ArchiveState> soFar;
    // Partial states go to the callback while the load runs, and the return value is the last
    // word.
    const ArchiveState state = ArchiveState::load(FileItem::fromPath(cut), nullptr,
                                                  [&soFar](ArchiveState &&partial) { soFar.append(std::move(partial)); });
    ASSERT_FALSE(soFar.isEmpty()); // the first thousand entries came before the damage
    for (const ArchiveState &partial : std::as_const(soFar)) {
        // A partial state has a listing to show and yet does not count as read, so a view can tell
        // it from the finished one.
        EXPECT_EQ(partial.kind, ArchiveState::Kind::reading);
        ASSERT_TRUE(partial.hasListing());
        EXPECT_FALSE(partial.isRead());
        EXPECT_TRUE(partial.index);
    }
    // The folder "many" is implied by the paths and does not count among the files, so the figure
    // is exactly the first batch.
    EXPECT_EQ(soFar.first().listing->fileCount, 1000);
    EXPECT_EQ(state.kind, ArchiveState::Kind::failed);
    // The final failure carries no listing, even though partial ones were already handed out.
    EXPECT_FALSE(state.hasListing());
    EXPECT_TRUE(state.failure.startsWith(QStringLiteral("Can't look inside: "))) << state.failure.toStdString();
    // Longer than the fixed opening, so an actual reason follows it.
    EXPECT_GT(state.failure.size(), QStringLiteral("Can't look inside: ").size());

    // The whole archive: batches, then the listing they led to.
    soFar.clear();
    const ArchiveState read = ArchiveState::load(FileItem::fromPath(whole), nullptr,
                                                 [&soFar](ArchiveState &&partial) { soFar.append(std::move(partial)); });
    ASSERT_TRUE(read.isRead());
    EXPECT_TRUE(batchesSame(*read.listing, batchesListed(whole, ArchiveState::kViewLimit)));
    ASSERT_FALSE(soFar.isEmpty());
    // The last batch is smaller than the whole: the finished listing is returned, not handed out
    // as one more batch.
    EXPECT_LT(soFar.last().listing->fileCount, read.listing->fileCount);
}

// The row model as batches arrive: it ends with the rows of the whole listing, through
// inserts and changes rather than a reset, so the view keeps its place and its pick.
TEST_F(ArchiveBatches, TheRowModelTakesEachBatchAsInsertsKeepingItsPickAndOrder)
{
    const QString path = make(QStringLiteral("rows.tar"), Format::pax, batchesEntries());
    QList<Archive::Listing> heard;
    Archive::ListingBatches batches;
    batches.first = 2;
    batches.growth = 2;
    batches.heard = [&heard](Archive::Listing &&soFar) { heard.append(std::move(soFar)); };
    auto result = Archive::listing(path, kAll, nullptr, batches);
    ASSERT_TRUE(std::holds_alternative<Archive::Listing>(result));
    // With batches at 2, 4, 8 and 16 of twenty entries, the whole listing is the fifth that the
    // model is given.
    heard.append(std::get<Archive::Listing>(result));

    // The same folders are open for every batch, so differences between the row lists come from
    // the entries alone. top/sub2 is left closed.
    const QSet<QString> open{QStringLiteral("top"), QStringLiteral("top/sub0"), QStringLiteral("top/sub1")};
    ArchiveRowModel model;
    const ModelComplaints complaints;
    // In Warning mode the tester reports through Qt's log under its own category, which the object
    // above turns into test failures.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    // Watching starts before the first fill, so even filling the empty model must not reset it.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    model.setRows(ArchiveRows::rows(heard.first().nodes, open, QString()));
    ASSERT_GT(model.rowCount(), 0);
    // The last row of the first batch, so that files arriving later in top/sub0 push it down and
    // its row number has to be followed.
    const QString picked = model.rows().last().node->id;
    model.setPicked(picked);
    // Qt moves a persistent index along with announced inserts and removals, and a reset makes it
    // invalid. It thus tells whether the model announced its changes correctly.
    const QPersistentModelIndex followed = model.index(model.rowOf(picked));
    // The first round sets the rows the model already has, which must pass without a reset as
    // well.
    for (const Archive::Listing &listing : std::as_const(heard)) {
        const QList<ArchiveRows::Row> rows = ArchiveRows::rows(listing.nodes, open, QString());
        model.setRows(rows);
        ASSERT_TRUE(batchesSame(model.rows(), rows));
        // The lookup from id to row has to be brought up to date after each batch, not just the
        // rows.
        for (int i = 0; i < model.rowCount(); ++i)
            ASSERT_EQ(model.rowOf(rows.at(i).node->id), i);
    }
    EXPECT_EQ(resets.count(), 0);
    // The first fill can account for one insert. More than one means later batches came as inserts
    // too.
    EXPECT_GT(inserts.count(), 1);
    EXPECT_EQ(model.picked(), picked);
    ASSERT_TRUE(followed.isValid());
    EXPECT_EQ(model.rows().at(followed.row()).node->id, picked);
}

TEST_F(ArchiveBatches, TheRowModelMovesRowsByTheLeastChange)
{
    // Each call makes a new node, so "b" before and "b" after are separate objects with equal
    // contents. The cases expecting no changes therefore need rows compared by content, not by
    // pointer.
    const auto file = [](const QString &id, qint64 size = 1) {
        Archive::Node node;
        node.id = id;
        node.name = id.section(u'/', -1);
        node.size = size;
        node.fileCount = 1;
        return ArchiveRows::Row{std::make_shared<const Archive::Node>(std::move(node)), 0, false, std::nullopt};
    };
    const auto folder = [](const QString &id, int files) {
        Archive::Node node;
        node.id = id;
        node.name = id;
        node.isFolder = true;
        node.fileCount = files;
        return ArchiveRows::Row{std::make_shared<const Archive::Node>(std::move(node)), 0, false, std::nullopt};
    };
    using Rows = QList<ArchiveRows::Row>;
    // Numbers are padded to three digits so that name order is number order: f002 comes before
    // f010.
    QList<Rows> many;
    for (int i = 0; i < 2 * ArchiveRowModel::kMostRuns + 6; ++i)
        many.append({file(QStringLiteral("f%1").arg(i, 3, 10, QLatin1Char('0')))});
    // The full list has 2 * kMostRuns + 6 rows and the other one the even half. Going from half to
    // full needs kMostRuns + 3 separate inserts, just over what the model does without a reset.
    Rows every, everyOther;
    for (int i = 0; i < int(many.size()); ++i) {
        every += many.at(i);
        if (i % 2 == 0)
            everyOther += many.at(i);
    }
    // The three figures count signals, not rows. Two rows put side by side into an empty list are
    // one insert, while a and c taken from around b are two removals. With reset set, the figures
    // are not looked at.
    struct Case {
        const char *what;
        Rows before;
        Rows after;
        int inserts;
        int removals;
        int changes;
        bool reset;
    };
    const QList<Case> cases{
        {"into an empty list", {}, {file("a"), file("b")}, 1, 0, 0, false},
        {"in between and at the end", {file("b"), file("d")}, {file("a"), file("b"), file("c"), file("d"), file("e")}, 3, 0, 0, false},
        {"a search narrowed", {file("a"), file("b"), file("c"), file("d")}, {file("b"), file("d")}, 0, 2, 0, false},
        {"a figure grown", {folder("x", 1), file("a")}, {folder("x", 5), file("a")}, 0, 0, 1, false},
        {"gone and come at once", {file("a"), file("b")}, {file("b"), file("c")}, 1, 1, 0, false},
        {"a file become a folder moves up", {folder("x", 1), file("a"), file("b")}, {folder("b", 0), folder("x", 1), file("a")}, 0, 0, 0, true},
        {"scattered over very many places", everyOther, every, 0, 0, 0, true},
        {"all gone", {file("a")}, {}, 0, 1, 0, false},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.what);
        ArchiveRowModel model;
        // Filled before the spies exist, so they count just the step from before to after.
        model.setRows(each.before);
        const ModelComplaints complaints;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        model.setRows(each.after);
        EXPECT_EQ(batchesIds(model.rows()), batchesIds(each.after));
        EXPECT_TRUE(batchesSame(model.rows(), each.after));
        EXPECT_EQ(resets.count(), each.reset ? 1 : 0);
        // A reset replaces the other signals, so their counts say nothing there.
        if (!each.reset) {
            EXPECT_EQ(inserts.count(), each.inserts);
            EXPECT_EQ(removals.count(), each.removals);
            EXPECT_EQ(changes.count(), each.changes);
        }
        for (int i = 0; i < model.rowCount(); ++i)
            EXPECT_EQ(model.rowOf(each.after.at(i).node->id), i);
    }
}

}
