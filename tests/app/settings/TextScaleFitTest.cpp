// The Settings window and the tour's feature grid at the desktop's text scale: the window
// grows with it within its screen, and the folder look cards and the grid's tiles hold their
// texts whole.
#include "support/Eventually.h"
#include "support/TempHome.h"
#include "support/TestScreens.h"

#include "app/settings/views/SettingsPageParts.h"
#include "app/window/AppLook.h"
#include "platform/SystemLook.h"
#include "settings/DesktopSettingsFollower.h"
#include "settings/FolderStyle.h"
#include "settings/ThemeTypeface.h"
#include "settings/window/LookSettingsPages.h"
#include "settings/window/SettingsKit.h"
#include "settings/window/SettingsWindow.h"
#include "tour/TourSamples.h"
#include "tour/views/OnboardingTour.h"
#include "tour/views/TourFrame.h"
#include "tour/views/TourPictures.h"
#include "welcome/views/WelcomeTurn.h"
#include "welcome/views/WelcomeWindow.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class TextScaleFit : public ::testing::TestWithParam<double> {
protected:
    void SetUp() override
    {
        look.setReduceMotion(true);
        SystemLook::setShared(&look);
        registerSettingsPages();
        DesktopSettingsFollower::shared().start(home.path(QStringLiteral(".config")), false, {}, false);
        look.setTextScale(GetParam());
    }
    void TearDown() override
    {
        delete SettingsWindow::existing();
        delete WelcomeWindow::current();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DesktopSettingsFollower::shared().restore();
        SystemLook::setShared(nullptr);
    }
    TempHome home;
    FixedSystemLook look;
    AppLook appLook;
};

// Whether `widget` lies whole inside `holder`'s rectangle.
bool liesIn(const QWidget *widget, const QWidget *holder)
{
    return holder->rect().contains(QRect(widget->mapTo(holder, QPoint(0, 0)), widget->size()));
}

// What of the Appearance page's folder look cards is cut: a title or caption beyond its room,
// a card beyond the page's view or the window.
QStringList cutCards(SettingsWindow &window)
{
    QStringList cut;
    auto *form = qobject_cast<SettingsForm *>(window.currentPage());
    if (!form)
        return {QStringLiteral("no Appearance page")};
    const QList<FolderStyleCard *> cards = form->findChildren<FolderStyleCard *>();
    if (cards.size() != 4)
        cut << QStringLiteral("%1 cards").arg(cards.size());
    for (FolderStyleCard *card : cards)
        if (!card->textsFit() || !liesIn(card, form->viewport()) || !liesIn(card, &window))
            cut << QStringLiteral("\"%1\" %2x%3").arg(card->accessibleName()).arg(card->width()).arg(card->height());
    return cut;
}

// What of the feature grid's tiles is cut: a name elided or wider than its row, a blurb
// beyond its box, a part beyond its tile or the tile beyond the grid.
QStringList cutTiles()
{
    QStringList cut;
    const QRectF grid(QPointF(0, 0), TourPictures::gridSize());
    const auto &features = TourSamples::features();
    for (int i = 0; i < features.size(); ++i) {
        const TourPictures::FeatureTileLayout tile = TourPictures::featureLayout(i);
        const QString name = features.at(i).name;
        const QFontMetricsF nameMetrics(tile.nameFont);
        if (nameMetrics.elidedText(name, Qt::ElideRight, tile.name.width() + 0.5) != name
            || nameMetrics.horizontalAdvance(name) > tile.name.width() + 0.5 || nameMetrics.height() > tile.name.height())
            cut << QStringLiteral("name \"%1\" needs %2x%3 in %4x%5")
                       .arg(name)
                       .arg(nameMetrics.horizontalAdvance(name))
                       .arg(nameMetrics.height())
                       .arg(tile.name.width())
                       .arg(tile.name.height());
        const QRectF needed = QFontMetricsF(tile.lineFont).boundingRect(tile.line, tile.lineFlags, features.at(i).line);
        if (needed.height() > tile.line.height() || needed.width() > tile.line.width() + 0.5)
            cut << QStringLiteral("line \"%1\" needs %2x%3 in %4x%5")
                       .arg(features.at(i).line)
                       .arg(needed.width())
                       .arg(needed.height())
                       .arg(tile.line.width())
                       .arg(tile.line.height());
        if (!tile.key.isEmpty() && (tile.keyCap.intersects(tile.name) || !tile.tile.contains(tile.keyCap)))
            cut << QStringLiteral("key \"%1\" of \"%2\"").arg(tile.key, name);
        if (!tile.tile.contains(tile.name) || !tile.tile.contains(tile.line) || !tile.tile.contains(tile.well)
            || !grid.contains(tile.tile))
            cut << QStringLiteral("tile \"%1\" beyond its room").arg(name);
    }
    return cut;
}

}

// The Settings window follows the text scale: larger by it, no larger than its screen's free
// area, and its sidebar wide enough for its rows. Every page lays out within its width, and
// the Appearance page's folder looks show their titles and captions whole.
TEST_P(TextScaleFit, TheSettingsWindowAndItsFolderLooksHoldTheirTexts)
{
    const double scale = GetParam();
    ASSERT_EVENTUALLY(std::abs(ThemeFonts::scale() - scale) < 1e-9) << ThemeFonts::scale();
    SettingsWindow *window = SettingsWindow::go(SettingsPage::appearance);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QSize wanted(int(std::ceil(SettingsWindow::kWidth * scale - 1e-6)), int(std::ceil(SettingsWindow::kHeight * scale - 1e-6)));
    EXPECT_EQ(window->size(), wanted) << window->width() << "x" << window->height();
    ASSERT_EVENTUALLY(cutCards(*window).isEmpty()) << cutCards(*window).join(QStringLiteral("; ")).toStdString();

    for (SettingsPage page : SettingsWindow::registeredPages()) {
        SettingsWindow::go(page);
        QApplication::processEvents();
        auto *form = qobject_cast<QScrollArea *>(window->currentPage());
        if (!form)
            continue;
        ASSERT_EVENTUALLY(form->horizontalScrollBar()->maximum() == 0)
            << SettingsPages::title(page).toStdString() << " reaches " << form->horizontalScrollBar()->maximum()
            << " past the window's " << window->width();
    }

    // On a short screen the window, its frame included, is as large as the screen's free area
    // allows.
    window->hide();
    window->windowHandle()->setScreen(TestScreens::shortScreen());
    window->show();
    const QSize room = TestScreens::shortScreen()->availableGeometry().size() - (window->frameGeometry().size() - window->size());
    ASSERT_EVENTUALLY(window->size() == wanted.boundedTo(room)) << window->width() << "x" << window->height();
    SettingsWindow::go(SettingsPage::appearance);
    ASSERT_EVENTUALLY(cutCards(*window).isEmpty()) << cutCards(*window).join(QStringLiteral("; ")).toStdString();
}

// The tour's last page shows its feature grid with every tile's name, key and blurb whole, the
// grid drawn as measured and fitted inside the welcome window.
TEST_P(TextScaleFit, TheToursFeatureTilesHoldTheirTexts)
{
    const double scale = GetParam();
    ASSERT_EVENTUALLY(std::abs(ThemeFonts::scale() - scale) < 1e-9) << ThemeFonts::scale();
    WelcomeWindow *welcome = WelcomeWindow::open();
    auto *turn = qobject_cast<WelcomeTurn *>(welcome->page());
    ASSERT_NE(turn, nullptr);
    turn->turnButton()->click();
    turn->startButton()->click();
    auto *tour = qobject_cast<OnboardingTour *>(welcome->page());
    ASSERT_NE(tour, nullptr);
    tour->go(TourPage::more);
    TourFrame *frame = tour->frame();
    ASSERT_EVENTUALLY(frame->featureGrid()->isVisible());
    const QSizeF grid = TourPictures::gridSize();
    const QRectF picture = frame->pictureRect();
    EXPECT_NEAR(picture.width() / picture.height(), grid.width() / grid.height(), 0.01) << "the grid is drawn as measured";
    EXPECT_TRUE(QRectF(frame->rect()).contains(picture));
    const QStringList cut = cutTiles();
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("; ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Scales, TextScaleFit, ::testing::Values(1.0, 1.25, 1.5));
