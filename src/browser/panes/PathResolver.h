#pragma once

#include <QList>
#include <QString>

#include <optional>

// What typed text in a pane's path field means: the path it names, whether that is a
// folder, a file or missing, the completions of the part being typed, and for a missing
// path the deepest existing folder with the existing name nearest to the first missing
// one. Paths are absolute and cleaned. Everything here reads the file system and may
// block on a slow mount, so callers run it off the main thread; any thread.
namespace PathResolver {

// One item of a folder listing.
struct Entry {
    QString path;
    QString name;
    QString lowercased;
    bool isFolder = false; // a directory (links followed); this desktop has no packages
    bool isHidden = false;
};

struct Suggestion {
    QString path;
    bool isFolder = false;
    bool operator==(const Suggestion &) const = default;
};

// A typed path that does not exist.
struct Failure {
    QString typed;
    QString existingAncestor;
    QString missingName;
    std::optional<QString> suggestion; // an existing item close to what was meant
    // Set when the path's drive did not answer in time: the drive (its mount point, or the
    // path), and the path it names, which the pane may still open and wait on.
    QString notAnswering;
    QString target;
    bool operator==(const Failure &) const = default;
};

struct Resolution {
    enum class Kind : quint8 { folder, file, notFound };
    Kind kind = Kind::notFound;
    QString path;    // folder or file
    Failure failure; // notFound
    bool operator==(const Resolution &) const = default;
};

// The typed text as a cleaned absolute path: outer matching quotes dropped, "file://"
// taken as a URL, "\ " read as a space, a leading "~" or "~user" expanded, anything
// relative taken inside `currentFolder`. None for empty text.
std::optional<QString> path(const QString &typed, const QString &currentFolder);
std::optional<Resolution> resolve(const QString &typed, const QString &currentFolder);
// At most `limit` items completing the typed path: folders first, then in natural order.
QList<Suggestion> suggestions(const QString &typed, const QString &currentFolder, bool showHidden, int limit);
// The entry of `folder` whose name is nearest to `missing`, or none.
std::optional<QString> nearest(const QString &missing, const QString &folder);
// Levenshtein distance in characters.
int editDistance(const QString &a, const QString &b);

// The last folder listed, reused for 3 seconds while the folder's modification time stays
// the same. Guarded by a lock; the lock is never held while listing.
namespace Listings {
constexpr double kKeepSeconds = 3.0;
// The folder's entries in file-system order, or none when it cannot be listed.
// `nowSeconds`: a monotonic time in seconds (tests pass their own).
std::optional<QList<Entry>> entries(const QString &folder, double nowSeconds);
double now();
// How many times a folder was actually listed (for tests of the cache).
int listingCount();
}

}
