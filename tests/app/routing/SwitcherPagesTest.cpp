/*
 * Types into the quick switcher of a real window and checks which page rows its model lists and
 * where Return leads. Each case sets the pane's state, opens the switcher through the window's
 * menu action, types the start of a word, walks the highlight down to the page row and presses
 * Return. All cases share one window, so each of them first clears what the one before left
 * behind. The end of the test checks the texts that must list no page.
 */
#include "app/routing/RoutingFixture.h"

#include "app/window/MenuBar.h"
#include "browser/panes/Panes.h"
#include "browser/search/views/QuickSwitcherView.h"
#include "workspaces/Workspaces.h"

#include <QLineEdit>
#include <QTest>

namespace {

// The quick switcher offers the window's tool pages by name, as the Go menu does, and a
// pick shows the page, closing a workspace page over the pane.
class SwitcherPages : public RoutingFixture {
protected:
    // Fails the test but still returns null when there is no switcher, since ASSERT can't be used
    // in a function that returns a value. The loop over the cases asserts on the result.
    QuickSwitcherView *showSwitcher()
    {
        window->menus()->action(QStringLiteral("quickSwitch"))->trigger();
        auto *switcher = window->findChild<QuickSwitcherView *>();
        EXPECT_TRUE(switcher && switcher->isShown());
        return switcher;
    }
    // Each row is written as section and title, such as "pages:Installed", so a page listed under
    // the wrong section fails the comparison too.
    static QStringList pageRows(QuickSwitcherView *switcher)
    {
        QStringList titles;
        for (const QuickSwitchSection &section : switcher->model()->sections())
            for (const QuickSwitchItem &item : section.items)
                if (item.kind == QuickSwitchItem::Kind::page)
                    titles.append(section.id + u':' + item.title);
        return titles;
    }
};

TEST_F(SwitcherPages, ATypedNameOffersTheToolPageAndReturnShowsIt)
{
    struct Case {
        const char *typed;
        const char *row;
        PanesPage::Kind page;
        bool fromWorkspace;
    };
    const Case cases[] = {
        {"agents", "pages:AI Agents", PanesPage::Kind::agents, false},
        {"instal", "pages:Installed", PanesPage::Kind::packages, true},
        {"applic", "pages:Applications", PanesPage::Kind::apps, false},
    };
    open(documents);
    const QUuid trip = *Workspaces::shared().create(QStringLiteral("Trip"), {}, 0x2F6FDB);
    for (const Case &c : cases) {
        // With no page set beforehand, the page seen after Return can only come from this case's
        // pick.
        state().panes().setPage(std::nullopt);
        state().panes().setOpenWorkspace(c.fromWorkspace ? std::optional<QUuid>(trip) : std::nullopt);
        QuickSwitcherView *switcher = showSwitcher();
        ASSERT_TRUE(switcher);
        switcher->field()->clear();
        QTest::keyClicks(switcher->field(), QString::fromLatin1(c.typed));
        // Comparing the whole list also proves that no second page matches the typed text.
        ASSERT_EVENTUALLY_EQ(pageRows(switcher), QStringList{QString::fromLatin1(c.row)});
        EXPECT_GE(switcher->model()->chipCount(QuickSwitchItem::Chip::all), 1) << "the footer counts the page row";
        // Down arrows walk to the page row past what matches before it.
        for (int step = 0; step < 30 && switcher->model()->highlighted()
                           && switcher->model()->highlighted()->kind != QuickSwitchItem::Kind::page;
             ++step)
            QTest::keyClick(switcher->field(), Qt::Key_Down);
        // The walk above ends after 30 steps or when nothing is highlighted, so it may stop short
        // of a page row. Return would then act on some other row.
        ASSERT_TRUE(switcher->model()->highlighted() && switcher->model()->highlighted()->kind == QuickSwitchItem::Kind::page)
            << c.typed;
        QTest::keyClick(switcher->field(), Qt::Key_Return);
        ASSERT_EVENTUALLY(state().panes().page() && state().panes().page()->kind == c.page);
        // This tells most in the "instal" case, the one that starts with a workspace open.
        EXPECT_FALSE(state().panes().openWorkspace()) << "the page closes the workspace page: " << c.typed;
        EXPECT_FALSE(switcher->isShown());
    }
    // Nothing typed lists no pages; a word no page holds neither.
    QuickSwitcherView *switcher = showSwitcher();
    switcher->field()->clear();
    EXPECT_TRUE(pageRows(switcher).isEmpty());
    QTest::keyClicks(switcher->field(), QStringLiteral("zebra"));
    EXPECT_TRUE(pageRows(switcher).isEmpty());
}

}
