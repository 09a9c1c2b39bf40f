/*
 * Turns a stat result into a stamp that compares by value, with each time as one count of
 * nanoseconds.
 */
#include "platform/FileStamp.h"

#include "platform/PathText.h"

#include <sys/stat.h>

FileStamp FileStamp::from(const struct stat &status)
{
    // 2 seconds and 5 nanoseconds give 2,000,000,005, so times within one second still differ.
    const auto ns = [](const timespec &t) { return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
    return {quint64(status.st_dev), quint64(status.st_ino), qint64(status.st_size), ns(status.st_mtim),
            ns(status.st_ctim)};
}

std::optional<FileStamp> FileStamp::of(const QString &path)
{
    struct stat status {};
    if (::stat(PathText::encode(path).constData(), &status) != 0)
        return std::nullopt;
    return from(status);
}
