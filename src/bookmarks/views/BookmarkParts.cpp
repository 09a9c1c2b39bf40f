#include "bookmarks/views/BookmarkParts.h"

#include "app/ContentState.h"
#include "app/FileCommands.h"
#include "app/UrlIntake.h"
#include "app/window/BrowserWindows.h"
#include "app/window/MainToolbar.h"
#include "app/window/MainWindow.h"
#include "app/window/WindowParts.h"
#include "bookmarks/BookmarkReader.h"
#include "bookmarks/BookmarkSidebar.h"
#include "bookmarks/Bookmarks.h"
#include "bookmarks/BookmarksUI.h"
#include "bookmarks/LinkHandOffs.h"
#include "bookmarks/LinkInbox.h"
#include "bookmarks/views/AddLinkBar.h"
#include "bookmarks/views/BookmarkSheets.h"
#include "bookmarks/views/BookmarkToolbarItems.h"
#include "bookmarks/views/BookmarksPage.h"
#include "bookmarks/LinkKey.h"
#include "platform/FirstFrame.h"
#include "bookmarks/views/LinkNotice.h"
#include "settings/HotKey.h"
#include "settings/ShortcutRecording.h"
#include "bookmarks/views/NewCollectionCard.h"
#include "browser/model/DirectoryModel.h"
#include "browser/panes/Panes.h"
#include "browser/lookups/StoreLookups.h"
#include "browser/sidebar/SidebarDrafts.h"

#include <QApplication>
#include <QMainWindow>
#include <QPointer>
#include <QToolBar>
#include <QWidgetAction>
#include <QWindow>

namespace {

Panes *panesOf(DirectoryModel &pane)
{
    return qobject_cast<Panes *>(pane.parent());
}

MainWindow *windowOf(const Panes *panes)
{
    for (MainWindow *window : BrowserWindows::all())
        if (&window->state().panes() == panes)
            return window;
    return nullptr;
}

// Every browser window can show the New Collection card.
void hostCards()
{
    for (MainWindow *window : BrowserWindows::all())
        NewCollectionCardHost::ensure(window, window->state());
}

void bringBrowserWindowForward()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->inherits("QMainWindow") && w->isVisible()) {
            w->raise();
            w->activateWindow();
            return;
        }
    }
}

// What holds on to the shared stores themselves: bound again whenever they start anew
// (a test's fixture home resets them), so no hook ever points at a store that is gone.
void bindToStores()
{
    StoreLookups &lookups = StoreLookups::shared();
    lookups.collectionName = [](const QUuid &id) -> std::optional<QString> {
        if (const auto c = Bookmarks::shared().collection(id))
            return c->name;
        return std::nullopt;
    };
    lookups.savedLinks = [] {
        QList<StoreLookups::LinkInfo> out;
        for (const Bookmark &link : Bookmarks::shared().links())
            out.append({link.url, link.title(), link.siteName, link.tags});
        return out;
    };
    DraftStores::shared().addCollection = [](const QString &name, const QString &symbol) -> std::optional<QUuid> {
        return Bookmarks::shared().addCollection(name, symbol.isEmpty() ? std::nullopt : std::optional<QString>(symbol));
    };
    DraftStores::shared().putLinkInCollection = [](const QUrl &link, const QUuid &collection) {
        BookmarkSidebar::putLinkInCollection(Bookmarks::shared(), link, collection);
    };

    SidebarBookmarks::shared() = BookmarkSidebar::hooks(Bookmarks::shared(), BookmarksUI::shared());
    LinkNoticeController::shared().start();
    // The save-link key, once the notice that reports what it saved is there, and once the
    // first window is drawn: taking the key from the desktop asks the display several times.
    FirstFrame::whenDrawn(&LinkKey::shared(), [] { LinkKey::shared().start(); });
    ShortcutRecording::linkKeyRefused() = [] { return HotKey::isAvailable() && LinkKey::shared().refused(); };
    QObject::connect(&BookmarksUI::shared(), &BookmarksUI::requestsChanged, qApp, [] {
        if (BookmarksUI::shared().creatingCollection() && !QApplication::activeWindow())
            bringBrowserWindowForward();
    });
    BookmarkReader::shared().start();
}

}

void registerBookmarkParts()
{
    static QPointer<BookmarksUI> boundTo;
    if (boundTo != &BookmarksUI::shared()) {
        boundTo = &BookmarksUI::shared();
        bindToStores();
    }
    static bool installed = false;
    if (installed)
        return;
    installed = true;

    WindowParts::registerPage(DetailRouting::View::bookmarks, [](ContentState &window, QWidget *parent) -> QWidget * {
        return new BookmarksPage(window, parent);
    });
    // The page's look and order, in the window's toolbar while any Bookmarks page shows.
    MainToolbar::registerPageItem(PanesPage::Kind::bookmarks, QStringLiteral("bookmarkView"),
                                  [](ContentState &, QToolBar *toolbar) -> QAction * {
                                      auto *action = new QWidgetAction(toolbar);
                                      action->setDefaultWidget(new BookmarkViewPicker(BookmarksUI::shared(), toolbar));
                                      action->setText(BookmarkViewPicker::tr("View"));
                                      return action;
                                  });
    MainToolbar::registerPageItem(PanesPage::Kind::bookmarks, QStringLiteral("bookmarkSort"),
                                  [](ContentState &, QToolBar *toolbar) -> QAction * {
                                      auto *action = new QWidgetAction(toolbar);
                                      action->setDefaultWidget(new BookmarkSortMenu(BookmarksUI::shared(), toolbar));
                                      action->setText(BookmarkSortMenu::tr("Sort By"));
                                      return action;
                                  });

    // The window's add-link bar, at the top of its detail column.
    WindowParts::registerWindowPart(WindowParts::WindowPart::addLinkBar, [](ContentState &window, QWidget *parent) -> QWidget * {
        return new AddLinkBarHost(window, parent);
    });
    // Add Link asks for the add-link bar, which the key window shows over what it shows:
    // into the collection of a Bookmarks page showing one, into the workspace shown.
    CommandHandlers::install(QStringLiteral("addLink"), {{}, [](DirectoryModel &pane) {
        Panes *panes = panesOf(pane);
        if (!panes)
            return;
        std::optional<QUuid> collection;
        std::optional<QUuid> workspace;
        const auto page = panes->page();
        if (page && page->kind == PanesPage::Kind::bookmarks && page->scope.kind == BookmarkScope::Kind::collection)
            collection = page->scope.collection;
        if (MainWindow *window = windowOf(panes); window && !page)
            workspace = window->state().workspacePage();
        BookmarksUI::shared().setAdding(AddLinkRequest{QUuid::createUuid(), collection, workspace});
    }});
    // New Collection opens the window's New Collection card.
    CommandHandlers::install(QStringLiteral("newCollection"), {{}, [](DirectoryModel &pane) {
        Panes *panes = panesOf(pane);
        if (!panes)
            return;
        if (MainWindow *window = windowOf(panes))
            NewCollectionCardHost::ensure(window, window->state());
        panes->setSidebarDraft(SidebarDrafts::newCollection());
    }});
    // Paste while a Bookmarks page shows saves a copied link there.
    CommandHandlers::install(QStringLiteral("pasteLink"), {{}, [](DirectoryModel &pane) {
        if (BookmarksPage *page = BookmarksPage::forWindowOf(&pane))
            page->pasteFromClipboard();
    }});
    new BookmarkSheetHost(qApp);
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, &hostCards);

    // Links handed over by quendo://save, gathered per burst.
    auto *handOffs = new LinkHandOffs([](const QList<QUrl> &links) {
        LinkIntake::receive({}, links, LinkIntake::Source::selection);
    }, qApp);
    UrlIntake::setReceiver([handOffs](const QUrl &link) { handOffs->take(link); }, [handOffs] { handOffs->refuse(); });
}
