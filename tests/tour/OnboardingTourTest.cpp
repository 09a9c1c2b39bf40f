#include "tour/views/OnboardingTour.h"
#include "tour/views/TourFrame.h"
#include "tour/views/TourPictures.h"
#include "tour/views/TourPill.h"

#include "TempHome.h"
#include "UnnamedParts.h"
#include "platform/Clock.h"
#include "platform/SystemLook.h"
#include "tour/DevTour.h"
#include "settings/ThemePalette.h"
#include "tour/TourPage.h"
#include "tour/WorkspacesDemo.h"
#include "app/pictures/TurnPictures.h"

#include <QFontDatabase>
#include <QtMath>

#include <cmath>
#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A tour on a clock and a desktop look the test moves; both are put back afterwards.
class TourTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::setShared(&clock);
        SystemLook::setShared(&look);
    }
    void TearDown() override
    {
        SystemLook::setShared(nullptr);
        Clock::setShared(nullptr);
    }

    TempHome home;
    ManualClock clock;
    FixedSystemLook look;
};

QImage render(const std::function<void(QPainter &)> &draw, QSize size, const QColor &ground = Qt::transparent)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(ground);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    p.end();
    return image;
}

TEST_F(TourTest, ContinueOnTheLastPageFinishesOnceAndStays)
{
    OnboardingTour tour;
    tour.resize(1000, 760);
    QSignalSpy finished(&tour, &OnboardingTour::finished);
    for (int i = 0; i < 8; ++i)
        QTest::mouseClick(tour.frame()->continueButton(), Qt::LeftButton);
    EXPECT_EQ(tour.page(), TourPage::more);
    EXPECT_EQ(finished.count(), 0);
    QTest::mouseClick(tour.frame()->continueButton(), Qt::LeftButton);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(tour.page(), TourPage::more);
    EXPECT_TRUE(tour.frame()->continueButton()->isDefault()); // Return ends the tour too
}

TEST_F(TourTest, SkipLeavesAtOnceAndDotsGoToTheirPageFromItsStart)
{
    OnboardingTour tour;
    tour.resize(1000, 760);
    QSignalSpy finished(&tour, &OnboardingTour::finished);
    ASSERT_EQ(tour.frame()->dots().size(), 9);
    QTest::mouseClick(tour.frame()->dots().at(4), Qt::LeftButton, {}, QPoint(7, 7));
    EXPECT_EQ(tour.page(), TourPage::bookmarks);
    EXPECT_TRUE(tour.frame()->dots().at(4)->isCurrent());
    EXPECT_EQ(tour.frame()->dots().at(4)->accessibleName(), TourPages::headline(TourPage::bookmarks));
    clock.advance(2.5);
    EXPECT_DOUBLE_EQ(tour.time(), 2.5);
    // The dot of the page shown restarts its clock.
    QTest::mouseClick(tour.frame()->dots().at(4), Qt::LeftButton, {}, QPoint(7, 7));
    EXPECT_DOUBLE_EQ(tour.time(), 0);
    EXPECT_EQ(finished.count(), 0);
    QTest::mouseClick(tour.frame()->skipButton(), Qt::LeftButton);
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(TourTest, ReduceMotionDrawsEveryPageCompleteAtTheStillTime)
{
    look.setReduceMotion(true);
    OnboardingTour tour;
    tour.resize(1000, 760);
    for (TourPage page : TourPages::all()) {
        tour.go(page);
        clock.advance(7);
        TourFrame *frame = tour.frame();
        EXPECT_DOUBLE_EQ(frame->time(), 3.2);
        EXPECT_DOUBLE_EQ(frame->pillOpacity(), 1);
        const QString headline = TourPages::headline(page);
        EXPECT_DOUBLE_EQ(frame->headlineLetter(int(headline.size()) - 1), 1) << headline.toStdString();
        EXPECT_EQ(frame->lineText(), TourPages::line(page));
        EXPECT_DOUBLE_EQ(frame->lineLetter(int(frame->lineText().size()) - 1), 1);
        EXPECT_EQ(frame->stepNumber(), 0);
        EXPECT_FALSE(tour.isTicking());
    }
}

TEST_F(TourTest, StandingClockWithoutReduceMotionStillShowsStepCaptions)
{
    OnboardingTour tour(false);
    tour.resize(1000, 760);
    EXPECT_DOUBLE_EQ(tour.time(), 3.2);
    EXPECT_EQ(tour.frame()->lineText(), QStringLiteral("Find any file, even by the words inside it"));
    EXPECT_EQ(tour.frame()->stepNumber(), 1);
    tour.go(TourPage::developer);
    EXPECT_EQ(tour.frame()->stepNumber(), 2); // marks at 0.5 and 2.3 have landed at 3.2
    EXPECT_EQ(tour.frame()->lineText(), DevTour::pages().at(0).captions.at(1));
}

TEST_F(TourTest, RevealsAndBlankCaptionLineFollowTheClock)
{
    OnboardingTour tour;
    tour.resize(1000, 760);
    TourFrame *frame = tour.frame();
    EXPECT_DOUBLE_EQ(frame->pillOpacity(), 0);
    EXPECT_DOUBLE_EQ(frame->headlineLetter(0), 0);
    EXPECT_EQ(frame->lineText(), QStringLiteral(" ")); // holds the line's height before step 1
    clock.advance(0.5);
    tour.refresh();
    EXPECT_DOUBLE_EQ(frame->pillOpacity(), 1);
    tour.go(TourPage::clean);
    clock.advance(0.4);
    tour.refresh();
    EXPECT_DOUBLE_EQ(frame->lineLetter(0), 0); // the line starts 0.3 s after the headline
    EXPECT_GT(frame->headlineLetter(0), 0);
}

TEST_F(TourTest, PillPicksSeekToTheExampleAndDeveloperSubPage)
{
    look.setReduceMotion(true);
    OnboardingTour tour;
    tour.resize(1000, 760);
    tour.go(TourPage::workspaces);
    TourPill *pill = tour.frame()->pill();
    ASSERT_TRUE(pill->isVisibleTo(&tour));
    EXPECT_EQ(pill->accessibleName(), QStringLiteral("Examples"));
    ASSERT_EQ(pill->segments().size(), 3);
    QTest::mouseClick(pill->segments().at(0), Qt::LeftButton);
    EXPECT_NEAR(tour.time(), 15.6 + 3.2, 1e-9);
    QTest::mouseClick(pill->segments().at(2), Qt::LeftButton);
    EXPECT_NEAR(tour.time(), 26 + 3.2, 1e-9);
    EXPECT_EQ(pill->current(), 2);

    tour.go(TourPage::developer);
    EXPECT_EQ(pill->accessibleName(), QStringLiteral("Pages"));
    QTest::mouseClick(pill->segments().at(1), Qt::LeftButton);
    EXPECT_NEAR(tour.time(), 24 + 3.2, 1e-9);
    EXPECT_EQ(pill->current(), 1);

    tour.go(TourPage::home);
    EXPECT_FALSE(pill->isVisibleTo(&tour));
}

TEST_F(TourTest, TicksOnlyWhileAPageAnimatesAndShows)
{
    OnboardingTour tour;
    tour.resize(1000, 760);
    EXPECT_FALSE(tour.isTicking()); // not shown yet
    tour.show();
    EXPECT_TRUE(tour.isTicking());
    tour.go(TourPage::shelf);
    clock.advance(5); // the shelf demo has come to rest
    tour.refresh();
    EXPECT_FALSE(tour.isTicking());
    tour.go(TourPage::workspaces);
    EXPECT_TRUE(tour.isTicking());
    tour.hide();
    EXPECT_FALSE(tour.isTicking());
    tour.show();
    look.setReduceMotion(true);
    EXPECT_FALSE(tour.isTicking());
}

TEST_F(TourTest, RendersKnownPixels)
{
    // The window's background in each appearance, far from any drawn content.
    for (const bool dark : {false, true}) {
        const QImage image = render([&](QPainter &p) { TourPictures::paintWindow(p, TourPage::shelf, 3.2, false, dark); },
                                    QSize(800, 419));
        EXPECT_EQ(QColor(image.pixel(560, 330)).rgb() & 0xFFFFFF, dark ? 0x252525u : 0xFFFFFFu) << dark;
    }
    // A marker: the accent disc once it has landed, its halo only while it is the latest.
    const QColor accent = ThemePalette::current().accent.color();
    const QImage latest = render([&](QPainter &p) { TourPictures::paintMarker(p, QPointF(50, 50), 1, 2.0, 1); }, QSize(100, 100));
    EXPECT_EQ(QColor(latest.pixel(38, 50)).rgb() & 0xFFFFFF, accent.rgb() & 0xFFFFFF);
    EXPECT_GT(qAlpha(latest.pixel(25, 50)), 40);
    const QImage earlier = render([&](QPainter &p) { TourPictures::paintMarker(p, QPointF(50, 50), 1, 2.4, 2); }, QSize(100, 100));
    EXPECT_EQ(QColor(earlier.pixel(38, 50)).rgb() & 0xFFFFFF, accent.rgb() & 0xFFFFFF);
    EXPECT_LT(qAlpha(earlier.pixel(25, 44)), qAlpha(latest.pixel(25, 44)));
    const QImage none = render([&](QPainter &p) { TourPictures::paintMarker(p, QPointF(50, 50), 3, 2.4, 2); }, QSize(100, 100));
    EXPECT_EQ(qAlpha(none.pixel(50, 50)), 0);
    // The current page dot is the accent.
    OnboardingTour tour;
    tour.resize(1000, 760);
    const QImage dot = tour.frame()->dots().at(0)->grab().toImage();
    EXPECT_EQ(QColor(dot.pixel(7, 7)).rgb() & 0xFFFFFF, accent.rgb() & 0xFFFFFF);
}

// The shelf and tray pages show the welcome's Downloads window itself, not a second
// drawing of it; the window lands on the same pixels at any scale and offset.
TEST_F(TourTest, DownloadsPagesShowTheWelcomesOwnWindow)
{
    const QImage welcome = render(
        [&](QPainter &p) {
            p.scale(800.0 / 1360.0, 800.0 / 1360.0);
            TurnPictures::paintDownloadsWindow(p, false);
        },
        QSize(800, 419), Qt::white);
    struct Case {
        double scale;
        QPointF offset;
    };
    for (const Case &c : {Case{1.0, {0, 0}}, Case{0.5, {10.5, 4.25}}}) {
        const QSize size(qCeil(800 * c.scale + c.offset.x()), qCeil(419 * c.scale + c.offset.y()));
        for (const TourPage page : {TourPage::shelf, TourPage::tray}) {
            const QImage tour = render(
                [&](QPainter &p) {
                    p.translate(c.offset);
                    p.scale(c.scale, c.scale);
                    TourPictures::paintWindow(p, page, 3.2, false, false);
                },
                size, Qt::white);
            const QImage expected = welcome.scaled(QSize(qRound(800 * c.scale), qRound(419 * c.scale)), Qt::IgnoreAspectRatio,
                                                   Qt::SmoothTransformation);
            // Inside the rounded corners, nearly every pixel matches.
            int checked = 0, different = 0;
            for (int y = 12; y < expected.height() - 12; y += 2) {
                for (int x = 12; x < expected.width() - 12; x += 2) {
                    const QRgb a = expected.pixel(x, y);
                    const QRgb b = tour.pixel(x + qRound(c.offset.x()), y + qRound(c.offset.y()));
                    ++checked;
                    if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 60)
                        ++different;
                }
            }
            EXPECT_LT(different, checked / 20) << "scale " << c.scale << " page " << int(page);
        }
    }
}

// With reduce motion a change of page fades the page shown over the next one; with motion,
// and when the page stays, nothing is laid over it.
TEST_F(TourTest, UnderReduceMotionAChangeOfPageCrossFades)
{
    const auto fadesOn = [](OnboardingTour &tour) {
        for (QWidget *child : tour.frame()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (child->objectName() == QLatin1String("quendo.arrival"))
                return true;
        return false;
    };
    const struct {
        bool reduceMotion;
        bool fades;
    } cases[] = {{true, true}, {false, false}};
    for (const auto &c : cases) {
        look.setReduceMotion(c.reduceMotion);
        OnboardingTour tour;
        tour.resize(1000, 760);
        tour.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tour));
        tour.go(TourPage::home); // the page it is on: no change
        EXPECT_FALSE(fadesOn(tour));
        tour.frame()->continueButton()->click();
        EXPECT_EQ(tour.page(), TourPage::downloads);
        EXPECT_EQ(fadesOn(tour), c.fades) << c.reduceMotion;
    }
}

TEST_F(TourTest, PicturesDrawFromTheInjectedClockOnly)
{
    clock.setNow(QDateTime(QDate(2026, 1, 15), QTime(10, 0), Qt::UTC));
    auto home = [](double t) {
        return render([&](QPainter &p) { TourPictures::paintWindow(p, TourPage::home, t, false, false); }, QSize(800, 419));
    };
    const QImage first = home(5.0);
    EXPECT_EQ(home(5.0), first); // the same moment twice is the same picture
    clock.setNow(QDateTime(QDate(2026, 3, 2), QTime(18, 30), Qt::UTC));
    EXPECT_NE(home(5.0), first); // the Today and clock widgets read the injected clock
    EXPECT_NE(home(2.2), home(5.0));
}

TEST_F(TourTest, StickersAreDrawnWithTheColourEmojiFont)
{
    if (!QFontDatabase::families().contains(QStringLiteral("Noto Color Emoji")))
        GTEST_SKIP() << "Noto Color Emoji is not installed";
    const QImage before = render([&](QPainter &p) { TourPictures::paintHome(p, QSizeF(1380, 806), 7.0, false); }, QSize(1380, 806));
    const QImage after = render([&](QPainter &p) { TourPictures::paintHome(p, QSizeF(1380, 806), 9.0, false); }, QSize(1380, 806));
    // The cherry blossom lands at (84, 17) in the collage box that starts 216 points from the right.
    const QPoint blossom(1380 - 216 + 84 + 36, 36 + 17 + 36);
    EXPECT_NE(before.pixel(blossom), after.pixel(blossom));
}

}

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

}

// The frame paints every pixel of itself (nothing under it is painted for its frames), at any
// screen ratio, with or without the kept window.
TEST_F(TourTest, FramePaintsAllOfItselfInItsHostsGround)
{
    for (const qreal ratio : {1.0, 2.0}) {
        for (const TourPage page : {TourPage::home, TourPage::developer, TourPage::shelf, TourPage::more}) {
            TourFrame frame;
            frame.resize(1000, 760);
            QPalette palette = frame.palette();
            palette.setColor(QPalette::Window, QColor(0x33, 0x66, 0x99));
            frame.setPalette(palette);
            EXPECT_TRUE(frame.testAttribute(Qt::WA_OpaquePaintEvent));
            frame.display(page, 3.0, false);
            QImage image(QSize(1000, 760) * ratio, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::magenta);
            QPainter p(&image);
            frame.render(&p);
            p.end();
            int magenta = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    magenta += image.pixel(x, y) == qRgb(255, 0, 255);
            EXPECT_EQ(magenta, 0) << "page " << int(page) << " ratio " << ratio;
            // The corners are the host's ground, the shadow included in the kept window or not.
            for (const QPoint corner : {QPoint(2, 2), QPoint(image.width() - 3, image.height() - 3)})
                EXPECT_EQ(image.pixel(corner), qRgb(0x33, 0x66, 0x99)) << "page " << int(page) << " ratio " << ratio;
        }
    }
}

// Once the texts are written out, a frame repaints only the picture above them: Continue and
// the dots are not painted again until the page or its caption changes.
TEST_F(TourTest, LaterFramesRepaintOnlyThePictureAboveTheTexts)
{
    TourFrame frame;
    frame.resize(1000, 760);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    frame.display(TourPage::clean, 3.0, false);
    QCoreApplication::processEvents();
    PaintCounter continuePaints, dotPaints;
    frame.continueButton()->installEventFilter(&continuePaints);
    frame.dots().at(0)->installEventFilter(&dotPaints);
    frame.display(TourPage::clean, 3.1, false);
    QCoreApplication::processEvents();
    EXPECT_EQ(continuePaints.count, 0);
    EXPECT_EQ(dotPaints.count, 0);
    // A new page, and a headline still being written, repaint the texts.
    frame.display(TourPage::bookmarks, 0.2, false);
    QCoreApplication::processEvents();
    EXPECT_GT(continuePaints.count, 0);
    const int before = continuePaints.count;
    frame.display(TourPage::bookmarks, 0.3, false); // the headline is still being written
    QCoreApplication::processEvents();
    EXPECT_GT(continuePaints.count, before);
}

// Counts the widgets made ready to show (polished) while it watches the application.
class PolishCounter : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Polish)
            ++count;
        return false;
    }
};

// A page's views (Smart Clean's storage card and suggestion cards, a workspace's cover, the
// developer pages' panels) are built and measured once, off screen, before the page shows:
// no frame on screen, the page's first nor those of its pop-ins, builds or lays out a view.
TEST_F(TourTest, NoFrameOnScreenBuildsTheViewsItShows)
{
    TourPictures::releaseKept();
    TourFrame frame;
    frame.resize(1000, 760);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    for (const TourPage page : {TourPage::clean, TourPage::workspaces, TourPage::developer, TourPage::bookmarks}) {
        frame.display(page, 0.0, false);
        PolishCounter polishes;
        qApp->installEventFilter(&polishes);
        for (const double t : {0.0, 0.3, 0.6, 0.9, 1.4, 3.0, 6.0, 9.0, 12.0}) {
            frame.display(page, t, false);
            frame.repaint();
        }
        qApp->removeEventFilter(&polishes);
        EXPECT_EQ(polishes.count, 0) << "views built in the frames of page " << int(page);
    }
}

// While a page shows, the next one is made between its frames: Continue's turn, the new
// page's first frame with it, builds none of the views its picture shows (the tour's own
// controls, a page's pill among them, are no part of the picture).
TEST_F(TourTest, ContinueFindsTheNextPageMadeWhileThisOneShowed)
{
    class PictureViews : public QObject {
    public:
        QWidget *tour = nullptr;
        int count = 0;

    protected:
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Polish && watched->isWidgetType() && !tour->isAncestorOf(static_cast<QWidget *>(watched)))
                ++count;
            return false;
        }
    };
    TourPictures::releaseKept();
    auto *tour = new OnboardingTour;
    tour->resize(1000, 760);
    tour->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tour));
    for (const TourPage next : {TourPage::downloads, TourPage::clean, TourPage::workspaces, TourPage::bookmarks,
                                TourPage::developer}) {
        QTRY_VERIFY_WITH_TIMEOUT(tour->frame()->isPrepared(next), 20000);
        PictureViews built;
        built.tour = tour;
        qApp->installEventFilter(&built);
        QTest::mouseClick(tour->frame()->continueButton(), Qt::LeftButton);
        tour->frame()->repaint();
        qApp->removeEventFilter(&built);
        EXPECT_EQ(tour->page(), next);
        EXPECT_EQ(built.count, 0) << "views built on the way to page " << int(next);
    }
    delete tour;
}

// Every page of the tour is read with a name for each control a reader reaches.
TEST_F(TourTest, EveryPageNamesEachControlForScreenReaders)
{
    OnboardingTour tour;
    tour.resize(1000, 760);
    tour.show();
    for (const TourPage page : {TourPage::home, TourPage::downloads, TourPage::clean, TourPage::workspaces, TourPage::bookmarks,
                                TourPage::developer, TourPage::shelf, TourPage::tray, TourPage::more}) {
        tour.go(page);
        QCoreApplication::processEvents();
        const QStringList unnamed = UnnamedParts::under(QAccessible::queryAccessibleInterface(&tour), UnnamedParts::readerRoles());
        EXPECT_TRUE(unnamed.isEmpty()) << int(page) << ", no name:\n" << unnamed.join(u'\n').toStdString();
    }
}
