#pragma once

#include <QCollator>
#include <QCollatorSortKey>
#include "platform/CompactOptional.h"
#include <QList>
#include <QString>

#include <optional>
#include <vector>

struct FileItem;

// The keys a pane sorts by, in this order; raw texts equal the case names. trashedFrom
// (where an item of the Trash was before) is offered in the Trash only.
enum class SortField : quint8 { name, dateModified, dateAdded, size, kind, trashedFrom };

namespace SortFields {
QString rawValue(SortField field);
std::optional<SortField> fromRawValue(const QString &raw);
}

// Name ordering as a file browser lists names: locale-aware, case-insensitive, digit runs
// by value ("file 2" before "file 10"), and a total order: texts that collate equal are
// settled by their code units, so only identical texts compare equal.
//
// The collator is the system locale's (English when the locale is C/POSIX, which has no
// numeric collation). QCollator is not thread-safe: each thread has its own. Sort keys
// are computed once per item (in the listing worker, or by ensureNameKeys) and may then
// be compared on any thread without a lock.
namespace SortKeys {

// A fresh collator for names: the user's locale (English order for the C locale), numeric,
// case-insensitive. One per thread.
QCollator nameCollator();

// This thread's collator.
QCollatorSortKey key(const QString &text);
// The same order as key(), kept compact for items (FileItem::nameKey).
OptionalSortKey nameKey(const QString &text);

// <0, 0 or >0. Uses the items' name keys when both have one, else this thread's collator.
int compareNames(const FileItem &a, const FileItem &b);
// The same order for two texts (kind texts, group titles).
int compareTexts(const QString &a, const QString &b);

// Fills in the name key of every item that has none; large lists are split across
// threads.
void ensureNameKeys(QList<FileItem> &items);

// Sorts by name, ascending or descending, stable.
void sortByName(QList<FileItem> &items, bool ascending = true);

// Puts `positions` (into `items`) in the order of their items' names, ascending or
// descending; equal names keep the order of their positions. Every item must have its
// name key.
void sortPositionsByName(const FileItem *items, std::vector<int> &positions, bool ascending);

}
