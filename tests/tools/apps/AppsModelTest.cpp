/*
 * Runs the apps model against the desktop made by AppsDesktop and checks what it shows, keeps and
 * notices. A reading is asynchronous: the model first publishes cards without waiting for sizes,
 * then measures the apps and saves the figures for the next start. Tests therefore look at two
 * moments, the first cards and the finished list, and wait on the event loop between them. Running
 * apps and last uses are supplied by fixed functions, so nothing depends on the machine's
 * processes or history. The cache format and the merging of old and new figures are also tested
 * alone, without a reading.
 */
#include "AppsDesktop.h"
#include "support/Eventually.h"

#include "platform/Defaults.h"
#include "tools/apps/AppsModel.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

const QDateTime kUsed = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);

// Gives the model fixed answers: one app is running and one other has a last use. The store is
// only pointed to, so it has to outlive the model; passing null means that nothing is kept.
AppsModel::Places placesOf(const AppsDesktop &desktop, Defaults *store)
{
    AppsModel::Places places;
    places.sources = desktop.sources;
    places.running = [](const QList<InstalledApplication> &) { return QSet<QString>{QStringLiteral("org.gimp.GIMP")}; };
    places.lastUses = [] { return QHash<QString, QDateTime>{{QStringLiteral("vlc_vlc"), kUsed}}; };
    places.ownID = QStringLiteral("quendo");
    places.store = store;
    return places;
}

// Returns a copy, or nothing when the app is not listed, so tests can ask both whether an app is
// there and what it holds.
std::optional<AppEntry> entryOf(const QList<AppEntry> &apps, const QString &id)
{
    for (const AppEntry &entry : apps)
        if (entry.facts.id == id)
            return entry;
    return std::nullopt;
}

// The list as the cards first showed it, before any measurement.
QList<AppEntry> readCards(AppsModel &model)
{
    QList<AppEntry> cards;
    // Takes a copy when the first cards are announced, because by the end of the reading the
    // model's own list already has its sizes.
    QObject::connect(&model, &AppsModel::hasReadChanged, &model, [&] { cards = model.apps(); });
    model.read();
    EXPECT_TRUE(model.isReading());
    // The assertion returns from its function without a value, which a function returning a list
    // does not allow, so it sits in a lambda of its own. A timeout still marks the test as failed,
    // but the cards gathered so far are returned.
    [&] { ASSERT_EVENTUALLY(!model.isReading()); }();
    return cards;
}

}

TEST(AppsModel, AReadingShowsTheMenusAppsAtOnceThenTheirSizesAndKeepsThemForTheNextLaunch)
{
    // The order matters: the files must exist before the model reads them, and the home and the
    // store, declared first, are destroyed after the model that uses them.
    TempHome home;
    AppsDesktop desktop(home);
    Defaults store(home.path(QStringLiteral("defaults.json")));
    AppsModel model(placesOf(desktop, &store));
    const QList<AppEntry> cards = readCards(model);
    ASSERT_TRUE(model.hasRead());
    // Entries the menu leaves out are no cards.
    QStringList ids;
    for (const AppEntry &entry : cards)
        ids << entry.facts.id;
    ids.sort();
    EXPECT_EQ(ids, QStringList({"Tool-2", "bash-menu", "com.spotify.Client", "editor", "mytool", "org.gimp.GIMP",
                                "settings", "vlc_vlc"}));
    // The store is still empty on this first start, so no card can have a size before it is
    // measured.
    for (const AppEntry &entry : cards)
        EXPECT_FALSE(entry.appBytes) << entry.facts.id.toStdString();

    const QList<AppEntry> apps = model.apps();
    struct Row {
        const char *id;
        AppEntry::Source source;
        bool measured;
        // A lower bound only, because what is measured may hold more than the fixture's one large
        // file. Empty where no size is expected.
        std::optional<qint64> atLeast;
        bool running;
        bool refused;
    };
    // The packaged bash has no size in its dpkg record and stays unmeasured, yet still gets its
    // source and its refusal. Both system packages are refused; the rest may be removed.
    const QList<Row> rows{
        {"editor", AppEntry::Source::other, true, 2048 * 1024, false, false},
        {"bash-menu", AppEntry::Source::apple, false, std::nullopt, false, true},
        {"settings", AppEntry::Source::apple, true, 100 * 1024, false, true},
        {"org.gimp.GIMP", AppEntry::Source::appStore, true, 50000, true, false},
        {"com.spotify.Client", AppEntry::Source::appStore, true, 9000, false, false},
        {"vlc_vlc", AppEntry::Source::setapp, true, 30000, false, false},
        {"mytool", AppEntry::Source::other, true, 1, false, false},
        {"Tool-2", AppEntry::Source::other, true, 20000, false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.id);
        const std::optional<AppEntry> entry = entryOf(apps, QString::fromUtf8(row.id));
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->source, row.source);
        EXPECT_EQ(entry->appBytes.has_value(), row.measured);
        if (row.atLeast) {
            EXPECT_GE(entry->appBytes.value_or(0), *row.atLeast);
        }
        EXPECT_EQ(entry->isRunning, row.running);
        EXPECT_EQ(entry->whyNot.has_value(), row.refused);
        // Every app needs a stamp, even an unmeasured one, since a later start compares it to
        // decide whether kept figures still hold.
        EXPECT_GT(entry->stamp, 0);
    }
    // A package's size comes straight from its dpkg record, so it can be checked exactly.
    EXPECT_EQ(entryOf(apps, QStringLiteral("editor"))->appBytes, 2048 * 1024);
    EXPECT_EQ(entryOf(apps, QStringLiteral("vlc_vlc"))->lastOpened, kUsed);
    EXPECT_FALSE(entryOf(apps, QStringLiteral("editor"))->lastOpened);

    // Kept: one member per measured app, none written as null.
    const QJsonObject kept = QJsonDocument::fromJson(store.data(QStringLiteral("appsMeasured")).value_or(QByteArray())).object();
    // Eight apps are listed and the one without a size is not kept. Members are keyed by the
    // entry's path, and dates are stored as seconds since the epoch.
    EXPECT_EQ(kept.size(), 7);
    const QJsonObject vlc = kept.value(entryOf(apps, QStringLiteral("vlc_vlc"))->facts.path).toObject();
    EXPECT_EQ(vlc.value(QStringLiteral("lastOpened")).toDouble(), 1'700'000'000.0);
    // A missing date is left out of the object altogether, because a null would make the member
    // unreadable on the next load.
    EXPECT_FALSE(kept.value(entryOf(apps, QStringLiteral("editor"))->facts.path).toObject().contains(QStringLiteral("lastOpened")));

    // The next launch shows the kept figures with the cards, except for an app that changed.
    TempHome::setModified(desktop.appImage, QDateTime::currentDateTimeUtc().addDays(-3));
    AppsModel next(placesOf(desktop, &store));
    const QList<AppEntry> keptCards = readCards(next);
    EXPECT_EQ(entryOf(keptCards, QStringLiteral("editor"))->appBytes, 2048 * 1024);
    EXPECT_EQ(entryOf(keptCards, QStringLiteral("vlc_vlc"))->lastOpened, kUsed);
    EXPECT_FALSE(entryOf(keptCards, QStringLiteral("Tool-2"))->appBytes);
    EXPECT_TRUE(entryOf(next.apps(), QStringLiteral("Tool-2"))->appBytes);
}

TEST(AppsModel, KeptFiguresCountOnlyWhenWhole)
{
    struct Row {
        const char *json;
        int apps;
    };
    // The second row shows what is tolerated: an escaped slash in the path, a member nobody knows,
    // and an entry with just a stamp of 0. The later rows each break one rule: no stamp, a stamp
    // given as text, a fraction of a byte, a null date, a value that is no object, and a document
    // that is no object or no JSON.
    const QList<Row> rows{
        {R"({"/a.desktop":{"stamp":5,"appBytes":10,"leftBytes":2,"lastOpened":7.5}})", 1},
        {R"({"\/a.desktop":{"stamp":5,"appBytes":10,"other":"x"},"/b":{"stamp":0}})", 2},
        {R"({"/a.desktop":{"appBytes":10}})", 0},
        {R"({"/a.desktop":{"stamp":"5","appBytes":10}})", 0},
        {R"({"/a.desktop":{"stamp":5,"appBytes":1.5}})", 0},
        {R"({"/a.desktop":{"stamp":5,"lastOpened":null}})", 0},
        {R"({"/a.desktop":5})", 0},
        {R"([1,2])", 0},
        {"not json", 0},
        {"", 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.json);
        EXPECT_EQ(AppsCache::decode(row.json).size(), row.apps);
    }
    // The values are stamp, app bytes, left bytes and last use, in that order; the date may have a
    // fraction, unlike the byte counts.
    EXPECT_EQ(AppsCache::decode(rows.at(0).json).value(QStringLiteral("/a.desktop")),
              (AppsCache::Kept{5, 10, 2, 7.5}));
    EXPECT_EQ(AppsCache::decode(rows.at(1).json).value(QStringLiteral("/a.desktop")),
              (AppsCache::Kept{5, 10, std::nullopt, std::nullopt}));

    AppEntry measured;
    measured.facts.path = QStringLiteral("/m.desktop");
    measured.stamp = 3;
    measured.appBytes = 4;
    // Has left bytes but no app size, so it does not count as measured and is left out of the
    // encoded text.
    AppEntry unmeasured;
    unmeasured.facts.path = QStringLiteral("/u.desktop");
    unmeasured.leftBytes = 9;
    EXPECT_EQ(AppsCache::encode({measured, unmeasured}), QByteArray(R"({"/m.desktop":{"appBytes":4,"stamp":3}})"));

    // Under a test host with no store nothing is read or written.
    AppsCache none;
    none.save({measured});
    EXPECT_TRUE(none.load().isEmpty());
}

TEST(AppsModel, FiguresComeFromTheListBeforeTheKeptOnesAndMeasurementsReplaceBoth)
{
    AppFacts facts;
    facts.id = QStringLiteral("a");
    facts.path = QStringLiteral("/a.desktop");
    AppEntry previous;
    previous.facts = facts;
    previous.appBytes = 100;
    // Stands for figures saved under stamp 7: 50 bytes, 5 left bytes, and a last use 1000 seconds
    // after the epoch.
    const AppsCache::Kept kept{7, 50, 5, 1000};
    struct Row {
        const char *name;
        const AppEntry *previous;
        double stamp;
        std::optional<qint64> appBytes;
        std::optional<qint64> leftBytes;
        bool lastOpened;
    };
    // Each figure is chosen by itself. With the same stamp and an entry listed before, the size is
    // the list's 100, while the left bytes, which that entry lacks, come from the kept 5. With a
    // new stamp the kept figures drop out entirely, but the list's 100 stays until a measurement
    // replaces it.
    const QList<Row> rows{
        {"kept, same stamp", nullptr, 7, 50, 5, true},
        {"kept, new stamp", nullptr, 8, std::nullopt, std::nullopt, false},
        {"listed before, new stamp", &previous, 8, 100, std::nullopt, false},
        {"listed before, same stamp", &previous, 7, 100, 5, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const AppEntry card = AppsModel::card(facts, row.stamp, row.previous, &kept);
        EXPECT_EQ(card.appBytes, row.appBytes);
        EXPECT_EQ(card.leftBytes, row.leftBytes);
        EXPECT_EQ(card.lastOpened.has_value(), row.lastOpened);
    }
    AppEntry known = AppsModel::card(facts, 7, nullptr, &kept);
    // The first measurement belongs to a path that is no longer listed, so it must be dropped and
    // not add an entry. The second replaces all figures of its app: the size goes from 50 to 60,
    // and the empty values clear the kept ones.
    const QList<AppEntry> applied = AppsModel::applied(
        {known}, {{QStringLiteral("/gone.desktop"), 1, {}, 1, {}}, {QStringLiteral("/a.desktop"), 60, {}, std::nullopt, {}}});
    ASSERT_EQ(applied.size(), 1);
    EXPECT_EQ(applied.at(0).appBytes, 60);
    EXPECT_FALSE(applied.at(0).lastOpened); // a measured none clears a known date
    EXPECT_FALSE(applied.at(0).leftBytes);
}

TEST(AppsModel, AskingAgainWhileReadingReadsOnceMoreAndAnAppRemovedFromItsFolderLeavesTheList)
{
    TempHome home;
    AppsDesktop desktop(home);
    AppsModel model(placesOf(desktop, nullptr));
    int readings = 0;
    // The signal fires for both the start and the end of a reading, so only changes to true are
    // counted.
    QObject::connect(&model, &AppsModel::isReadingChanged, &model, [&] { readings += model.isReading() ? 1 : 0; });
    // The first call starts a reading; the two made while it runs are joined into a single further
    // one, which gives two readings and not three.
    model.read();
    model.read();
    model.read();
    ASSERT_EVENTUALLY(!model.isReading());
    EXPECT_EQ(readings, 2);
    EXPECT_TRUE(model.watchedFolders().contains(home.path(QStringLiteral("Applications"))));

    ASSERT_TRUE(entryOf(model.apps(), QStringLiteral("mytool")));
    // Nothing calls read after the file is gone: the model has to notice the change through the
    // folders it watches.
    ASSERT_TRUE(QFile::remove(desktop.myToolEntry));
    ASSERT_EVENTUALLY(!entryOf(model.apps(), QStringLiteral("mytool")));
    ASSERT_TRUE(QFile::remove(desktop.appImage));
    ASSERT_EVENTUALLY(!entryOf(model.apps(), QStringLiteral("Tool-2")));
    // The eight apps of the fixture less the two just removed.
    EXPECT_EQ(model.apps().size(), 6);
}
