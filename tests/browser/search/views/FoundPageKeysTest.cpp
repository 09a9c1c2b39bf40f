/*
 * Types into a line edit above a pane's content and checks that the keyboard focus never leaves it
 * while the content changes from folder to results and back. Each edit is followed by moving a
 * manual clock over the typing pause and waiting for the find to end, so no real pause has to be
 * sat through.
 */
#include "browser/model/DirectoryModel.h"
#include "browser/search/PaneFind.h"
#include "browser/search/views/FoundView.h"
#include "browser/content/views/BrowserContent.h"
#include "platform/Clock.h"
#include "platform/WorkerPools.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A search field over the pane's content, as the window has them: typing with "Contents" on
// brings the results page in place of the folder, and the field keeps every key.
TEST(FoundPageKeys, TheSearchFieldKeepsEveryKeyWhileTheResultsPageComesAndGoes)
{
    ManualClock clock;
    Clock::setShared(&clock);
    TempHome home;
    home.file(QStringLiteral("Docs/alpha notes.txt"), "alphabet soup");
    home.file(QStringLiteral("Docs/beta.txt"), "nothing");
    auto pane = std::make_unique<DirectoryModel>(home.path(QStringLiteral("Docs")), nullptr, home.path());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pane->isListing() && pane->state().isLoaded(); }));
    PaneFind::of(pane.get())->setSearchesContents(true);

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *field = new QLineEdit(&window);
    layout->addWidget(field);
    layout->addWidget(new BrowserContent(pane.get(), &window), 1);
    // textEdited is sent for what the user types and not for setText, so the keys themselves have
    // to drive the search.
    QObject::connect(field, &QLineEdit::textEdited, pane.get(), &DirectoryModel::setSearchText);
    window.resize(700, 500);
    window.show();
    // Without an active window there is no focus widget, and the focus checks would say nothing.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == field; }));

    // Looked up afresh on each call, and null both when there is no results view and when it is
    // hidden.
    const auto foundView = [&] {
        auto *view = window.findChild<FoundView *>();
        return view && view->isVisible() ? view : nullptr;
    };
    QTest::keyClicks(field, QStringLiteral("alp"));
    clock.advance(PaneFind::kTypingPause);
    ASSERT_TRUE(QTest::qWaitFor([&] { return foundView() && !pane->isFinding(); }, 20000));
    EXPECT_EQ(QApplication::focusWidget(), field) << "the results page does not take the keyboard";
    // "alph" still matches a file and "alphz" does not, so focus is checked over a filled page and
    // an empty one.
    for (const char key : {'h', 'z', 'q'}) {
        // Sent to whichever widget has the focus, as real keys are: had the page taken it, the
        // letter would be missing from the field.
        QTest::keyClick(QApplication::focusWidget(), key);
        clock.advance(PaneFind::kTypingPause);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !pane->isFinding(); }, 20000));
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), field) << "after " << key;
    }
    EXPECT_EQ(field->text(), QStringLiteral("alphzq"));
    EXPECT_EQ(foundView()->headline(), QStringLiteral("No file has “alphzq” in its name or inside"));
    // One for each letter of "alphzq", which empties the field and ends the search.
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    clock.advance(PaneFind::kTypingPause);
    ASSERT_TRUE(QTest::qWaitFor([&] { return foundView() == nullptr; }, 20000)) << "the folder is back";
    EXPECT_EQ(QApplication::focusWidget(), field);
    EXPECT_TRUE(field->text().isEmpty());

    // The clock is a local variable, so it is withdrawn last, after the pane and the workers are
    // done.
    pane.reset();
    WorkerPools::drainAll(30000);
    Clock::setShared(nullptr);
}

} // namespace
