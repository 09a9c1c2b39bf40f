// SQLite is opened by the first database call (the search index, the usage readers, the
// desktop's application statistics: all on workers, none before the first window), not at the
// program's start. The core's sources call SQLite's own functions as its header declares them;
// these definitions, which stay inside the core library, forward each to the library opened
// late. A call that needs a function not listed here fails to link: add it to the table and
// below. Without the library a database cannot be opened, and every call reports an error.
#include "platform/LateLibrary.h"

#pragma GCC visibility push(hidden)
#include <sqlite3.h>
#pragma GCC visibility pop

namespace {

#define QUENDO_SQLITE_FUNCTIONS(F)                                                                                 \
    F(sqlite3_bind_blob) F(sqlite3_bind_int) F(sqlite3_bind_int64) F(sqlite3_bind_text) F(sqlite3_busy_timeout)   \
    F(sqlite3_close) F(sqlite3_close_v2) F(sqlite3_column_blob) F(sqlite3_column_bytes) F(sqlite3_column_count)   \
    F(sqlite3_column_int) F(sqlite3_column_int64) F(sqlite3_column_text) F(sqlite3_column_type) F(sqlite3_errmsg) \
    F(sqlite3_errstr) F(sqlite3_exec) F(sqlite3_finalize) F(sqlite3_free) F(sqlite3_last_insert_rowid)            \
    F(sqlite3_open_v2) F(sqlite3_prepare_v2) F(sqlite3_prepare_v3) F(sqlite3_progress_handler) F(sqlite3_reset)   \
    F(sqlite3_step)

struct Sqlite {
#define QUENDO_SQLITE_SLOT(name) decltype(&::name) name = nullptr;
    QUENDO_SQLITE_FUNCTIONS(QUENDO_SQLITE_SLOT)
#undef QUENDO_SQLITE_SLOT
};

// The table, with the library opened on the first call (a disk call: the callers are workers);
// null when the library cannot be opened or lacks a function. Any thread.
const Sqlite *sqlite()
{
    static const Sqlite *const table = []() -> const Sqlite * {
        void *library = LateLibrary::open(QUENDO_SQLITE_LIBRARY);
        static Sqlite functions;
        bool bound = library != nullptr;
#define QUENDO_SQLITE_BIND(name) bound = LateLibrary::bind(library, #name, functions.name) && bound;
        QUENDO_SQLITE_FUNCTIONS(QUENDO_SQLITE_BIND)
#undef QUENDO_SQLITE_BIND
        return bound ? &functions : nullptr;
    }();
    return table;
}

const char kUnavailable[] = "the SQLite library (" QUENDO_SQLITE_LIBRARY ") cannot be opened";

}

// The call, or `failed` without the library.
#define QUENDO_SQLITE_CALL(name, failed, ...)                         \
    do {                                                              \
        const Sqlite *library = sqlite();                             \
        return library ? library->name(__VA_ARGS__) : (failed);       \
    } while (false)

extern "C" {

int sqlite3_open_v2(const char *filename, sqlite3 **database, int flags, const char *vfs)
{
    const Sqlite *library = sqlite();
    if (!library) {
        if (database)
            *database = nullptr;
        return SQLITE_CANTOPEN;
    }
    return library->sqlite3_open_v2(filename, database, flags, vfs);
}

int sqlite3_close(sqlite3 *database) { QUENDO_SQLITE_CALL(sqlite3_close, SQLITE_OK, database); }
int sqlite3_close_v2(sqlite3 *database) { QUENDO_SQLITE_CALL(sqlite3_close_v2, SQLITE_OK, database); }
int sqlite3_busy_timeout(sqlite3 *database, int ms) { QUENDO_SQLITE_CALL(sqlite3_busy_timeout, SQLITE_MISUSE, database, ms); }
const char *sqlite3_errmsg(sqlite3 *database) { QUENDO_SQLITE_CALL(sqlite3_errmsg, kUnavailable, database); }
const char *sqlite3_errstr(int code) { QUENDO_SQLITE_CALL(sqlite3_errstr, kUnavailable, code); }

int sqlite3_exec(sqlite3 *database, const char *sql, int (*callback)(void *, int, char **, char **), void *argument,
                 char **error)
{
    const Sqlite *library = sqlite();
    if (!library) {
        if (error)
            *error = nullptr;
        return SQLITE_MISUSE;
    }
    return library->sqlite3_exec(database, sql, callback, argument, error);
}

void sqlite3_free(void *memory)
{
    // Only memory SQLite gave can come here, so there is none without the library.
    if (const Sqlite *library = sqlite())
        library->sqlite3_free(memory);
}

void sqlite3_progress_handler(sqlite3 *database, int steps, int (*handler)(void *), void *argument)
{
    if (const Sqlite *library = sqlite())
        library->sqlite3_progress_handler(database, steps, handler, argument);
}

sqlite3_int64 sqlite3_last_insert_rowid(sqlite3 *database) { QUENDO_SQLITE_CALL(sqlite3_last_insert_rowid, 0, database); }

int sqlite3_prepare_v2(sqlite3 *database, const char *sql, int bytes, sqlite3_stmt **statement, const char **tail)
{
    QUENDO_SQLITE_CALL(sqlite3_prepare_v2, SQLITE_MISUSE, database, sql, bytes, statement, tail);
}

int sqlite3_prepare_v3(sqlite3 *database, const char *sql, int bytes, unsigned int flags, sqlite3_stmt **statement,
                       const char **tail)
{
    QUENDO_SQLITE_CALL(sqlite3_prepare_v3, SQLITE_MISUSE, database, sql, bytes, flags, statement, tail);
}

int sqlite3_step(sqlite3_stmt *statement) { QUENDO_SQLITE_CALL(sqlite3_step, SQLITE_MISUSE, statement); }
int sqlite3_reset(sqlite3_stmt *statement) { QUENDO_SQLITE_CALL(sqlite3_reset, SQLITE_MISUSE, statement); }
int sqlite3_finalize(sqlite3_stmt *statement) { QUENDO_SQLITE_CALL(sqlite3_finalize, SQLITE_OK, statement); }

int sqlite3_bind_blob(sqlite3_stmt *statement, int index, const void *value, int bytes, void (*destructor)(void *))
{
    QUENDO_SQLITE_CALL(sqlite3_bind_blob, SQLITE_MISUSE, statement, index, value, bytes, destructor);
}

int sqlite3_bind_text(sqlite3_stmt *statement, int index, const char *value, int bytes, void (*destructor)(void *))
{
    QUENDO_SQLITE_CALL(sqlite3_bind_text, SQLITE_MISUSE, statement, index, value, bytes, destructor);
}

int sqlite3_bind_int(sqlite3_stmt *statement, int index, int value)
{
    QUENDO_SQLITE_CALL(sqlite3_bind_int, SQLITE_MISUSE, statement, index, value);
}

int sqlite3_bind_int64(sqlite3_stmt *statement, int index, sqlite3_int64 value)
{
    QUENDO_SQLITE_CALL(sqlite3_bind_int64, SQLITE_MISUSE, statement, index, value);
}

const void *sqlite3_column_blob(sqlite3_stmt *statement, int column)
{
    QUENDO_SQLITE_CALL(sqlite3_column_blob, nullptr, statement, column);
}

const unsigned char *sqlite3_column_text(sqlite3_stmt *statement, int column)
{
    QUENDO_SQLITE_CALL(sqlite3_column_text, nullptr, statement, column);
}

int sqlite3_column_bytes(sqlite3_stmt *statement, int column) { QUENDO_SQLITE_CALL(sqlite3_column_bytes, 0, statement, column); }
int sqlite3_column_count(sqlite3_stmt *statement) { QUENDO_SQLITE_CALL(sqlite3_column_count, 0, statement); }
int sqlite3_column_int(sqlite3_stmt *statement, int column) { QUENDO_SQLITE_CALL(sqlite3_column_int, 0, statement, column); }
int sqlite3_column_type(sqlite3_stmt *statement, int column) { QUENDO_SQLITE_CALL(sqlite3_column_type, SQLITE_NULL, statement, column); }

sqlite3_int64 sqlite3_column_int64(sqlite3_stmt *statement, int column)
{
    QUENDO_SQLITE_CALL(sqlite3_column_int64, 0, statement, column);
}

}
