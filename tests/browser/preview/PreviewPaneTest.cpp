/*
 * Checks what the preview pane shows and does for a selection, and the glance panel that lists a
 * folder. Helpers for texts, path lines and tree rows are compared with tables. The widget tests
 * select paths in a DirectoryModel, read the pane's labels or click its buttons, and look for the
 * effect in the model or in the strings the hooks fill. Folder reading, opening and the rename
 * field settle after the call that starts them, so those tests poll with waitFor before they go
 * on.
 */
#include "browser/views/ViewFixture.h"
#include "support/ShownAsTyped.h"
#include "support/UnnamedParts.h"

#include "browser/preview/FolderGlance.h"
#include "browser/preview/views/FolderGlanceView.h"
#include "browser/preview/views/FolderPreview.h"
#include "browser/preview/views/PreviewPane.h"
#include "browser/views/ListRows.h"
#include "browser/views/RenameField.h"
#include "browser/views/SizeText.h"
#include "platform/PathText.h"
#include "platform/Trash.h"
#include "platform/Volumes.h"

#include <QAccessible>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The roles whose parts each need a name a screen reader can say.
QSet<QAccessible::Role> paneNamedRoles()
{
    // Starts from the shared set of control roles and adds lists and their items, so that rows are
    // held to the same rule as buttons.
    QSet<QAccessible::Role> roles = UnnamedParts::controls();
    roles << QAccessible::List << QAccessible::ListItem;
    return roles;
}

// A size of nullopt means that it is not known, as for the folders in the table below. That
// differs from 0, which is a real size.
FileItem sized(const QString &name, std::optional<qint64> size, bool folder = false)
{
    FileItem item;
    item.folder = QStringLiteral("/x");
    item.name = name;
    item.isFolder = folder;
    item.size = size;
    return item;
}

}

class PreviewPaneTest : public ViewTest {
protected:
    void SetUp() override
    {
        // The sizes matter later on: 1200 and 300 appear in the kind line, and together they make
        // the 1500 bytes of the title for several items.
        home.file(QStringLiteral("pane/notes.txt"), QByteArray(1200, 'n'));
        home.file(QStringLiteral("pane/plan.txt"), QByteArray(300, 'p'));
        home.file(QStringLiteral("pane/film.mp4.part"), "half");
        home.folder(QStringLiteral("pane/Letters"));
        pane = open(QStringLiteral("pane"), ViewMode::list);
        // The services are taken as a whole, changed in one place and set again, so the others
        // stay as the fixture made them. The copied text lands in a member the tests can read.
        PaneServices services = pane->services();
        services.setClipboardText = [this](const QString &text) { clipboard = text; };
        pane->setServices(services);
        PreviewPane::Hooks hooks;
        hooks.reveal = [this](const QStringList &paths) { revealed = paths; };
        view = std::make_unique<PreviewPane>(pane.get(), hooks);
        show(*view, QSize(340, 700));
    }

    // The view is declared after the model it points at, so it is destroyed first.
    std::unique_ptr<DirectoryModel> pane;
    std::unique_ptr<PreviewPane> view;
    QString clipboard;
    QStringList revealed;
};

TEST(PreviewPaneTexts, TheTotalCountsOnlyItemsWithASize)
{
    struct Case {
        QList<FileItem> items;
        QString expected;
    };
    // Items without a size add nothing, and if none has one the text is empty instead of "0 in
    // total". A file of 0 bytes does count and gets a text. In the mixed case 1,000,000,000 +
    // 400,000,000 are summed and the folder is passed over.
    const Case cases[] = {
        {{}, QString()},
        {{sized(QStringLiteral("a"), std::nullopt, true), sized(QStringLiteral("b"), std::nullopt, true)}, QString()},
        {{sized(QStringLiteral("a"), 1'000'000'000), sized(QStringLiteral("b"), 400'000'000),
          sized(QStringLiteral("c"), std::nullopt, true)},
         SizeText::byteCount(1'400'000'000) + QStringLiteral(" in total")},
        {{sized(QStringLiteral("a"), 0)}, SizeText::byteCount(0) + QStringLiteral(" in total")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PreviewPaneContent::totalSizeText(c.items), c.expected);
    // Pins the units as decimal: 1,400,000,000 bytes are 1.4 GB, where steps of 1024 would give
    // about 1.3.
    EXPECT_EQ(SizeText::byteCount(1'400'000'000), QStringLiteral("1.4 GB"));
}

TEST(PreviewPaneTexts, ThePlaceIsTheFolderWithTheHomeAsATilde)
{
    struct Case {
        const char *path;
        const char *expected;
    };
    // The last part of the path is cut off first, then a leading home becomes a tilde. So
    // /home/ann/notes.txt leaves the home itself, "~", and /vmlinuz leaves the root as "/" and not
    // an empty text.
    const Case cases[] = {
        {"/home/ann/notes.txt", "~"},
        {"/home/ann/Documents/Tax/form.pdf", "~/Documents/Tax"},
        {"/home/anna/notes.txt", "/home/anna"}, // a neighbour whose name starts like the home
        {"/etc/hosts", "/etc"},
        {"/vmlinuz", "/"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PreviewPaneContent::placeText(QString::fromUtf8(c.path), QStringLiteral("/home/ann")),
                  QString::fromUtf8(c.expected))
            << c.path;
}

TEST_F(PreviewPaneTest, TheSelectionChoosesWhatShows)
{
    const QString notes = path(QStringLiteral("pane/notes.txt"));
    const QString plan = path(QStringLiteral("pane/plan.txt"));
    // This file is never created, so its path can be selected without the pane having an item for
    // it.
    const QString gone = path(QStringLiteral("pane/gone.txt"));
    struct Case {
        QSet<QString> selection;
        PreviewPaneContent::Kind kind;
        QString title;
        QString description;
    };
    const QString nothing = QStringLiteral("Select a file to preview it. Press Space for Peek.");
    const Case cases[] = {
        {{}, PreviewPaneContent::Kind::nothing, QStringLiteral("No selection"), nothing},
        // A picked URL the pane does not list is no item.
        {{gone}, PreviewPaneContent::Kind::nothing, QStringLiteral("No selection"), nothing},
        {{notes}, PreviewPaneContent::Kind::file, QString(), QString()},
        {{path(QStringLiteral("pane/Letters"))}, PreviewPaneContent::Kind::folder, QString(), QString()},
        // The title counts every picked URL; the size adds up only the listed ones.
        {{notes, plan, gone}, PreviewPaneContent::Kind::several, QStringLiteral("3 items selected"),
         SizeText::byteCount(1500) + QStringLiteral(" in total")},
    };
    for (const Case &c : cases) {
        // The titles of the file and folder cases are empty, so the number of selected paths helps
        // to tell them apart in a failure.
        SCOPED_TRACE(c.title.toStdString() + " " + std::to_string(c.selection.size()));
        // The content is read right after the selection is set, with no event loop in between, so
        // the pane has to follow the selection at once.
        pane->selection().set(c.selection);
        EXPECT_EQ(view->content().kind, c.kind);
        if (c.kind == PreviewPaneContent::Kind::file) {
            EXPECT_TRUE(view->openButton()->isVisible());
            EXPECT_FALSE(view->emptyTitle()->isVisible());
            EXPECT_EQ(view->folderPreview(), nullptr);
        } else if (c.kind == PreviewPaneContent::Kind::folder) {
            // A folder is shown by a view of its own with its own Open button. The ASSERT stops
            // the test before a null pointer would be used on the next line.
            ASSERT_NE(view->folderPreview(), nullptr);
            EXPECT_TRUE(view->folderPreview()->openButton()->isVisible());
            EXPECT_FALSE(view->emptyTitle()->isVisible());
        } else {
            EXPECT_TRUE(view->emptyTitle()->isVisible());
            EXPECT_EQ(view->emptyTitle()->text(), c.title);
            EXPECT_EQ(view->emptyDescription()->text(), c.description);
        }
    }
}

TEST_F(PreviewPaneTest, AFileShowsItsNameKindSizeDatesAndPlace)
{
    const QString notes = path(QStringLiteral("pane/notes.txt"));
    pane->selection().set({notes});
    // This is a copy of the item, so it keeps the values of notes.txt after the selection moves
    // on. Its kind can be reused for plan.txt below because both are text files of the same
    // extension.
    const FileItem item = *pane->selectedItem();
    EXPECT_EQ(view->nameLabel()->text(), QStringLiteral("notes.txt"));
    EXPECT_EQ(view->kindLabel()->text(), item.kind + QStringLiteral(" · ") + SizeText::byteCount(1200));
    // The expected text comes from the function that the list uses, so the test asks for the same
    // wording in both places and not for a fixed date.
    EXPECT_EQ(view->rowValue(QStringLiteral("Modified")), ListRows::listDateText(item.modified));
    EXPECT_EQ(view->rowValue(QStringLiteral("Created")), ListRows::listDateText(item.created()));
    EXPECT_EQ(view->rowValue(QStringLiteral("Where")), QStringLiteral("~/pane"));
    // Another file replaces every value.
    pane->selection().set({path(QStringLiteral("pane/plan.txt"))});
    EXPECT_EQ(view->nameLabel()->text(), QStringLiteral("plan.txt"));
    EXPECT_EQ(view->kindLabel()->text(), item.kind + QStringLiteral(" · ") + SizeText::byteCount(300));
}

TEST_F(PreviewPaneTest, TheButtonsActOnThePickedItem)
{
    const QString notes = path(QStringLiteral("pane/notes.txt"));
    pane->selection().set({notes});
    view->copyNameButton()->click();
    EXPECT_EQ(clipboard, QStringLiteral("notes.txt"));
    // Clicking a disabled button does nothing, so this check comes first and tells a greyed button
    // from a hook that was not called.
    ASSERT_TRUE(view->revealButton()->isEnabled());
    view->revealButton()->click();
    EXPECT_EQ(revealed, QStringList{notes});
    // Open on a folder goes into it, through the pane's own opening rules.
    pane->selection().set({path(QStringLiteral("pane/Letters"))});
    view->openButton()->click();
    // The model may change folder some time after the click, so the test waits for it.
    EXPECT_TRUE(waitFor([&] { return pane->currentFolder() == path(QStringLiteral("pane/Letters")); }));
}

TEST_F(PreviewPaneTest, TheButtonsOfARowShareItsWidth)
{
    pane->selection().set({path(QStringLiteral("pane/notes.txt"))});
    // Widths are only meaningful once the layout has run for the new selection.
    QCoreApplication::processEvents();
    for (const auto &[left, right] : {std::pair{view->openButton(), view->revealButton()},
                                      std::pair{view->renameButton(), view->copyNameButton()}}) {
        SCOPED_TRACE(left->text().toStdString());
        // An odd width cannot be split evenly, so one point of difference is allowed.
        EXPECT_LE(std::abs(left->width() - right->width()), 1);
        // Each label has its whole room, however long its words.
        EXPECT_GE(right->width(), right->sizeHint().width());
        EXPECT_GE(left->width(), left->sizeHint().width());
    }
    // Together they reach across the pane, up to 360 points.
    const int across = view->revealButton()->geometry().right() - view->openButton()->geometry().left();
    // The pane is 340 wide and has a margin of 16 on each side, which leaves 308, less than the
    // cap of 360. The last 2 allow for rounding and for QRect::right(), which gives x + width − 1;
    // here at least 306 is asked for.
    EXPECT_GE(across, std::min(360, view->width() - 2 * 16) - 2);
}

TEST_F(PreviewPaneTest, RenameOpensTheFieldInThePaneAndWaitsForItToEnd)
{
    const QString notes = path(QStringLiteral("pane/notes.txt"));
    // Views decide on the announcement whether the field is theirs, so the place is set by then.
    std::optional<bool> inPaneWhenAnnounced;
    QObject::connect(&pane.get()->actions(), &PaneFileActions::renamingChanged, view.get(), [&] {
        // The signal may also come when a rename ends, with an empty path. That is passed over so
        // the value from the start remains.
        if (!pane->actions().renaming().isEmpty())
            inPaneWhenAnnounced = pane->actions().renamesInPane();
    });
    pane->selection().set({notes});
    ASSERT_TRUE(view->renameButton()->isEnabled());
    view->renameButton()->click();
    EXPECT_EQ(pane->actions().renaming(), notes);
    EXPECT_EQ(inPaneWhenAnnounced, true);
    // The field may be built after the announcement, so the name label is checked only once the
    // field is there.
    ASSERT_TRUE(waitFor([&] { return view->renameField() != nullptr; }));
    EXPECT_FALSE(view->nameLabel()->isVisible());
    EXPECT_FALSE(view->renameButton()->isEnabled());
    pane->actions().endRename();
    ASSERT_TRUE(waitFor([&] { return view->renameField() == nullptr; }));
    EXPECT_TRUE(view->nameLabel()->isVisible());
    EXPECT_TRUE(view->renameButton()->isEnabled());
    // A rename running elsewhere (the list's own field) disables it too, without a field here.
    pane->actions().startRename(notes, false);
    EXPECT_EQ(inPaneWhenAnnounced, false);
    ASSERT_TRUE(waitFor([&] { return !view->renameButton()->isEnabled(); }));
    EXPECT_EQ(view->renameField(), nullptr);
    pane->actions().endRename();
    ASSERT_TRUE(waitFor([&] { return view->renameButton()->isEnabled(); }));
    // A file still downloading cannot be renamed; its name can still be copied.
    pane->selection().set({path(QStringLiteral("pane/film.mp4.part"))});
    EXPECT_FALSE(view->renameButton()->isEnabled());
    EXPECT_TRUE(view->copyNameButton()->isEnabled());
}

// A Rename the item refuses is greyed and says why, here, in the File menu's rule and for F2.
TEST_F(PreviewPaneTest, RenameIsGreyedWithItsReasonWhereTheItemRefusesIt)
{
    // The file is really moved to the trash, and the path is taken from the result because the
    // name or folder there need not match the original.
    const Trash::Result trashed = Trash::moveToTrash(home.file(QStringLiteral("old/draft.txt"), "d"));
    ASSERT_TRUE(trashed.ok());
    std::unique_ptr<DirectoryModel> trash = open(QFileInfo(trashed.trashedPath).path(), ViewMode::list);
    // A second pane over the trash folder lets the table run the same checks on both models.
    PreviewPane inTrash(trash.get(), {});
    show(inTrash, QSize(340, 700));
    const struct {
        DirectoryModel *model;
        PreviewPane *view;
        QString item;
        QString reason; // empty: it can be renamed
    } cases[] = {
        {pane.get(), view.get(), path(QStringLiteral("pane/notes.txt")), {}},
        {pane.get(), view.get(), path(QStringLiteral("pane/film.mp4.part")),
         QStringLiteral("It can be renamed once it has finished downloading.")},
        {trash.get(), &inTrash, trashed.trashedPath, QStringLiteral("Items in the Trash can't be renamed. Put it back first.")},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.item.toStdString());
        row.model->selection().set({row.item});
        // The trash folder may still be loading when its item is selected, so the item has to turn
        // up before the button is judged.
        ASSERT_TRUE(waitFor([&] { return row.model->selectedItem().has_value(); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(row.view->renameButton()->isEnabled(), row.reason.isEmpty());
        // One text serves as tooltip and as accessible description, so the reason reaches both
        // mouse and screen reader users. For the file that can be renamed both must be empty.
        EXPECT_EQ(row.view->renameButton()->toolTip(), row.reason);
        EXPECT_EQ(row.view->renameButton()->accessibleDescription(), row.reason);
        row.model->actions().startRename();
        EXPECT_EQ(row.model->actions().renaming().isEmpty(), !row.reason.isEmpty()) << "F2 goes by the same rule";
        // The first row really starts a rename. It is ended here so the next row begins with none
        // running.
        row.model->actions().endRename();
    }
}

TEST_F(PreviewPaneTest, WithoutAFileManagerShowIsDisabled)
{
    // With no reveal hook there is nothing to call, so the button is greyed even though a file is
    // picked.
    PreviewPane bare(pane.get(), {});
    pane->selection().set({path(QStringLiteral("pane/notes.txt"))});
    EXPECT_FALSE(bare.revealButton()->isEnabled());
    PreviewPane::Hooks silent;
    silent.reveal = [](const QStringList &) {};
    // Here a reveal hook exists but canReveal says no, and that answer alone must be enough to
    // grey the button.
    silent.canReveal = [] { return false; };
    PreviewPane unanswered(pane.get(), silent);
    EXPECT_FALSE(unanswered.revealButton()->isEnabled());
}

TEST(FolderPathLines, AFolderOnADriveStartsAtTheDrive)
{
    // Read from the path alone: nothing here needs the drive to be there.
    const QString user = Volumes::currentUser();
    // The crumbs begin at the drive's name, so the mount folders and the user in front of it are
    // dropped. The last folder is not a button: of Backup/2026/May, Backup and 2026 remain.
    const struct {
        QString path;
        QStringList crumbs;
    } cases[] = {
        {QStringLiteral("/media/") + user + QStringLiteral("/Stick/Photos"), {QStringLiteral("Stick")}},
        {QStringLiteral("/run/media/") + user + QStringLiteral("/Backup/2026/May"),
         {QStringLiteral("Backup"), QStringLiteral("2026")}},
    };
    for (const auto &c : cases) {
        FolderPathLine line(c.path, c.path.section(u'/', -1), {});
        QStringList shown;
        // The children come back in the order in which they were added, so the list can be
        // compared from left to right.
        for (const QToolButton *button : line.findChildren<QToolButton *>())
            shown << button->text();
        EXPECT_EQ(shown, c.crumbs) << c.path.toStdString();
    }
}

TEST(FolderPreviewRows, FlattensTheTreeWithItsGuides)
{
    using G = FolderPreviewRows::Guide;
    using K = FolderPreviewRows::Row::Kind;
    // The name is taken from the end of the path, and the last argument is the number of child
    // folders left out of the node.
    auto node = [](const QString &path, QList<FolderTree::Node> children = {}, int more = 0) {
        return FolderTree::Node{path, path.section(QLatin1Char('/'), -1), 1, children, more};
    };
    FolderTree tree;
    tree.folders = {node("/r/a", {node("/r/a/x"), node("/r/a/y")}, 10), node("/r/b", {node("/r/b/z")})};
    struct Case {
        int more;
        int files;
        QSet<QString> open;
        // Each row is given as id, kind and guides, with one guide per level. For a child, the
        // first guide tells whether its parent has something below it: z gets a line while the
        // files row follows /r/b, and a blank when /r/b comes last.
        QList<std::tuple<QString, K, QList<G>>> rows;
    };
    const Case cases[] = {
        // The last folder's elbow is last only when nothing follows it.
        {0, 0, {}, {{"/r/a", K::folder, {G::elbow}}, {"/r/b", K::folder, {G::lastElbow}}}},
        {0, 3, {"/r/b"},
         {{"/r/a", K::folder, {G::elbow}}, {"/r/b", K::folder, {G::elbow}}, {"/r/b/z", K::folder, {G::line, G::lastElbow}},
          {"#files", K::files, {G::lastElbow}}}},
        {0, 0, {"/r/b"},
         {{"/r/a", K::folder, {G::elbow}}, {"/r/b", K::folder, {G::lastElbow}}, {"/r/b/z", K::folder, {G::blank, G::lastElbow}}}},
        // A branch with folders left out ends with its own "more" row, which opens that folder.
        {5, 0, {"/r/a"},
         {{"/r/a", K::folder, {G::elbow}}, {"/r/a/x", K::folder, {G::line, G::elbow}}, {"/r/a/y", K::folder, {G::line, G::elbow}},
          {"/r/a#more", K::more, {G::line, G::lastElbow}}, {"/r/b", K::folder, {G::elbow}}, {"#more", K::more, {G::lastElbow}}}},
    };
    for (const Case &c : cases) {
        // The one tree is changed for each case, so it keeps the counts of the last case after the
        // loop.
        tree.moreFolders = c.more;
        tree.fileCount = c.files;
        const QList<FolderPreviewRows::Row> rows = FolderPreviewRows::rows(tree, c.open, QStringLiteral("/r"));
        QList<std::tuple<QString, K, QList<G>>> got;
        for (const FolderPreviewRows::Row &row : rows)
            got.append({row.id, row.kind, row.guides});
        EXPECT_EQ(got, c.rows);
        // The field "in" is checked apart from the table, because it is needed for the "more"
        // rows: it names the folder whose left-out part they stand for.
        for (const FolderPreviewRows::Row &row : rows) {
            if (row.id == QLatin1String("/r/a#more")) {
                EXPECT_EQ(row.in, QStringLiteral("/r/a"));
            } else if (row.id == QLatin1String("#more")) {
                EXPECT_EQ(row.in, QStringLiteral("/r"));
            }
        }
    }
    // A known count is used as it is. The second call adds up the tree as the last case left it:
    // two folders listed, five left out and no files, which makes 7. With neither, the count is
    // unknown and must not turn into 0.
    EXPECT_EQ(FolderPreviewRows::rootCount(7, std::nullopt), 7);
    EXPECT_EQ(FolderPreviewRows::rootCount(std::nullopt, tree), 2 + 5 + 0);
    EXPECT_EQ(FolderPreviewRows::rootCount(std::nullopt, std::nullopt), std::nullopt);
}

TEST_F(PreviewPaneTest, AFolderShowsItsTreeAndOpensWhatIsClicked)
{
    home.folder(QStringLiteral("pane/Letters/2023/Jan"));
    home.folder(QStringLiteral("pane/Letters/2024"));
    home.file(QStringLiteral("pane/Letters/cover.txt"));
    const QString letters = path(QStringLiteral("pane/Letters"));
    pane->selection().set({letters});
    ASSERT_NE(view->folderPreview(), nullptr);
    FolderPreview *folder = view->folderPreview();
    // The tree is read in the background, so its rows cannot be counted on before this.
    ASSERT_TRUE(waitFor([&] { return !folder->isReading(); }));
    ASSERT_TRUE(folder->tree());
    QStringList names;
    for (FolderTreeRow *row : folder->treeRows())
        names.append(row->spec().name);
    // The root, both years, 2023 open at first (it has a branch), and the file.
    EXPECT_EQ(names, (QStringList{"Letters", "2023", "Jan", "2024", "1 file"}));
    // The chevron closes the branch.
    FolderTreeRow *year = folder->treeRows().at(1);
    ASSERT_NE(year->chevronButton(), nullptr);
    // The name tells what a press will do: the branch is open, so it offers to hide.
    EXPECT_EQ(year->chevronButton()->accessibleName(), QStringLiteral("Hide the folders in 2023"));
    year->chevronButton()->click();
    // Of the five rows only Jan goes, so four remain and 2024 moves up from index 3 to index 2.
    ASSERT_TRUE(waitFor([&] { return folder->treeRows().size() == 4; }));
    EXPECT_EQ(folder->treeRows().at(2)->spec().name, QStringLiteral("2024"));
    // A folder with no folders inside has nothing to unfold, so it gets no chevron.
    EXPECT_EQ(folder->treeRows().at(2)->chevronButton(), nullptr);
    // A click on a listed folder opens it in the pane.
    folder->treeRows().at(2)->click();
    EXPECT_TRUE(waitFor([&] { return pane->currentFolder() == path(QStringLiteral("pane/Letters/2024")); }));
}

TEST_F(PreviewPaneTest, AGlanceWritesANameThatIsNotUtf8WithAReplacementCharacter)
{
    home.folder(QStringLiteral("latin"));
    // The byte E9 is é in Latin-1, but followed by a full stop it is not valid UTF-8. The stop
    // also ends the hex escape, which would otherwise take in further hex digits.
    const QByteArray bytes = PathText::encode(path(QStringLiteral("latin"))) + "/caf\xe9.txt";
    // The file is made with the system call so that the raw bytes reach the disk unchanged. If
    // open fails it returns −1, close then fails as well, and this one check covers both.
    ASSERT_EQ(::close(::open(bytes.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)), 0);
    FavoriteGlanceHover hover;
    hover.mayOpen = [] { return true; };
    QString opened;
    FolderGlanceView::Hooks hooks;
    hooks.openFile = [&](const QString &path) { opened = path; };
    hooks.openFolder = [] {};
    FolderGlanceView panel(path(QStringLiteral("latin")), QStringLiteral("latin"), hover, hooks);
    show(panel, QSize(300, 400));
    ASSERT_TRUE(waitFor([&] { return panel.isLoaded(); }));
    QStringList named;
    // The rows are buttons, so their accessible names hold the file names as they are shown.
    for (const QAbstractButton *row : panel.findChildren<QAbstractButton *>())
        named << row->accessibleName();
    EXPECT_TRUE(named.contains(QStringLiteral("caf\uFFFD.txt"))) << named.join(u',').toStdString();
    panel.openRow(0);
    // The replacement character belongs to the shown name alone. The path handed to the hook must
    // still lead back to the original bytes, or the file could not be opened.
    EXPECT_EQ(opened, PathText::decode(bytes));
}

// A name may hold what looks like markup; the pane, the folder preview and the glance draw
// it as typed, never bold with its tags hidden.
TEST_F(PreviewPaneTest, NamesHoldingTagsAreShownAsTyped)
{
    home.file(QStringLiteral("pane/<b>bold.txt"), "x");
    home.folder(QStringLiteral("pane/<i>tilted"));
    // The two items were made after the pane was opened, so the listing has to be read again.
    pane->reload();
    for (const QString &typed : {QStringLiteral("<b>bold.txt"), QStringLiteral("<i>tilted")}) {
        SCOPED_TRACE(typed.toStdString());
        const QString shown = path(QStringLiteral("pane/") + typed);
        ASSERT_TRUE(waitFor([&] {
            // The selection is set again on each try, because the reloaded listing may arrive
            // after the first one.
            pane->selection().set({shown});
            return pane->selectedItem() && pane->selectedItem()->name == typed;
        }));
        // The two checks need each other: a name that is not shown anywhere would also pass the
        // first.
        EXPECT_EQ(ShownAsTyped::readAsMarkup(view.get(), typed), QStringList());
        EXPECT_GE(ShownAsTyped::showing(view.get(), typed), 1);
    }
    FavoriteGlanceHover hover;
    hover.mayOpen = [] { return true; };
    FolderGlanceView::Hooks hooks;
    hooks.openFile = [](const QString &) {};
    hooks.openFolder = [] {};
    const QString typed = QStringLiteral("<i>tilted");
    FolderGlanceView glance(path(QStringLiteral("pane/") + typed), typed, hover, hooks);
    show(glance, QSize(300, 400));
    EXPECT_EQ(ShownAsTyped::readAsMarkup(&glance, typed), QStringList());
    // The folder is empty, so its name can appear just once, with no row to repeat it.
    EXPECT_EQ(ShownAsTyped::showing(&glance, typed), 1);
}

TEST_F(PreviewPaneTest, AGlanceListsTheFolderFiltersAndOpensAFile)
{
    home.file(QStringLiteral("glance/a.txt"));
    home.file(QStringLiteral("glance/b.pdf"));
    home.file(QStringLiteral("glance/c.pdf"));
    home.folder(QStringLiteral("glance/One"));
    home.folder(QStringLiteral("glance/Two"));
    FavoriteGlanceHover hover;
    hover.mayOpen = [] { return true; };
    QString opened;
    bool folderOpened = false;
    FolderGlanceView::Hooks hooks;
    hooks.openFile = [&](const QString &path) { opened = path; };
    hooks.openFolder = [&] { folderOpened = true; };
    auto *panel = new FolderGlanceView(path(QStringLiteral("glance")), QStringLiteral("glance"), hover, hooks);
    const std::unique_ptr<FolderGlanceView> owned(panel);
    // Read straight after construction, before the event loop has run, so the panel must say that
    // it is loading from the start.
    EXPECT_EQ(panel->notice(), QStringLiteral("Loading…"));
    ASSERT_TRUE(waitFor([&] { return panel->isLoaded(); }));
    // The count covers files and folders, while the list holds the three files alone.
    EXPECT_EQ(panel->countText(), QStringLiteral("3 files · 2 folders"));
    EXPECT_EQ(panel->listedNames().size(), 3);
    EXPECT_EQ(panel->notice(), QString());
    // Typed in capitals on purpose: b.pdf and c.pdf must match, so the filter ignores case.
    panel->filterField()->setText(QStringLiteral("PDF"));
    EXPECT_EQ(panel->listedNames().size(), 2);
    panel->filterField()->setText(QStringLiteral("zzz"));
    EXPECT_EQ(panel->notice(), QStringLiteral("Nothing matches"));
    panel->filterField()->clear();
    ASSERT_EQ(panel->listedNames().size(), 3);
    // The first name is taken from the panel itself, so the test does not depend on the sort
    // order. Row 0 must open exactly that file.
    const QString first = panel->listedNames().first();
    panel->openRow(0);
    EXPECT_EQ(opened, path(QStringLiteral("glance/")) + first);
    panel->footerButton()->click();
    EXPECT_TRUE(folderOpened);

    // This folder does not exist. A failed read must also count as loaded, or the wait below would
    // run out; the notice then gives the failure, and the count stays empty instead of saying 0
    // files.
    FolderGlanceView unreadable(path(QStringLiteral("nothing-here")), QStringLiteral("x"), hover, hooks);
    ASSERT_TRUE(waitFor([&] { return unreadable.isLoaded(); }));
    EXPECT_EQ(unreadable.notice(), QStringLiteral("Quendo can’t read this folder"));
    EXPECT_EQ(unreadable.countText(), QString());
}

TEST_F(PreviewPaneTest, EveryPartOfThePaneAndTheGlanceHasAName)
{
    // One pick for each kind of content: a file, a folder, several items and nothing. Each builds
    // different widgets, so each has to be searched.
    const QList<QSet<QString>> picks{
        {path(QStringLiteral("pane/notes.txt"))},
        {path(QStringLiteral("pane/Letters"))},
        {path(QStringLiteral("pane/notes.txt")), path(QStringLiteral("pane/plan.txt"))},
        {},
    };
    // Until the listing is loaded the picks might match no item, and the empty state would be
    // searched four times.
    ASSERT_TRUE(waitFor([&] { return pane->state().isLoaded(); }));
    for (const QSet<QString> &pick : picks) {
        SCOPED_TRACE(QStringList(pick.values()).join(u',').toStdString());
        pane->selection().set(pick);
        QCoreApplication::processEvents();
        // A picked folder is read in the background, and this short wait gives its tree rows time
        // to appear before the search.
        QTest::qWait(50);
        // The search walks the accessible tree below the view, as a screen reader would, and
        // returns the parts with one of these roles and no name. They are joined into the message
        // so that a failure lists them.
        const QStringList unnamed = UnnamedParts::under(QAccessible::queryAccessibleInterface(view.get()), paneNamedRoles());
        EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QLatin1Char('\n')).toStdString();
    }

    // A file and a folder are put inside so the glance has a row and a count to be searched.
    home.file(QStringLiteral("glance/a.txt"));
    home.folder(QStringLiteral("glance/One"));
    FavoriteGlanceHover hover;
    hover.mayOpen = [] { return true; };
    FolderGlanceView::Hooks hooks;
    hooks.openFile = [](const QString &) {};
    hooks.openFolder = [] {};
    FolderGlanceView panel(path(QStringLiteral("glance")), QStringLiteral("glance"), hover, hooks);
    show(panel, QSize(300, 400));
    // Before loading ends the file row may not exist, and a missing row cannot be found unnamed.
    ASSERT_TRUE(waitFor([&] { return panel.isLoaded(); }));
    const QStringList unnamed = UnnamedParts::under(QAccessible::queryAccessibleInterface(&panel), paneNamedRoles());
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QLatin1Char('\n')).toStdString();
}
