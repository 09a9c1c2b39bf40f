/*
 * Puts files, folders, symbolic links and exact timestamps on disk, so that tests can run the
 * package readers on real files. The path helpers return the path they were given, so a call can
 * stand inside a larger expression. PrintTo lies outside the namespace and gives GoogleTest
 * readable text for a last run in a failed expectation.
 */
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tools/packages/Package.h"

#include <ostream>

inline void PrintTo(const PackageLastRun &run, std::ostream *out)
{
    // The kind's number is the index, so these strings must keep the order of the enum's values.
    static const char *const kinds[] = {"ran", "notSinceInstalled", "script", "unknown"};
    *out << kinds[int(run.kind)];
    if (run.kind == PackageLastRun::Kind::ran)
        *out << " " << run.date.toString(Qt::ISODateWithMs).toStdString();
}

// Builds the tools' files inside a test's temporary home: files, folders, links and times.
namespace PackageFixture {

inline QString write(const QString &path, const QByteArray &content = {})
{
    // QFile::open does not create missing parent folders, so they are made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(content);
    return path;
}

inline QString folder(const QString &path)
{
    QDir().mkpath(path);
    return path;
}

inline QString link(const QString &path, const QString &target)
{
    // symlink fails where the path already exists, so an older entry is unlinked first. The target
    // need not exist, which lets a test make a dangling link.
    QDir().mkpath(QFileInfo(path).absolutePath());
    ::unlink(QFile::encodeName(path).constData());
    (void)::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData());
    return path;
}

// Sets a file's access and modification times (links followed).
inline void setTimes(const QString &path, const QDateTime &accessed, const QDateTime &modified)
{
    const auto spec = [](const QDateTime &time) {
        const qint64 ms = time.toMSecsSinceEpoch();
        // Splits milliseconds into seconds and nanoseconds: 1500 ms becomes 1 s and 500000000 ns.
        return timespec{time_t(ms / 1000), long((ms % 1000) * 1000000)};
    };
    // utimensat reads the access time first and the modification time second.
    const timespec times[2] = {spec(accessed), spec(modified)};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

inline QDateTime accessTime(const QString &path)
{
    struct stat status;
    ::stat(QFile::encodeName(path).constData(), &status);
    // Nanoseconds are cut to milliseconds, the finest step that setTimes can write.
    return QDateTime::fromMSecsSinceEpoch(qint64(status.st_atim.tv_sec) * 1000 + status.st_atim.tv_nsec / 1000000, Qt::UTC);
}

// The first bytes of a Linux program, and of a script.
inline QByteArray elf()
{
    // The literal is split after \x7F because the E of ELF is a hex digit and would be read as
    // part of the escape. The length 7 counts the bytes of both pieces.
    return QByteArray("\x7F" "ELF\x02\x01\x01", 7) + QByteArray(64, '\0');
}
inline QByteArray script()
{
    return QByteArrayLiteral("#!/bin/sh\necho hi\n");
}

inline QDateTime at(int year, int month, int day, int hour = 12)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0), Qt::UTC);
}

}
