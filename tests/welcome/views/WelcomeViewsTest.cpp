#include "support/Eventually.h"
#include "support/TempHome.h"
#include "support/TestScreens.h"
#include "support/UnnamedParts.h"

#include "app/window/AppLook.h"
#include "app/window/BrowserWindows.h"
#include "app/window/OpeningTransition.h"
#include "app/window/MainWindow.h"
#include "bookmarks/Bookmarks.h"
#include "bookmarks/LinkInbox.h"
#include "browser/views/LockedFolderView.h"
#include "platform/Defaults.h"
#include "platform/DesktopFont.h"
#include "settings/DesktopSettingsFollower.h"
#include "settings/ThemeTypeface.h"
#include "settings/FolderStyle.h"
#include "platform/SystemLook.h"
#include "settings/AppSettings.h"
#include "settings/window/LookSettingsPages.h"
#include "settings/window/SettingsKit.h"
#include "tour/views/OnboardingTour.h"
#include "tour/views/TourFrame.h"
#include "tour/views/TourPill.h"
#include "welcome/CreatorNoteText.h"
#include "welcome/TurnFrame.h"
#include "welcome/views/AccessSteps.h"
#include "welcome/views/CreatorNote.h"
#include "welcome/views/MakeYoursPage.h"
#include "welcome/views/MakeYoursPreview.h"
#include "settings/views/MotionDemoWindow.h"
#include "welcome/views/WelcomeGate.h"
#include "welcome/views/WelcomeTurn.h"
#include "welcome/views/WelcomeWindow.h"

#include <QToolButton>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QScopeGuard>
#include "platform/Clock.h"
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// A fresh home with reduce motion on (no animation waits), the link gate left as found.
class WelcomeViewsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        look.setReduceMotion(true);
        SystemLook::setShared(&look);
    }
    void TearDown() override
    {
        if (WelcomeWindow *window = WelcomeWindow::current())
            delete window;
        BrowserWindows::closeAll();
        QCoreApplication::processEvents();
        LinkIntake::welcomeGate() = {};
        LinkIntake::whenShut() = {};
        SystemLook::setShared(nullptr);
        WelcomeWindow::setWindowsFadeForTests(std::nullopt);
    }
    TempHome home;
    FixedSystemLook look;
};

QAbstractButton *button(QWidget *parent, const char *name)
{
    return parent ? parent->findChild<QAbstractButton *>(QLatin1String(name)) : nullptr;
}

// Each step is read with a name for every control a reader reaches.
void expectNamed(QWidget *window, const char *step)
{
    QCoreApplication::processEvents();
    const QString unnamed = UnnamedParts::unnamedIn(window);
    EXPECT_TRUE(unnamed.isEmpty()) << step << ", no name:\n" << unnamed.toStdString();
}

// A first launch opens only the welcome; a link handed over meanwhile saves nothing and
// brings the welcome forward; the services start after the note's button without a
// relaunch; the next launch opens a browser window.
TEST_F(WelcomeViewsTest, AFirstLaunchOpensOnlyTheWelcomeUntilItsNoteIsDone)
{
    int browsers = 0;
    int services = 0;
    const WelcomeGate::Hooks hooks{[&browsers] {
                                       ++browsers;
                                       BrowserWindows::open();
                                   },
                                   [&services] { ++services; }};
    ASSERT_TRUE(WelcomeGate::start(hooks));
    WelcomeWindow *welcome = WelcomeWindow::current();
    ASSERT_NE(welcome, nullptr);
    EXPECT_EQ(browsers, 0);
    EXPECT_TRUE(BrowserWindows::all().isEmpty());
    EXPECT_EQ(welcome->size(), WelcomeWindow::kFullSize);

    // A save link during the welcome: nothing saved, the welcome comes forward.
    const qsizetype saved = Bookmarks::shared().links().size();
    welcome->hide();
    LinkIntake::receive({}, {QUrl(QStringLiteral("https://example.com/page"))}, LinkIntake::Source::selection);
    EXPECT_EQ(Bookmarks::shared().links().size(), saved);
    EXPECT_TRUE(welcome->isVisible());
    EXPECT_TRUE(WelcomeGate::takeLaunch());

    // The turn's Get Started, the tour through all its pages, then the check: no folders here.
    auto *turn = qobject_cast<WelcomeTurn *>(welcome->page());
    ASSERT_NE(turn, nullptr);
    // The language menu sits over the greeting's top-right corner.
    auto *language = turn->findChild<QToolButton *>(QStringLiteral("languageMenu"));
    ASSERT_NE(language, nullptr);
    EXPECT_EQ(language->geometry().top(), 14);
    EXPECT_EQ(language->geometry().right() + 1, WelcomeWindow::kFullSize.width() - 18);
    expectNamed(welcome, "turn");
    turn->turnButton()->click();
    ASSERT_TRUE(turn->startButton()->isEnabled());
    expectNamed(welcome, "turned");
    turn->startButton()->click();
    ASSERT_EVENTUALLY(qobject_cast<OnboardingTour *>(welcome->page()));
    auto *tour = qobject_cast<OnboardingTour *>(welcome->page());
    EXPECT_EQ(welcome->size(), WelcomeWindow::kFullSize);
    for (int page = 0; page < 9; ++page) {
        ASSERT_EQ(welcome->page(), tour) << "left the tour before its last page, at " << page;
        EXPECT_EQ(int(tour->page()), page);
        EXPECT_FALSE(AppSettings::shared().welcomeTourSeen());
        expectNamed(welcome, "tour");
        tour->frame()->continueButton()->click();
    }
    ASSERT_EVENTUALLY(qobject_cast<MakeYoursPage *>(welcome->page()));
    EXPECT_TRUE(AppSettings::shared().welcomeTourSeen());
    EXPECT_EQ(Defaults::shared().boolean(QStringLiteral("welcomeTourSeen")), true);
    expectNamed(welcome, "make it yours");
    button(welcome->page(), "continue")->click();
    ASSERT_EVENTUALLY(qobject_cast<CreatorNote *>(welcome->page()));
    EXPECT_EQ(services, 0);
    QPointer<WelcomeWindow> guard(welcome);
    auto *note = qobject_cast<CreatorNote *>(welcome->page());
    expectNamed(welcome, "note");
    note->button()->click();
    // Reduce motion: the browser window shows at once and the welcome closes.
    ASSERT_EVENTUALLY(!guard);
    EXPECT_EQ(BrowserWindows::all().size(), 1);
    EXPECT_TRUE(AppSettings::shared().isWelcomeDone());
    ASSERT_EVENTUALLY(services == 1);
    EXPECT_FALSE(WelcomeGate::takeLaunch());

    // The next launch opens a browser window and no welcome.
    BrowserWindows::closeAll();
    EXPECT_FALSE(WelcomeGate::start(hooks));
    EXPECT_EQ(WelcomeWindow::current(), nullptr);
    EXPECT_EQ(browsers, 1);
}

// Goes through the welcome by Return alone, sent to whatever has the keyboard's focus: the
// turn, Get Started, each page of the tour and Make it yours, up to the note's button.
void returnToTheNote(WelcomeWindow *welcome)
{
    const auto pressReturn = [&] {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == welcome ? focus : welcome, Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    auto *turn = qobject_cast<WelcomeTurn *>(welcome->page());
    ASSERT_NE(turn, nullptr);
    pressReturn();
    ASSERT_EVENTUALLY(turn->startButton()->isEnabled());
    pressReturn();
    ASSERT_EVENTUALLY(qobject_cast<OnboardingTour *>(welcome->page()));
    auto *tour = qobject_cast<OnboardingTour *>(welcome->page());
    for (int page = 0; page < 9; ++page) {
        ASSERT_EQ(welcome->page(), tour) << "left the tour at " << page;
        pressReturn();
    }
    ASSERT_EVENTUALLY(qobject_cast<MakeYoursPage *>(welcome->page()));
    QWidget *focus = QApplication::focusWidget();
    pressReturn();
    ASSERT_EVENTUALLY(qobject_cast<CreatorNote *>(welcome->page()))
        << "Return on Make it yours, the focus on " << (focus ? focus->metaObject()->className() : "nothing");
    auto *note = qobject_cast<CreatorNote *>(welcome->page());
    ASSERT_EVENTUALLY(note->button()->isEnabled());
}

// Return alone goes through every step, the note's button last.
TEST_F(WelcomeViewsTest, ReturnAloneGoesThroughEveryStep)
{
    WelcomeWindow *welcome = WelcomeWindow::open();
    welcome->show();
    welcome->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(welcome));
    QPointer<WelcomeWindow> guard(welcome);
    returnToTheNote(welcome);
    if (HasFatalFailure())
        return;
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : welcome, Qt::Key_Return);
    ASSERT_EVENTUALLY(!guard);
    EXPECT_TRUE(AppSettings::shared().isWelcomeDone());
}

// The browser window is made beneath the note, unseen, only where an unseen window stays
// unseen; without a compositor it is made when the note's button is pressed, never shown
// behind the letter.
class WelcomeHandOver : public WelcomeViewsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WelcomeHandOver, TheBrowserWindowWaitsBeneathTheNoteOnlyWhereItCanBeUnseen)
{
    const bool fade = GetParam();
    WelcomeWindow::setWindowsFadeForTests(fade);
    WelcomeWindow *welcome = WelcomeWindow::open();
    welcome->show();
    welcome->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(welcome));
    QPointer<WelcomeWindow> guard(welcome);
    welcome->flow().getStarted();
    welcome->flow().tourFinished();
    ASSERT_EVENTUALLY(welcome->flow().step() == WelcomeFlow::Step::makeYours
                      || welcome->flow().step() == WelcomeFlow::Step::closedFolders);
    if (welcome->flow().step() == WelcomeFlow::Step::closedFolders)
        welcome->flow().continueAnyway();
    ASSERT_EVENTUALLY(welcome->flow().step() == WelcomeFlow::Step::makeYours);
    look.setReduceMotion(false);
    welcome->flow().makeYoursDone();
    ASSERT_EVENTUALLY(qobject_cast<CreatorNote *>(welcome->page()));
    if (fade) {
        ASSERT_EVENTUALLY(OpeningTransition::shared().stage() == OpeningTransition::Stage::ready);
        EXPECT_EQ(BrowserWindows::all().size(), 1);
        welcome->close();
    } else {
        // The note asks for the window once its step is shown: after that, none exists.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(OpeningTransition::shared().stage(), OpeningTransition::Stage::idle);
        EXPECT_TRUE(BrowserWindows::all().isEmpty()) << "a browser window stands behind the letter";
        // Closed as its button closes it once its signature is written (the window's close
        // hands over the same way, without waiting for the signature).
        welcome->close();
    }
    ASSERT_EVENTUALLY(!guard);
    ASSERT_EQ(BrowserWindows::all().size(), 1);
    EXPECT_TRUE(BrowserWindows::all().first()->isVisible());
    EXPECT_TRUE(AppSettings::shared().isWelcomeDone());
    BrowserWindows::closeAll();
    OpeningTransition::shared().reset();
}

// The first browser window opens where the welcome stood: on its screen, centred on it, and
// whole inside that screen's free area.
TEST_P(WelcomeHandOver, TheBrowserWindowOpensWhereTheWelcomeStood)
{
    const bool fade = GetParam();
    WelcomeWindow::setWindowsFadeForTests(fade);
    QScreen *screen = TestScreens::wide();
    const QRect available = screen->availableGeometry();
    WelcomeWindow *welcome = WelcomeWindow::open();
    welcome->move(available.topLeft() + QPoint(700, 300));
    welcome->show();
    welcome->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(welcome));
    ASSERT_EQ(welcome->screen(), screen);
    QPointer<WelcomeWindow> guard(welcome);
    welcome->flow().getStarted();
    welcome->flow().tourFinished();
    ASSERT_EVENTUALLY(welcome->flow().step() == WelcomeFlow::Step::makeYours
                      || welcome->flow().step() == WelcomeFlow::Step::closedFolders);
    if (welcome->flow().step() == WelcomeFlow::Step::closedFolders)
        welcome->flow().continueAnyway();
    ASSERT_EVENTUALLY(welcome->flow().step() == WelcomeFlow::Step::makeYours);
    look.setReduceMotion(false);
    welcome->flow().makeYoursDone();
    ASSERT_EVENTUALLY(qobject_cast<CreatorNote *>(welcome->page()));
    if (fade) {
        ASSERT_EVENTUALLY(OpeningTransition::shared().stage() == OpeningTransition::Stage::ready);
    }
    const QRect stood = welcome->frameGeometry();
    welcome->close();
    ASSERT_EVENTUALLY(!guard);
    ASSERT_EQ(BrowserWindows::all().size(), 1);
    MainWindow *window = BrowserWindows::all().first();
    ASSERT_EVENTUALLY(window->isVisible());
    EXPECT_EQ(window->screen(), screen);
    const QRect frame = window->frameGeometry();
    EXPECT_TRUE(available.contains(frame)) << "the frame lies at " << frame.x() << "," << frame.y() << " "
                                           << frame.width() << "×" << frame.height();
    // Centred on the welcome, as far as the screen's free area lets it.
    const QPoint centre = QRectF(stood).center().toPoint();
    const int wantedX = std::clamp(centre.x() - frame.width() / 2, available.left(), available.right() + 1 - frame.width());
    const int wantedY = std::clamp(centre.y() - frame.height() / 2, available.top(), available.bottom() + 1 - frame.height());
    EXPECT_LE(std::abs(frame.x() - wantedX), 1) << frame.x() << " for " << wantedX;
    EXPECT_LE(std::abs(frame.y() - wantedY), 1) << frame.y() << " for " << wantedY;
    BrowserWindows::closeAll();
    OpeningTransition::shared().reset();
}

INSTANTIATE_TEST_SUITE_P(Compositor, WelcomeHandOver, ::testing::Values(true, false),
                         [](const auto &info) { return std::string(info.param ? "fading" : "noCompositor"); });

// Closing the note by the window's own close button ends the welcome as its button does: the
// browser window shows and the welcome never comes back.
TEST_F(WelcomeViewsTest, ClosingTheNoteByTheWindowEndsTheWelcome)
{
    WelcomeWindow *welcome = WelcomeWindow::open();
    welcome->show();
    welcome->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(welcome));
    QPointer<WelcomeWindow> guard(welcome);
    returnToTheNote(welcome);
    if (HasFatalFailure())
        return;
    welcome->close();
    ASSERT_EVENTUALLY(!guard);
    EXPECT_TRUE(AppSettings::shared().isWelcomeDone());
    ASSERT_EQ(BrowserWindows::all().size(), 1);
    EXPECT_TRUE(BrowserWindows::all().first()->isVisible());
    BrowserWindows::closeAll();
}

// Skip leaves the tour from any page at once, records it as seen and runs the check; a
// relaunch then starts past the turn and the tour.
// With reduce motion the turn has no sweep: its end state, Get Started with it, fades in
// over 0.25 s while Turn fades out; and the next step fades in over the window.
TEST_F(WelcomeViewsTest, UnderReduceMotionTheTurnAndTheStepsCrossFade)
{
    ManualClock clock;
    Clock::setShared(&clock);
    const auto restore = qScopeGuard([] { Clock::setShared(nullptr); });
    WelcomeWindow *welcome = WelcomeWindow::open();
    auto *turn = qobject_cast<WelcomeTurn *>(welcome->page());
    ASSERT_NE(turn, nullptr);
    const auto opacity = [](QWidget *button) {
        return static_cast<QGraphicsOpacityEffect *>(button->graphicsEffect())->opacity();
    };
    turn->turnButton()->click();
    EXPECT_DOUBLE_EQ(opacity(turn->startButton()), 0);
    EXPECT_DOUBLE_EQ(opacity(turn->turnButton()), 1);
    clock.advance(0.125);
    ASSERT_EVENTUALLY(std::abs(opacity(turn->startButton()) - 0.5) < 1e-9);
    EXPECT_NEAR(opacity(turn->turnButton()), 0.5, 1e-9);
    clock.advance(0.2);
    ASSERT_EVENTUALLY(opacity(turn->startButton()) == 1.0);
    EXPECT_FALSE(turn->turnButton()->isVisible());

    const auto fading = [welcome] {
        for (QWidget *child : welcome->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (child->objectName() == QLatin1String("quendo.arrival"))
                return true;
        return false;
    };
    EXPECT_FALSE(fading());
    turn->startButton()->click();
    EXPECT_NE(qobject_cast<OnboardingTour *>(welcome->page()), nullptr);
    EXPECT_TRUE(fading());
}

// The turn's buttons stand where the frame draws its column: Turn and Get Started on the
// window's middle (under the icon and the heading), from their first frame on, and Play
// again 18 from the right edge and 14 from the bottom.
TEST_F(WelcomeViewsTest, TheTurnsButtonsStandOnTheWindowsMiddle)
{
    look.setReduceMotion(false);
    ManualClock clock;
    Clock::setShared(&clock);
    const auto restore = qScopeGuard([] { Clock::setShared(nullptr); });
    WelcomeWindow *welcome = WelcomeWindow::open();
    auto *turn = qobject_cast<WelcomeTurn *>(welcome->page());
    ASSERT_NE(turn, nullptr);
    ASSERT_EQ(welcome->size(), WelcomeWindow::kFullSize);
    // Twice the distance from the window's left edge to the button's middle.
    const auto middle = [welcome](QWidget *button) {
        const QRect box(button->mapTo(welcome, QPoint(0, 0)), button->size());
        return box.left() + box.right() + 1;
    };
    EXPECT_NEAR(middle(turn->turnButton()), welcome->width(), 1);
    EXPECT_TRUE(turn->turnButton()->isDefault()) << "the prominent button is the one Return presses";
    EXPECT_FALSE(turn->startButton()->isDefault());
    turn->turnButton()->click();
    const double end = turn->timeline().end;
    double at = 0;
    const struct {
        double time;
        const char *name;
    } moments[] = {{2.05, "springing in"}, {2.4, "settled"}, {end + 0.1, "ended"}};
    for (const auto &moment : moments) {
        clock.advance(moment.time - at);
        at = moment.time;
        ASSERT_EVENTUALLY(turn->startButton()->isVisible()) << moment.name;
        QCoreApplication::processEvents();
        QPushButton *start = turn->startButton();
        EXPECT_GE(start->width(), start->minimumWidth()) << moment.name;
        EXPECT_NEAR(middle(start), welcome->width(), 1) << moment.name << ": x " << start->x() << ", width " << start->width();
        EXPECT_GT(start->y(), TurnFrame::kHeadingTop) << moment.name << ": under the heading";
        EXPECT_LE(start->geometry().bottom(), welcome->height() - 14) << moment.name;
        EXPECT_TRUE(start->isDefault()) << moment.name;
        EXPECT_FALSE(turn->turnButton()->isDefault()) << moment.name;
    }
    QPushButton *again = turn->againButton();
    ASSERT_TRUE(again->isVisible());
    const QRect placed(again->mapTo(welcome, QPoint(0, 0)), again->size());
    EXPECT_EQ(welcome->width() - placed.right() - 1, 18);
    EXPECT_EQ(welcome->height() - placed.bottom() - 1, 14);
}

// The desktop's font and text scale arrive while the welcome shows: its buttons, placed by
// hand, are sized for their text again and stay on the window's middle.
TEST_F(WelcomeViewsTest, TheTurnsButtonFitsTheDesktopsFontWhenItArrives)
{
    ManualClock clock; // the turn stands still: only the font moves the button
    Clock::setShared(&clock);
    const auto restore = qScopeGuard([] {
        DesktopSettingsFollower::shared().restore();
        Clock::setShared(nullptr);
    });
    AppLook appLook;
    WelcomeWindow *welcome = WelcomeWindow::open();
    auto *turn = qobject_cast<WelcomeTurn *>(welcome->page());
    ASSERT_NE(turn, nullptr);
    QPushButton *button = turn->turnButton();
    const int before = button->width();
    DesktopSettingsFollower::shared().start(home.path(QStringLiteral(".config")), false, {}, false);
    look.setFont(DesktopFont::fromPango(QStringLiteral("Quendo Wide Sans 11")));
    look.setTextScale(1.5);
    ASSERT_EVENTUALLY(std::abs(ThemeFonts::scale() - 1.5) < 1e-9 && button->width() > before);
    EXPECT_GE(button->width(), button->sizeHint().width()) << "its text whole";
    const QRect box(button->mapTo(welcome, QPoint(0, 0)), button->size());
    EXPECT_NEAR(box.left() + box.right() + 1, welcome->width(), 1);
}

TEST_F(WelcomeViewsTest, SkipLeavesTheTourAndARelaunchStartsPastIt)
{
    WelcomeWindow *welcome = WelcomeWindow::open();
    auto *turn = qobject_cast<WelcomeTurn *>(welcome->page());
    ASSERT_NE(turn, nullptr);
    turn->turnButton()->click();
    turn->startButton()->click();
    auto *tour = qobject_cast<OnboardingTour *>(welcome->page());
    ASSERT_NE(tour, nullptr);
    // Return goes on, or acts on the control that has the focus: a focused dot goes to its page.
    ASSERT_EQ(tour->page(), TourPage::home);
    QTest::keyClick(tour, Qt::Key_Return);
    EXPECT_EQ(tour->page(), TourPage::downloads);
    tour->frame()->dots().at(4)->setFocus();
    QTest::keyClick(tour->frame()->dots().at(4), Qt::Key_Return);
    EXPECT_EQ(tour->page(), TourPage::bookmarks);
    QPushButton *skip = tour->frame()->skipButton();
    ASSERT_TRUE(skip->isVisibleTo(welcome));
    EXPECT_FALSE(skip->accessibleName().isEmpty() && skip->text().isEmpty());
    skip->click();
    EXPECT_TRUE(AppSettings::shared().welcomeTourSeen());
    EXPECT_EQ(Defaults::shared().boolean(QStringLiteral("welcomeTourSeen")), true);
    EXPECT_NE(qobject_cast<OnboardingTour *>(welcome->page()), tour);
    ASSERT_EVENTUALLY(qobject_cast<MakeYoursPage *>(welcome->page()));

    delete welcome;
    welcome = WelcomeWindow::open();
    EXPECT_EQ(welcome->flow().step(), WelcomeFlow::Step::checking);
    EXPECT_EQ(qobject_cast<WelcomeTurn *>(welcome->page()), nullptr);
    EXPECT_EQ(qobject_cast<OnboardingTour *>(welcome->page()), nullptr);
    ASSERT_EVENTUALLY(welcome->flow().step() != WelcomeFlow::Step::checking);
}

TEST_F(WelcomeViewsTest, TheClosedFoldersStepListsEachReasonAndCanBePassed)
{
    const QString desktop = home.folder(QStringLiteral("Desktop"));
    home.file(QStringLiteral(".config/user-dirs.dirs"), QStringLiteral("XDG_DESKTOP_DIR=\"%1\"\n").arg(desktop).toUtf8());
    AppSettings::shared().setResumeAccessCheck(true);
    WelcomeWindow window;
    window.flow().setLister([](const QByteArray &) { return EACCES; });
    window.show();
    EXPECT_EQ(window.size(), WelcomeWindow::kSmallSize);
    ASSERT_EVENTUALLY(qobject_cast<ClosedFoldersStep *>(window.page()));
    auto *summary = window.page()->findChild<QLabel *>(QStringLiteral("summaryLine"));
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->text(), QStringLiteral("Desktop —"));
    const QList<QLabel *> reasons = window.page()->findChildren<QLabel *>(QStringLiteral("closedReason"));
    ASSERT_EQ(reasons.size(), 1);
    // The fixture folder's mode allows it: the refusal is put on the policy.
    EXPECT_TRUE(reasons.first()->accessibleName().contains(QStringLiteral("security policy")));
    expectNamed(&window, "closed folders");
    EXPECT_FALSE(AppSettings::shared().resumeAccessCheck());
    button(window.page(), "checkAgain")->click();
    ASSERT_EVENTUALLY(qobject_cast<ClosedFoldersStep *>(window.page()));
    button(window.page(), "continue")->click();
    ASSERT_EVENTUALLY(qobject_cast<MakeYoursPage *>(window.page()));
    EXPECT_EQ(window.size(), WelcomeWindow::kFullSize);
}

// The closed-folders step stands its texts and its buttons together in the window's middle,
// however many folders stayed closed and at every text scale: no band is left between the
// last reason and the buttons, and every text is whole; the small window grows taller when
// its list needs it.
TEST_F(WelcomeViewsTest, TheClosedFoldersStepKeepsItsButtonsUnderItsTexts)
{
    AppLook appLook;
    DesktopSettingsFollower::shared().start(home.path(QStringLiteral(".config")), false, {}, false);
    const auto restore = qScopeGuard([] { DesktopSettingsFollower::shared().restore(); });
    for (const double scale : {1.0, 1.25, 1.5}) {
        SCOPED_TRACE(scale);
        look.setTextScale(scale);
        ASSERT_EVENTUALLY(std::abs(ThemeFonts::scale() - scale) < 1e-9) << ThemeFonts::scale();
        const struct {
            const char *name;
            QList<std::pair<const char *, QString>> folders; // user-dirs key, folder
        } cases[] = {{"one closed", {{"DESKTOP", QStringLiteral("Desktop")}}},
                     {"three closed",
                      {{"DESKTOP", QStringLiteral("Desktop")},
                       {"DOCUMENTS", QStringLiteral("Documents")},
                       {"DOWNLOAD", QStringLiteral("Downloads")}}}};
        for (const auto &test : cases) {
            SCOPED_TRACE(test.name);
            QByteArray dirs;
            for (const auto &[key, folder] : test.folders)
                dirs += QStringLiteral("XDG_%1_DIR=\"%2\"\n").arg(QLatin1String(key), home.folder(folder)).toUtf8();
            home.file(QStringLiteral(".config/user-dirs.dirs"), dirs);
            AppSettings::shared().setResumeAccessCheck(true);
            WelcomeWindow window;
            window.flow().setLister([](const QByteArray &) { return EACCES; });
            window.show();
            ASSERT_EVENTUALLY(qobject_cast<ClosedFoldersStep *>(window.page()));
            QWidget *step = window.page();
            // Its own size at scale 1; a larger text scale makes it taller, never cut.
            if (scale == 1.0) {
                ASSERT_EVENTUALLY(window.size() == WelcomeWindow::kSmallSize);
            }
            ASSERT_EVENTUALLY(window.width() == WelcomeWindow::kSmallSize.width() && step->size() == window.size());
            QCoreApplication::processEvents();
            const auto box = [&window](QWidget *widget) { return QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size()); };
            // The lowest text drawn, read from the labels' own wrapped heights.
            int textBottom = 0;
            int textTop = window.height();
            for (QLabel *label : step->findChildren<QLabel *>()) {
                if (!label->isVisible())
                    continue;
                const QRect placed = box(label);
                textTop = std::min(textTop, placed.top());
                if (label->text().isEmpty())
                    continue;
                const int needed = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
                EXPECT_LE(needed, label->height()) << label->text().toStdString();
                EXPECT_TRUE(window.rect().contains(placed)) << label->text().toStdString();
                textBottom = std::max(textBottom, placed.top() + (label->height() + needed) / 2);
            }
            const QRect again = box(button(step, "checkAgain"));
            const QRect go = box(button(step, "continue"));
            EXPECT_EQ(again.top(), go.top());
            EXPECT_GE(again.top(), textBottom);
            EXPECT_LE(again.top() - textBottom, 24) << "a band between the texts and the buttons";
            EXPECT_LE(again.bottom(), window.height() - 20);
            // The whole stands in the middle: as much room above the symbol as below the buttons.
            EXPECT_NEAR(textTop, window.height() - 1 - again.bottom(), 4);
            const QList<QLabel *> reasons = step->findChildren<QLabel *>(QStringLiteral("closedReason"));
            EXPECT_EQ(reasons.size(), test.folders.size());
        }
    }
}

// Choices are written at once and redraw the preview; Skip puts them back; Continue applies
// the login switch; Return is Continue.
TEST_F(WelcomeViewsTest, MakeItYoursWritesAtOnceAndSkipPutsBack)
{
    AppSettings &settings = AppSettings::shared();
    QList<bool> logins;
    int finished = 0;
    MakeYoursPage page(settings, [&finished] { ++finished; }, [&logins](bool on) { logins << on; });
    page.resize(880, 680);
    page.show();
    ASSERT_TRUE(page.before());
    const MakeYoursSnapshot before = *page.before();
    page.preview()->grab();
    const int builds = page.preview()->contentBuilds();
    EXPECT_EQ(page.preview()->identity(), QStringLiteral("glass-none"));

    auto *modes = page.findChild<SettingsSegments *>(QStringLiteral("viewModes"));
    ASSERT_NE(modes, nullptr);
    modes->segment(2)->click();
    EXPECT_EQ(settings.viewMode(), ViewMode::columns);
    settings.setFolderColour(0x000000);
    // Black is a colour of its own, not "none".
    EXPECT_EQ(page.preview()->identity(), QStringLiteral("glass-0"));
    page.preview()->grab();
    EXPECT_GT(page.preview()->contentBuilds(), builds);
    auto *sounds = page.findChild<SettingsSwitch *>(QStringLiteral("soundEffects"));
    sounds->toggle()->click();
    EXPECT_NE(settings.soundEffects(), before.soundEffects);
    // Showing the page again keeps the first snapshot.
    page.hide();
    page.show();
    EXPECT_EQ(*page.before(), before);

    page.skip();
    EXPECT_EQ(MakeYoursSnapshot::of(settings), before);
    EXPECT_FALSE(settings.defaults().contains(QStringLiteral("folderColour")));
    EXPECT_TRUE(logins.isEmpty()); // Skip never touches the login item
    EXPECT_EQ(finished, 1);
    page.continueOn();
    EXPECT_EQ(finished, 1);

    MakeYoursPage other(settings, [&finished] { ++finished; }, [&logins](bool on) { logins << on; });
    other.show();
    other.findChild<SettingsSwitch *>(QStringLiteral("opensAtLogin"))->toggle()->click();
    QTest::keyClick(&other, Qt::Key_Return);
    EXPECT_EQ(logins, QList<bool>{false});
    EXPECT_EQ(finished, 2);
}

// Make it yours shows the folder looks in their compact form: 78 × 68 cards whose titles are
// whole, "File manager" included.
TEST_F(WelcomeViewsTest, MakeItYoursShowsTheCompactFolderLooksWhole)
{
    MakeYoursPage page(AppSettings::shared(), [] {}, [](bool) {});
    page.resize(880, 680);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    const QList<QAbstractButton *> cards = page.findChildren<QAbstractButton *>(QStringLiteral("folderStyle"));
    ASSERT_EQ(cards.size(), 4);
    for (QAbstractButton *card : cards) {
        EXPECT_EQ(card->size(), QSize(78, 68)) << card->accessibleName().toStdString();
        EXPECT_TRUE(card->isVisible());
    }
    // The compact colour rows offer the presets alone, the folder's after its "Colour" label,
    // the accent's with the desktop's own named; every part of a row stands whole inside it.
    for (QWidget *other : page.findChildren<QWidget *>(QStringLiteral("anotherColour")))
        EXPECT_FALSE(other->isVisible());
    EXPECT_FALSE(page.findChildren<QWidget *>(QStringLiteral("anotherColour")).isEmpty());
    for (const char *name : {"folderColourRow", "accentRow"}) {
        QWidget *row = page.findChild<QWidget *>(QString::fromLatin1(name));
        ASSERT_TRUE(row) << name;
        QStringList texts;
        for (QLabel *label : row->findChildren<QLabel *>())
            if (label->isVisible())
                texts << label->text();
        const bool accent = std::string(name) == "accentRow";
        EXPECT_EQ(texts.contains(QStringLiteral("Colour")), !accent) << name;
        EXPECT_EQ(texts.contains(QStringLiteral("Desktop's")), accent) << name;
        for (QWidget *part : row->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (!part->isVisible())
                continue;
            EXPECT_LE(part->geometry().right(), row->width() - 1) << name << " " << part->objectName().toStdString();
            EXPECT_GE(part->width(), part->minimumSizeHint().width()) << name << " " << part->objectName().toStdString();
        }
    }
    // The title is drawn at 11 points: the widest title, chosen (semibold), fits inside the card.
    QFont title = cards.first()->font();
    title.setPixelSize(11);
    title.setWeight(QFont::DemiBold);
    EXPECT_LE(QFontMetrics(title).horizontalAdvance(FolderStyles::title(FolderStyle::fileManager)), 78 - 4);
}

// The motion demo shows the welcome picture's own made-up folders under the picture's own
// strip: one list of folders, one strip, lent across the layers.
TEST_F(WelcomeViewsTest, TheMotionDemoBorrowsThePicturesFoldersAndStrip)
{
    MotionDemoWindow::setPicture({});
    const auto forget = qScopeGuard([] { MotionDemoWindow::setPicture({}); });
    MakeYoursPreview::lendToMotionDemo();
    MotionDemoWindow demo;
    demo.resize(420, 250);
    QStringList shown, sample;
    for (const MotionDemoWindow::Folder &folder : demo.shownFolders())
        shown << folder.name + u'/' + QString::number(folder.items);
    for (const MakeYoursPreview::Folder &folder : MakeYoursPreview::sampleFolders())
        sample << QString::fromLatin1(folder.name) + u'/' + QString::number(folder.items);
    EXPECT_EQ(shown, sample);
    EXPECT_EQ(shown.size(), 6);
    EXPECT_TRUE(demo.title().isEmpty()) << "the strip's own title at the top level";

    // The demo's title bar is the picture's strip, pixel for pixel.
    QImage drawn(420, 250, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::white);
    demo.render(&drawn);
    QImage strip(420, 250, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::white);
    {
        QPainter painter(&strip);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        MakeYoursPreview::paintStrip(painter, QRectF(0, 0, 420, 40), QString(), AppSettings::shared(), &demo);
    }
    const QRect bar(60, 6, 300, 30); // inside the rounded corners and above the bar's line
    EXPECT_EQ(drawn.copy(bar), strip.copy(bar));
}

namespace {

// The texts of the Make it yours step that are not shown whole: a label or button smaller than
// its text, a folder look's drawn title outside its card's room, a widget reaching past what
// holds it (and so clipped), and a text the preview drew cut or outside its own room.
QStringList cutTexts(WelcomeWindow &window)
{
    QStringList cut;
    const auto clipped = [&window](QWidget *widget) {
        for (QWidget *holder = widget->parentWidget(); holder; holder = holder->parentWidget()) {
            if (!holder->rect().contains(QRect(widget->mapTo(holder, QPoint(0, 0)), widget->size())))
                return true;
            if (holder == &window)
                break;
        }
        return false;
    };
    for (QWidget *widget : window.page()->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(&window))
            continue;
        QString text;
        bool fits = true;
        if (auto *card = qobject_cast<FolderStyleCard *>(widget)) {
            text = card->accessibleName();
            fits = card->textsFit();
        } else if (auto *label = qobject_cast<QLabel *>(widget)) {
            text = label->text();
            if (text.isEmpty())
                continue;
            const QRect room = label->contentsRect();
            fits = label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                                     : QFontMetrics(label->font()).horizontalAdvance(text) <= room.width()
                    && QFontMetrics(label->font()).height() <= room.height();
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            text = button->text();
            if (text.isEmpty())
                continue;
            fits = button->sizeHint().width() <= button->width();
        } else {
            continue;
        }
        if (!fits || clipped(widget))
            cut << QStringLiteral("\"%1\" %2x%3").arg(text).arg(widget->width()).arg(widget->height());
    }
    MakeYoursPreview *preview = qobject_cast<MakeYoursPage *>(window.page())->preview();
    preview->grab();
    for (const MakeYoursPreview::DrawnText &drawn : preview->drawnTexts()) {
        const bool whole = drawn.mayElide
            || (drawn.shown == drawn.text && drawn.needed.width() <= drawn.room.width() + 0.01);
        if (!whole || drawn.needed.height() > drawn.room.height() + 0.5 || !QRectF(preview->rect()).contains(drawn.room))
            cut << QStringLiteral("preview \"%1\" drawn \"%2\" needs %3x%4 in %5x%6")
                       .arg(drawn.text, drawn.shown)
                       .arg(drawn.needed.width())
                       .arg(drawn.needed.height())
                       .arg(drawn.room.width())
                       .arg(drawn.room.height());
    }
    return cut;
}

}

// Make it yours shows every text whole at the desktop's text scale, followed as it changes:
// the folder looks' titles, the rows' words, and the preview's drawn texts in each of its
// three views ("Invoices", "Documents"). The window grows to hold its page, and keeps its own
// size at scale 1.
TEST_F(WelcomeViewsTest, MakeItYoursHoldsItsTextsAtEveryTextScale)
{
    AppLook appLook;
    AppSettings &settings = AppSettings::shared();
    settings.setResumeAccessCheck(true);
    WelcomeWindow window;
    window.flow().setLister([](const QByteArray &) { return 0; });
    window.show();
    ASSERT_EVENTUALLY(qobject_cast<MakeYoursPage *>(window.page()));
    DesktopSettingsFollower::shared().start(home.path(QStringLiteral(".config")), false, {}, false);
    const auto restore = qScopeGuard([] { DesktopSettingsFollower::shared().restore(); });
    for (const double scale : {1.0, 1.25, 1.5, 1.0}) {
        SCOPED_TRACE(scale);
        look.setTextScale(scale);
        ASSERT_EVENTUALLY(std::abs(ThemeFonts::scale() - scale) < 1e-9) << ThemeFonts::scale();
        for (const ViewMode mode : {ViewMode::icons, ViewMode::list, ViewMode::columns}) {
            SCOPED_TRACE(int(mode));
            settings.setViewMode(mode);
            ASSERT_EVENTUALLY(cutTexts(window).isEmpty()) << cutTexts(window).join(QStringLiteral("; ")).toStdString();
        }
        if (scale == 1.0) {
            ASSERT_EVENTUALLY(window.size() == WelcomeWindow::kFullSize) << window.width() << "x" << window.height();
        }
    }
}

TEST_F(WelcomeViewsTest, TheNoteShowsAtOnceWithoutAnimationAndItsButtonStarts)
{
    int starts = 0;
    CreatorNote note(false, [&starts] { ++starts; });
    note.resize(880, 680);
    note.show();
    EXPECT_GE(note.time(), CreatorNoteText::kEnd);
    EXPECT_EQ(note.accessibleName(), QStringLiteral("A Note from the Creator"));
    EXPECT_TRUE(note.button()->isEnabled());
    QTest::keyClick(&note, Qt::Key_Return);
    EXPECT_EQ(starts, 1);
    note.button()->click();
    EXPECT_EQ(starts, 2);
    // Mid-way the button is not there yet.
    CreatorNote early(true, [&starts] { ++starts; });
    early.setTime(1.0);
    EXPECT_FALSE(early.button()->isEnabled());
    EXPECT_EQ(CreatorNote::paragraphs().size(), 4);
    for (const QString &paragraph : CreatorNote::paragraphs())
        EXPECT_FALSE(paragraph.contains(QStringLiteral("Mac"))) << paragraph.toStdString();
}

// The compare line: nothing before the turn; from the end arrow keys and the value
// interface move it, held within 0 … 1.
TEST_F(WelcomeViewsTest, TheCompareLineTakesKeysAndTheValueInterface)
{
    int starts = 0;
    WelcomeTurn turn(true, [&starts] { ++starts; });
    turn.show();
    auto *area = turn.findChild<QWidget *>(QStringLiteral("compareArea"));
    ASSERT_NE(area, nullptr);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(area);
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->valueInterface(), nullptr);
    EXPECT_TRUE(accessible->text(QAccessible::Name).startsWith(QStringLiteral("A plain window")));
    QTest::keyClick(area, Qt::Key_Right);
    EXPECT_FALSE(turn.split());
    accessible->valueInterface()->setCurrentValue(0.5);
    EXPECT_FALSE(turn.split());

    // Reduce motion: the turn ends at once, without the sweep.
    turn.turn();
    EXPECT_DOUBLE_EQ(turn.frameTime(), turn.timeline().end);
    EXPECT_DOUBLE_EQ(turn.shownSplit(), 1.0);
    QTest::keyClick(area, Qt::Key_Left);
    EXPECT_NEAR(*turn.split(), 0.9, 1e-9);
    accessible->valueInterface()->setCurrentValue(0.125);
    EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("13 percent Quendo"));
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(area, Qt::Key_Left);
    EXPECT_EQ(*turn.split(), 0.0);
    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(area->width() * 3 / 4, 100));
    EXPECT_NEAR(*turn.split(), 0.75, 0.01);
    // Play again clears the line and shows the Turn button again.
    turn.againButton()->click();
    EXPECT_FALSE(turn.split());
    EXPECT_EQ(turn.frameTime(), TurnTimeline::kNotStarted);
    EXPECT_TRUE(turn.turnButton()->isEnabled());
    EXPECT_EQ(starts, 0);
}

TEST_F(WelcomeViewsTest, TheLockedPageSaysWhyWithTheModeAsLsShowsIt)
{
    int tries = 0;
    const QString folder = home.folder(QStringLiteral("Shut"));
    LockedFolderView page(QStringLiteral("Shut"), folder, [&tries] { ++tries; });
    QSignalSpy shown(&page, &LockedFolderView::reasonShown);
    ASSERT_EVENTUALLY(shown.size() == 1);
    EXPECT_FALSE(page.reason().isEmpty());
    auto *title = page.findChild<QLabel *>(QStringLiteral("title"));
    EXPECT_EQ(title->text(), QStringLiteral("Quendo needs access to “Shut”"));
    FolderAccess::Finding finding;
    finding.reason = FolderAccess::Reason::otherOwner;
    finding.facts = {folder, true, true, 1001, 1001, mode_t(040700)};
    finding.ownerName = QStringLiteral("bea");
    finding.groupName = QStringLiteral("bea");
    page.showFinding(finding);
    EXPECT_TRUE(page.reason().contains(QStringLiteral("drwx------ bea bea")));
    button(&page, "tryAgain")->click();
    EXPECT_EQ(tries, 1);
}

}
