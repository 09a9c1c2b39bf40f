/*
 * Checks the task and details boxes that PreviewPane shows while its palette is a retro one. SetUp
 * fills a folder, opens it as a list and builds the pane with hooks that record into the fixture,
 * so a click on a task can be read back from clipboard, revealed or the pane's own state. A test
 * calls pick to set the selection and then reads boxes(), which is null once the look is no longer
 * retro. The palette is asked for through a hook, so assigning the member changes the look at the
 * next redraw.
 */
#include "PlayerDouble.h"
#include "support/UnnamedParts.h"
#include "browser/views/ViewFixture.h"

#include "browser/preview/PreviewPlayer.h"
#include "browser/preview/views/PreviewMediaBar.h"
#include "browser/preview/views/PreviewPane.h"
#include "browser/preview/views/PreviewPicture.h"
#include "browser/preview/views/RetroPreviewBoxes.h"
#include "browser/views/SizeText.h"

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The roles whose parts each need a name a screen reader can say.
QSet<QAccessible::Role> retroNamedRoles()
{
    return UnnamedParts::controls();
}

// Chrome that draws plainly: a titled frame and a push button per task.
RetroPreviewBoxes::Chrome plainChrome()
{
    RetroPreviewBoxes::Chrome chrome;
    chrome.taskPane = [](const QString &title, const RetroLook &, QWidget *body, QWidget *parent) -> QWidget * {
        auto *box = new QWidget(parent);
        auto *column = new QVBoxLayout(box);
        column->addWidget(new QLabel(title, box));
        // The layout hands body over to box as its parent, so the two are shown and destroyed
        // together.
        column->addWidget(body);
        return box;
    };
    chrome.taskLink = [](const QString &title, const QString &, const RetroLook &, QWidget *parent) -> QAbstractButton * {
        // The title becomes the button's text, which is what titlesOf reads back in the tests.
        return new QPushButton(title, parent);
    };
    return chrome;
}

QStringList titlesOf(const QList<QAbstractButton *> &buttons)
{
    QStringList out;
    for (const QAbstractButton *b : buttons)
        out << b->text();
    return out;
}

}

class RetroPreviewBoxesTest : public ViewTest {
protected:
    void SetUp() override
    {
        // The sizes matter: 1200 and 300 bytes are what the details text adds up for several
        // picked items.
        home.file(QStringLiteral("retro/notes.txt"), QByteArray(1200, 'n'));
        home.file(QStringLiteral("retro/plan.txt"), QByteArray(300, 'p'));
        // Filler bytes, not real media: the tests rely on the name's ending to have this treated
        // as a video and the next one as an archive.
        home.file(QStringLiteral("retro/clip.mp4"), QByteArray(64, 'c'));
        home.file(QStringLiteral("retro/bundle.zip"), QByteArray(64, 'z'));
        home.folder(QStringLiteral("retro/Letters"));
        home.folder(QStringLiteral("retro/Drafts"));
        pane = open(QStringLiteral("retro"), ViewMode::list);
        // Takes the present services, replaces one entry and sets them back, so the others stay as
        // the fixture made them.
        PaneServices services = pane->services();
        services.setClipboardText = [this](const QString &text) { clipboard = text; };
        pane->setServices(services);
        PreviewPane::Hooks hooks;
        hooks.reveal = [this](const QStringList &paths) { revealed = paths; };
        hooks.makeEngine = engines.maker();
        hooks.chrome = plainChrome();
        // Reads the member at each call, not once at set-up, which is what lets a test change the
        // look later.
        hooks.palette = [this] { return palette; };
        view = std::make_unique<PreviewPane>(pane.get(), hooks);
        show(*view, QSize(340, 800));
    }
    // Replaces the whole selection with these names under the retro folder. The names need not
    // exist, so a test can also pick items the folder does not list.
    void pick(const QStringList &names)
    {
        QSet<QString> paths;
        for (const QString &name : names)
            paths << path(QStringLiteral("retro/") + name);
        pane->selection().set(paths);
    }
    RetroPreviewBoxes *boxes() const { return view->retroBoxes(); }

    ThemePalette palette = ThemePalette::of(AppTheme::retroBlue);
    EngineMaker engines;
    // Declared before view, which is given a plain pointer to it: members are destroyed in reverse
    // order, so view goes first. palette and engines stand earlier still, because view's hooks use
    // them.
    std::unique_ptr<DirectoryModel> pane;
    std::unique_ptr<PreviewPane> view;
    QString clipboard;
    QStringList revealed;
};

TEST_F(RetroPreviewBoxesTest, NothingOrSeveralPickedShowOnlyTheDetailsBox)
{
    // In the second case gone.txt counts as an item but adds no bytes: three items, 1200 + 300 =
    // 1500.
    const struct {
        QStringList names;
        QString text;
    } cases[] = {
        {{}, QStringLiteral("Select a file to see its details. Press Space for Peek.")},
        {{QStringLiteral("notes.txt"), QStringLiteral("plan.txt"), QStringLiteral("gone.txt")},
         QStringLiteral("3 items selected, ") + SizeText::byteCount(1500) + QStringLiteral(" in total")},
        // Picked items the pane no longer lists have no size: the count alone.
        {{QStringLiteral("gone.txt"), QStringLiteral("lost.txt")}, QStringLiteral("2 items selected")},
    };
    for (const auto &c : cases) {
        pick(c.names);
        ASSERT_NE(boxes(), nullptr);
        EXPECT_EQ(boxes()->boxTitles(), QStringList{QStringLiteral("Details")});
        EXPECT_EQ(boxes()->detailsText(), c.text);
        EXPECT_TRUE(boxes()->tasks().isEmpty());
    }
}

TEST_F(RetroPreviewBoxesTest, AFileGetsFourTasksThatActOnIt)
{
    pick({QStringLiteral("notes.txt")});
    ASSERT_NE(boxes(), nullptr);
    EXPECT_EQ(boxes()->boxTitles(), (QStringList{QStringLiteral("File Tasks"), QStringLiteral("Details")}));
    const QStringList tasks = titlesOf(boxes()->tasks());
    EXPECT_EQ(tasks, (QStringList{QStringLiteral("Open this file"), QStringLiteral("Open Item Location"),
                                  QStringLiteral("Rename this file"), QStringLiteral("Copy its name")}));
    EXPECT_EQ(boxes()->rowValue(QStringLiteral("Where")), QStringLiteral("~/retro"));
    EXPECT_EQ(view->mediaBar()->isVisible(), false);

    // The indexes follow the order checked above: 1 is the location, 3 the name and 2 the rename.
    // A new task put in between would shift them.
    boxes()->tasks().at(1)->click();
    EXPECT_EQ(revealed, QStringList{path(QStringLiteral("retro/notes.txt"))});
    boxes()->tasks().at(3)->click();
    // Only the name is copied, without the folder.
    EXPECT_EQ(clipboard, QStringLiteral("notes.txt"));
    // The rename starts in the folder view, not in the pane.
    boxes()->tasks().at(2)->click();
    EXPECT_EQ(pane->actions().renaming(), path(QStringLiteral("retro/notes.txt")));
    EXPECT_FALSE(pane->actions().renamesInPane());
    EXPECT_EQ(view->renameField(), nullptr);
}

TEST_F(RetroPreviewBoxesTest, AFolderGetsTwoTasksAndItsPreviewWithoutButtons)
{
    pick({QStringLiteral("Letters")});
    ASSERT_NE(boxes(), nullptr);
    EXPECT_EQ(boxes()->boxTitles(), (QStringList{QStringLiteral("Folder Tasks"), QStringLiteral("Details")}));
    EXPECT_EQ(titlesOf(boxes()->tasks()), (QStringList{QStringLiteral("Open this folder"), QStringLiteral("Open Item Location")}));
    ASSERT_NE(boxes()->folderPreview(), nullptr);
    // The tasks above already offer opening and the location, so the preview hides its own two
    // buttons. isVisibleTo asks about visibility within the boxes alone, whatever the state of the
    // window around them.
    EXPECT_FALSE(boxes()->folderPreview()->openButton()->isVisibleTo(boxes()));
    EXPECT_FALSE(boxes()->folderPreview()->revealButton()->isVisibleTo(boxes()));
    boxes()->tasks().at(0)->click();
    // Waits, since the folder need not have changed by the time the click returns.
    EXPECT_TRUE(waitFor([&] { return pane->currentFolder() == path(QStringLiteral("retro/Letters")); }));
}

TEST_F(RetroPreviewBoxesTest, AZipShowsItsPictureAndAVideoPlaysInTheDetailsBox)
{
    pick({QStringLiteral("bundle.zip")});
    ASSERT_NE(boxes(), nullptr);
    EXPECT_NE(boxes()->picture(), nullptr);
    pick({QStringLiteral("clip.mp4")});
    ASSERT_NE(boxes(), nullptr);
    EXPECT_TRUE(boxes()->mediaBar()->isVisibleTo(boxes()));
    // Until playback starts there is no video surface, only the still picture.
    EXPECT_EQ(boxes()->picture()->surface(), nullptr);
    view->player()->toggle();
    ASSERT_NE(boxes()->picture()->surface(), nullptr);
    // The engine must draw into the surface inside this box; any other sink would leave the
    // picture without moving images.
    EXPECT_EQ(engines.last()->out, boxes()->picture()->surface()->sink());
    // The frame's outline stays drawn around the picture.
    EXPECT_EQ(boxes()->picture()->surface()->geometry(), boxes()->picture()->rect().adjusted(1, 1, -1, -1));
    EXPECT_EQ(view->videoSurface(), nullptr); // the modern box does not also hold it
}

TEST_F(RetroPreviewBoxesTest, LeavingTheRetroLookKeepsPlaybackGoing)
{
    pick({QStringLiteral("clip.mp4")});
    view->player()->toggle();
    // The assignment alone redraws nothing; the boxes stay until the pane next asks for its
    // palette.
    palette = ThemePalette::of(AppTheme::modern);
    // Any redraw takes the new look: here the folder's listing changing.
    home.file(QStringLiteral("retro/later.txt"), "x");
    ASSERT_TRUE(waitFor([&] {
        clock.advance(1.0); // the watcher's pause before it reports
        return boxes() == nullptr;
    }));
    EXPECT_TRUE(view->player()->isPlaying());
    // Still the first engine: it is handed over to the modern box, not replaced, so playback does
    // not start over. Its output moves to the new surface's sink.
    EXPECT_EQ(engines.made.size(), 1);
    ASSERT_NE(view->videoSurface(), nullptr);
    EXPECT_EQ(engines.last()->out, view->videoSurface()->sink());
}

TEST_F(RetroPreviewBoxesTest, EveryPartOfTheBoxesHasAName)
{
    ASSERT_TRUE(waitFor([&] { return pane->state().isLoaded(); }));
    // One pick for each kind of content: a file, a folder, a video, several items and none.
    const QList<QStringList> picks{{QStringLiteral("notes.txt")}, {QStringLiteral("Letters")},
                                   {QStringLiteral("clip.mp4")}, {QStringLiteral("notes.txt"), QStringLiteral("plan.txt")}, {}};
    for (const QStringList &names : picks) {
        SCOPED_TRACE(names.join(u',').toStdString());
        pick(names);
        // Gives parts that are built or filled in after the selection changes time to appear
        // before the names are gathered.
        QCoreApplication::processEvents();
        QTest::qWait(50);
        // Walks down from the pane and returns the parts without a name, so an empty list is a
        // pass and a full one says in the message what to fix.
        const QStringList unnamed = UnnamedParts::under(QAccessible::queryAccessibleInterface(view.get()), retroNamedRoles());
        EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QLatin1Char('\n')).toStdString();
    }
}
