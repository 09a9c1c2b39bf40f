#include "support/Eventually.h"
#include "support/TempHome.h"

#include "app/ContentState.h"
#include "app/window/BrowserParts.h"
#include "app/window/ContentView.h"
#include "app/window/MainWindow.h"
#include "browser/model/DirectoryModel.h"
#include "home/HomeStickers.h"
#include "home/StickerCatalog.h"
#include "home/views/HomeCollage.h"
#include "home/views/HomeMotion.h"
#include "home/views/HomeParts.h"
#include "home/views/HomeView.h"
#include "home/views/StickerPicker.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "settings/AppSettings.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

#include "HomeCardEdge.h"
#include <QImage>
#include <gtest/gtest.h>

namespace {

class HomeCollageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerBrowserParts();
        registerHomeParts();
        Clock::setShared(&clock);
        folder = home.folder("Documents");
        AppSettings::shared().setOpensOnHome(true);
    }
    void TearDown() override
    {
        window.reset();
        Clock::setShared(nullptr);
    }
    void open(int width = 1900)
    {
        window = std::make_unique<MainWindow>(AppSettings::shared(), folder);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->resize(width, 1000);
        window->show();
        QApplication::processEvents();
    }
    HomeView *page() const { return qobject_cast<HomeView *>(window->content()->detail()); }
    HomeCollageLayer *collage() const { return page() ? page()->collage() : nullptr; }
    StickerPicker *picker() const { return collage() ? collage()->picker() : nullptr; }
    QAction *customizeItem(const QString &text) const
    {
        QMenu *menu = page()->customizeMenu();
        Q_EMIT menu->aboutToShow();
        for (QAction *action : menu->actions()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }
    QStringList payloads() const
    {
        QStringList list;
        for (const HomeSticker &sticker : HomeStickers::shared().all())
            list << sticker.kind.payload;
        return list;
    }
    void clickCell(const HomeSticker::Kind &kind)
    {
        const qsizetype at = picker()->cellKinds().indexOf(kind);
        ASSERT_GE(at, 0);
        picker()->cells().at(at)->click();
    }
    QString toastText() const
    {
        const std::optional<PaneToast> toast = window->state().active()->actions().toast();
        return toast ? toast->message : QString();
    }

    TempHome home;
    ManualClock clock;
    QString folder;
    std::unique_ptr<MainWindow> window;
};

} // namespace

// The collage lies over the page only where there is room beside the column, while its
// switch is on and it has stickers (or the picker is open for a first one).
TEST_F(HomeCollageTest, PlacedOnlyWhereItFits)
{
    open(1900);
    ASSERT_TRUE(page());
    ASSERT_GE(page()->width(), 1240);
    ASSERT_TRUE(collage());
    EXPECT_EQ(collage()->tiles().size(), 5);
    EXPECT_EQ(collage()->area().topLeft(), HomeStickers::origin(CollageCorner::topTrailing, page()->size()));
    EXPECT_TRUE(customizeItem(QStringLiteral("Add Sticker…"))->isEnabled());
    EXPECT_FALSE(customizeItem(QStringLiteral("Make the window wider to show stickers")));

    customizeItem(QStringLiteral("Stickers"))->trigger();
    EXPECT_FALSE(collage());
    Defaults::shared().setBoolean(QStringLiteral("homeShowsStickers"), true);
    EXPECT_TRUE(collage());

    window->resize(1200, 1000);
    QApplication::processEvents();
    EXPECT_FALSE(collage());
    EXPECT_FALSE(customizeItem(QStringLiteral("Add Sticker…"))->isEnabled());
    EXPECT_TRUE(customizeItem(QStringLiteral("Make the window wider to show stickers")));

    // An empty collage shows only while the picker is open to add the first sticker.
    window->resize(1900, 1000);
    QApplication::processEvents();
    HomeStickers::shared().setAll({});
    HomeStickers::shared().save();
    EXPECT_FALSE(collage());
    Defaults::shared().setBoolean(QStringLiteral("homeShowsStickers"), false);
    customizeItem(QStringLiteral("Add Sticker…"))->trigger();
    EXPECT_EQ(Defaults::shared().boolean(QStringLiteral("homeShowsStickers")), true);
    ASSERT_TRUE(collage());
    ASSERT_TRUE(picker());
    EXPECT_TRUE(picker()->pick().isAdd());
    EXPECT_EQ(picker()->titleText(), "Add to Your Collage");
    // It stands on a card of its own, edged, never a cut in the page under it.
    const QImage card = picker()->grab().toImage();
    const ViewLook look = ViewLook::current(picker());
    const QRgb edge = lineOverCard(look);
    EXPECT_EQ(card.pixelColor(card.width() / 2, card.height() - 1).rgb(), edge) << "the bottom edge";
    EXPECT_EQ(card.pixelColor(card.width() - 1, card.height() / 2).rgb(), edge) << "the right edge";
    EXPECT_EQ(card.pixelColor(4, card.height() - 5).rgb(), look.card.rgb()) << "the card inside";
}

// Cells add stickers until the collage holds eight; the next says it is full.
TEST_F(HomeCollageTest, PickerAddsUntilFull)
{
    open();
    customizeItem(QStringLiteral("Add Sticker…"))->trigger();
    ASSERT_TRUE(picker());
    EXPECT_EQ(picker()->footerText(), "5 of 8 in the collage");
    const HomeSticker::Kind blossom = HomeSticker::Kind::emoji(QString::fromUcs4(U"\U0001F338"));
    clickCell(blossom);
    picker()->setTab(StickerPicker::Tab::stamps);
    clickCell(HomeSticker::Kind::stamp(QStringLiteral("plane")));
    clickCell(HomeSticker::Kind::stamp(QStringLiteral("plane")));
    EXPECT_EQ(HomeStickers::shared().all().size(), 8);
    EXPECT_EQ(collage()->tiles().size(), 8);
    EXPECT_EQ(picker()->footerText(), "8 of 8 in the collage");
    clickCell(HomeSticker::Kind::stamp(QStringLiteral("heart")));
    EXPECT_EQ(HomeStickers::shared().all().size(), 8);
    EXPECT_EQ(toastText(), "The collage holds 8");
    // The slot after the starter's five.
    EXPECT_EQ(QPointF(HomeStickers::shared().all().at(5).x, HomeStickers::shared().all().at(5).y), QPointF(65, 144));

    // Searching hides the tabs and lists what matches; a word that matches nothing says so.
    picker()->searchField()->setText(QStringLiteral("sakura"));
    EXPECT_TRUE(picker()->cellKinds().contains(blossom));
    EXPECT_TRUE(picker()->cellKinds().contains(HomeSticker::Kind::stamp(QStringLiteral("sakura"))));
    picker()->searchField()->setText(QStringLiteral("qqqzz"));
    EXPECT_TRUE(picker()->cellKinds().isEmpty());
    picker()->searchField()->setText(QString());
    picker()->setTab(StickerPicker::Tab::yours);
    EXPECT_EQ(picker()->footerText(), "Your pictures stay on this computer");
    ASSERT_TRUE(picker()->pictureCell());

    // Escape closes the picker.
    QTest::keyClick(picker(), Qt::Key_Escape);
    EXPECT_FALSE(page()->stickerPick());
    EXPECT_FALSE(picker());
}

// A click on a sticker opens the picker on it; a cell changes it in place; Take Off removes it
// and closes the picker, and Undo puts it back where it was in the stacking order.
TEST_F(HomeCollageTest, ChangeTakeOffAndUndo)
{
    open();
    ASSERT_TRUE(collage());
    HomeCollageTile *fuji = collage()->tiles().at(3);
    const HomeSticker before = fuji->sticker();
    const QPoint centre = fuji->rect().center();
    QTest::mouseClick(fuji, Qt::LeftButton, {}, centre);
    ASSERT_TRUE(picker());
    EXPECT_EQ(picker()->pick().change, before.id);
    EXPECT_EQ(picker()->titleText(), "Change This Sticker");
    picker()->setTab(StickerPicker::Tab::stamps);
    const qsizetype chosen = picker()->cellKinds().indexOf(before.kind);
    ASSERT_GE(chosen, 0);
    EXPECT_TRUE(picker()->cells().at(chosen)->property("chosen").toBool());
    clickCell(HomeSticker::Kind::stamp(QStringLiteral("wave")));
    const HomeSticker changed = HomeStickers::shared().all().at(3);
    EXPECT_EQ(changed.kind, HomeSticker::Kind::stamp(QStringLiteral("wave")));
    EXPECT_EQ(QPointF(changed.x, changed.y), QPointF(before.x, before.y));
    EXPECT_EQ(changed.tilt, before.tilt);

    ASSERT_TRUE(picker()->takeOffButton()->isVisible());
    picker()->takeOffButton()->click();
    EXPECT_EQ(HomeStickers::shared().all().size(), 4);
    EXPECT_FALSE(picker());
    EXPECT_FALSE(page()->stickerPick());
    QUndoStack *undo = window->state().active()->actions().undoStack();
    ASSERT_TRUE(undo);
    EXPECT_EQ(undo->undoText(), "Take Off Sticker");
    undo->undo();
    ASSERT_EQ(HomeStickers::shared().all().size(), 5);
    EXPECT_EQ(HomeStickers::shared().all().at(3).id, before.id);
    EXPECT_EQ(collage()->tiles().size(), 5);
}

// A dragged sticker comes to the top and settles clamped; the Move handle sends the collage to
// the corner it is let go nearest.
TEST_F(HomeCollageTest, DragsArrangeAndMove)
{
    open();
    ASSERT_TRUE(collage());
    HomeCollageTile *first = collage()->tiles().first();
    const QUuid id = first->sticker().id;
    const QPoint start = first->rect().center();
    QTest::mousePress(first, Qt::LeftButton, {}, start);
    QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(400, 600)), first->mapToGlobal(QPointF(start + QPoint(400, 600))),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(first, &move);
    EXPECT_EQ(HomeStickers::shared().all().last().id, id); // on top at once
    QTest::mouseRelease(first, Qt::LeftButton, {}, start + QPoint(400, 600));
    const HomeSticker moved = HomeStickers::shared().all().last();
    EXPECT_EQ(QPointF(moved.x, moved.y), QPointF(120, 192));
    EXPECT_FALSE(page()->stickerPick()); // a drag is no click

    // Let go left of the middle and above it: the top-leading corner, stored.
    HomeCollageHandle *handle = collage()->moveHandle();
    // The handle's word has room for all of its letters.
    EXPECT_GE(handle->textBox().width(), QFontMetricsF(handle->font()).horizontalAdvance(QStringLiteral("Move")));
    const QPointF by(-(page()->width() - 300.0), 0);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), handle->mapToGlobal(QPointF(5, 5)), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(handle, &press);
    QMouseEvent drag(QEvent::MouseMove, QPointF(5, 5) + by, handle->mapToGlobal(QPointF(5, 5)) + by, Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(handle, &drag);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5) + by, handle->mapToGlobal(QPointF(5, 5)) + by, Qt::LeftButton,
                        Qt::NoButton, {});
    QApplication::sendEvent(handle, &release);
    EXPECT_EQ(HomeStickers::shared().corner(), CollageCorner::topLeading);
    HomeTween::finishAll(window.get()); // it springs into the corner
    EXPECT_EQ(collage()->area().topLeft(), QPointF(36, 36));
    HomeStickers again(Defaults::shared());
    EXPECT_EQ(again.corner(), CollageCorner::topLeading);
}

// The toast adapts its own words and never the picture's name.
TEST_F(HomeCollageTest, TheStickerToastKeepsThePicturesName)
{
    open();
    DirectoryModel *pane = window->state().active();
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    home.folder(QStringLiteral("Pictures"));
    const QString path = home.path(QStringLiteral("Pictures/Mac garden.png"));
    ASSERT_TRUE(picture.save(path));
    StickerPicker::makeSticker(path, StickerPick::add(), pane, HomeStickers::shared());
    EXPECT_EQ(toastText(), "Making “Mac garden.png” into a sticker, on this computer…");
    ASSERT_EVENTUALLY(HomeStickers::shared().all().size() == 6);
}

// A picture picked for a sticker is made on a worker: a file that is no picture says so in a
// toast naming it, a picture becomes a sticker on the next free slot.
TEST_F(HomeCollageTest, PicturesBecomeStickersOrSayWhyNot)
{
    open();
    DirectoryModel *pane = window->state().active();
    const QString notes = home.file(QStringLiteral("Pictures/notes.png"), "just words");
    StickerPicker::makeSticker(notes, StickerPick::add(), pane, HomeStickers::shared());
    ASSERT_EVENTUALLY(toastText() == "“notes.png” can't be a sticker");
    EXPECT_EQ(pane->actions().toast()->detail.value_or(QString()), "It isn't a picture Quendo can read.");
    EXPECT_TRUE(pane->actions().toast()->isError);
    EXPECT_EQ(HomeStickers::shared().all().size(), 5);

    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    const QString path = home.path(QStringLiteral("Pictures/garden.png"));
    ASSERT_TRUE(picture.save(path));
    StickerPicker::makeSticker(path, StickerPick::add(), pane, HomeStickers::shared());
    EXPECT_EQ(toastText(), "Making “garden.png” into a sticker, on this computer…");
    ASSERT_EVENTUALLY(HomeStickers::shared().all().size() == 6);
    const HomeSticker made = HomeStickers::shared().all().last();
    EXPECT_EQ(made.kind.type, HomeSticker::Type::picture);
    const QString file = home.path(QStringLiteral(".local/share/quendo/stickers/")) + made.kind.payload;
    EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    EXPECT_EQ(collage()->tiles().size(), 6);
}
