#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// Where a workspace item lives, in a few words: "Documents › Clients", "Home", a drive's
// name, "Computer". Computed from the path alone; never touches the disk.
namespace WorkspacePlace {

struct Place {
    QString text;   // one line; parts joined by " › ", a long trail shortened with "…"
    QString symbol; // a symbol name for Symbols
    bool operator==(const Place &) const = default;
};

// The place of the folder that holds `item`. `home` is the user's home folder;
// `driveFolders` where drives are mounted (empty: this user's /media, /run/media and /mnt).
Place place(const QUrl &item, const QString &home, const QStringList &driveFolders = {});

}
