#pragma once

#include <archive.h>
#include <archive_entry.h>

// libarchive (with the compression, XML and ACL libraries it needs) is opened by the first
// archive read, not at the program's start. The archive code calls it through this table:
// ArchiveLibrary::opened() once where a read starts (null: the library cannot be opened, the
// read fails as "unavailable"), ArchiveLibrary::functions() after that.
#define QUENDO_ARCHIVE_FUNCTIONS(F)                                                                               \
    F(archive_entry_filetype) F(archive_entry_hardlink) F(archive_entry_is_encrypted) F(archive_entry_mtime)     \
    F(archive_entry_mtime_is_set) F(archive_entry_pathname) F(archive_entry_pathname_utf8) F(archive_entry_perm) \
    F(archive_entry_set_filetype) F(archive_entry_set_hardlink) F(archive_entry_set_pathname)                    \
    F(archive_entry_set_perm) F(archive_entry_size) F(archive_entry_size_is_set) F(archive_entry_symlink)        \
    F(archive_error_string) F(archive_filter_count) F(archive_read_data) F(archive_read_data_block)               \
    F(archive_read_free) F(archive_read_new) F(archive_read_next_header) F(archive_read_open1)                    \
    F(archive_read_set_callback_data) F(archive_read_set_read_callback) F(archive_read_set_seek_callback)        \
    F(archive_read_set_skip_callback) F(archive_read_support_filter_all) F(archive_read_support_format_all)      \
    F(archive_read_support_format_raw) F(archive_set_error) F(archive_write_close) F(archive_write_data_block)   \
    F(archive_write_disk_new) F(archive_write_disk_set_options) F(archive_write_fail)                            \
    F(archive_write_finish_entry) F(archive_write_free) F(archive_write_header)

struct ArchiveLibrary {
#define QUENDO_ARCHIVE_SLOT(name) decltype(&::name) name = nullptr;
    QUENDO_ARCHIVE_FUNCTIONS(QUENDO_ARCHIVE_SLOT)
#undef QUENDO_ARCHIVE_SLOT

    // The table, the library opened on the first call (a disk call: workers only); null when
    // it cannot be opened or lacks a function. Any thread.
    static const ArchiveLibrary *opened();
    // The table once opened() answered it. Any thread.
    static const ArchiveLibrary &functions() { return *opened(); }
};

// The archive code's calls: libarchive().archive_read_new() and so on.
inline const ArchiveLibrary &libarchive()
{
    return ArchiveLibrary::functions();
}
