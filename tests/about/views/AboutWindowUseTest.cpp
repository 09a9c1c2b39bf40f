#include "app/routing/RoutingFixture.h"

#include "about/AboutWindow.h"
#include "about/views/AboutParts.h"
#include "about/views/AboutWindowView.h"
#include "app/Feedback.h"
#include "app/window/MenuBar.h"
#include "settings/AppSettings.h"
#include "settings/HotKey.h"
#include "settings/Shortcuts.h"
#include "settings/KeyNames.h"
#include "settings/views/KeyCap.h"
#include "support/LinkRecorder.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QApplication>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>

namespace {

class AboutWindowUse : public RoutingFixture {
protected:
    void TearDown() override
    {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        // Guarded: deleting a window deletes the popups it owns, later in the same list.
        QList<QPointer<QWidget>> tops;
        for (QWidget *top : QApplication::topLevelWidgets())
            tops.append(top);
        for (const QPointer<QWidget> &top : tops)
            if (top && qobject_cast<AboutWindowView *>(top.data()))
                delete top.data();
        RoutingFixture::TearDown();
    }

    AboutWindowView *openShown(AboutSection section)
    {
        AboutWindowView *view = AboutParts::openAboutWindow(section);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view));
        QApplication::setActiveWindow(view);
        EXPECT_TRUE(QTest::qWaitForWindowActive(view));
        return view;
    }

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
        QWindow *window = widget->window()->windowHandle();
        const QPoint inWindow = widget->mapTo(widget->window(), at);
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, inWindow);
        QCoreApplication::processEvents();
    }

    static QRect sidebarRowRect(QListWidget *sidebar, int row)
    {
        return sidebar->visualItemRect(sidebar->item(row)).translated(sidebar->viewport()->pos());
    }
};

}

// Credits opens a popover of the credits text; an outside click, Escape or a click in it
// that is not on the text leaves every window taking clicks again. A click inside keeps it.
TEST_F(AboutWindowUse, CreditsCloseByAnOutsideClickOrEscapeAndTheWindowTakesClicksAgain)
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
        auto *text = qobject_cast<QTextEdit *>(popup) ? qobject_cast<QTextEdit *>(popup) : popup->findChild<QTextEdit *>();
        ASSERT_NE(text, nullptr) << c.name;
        EXPECT_TRUE(text->toPlainText().contains(QStringLiteral("Qt"))) << c.name;
        EXPECT_FALSE(text->toPlainText().contains(QStringLiteral("GoogleTest"))) << "only what ships";
        // Every library the program is linked with is named.
        for (const char *library : {"SQLite", "libarchive", "Exiv2", "OpenSSL", "ICU", "XCB", "zlib", "md4c", "libheif",
                                    "libimobiledevice", "libplist", "libusbmuxd", "Tesseract", "Leptonica"})
            EXPECT_TRUE(text->toPlainText().contains(QLatin1String(library))) << library;
        EXPECT_EQ(popup->accessibleName(), QStringLiteral("Credits"));
        // The whole popover stands on the screen.
        const QRect screen = popup->screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(popup->frameGeometry())) << c.name;

        // A click inside, on the text, keeps it open.
        clickAt(text->viewport(), QPoint(20, 20));
        EXPECT_EQ(QApplication::activePopupWidget(), popup) << c.name;

        switch (c.dismiss) {
        case Dismiss::escape: QTest::keyClick(view->windowHandle(), Qt::Key_Escape); break;
        case Dismiss::outsideClick: clickAt(view->sidebar(), sidebarRowRect(view->sidebar(), 1).center()); break;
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

// The credits read as a page: no text cursor to type into, its headings set apart, the keys
// scroll it, and its links are reached by Tab and opened with Return through the desktop.
TEST_F(AboutWindowUse, TheCreditsReadAsADocumentWhoseLinksOpen)
{
    LinkRecorder recorder({"http", "https"});
    AboutWindowView *view = openShown(AboutSection::about);
    QPushButton *credits = creditsButton(view);
    ASSERT_NE(credits, nullptr);
    clickAt(credits, credits->rect().center());
    ASSERT_EVENTUALLY(QApplication::activePopupWidget() != nullptr);
    auto *text = QApplication::activePopupWidget()->findChild<QTextBrowser *>();
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(text->hasFocus());

    EXPECT_FALSE(text->textInteractionFlags() & (Qt::TextEditable | Qt::TextSelectableByKeyboard)) << "a text cursor shows";
    bool headingSetApart = false;
    for (QTextBlock block = text->document()->begin(); block.isValid(); block = block.next())
        if (block.text() == QStringLiteral("Built with"))
            headingSetApart = block.begin().fragment().charFormat().fontWeight() >= QFont::DemiBold;
    EXPECT_TRUE(headingSetApart) << "the heading reads like every other line";

    QScrollBar *bar = text->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the credits fit: nothing to scroll";
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_PageDown}) {
        bar->setValue(0);
        QTest::keyClick(text, key);
        EXPECT_GT(bar->value(), 0) << QKeySequence(key).toString().toStdString() << " does not scroll";
    }
    QTest::keyClick(text, Qt::Key_End);
    EXPECT_EQ(bar->value(), bar->maximum());

    bar->setValue(0);
    QTest::keyClick(text, Qt::Key_Tab);
    QTest::keyClick(text, Qt::Key_Return);
    ASSERT_EVENTUALLY(!recorder.opened().isEmpty());
    EXPECT_EQ(recorder.opened().first(), QUrl(QStringLiteral("https://www.qt.io/")));
    EXPECT_FALSE(recorder.anyOnTheMainThread()) << "the link was handed over on the thread that draws";
    EXPECT_EQ(QApplication::activePopupWidget(), text->window()) << "a link leaves the credits open";
}

// From the sidebar Tab goes straight to the Guide's search field, where typing searches, then
// to the first topic: no stop on the way that shows nothing and takes nothing.
TEST_F(AboutWindowUse, TabFromTheSidebarReachesTheGuidesSearchThenItsTopics)
{
    AboutWindowView *view = openShown(AboutSection::guide);
    view->sidebar()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(view->sidebar()->hasFocus());
    const auto described = [] {
        QWidget *focus = QApplication::focusWidget();
        return focus ? std::string(focus->metaObject()->className()) + " " + focus->objectName().toStdString() : std::string("nothing");
    };
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    auto *field = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(field, nullptr) << "the first stop after the sidebar is " << described();
    EXPECT_EQ(field->accessibleName(), QStringLiteral("Search the guide"));
    QTest::keyClicks(field, QStringLiteral("trash"));
    EXPECT_EQ(AboutWindow::shared().query(), QStringLiteral("trash"));
    QCoreApplication::processEvents(); // the topics found show, as they do between two keys
    QTest::keyClick(field, Qt::Key_Tab);
    QWidget *card = QApplication::focusWidget();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(qobject_cast<QAbstractButton *>(card)) << "the stop after the field is " << described();
    EXPECT_FALSE(qobject_cast<QAbstractScrollArea *>(card));
    AboutWindow::shared().setQuery({});
}

// Keys read as the Keyboard settings draw them wherever the window shows them: a cap for
// each modifier, never one cap holding "Ctrl+Shift+J".
TEST_F(AboutWindowUse, KeysAreACapForEachModifier)
{
    Shortcuts::shared().set(KeyCombo{QStringLiteral("j"), KeyCombo::Command | KeyCombo::Shift}, ShortcutAction::moveToTrash);
    for (const AboutSection section : {AboutSection::guide, AboutSection::shortcuts}) {
        AboutWindowView *view = openShown(section);
        int rows = 0;
        for (KeyCapRow *row : view->findChildren<KeyCapRow *>()) {
            ++rows;
            EXPECT_EQ(row->labels(), KeyNames::keycapLabels(row->keys())) << qPrintable(row->keys());
        }
        EXPECT_GT(rows, 0) << int(section);
        for (KeyCap *cap : view->findChildren<KeyCap *>()) {
            EXPECT_EQ(KeyNames::keycapLabels(cap->key()), QStringList{cap->key()}) << "one cap for " << qPrintable(cap->key());
        }
    }
    Shortcuts::shared().reset(ShortcutAction::moveToTrash);
}

// Ctrl+W and Escape close the About window from any section, the guide's search field
// holding the focus too.
TEST_F(AboutWindowUse, CtrlWAndEscapeCloseTheWindowFromEverySection)
{
    const struct {
        QKeySequence::StandardKey standard;
        Qt::Key key;
    } keys[] = {{QKeySequence::Close, Qt::Key_unknown}, {QKeySequence::UnknownKey, Qt::Key_Escape}};
    for (const auto &k : keys) {
        for (const AboutSection section : {AboutSection::about, AboutSection::whatsNew, AboutSection::guide, AboutSection::shortcuts}) {
            QPointer<AboutWindowView> view = openShown(section);
            ASSERT_TRUE(view);
            if (section == AboutSection::guide) {
                auto *search = view->findChild<QLineEdit *>();
                ASSERT_NE(search, nullptr);
                search->setFocus(Qt::TabFocusReason);
                QTest::keyClick(view->windowHandle(), Qt::Key_T);
                ASSERT_EVENTUALLY(search->hasFocus() && search->text() == QStringLiteral("t"));
            }
            if (k.key == Qt::Key_Escape) {
                QTest::keyClick(view->windowHandle(), Qt::Key_Escape);
            } else {
                const QKeySequence close(k.standard);
                ASSERT_FALSE(close.isEmpty());
                QTest::keyClick(view->windowHandle(), Qt::Key(close[0].key()), close[0].keyboardModifiers());
            }
            ASSERT_EVENTUALLY(!view || !view->isVisible()) << int(section) << ' ' << int(k.key);
            AboutWindow::shared().setQuery(QString());
            if (view)
                delete view;
            QCoreApplication::processEvents();
        }
    }
}

// Greyed mail buttons say why where they stand: a line under the feedback tiles, and an item
// under Report a Bug… and Suggest a Feature… in the Help menu of the real window.
TEST_F(AboutWindowUse, GreyedMailSaysWhyOnThePageAndInTheHelpMenu)
{
    for (const bool canMail : {false, true}) {
        AboutActions actions;
        actions.openUrl = [](const QUrl &) {};
        actions.canMail = [canMail] { return canMail; };
        AboutQuendoPage page(AboutWindow::shared(), actions, false);
        auto *why = page.findChild<QLabel *>(QStringLiteral("mailReason"));
        EXPECT_EQ(why != nullptr, !canMail) << canMail;
        if (why) {
            EXPECT_TRUE(why->text().contains(Feedback::supportAddress()));
        }
    }

    open(documents);
    for (QMenu *menu : window->menus()->menus()) {
        window->menus()->refresh(menu);
        const QList<QAction *> actions = menu->actions();
        const auto found = std::find_if(actions.cbegin(), actions.cend(),
                                        [](QAction *a) { return a->text() == QStringLiteral("Report a Bug…"); });
        if (found == actions.cend())
            continue;
        const bool greyed = !(*found)->isEnabled();
        const bool says = std::any_of(actions.cbegin(), actions.cend(), [](QAction *a) {
            return !a->isEnabled() && a->text().startsWith(QStringLiteral("No mail program"));
        });
        EXPECT_EQ(says, greyed) << "greyed " << greyed;
        return;
    }
    ADD_FAILURE() << "no Report a Bug… in the menus";
}

// The Shortcuts page follows a change of keys while it shows: a command's new keys, its
// keys taken away ("None"), and the Drop Shelf's key from the settings.
TEST_F(AboutWindowUse, TheShortcutsPageFollowsKeyChangesWhileShown)
{
    AboutWindowView *view = openShown(AboutSection::shortcuts);
    QWidget *page = view->page();
    const auto keyOf = [page](const QString &row) -> QString {
        QWidget *holder = page->findChild<QWidget *>(row);
        if (!holder)
            return QStringLiteral("(no row)");
        if (auto *cap = holder->findChild<KeyCapRow *>())
            return cap->keys();
        for (QLabel *label : holder->findChildren<QLabel *>())
            if (label->text() != row)
                return label->text();
        return QString();
    };
    const struct {
        const char *name;
        std::function<void()> change;
        QString row;
        QString shown;
    } steps[] = {
        {"new keys", [] { Shortcuts::shared().set(KeyCombo{QStringLiteral("j"), KeyCombo::Command | KeyCombo::Shift}, ShortcutAction::moveToTrash); },
         QStringLiteral("Move to Trash"), QStringLiteral("Ctrl+Shift+J")},
        {"keys taken away", [] { Shortcuts::shared().set(std::nullopt, ShortcutAction::moveToTrash); }, QStringLiteral("Move to Trash"),
         QStringLiteral("None")},
        {"back to its own", [] { Shortcuts::shared().reset(ShortcutAction::moveToTrash); }, QStringLiteral("Move to Trash"),
         QStringLiteral("Del")},
        {"the shelf's key", [] { AppSettings::shared().setShelfShortcutInMemory(ShelfShortcut{quint32(Qt::Key_K), HotKey::storedModifiers(Qt::ControlModifier | Qt::AltModifier), QStringLiteral("K")}); },
         QStringLiteral("The Drop Shelf"), QStringLiteral("Ctrl+Alt+K")},
    };
    for (const auto &step : steps) {
        step.change();
        ASSERT_EVENTUALLY(keyOf(step.row) == step.shown) << step.name << ": shows " << qPrintable(keyOf(step.row));
        EXPECT_EQ(view->page(), page) << step.name << ": the same page, not chosen again";
    }
}

// The guide's Open the Drop Shelf waits, greyed with its reason, while the shelf is off, and
// comes back when it is switched on, the topic still open.
TEST_F(AboutWindowUse, OpenTheDropShelfIsGreyedWithItsReasonWhileTheShelfIsOff)
{
    AppSettings::shared().setShelfEnabled(false);
    AboutWindowView *view = openShown(AboutSection::guide);
    AboutWindow::shared().setTopic(QStringLiteral("shelf"));
    // A page drawn again leaves its old parts hidden until they go: only shown ones count.
    const auto shown = [view](const QString &name) -> QWidget * {
        for (QWidget *widget : view->page()->findChildren<QWidget *>(name))
            if (widget->isVisibleTo(view))
                return widget;
        return nullptr;
    };
    const auto showMe = [&shown] { return qobject_cast<QPushButton *>(shown(QStringLiteral("showMe"))); };
    const auto reason = [&shown] { return shown(QStringLiteral("showMeReason")); };
    ASSERT_EVENTUALLY(showMe() != nullptr);
    EXPECT_FALSE(showMe()->isEnabled());
    EXPECT_TRUE(showMe()->toolTip().contains(QStringLiteral("Drop Shelf is off")));
    ASSERT_NE(reason(), nullptr);

    AppSettings::shared().setShelfEnabled(true);
    ASSERT_EVENTUALLY(showMe() && showMe()->isEnabled());
    EXPECT_EQ(reason(), nullptr);
    EXPECT_TRUE(showMe()->toolTip().isEmpty());
    AboutWindow::shared().setTopic(std::nullopt);
}

// The About page's links show the keyboard's focus when Tab reaches them, as buttons do.
TEST_F(AboutWindowUse, ThePagesLinksShowTheKeyboardFocus)
{
    AboutWindowView *view = openShown(AboutSection::about);
    QList<QPushButton *> links;
    for (QPushButton *button : view->findChildren<QPushButton *>())
        if (button->isFlat() && button->isVisible() && button->isEnabled() && (button->focusPolicy() & Qt::TabFocus))
            links << button;
    ASSERT_GE(links.size(), 2) << "the web site and Credits";
    for (QPushButton *link : std::as_const(links)) {
        view->setFocus();
        const QImage before = link->grab().toImage();
        link->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(link->hasFocus()) << link->text().toStdString();
        EXPECT_NE(link->grab().toImage(), before) << link->text().toStdString();
    }
}

