#include "browser/views/ViewFixture.h"

#include "browser/preview/views/PreviewPane.h"
#include "browser/views/ListRows.h"
#include "browser/views/RenameField.h"
#include "browser/views/SizeText.h"

#include <QLabel>
#include <QPushButton>

namespace {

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
        home.file(QStringLiteral("pane/notes.txt"), QByteArray(1200, 'n'));
        home.file(QStringLiteral("pane/plan.txt"), QByteArray(300, 'p'));
        home.file(QStringLiteral("pane/film.mp4.part"), "half");
        home.folder(QStringLiteral("pane/Letters"));
        pane = open(QStringLiteral("pane"), ViewMode::list);
        PaneServices services = pane->services();
        services.setClipboardText = [this](const QString &text) { clipboard = text; };
        pane->setServices(services);
        PreviewPane::Hooks hooks;
        hooks.reveal = [this](const QStringList &paths) { revealed = paths; };
        view = std::make_unique<PreviewPane>(pane.get(), hooks);
        show(*view, QSize(340, 700));
    }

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
    EXPECT_EQ(SizeText::byteCount(1'400'000'000), QStringLiteral("1.4 GB"));
}

TEST(PreviewPaneTexts, ThePlaceIsTheFolderWithTheHomeAsATilde)
{
    struct Case {
        const char *path;
        const char *expected;
    };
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
    const QString gone = path(QStringLiteral("pane/gone.txt"));
    struct Case {
        QSet<QString> selection;
        PreviewPaneContent::Kind kind;
        QString title;
        QString description;
    };
    const QString nothing = QStringLiteral("Select a file to preview it. Press Space for Quick Look.");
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
        SCOPED_TRACE(c.title.toStdString() + " " + std::to_string(c.selection.size()));
        pane->setSelection(c.selection);
        EXPECT_EQ(view->content().kind, c.kind);
        if (c.kind == PreviewPaneContent::Kind::file || c.kind == PreviewPaneContent::Kind::folder) {
            EXPECT_TRUE(view->openButton()->isVisible());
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
    pane->setSelection({notes});
    const FileItem item = *pane->selectedItem();
    EXPECT_EQ(view->nameLabel()->text(), QStringLiteral("notes.txt"));
    EXPECT_EQ(view->kindLabel()->text(), item.kind + QStringLiteral(" · ") + SizeText::byteCount(1200));
    EXPECT_EQ(view->rowValue(QStringLiteral("Modified")), ListRows::listDateText(item.modified));
    EXPECT_EQ(view->rowValue(QStringLiteral("Created")), ListRows::listDateText(item.created));
    EXPECT_EQ(view->rowValue(QStringLiteral("Where")), QStringLiteral("~/pane"));
    // Another file replaces every value.
    pane->setSelection({path(QStringLiteral("pane/plan.txt"))});
    EXPECT_EQ(view->nameLabel()->text(), QStringLiteral("plan.txt"));
    EXPECT_EQ(view->kindLabel()->text(), item.kind + QStringLiteral(" · ") + SizeText::byteCount(300));
}

TEST_F(PreviewPaneTest, TheButtonsActOnThePickedItem)
{
    const QString notes = path(QStringLiteral("pane/notes.txt"));
    pane->setSelection({notes});
    view->copyNameButton()->click();
    EXPECT_EQ(clipboard, QStringLiteral("notes.txt"));
    ASSERT_TRUE(view->revealButton()->isEnabled());
    view->revealButton()->click();
    EXPECT_EQ(revealed, QStringList{notes});
    // Open on a folder goes into it, through the pane's own opening rules.
    pane->setSelection({path(QStringLiteral("pane/Letters"))});
    view->openButton()->click();
    EXPECT_TRUE(waitFor([&] { return pane->currentFolder() == path(QStringLiteral("pane/Letters")); }));
}

TEST_F(PreviewPaneTest, RenameOpensTheFieldInThePaneAndWaitsForItToEnd)
{
    const QString notes = path(QStringLiteral("pane/notes.txt"));
    // Views decide on the announcement whether the field is theirs, so the place is set by then.
    std::optional<bool> inPaneWhenAnnounced;
    QObject::connect(pane.get(), &DirectoryModel::renamingChanged, view.get(), [&] {
        if (!pane->renaming().isEmpty())
            inPaneWhenAnnounced = pane->renamesInPane();
    });
    pane->setSelection({notes});
    ASSERT_TRUE(view->renameButton()->isEnabled());
    view->renameButton()->click();
    EXPECT_EQ(pane->renaming(), notes);
    EXPECT_EQ(inPaneWhenAnnounced, true);
    ASSERT_TRUE(waitFor([&] { return view->renameField() != nullptr; }));
    EXPECT_FALSE(view->nameLabel()->isVisible());
    EXPECT_FALSE(view->renameButton()->isEnabled());
    pane->endRename();
    ASSERT_TRUE(waitFor([&] { return view->renameField() == nullptr; }));
    EXPECT_TRUE(view->nameLabel()->isVisible());
    EXPECT_TRUE(view->renameButton()->isEnabled());
    // A rename running elsewhere (the list's own field) disables it too, without a field here.
    pane->startRename(notes, false);
    EXPECT_EQ(inPaneWhenAnnounced, false);
    ASSERT_TRUE(waitFor([&] { return !view->renameButton()->isEnabled(); }));
    EXPECT_EQ(view->renameField(), nullptr);
    pane->endRename();
    ASSERT_TRUE(waitFor([&] { return view->renameButton()->isEnabled(); }));
    // A file still downloading cannot be renamed; its name can still be copied.
    pane->setSelection({path(QStringLiteral("pane/film.mp4.part"))});
    EXPECT_FALSE(view->renameButton()->isEnabled());
    EXPECT_TRUE(view->copyNameButton()->isEnabled());
}

TEST_F(PreviewPaneTest, WithoutAFileManagerShowIsDisabled)
{
    PreviewPane bare(pane.get(), {});
    pane->setSelection({path(QStringLiteral("pane/notes.txt"))});
    EXPECT_FALSE(bare.revealButton()->isEnabled());
    PreviewPane::Hooks silent;
    silent.reveal = [](const QStringList &) {};
    silent.canReveal = [] { return false; };
    PreviewPane unanswered(pane.get(), silent);
    EXPECT_FALSE(unanswered.revealButton()->isEnabled());
}
