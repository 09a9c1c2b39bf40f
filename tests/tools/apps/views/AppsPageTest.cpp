#include "../AppsDesktop.h"
#include "support/Eventually.h"

#include "app/ContentState.h"
#include "app/window/BrowserParts.h"
#include "app/window/ContentView.h"
#include "app/window/MainWindow.h"
#include "browser/sidebar/SidebarModel.h"
#include "browser/sidebar/views/SidebarView.h"
#include "settings/AppSettings.h"
#include "tools/apps/AppsModel.h"
#include "tools/apps/views/AppCard.h"
#include "tools/apps/views/AppsParts.h"
#include "tools/apps/views/AppsView.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class AppsPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        folder = home.folder(QStringLiteral("Work"));
        // What My Tool left: found by its program's name.
        home.file(QStringLiteral(".cache/mytool/blob"), QByteArray(40000, 'm'));
        const InstalledApplications::Sources sources = desktop.sources;
        const QString path = home.path();
        AppsModel::setSharedPlaces([sources, path] {
            AppsModel::Places places;
            places.sources = sources;
            places.running = [](const QList<InstalledApplication> &) { return QSet<QString>{QStringLiteral("org.gimp.GIMP")}; };
            places.lastUses = [] {
                return QHash<QString, QDateTime>{{QStringLiteral("vlc_vlc"), QDateTime::currentDateTimeUtc().addDays(-200)}};
            };
            places.leftovers.home = path;
            places.leftovers.cacheHome = path + QStringLiteral("/.cache");
            places.leftovers.configHome = path + QStringLiteral("/.config");
            places.leftovers.dataHome = path + QStringLiteral("/.local/share");
            return places;
        });
        registerBrowserParts();
        registerAppsParts();
        window = std::make_unique<MainWindow>(AppSettings::shared(), folder);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->resize(1300, 900);
        window->show();
    }
    void TearDown() override
    {
        window.reset();
        AppsModel::setSharedPlaces({});
        QLocale::setDefault(QLocale::system());
    }
    SidebarModel &sidebar() { return window->findChild<SidebarView *>()->model(); }
    std::optional<SidebarEntry> appsRow()
    {
        for (const SidebarEntry &entry : sidebar().entries())
            if (entry.selection && entry.selection->kind == SidebarSelection::Kind::apps)
                return entry;
        return std::nullopt;
    }
    AppsView *page() { return qobject_cast<AppsView *>(window->content()->detail()); }
    static QStringList cardNames(AppsView *view)
    {
        QStringList names;
        for (AppCard *card : view->shownCards())
            names << card->entry().displayName();
        return names;
    }
    static AppCard *card(AppsView *view, const QString &name)
    {
        for (AppCard *card : view->shownCards())
            if (card->entry().displayName() == name)
                return card;
        return nullptr;
    }

    TempHome home;
    AppsDesktop desktop{home};
    QString folder;
    std::unique_ptr<MainWindow> window;
};

}

TEST_F(AppsPage, TheSidebarOpensTheCardsWithSizesAndCountsOnceRead)
{
    ASSERT_TRUE(appsRow());
    EXPECT_TRUE(appsRow()->enabled);
    EXPECT_TRUE(appsRow()->count.isEmpty()); // nothing read yet
    sidebar().pick(SidebarSelection::of(SidebarSelection::Kind::apps));
    AppsView *view = page();
    ASSERT_TRUE(view);
    ASSERT_EVENTUALLY(AppsModel::shared().hasRead() && !AppsModel::shared().isReading());
    AppsModel &model = AppsModel::shared();
    ASSERT_EQ(model.apps().size(), 8);
    EXPECT_EQ(appsRow()->count, QStringLiteral("8"));
    EXPECT_TRUE(view->subtitle()->text().startsWith(QStringLiteral("8 apps · "))) << view->subtitle()->text().toStdString();
    EXPECT_FALSE(view->addingUpRow()->isVisibleTo(view));
    EXPECT_EQ(view->shownCards().size(), 8);

    // Each card: sizes once measured, what the app left, the badge of a running app.
    AppCard *tool = card(view, QStringLiteral("My Tool"));
    ASSERT_TRUE(tool);
    EXPECT_FALSE(tool->showsPlaceholders());
    EXPECT_TRUE(tool->legendText().startsWith(QStringLiteral("Documents & Data "))) << tool->legendText().toStdString();
    EXPECT_GT(tool->barShares().second, 0.0);
    AppCard *image = card(view, QStringLiteral("Tool-2"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->legendText(), QStringLiteral("No documents or data found"));
    EXPECT_DOUBLE_EQ(image->barShares().first, 1.0);
    EXPECT_TRUE(card(view, QStringLiteral("GIMP"))->showsBadge());
    EXPECT_FALSE(image->showsBadge());
    EXPECT_EQ(card(view, QStringLiteral("VLC"))->lastOpenedText(), QStringLiteral("Last opened 6 months ago"));
    EXPECT_EQ(card(view, QStringLiteral("Bash"))->button()->text(), QStringLiteral("Why not?"));
    // The uninstaller is not here yet: its button says so by being off.
    EXPECT_FALSE(image->button()->isEnabled());

    // Chips: All always, a chip only with apps; clicking the current one returns to All.
    QStringList chips;
    for (AppsChip *chip : view->shownChips())
        chips << QStringLiteral("%1 %2").arg(chip->text()).arg(chip->count());
    EXPECT_EQ(chips, QStringList({"All 8", "Not opened in 3 months 1", "Flatpak 2"}));
    QTest::mouseClick(view->chip(AppsList::Filter::appStore), Qt::LeftButton);
    EXPECT_EQ(model.filter(), AppsList::Filter::appStore);
    QStringList flatpaks = cardNames(view);
    flatpaks.sort();
    EXPECT_EQ(flatpaks, QStringList({"GIMP", "com.spotify.Client"}));
    QTest::mouseClick(view->chip(AppsList::Filter::appStore), Qt::LeftButton);
    EXPECT_EQ(model.filter(), AppsList::Filter::all);

    // Sort by name; the window's search field searches the apps and counts stay.
    view->sortButtons().at(1)->click();
    EXPECT_EQ(model.sort(), AppsList::Sort::name);
    QStringList sorted = cardNames(view);
    QStringList expected = sorted;
    std::sort(expected.begin(), expected.end(), [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(sorted, expected);
    window->state().setSearchFieldText(QStringLiteral("gim"));
    ASSERT_EVENTUALLY(view->shownCards().size() == 1);
    EXPECT_EQ(cardNames(view), QStringList{"GIMP"});
    window->state().setSearchFieldText(QStringLiteral("nothing like it"));
    ASSERT_EVENTUALLY(view->noMatch()->isVisibleTo(view));
    EXPECT_TRUE(view->shownCards().isEmpty());
    EXPECT_EQ(view->chip(AppsList::Filter::all)->count(), 8);

    // The link leaves for Free Up Space.
    QTest::mouseClick(view->freeUpSpaceLink(), Qt::LeftButton);
    EXPECT_TRUE(window->state().showsSmartClean());
    EXPECT_FALSE(window->state().panes().page());
}

TEST_F(AppsPage, ThePageReadsAgainOnlyAMinuteAfterTheLastReadingBegan)
{
    sidebar().pick(SidebarSelection::of(SidebarSelection::Kind::apps));
    ASSERT_TRUE(page());
    ASSERT_EVENTUALLY(AppsModel::shared().hasRead() && !AppsModel::shared().isReading());
    const std::optional<QDateTime> first = AppsModel::shared().lastRead();
    ASSERT_TRUE(first);
    window->state().panes().setPage(std::nullopt);
    sidebar().pick(SidebarSelection::of(SidebarSelection::Kind::apps));
    ASSERT_TRUE(page());
    EXPECT_FALSE(AppsModel::shared().isReading());
    EXPECT_EQ(AppsModel::shared().lastRead(), first);
}
