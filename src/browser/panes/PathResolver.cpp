/*
 * Turns text typed into a path field into a cleaned absolute path, then looks it up, completes it
 * or finds the existing name nearest to it. path() is the common first step of resolve() and
 * suggestions(); when nothing exists at the result, resolve() climbs to an existing ancestor and
 * asks nearest() for a likely name there. nearest() and suggestions() both read folders through
 * Listings::entries(), which keeps a single listing in g_kept under g_lock, so typing several
 * characters in one folder need not list it again each time.
 */
#include "browser/panes/PathResolver.h"

#include "platform/SortKeys.h"
#include "platform/Trash.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QUrl>

#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace PathResolver {

namespace {

// An empty user means the current one. getpwnam_r also returns 0 for a name it does not know and
// leaves `found` null, so both are tested; either case gives an empty string, which expandTilde()
// takes as "no such user".
QString homeOf(const QString &user)
{
    if (user.isEmpty())
        return QDir::homePath();
    const QByteArray name = user.toLocal8Bit();
    passwd entry{};
    passwd *found = nullptr;
    // The strings of `entry` point into this buffer, so pw_dir has to be copied into a QString
    // before the function returns.
    std::vector<char> buffer(16384);
    if (getpwnam_r(name.constData(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return {};
    return QString::fromLocal8Bit(found->pw_dir);
}

QString expandTilde(const QString &text)
{
    if (!text.startsWith(QLatin1Char('~')))
        return text;
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    // "~ann/docs" has its slash at 4, so three characters from index 1 give "ann"; "~/docs" gives
    // an empty user, and with no slash the length -1 takes the whole rest.
    const QString user = text.mid(1, slash < 0 ? -1 : slash - 1);
    const QString home = homeOf(user);
    if (home.isEmpty())
        return text; // no such user: the text stays a name
    return slash < 0 ? home : home + text.mid(slash);
}

QString parentOf(const QString &path)
{
    if (path == QLatin1String("/"))
        return path;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // "/etc" has its last slash at 0 and yields "/" instead of an empty string. The root is its
    // own parent, so a loop that climbs must stop there itself.
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

QString lastComponent(const QString &path)
{
    return path == QLatin1String("/") ? QString() : path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString joined(const QString &folder, const QString &name)
{
    return folder.endsWith(QLatin1Char('/')) ? QString(folder + name) : QString(folder + QLatin1Char('/') + name);
}

bool exists(const QString &path)
{
    return QFileInfo::exists(path);
}

bool comesBefore(const Entry &a, const Entry &b)
{
    if (a.isFolder != b.isFolder)
        return a.isFolder;
    return SortKeys::compareTexts(a.name, b.name) < 0;
}

struct Kept {
    QString path;
    // None when the folder did not exist as its time was read.
    std::optional<QDateTime> modified;
    // The caller's `nowSeconds` at the time of listing, comparable only with later values of the
    // same clock.
    double at = 0;
    QList<Entry> entries;
};

std::mutex g_lock;
std::optional<Kept> g_kept;
std::atomic_int g_listings{0};

std::optional<QDateTime> modifiedOf(const QString &folder)
{
    const QFileInfo info(folder);
    if (!info.exists())
        return std::nullopt;
    return info.lastModified().toUTC();
}

}

std::optional<QString> path(const QString &typed, const QString &currentFolder)
{
    QString text = typed.trimmed();
    // The size test keeps a lone quote character from counting as both ends of a pair.
    if (text.size() > 1 && text.front() == text.back()
        && (text.front() == QLatin1Char('"') || text.front() == QLatin1Char('\'')))
        text = text.mid(1, text.size() - 2);
    if (text.isEmpty())
        return std::nullopt;
    // Comes before the URL and relative steps, so text that Trash recognises is never joined to
    // `currentFolder`.
    if (Trash::namesTrash(text))
        return Trash::homeFilesFolder();
    QString result;
    if (text.startsWith(QLatin1String("file://"))) {
        const QUrl url(text);
        // A file on another machine is no path here, never a folder under this one.
        const QString host = url.host();
        if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
            return std::nullopt;
        if (url.isValid() && url.isLocalFile())
            result = url.path(QUrl::FullyDecoded);
    }
    if (result.isEmpty()) {
        text.replace(QLatin1String("\\ "), QLatin1String(" "));
        text = expandTilde(text);
        result = text.startsWith(QLatin1Char('/')) ? text : joined(currentFolder, text);
    }
    // Works on the text alone, without following links. It also drops a trailing slash, which
    // parentOf() and lastComponent() rely on.
    return QDir::cleanPath(result);
}

std::optional<Resolution> resolve(const QString &typed, const QString &currentFolder)
{
    const auto target = path(typed, currentFolder);
    if (!target)
        return std::nullopt;
    const QFileInfo info(*target);
    if (info.exists())
        return Resolution{info.isDir() ? Resolution::Kind::folder : Resolution::Kind::file, *target, {}};
    // The Trash opens before anything was ever trashed, as from the sidebar.
    if (*target == Trash::homeFilesFolder())
        return Resolution{Resolution::Kind::folder, *target, {}};

    // Climbs until a folder exists, collecting names from the front. For "/a/b/c/d" where only
    // "/a" exists, `missing` grows from d to c, d and then b, c, d, and `ancestor` ends as "/a".
    QStringList missing{lastComponent(*target)};
    QString ancestor = parentOf(*target);
    while (!exists(ancestor)) {
        if (ancestor == QLatin1String("/"))
            break;
        missing.prepend(lastComponent(ancestor));
        ancestor = parentOf(ancestor);
    }
    Failure failure{*target, ancestor, missing.first(), std::nullopt, {}, {}};
    // Only the first missing name is matched; the names after it are then tried unchanged under
    // the match. If "/a/bb" is nearest to "b", "/a/bb/c/d" is suggested when it exists, otherwise
    // just "/a/bb".
    if (const auto near = nearest(missing.first(), ancestor)) {
        QString longer = *near;
        for (int i = 1; i < missing.size(); ++i)
            longer = joined(longer, missing.at(i));
        failure.suggestion = missing.size() > 1 && exists(longer) ? longer : *near;
    }
    return Resolution{Resolution::Kind::notFound, {}, failure};
}

int editDistance(const QString &a, const QString &b)
{
    if (a.isEmpty())
        return int(b.size());
    if (b.isEmpty())
        return int(a.size());
    // Two rows stand in for the full table: previous[j] is the distance between the first i - 1
    // characters of `a` and the first j of `b`. Two swapped neighbours cost 2, as in "dcos" and
    // "docs".
    std::vector<int> previous(b.size() + 1), current(b.size() + 1);
    for (int j = 0; j <= int(b.size()); ++j)
        previous[j] = j;
    for (int i = 1; i <= int(a.size()); ++i) {
        current[0] = i;
        for (int j = 1; j <= int(b.size()); ++j) {
            const int substitution = previous[j - 1] + (a.at(i - 1) == b.at(j - 1) ? 0 : 1);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
        }
        // The finished row becomes `previous`, which is why the result is read from there after
        // the loop.
        std::swap(previous, current);
    }
    return previous[b.size()];
}

std::optional<QString> nearest(const QString &missing, const QString &folder)
{
    const auto entries = Listings::entries(folder, Listings::now());
    if (!entries)
        return std::nullopt;
    const QString wanted = missing.toLower();
    const int n = int(wanted.size());
    // Allows 1 edit up to five characters, 2 from six to eight and 3 from nine on.
    const int allowed = n < 3 ? 1 : std::min(n / 3, 3);
    const Entry *best = nullptr;
    int bestDistance = 0;
    for (const Entry &entry : *entries) {
        if (entry.isHidden)
            continue;
        int distance = 0;
        // A name that starts with the wanted text counts as exact, so "docu" finds "Documents"
        // despite the length gap. One or two characters are left out of this, as they would match
        // too many names.
        if (n >= 3 && entry.lowercased.startsWith(wanted)) {
            distance = 0;
        } else {
            // The distance is at least the difference in length, so this skips the table for names
            // that cannot qualify.
            if (std::abs(int(entry.lowercased.size()) - n) > allowed)
                continue;
            distance = editDistance(entry.lowercased, wanted);
            if (distance > allowed)
                continue;
        }
        // The strict comparison keeps the earlier entry on a tie, in file-system order.
        if (!best || distance < bestDistance) {
            best = &entry;
            bestDistance = distance;
            if (distance == 0)
                break;
        }
    }
    return best ? std::optional<QString>(best->path) : std::nullopt;
}

QList<Suggestion> suggestions(const QString &typed, const QString &currentFolder, bool showHidden, int limit)
{
    if (limit < 1)
        return {};
    const auto target = path(typed, currentFolder);
    if (!target)
        return {};
    QString folder = *target;
    QString prefix;
    // The slash is looked for in `typed` because path() has removed it from the target. "/usr/"
    // lists "/usr" with an empty prefix that fits every name; "/usr/lo" lists "/usr" with the
    // prefix "lo".
    if (!typed.endsWith(QLatin1Char('/'))) {
        folder = parentOf(*target);
        prefix = lastComponent(*target).toLower();
    }
    const auto entries = Listings::entries(folder, Listings::now());
    if (!entries)
        return {};
    const bool dots = showHidden || prefix.startsWith(QLatin1Char('.'));
    // Stays sorted by comesBefore() and holds at most `limit` items between rounds. With limit 2
    // and b, d chosen, c goes in between and d drops out, while e is skipped. The pointers refer
    // into `entries`, which must stay unchanged until the result is built.
    QList<const Entry *> chosen;
    for (const Entry &entry : *entries) {
        if (!dots && entry.name.startsWith(QLatin1Char('.')))
            continue;
        if (!entry.lowercased.startsWith(prefix))
            continue;
        // A bounded insertion: no full sort of a long listing.
        if (chosen.size() >= limit && !comesBefore(entry, *chosen.last()))
            continue;
        auto at = std::find_if(chosen.begin(), chosen.end(), [&](const Entry *e) { return comesBefore(entry, *e); });
        chosen.insert(at, &entry);
        if (chosen.size() > limit)
            chosen.removeLast();
    }
    QList<Suggestion> result;
    for (const Entry *entry : chosen)
        result.append({entry->path, entry->isFolder});
    return result;
}

namespace Listings {

double now()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.nsecsElapsed() / 1e9;
}

int listingCount()
{
    return g_listings.load();
}

std::optional<QList<Entry>> entries(const QString &folder, double nowSeconds)
{
    const QString key = QDir::cleanPath(folder);
    // Read before the listing starts: if a change during the listing moves the folder's time, the
    // older time is what gets stored, and the next call lists again.
    const auto modified = modifiedOf(key);
    {
        std::lock_guard guard(g_lock);
        // A listing taken at 10.0 is reused at 12.9 but not at 13.0.
        if (g_kept && g_kept->path == key && g_kept->modified == modified && nowSeconds - g_kept->at < kKeepSeconds)
            return g_kept->entries;
    }
    QDir dir(key);
    if (!dir.exists() || !dir.isReadable())
        return std::nullopt;
    QList<Entry> list;
    // Without Hidden and System, dot files, sockets and broken links would be missing; callers
    // filter hidden names themselves.
    QDirIterator it(key, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        Entry entry;
        entry.path = info.absoluteFilePath();
        entry.name = info.fileName();
        entry.lowercased = entry.name.toLower();
        entry.isFolder = info.isDir();
        entry.isHidden = entry.name.startsWith(QLatin1Char('.'));
        list.append(entry);
    }
    g_listings.fetch_add(1);
    // Two threads may list at once, and the one that finishes last replaces what is kept. A folder
    // that cannot be listed returns earlier and leaves g_kept as it was.
    std::lock_guard guard(g_lock);
    g_kept = Kept{key, modified, nowSeconds, list};
    return list;
}

}

}
