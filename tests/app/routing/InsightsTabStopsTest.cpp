// Tab from the grid through the sidebar into the insights beside the folder stops only on
// controls that draw where the keyboard is, never on a scrolling frame, which draws no ring.
#include "RoutingFixture.h"

#include "browser/insights/views/InsightsPanel.h"
#include "browser/sidebar/views/SidebarView.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>

namespace {

class InsightsTabStops : public RoutingFixture {};

TEST_F(InsightsTabStops, TabIntoTheInsightsStopsOnlyWhereARingShows)
{
    home.file(QStringLiteral("Documents/Old/kept.txt"), "some words to weigh");
    open(documents);
    InsightsPanel *insights = nullptr;
    ASSERT_EVENTUALLY((insights = window->findChild<InsightsPanel *>()) && insights->isVisible());
    auto *sidebar = window->findChild<SidebarView *>();
    ASSERT_TRUE(sidebar);
    QAbstractButton *tidy = nullptr;
    // The lambda is called on the spot each time the condition is tried, so the button is searched
    // for again until it is there and visible. The match is by the start of its text, which leaves
    // the rest of the label free.
    ASSERT_EVENTUALLY(([&] {
        for (QAbstractButton *button : insights->findChildren<QAbstractButton *>())
            if (button->isVisible() && button->text().startsWith(QStringLiteral("Tidy")))
                tidy = button;
        return tidy != nullptr;
    }()));
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    // Starts the walk from the window itself, so where it begins does not depend on which widget
    // had the focus before.
    window->setFocus(Qt::OtherFocusReason);
    QStringList stops;
    bool inSidebar = false;
    // The limit of 60 steps ends a walk that circles without reaching the button; the check after
    // the loop then fails and prints the stops.
    for (int step = 0; step < 60 && QApplication::focusWidget() != tidy; ++step) {
        QWidget *focus = QApplication::focusWidget();
        if (focus) {
            const QString name = QString::fromLatin1(focus->metaObject()->className()) + u' ' + focus->accessibleName();
            // Stays true once the sidebar has been entered, so stops before it are neither
            // recorded nor judged, while those after it, the insights included, are.
            inSidebar = inSidebar || sidebar->isAncestorOf(focus);
            if (inSidebar)
                stops << name;
            // Widgets outside both the sidebar and the insights are recorded but not judged.
            if (inSidebar && (sidebar->isAncestorOf(focus) || insights->isAncestorOf(focus) || focus == insights)) {
                EXPECT_FALSE(qobject_cast<QAbstractScrollArea *>(focus))
                    << "a frame with no ring takes Tab: " << name.toStdString() << " in "
                    << (insights->isAncestorOf(focus) ? "the insights" : "the sidebar");
            }
        }
        // Tab goes to the widget that has the focus now, or to the window when none has, so each
        // step continues from the last.
        QTest::keyClick(focus ? focus : window.get(), Qt::Key_Tab);
        QApplication::processEvents();
    }
    EXPECT_EQ(QApplication::focusWidget(), tidy) << stops.join(QStringLiteral(" → ")).toStdString();
}

}
