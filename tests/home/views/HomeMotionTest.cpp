#include "support/Eventually.h"
#include "support/TempHome.h"

#include "app/ContentState.h"
#include "app/window/BrowserParts.h"
#include "app/window/ContentView.h"
#include "app/window/MainWindow.h"
#include "browser/search/views/SwitcherCells.h"
#include "browser/panes/Panes.h"
#include "home/HomeSearch.h"
#include "home/HomeStickers.h"
#include "home/HomeWidgets.h"
#include "home/views/HomeCollage.h"
#include "home/views/HomeFieldExample.h"
#include "home/views/HomeFilmTile.h"
#include "home/views/HomeGlass.h"
#include "home/views/HomeMotion.h"
#include "home/views/HomeParts.h"
#include "home/views/HomeRecentSection.h"
#include "home/views/HomeShortcutsSection.h"
#include "home/views/HomeResults.h"
#include "home/views/HomeView.h"
#include "home/views/HomeWidgetCard.h"
#include "home/views/HomeWidgetsSection.h"
#include "home/views/StickerPicker.h"
#include "home/views/WidgetViewKit.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/SystemLook.h"
#include "settings/AppSettings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

class HomeMotionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerBrowserParts();
        registerHomeParts();
        Clock::setShared(&clock);
        SystemLook::setShared(&look);
        AppSettings::shared().setOpensOnHome(true);
    }
    void TearDown() override
    {
        window.reset();
        SystemLook::setShared(nullptr);
        Clock::setShared(nullptr);
    }
    void open(int width = 1900, int height = 1000)
    {
        window = std::make_unique<MainWindow>(AppSettings::shared(), home.folder(QStringLiteral("Documents")));
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->resize(width, height);
        window->show();
        window->activateWindow();
        QApplication::processEvents();
    }
    HomeView *page() const { return qobject_cast<HomeView *>(window->content()->detail()); }
    // Lets every running move of the page reach its end, and what it let go be deleted.
    void settle() const
    {
        HomeTween::finishAll(window.get());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    QAction *customizeItem(const QString &name) const
    {
        QMenu *menu = page()->customizeMenu();
        Q_EMIT menu->aboutToShow();
        return menu->findChild<QAction *>(name);
    }
    static bool anyRunning(QObject *root)
    {
        const QList<HomeTween *> tweens = root->findChildren<HomeTween *>();
        return std::any_of(tweens.cbegin(), tweens.cend(), [](const HomeTween *tween) { return tween->isRunning(); });
    }
    // The cards the row still shows, those on their way out included.
    int shownCards() const
    {
        int count = 0;
        for (HomeWidgetCard *card : page()->widgets()->findChildren<HomeWidgetCard *>())
            count += card->isVisible() ? 1 : 0;
        return count;
    }

    TempHome home;
    ManualClock clock{QDateTime(QDate(2026, 12, 17), QTime(12, 0), Qt::UTC)};
    FixedSystemLook look;
    std::unique_ptr<MainWindow> window;
};

} // namespace

// The page's items arrive one after the other as it comes on screen, each from transparent
// and 10 points low to in place; they end in place.
TEST_F(HomeMotionTest, ItemsArriveInTurnAndComeToRest)
{
    // Reduce Motion leaves out only the page's own ease around the items' arrivals.
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "reduce motion" : "motion");
        look.setReduceMotion(reduce);
        open();
        ASSERT_TRUE(page());
        const QList<HomeView::Arrival> arrivals = page()->arrivals();
        ASSERT_EQ(arrivals.size(), 6);
        const QList<double> delays{0, 0.06, 0.1, 0.12, 0.14, 0.2};
        for (int i = 0; i < arrivals.size(); ++i) {
            EXPECT_DOUBLE_EQ(arrivals.at(i).delay, delays.at(i)) << i;
            EXPECT_TRUE(arrivals.at(i).progress->isRunning()) << i;
            EXPECT_LT(arrivals.at(i).effect->opacity(), 1) << i;
            EXPECT_GT(arrivals.at(i).effect->offset().y(), 0) << i;
        }
        EXPECT_EQ(arrivals.at(0).item->objectName(), "homeGreeting");
        EXPECT_EQ(arrivals.at(1).item->objectName(), "homeSearchCard");
        EXPECT_EQ(arrivals.at(2).item->objectName(), "homeChips");
        settle();
        for (const HomeView::Arrival &arrival : arrivals) {
            EXPECT_EQ(arrival.effect->opacity(), 1);
            EXPECT_EQ(arrival.effect->offset(), QPointF());
            EXPECT_EQ(arrival.effect->isEnabled(), arrival.item->objectName() == "homeSearchCard") << "only the card keeps its shadow";
        }
        window.reset();
    }
}

// Results open over a dimmed page and close again with the motion style; with no motion
// style both happen at once.
TEST_F(HomeMotionTest, ResultsOpenAndCloseWithTheMotionStyle)
{
    for (const MotionStyle style : {MotionStyle::none, MotionStyle::glide}) {
        SCOPED_TRACE(MotionStyles::rawValue(style).toStdString());
        AppSettings::shared().setMotion(style);
        open();
        ASSERT_TRUE(page());
        settle();
        QTest::keyClicks(page()->field(), QStringLiteral("x"));
        ASSERT_TRUE(page()->isSearching());
        EXPECT_TRUE(page()->results()->isVisible());
        if (style == MotionStyle::none) {
            EXPECT_FALSE(anyRunning(page()));
        } else {
            EXPECT_EQ(page()->belowOpacity(), 1) << "dims over time";
            settle();
        }
        EXPECT_DOUBLE_EQ(page()->belowOpacity(), 0.35);
        for (const HomeView::Arrival &arrival : page()->arrivals()) {
            const bool below = arrival.item->objectName() != "homeGreeting" && arrival.item->objectName() != "homeSearchCard";
            EXPECT_DOUBLE_EQ(arrival.effect->opacity(), below ? 0.35 : 1) << arrival.item->objectName().toStdString();
        }

        // A click on the empty page: the results leave, taking no clicks on the way out.
        QTest::mouseClick(window->content()->findChild<QWidget *>(QStringLiteral("homeColumn")), Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_FALSE(page()->isSearching());
        if (style != MotionStyle::none) {
            EXPECT_TRUE(page()->results()->isVisible());
            EXPECT_TRUE(page()->results()->testAttribute(Qt::WA_TransparentForMouseEvents));
            settle();
        }
        EXPECT_FALSE(page()->results()->isVisible());
        EXPECT_EQ(page()->belowOpacity(), 1);
        window.reset();
    }
}

// A highlight moved below the visible results scrolls the list after it with an ease-out,
// no further than it takes to show it.
TEST_F(HomeMotionTest, ResultsFollowTheHighlight)
{
    for (int i = 0; i < 40; ++i)
        home.file(QStringLiteral("Documents/memo %1.pdf").arg(i, 2, 10, QLatin1Char('0')), "pdf");
    open(1900, 640);
    ASSERT_TRUE(page());
    auto *chip = window->findChild<QAbstractButton *>(QStringLiteral("homeChip.pdfs"));
    ASSERT_TRUE(chip);
    chip->click();
    page()->field()->setFocus();
    ASSERT_EVENTUALLY(page()->results()->cells().size() == 40);
    settle();
    HomeResults *results = page()->results();
    QScrollBar *bar = results->scrollArea()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the list must be longer than the panel";
    EXPECT_EQ(bar->value(), 0);
    bool followed = false;
    for (int i = 1; i < results->cells().size() && !followed; ++i) {
        QTest::keyClick(page()->field(), Qt::Key_Down);
        followed = results->follow()->isRunning();
    }
    ASSERT_TRUE(followed) << "no highlight ever left the visible part";
    settle();
    QWidget *cell = results->cells().at(page()->highlighted());
    const int top = cell->mapTo(results->scrollArea()->viewport(), QPoint(0, 0)).y();
    EXPECT_GE(top, 0);
    EXPECT_EQ(top + cell->height(), results->scrollArea()->viewport()->height()) << "scrolled just far enough";
}

// Results that arrive in a panel already showing make their entrance with the motion style;
// those shown before stay as they are.
TEST_F(HomeMotionTest, NewResultsMakeTheirEntrance)
{
    home.file(QStringLiteral("Documents/memo 1.txt"), "x");
    home.file(QStringLiteral("Documents/memo 2.txt"), "x");
    AppSettings::shared().setMotion(MotionStyle::glide);
    open();
    ASSERT_TRUE(page());
    auto cellFor = [this](const QString &name) -> SwitcherCell * {
        for (SwitcherCell *cell : page()->results()->cells()) {
            if (cell->item().path.endsWith(name))
                return cell;
        }
        return nullptr;
    };
    auto entering = [](QWidget *cell) {
        auto *entrance = cell->findChild<HomeTween *>(QStringLiteral("entrance"));
        return entrance && entrance->isRunning();
    };
    QTest::keyClicks(page()->field(), QStringLiteral("memo 1"));
    clock.advance(HomeSearch::kPause);
    ASSERT_EVENTUALLY(cellFor(QStringLiteral("memo 1.txt")) && !cellFor(QStringLiteral("memo 2.txt")));
    settle();
    QTest::keyClick(page()->field(), Qt::Key_Backspace);
    clock.advance(HomeSearch::kPause);
    ASSERT_EVENTUALLY(cellFor(QStringLiteral("memo 2.txt")));
    EXPECT_TRUE(entering(cellFor(QStringLiteral("memo 2.txt"))));
    EXPECT_FALSE(entering(cellFor(QStringLiteral("memo 1.txt"))));
    settle();
    EXPECT_FALSE(cellFor(QStringLiteral("memo 2.txt"))->graphicsEffect()) << "at rest it is drawn as it is";
}

// Results that stay while others arrive ahead of them slide from their old place to their new
// one with the motion style and come to rest there; under Reduce Motion they are placed at once.
TEST_F(HomeMotionTest, ResultsThatMoveSlideToTheirNewPlace)
{
    for (const QString &name : {QStringLiteral("memo 1.txt"), QStringLiteral("memo 2.txt"), QStringLiteral("memo 3.txt")})
        home.file(QStringLiteral("Documents/") + name, "x");
    AppSettings::shared().setMotion(MotionStyle::glide);
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "reduce motion" : "motion");
        look.setReduceMotion(reduce);
        open();
        ASSERT_TRUE(page());
        auto places = [this] {
            QHash<QString, QPoint> places;
            for (SwitcherCell *cell : page()->results()->cells())
                places.insert(cell->item().path, cell->mapTo(page()->results()->scrollArea()->widget(), QPoint()));
            return places;
        };
        auto sliding = [](QWidget *cell) {
            auto *move = cell->findChild<HomeTween *>(QStringLiteral("slide"));
            return move && move->isRunning() ? move : nullptr;
        };
        // One result first, then the three: the first one's row moves down the list.
        QTest::keyClicks(page()->field(), QStringLiteral("memo 3"));
        clock.advance(HomeSearch::kPause);
        ASSERT_EVENTUALLY(page()->results()->cells().size() >= 1 && !homeSearchOf(window->state()).filesPending());
        settle();
        const QHash<QString, QPoint> before = places();
        QTest::keyClick(page()->field(), Qt::Key_Backspace);
        clock.advance(HomeSearch::kPause);
        ASSERT_EVENTUALLY(places().size() > before.size() && !homeSearchOf(window->state()).filesPending());
        const QHash<QString, QPoint> after = places();
        int moved = 0;
        for (SwitcherCell *cell : page()->results()->cells()) {
            const QString path = cell->item().path;
            SCOPED_TRACE(path.toStdString());
            if (!before.contains(path) || before.value(path) == after.value(path)) {
                EXPECT_FALSE(sliding(cell));
                continue;
            }
            ++moved;
            if (reduce) {
                EXPECT_FALSE(sliding(cell)) << "placed at once";
                continue;
            }
            ASSERT_TRUE(sliding(cell));
            auto *look = qobject_cast<HomeMotionEffect *>(cell->graphicsEffect());
            ASSERT_TRUE(look);
            EXPECT_EQ(look->offset(), QPointF(before.value(path) - after.value(path))) << "drawn at its old place first";
        }
        ASSERT_GT(moved, 0) << "no result kept its row while moving";
        settle();
        for (SwitcherCell *cell : page()->results()->cells()) {
            EXPECT_FALSE(sliding(cell));
            EXPECT_FALSE(cell->graphicsEffect()) << "at rest it is drawn as it is";
        }
        window.reset();
    }
}

// The example behind the empty field moves on every 2.8 s while the window is active, goes
// through the four examples twice and rests on the first; it starts afresh when it shows again.
TEST_F(HomeMotionTest, FieldExampleGoesTwiceThroughThenRests)
{
    open();
    ASSERT_TRUE(page());
    HomeFieldExample *example = page()->fieldExample();
    ASSERT_TRUE(example);
    ASSERT_TRUE(example->isVisible());
    ASSERT_TRUE(example->isActiveWindow());
    EXPECT_EQ(example->text(), "Search files and folders");
    EXPECT_TRUE(page()->field()->placeholderText().isEmpty()) << "the example stands in for the placeholder";
    clock.advance(2.7);
    EXPECT_EQ(example->example(), 0);
    clock.advance(0.1);
    EXPECT_EQ(example->text(), "Try \u201Cinvoice\u201D");
    // Through the change (a real-time fade) the old example gives way before the new one
    // comes: never both.
    QStringList seen;
    int overlaps = 0;
    const QList<std::pair<QString, double>> settled{{"Try \u201Cinvoice\u201D", 1.0}};
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const auto lines = example->drawnLines();
            overlaps += lines.size() > 1 ? 1 : 0;
            for (const auto &line : lines)
                if (!seen.contains(line.first))
                    seen << line.first;
            return lines == settled;
        },
        scaledWait(3000)));
    EXPECT_EQ(overlaps, 0) << "two examples lay over each other";
    EXPECT_TRUE(seen.contains("Try \u201Cinvoice\u201D"));
    const QStringList expected{"Try a folder's name", "Try words inside a document", "Search files and folders"};
    for (const QString &text : expected) {
        clock.advance(HomeFieldExample::kPause);
        EXPECT_EQ(example->text(), text);
    }
    clock.advance(4 * HomeFieldExample::kPause);
    EXPECT_EQ(example->changes(), 8);
    EXPECT_EQ(example->example(), 0);
    clock.advance(10 * HomeFieldExample::kPause);
    EXPECT_EQ(example->changes(), 8) << "rests after twice through";

    // Text hides it; emptied again, it starts from the first example with no change counted.
    QTest::keyClicks(page()->field(), QStringLiteral("a"));
    EXPECT_FALSE(example->isVisible());
    QTest::keyClick(page()->field(), Qt::Key_Backspace);
    ASSERT_TRUE(example->isVisible());
    EXPECT_EQ(example->changes(), 0);
    clock.advance(HomeFieldExample::kPause);
    EXPECT_EQ(example->example(), 1);
}

// Taking a widget off slides the others into its place and fades it out; a drop slides the
// cards into their new order; Edit grows the minus buttons. Under Reduce Motion all of it
// happens at once.
TEST_F(HomeMotionTest, WidgetEditsSlideIntoPlace)
{
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "reduce motion" : "motion");
        look.setReduceMotion(reduce);
        HomeWidgets::shared().save(HomeWidgets::defaultWidgets());
        open();
        settle();
        HomeWidgetsSection *section = page()->widgets();
        ASSERT_TRUE(section);
        QTest::mouseClick(section->editButton(), Qt::LeftButton);
        ASSERT_TRUE(section->editing());
        const QList<HomeWidgetCard *> before = section->cards();
        ASSERT_EQ(before.size(), 4);
        QToolButton *minus = section->minusButton(before.at(1)->widget().id);
        ASSERT_TRUE(minus);
        EXPECT_EQ(reduce, !anyRunning(section)) << "the minus buttons grow in";
        settle();
        EXPECT_FALSE(minus->graphicsEffect() && static_cast<HomeMotionEffect *>(minus->graphicsEffect())->scale() < 1);

        QTest::mouseClick(minus, Qt::LeftButton);
        ASSERT_EQ(section->cards().size(), 3);
        EXPECT_EQ(section->cards().at(1), before.at(2)) << "cards keep their identity";
        if (!reduce) {
            EXPECT_EQ(shownCards(), 4) << "the card taken off fades out";
            EXPECT_EQ(section->cards().at(1)->x(), HomeWidgetsSection::slotX(2)) << "slides from its old place";
            settle();
        }
        EXPECT_EQ(shownCards(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(section->cards().at(i)->x(), HomeWidgetsSection::slotX(i)) << i;

        // Dropping the first card onto the third: 2, 3, 1.
        const QUuid first = section->cards().at(0)->widget().id;
        const QUuid third = section->cards().at(2)->widget().id;
        ASSERT_TRUE(section->drop(first, third));
        EXPECT_EQ(section->cards().at(2)->widget().id, first);
        EXPECT_EQ(reduce, !anyRunning(section));
        settle();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(section->cards().at(i)->x(), HomeWidgetsSection::slotX(i)) << i;
        EXPECT_EQ(section->addCard()->x(), HomeWidgetsSection::slotX(3));

        // Done: the minus buttons go.
        QTest::mouseClick(section->editButton(), Qt::LeftButton);
        settle();
        EXPECT_TRUE(section->findChildren<QToolButton *>(QStringLiteral("homeWidgetMinus")).isEmpty());
        window.reset();
    }
}

// Stickers arrive and leave with a fade (and a scale unless Reduce Motion is on); the
// collage springs from where the Move handle lets it go into its corner, or jumps there
// under Reduce Motion.
TEST_F(HomeMotionTest, StickersComeAndGoAndTheCollageSprings)
{
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "reduce motion" : "motion");
        look.setReduceMotion(reduce);
        open();
        settle();
        HomeCollageLayer *collage = page()->collage();
        ASSERT_TRUE(collage);
        const int count = int(collage->tiles().size());
        ASSERT_GT(count, 1);

        // Take Off: the tile leaves (a fade either way), then is gone.
        HomeCollageTile *gone = collage->tiles().first();
        collage->takeOff(gone->sticker().id);
        EXPECT_EQ(collage->tiles().size(), count - 1);
        ASSERT_EQ(collage->leaving().size(), 1);
        EXPECT_TRUE(gone->presence()->isRunning());
        settle();
        EXPECT_TRUE(collage->leaving().isEmpty());

        // Undo brings it back arriving from nothing.
        window->state().active()->actions().undoStack()->undo();
        ASSERT_EQ(collage->tiles().size(), count);
        HomeCollageTile *back = collage->tiles().first();
        EXPECT_TRUE(back->presence()->isRunning());
        EXPECT_LT(back->presence()->value(), 1);
        settle();
        EXPECT_EQ(back->presence()->value(), 1);

        // The Move handle let go left of the middle: the top-leading corner.
        const QPointF by(-(page()->width() - 300.0), 0);
        collage->handleMoved(by);
        collage->handleReleased(by);
        EXPECT_EQ(HomeStickers::shared().corner(), CollageCorner::topLeading);
        const QPointF corner = HomeStickers::origin(CollageCorner::topLeading, page()->size());
        if (reduce) {
            EXPECT_EQ(collage->settling(), QPointF());
        } else {
            EXPECT_NE(collage->settling(), QPointF()) << "springs from where it was let go";
            EXPECT_NE(collage->area().topLeft(), corner);
            settle();
        }
        EXPECT_EQ(collage->area().topLeft(), corner);
        window.reset();
    }
}

// Under the pointer a recent file's well rises, its shadow (drawn by the grid under it, past
// the tile's own rectangle) deepens and its buttons fade in; leaving reverses all of it.
TEST_F(HomeMotionTest, RecentTileDeepensItsShadowAndFadesItsButtons)
{
    const QString plan = home.file(QStringLiteral("Notes/plan.txt"), "plan");
    home.file(QStringLiteral(".local/share/recently-used.xbel"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel version=\"1.0\">\n<bookmark href=\""
                  + QUrl::fromLocalFile(plan).toEncoded()
                  + "\" added=\"2026-12-17T09:00:00Z\" modified=\"2026-12-17T09:00:00Z\" visited=\"2026-12-17T09:00:00Z\">"
                    "</bookmark>\n</xbel>\n");
    open();
    auto *recent = page()->findChild<HomeRecentSection *>();
    ASSERT_TRUE(recent);
    ASSERT_EVENTUALLY(recent->tiles().size() == 1);
    settle();
    HomeFilmTile *tile = recent->tiles().first();
    QWidget *grid = tile->parentWidget();
    // The shadow's strength just below the well and just left of it, in the grid's drawing.
    auto shadowAt = [&](QPoint inTile) {
        QImage image(grid->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        grid->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return qAlpha(image.pixel(tile->mapTo(grid, inTile)));
    };
    const QPoint below(tile->width() / 2, 4 + 104 + 4);
    const QPoint beside(tile->width() + 3, 60);
    QList<QToolButton *> buttons = tile->findChildren<QToolButton *>();
    ASSERT_EQ(buttons.size(), 2);
    const int restBelow = shadowAt(below);
    EXPECT_GT(restBelow, 0) << "a shadow at rest";
    EXPECT_GT(shadowAt(beside), 0) << "the blur reaches past the tile";
    for (QToolButton *button : buttons)
        EXPECT_FALSE(button->isVisible());

    QEnterEvent enter(QPointF(20, 20), QPointF(20, 20), tile->mapToGlobal(QPointF(20, 20)));
    QApplication::sendEvent(tile, &enter);
    EXPECT_TRUE(tile->hover()->isRunning());
    tile->hover()->jumpTo(0.5);
    for (QToolButton *button : buttons) {
        EXPECT_TRUE(button->isVisible()) << "fading in";
        auto *look = qobject_cast<HomeMotionEffect *>(button->graphicsEffect());
        ASSERT_TRUE(look);
        EXPECT_DOUBLE_EQ(look->opacity(), 0.5);
    }
    settle();
    EXPECT_GT(shadowAt(below), restBelow + 10) << "deeper under the pointer";
    for (QToolButton *button : buttons)
        EXPECT_TRUE(button->isVisible());

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(tile, &leave);
    EXPECT_TRUE(tile->hover()->isRunning()) << "eases back";
    settle();
    EXPECT_EQ(shadowAt(below), restBelow);
    for (QToolButton *button : buttons)
        EXPECT_FALSE(button->isVisible());
}

// Turning off the last of Shortcuts and Recent folds the page up with an ease-out; a switch
// that leaves something below changes the page at once.
TEST_F(HomeMotionTest, NothingBelowFoldsTheSectionAway)
{
    open();
    settle();
    QWidget *recent = page()->findChild<HomeRecentSection *>()->parentWidget();
    QWidget *shortcuts = page()->findChild<HomeShortcutsSection *>()->parentWidget();
    ASSERT_TRUE(recent->isVisible());
    ASSERT_FALSE(shortcuts->isVisible());

    Defaults::shared().setBoolean(QStringLiteral("homeShowsRecent"), false);
    EXPECT_TRUE(recent->isVisible()) << "folds away over 0.2 s";
    EXPECT_TRUE(anyRunning(recent));
    settle();
    EXPECT_FALSE(recent->isVisible());

    Defaults::shared().setBoolean(QStringLiteral("homeShowsShortcuts"), true);
    EXPECT_TRUE(shortcuts->isVisible());
    EXPECT_TRUE(anyRunning(shortcuts)) << "unfolds";
    settle();
    EXPECT_EQ(shortcuts->maximumHeight(), QWIDGETSIZE_MAX);
    EXPECT_GT(shortcuts->height(), 0);

    Defaults::shared().setBoolean(QStringLiteral("homeShowsRecent"), true);
    EXPECT_TRUE(recent->isVisible());
    EXPECT_FALSE(anyRunning(recent)) << "something was below already";
}

// A shortcut tile grows under the pointer with a spring and settles back when it leaves.
TEST_F(HomeMotionTest, ShortcutTileRisesUnderThePointer)
{
    Defaults::shared().setBoolean(QStringLiteral("homeShowsShortcuts"), true);
    open();
    ASSERT_TRUE(page()->shortcuts());
    // The look for missing folders rebuilds the tiles once; hover the tiles it leaves.
    settle();
    QPointer<HomeDockItem> tile = page()->shortcuts()->findChild<HomeDockItem *>(QStringLiteral("homeDockItem"));
    ASSERT_TRUE(tile);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), tile->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(tile, &enter);
    EXPECT_TRUE(tile->hover()->isRunning());
    HomeTween::finishAll(tile);
    EXPECT_EQ(tile->hover()->value(), 1);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(tile, &leave);
    HomeTween::finishAll(tile);
    EXPECT_EQ(tile->hover()->value(), 0);
}

// "Translucent Background" is stored and applied: the window gets an alpha channel once,
// keeping its size, and the glass shows only while Home does.
TEST_F(HomeMotionTest, TranslucentBackgroundStoredAndApplied)
{
    open(1600);
    ASSERT_TRUE(page());
    const QSize size = window->size();
    EXPECT_FALSE(window->testAttribute(Qt::WA_TranslucentBackground));
    QAction *glass = customizeItem(QStringLiteral("homeTranslucent"));
    ASSERT_TRUE(glass);
    ASSERT_TRUE(glass->isEnabled()) << "no X11 display here, nothing stands in the way";
    EXPECT_FALSE(glass->isChecked());
    EXPECT_FALSE(page()->customizeMenu()->findChild<QAction *>(QStringLiteral("homeTranslucentWhy")));
    glass->trigger();
    EXPECT_EQ(Defaults::shared().boolean(QStringLiteral("homeTranslucent")), true);
    EXPECT_TRUE(page()->showsGlass());
    EXPECT_TRUE(window->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->size(), size);
    HomeGlassWindow *helper = HomeGlassWindow::of(window.get());
    EXPECT_TRUE(helper->glass());
    EXPECT_TRUE(customizeItem(QStringLiteral("homeTranslucent"))->isChecked());

    // Away from Home the window is opaque again; back on Home the glass returns.
    window->state().panes().setPage(std::nullopt);
    QApplication::processEvents();
    EXPECT_FALSE(page());
    EXPECT_FALSE(helper->glass());
    window->state().panes().setPage(PanesPage::of(PanesPage::Kind::home));
    QApplication::processEvents();
    ASSERT_TRUE(page());
    EXPECT_TRUE(helper->glass());

    // Off: stored, and the window keeps its alpha channel but paints opaque.
    customizeItem(QStringLiteral("homeTranslucent"))->trigger();
    EXPECT_EQ(Defaults::shared().boolean(QStringLiteral("homeTranslucent")), false);
    EXPECT_FALSE(page()->showsGlass());
    EXPECT_FALSE(helper->glass());
    EXPECT_TRUE(helper->hasAlpha());
}

// The glass needs a compositor only on X11.
TEST(HomeGlass, UnavailableOnlyOnX11WithoutACompositor)
{
    struct Case {
        bool x11;
        bool compositor;
        bool available;
    };
    for (const Case &each : {Case{false, false, true}, Case{true, true, true}, Case{true, false, false}}) {
        EXPECT_EQ(HomeGlass::unavailableReason(each.x11, each.compositor).isEmpty(), each.available)
            << each.x11 << each.compositor;
    }
}

// Figures that tick keep their width: every digit takes a cell of the widest digit.
TEST(MonoDigits, EveryDigitTakesOneCell)
{
    QFont font = QApplication::font();
    font.setPointSizeF(17);
    const qreal cell = MonoDigits::cell(font);
    const QFontMetricsF metrics(font);
    for (char digit = '0'; digit <= '9'; ++digit)
        EXPECT_GE(cell, metrics.horizontalAdvance(QLatin1Char(digit)));
    const qreal clock = MonoDigits::width(QStringLiteral("88:88"), font);
    for (const QString &text : {QStringLiteral("11:11"), QStringLiteral("10:07"), QStringLiteral("23:59"), QStringLiteral("00:00")})
        EXPECT_DOUBLE_EQ(MonoDigits::width(text, font), clock) << text.toStdString();
    const QList<qreal> edges = MonoDigits::positions(QStringLiteral("1:41 PM"), font);
    ASSERT_EQ(edges.size(), 8);
    EXPECT_DOUBLE_EQ(edges.at(1) - edges.at(0), cell);
    EXPECT_DOUBLE_EQ(edges.at(3) - edges.at(2), cell);
    EXPECT_DOUBLE_EQ(edges.at(4) - edges.at(3), cell);
    EXPECT_DOUBLE_EQ(edges.last() - edges.at(4), metrics.horizontalAdvance(QStringLiteral(" PM")));
    // Other scripts' digits take the cell of their own script.
    const QString arabic = QStringLiteral("\u0661\u0662");
    EXPECT_GT(MonoDigits::width(arabic, font), 0);
}
