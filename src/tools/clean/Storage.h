#pragma once

#include "platform/VolumeReadings.h"
#include "tools/clean/BrushUp.h"

#include <QSet>

#include <atomic>

// The facts behind the storage card: the disk that holds the home folder, the parts of the
// storage bar with their colours and hover texts and their widths on screen, what the
// system's own folders take, and what the home Trash holds; and emptying that Trash.
// Every measure stays on the disk's file system, as `du -x` does. Blocking where it reads
// the disk; any thread.
namespace BrushUp {

// The volume that holds `path` as every view of a volume reads it (VolumeReadings), with
// the name the card shows ("Disk" when it has none); none when it cannot be read.
struct DiskReading {
    VolumeReadings::Reading reading;
    QString name;
    Disk disk() const { return Disk{name, reading.space.total, reading.space.available}; }
};
std::optional<DiskReading> readDisk(const QString &path);
// The mount point of the volume that holds `path`: the nearest folder up from it that is
// one; "/" when none can be told.
QString volumeRootOf(const QString &path, const QString &mountInfo = QStringLiteral("/proc/self/mountinfo"));

// The folders each part measures on the volume mounted at `root`, for the home `home`:
// the users' folders (root/home, and the home wherever it lies on the volume), and the
// applications that are not the distribution's (system-wide Flatpaks and snaps, /opt).
// Only folders that exist on that volume are named, none inside another. A volume that
// holds no system (no usr or etc folder of its own: a home or /home of its own) is the
// users' files whole, and has no system part to measure.
struct StorageFolders {
    QStringList yourFiles;
    QStringList apps;
    bool holdsSystem = false;
    static StorageFolders on(const QString &root, const QString &home);
};

// The name of the first part, shown by the storage card as it is.
QString yourFilesPartName();
// The bar's parts: each measured one, the system's only when it holds something, then
// what is used besides them once all three are known.
QList<Part> storageParts(qint64 total, qint64 available, std::optional<qint64> yourFiles, std::optional<qint64> apps,
                         std::optional<qint64> system);
QList<double> barWidths(const QList<qint64> &bytes, qint64 total, double width, double smallest);

// The storage card's parts: the measured ones with the Trash's bytes taken from "Your
// files" (never below 0), and an "In the Trash" part when the Trash holds something.
QList<Part> shownParts(const std::optional<QList<Part>> &parts, qint64 trashBytes);
// Where the card's bar draws: one width per shown part in a bar `barWidth` wide (2 points
// between parts), the stripes over the start of "Your files" for what could go, and
// whether the "this much could go" caption shows.
struct BarLayout {
    QList<double> widths;
    std::optional<double> stripes;
    bool caption = false;
};
BarLayout barLayout(const QList<Part> &shown, const std::optional<Disk> &disk, std::optional<qint64> couldFree,
                    double barWidth);
// The first slot of the card's bottom row.
enum class SavingSlot { placeholder, pill, none };
SavingSlot savingSlot(bool isLooking, std::optional<qint64> couldFree);

// Top-level names of the volume the system measure leaves out: the users' and the
// applications' folders, mounts of other volumes and the kernel's own file systems.
const QSet<QString> &systemLeftOutNames();
// The bytes on disk of the root's top-level folders, but the left-out names and the
// folders `excluded` (other parts measure them; a folder holding one is walked around
// it); none when `cancelled` turned true.
std::optional<qint64> systemFolderBytes(const QString &root, const QStringList &excluded,
                                        const std::atomic_bool *cancelled);
// The bytes on disk of a folder tree on its own volume; none when cancelled, 0 when it
// cannot be walked.
std::optional<qint64> measuredFolder(const QString &path, const std::atomic_bool *cancelled);

// The home Trash ($XDG_DATA_HOME/Trash): each top-level entry of files/ with its .trashinfo.
struct TrashEntry {
    QString name;
    quint64 device = 0;
    quint64 inode = 0;   // an inode freed and taken again by a new item...
    qint64 changedNs = 0; // ...has another change time or size
    qint64 size = 0;
    QString trash;       // the trash folder it lies in (the one trashContents was given)
    bool operator==(const TrashEntry &) const = default;
};
struct TrashFacts {
    qint64 bytes = 0;
    int count = 0;
    bool listed = true; // false when files/ exists but cannot be listed
    QList<TrashEntry> entries; // what was counted, so emptying deletes exactly that
};
// What emptying would free: folders by their bytes on disk, a symbolic link as the link
// itself (never what it points to), a file by what removing it frees.
TrashFacts trashContents(const QString &trashFolder);

struct EmptyingResult {
    bool listed = true;     // false when the Trash could not be listed: nothing was removed
    QStringList failed;     // names of entries that stayed, in listing order
};
// Removes every top-level entry of files/ and its .trashinfo, links never followed and
// other file systems never entered (the program's one tree remover). With `only`, removes
// just those entries, each while it is still the same file (device, inode, change time,
// size): what was trashed after they were counted stays.
EmptyingResult emptyTrash(const QString &trashFolder, const std::optional<QList<TrashEntry>> &only = std::nullopt);

// Every trash of the user, as the Trash lists them: `homeTrash` first, then the trash folders
// of each mounted drive (Trash::filesFolders). Reads the disk.
QStringList everyTrash(const QString &homeTrash);
// Each trash counted as one: `listed` is the first's; one of a drive that cannot be listed
// counts nothing.
TrashFacts trashContents(const QStringList &trashFolders);
// Each trash emptied in turn, `only` taking each trash's own entries; `listed` is the first's.
EmptyingResult emptyTrashes(const QStringList &trashFolders, const std::optional<QList<TrashEntry>> &only = std::nullopt);

}
