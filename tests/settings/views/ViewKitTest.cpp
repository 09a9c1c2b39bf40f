/*
 * Drives the toast, shimmer, motion demo, style cards and accent watcher with a hand-advanced
 * clock and a fixed system look in place of real time and the desktop's own look. The fixture
 * installs both as shared instances before a test body runs and withdraws them afterwards, so
 * timed steps happen when a test calls advance. Most checks read what a view reports (shown text,
 * geometry, flags, signals), while a few examine grabbed pixels. Choosing a card is followed
 * through to the shared settings and the stored default. One test also saves light and dark
 * pictures of the views together.
 */
#include "platform/Clock.h"
#include "support/Eventually.h"
#include "platform/Defaults.h"
#include "platform/SystemLook.h"
#include "settings/AccentWatcher.h"
#include "settings/AppSettings.h"
#include "settings/views/MotionDemoWindow.h"
#include "settings/views/MotionStyleCards.h"
#include "settings/views/Shimmer.h"
#include "settings/views/ToastView.h"
#include "support/LooksFolder.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QBoxLayout>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>

#include <algorithm>
#include <functional>
#include <QTest>
#include <QToolButton>

namespace {

// Views are locals of the test bodies, so they are destroyed before TearDown withdraws the clock
// and look, and those two members outlive both. A view kept as a fixture member would break that
// order.
class ViewKitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The shared slots receive the addresses of fixture members. They are set before the test
        // body builds a view, so a view that asks for the clock or look in its constructor already
        // meets these two.
        Clock::setShared(&clock);
        SystemLook::setShared(&look);
    }
    void TearDown() override
    {
        // Replaced while the members still exist; otherwise the shared slots would go on pointing
        // into a destroyed fixture once the test is over.
        SystemLook::setShared(nullptr);
        Clock::setShared(nullptr);
    }
    TempHome home;
    ManualClock clock;
    FixedSystemLook look;
};

TEST_F(ViewKitTest, AToastShowsUndoOnlyWhenItOffersIt)
{
    ToastView view;
    view.setToast(Toast(QStringLiteral("Moved 3 items to the Trash")));
    // Found by type alone, so a second push button or tool button inside the toast would make
    // these lookups ambiguous.
    auto *undo = view.findChild<QPushButton *>();
    auto *close = view.findChild<QToolButton *>();
    ASSERT_TRUE(undo && close);
    // The view is not shown here, so isVisible() would be false whatever the toast offers.
    // isHidden() tells whether the button itself was hidden.
    EXPECT_TRUE(undo->isHidden());
    EXPECT_EQ(close->accessibleName(), QStringLiteral("Close"));

    // The same view gets a second toast, so the button hidden for the first one has to come back.
    view.setToast(Toast(QStringLiteral("Moved"), QStringLiteral("to Archive"), true));
    EXPECT_FALSE(undo->isHidden());
    QSignalSpy undone(&view, &ToastView::undoRequested);
    QSignalSpy closed(&view, &ToastView::closeRequested);
    undo->click();
    close->click();
    EXPECT_EQ(undone.count(), 1);
    EXPECT_EQ(closed.count(), 1);
    // A click on them leaves the keyboard where it was; Tab still reaches them.
    for (const QWidget *button : {static_cast<QWidget *>(undo), static_cast<QWidget *>(close)})
        EXPECT_EQ(button->focusPolicy(), Qt::TabFocus);
}

TEST_F(ViewKitTest, ANarrowToastElidesItsWordsAtACharacterInsteadOfCuttingALetter)
{
    ToastView view;
    const QString message = QStringLiteral("Copied 1 item to “A folder with a rather long name indeed”");
    const QString detail = QStringLiteral("Paste with Ctrl+V to move them into the other place");
    view.setToast(Toast(message, detail, true));
    view.resize(view.sizeHint());
    view.show();
    EXPECT_EQ(view.shownMessage(), message) << "a toast with room shows its whole text";

    // The resize may leave layout work posted as events; processing them gives the labels their
    // new geometry before it is measured.
    view.resize(300, view.sizeHint().height());
    QApplication::processEvents();
    const auto labels = view.findChildren<QLabel *>();
    // QRect::right() is the last pixel inside, so a label flush with the edge of a 300 pixel toast
    // gives 299.
    for (const QLabel *label : labels)
        EXPECT_LE(label->geometry().right(), view.width()) << label->text().toStdString();
    const QString shownDetail = view.shownDetail();
    ASSERT_TRUE(shownDetail.endsWith(u'…')) << shownDetail.toStdString();
    // Without its last character, the ellipsis, the shown text must be an exact beginning of the
    // detail: "Paste with Ct…" becomes "Paste with Ct", which passes.
    EXPECT_TRUE(detail.startsWith(shownDetail.chopped(1))) << shownDetail.toStdString();
    // The message names a folder: the sentence gives way around the name, and the name
    // keeps its start and end.
    const QString shownMessage = view.shownMessage();
    EXPECT_LT(shownMessage.size(), message.size());
    // The folder name begins with "A" and ends with the "d" of "indeed". Looking for each together
    // with its quotation mark proves that both ends of the name survived, not just those letters
    // somewhere in the sentence.
    EXPECT_TRUE(shownMessage.contains(QStringLiteral("“A")) && shownMessage.contains(QStringLiteral("d”")))
        << shownMessage.toStdString();
    EXPECT_TRUE(shownMessage.contains(u'…')) << shownMessage.toStdString();
    EXPECT_EQ(view.accessibleName(), message + u'\n' + detail) << "a screen reader still hears it all";
}

// A narrow toast keeps the item it names readable: the words around the name give way
// first, then the name in its middle, so its start and its extension stay.
TEST_F(ViewKitTest, ANarrowToastKeepsTheNameItReportsOn)
{
    const QString name = QStringLiteral("a rather long file name for the toast test.txt");
    const QString message = QStringLiteral("Duplicated “%1” into the same folder").arg(name);
    ToastView view;
    view.setToast(Toast(message, QString(), false));
    view.show();
    const int whole = view.sizeHint().width();
    // One above the full length, so the widest pass may show the whole message. Each later pass is
    // bounded by the pass before it.
    int before = message.size() + 1;
    QList<int> widths{whole, whole - 60, whole - 160, whole - 260, 300, 220};
    // Four of the widths depend on the font, so their place among 300 and 220 isn't known
    // beforehand. If whole were 500, the list would start as 500, 440, 340, 240, 300, 220, and the
    // step from 240 up to 300 could break the check that text only shrinks.
    std::sort(widths.begin(), widths.end(), std::greater<int>());
    for (const int width : widths) {
        SCOPED_TRACE(width);
        view.resize(width, view.sizeHint().height());
        QApplication::processEvents();
        const QString shown = view.shownMessage();
        // The label keeps the full message as its text even when less is displayed, which is how
        // it is told from the toast's other labels; shownMessage() gives the shortened form.
        const QLabel *label = nullptr;
        for (const QLabel *each : view.findChildren<QLabel *>())
            if (each->text() == message)
                label = each;
        ASSERT_TRUE(label);
        EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->contentsRect().width()) << shown.toStdString();
        EXPECT_LE(shown.size(), before) << "narrower never shows more";
        before = shown.size();
        EXPECT_TRUE(shown.contains(QStringLiteral("“a")) && shown.contains(QStringLiteral(".txt”"))) << shown.toStdString();
        // Asks whether the quoted name fits with an ellipsis on both sides. If it does, only the
        // surrounding words may be shortened; if not, the name itself may lose its middle and the
        // whole-name check is skipped.
        if (label->fontMetrics().horizontalAdvance(QStringLiteral("…“%1”…").arg(name)) <= label->contentsRect().width()) {
            EXPECT_TRUE(shown.contains(name)) << "with room for the name it shows whole: " << shown.toStdString();
        }
    }
}

TEST_F(ViewKitTest, TheSameWordsAgainAreANewToast)
{
    const Toast first(QStringLiteral("Copied"));
    const Toast second(QStringLiteral("Copied"));
    // Equality takes in more than the words: two toasts built alike differ, while one toast equals
    // itself. A repeated message can therefore be told from the toast already showing.
    EXPECT_NE(first, second);
    EXPECT_EQ(first, first);
    // A toast that offers Undo stays for 8 seconds, twice the 4 of a plain one.
    EXPECT_EQ(Toast(QStringLiteral("x"), std::nullopt, true).seconds(), 8);
    EXPECT_EQ(Toast(QStringLiteral("x")).seconds(), 4);
}

TEST_F(ViewKitTest, TheShimmerBandSweepsAfterAMoment)
{
    Shimmer shimmer;
    shimmer.resize(100, 20);
    auto band = shimmer.band();
    ASSERT_TRUE(band);
    // The band's width does not grow in proportion to the view: 60 of 100 here, 180 of 400 below.
    // At phase 0 its left edge is one band width before the view, and at phase 1 it is at the
    // view's right edge, so the sweep starts and ends out of sight.
    EXPECT_DOUBLE_EQ(band->width(), 60);
    EXPECT_DOUBLE_EQ(band->left(), -60);
    shimmer.resize(400, 20);
    shimmer.setPhase(1);
    band = shimmer.band();
    EXPECT_DOUBLE_EQ(band->width(), 180);
    EXPECT_DOUBLE_EQ(band->left(), 400);
    EXPECT_DOUBLE_EQ(Shimmer::bandAlpha(true), 0.09);
    EXPECT_DOUBLE_EQ(Shimmer::bandAlpha(false), 0.6);

    shimmer.show();
    // Showing the view doesn't start the sweep at once; it is running after 0.15 seconds on the
    // manual clock.
    EXPECT_FALSE(shimmer.isSweeping());
    clock.advance(0.15);
    EXPECT_TRUE(shimmer.isSweeping());
}

TEST_F(ViewKitTest, UnderReduceMotionPlaceholdersStayStill)
{
    // Set before the shimmer is built and shown. The one second advanced below is well past the
    // 0.15 after which a sweep otherwise runs, so the stillness isn't just the opening delay.
    look.setReduceMotion(true);
    Shimmer shimmer;
    shimmer.resize(200, 20);
    shimmer.show();
    clock.advance(1);
    EXPECT_FALSE(shimmer.isSweeping());
    EXPECT_FALSE(shimmer.band());
}

// The demo's window wears this desktop's title bar: no coloured dots, the window buttons
// drawn at its right.
TEST_F(ViewKitTest, TheDemoWindowHasThisDesktopsTitleBar)
{
    MotionDemoWindow demo;
    demo.resize(demo.sizeHint());
    const QImage shot = demo.grab().toImage();
    // The title bar is the top 38 of the drawing's 250 points.
    const int bar = int(shot.height() * 0.14);
    // The scan covers 14% of the height, or 35 of the 250 points, which ends short of the bar's 38
    // and keeps its lower edge out of the counts.
    int coloured = 0, inkRight = 0;
    // Sampled at the middle of the scanned strip and taken as the bar's plain colour. Anything
    // drawn at that spot would shift the reference for the ink count below.
    const QColor background = shot.pixelColor(shot.width() / 2, bar / 2);
    for (int y = 2; y < bar; ++y)
        for (int x = 2; x < shot.width() - 2; ++x) {
            const QColor c = shot.pixelColor(x, y);
            // The condition adds 1 or 0. A pixel counts as coloured when it is both saturated and
            // fairly bright, so greys and near-blacks with a slight tint don't.
            coloured += c.hsvSaturationF() > 0.45 && c.valueF() > 0.4;
            // Only the right fifth is searched for button strokes: a pixel is ink when its
            // lightness, on a scale of 0 to 255, is more than 40 from the background's.
            if (x > shot.width() * 0.8 && std::abs(c.lightness() - background.lightness()) > 40)
                ++inkRight;
        }
    EXPECT_EQ(coloured, 0);
    EXPECT_GT(inkRight, 20);
}

// Two cards side by side line up their windows, marks and titles even when one summary
// takes a line more than its neighbour's.
TEST_F(ViewKitTest, CardsInARowLineUpTheirTitles)
{
    MotionStyleCards cards;
    cards.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cards));
    // The titles live in different cards, each with its own origin, so their tops are mapped into
    // the common container before they are compared.
    const auto titleTop = [&](MotionStyle style) {
        for (QLabel *label : cards.card(style)->findChildren<QLabel *>())
            if (label->text() == MotionStyles::title(style))
                return label->mapTo(&cards, QPoint(0, 0)).y();
        return -1;
    };
    const auto summaryHeight = [&](MotionStyle style) {
        for (QLabel *label : cards.card(style)->findChildren<QLabel *>())
            if (label->text() == MotionStyles::summary(style))
                return label->height();
        return -1;
    };
    // A width at which the zoom card's summary takes more lines than the glide card's.
    bool unlike = false;
    // Where a summary wraps depends on the font, so no fixed width would do. The search goes up in
    // steps of 10 pixels and stops at the first width where the two summaries differ in height,
    // leaving the cards at that size for the checks below.
    for (int width = 360; width <= 1000 && !unlike; width += 10) {
        cards.resize(width, 1000);
        // Activating the outer layout resizes the cards, which can post layout requests of their
        // own. Delivering those for every receiver settles the labels before their heights are
        // read.
        cards.layout()->activate();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        unlike = summaryHeight(MotionStyle::glide) != summaryHeight(MotionStyle::zoom);
    }
    // Without this guard the alignment checks could pass on summaries of equal height, where there
    // is nothing to line up.
    ASSERT_TRUE(unlike) << "the case needs unlike summaries";
    EXPECT_EQ(titleTop(MotionStyle::glide), titleTop(MotionStyle::zoom));
    EXPECT_EQ(cards.card(MotionStyle::glide)->demo()->mapTo(&cards, QPoint(0, 0)).y(),
              cards.card(MotionStyle::zoom)->demo()->mapTo(&cards, QPoint(0, 0)).y());
}

TEST_F(ViewKitTest, TheDemoLoopsOnTheClockAndComesBackToRest)
{
    MotionDemoWindow demo;
    demo.setOverride(MotionStyle::glide);
    demo.setPlaying(true);
    EXPECT_FALSE(demo.isInside());
    // Each advance is one pause long, so every step of the cycle is seen separately: inside the
    // folder, tile 0 picked, tile 2 picked, outside again.
    clock.advance(MotionDemoWindow::kFirstPause);
    EXPECT_TRUE(demo.isInside());
    EXPECT_EQ(demo.picked(), std::nullopt);
    clock.advance(MotionDemoWindow::kOpenPause);
    EXPECT_EQ(demo.picked(), 0);
    clock.advance(MotionDemoWindow::kPickPause);
    EXPECT_EQ(demo.picked(), 2);
    clock.advance(MotionDemoWindow::kMovePause);
    EXPECT_FALSE(demo.isInside());
    EXPECT_EQ(demo.picked(), std::nullopt);
    // Later rounds begin after kBackPause; kFirstPause applies to the first round after playing
    // starts.
    clock.advance(MotionDemoWindow::kBackPause);
    EXPECT_TRUE(demo.isInside()); // round again: one cycle is 4.3 s

    // Stops the demo inside the folder with a tile picked, so that coming to rest has both to
    // undo.
    clock.advance(MotionDemoWindow::kOpenPause);
    demo.setPlaying(false);
    EXPECT_FALSE(demo.isInside());
    EXPECT_EQ(demo.picked(), std::nullopt);
    EXPECT_EQ(demo.restCount(), 1);
    // Stopping also withdraws the step that was scheduled next; left pending, it could move a demo
    // that is meant to be at rest.
    EXPECT_EQ(clock.pendingCount(), 0);
    // At rest already: stopping again changes nothing.
    demo.setPlaying(true);
    // Stopped before kFirstPause has passed, the demo has not left its resting state, so the count
    // stays at 1.
    demo.setPlaying(false);
    EXPECT_EQ(demo.restCount(), 1);
}

TEST_F(ViewKitTest, CardsPlayUnderThePointerAndPickOnClick)
{
    MotionStyleCards cards;
    MotionStyleCard *glide = cards.card(MotionStyle::glide);
    MotionStyleCard *zoom = cards.card(MotionStyle::zoom);
    ASSERT_TRUE(glide && zoom);
    EXPECT_TRUE(cards.card(MotionStyle::quiet)->isPicked());

    // The card's signals are emitted directly, which lets the test fix the order of enter and
    // leave without moving a real pointer.
    Q_EMIT glide->pointerEntered(MotionStyle::glide);
    EXPECT_TRUE(glide->isPlaying());
    // Straight to the neighbour: it enters before the first one reports leaving.
    Q_EMIT zoom->pointerEntered(MotionStyle::zoom);
    // This late leave names glide while zoom is already the card pointed at. It must be ignored
    // for zoom, or the neighbour would stop playing under the pointer.
    Q_EMIT glide->pointerLeft(MotionStyle::glide);
    EXPECT_EQ(cards.pointedAt(), MotionStyle::zoom);
    EXPECT_FALSE(glide->isPlaying());
    EXPECT_TRUE(zoom->isPlaying());

    QTest::mouseClick(zoom, Qt::LeftButton);
    EXPECT_EQ(AppSettings::shared().motion(), MotionStyle::zoom);
    EXPECT_EQ(Defaults::shared().text(QStringLiteral("motionStyle")), QStringLiteral("zoom"));
    EXPECT_TRUE(zoom->isPicked());
    // Picking doesn't end the play, since the pointer is still on the card.
    EXPECT_TRUE(zoom->isPlaying());
    EXPECT_FALSE(cards.card(MotionStyle::quiet)->isPicked());
}

// A reader meets the cards as round choices: named, marked when picked, and picked by its press.
TEST_F(ViewKitTest, ReadersMeetTheCardsAsChoicesAndPickWithThePressAction)
{
    MotionStyleCards cards;
    MotionStyleCard *glide = cards.card(MotionStyle::glide);
    // Qt's accessibility cache owns the returned interface, so the test must not delete it.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(glide);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->role(), QAccessible::RadioButton);
    EXPECT_EQ(face->text(QAccessible::Name), MotionStyles::title(MotionStyle::glide));
    EXPECT_TRUE(face->state().checkable);
    EXPECT_FALSE(face->state().checked);
    QAccessibleActionInterface *actions = face->actionInterface();
    ASSERT_TRUE(actions);
    // Goes through the action a screen reader would call instead of a mouse click, and must reach
    // the same setting.
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(AppSettings::shared().motion(), MotionStyle::glide);
    EXPECT_TRUE(face->state().checked);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(cards.card(MotionStyle::quiet))->state().checked);
}

TEST_F(ViewKitTest, AnAccentNoticeThatChangesNothingRedrawsNothing)
{
    AccentWatcher watcher;
    // The spy's count runs on through the test, so the expected 0, 1 and 2 are totals and each
    // accent change adds exactly one.
    QSignalSpy redraws(&watcher, &AccentWatcher::accentChanged);
    look.setReduceMotion(true); // a notice about something else
    EXPECT_EQ(redraws.count(), 0);
    look.setAccentRGB(0xD97706);
    EXPECT_EQ(redraws.count(), 1);
    // The program's own accent setting reaches the same signal as the desktop's accent, so a view
    // needs to listen in one place only.
    AppSettings::shared().setAccentColour(0x2E9E5B);
    EXPECT_EQ(redraws.count(), 2);
}

// Draws the view kit into a picture in the build tree, for a person to look at.
TEST_F(ViewKitTest, RendersTheViewKitIntoAPicture)
{
    QWidget page;
    page.setAutoFillBackground(true);
    auto *column = new QVBoxLayout(&page);
    // Created without a parent; adding it to the page's layout makes the page its owner. The
    // widgets are thus freed with the page even when an assertion ends the test early.
    auto *toast = new ToastView;
    toast->setToast(Toast(QStringLiteral("Moved 3 items to the Trash")));
    auto *undoable = new ToastView;
    undoable->setToast(Toast(QStringLiteral("Moved “Invoices” to Archive"), QStringLiteral("2 folders, 14 MB"), true));
    column->addWidget(toast, 0, Qt::AlignLeft);
    column->addWidget(undoable, 0, Qt::AlignLeft);

    auto *shimmer = new Shimmer;
    auto *blocks = new QVBoxLayout(shimmer);
    blocks->addWidget(new SkeletonBlock(0, 14, 4));
    blocks->addWidget(new SkeletonBlock(220, 14, 4));
    auto *row = new QHBoxLayout;
    row->addWidget(new SkeletonBlock(48, 48, 10));
    row->addWidget(new SkeletonBlock(0, 48, 10));
    blocks->addLayout(row);
    column->addWidget(shimmer);

    auto *cards = new MotionStyleCards;
    column->addWidget(cards);
    AppSettings::shared().setMotion(MotionStyle::glide);
    page.resize(720, 1080);
    page.show();
    // Puts the band partway across, because at phase 0 or 1 it lies outside the view and would not
    // be seen.
    shimmer->setPhase(0.45);

    // One card mid-play: inside the folder with the third tile selected.
    MotionStyleCard *zoom = cards->card(MotionStyle::zoom);
    zoom->setPlaying(true);
    clock.advance(MotionDemoWindow::kFirstPause + MotionDemoWindow::kOpenPause + MotionDemoWindow::kPickPause);
    ASSERT_EVENTUALLY_WITH_TIMEOUT(!zoom->demo()->isInside() || zoom->demo()->picked() == 2, 2000);
    // The picked tile can be reported while the drawing is still moving, so the picture waits for
    // the movement to end.
    ASSERT_EVENTUALLY_WITH_TIMEOUT(!zoom->demo()->isMoving(), 3000);
    // save() returns false when the file can't be written, so a missing folder fails the test
    // instead of leaving no picture unnoticed.
    ASSERT_TRUE(page.grab().save(looksFolder() + QStringLiteral("/view-kit.png")));

    // Two sources of colour have to change: the shared look for code that asks SystemLook, and the
    // page's palette for widgets that draw from it. With only one changed, the picture could mix
    // light and dark.
    look.setDark(true);
    QPalette dark = page.palette();
    dark.setColor(QPalette::Window, QColor(0x1E1E1E));
    dark.setColor(QPalette::Base, QColor(0x262626));
    dark.setColor(QPalette::WindowText, QColor(0xEEEEEE));
    dark.setColor(QPalette::Text, QColor(0xEEEEEE));
    page.setPalette(dark);
    ASSERT_TRUE(page.grab().save(looksFolder() + QStringLiteral("/view-kit-dark.png")));
}

}

namespace {

TEST_F(ViewKitTest, AFailureToastWearsTheErrorLookNeverTheTick)
{
    ToastView view;
    Toast failure(QStringLiteral("Names can't contain “:”."));
    failure.isError = true;
    view.setToast(failure);
    auto *mark = view.findChild<QLabel *>(QStringLiteral("toastError"));
    ASSERT_TRUE(mark) << "the error mark stands where the tick would";
    // findChild also returns hidden widgets, so the tick must be absent from the toast, not merely
    // invisible.
    EXPECT_FALSE(view.findChild<QLabel *>(QStringLiteral("toastTick")));
    // Copied out before the next setToast, which exchanges the error mark for the tick; the mark
    // pointer is not used after that.
    const QImage error = mark->pixmap().toImage();
    view.setToast(Toast(QStringLiteral("Renamed")));
    auto *tick = view.findChild<QLabel *>(QStringLiteral("toastTick"));
    ASSERT_TRUE(tick);
    // Compares the drawn pictures, since two differently named labels could still show the same
    // symbol.
    EXPECT_NE(tick->pixmap().toImage(), error);
}

TEST_F(ViewKitTest, OnlyASuccessWearsTheTick)
{
    struct Case {
        const char *name;
        bool isError;
        bool isNotice;
        const char *mark; // the mark shown, or none
    };
    const Case cases[] = {
        {"a success", false, false, "toastTick"},
        {"a failure", true, false, "toastError"},
        {"a notice that nothing happened", false, true, nullptr},
    };
    // One view serves all the cases, so a mark left over from an earlier toast would show up in
    // the next. It is shown because isVisible() below is false for children of an unshown window.
    ToastView view;
    view.show();
    for (const Case &c : cases) {
        Toast toast(QStringLiteral("Nothing was pasted"), QStringLiteral("1 item skipped"));
        toast.isError = c.isError;
        toast.isNotice = c.isNotice;
        view.setToast(toast);
        QStringList shown;
        // Text labels have no pixmap, so this filter leaves only the marks a person would see.
        for (const QLabel *label : view.findChildren<QLabel *>())
            if (label->isVisible() && !label->pixmap().isNull())
                shown << label->objectName();
        // The whole list is compared, so a second mark beside the right one fails too, and a
        // notice must give an empty list.
        EXPECT_EQ(shown, c.mark ? QStringList{QLatin1String(c.mark)} : QStringList()) << c.name;
    }
}

}
