#include "app/routing/RoutingFixture.h"

#include "app/window/MainToolbar.h"
#include "bookmarks/BookmarksUI.h"
#include "bookmarks/views/BookmarkToolbarItems.h"
#include "bookmarks/views/BookmarksPage.h"
#include "browser/panes/Panes.h"
#include "workspaces/Workspaces.h"
#include "workspaces/views/WorkspaceView.h"
#include "workspaces/views/WorkspaceViewPickers.h"

#include <QImage>
#include <QToolButton>

namespace {

// The window's toolbar brings the items of what the window shows: a workspace page's look,
// a Bookmarks page's look and order; the pages themselves hold none of them.
class PageToolbarItems : public RoutingFixture {
protected:
    QStringList shown() { return window->toolbar()->identifiers(); }
    // The toolbar's items that stand for a page or the folder, in their order.
    QStringList block()
    {
        static const QStringList ids = {"workspaceFolderSize", "workspaceTiles", "changedLately", "bookmarkView",
                                        "bookmarkSort", "groupBy", "view"};
        QStringList out;
        for (const QString &id : shown())
            if (ids.contains(id))
                out << id;
        return out;
    }
    template <typename T> T *inToolbar(const QString &id)
    {
        QAction *action = window->toolbar()->item(id);
        return action ? qobject_cast<T *>(window->toolbar()->widgetForAction(action)) : nullptr;
    }
};

TEST_F(PageToolbarItems, AWorkspacePageBringsItsLookPickersIntoTheToolbar)
{
    AppSettings &settings = AppSettings::shared();
    settings.setWorkspaceDocumentsAsTiles(true);
    open(documents);
    EXPECT_EQ(block(), (QStringList{"groupBy", "view"})) << "the folder's items";

    const QUuid trip = *Workspaces::shared().create(QStringLiteral("Trip"), {}, 0x2F6FDB, {QUrl::fromLocalFile(report)});
    state().panes().setOpenWorkspace(trip);
    ASSERT_EVENTUALLY(window->findChild<WorkspaceView *>() && window->findChild<WorkspaceView *>()->isVisible());
    ASSERT_EVENTUALLY(block() == (QStringList{"workspaceFolderSize", "workspaceTiles", "changedLately"}));
    EXPECT_EQ(shown().mid(0, 5), (QStringList{"back", "forward", "workspaceFolderSize", "workspaceTiles", "changedLately"}));
    for (auto *pickers : window->findChildren<WorkspaceViewPickers *>())
        EXPECT_FALSE(window->findChild<WorkspaceView *>()->isAncestorOf(pickers)) << "the page keeps no pickers of its own";

    auto *looks = inToolbar<WorkspaceViewPickers>(QStringLiteral("workspaceTiles"));
    auto *sizes = inToolbar<WorkspaceViewPickers>(QStringLiteral("workspaceFolderSize"));
    auto *recent = inToolbar<WorkspaceViewPickers>(QStringLiteral("changedLately"));
    ASSERT_TRUE(looks && sizes && recent);
    EXPECT_EQ(looks->lookButtons().size(), 3);
    EXPECT_TRUE(looks->sizeButtons().isEmpty() && !looks->changedLatelyButton()) << "one part per item";
    EXPECT_EQ(sizes->sizeButtons().size(), 3);
    ASSERT_TRUE(recent->changedLatelyButton());
    EXPECT_EQ(looks->colour(), 0x2F6FDBu) << "tinted with the shown workspace's colour";

    // A new colour reaches the items at once, as the Edit Workspace sheet saves it.
    Workspaces::shared().setColour(trip, 0x0F9D8A);
    EXPECT_EQ(looks->colour(), 0x0F9D8Au);
    EXPECT_EQ(recent->colour(), 0x0F9D8Au);

    // The toolbar's pickers change the page: documents as a list take the size picker away.
    looks->lookButtons().at(int(WorkspaceViewPickers::Look::list))->click();
    EXPECT_FALSE(settings.workspaceDocumentsAsTiles());
    ASSERT_EVENTUALLY(block() == (QStringList{"workspaceTiles", "changedLately"}));
    looks->lookButtons().at(int(WorkspaceViewPickers::Look::tiles))->click();
    ASSERT_EVENTUALLY(block() == (QStringList{"workspaceFolderSize", "workspaceTiles", "changedLately"}));
    const bool recentShown = settings.showsWorkspaceRecent();
    recent->changedLatelyButton()->click();
    EXPECT_EQ(settings.showsWorkspaceRecent(), !recentShown);

    // Leaving the page gives the folder its items back.
    state().panes().setOpenWorkspace(std::nullopt);
    ASSERT_EVENTUALLY(block() == (QStringList{"groupBy", "view"}));
}

TEST_F(PageToolbarItems, ABookmarksPageBringsItsLookAndOrderIntoTheToolbar)
{
    open(documents);
    state().panes().setPage(PanesPage::bookmarks(BookmarkScope::all()));
    ASSERT_EVENTUALLY(window->findChild<BookmarksPage *>() && window->findChild<BookmarksPage *>()->isVisible());
    ASSERT_EVENTUALLY(block() == (QStringList{"bookmarkView", "bookmarkSort"}));
    auto *page = window->findChild<BookmarksPage *>();
    for (auto *button : page->findChildren<QToolButton *>())
        EXPECT_FALSE(button->menu()) << "the page keeps no sort menu of its own";

    auto *picker = inToolbar<BookmarkViewPicker>(QStringLiteral("bookmarkView"));
    auto *sort = inToolbar<BookmarkSortMenu>(QStringLiteral("bookmarkSort"));
    ASSERT_TRUE(picker && sort);
    BookmarksUI &ui = BookmarksUI::shared();
    picker->buttons().at(int(BookmarksUI::Layout::list))->click();
    EXPECT_EQ(ui.layout(), BookmarksUI::Layout::list);
    EXPECT_TRUE(picker->buttons().at(int(BookmarksUI::Layout::list))->isChecked());
    ui.setLayout(BookmarksUI::Layout::cards);
    EXPECT_TRUE(picker->buttons().at(int(BookmarksUI::Layout::cards))->isChecked()) << "follows other windows";

    // The sort menu chooses the order and holds its width whatever the order, so the
    // items beside it stay put.
    const int width = sort->width();
    for (BookmarkSort order : BookmarkSorts::all()) {
        for (QAction *action : sort->menu()->actions())
            if (action->isCheckable() && action->data().toInt() == int(order))
                action->trigger();
        EXPECT_EQ(ui.sort(), order);
        EXPECT_TRUE(sort->text().endsWith(BookmarkSorts::title(order)));
        EXPECT_EQ(sort->width(), width);
        EXPECT_GE(sort->width(), sort->sizeHint().width() + 10) << sort->text().toStdString();
    }
    // Its arrow stands at its right on the words' line, not low in its corner: the ink in its
    // right-most 16 points is centred on the button's middle.
    const QImage drawn = sort->grab().toImage();
    const QRgb ground = drawn.pixel(drawn.width() - 2, 1);
    int top = -1, bottom = -1;
    const qreal ratio = drawn.devicePixelRatio();
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = drawn.width() - int(16 * ratio); x < drawn.width(); ++x) {
            const QRgb at = drawn.pixel(x, y);
            if (std::abs(qGray(at) - qGray(ground)) > 60) {
                top = top < 0 ? y : top;
                bottom = y;
            }
        }
    ASSERT_GE(top, 0) << "no arrow drawn";
    EXPECT_NEAR((top + bottom) / 2.0 / ratio, sort->height() / 2.0, 3) << "the arrow stands from " << top << " to " << bottom;

    // Another page of the window holds none of them.
    state().panes().setPage(PanesPage::of(PanesPage::Kind::apps));
    ASSERT_EVENTUALLY(block().isEmpty());
}

}
