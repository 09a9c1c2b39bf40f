/*
 * Gives the Smart Clean kinds their texts and looks, a search its facts, and the records their
 * stamps, rows and hashes. The kind accessors read one constant table, and those for user-visible
 * texts translate on each call. Places::live sets up lookup functions over one shared block of
 * facts, whose lists are read at first need and then kept. Stamp::read reaches a file through
 * openParentNoFollow, so a stamp describes a file met without crossing a link below the home. The
 * hashes at the end must stay in step with the equality of the records.
 */
#include "tools/clean/BrushUp.h"

#include "browser/model/ViewChoices.h"
#include "platform/PathText.h"
#include "platform/RecentlyUsed.h"
#include "platform/UserDirs.h"

#include <QCoreApplication>
#include <QDir>
#include <QHashFunctions>

#include <algorithm>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// The comment goes into the lookup together with the text, which tells apart equal texts used for
// different ends. Without a translation the English text comes back unchanged.
QString brushUpText(const char *text, const char *comment)
{
    return QCoreApplication::translate("SmartClean", text, comment);
}

// One row per kind, in declaration order.
struct brushUpKindRow {
    // kindFromRaw compares this exactly and takes the first match, so it must differ between rows.
    const char *raw;
    const char *shortName;
    const char *fullTitle;
    bool isSafe;
    const char *symbol;
    quint32 baseColour;
    const char *why;
    // The aside texts bring their own translators' comments because these vary from kind to kind;
    // the other texts share one comment each, given in their accessor.
    const char *asideHeading;
    const char *asideHeadingComment;
    const char *asideLine;
    const char *asideLineComment;
    const char *reviewHelp;
};

// Macros rather than constants, so that a row can extend the comment by placing another string
// literal after it.
#define SC_ASIDE_HEADING "Smart Clean: heading over the items a review page holds apart, not ticked"
#define SC_ASIDE_LINE "Smart Clean: the line beside the heading over the items a review page holds apart"

// Indexed by the number of the kind, so the rows must stand in the order of the enum: bigFiles is
// 5 and takes the sixth row. The texts also serve as translation keys, so rewording one parts it
// from its existing translations.
constexpr brushUpKindRow kBrushUpKindRows[] = {
    {"developerCaches", "Developer caches", "Developer caches", true, "chevron.left.forwardslash.chevron.right", 0x0F9D8A,
     "Only places their tools rebuild by themselves. You lose nothing but time: the next build or install is slower.",
     "In old projects, not ticked", SC_ASIDE_HEADING "; these are developer caches in old projects",
     "They come back with npm install, if the project still installs.",
     SC_ASIDE_LINE "; these are node_modules folders of old projects (npm install is a command, keep it)",
     "Review developer caches"},
    {"duplicates", "Duplicates", "Duplicate files", true, "doc.on.doc", 0xD9467A,
     "The same contents in more than one place. One copy is always kept, a filed one first. Only copies that look "
     "spare are ticked: in Downloads or on the Desktop while another is filed, or named like a copy.",
     "Not ticked", SC_ASIDE_HEADING, "These may be where they are on purpose: check each one.",
     SC_ASIDE_LINE "; these are duplicate files", "Review duplicate files"},
    {"installers", "Installers", "Installers for apps you have", true, "shippingbox", 0x4F6BED,
     "The app is already installed. Ticked only if it was downloaded, isn't newer than the app, was added over a week "
     "ago, and is right in Downloads or on the Desktop.",
     "Not ticked", SC_ASIDE_HEADING,
     "Your own builds, updates not installed yet, and ones you may be keeping: check each one.",
     SC_ASIDE_LINE "; these are installers", "Review installers for apps you have"},
    {"mailAttachments", "Mail attachments", "Mail attachments you opened", false, "envelope", 0x1E88E5,
     "Copies Mail saved when you opened an attachment. They're usually still in your emails, but Quendo can't see "
     "your emails. Nothing is ticked: check each one.",
     "Changed since you opened them, not ticked", SC_ASIDE_HEADING "; these are Mail attachments changed since they were opened",
     "They may hold your edits, which aren't in the email.",
     SC_ASIDE_LINE "; these are Mail attachments changed since they were opened", "Review mail attachments you opened"},
    {"leftovers", "App leftovers", "Leftovers of deleted apps", false, "puzzlepiece.extension", 0x6B7280,
     "Files that seem to belong to apps no longer on this computer, untouched for 3 months. Nothing is ticked: check each one.",
     "Not ticked", SC_ASIDE_HEADING, "Check each one.", SC_ASIDE_LINE, "Review leftovers of deleted apps"},
    {"bigFiles", "Big files", "Big files not opened lately", false, "doc", 0xD97706,
     "Over 500 MB and not opened or changed for 6 months. Nothing is ticked: you may still want them.",
     "Not ticked", SC_ASIDE_HEADING, "Check each one.", SC_ASIDE_LINE, "Review big files not opened lately"},
    {"unusedApps", "Unused apps", "Apps not opened in months", false, "square.grid.2x2", 0x7C5CE0,
     "Apps you haven't opened for 6 months. Nothing is ticked: you may still need them.",
     "Not ticked", SC_ASIDE_HEADING, "Check each one.", SC_ASIDE_LINE, "Review apps not opened in months"},
    {"screenRecordings", "Screen recordings", "Old screen recordings", false, "record.circle", 0xB0479E,
     "Screen recordings older than 30 days. Nothing is ticked: some may be keepers.",
     "Not ticked", SC_ASIDE_HEADING, "Check each one.", SC_ASIDE_LINE, "Review old screen recordings"},
    {"oldDownloads", "Old downloads", "Downloads untouched for 90 days", false, "arrow.down.circle", 0x2F6FDB,
     "Things in Downloads you haven't opened, changed or added for 90 days. Nothing is ticked.",
     "Not ticked", SC_ASIDE_HEADING, "Check each one.", SC_ASIDE_LINE, "Review downloads untouched for 90 days"},
};
// Stops the build when the number of rows and kKindCount differ. It says nothing about their
// order, which has to be kept by hand.
static_assert(std::size(kBrushUpKindRows) == BrushUp::kKindCount);

// The function hides the row type of the same name, so below this point the type can be named only
// as "struct brushUpKindRow". The index is not checked: the kind must be one of the declared ones.
const brushUpKindRow &brushUpKindRow(BrushUp::Kind kind)
{
    return kBrushUpKindRows[int(kind)];
}

std::optional<QDateTime> brushUpStatxTime(const struct statx_timestamp &stamp)
{
    // A stamp of exactly zero is taken as a time that was not recorded, not as the first moment of
    // 1970.
    if (stamp.tv_sec == 0 && stamp.tv_nsec == 0)
        return std::nullopt;
    // Whole milliseconds are kept and the rest is cut off: 2 s and 345678901 ns become 2345 ms.
    return QDateTime::fromMSecsSinceEpoch(qint64(stamp.tv_sec) * 1000 + stamp.tv_nsec / 1000000, Qt::UTC);
}

// The lazily read facts of the live places, shared by the copies of one search's places.
struct brushUpLivePlacesFacts {
    // Each list has its own once_flag, so workers asking at the same time wait for one read and
    // then share the result, which is not changed again. The flags make the struct uncopyable,
    // which is why the places hold it through a shared pointer. The sources must be set before the
    // first lookup.
    QString home;
    std::once_flag appsOnce;
    QList<InstalledApplication> apps;
    QSet<QString> ids;
    std::once_flag runningOnce;
    QSet<QString> running;
    std::once_flag usesOnce;
    QHash<QString, QDateTime> uses;
    std::once_flag recentOnce;
    QHash<QString, QDateTime> recent;
    InstalledApplications::Sources sources;

    const QList<InstalledApplication> &allApps()
    {
        // The IDs are filled in the same call as the list, so the two cannot disagree.
        std::call_once(appsOnce, [this] {
            apps = InstalledApplications::read(sources);
            for (const InstalledApplication &app : std::as_const(apps))
                ids.insert(app.id);
        });
        return apps;
    }
    const QSet<QString> &allIDs()
    {
        // Called for its effect: the IDs are empty until the applications have been read.
        allApps();
        return ids;
    }
    const QSet<QString> &runningNow()
    {
        // This nests the read of the applications inside another once-only call. It works because
        // the flags differ; waiting on its own flag here would never end.
        std::call_once(runningOnce, [this] { running = InstalledApplications::runningIDs(allApps()); });
        return running;
    }
    const QHash<QString, QDateTime> &lastUses()
    {
        std::call_once(usesOnce, [this] { uses = InstalledApplications::lastUses(sources.dataHome); });
        return uses;
    }
    const QHash<QString, QDateTime> &recentVisits()
    {
        std::call_once(recentOnce, [this] {
            for (const RecentlyUsed::Entry &entry : RecentlyUsed::readAll()) {
                const std::optional<QDateTime> used = entry.lastUsed();
                if (!used)
                    continue;
                // Keys are cleaned paths, as the records name files, so lookups must use the
                // cleaned form too.
                const QString path = QDir::cleanPath(entry.path);
                // A path can occur in several entries, and the latest visit wins whatever their
                // order: visits at 10:00 and 12:00 leave 12:00.
                if (!recent.contains(path) || recent.value(path) < *used)
                    recent.insert(path, *used);
            }
        });
        return recent;
    }
};

}

namespace BrushUp {

QList<Kind> allCases()
{
    QList<Kind> kinds;
    // Relies on the enumerators being numbered from 0 without gaps.
    for (int i = 0; i < kKindCount; ++i)
        kinds.append(Kind(i));
    return kinds;
}

QString rawValue(Kind kind)
{
    return QString::fromLatin1(brushUpKindRow(kind).raw);
}

std::optional<Kind> kindFromRaw(const QString &raw)
{
    for (int i = 0; i < kKindCount; ++i)
        if (raw == QLatin1String(kBrushUpKindRows[i].raw))
            return Kind(i);
    return std::nullopt;
}

QString shortName(Kind kind)
{
    return brushUpText(brushUpKindRow(kind).shortName, "Smart Clean: a suggestion's short name, on its card and in lists");
}

QString fullTitle(Kind kind)
{
    return brushUpText(brushUpKindRow(kind).fullTitle, "Smart Clean: a suggestion's full title, at the top of its review page");
}

bool isSafe(Kind kind)
{
    return brushUpKindRow(kind).isSafe;
}

QString symbol(Kind kind)
{
    return QString::fromLatin1(brushUpKindRow(kind).symbol);
}

quint32 baseColour(Kind kind)
{
    return brushUpKindRow(kind).baseColour;
}

QString why(Kind kind)
{
    return brushUpText(brushUpKindRow(kind).why, "Smart Clean: why this suggestion is safe to clear, or the user's call; under "
                                          "its title on its review page");
}

QString asideHeading(Kind kind)
{
    return brushUpText(brushUpKindRow(kind).asideHeading, brushUpKindRow(kind).asideHeadingComment);
}

QString asideLine(Kind kind)
{
    return brushUpText(brushUpKindRow(kind).asideLine, brushUpKindRow(kind).asideLineComment);
}

QString reviewHelp(Kind kind)
{
    return brushUpText(brushUpKindRow(kind).reviewHelp, "Help on a Smart Clean card: opens its review page");
}

bool canFindHere(Kind kind)
{
    return kind != Kind::mailAttachments;
}

qint64 Suggestion::totalBytes() const
{
    // Adds up what the moves would free, not the items' own sizes, which may be larger.
    qint64 total = 0;
    for (const Item &item : items)
        total += item.bytes;
    return total;
}

// Walks down one folder at a time, holding only the descriptor of the current one, so each step
// starts from the folder really reached and not from a path that may have changed meanwhile. The
// leaf is not opened or checked, and it may already be set when the walk fails.
int openParentNoFollow(const FileURL &path, QByteArray *leaf)
{
    const QByteArray bytes = PathText::encode(path);
    if (!bytes.startsWith('/'))
        return -1;
    QList<QByteArray> parts = bytes.split('/');
    // Empty parts come from leading or doubled slashes and mean nothing. A ".." is refused because
    // it would leave the walked folder without any link being involved, and "/" alone has no leaf
    // to return.
    parts.removeAll(QByteArray());
    if (parts.isEmpty() || parts.contains(".") || parts.contains(".."))
        return -1;
    *leaf = parts.takeLast();
    // Links above the home (a home reached as /home → /data/home) are the user's own set-up.
    const QByteArray home = PathText::encode(QDir::cleanPath(QDir::homePath()));
    // O_PATH gives a handle for further lookups only, so the folders need not be readable, just
    // searchable.
    int folder = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    QByteArray sofar;
    for (const QByteArray &part : std::as_const(parts)) {
        if (folder < 0)
            return -1;
        sofar += '/' + part;
        // With the home /home/me, the steps /home and /home/me may be links, while /home/me/Docs
        // may not. The slash added to the prefix keeps /home/m from passing as a step towards the
        // home.
        const bool toHome = home == sofar || home.startsWith(QByteArray(sofar + '/'));
        // O_DIRECTORY matters beside O_NOFOLLOW: with O_PATH alone the open would succeed on the
        // link itself, whereas together they make it fail.
        const int next = ::openat(folder, part.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC | (toHome ? 0 : O_NOFOLLOW));
        ::close(folder);
        // A failed step is stored as -1 after the old folder is closed, so nothing leaks: the next
        // round returns it, or the final return does.
        folder = next;
    }
    return folder;
}

std::optional<Stamp> Stamp::read(const FileURL &url)
{
    QByteArray leaf;
    const int folder = openParentNoFollow(url, &leaf);
    if (folder < 0)
        return std::nullopt;
    struct stat parent;
    struct statx status;
    // Both reads go through the one open folder, so the parent's identity and the file's facts
    // belong together. A leaf that is a link is described as the link, not its target.
    const bool read = ::fstat(folder, &parent) == 0
        && ::statx(folder, leaf.constData(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
                   STATX_SIZE | STATX_MTIME | STATX_CTIME | STATX_INO, &status) == 0;
    ::close(folder);
    if (!read)
        return std::nullopt;
    Stamp stamp;
    // A file system may leave out fields it was asked for, and the mask tells which ones are real.
    // A missing size becomes 0, while missing times stay unset.
    stamp.size = (status.stx_mask & STATX_SIZE) ? qint64(status.stx_size) : 0;
    if (status.stx_mask & STATX_MTIME)
        stamp.modified = brushUpStatxTime(status.stx_mtime);
    // Kept in full nanoseconds, unlike the modification date: 3 s and 5 ns become 3000000005.
    if (status.stx_mask & STATX_CTIME)
        stamp.changedNs = qint64(status.stx_ctime.tv_sec) * 1'000'000'000 + status.stx_ctime.tv_nsec;
    // Joined into one number in the form of st_dev, so that it can be compared with device numbers
    // from stat.
    stamp.device = quint64(makedev(status.stx_dev_major, status.stx_dev_minor));
    stamp.inode = status.stx_ino;
    stamp.parentDevice = quint64(parent.st_dev);
    stamp.parentInode = quint64(parent.st_ino);
    return stamp;
}

// Makes the texts of a row, dropping what the item's group already says: the group's title from
// the name, and its line from the reason.
ReviewRow ReviewRow::of(const Item &item)
{
    // Copied straight into its place: a default row assigned over costs a second pass.
    ReviewRow row{item, item.name, {}};
    if (item.group) {
        // "Title (inside)" is told by views, with no string made for the test: a review makes
        // a row for each of 100,000 items in one go.
        const QString &title = item.group->title;
        // Counts the title plus the space and the opening bracket, so it is where the inside
        // begins. For the title "Foo" and the name "Foo (cache)" it is 5, the 5 characters before
        // the closing bracket are taken, and the row reads "Cache".
        const qsizetype opening = title.size() + 2;
        if (item.name.startsWith(title) && QStringView(item.name).mid(title.size()).startsWith(u" (") && item.name.endsWith(u')')
            && item.name.size() > opening) {
            QString inside = item.name.mid(opening, item.name.size() - opening - 1);
            if (!inside.isEmpty())
                inside.replace(0, 1, inside.at(0).toUpper());
            row.title = inside;
        }
    }
    const QString dot = QStringLiteral(" \u00B7 ");
    if (item.group && item.reason == item.group->line)
        row.detail = item.place;
    else
        row.detail = item.place + dot + item.reason;
    return row;
}

QString Places::desktop() const
{
    // Position 0 is the Desktop and 5 is Downloads, as empty() and live() fill the list. The
    // fallback serves a list that is too short.
    return userFolders.value(0, home + QStringLiteral("/Desktop"));
}

QString Places::downloads() const
{
    if (downloadsFolder)
        return *downloadsFolder;
    return userFolders.value(5, home + QStringLiteral("/Downloads"));
}

QSet<QString> Places::allAppIDs() const
{
    QSet<QString> ids;
    // A default-made Places has no lookup set, and calling an empty std::function throws.
    if (apps)
        for (const InstalledApplication &app : apps())
            ids.insert(app.id);
    return ids;
}

QSet<QString> Places::installedApps() const
{
    QSet<QString> names;
    if (!apps)
        return names;
    for (const InstalledApplication &app : apps()) {
        // One application adds up to three names, and blank ones are left out so that an empty
        // name never matches. Callers have to lower-case what they look for.
        for (const QString &name : {app.name, app.packageName, app.program})
            if (!name.isEmpty())
                names.insert(name.toLower());
    }
    return names;
}

// Sets every lookup, so callers can use them without testing first. live() starts from this and
// replaces them.
Places Places::empty(const QString &home, const QDateTime &now)
{
    Places places;
    places.home = QDir::cleanPath(home);
    for (const char *name : {"Desktop", "Documents", "Videos", "Music", "Pictures", "Downloads"})
        places.userFolders << places.home + u'/' + QString::fromLatin1(name);
    places.now = now;
    places.lastOpened = [](const FileURL &) { return std::optional<QDateTime>(); };
    places.running = [] { return QSet<QString>(); };
    places.appExists = [](const QString &) { return false; };
    places.apps = [] { return QList<InstalledApplication>(); };
    places.appLastUsed = [](const QString &) { return std::optional<QDateTime>(); };
    places.leftovers.home = places.home;
    places.leftovers.configHome = places.home + QStringLiteral("/.config");
    places.leftovers.dataHome = places.home + QStringLiteral("/.local/share");
    places.leftovers.cacheHome = places.home + QStringLiteral("/.cache");
    places.leftovers.stateHome = places.home + QStringLiteral("/.local/state");
    return places;
}

Places Places::live(const QDateTime &now)
{
    Places places = empty(QDir::homePath(), now);
    auto folderOr = [&](const char *key, const char *fallback) {
        const QString folder = UserDirs::folder(QString::fromLatin1(key));
        // A user folder that is not configured falls back to its English name under the home.
        return QDir::cleanPath(folder.isEmpty() ? places.home + u'/' + QString::fromLatin1(fallback) : folder);
    };
    const QString inUse = ViewChoices::downloadsInUse();
    places.userFolders = {folderOr("DESKTOP", "Desktop"), folderOr("DOCUMENTS", "Documents"), folderOr("VIDEOS", "Videos"),
                          folderOr("MUSIC", "Music"),     folderOr("PICTURES", "Pictures"),   inUse};
    // Set only when the folder in use differs from the system's, so its presence alone tells that
    // another one was chosen.
    if (inUse != ViewChoices::systemDownloadsPath())
        places.downloadsFolder = inUse;

    places.leftovers = UninstallPlan::Places::fromEnvironment();

    // The lookups below hold this pointer by value, so copies of the places share one set of
    // reads, and the facts live as long as the last copy of a lookup.
    auto facts = std::make_shared<brushUpLivePlacesFacts>();
    facts->home = places.home;
    facts->sources = InstalledApplications::Sources::fromEnvironment();
    places.apps = [facts] { return facts->allApps(); };
    places.running = [facts] { return facts->runningNow(); };
    places.appExists = [facts](const QString &id) { return facts->allIDs().contains(id); };
    places.appLastUsed = [facts](const QString &id) -> std::optional<QDateTime> {
        const auto &uses = facts->lastUses();
        const auto found = uses.constFind(id);
        return found == uses.constEnd() ? std::nullopt : std::optional<QDateTime>(*found);
    };
    places.lastOpened = [facts](const FileURL &url) -> std::optional<QDateTime> {
        std::optional<QDateTime> best;
        const auto &recent = facts->recentVisits();
        const auto found = recent.constFind(url);
        if (found != recent.constEnd())
            best = *found;
        // A file nobody noted opening was last "opened" when it came here.
        struct statx status;
        if (::statx(AT_FDCWD, PathText::encode(url).constData(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_BTIME,
                    &status) == 0
            && (status.stx_mask & STATX_BTIME)) {
            // The later of visit and birth wins, so a birth time can override a noted visit:
            // visited in January but born in March, as after a copy to the same path, gives March.
            // With neither known the answer is none.
            const std::optional<QDateTime> born = brushUpStatxTime(status.stx_btime);
            if (born && (!best || *best < *born))
                best = born;
        }
        return best;
    };
    return places;
}

void sortedBySize(QList<Item> &items)
{
    // The comparison must stay strict, because std::stable_sort does not allow an order in which
    // equal items come before each other.
    std::stable_sort(items.begin(), items.end(), [](const Item &a, const Item &b) { return a.bytes > b.bytes; });
}

QString hexDigest(const QByteArray &digest)
{
    return QString::fromLatin1(digest.toHex());
}

QString standardized(const QString &path)
{
    // Works on the text alone: the path need not exist, and links in it are not resolved.
    return QDir::cleanPath(path);
}

QString folderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    // Covers "/a" and "/" as well as a bare name, which all give "/". A loop that climbs with this
    // must therefore stop by itself, as "/" is its own folder.
    if (slash <= 0)
        return QStringLiteral("/");
    return path.left(slash);
}

QString lastComponent(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? path : path.mid(slash + 1);
}

QString lowerExtension(const QString &path)
{
    const QString name = lastComponent(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot in first place marks a hidden file, not an extension: ".profile" gives none, while
    // "a.tar.GZ" gives "gz".
    if (dot <= 0)
        return {};
    return name.mid(dot + 1).toLower();
}

}

size_t qHash(const BrushUp::Stamp &stamp, size_t seed)
{
    // Uses fewer members than the comparison does, which is allowed: equal stamps still hash
    // alike. The change time must stay out, since stamps that differ only there are equal. The
    // has_value flag tells a missing date from a real one at -1 ms.
    return qHashMulti(seed, stamp.size, stamp.modified ? stamp.modified->toMSecsSinceEpoch() : qint64(-1),
                      stamp.modified.has_value());
}

size_t qHash(const BrushUp::Group &group, size_t seed)
{
    // Hashing has_value too keeps a missing icon apart from an empty path.
    return qHashMulti(seed, group.id, group.title, group.line, group.icon.value_or(QString()), group.icon.has_value());
}

size_t qHash(const BrushUp::Item &item, size_t seed)
{
    // Equality compares all members, so the hash may use any of them. Each step passes its result
    // on as the seed of the next, which lets every part count.
    size_t h = qHashMulti(seed, item.url, item.name, item.place, item.bytes, item.reason, item.ticked, item.isAside);
    h = qHashMulti(h, item.group ? qHash(*item.group) : size_t(0), item.group.has_value(), item.note.value_or(QString()),
                   item.note.has_value(), item.ownSize.value_or(-1), item.ownSize.has_value());
    h = qHashMulti(h, item.kept.value_or(QString()), item.kept.has_value(), item.stamp ? qHash(*item.stamp) : size_t(0),
                   item.stamp.has_value(), item.keptStamp ? qHash(*item.keptStamp) : size_t(0), item.keptStamp.has_value());
    // The order of these paths counts, as it does when two lists are compared.
    h = qHashRange(item.with.cbegin(), item.with.cend(), h);
    return h;
}
