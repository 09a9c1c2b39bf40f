/*
 * Drives the insights panel and its model over folders written to disk under `home`, and checks
 * the figures, rows, cards, hidden-items switch and Trash question a user would meet. The usual
 * path is fixed: write the files, make a pane on their folder, build the panel or its model on
 * that pane, then wait in `measured` before reading figures, because listing and sizing finish
 * later. The panel is given a bare pointer to the pane, so the pane is declared first and
 * destroyed last. The two `InsightsRows` tests need no pane and set up the row and switch widgets
 * by hand.
 */
#include "browser/views/ViewFixture.h"
#include "support/UnnamedParts.h"

#include "browser/insights/DownloadRules.h"
#include "browser/insights/InsightsPanelModel.h"
#include "browser/insights/views/InsightsPanel.h"
#include "browser/insights/views/InsightsRows.h"
#include "browser/model/FileGroups.h"
#include "browser/views/SizeText.h"
#include "platform/FirstFrame.h"
#include "platform/PathText.h"
#include "support/ShownAsTyped.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>

#include <algorithm>

namespace {

// The roles whose parts each need a name a screen reader can say.
QSet<QAccessible::Role> insightsNamedRoles()
{
    return UnnamedParts::controls();
}

// The suggestions as the program makes them, with the byte counts the panel shows.
PaneServices withSuggestions(PaneServices services)
{
    // The time is the one the caller passes in, so nothing here reads a clock. The lambda captures
    // nothing, so it can outlive this function inside the returned services.
    services.downloadSuggestions = [](const QList<FileItem> &items, const QDateTime &now) {
        return DownloadRules::suggestions(items, {}, now, &SizeText::byteCount);
    };
    return services;
}

}

// GoogleTest makes a fresh fixture for each test, so the `tidied` count starts at zero every time
// and no pane is shared between tests.
class InsightsPanelTest : public ViewTest {
protected:
    // A pane on `folder`, with the suggestions and Tidy wired as the window wires them.
    std::unique_ptr<DirectoryModel> pane(const QString &folder)
    {
        auto model = std::make_unique<DirectoryModel>(home.path(folder), nullptr, home.path());
        // Starts from the pane's own services and replaces just two of them, so the rest keep
        // working as the pane set them up.
        PaneServices services = withSuggestions(model->services());
        // Stands in for the real Tidy: it counts the request, moves nothing and reports success.
        // It captures the fixture, which outlives the panes because they are locals of the test
        // bodies.
        services.proposeTidy = [this](const QList<FileItem> &, const QString &) {
            ++tidied;
            return true;
        };
        model->setServices(services);
        return model;
    }

    // Waits until the pane is loaded, no listing is running, no folder sizes are being computed
    // and the panel has a total. The total is optional and some tests dereference it, so callers
    // wrap this in ASSERT_TRUE and stop if the wait fails. It looks at the models only, not at
    // what the widgets show.
    static bool measured(const DirectoryModel &model, const InsightsPanelModel &panel)
    {
        return waitFor([&] {
            return model.state().isLoaded() && !model.isListing() && !model.statistics().isComputingSizes()
                   && panel.content().total.has_value();
        });
    }

    // Number of times a panel asked for a Tidy through the service set in `pane`.
    int tidied = 0;
};

// Sizes that arrive while the panel shows move only their folders' figures: the listing is
// tallied once, and the figures end where adding everything up again ends.
TEST_F(InsightsPanelTest, ArrivingFolderSizesAreTakenWithoutTallyingTheListingAgain)
{
    // Folder 0 holds 20,000 bytes and Folder 4 holds 100,000, so the largest folder is the last
    // one made and has to be sorted to the front.
    for (int i = 0; i < 5; ++i)
        home.file(QStringLiteral("big/Folder %1/data.bin").arg(i), QByteArray((i + 1) * 20'000, 'x'));
    home.file(QStringLiteral("big/notes.txt"), QByteArray(3000, 'n'));
    auto model = pane(QStringLiteral("big"));
    InsightsPanelModel panel(model.get());
    // -1 means the five folders have not been seen yet. The first change that shows them stores
    // the rebuild count of that moment, and later changes leave it alone.
    int rebuildsWhenListed = -1;
    QObject::connect(&panel, &InsightsPanelModel::contentChanged, &panel, [&] {
        if (rebuildsWhenListed < 0 && panel.content().folderCount == 5)
            rebuildsWhenListed = panel.rebuildCount();
    });
    ASSERT_TRUE(measured(*model, panel));

    // A rebuild caused by an arriving size would push the count past the stored one. If the
    // listing was never noticed, the stored value is still -1 and this fails too.
    EXPECT_EQ(panel.rebuildCount(), rebuildsWhenListed);
    // Shows that sizes really came in as updates. Without it the check above could pass with no
    // size having arrived separately.
    EXPECT_GE(panel.sizeUpdateCount(), 1);
    EXPECT_EQ(panel.content().total, Insights::total(model->items(), false));
    const QList<Insights::Entry> &entries = panel.content().entries;
    // Five folders and one kind of loose file, the text file, make six entries.
    ASSERT_EQ(entries.size(), 6);
    EXPECT_EQ(entries.first().title, QStringLiteral("Folder 4"));
    // The reference is computed afresh from the model's lists. List equality covers order as well
    // as values, so an updated figure that left its entry in the wrong place would fail here.
    EXPECT_EQ(entries, Insights::entries(model->listedFolders(),
                                         makeFileGroups(model->listedItems(), GroupMode::kind, clock.now(), {}), 6)
                           .entries);
    EXPECT_EQ(panel.content().folderCount, 5);
    EXPECT_EQ(panel.content().fileCount, 1);
}

// A long listing is tallied on a worker; the figures it ends with are still the whole
// folder's, sizes that came meanwhile included.
TEST_F(InsightsPanelTest, ALongListingTalliedOnAWorkerEndsWithTheWholeFolder)
{
    // Sizes of 30,000, 60,000 and 90,000 bytes make Folder 2 the expected first entry.
    for (int i = 0; i < 3; ++i)
        home.file(QStringLiteral("long/Folder %1/data.bin").arg(i), QByteArray((i + 1) * 30'000, 'x'));
    for (int i = 0; i < 10'000; ++i)
        home.file(QStringLiteral("long/file %1.txt").arg(i));
    auto model = pane(QStringLiteral("long"));
    InsightsPanelModel panel(model.get());
    ASSERT_TRUE(measured(*model, panel));
    // `measured` asks for a total, not for the finished tally, so the folder count gets its own
    // wait.
    ASSERT_TRUE(waitFor([&] { return panel.content().folderCount == 3; }));
    EXPECT_EQ(panel.content().total, Insights::total(model->items(), false));
    EXPECT_EQ(panel.content().fileCount, 10'000);
    ASSERT_FALSE(panel.content().entries.isEmpty());
    EXPECT_EQ(panel.content().entries.first().title, QStringLiteral("Folder 2"));
}

// The style's polish is paid for when the panel is made: showing it and its first rows
// polishes nothing more, so that cost never lands in the turn that shows them.
TEST_F(InsightsPanelTest, APanelIsPolishedWhenMadeNotWhenItsRowsFirstShow)
{
    for (int i = 0; i < 3; ++i)
        home.file(QStringLiteral("plain/Folder %1/data.bin").arg(i), QByteArray((i + 1) * 10'000, 'x'));
    home.file(QStringLiteral("plain/notes.txt"), QByteArray(2000, 'n'));
    auto model = pane(QStringLiteral("plain"));
    InsightsPanel panel(model.get());
    // The search goes through all descendants. It runs before `show`, because Qt polishes a widget
    // when it is first shown, which would hide a part left unpolished at construction.
    const QList<QWidget *> parts = panel.findChildren<QWidget *>();
    for (QWidget *part : parts)
        EXPECT_TRUE(part->testAttribute(Qt::WA_WState_Polished))
            << part->metaObject()->className() << " in " << part->parent()->metaObject()->className();

    // Counts the polish events sent to the panel or anything inside it. As an application-wide
    // filter it sees the events of other widgets as well, so it has to pick out its own.
    struct PolishCounter : QObject {
        const InsightsPanel *panel = nullptr;
        int count = 0;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            // The panel is compared by itself because `isAncestorOf` is false for the widget it is
            // called on. `isWidgetType` is tested first, which makes the cast valid.
            if (event->type() == QEvent::Polish && watched->isWidgetType()
                && (watched == panel || panel->isAncestorOf(static_cast<QWidget *>(watched))))
                ++count;
            // Returning false lets the event carry on to its receiver, so counting changes
            // nothing.
            return false;
        }
    } counter;
    counter.panel = &panel;
    // Installed on the application and not on the parts found above, so rows created later are
    // counted too. `panel` is set beforehand because the filter dereferences it.
    qApp->installEventFilter(&counter);
    panel.resize(340, 700);
    panel.show();
    ASSERT_TRUE(measured(*model, *panel.panelModel()));
    // Three folders and the one kind of loose file give four rows.
    ASSERT_TRUE(waitFor([&] { return panel.shownRows().size() == 4; }));
    // Paints at once, so any polishing put off until the first paint still falls within the
    // counted span.
    panel.repaint();
    qApp->removeEventFilter(&counter);
    EXPECT_EQ(counter.count, 0);
}

// Made before the program's first window is drawn, the panel polishes and measures its parts
// just after that frame, which shows none of its rows yet, and still before they show.
TEST_F(InsightsPanelTest, APanelMadeBeforeTheFirstFrameIsPolishedJustAfterIt)
{
    home.file(QStringLiteral("plain/notes.txt"), QByteArray(2000, 'n'));
    auto model = pane(QStringLiteral("plain"));
    // Has to come before the panel is made, since the panel's construction is what must find the
    // first frame still pending.
    FirstFrame::expect();
    // A failed ASSERT returns early, and this guard then still ends the wait for the frame, so
    // later tests do not start with it pending. When the test runs through, `drawn` is called
    // twice.
    auto finish = qScopeGuard([] { FirstFrame::drawn(); });
    InsightsPanel panel(model.get());
    const QList<QWidget *> parts = panel.findChildren<QWidget *>();
    ASSERT_FALSE(parts.isEmpty());
    // Counts anew on each call over the same list of parts, so the two results can be compared.
    const auto polished = [&] {
        return std::count_if(parts.begin(), parts.end(),
                             [](const QWidget *part) { return part->testAttribute(Qt::WA_WState_Polished); });
    };
    // Some parts may already be polished at this point; it is enough that not all of them are.
    EXPECT_LT(polished(), parts.size()) << "the panel's parts were polished before the first frame";
    FirstFrame::drawn();
    // There is no wait in between, so the polishing has to happen inside the `drawn` call.
    EXPECT_EQ(polished(), parts.size());
}

TEST_F(InsightsPanelTest, AFolderOfOnlyHiddenItemsShowsEmptyTheSwitchAndNoTidy)
{
    home.file(QStringLiteral("quiet/.config"), QByteArray(5000, 'c'));
    home.file(QStringLiteral("quiet/.cache/blob"), QByteArray(9000, 'b'));
    auto model = pane(QStringLiteral("quiet"));
    InsightsPanel view(model.get());
    show(view, QSize(340, 700));
    ASSERT_TRUE(measured(*model, *view.panelModel()));
    // `measured` watches the models; this lets queued widget updates run before the labels and
    // visibility are read.
    QCoreApplication::processEvents();

    // The counts follow what is listed while the size includes hidden items, so "Empty" stands
    // beside a total of at least 14,000 bytes.
    EXPECT_EQ(view.countsLabel()->text(), QStringLiteral("Empty"));
    EXPECT_TRUE(view.spaceSection()->isVisible());
    EXPECT_TRUE(view.shownRows().isEmpty());
    EXPECT_TRUE(view.hiddenSwitch()->isVisible());
    EXPECT_FALSE(view.tidyButton()->isVisible());
    EXPECT_FALSE(view.hiddenSwitch()->isChecked());
    const qint64 hidden = *view.panelModel()->content().hiddenBytes;
    // 5,000 bytes in the file and 9,000 in the folder make the lower bound; a larger figure is
    // accepted.
    EXPECT_GE(hidden, 14'000);
    EXPECT_EQ(view.panelModel()->content().total, hidden); // the size counts the hidden items
    EXPECT_EQ(view.hiddenSwitch()->accessibleName(), QStringLiteral("Show hidden items, ") + SizeText::byteCount(hidden));

    // The switch lists the hidden items: the counts follow what the pane lists.
    view.hiddenSwitch()->click();
    // The pane's setting changes within the click, but the new counts need another listing and are
    // waited for. The folder is `.cache` and the loose file `.config`.
    EXPECT_TRUE(model->showHidden());
    ASSERT_TRUE(waitFor([&] { return view.countsLabel()->text() == QStringLiteral("1 folder · 1 loose file"); }));
    EXPECT_TRUE(view.hiddenSwitch()->isChecked());
}

TEST_F(InsightsPanelTest, RowsOpenTheirFolderOrTheirKindInPlace)
{
    // The folder's 50,000 bytes outweigh the 20,000 of the PDF and the 10,000 of the image, so
    // `Sub` leads the three rows.
    home.file(QStringLiteral("mix/Sub/inner.bin"), QByteArray(50'000, 's'));
    home.file(QStringLiteral("mix/a.pdf"), QByteArray(20'000, 'p'));
    home.file(QStringLiteral("mix/b.png"), QByteArray(10'000, 'i'));
    auto model = pane(QStringLiteral("mix"));
    InsightsPanel view(model.get());
    show(view, QSize(340, 700));
    ASSERT_TRUE(measured(*model, *view.panelModel()));
    QCoreApplication::processEvents();

    const QList<SpaceRow *> rows = view.shownRows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0]->entry().title, QStringLiteral("Sub"));
    EXPECT_EQ(view.tidyButton()->text(), QStringLiteral("Tidy Folder…"));
    // Shares of the whole folder once its size is known.
    EXPECT_NEAR(rows[0]->share(), double(rows[0]->entry().bytes) / double(*view.panelModel()->content().total), 1e-9);

    // Finds the PDF row by its target and not by position, so this test does not depend on the
    // order of the two kinds.
    SpaceRow *pdfs = rows[1]->entry().target.value == QStringLiteral("pdfs") ? rows[1] : rows[2];
    ASSERT_EQ(pdfs->entry().target.kind, Insights::Target::Kind::group);
    // Sets up a selection with grouping off, so the checks after the click prove a change:
    // grouping by kind goes on, the PDF group opens and the selection is dropped.
    model->selection().set({home.path(QStringLiteral("mix/b.png"))});
    ASSERT_EQ(model->groupMode(), GroupMode::off);
    pdfs->click();
    EXPECT_EQ(model->groupMode(), GroupMode::kind);
    EXPECT_EQ(model->opened(), OpenedPlace::group(QStringLiteral("pdfs")));
    EXPECT_TRUE(model->selection().isEmpty());

    view.tidyButton()->click();
    EXPECT_EQ(tidied, 1);

    // Leaves the opened group before trying the folder row. `rows` was read before the clicks, so
    // this relies on the row widgets staying alive while a group opens and closes.
    model->closeOpened();
    rows[0]->click();
    EXPECT_EQ(model->currentFolder(), home.path(QStringLiteral("mix/Sub")));
}

// The rows are one Tab stop; Up, Down, Home and End move between them and Return opens one.
TEST_F(InsightsPanelTest, TheRowsAreOneTabStopWithArrowsInside)
{
    home.file(QStringLiteral("mix/Sub/inner.bin"), QByteArray(50'000, 's'));
    home.file(QStringLiteral("mix/a.pdf"), QByteArray(20'000, 'p'));
    home.file(QStringLiteral("mix/b.png"), QByteArray(10'000, 'i'));
    auto model = pane(QStringLiteral("mix"));
    InsightsPanel view(model.get());
    show(view, QSize(340, 700));
    ASSERT_TRUE(measured(*model, *view.panelModel()));
    QCoreApplication::processEvents();
    const QList<SpaceRow *> rows = view.shownRows();
    ASSERT_EQ(rows.size(), 3);
    // Tests the Tab bit and not the whole policy, because policies such as `Qt::StrongFocus`
    // contain it along with others.
    const auto stops = [&rows] {
        return std::count_if(rows.cbegin(), rows.cend(), [](SpaceRow *row) { return bool(row->focusPolicy() & Qt::TabFocus); });
    };
    EXPECT_EQ(stops(), 1);
    rows.first()->setFocus(Qt::TabFocusReason);
    // Focus depends on the window becoming active, which the window system may do later.
    ASSERT_TRUE(waitFor([&] { return rows.first()->hasFocus(); }));
    // Each step gives the key and the row that must then have focus. Starting from row 0 the focus
    // goes 1, 2, 2, 0, 0, 2, 1: a second Down stays on the last row and Up stays on the first,
    // with no wrapping.
    const struct {
        Qt::Key key;
        int focused;
    } steps[] = {{Qt::Key_Down, 1}, {Qt::Key_Down, 2}, {Qt::Key_Down, 2}, {Qt::Key_Home, 0}, {Qt::Key_Up, 0}, {Qt::Key_End, 2}, {Qt::Key_Up, 1}};
    for (const auto &step : steps) {
        // Keys go to whichever widget has focus, so each step carries on from where the last one
        // ended.
        QTest::keyClick(QApplication::focusWidget(), step.key);
        EXPECT_TRUE(rows.at(step.focused)->hasFocus()) << "after key " << step.key;
        // The single Tab stop must survive every move, or Tab would start stepping through the
        // rows.
        EXPECT_EQ(stops(), 1);
    }
    // Copied before Return is pressed, since opening a place can change what the rows show. Row 1
    // is where the last step left the focus, and the branch below accepts either a group or a
    // folder there.
    const Insights::Entry chosen = rows.at(1)->entry();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    if (chosen.target.kind == Insights::Target::Kind::group)
        EXPECT_EQ(model->opened(), OpenedPlace::group(chosen.target.value));
    else
        EXPECT_TRUE(waitFor([&] { return model->currentFolder() != home.path(QStringLiteral("mix")); }));
}

// A card that names a file shows the name as typed.
TEST_F(InsightsPanelTest, ACardNamesAFileAsTyped)
{
    // The `<b>` would vanish from a label that reads its text as rich text. Equal contents and the
    // "(1)" in the second name make the pair a likely duplicate, which brings up the card.
    home.file(QStringLiteral("Downloads/<b>report.pdf"), "one");
    home.file(QStringLiteral("Downloads/<b>report (1).pdf"), "one");
    auto model = pane(QStringLiteral("Downloads"));
    InsightsPanel view(model.get());
    show(view, QSize(340, 700));
    ASSERT_TRUE(measured(*model, *view.panelModel()));
    ASSERT_TRUE(waitFor([&] { return view.cards().size() == 1; }));
    QCoreApplication::processEvents();
    const QString typed = QStringLiteral("<b>report (1).pdf");
    EXPECT_EQ(ShownAsTyped::readAsMarkup(view.cards().first(), typed), QStringList());
    EXPECT_EQ(ShownAsTyped::showing(view.cards().first(), typed), 1);
}

TEST_F(InsightsPanelTest, DownloadsCardsReviewDismissAndAskBeforeTheTrash)
{
    home.file(QStringLiteral("Downloads/report.pdf"), "one");
    home.file(QStringLiteral("Downloads/report (1).pdf"), "one");
    home.file(QStringLiteral("Downloads/report copy.pdf"), "one");
    home.file(QStringLiteral("Downloads/setup-a.deb"), "a");
    home.file(QStringLiteral("Downloads/setup-b.deb"), "b");
    home.file(QStringLiteral("Downloads/setup-c.deb"), "c");
    auto model = pane(QStringLiteral("Downloads"));
    InsightsPanel view(model.get());
    show(view, QSize(340, 700));
    ASSERT_TRUE(measured(*model, *view.panelModel()));
    // The three `.deb` files have different contents and raise no card of their own here, so the
    // installers suggestion further down is built by hand.
    ASSERT_TRUE(waitFor([&] { return view.cards().size() == 1; }));
    QCoreApplication::processEvents();

    EXPECT_EQ(view.tidyButton()->text(), QStringLiteral("Tidy Downloads…"));
    EXPECT_TRUE(view.suggestionSection()->isVisible());
    SuggestionCard *duplicates = view.cards().first();
    EXPECT_EQ(duplicates->suggestion().title, QStringLiteral("2 likely duplicates"));
    // The card's button removes nothing. It opens a review with the two copies selected and leaves
    // `report.pdf` out of the selection.
    duplicates->actionButton()->click();
    EXPECT_EQ(model->opened(), OpenedPlace::reviewOf(DownloadSuggestion::Kind::duplicates));
    EXPECT_EQ(model->selection().paths(), QSet<QString>({home.path(QStringLiteral("Downloads/report (1).pdf")),
                                                 home.path(QStringLiteral("Downloads/report copy.pdf"))}));

    view.cards().first()->closeButton()->click();
    // The dismissal is recorded on the pane by kind. The card, and the section left empty by it,
    // go away a little later, hence the wait.
    EXPECT_TRUE(model->dismissedSuggestions().contains(DownloadSuggestion::Kind::duplicates));
    ASSERT_TRUE(waitFor([&] { return view.cards().isEmpty() && !view.suggestionSection()->isVisible(); }));

    // The installers card's question: cancelling keeps the files, the destructive button
    // moves exactly the card's files.
    DownloadSuggestion installers;
    installers.kind = DownloadSuggestion::Kind::installers;
    installers.paths = {home.path(QStringLiteral("Downloads/setup-a.deb")), home.path(QStringLiteral("Downloads/setup-b.deb")),
                        home.path(QStringLiteral("Downloads/setup-c.deb"))};
    // Goes straight to the model, as no card is needed to raise the question. The question must
    // exist as soon as the call returns.
    view.panelModel()->act(installers);
    ASSERT_TRUE(view.trashQuestion());
    EXPECT_EQ(view.trashQuestion()->text(), QStringLiteral("Move 3 installers to the Trash?"));
    // Compared as a prefix, which leaves open whatever the sentence ends with.
    EXPECT_TRUE(view.trashQuestion()->informativeText().startsWith(
        QStringLiteral("setup-a.deb, setup-b.deb, setup-c.deb\n\nYou can undo this with ")));
    view.trashQuestion()->button(QMessageBox::Cancel)->click();
    ASSERT_TRUE(waitFor([&] { return !view.trashQuestion(); }));
    // Cancelling must also clear the pending request, not just close the box.
    EXPECT_FALSE(view.panelModel()->pendingTrash());
    EXPECT_TRUE(QFileInfo::exists(installers.paths.first()));

    // A name holding tags is shown as typed.
    DownloadSuggestion tagged = installers;
    // No such file was written, so the question has to be worded from the path alone.
    tagged.paths = {home.path(QStringLiteral("Downloads/<b>setup.deb"))};
    view.panelModel()->act(tagged);
    ASSERT_TRUE(view.trashQuestion());
    // Any number above zero will do, because a message box can show the name in more than one
    // place.
    EXPECT_GT(ShownAsTyped::showing(view.trashQuestion(), QStringLiteral("<b>setup.deb")), 0);
    EXPECT_EQ(ShownAsTyped::readAsMarkup(view.trashQuestion(), QStringLiteral("<b>setup.deb")), QStringList());
    view.trashQuestion()->button(QMessageBox::Cancel)->click();
    ASSERT_TRUE(waitFor([&] { return !view.trashQuestion(); }));

    // Drops `setup-c.deb`, which stays in the folder as the file that must not be touched.
    installers.paths.removeLast();
    view.panelModel()->act(installers);
    ASSERT_TRUE(view.trashQuestion());
    // Looks the button up by its role, so the label can be checked separately afterwards.
    QAbstractButton *trash = nullptr;
    for (QAbstractButton *button : view.trashQuestion()->buttons())
        if (view.trashQuestion()->buttonRole(button) == QMessageBox::DestructiveRole)
            trash = button;
    ASSERT_TRUE(trash);
    EXPECT_EQ(trash->text(), QStringLiteral("Move to Trash"));
    trash->click();
    // The request is cleared within the click, while the files leave the folder later and are
    // waited for.
    EXPECT_FALSE(view.panelModel()->pendingTrash());
    ASSERT_TRUE(waitFor([&] {
        return !QFileInfo::exists(installers.paths[0]) && !QFileInfo::exists(installers.paths[1]);
    }));
    EXPECT_TRUE(QFileInfo::exists(home.path(QStringLiteral("Downloads/setup-c.deb"))));
}

// A long Downloads listing's suggestions come with its tally from the worker; dismissing
// one still takes its card away.
TEST_F(InsightsPanelTest, ALongDownloadsListingStillOffersAndDismissesItsSuggestions)
{
    for (int i = 0; i < 10'000; ++i)
        home.file(QStringLiteral("Downloads/file %1.txt").arg(i));
    home.file(QStringLiteral("Downloads/report.pdf"), "one");
    home.file(QStringLiteral("Downloads/report (1).pdf"), "one");
    auto model = pane(QStringLiteral("Downloads"));
    InsightsPanel view(model.get());
    show(view, QSize(340, 700));
    ASSERT_TRUE(measured(*model, *view.panelModel()));
    // `measured` does not cover suggestions, so the card is waited for separately.
    ASSERT_TRUE(waitFor([&] { return view.cards().size() == 1; }));
    EXPECT_EQ(view.cards().first()->suggestion().kind, DownloadSuggestion::Kind::duplicates);
    // Just the numbered copy is offered; `report.pdf` is not among the paths.
    EXPECT_EQ(view.cards().first()->suggestion().paths,
              QStringList{home.path(QStringLiteral("Downloads/report (1).pdf"))});
    EXPECT_EQ(view.panelModel()->content().fileCount, 10'002);

    view.cards().first()->closeButton()->click();
    ASSERT_TRUE(waitFor([&] { return view.cards().isEmpty() && !view.suggestionSection()->isVisible(); }));
}

TEST(InsightsRows, AFolderNameThatIsNotUtf8IsNamedWithAReplacementCharacter)
{
    // The byte 0xE9 starts a three-byte sequence in UTF-8, and nothing follows it here, so the
    // name is not valid UTF-8.
    const QString latin = PathText::decode(QByteArray("caf\xe9"));
    SpaceRow row;
    row.setEntry({"folder:/x/" + latin, latin, 4096, {Insights::Target::Kind::folder, "/x/" + latin}}, 0.5);
    // The replacement character belongs in the spoken name and the tooltip. The entry's key and
    // target path were set from the decoded name itself.
    EXPECT_EQ(row.accessibleName(), QStringLiteral("caf\uFFFD, ") + SizeText::byteCount(4096));
    EXPECT_EQ(row.toolTip(), QStringLiteral("Open caf\uFFFD"));
}

TEST(InsightsRows, BarsRowColoursAndTheSwitchSize)
{
    // 0.001 of 300 would be 0.3, so the bar is raised to 3 and stays visible; 0.5 gives 150; 1.4
    // would give 420 and is held to the full 300.
    EXPECT_DOUBLE_EQ(SpaceRow::barWidth(0.001, 300), 3);
    EXPECT_DOUBLE_EQ(SpaceRow::barWidth(0.5, 300), 150);
    EXPECT_DOUBLE_EQ(SpaceRow::barWidth(1.4, 300), 300);

    const QColor fallback(1, 2, 3);
    // A group whose value matches no known kind takes the fallback colour, while a folder takes
    // the folders tint whatever its path.
    EXPECT_EQ(SpaceRow::rowColour({"group:x", "X", 1, {Insights::Target::Kind::group, "not-a-kind"}}, fallback), fallback);
    EXPECT_EQ(SpaceRow::rowColour({"group:pdfs", "PDFs", 1, {Insights::Target::Kind::group, "pdfs"}}, fallback),
              FileCategories::tint(FileCategory::pdfs).color());
    EXPECT_EQ(SpaceRow::rowColour({"folder:/a", "a", 1, {Insights::Target::Kind::folder, "/a"}}, fallback),
              FileCategories::tint(FileCategory::folders).color());

    HiddenItemsSwitch toggle;
    toggle.setBytes(2'000'000);
    // Kept from the unchecked state to compare after checking: the tooltip changes its wording,
    // the accessible name does not.
    const QString name = toggle.accessibleName();
    EXPECT_EQ(name, QStringLiteral("Show hidden items, ") + SizeText::byteCount(2'000'000));
    toggle.setChecked(true);
    EXPECT_EQ(toggle.accessibleName(), name); // the size is named in both states
    EXPECT_TRUE(toggle.toolTip().startsWith(QStringLiteral("Hide hidden files again")));
}

TEST_F(InsightsPanelTest, EveryPartOfThePanelHasAName)
{
    // The files are chosen to bring out each kind of part: the two reports give a card, `Old`
    // gives a folder row and `.hidden` gives the switch something to count.
    home.file(QStringLiteral("Downloads/report.pdf"), "one");
    home.file(QStringLiteral("Downloads/report copy.pdf"), "one");
    home.file(QStringLiteral("Downloads/Old/notes.txt"), "notes");
    home.file(QStringLiteral("Downloads/.hidden"), "hidden");
    auto model = pane(QStringLiteral("Downloads"));
    InsightsPanel view(model.get());
    show(view, QSize(340, 700));
    ASSERT_TRUE(measured(*model, *view.panelModel()));
    // The card has to be there before the names are checked, or its buttons would be left out of
    // the search.
    ASSERT_TRUE(waitFor([&] { return view.cards().size() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.accessibleName().isEmpty());
    const QStringList unnamed = UnnamedParts::under(QAccessible::queryAccessibleInterface(&view), insightsNamedRoles());
    // On failure the message lists the nameless parts, one to a line.
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QLatin1Char('\n')).toStdString();
}
