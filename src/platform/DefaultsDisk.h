#pragma once

#include "platform/FileStamp.h"
#include "platform/RegularFile.h"

#include <QLoggingCategory>
#include <QString>
#include <QVariantMap>

#include <mutex>
#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcDefaults)

// The settings file as a Defaults store last saw it, and the rules of the file itself:
// reading it, moving a damaged one aside, and writing this store's changes merged into what
// the file holds then. Shared by the store and its writing thread.
struct DefaultsDisk {
    std::mutex lock;
    QVariantMap base;               // this store's values when it last read or wrote the file
    QVariantMap values;             // the file's values then
    std::optional<FileStamp> stamp; // the file then; none when there was none

    // Writes `ours` merged into what the file holds now; the reason when it failed, empty
    // when written. Runs on the writing thread, or on the main one once that is idle.
    QString writeMerged(const QVariantMap &ours, const QString &filePath);

    // Why a read file is no settings file; empty when its values were read into `values`.
    static QString readValues(const RegularFile::Contents &read, QVariantMap &values);
    // Moves a settings file that can't be read out of the way, under a name no earlier one
    // has: "<name>.bad-<time>.json". The name it got, or none with `error` set.
    static std::optional<QString> keepAside(const QString &path, QString &error);
    // Why the settings can't be written into `folder`; empty when they can.
    static QString folderProblem(const QString &folder);
    // The system's words for an error number (EIO's for none).
    static QString systemText(int error);
};
