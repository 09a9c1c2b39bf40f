#pragma once

#include "bookmarks/Bookmark.h"

#include <QList>
#include <QString>

// The saved links of a workspace as its page shows and searches them.
namespace WorkspaceLinks {

// The links a workspace search keeps, in their given order: the text, trimmed of spaces and
// tabs, found ignoring case and accents in the shown title, else the shown site, else the
// whole address. An empty text keeps every link.
QList<Bookmark> matching(const QList<Bookmark> &links, const QString &text);

// The site a link tile, card or row names: the site name when `useSiteName` and the link
// has one, else the host (the whole address without one), a leading "www." dropped.
QString siteText(const Bookmark &link, bool useSiteName);

}
