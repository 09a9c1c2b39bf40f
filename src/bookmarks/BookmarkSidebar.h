#pragma once

#include "browser/sidebar/SidebarBookmarks.h"

class Bookmarks;
class BookmarksUI;

// The saved links as the sidebar's Bookmarks section reads them, and its commands, over a
// store and the page state that carries toasts, Undo and the naming editor.
namespace BookmarkSidebar {

SidebarBookmarks::Summary summary(const Bookmarks &store);
SidebarBookmarks::Contents contents(const Bookmarks &store, const QUuid &collection);
SidebarBookmarks hooks(Bookmarks &store, BookmarksUI &ui);
// Puts the saved link with that address (compared as the store compares links) into a
// collection; nothing when no saved link has it.
void putLinkInCollection(Bookmarks &store, const QUrl &link, const QUuid &collection);

}
