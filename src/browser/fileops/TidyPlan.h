#pragma once

#include "browser/fileops/FileOperationRecord.h"
#include "browser/fileops/FileTransfer.h"
#include "platform/FileCategory.h"
#include "platform/FileItem.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <atomic>
#include <functional>

// Which loose files of a folder would go into which folder by kind, and which stay where
// they are and why. Made from the pane's listing without touching the disk.
struct TidyPlan {
    struct Bucket {
        FileCategory category = FileCategory::other;
        QList<FileItem> items; // by name, as a file browser orders them
        qint64 totalSize() const;
        friend bool operator==(const Bucket &, const Bucket &) = default;
    };
    struct Skipped {
        FileItem item;
        QString reason;
        friend bool operator==(const Skipped &, const Skipped &) = default;
    };

    QUuid id;
    QString folder;
    QList<Bucket> buckets;              // in FileCategory order, each with at least one file
    QList<Skipped> skipped;             // in listing order
    QList<FileItem> installedInstallers; // installers whose application is installed and that were downloaded

    qsizetype fileCount() const;
    // The images marked as screenshots, in bucket order.
    QList<FileItem> screenshots() const;
    const Bucket *bucket(FileCategory category) const;
    friend bool operator==(const TidyPlan &, const TidyPlan &) = default;

    static TidyPlan make(const QList<FileItem> &items, const QString &folder, const QSet<QString> &installedNames,
                         const QDateTime &now);
};

// The choices of the Tidy sheet.
struct TidyOptions {
    QSet<FileCategory> categories;
    bool screenshotsToPictures = false;
    bool trashInstallers = false; // the plan's installedInstallers go to the Trash, not into a folder
    QString screenshotsFolder;
    friend bool operator==(const TidyOptions &, const TidyOptions &) = default;

    // Pictures › Screenshots (its localized name).
    static QString screenshotsFolderInPictures();
};

struct TidyResult {
    FileOperationRecord record; // moves, trashed, createdFolders
    QStringList failures;       // names of files that could not be moved or trashed
};

namespace Tidy {
// Carries a plan out: makes missing kind folders (each one made noted, for Undo), moves
// each file (numbered when its name is taken there), the installers of apps that look
// installed to the Trash when asked (the other installers go into their folder).
// A kind folder's name held by a link or a file is never gone through: that kind's files
// stay and are reported. `progress` hears of each file; `cancelled` stops before the next.
// Blocking: run it on a worker.
TidyResult perform(const TidyPlan &plan, const TidyOptions &options,
                   const std::function<void(const TransferProgress &)> &progress = {},
                   const std::atomic_bool *cancelled = nullptr);
// The distinct folders moves went into.
QSet<QString> destinationFolders(const QList<FileMove> &moves);
// The name of a kind's folder in `folder` ("PDFs").
QString folderName(FileCategory category, const QString &folder);
}
