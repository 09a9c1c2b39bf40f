#pragma once

#include <QtGlobal>

struct sqlite3;

// The search index's tables and the order its look-ups read them in.
//
// Every entry has a place in the order of the newest, `recency` (the newest the highest,
// unique and dense, so the trigram tables, which take it as their row number, stay small). A
// look-up walks its matches from the newest and stops at its limit, reading only the rows it
// returns; names that begin with two characters are walked along their own index of the
// first two, newest first, as rare ones are not met often enough along all dates. An entry that changes later takes the place after all others (the trigram tables
// take rows in rising order cheaply, in falling order one segment each); when its new time is
// older than the newest in place (a file moved or unpacked with its old date) it is
// `misplaced`: it stands after where it belongs, so a walk that has met its limit of entries
// in place has met every misplaced one that is newer, and sorts them in by their times. When
// many are misplaced the order is made again.
//
// A new database is filled bare (the table alone, marked unfinished) and given its order,
// indexes and trigram tables in one pass when the first crawl ends; a file still marked
// unfinished when opened is an interrupted first crawl and is started again.
namespace IndexSchema {

// Database format; a file of another format is moved aside and built anew.
inline constexpr int kFormat = 6;
// A database whose first crawl has not finished.
inline constexpr int kUnfinished = 1000 + kFormat;

// Makes the bare table of a new database, marked unfinished.
bool createTables(sqlite3 *db);

// Orders the filled table newest first and gives it its indexes, trigram tables and
// triggers, marking it finished, in the open transaction; SQLITE_OK or the failing code.
int finish(sqlite3 *db);

// Makes the order again, every entry in place, in the open transaction.
int reorder(sqlite3 *db);

// Whether so many misplaced entries among `entries` call for the order to be made again.
bool wantsReorder(qint64 misplaced, qint64 entries);

}
