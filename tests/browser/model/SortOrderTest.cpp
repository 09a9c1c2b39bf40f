/*
 * Checks how a folder listing is put in order: by one or more fields, up or down, with folders or
 * files first and hidden items kept or left out. Short specs are turned into items, one shared
 * listing is arranged under each order in a table, and the resulting names are compared. The same
 * table also checks that arranging in place and then dropping hidden items gives the same result
 * as the direct way.
 */
#include "browser/model/SortOrder.h"
#include "platform/FileItem.h"

#include <gtest/gtest.h>

namespace {

// The defaults stand for values that are absent, so a row gives only what matters to it. A size of
// 0 is a real size, unlike -1.
struct Spec {
    const char *name;
    bool folder = false;
    qint64 size = -1;        // -1: none
    int modifiedDay = 0;     // 0: none
    int addedDay = 0;        // 0: none
    int createdDay = 0;      // 0: none
    const char *kind = "Document";
};

// Counted from a fixed noon in UTC, so the order doesn't depend on the clock or time zone of the
// machine.
QDateTime day(int n)
{
    return QDateTime(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC).addDays(n);
}

FileItem make(const Spec &spec)
{
    FileResourceValues values;
    values.isDirectory = spec.folder;
    if (spec.size >= 0)
        values.fileSize = spec.size;
    if (spec.modifiedDay)
        values.modified = day(spec.modifiedDay);
    if (spec.addedDay)
        values.added = day(spec.addedDay);
    if (spec.createdDay)
        values.created = day(spec.createdDay);
    values.typeDescription = QString::fromUtf8(spec.kind);
    FileItem item = FileItem::make(QStringLiteral("/f"), QString::fromUtf8(spec.name), values);
    // Sizes are settled after the item is made, so that it carries exactly what the spec says: a
    // folder can have a size and a file can lack one.
    if (spec.folder && spec.size >= 0)
        item.size = spec.size; // a measured folder
    if (!spec.folder && spec.size < 0)
        item.size.reset(); // a file whose size is unknown
    return item;
}

QStringList names(const QList<FileItem> &items)
{
    QStringList list;
    for (const FileItem &item : items)
        list.append(item.name);
    return list;
}

// Built once and shared by the tests, so a test that changes items works on a copy. The order of
// the rows matters: ties are expected in this order, and the hidden items are picked by position.
const QList<FileItem> &fixture()
{
    static const QList<FileItem> items = [] {
        QList<FileItem> list;
        for (const Spec &spec : {
                 Spec{"file 10.txt", false, 300, 3, 0, 5, "Text"},
                 Spec{"Beta", true, -1, 2, 4, 0, "Folder"},
                 Spec{"file 2.txt", false, 0, 0, 2, 0, "Text"},
                 Spec{"alpha.pdf", false, -1, 5, 0, 0, "PDF document"},
                 Spec{"Alpha dir", true, 1000, 1, 0, 0, "Folder"},
                 Spec{"zeta.txt", false, 50, 4, 0, 0, "Text"},
             })
            list.append(make(spec));
        return list;
    }();
    return items;
}

struct Case {
    const char *label;
    SortOrder order;
    bool filesFirst;
    QStringList expected;
};

class Arrangement : public ::testing::TestWithParam<Case> {};

TEST_P(Arrangement, ListsItemsInTheExpectedOrder)
{
    const Case &c = GetParam();
    EXPECT_EQ(names(SortOrders::arranged(fixture(), c.order, c.filesFirst)), c.expected) << c.label;
}

// How a long listing is arranged on its worker: the listing itself put in order, hidden
// items in their place, then left out.
TEST_P(Arrangement, ArrangingInPlaceThenLeavingOutHiddenItemsGivesTheVisibleArrangement)
{
    const Case &c = GetParam();
    // The copy shares its data with the fixture until the first change, which gives it data of its
    // own.
    QList<FileItem> withHidden = fixture();
    withHidden[1].isHidden = true; // "Beta"
    withHidden[5].isHidden = true; // "zeta.txt"
    QList<FileItem> inPlace = withHidden;
    // The positions are worked out from the list before permute() moves anything. The final true
    // keeps hidden items in the arrangement.
    SortOrders::permute(inPlace, SortOrders::arrangedPositions(inPlace, c.order, c.filesFirst, true));
    EXPECT_EQ(names(inPlace), names(SortOrders::arrangedVisible(withHidden, c.order, c.filesFirst, true))) << c.label;
    EXPECT_EQ(names(SortOrders::withoutHidden(inPlace)),
              names(SortOrders::arrangedVisible(withHidden, c.order, c.filesFirst, false)))
        << c.label;
    EXPECT_EQ(names(withHidden), names(fixture())); // the given list is untouched
}

// Ties keep the listing order in both directions: Beta and alpha.pdf, both without a size, stand
// in that order for size up and for size down. Date added shows the fallback: file 10.txt has only
// a created day, 5, so it comes after file 2.txt (2) and Beta (4), while the three items with
// neither date come first. Folders are grouped for name, kind and the empty order, but mixed in
// with the files for size and dates.
INSTANTIATE_TEST_SUITE_P(
    SortFieldsAndFilesFirst, Arrangement,
    ::testing::Values(
        Case{"name up: folders first, digits by value, case ignored", SortOrders::byName(), false,
             {"Alpha dir", "Beta", "alpha.pdf", "file 2.txt", "file 10.txt", "zeta.txt"}},
        Case{"name up, files first", SortOrders::byName(), true,
             {"alpha.pdf", "file 2.txt", "file 10.txt", "zeta.txt", "Alpha dir", "Beta"}},
        Case{"name down reverses exactly", SortOrders::comparators(SortField::name, false), false,
             {"Beta", "Alpha dir", "zeta.txt", "file 10.txt", "file 2.txt", "alpha.pdf"}},
        Case{"size up: unknown sizes as -1 first, folders mixed in",
             SortOrders::comparators(SortField::size, true), false,
             {"Beta", "alpha.pdf", "file 2.txt", "zeta.txt", "file 10.txt", "Alpha dir"}},
        Case{"size down, files first changes nothing", SortOrders::comparators(SortField::size, false), true,
             {"Alpha dir", "file 10.txt", "zeta.txt", "file 2.txt", "Beta", "alpha.pdf"}},
        Case{"date modified up: no date first", SortOrders::comparators(SortField::dateModified, true), false,
             {"file 2.txt", "Alpha dir", "Beta", "file 10.txt", "zeta.txt", "alpha.pdf"}},
        Case{"date modified down: no date last", SortOrders::comparators(SortField::dateModified, false), false,
             {"alpha.pdf", "zeta.txt", "file 10.txt", "Beta", "Alpha dir", "file 2.txt"}},
        Case{"date added falls back to created; neither is oldest, stable",
             SortOrders::comparators(SortField::dateAdded, true), false,
             {"alpha.pdf", "Alpha dir", "zeta.txt", "file 2.txt", "Beta", "file 10.txt"}},
        Case{"kind up keeps listing order within a kind", SortOrders::comparators(SortField::kind, true), false,
             {"Beta", "Alpha dir", "alpha.pdf", "file 10.txt", "file 2.txt", "zeta.txt"}},
        Case{"kind then name", SortOrder{{SortField::kind, true}, {SortField::name, true}}, false,
             {"Alpha dir", "Beta", "alpha.pdf", "file 2.txt", "file 10.txt", "zeta.txt"}},
        Case{"empty order keeps the listing order, folders together", SortOrder{}, false,
             {"Beta", "Alpha dir", "file 10.txt", "file 2.txt", "alpha.pdf", "zeta.txt"}}));

TEST(SortOrder, SortsWithoutPrecomputedKeysTheSameWay)
{
    QList<FileItem> withoutKeys = fixture();
    // Without the stored key the sort has to work from the name itself, and must reach the same
    // order.
    for (FileItem &item : withoutKeys)
        item.nameKey.reset();
    EXPECT_EQ(names(SortOrders::sortedItems(withoutKeys, SortOrders::byName())),
              names(SortOrders::sortedItems(fixture(), SortOrders::byName())));
}

TEST(SortOrder, WithoutHiddenItemsSharesAListThatHasNone)
{
    const QList<FileItem> items = fixture();
    // Sharing shows that the list was handed back as it was and not copied item by item.
    EXPECT_TRUE(SortOrders::withoutHidden(items).isSharedWith(items));
}

TEST(SortOrder, IsATotalOrderWhateverTheGivenOrder)
{
    // "b" and "B" are equal when case is ignored. A stable sort alone would give a, b, B for one
    // list and a, B, b for the other, so the order needs a further rule to separate them.
    const QList<FileItem> items{make({"b"}), make({"B"}), make({"a"})};
    const QList<FileItem> other{items.at(2), items.at(1), items.at(0)};
    EXPECT_EQ(names(SortOrders::sortedItems(items, SortOrders::byName())),
              names(SortOrders::sortedItems(other, SortOrders::byName())));
}

}
