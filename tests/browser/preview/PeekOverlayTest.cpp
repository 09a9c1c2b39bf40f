/*
 * Drives the Peek overlay as a user would: keys go to the icon grid behind it, and the results are
 * read from the pane model and from the overlay's own widgets. The fixture writes three files,
 * opens a pane on them and lays the overlay over a host window. Tests select a file, open Peek,
 * then wait for the stage, because its content may arrive after the overlay is up. The last two
 * tests cover the names of stages built without an overlay, and the fades.
 */
#include "PlayerDouble.h"
#include "support/ShownAsTyped.h"
#include "support/UnnamedParts.h"
#include "browser/views/ViewFixture.h"

#include "browser/preview/PeekKeys.h"
#include "browser/preview/views/PeekOverlay.h"
#include "browser/preview/views/PeekStage.h"
#include "browser/views/IconGridView.h"
#include "browser/preview/views/PeekInfo.h"
#include "platform/PathText.h"
#include "settings/AppSettings.h"

#include <QAccessible>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QToolButton>
#include <QVBoxLayout>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The roles whose parts each need a name a screen reader can say.
QSet<QAccessible::Role> peekNamedRoles()
{
    // The set is a local copy, so the two extra roles count for these tests only.
    QSet<QAccessible::Role> roles = UnnamedParts::readerRoles();
    roles << QAccessible::Client << QAccessible::Pane;
    return roles;
}

// The pane, a host window with the grid in it, and the overlay on top. The callbacks given to the
// overlay capture the fixture and read its fields when called, so a test can change them midway.
class PeekOverlayTest : public ViewTest {
protected:
    void SetUp() override
    {
        // The leading digits fix the row order the arrow tests walk: notes, picture, manual.
        home.file(QStringLiteral("peek/1 notes.txt"), "hello from Peek");
        QImage picture(60, 40, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        ASSERT_TRUE(picture.save(path(QStringLiteral("peek/2 picture.png"))));
        {
            // The inner block matters: the painter is destroyed before the writer, which ends the
            // painting and finishes the PDF before the pane opens the folder. The one newPage()
            // gives the two pages that "Page 1 of 2" counts.
            QPdfWriter pdf(path(QStringLiteral("peek/3 manual.pdf")));
            QPainter painter(&pdf);
            painter.drawText(100, 100, QStringLiteral("one"));
            pdf.newPage();
            painter.drawText(100, 100, QStringLiteral("two"));
        }
        pane = open(QStringLiteral("peek"), ViewMode::icons);
        host = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(host.get());
        view = new IconGridView(pane.get(), host.get());
        layout->addWidget(view);
        PeekOverlay::Reveal reveal;
        // Records the paths instead of starting a real file manager.
        reveal.show = [this](const QStringList &paths) { revealed = paths; };
        reveal.answers = [this] { return fileManagerAnswers; };
        // The host is the Qt parent of the view and the overlay and deletes both; the raw pointers
        // are only for reaching them.
        overlay = new PeekOverlay(host.get(), [this] { return pane.get(); }, reveal);
        show(*host, QSize(1000, 700));
        view->setFocus();
    }

    // Waits for the stage to show the pane's peeked file.
    bool stageShows(const QString &name)
    {
        // Both halves are needed: the name tells that the pane has moved to the file, isLoaded()
        // that the stage has something to show for it.
        return waitFor([&] {
            return pane->opening().peekedItem() && pane->opening().peekedItem()->name == name && overlay->stage()->isLoaded();
        });
    }

    // Declared before the host on purpose: members are destroyed in reverse order, so the view and
    // the overlay go while the model they use still exists.
    std::unique_ptr<DirectoryModel> pane;
    std::unique_ptr<QWidget> host;
    IconGridView *view = nullptr;
    PeekOverlay *overlay = nullptr;
    QStringList revealed;
    bool fileManagerAnswers = true;
};

}

TEST_F(PeekOverlayTest, SpaceOpensArrowsWalkAndEscapeCloses)
{
    pane->selection().set({path(QStringLiteral("peek/1 notes.txt"))});
    EXPECT_FALSE(overlay->isVisible());
    // Its panel, stage and players are made when a file is first peeked, not with the window.
    EXPECT_EQ(overlay->findChild<PeekStage *>(), nullptr);
    // The key goes to the grid, which keeps the focus; the later arrows and Escape are sent there
    // too.
    QTest::keyClick(view, Qt::Key_Space);
    ASSERT_TRUE(pane->opening().peek());
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->geometry(), host->rect());
    EXPECT_EQ(overlay->panel()->geometry(), PeekOverlay::panelRect(host->size()));
    EXPECT_EQ(overlay->panel()->accessibleName(), QStringLiteral("Peek: 1 notes.txt"));
    ASSERT_TRUE(stageShows(QStringLiteral("1 notes.txt")));
    EXPECT_EQ(overlay->stage()->shownKind(), PeekStageKind::text);
    EXPECT_EQ(overlay->stage()->text(), QStringLiteral("hello from Peek"));

    QTest::keyClick(view, Qt::Key_Right);
    ASSERT_TRUE(stageShows(QStringLiteral("2 picture.png")));
    EXPECT_EQ(overlay->stage()->shownKind(), PeekStageKind::image);
    // With one file selected, walking takes the selection along: it now holds the picture and no
    // longer the notes.
    EXPECT_EQ(pane->selection().paths(), QSet<QString>{path(QStringLiteral("peek/2 picture.png"))});

    QTest::keyClick(view, Qt::Key_Right);
    ASSERT_TRUE(stageShows(QStringLiteral("3 manual.pdf")));
    EXPECT_EQ(overlay->stage()->shownKind(), PeekStageKind::pdf);
    EXPECT_EQ(overlay->stage()->pageLabel(), QStringLiteral("Page 1 of 2"));

    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(pane->opening().peek());
    EXPECT_FALSE(overlay->isVisible());
}

TEST_F(PeekOverlayTest, KeysWithControlGoOnAndAClickBesideThePanelCloses)
{
    pane->selection().set({path(QStringLiteral("peek/2 picture.png"))});
    QTest::keyClick(view, Qt::Key_Space);
    ASSERT_TRUE(overlay->isVisible());
    // With Control held, Escape is not Peek's key, so Peek stays open for the click below.
    QTest::keyClick(view, Qt::Key_Escape, Qt::ControlModifier);
    EXPECT_TRUE(pane->opening().peek());
    // In a window 1000 wide the panel starts at x = 30, so (5, 5) hits the overlay beside it.
    QTest::mouseClick(overlay, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_FALSE(pane->opening().peek());
    EXPECT_FALSE(overlay->isVisible());
}

TEST_F(PeekOverlayTest, EscapeClosesFromATextFieldInsidePeekUnlessAWidgetTakesIt)
{
    pane->selection().set({path(QStringLiteral("peek/1 notes.txt"))});
    QTest::keyClick(view, Qt::Key_Space);
    ASSERT_TRUE(overlay->isVisible());
    auto *field = new QLineEdit(overlay->panel());
    field->show();
    // Qt reports a focus widget only in the active window, so the window is activated before the
    // field takes the focus. The assertion after it stops the test early if the focus did not
    // arrive, as the keys below would then prove nothing.
    QApplication::setActiveWindow(field->window());
    field->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), field);
    // A widget busy with Escape (a copy to cancel) gets it; Peek stays.
    field->setProperty(PeekKeys::kTakesEscape, true);
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_TRUE(pane->opening().peek());
    // Space types into the field; Escape closes Peek.
    field->setProperty(PeekKeys::kTakesEscape, false);
    QTest::keyClick(field, Qt::Key_Space);
    EXPECT_TRUE(pane->opening().peek());
    EXPECT_EQ(field->text(), QStringLiteral(" "));
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(pane->opening().peek());
    EXPECT_FALSE(overlay->isVisible());
}

TEST_F(PeekOverlayTest, ThePanelKeepsItsMarginsAndLimits)
{
    // A margin of 30 on each side: 1000 - 60 = 940 and 600 - 60 = 540.
    EXPECT_EQ(PeekOverlay::panelRect(QSize(1000, 600)), QRect(30, 30, 940, 540));
    // 2000 - 60 = 1940 is over the widest panel allowed, so the width stops at 1120.
    EXPECT_EQ(PeekOverlay::panelRect(QSize(2000, 600)).width(), 1120);
    // 240 × 140 would be left here; the least size, 320 × 300, wins even though it is larger than
    // the window.
    EXPECT_EQ(PeekOverlay::panelRect(QSize(300, 200)).size(), QSize(320, 300));
}

TEST_F(PeekOverlayTest, ShowInTheFileManagerRevealsTheFileAndPeekStaysOpen)
{
    pane->selection().set({path(QStringLiteral("peek/2 picture.png"))});
    QTest::keyClick(view, Qt::Key_Space);
    ASSERT_TRUE(stageShows(QStringLiteral("2 picture.png")));
    ASSERT_TRUE(overlay->revealButton()->isEnabled());
    EXPECT_FALSE(overlay->revealButton()->text().contains(QStringLiteral("Finder")));
    overlay->revealButton()->click();
    EXPECT_EQ(revealed, QStringList{path(QStringLiteral("peek/2 picture.png"))});
    EXPECT_TRUE(pane->opening().peek());
    // Without a file manager that answers, the button is off rather than doing nothing.
    fileManagerAnswers = false;
    // The answer is changed first and then the next file is shown, so the button is checked for a
    // file peeked after the change.
    QTest::keyClick(view, Qt::Key_Right);
    ASSERT_TRUE(stageShows(QStringLiteral("3 manual.pdf")));
    EXPECT_FALSE(overlay->revealButton()->isEnabled());
}

TEST_F(PeekOverlayTest, ANarrowPanelShowsTheActionsAsSymbols)
{
    pane->selection().set({path(QStringLiteral("peek/1 notes.txt"))});
    QTest::keyClick(view, Qt::Key_Space);
    ASSERT_TRUE(pane->opening().peek());
    EXPECT_EQ(overlay->revealButton()->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    // The panel is now 420 - 60 = 360 wide.
    host->resize(420, 500);
    // Lets pending layout and resize events run before the button styles are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(overlay->revealButton()->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_EQ(overlay->infoSwitch()->toolButtonStyle(), Qt::ToolButtonIconOnly);
    // Without visible text, the accessible name is what still tells a screen reader what the
    // button does.
    EXPECT_FALSE(overlay->revealButton()->accessibleName().isEmpty());
    host->resize(1000, 700);
    QCoreApplication::processEvents();
    EXPECT_EQ(overlay->revealButton()->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
}

TEST_F(PeekOverlayTest, TheInfoSwitchSaysWhatAClickWillDo)
{
    // The setting is shared by the whole process, so the test sets its own starting point. The two
    // clicks below bring it back to true.
    AppSettings::shared().setPeekShowsInfo(true);
    pane->selection().set({path(QStringLiteral("peek/1 notes.txt"))});
    QTest::keyClick(view, Qt::Key_Space);
    ASSERT_TRUE(stageShows(QStringLiteral("1 notes.txt")));
    EXPECT_EQ(overlay->infoSwitch()->toolTip(), QStringLiteral("Hide Info"));
    // isVisibleTo() asks about the info part relative to the overlay, whatever the state of the
    // windows above it.
    EXPECT_TRUE(overlay->info()->isVisibleTo(overlay));
    overlay->infoSwitch()->click();
    EXPECT_FALSE(AppSettings::shared().peekShowsInfo());
    EXPECT_FALSE(overlay->info()->isVisibleTo(overlay));
    EXPECT_EQ(overlay->infoSwitch()->toolTip(), QStringLiteral("Show Info"));
    overlay->infoSwitch()->click();
    EXPECT_EQ(overlay->infoSwitch()->toolTip(), QStringLiteral("Hide Info"));
    EXPECT_TRUE(overlay->info()->isVisibleTo(overlay));
}

TEST_F(PeekOverlayTest, ANameThatIsNotUtf8IsShownAndNamedWithReplacementCharacters)
{
    // The byte E9 would start a three-byte sequence in UTF-8, but a "." follows it, so the name is
    // malformed and that byte is shown as U+FFFD. The file is made with plain system calls so that
    // these exact bytes reach the disk.
    const QByteArray bytes = PathText::encode(path(QStringLiteral("peek"))) + "/4 caf\xe9.txt";
    const int fd = ::open(bytes.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "latin", 5), 5);
    ::close(fd);
    const QString latin = PathText::decode(bytes);
    pane->reload();
    // The file was added after the pane had listed the folder, so the new row has to appear before
    // it can be selected. Rows are compared by decoded path, the same text that is selected below.
    ASSERT_TRUE(waitFor([&] {
        for (const FileItem &item : pane->items())
            if (item.path() == latin)
                return true;
        return false;
    }));
    pane->selection().set({latin});
    QTest::keyClick(view, Qt::Key_Space);
    ASSERT_TRUE(pane->opening().peek());
    ASSERT_TRUE(waitFor([&] { return overlay->stage()->isLoaded(); }));
    const QString shown = QStringLiteral("4 caf\uFFFD.txt");
    EXPECT_EQ(overlay->panel()->accessibleName(), QStringLiteral("Peek: ") + shown);
    EXPECT_EQ(overlay->stage()->accessibleName(), shown);
    // Reading the content back proves that the decoded path still leads to the file, although its
    // name cannot be shown exactly.
    EXPECT_EQ(overlay->stage()->text(), QStringLiteral("latin"));
}

TEST_F(PeekOverlayTest, ANameHoldingTagsIsShownAsTyped)
{
    // Qt's labels guess whether a text is rich text; one that took this name as markup would drop
    // the "<b>" and show the rest in bold.
    const QString typed = QStringLiteral("<b>bold.txt");
    home.file(QStringLiteral("peek/") + typed, "tags");
    pane->reload();
    ASSERT_TRUE(waitFor([&] {
        // Selecting is repeated on each try, since the new file may not be among the rows yet.
        pane->selection().set({path(QStringLiteral("peek/") + typed)});
        return pane->selectedItem() && pane->selectedItem()->name == typed;
    }));
    QTest::keyClick(view, Qt::Key_Space);
    ASSERT_TRUE(pane->opening().peek());
    ASSERT_TRUE(stageShows(typed));
    EXPECT_EQ(ShownAsTyped::readAsMarkup(overlay, typed), QStringList());
    // Needed beside the check above, which would also pass if the name were shown nowhere.
    EXPECT_GE(ShownAsTyped::showing(overlay, typed), 1);
}

TEST_F(PeekOverlayTest, EveryPartOfPeekHasAName)
{
    pane->selection().set({path(QStringLiteral("peek/1 notes.txt"))});
    QTest::keyClick(view, Qt::Key_Space);
    ASSERT_TRUE(pane->opening().peek());
    EXPECT_FALSE(overlay->accessibleName().isEmpty());
    // The names must stand in row order: the Right at the end of each round brings up the file the
    // next round waits for.
    for (const char *name : {"1 notes.txt", "2 picture.png", "3 manual.pdf"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(stageShows(QString::fromUtf8(name)));
        const QStringList unnamed = UnnamedParts::under(QAccessible::queryAccessibleInterface(overlay), peekNamedRoles());
        EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QLatin1Char('\n')).toStdString();
        QTest::keyClick(view, Qt::Key_Right);
    }
}

TEST(PeekStageNames, EveryStageHasNamesForItsParts)
{
    TempHome home;
    // Must outlive the stage: the maker it hands over captures this object and adds each engine to
    // its list.
    EngineMaker engines;
    PeekStage stage(nullptr, engines.maker());
    stage.resize(600, 400);
    stage.show();
    // A folder, an archive, a video and a sound, the kinds the fixture's folder does not have. The
    // files hold 64 filler bytes, and names are checked straight after setItem(), without waiting
    // for a load.
    const FileItem items[] = {
        FileItem::fromPath(home.folder(QStringLiteral("Letters"))),
        FileItem::fromPath(home.file(QStringLiteral("bundle.zip"), QByteArray(64, 'z'))),
        FileItem::fromPath(home.file(QStringLiteral("clip.mp4"), QByteArray(64, 'c'))),
        FileItem::fromPath(home.file(QStringLiteral("song.wav"), QByteArray(64, 's'))),
    };
    for (const FileItem &item : items) {
        SCOPED_TRACE(item.name.toStdString());
        stage.setItem(item);
        const QStringList unnamed = UnnamedParts::under(QAccessible::queryAccessibleInterface(&stage), peekNamedRoles());
        EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QLatin1Char('\n')).toStdString();
    }
}

// Peek fades in as it opens and out as it closes; it is open or closed at once all the
// same, and the fade leaves nothing behind.
TEST_F(PeekOverlayTest, PeekFadesInAndOutWithoutDelayingWhatItDoes)
{
    pane->selection().set({path(QStringLiteral("peek/1 notes.txt"))});
    pane->opening().togglePeek();
    ASSERT_TRUE(overlay->isVisible()) << "shown at once";
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(overlay->graphicsEffect());
    ASSERT_TRUE(effect) << "fading in";
    EXPECT_LT(effect->opacity(), 1.0);
    // The effect is taken off at the end of the fade, not left in place at full opacity.
    ASSERT_TRUE(waitFor([&] { return overlay->graphicsEffect() == nullptr; })) << "drawn plainly once in";

    pane->opening().closePeek();
    EXPECT_FALSE(overlay->isVisible()) << "closed at once";
    // The overlay is already hidden, so the fade is drawn by a separate child of the host, found
    // by its object name.
    QWidget *fading = host->findChild<QWidget *>(QStringLiteral("peekFadingOut"));
    ASSERT_TRUE(fading) << "what it showed fades away";
    EXPECT_TRUE(fading->testAttribute(Qt::WA_TransparentForMouseEvents)) << "clicks go through to the window";
    ASSERT_TRUE(waitFor([&] {
        // Objects released with deleteLater() can stay until their DeferredDelete event is
        // delivered; sending those events here lets the wait see the widget go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return host->findChild<QWidget *>(QStringLiteral("peekFadingOut")) == nullptr;
    }));
}
