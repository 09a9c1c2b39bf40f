#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QString>

#include <optional>

// Writes small archives for tests with libarchive, entry by entry as given, so a test
// can also make the archives no honest tool would: "../x", absolute paths, links that
// lead out and entries written through them.
namespace ArchiveFixture {

enum class Format { zip, zipStored, tarGz, pax }; // zipStored: the data as it is, not compressed

struct Entry {
    enum class Type { file, folder, symlink, hardlink };
    QByteArray path;
    QByteArray data;       // a file's content
    Type type = Type::file;
    QByteArray target;     // a link's target
    std::optional<qint64> modified; // seconds since 1970
    int perm = 0;                   // 0: 0644 for files, 0755 for folders

    static Entry file(const QByteArray &path, const QByteArray &data = {}) { return {path, data, Type::file, {}, {}}; }
    static Entry folder(const QByteArray &path, int perm = 0) { return {path, {}, Type::folder, {}, {}, perm}; }
    static Entry symlink(const QByteArray &path, const QByteArray &target) { return {path, {}, Type::symlink, target, {}}; }
    static Entry hardlink(const QByteArray &path, const QByteArray &target) { return {path, {}, Type::hardlink, target, {}}; }
};

// Writes the archive at `path`; with a passphrase the zip's files are encrypted. False
// when libarchive refused (the message goes to the test's output).
bool write(const QString &path, Format format, const QList<Entry> &entries, const QByteArray &passphrase = {});

// Every entry under a folder, hidden ones too, as sorted paths relative to it.
QStringList everything(const QString &folder);

}
