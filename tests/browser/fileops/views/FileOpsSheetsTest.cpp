/*
 * Drives the sheets, alerts and progress bar of the file operations the way a user would, on a
 * real folder in a temporary home. A test starts an action on the pane, such as a transfer, a
 * batch rename or a tidy plan, and FileOpsSheets puts up the matching sheet over the host widget.
 * The test then reads the sheet's texts, presses its buttons or sets its rule, and checks both the
 * pane's state and the disk. Transfers and large previews are worked out off the main thread, so
 * those results are waited for, while other sheets are there as soon as the action returns.
 */
#include "browser/model/PaneItemActions.h"
#include "browser/model/PaneTransfers.h"
#include "browser/fileops/views/BatchRenameSheet.h"
#include "browser/fileops/views/ClashSheet.h"
#include "browser/fileops/views/FileOpsSheets.h"
#include "browser/fileops/views/TidySheet.h"
#include "browser/fileops/views/TransferBar.h"
#include "browser/model/DirectoryModelFixture.h"
#include "browser/model/PaneActions.h"
#include "support/ByteNames.h"
#include "support/Eventually.h"
#include "support/ShownAsTyped.h"
#include "support/UnnamedParts.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QUndoStack>
#include <QWidget>

namespace {

// A pane open on “Holiday” with its sheets, and a folder “Src” whose three files all have names
// that Holiday already holds. Copying from Src to Holiday therefore always meets a clash.
class Sheets : public ModelTest {
protected:
    void SetUp() override
    {
        dest = home.folder(QStringLiteral("Holiday"));
        for (const char *name : {"a.jpg", "b.jpg", "c.jpg"})
            home.file(QStringLiteral("Holiday/") + QLatin1String(name), name);
        home.file(QStringLiteral("Holiday/report.pdf"), "old");
        // With “report.pdf” and “report 2.pdf” both there, the next free number for a kept copy is
        // 3.
        home.file(QStringLiteral("Holiday/report 2.pdf"), "old 2");
        for (const char *name : {"report.pdf", "a.jpg", "b.jpg"})
            home.file(QStringLiteral("Src/") + QLatin1String(name), "new");
        // Opened after the files are made, so that they are in its first listing.
        pane = open(dest);
        host.resize(800, 600);
        host.show();
        sheets = new FileOpsSheets(pane.get(), &host);
    }
    // s gives a path in Src, the source of the transfers; d gives one in Holiday, the folder the
    // pane shows.
    QString s(const QString &name) const { return home.path(QStringLiteral("Src/") + name); }
    QString d(const QString &name) const { return dest + u'/' + name; }

    QString dest;
    // Members are destroyed in reverse order, so host and the widgets under it go while the pane
    // they work on still exists. Keep pane above host.
    std::unique_ptr<DirectoryModel> pane;
    QWidget host;
    FileOpsSheets *sheets = nullptr;
};

TEST_F(Sheets, TheClashSheetAsksItemByItem)
{
    PaneTransfers *transfers = PaneTransfers::of(pane.get());
    transfers->transfer({s("report.pdf"), s("a.jpg"), s("b.jpg")}, dest, TransferKind::copy);
    ASSERT_TRUE(waitFor([&] { return sheets->clashSheet() != nullptr; })); // planned on a worker
    ClashSheet *sheet = sheets->clashSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->title(), QStringLiteral("“report.pdf” is already in “Holiday”"));
    EXPECT_EQ(sheet->keepBothHelp(), QStringLiteral("The new one gets a number: “report 3.pdf”"));
    EXPECT_TRUE(sheet->showsApplyToAll());
    EXPECT_EQ(sheet->applyToAll()->text(), QStringLiteral("Do the same for all 3 items with a name already there"));
    // Skip without the tick answers for report.pdf alone: the sheet moves on to a.jpg, and the
    // count on the box drops from 3 to 2, the current item included.
    sheet->button(QStringLiteral("Skip"))->click();
    EXPECT_EQ(sheet->title(), QStringLiteral("“a.jpg” is already in “Holiday”"));
    EXPECT_EQ(sheet->applyToAll()->text(), QStringLiteral("Do the same for all 2 items with a name already there"));
    // The tick has to be set before the button is pressed, since the press is what gives the
    // answer. Keep Both then holds for b.jpg too, and no third question comes.
    sheet->applyToAll()->setChecked(true);
    sheet->button(QStringLiteral("Keep Both"))->click();
    EXPECT_FALSE(transfers->clashPrompt().has_value());
    // The question is gone at once, but the copying still runs. The disk can be judged only when
    // the transfers are idle.
    ASSERT_TRUE(waitFor([&] { return transfers->isIdle(); }));
    EXPECT_TRUE(QFileInfo::exists(d("a 2.jpg")));
    EXPECT_TRUE(QFileInfo::exists(d("b 2.jpg")));
    // The skipped item must not have been copied under the number the sheet offered for it.
    EXPECT_FALSE(QFileInfo::exists(d("report 3.pdf")));
}

// Closing the sheet without a button is Stop, and the next waiting transfer starts.
TEST_F(Sheets, ClosingTheClashSheetStopsAndStartsTheNextTransfer)
{
    PaneTransfers *transfers = PaneTransfers::of(pane.get());
    transfers->transfer({s("a.jpg")}, dest, TransferKind::copy);
    // Nothing in this folder clashes, so the second transfer needs no answer. It only has to wait
    // for the first, which is held up by its question.
    const QString other = home.folder(QStringLiteral("Other"));
    transfers->transfer({s("b.jpg")}, other, TransferKind::copy);
    ASSERT_TRUE(waitFor([&] { return sheets->clashSheet() != nullptr; }));
    sheets->clashSheet()->close();
    EXPECT_FALSE(transfers->clashPrompt().has_value());
    // Both conditions are needed: the stopped transfer must be over, and the one behind it must
    // have left the queue and finished.
    ASSERT_TRUE(waitFor([&] { return transfers->isIdle() && transfers->waiting().isEmpty(); }));
    EXPECT_TRUE(QFileInfo::exists(other + QStringLiteral("/b.jpg")));
    // Stop leaves no numbered copy behind, which is what Keep Both would have made.
    EXPECT_FALSE(QFileInfo::exists(d("a 2.jpg")));
}

TEST_F(Sheets, ClashDetailsNameFoldersAsFolders)
{
    home.folder(QStringLiteral("Holiday/Album"));
    // Only the fixed words are compared, since the rest of the detail depends on the file and the
    // time of the run.
    EXPECT_TRUE(ClashSheet::itemDetail(d("Album")).startsWith(QStringLiteral("Folder · modified ")));
    EXPECT_TRUE(ClashSheet::itemDetail(d("report.pdf")).contains(QStringLiteral(" · modified ")));
}

TEST_F(Sheets, TheBatchRenameSheetStartsWithTheFoldersNameAndNumbers)
{
    PaneItemActions *actions = PaneItemActions::of(pane.get());
    actions->renameSelection({d("a.jpg"), d("b.jpg"), d("c.jpg")});
    BatchRenameSheet *sheet = sheets->batchRenameSheet();
    ASSERT_TRUE(sheet);
    QStringList names;
    for (const BatchRenameRow &row : sheet->rows())
        names.append(row.newName);
    // The default rule numbers the items in order after the folder's name, pads to two digits and
    // leaves the extension alone.
    EXPECT_EQ(names, (QStringList {QStringLiteral("Holiday 01.jpg"), QStringLiteral("Holiday 02.jpg"), QStringLiteral("Holiday 03.jpg")}));
    EXPECT_EQ(sheet->renameButton()->text(), QStringLiteral("Rename 3 Items"));
    EXPECT_TRUE(sheet->renameButton()->isEnabled());
    EXPECT_EQ(sheet->listHeight(), 3 * 29 + 2);

    // An add rule with no text leaves the three names as they are, and names that don't change
    // aren't counted.
    BatchRenameRule add;
    add.mode = BatchRenameMode::add;
    sheet->setRule(add);
    EXPECT_EQ(sheet->renameButton()->text(), QStringLiteral("Rename 0 Items"));

    // Only “a.jpg” holds an “a”, so one name changes, to “z.jpg”, and the button uses the
    // singular.
    BatchRenameRule one;
    one.mode = BatchRenameMode::replace;
    one.find = QStringLiteral("a");
    one.replaceWith = QStringLiteral("z");
    sheet->setRule(one);
    EXPECT_EQ(sheet->renameButton()->text(), QStringLiteral("Rename 1 Item"));
    sheet->setRule(add);
    // With nothing to rename the button is off, but that is no problem to report, so the footer
    // stays empty.
    EXPECT_FALSE(sheet->renameButton()->isEnabled());
    EXPECT_TRUE(sheet->footerText().isEmpty());

    // “a.jpg” would become “b.jpg”, while the real b.jpg has no “a” and keeps its name. Both rows
    // count as sharing it, which makes 2, though only one of them changes.
    BatchRenameRule same;
    same.mode = BatchRenameMode::replace;
    same.find = QStringLiteral("a");
    same.replaceWith = QStringLiteral("b");
    sheet->setRule(same);
    EXPECT_EQ(sheet->footerText(), QStringLiteral("2 would get the same name: change it first"));
    EXPECT_FALSE(sheet->renameButton()->isEnabled());

    sheet->setRule(BatchRenameRule {});
    sheet->reject();
    // Rejecting the sheet also clears the request on the pane; it would otherwise still count as
    // open.
    EXPECT_FALSE(actions->batchRename().has_value());
}

// The folder's names are read once for the typing, and again when the folder changes: a
// file that turns up under a name a row would take makes that row's problem.
TEST_F(Sheets, TheBatchRenameSheetSeesANameThatTurnsUpInTheFolder)
{
    PaneItemActions::of(pane.get())->renameSelection({d("a.jpg"), d("b.jpg"), d("c.jpg")});
    BatchRenameSheet *sheet = sheets->batchRenameSheet();
    ASSERT_TRUE(sheet);
    BatchRenameRule trip;
    trip.mode = BatchRenameMode::number;
    trip.name = QStringLiteral("Trip");
    sheet->setRule(trip);
    ASSERT_EQ(sheet->rows().size(), 3);
    EXPECT_FALSE(sheet->rows()[1].problem.has_value());
    // The new file differs from the row's “Trip 02.jpg” in letter case only, and the row must take
    // the name as used all the same.
    home.file(QStringLiteral("Holiday/trip 02.JPG"), "theirs");
    pane->reload(true);
    // The size is tested first so that the index is in range on each try, whatever state the rows
    // are in while the reload runs.
    ASSERT_TRUE(waitFor([&] { return sheet->rows().size() == 3 && sheet->rows()[1].problem.has_value(); }));
    EXPECT_EQ(*sheet->rows()[1].problem, QStringLiteral("“Trip 02.jpg” is already in this folder."));
    // The next keystroke still knows it.
    trip.name = QStringLiteral("Tri");
    // “Tri 02.jpg” is free, so the problem goes with this rule and has to be found anew when the
    // name is typed back to “Trip”.
    sheet->setRule(trip);
    trip.name = QStringLiteral("Trip");
    sheet->setRule(trip);
    ASSERT_TRUE(sheet->rows()[1].problem.has_value());
    // The problem belongs to the row that meets the file; “Trip 01.jpg” is still free.
    EXPECT_FALSE(sheet->rows()[0].problem.has_value());
    sheet->reject();
}

TEST_F(Sheets, TheTidySheetCountsWhatItWouldMove)
{
    TidyPlan plan;
    plan.id = QUuid::createUuid();
    plan.folder = dest;
    // The bucket decides what counts as an installer here, not the extension, so a PDF will do.
    FileItem installer = FileItem::fromPath(d("report.pdf"));
    plan.buckets = {{FileCategory::images, {FileItem::fromPath(d("a.jpg")), FileItem::fromPath(d("b.jpg"))}},
                    {FileCategory::installers, {installer}}};
    // The Trash option looks at this list and not at the bucket alone. With its one installer
    // listed, the box speaks of a single app.
    plan.installedInstallers = {installer};
    PaneItemActions::of(pane.get())->setTidyPlan(plan);
    TidySheet *sheet = sheets->tidySheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->fileCount(), 3);
    EXPECT_EQ(sheet->folderCount(), 2);
    ASSERT_TRUE(sheet->installersBox());
    EXPECT_EQ(sheet->installersBox()->text(), QStringLiteral("Move it to the Trash instead. Its app looks installed"));
    // The installer goes from the files to move to the files to trash: 3 files in 2 folders become
    // 2 files in 1 folder and 1 for the Trash.
    sheet->installersBox()->setChecked(true);
    EXPECT_EQ(sheet->folderCount(), 1);
    EXPECT_EQ(sheet->fileCount(), 2);
    EXPECT_EQ(sheet->trashCount(), 1);
    EXPECT_EQ(sheet->moveButton()->text(), QStringLiteral("Move 2 Files, Trash 1"));
    // Leaving the images out takes away the last files to move, so the button names the Trash
    // alone.
    sheet->includeBox(FileCategory::images)->setChecked(false);
    EXPECT_EQ(sheet->moveButton()->text(), QStringLiteral("Trash 1 File"));
    // Leaving the installers out empties the plan. The Trash option was ticked before, yet it must
    // no longer count: the box is greyed and options() reports false.
    sheet->includeBox(FileCategory::installers)->setChecked(false);
    EXPECT_EQ(sheet->headingText(),
              QStringLiteral("Moves 0 files into 0 folders by kind. Nothing is deleted unless you choose to, and you can undo it."));
    EXPECT_FALSE(sheet->moveButton()->isEnabled());
    EXPECT_FALSE(sheet->installersBox()->isEnabled());
    EXPECT_FALSE(sheet->options().trashInstallers);
    sheet->reject();
    EXPECT_FALSE(PaneItemActions::of(pane.get())->tidyPlan().has_value());
}

// The Trash option says what it sends and the sheet counts the same: only the installers of
// apps that look installed go to the Trash; the others (a disc image, an installer of an
// app not here) move into the installers' folder, and with none of them the option is
// greyed with why.
TEST_F(Sheets, TheTidySheetsTrashOptionTakesOnlyInstallersOfInstalledApps)
{
    // None of these three files exists on disk; the counts come from the plan alone.
    const QList<FileItem> installers{FileItem::fromPath(d("tool_1.0.deb")), FileItem::fromPath(d("debian.iso")),
                                     FileItem::fromPath(d("other_2.0.deb"))};
    struct Case {
        int installed; // the first this many look installed
        QString box;
        bool enabled;
        QString heading; // with the option ticked
        QString button;
        int folders;
    };
    // The plan has 4 files, one image and three installers. With 1 or 2 installed, the other
    // installers still need their folder, so 2 folders remain. With 3, the installers' folder has
    // nothing left to take and the count drops to 1.
    const Case cases[] = {
        {0, QStringLiteral("Move them to the Trash instead"), false,
         QStringLiteral("Moves 4 files into 2 folders by kind. Nothing is deleted unless you choose to, and you can undo it."),
         QStringLiteral("Move 4 Files"), 2},
        {1, QStringLiteral("Move the one whose app looks installed to the Trash instead"), true,
         QStringLiteral("Moves 3 files into 2 folders by kind and 1 installer to the Trash. Nothing is deleted unless you "
                        "choose to, and you can undo it."),
         QStringLiteral("Move 3 Files, Trash 1"), 2},
        {2, QStringLiteral("Move the 2 whose apps look installed to the Trash instead"), true,
         QStringLiteral("Moves 2 files into 2 folders by kind and 2 installers to the Trash. Nothing is deleted unless you "
                        "choose to, and you can undo it."),
         QStringLiteral("Move 2 Files, Trash 2"), 2},
        {3, QStringLiteral("Move them to the Trash instead. All 3 apps look installed"), true,
         QStringLiteral("Moves 1 file into 1 folder by kind and 3 installers to the Trash. Nothing is deleted unless you "
                        "choose to, and you can undo it."),
         QStringLiteral("Move 1 File, Trash 3"), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.installed);
        TidyPlan plan;
        plan.id = QUuid::createUuid();
        plan.folder = dest;
        plan.buckets = {{FileCategory::images, {FileItem::fromPath(d("a.jpg"))}}, {FileCategory::installers, installers}};
        // mid takes the first c.installed entries: none for 0, the whole list for 3.
        plan.installedInstallers = installers.mid(0, c.installed);
        PaneItemActions::of(pane.get())->setTidyPlan(plan);
        TidySheet *sheet = sheets->tidySheet();
        ASSERT_TRUE(sheet);
        ASSERT_TRUE(sheet->installersBox());
        EXPECT_EQ(sheet->installersBox()->text(), c.box);
        EXPECT_EQ(sheet->installersBox()->isEnabled(), c.enabled);
        // The tooltip gives the reason for a greyed box, so it is empty exactly when the box can
        // be used.
        EXPECT_EQ(sheet->installersBox()->toolTip().isEmpty(), c.enabled);
        // A program can tick a greyed box even though a user can't. In the row with 0 installed
        // this shows that the tick by itself sends nothing to the Trash.
        sheet->installersBox()->setChecked(true);
        EXPECT_EQ(sheet->headingText(), c.heading);
        EXPECT_EQ(sheet->moveButton()->text(), c.button);
        EXPECT_EQ(sheet->folderCount(), c.folders);
        EXPECT_EQ(sheet->options().trashInstallers, c.installed > 0);
        // Closes this row's sheet and clears its plan, so that the next plan gets a sheet of its
        // own.
        sheet->reject();
    }
}

TEST_F(Sheets, TheTidySheetCountsOneFileAsOne)
{
    TidyPlan plan;
    plan.id = QUuid::createUuid();
    plan.folder = dest;
    FileItem shot = FileItem::fromPath(d("a.jpg"));
    // Marked by hand, since “a.jpg” is an ordinary file. The mark is what brings up the box for
    // screenshots.
    shot.isScreenshot = true;
    plan.buckets = {{FileCategory::images, {shot}}};
    PaneItemActions::of(pane.get())->setTidyPlan(plan);
    TidySheet *sheet = sheets->tidySheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->headingText(),
              QStringLiteral("Moves 1 file into 1 folder by kind. Nothing is deleted unless you choose to, and you can undo it."));
    EXPECT_EQ(sheet->moveButton()->text(), QStringLiteral("Move 1 File"));
    ASSERT_TRUE(sheet->screenshotsBox());
    EXPECT_EQ(sheet->screenshotsBox()->text(), QStringLiteral("Put the screenshot in Pictures › Screenshots instead"));
    sheet->reject();
}

TEST_F(Sheets, TheTransferBarShowsTheRunningTransfer)
{
    TransferBar bar(pane.get());
    // The plan is made on a worker; the bar's first words once the transfer starts.
    QString firstStatus;
    QString firstCount;
    // Connected before the transfer starts, so that the first words can't be missed. Only the
    // first non-empty status is kept, because later ones replace it on the bar within moments.
    QObject::connect(PaneTransfers::of(pane.get()), &PaneTransfers::statusChanged, &bar, [&] {
        if (firstStatus.isEmpty() && !bar.statusText().isEmpty()) {
            firstStatus = bar.statusText();
            firstCount = bar.countText();
        }
    });
    // The target is a new, empty folder, so no clash question can hold up the transfer.
    PaneTransfers::of(pane.get())->transfer({s("report.pdf")}, home.folder(QStringLiteral("Empty")), TransferKind::copy);
    ASSERT_TRUE(waitFor([&] { return !firstStatus.isEmpty(); }));
    EXPECT_EQ(firstStatus, QStringLiteral("Getting ready to copy…"));
    // Items and not bytes: countFor gives the same form for a status whose byte total is 0.
    EXPECT_EQ(firstCount, QStringLiteral("0 of 1"));
    // Lets the copy finish before bar and the fixture's pane are destroyed.
    ASSERT_TRUE(waitFor([&] { return PaneTransfers::of(pane.get())->isIdle(); }));
}

// With a byte total of 0 the items are counted, otherwise the bytes, even for a single item. Units
// go by thousands: 3,145,728,000 bytes are 3.1457 GB, shown as 3.15 GB, where steps of 1024 would
// give 2.93.
TEST(TransferBarCount, WritesSizesAsTheItemsShowThem)
{
    const struct {
        qint64 done, total;
        int items, itemsTotal;
        const char *expected;
    } cases[] = {
        {0, 0, 2, 5, "2 of 5"},
        {687'900'000, 3'145'728'000, 0, 1, "687.9 MB of 3.15 GB"},
        {0, 12'000, 0, 1, "0 bytes of 12 KB"},
    };
    for (const auto &c : cases) {
        TransferStatus status;
        status.progress.bytesDone = c.done;
        status.progress.bytesTotal = c.total;
        status.progress.itemsDone = c.items;
        status.progress.itemsTotal = c.itemsTotal;
        EXPECT_EQ(TransferBar::countFor(status), QString::fromUtf8(c.expected)) << c.expected;
    }
}

TEST_F(Sheets, ARenameThatChangesTheExtensionAsksFirst)
{
    home.file(QStringLiteral("Holiday/notes.txt"), "n");
    pane->reload(false);
    ASSERT_TRUE(settled(*pane));
    PaneActions *actions = PaneActions::of(pane.get());
    pane->actions().startRename(d("notes.txt"));
    ASSERT_EQ(pane->actions().renaming(), d("notes.txt"));
    // Only the letter case of the extension: no question.
    EXPECT_EQ(actions->commitRename(d("notes.txt"), QStringLiteral("notes.TXT")).kind,
              PaneActions::RenameOutcome::Kind::renamed);
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(d("notes.TXT")); }));
    // The pane has to list the file under its new name before a rename can start from it.
    pane->reload(false);
    ASSERT_TRUE(settled(*pane));
    pane->actions().startRename(d("notes.TXT"));
    const auto outcome = actions->commitRename(d("notes.TXT"), QStringLiteral("notes.md"));
    EXPECT_EQ(outcome.kind, PaneActions::RenameOutcome::Kind::asksAboutExtension);
    ASSERT_TRUE(actions->extensionPrompt().has_value());
    // The old extension is quoted as it is written in the present name, so “.TXT” after the first
    // rename.
    EXPECT_EQ(actions->extensionPrompt()->title(), QStringLiteral("Change the extension from “.TXT” to “.md”?"));
    EXPECT_EQ(actions->extensionPrompt()->keepTitle(), QStringLiteral("Keep .TXT"));
    auto *box = host.findChild<QMessageBox *>(QStringLiteral("ExtensionPrompt"));
    ASSERT_TRUE(box);
    // Nothing commits while the question is open.
    EXPECT_EQ(actions->commitRename(d("notes.TXT"), QStringLiteral("other.md")).kind,
              PaneActions::RenameOutcome::Kind::asksAboutExtension);
    // The answer false keeps “.md” off the file. The typed stem is still “notes”, so the old
    // extension leads back to the name the file already has, and the disk shows no change.
    actions->answerExtension(false);
    EXPECT_FALSE(actions->extensionPrompt().has_value());
    EXPECT_TRUE(QFileInfo::exists(d("notes.TXT")));
    EXPECT_FALSE(QFileInfo::exists(d("notes.md")));
}


// Many items' rows are made on a worker: the rows before stay on screen meanwhile, a rule
// typed meanwhile is made next, and Rename waits for the rows of the rule on screen.
TEST_F(Sheets, ManyItemsRowsAreMadeOnAWorkerAndRenameWaitsForThem)
{
    BatchRenameRequest request;
    request.folderName = QStringLiteral("Holiday");
    // Makes exactly kPreviewOnWorker items, the smallest number that must go to the worker. They
    // are only names in a request, with no files on disk.
    for (int i = 0; i < int(BatchRenameSheet::kPreviewOnWorker); ++i)
        request.items.append(FileItem::make(dest, QStringLiteral("photo %1.jpg").arg(i), {}));
    auto *sheet = new BatchRenameSheet(pane.get(), request, &host);
    ASSERT_FALSE(sheet->previewPending()); // the first rows are made as it opens
    // The numbers are padded to fit the highest one: 20,000 items need five digits, where three
    // items had two.
    ASSERT_EQ(sheet->rows().first().newName, QStringLiteral("Holiday 00001.jpg"));

    BatchRenameRule first;
    first.mode = BatchRenameMode::replace;
    first.find = QStringLiteral("photo");
    first.replaceWith = QStringLiteral("one");
    sheet->setRule(first);
    EXPECT_TRUE(sheet->previewPending());
    EXPECT_EQ(sheet->rows().first().newName, QStringLiteral("Holiday 00001.jpg")) << "the rows before stay meanwhile";
    EXPECT_FALSE(sheet->renameButton()->isEnabled());
    EXPECT_FALSE(sheet->renameButton()->toolTip().isEmpty());
    // Set while the rows for “one” are still being made, so the sheet has to remember it and make
    // its rows next.
    BatchRenameRule second = first;
    second.replaceWith = QStringLiteral("two");
    sheet->setRule(second);
    // Called directly because the greyed button can't be clicked. The sheet must not be accepted,
    // since the rows on hand still belong to the opening rule.
    sheet->rename(); // not by rows of another rule
    EXPECT_NE(sheet->result(), int(QDialog::Accepted));
    // Pending ends only when the rows of the latest rule are in. If it ended after the first rule,
    // the names below would begin with “one”.
    ASSERT_TRUE(waitFor([&] { return !sheet->previewPending(); }));
    EXPECT_EQ(sheet->rows().first().newName, QStringLiteral("two 0.jpg"));
    EXPECT_EQ(sheet->rows().last().newName, QStringLiteral("two 19999.jpg"));
    EXPECT_EQ(sheet->renameButton()->text(), QStringLiteral("Rename 20,000 Items"));
    EXPECT_TRUE(sheet->renameButton()->isEnabled());
    EXPECT_TRUE(sheet->renameButton()->toolTip().isEmpty());
    EXPECT_TRUE(sheet->footerText().isEmpty());

    // Two would share a name: said once its rows are in.
    BatchRenameRule clash = first;
    // “photo 10.jpg” would become “photo 0.jpg”, a name that another item in the list has and
    // keeps.
    clash.find = QStringLiteral("photo 1");
    clash.replaceWith = QStringLiteral("photo ");
    sheet->setRule(clash);
    ASSERT_TRUE(waitFor([&] { return !sheet->previewPending(); }));
    EXPECT_FALSE(sheet->footerText().isEmpty());
    EXPECT_FALSE(sheet->renameButton()->isEnabled());
    sheet->reject();
    // The test made this sheet itself, so it deletes it too. Deleting a child takes it off its
    // parent's list, so host does not delete it a second time.
    delete sheet;
}

TEST_F(Sheets, ReturnWithSeveralItemsOpensTheBatchRenameInTheShownOrder)
{
    PaneActions *actions = PaneActions::of(pane.get());
    PaneItemActions *items = PaneItemActions::of(pane.get());
    // Selected as c, then a, so the order of the request shows whether it follows the pane or the
    // clicks.
    pane->selection().set({d("c.jpg"), d("a.jpg")});
    ASSERT_TRUE(actions->handleReturnKey());
    ASSERT_TRUE(items->batchRename().has_value());
    QStringList names;
    for (const FileItem &item : items->batchRename()->items)
        names << item.name;
    EXPECT_EQ(names, QStringList({"a.jpg", "c.jpg"}));
    EXPECT_TRUE(pane->actions().renaming().isEmpty());
    // Clears the request, so that the check after the second Return sees only what that key did.
    items->setBatchRename(std::nullopt);

    pane->selection().set({d("b.jpg")});
    ASSERT_TRUE(actions->handleReturnKey());
    EXPECT_EQ(pane->actions().renaming(), d("b.jpg")) << "one item still renames in place";
    EXPECT_FALSE(items->batchRename().has_value());
    pane->actions().endRename();
}

TEST_F(Sheets, EscapeOnTheExtensionQuestionKeepsTheOldName)
{
    home.file(QStringLiteral("Holiday/notes.txt"), "n");
    pane->reload(false);
    ASSERT_TRUE(settled(*pane));
    PaneActions *actions = PaneActions::of(pane.get());
    pane->actions().startRename(d("notes.txt"));
    // The typed name changes the stem as well, so the outcomes can be told apart on disk:
    // “notes.txt” for no rename, “memo.txt” for Keep and “memo.md” for the change.
    ASSERT_EQ(actions->commitRename(d("notes.txt"), QStringLiteral("memo.md")).kind,
              PaneActions::RenameOutcome::Kind::asksAboutExtension);
    auto *box = host.findChild<QMessageBox *>(QStringLiteral("ExtensionPrompt"));
    ASSERT_TRUE(box);
    QTest::keyClick(box, Qt::Key_Escape);
    ASSERT_EVENTUALLY(!actions->extensionPrompt().has_value());
    // Gives a rename that was only queued the chance to run, so that the checks below would catch
    // it.
    QCoreApplication::processEvents();
    EXPECT_TRUE(QFileInfo::exists(d("notes.txt")));
    EXPECT_FALSE(QFileInfo::exists(d("memo.txt"))) << "Escape is not Keep";
    EXPECT_FALSE(QFileInfo::exists(d("memo.md")));
    EXPECT_EQ(pane->actions().renaming(), d("notes.txt")) << "the name field stays open to edit";
}


// Names differ by letter case here: a case-only rename is a plain rename, undoable, and
// refused only when something else already has the new name (a dangling link too).
TEST_F(Sheets, ACaseOnlyRenameRenamesUnlessAnotherItemHasTheName)
{
    // What already has the name “Notes.txt” in the folder when the rename is tried.
    enum class There { nothing, otherFile, danglingLink };
    struct Case {
        const char *what;
        There there;
    };
    for (const Case &c : {Case {"free", There::nothing}, Case {"another file", There::otherFile},
                          Case {"a dangling link", There::danglingLink}}) {
        SCOPED_TRACE(c.what);
        const QString relative = QStringLiteral("Case ") + QLatin1String(c.what);
        const QString folder = home.folder(relative);
        const QString from = home.file(relative + QStringLiteral("/notes.txt"), "mine");
        const QString to = folder + QStringLiteral("/Notes.txt");
        if (c.there == There::otherFile)
            home.file(relative + QStringLiteral("/Notes.txt"), "theirs");
        // A link to nothing still takes up its name, but QFileInfo::exists follows links and would
        // answer no for it. The rename has to notice the link itself.
        if (c.there == There::danglingLink)
            home.link(relative + QStringLiteral("/Notes.txt"), QStringLiteral("nowhere"));
        auto casePane = open(folder);
        QUndoStack stack;
        // Each case has its own pane and undo stack, so a count of 0 really means that this
        // refused rename recorded nothing.
        casePane->actions().setUndoStack(&stack);
        PaneActions *actions = PaneActions::of(casePane.get());
        casePane->actions().startRename(from);
        const auto outcome = actions->commitRename(from, QStringLiteral("Notes.txt"));
        if (c.there != There::nothing) {
            EXPECT_EQ(outcome.kind, PaneActions::RenameOutcome::Kind::problem);
            EXPECT_EQ(outcome.text, QStringLiteral("“Notes.txt” is already in this folder."));
            // The refused file keeps its old name and content, and the item in its way is not
            // replaced.
            EXPECT_EQ(ByteNames::contents(from), QByteArray("mine"));
            EXPECT_EQ(stack.count(), 0);
            continue;
        }
        ASSERT_EQ(outcome.kind, PaneActions::RenameOutcome::Kind::renamed);
        EXPECT_EQ(ByteNames::contents(to), QByteArray("mine"));
        // Holds only on a file system that tells letter case apart; elsewhere the old spelling
        // would still find the renamed file.
        EXPECT_FALSE(QFileInfo::exists(from));
        ASSERT_EQ(stack.undoText(), QStringLiteral("Rename"));
        stack.undo();
        ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(from); }));
        EXPECT_EQ(ByteNames::contents(from), QByteArray("mine"));
        EXPECT_FALSE(QFileInfo::exists(to));
    }
}


// A name holding tags is shown as typed in every sheet and alert of the file operations.
TEST_F(Sheets, NamesHoldingTagsAreShownAsTyped)
{
    // The tag is never closed, yet Qt's text widgets, left to guess the format, may take such a
    // string for rich text and swallow the “<b>”.
    const QString typed = QStringLiteral("<b>bold.pdf");
    home.file(QStringLiteral("Holiday/<b>bold.pdf"), "old");
    home.file(QStringLiteral("Src/<b>bold.pdf"), "new");
    home.file(QStringLiteral("Holiday/notes.txt"), "n");
    pane->reload(false);
    ASSERT_TRUE(settled(*pane));
    // show opens a sheet and returns it, or null when none came up; close ends it so that the next
    // case starts with none open. typed is the piece of text to look for, which is not the same in
    // each sheet.
    struct Case {
        const char *what;
        QString typed; // what the sheet shows of it
        std::function<QWidget *()> show;
        std::function<void(QWidget *)> close;
    };
    PaneTransfers *transfers = PaneTransfers::of(pane.get());
    PaneItemActions *actions = PaneItemActions::of(pane.get());
    const QList<Case> cases {
        {"clash", typed,
         [&]() -> QWidget * {
             transfers->transfer({s(typed)}, dest, TransferKind::copy);
             EXPECT_TRUE(waitFor([&] { return sheets->clashSheet() != nullptr; }));
             return sheets->clashSheet();
         },
         [&](QWidget *) { transfers->stopClash(); }},
        {"tidy", typed,
         [&]() -> QWidget * {
             TidyPlan plan;
             plan.id = QUuid::createUuid();
             plan.folder = dest;
             plan.buckets = {{FileCategory::pdfs, {FileItem::fromPath(d(typed))}}};
             // The same file is also listed as skipped, so its name has a second place where it
             // could be read as markup.
             plan.skipped = {{FileItem::fromPath(d(typed)), QStringLiteral("still downloading")}};
             actions->setTidyPlan(plan);
             return sheets->tidySheet();
         },
         [&](QWidget *sheet) { static_cast<TidySheet *>(sheet)->reject(); }},
        {"batch rename", QStringLiteral("<b>bold.jpg"),
         [&]() -> QWidget * {
             actions->renameSelection({d("a.jpg"), d("b.jpg")});
             // Replacing “a” turns “a.jpg” into “<b>bold.jpg”. A missing sheet is passed on as
             // null for the loop to report, not used.
             BatchRenameSheet *sheet = sheets->batchRenameSheet();
             BatchRenameRule rule;
             rule.mode = BatchRenameMode::replace;
             rule.find = QStringLiteral("a");
             rule.replaceWith = QStringLiteral("<b>bold");
             if (sheet)
                 sheet->setRule(rule); // "<b>bold.jpg" is taken: the footer names it
             return sheet;
         },
         [&](QWidget *sheet) { static_cast<BatchRenameSheet *>(sheet)->reject(); }},
        {"extension question", QStringLiteral(".<b>bold"),
         [&]() -> QWidget * {
             // Here the tag is in the extension, since that is the part of the name the question
             // quotes.
             pane->actions().startRename(d("notes.txt"));
             PaneActions::of(pane.get())->commitRename(d("notes.txt"), QStringLiteral("notes.<b>bold"));
             return host.findChild<QMessageBox *>(QStringLiteral("ExtensionPrompt"));
         },
         [&](QWidget *) { PaneActions::of(pane.get())->answerExtension(false); }},
    };
    // Made after the table but before the loop: the functions in the table run only when the loop
    // calls them, so the batch rename finds this name taken.
    home.file(QStringLiteral("Holiday/<b>bold.jpg"), "taken");
    pane->reload(false);
    ASSERT_TRUE(settled(*pane));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget *shown = c.show();
        ASSERT_TRUE(shown);
        // At least one place must show the text; otherwise the next check would pass on a sheet
        // that doesn't show the name at all.
        EXPECT_GT(ShownAsTyped::showing(shown, c.typed), 0);
        EXPECT_EQ(ShownAsTyped::readAsMarkup(shown, c.typed), QStringList());
        c.close(shown);
    }
}

// Each sheet, filled and in each of its modes, is read with a name for every control.
TEST_F(Sheets, EverySheetNamesEachControlForScreenReaders)
{
    // A failed ASSERT in here leaves only this lambda and the test goes on, which is why the tidy
    // sheet is tested for null again before it is rejected.
    const auto expectNamed = [](QWidget *sheet, const char *what) {
        ASSERT_TRUE(sheet) << what;
        QCoreApplication::processEvents();
        const QStringList unnamed = UnnamedParts::under(QAccessible::queryAccessibleInterface(sheet), UnnamedParts::readerRoles());
        EXPECT_TRUE(unnamed.isEmpty()) << what << ", no name:\n" << unnamed.join(u'\n').toStdString();
    };
    PaneTransfers *transfers = PaneTransfers::of(pane.get());
    transfers->transfer({s("report.pdf"), s("a.jpg"), s("b.jpg")}, dest, TransferKind::copy);
    ASSERT_TRUE(waitFor([&] { return sheets->clashSheet() != nullptr; }));
    expectNamed(sheets->clashSheet(), "clash");
    // Ends the question and with it the first transfer, so that nothing is left waiting when the
    // next sheet opens.
    transfers->stopClash();

    TidyPlan plan;
    plan.id = QUuid::createUuid();
    plan.folder = dest;
    FileItem shot = FileItem::fromPath(d("c.jpg"));
    shot.isScreenshot = true;
    // The plan has a screenshot, an installer and a skipped file, so that the parts of the sheet
    // that depend on them are there to be checked.
    plan.buckets = {{FileCategory::images, {FileItem::fromPath(d("a.jpg")), shot}},
                    {FileCategory::installers, {FileItem::fromPath(d("report.pdf"))}}};
    plan.skipped = {{FileItem::fromPath(d("b.jpg")), QStringLiteral("still downloading")}};
    PaneItemActions *actions = PaneItemActions::of(pane.get());
    actions->setTidyPlan(plan);
    TidySheet *tidy = sheets->tidySheet();
    expectNamed(tidy, "tidy");
    if (tidy)
        tidy->reject();

    actions->renameSelection({d("a.jpg"), d("b.jpg"), d("c.jpg")});
    BatchRenameSheet *rename = sheets->batchRenameSheet();
    ASSERT_TRUE(rename);
    // Changing the mode changes which controls the sheet offers, so the names are gathered anew
    // for each one.
    for (const BatchRenameMode mode : {BatchRenameMode::replace, BatchRenameMode::add, BatchRenameMode::number}) {
        BatchRenameRule rule;
        rule.mode = mode;
        rename->setRule(rule);
        expectNamed(rename, qPrintable(batchRenameModeTitle(mode)));
    }
    rename->reject();
}

}
