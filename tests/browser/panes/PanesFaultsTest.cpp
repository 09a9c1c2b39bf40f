/*
 * Checks two fallbacks: a missing or relative folder path resolves to a folder that exists, and
 * layout entries that cannot be listed still survive in the store. The layout test passes its data
 * through one Defaults object, which two SavedLayouts instances use in turn.
 */
#include "support/TempHome.h"

#include "browser/panes/Panes.h"
#include "browser/panes/SavedLayouts.h"
#include "platform/Defaults.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

TEST(NearestExistingFolderTest, StopsAtTheHomeForRelativeOrEmptyPaths)
{
    TempHome home;
    const QString deep = home.folder(QStringLiteral("a/b"));
    // A folder named like the relative path exists where the program runs: never used.
    const QString saved = QDir::currentPath();
    // With the home as working directory, "a/b" really exists as a relative path, so a lookup that
    // used it would return something other than the home and fail.
    QDir::setCurrent(home.path());
    for (const char *path : {"", "a/b", "a", ".", "a/b/gone"})
        EXPECT_EQ(Panes::nearestExistingFolder(QString::fromLatin1(path)), QDir::homePath()) << path;
    // The working directory belongs to the whole process, so it is put back for whatever runs
    // next.
    QDir::setCurrent(saved);
    // Two missing levels are dropped: a/b/gone/deeper gives a/b.
    EXPECT_EQ(Panes::nearestExistingFolder(deep + QStringLiteral("/gone/deeper")), deep);
    // Only the root exists above this path, yet the home is expected, not "/".
    EXPECT_EQ(Panes::nearestExistingFolder(QStringLiteral("/nonexistent-root-folder/x")), QDir::homePath());
}

TEST(SavedLayoutsKeepTest, AnEntryOfANewerVersionSurvivesEverySave)
{
    TempHome home;
    Defaults defaults(home.path(QStringLiteral("store.json")));
    // The arrangement "sixPanes" keeps this entry out of all(), and "colour" is an extra key that
    // must also survive.
    const QJsonObject newer{{QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                            {QStringLiteral("name"), QStringLiteral("Future")},
                            {QStringLiteral("arrangement"), QStringLiteral("sixPanes")},
                            {QStringLiteral("folders"), QJsonArray{QStringLiteral("/a")}},
                            {QStringLiteral("colour"), 3}};
    const QJsonObject good{{QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                           {QStringLiteral("name"), QStringLiteral("Now")},
                           {QStringLiteral("arrangement"), QStringLiteral("three")},
                           {QStringLiteral("folders"), QJsonArray{}}};
    defaults.setData(SavedLayouts::kKey, QJsonDocument(QJsonArray{newer, good}).toJson());
    {
        SavedLayouts layouts(defaults);
        // Only "Now" is listed; stopping here on a mismatch keeps first() and last() below off an
        // empty list.
        ASSERT_EQ(layouts.all().size(), 1);
        layouts.saveCurrent(QStringLiteral("Added"), PaneArrangement::one, {});
        layouts.rename(layouts.all().first().id, QStringLiteral("Renamed"));
        layouts.remove(layouts.all().last().id);
    }
    // A fresh instance starts from the stored data, so its save() tests a full load and write.
    SavedLayouts again(defaults);
    again.save();
    const QJsonArray stored = QJsonDocument::fromJson(*defaults.data(SavedLayouts::kKey)).array();
    ASSERT_EQ(stored.size(), 2);
    // contains() compares whole objects, so a lost "colour" would fail here.
    EXPECT_TRUE(stored.contains(newer)) << "the newer entry is written back as it was";
    EXPECT_EQ(again.all().size(), 1);
    EXPECT_EQ(again.all().first().name, QStringLiteral("Renamed"));
}

}
