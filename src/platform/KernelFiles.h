#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Small files of the kernel's own file systems (/proc, /sys), read without Qt's file classes:
// one open, reads into a buffer grown as needed, one close. A read asks for no more than it
// may take, since some kernel files set aside a zeroed buffer as large as the read asked for.
// Any thread.
namespace KernelFiles {

// The whole file up to `cap` bytes; empty when it cannot be read.
QByteArray read(const QString &path, qsizetype cap = 256 * 1024);
// The first line, trimmed.
QByteArray firstLine(const QString &path);
std::optional<qint64> number(const QString &path);
// The names in a folder but "." and "..", sorted; those starting with `prefix` when given.
QStringList names(const QString &folder, const char *prefix = nullptr);

// A file read again and again (a refresh). On /proc and /sys, whose files make their
// content afresh on each read from the start, it stays open and is read with pread;
// anywhere else (a test's fixture, rewritten meanwhile) it is opened each time.
// One reader at a time.
class Kept {
public:
    explicit Kept(const QString &path);
    ~Kept();
    Kept(const Kept &) = delete;
    Kept &operator=(const Kept &) = delete;

    QByteArray read(qsizetype cap = 256 * 1024);
    const QString &path() const { return m_path; }

private:
    QString m_path;
    int m_fd = -1;
};

}
