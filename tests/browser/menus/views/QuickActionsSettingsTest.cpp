#include "support/Eventually.h"
#include "support/TempHome.h"

#include "browser/menus/QuickActions.h"
#include "browser/menus/views/QuickActionsSettings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPointer>

#include <algorithm>

namespace {

// A change of the order while a row is being dragged must not delete the row the running
// drag belongs to; the page is drawn again once the drag ends.
TEST(QuickActionsSettingsTest, AReorderDuringADragKeepsTheDraggedRowUntilTheDragEnds)
{
    TempHome home;
    QuickActions &store = QuickActions::shared();
    const QList<MenuEntry> bar = store.layout().bar;
    ASSERT_GE(bar.size(), 2);
    QuickActionsSettings page(store);
    page.resize(700, 900);
    page.show();
    auto barRow = [&page](MenuEntry entry) -> QFrame * {
        for (QFrame *frame : page.findChildren<QFrame *>())
            if (frame->property("quendo.entry").isValid() && frame->property("quendo.inBar").toBool()
                && MenuEntry(frame->property("quendo.entry").toInt()) == entry)
                return frame;
        return nullptr;
    };
    QPointer<QFrame> dragged(barRow(bar.at(0)));
    ASSERT_FALSE(dragged.isNull());
    page.startDrag(true, bar.at(0));
    ASSERT_TRUE(page.isDragRunning());
    page.enterBarRow(bar.at(1));
    EXPECT_EQ(store.layout().bar.at(1), bar.at(0));
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_FALSE(dragged.isNull()) << "the row of a running drag was deleted";
    page.dropped(true);
    ASSERT_EVENTUALLY(dragged.isNull());
    ASSERT_NE(barRow(bar.at(0)), nullptr);
}


// The page lists only what the bar and the menu can show here, counted as such: no AirDrop,
// no package contents, one Peek; Share is there.
TEST(QuickActionsSettingsTest, ThePageListsOnlyWhatShowsHereAndCountsIt)
{
    TempHome home;
    QuickActions &store = QuickActions::shared();
    QuickActionsSettings page(store);
    page.resize(700, 900);
    page.show();
    QStringList rows;
    for (QFrame *frame : page.findChildren<QFrame *>())
        if (frame->objectName().startsWith(QLatin1String("bar-")) || frame->objectName().startsWith(QLatin1String("menu-")))
            rows << frame->objectName();
    for (const QString &nowhere : {QStringLiteral("bar-airDrop"), QStringLiteral("menu-airDrop"),
                                   QStringLiteral("menu-packageContents"), QStringLiteral("menu-quickLook")})
        EXPECT_FALSE(rows.contains(nowhere)) << qPrintable(nowhere);
    EXPECT_TRUE(rows.contains(QStringLiteral("menu-share"))) << "the item menu shares files by email";
    QStringList words;
    for (QLabel *label : page.findChildren<QLabel *>())
        if (label->isVisible())
            words << label->text();
    EXPECT_EQ(words.count(QStringLiteral("Peek")), 1) << qPrintable(words.join(QStringLiteral(" | ")));
    const qsizetype shownInBar = std::count_if(rows.cbegin(), rows.cend(), [](const QString &row) { return row.startsWith(QLatin1String("bar-")); });
    EXPECT_TRUE(words.contains(QStringLiteral("%1 of 6").arg(shownInBar))) << "the count is of the rows shown";
}

}
