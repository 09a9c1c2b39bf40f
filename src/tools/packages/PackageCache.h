#pragma once

#include "tools/packages/PackageTool.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

struct PackageSources;

// One tool's download cache (Homebrew, npm, pip): what it holds, the tool's own command to
// clear it (shown for copying, never run) and the folder it lives in.
struct PackageCache {
    struct Part {
        QString title;
        QStringList names; // the items it stands for; empty for a whole folder
        qint64 size = 0;   // bytes on disk
        friend bool operator==(const Part &, const Part &) = default;
    };

    PackageTool tool = PackageTool::homebrew;
    QList<Part> parts;
    QString command;
    QString folder;

    qint64 size() const;

    // The caches worth showing (at least 1,000,000 bytes), Homebrew, npm, pip. Blocking:
    // walks the cache folders and the kegs that are not in use.
    static QList<PackageCache> read(const PackageSources &sources, const std::atomic_bool *cancelled = nullptr);
    // The caches with parts that add up to at least 1,000,000 bytes (a decimal megabyte).
    static QList<PackageCache> worthShowing(QList<PackageCache> caches);
    // The version of a formula in use: the opt link's when its folder is there, else the
    // highest by number.
    static std::optional<QString> currentVersion(const QString &name, const QString &formula, const QString &prefix);

    friend bool operator==(const PackageCache &, const PackageCache &) = default;
};
