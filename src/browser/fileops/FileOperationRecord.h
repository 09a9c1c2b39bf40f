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

// What one file operation did, kept for Undo (OperationUndo undoes it): moves and renames,
// items put in the Trash (to = the place in the Trash), folders it created, copies it
// made, items it unlocked.
struct FileOperationRecord {
    QList<FileMove> moves;
    QList<FileMove> trashed;
    QStringList createdFolders;
    QStringList copies;
    QStringList relock;

    bool isEmpty() const;
    void append(const FileOperationRecord &other);

    friend bool operator==(const FileOperationRecord &, const FileOperationRecord &) = default;
};
