/*
 * Binds libarchive's functions into one static table; the outcome, table or null, is settled once
 * per run, so a failed load is not retried.
 */
#include "platform/ArchiveLibrary.h"

#include "platform/LateLibrary.h"

#include <QtGlobal>

const ArchiveLibrary *ArchiveLibrary::opened()
{
    static const ArchiveLibrary *const found = []() -> const ArchiveLibrary * {
        static ArchiveLibrary table;
        void *library = LateLibrary::open(QUENDO_ARCHIVE_LIBRARY);
        bool all = library != nullptr;
// The call stands left of &&, so each name is still tried after one fails.
#define QUENDO_ARCHIVE_BIND(name) all = LateLibrary::bind(library, #name, table.name) && all;
        QUENDO_ARCHIVE_FUNCTIONS(QUENDO_ARCHIVE_BIND)
#undef QUENDO_ARCHIVE_BIND
        if (!all)
            qWarning("Archive: %s cannot be used; no archive can be read", QUENDO_ARCHIVE_LIBRARY);
        return all ? &table : nullptr;
    }();
    return found;
}
