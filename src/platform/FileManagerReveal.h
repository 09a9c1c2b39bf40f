#pragma once

#include <QStringList>

namespace FileManagerReveal {

// Shows items in this desktop's file manager over its standard bus interface; nothing
// happens when none answers. Never waits.
void showItems(const QStringList &paths);

}
