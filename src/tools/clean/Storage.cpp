/*
 * Measures what fills a volume, shapes the figures into the storage bar, and counts and empties
 * Trash folders. systemFolderBytes adds up a root's own tree while storageAddAround walks around
 * the excluded folders, so that those can be measured apart without being counted twice.
 * storageParts, shownParts and barLayout then work in turn on the list of parts, whose order and
 * first name matter to the bar. For the Trash, trashContents records what each item was when
 * counted, and emptyTrash can be held to exactly those items. In the measuring functions a missing
 * result means cancelled, while zero also stands for what could not be read.
 */
#include "tools/clean/Storage.h"

#include "browser/model/FolderStatistics.h"
#include "platform/PathText.h"
#include "platform/OsRelease.h"
#include "platform/Trash.h"
#include "platform/TreeRemover.h"
#include "platform/Volumes.h"
#include "tools/clean/Freed.h"
#include "tools/clean/ScanRoutines.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString storageText(const char *text, const char *comment)
{
    return QCoreApplication::translate("SmartClean", text, comment);
}

// One row per part of the bar. storageMakePart picks rows by position and storageParts passes
// fixed positions 0 to 3, so moving a row means changing those calls as well.
struct storagePartRow {
    const char *name;
    const char *nameComment;
    quint32 light;
    quint32 dark;
    const char *holds;
};

// The bar's parts in order: your files, apps, the system, the rest.
constexpr storagePartRow kStoragePartRows[] = {
    {"Your files", "Smart Clean: a part of the storage bar and its legend, everything in the users' folders", 0x7A63E6,
     0x9B87F5, "Everything in the users' folders: documents, photos, downloads, projects"},
    {"Apps", "Smart Clean: a part of the storage bar and its legend", 0x2F7BEA, 0x4F9BFF,
     "Apps installed apart from the system: Flatpaks, snaps and what is in /opt"},
    {"%1 & system files", "Smart Clean: a part of the storage bar and its legend", 0x14A08A, 0x2CC7AE,
     "The system itself: the distribution and everything its packages installed"},
    {"Other used space", "Smart Clean: a part of the storage bar; what's used besides the other parts", 0xE08A00,
     0xF5A524, "What the file system keeps for itself, and folders Quendo can't read"},
};

BrushUp::Part storageMakePart(int row, qint64 bytes)
{
    const storagePartRow &r = kStoragePartRows[row];
    QString name = storageText(r.name, r.nameComment);
    // The system's part is named after this system.
    if (name.contains(QLatin1String("%1")))
        name = name.arg(OsRelease::systemName());
    return BrushUp::Part{name, bytes, ThemeColour::pair(r.light, r.dark),
                storageText(r.holds, "Smart Clean: what a part of the storage bar holds, shown when it is hovered")};
}

// False for a path that does not exist as well as for one on another volume, so callers need no
// separate test for existence. A link is judged by where the link itself lies.
bool storageSameDevice(const QString &path, dev_t device)
{
    struct stat status;
    return ::lstat(PathText::encode(path).constData(), &status) == 0 && status.st_dev == device;
}

// The status change time in nanoseconds. Unlike the modification time it cannot be set at will by
// a program, which makes it useful for telling whether an item is still the one seen before.
qint64 storageChangedNs(const struct stat &status)
{
    return qint64(status.st_ctim.tv_sec) * 1'000'000'000 + status.st_ctim.tv_nsec;
}

bool storageIsCancelledFlag(const std::atomic_bool *cancelled)
{
    return cancelled && cancelled->load();
}

// Adds the bytes of `folder`'s tree, walking around the excluded folders inside it.
bool storageAddAround(const QString &folder, const QStringList &excluded, dev_t device, const std::atomic_bool *cancelled,
               qint64 &total)
{
    // The slash keeps /var/lib2 from counting as inside /var/lib. With /var/lib/flatpak excluded,
    // /var and /var/lib are listed entry by entry, while /var/log holds nothing excluded and is
    // measured whole.
    bool holdsExcluded = false;
    for (const QString &path : excluded)
        if (path.startsWith(folder + u'/'))
            holdsExcluded = true;
    if (!holdsExcluded) {
        // Nothing comes back only after a cancel, so false ends the whole walk; a folder that
        // cannot be measured gives 0 and the walk goes on.
        const std::optional<qint64> bytes = BrushUp::measuredFolder(folder, cancelled);
        if (!bytes)
            return false;
        total += *bytes;
        return true;
    }
    for (const QString &name : BrushUp::namesIn(folder, true)) {
        const QString path = folder + u'/' + name;
        if (excluded.contains(path))
            continue;
        struct stat status;
        // Another device number means another volume is mounted here, and its bytes do not belong
        // to this one.
        if (::lstat(PathText::encode(path).constData(), &status) != 0 || status.st_dev != device)
            continue;
        if (S_ISDIR(status.st_mode)) {
            if (!storageAddAround(path, excluded, device, cancelled, total))
                return false;
        } else {
            // st_blocks counts units of 512 bytes whatever the file system's block size: 8 blocks
            // are 4096 bytes. This is the space allocated, which for a sparse file is less than
            // its length.
            total += qint64(status.st_blocks) * 512;
        }
    }
    // A folder of plain files alone never reaches measuredFolder, so a cancel during its loop is
    // noticed here.
    return !storageIsCancelledFlag(cancelled);
}

}

namespace BrushUp {

std::optional<DiskReading> readDisk(const QString &path)
{
    // The figures are the one reading every view of a disk shares; the mount table gives only
    // the name, and a volume it does not list (in a chroot, say) is still measured.
    const std::optional<VolumeReadings::Reading> reading = VolumeReadings::read(path);
    if (!reading)
        return std::nullopt;
    DiskReading disk{*reading, {}};
    const QStorageInfo storage(path);
    if (storage.isValid())
        disk.name = storage.name();
    if (disk.name.isEmpty())
        disk.name = storageText("Disk", "Smart Clean: the disk's name when the system doesn't give one");
    return disk;
}

// Climbs from the path to the nearest folder that is a mount point: with / and /home mounted,
// /home/ana/Music gives /home. Falls back to / when the table cannot be opened or no parent is
// listed.
QString volumeRootOf(const QString &path, const QString &mountInfo)
{
    QFile table(mountInfo);
    if (!table.open(QIODevice::ReadOnly))
        return QStringLiteral("/");
    QSet<QString> points;
    // Both sides are compared in composed form, since the same accented name can be spelled with
    // different code points. The folder returned keeps the spelling of the path.
    for (const MountEntry &entry : Volumes::parseMountInfo(table.read(4 * 1024 * 1024)))
        points.insert(entry.mountPoint.normalized(QString::NormalizationForm_C));
    // The parent of / is / again, so the step after it is an empty string to end the loop.
    for (QString folder = standardized(path); !folder.isEmpty(); folder = folder == QLatin1String("/") ? QString() : QFileInfo(folder).path())
        if (points.contains(folder.normalized(QString::NormalizationForm_C)))
            return folder;
    return QStringLiteral("/");
}

StorageFolders StorageFolders::on(const QString &root, const QString &home)
{
    StorageFolders folders;
    struct stat rootStatus;
    // stat follows links here, so a root given as a link yields the device of the volume it leads
    // to. If it fails, the folder lists stay empty.
    if (::stat(PathText::encode(root).constData(), &rootStatus) != 0)
        return folders;
    // An empty base for / lets the paths below be joined as /usr and not //usr.
    const QString base = root == QLatin1String("/") ? QString() : standardized(root);
    const QString users = base + QStringLiteral("/home");
    const QString ownHome = standardized(home);
    // Either folder on this device is enough, so a system with /usr on a volume of its own is
    // still recognised by /etc.
    folders.holdsSystem = storageSameDevice(base + QStringLiteral("/usr"), rootStatus.st_dev)
        || storageSameDevice(base + QStringLiteral("/etc"), rootStatus.st_dev);
    if (!folders.holdsSystem) {
        folders.yourFiles << standardized(root); // a home or /home of its own: all of it is the users'
        return folders;
    } else {
        // A /home mounted from another volume is left out here; it is counted when that volume is
        // the root.
        if (storageSameDevice(users, rootStatus.st_dev))
            folders.yourFiles << users;
        // A home outside /home (/srv/users/ana, /var/home/ana) is the user's files all the same.
        if (!ownHome.startsWith(users + u'/') && ownHome.startsWith(base + u'/') && storageSameDevice(ownHome, rootStatus.st_dev))
            folders.yourFiles << ownHome;
    }
    for (const char *path : {"/var/lib/flatpak", "/var/lib/snapd/snaps", "/snap", "/opt"}) {
        const QString folder = base + QString::fromLatin1(path);
        if (storageSameDevice(folder, rootStatus.st_dev))
            folders.apps << folder;
    }
    return folders;
}

// The name also serves as the part's key: shownParts and barLayout compare with it, so it has to
// come from the same row that storageParts uses.
QString yourFilesPartName()
{
    static const QString name = storageMakePart(0, 0).name;
    return name;
}

QList<Part> storageParts(qint64 total, qint64 available, std::optional<qint64> yourFiles, std::optional<qint64> apps,
                         std::optional<qint64> system)
{
    QList<Part> parts;
    if (yourFiles)
        parts << storageMakePart(0, *yourFiles);
    if (apps)
        parts << storageMakePart(1, *apps);
    // A volume without the system (a home of its own) measures none.
    if (system && *system > 0)
        parts << storageMakePart(2, *system);
    // The rest can be worked out only when all three figures are known. With total 500, available
    // 200 and parts of 120, 40 and 60, used is 300 and the rest 80. It is held at 0 when the
    // measured parts add up to more than the used space.
    if (yourFiles && apps && system) {
        const qint64 used = std::max<qint64>(0, total - available);
        parts << storageMakePart(3, std::max<qint64>(0, used - *yourFiles - *apps - *system));
    }
    return parts;
}

// Gives each part its share of the width, but a part with any bytes gets at least the smallest
// width so that it stays visible: 1 of 1000 bytes on a width of 200 would be 0.2 and becomes 4.
// The other parts are not narrowed to make up for it.
QList<double> barWidths(const QList<qint64> &bytes, qint64 total, double width, double smallest)
{
    QList<double> widths;
    for (qint64 part : bytes) {
        if (total <= 0 || width <= 0 || part <= 0)
            widths << 0.0;
        else
            widths << std::max(smallest, double(part) * width / double(total));
    }
    return widths;
}

QList<Part> shownParts(const std::optional<QList<Part>> &parts, qint64 trashBytes)
{
    QList<Part> shown;
    if (!parts)
        return shown;
    // The Trash is taken out of the users' files, so its bytes are not shown twice: 100 with 30 in
    // the Trash becomes 70 and a part of 30. Without parts the result is empty, even when the
    // Trash holds something.
    for (Part part : *parts) {
        if (part.name == yourFilesPartName())
            part.bytes = std::max<qint64>(0, part.bytes - trashBytes);
        shown << part;
    }
    if (trashBytes > 0)
        shown << Part{storageText("In the Trash", "Smart Clean: a part of the storage bar, what lies in the Trash"),
                      trashBytes, ThemeColour::pair(0xE5485F, 0xFF6B81),
                      storageText("It comes back when you empty the Trash",
                                  "Smart Clean: what the Trash part of the storage bar holds, shown when it is hovered")};
    return shown;
}

BarLayout barLayout(const QList<Part> &shown, const std::optional<Disk> &disk, std::optional<qint64> couldFree,
                    double barWidth)
{
    BarLayout layout;
    qint64 total = 0;
    // With a disk the scale is its full size, so free space leaves the end of the bar empty.
    // Without one the parts are scaled to their own sum and fill it.
    if (disk) {
        total = disk->total;
    } else {
        for (const Part &part : shown)
            total += part.bytes;
    }
    // At least 1, because the stripes below divide by it.
    const qint64 scale = std::max<qint64>(total, 1);
    // Two units of width are set aside for each part: three parts on a bar of 300 share 294.
    const double usable = barWidth - 2.0 * shown.size();
    QList<qint64> bytes;
    for (const Part &part : shown)
        bytes << part.bytes;
    layout.widths = barWidths(bytes, scale, usable, 4);
    const bool startsWithYours = !shown.isEmpty() && shown.first().name == yourFilesPartName();
    layout.caption = couldFree && *couldFree > 0 && startsWithYours;
    // The stripes cover no more bytes than the first part has: 80 that could be freed against 50
    // in the part count as 50. The caption has no such need for bytes, so it can appear without
    // stripes.
    if (couldFree && *couldFree > 0 && startsWithYours && shown.first().bytes > 0)
        layout.stripes = std::max(usable * double(std::min(shown.first().bytes, *couldFree)) / double(scale), 6.0);
    return layout;
}

// An amount above zero shows the pill even while the search goes on. The placeholder stands only
// while looking has found nothing yet, and a finished search with nothing to free leaves the slot
// empty.
SavingSlot savingSlot(bool isLooking, std::optional<qint64> couldFree)
{
    if (isLooking && (!couldFree || *couldFree == 0))
        return SavingSlot::placeholder;
    if (couldFree && *couldFree > 0)
        return SavingSlot::pill;
    return SavingSlot::none;
}

// Compared only with the names directly under the root, so a folder called snap deeper in the
// system is not dropped by this set.
const QSet<QString> &systemLeftOutNames()
{
    // Never destroyed: a measuring worker may still read it while the program ends.
    static const QSet<QString> *const names =
        new QSet<QString>{QStringLiteral("home"), QStringLiteral("opt"),  QStringLiteral("snap"),
                          QStringLiteral("media"), QStringLiteral("mnt"), QStringLiteral("net"),
                          QStringLiteral("dev"),  QStringLiteral("proc"), QStringLiteral("sys"),
                          QStringLiteral("run")};
    return *names;
}

// Gives no value only after a cancel. A system mirror path or a folder that cannot be measured
// counts as 0, so one unreadable folder does not spoil a whole total. With a null flag there is
// always a value.
std::optional<qint64> measuredFolder(const QString &path, const std::atomic_bool *cancelled)
{
    if (isSystemMirrorPath(standardized(path)))
        return 0;
    const std::optional<FolderStatsCalculator::Sizes> sizes =
        FolderStatsCalculator::sizes(path, [cancelled] { return storageIsCancelledFlag(cancelled); });
    if (!sizes)
        return storageIsCancelledFlag(cancelled) ? std::nullopt : std::optional<qint64>(0);
    return sizes->onThisComputer;
}

std::optional<qint64> systemFolderBytes(const QString &root, const QStringList &excluded,
                                        const std::atomic_bool *cancelled)
{
    struct stat rootStatus;
    if (::stat(PathText::encode(root).constData(), &rootStatus) != 0)
        return 0;
    bool listed = false;
    const QStringList names = namesIn(root, true, &listed);
    if (!listed)
        return 0;
    // The excluded folders are matched as text, here and in storageAddAround, so they must first
    // be in standard form.
    QStringList cleaned;
    for (const QString &path : excluded)
        cleaned << standardized(path);
    qint64 total = 0;
    const QString prefix = root == QLatin1String("/") ? root : root + u'/';
    for (const QString &name : names) {
        if (systemLeftOutNames().contains(name))
            continue;
        const QString path = prefix + name;
        if (cleaned.contains(path) || isSystemMirrorPath(path))
            continue;
        struct stat status;
        // This drops volumes mounted directly under the root, whatever they are called;
        // systemLeftOutNames covers only known names.
        if (::lstat(PathText::encode(path).constData(), &status) != 0 || status.st_dev != rootStatus.st_dev)
            continue;
        if (!S_ISDIR(status.st_mode)) {
            total += qint64(status.st_blocks) * 512;
            continue;
        }
        if (!storageAddAround(path, cleaned, rootStatus.st_dev, cancelled, total))
            return std::nullopt;
    }
    if (storageIsCancelledFlag(cancelled))
        return std::nullopt;
    return total;
}

TrashFacts trashContents(const QString &trashFolder)
{
    TrashFacts facts;
    const QString files = trashFolder + QStringLiteral("/files");
    const QString info = trashFolder + QStringLiteral("/info");
    bool listed = false;
    const QStringList names = namesIn(files, true, &listed);
    if (!listed) {
        struct stat status;
        // A files folder that does not exist is an empty Trash and counts as listed. One that
        // exists but cannot be read does not, so a count of 0 is not mistaken for an empty Trash.
        // errno is read only after this lstat has failed.
        facts.listed = ::lstat(PathText::encode(files).constData(), &status) != 0 && errno == ENOENT;
        return facts;
    }
    for (const QString &name : names) {
        const QString path = files + u'/' + name;
        struct stat status;
        if (::lstat(PathText::encode(path).constData(), &status) != 0)
            continue;
        ++facts.count;
        // Device, inode, change time and size together identify the item, and emptyTrash compares
        // all four before it deletes.
        facts.entries.append({name, quint64(status.st_dev), quint64(status.st_ino), storageChangedNs(status),
                              qint64(status.st_size), trashFolder});
        const qint64 allocated = qint64(status.st_blocks) * 512;
        if (S_ISDIR(status.st_mode))
            facts.bytes += measuredFolder(path, nullptr).value_or(0);
        else if (S_ISLNK(status.st_mode))
            facts.bytes += allocated; // the link itself, never what it points to
        else
            facts.bytes += freedBytes(path, allocated).value_or(allocated);
        // The item's record is counted too, because emptyTrash removes it along with the item.
        struct stat infoStatus;
        if (::lstat(PathText::encode(QString(info + u'/' + name + QStringLiteral(".trashinfo"))).constData(), &infoStatus) == 0)
            facts.bytes += qint64(infoStatus.st_blocks) * 512;
    }
    return facts;
}

}

namespace BrushUp {

// Without a list everything in the Trash is deleted; an empty list deletes nothing. With a list,
// an item goes only if its name and its recorded identity both still match, since another item may
// have taken the same name.
EmptyingResult emptyTrash(const QString &trashFolder, const std::optional<QList<TrashEntry>> &only)
{
    EmptyingResult result;
    const QString files = trashFolder + QStringLiteral("/files");
    const QString info = trashFolder + QStringLiteral("/info");
    bool listed = false;
    const QStringList names = namesIn(files, true, &listed);
    if (!listed) {
        // A Trash never used has no files/ yet: nothing to empty, nothing failed.
        struct stat status;
        result.listed = ::lstat(PathText::encode(files).constData(), &status) != 0 && errno == ENOENT;
        return result;
    }
    TreeRemover::Options options;
    options.opensOwnFolders = true; // what the user deletes for good may hold read-only folders
    QHash<QString, TrashEntry> counted;
    if (only)
        for (const TrashEntry &entry : *only)
            counted.insert(entry.name, entry);
    for (const QString &name : names) {
        if (only) {
            const auto entry = counted.constFind(name);
            struct stat status;
            if (entry == counted.constEnd() || ::lstat(PathText::encode(QString(files + u'/' + name)).constData(), &status) != 0
                || quint64(status.st_dev) != entry->device || quint64(status.st_ino) != entry->inode
                || storageChangedNs(status) != entry->changedNs || qint64(status.st_size) != entry->size)
                continue; // trashed after the question counted: not what the user agreed to delete
        }
        const TreeRemover::Outcome outcome = TreeRemover::remove(QString(files + u'/' + name), options);
        // An item that is not wholly removed keeps its .trashinfo, which says where it came from,
        // and the loop goes on with the others.
        if (!outcome.whole()) {
            result.failed << name;
            continue;
        }
        ::unlink(PathText::encode(QString(info + u'/' + name + QStringLiteral(".trashinfo"))).constData());
    }
    return result;
}

}

namespace BrushUp {

// The home Trash must stay first: trashContents and emptyTrashes take their listed answer from
// position 0. The folders found end in /files, so the parent is the Trash itself.
QStringList everyTrash(const QString &homeTrash)
{
    QStringList trashes{homeTrash};
    const QStringList files = Trash::filesFolders(Trash::driveTops());
    for (qsizetype i = 1; i < files.size(); ++i) // the first is the home trash's
        trashes.append(QFileInfo(files.at(i)).path());
    return trashes;
}

TrashFacts trashContents(const QStringList &trashFolders)
{
    TrashFacts all;
    for (qsizetype i = 0; i < trashFolders.size(); ++i) {
        const TrashFacts facts = trashContents(trashFolders.at(i));
        // Only the first Trash decides whether the contents count as listed; another that cannot
        // be read just adds nothing.
        if (i == 0)
            all.listed = facts.listed;
        all.bytes += facts.bytes;
        all.count += facts.count;
        all.entries.append(facts.entries);
    }
    return all;
}

EmptyingResult emptyTrashes(const QStringList &trashFolders, const std::optional<QList<TrashEntry>> &only)
{
    EmptyingResult all;
    for (qsizetype i = 0; i < trashFolders.size(); ++i) {
        const QString &trash = trashFolders.at(i);
        std::optional<QList<TrashEntry>> own;
        if (only) {
            // The list is created even when no entry belongs to this Trash. Left without a value,
            // it would tell emptyTrash to delete everything there. Entries are split by Trash
            // because two of them can hold the same name.
            own.emplace();
            for (const TrashEntry &entry : *only)
                if (entry.trash == trash)
                    own->append(entry);
        }
        const EmptyingResult result = emptyTrash(trash, own);
        if (i == 0)
            all.listed = result.listed;
        else if (!result.listed)
            continue;
        all.failed.append(result.failed);
    }
    return all;
}

}
