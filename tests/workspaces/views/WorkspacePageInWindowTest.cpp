#include "app/routing/RoutingFixture.h"

#include "app/window/MenuBar.h"
#include "browser/preview/PreviewCache.h"
#include "browser/sidebar/views/SidebarRow.h"
#include "browser/sidebar/views/SidebarView.h"
#include "browser/views/ItemDrag.h"
#include "platform/PathText.h"
#include "browser/fileops/FileClipboard.h"
#include "workspaces/Workspaces.h"
#include "workspaces/views/AddItemsCard.h"
#include "app/window/ContentView.h"
#include "settings/views/ToastView.h"
#include "workspaces/views/FolderList.h"
#include "workspaces/views/NewWorkspaceCard.h"
#include "workspaces/views/ImageShelf.h"
#include "workspaces/views/SideCard.h"
#include "workspaces/views/WorkspaceFolderCard.h"
#include "workspaces/views/WorkspaceView.h"
#include "workspaces/views/WorkspaceTabBar.h"
#include "workspaces/picker/views/PickerCard.h"
#include "workspaces/picker/views/WorkspacePickerView.h"

#include <QAction>
#include <QDateTime>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

// The workspace page as the window shows it, opened the way the sidebar opens it.
class WorkspacePageInWindow : public RoutingFixture {
protected:
    QString picture(const QString &name, QSize size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(0x3A, 0x7B, 0xD5));
        const QString path = home.file(QStringLiteral("Pictures/") + name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    // The New Workspace card on show, if any.
    NewWorkspaceCard *visibleCard() const
    {
        for (NewWorkspaceCard *card : window->findChildren<NewWorkspaceCard *>())
            if (card->isVisible())
                return card;
        return nullptr;
    }
    AddItemsCard *addTile() const { return window->findChild<AddItemsCard *>(QStringLiteral("addImagesTile")); }
    AddItemsCard *addFolderCard() const
    {
        for (auto *card : window->findChildren<AddItemsCard *>(QStringLiteral("addFolderCard")))
            if (card->isVisible())
                return card;
        return nullptr;
    }
    WorkspaceTabButton *tabButton(WorkspaceTab tab) const
    {
        for (auto *bar : window->findChildren<WorkspaceTabBar *>())
            if (bar->isVisible())
                if (WorkspaceTabButton *button = bar->button(tab))
                    return button;
        return nullptr;
    }
    // The lowest edge of the folders the page shows, in window coordinates.
    int foldersBottom() const
    {
        int bottom = -1;
        const auto take = [&](QWidget *w) {
            if (w->isVisible())
                bottom = std::max(bottom, w->mapTo(window.get(), QPoint(0, w->height())).y());
        };
        for (auto *w : window->findChildren<SideCard *>())
            take(w);
        for (auto *w : window->findChildren<WorkspaceFolderCard *>())
            take(w);
        for (auto *w : window->findChildren<FolderRow *>())
            take(w);
        return bottom;
    }
    ImageTile *imageTile(const QString &path) const
    {
        for (ImageTile *tile : window->findChildren<ImageTile *>())
            if (tile->entry().file.path() == path && tile->isVisible())
                return tile;
        return nullptr;
    }
    // The add tile is drawn whole, after the image's tile once its picture gave it its width.
    void expectWholeAfter(const QString &image, int imageWidth, const char *when)
    {
        SCOPED_TRACE(when);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            ImageTile *tile = imageTile(image);
            return tile && tile->width() == imageWidth + 12 && addTile() && addTile()->isVisible();
        }, 5000));
        QApplication::processEvents();
        AddItemsCard *add = addTile();
        EXPECT_EQ(add->visibleRegion().boundingRect(), add->rect()) << "the tile is cut";
        const QPoint tileEnd = imageTile(image)->mapTo(window.get(), QPoint(imageTile(image)->width(), 0));
        EXPECT_GE(add->mapTo(window.get(), QPoint(0, 0)).x(), tileEnd.x());
    }
};

// Whether a decoded thumbnail of `path` is held in memory (read without touching the cache).
bool holdsPictureOf(const QString &path)
{
    bool held = false;
    PreviewCache::shared().removeIf([&](const QString &key) {
        held = held || PreviewCache::pathOf(key) == path;
        return false;
    });
    return held;
}

// The page's pictures follow the window: off screen for a while, the image shelf, the pinned
// files and the Add to Workspace picker let their pictures go; back on screen, they ask again.
TEST_F(WorkspacePageInWindow, ThePagesPicturesGoWhileTheWindowIsOffScreen)
{
    const QString photo = picture(QStringLiteral("lisbon.png"), QSize(400, 300));
    const QString held = picture(QStringLiteral("pinned.png"), QSize(300, 300));
    const QString recent = picture(QStringLiteral("recent.png"), QSize(300, 200));
    home.file(QStringLiteral(".local/share/recently-used.xbel"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel version=\"1.0\">\n<bookmark href=\""
                  + QUrl::fromLocalFile(recent).toEncoded() + "\" added=\""
                  + QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toUtf8() + "\" modified=\""
                  + QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toUtf8() + "\" visited=\""
                  + QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toUtf8() + "\"></bookmark>\n</xbel>\n");
    const auto id = Workspaces::shared().create(QStringLiteral("Trip"), {}, Workspaces::shared().nextColour(),
                                                {QUrl::fromLocalFile(photo)});
    ASSERT_TRUE(id);
    ASSERT_EQ(Workspaces::shared().pin(QUrl::fromLocalFile(held), *id), Workspaces::PinResult::pinned);
    open(documents);
    window->resize(1400, 900);
    state().panes().setOpenWorkspace(*id);
    ASSERT_EVENTUALLY(imageTile(photo) && imageTile(photo)->holdsPicture());
    ASSERT_EVENTUALLY(holdsPictureOf(held));
    auto *page = window->findChild<WorkspaceView *>();
    ASSERT_TRUE(page);
    page->openPicker();
    const auto pickerCard = [&]() -> PickerCard * {
        for (PickerCard *card : window->findChildren<PickerCard *>())
            if (card->isVisible() && card->input().item.name == QStringLiteral("recent.png"))
                return card;
        return nullptr;
    };
    ASSERT_EVENTUALLY_WITH_TIMEOUT(pickerCard(), 10000);
    ASSERT_EVENTUALLY(holdsPictureOf(recent));

    const struct {
        const char *name;
        QString path;
    } pictures[] = {{"image shelf", photo}, {"pinned file", held}, {"picker card", recent}};
    state().setWindowShowing(false);
    for (const auto &each : pictures) {
        SCOPED_TRACE(each.name);
        ASSERT_EVENTUALLY(!holdsPictureOf(each.path));
    }
    EXPECT_FALSE(imageTile(photo)->holdsPicture());
    // Drawn while off screen, nothing asks again.
    window->grab();
    QApplication::processEvents();
    for (const auto &each : pictures)
        EXPECT_FALSE(holdsPictureOf(each.path)) << each.name << ": a window off screen draws without its pictures";

    state().setWindowShowing(true);
    for (const auto &each : pictures) {
        SCOPED_TRACE(each.name);
        ASSERT_EVENTUALLY_WITH_TIMEOUT(holdsPictureOf(each.path), 10000);
    }
    ASSERT_EVENTUALLY(imageTile(photo)->holdsPicture());
}

// A pressed image tile stays on the page until the mouse lets it go, so the move that follows
// drags the picture out; a redraw the press asked for waits for it.
TEST_F(WorkspacePageInWindow, APressedImageStaysUntilReleasedSoItCanBeDraggedOut)
{
    const QString photo = picture(QStringLiteral("Lisbon 04.png"), QSize(400, 300));
    const auto id = Workspaces::shared().create(QStringLiteral("Trip"), {}, Workspaces::shared().nextColour(),
                                                {QUrl::fromLocalFile(photo)});
    ASSERT_TRUE(id);
    open(documents);
    window->resize(1400, 900);
    state().panes().setOpenWorkspace(*id);
    ASSERT_EVENTUALLY(imageTile(photo));
    auto *page = window->findChild<WorkspaceView *>();
    QPointer<ImageTile> tile = imageTile(photo);
    QTest::mousePress(tile, Qt::LeftButton, {}, tile->rect().center());
    page->redrawNow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(tile) << "the pressed tile was replaced";
    EXPECT_TRUE(tile->isHeld());
    QTest::mouseRelease(tile, Qt::LeftButton, {}, tile->rect().center());
    EXPECT_FALSE(tile->isHeld());
    ASSERT_EVENTUALLY(imageTile(photo) && imageTile(photo)->isSelected());
}

// An item dragged out of a workspace stays where it is: the page's drag offers a copy or a
// link, and a folder of this program (a sidebar favourite, a pane) takes a copy, even on the
// same disk where a drag between panes would move.
TEST_F(WorkspacePageInWindow, AnImageDraggedOutOfTheWorkspaceIsCopiedAndStaysWhereItIs)
{
    const QString photo = picture(QStringLiteral("Lisbon 04.png"), QSize(400, 300));
    const auto id = Workspaces::shared().create(QStringLiteral("Trip"), {}, Workspaces::shared().nextColour(),
                                                {QUrl::fromLocalFile(photo)});
    ASSERT_TRUE(id);
    open(documents);
    window->resize(1400, 900);
    state().panes().setOpenWorkspace(*id);
    ASSERT_EVENTUALLY(imageTile(photo));
    ImageTile *tile = imageTile(photo);
    const Qt::DropActions offered = Qt::CopyAction | Qt::LinkAction; // what the tile's drag offers

    // Onto a pane's folder on the same disk.
    EXPECT_EQ(ItemDrag::dropAction(state().active(), {photo}, documents, Qt::NoModifier, tile, Qt::CopyAction, offered),
              Qt::CopyAction);
    EXPECT_EQ(ItemDrag::dropAction(state().active(), {photo}, documents, Qt::ShiftModifier, tile, Qt::CopyAction, offered),
              Qt::CopyAction) << "Shift cannot move what the source keeps";

    // Onto the sidebar's Documents.
    auto *sidebar = window->findChild<SidebarView *>();
    ASSERT_TRUE(sidebar);
    SidebarRow *target = nullptr;
    for (SidebarRow *row : sidebar->rows())
        if (row->entry().selection && row->entry().selection->kind == SidebarSelection::Kind::favorite
            && row->entry().title == QStringLiteral("Documents"))
            target = row;
    ASSERT_TRUE(target);
    QMimeData mime;
    mime.setUrls({PathText::fileUrl(photo)});
    ASSERT_TRUE(sidebar->handleDrop(&mime, target->mapTo(sidebar, target->rect().center()), tile, Qt::NoModifier, offered));
    const QString copy = documents + QStringLiteral("/Lisbon 04.png");
    ASSERT_EVENTUALLY(QFileInfo::exists(copy));
    EXPECT_TRUE(QFileInfo::exists(photo)) << "the workspace's picture was moved away";
}

TEST_F(WorkspacePageInWindow, TheAddImagesTileStaysWholeWhenThePageOpensAndAfterAPaste)
{
    AppSettings::shared().setWorkspaceFolderSize(IconSize::large);
    const QString wide = picture(QStringLiteral("wide.png"), QSize(1200, 400)); // a 300-point tile
    const auto id = Workspaces::shared().create(QStringLiteral("Trip"), {}, Workspaces::shared().nextColour(),
                                                {QUrl::fromLocalFile(documents), QUrl::fromLocalFile(wide)});
    ASSERT_TRUE(id);
    open(documents);
    window->resize(1400, 900);
    state().panes().setOpenWorkspace(*id);
    expectWholeAfter(wide, 300, "first opening");

    // Away to the folder and back: the picture now comes from the cache.
    state().panes().setOpenWorkspace(std::nullopt);
    QApplication::processEvents();
    state().panes().setOpenWorkspace(*id);
    expectWholeAfter(wide, 300, "opened again");

    // A pasted picture joins the shelf, which is made anew.
    const QString tall = picture(QStringLiteral("tall.png"), QSize(300, 900)); // a 140-point tile
    FileClipboard::shared().copy({tall});
    QAction *paste = window->menus()->action(QStringLiteral("paste"));
    ASSERT_NE(paste, nullptr);
    for (QMenu *menu : window->menus()->menus())
        window->menus()->refresh(menu);
    ASSERT_TRUE(paste->isEnabled());
    paste->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Workspaces::shared().workspace(*id)->files.size() == 2; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return imageTile(tall) && imageTile(tall)->width() == 140 + 12; }, 5000));
    expectWholeAfter(wide, 300, "after a paste");
}

}

// The folders tab ends with the card that adds items, in each look of the folders; a click
// on it opens the Add to Workspace picker for any kind.
TEST_F(WorkspacePageInWindow, TheFoldersTabEndsWithItsAddCardInEveryLook)
{
    struct Look {
        const char *name;
        bool tiles;
        bool cards;
    };
    const Look looks[] = {{"side cards", true, true}, {"folder tiles", true, false}, {"folder list", false, true}};
    const QString picture = this->picture(QStringLiteral("one.png"), QSize(200, 200));
    const QString other = home.folder(QStringLiteral("Projects"));
    const auto id = Workspaces::shared().create(
        QStringLiteral("Trip"), {}, Workspaces::shared().nextColour(),
        {QUrl::fromLocalFile(documents), QUrl::fromLocalFile(other), QUrl::fromLocalFile(picture)});
    ASSERT_TRUE(id);
    open(documents);
    window->resize(1400, 900);
    for (const Look &look : looks) {
        SCOPED_TRACE(look.name);
        AppSettings::shared().setWorkspaceDocumentsAsTiles(look.tiles);
        AppSettings::shared().setWorkspaceTilesAsCards(look.cards);
        state().panes().setOpenWorkspace(std::nullopt);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !tabButton(WorkspaceTab::overview); }, 5000));
        state().panes().setOpenWorkspace(*id);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tabButton(WorkspaceTab::overview) && foldersBottom() > 0; }, 5000));

        // The overview of a workspace that holds items has no add card, nor has the images tab.
        tabButton(WorkspaceTab::overview)->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !addFolderCard() && foldersBottom() > 0; }, 5000)) << "on the overview";
        tabButton(WorkspaceTab::images)->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return addTile() && addTile()->isVisible() && !addFolderCard(); }, 5000))
            << "on the images tab";
        ASSERT_FALSE(state().panes().workspacePicker().has_value());
        QTest::mouseClick(addTile(), Qt::LeftButton);
        ASSERT_TRUE(state().panes().workspacePicker().has_value());
        EXPECT_EQ(state().panes().workspacePicker()->kind, WorkspacePickerRequest::Kind::image)
            << "the images tab's add offers images";
        state().panes().setWorkspacePicker(std::nullopt);
        QApplication::processEvents();

        tabButton(WorkspaceTab::folders)->click();
        const auto whole = [&] {
            AddItemsCard *card = addFolderCard();
            return card && foldersBottom() > 0 && card->visibleRegion().boundingRect() == card->rect();
        };
        ASSERT_TRUE(QTest::qWaitFor(whole, 5000)) << "the card is shown whole";
        AddItemsCard *card = addFolderCard();
        EXPECT_TRUE(card->isEnabled());
        EXPECT_GE(card->mapTo(window.get(), QPoint(0, 0)).y(), foldersBottom()) << "the card comes after the folders";
        EXPECT_FALSE(card->accessibleName().isEmpty());

        ASSERT_FALSE(state().panes().workspacePicker().has_value());
        QTest::mouseClick(card, Qt::LeftButton);
        const auto picker = state().panes().workspacePicker();
        ASSERT_TRUE(picker.has_value());
        EXPECT_EQ(picker->workspace, *id);
        EXPECT_FALSE(picker->kind.has_value()) << "the picker offers every kind";
        state().panes().setWorkspacePicker(std::nullopt);
        QApplication::processEvents();
    }
}

namespace {

// The toast the window shows with `prefix` at the start of its message, if one is up.
ToastView *toastSaying(QWidget *window, const QString &prefix)
{
    for (ToastView *view : window->findChildren<ToastView *>())
        if (view->isVisible() && view->toast().message.startsWith(prefix))
            return view;
    return nullptr;
}

}

// Deleting from the page's More menu, then Undo in the toast: the workspace is back and the
// toast goes with its Undo at once, not when its time runs out.
TEST_F(WorkspacePageInWindow, TheDeleteToastGoesWhenItsUndoIsUsed)
{
    const auto id = Workspaces::shared().create(QStringLiteral("Launch"), {}, Workspaces::shared().nextColour(),
                                                {QUrl::fromLocalFile(documents)});
    ASSERT_TRUE(id);
    open(documents);
    state().panes().setOpenWorkspace(*id);
    QToolButton *more = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        more = window->findChild<QToolButton *>(QStringLiteral("moreButton"));
        return more && more->isVisible();
    }, 5000));
    QMenu *menu = more->menu();
    ASSERT_NE(menu, nullptr);
    Q_EMIT menu->aboutToShow();
    QAction *remove = nullptr;
    for (QAction *action : menu->actions())
        if (action->text() == QStringLiteral("Delete Workspace…"))
            remove = action;
    ASSERT_NE(remove, nullptr);
    bool confirmed = false;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        for (QAbstractButton *button : box->buttons())
            if (button->text() == QStringLiteral("Delete Workspace")) {
                confirmed = true;
                button->click();
            }
    });
    remove->trigger();
    ASSERT_TRUE(confirmed);
    ASSERT_FALSE(Workspaces::shared().workspace(*id));

    const QString deleted = QStringLiteral("Deleted the workspace");
    ToastView *toast = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (toast = toastSaying(window.get(), deleted)) != nullptr; }, 5000));
    QPushButton *undo = nullptr;
    for (QPushButton *button : toast->findChildren<QPushButton *>())
        if (button->isVisible() && button->text() == QStringLiteral("Undo"))
            undo = button;
    ASSERT_NE(undo, nullptr);
    QTest::mouseClick(undo, Qt::LeftButton);
    EXPECT_TRUE(Workspaces::shared().workspace(*id)) << "Undo brings the workspace back";
    EXPECT_FALSE(pane()->actions().toast() && pane()->actions().toast()->message.startsWith(deleted)) << "the pane drops the toast";
    // The toast's own time is several seconds; it leaves well before that.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !toastSaying(window.get(), deleted); }, 2000)) << "the toast is still up";
}

// Create on the New Workspace card opens the new workspace's page in place of the folder
// that held the keyboard: the page takes it, not the sidebar's search or nothing.
TEST_F(WorkspacePageInWindow, TheNewWorkspacesPageTakesTheKeyboardAfterCreate)
{
    open(documents);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->menus()->action(QStringLiteral("newWorkspace"))->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return visibleCard() != nullptr; }, 5000));
    NewWorkspaceCard *card = visibleCard();
    ASSERT_EQ(QApplication::focusWidget(), card->nameField());
    QTest::keyClicks(card->nameField(), QStringLiteral("Plans"));
    card->createButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return visibleCard() == nullptr && state().workspacePage().has_value(); }, 5000));
    WorkspaceView *page = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (WorkspaceView *view : window->findChildren<WorkspaceView *>())
            if (view->isVisible())
                page = view;
        return page != nullptr;
    }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        QWidget *focus = QApplication::focusWidget();
        return focus && (focus == page || page->isAncestorOf(focus));
    }, 2000)) << "the new workspace's page takes the keyboard";
    QWidget *focus = QApplication::focusWidget();
    EXPECT_FALSE(focus && focus->accessibleName() == QStringLiteral("Search everything"));
}

// Escape on the New Workspace card hands the keyboard back where it was, and the path bar
// rebuilding meanwhile does not take it afterwards.
TEST_F(WorkspacePageInWindow, EscapeOnTheNewWorkspaceCardGivesTheKeyboardBack)
{
    open(documents);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QWidget *before = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        before = QApplication::focusWidget();
        return before != nullptr;
    }, 5000));
    window->menus()->action(QStringLiteral("newWorkspace"))->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return visibleCard() != nullptr; }, 5000));
    NewWorkspaceCard *card = visibleCard();
    ASSERT_EQ(QApplication::focusWidget(), card->nameField());
    QTest::keyClick(card->nameField(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return visibleCard() == nullptr; }, 5000));
    QTest::qWait(300); // queued hand-overs have run
    EXPECT_EQ(QApplication::focusWidget(), before)
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "no widget");
}
