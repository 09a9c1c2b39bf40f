#pragma once

#include "bookmarks/Bookmark.h"

#include <optional>

class QMenu;
class QUndoStack;
class QWidget;

// The menu of one saved link, the same behind its More button and on right-click. Shown on
// a workspace's page (`workspace` set) or a collection's (`collection` set), its last entry
// takes the link out of that place instead of removing it.
namespace BookmarkMenu {

QMenu *make(const Bookmark &link, QUndoStack *undo, const std::optional<QUuid> &workspace,
            const std::optional<QUuid> &collection, QWidget *parent);

}
