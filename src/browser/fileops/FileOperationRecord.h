#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One item that a file operation moved: from where to where (paths).
struct FileMove {
    QString from;
    QString to;
    friend bool operator==(const FileMove &, const FileMove &) = default;
};

// What one file operation did, kept for Undo: moves and renames, items put in the Trash
// (to = the place in the Trash), folders it created, copies it made, items it unlocked.
struct FileOperationRecord {
    QList<FileMove> moves;
    QList<FileMove> trashed;
    QStringList createdFolders;
    QStringList copies;
    QStringList relock;

    bool isEmpty() const;
    void append(const FileOperationRecord &other);

    // Undoes the record: copies that still exist go to the Trash (newest first); moved
    // items (in order), then trashed items (last first) go back from `to` to `from` when
    // `to` still exists and `from` is free (trashed items through the Trash's put back,
    // which also drops their .trashinfo); unlocked items are locked again; created folders
    // are removed when empty. Never overwrites. Returns the names of what could not be
    // put back, in that order. Blocking.
    QStringList undo() const;

    friend bool operator==(const FileOperationRecord &, const FileOperationRecord &) = default;
};
