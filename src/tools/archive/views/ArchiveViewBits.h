#pragma once

#include <QString>

#include <functional>

class ArchiveList;
class ArchiveRowModel;
class DirectoryModel;
class QFont;
class QLabel;
class QWidget;

// The lock symbol and the note on locked entries, on one line in the placeholder colour.
struct ArchiveLockRow {
    QWidget *row;
    QLabel *note;
};
ArchiveLockRow makeArchiveLockRow(const QWidget *look, const QFont &font, QWidget *parent);

// A double-clicked entry opens as a copy; a failed drag-out shows in the pane's alert.
void wireArchiveListCopies(ArchiveList *list, ArchiveRowModel *rows, std::function<DirectoryModel *()> pane,
                           std::function<QString()> archivePath);
