/*
 * Runs a pane's item actions (new folder from a selection, links, batch rename, tidy) on real
 * files, and checks both the disk and what the pane tells the user. An accepted action ends its
 * work later, so a test calls it, waits for the toast, the alert or the undo command that marks
 * the end, and looks at the files after that; undo is waited for in the same way. A refusal has
 * its alert ready when the call returns. Some tidy tests go past the pane and call the plan and
 * its execution directly, which needs no waiting.
 */
#include "browser/model/PaneItemActions.h"
#include "browser/model/PaneTransfers.h"
#include "browser/fileops/TidyPlan.h"
#include "browser/model/DirectoryModelFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUndoStack>

namespace {

class ItemActions : public ModelTest {
protected:
    void SetUp() override
    {
        // Each file's content is its own name, so its size is known (report.pdf holds 10 bytes).
        // The five give tidy four files to sort and one unfinished download to leave alone.
        folder = home.folder(QStringLiteral("W"));
        for (const char *name : {"report.pdf", "photo.png", "notes.txt", "setup.deb", "movie.mp4.part"})
            home.file(QStringLiteral("W/") + QLatin1String(name), name);
        // Added more than two minutes ago, as far as Tidy can tell.
        clock.setNow(QDateTime::currentDateTime().addSecs(600));
        pane = open(folder);
        pane->actions().setUndoStack(&stack);
        actions = PaneItemActions::of(pane.get());
        // As the window's pane set wires Tidy.
        PaneServices services = pane->services();
        // The services are copied, changed and set again, which keeps the others the pane had. The
        // lambda ignores what it is given and uses the fixture's member, so actions must be set
        // before it runs.
        services.proposeTidy = [this](const QList<FileItem> &, const QString &) { return actions->proposeTidy(); };
        pane->setServices(services);
    }
    QString p(const QString &name) const { return folder + u'/' + name; }
    // What the home Trash holds.
    QStringList trashed() const
    {
        // A folder that doesn't exist gives an empty list, so the checks for an empty Trash also
        // hold when nothing has made one. Hidden entries count too.
        return QDir(home.path(QStringLiteral(".local/share/Trash/files"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    QString folder;
    // Declared before the pane, and so destroyed after it: the pane is given this stack's address.
    QUndoStack stack;
    std::unique_ptr<DirectoryModel> pane;
    PaneItemActions *actions = nullptr;
};

TEST_F(ItemActions, NewFolderWithSelectionMovesTheItemsAndUndoRemovesTheFolder)
{
    actions->newFolderWithSelection({p("report.pdf"), p("notes.txt")});
    ASSERT_TRUE(waitFor([&] { return pane->actions().toast().has_value(); }));
    EXPECT_EQ(pane->actions().toast()->message, QStringLiteral("Moved 2 items into “New Folder With Items”"));
    EXPECT_TRUE(QFileInfo::exists(p("New Folder With Items/report.pdf")));
    EXPECT_EQ(stack.undoText(), QStringLiteral("New Folder with Selection"));
    stack.undo();
    // The toast of the move may still be up, so its presence alone proves nothing here; the text
    // tells the undo's toast from it.
    ASSERT_TRUE(waitFor([&] {
        return pane->actions().toast() && pane->actions().toast()->message == QStringLiteral("Undid New Folder with Selection");
    }));
    EXPECT_TRUE(QFileInfo::exists(p("report.pdf")));
    EXPECT_TRUE(QFileInfo::exists(p("notes.txt")));
    EXPECT_FALSE(QFileInfo::exists(p("New Folder With Items")));
    EXPECT_EQ(trashed(), QStringList()); // removed, never left in the Trash
}

TEST_F(ItemActions, UndoLeavesAMadeFolderThatHoldsNewItemsAndSaysSo)
{
    actions->newFolderWithSelection({p("report.pdf")});
    // A moved file can be seen on disk before its command is on the stack, and undo() on an empty
    // stack does nothing, so both are waited for.
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(p("New Folder With Items/report.pdf")) && stack.canUndo(); }));
    // Put in after the move, so the folder isn't empty when undo comes to remove it: report.pdf
    // goes back, the folder and this file stay.
    home.file(QStringLiteral("W/New Folder With Items/added since.txt"), "keep me");
    stack.undo();
    ASSERT_TRUE(waitFor([&] { return pane->actions().alertMessage().has_value(); }));
    EXPECT_EQ(*pane->actions().alertMessage(),
              QStringLiteral("“New Folder With Items” was left where it is because items were put in it since."));
    EXPECT_TRUE(QFileInfo::exists(p("report.pdf")));
    EXPECT_TRUE(QFileInfo::exists(p("New Folder With Items/added since.txt")));
}

TEST_F(ItemActions, NewFolderWithSelectionRefusals)
{
    const QString other = home.file(QStringLiteral("Other/x.txt"), "x");
    EXPECT_FALSE(PaneItemActions::canMakeFolderWithItems({p("report.pdf"), other}));
    actions->newFolderWithSelection({p("report.pdf"), other});
    EXPECT_EQ(pane->actions().alertMessage(),
              std::optional<QString>(QStringLiteral("The items are in different folders. Select items from one folder.")));
    actions->newFolderWithSelection({p("report.pdf"), p("movie.mp4.part")});
    EXPECT_EQ(pane->actions().alertMessage(),
              std::optional<QString>(QStringLiteral("“movie.mp4.part” is still downloading. Try again when it's finished.")));
    // One unfit item refuses the whole request: report.pdf hasn't moved, though it was in order
    // itself.
    EXPECT_TRUE(QFileInfo::exists(p("report.pdf")));
}

TEST_F(ItemActions, MakeAliasMakesNumberedLinksThatKeepTheirExtensionAndUndoTrashesThem)
{
    // A folder whose name has a dot: its link must be “Plans.2024 link”, not “Plans link.2024”.
    home.folder(QStringLiteral("W/Plans.2024"));
    // Takes the first name the action would choose for report.pdf, which makes it go on to “report
    // link 2.pdf”. Undo must leave this link alone, as the action didn't make it; the last check
    // sees to that.
    ASSERT_EQ(::symlink("report.pdf", QFile::encodeName(p("report link.pdf")).constData()), 0);
    actions->makeAlias({p("report.pdf"), p("photo.png"), p("movie.mp4.part"), p("Plans.2024")});
    ASSERT_TRUE(waitFor([&] { return pane->actions().toast().has_value(); }));
    EXPECT_EQ(pane->actions().toast()->message, QStringLiteral("Made 3 links"));
    EXPECT_EQ(stack.undoText(), QStringLiteral("Make Link"));
    // The extension stays last, so the link reads as its target's kind; a folder's dot is its name.
    const struct {
        const char *link;
        const char *target;
    } made[] = {{"report link 2.pdf", "report.pdf"}, {"photo link.png", "photo.png"}, {"Plans.2024 link", "Plans.2024"}};
    for (const auto &one : made) {
        EXPECT_TRUE(QFileInfo(p(QString::fromLatin1(one.link))).isSymLink()) << one.link;
        EXPECT_EQ(QFileInfo(p(QString::fromLatin1(one.link))).symLinkTarget(), p(QString::fromLatin1(one.target)));
    }
    EXPECT_FALSE(QFileInfo::exists(p("movie.mp4 link.part"))) << "a download in progress gets none";
    stack.undo();
    // isSymLink() looks at the link itself, while exists() follows it and answers for the target.
    ASSERT_TRUE(waitFor([&] { return !QFileInfo(p("photo link.png")).isSymLink(); }));
    EXPECT_FALSE(QFileInfo(p("report link 2.pdf")).isSymLink());
    EXPECT_TRUE(QFileInfo(p("report link.pdf")).isSymLink());
}

TEST_F(ItemActions, ALinkListsWithItsTargetsKindSizeAndALinkMark)
{
    actions->makeAlias({p("report.pdf")});
    ASSERT_TRUE(waitFor([&] { return pane->actions().toast().has_value(); }));
    const FileItem target = FileItem::fromPath(p("report.pdf"));
    const FileItem link = FileItem::fromPath(p("report link.pdf"));
    EXPECT_TRUE(link.isSymbolicLink);
    EXPECT_FALSE(target.isSymbolicLink);
    EXPECT_EQ(link.kind, target.kind);
    EXPECT_EQ(link.contentType, target.contentType);
    EXPECT_EQ(link.size, target.size) << "the target's size, not the link's own";
}

TEST_F(ItemActions, RenameSelectionOpensBatchRenameForSeveral)
{
    actions->renameSelection({p("photo.png"), p("notes.txt")});
    ASSERT_TRUE(actions->batchRename().has_value());
    EXPECT_EQ(actions->batchRename()->items.size(), 2);
    EXPECT_EQ(actions->batchRename()->folderName, QStringLiteral("W"));
    BatchRenameRule rule;
    rule.name = QStringLiteral("Holiday");
    // applyBatchRename takes finished rows, not the rule, so they are worked out first from the
    // rule, the items and the names the pane lists. It closes the batch rename at once, while the
    // files get their new names later.
    const QList<BatchRenameRow> rows =
        BatchRename::rows(rule, BatchRename::itemsOf(actions->batchRename()->items), actions->listedNames());
    actions->applyBatchRename(rows);
    EXPECT_FALSE(actions->batchRename().has_value());
    ASSERT_TRUE(waitFor([&] { return pane->actions().toast().has_value(); }));
    EXPECT_EQ(pane->actions().toast()->message, QStringLiteral("Renamed 2 items"));
    EXPECT_EQ(stack.undoText(), QStringLiteral("Rename"));
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("Holiday *")}, QDir::Files).size(), 2);
    pane->actions().undoFromToast();
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(p("photo.png")) && QFileInfo::exists(p("notes.txt")); }));
    ASSERT_TRUE(waitFor([&] { return pane->actions().toast() && pane->actions().toast()->message == QStringLiteral("Undid Rename"); }));
}

// Renames of several items and New Folder with Selection work on a worker, shown in the
// pane's transfer strip while they run, and leave it when done.
TEST_F(ItemActions, FileWorkOfSeveralItemsShowsInTheTransferStrip)
{
    struct Case {
        const char *what;
        std::function<void()> act;
        QString ready;     // the strip's first line
        QString reportOf;  // how a report of an item starts
    };
    // The order matters, as the cases work on one folder: the first renames photo.png and
    // notes.txt, the second moves report.pdf and setup.deb away, and tidy gets what is left, the
    // two “Holiday” files.
    const QList<Case> cases {
        {"rename",
         [&] {
             BatchRenameRule rule;
             rule.name = QStringLiteral("Holiday");
             actions->renameSelection({p("photo.png"), p("notes.txt")});
             actions->applyBatchRename(BatchRename::rows(rule, BatchRename::itemsOf(actions->batchRename()->items),
                                                         actions->listedNames()));
         },
         QStringLiteral("Getting ready to rename…"), QStringLiteral("Renaming “Holiday")},
        {"new folder with selection", [&] { actions->newFolderWithSelection({p("report.pdf"), p("setup.deb")}); },
         QStringLiteral("Getting ready to move…"), QStringLiteral("Moving “")},
        {"tidy",
         [&] {
             // The cases before this one changed the folder, so the pane's listing is brought up
             // to date before a plan is made from it.
             pane->reload(false);
             (void)settled(*pane);
             actions->proposeTidy();
             TidyOptions options;
             for (const TidyPlan::Bucket &bucket : actions->tidyPlan()->buckets)
                 options.categories.insert(bucket.category);
             actions->performTidy(*actions->tidyPlan(), options);
         },
         QStringLiteral("Getting ready to move…"), QStringLiteral("Moving “")},
    };
    PaneTransfers *transfers = PaneTransfers::of(pane.get());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        pane->actions().setAlertMessage(std::nullopt);
        QStringList lines;
        // The strip changes while the worker runs, too briefly to be looked at in between, so its
        // lines are gathered as they come. The status can be empty when the signal arrives, as
        // when the strip leaves.
        const auto connection = QObject::connect(transfers, &PaneTransfers::statusChanged, [&] {
            if (transfers->status())
                lines.append(transfers->status()->statusText());
        });
        // The cases share the stack, which grows by one command with each, so the end is told by
        // the count and not by a toast an earlier case may have left.
        const int before = stack.count();
        c.act();
        // Nothing has been waited for since the call, so the call itself must have filled the
        // strip, before the worker's first report.
        ASSERT_TRUE(transfers->status().has_value());
        EXPECT_EQ(transfers->status()->statusText(), c.ready);
        EXPECT_TRUE(transfers->isBusy());
        ASSERT_TRUE(waitFor([&] { return stack.count() == before + 1; }));
        // The slot writes to lines, which ends with this turn of the loop.
        QObject::disconnect(connection);
        EXPECT_FALSE(transfers->status().has_value());
        EXPECT_FALSE(transfers->isBusy());
        EXPECT_TRUE(std::any_of(lines.cbegin(), lines.cend(), [&](const QString &line) { return line.startsWith(c.reportOf); }))
            << lines.join(u'|').toStdString();
        EXPECT_FALSE(pane->actions().alertMessage().has_value());
    }
}

TEST_F(ItemActions, TidyPlansMovesAndUndoes)
{
    // The hidden file is left out of the plan without a word: it is neither among the four files
    // counted nor named as skipped.
    home.file(QStringLiteral("W/.hidden"), "");
    pane->reload(false);
    ASSERT_TRUE(settled(*pane));
    pane->actions().tidyFolder();
    ASSERT_TRUE(actions->tidyPlan().has_value());
    const TidyPlan plan = *actions->tidyPlan();
    QStringList skipped;
    for (const TidyPlan::Skipped &entry : plan.skipped)
        skipped.append(entry.item.name + QStringLiteral(" — ") + entry.reason);
    skipped.sort();
    EXPECT_EQ(skipped, (QStringList {QStringLiteral("movie.mp4.part — still downloading")}));
    EXPECT_EQ(plan.fileCount(), 4);
    home.folder(QStringLiteral("W/PDFs")); // reused, never recorded as made
    TidyOptions options;
    for (const TidyPlan::Bucket &bucket : plan.buckets)
        options.categories.insert(bucket.category);
    options.categories.remove(FileCategory::installers);
    actions->performTidy(plan, options);
    EXPECT_FALSE(actions->tidyPlan().has_value());
    ASSERT_TRUE(waitFor([&] { return pane->actions().toast().has_value() && pane->actions().toast()->canUndo; }));
    EXPECT_TRUE(QFileInfo::exists(p("PDFs/report.pdf")));
    EXPECT_TRUE(QFileInfo::exists(p("Images/photo.png")));
    EXPECT_TRUE(QFileInfo::exists(p("setup.deb"))); // its kind was left out
    EXPECT_EQ(stack.undoText(), QStringLiteral("Tidy"));
    stack.undo();
    ASSERT_TRUE(waitFor([&] { return pane->actions().toast() && pane->actions().toast()->message == QStringLiteral("Undid Tidy"); }));
    EXPECT_TRUE(QFileInfo::exists(p("report.pdf")));
    EXPECT_TRUE(QFileInfo::exists(p("photo.png")));
    // PDFs was there before the tidy ran, so undo leaves it, empty; Images was made by the tidy
    // and goes.
    EXPECT_TRUE(QFileInfo::exists(p("PDFs")));
    EXPECT_FALSE(QFileInfo::exists(p("Images")));
    EXPECT_EQ(trashed(), QStringList()); // the folders it made are removed, never trashed
}

// A kind folder whose name is held by a link is never gone through (it may lead to another
// place or drive): that kind's files stay where they are and are named.
TEST_F(ItemActions, TidyNeverFollowsAKindFolderThatIsALink)
{
    const QString elsewhere = home.folder(QStringLiteral("Elsewhere"));
    // The link holds the name that the folder for pdfs would have and points outside W, where a
    // file moved through it would be found.
    home.link(QStringLiteral("W/PDFs"), elsewhere);
    pane->reload(false);
    ASSERT_TRUE(settled(*pane));
    ASSERT_TRUE(actions->proposeTidy());
    for (const TidyPlan::Skipped &skipped : actions->tidyPlan()->skipped)
        EXPECT_NE(skipped.item.name, QStringLiteral("PDFs")); // a link to a folder is left as a folder is
    for (const TidyPlan::Bucket &bucket : actions->tidyPlan()->buckets)
        for (const FileItem &item : bucket.items)
            EXPECT_NE(item.name, QStringLiteral("PDFs"));
    TidyOptions options;
    // Two kinds, so that one can fail while the other goes on: report.pdf stays, photo.png still
    // reaches Images.
    options.categories = {FileCategory::pdfs, FileCategory::images};
    actions->performTidy(*actions->tidyPlan(), options);
    ASSERT_TRUE(waitFor([&] { return pane->actions().alertMessage().has_value(); }));
    EXPECT_EQ(pane->actions().alertMessage()->toStdString(), "These files couldn't be moved: report.pdf");
    EXPECT_TRUE(QFileInfo::exists(p("report.pdf")));
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(p("Images/photo.png")));
}

// Undo of a batch rename takes the rename's own road back: an item whose earlier name was
// taken meanwhile keeps the name it has, visible, and is named in the alert.
TEST_F(ItemActions, UndoOfABatchRenameNeverHidesAnItem)
{
    QStringList names;
    // The content equals the first name, which tells the files apart after their names have moved
    // along.
    for (const char *name : {"f 01.txt", "f 02.txt", "f 03.txt"}) {
        home.file(QStringLiteral("W/") + QLatin1String(name), name);
        names << p(QLatin1String(name));
    }
    pane->reload(false);
    ASSERT_TRUE(settled(*pane));
    BatchRenameRule rule;
    rule.name = QStringLiteral("f");
    // Starting at 2 shifts the names by one: f 01 becomes f 02, f 02 becomes f 03, f 03 becomes f
    // 04. Two of the new names are still held by items of the same batch, so renaming straight
    // down the list would run into them.
    rule.start = 2;
    QList<BatchRenameItem> items;
    for (const QString &path : std::as_const(names))
        items.append({path, false});
    actions->applyBatchRename(BatchRename::rows(rule, items, actions->listedNames()));
    ASSERT_TRUE(waitFor([&] { return pane->actions().toast() && pane->actions().toast()->message == QStringLiteral("Renamed 3 items"); }));
    EXPECT_EQ(stack.undoText(), QStringLiteral("Rename"));
    // One taken name blocks the whole chain: f 02 can't go back to f 01, so f 03 can't go back to
    // f 02, nor f 04 to f 03. The alert names the three as they are called now.
    home.file(QStringLiteral("W/f 01.txt"), "someone else's");
    stack.undo();
    ASSERT_TRUE(waitFor([&] { return pane->actions().alertMessage().has_value(); }));
    EXPECT_EQ(*pane->actions().alertMessage(), QStringLiteral("Some names couldn't be put back because something else has them "
                                                    "now: f 02.txt, f 03.txt, f 04.txt"));
    // Names of this pattern begin with a dot, so an item left under one would drop out of sight;
    // Hidden is needed to find it.
    EXPECT_TRUE(QDir(folder).entryList({QStringLiteral(".quendo-rename-*")}, QDir::Hidden | QDir::AllEntries).isEmpty());
    QFile moved(p("f 04.txt"));
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(moved.readAll(), QByteArray("f 03.txt"));
}

TEST_F(ItemActions, TidyLeavesFilesAddedInTheLastTwoMinutes)
{
    // One fixed time serves both the files' dates and the plan, so the edge can be tested to the
    // second: 119 s ago is still skipped, 120 s is taken.
    const QDateTime now = QDateTime::currentDateTime();
    FileItem recent = FileItem::fromPath(p("report.pdf"));
    recent.setAdded(now.addSecs(-119));
    FileItem old = FileItem::fromPath(p("notes.txt"));
    old.setAdded(now.addSecs(-120));
    FileItem undated = FileItem::fromPath(p("photo.png"));
    // With neither an added nor a created date the file's age is unknown, and it is tidied like an
    // old one.
    undated.setAdded(std::nullopt);
    undated.setCreated(std::nullopt);
    const TidyPlan plan = TidyPlan::make({recent, old, undated}, folder, {}, now);
    ASSERT_EQ(plan.skipped.size(), 1);
    EXPECT_EQ(plan.skipped.first().reason, QStringLiteral("added in the last 2 minutes"));
    EXPECT_EQ(plan.fileCount(), 2);
}

// "Move them to the Trash instead" takes only the installers of apps that look installed
// (and were downloaded); a disc image or an installer of an app not here goes into the
// installers' folder with the rest.
TEST_F(ItemActions, TidyTrashesOnlyTheInstallersOfAppsThatLookInstalled)
{
    home.file(QStringLiteral("W/debian-12.5.0-amd64.iso"), "a disc");
    const FileItem installed = FileItem::fromPath(p("setup.deb"));
    const FileItem image = FileItem::fromPath(p("debian-12.5.0-amd64.iso"));
    // Filled in by hand, so that what counts as installed doesn't hang on the machine running the
    // test. Both files are installers, and setup.deb alone is marked as installed.
    TidyPlan plan;
    plan.id = QUuid::createUuid();
    plan.folder = folder;
    plan.buckets = {{FileCategory::installers, {image, installed}}};
    plan.installedInstallers = {installed};
    TidyOptions options;
    options.categories = {FileCategory::installers};
    options.trashInstallers = true;
    // Returns its record when the work is done, so nothing is waited for. One file shows up as
    // trashed, the other as moved, each with the path it came from.
    const TidyResult result = Tidy::perform(plan, options);
    EXPECT_TRUE(result.failures.isEmpty());
    ASSERT_EQ(result.record.trashed.size(), 1);
    EXPECT_EQ(result.record.trashed.first().from, p("setup.deb"));
    EXPECT_EQ(trashed(), QStringList{QStringLiteral("setup.deb")});
    ASSERT_EQ(result.record.moves.size(), 1);
    EXPECT_EQ(result.record.moves.first().from, p("debian-12.5.0-amd64.iso"));
    EXPECT_TRUE(QFileInfo::exists(p(Tidy::folderName(FileCategory::installers, folder) + QStringLiteral("/debian-12.5.0-amd64.iso"))));
}

TEST_F(ItemActions, TidyNumbersATakenName)
{
    // The plain name and the first numbered one are both taken, so the numbering has to go on to
    // 3.
    home.file(QStringLiteral("W/PDFs/report.pdf"), "older");
    home.file(QStringLiteral("W/PDFs/report 2.pdf"), "older 2");
    pane->reload(false);
    ASSERT_TRUE(settled(*pane));
    ASSERT_TRUE(actions->proposeTidy());
    TidyOptions options;
    options.categories = {FileCategory::pdfs};
    const TidyResult result = Tidy::perform(*actions->tidyPlan(), options);
    EXPECT_TRUE(result.failures.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(p("PDFs/report 3.pdf")));
}

}
