#include "platform/FileItem.h"
#include "platform/Listing.h"
#include "platform/SortKeys.h"
#include "platform/Xattr.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>

#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <numeric>
#include <thread>
#include <vector>

namespace {

TEST(FileItem, MissingValuesGiveTheFallbacks)
{
    const FileItem file = FileItem::make(QStringLiteral("/data"), QStringLiteral("plain"), FileResourceValues());
    EXPECT_EQ(file.name, QStringLiteral("plain"));
    EXPECT_EQ(file.path(), QStringLiteral("/data/plain"));
    EXPECT_FALSE(file.isFolder);
    EXPECT_FALSE(file.isDirectoryOnDisk);
    EXPECT_FALSE(file.isHidden);
    EXPECT_EQ(file.kind, QStringLiteral("Document"));
    EXPECT_EQ(file.category, FileCategory::other);
    EXPECT_FALSE(file.size.has_value()); // a size that could not be read is unknown, never 0 bytes
    EXPECT_EQ(file.allocated(), 0);
    EXPECT_FALSE(file.modified || file.created() || file.added());

    const FileItem hidden = FileItem::make(QStringLiteral("/data"), QStringLiteral(".profile"), FileResourceValues());
    EXPECT_TRUE(hidden.isHidden);

    FileResourceValues folderValues;
    folderValues.isDirectory = true;
    const FileItem folder = FileItem::make(QStringLiteral("/"), QStringLiteral("srv"), folderValues);
    EXPECT_EQ(folder.path(), QStringLiteral("/srv"));
    EXPECT_TRUE(folder.isFolder);
    EXPECT_TRUE(folder.isDirectoryOnDisk);
    EXPECT_EQ(folder.kind, Listing::folderKind());
    EXPECT_EQ(folder.category, FileCategory::folders);
    EXPECT_FALSE(folder.size.has_value());
    EXPECT_FALSE(folder.allocated().has_value());
}

TEST(FileItem, AllocatedSizeFallsBackInOrder)
{
    FileResourceValues values;
    values.fileSize = 100;
    EXPECT_EQ(FileItem::make(QStringLiteral("/d"), QStringLiteral("f"), values).allocated(), 100);
    values.allocatedSize = 4096;
    EXPECT_EQ(FileItem::make(QStringLiteral("/d"), QStringLiteral("f"), values).allocated(), 4096);
    values.totalAllocatedSize = 8192;
    EXPECT_EQ(FileItem::make(QStringLiteral("/d"), QStringLiteral("f"), values).allocated(), 8192);
}

TEST(FileItem, SortKeysUseTheirStandIns)
{
    FileItem item;
    EXPECT_EQ(item.sortSize(), -1);
    EXPECT_EQ(item.dateModified(), FileItem::distantPast());
    EXPECT_EQ(item.dateAdded(), FileItem::distantPast());
    const QDateTime created(QDate(2024, 1, 2), QTime(3, 4), Qt::UTC);
    const QDateTime added(QDate(2024, 2, 2), QTime(3, 4), Qt::UTC);
    item.setCreated(created);
    EXPECT_EQ(item.dateAdded(), created);
    item.setAdded(added);
    EXPECT_EQ(item.dateAdded(), added);
    item.size = 0;
    EXPECT_EQ(item.sortSize(), 0);
    EXPECT_LT(FileItem::distantPast(), QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
}

TEST(FileItem, EqualityAndHashCoverEveryFieldButTheNameKey)
{
    FileItem a = FileItem::make(QStringLiteral("/d"), QStringLiteral("a.txt"), FileResourceValues());
    FileItem b = a;
    b.nameKey = SortKeys::nameKey(b.name);
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    const std::vector<std::function<void(FileItem &)>> changes = {
        [](FileItem &i) { i.modified = QDateTime::fromMSecsSinceEpoch(1, Qt::UTC); },
        [](FileItem &i) { i.size = 7; },
        [](FileItem &i) { i.setItemCount(0); },
        [](FileItem &i) { i.setContents(FolderContents()); },
        [](FileItem &i) { i.isScreenshot = true; },
        [](FileItem &i) { i.setPickedColour(0u); },
        [](FileItem &i) { i.setOnThisComputer(1); },
        [](FileItem &i) { i.folder = QStringLiteral("/e"); },
    };
    for (size_t n = 0; n < changes.size(); ++n) {
        FileItem changed = a;
        changes[n](changed);
        EXPECT_NE(a, changed) << n;
        EXPECT_NE(qHash(a), qHash(changed)) << n;
    }
}

TEST(FileItem, ResolvesOnlyLinksToFolders)
{
    TempHome home;
    const QString folder = home.folder(QStringLiteral("Target"));
    const QString file = home.file(QStringLiteral("file.txt"), "x");
    const QString viaChain = home.link(QStringLiteral("chain"), home.link(QStringLiteral("first"), folder));
    EXPECT_EQ(FileItem::resolveLinkedFolder(viaChain), QDir(folder).canonicalPath());
    EXPECT_TRUE(FileItem::resolveLinkedFolder(home.link(QStringLiteral("to-file"), file)).isEmpty());
    EXPECT_TRUE(FileItem::resolveLinkedFolder(home.link(QStringLiteral("broken"), home.path(QStringLiteral("none")))).isEmpty());
    EXPECT_TRUE(FileItem::resolveLinkedFolder(home.link(QStringLiteral("self"), home.path(QStringLiteral("self")))).isEmpty());
    EXPECT_TRUE(FileItem::resolveLinkedFolder(folder).isEmpty()); // a real folder is not a link
}

TEST(FileItem, ReadsPickedColourOnlyAsSixHexDigits)
{
    TempHome home;
    const QString folder = home.folder(QStringLiteral("F"));
    if (Xattr::write(folder, QStringLiteral("probe"), "1") != 0)
        GTEST_SKIP() << "no user attributes on this file system";
    const struct {
        const char *stored;
        std::optional<quint32> read;
    } cases[] = {
        {"6b56dc", 0x6B56DC}, {"0F9D8A", 0x0F9D8A}, {"6b56dc0", std::nullopt},
        {"6b56d", std::nullopt}, {"6b56zz", std::nullopt}, {"", std::nullopt},
    };
    for (const auto &row : cases) {
        Xattr::write(folder, QStringLiteral("com.quendoapp.colour"), QByteArray(row.stored));
        EXPECT_EQ(FileItem::readPickedColour(folder), row.read) << row.stored;
    }
    Xattr::write(folder, QStringLiteral("com.quendoapp.symbol"), QByteArray(255, 'a'));
    EXPECT_EQ(FileItem::readPickedSymbol(folder).size(), 255);
    Xattr::write(folder, QStringLiteral("com.quendoapp.symbol"), QByteArray(256, 'a'));
    EXPECT_TRUE(FileItem::readPickedSymbol(folder).isEmpty());
    Xattr::write(folder, QStringLiteral("com.quendoapp.symbol"), QByteArray("\xff\xfe"));
    EXPECT_TRUE(FileItem::readPickedSymbol(folder).isEmpty());
}

TEST(FileItem, ScreenshotMarkOnlyForPictures)
{
    const struct {
        const char *name;
        bool screenshot;
    } cases[] = {
        {"Screenshot 2024-01-01 at 10.00.00.png", true},
        {"screen shot 1.jpg", true},
        {"Bildschirmfoto 2024.png", true},
        {"Capture d\u2019\u00e9cran 1.png", true},
        {"screenshots.png", false},   // a letter follows the word
        {"Screenshot 1.pdf", false},  // not a picture
        {"holiday.png", false},
    };
    for (const auto &row : cases) {
        const QString name = QString::fromUtf8(row.name);
        const FileItem item = FileItem::make(QStringLiteral("/p"), name, FileResourceValues());
        EXPECT_EQ(item.isScreenshot, row.screenshot) << row.name;
        if (name.endsWith(QLatin1String(".png"))) {
            EXPECT_EQ(item.category, FileCategory::images) << row.name;
        }
    }
}

TEST(SortKeys, NamesSortNaturallyAndTotally)
{
    QList<FileItem> items;
    for (const char *name : {"file 10.txt", "File 2.txt", "file 2.txt", "apple", "Banana", "file 1.txt"})
        items.append(FileItem::make(QStringLiteral("/d"), QString::fromUtf8(name), FileResourceValues()));
    QList<FileItem> withoutKeys = items;
    SortKeys::sortByName(items);
    QStringList names;
    for (const FileItem &item : items)
        names << item.name;
    // Case-insensitive and numeric, equal-collating names settled the same way every time.
    EXPECT_EQ(names.mid(0, 3), (QStringList {QStringLiteral("apple"), QStringLiteral("Banana"), QStringLiteral("file 1.txt")}));
    EXPECT_EQ(names.last(), QStringLiteral("file 10.txt"));
    EXPECT_TRUE(names.indexOf(QStringLiteral("File 2.txt")) < names.indexOf(QStringLiteral("file 10.txt")));
    EXPECT_NE(SortKeys::compareNames(items[3], items[4]), 0);
    // With or without precomputed keys, the same order.
    for (qsizetype i = 0; i + 1 < items.size(); ++i) {
        const FileItem &a = withoutKeys[withoutKeys.indexOf(items[i])];
        const FileItem &b = withoutKeys[withoutKeys.indexOf(items[i + 1])];
        EXPECT_LT(SortKeys::compareNames(a, b), 0) << i;
    }
    SortKeys::sortByName(items, false);
    EXPECT_EQ(items.first().name, QStringLiteral("file 10.txt"));
}

TEST(SortKeys, ItemKeysOrderNamesExactlyAsTheCollator)
{
    // Case, accents, digit runs, punctuation, other scripts, emoji and lone surrogates: every
    // pair of items keyed compactly compares as the name collator compares their names.
    const QStringList names{
        QStringLiteral("file 10.txt"), QStringLiteral("File 2.txt"), QStringLiteral("file 2.txt"), QStringLiteral("file 02.txt"),
        QStringLiteral("résumé.pdf"), QStringLiteral("resume.pdf"), QStringLiteral("Resume.pdf"), QStringLiteral("rèsume.pdf"),
        QStringLiteral("a-b"), QStringLiteral("a b"), QStringLiteral("a_b"), QStringLiteral("ab"), QStringLiteral(".hidden"),
        QStringLiteral("Ärger"), QStringLiteral("Zebra"), QStringLiteral("zebra"), QStringLiteral("Ωmega"), QStringLiteral("日本語"),
        QStringLiteral("Фото 3"), QStringLiteral("фото 12"), QStringLiteral("😀 smile"), QStringLiteral("x") + QChar(0xD800),
        QStringLiteral("100"), QStringLiteral("99"), QStringLiteral("1e3"), QString()};
    QCollator collator = SortKeys::nameCollator();
    for (const QString &a : names) {
        for (const QString &b : names) {
            const int expected = collator.compare(a, b);
            const int got = SortKeys::nameKey(a).compare(SortKeys::nameKey(b));
            EXPECT_EQ(got < 0, expected < 0) << qPrintable(a) << " / " << qPrintable(b);
            EXPECT_EQ(got > 0, expected > 0) << qPrintable(a) << " / " << qPrintable(b);
        }
    }
}

TEST(SortKeys, SortingASharedListLeavesTheOtherHoldersAlone)
{
    QList<FileItem> items;
    for (const char *name : {"b", "a", "c"})
        items.append(FileItem::make(QStringLiteral("/d"), QString::fromUtf8(name), FileResourceValues()));
    SortKeys::ensureNameKeys(items);
    const QList<FileItem> held = items;

    QList<FileItem> sorted = held;
    SortKeys::sortByName(sorted);
    ASSERT_EQ(sorted.size(), 3);
    EXPECT_EQ(sorted.at(0).name, QStringLiteral("a"));
    EXPECT_EQ(held.at(0).name, QStringLiteral("b")); // the other holder keeps its order

    // A list already in order, with its keys, is not copied.
    QList<FileItem> again = sorted;
    SortKeys::sortByName(again);
    EXPECT_TRUE(again.isSharedWith(sorted));
}

// A listing makes one key per item on its threads: the keys cost their bytes, not a block
// each, stay good after the thread that made them ends and wherever their copies go, and
// give their memory back with the last of them.
TEST(SortKeys, KeysCostTheirBytesAndLiveAsLongAsTheirLastCopy)
{
    constexpr int kKeys = 20000;
    const auto heapInUse = [] {
        const struct mallinfo2 info = ::mallinfo2();
        return qint64(info.uordblks + info.hblkhd);
    };
    std::vector<OptionalSortKey> keys;
    keys.reserve(kKeys + 1);
    const QString longName(20000, QLatin1Char('z')); // a key longer than any page of keys
    // This thread's collator and page of keys, made before anything is measured.
    const OptionalSortKey last = SortKeys::nameKey(QStringLiteral("zz"));
    qint64 before = 0;
    qint64 after = 0;
    std::thread maker([&] {
        const OptionalSortKey first = SortKeys::nameKey(QStringLiteral("file")); // the thread's collator
        before = heapInUse();
        for (int i = 0; i < kKeys; ++i)
            keys.push_back(SortKeys::nameKey(QStringLiteral("file-%1.jpg").arg(i, 6, 10, QLatin1Char('0'))));
        after = heapInUse();
        keys.push_back(SortKeys::nameKey(longName));
    });
    maker.join();
    size_t keyBytes = 0;
    for (int i = 0; i < kKeys; ++i)
        keyBytes += std::strlen(keys[size_t(i)].bytes()) + 1;
    // The bytes themselves, and a little for the pages they share.
    EXPECT_LT(double(after - before) / kKeys, double(keyBytes) / kKeys + 2.0);

    // Copies taken on other threads while the first holders let go, in no particular order.
    std::vector<OptionalSortKey> copies(keys.size());
    std::vector<std::thread> takers;
    for (int t = 0; t < 4; ++t) {
        takers.emplace_back([&, t] {
            for (size_t i = size_t(t); i < keys.size(); i += 4) {
                copies[i] = keys[i];
                keys[i].reset();
            }
        });
    }
    for (std::thread &taker : takers)
        taker.join();
    for (int i = 0; i + 1 < kKeys; ++i)
        ASSERT_LT(copies[size_t(i)].compare(copies[size_t(i) + 1]), 0) << i;
    EXPECT_GT(copies.back().compare(last), 0);
    EXPECT_GT(std::strlen(copies.back().bytes()) + 1, OptionalSortKey::kPageSize);

    std::vector<OptionalSortKey>().swap(copies);
    keys.clear();
    // Every page went with its last key.
    EXPECT_LT(heapInUse() - before, qint64(2 * OptionalSortKey::kPageSize));
}

TEST(SortKeys, PositionsSortByTheWholeKeyAndTiesKeepTheirOrder)
{
    // Enough names for the parallel sort; most keys share far more than their first eight
    // bytes, a few end inside them, and each name is listed in two folders (a tie only the
    // position settles).
    // Once with short names among them, once with only names that share a long beginning.
    for (const bool withShortNames : {true, false}) {
        QList<FileItem> items;
        const QStringList shortNames = withShortNames
            ? QStringList{QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("B"), QString(), QStringLiteral("Quarterly"),
                          QStringLiteral("quarterly")}
            : QStringList{QStringLiteral("Quarterly report draft"), QStringLiteral("Quarterly report draft 1")};
        for (const QString &folder : {QStringLiteral("/d1"), QStringLiteral("/d2")}) {
            for (int i = 0; i < 3000; ++i)
                items.append(FileItem::make(folder, QStringLiteral("Quarterly report draft %1.%2").arg((i * 7919) % 3000).arg(i % 2 ? "pdf" : "PDF"),
                                            FileResourceValues()));
            for (const QString &name : shortNames)
                items.append(FileItem::make(folder, name, FileResourceValues()));
        }
        SortKeys::ensureNameKeys(items);
        for (const bool ascending : {true, false}) {
            std::vector<int> expected(size_t(items.size()));
            std::iota(expected.begin(), expected.end(), 0);
            std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
                const int order = SortKeys::compareNames(items[a], items[b]);
                return ascending ? order < 0 : order > 0;
            });
            std::vector<int> got(size_t(items.size()));
            std::iota(got.begin(), got.end(), 0);
            SortKeys::sortPositionsByName(items.constData(), got, ascending);
            EXPECT_EQ(got, expected) << (ascending ? "ascending" : "descending") << withShortNames;
        }
    }
}

TEST(SortKeys, SortFieldRawValues)
{
    for (SortField field : {SortField::name, SortField::dateModified, SortField::dateAdded, SortField::size, SortField::kind,
                            SortField::trashedFrom})
        EXPECT_EQ(SortFields::fromRawValue(SortFields::rawValue(field)), field);
    EXPECT_FALSE(SortFields::fromRawValue(QStringLiteral("Name")));
}

}

// Birth time and date added are one date in the record where they are the same (on a disk
// that keeps birth times) or where there is no birth time; any other pair keeps both, set in
// either order, through copies and changes of either date, and compares and hashes by both.
TEST(FileItem, BirthTimeAndDateAddedKeepTheirOwnValues)
{
    EXPECT_LE(sizeof(FileItem), 88u);
    const QDateTime early(QDate(2024, 1, 2), QTime(3, 4), Qt::UTC);
    const QDateTime late(QDate(2024, 5, 6), QTime(7, 8), Qt::UTC);
    using Date = std::optional<QDateTime>;
    struct Case {
        Date created;
        Date added;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt}, {early, early}, {std::nullopt, early}, {early, std::nullopt}, {early, late}, {late, early},
    };
    for (const Case &one : cases) {
        for (const bool createdFirst : {true, false}) {
            const QString label = QStringLiteral("%1 / %2%3")
                                      .arg(one.created ? one.created->toString(Qt::ISODate) : QStringLiteral("none"),
                                           one.added ? one.added->toString(Qt::ISODate) : QStringLiteral("none"),
                                           createdFirst ? QStringLiteral(", birth first") : QString());
            FileItem item;
            if (createdFirst) {
                item.setCreated(one.created);
                item.setAdded(one.added);
            } else {
                item.setAdded(one.added);
                item.setCreated(one.created);
            }
            EXPECT_EQ(Date(item.created()), one.created) << label.toStdString();
            EXPECT_EQ(Date(item.added()), one.added) << label.toStdString();
            EXPECT_EQ(item.dateAdded(), one.added ? *one.added : one.created.value_or(FileItem::distantPast()))
                << label.toStdString();

            const FileItem copy = item;
            FileItem changed = item;
            changed.setAdded(late.addDays(1));
            EXPECT_EQ(Date(changed.created()), one.created) << label.toStdString(); // the birth time stays
            EXPECT_EQ(Date(copy.added()), one.added) << label.toStdString();       // the copy keeps its date
            EXPECT_NE(changed, copy) << label.toStdString();
            changed.setAdded(one.added);
            EXPECT_EQ(changed, copy) << label.toStdString();
            EXPECT_EQ(qHash(changed), qHash(copy)) << label.toStdString();
            changed.setCreated(early.addDays(-1));
            EXPECT_EQ(Date(changed.added()), one.added) << label.toStdString();
            EXPECT_EQ(Date(copy.created()), one.created) << label.toStdString();
            EXPECT_NE(changed, copy) << label.toStdString();
            EXPECT_NE(qHash(changed), qHash(copy)) << label.toStdString();
            changed.setCreated(one.created);
            EXPECT_EQ(changed, copy) << label.toStdString();
        }
    }

    // What a listing reads: birth time and date added are the same date, kept once.
    FileResourceValues values;
    values.created = early;
    values.added = early;
    const FileItem listed = FileItem::make(QStringLiteral("/data"), QStringLiteral("plain"), values);
    EXPECT_EQ(Date(listed.created()), early);
    EXPECT_EQ(Date(listed.added()), early);
}

TEST(FileItem, CompactFieldsKeepTheirValuesThroughCopiesMovesAndResets)
{
    FileItem item;
    EXPECT_FALSE(item.nameKey.has_value());
    EXPECT_TRUE(item.linkedFolder().isEmpty());
    item.name = QStringLiteral("file 10");
    item.nameKey = SortKeys::nameKey(item.name);
    item.setLinkedFolder(QStringLiteral("/data/Photos"));
    item.setPickedSymbol(QString()); // no symbol makes no folder figures
    EXPECT_TRUE(item.pickedSymbol().isEmpty());
    EXPECT_EQ(item, [&] {
        FileItem same = item;
        same.setPickedSymbol(QStringLiteral("star"));
        same.setPickedSymbol(QString());
        return same;
    }());

    FileItem other;
    other.name = QStringLiteral("file 2");
    other.nameKey = SortKeys::nameKey(other.name);
    const FileItem copy = item;
    FileItem moved = std::move(other);
    EXPECT_TRUE(copy.nameKey.has_value());
    EXPECT_EQ(copy.linkedFolder(), QStringLiteral("/data/Photos"));
    EXPECT_GT(SortKeys::compareNames(copy, moved), 0); // "file 2" before "file 10"

    moved = copy; // the key it had is released, the copy's taken
    EXPECT_EQ(SortKeys::compareNames(copy, moved), 0);
    item.nameKey.reset();
    item.setLinkedFolder(QString());
    EXPECT_FALSE(item.nameKey.has_value());
    EXPECT_TRUE(item.linkedFolder().isEmpty());
    EXPECT_TRUE(copy.nameKey.has_value()); // copies do not share a reset
    EXPECT_EQ(copy.linkedFolder(), QStringLiteral("/data/Photos"));

    QList<FileItem> list{copy, moved, item};
    list.removeFirst(); // moves the records down
    EXPECT_TRUE(list.first().nameKey.has_value());
    EXPECT_FALSE(list.last().nameKey.has_value());
}

// A listing's kinds and type names repeat in every record: each distinct text is kept once,
// whatever thread made the record, so 100,000 records cost no text of their own.
TEST(FileItem, RepeatedKindsAndTypesAreKeptOnce)
{
    TempHome home;
    for (const char *name : {"a.txt", "b.txt", "c.txt", "d.pdf"})
        home.file(QStringLiteral("Many/") + QLatin1String(name), "text");
    home.folder(QStringLiteral("Many/Inner"));
    const Listing::Result listed = Listing::list(home.path(QStringLiteral("Many")));
    ASSERT_EQ(listed.items.size(), 5);
    auto named = [&](const QString &name) {
        return *std::find_if(listed.items.cbegin(), listed.items.cend(), [&](const FileItem &i) { return i.name == name; });
    };
    const FileItem a = named(QStringLiteral("a.txt"));
    const FileItem b = named(QStringLiteral("b.txt"));
    const FileItem pdf = named(QStringLiteral("d.pdf"));
    const QString &aKind = a.kind;
    const QString &bKind = b.kind;
    const QString &aType = a.contentType;
    const QString &bType = b.contentType;
    EXPECT_EQ(&aKind, &bKind);
    EXPECT_EQ(&aType, &bType);
    EXPECT_EQ(a.contentType, QStringLiteral("text/plain"));
    EXPECT_NE(a.kind, pdf.kind);
    EXPECT_NE(a.contentType, pdf.contentType);

    // The same texts given by another thread, and copies of them, are the same text.
    FileResourceValues values;
    values.typeDescription = QString(a.kind.text().data(), a.kind.size()); // letters, not its data
    values.contentType = QStringLiteral("text/plain");
    FileItem made;
    std::thread([&] { made = FileItem::make(QStringLiteral("/d"), QStringLiteral("x.txt"), values); }).join();
    const QString &madeKind = made.kind;
    EXPECT_EQ(&madeKind, &aKind);
    EXPECT_EQ(made.kind, a.kind);
    EXPECT_EQ(made.contentType, a.contentType);
    EXPECT_EQ(qHash(made.kind), qHash(aKind));

    // An empty text holds nothing and reads as one.
    FileItem blank;
    EXPECT_TRUE(blank.contentType.isEmpty());
    blank.contentType = QString();
    EXPECT_EQ(blank.contentType, QString());
    blank.kind = QStringLiteral("Document");
    EXPECT_EQ(blank.kind, QStringLiteral("Document"));
    EXPECT_EQ(QStringLiteral("Document"), blank.kind);
}

// A listing holds 100,000 records: each is kept within its budget.
TEST(FileItem, TheRecordStaysCompact)
{
    EXPECT_LE(sizeof(FileItem), 152u);
}

// The items of one listing hold one copy of their folder's path between them, and read,
// compare and join it as the text it is.
TEST(FileItem, ItemsOfAListingShareTheirFolderText)
{
    TempHome home;
    for (const char *name : {"a.txt", "b.txt", "c.txt"})
        home.file(QStringLiteral("Shared/") + QLatin1String(name), "text");
    const QString folder = home.path(QStringLiteral("Shared"));
    const Listing::Result listed = Listing::list(folder);
    ASSERT_EQ(listed.items.size(), 3);
    const QString &first = listed.items.at(0).folder;
    for (const FileItem &item : listed.items) {
        const QString &text = item.folder;
        EXPECT_EQ(&text, &first) << item.name.toStdString();
        EXPECT_EQ(item.folder, folder);
        EXPECT_EQ(item.path(), folder + QLatin1Char('/') + item.name);
    }

    FileItem item = listed.items.at(0);
    item.folder = QStringLiteral("/e");
    EXPECT_EQ(item.folder, QStringLiteral("/e"));
    EXPECT_EQ(QStringView(u"/e"), item.folder);
    EXPECT_NE(item, listed.items.at(0));
    EXPECT_EQ(QString(item.folder + QStringLiteral("/x")), QStringLiteral("/e/x"));
    item.folder = QString();
    EXPECT_TRUE(item.folder.isEmpty());
    EXPECT_EQ(item.path(), item.name);
}

// A listing holds 100,000 of these, most of them files: the figures only folders have and
// the texts only links and trashed items have take one pointer in a file's record, and
// copies share them until one is changed.
TEST(FileItem, RareValuesAreSharedByCopiesAndKeptApartOnChange)
{
    EXPECT_LE(sizeof(FileItem), 96u);
    FileItem folder;
    folder.isFolder = true;
    folder.setItemCount(3);
    folder.setPickedColour(0x112233u);
    folder.setLastAdded(QDateTime::fromSecsSinceEpoch(1000, Qt::UTC));
    folder.setContents(FolderContents::unreadableFolder());
    folder.setPickedSymbol(QStringLiteral("star"));
    folder.setOnThisComputer(4096);
    folder.setLinkedFolder(QStringLiteral("/data/Target"));
    folder.setTrashOrigin(QStringLiteral("/data/Was here"));

    FileItem copy = folder;
    EXPECT_EQ(copy, folder);
    EXPECT_EQ(qHash(copy), qHash(folder));
    copy.setItemCount(4);
    EXPECT_EQ(folder.itemCount(), 3);
    EXPECT_EQ(copy.itemCount(), 4);
    EXPECT_NE(copy, folder);
    copy.setItemCount(3);
    EXPECT_EQ(copy, folder); // equal figures are equal, shared or not

    struct Case {
        const char *figure;
        std::function<void(FileItem &)> clear;
    };
    const Case cases[] = {
        {"itemCount", [](FileItem &item) { item.setItemCount(std::nullopt); }},
        {"pickedColour", [](FileItem &item) { item.setPickedColour(std::nullopt); }},
        {"lastAdded", [](FileItem &item) { item.setLastAdded(std::nullopt); }},
        {"contents", [](FileItem &item) { item.setContents(std::nullopt); }},
        {"pickedSymbol", [](FileItem &item) { item.setPickedSymbol(QString()); }},
        {"onThisComputer", [](FileItem &item) { item.setOnThisComputer(std::nullopt); }},
        {"linkedFolder", [](FileItem &item) { item.setLinkedFolder(QString()); }},
        {"trashOrigin", [](FileItem &item) { item.setTrashOrigin(QString()); }},
    };
    FileItem cleared = folder;
    for (const Case &one : cases) {
        FileItem changed = folder;
        one.clear(changed);
        EXPECT_NE(changed, folder) << one.figure;
        EXPECT_NE(qHash(changed), qHash(folder)) << one.figure;
        one.clear(cleared);
    }
    FileItem plain;
    plain.isFolder = true;

    // Bytes on disk from none to past 4 GiB, where they move into the rare values.
    for (const std::optional<qint64> bytes : {std::optional<qint64>(), std::optional<qint64>(0), std::optional<qint64>(4096),
                                              std::optional<qint64>(0xfffffffdLL), std::optional<qint64>(0xfffffffeLL),
                                              std::optional<qint64>(0xffffffffLL), std::optional<qint64>(5LL << 40)}) {
        FileItem file;
        file.setAllocated(bytes);
        EXPECT_EQ(file.allocated(), bytes) << bytes.value_or(-1);
        FileItem same;
        same.setAllocated(bytes);
        EXPECT_EQ(file, same);
        EXPECT_EQ(qHash(file), qHash(same));
        same.setAllocated(bytes.value_or(0) + 512);
        EXPECT_NE(file, same);
    }
    EXPECT_EQ(cleared, plain);
    EXPECT_EQ(qHash(cleared), qHash(plain));
    EXPECT_EQ(folder.itemCount(), 3);
    EXPECT_EQ(folder.pickedSymbol(), QStringLiteral("star"));
    EXPECT_EQ(folder.onThisComputer(), 4096);
    EXPECT_EQ(folder.trashOrigin(), QStringLiteral("/data/Was here"));
}
