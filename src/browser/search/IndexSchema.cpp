#include "browser/search/IndexSchema.h"

#include <QByteArray>

#include <sqlite3.h>

#include <algorithm>

namespace {

const char *const kTable = R"sql(
CREATE TABLE entries(
    id INTEGER PRIMARY KEY,
    parent INTEGER NOT NULL,
    path BLOB NOT NULL,
    folded TEXT NOT NULL,
    kind INTEGER NOT NULL,
    size INTEGER NOT NULL,
    modified INTEGER NOT NULL,
    born INTEGER NOT NULL DEFAULT 0,
    recency INTEGER NOT NULL,
    misplaced INTEGER NOT NULL DEFAULT 0);
)sql";

// Every entry in its place, the newest last.
const char *const kOrder = R"sql(
UPDATE entries SET recency = o.place, misplaced = 0
    FROM (SELECT id, row_number() OVER (ORDER BY modified, id) AS place FROM entries) AS o
    WHERE entries.id = o.id;
)sql";

// Built in one pass over the filled table: sorted once, so every page is full. The trigram
// tables are filled in the order of their row numbers, which they take in without starting a
// new segment at every row, and merged into one segment, which the small segments of later
// changes then leave alone (merged with them, each change would rewrite it); they keep no
// sizes (nothing here ranks by them). Folders have one of their own, so a look-up for
// folders never reads the many files that share their words. The other indexes come after
// the trigram tables' merge, so they fill the pages it freed. A walk along the dates reads
// `entries_walk`, which holds what its tests read, so only the rows it keeps are looked up.
const char *const kIndexes = R"sql(
CREATE UNIQUE INDEX entries_recency ON entries(recency);
CREATE INDEX entries_folders ON entries(recency) WHERE kind = 1;
CREATE VIEW folder_rows AS SELECT recency, folded FROM entries WHERE kind = 1;
CREATE VIRTUAL TABLE names USING fts5(folded, content='entries', content_rowid='recency',
    tokenize='trigram case_sensitive 1', detail='none', columnsize=0);
CREATE VIRTUAL TABLE folder_names USING fts5(folded, content='folder_rows', content_rowid='recency',
    tokenize='trigram case_sensitive 1', detail='none', columnsize=0);
INSERT INTO names(rowid, folded) SELECT recency, folded FROM entries INDEXED BY entries_recency ORDER BY recency;
INSERT INTO folder_names(rowid, folded) SELECT recency, folded FROM entries INDEXED BY entries_folders WHERE kind = 1
    ORDER BY recency;
INSERT INTO names(names) VALUES ('optimize');
INSERT INTO folder_names(folder_names) VALUES ('optimize');
CREATE INDEX entries_misplaced ON entries(recency) WHERE misplaced = 1;
CREATE INDEX entries_parent ON entries(parent);
CREATE INDEX entries_born ON entries(born);
CREATE INDEX entries_size ON entries(size);
CREATE INDEX entries_folded ON entries(folded);
CREATE INDEX entries_lead ON entries(substr(folded, 1, 2), recency);
CREATE INDEX entries_walk ON entries(recency, folded, parent, kind);
CREATE TRIGGER entries_added AFTER INSERT ON entries BEGIN
    INSERT INTO names(rowid, folded) VALUES (new.recency, new.folded);
    INSERT INTO folder_names(rowid, folded) SELECT new.recency, new.folded WHERE new.kind = 1;
END;
CREATE TRIGGER entries_removed AFTER DELETE ON entries BEGIN
    INSERT INTO names(names, rowid, folded) VALUES ('delete', old.recency, old.folded);
    INSERT INTO folder_names(folder_names, rowid, folded) SELECT 'delete', old.recency, old.folded WHERE old.kind = 1;
END;
CREATE TRIGGER entries_changed AFTER UPDATE OF folded, recency ON entries
    WHEN old.folded != new.folded OR old.recency != new.recency BEGIN
    INSERT INTO names(names, rowid, folded) VALUES ('delete', old.recency, old.folded);
    INSERT INTO folder_names(folder_names, rowid, folded) SELECT 'delete', old.recency, old.folded WHERE old.kind = 1;
    INSERT INTO names(rowid, folded) VALUES (new.recency, new.folded);
    INSERT INTO folder_names(rowid, folded) SELECT new.recency, new.folded WHERE new.kind = 1;
END;
)sql";

// What kIndexes makes, taken away again so that the order can be made anew in one pass.
const char *const kUnmake = R"sql(
DROP TRIGGER entries_added;
DROP TRIGGER entries_removed;
DROP TRIGGER entries_changed;
DROP TABLE names;
DROP TABLE folder_names;
DROP VIEW folder_rows;
DROP INDEX entries_recency;
DROP INDEX entries_misplaced;
DROP INDEX entries_parent;
DROP INDEX entries_born;
DROP INDEX entries_size;
DROP INDEX entries_folded;
DROP INDEX entries_lead;
DROP INDEX entries_folders;
DROP INDEX entries_walk;
)sql";

int run(sqlite3 *db, const QByteArray &sql)
{
    char *error = nullptr;
    const int code = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error);
    if (code != SQLITE_OK)
        qWarning("search index: %s", error ? error : sqlite3_errstr(code));
    sqlite3_free(error);
    return code;
}

} // namespace

namespace IndexSchema {

bool createTables(sqlite3 *db)
{
    const QByteArray script = QByteArray("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; BEGIN;") + kTable
        + "PRAGMA user_version=" + QByteArray::number(kUnfinished) + "; COMMIT;";
    return run(db, script) == SQLITE_OK;
}

int finish(sqlite3 *db)
{
    int code = run(db, kOrder);
    if (code == SQLITE_OK)
        code = run(db, kIndexes);
    if (code == SQLITE_OK)
        code = run(db, "PRAGMA user_version=" + QByteArray::number(kFormat));
    return code;
}

int reorder(sqlite3 *db)
{
    const int code = run(db, kUnmake);
    return code == SQLITE_OK ? finish(db) : code;
}

bool wantsReorder(qint64 misplaced, qint64 entries)
{
    // Each look-up steps over the misplaced among its matches: a few thousand cost little,
    // and making the order again costs about a first crawl's last pass.
    return misplaced > std::max<qint64>(4000, entries / 16);
}

}
