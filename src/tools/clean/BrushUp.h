#pragma once

#include "platform/InstalledApplications.h"
#include "tools/apps/UninstallPlan.h"
#include "settings/ThemeColour.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The records of a Smart Clean search, passed between the search's workers and the page
// model on the main thread: the nine kinds with their fixed texts and looks, found items
// and their suggestions, groups and stamps, the disk and the storage bar's parts, the file
// facts of the walk, review cards and rows, and the fixed facts one search runs against.
// Plain values, compared member by member. Files are named by their absolute, cleaned
// paths as the disk spells them (PathText), which the records call URLs.
namespace BrushUp {

// A file or folder: its absolute path, cleaned, with the disk's bytes kept (PathText).
using FileURL = QString;

enum class Kind : quint8 {
    developerCaches,
    duplicates,
    installers,
    mailAttachments,
    leftovers,
    bigFiles,
    unusedApps,
    screenRecordings,
    oldDownloads,
};
inline constexpr int kKindCount = 9;

// Every kind in declaration order: the order of the search's checks and of the page.
QList<Kind> allCases();
// The raw value (the case name), which is also the kind's id.
QString rawValue(Kind kind);
std::optional<Kind> kindFromRaw(const QString &raw);
QString shortName(Kind kind);
QString fullTitle(Kind kind);
bool isSafe(Kind kind);
QString symbol(Kind kind);
quint32 baseColour(Kind kind);
QString why(Kind kind);
QString asideHeading(Kind kind);
QString asideLine(Kind kind);
// The tooltip of a kind's suggestion card.
QString reviewHelp(Kind kind);
// Whether the kind can find anything on this platform: Mail keeps no opened attachments
// here, so that kind never shows a card nor joins the nothing-found line.
bool canFindHere(Kind kind);

// The cards of a review page group items by this.
struct Group {
    QString id;
    QString title;
    QString line;
    std::optional<FileURL> icon;
    bool operator==(const Group &) const = default;
};

// What a file looked like when the search found it: which file it is (device and inode,
// and those of the folder that held it), its size and modification date; and when its
// inode last changed, which cannot be set back: contents rewritten with their old dates
// put back show there (as do a new mode or attribute, so it is only a reason to look).
struct Stamp {
    qint64 size = 0;
    std::optional<QDateTime> modified;
    std::optional<qint64> changedNs; // the inode's change time, in nanoseconds since 1970
    quint64 device = 0;
    quint64 inode = 0;
    quint64 parentDevice = 0;
    quint64 parentInode = 0;
    // The same file at the same place, of the same size and date; the change time aside.
    bool operator==(const Stamp &other) const
    {
        return size == other.size && modified == other.modified && device == other.device && inode == other.inode
            && parentDevice == other.parentDevice && parentInode == other.parentInode;
    }
    // The stamp of the file now; none when it cannot be read. Its folders are opened one by
    // one from "/" without following a link below the home (nor the file's own link), so a
    // folder on its path swapped for a link leads nowhere.
    static std::optional<Stamp> read(const FileURL &url);
};

// The folder that holds `path`, opened (O_PATH) component by component from "/" without
// following a link below the home; -1 when it cannot be reached so. `leaf` gets the last
// component. The caller closes it.
int openParentNoFollow(const FileURL &path, QByteArray *leaf);

// One found file or folder.
struct Item {
    FileURL url;        // what would go to the Trash; the item's identity
    QString name;       // what the review lists it as
    QString place;      // where it lies (a place text)
    qint64 bytes = 0;   // the space moving it to the Trash frees
    QString reason;     // why it is listed
    bool ticked = false;
    bool isAside = false;
    std::optional<Group> group;
    std::optional<QString> note;
    std::optional<qint64> ownSize; // its own size when moving it frees less
    std::optional<FileURL> kept;   // a duplicate's copy that stays
    std::optional<Stamp> stamp;
    std::optional<Stamp> keptStamp;
    // What goes to the Trash with it, after it: an unused app's entry and the data it left,
    // as the Applications page's uninstall takes them.
    QStringList with;
    const FileURL &id() const { return url; }
    bool operator==(const Item &) const = default;
};

struct Suggestion {
    Kind kind = Kind::developerCaches;
    QList<Item> items;
    int notListed = 0; // duplicates that take no extra space; 0 for other kinds
    bool operator==(const Suggestion &) const = default;
    qint64 totalBytes() const;
};

// One part of the storage bar.
struct Part {
    QString name;
    qint64 bytes = 0;
    ThemeColour colour;
    QString holds; // the hover text
    bool operator==(const Part &) const = default;
};

// The volume that holds the home folder.
struct Disk {
    QString name;
    qint64 total = 0;
    qint64 available = 0;
    bool operator==(const Disk &) const = default;
};

// An installed application as the installers finder sees it.
struct InstalledApp {
    QString name;
    std::optional<FileURL> url; // its entry (or the AppImage); none when not found
    std::optional<QString> version;
    bool operator==(const InstalledApp &) const = default;
};

// One regular file met by the search walk.
struct FileFacts {
    FileURL url;
    qint64 size = 0;      // logical bytes
    qint64 allocated = 0; // bytes on disk
    std::optional<QDateTime> created;
    std::optional<QDateTime> modified;
    std::optional<QDateTime> added;
    bool operator==(const FileFacts &) const = default;
};

struct ReviewRow {
    Item item;
    QString title;
    QString detail;
    bool operator==(const ReviewRow &) const = default;
    static ReviewRow of(const Item &item);
};

struct ReviewCard {
    QString id;
    std::optional<Group> group;
    QList<ReviewRow> rows;
    bool operator==(const ReviewCard &) const = default;
};

// The fixed facts one search runs against, made when it starts. Lookups are functions so
// that a search can run against other facts than the live ones (tests); the live ones read
// the disk lazily, once per search, from whichever worker asks first, and may be called
// from several workers at once.
struct Places {
    QString home;
    // The user's own folders: Desktop, Documents, Videos, Music, Pictures, then the
    // Downloads folder in use (the XDG user folders).
    QStringList userFolders;
    // The Downloads folder in use when it is not the standard one; none when it is.
    std::optional<FileURL> downloadsFolder;
    QDateTime now;
    // When the user last opened a file: its latest visit in the recently used lists (the
    // desktop's and the program's own), else when it came to be (its birth time). Never its
    // access time: the program's own reads (a listing, a preview, a size) move that.
    std::function<std::optional<QDateTime>(const FileURL &)> lastOpened;
    // The IDs of the applications running now.
    std::function<QSet<QString>()> running;
    // Whether the desktop's index knows an application with this ID.
    std::function<bool(const QString &)> appExists;
    // The installed applications.
    std::function<QList<InstalledApplication>()> apps;
    // When the desktop last saw an application used, by ID.
    std::function<std::optional<QDateTime>(const QString &)> appLastUsed;
    // Where an app's leftovers are looked for, as its uninstall looks.
    UninstallPlan::Places leftovers;
    qint64 bigFileSize = 500'000'000;

    QString desktop() const;
    QString downloads() const;
    // Every application ID the desktop knows: entry IDs and the installed Flatpaks'.
    QSet<QString> allAppIDs() const;
    // Lower-cased names of the installed applications: each one's name, package name and
    // program file name.
    QSet<QString> installedApps() const;

    // The places of this user for the moment `now`, over the live system.
    static Places live(const QDateTime &now);
    // Places with every lookup answering nothing, over `home` (the standard folder names).
    static Places empty(const QString &home, const QDateTime &now);
};

// Orders items by bytes, largest first; equal sizes keep their order.
void sortedBySize(QList<Item> &items);
// A SHA-256 digest as 64 lower-case hexadecimal digits.
QString hexDigest(const QByteArray &digest);
// The cleaned path of a path: no "." or "..", no doubled or trailing "/", links kept.
QString standardized(const QString &path);
// The folder a path lies in.
QString folderOf(const QString &path);
// The last path component.
QString lastComponent(const QString &path);
// The lower-cased extension after the last dot of the last component; empty without one.
QString lowerExtension(const QString &path);

}

inline size_t qHash(BrushUp::Kind kind, size_t seed = 0) noexcept
{
    return ::qHash(uint(kind), seed);
}
size_t qHash(const BrushUp::Stamp &stamp, size_t seed = 0);
size_t qHash(const BrushUp::Group &group, size_t seed = 0);
size_t qHash(const BrushUp::Item &item, size_t seed = 0);
