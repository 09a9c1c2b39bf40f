#pragma once

#include "tools/clean/BrushUp.h"

#include <QSet>

// The leftovers kind: folders named by an application ID in Flatpak's per-app data
// (~/.var/app) and in ~/.cache whose maker has no application here, untouched for 90 days.
// Nothing is ticked. Any thread.
namespace BrushUp {

// The makers whose folders belong to developer tools and crash reporters, not applications.
const QSet<QString> &notAppMakers();

// `applicationIDs`: the IDs of the installed applications, read once per search.
QList<Item> findLeftovers(const Places &places, const QSet<QString> &applicationIDs);

}
