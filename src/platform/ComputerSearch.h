#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The whole-computer search's shared vocabulary: one found file or folder (`Hit`), the word
// splitter every search and highlighter shares, the folding that makes matching case- and
// diacritic-insensitive, and the orders hits are listed in. Pure; any thread.
namespace ComputerSearch {

struct Hit {
    QString path;                       // absolute, as the disk gave it (decoded)
    std::optional<QDateTime> changed;   // content modification
    std::optional<QDateTime> lastUsed;  // from the recent-files list, when known
    bool isFolder = false;

    QDateTime recency() const;
    bool operator==(const Hit &) const = default;
};

// The words of typed text: split at any white space, empty pieces dropped; nothing else.
QStringList words(const QString &text);

// Unicode case folding, compatibility decomposition and the combining marks dropped, so
// "ZÜRICH", "Zürich" and "zurich" all fold to "zurich".
QString folded(const QString &text);

// Whether every folded word occurs in the folded text.
bool matchesAll(const QString &foldedText, const QStringList &foldedWords);

// The text with spaces and tabs trimmed from both ends; line breaks stay (they are typed).
QString trimmedSpacesAndTabs(const QString &text);

// True for text that is a search rather than a path: not blank after trimming, no "/",
// not starting with "~" or ".".
bool looksLikeSearch(const QString &text);

// A path with "." and ".." removed, links not resolved.
QString standardized(const QString &path);

// Recency order, newest first (lastUsed, else changed, else the distant past).
bool newestFirst(const Hit &a, const Hit &b);

// Hits whose folded name begins with `foldedText` first, then newest first.
bool prefixFirst(const QString &foldedText, const Hit &a, const Hit &b);

// Name hits (each path once, names beginning with the text first), then the content hits
// not already listed (newest first); the name hits are capped at `limit`.
QList<Hit> mergeHits(const QList<Hit> &nameHits, const QList<Hit> &contentHits, const QString &text, int limit);

// What a short list already knows of the user's places, for ranking hits nearest to them.
struct RankPlaces {
    QStringList folders;     // folders whose insides come first
    QStringList favourites;  // places that come second when a hit is exactly one of them
    QStringList recents;     // places that come third, earlier entries first
};

// 0: inside (or equal to) one of `folders`; 1: exactly a favourite; 2: exactly a recent
// place; 3: anything else. Paths are standardized.
int tier(const QString &path, const QStringList &folders, const QSet<QString> &favourites,
         const QHash<QString, int> &recentPositions);

// The hits not excluded (standardized paths) and each path once (the first), ordered by
// tier, an exact name match of the typed text, position among the recent places, recency
// and path, and cut to `n`. A total order: the incoming order does not matter.
QList<Hit> rankHits(const QList<Hit> &hits, const QString &text, const RankPlaces &places,
                    const QSet<QString> &excluded, int n);

// Every occurrence of every word of `words` in `text` (folded), as (start, length) in
// `text`, in order of start; overlapping runs are merged. For picking out the words.
QList<std::pair<int, int>> occurrences(const QString &text, const QString &words);

// The line of a text file that holds the text's first word, trimmed to 40 characters before
// the match and 80 after, with "…" where cut. None for files that are not text, larger than
// kSnippetFileCap, unreadable, or without the word. Reads the file: call it off the main thread.
std::optional<QString> contentSnippet(const QString &path, const QString &text);

// Only files up to this size are read for a snippet (bytes).
inline constexpr qint64 kSnippetFileCap = 2 * 1024 * 1024;

} // namespace ComputerSearch
