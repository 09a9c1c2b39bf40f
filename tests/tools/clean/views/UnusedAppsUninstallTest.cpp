#include "support/Eventually.h"
#include "support/FixtureSystem.h"
#include "support/TempHome.h"
#include "tools/clean/CleanFixtures.h"

#include "platform/Defaults.h"
#include "platform/InstalledApplications.h"
#include "platform/Trash.h"
#include "tools/apps/AppsModel.h"
#include "tools/clean/BrushUpModel.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUndoStack>

#include <memory>

#include <gtest/gtest.h>

using namespace BrushUp;


namespace {

bool listsApp(const AppsModel &apps, const QString &id)
{
    for (const AppEntry &entry : apps.apps())
        if (entry.facts.id == id)
            return true;
    return false;
}

// A Smart Clean model over `home` whose apps were last used 270 days ago; searched by the
// test.
struct UnusedAppSearch {
    explicit UnusedAppSearch(TempHome &home)
        : defaults(home.path(QStringLiteral("store.json")))
    {
        InstalledApplications::Sources sources;
        sources.home = home.path();
        sources.dataHome = home.path(QStringLiteral(".local/share"));
        sources.dataDirs = {home.systemData()};
        const QDateTime now = CleanFixtures::nowAhead(0);
        Places places = Places::empty(home.path(), now);
        places.apps = [sources] { return InstalledApplications::read(sources); };
        places.appLastUsed = [now](const QString &) -> std::optional<QDateTime> { return now.addDays(-270); };
        BrushUpModel::Setup setup;
        setup.root = home.folder(QStringLiteral("root"));
        setup.trashURL = Trash::homeTrash();
        setup.defaults = &defaults;
        setup.places = [places] { return places; };
        setup.sound = [](SoundEffects::Effect) {};
        setup.isPreview = true;
        model = std::make_unique<BrushUpModel>(setup);
        model->setUndoStack(&stack);
    }

    Defaults defaults;
    QUndoStack stack;
    std::unique_ptr<BrushUpModel> model;
};

}

// An unused AppImage goes as the Applications page's uninstall takes it: the AppImage, the
// menu entry that starts it and the data it left (settings, caches, its data folder); what
// may hold the user's work stays. The Applications page then lists it no more, and Undo
// puts every piece back where it was.
TEST(UnusedAppsUninstall, MovingAnUnusedAppTakesItsEntryAndDataAndApplicationsStopsListingIt)
{
    TempHome home;
    FixtureSystem system{home};
    const QString image = CleanFixtures::sized(home, QStringLiteral("Applications/Tool-2.AppImage"), 100'000, 'e');
    ::chmod(QFile::encodeName(image).constData(), 0755);
    const QString entry = home.file(QStringLiteral(".local/share/applications/tool2.desktop"),
                                    "[Desktop Entry]\nType=Application\nName=Tool2\nExec=" + QFile::encodeName(image) + " %U\n");
    const QString settings = home.file(QStringLiteral(".config/Tool2/settings.json"), "{}");
    const QString cache = CleanFixtures::sized(home, QStringLiteral(".cache/Tool2/blob"), 40'960);
    const QString data = home.file(QStringLiteral(".local/share/Tool2/state"), "s");
    const QStringList pieces{image, entry, QFileInfo(settings).path(), QFileInfo(cache).path(), QFileInfo(data).path()};

    InstalledApplications::Sources sources;
    sources.home = home.path();
    sources.dataHome = home.path(QStringLiteral(".local/share"));
    sources.dataDirs = {home.systemData()};
    const QList<InstalledApplication> installed = InstalledApplications::read(sources);
    QString id;
    for (const InstalledApplication &app : installed)
        if (app.location == image)
            id = app.id;
    ASSERT_FALSE(id.isEmpty()) << "the fixture's AppImage is not read as an app";

    AppsModel &apps = AppsModel::shared();
    apps.read();
    ASSERT_EVENTUALLY(apps.hasRead() && !apps.isReading());
    ASSERT_TRUE(listsApp(apps, id));

    UnusedAppSearch search(home);
    BrushUpModel &model = *search.model;
    model.search();
    ASSERT_EVENTUALLY_WITH_TIMEOUT(model.hasSearched() && !model.isSearching() && !model.isMeasuring(), 10000);
    const std::optional<Suggestion> unused = model.suggestion(Kind::unusedApps);
    ASSERT_TRUE(unused);
    ASSERT_EQ(unused->items.size(), 1);
    const Item app = unused->items.first();
    EXPECT_EQ(app.url, image);
    QStringList expectedWith = pieces.mid(1);
    QStringList with = app.with;
    std::sort(expectedWith.begin(), expectedWith.end());
    std::sort(with.begin(), with.end());
    EXPECT_EQ(with, expectedWith);
    EXPECT_EQ(app.note, QStringLiteral("With 4 more items"));
    EXPECT_GE(app.bytes, 100'000 + 40'960);

    model.setTicked({app}, true, Kind::unusedApps);
    model.moveTickedToTrash(Kind::unusedApps);
    ASSERT_EVENTUALLY(!model.isMoving());
    EXPECT_FALSE(model.alertMessage()) << model.alertMessage().value_or(QString()).toStdString();
    for (const QString &piece : pieces)
        EXPECT_FALSE(QFileInfo::exists(piece)) << piece.toStdString();
    ASSERT_TRUE(model.toast());
    // The Applications page reads its folders again once the entry goes.
    ASSERT_EVENTUALLY(!apps.isReading() && !listsApp(apps, id));

    model.undoFromToast();
    ASSERT_EVENTUALLY(!model.isMoving());
    for (const QString &piece : pieces)
        EXPECT_TRUE(QFileInfo::exists(piece)) << piece.toStdString();
    ASSERT_EVENTUALLY(!apps.isReading() && listsApp(apps, id));
}

// The data an unused app left is trashed by the very paths the search found: a folder on the
// way swapped for a link (here the cache folder, after the search) sends nothing of another
// place to the Trash; the rest of the app still goes.
TEST(UnusedAppsUninstall, ALeftoverWhoseFolderBecameALinkAfterTheSearchTakesNothingElsewhere)
{
    TempHome home;
    FixtureSystem system{home};
    const QString image = CleanFixtures::sized(home, QStringLiteral("Applications/Tool-3.AppImage"), 100'000, 'e');
    ::chmod(QFile::encodeName(image).constData(), 0755);
    const QString entry = home.file(QStringLiteral(".local/share/applications/tool3.desktop"),
                                    "[Desktop Entry]\nType=Application\nName=Tool3\nExec=" + QFile::encodeName(image) + " %U\n");
    const QString settings = home.file(QStringLiteral(".config/Tool3/settings.json"), "{}");
    const QString cache = CleanFixtures::sized(home, QStringLiteral(".cache/Tool3/blob"), 40'960);

    UnusedAppSearch search(home);
    BrushUpModel &model = *search.model;
    model.search();
    ASSERT_EVENTUALLY_WITH_TIMEOUT(model.hasSearched() && !model.isSearching() && !model.isMeasuring(), 10000);
    const std::optional<Suggestion> unused = model.suggestion(Kind::unusedApps);
    ASSERT_TRUE(unused);
    ASSERT_EQ(unused->items.size(), 1);
    const Item app = unused->items.first();
    ASSERT_TRUE(app.with.contains(QFileInfo(cache).path()));

    // After the search the cache folder becomes a link to another place holding a folder of
    // the same name.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString precious = elsewhere.filePath(QStringLiteral("Tool3/precious"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(precious).path()));
    QFile file(precious);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("keep") == 4);
    file.close();
    const QString cacheFolder = home.path(QStringLiteral(".cache"));
    ASSERT_TRUE(QDir().rename(cacheFolder, home.path(QStringLiteral(".cache-aside"))));
    ASSERT_TRUE(QFile::link(elsewhere.path(), cacheFolder));

    model.setTicked({app}, true, Kind::unusedApps);
    model.moveTickedToTrash(Kind::unusedApps);
    ASSERT_EVENTUALLY(!model.isMoving());
    EXPECT_TRUE(QFileInfo::exists(precious)) << "a folder reached through the swapped link went to the Trash";
    EXPECT_TRUE(QFileInfo::exists(home.path(QStringLiteral(".cache-aside/Tool3/blob"))));
    for (const QString &piece : {image, entry, QFileInfo(settings).path()})
        EXPECT_FALSE(QFileInfo::exists(piece)) << piece.toStdString();
}
