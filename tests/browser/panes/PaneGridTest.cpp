/*
 * Tests the pane area as widgets: the grid with its columns and dividers, the action bar, the
 * transfer strip, the git chip and the path bar. The grid tests share a fixture that joins real
 * Panes to a shown DualPaneView, with lambdas standing for the busy check and the transfers, so a
 * test sets state in the fixture and reads what the view shows. The text tests call the formatting
 * functions directly. The path bar tests build a DirectoryModel and a bar of their own, and turn
 * the event loop wherever layout, deletion or the search for a repository happens later.
 */
#include "support/TempHome.h"
#include "support/Eventually.h"
#include "support/ShownAsTyped.h"

#include "browser/model/PaneTransfers.h"
#include "browser/model/DirectoryModel.h"
#include "browser/panes/GitStatus.h"
#include "browser/panes/Panes.h"
#include "browser/panes/views/DualPaneView.h"
#include "browser/panes/views/GitChip.h"
#include "browser/panes/views/PathBar.h"
#include "browser/panes/views/PaneActionBar.h"
#include "browser/panes/views/PaneColumn.h"
#include "browser/panes/views/TransferStrip.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "settings/AppSettings.h"
#include "settings/ThemePalette.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <algorithm>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QPushButton>
#include <QTest>

namespace {

// Services and transfer states are read from the fixture's members at the moment of the call, so a
// test can change busy or states after the view is built.
class PaneGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char *name : {"Documents", "Downloads", "c", "d"})
            home.folder(QString::fromLatin1(name));
        settings = std::make_unique<AppSettings>(defaults);
        // Built from the inside out: the panes need the settings, and the view needs the panes
        // with their services already set.
        panes = std::make_unique<Panes>(*settings, home.path(QStringLiteral("Documents")));
        Panes::Services services;
        services.isBusy = [this](DirectoryModel &pane) { return busy.contains(&pane); };
        // Nothing is copied or moved. Each request becomes one string, the target folder, a colon
        // and the items joined by commas, which a test can compare in one go.
        services.transfer = [this](DirectoryModel &, const QStringList &items, const QString &folder, TransferKind) {
            transfers << folder + QLatin1Char(':') + items.join(',');
        };
        panes->setServices(services);
        PaneTransferSource source;
        // A pane without an entry gets a default state, which means no work.
        source.state = [this](DirectoryModel &pane) { return states.value(&pane); };
        source.cancel = [](DirectoryModel &) {};
        // Supplies a plain widget as each pane's body in place of a real file list. It accepts the
        // keyboard by click and by Tab, which the focus test relies on.
        view = std::make_unique<DualPaneView>(*panes, [](DirectoryModel &, QWidget *parent) {
            auto *body = new QWidget(parent);
            new QLineEdit(body); // something that takes the keyboard
            body->setFocusPolicy(Qt::StrongFocus);
            return body;
        }, source);
        view->resize(1200, 800);
        view->show();
        // Lets the layout run before a test reads any geometry; until then the columns need not
        // have their final places.
        QApplication::processEvents();
    }

    // The rectangles come in pane order and in the grid's coordinates, so index i is pane i and
    // they can be compared with each other and with the grid's size.
    QList<QRect> columnRects()
    {
        QList<QRect> rects;
        for (PaneColumn *column : view->grid()->columns())
            rects << column->geometry();
        return rects;
    }

    TempHome home;
    // The store is a file in the temporary home, so divider positions saved by a test stay out of
    // the real settings.
    Defaults defaults{home.path(QStringLiteral("store.json"))};
    // Declared in the order of their dependence. Members are destroyed in reverse, so the view
    // goes before the panes, and the panes before the settings they were given.
    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<Panes> panes;
    std::unique_ptr<DualPaneView> view;
    QSet<DirectoryModel *> busy;
    QStringList transfers;
    QHash<DirectoryModel *, PaneTransferState> states;
};

// Checks for each arrangement that the panes keep their minimum size, do not overlap and together
// fill the grid.
TEST_F(PaneGridTest, EveryArrangementShowsItsPanesAndDividers)
{
    const struct {
        PaneArrangement arrangement;
        int panes;
        int dividers;
    } cases[] = {{PaneArrangement::sideBySide, 2, 1}, {PaneArrangement::stacked, 2, 1}, {PaneArrangement::three, 3, 2},
                 {PaneArrangement::bigAndTwo, 3, 2}, {PaneArrangement::four, 4, 3}};
    for (const auto &c : cases) {
        ASSERT_TRUE(panes->setArrangement(c.arrangement));
        // Columns get their new geometry when events are handled, so reading the rectangles right
        // after setArrangement could still give the old ones.
        QApplication::processEvents();
        const QList<QRect> rects = columnRects();
        ASSERT_EQ(rects.size(), c.panes) << PaneArrangements::rawValue(c.arrangement).toStdString();
        EXPECT_EQ(view->grid()->dividers().size(), c.dividers);
        int area = 0;
        for (int i = 0; i < rects.size(); ++i) {
            area += rects.at(i).width() * rects.at(i).height();
            EXPECT_GE(rects.at(i).width(), PaneColumn::kMinimumWidth);
            EXPECT_GE(rects.at(i).height(), PaneColumn::kMinimumHeight);
            for (int j = i + 1; j < rects.size(); ++j)
                EXPECT_FALSE(rects.at(i).intersects(rects.at(j)));
        }
        const QSize grid = view->grid()->size();
        // Dividers take a little of the area. The allowance of width plus height equals about one
        // line of pixels across the grid each way, so a real gap between the panes fails.
        EXPECT_NEAR(area, grid.width() * grid.height(), grid.width() + grid.height());
    }
    // Four panes: pane 3 lies bottom right of pane 0.
    const QList<QRect> four = columnRects();
    // The table ends with four panes, so the view still shows that arrangement. Panes 0 and 1
    // share the top row, and pane 3 lies below and to the right.
    EXPECT_LT(four.at(0).x(), four.at(3).x());
    EXPECT_LT(four.at(0).y(), four.at(3).y());
    EXPECT_EQ(four.at(1).y(), four.at(0).y());
}

TEST_F(PaneGridTest, ABusyPaneRefusesToCloseAndTheGridStaysAsItWas)
{
    ASSERT_TRUE(panes->setArrangement(PaneArrangement::four));
    QApplication::processEvents();
    // Pane 3 is one of the two that would have to close when four become two. Its being busy
    // refuses the whole change, so no pane closes, and the message appears on the active pane.
    busy.insert(panes->models().at(3));
    EXPECT_FALSE(panes->setArrangement(PaneArrangement::sideBySide));
    QApplication::processEvents();
    EXPECT_EQ(view->grid()->columns().size(), 4);
    ASSERT_TRUE(panes->active()->actions().alertMessage());
    EXPECT_TRUE(panes->active()->actions().alertMessage()->contains(QStringLiteral("still copying or moving")));
    busy.clear();
    EXPECT_TRUE(panes->setArrangement(PaneArrangement::sideBySide));
    QApplication::processEvents();
    EXPECT_EQ(view->grid()->columns().size(), 2);
}

TEST_F(PaneGridTest, DividersMoveWithinTheMinimumsAndResetOnDoubleClick)
{
    ASSERT_TRUE(panes->setArrangement(PaneArrangement::sideBySide));
    // A round width makes the numbers easy to follow: the divider starts near 500.
    view->grid()->resize(1000, 600);
    QApplication::processEvents();
    PaneDivider *divider = view->grid()->dividers().first();
    const QPoint centre = divider->rect().center();
    QTest::mousePress(divider, Qt::LeftButton, {}, centre);
    // Built by hand so that it carries the held left button. The local point stays at the
    // divider's centre and just the global point moves, 400 to the left, so the drag has to be
    // measured in global coordinates. That would put the divider near 100, and the left pane's
    // minimum stops it at 220.
    QMouseEvent move(QEvent::MouseMove, QPointF(centre), divider->mapToGlobal(QPointF(centre)) + QPointF(-400, 0),
                     Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(divider, &move);
    EXPECT_EQ(view->grid()->dragging(), 0);
    EXPECT_FALSE(defaults.contains(QStringLiteral("paneSplits"))) << "nothing is stored during a drag";
    EXPECT_NEAR(columnRects().first().width(), 220, 2) << "the left pane stops at its minimum";
    // The release ends the drag and writes the position once; the moves before it change only the
    // layout.
    QTest::mouseRelease(divider, Qt::LeftButton, {}, centre);
    EXPECT_TRUE(defaults.contains(QStringLiteral("paneSplits")));
    // A double click puts the default split back, half the width for two panes.
    QTest::mouseDClick(divider, Qt::LeftButton, {}, divider->rect().center());
    QApplication::processEvents();
    EXPECT_NEAR(columnRects().first().width(), view->grid()->width() / 2, 2);
}

TEST_F(PaneGridTest, ClicksFocusAndTabMoveTheActivePane)
{
    ASSERT_TRUE(panes->setArrangement(PaneArrangement::four));
    QApplication::processEvents();
    QList<PaneColumn *> columns = view->grid()->columns();
    // A click on a pane's body is enough to make that pane active.
    QTest::mouseClick(columns.at(2)->body(), Qt::LeftButton);
    EXPECT_EQ(panes->activeIndex(), 2);
    panes->activate(0);
    QWidget *body = columns.at(0)->body();
    body->setFocus();
    // The body holds a line edit, which Qt's own focus order could go to next. Tab must leave the
    // pane instead and follow the clockwise order 0, 1, 3, 2; Backtab goes the other way, from 3
    // to 1.
    QTest::keyClick(body, Qt::Key_Tab);
    EXPECT_EQ(panes->activeIndex(), 1);
    QTest::keyClick(columns.at(1)->body(), Qt::Key_Tab);
    EXPECT_EQ(panes->activeIndex(), 3) << "four panes cycle clockwise";
    QTest::keyClick(columns.at(3)->body(), Qt::Key_Backtab);
    EXPECT_EQ(panes->activeIndex(), 1);
    // A selection in another pane makes it active; clearing one does not move it.
    const QString item = home.file(QStringLiteral("d/file.txt"));
    // Only a selection that gains items activates its pane. Setting it empty afterwards leaves
    // pane 2 active as it was.
    panes->models().at(2)->selection().set({item});
    EXPECT_EQ(panes->activeIndex(), 2);
    panes->models().at(2)->selection().set({});
    EXPECT_EQ(panes->activeIndex(), 2);
}

// The accessible name joins the place, the folder's name and, for the active pane, the word
// active. Left and Right serve the side by side layout; the stacked one counts the panes instead.
TEST_F(PaneGridTest, ColumnsNameTheirPanesAndMoveWithThemWhenSwapped)
{
    ASSERT_TRUE(panes->setArrangement(PaneArrangement::sideBySide));
    panes->models().at(0)->navigate(home.path(QStringLiteral("Documents")));
    panes->models().at(1)->navigate(home.path(QStringLiteral("Downloads")));
    panes->activate(1);
    QApplication::processEvents();
    const auto columns = view->grid()->columns();
    EXPECT_EQ(columns.at(0)->accessibleName(), QStringLiteral("Left pane, Documents"));
    EXPECT_EQ(columns.at(1)->accessibleName(), QStringLiteral("Right pane, Downloads, active"));
    ASSERT_TRUE(panes->setArrangement(PaneArrangement::stacked));
    QApplication::processEvents();
    // The columns are asked for again, because the list read earlier belongs to the former
    // arrangement.
    EXPECT_EQ(view->grid()->columns().at(1)->accessibleName(), QStringLiteral("Pane 2 of 2, Downloads, active"));
    EXPECT_EQ(view->grid()->columns().at(0)->accessibleName(), QStringLiteral("Pane 1 of 2, Documents"));

    // Swapping exchanges the models, and each column follows its own. The same widget is then
    // found at index 0 and at the top of the grid, so what it holds moves with it instead of being
    // built again.
    PaneColumn *right = view->grid()->columns().at(1);
    panes->swapPanes();
    QApplication::processEvents();
    EXPECT_EQ(view->grid()->columns().at(0), right) << "the column moved with its model";
    EXPECT_EQ(right->geometry().y(), 0);
}

// The bar acts on the active pane's selection and sends it to the next pane in the clockwise
// order, so both its arrow and its button text depend on which pane is active.
TEST_F(PaneGridTest, TheActionBarPointsToTheNextPaneAndSendsTheSelection)
{
    ASSERT_TRUE(panes->setArrangement(PaneArrangement::four));
    QApplication::processEvents();
    PaneActionBar *bar = view->actionBar();
    // The rows follow one round of the four panes: 0 to 1 is right, 1 to 3 down, 3 to 2 left and 2
    // to 0 up.
    const struct {
        int active;
        const char *arrow;
    } cases[] = {{0, "arrow.right"}, {1, "arrow.down"}, {3, "arrow.left"}, {2, "arrow.up"}};
    for (const auto &c : cases) {
        panes->activate(c.active);
        EXPECT_EQ(bar->arrowSymbol(), QString::fromLatin1(c.arrow)) << c.active;
    }
    // Nothing is selected yet, so there is nothing to send. The button becomes enabled with the
    // selection below, without a refresh from the test.
    EXPECT_FALSE(bar->copyButton()->isEnabled());
    panes->activate(0);
    const QString item = home.file(QStringLiteral("Documents/a.txt"));
    panes->models().at(0)->selection().set({item});
    EXPECT_TRUE(bar->copyButton()->isEnabled());
    EXPECT_EQ(bar->copyText(), QStringLiteral("Copy to “%1”").arg(QFileInfo(panes->models().at(1)->currentFolder()).fileName()));
    bar->copyButton()->click();
    ASSERT_EQ(transfers.size(), 1);
    // Pane 1 comes after pane 0, so its folder is the target in the recorded request.
    EXPECT_EQ(transfers.first(), panes->models().at(1)->currentFolder() + QLatin1Char(':') + item);
}

TEST_F(PaneGridTest, TheStripShowsOnlyPanesWithWorkInPaneOrder)
{
    ASSERT_TRUE(panes->setArrangement(PaneArrangement::sideBySide));
    QApplication::processEvents();
    TransferStrip *strip = view->strip();
    EXPECT_FALSE(strip->isVisible());
    PaneTransferState second;
    // Only pane 1 gets a state, so one block is expected. With no total in bytes, the counts line
    // speaks of items alone.
    second.running = PaneTransferState::Running{TransferKind::move, QStringLiteral("Target"), {}, 0, 7, 0, 0, {}};
    states.insert(panes->models().at(1), second);
    // Changing the fixture's table tells nobody, so the strip has to be asked to read the states
    // again.
    strip->refresh();
    EXPECT_TRUE(strip->isVisible());
    EXPECT_EQ(strip->blockCount(), 1);
    EXPECT_EQ(strip->findChild<QLabel *>(QStringLiteral("transferCounts"))->text(), QStringLiteral("0 of 7 items"));
    states.remove(panes->models().at(1));
    strip->refresh();
    EXPECT_FALSE(strip->isVisible());
}

// Names that hold tags are drawn as typed in the strip's cards and the action bar.
TEST_F(PaneGridTest, NamesHoldingTagsAreShownAsTypedInTheStripAndTheActionBar)
{
    // The tag is left open on purpose: as markup the text would show "bold" without its brackets,
    // so a label that interprets it can be told apart from one that draws it as typed.
    ASSERT_TRUE(panes->setArrangement(PaneArrangement::sideBySide));
    QApplication::processEvents();
    const QString typed = QStringLiteral("<b>bold");
    PaneTransferState running;
    running.running = PaneTransferState::Running{TransferKind::copy, typed, typed + QStringLiteral(".txt"), 0, 2, 0, 0, {}};
    PaneTransferState clash;
    clash.clash = PaneTransferState::Clash{TransferKind::copy, typed + QStringLiteral(".txt"), typed, {}, {}, {}, 1};
    // A running transfer and a name clash are drawn by different cards, so each is shown in turn.
    // Checking first that the name appears at all keeps the empty markup list from passing just
    // because nothing was drawn.
    for (const PaneTransferState &state : {running, clash}) {
        states.insert(panes->models().at(1), state);
        view->strip()->refresh();
        EXPECT_GT(ShownAsTyped::showing(view->strip(), typed), 0);
        EXPECT_EQ(ShownAsTyped::readAsMarkup(view->strip(), typed), QStringList());
    }
    states.clear();
    view->strip()->refresh();

    home.folder(QStringLiteral("<b>bold"));
    panes->models().at(1)->navigate(home.path(typed));
    panes->activate(0);
    panes->models().at(0)->selection().set({home.file(QStringLiteral("Documents/a.txt"))});
    // The button's text follows the target folder some time after navigate returns, so the test
    // waits for the name before it looks at the widgets.
    ASSERT_EVENTUALLY(view->actionBar()->copyText().contains(typed));
    EXPECT_EQ(ShownAsTyped::readAsMarkup(view->actionBar(), typed), QStringList());
    EXPECT_GT(ShownAsTyped::showing(view->actionBar(), typed), 0);
}

// The strip's texts are made from the numbers alone, so no pane or widget is needed here.
TEST(TransferTextsTest, CountsAndLines)
{
    // With no current item the line says that the transfer is getting ready. With no total in
    // bytes the counts line leaves out the bytes part.
    PaneTransferState::Running r{TransferKind::copy, QStringLiteral("Backup"), {}, 1234, 5000, 0, 0, {}};
    EXPECT_EQ(PaneTransferTexts::countsLine(r), QStringLiteral("1,234 of 5000 items"));
    EXPECT_EQ(PaneTransferTexts::currentLine(r), QStringLiteral("Getting ready to copy to “Backup”…"));
    r = {TransferKind::move, QStringLiteral("B"), QStringLiteral("Report.pdf"), 2, 7, 1200000000, 4000000000, {}};
    EXPECT_EQ(PaneTransferTexts::countsLine(r), QStringLiteral("1.2 GB of 4 GB · 2 of 7 items"));
    EXPECT_EQ(PaneTransferTexts::currentLine(r), QStringLiteral("Moving “Report.pdf” to “B”"));
    // The share comes from the bytes: 1.2 of 4 GB is 0.3. More bytes done than the total, 5 of 4
    // GB, is held at 1.0, so a bar cannot run past its end.
    EXPECT_DOUBLE_EQ(*PaneTransferTexts::fraction(r), 0.3);
    r.bytesDone = 5000000000;
    EXPECT_DOUBLE_EQ(*PaneTransferTexts::fraction(r), 1.0);
    // Work other than a copy or move says what it does.
    r.ownLine = QStringLiteral("Moving “a” to the Trash");
    EXPECT_EQ(PaneTransferTexts::currentLine(r), r.ownLine);

    // The strip writes bytes as the pane's status bar does, never "3.1 GB" beside "3.15 GB".
    for (const auto &[done, total] : {std::pair<qint64, qint64>{687'900'000, 3'145'728'000}, {0, 12'000}}) {
        // The status bar's own text is the measure: the strip's line has to begin with exactly
        // that text. The separator in the comparison makes sure that the whole bytes part is
        // matched, not just its start.
        TransferStatus status;
        status.progress = {};
        status.progress.bytesDone = done;
        status.progress.bytesTotal = total;
        status.progress.itemsTotal = 1;
        const PaneTransferState::Running running{TransferKind::copy, QStringLiteral("B"), {}, 0, 1, done, total, {}};
        EXPECT_TRUE(PaneTransferTexts::countsLine(running).startsWith(status.countText() + QStringLiteral(" · ")))
            << PaneTransferTexts::countsLine(running).toStdString() << " / " << status.countText().toStdString();
    }
}

// The second argument of shortName and changesText picks the compact form, which has room for less
// text.
TEST(GitChipTextsTest, NamesAndCounts)
{
    const QString forty = QStringLiteral("feature/a-very-long-branch-name-of-forty");
    ASSERT_EQ(forty.size(), 40);
    // A long name keeps both ends, with slightly more of the end. The wide form has 13 + 1 + 14 =
    // 28 characters, the compact one 7 + 1 + 8 = 16.
    EXPECT_EQ(GitChip::shortName(forty, false), forty.left(13) + QStringLiteral("…") + forty.right(14));
    EXPECT_EQ(GitChip::shortName(forty, true), forty.left(7) + QStringLiteral("…") + forty.right(8));
    // A name that is exactly as long as the limit stays whole; shortening starts one character
    // later.
    EXPECT_EQ(GitChip::shortName(forty.left(28), false), forty.left(28));
    EXPECT_EQ(GitChip::shortName(forty.left(16), true), forty.left(16));

    using K = GitInfo::ChangesResult::Kind;
    GitInfo::ChangesResult none{K::counted, {}};
    // Three is the sum of the separate counts, 2 + 1 + 0. The list of files is empty here, so the
    // text cannot come from its length.
    GitInfo::ChangesResult three{K::counted, {2, 1, 0, {}}};
    // An empty text means that nothing is drawn. The compact form is silent about zero changes,
    // and both are silent while no result has arrived; the details say "Counting changes…"
    // instead.
    EXPECT_EQ(GitChip::changesText(none, true), QString());
    EXPECT_EQ(GitChip::changesText(none, false), QStringLiteral("No changes"));
    EXPECT_EQ(GitChip::changesText(three, true), QStringLiteral("3 changes"));
    EXPECT_EQ(GitChip::changesText(std::nullopt, false), QString());
    EXPECT_EQ(GitChip::statusText(std::nullopt), QStringLiteral("Counting changes…"));
    EXPECT_EQ(GitChip::statusText(three), QStringLiteral("3 uncommitted changes"));
    EXPECT_EQ(GitChip::statusText(GitInfo::ChangesResult{K::unsafe, {}}), QStringLiteral("Changes not counted"));
    EXPECT_EQ(GitChip::reasonText(none), QStringLiteral("Everything is committed."));
    EXPECT_EQ(GitChip::reasonText(three), QString());
    EXPECT_EQ(GitChip::reasonText(GitInfo::ChangesResult{K::tooSlow, {}}), QStringLiteral("Counting took too long in this project."));
}

TEST(GitChipTextsTest, DetailsListEightFilesAndTheRest)
{
    TempHome home;
    home.file(QStringLiteral("p/.git/HEAD"), "ref: refs/heads/main\n");
    // The expected result is set up first, and the fake runner then writes it out as git would.
    // The details therefore show what went through the real parser, not this object itself.
    GitInfo::Changes changes;
    for (int i = 0; i < 12; ++i)
        changes.files.append({QStringLiteral("<b>f%1").arg(i), i == 0 ? GitInfo::ChangeKind::deleted : GitInfo::ChangeKind::changed});
    changes.changed = 11;
    changes.deleted = 1;
    // The list is captured by value at both levels, because the inner function may run on another
    // thread while the test goes on.
    GitStatus status([changes] {
        return GitInfo::Tools{QStringLiteral("/bin/true"), [changes](const QString &, const QStringList &, const QString &, double) {
                                  QByteArray out;
                                  for (const auto &f : changes.files)
                                      out += (f.kind == GitInfo::ChangeKind::deleted ? " D " : " M ") + f.path.toUtf8() + '\0';
                                  return std::optional<GitInfo::RunResult>(GitInfo::RunResult{0, out});
                              }};
    });
    DirectoryModel model(home.path(QStringLiteral("p")), nullptr, home.path());
    GitChip chip(status, model, false);
    status.show(home.path(QStringLiteral("p")));
    ASSERT_EVENTUALLY_WITH_TIMEOUT(status.changes().has_value(), 5000);
    chip.setShowsDetails(true);
    // Waits again in case opening the details has set off another count, so the widgets below are
    // read when no count is running.
    ASSERT_EVENTUALLY_WITH_TIMEOUT(status.changes() && !status.isCounting(), 5000);
    QWidget *details = chip.details();
    ASSERT_TRUE(details);
    // The rows keep git's order, so the first one is the deleted file. It stays listed but
    // disabled, since there is nothing on disk to show.
    const auto rows = details->findChildren<QToolButton *>(QStringLiteral("gitFile"));
    EXPECT_EQ(rows.size(), 8);
    EXPECT_FALSE(rows.first()->isEnabled()) << "a deleted file cannot be shown";
    EXPECT_EQ(rows.first()->toolTip(), QStringLiteral("Deleted, so it can't be shown"));
    // The remainder, 12 - 8 = 4, stands in a plain label, which is found by its text.
    bool more = false;
    for (QLabel *label : details->findChildren<QLabel *>())
        more = more || label->text() == QStringLiteral("+ 4 more");
    EXPECT_TRUE(more);
    EXPECT_EQ(details->findChild<QLabel *>(QStringLiteral("gitStatusText"))->text(), QStringLiteral("12 uncommitted changes"));
    // Names that hold tags are listed as typed.
    EXPECT_EQ(ShownAsTyped::readAsMarkup(details, QStringLiteral("<b>f1")), QStringList());
    // The text also begins the names of files 10 and 11, but those are among the four that are not
    // listed. Exactly one row can match.
    EXPECT_EQ(ShownAsTyped::showing(details, QStringLiteral("<b>f1")), 1);
}

}

TEST(PathBarTest, AClickOnTheGitChipOpensItsDetailsWithoutStartingToType)
{
    TempHome home;
    const QString project = home.folder(QStringLiteral("p"));
    home.file(QStringLiteral("p/a.txt"), "a");
    // Makes a real repository, so the chip appears by the same search as in use.
    ASSERT_EQ(QProcess::execute(QStringLiteral("git"), {QStringLiteral("init"), QStringLiteral("-q"), project}), 0);
    DirectoryModel model(project, nullptr, home.path());
    PathBar bar(model, false);
    bar.resize(900, 34);
    bar.show();
    // The chip shows once the repository has been found, which happens after show returns. A width
    // above zero makes sure the click below has something to hit.
    ASSERT_EVENTUALLY_WITH_TIMEOUT(bar.chip()->isVisible() && bar.chip()->width() > 0, 5000);
    QTest::mouseClick(bar.chip(), Qt::LeftButton, {}, bar.chip()->rect().center());
    EXPECT_TRUE(bar.chip()->showsDetails());
    EXPECT_FALSE(model.history().isEditingPath()) << "the chip's click stays with the chip";
    bar.chip()->setShowsDetails(false);
    // 40 pixels from the right end, on half the height: for this short path, a place to the right
    // of the crumbs. The details are closed first, so no open popup stands between the click and
    // the bar.
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(bar.width() - 40, bar.height() / 2));
    EXPECT_TRUE(model.history().isEditingPath()) << "a click beside the crumbs starts typing";
}

TEST(PathBarTest, ATrailWiredInAfterTheBarIsShownRedrawsItsCrumbs)
{
    TempHome home;
    const QString folder = home.folder(QStringLiteral("deep/er"));
    DirectoryModel model(folder, nullptr, home.path());
    PathBar bar(model, false);
    bar.resize(900, 34);
    bar.show();
    const auto crumbs = [&bar] {
        // Replaced crumbs are removed with a delayed delete and would still be found as children.
        // Sending those deletions now leaves only the crumbs in use.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList titles;
        for (QToolButton *crumb : bar.findChildren<QToolButton *>(QStringLiteral("crumb")))
            titles << crumb->accessibleName();
        return titles;
    };
    EXPECT_FALSE(crumbs().contains(QStringLiteral("Start")));

    // A second pane is wired after its column is made; its bar follows at once.
    PaneServices services = model.services();
    services.pathTrail = [](const QString &shown) {
        return QList<PathComponent>{{QStringLiteral("Start"), QStringLiteral("/"), false}, {QStringLiteral("er"), shown, false}};
    };
    model.setServices(std::move(services));
    // Compared without waiting: the bar has to build its crumbs again inside setServices. The
    // trail's own titles appear in its order, and nothing of the former path remains.
    EXPECT_EQ(crumbs(), QStringList({QStringLiteral("Start"), QStringLiteral("er")}));
}

// Crumbs made again while the bar shows (a trail wired in) show at once rather than on the
// layout's next turn: a frame drawn meanwhile has them.
TEST(PathBarTest, CrumbsMadeAgainWhileTheBarShowsShowAtOnce)
{
    TempHome home;
    DirectoryModel model(home.folder(QStringLiteral("deep/er")), nullptr, home.path());
    PathBar bar(model, false);
    bar.resize(900, 34);
    bar.show();
    // Asks whether at least one widget of that name is visible, since former ones waiting for
    // deletion can share the name with the new ones.
    const auto shown = [&bar](const QString &name) {
        const QList<QWidget *> made = bar.findChildren<QWidget *>(name);
        return std::any_of(made.cbegin(), made.cend(), [](const QWidget *each) { return each->isVisible(); });
    };
    ASSERT_EVENTUALLY(shown(QStringLiteral("plainCrumbs")) && shown(QStringLiteral("typeHint")));
    // The same services are set again, which changes nothing in the path but has the crumbs made
    // again. No event is handled before the checks, so a crumb that became visible only with the
    // next layout would fail.
    model.setServices(model.services());
    EXPECT_TRUE(shown(QStringLiteral("plainCrumbs")));
    EXPECT_TRUE(shown(QStringLiteral("typeHint")));
}

// A crumb's room follows its font: given a larger one (the desktop's text scale changed), it
// asks at once for the room its name takes in it, and keeps a few letters of each end.
TEST(PathBarTest, ACrumbAsksForTheRoomItsNameTakesInItsFontNow)
{
    TempHome home;
    DirectoryModel model(home.folder(QStringLiteral("Quarterly reports")), nullptr, home.path());
    PathBar bar(model, false);
    bar.resize(900, 34);
    bar.show();
    QToolButton *crumb = nullptr;
    // The search is part of the awaited condition: it runs again until the crumb exists, and the
    // pointer it found is kept for the rest of the test.
    ASSERT_EVENTUALLY((crumb = [&bar]() -> QToolButton * {
        for (QToolButton *button : bar.findChildren<QToolButton *>(QStringLiteral("crumb")))
            if (button->accessibleName() == QLatin1String("Quarterly reports"))
                return button;
        return nullptr;
    }()));
    const QFont base = crumb->font();
    for (const qreal scale : {1.0, 2.0, 0.75}) {
        SCOPED_TRACE(scale);
        QFont font = base;
        // The size is taken from QFontInfo because a font set in points reports no pixel size of
        // its own. At 13 pixels, for example, the three scales give 13, 26 and 10.
        font.setPixelSize(qRound(QFontInfo(base).pixelSize() * scale));
        crumb->setFont(font);
        const QFontMetrics metrics(font);
        // Calls the base class's size hint by name, past the crumb's own version. What remains
        // after the text's width is the room for margins and frame in this font, to which both
        // checks add the text they expect.
        const int chrome = crumb->QToolButton::sizeHint().width() - metrics.horizontalAdvance(crumb->text());
        EXPECT_EQ(crumb->sizeHint().width(), chrome + metrics.horizontalAdvance(crumb->text()) + 1);
        // The smallest width keeps two letters of each end around the ellipsis, and it too is
        // measured in the font set a moment ago.
        EXPECT_EQ(crumb->minimumSizeHint().width(), chrome + metrics.horizontalAdvance(QStringLiteral("Qu…ts")) + 1);
    }
}

// The field a path is typed in is made when typing starts: a bar at rest has crumbs only.
TEST(PathBarTest, TheTypingFieldIsMadeWhenTypingStarts)
{
    TempHome home;
    DirectoryModel model(home.folder(QStringLiteral("deep/er")), nullptr, home.path());
    PathBar bar(model, false);
    bar.resize(900, 34);
    bar.show();
    EXPECT_FALSE(bar.findChild<QLineEdit *>(QStringLiteral("pathField")));
    model.history().setEditingPath(true);
    // Looked up right after typing starts, with no event in between, so the field is made within
    // that call. Only its becoming visible is waited for.
    auto *field = bar.findChild<QLineEdit *>(QStringLiteral("pathField"));
    ASSERT_TRUE(field);
    ASSERT_EVENTUALLY(field->isVisible());
    // The home folder given to the model is written as "~". The closing slash lets the next key
    // begin a name inside the folder.
    EXPECT_EQ(field->text(), QStringLiteral("~/deep/er/"));
    EXPECT_EQ(field->accessibleName(), QStringLiteral("Path"));
    model.history().setEditingPath(false);
    // The field is hidden, not deleted, when typing ends, so the pointer can still be used here.
    EXPECT_FALSE(field->isVisible());
}

// A palette with powerline colours draws the crumbs as tabs, the earlier ones in its colours in
// turn and the current folder's in its own; a tab takes the click to its folder.
TEST(PathBarTest, PowerlinePalettesDrawTheCrumbsAsTabsInTheirColours)
{
    TempHome home;
    // Set before the bar is made, so the bar is built as tabs from the start.
    Defaults::shared().setText(QStringLiteral("theme"), QStringLiteral("gruvbox"));
    // Six nested folders give at least six tabs, and 1400 pixels are wide enough to show each
    // title in full.
    const QString folder = home.folder(QStringLiteral("a/b/c/d/e/f"));
    DirectoryModel model(folder, nullptr, home.path());
    PathBar bar(model, false);
    bar.resize(1400, 34);
    bar.show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(bar.findChildren<QToolButton *>(QStringLiteral("crumb")).isEmpty());
    QApplication::processEvents();
    // In the order they stand, left to right (their stacking order runs the other way).
    QList<QToolButton *> tabs = bar.findChildren<QToolButton *>(QStringLiteral("powerlineCrumb"));
    std::sort(tabs.begin(), tabs.end(), [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
    ASSERT_GE(tabs.size(), 6);
    for (QToolButton *tab : tabs)
        EXPECT_EQ(tab->width(), tab->sizeHint().width()) << "a title with room is never cut";
    // QRect's right is the last pixel inside, so 1 is added to get the edge before the overlap of
    // 7 is taken off. A tab at 0 with a width of 60 has its right at 59, and the next tab starts
    // at 53.
    for (int i = 1; i < tabs.size(); ++i)
        EXPECT_EQ(tabs.at(i)->x(), tabs.at(i - 1)->geometry().right() + 1 - 7) << "neighbours overlap by the point " << i;
    const ThemePalette gruvbox = ThemePalette::of(AppTheme::gruvbox);
    const QList<ThemeColour> &colours = *gruvbox.powerline;
    // Colours repeat when there are more folders than colours: with n of them, tab n takes the
    // first again. The last tab is the current folder and has a colour of its own and bold type,
    // whatever its place.
    for (int i = 0; i < tabs.size(); ++i) {
        const bool current = i == tabs.size() - 1;
        const QColor expected = current ? gruvbox.powerlineCurrent->color(false) : colours.at(i % colours.size()).color(false);
        EXPECT_EQ(tabs.at(i)->property("fill").value<QColor>(), expected) << i;
        EXPECT_EQ(tabs.at(i)->font().bold(), current) << i;
    }
    EXPECT_EQ(tabs.last()->accessibleName(), QStringLiteral("f"));
    // The tab before the last stands for the parent folder, so a click there goes from f to e.
    // Cleaning the path drops a slash at its end, should there be one.
    tabs.at(tabs.size() - 2)->click();
    EXPECT_EQ(QDir::cleanPath(model.currentFolder()), home.path(QStringLiteral("a/b/c/d/e")));
}

// In a narrow pane the crumbs give way without a letter cut: the earlier folders shrink to
// an ellipsis, then fold into one "…" mark at the start; the current folder always shows,
// every crumb stays inside the bar, and the hint after them gives way first.
TEST(PathBarTest, ANarrowBarElidesAndFoldsItsCrumbsAndNeverCutsThem)
{
    // Each row is one palette at one width. Where the outcome depends on how wide the font is,
    // folds is -1 and only the general rules are checked.
    struct Case {
        const char *theme;
        int width;
        int folds; // 1: the earliest folders fold away; 0: none does; -1: either
    };
    const Case cases[] = {
        {"modern", 1400, 0}, {"modern", 420, -1}, {"modern", 230, -1}, {"modern", 120, 1},
        {"gruvbox", 1400, 0}, {"gruvbox", 420, 0}, {"gruvbox", 230, -1}, {"gruvbox", 120, 1},
    };
    // Each round makes its own home, model and bar, so no layout from a former width can carry
    // over.
    for (const Case &test : cases) {
        SCOPED_TRACE(std::string(test.theme) + " at " + std::to_string(test.width));
        TempHome home;
        Defaults::shared().setText(QStringLiteral("theme"), QString::fromLatin1(test.theme));
        const QString folder = home.folder(QStringLiteral("System Settings Backup/Progress notes for the year/"
                                                          "Desktop things/Volume of work/current folder"));
        DirectoryModel model(folder, nullptr, home.path());
        PathBar bar(model, false);
        bar.resize(test.width, 34);
        bar.show();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        QList<QAbstractButton *> crumbs;
        // Both kinds of crumb are collected, as the palette decides which one is built. Visibility
        // is asked relative to the bar, which leaves out the crumbs that are folded away.
        for (QAbstractButton *button : bar.findChildren<QAbstractButton *>())
            if ((button->objectName() == QLatin1String("crumb") || button->objectName() == QLatin1String("powerlineCrumb"))
                && button->isVisibleTo(&bar))
                crumbs << button;
        ASSERT_FALSE(crumbs.isEmpty());
        std::sort(crumbs.begin(), crumbs.end(), [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
        EXPECT_EQ(crumbs.last()->accessibleName(), QStringLiteral("current folder")) << "the current folder always shows";
        for (QAbstractButton *crumb : crumbs) {
            SCOPED_TRACE(crumb->accessibleName().toStdString());
            // A crumb may sit inside another widget, so its place is first translated to the bar's
            // coordinates.
            const QRect inBar(crumb->mapTo(&bar, QPoint(0, 0)), crumb->size());
            EXPECT_GE(inBar.left(), 0);
            EXPECT_LE(inBar.right(), bar.width() - 1) << "no crumb runs past the bar's edge";
            EXPECT_GE(crumb->width(), crumb->minimumSizeHint().width()) << "room for at least an ellipsis";
            const QFontMetrics metrics(crumb->font());
            const QString name = crumb->accessibleName();
            // Two letters, the ellipsis and two more letters make five characters, so only longer
            // names are bound to be wider than that. The rule is checked for plain crumbs, not for
            // tabs.
            if (crumb->objectName() == QLatin1String("crumb") && name.size() > 5) {
                EXPECT_GT(crumb->width(), metrics.horizontalAdvance(name.left(2) + u'…' + name.right(2)))
                    << "a crumb keeps a few letters of each end, never a lone ellipsis";
            }
            // A crumb with less room than it asked for must be able to draw a shorter text. If its
            // smallest width were that of the whole name, the name would be cut in the middle of a
            // letter.
            if (crumb->width() < crumb->sizeHint().width()) {
                EXPECT_LT(crumb->minimumSizeHint().width(), metrics.horizontalAdvance(crumb->accessibleName()))
                    << "a crumb given less room than its name draws it elided, which it can";
            }
        }
        QWidget *mark = bar.findChild<QWidget *>(QStringLiteral("crumbFold"));
        ASSERT_TRUE(mark);
        if (test.folds >= 0) {
            EXPECT_EQ(mark->isVisibleTo(&bar), test.folds == 1);
        }
        // The mark stands for the folders it has swallowed, so its tip has to name the early ones,
        // starting from the home folder or the first folder below it.
        if (mark->isVisibleTo(&bar)) {
            EXPECT_TRUE(mark->toolTip().startsWith(QFileInfo(home.path()).fileName())
                        || mark->toolTip().contains(QStringLiteral("System Settings Backup")))
                << mark->toolTip().toStdString();
        }
        // The hint has to keep within the bar as well. The last pixel inside a bar of width w is w
        // - 1.
        if (QWidget *hint = bar.findChild<QWidget *>(QStringLiteral("typeHint"))) {
            const QRect inBar(hint->mapTo(&bar, QPoint(0, 0)), hint->size());
            EXPECT_LE(inBar.right(), bar.width() - 1);
        }
    }
}

// The details keep to the screen in a maximised window: pulled in from the right edge, and
// above the chip when there is no room below.
TEST(GitChipPlaceTest, TheDetailsStayOnTheScreen)
{
    const QRect screen(0, 0, 1920, 1080);
    const QSize size(340, 300);
    // Near the right edge x becomes 1920 - 340 = 1580. Below a chip at 900 the details would end
    // at 1200, past 1080, so they go above its top: 870 - 300 = 570. Both rules work
    // independently, which the last row shows with 1580 and 970 - 300 = 670.
    const struct {
        const char *what;
        QPoint under;
        int chipTop;
        QPoint expected;
    } cases[] = {
        {"room enough", {100, 40}, 10, {100, 40}},
        {"at the right edge", {1800, 40}, 10, {1580, 40}},
        {"near the bottom", {100, 900}, 870, {100, 570}},
        {"off both edges", {1900, 1000}, 970, {1580, 670}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GitChip::detailsPlace(c.under, size, c.chipTop, screen), c.expected) << c.what;
}

TEST(PathBarTest, ASecondClickOnTheGitChipClosesItsDetails)
{
    TempHome home;
    const QString project = home.folder(QStringLiteral("p"));
    // The folder has to be a repository, or the chip would have nothing to show and the wait below
    // would run out.
    ASSERT_EQ(QProcess::execute(QStringLiteral("git"), {QStringLiteral("init"), QStringLiteral("-q"), project}), 0);
    DirectoryModel model(project, nullptr, home.path());
    PathBar bar(model, false);
    bar.resize(900, 34);
    bar.show();
    GitChip *chip = bar.chip();
    ASSERT_EVENTUALLY_WITH_TIMEOUT(chip->isVisible() && chip->width() > 0, 5000);
    QTest::mouseClick(chip, Qt::LeftButton, {}, chip->rect().center());
    ASSERT_TRUE(chip->showsDetails());
    // The second click's press lands outside the popup, which closes it, then reaches the chip.
    QCursor::setPos(chip->mapToGlobal(chip->rect().center()));
    // Hiding the details takes the place of the popup closing itself on the press. The click after
    // it must be taken as the rest of that same action, not as a wish to open them.
    chip->details()->hide();
    QTest::mouseClick(chip, Qt::LeftButton, {}, chip->rect().center());
    EXPECT_FALSE(chip->showsDetails()) << "the click that closed the details did not open them again";
    // After this pause a click counts as a new one, so the chip opens its details again.
    QTest::qWait(450);
    QTest::mouseClick(chip, Qt::LeftButton, {}, chip->rect().center());
    EXPECT_TRUE(chip->showsDetails()) << "a later click opens them";
    chip->setShowsDetails(false);
}

// A pane's bar kept hidden (a column on its way out) neither takes the keyboard from the
// shown one nor ends its typing; shown later, it picks the typing up.
TEST(PathBarTest, AHiddenBarOfTheSamePaneLeavesTheTypingToTheShownOne)
{
    TempHome home;
    const QString folder = home.folder(QStringLiteral("deep/er"));
    // Gives the text "~/Do" a folder to suggest, so a suggestion list has a reason to open.
    home.folder(QStringLiteral("Downloads"));
    ManualClock clock;
    Clock::setShared(&clock);
    // Puts the shared clock back even when an ASSERT leaves the test early. It is declared after
    // the clock but before the model and the window, so those are destroyed first, and the clock
    // only after the pointer to it is gone.
    struct Restore {
        ~Restore() { Clock::setShared(nullptr); }
    } restore;
    DirectoryModel model(folder, nullptr, home.path());
    QWidget window;
    window.resize(900, 300);
    // Both bars follow one model, so starting to type reaches the two of them. The second sits in
    // a hidden parent, which keeps it invisible although the window is shown.
    auto *shown = new PathBar(model, false, &window);
    shown->setGeometry(0, 0, 900, 34);
    auto *leaving = new QWidget(&window);
    leaving->hide();
    auto *hidden = new PathBar(model, false, leaving);
    hidden->setGeometry(0, 40, 900, 34);
    window.show();
    window.activateWindow();
    // A field can have the keyboard only in an active window, so the focus checks would mean
    // nothing before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    model.history().setEditingPath(true);
    QLineEdit *field = shown->edit();
    // The whole text is selected, so the first key replaces the path instead of being added to it.
    ASSERT_EVENTUALLY(field->hasFocus() && field->selectedText() == field->text());
    // Each key goes to whichever widget has the keyboard, as real keys would, so a bar that stole
    // it would also get the letters. The clock then passes the grace time, and typing that was
    // about to end for lack of focus would end before the next key.
    for (const QChar key : QStringLiteral("~/Do")) {
        QTest::keyClick(QApplication::focusWidget(), key.toLatin1());
        clock.advance(PathBar::kFocusGrace + 0.1);
        QCoreApplication::processEvents();
        ASSERT_TRUE(model.history().isEditingPath()) << "typing ended after " << key.toLatin1();
        ASSERT_TRUE(field->hasFocus());
    }
    EXPECT_EQ(field->text(), QStringLiteral("~/Do"));
    EXPECT_FALSE(hidden->panel()->isVisible()) << "a hidden bar's suggestions hang over the shown one";

    // Shown while typing, the bar takes the keyboard.
    shown->hide();
    // Showing the parent shows the second bar while the model is still in typing mode. It has to
    // take over the keyboard by itself, with no new call to start typing.
    leaving->show();
    ASSERT_EVENTUALLY(hidden->edit()->hasFocus());
    // The first bar lost the keyboard when it was hidden. Passing the grace time once more shows
    // that this loss does not end the typing the second bar has taken over.
    clock.advance(PathBar::kFocusGrace + 0.1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(model.history().isEditingPath());
}
