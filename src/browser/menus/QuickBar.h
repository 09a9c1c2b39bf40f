#pragma once

#include "browser/menus/MenuEntry.h"

#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>

#include <optional>

class DirectoryModel;

// The rules shared by the quick bar and the item menu's top row: which of the bar's
// entries appear for the picked items, which are usable now, and what each does; the
// bar's title, and where its panel goes. Also the list of panes a list view registers,
// so a held row finds its pane. Main thread.
namespace QuickBar {

bool offers(MenuEntry entry, const QSet<QString> &paths, DirectoryModel &pane);
bool enables(MenuEntry entry, const QSet<QString> &paths, DirectoryModel &pane);
// Carries the entry out on the picked items; nothing when it is not usable.
void perform(MenuEntry entry, const QSet<QString> &paths, DirectoryModel &pane);
// The entries of the user's bar offered for the picked items, in order.
QList<MenuEntry> offered(const QSet<QString> &paths, DirectoryModel &pane);

// One item: its listed name (else the last part of its path); several: "%n Items".
QString title(const QSet<QString> &paths, DirectoryModel &pane);

// The panel's top-left corner, in the window's coordinates as Qt counts them (y grows
// downwards): centred on the point and held 8 points inside the window's sides; 14 points
// above the point when that leaves 52 points to the window's top, else 14 points below it
// but never closer than 8 points to the bottom.
QPointF panelOrigin(const QSizeF &size, const QPointF &point, const QRectF &window);

void registerPane(DirectoryModel *pane);
// The first registered pane still alive that lists the path, or holds its folder opened
// in place.
DirectoryModel *paneFor(const QString &path);

}
