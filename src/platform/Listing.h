#pragma once

#include "platform/FileItem.h"

#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <vector>

// Lists one folder into FileItems in a single pass: getdents64 for the names, statx for
// each entry (split across threads for large folders), the MIME type by name only
// (cached per extension and thread). Blocking: run it on a worker. Items come in the
// order the file system returned the names.
class Listing {
public:
    struct Options {
        bool nameKeys = true;                          // fill FileItem::nameKey (collation) too
        int threads = 0;                               // 0: as many as useful for the folder's size
        const std::atomic_bool *cancelled = nullptr;   // checked between batches
        // A first screenful before the whole: once the names are read, `pickFirst` gets an
        // item per entry holding its name, name key and hidden flag, whether it is a folder
        // as the entry's type says (links and entries of no stated type read whole), and
        // returns the positions to read first; `first` gets those read, in that order, then
        // the rest is read. Both run on the listing's thread.
        std::function<std::vector<int>(const QList<FileItem> &named)> pickFirst;
        std::function<void(QList<FileItem> built)> first;
    };

    struct Result {
        QString folder;
        QList<FileItem> items;
        int error = 0;          // errno when the folder could not be read (EACCES, ENOENT, ENOTDIR …)
        bool cancelled = false;
        bool ok() const { return error == 0 && !cancelled; }
    };

    static Result list(const QString &folder, const Options &options);
    static Result list(const QString &folder) { return list(folder, Options()); }

    // The values of one entry of `folder` named `name`, read now. Absent values stay
    // absent when the entry cannot be read.
    static FileResourceValues read(const QString &folder, const QString &name);

    // Kind text and MIME type name for a file name, from the MIME database by name only;
    // both empty when the name says nothing. Cached per extension; thread-safe.
    struct TypeInfo {
        QString kind;
        QString contentType;
        FileCategory category = FileCategory::other; // of a file of that name and type
    };
    static TypeInfo typeForName(const QString &fileName);
    // The kind text of folders ("Folder").
    static QString folderKind();

    // A short text for a listing error ("You don't have permission to see this folder.").
    static QString errorText(int error);
};
