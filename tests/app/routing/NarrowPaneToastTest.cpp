// A toast in a narrow pane still says what happened: the verb before the name it reports
// on stays, and the name gives way in its middle.
#include "RoutingFixture.h"

#include "app/window/MenuBar.h"
#include "browser/panes/Panes.h"
#include "settings/PaneArrangement.h"
#include "settings/views/ToastView.h"

#include <QApplication>
#include <QLabel>

namespace {

class NarrowPaneToast : public RoutingFixture {};

// Duplicates a file with a long name from the middle pane, then checks the toast's text as laid
// out: where it breaks, where the name is cut, and that each line fits the label in width and
// height.
TEST_F(NarrowPaneToast, ADuplicateInTheMiddleOfThreePanesKeepsItsVerb)
{
    const QString name = QStringLiteral("a rather long file name for the toast test.txt");
    const QString file = home.file(QStringLiteral("Documents/") + name, "x");
    open(documents);
    window->resize(1200, 760);
    ASSERT_TRUE(state().panes().setArrangement(PaneArrangement::three));
    ASSERT_EQ(state().panes().models().size(), 3);
    state().panes().activate(1);
    DirectoryModel *middle = pane();
    // A pane added by the arrangement need not show the folder the window was opened on.
    if (middle->currentFolder() != documents)
        middle->navigate(documents);
    // The selection below names a file of this folder, so the pane must have arrived and finished
    // listing before it is set.
    ASSERT_EVENTUALLY(middle->currentFolder() == documents && middle->state().isLoaded() && !middle->isListing());
    middle->selection().set({file});
    window->menus()->action(QStringLiteral("duplicate"))->trigger();

    const QString message = QStringLiteral("Duplicated “%1”").arg(name);
    ToastView *toast = nullptr;
    // The toast comes up only once the copy is made, so this looks again for up to 8000 ms and
    // keeps a visible toast with exactly this message.
    ASSERT_EVENTUALLY_WITH_TIMEOUT(([&] {
        for (ToastView *view : window->findChildren<ToastView *>())
            if (view->isVisible() && view->toast().message == message)
                toast = view;
        return toast != nullptr;
    }()), 8000);
    QApplication::processEvents();
    ASSERT_LT(toast->width(), window->width() / 2) << "the toast sits in one of three panes";
    const QString shown = toast->shownMessage();
    const QStringList lines = shown.split(u'\n');
    // The verb has the first line to itself. The last line must keep both ends of the quoted name,
    // “a and .txt”, so whatever is cut falls between them.
    EXPECT_EQ(lines.first(), QStringLiteral("Duplicated")) << shown.toStdString();
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("“a")) && lines.last().endsWith(QStringLiteral(".txt”")))
        << shown.toStdString();
    const QLabel *label = nullptr;
    // The label is found by the full message: its text() stays whole while shownMessage() gives
    // the broken and shortened form.
    for (const QLabel *each : toast->findChildren<QLabel *>())
        if (each->text() == message)
            label = each;
    ASSERT_TRUE(label);
    for (const QString &line : lines)
        EXPECT_LE(label->fontMetrics().horizontalAdvance(line), label->contentsRect().width()) << shown.toStdString();
    // Two lines, for example, need at least twice the font's height, or the second would be
    // clipped.
    EXPECT_GE(label->contentsRect().height(), lines.size() * label->fontMetrics().height()) << "each line has its room";
    EXPECT_GE(toast->geometry().top(), 0);
}

}
