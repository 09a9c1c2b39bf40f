/*
 * Drives a real About window with synthetic mouse and key events to check how the Credits popover
 * and the window itself are dismissed. The fixture opens and activates the window, finds its parts
 * and turns widget positions into window clicks, and the tests then wait for the result. The
 * chosen section and the search query live in AboutWindow::shared(), which outlives a view, so the
 * tests put back what they change there before going on.
 */
#include "app/routing/RoutingFixture.h"

#include "about/AboutWindow.h"
#include "about/views/AboutParts.h"
#include "about/views/AboutWindowView.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>

namespace {

class AboutWindowKeys : public RoutingFixture {
protected:
    void TearDown() override
    {
        // A failed ASSERT leaves the test body at once, so a popover or window may still be open
        // here.
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        for (QWidget *top : QApplication::topLevelWidgets())
            if (qobject_cast<AboutWindowView *>(top))
                delete top;
        RoutingFixture::TearDown();
    }

    // Uses EXPECT because ASSERT needs a function returning void, so the view comes back even when
    // a wait failed. Activation matters because keys and focus go to the active window.
    AboutWindowView *openShown(AboutSection section)
    {
        AboutWindowView *view = AboutParts::openAboutWindow(section);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view));
        QApplication::setActiveWindow(view);
        EXPECT_TRUE(QTest::qWaitForWindowActive(view));
        return view;
    }

    // Takes only a visible button with exactly this text, or gives nullptr, which the caller must
    // check.
    static QPushButton *creditsButton(QWidget *view)
    {
        for (QPushButton *button : view->findChildren<QPushButton *>())
            if (button->text() == QStringLiteral("Credits") && button->isVisible())
                return button;
        return nullptr;
    }

    // A press and release as the window system hands them over: through the window under the
    // pointer, so an open popup takes them first, as it does for a person.
    static void clickAt(QWidget *widget, QPoint at)
    {
        // The window must have been shown already, as its handle exists only once the native
        // window does.
        QWindow *window = widget->window()->windowHandle();
        const QPoint inWindow = widget->mapTo(widget->window(), at);
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, inWindow);
        QCoreApplication::processEvents();
    }

    static QRect sidebarRowRect(QListWidget *sidebar, int row)
    {
        // visualItemRect answers in viewport coordinates, while clickAt expects those of the
        // sidebar. With the viewport at (1, 1), a row at (0, 30) becomes (1, 31).
        return sidebar->visualItemRect(sidebar->item(row)).translated(sidebar->viewport()->pos());
    }
};

}

// Credits opens a popover of the credits text; an outside click, Escape or a click in it
// that is not on the text leaves every window taking clicks again. A click inside keeps it.
TEST_F(AboutWindowKeys, CreditsCloseByAnOutsideClickOrEscapeAndTheWindowTakesClicksAgain)
{
    enum class Dismiss { escape, outsideClick, clickOnButtonAgain };
    const struct {
        const char *name;
        Dismiss dismiss;
    } cases[] = {
        {"Escape", Dismiss::escape},
        {"a click on the sidebar", Dismiss::outsideClick},
        {"a click on Credits again", Dismiss::clickOnButtonAgain},
    };
    for (const auto &c : cases) {
        AboutWindowView *view = openShown(AboutSection::about);
        QPushButton *credits = creditsButton(view);
        ASSERT_NE(credits, nullptr) << c.name;
        clickAt(credits, credits->rect().center());
        ASSERT_EVENTUALLY(QApplication::activePopupWidget() != nullptr) << c.name;
        QWidget *popup = QApplication::activePopupWidget();
        // The popup may be the text widget itself or a frame around one.
        auto *text = qobject_cast<QTextEdit *>(popup) ? qobject_cast<QTextEdit *>(popup) : popup->findChild<QTextEdit *>();
        ASSERT_NE(text, nullptr) << c.name;
        EXPECT_TRUE(text->toPlainText().contains(QStringLiteral("Qt"))) << c.name;
        EXPECT_FALSE(text->toPlainText().contains(QStringLiteral("GoogleTest"))) << "only what ships";
        EXPECT_EQ(popup->accessibleName(), QStringLiteral("Credits"));
        // The whole popover stands on the screen.
        const QRect screen = popup->screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(popup->frameGeometry())) << c.name;

        // A click inside, on the text, keeps it open.
        clickAt(text->viewport(), QPoint(20, 20));
        EXPECT_EQ(QApplication::activePopupWidget(), popup) << c.name;

        switch (c.dismiss) {
        // The key is sent to the main window's handle, not the popup's, so the open popover has to
        // take it before the window does.
        case Dismiss::escape: QTest::keyClick(view->windowHandle(), Qt::Key_Escape); break;
        case Dismiss::outsideClick: clickAt(view->sidebar(), sidebarRowRect(view->sidebar(), 1).center()); break;
        // The button must not open the popover again with the same click that closes it.
        case Dismiss::clickOnButtonAgain: clickAt(credits, credits->rect().center()); break;
        }
        ASSERT_EVENTUALLY(QApplication::activePopupWidget() == nullptr) << c.name;
        EXPECT_TRUE(view->isVisible()) << c.name << ": Escape closes the popover, not the window";

        // Nothing holds the pointer: the sidebar takes the next click.
        const int other = AboutTexts::sections().indexOf(AboutSection::guide);
        clickAt(view->sidebar(), sidebarRowRect(view->sidebar(), other).center());
        ASSERT_EVENTUALLY(AboutWindow::shared().section() == AboutSection::guide) << c.name;
        AboutWindow::shared().show(AboutSection::about);
        delete view;
        QCoreApplication::processEvents();
    }
}

// Ctrl+W and Escape close the About window from any section, the guide's search field
// holding the focus too.
TEST_F(AboutWindowKeys, CtrlWAndEscapeCloseTheWindowFromEverySection)
{
    const struct {
        QKeySequence::StandardKey standard;
        // Key_Escape selects the plain key press; any other value means the standard binding is
        // used.
        Qt::Key key;
    } keys[] = {{QKeySequence::Close, Qt::Key_unknown}, {QKeySequence::UnknownKey, Qt::Key_Escape}};
    for (const auto &k : keys) {
        for (const AboutSection section : {AboutSection::about, AboutSection::whatsNew, AboutSection::guide, AboutSection::shortcuts}) {
            // Closing may delete the view, and QPointer then turns null, so a closed window counts
            // whether it is gone or just hidden.
            QPointer<AboutWindowView> view = openShown(section);
            ASSERT_TRUE(view);
            if (section == AboutSection::guide) {
                auto *search = view->findChild<QLineEdit *>();
                ASSERT_NE(search, nullptr);
                search->setFocus(Qt::TabFocusReason);
                // Sent to the window rather than the field, so the "t" arrives only if the field
                // really holds the focus.
                QTest::keyClick(view->windowHandle(), Qt::Key_T);
                ASSERT_EVENTUALLY(search->hasFocus() && search->text() == QStringLiteral("t"));
            }
            if (k.key == Qt::Key_Escape) {
                QTest::keyClick(view->windowHandle(), Qt::Key_Escape);
            } else {
                const QKeySequence close(k.standard);
                // A platform may have no binding for Close, and close[0] needs at least one.
                ASSERT_FALSE(close.isEmpty());
                // Ctrl+W, for example, is split into Key_W and ControlModifier.
                QTest::keyClick(view->windowHandle(), Qt::Key(close[0].key()), close[0].keyboardModifiers());
            }
            ASSERT_EVENTUALLY(!view || !view->isVisible()) << int(section) << ' ' << int(k.key);
            // Clears the "t" typed in the guide, so the next round's field is expected to hold "t"
            // and not "tt".
            AboutWindow::shared().setQuery(QString());
            if (view)
                delete view;
            QCoreApplication::processEvents();
        }
    }
}
