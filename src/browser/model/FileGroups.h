#pragma once

#include "platform/InstallerNames.h"
#include "platform/FileItem.h"
#include "platform/SortKeys.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <array>
#include <optional>

// How a pane groups its files: not at all, by kind, or by date added. Stored as the
// raw texts "off", "kind", "dateAdded".
enum class GroupMode : quint8 { off, kind, dateAdded };

namespace GroupModes {
const std::array<GroupMode, 3> &all();
QString rawValue(GroupMode mode);
// Exactly the three raw values (case-sensitive); anything else gives none.
std::optional<GroupMode> fromRawValue(const QString &raw);
QString title(GroupMode mode); // "None", "Kind", "Date Added"
}

// The date buckets of grouping by date added, newest first; raw values 0 to 4.
enum class DateBucket : quint8 { today = 0, yesterday = 1, thisWeek = 2, thisMonth = 3, older = 4 };

namespace DateBuckets {
QString title(DateBucket bucket); // "Today", "Yesterday", "Earlier this week", ...
std::optional<DateBucket> fromRawValue(int raw);
// The bucket of `date` seen from `now`, in local time (weeks start on the locale's first
// day): same day, the day before, same week, same month, else older, tested in that order.
DateBucket bucket(const QDateTime &date, const QDateTime &now);
// The instants where those local days, the week and the month begin and end, worked out once
// for many dates: each date is then placed by comparing instants, with no time zone read.
struct Bounds {
    bool valid = false;
    qint64 today = 0, tomorrow = 0, yesterday = 0, week = 0, nextWeek = 0, month = 0, nextMonth = 0;
};
Bounds boundsOf(const QDateTime &now);
DateBucket bucket(const QDateTime &date, const Bounds &bounds);
}

// The files of a listing by kind, each list in listing order (a screenshot counts with the
// screenshots, not the pictures; folders are left out), and how many are downloaded
// installers of installed apps (InstallerMatching::isDownloadedInstallerOf). Reads the
// download marks of those installers only: the one part of grouping by kind that touches
// the disk, which a long listing does on a worker. Any thread.
struct KindPartition {
    std::array<QList<FileItem>, FileCategories::count> byCategory;
    std::array<qint64, FileCategories::count> bytes{}; // each list's total size, added up with it
    int installedCount = 0;
    static KindPartition of(const QList<FileItem> &items, const QSet<QString> &installedAppNames);
};

// One group of a listing. `id` is its lasting identity: "all", a FileCategory raw value,
// or "date-0" … "date-4".
struct FileGroup {
    QString id;
    QString title;
    QList<FileItem> items; // in the order given to the grouping
    QColor tint;
    QColor glyphTint;
    QString symbol;
    quint32 paletteBase = 0;
    std::optional<QString> note;

    // The bytes one item stands for wherever sizes are shown: a file's length, a folder's
    // measured total (the length of its files), none while unknown. What it takes on the
    // disk is disk use, counted apart.
    static std::optional<qint64> bytesOf(const FileItem &item);
    // Sum of the items' bytes (bytesOf); items not known yet are left out.
    qint64 totalSize() const;

    // Splits `items` into groups. Off: one "All items" group with every item (even when
    // empty). Kind and date added leave folders out. Kind groups come largest total first,
    // "downloading" last, equal totals in category order; date groups today first.
    // `installedAppNames`: lower-cased application names, for the Installers note.
    static QList<FileGroup> make(const QList<FileItem> &items, GroupMode mode, const QDateTime &now,
                                 const QSet<QString> &installedAppNames);
    // The group of one category with its items; none when there are none.
    // `darkAppearance`: the appearance the colours are for; none reads the application's
    // palette (main thread only).
    static std::optional<FileGroup> kindGroup(FileCategory category, const QList<FileItem> &items,
                                              int installedCount, std::optional<bool> darkAppearance = std::nullopt);
    // The kind groups of a partition: largest total first, "downloading" last, equal totals
    // in category order. Any thread when `darkAppearance` is given.
    static QList<FileGroup> kindGroups(KindPartition partition, std::optional<bool> darkAppearance = std::nullopt);
    // The groups in the order of the pane's sort (see the .cpp). Off or no field: unchanged.
    static QList<FileGroup> ordered(QList<FileGroup> groups, std::optional<SortField> field, bool ascending,
                                    GroupMode mode);

    // The system's secondary colour stand-in used for "all" and date groups.
    static QColor secondaryColour();

    friend bool operator==(const FileGroup &, const FileGroup &) = default;
};

// The names the folder model's callers use.
inline QList<FileGroup> makeFileGroups(const QList<FileItem> &items, GroupMode mode, const QDateTime &now,
                                       const QSet<QString> &installedAppNames)
{
    return FileGroup::make(items, mode, now, installedAppNames);
}
inline QList<FileGroup> orderFileGroups(QList<FileGroup> groups, std::optional<SortField> field, bool ascending,
                                        GroupMode mode)
{
    return FileGroup::ordered(std::move(groups), field, ascending, mode);
}

