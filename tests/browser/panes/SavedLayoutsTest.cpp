/*
 * Checks that pane layouts survive a trip through Defaults under SavedLayouts::kKey. The fixture
 * gives each test its own temporary home and a Defaults bound to defaults.json inside it. A second
 * SavedLayouts built over the same Defaults plays the part of a restart, and the test of non-text
 * names goes further by flushing and reading the file through a second Defaults. What is saved is
 * compared with exact values: trimmed names, the folder count of the arrangement, the lowest
 * split, and the bytes kept from a damaged list.
 */
#include "support/ByteNames.h"
#include "support/TempHome.h"

#include "browser/panes/SavedLayouts.h"
#include "platform/Defaults.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

class SavedLayoutsTest : public ::testing::Test {
protected:
    // Keeps the order of the given names, which matters because an arrangement takes its folders
    // from the front of the list.
    QList<QUrl> folders(std::initializer_list<const char *> paths)
    {
        QList<QUrl> list;
        for (const char *p : paths)
            list << QUrl::fromLocalFile(home.folder(QString::fromLatin1(p)));
        return list;
    }

    // home must stay declared before defaults: members are built in this order and defaults asks
    // home for its path. They go in reverse, so the folder outlives the Defaults that points into
    // it.
    TempHome home;
    Defaults defaults{home.path(QStringLiteral("defaults.json"))};
};

TEST_F(SavedLayoutsTest, SavesTrimmedNamesAndOnlyTheArrangementsFolders)
{
    SavedLayouts layouts(defaults);
    // Side by side has two panes, so of a, b, c and d only a and b are kept. The split of 0.02 is
    // raised to 0.1, and the blanks around the name go.
    const auto saved = layouts.saveCurrent(QStringLiteral("  Work  "), PaneArrangement::sideBySide,
                                           folders({"a", "b", "c", "d"}), QList<double>{0.02});
    EXPECT_EQ(saved.name, QStringLiteral("Work"));
    EXPECT_EQ(saved.folders, (QStringList{home.path(QStringLiteral("a")), home.path(QStringLiteral("b"))}));
    EXPECT_EQ(saved.splits, QList<double>{0.1});

    SavedLayouts reloaded(defaults);
    ASSERT_EQ(reloaded.all().size(), 1);
    EXPECT_EQ(reloaded.all().first(), saved);
    EXPECT_EQ(saved.folderSummary(), QStringLiteral("a · b"));
}

// A folder whose name is not UTF-8 comes back from the settings file by its bytes (never
// its look-alike whose name holds U+FFFD), and its name reads with a visible mark.
TEST_F(SavedLayoutsTest, AFolderNamedByBytesThatAreNotTextIsKeptByThem)
{
    const QString odd = ByteNames::folder(home.path(), ByteNames::oddName("odd", ""));
    // The look-alike really is on disk: these bytes are U+FFFD twice in UTF-8. A lossy round trip
    // would therefore still name a folder that exists, and only comparing bytes reveals it.
    ByteNames::folder(home.path(), "odd\xef\xbf\xbd\xef\xbf\xbd");
    SavedLayouts layouts(defaults);
    layouts.saveCurrent(QStringLiteral("Odd"), PaneArrangement::one, {QUrl::fromLocalFile(odd)});
    // The second Defaults reads the file, not this object's memory, so the value has to be written
    // out first.
    ASSERT_TRUE(defaults.flush());

    Defaults fromDisk{home.path(QStringLiteral("defaults.json"))};
    SavedLayouts reloaded(fromDisk);
    ASSERT_EQ(reloaded.all().size(), 1);
    EXPECT_EQ(PathText::encode(reloaded.all().first().folders.first()), PathText::encode(odd));
    EXPECT_EQ(reloaded.all().first().folderSummary(), QStringLiteral("odd\uFFFD\uFFFD"));
}

TEST_F(SavedLayoutsTest, UnnamedLayoutsTakeTheFirstFreeName)
{
    SavedLayouts layouts(defaults);
    EXPECT_EQ(layouts.saveCurrent({}, PaneArrangement::one, {}).name, QStringLiteral("Layout"));
    // Taking "Layout 2" by hand makes the next free name "Layout 3". Once the plain "Layout" is
    // removed, that one is offered again although "Layout 2" is still there: gaps are filled from
    // the front.
    layouts.saveCurrent(QStringLiteral("Layout 2"), PaneArrangement::one, {});
    EXPECT_EQ(layouts.nextName(), QStringLiteral("Layout 3"));
    layouts.remove(layouts.all().first().id);
    EXPECT_EQ(layouts.nextName(), QStringLiteral("Layout"));
}

TEST_F(SavedLayoutsTest, RenamingToBlankKeepsTheNameAndUnknownIdsChangeNothing)
{
    SavedLayouts layouts(defaults);
    const auto saved = layouts.saveCurrent(QStringLiteral("A"), PaneArrangement::one, {});
    layouts.rename(saved.id, QStringLiteral("   "));
    EXPECT_EQ(layouts.all().first().name, QStringLiteral("A"));
    layouts.rename(saved.id, QStringLiteral(" B "));
    EXPECT_EQ(layouts.all().first().name, QStringLiteral("B"));
    const auto before = layouts.all();
    layouts.remove(QUuid::createUuid());
    EXPECT_EQ(layouts.all(), before);
}

TEST_F(SavedLayoutsTest, ADamagedRecordIsSkippedAndTheStoredValueKeptAside)
{
    QJsonArray array;
    array.append(QJsonObject{{QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                             {QStringLiteral("name"), QStringLiteral("Good")},
                             {QStringLiteral("arrangement"), QStringLiteral("stacked")},
                             {QStringLiteral("folders"), QJsonArray{QStringLiteral("/tmp")}}});
    // The arrangement "nine" is what makes this record unreadable. Its empty folder list would
    // not, since layouts saved without folders load again further down.
    array.append(QJsonObject{{QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                             {QStringLiteral("name"), QStringLiteral("Odd")},
                             {QStringLiteral("arrangement"), QStringLiteral("nine")},
                             {QStringLiteral("folders"), QJsonArray{}}});
    const QByteArray stored = QJsonDocument(array).toJson();
    defaults.setData(SavedLayouts::kKey, stored);

    SavedLayouts layouts(defaults);
    ASSERT_EQ(layouts.all().size(), 1);
    EXPECT_EQ(layouts.all().first().name, QStringLiteral("Good"));
    EXPECT_EQ(layouts.all().first().splits, std::nullopt);
    // Reading alone puts nothing aside. The copy is made by the first save, which would otherwise
    // overwrite the only trace of the damaged record.
    EXPECT_TRUE(layouts.keptAsideKey().isEmpty());
    layouts.saveCurrent(QStringLiteral("New"), PaneArrangement::one, {});
    ASSERT_FALSE(layouts.keptAsideKey().isEmpty());
    EXPECT_EQ(defaults.data(layouts.keptAsideKey()), stored);
    // "Good" and "New": the damaged record lives on only in the bytes kept aside.
    EXPECT_EQ(SavedLayouts(defaults).all().size(), 2);
}

}
