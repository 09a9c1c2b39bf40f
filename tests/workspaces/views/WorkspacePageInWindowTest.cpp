#include "app/routing/RoutingFixture.h"

#include "app/window/MenuBar.h"
#include "browser/fileops/FileClipboard.h"
#include "workspaces/Workspaces.h"
#include "workspaces/views/AddItemsCard.h"
#include "workspaces/views/ImageShelf.h"

#include <QAction>
#include <QImage>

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
    AddItemsCard *addTile() const { return window->findChild<AddItemsCard *>(QStringLiteral("addImagesTile")); }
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
