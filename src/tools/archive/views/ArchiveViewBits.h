#pragma once

#include <QString>
#include <QtGlobal>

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

// "The first 20000 items. Unpack it to see them all.": under a listing cut at `limit`.
QString archiveCutNote(qint64 limit);
// Under a search in a listing cut at `limit`: what the search cannot see.
QString archiveCutSearchNote(qint64 limit);

// A double-clicked entry opens as a copy; a failed drag-out shows in the pane's alert.
void wireArchiveListCopies(ArchiveList *list, ArchiveRowModel *rows, std::function<DirectoryModel *()> pane,
                           std::function<QString()> archivePath);
