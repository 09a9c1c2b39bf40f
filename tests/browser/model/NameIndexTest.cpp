/*
 * Checks an index that leads from an item's name to its row. The index is built over a list or
 * over rows reached through a callable, and each lookup is given the items again, so an answer
 * depends on what those items hold now as well as on the index. Names that repeat lead to their
 * first row, and a name not found gives -1.
 */
#include "browser/model/NameIndex.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>

namespace {

QList<FileItem> itemsIn(const QString &folder, const QStringList &names)
{
    QList<FileItem> items;
    for (const QString &name : names) {
        FileItem item;
        item.folder = folder;
        item.name = name;
        items.append(item);
    }
    return items;
}

}

TEST(NameIndex, FindsEachNameItsFirstRowAndNothingElse)
{
    // Rows 0 to 4 are in /data and rows 5 and 6 in /other; "b" comes twice in one folder and "a"
    // once in each.
    QList<FileItem> items = itemsIn(QStringLiteral("/data"), {QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("b"),
                                                              QStringLiteral("Ä ü"), QStringLiteral("c.txt")});
    items.append(itemsIn(QStringLiteral("/other"), {QStringLiteral("d"), QStringLiteral("a")}));
    struct Case {
        QString folder; // the index keeps only the items in it; empty: every item
        QString key;
        int row;
    };
    const Case cases[] = {
        {{}, QStringLiteral("b"), 0}, // the first of a name wins
        {{}, QStringLiteral("a"), 1},
        {{}, QStringLiteral("Ä ü"), 3},
        {{}, QStringLiteral("c.txt"), 4},
        {{}, QStringLiteral("d"), 5},
        {{}, QStringLiteral("B"), -1},
        {{}, QStringLiteral("c"), -1},
        {{}, QString(), -1},
        {{}, QStringLiteral("/data/b"), -1}, // an item of a listed folder is found by its name only
        {QStringLiteral("/data"), QStringLiteral("a"), 1},
        {QStringLiteral("/data"), QStringLiteral("d"), -1},
        {QStringLiteral("/other"), QStringLiteral("a"), 6},
        {QStringLiteral("/other"), QStringLiteral("b"), -1},
    };
    for (const Case &one : cases) {
        // Limiting the index to a folder does not renumber its rows: "a" in /other is row 6 of the
        // whole list, not row 1 of that folder.
        const NameIndex index = NameIndex::of(items, one.folder);
        EXPECT_EQ(index.value(items, one.key), one.row) << qPrintable(one.folder) << " " << qPrintable(one.key);
    }
    EXPECT_EQ(NameIndex::of(items).size(), 5); // b, a, Ä ü, c.txt, d
    EXPECT_EQ(NameIndex::of(items, QStringLiteral("/other")).size(), 2);

    // The same list with other figures answers alike; a list with other names finds none.
    const NameIndex index = NameIndex::of(items);
    // Only a figure changes in this copy; names and rows stay as they were, so the index still
    // fits it.
    QList<FileItem> patched = items;
    patched[0].size = 42;
    EXPECT_EQ(index.value(patched, QStringLiteral("b")), 0);
    const QList<FileItem> others = itemsIn(QStringLiteral("/data"), {QStringLiteral("x"), QStringLiteral("y")});
    // The index leads "b" to row 0, but that row now holds "x", so the lookup must not report it.
    EXPECT_EQ(index.value(others, QStringLiteral("b")), -1);
    EXPECT_EQ(index.value(others, QStringLiteral("a")), -1);

    int visited = 0;
    index.forEach([&](int row, bool byPath) {
        EXPECT_FALSE(byPath);
        EXPECT_TRUE(row != 2 && row != 6); // nor the second "b" or "a"
        ++visited;
    });
    EXPECT_EQ(visited, 5);
    EXPECT_TRUE(NameIndex().isEmpty());
    EXPECT_EQ(NameIndex().value(items, QStringLiteral("a")), -1);
    // A copy shares its contents with the original, while an index built anew from the same items
    // does not, equal as its answers are.
    EXPECT_TRUE(index.isSharedWith(NameIndex(index)));
    EXPECT_FALSE(index.isSharedWith(NameIndex::of(items)));
}

TEST(NameIndex, ListingsOfEveryLengthFindEveryName)
{
    // From a single item up to 70,000, whose last rows no longer fit in 16 bits.
    for (const int count : {1, 2, 3, 7, 64, 1000, 70000}) {
        QStringList names;
        for (int i = 0; i < count; ++i)
            names.append(QStringLiteral("file %1.txt").arg(i));
        const QList<FileItem> items = itemsIn(QStringLiteral("/"), names);
        const NameIndex index = NameIndex::of(items, QStringLiteral("/"));
        EXPECT_EQ(index.size(), names.size());
        for (int i = 0; i < names.size(); ++i)
            ASSERT_EQ(index.value(items, names.at(i)), i) << count;
        // These names differ from real ones in their ending alone. The misses tried stop at 1,000
        // for each list.
        for (int i = 0; i < std::min(count, 1000); ++i)
            ASSERT_EQ(index.value(items, QStringLiteral("file %1.png").arg(i)), -1) << count;
        // The rows of a view, found alike.
        const auto itemAt = [&](qsizetype row) { return &items.at(row); };
        // Built from a row count and a callable that gives a pointer to each item, so no list is
        // needed; lookups must be given the same pair.
        const NameIndex rows = NameIndex::ofRows(items.size(), itemAt, QStringLiteral("/"));
        ASSERT_EQ(rows.valueInRows(items.size(), itemAt, names.last()), count - 1);
        ASSERT_EQ(rows.valueInRows(items.size(), itemAt, QStringLiteral("none")), -1);
    }
}
