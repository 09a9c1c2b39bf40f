/*
 * Exercises the figure label, the value label and the group view of the computer cards as real
 * widgets, then the computer row of the sidebar. The two tests of counting put a ManualClock and a
 * FixedSystemLook into the shared slots before a label exists, step time by hand, and set both
 * slots back to null once the labels are gone, because the fakes live on the test's stack. The
 * sidebar test works through shared objects instead, and ends by switching the hiding of names off
 * again.
 */
#include "about/views/ComputerFigures.h"
#include "about/views/ComputerGroupView.h"

#include "platform/Clock.h"
#include "platform/SystemLook.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A stat's figure short of room shrinks, to 75 % at most, before its value is cut.
TEST(ComputerCards, AFigureShrinksToThreeQuartersBeforeItIsCut)
{
    ComputerFigureLabel figure;
    figure.setFigure(QStringLiteral("312.44"), QStringLiteral(" GB"));
    const int natural = figure.sizeHint().width();
    // The shares below are cut to whole pixels by int(), so a very narrow label would blur 0.76
    // into the 0.75 limit. With a natural width of 100 they stay apart: 76 pixels against 75.
    ASSERT_GT(natural, 40);
    // With a natural width of 200, a share of 0.85 gives 170 pixels and the text is merely scaled.
    // A share of 0.6 gives 120, less than the 150 that the text needs at 75 %, so the scale stays
    // at its floor and the rest is cut.
    const struct {
        double share; // of the natural width
        bool shrunk;
        bool cut;
    } widths[] = {{1.2, false, false}, {1.0, false, false}, {0.85, true, false}, {0.76, true, false}, {0.6, true, true}, {0.3, true, true}};
    for (const auto &w : widths) {
        figure.resize(int(natural * w.share), figure.sizeHint().height());
        EXPECT_EQ(figure.drawnScale() < 1, w.shrunk) << w.share;
        EXPECT_GE(figure.drawnScale(), 0.75) << w.share;
        EXPECT_EQ(figure.isCut(), w.cut) << w.share;
    }
    EXPECT_LT(figure.minimumSizeHint().width(), natural / 2) << "its cell may give it less room than it asks";
    // The same figure again changes nothing.
    EXPECT_FALSE(figure.setFigure(QStringLiteral("312.44"), QStringLiteral(" GB")));
    // The return value tells whether the figure differs from the one held, so a single changed
    // digit is enough for true.
    EXPECT_TRUE(figure.setFigure(QStringLiteral("312.45"), QStringLiteral(" GB")));
    EXPECT_TRUE(figure.text().contains(QStringLiteral("312.45")));
}

// A figure that changes while shown counts up (or down) to its new value; what is not a plain
// number, a first figure, a figure off screen and reduce motion change at once.
TEST(ComputerCards, AChangedFigureCountsToItsNewValue)
{
    // Each label lives for one pass of the loop, so none is left when the clock and the look are
    // taken out of their slots at the end.
    ManualClock clock;
    Clock::setShared(&clock);
    FixedSystemLook look;
    SystemLook::setShared(&look);
    const struct {
        const char *name;
        QString from, to;
        bool reduced;
        bool shown;
        bool counts;
    } cases[] = {
        {"a whole number", QStringLiteral("10"), QStringLiteral("20"), false, true, true},
        {"decimals, downwards", QStringLiteral("12.4"), QStringLiteral("8.1"), false, true, true},
        {"words", QStringLiteral("Off"), QStringLiteral("On"), false, true, false},
        {"reduce motion", QStringLiteral("10"), QStringLiteral("20"), true, true, false},
        {"off screen", QStringLiteral("10"), QStringLiteral("20"), false, false, false},
    };
    for (const auto &c : cases) {
        look.setReduceMotion(c.reduced);
        ComputerFigureLabel figure;
        figure.resize(200, 40);
        if (c.shown)
            figure.show();
        EXPECT_TRUE(figure.setFigure(c.from, QStringLiteral(" GB"))) << c.name;
        EXPECT_EQ(figure.shownValue(), c.from) << c.name << ": a first figure shows at once";
        EXPECT_TRUE(figure.setFigure(c.to, QStringLiteral(" GB"))) << c.name;
        // value() is the target from the moment it is set, while shownValue() lags behind for as
        // long as the count runs.
        EXPECT_EQ(figure.value(), c.to) << c.name;
        if (!c.counts) {
            EXPECT_EQ(figure.shownValue(), c.to) << c.name;
            continue;
        }
        EXPECT_EQ(figure.shownValue(), c.from) << c.name;
        // Half the duration must land strictly between both ends: for 10 to 20, neither 10 nor 20
        // passes. The full duration added further down makes one and a half, which is past the
        // end.
        clock.advance(ComputerFigureLabel::kCount / 2);
        const double between = QLocale().toDouble(figure.shownValue());
        EXPECT_GT(between, std::min(c.from.toDouble(), c.to.toDouble())) << c.name;
        EXPECT_LT(between, std::max(c.from.toDouble(), c.to.toDouble())) << c.name;
        EXPECT_EQ(figure.shownValue().contains(u'.'), c.to.contains(u'.')) << c.name << ": written as the new value";
        clock.advance(ComputerFigureLabel::kCount);
        EXPECT_EQ(figure.shownValue(), c.to) << c.name;
        // A tick left waiting on the clock would mean that the label goes on asking for time after
        // its last figure.
        EXPECT_EQ(clock.pendingCount(), 0) << c.name << ": the count stops at its end";
    }
    SystemLook::setShared(nullptr);
    Clock::setShared(nullptr);
}

// A count paints the figure once for each figure it shows, not at every tick of its clock.
TEST(ComputerCards, ACountPaintsOnlyTheFiguresItShows)
{
    // Counts paint events on their way to the label. Returning false passes each event on, so the
    // label still paints as usual.
    class Paints : public QObject {
    public:
        int count = 0;

    protected:
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                ++count;
            return false;
        }
    };
    ManualClock clock;
    Clock::setShared(&clock);
    FixedSystemLook look;
    SystemLook::setShared(&look);
    {
        // The inner block destroys the label while the clock and the look it uses are still in
        // place.
        ComputerFigureLabel figure;
        figure.resize(200, 40);
        figure.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&figure));
        figure.setFigure(QStringLiteral("7.1"), QStringLiteral(" GB"));
        // Delivers the paints of showing the label and of its first figure before the filter is
        // installed, so that they are not counted.
        QCoreApplication::processEvents();
        Paints paints;
        figure.installEventFilter(&paints);
        figure.setFigure(QStringLiteral("7.3"), QStringLiteral(" GB"));
        QStringList shown{figure.shownValue()};
        // Forty ticks of a sixtieth of a second make about 0.67 s. Events are processed after each
        // tick, as repaints asked for in several ticks would otherwise merge into one and hide a
        // label that repaints too often.
        for (int tick = 0; tick < 40; ++tick) {
            clock.advance(1.0 / 60);
            QCoreApplication::processEvents();
            if (shown.constLast() != figure.shownValue())
                shown << figure.shownValue();
        }
        EXPECT_EQ(shown, QStringList({QStringLiteral("7.1"), QStringLiteral("7.2"), QStringLiteral("7.3")}));
        // Three figures allow three paints at most, far fewer than the forty ticks.
        EXPECT_LE(paints.count, int(shown.size()));
        figure.removeEventFilter(&paints);
    }
    SystemLook::setShared(nullptr);
    Clock::setShared(nullptr);
}

// A row's value wraps onto a second line and is cut after it; a short one stands on one.
TEST(ComputerCards, ARowValueTakesTwoLinesAtMostAndIsCutAfterTheSecond)
{
    ComputerValueLabel value;
    const QFontMetrics metrics(value.font());
    const QString longText = QStringLiteral("Debian GNU/Linux 12 (bookworm) with a very long build name that goes on and on");
    // The third width is measured from the words before "(bookworm)" plus four pixels, so the
    // break falls there in whatever font the label has. The last two cases differ in their status
    // alone, which must not change the number of lines.
    const struct {
        QString text;
        std::optional<ComputerStatus> status;
        int width;
        int lines;
        bool cut;
    } cases[] = {
        {QStringLiteral("16 GB"), std::nullopt, 200, 1, false},
        {QStringLiteral("Normal"), ComputerStatus::good, 200, 1, false},
        {QStringLiteral("Debian GNU/Linux 12 (bookworm)"), std::nullopt, metrics.horizontalAdvance(QStringLiteral("Debian GNU/Linux 12")) + 4, 2, false},
        {longText, std::nullopt, 160, 2, true},
        {longText, ComputerStatus::attention, 160, 2, true},
    };
    for (const auto &c : cases) {
        value.setValue(c.text, c.status);
        const QStringList lines = value.linesAt(c.width);
        EXPECT_EQ(lines.size(), c.lines) << qPrintable(c.text);
        // The height follows from the lines really used: two lines with a spacing of 17 ask for
        // 34.
        EXPECT_EQ(value.heightForWidth(c.width), c.lines * metrics.lineSpacing()) << qPrintable(c.text);
        EXPECT_EQ(!lines.isEmpty() && lines.last().endsWith(QStringLiteral("…")), c.cut) << qPrintable(c.text);
        // A cut line has to fit with its ellipsis included.
        for (const QString &line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), c.width) << qPrintable(line);
    }
}

// In a card, a long value wraps while its label keeps one line.
TEST(ComputerCards, ALongValueWrapsWhileItsLabelStaysOnOneLine)
{
    ComputerGroup group;
    group.kind = ComputerGroup::Kind::software;
    group.icon = QStringLiteral("terminal");
    group.title = QStringLiteral("Software");
    group.rows << ComputerRow{QStringLiteral("System"),
                         QStringLiteral("Debian GNU/Linux 12 (bookworm) with a very long build name that goes on and on and on"), {}};
    ComputerGroupView view(group, {});
    // The view is given the height it asks for at 320 pixels. heightForWidth() is negative for a
    // widget without such a height, and 200 stands in then.
    view.resize(320, view.heightForWidth(320) > 0 ? view.heightForWidth(320) : 200);
    view.show();
    // Runs the pending layout, without which the width and height read below would not be the
    // final ones.
    QApplication::processEvents();
    auto *value = view.findChild<ComputerValueLabel *>(QStringLiteral("value"));
    ASSERT_NE(value, nullptr);
    const int line = QFontMetrics(value->font()).lineSpacing();
    EXPECT_EQ(value->linesAt(value->width()).size(), 2);
    EXPECT_GE(value->height(), 2 * line - 1);
    for (QLabel *label : view.findChildren<QLabel *>()) {
        if (label->text() == QStringLiteral("System")) {
            EXPECT_LT(label->sizeHint().height(), 2 * line) << "the label keeps one line";
        }
    }
}

}

#include "browser/sidebar/AboutComputerModel.h"
#include "browser/sidebar/SidebarComputerFacts.h"
#include "browser/sidebar/views/SidebarComputerRow.h"

namespace {

// Hide Names on About This Computer hides the host in the sidebar's computer row as well,
// where the model is named by the host; a real model name stays.
TEST(ComputerCards, HideNamesHidesTheHostInTheSidebarsComputerRow)
{
    SidebarComputerFacts &facts = SidebarComputerFacts::shared();
    // One row serves all the cases, so it has to follow each change of names and of the setting by
    // itself.
    SidebarComputerRow row(facts, 1.0);
    const struct {
        QString model;
        QString host;
        bool hide;
        QString shown;
    } cases[] = {
        {QStringLiteral("vm"), QStringLiteral("vm"), false, QStringLiteral("vm")},
        {QStringLiteral("vm"), QStringLiteral("vm"), true, QStringLiteral("Computer")},
        {QStringLiteral("LENOVO ThinkPad T14"), QStringLiteral("lovelace"), true, QStringLiteral("LENOVO ThinkPad T14")},
    };
    for (const auto &c : cases) {
        facts.takeNames(c.model, c.host);
        AboutComputerModel::shared().setHidesNames(c.hide);
        EXPECT_EQ(facts.modelName(), c.shown) << qPrintable(c.model) << c.hide;
        // No events are processed in between, so the row's accessible name must be up to date as
        // soon as the setters return.
        EXPECT_TRUE(row.accessibleName().startsWith(c.shown)) << qPrintable(row.accessibleName());
    }
    AboutComputerModel::shared().setHidesNames(false);
}

}
