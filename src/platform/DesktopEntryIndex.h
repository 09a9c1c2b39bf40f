#pragma once

#include "platform/DesktopEntry.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// The desktop entries of the applications folders: the one reader, cache and freshness
// check that Open With, Open In and the Applications page share.
//
// `dataFolders` are searched in precedence order ($XDG_DATA_HOME, then each of
// $XDG_DATA_DIRS), each one's "applications" folder with its subfolders. An entry's ID is
// its path below that folder with "/" as "-" ("kde/konsole.desktop" is
// "kde-konsole.desktop"); the first entry of an ID wins, even one marked Hidden or one that
// cannot be read, which hides the ID further down. Within a folder the entries come by ID.
// A later reading looks again at the folders and entries and reads only what changed since
// (an entry added, removed or rewritten); the folders are watched, so that look reads the
// watch and stats only the folders and the entries it cannot cover. Any thread; blocking.
namespace DesktopEntryIndex {

struct Found {
    DesktopEntry entry;   // its ID ends in ".desktop"
    qsizetype folder = 0; // the index of its data folder in the list given
    QString relative;     // its path below the applications folder
};
using Entries = QList<Found>;

// Every ID once. The same list (the same pointer) until something changed.
std::shared_ptr<const Entries> read(const QStringList &dataFolders);

// "<folder>/applications" of each data folder, cleaned.
QStringList applicationFolders(const QStringList &dataFolders);

}
