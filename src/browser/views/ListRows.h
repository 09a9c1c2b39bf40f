#pragma once

#include "browser/model/FileGroups.h"
#include "browser/views/ColumnFitting.h"
#include "platform/FileItem.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class DirectoryModel;

// The rows of the list table: one per item, or one per group of a grouped folder (a group
// row opens like a folder and is known by a URL of its own), with the texts of each column.
namespace ListRows {

// The list's columns, in order.
// trashedFrom (the folder an item of the Trash was in) shows in the Trash only.
enum class Column { name, dateModified, dateAdded, size, kind, trashedFrom };
constexpr int kColumnCount = 6;
QString columnTitle(Column column);
// The column a header title stands for, matched against the titles in column order.
std::optional<Column> columnForTitle(const QString &title);

// "quendo-group:///<id>": the identity of a group row. Group rows never enter the pane's
// selection.
QString groupRowPath(const QString &groupId);
// The group id of a group-row identity; none for any other text (a path has no scheme).
std::optional<QString> groupRowID(const QString &identity);
bool isGroupRow(const QString &identity);

// "Today, 10:32", "Yesterday, 10:32", else the day, abbreviated month and year; an em
// dash without a date. "Today" is taken from the shared clock.
QString listDateText(const std::optional<QDateTime> &date);

// The date texts of a list's paints, as listDateText writes them: "today" is read once a
// paint, and each second's text is made once, since turning a date into local time reads
// the time zone every time.
class DateTexts {
public:
    // Reads today from the shared clock; the texts of another day are forgotten.
    void beginPaint();
    QString text(const std::optional<QDateTime> &date);

private:
    static constexpr qsizetype kPerGeneration = 2048;
    QDate m_today;
    QHash<qint64, QString> m_texts;
    QHash<qint64, QString> m_older;
};

// The values of a group row, taken in one walk over its items: a view keeps them for as
// long as it keeps the group, so painting never walks the items again.
struct GroupFacts {
    std::optional<QDateTime> modified; // the latest of the items
    std::optional<QDateTime> added;
    qint64 total = 0; // bytes
};
GroupFacts groupFacts(const FileGroup &group);
QString groupSizeText(qint64 total);            // "—" when the total is 0
QString groupKindText(const FileGroup &group);  // "3 files"
QString groupAccessibleText(const FileGroup &group); // "Images, 3 files, opens like a folder"

// The texts of an item row.
std::optional<QDateTime> itemAdded(const FileItem &item); // added, else created
QString trashedFromText(const FileItem &item); // "~/Documents": the folder it was in; empty outside the Trash
// `dates`, when given, writes the date columns.
QString itemText(const FileItem &item, Column column, DateTexts *dates = nullptr);
QString groupText(const FileGroup &group, Column column, const GroupFacts &facts);
QString groupText(const FileGroup &group, Column column);

// Every text the list shows in `column` (title first), walking folders and groups opened
// in place down to 64 levels: what fitting a column measures.
QList<ColumnFitting::Entry> fitEntries(const DirectoryModel &model, Column column);

}
