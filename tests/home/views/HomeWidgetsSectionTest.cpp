#include "support/Eventually.h"
#include "support/TempHome.h"

#include "app/window/AppLook.h"
#include "app/window/BrowserParts.h"
#include "app/window/ContentView.h"
#include "app/window/MainWindow.h"
#include "browser/views/ViewLook.h"
#include "home/HomeWidgets.h"
#include "home/WidgetReadings.h"
#include "home/views/HomeParts.h"
#include "home/views/HomeView.h"
#include "home/views/HomeWidgetCard.h"
#include "home/views/HomeWidgetsSection.h"
#include "home/views/TodayWidget.h"
#include "home/views/WidgetViewKit.h"
#include "home/views/WorldClockWidget.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/SystemLook.h"
#include "settings/AppSettings.h"
#include "settings/DesktopSettingsFollower.h"
#include "settings/ThemeTypeface.h"
#include "support/DefaultLocale.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

class HomeWidgetsSectionTest : public ::testing::Test {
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
    void open()
    {
        window = std::make_unique<MainWindow>(AppSettings::shared(), home.folder(QStringLiteral("Documents")));
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->resize(1400, 900);
        window->show();
        QApplication::processEvents();
    }
    HomeView *page() const { return qobject_cast<HomeView *>(window->content()->detail()); }
    HomeWidgetsSection *section() const { return page() ? page()->widgets() : nullptr; }
    QStringList shownKinds() const
    {
        QStringList kinds;
        for (HomeWidgetCard *card : section()->cards())
            kinds << HomeWidgetKinds::rawValue(card->widget().kind);
        return kinds;
    }
    // Drops `text` on `card` as a drag would, answering whether the drop was taken.
    static bool dropText(HomeWidgetCard *card, const QString &text)
    {
        QMimeData data;
        data.setText(text);
        const QPointF at(card->width() / 2.0, card->height() / 2.0);
        QDragEnterEvent enter(at.toPoint(), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(card, &enter);
        QDropEvent drop(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        drop.setAccepted(false);
        QApplication::sendEvent(card, &drop);
        return drop.isAccepted();
    }
    static QString idText(const HomeWidget &widget) { return widget.id.toString(QUuid::WithoutBraces).toUpper(); }

    TempHome home;
    ManualClock clock{QDateTime(QDate(2026, 12, 17), QTime(12, 0), Qt::UTC)};
    FixedSystemLook look;
    std::unique_ptr<MainWindow> window;
};

} // namespace

// The section shows on Home with the default four; edit mode brings minus buttons and
// wobbling; taking one off brings the dashed Add Widget card.
TEST_F(HomeWidgetsSectionTest, EditModeTakesOffAndAdds)
{
    open();
    ASSERT_TRUE(section());
    EXPECT_EQ(shownKinds(), (QStringList{"today", "downloadsInbox", "diskSpace", "worldClock"}));
    EXPECT_EQ(section()->editButton()->text(), QStringLiteral("Edit"));
    EXPECT_TRUE(section()->addCard()->isHidden());
    for (HomeWidgetCard *card : section()->cards()) {
        EXPECT_FALSE(section()->minusButton(card->widget().id));
        EXPECT_FALSE(card->wiggle()->isOn());
    }

    QTest::mouseClick(section()->editButton(), Qt::LeftButton);
    ASSERT_TRUE(section()->editing());
    EXPECT_EQ(section()->editButton()->text(), QStringLiteral("Done"));
    EXPECT_TRUE(section()->addCard()->isHidden()) << "four placed: no Add Widget card";
    for (HomeWidgetCard *card : section()->cards()) {
        ASSERT_TRUE(section()->minusButton(card->widget().id));
        EXPECT_TRUE(card->wiggle()->isOn());
    }

    // Take off the World Clock and Today: the Add Widget card opens the list.
    const QList<HomeWidget> before = HomeWidgets::shared().all();
    QTest::mouseClick(section()->minusButton(before.at(3).id), Qt::LeftButton);
    QTest::mouseClick(section()->minusButton(before.at(0).id), Qt::LeftButton);
    EXPECT_EQ(shownKinds(), (QStringList{"downloadsInbox", "diskSpace"}));
    ASSERT_FALSE(section()->addCard()->isHidden());
    QTest::mouseClick(section()->addCard(), Qt::LeftButton);
    HomeWidgetAddList *list = section()->addList();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->rows().size(), 6);
    EXPECT_TRUE(list->row(HomeWidgetKind::diskSpace)->isPlaced());
    EXPECT_FALSE(list->row(HomeWidgetKind::diskSpace)->isEnabled());
    EXPECT_TRUE(list->row(HomeWidgetKind::worldClock)->isEnabled());
    EXPECT_TRUE(list->row(HomeWidgetKind::today)->isEnabled());

    // A third keeps the list open, its row now On Home; a fourth closes it.
    list->row(HomeWidgetKind::worldClock)->click();
    ASSERT_TRUE(section()->addList());
    EXPECT_TRUE(list->row(HomeWidgetKind::worldClock)->isPlaced());
    EXPECT_FALSE(list->row(HomeWidgetKind::worldClock)->isEnabled());
    EXPECT_EQ(shownKinds(), (QStringList{"downloadsInbox", "diskSpace", "worldClock"}));
    list->row(HomeWidgetKind::today)->click();
    ASSERT_EVENTUALLY(!section()->addList());
    EXPECT_EQ(shownKinds(), (QStringList{"downloadsInbox", "diskSpace", "worldClock", "today"}));
    EXPECT_TRUE(section()->addCard()->isHidden());
    // Stored at once.
    EXPECT_EQ(HomeWidgets(Defaults::shared(), QTimeZone::utc()).all(), HomeWidgets::shared().all());
}

// Taking off the last widget leaves the Add Widget card; Done shows the invitation, which
// turns edit mode on again and opens the list.
TEST_F(HomeWidgetsSectionTest, EmptyRowInvitesToAdd)
{
    open();
    ASSERT_TRUE(section());
    section()->setEditing(true);
    while (!section()->cards().isEmpty())
        QTest::mouseClick(section()->minusButton(section()->cards().first()->widget().id), Qt::LeftButton);
    EXPECT_TRUE(HomeWidgets::shared().all().isEmpty());
    EXPECT_FALSE(section()->addCard()->isHidden());
    EXPECT_TRUE(section()->emptyButton()->isHidden());
    QTest::mouseClick(section()->editButton(), Qt::LeftButton);
    EXPECT_FALSE(section()->editing());
    ASSERT_FALSE(section()->emptyButton()->isHidden());
    QTest::mouseClick(section()->emptyButton(), Qt::LeftButton);
    EXPECT_TRUE(section()->editing());
    EXPECT_TRUE(section()->addList());
    EXPECT_FALSE(section()->addCard()->isHidden());
    // Leaving edit mode closes the list.
    QTest::mouseClick(section()->editButton(), Qt::LeftButton);
    ASSERT_EVENTUALLY(!section()->addList());
}

// Kinds this version has no view for are listed but cannot be added.
TEST_F(HomeWidgetsSectionTest, AddListOffersOnlyBuiltKinds)
{
    open();
    HomeWidgets::shared().save({});
    section()->setEditing(true);
    section()->openAddList();
    HomeWidgetAddList *list = section()->addList();
    ASSERT_TRUE(list);
    for (HomeWidgetAddRow *row : list->rows()) {
        EXPECT_FALSE(row->isPlaced());
        EXPECT_EQ(row->isEnabled(), hasHomeWidgetView(row->kind())) << HomeWidgetKinds::rawValue(row->kind()).toStdString();
    }
    EXPECT_TRUE(list->row(HomeWidgetKind::today)->isEnabled());
    // A line too long for one line takes two: its row stands taller than one whose line fits,
    // and no line is cut.
    const int oneLine = list->row(HomeWidgetKind::pinnedFolder)->height();
    for (const HomeWidgetKind kind : {HomeWidgetKind::today, HomeWidgetKind::diskSpace, HomeWidgetKind::photoFrame})
        EXPECT_GT(list->row(kind)->height(), oneLine) << HomeWidgetKinds::rawValue(kind).toStdString();
}

// While editing, a card dropped on another takes its place; otherwise, and for anything
// but a card's id, nothing changes.
TEST_F(HomeWidgetsSectionTest, DropsReorderOnlyWhileEditing)
{
    open();
    ASSERT_TRUE(section());
    const QList<HomeWidget> start = HomeWidgets::shared().all();
    EXPECT_FALSE(dropText(section()->cards().at(2), idText(start.at(0))));
    EXPECT_EQ(HomeWidgets::shared().all(), start);

    section()->setEditing(true);
    EXPECT_FALSE(dropText(section()->cards().at(2), QStringLiteral("not a card")));
    EXPECT_EQ(HomeWidgets::shared().all(), start);
    EXPECT_TRUE(dropText(section()->cards().at(2), idText(start.at(0))));
    EXPECT_EQ(shownKinds(), (QStringList{"downloadsInbox", "diskSpace", "today", "worldClock"}));
    EXPECT_EQ(HomeWidgets(Defaults::shared(), QTimeZone::utc()).all(), HomeWidgets::shared().all());
}

// The card's menu: Cities for a World Clock (at most three, never none), nothing but Take
// Off for Today; the same in and out of edit mode.
TEST_F(HomeWidgetsSectionTest, CardMenus)
{
    open();
    ASSERT_TRUE(section());
    HomeWidgetCard *today = section()->cards().at(0);
    std::unique_ptr<QMenu> menu(today->makeMenu(nullptr));
    QStringList texts;
    for (QAction *action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(texts, (QStringList{"-", "Take Off"}));

    const QUuid clockId = section()->cards().at(3)->widget().id;
    auto cityAction = [this, clockId](std::unique_ptr<QMenu> &holder, const QString &name) -> QAction * {
        holder.reset(section()->card(clockId)->makeMenu(nullptr));
        QMenu *cities = holder->actions().first()->menu();
        if (!cities)
            return nullptr;
        for (QAction *action : cities->actions()) {
            if (action->text() == name)
                return action;
        }
        return nullptr;
    };
    std::unique_ptr<QMenu> clockMenu;
    QAction *paris = cityAction(clockMenu, QStringLiteral("Paris"));
    ASSERT_TRUE(paris);
    EXPECT_EQ(clockMenu->actions().first()->menu()->actions().size(), 24);
    EXPECT_TRUE(cityAction(clockMenu, QStringLiteral("Kolkata"))->isChecked());
    cityAction(clockMenu, QStringLiteral("Paris"))->trigger();
    EXPECT_EQ(HomeWidgets::shared().find(clockId)->cities.size(), 3) << "a fourth city is refused";
    cityAction(clockMenu, QStringLiteral("Tokyo"))->trigger();
    cityAction(clockMenu, QStringLiteral("Kolkata"))->trigger();
    EXPECT_EQ(HomeWidgets::shared().find(clockId)->cities, QStringList{"America/New_York"});
    cityAction(clockMenu, QStringLiteral("New York"))->trigger();
    EXPECT_EQ(HomeWidgets::shared().find(clockId)->cities, QStringList{"America/New_York"}) << "the only city stays";
    auto *clockView = qobject_cast<WorldClockWidget *>(section()->card(clockId)->view());
    ASSERT_TRUE(clockView);
    EXPECT_EQ(clockView->cities(), QStringList{"America/New_York"});

    section()->setEditing(true);
    clockMenu.reset(section()->card(clockId)->makeMenu(nullptr));
    QAction *takeOff = clockMenu->actions().last();
    ASSERT_EQ(takeOff->text(), QStringLiteral("Take Off"));
    takeOff->trigger();
    EXPECT_FALSE(HomeWidgets::shared().find(clockId));
    EXPECT_EQ(section()->cards().size(), 3);
}

// Under Reduce Motion cards stand still in edit mode; the minus buttons still work.
TEST_F(HomeWidgetsSectionTest, ReduceMotionStopsTheWobble)
{
    look.setReduceMotion(true);
    open();
    section()->setEditing(true);
    for (HomeWidgetCard *card : section()->cards()) {
        EXPECT_FALSE(card->wiggle()->isOn());
        EXPECT_EQ(card->wiggle()->angle(), 0);
        EXPECT_TRUE(section()->minusButton(card->widget().id));
    }
    look.setReduceMotion(false);
    section()->setEditing(false);
    section()->setEditing(true);
    EXPECT_TRUE(section()->cards().first()->wiggle()->isOn());
    EXPECT_NE(section()->cards().first()->wiggle()->angle(), 0);
}

// The Customize menu's switch hides the section; Edit Widgets… brings it back in edit mode.
TEST_F(HomeWidgetsSectionTest, CustomizeMenuEditWidgets)
{
    Defaults::shared().setBoolean(QStringLiteral("homeShowsWidgets"), false);
    open();
    ASSERT_TRUE(page());
    EXPECT_FALSE(page()->widgets());
    QMenu *menu = page()->customizeMenu();
    Q_EMIT menu->aboutToShow();
    QAction *widgetsSwitch = nullptr;
    QAction *editWidgets = nullptr;
    for (QAction *action : menu->actions()) {
        if (action->text() == QStringLiteral("Widgets"))
            widgetsSwitch = action;
        if (action->text() == QStringLiteral("Edit Widgets…"))
            editWidgets = action;
    }
    ASSERT_TRUE(widgetsSwitch && editWidgets);
    EXPECT_TRUE(widgetsSwitch->isEnabled());
    EXPECT_FALSE(widgetsSwitch->isChecked());
    ASSERT_TRUE(editWidgets->isEnabled());
    editWidgets->trigger();
    ASSERT_TRUE(page()->widgets());
    EXPECT_TRUE(page()->widgets()->editing());
    EXPECT_TRUE(Defaults::shared().boolean(QStringLiteral("homeShowsWidgets")).value_or(false));
}

// The World Clock and Today cards show the time and date of the clock, and redraw at the
// start of each minute.
TEST_F(HomeWidgetsSectionTest, ClockAndTodayFollowTheMinute)
{
    setDefaultLocaleWhileIdle(QLocale(QStringLiteral("en_US")));
    open();
    auto *clockView = qobject_cast<WorldClockWidget *>(section()->cards().at(3)->view());
    auto *todayView = qobject_cast<TodayWidget *>(section()->cards().at(0)->view());
    ASSERT_TRUE(clockView && todayView);
    // 12:00 UTC: Kolkata 17:30 (still day), Tokyo 21:00, New York 7:00.
    const QList<WorldClockWidget::Row> rows = clockView->rows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(0).name, QStringLiteral("Kolkata"));
    EXPECT_EQ(rows.at(0).time, QStringLiteral("5:30"));
    EXPECT_EQ(rows.at(0).marker, QStringLiteral("PM"));
    EXPECT_TRUE(rows.at(0).day);
    EXPECT_EQ(rows.at(1).time, QStringLiteral("9:00"));
    EXPECT_FALSE(rows.at(1).day);
    EXPECT_EQ(rows.at(2).time, QStringLiteral("7:00"));
    EXPECT_EQ(rows.at(2).marker, QStringLiteral("AM"));
    EXPECT_TRUE(rows.at(2).day);
    EXPECT_EQ(todayView->dayText(), QStringLiteral("17"));
    EXPECT_EQ(todayView->weekdayText(), QStringLiteral("Thursday"));
    EXPECT_EQ(todayView->monthText(), QStringLiteral("Dec 2026"));
    EXPECT_EQ(todayView->factTexts(), (QStringList{"Week 51", "Day 351 of 365"}));
    // Past midnight the Today card turns the page on its own.
    clock.setNow(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 30), Qt::LocalTime));
    clock.advance(61);
    EXPECT_EQ(todayView->dayText(), QStringLiteral("1"));
    EXPECT_EQ(todayView->factTexts(), (QStringList{"Week 53", "Day 1 of 365"}));
    setDefaultLocaleWhileIdle(QLocale::c());
}

// A World Clock stored with made-up zones shows only the cities it knows, each by its name.
TEST(WorldClockWidgetRows, AMadeUpZoneIsNoCity)
{
    WorldClockWidget clock(QStringList{QStringLiteral("Not/AZone"), QStringLiteral("Asia/Tokyo"), QStringLiteral("../../etc")},
                           nullptr);
    const QList<WorldClockWidget::Row> rows = clock.rows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.at(0).name, QStringLiteral("Tokyo"));
    EXPECT_EQ(clock.accessibleName(), QStringLiteral("Tokyo"));
    EXPECT_EQ(clock.cities().size(), 3) << "the stored list stays as it was";
}

namespace {

// The texts of `section`'s cards that do not fit where they are shown: a label smaller than
// its text, or reaching past a widget that holds it (and so clips it).
QStringList cutTexts(HomeWidgetsSection &section)
{
    QStringList cut;
    const auto clipped = [&section](QWidget *widget) {
        for (QWidget *holder = widget->parentWidget(); holder; holder = holder->parentWidget()) {
            const QRect inHolder(widget->mapTo(holder, QPoint(0, 0)), widget->size());
            if (!holder->rect().contains(inHolder))
                return true;
            if (holder == &section)
                break;
        }
        return false;
    };
    for (HomeWidgetCard *card : section.cards()) {
        for (QWidget *widget : card->findChildren<QWidget *>()) {
            if (!widget->isVisibleTo(card))
                continue;
            QString text;
            bool fits = true;
            if (auto *label = qobject_cast<QLabel *>(widget)) {
                text = label->text();
                if (text.isEmpty())
                    continue;
                const QFontMetrics metrics(label->font());
                const QRect room = label->contentsRect();
                fits = label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                                         : metrics.horizontalAdvance(text) <= room.width() && metrics.height() <= room.height();
            } else if (auto *digits = qobject_cast<MonoDigitsLabel *>(widget)) {
                // Its glyphs, drawn on the baseline a descent above its bottom edge.
                text = digits->text();
                const QFontMetricsF metrics(digits->font());
                const QRectF ink = metrics.tightBoundingRect(text).translated(0, digits->height() - metrics.descent());
                fits = digits->sizeHint().width() <= digits->width() && ink.top() >= 0 && ink.bottom() <= digits->height();
            } else {
                continue;
            }
            if (!fits || clipped(widget))
                cut << QStringLiteral("%1 \"%2\" %3x%4 in %5x%6")
                           .arg(HomeWidgetKinds::rawValue(card->widget().kind), text)
                           .arg(widget->width())
                           .arg(widget->height())
                           .arg(card->width())
                           .arg(card->height());
        }
    }
    return cut;
}

}

// The cards hold their texts whole at the desktop's text scale, followed as it changes; at
// scale 1 they keep their size.
TEST_F(HomeWidgetsSectionTest, CardsHoldTheirTextsAtEveryTextScale)
{
    home.folder(QStringLiteral("Downloads"));
    AppLook appLook;
    open();
    ASSERT_TRUE(section());
    ASSERT_EQ(section()->cards().size(), 4);
    DesktopSettingsFollower &follower = DesktopSettingsFollower::shared();
    follower.start(home.path(QStringLiteral(".config")), false, {}, false);
    // The program's font and sizes as they were, however the test ends.
    struct Restore {
        ~Restore() { DesktopSettingsFollower::shared().restore(); }
    } restore;
    for (const double scale : {1.0, 1.125, 1.25, 1.5, 1.0}) {
        SCOPED_TRACE(scale);
        look.setTextScale(scale);
        ASSERT_EVENTUALLY(std::abs(ThemeFonts::scale() - scale) < 1e-9) << ThemeFonts::scale();
        ASSERT_EVENTUALLY(cutTexts(*section()).isEmpty()) << cutTexts(*section()).join(QStringLiteral("; ")).toStdString();
        // The disk's ring holds its widest percentage inside its line.
        QWidget *ring = section()->findChild<QWidget *>(QStringLiteral("diskRing"));
        ASSERT_TRUE(ring);
        const qreal widest = QFontMetricsF(ViewLook::font(12, QFont::DemiBold)).horizontalAdvance(WidgetReadings::percentText(1.0));
        ASSERT_EVENTUALLY(widest <= ring->width() - 2 * 7) << widest << " in " << ring->width();
        for (HomeWidgetCard *card : section()->cards())
            EXPECT_TRUE(section()->rect().contains(QRect(card->mapTo(section(), QPoint(0, 0)), card->size())))
                << HomeWidgetKinds::rawValue(card->widget().kind).toStdString();
        if (scale == 1.0) {
            ASSERT_EVENTUALLY(std::all_of(section()->cards().cbegin(), section()->cards().cend(), [](HomeWidgetCard *card) {
                return card->size() == QSize(HomeWidgetCard::kWidth, HomeWidgetCard::kHeight);
            }));
            EXPECT_EQ(section()->width(), HomeWidgetsSection::kWidth + 2 * HomeWidgetsSection::kRim);
        }
    }

    // A window opened at a text scale has its cards, and their texts, at that scale at once.
    look.setTextScale(1.25);
    ASSERT_EVENTUALLY(std::abs(ThemeFonts::scale() - 1.25) < 1e-9);
    window.reset();
    open();
    ASSERT_TRUE(section());
    QApplication::processEvents();
    const QSize scaled(ThemeFonts::scaledLength(HomeWidgetCard::kWidth), ThemeFonts::scaledLength(HomeWidgetCard::kHeight));
    for (HomeWidgetCard *card : section()->cards())
        EXPECT_EQ(card->size(), scaled) << HomeWidgetKinds::rawValue(card->widget().kind).toStdString();
    // The disk's figures are read on a worker: they are laid out in the pass after they arrive.
    ASSERT_EVENTUALLY(cutTexts(*section()).isEmpty()) << cutTexts(*section()).join(QStringLiteral("; ")).toStdString();
    auto *day = section()->findChild<MonoDigitsLabel *>(QStringLiteral("todayDay"));
    ASSERT_TRUE(day);
    EXPECT_NEAR(day->font().pointSizeF(), 44 * 1.25, 0.01);
}
