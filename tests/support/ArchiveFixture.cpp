#include "ArchiveFixture.h"

#include "platform/PathText.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <archive.h>
#include <archive_entry.h>

#include <cstdio>
#include <sys/stat.h>

namespace {

bool failed(archive *handle, int status, const char *what)
{
    if (status >= ARCHIVE_WARN)
        return false;
    std::fprintf(stderr, "archive fixture: %s: %s\n", what, archive_error_string(handle));
    return true;
}

}

bool ArchiveFixture::write(const QString &path, Format format, const QList<Entry> &entries, const QByteArray &passphrase)
{
    archive *handle = archive_write_new();
    bool ok = true;
    switch (format) {
    case Format::zip:
        ok = !failed(handle, archive_write_set_format_zip(handle), "zip");
        break;
    case Format::zipStored:
        ok = !failed(handle, archive_write_set_format_zip(handle), "zip")
            && !failed(handle, archive_write_set_options(handle, "zip:compression=store"), "store");
        break;
    case Format::tarGz:
        ok = !failed(handle, archive_write_set_format_pax_restricted(handle), "tar")
            && !failed(handle, archive_write_add_filter_gzip(handle), "gzip");
        break;
    case Format::pax:
        ok = !failed(handle, archive_write_set_format_pax(handle), "pax");
        break;
    }
    if (ok && !passphrase.isEmpty())
        ok = !failed(handle, archive_write_set_options(handle, "zip:encryption=zipcrypt"), "encryption")
            && !failed(handle, archive_write_set_passphrase(handle, passphrase.constData()), "passphrase");
    ok = ok && !failed(handle, archive_write_open_filename(handle, PathText::encode(path).constData()), "open");
    for (const Entry &entry : entries) {
        if (!ok)
            break;
        archive_entry *raw = archive_entry_new();
        archive_entry_set_pathname(raw, entry.path.constData());
        archive_entry_set_mtime(raw, entry.modified.value_or(1'700'000'000), 0);
        switch (entry.type) {
        case Entry::Type::file:
            archive_entry_set_filetype(raw, AE_IFREG);
            archive_entry_set_perm(raw, 0644);
            archive_entry_set_size(raw, entry.data.size());
            break;
        case Entry::Type::folder:
            archive_entry_set_filetype(raw, AE_IFDIR);
            archive_entry_set_perm(raw, entry.perm ? mode_t(entry.perm) : 0755);
            break;
        case Entry::Type::symlink:
            archive_entry_set_filetype(raw, AE_IFLNK);
            archive_entry_set_perm(raw, 0777);
            archive_entry_set_symlink(raw, entry.target.constData());
            break;
        case Entry::Type::hardlink:
            archive_entry_set_filetype(raw, AE_IFREG);
            archive_entry_set_perm(raw, 0644);
            archive_entry_set_hardlink(raw, entry.target.constData());
            archive_entry_set_size(raw, 0);
            break;
        }
        ok = !failed(handle, archive_write_header(handle, raw), "header");
        if (ok && !entry.data.isEmpty())
            ok = archive_write_data(handle, entry.data.constData(), size_t(entry.data.size())) == entry.data.size();
        archive_entry_free(raw);
    }
    ok = !failed(handle, archive_write_close(handle), "close") && ok;
    archive_write_free(handle);
    return ok;
}

QStringList ArchiveFixture::everything(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(QDir(folder).relativeFilePath(it.next()));
    found.sort();
    return found;
}
