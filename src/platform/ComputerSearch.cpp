/*
 * Folds text, matches it against words, and orders and excerpts the hits of a search. Both sides
 * of a comparison go through the same folding, so case and accents drop out. Where a match must be
 * shown in the original text, foldedWithMap also records which original QChar each folded one came
 * from, and occurrences and contentSnippet translate positions back through that map. Merging and
 * ranking compare standardized paths, so two spellings of one path count once. The functions share
 * no changing state; only contentSnippet opens files.
 */
#include "platform/ComputerSearch.h"

#include "platform/PathText.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStringDecoder>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ComputerSearch {

namespace {

// Appends the folded form of one code point.
void appendFolded(QString &out, char32_t codePoint)
{
    // Full case folding writes the sharp s as "ss"; Qt's simple folding keeps it.
    if (codePoint == 0xDF || codePoint == 0x1E9E) {
        out.append(QLatin1String("ss"));
        return;
    }
    // Decomposition splits "é" into "e" and a combining accent, and the loop drops the accent. One
    // code point may thus yield several QChars (the "fi" ligature gives two) or none at all (a
    // lone accent), which is why positions need a map.
    const QString one = QString::fromUcs4(&codePoint, 1).toCaseFolded().normalized(QString::NormalizationForm_KD);
    for (const QChar c : one) {
        const QChar::Category category = c.category();
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
            || category == QChar::Mark_Enclosing)
            continue;
        out.append(c);
    }
}

// The folded text and, for each of its QChars, the index of the QChar of `text` it came from.
QString foldedWithMap(const QString &text, QList<int> &map)
{
    QString out;
    out.reserve(text.size());
    map.clear();
    map.reserve(text.size());
    for (int i = 0; i < text.size();) {
        char32_t codePoint = text.at(i).unicode();
        int length = 1;
        // A surrogate pair is folded as one code point. An unpaired surrogate goes through alone,
        // so the loop still advances.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            length = 2;
        }
        const qsizetype before = out.size();
        appendFolded(out, codePoint);
        // Each QChar just added points to the start of its source: "Straße" folds to "strasse"
        // with the map 0,1,2,3,4,4,5. The map stays exactly as long as the folded text.
        for (qsizetype k = before; k < out.size(); ++k)
            map.append(i);
        i += length;
    }
    return out;
}

// CR and LF count separately, so a CR LF pair gives an empty line in between, which contentSnippet
// skips.
bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x85: case 0x2028: case 0x2029:
        return true;
    default:
        return false;
    }
}

// Moves `position` by `count` user-perceived characters (negative: backwards), within the text.
int stepGraphemes(const QString &text, int position, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(position);
    for (int i = 0; i < std::abs(count); ++i) {
        const qsizetype next = count < 0 ? finder.toPreviousBoundary() : finder.toNextBoundary();
        // The finder answers -1 when it runs out of text; the result is then clamped to the start
        // or the end.
        if (next < 0)
            return count < 0 ? 0 : int(text.size());
    }
    return int(finder.position());
}

// Whether a file of this name and first block is text worth reading.
// The whole of a regular file of at most `cap` bytes, reached by its bytes; none for anything
// else. Opened without blocking, so a FIFO or device put in its place never holds the thread.
std::optional<QByteArray> readRegularFile(const QByteArray &path, qint64 cap)
{
    RegularFile::Contents read = RegularFile::read(PathText::decode(path), cap);
    if (!read)
        return std::nullopt;
    return std::move(read.bytes);
}

bool looksLikeText(const QString &path, const QByteArray &head)
{
    // A zero byte marks the content as binary whatever the name says; this also turns away most
    // UTF-16 text.
    if (head.contains('\0'))
        return false;
    static const QMimeDatabase database;
    const QMimeType byName = database.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    // Only the name is consulted, not the disk. An extension the database doesn't know yields the
    // default type, and such a file is taken as text.
    if (byName.isValid() && !byName.isDefault())
        return byName.inherits(QStringLiteral("text/plain"));
    return true;
}

} // namespace

QString trimmedSpacesAndTabs(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (text.at(start) == u' ' || text.at(start) == u'\t'))
        ++start;
    while (end > start && (text.at(end - 1) == u' ' || text.at(end - 1) == u'\t'))
        --end;
    return text.mid(start, end - start);
}

QDateTime Hit::recency() const
{
    if (lastUsed)
        return *lastUsed;
    if (changed)
        return *changed;
    // A hit without any date sorts behind the dated ones.
    return QDateTime::fromMSecsSinceEpoch(std::numeric_limits<qint64>::min() / 2, Qt::UTC);
}

QStringList words(const QString &text)
{
    QStringList out;
    QString current;
    for (const QChar c : text) {
        if (c.isSpace()) {
            if (!current.isEmpty())
                out.append(std::exchange(current, {}));
        } else {
            current.append(c);
        }
    }
    if (!current.isEmpty())
        out.append(current);
    return out;
}

QString folded(const QString &text)
{
    // Most names are plain ASCII: lower-casing is their whole folding.
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii)
        return text.toLower();
    QList<int> map;
    return foldedWithMap(text, map);
}

bool matchesAll(const QString &foldedText, const QStringList &foldedWords)
{
    // Words may occur in any order and inside longer words. An empty word list matches everything.
    return std::all_of(foldedWords.cbegin(), foldedWords.cend(),
                       [&](const QString &word) { return foldedText.contains(word); });
}

bool looksLikeSearch(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto trims = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    while (start < end && trims(text.at(start)))
        ++start;
    while (end > start && trims(text.at(end - 1)))
        --end;
    const QString trimmed = text.mid(start, end - start);
    return !trimmed.isEmpty() && !trimmed.contains(u'/') && !trimmed.startsWith(u'~') && !trimmed.startsWith(u'.');
}

QString standardized(const QString &path)
{
    // Works on the text alone: the path need not exist, and a relative path stays relative.
    return QDir::cleanPath(path);
}

bool newestFirst(const Hit &a, const Hit &b)
{
    // Equal times answer false both ways, as sorting requires, so a stable sort keeps such hits in
    // their incoming order.
    return a.recency() > b.recency();
}

bool prefixFirst(const QString &foldedText, const Hit &a, const Hit &b)
{
    const bool aPrefix = folded(QFileInfo(a.path).fileName()).startsWith(foldedText);
    const bool bPrefix = folded(QFileInfo(b.path).fileName()).startsWith(foldedText);
    if (aPrefix != bPrefix)
        return aPrefix;
    return newestFirst(a, b);
}

QList<Hit> mergeHits(const QList<Hit> &nameHits, const QList<Hit> &contentHits, const QString &text, int limit)
{
    // Trimmed and folded once here, since prefixFirst expects text that is already folded.
    const QString t = folded(trimmedSpacesAndTabs(text));
    QSet<QString> seen;
    QList<Hit> names;
    for (const Hit &hit : nameHits)
        if (const QString key = standardized(hit.path); !seen.contains(key)) {
            seen.insert(key);
            names.append(hit);
        }
    std::stable_sort(names.begin(), names.end(), [&](const Hit &a, const Hit &b) { return prefixFirst(t, a, b); });
    QList<Hit> contents;
    // The set still holds the name hits' paths, so a file found both ways is listed only among the
    // names.
    for (const Hit &hit : contentHits)
        if (const QString key = standardized(hit.path); !seen.contains(key)) {
            seen.insert(key);
            contents.append(hit);
        }
    std::stable_sort(contents.begin(), contents.end(), newestFirst);
    // mid() takes a length of -1 as "to the end", so a negative limit is raised to 0 to give an
    // empty list.
    QList<Hit> out = names.mid(0, std::max(0, limit));
    out.append(contents);
    return out.mid(0, std::max(0, limit));
}

int tier(const QString &path, const QStringList &folders, const QSet<QString> &favourites,
         const QHash<QString, int> &recentPositions)
{
    const QString p = standardized(path);
    // The character after the folder must be a slash: "/home/a" holds "/home/a/x" but not
    // "/home/ab". The size test comes first so that at() stays within the path.
    for (const QString &folder : folders)
        if (p == folder || (p.startsWith(folder) && p.size() > folder.size() && p.at(folder.size()) == u'/'))
            return 0;
    if (favourites.contains(p))
        return 1;
    if (recentPositions.contains(p))
        return 2;
    return 3;
}

QList<Hit> rankHits(const QList<Hit> &hits, const QString &text, const RankPlaces &places,
                    const QSet<QString> &excluded, int n)
{
    if (n <= 0)
        return {};
    QStringList folders;
    for (const QString &folder : places.folders)
        folders.append(standardized(folder));
    QSet<QString> favourites;
    for (const QString &favourite : places.favourites)
        favourites.insert(standardized(favourite));
    QHash<QString, int> recentPositions;
    // Looking up the old value first keeps the earliest position of a repeated place: for "/a",
    // "/b", "/a", the place "/a" stays at 0.
    for (int i = 0; i < places.recents.size(); ++i)
        recentPositions.insert(standardized(places.recents.at(i)), recentPositions.value(standardized(places.recents.at(i)), i));
    const QString t = folded(trimmedSpacesAndTabs(text));

    // Everything a comparison needs, worked out once per hit.
    struct Ranked {
        Hit hit;
        QString path;   // standardized, canonically normalised
        int tier;
        bool exact;
        int recent;
        QDateTime recency;
    };
    // Starting from the excluded paths lets one test drop both unwanted hits and repeats.
    QSet<QString> seen = excluded;
    QList<Ranked> taken;
    for (const Hit &hit : hits) {
        const QString path = standardized(hit.path);
        if (seen.contains(path))
            continue;
        seen.insert(path);
        const int hitTier = tier(path, folders, favourites, recentPositions);
        const QString name = path.mid(path.lastIndexOf(u'/') + 1);
        taken.append({hit, path.normalized(QString::NormalizationForm_C), hitTier, folded(name) == t,
                      recentPositions.value(path, -1), hit.recency()});
    }
    std::sort(taken.begin(), taken.end(), [](const Ranked &a, const Ranked &b) {
        if (a.tier != b.tier)
            return a.tier < b.tier;
        if (a.exact != b.exact)
            return a.exact;
        // Position among the recents decides only within tier 2; a recent place that lies inside
        // one of the folders is ordered by recency instead.
        if (a.tier == 2 && a.recent >= 0 && b.recent >= 0 && a.recent != b.recent)
            return a.recent < b.recent;
        if (a.recency != b.recency)
            return a.recency > b.recency;
        return a.path < b.path;
    });
    QList<Hit> out;
    for (int i = 0; i < taken.size() && i < n; ++i)
        out.append(taken.at(i).hit);
    return out;
}

QList<std::pair<int, int>> occurrences(const QString &text, const QString &words)
{
    QList<int> map;
    const QString foldedText = foldedWithMap(text, map);
    QList<std::pair<int, int>> runs;
    // Qualified because the parameter `words` hides the function of that name.
    for (const QString &word : ComputerSearch::words(words)) {
        const QString w = folded(word);
        // A word made only of combining marks folds to nothing. An empty needle is found
        // everywhere and would advance the search by 0, so the loop would not end.
        if (w.isEmpty())
            continue;
        for (qsizetype at = foldedText.indexOf(w); at >= 0; at = foldedText.indexOf(w, at + w.size())) {
            const int start = map.at(at);
            // The map gives the start of the last matched code point. For "strasse" in "Straße"
            // the last entry is 5, so the run is 0 to 6, six QChars for seven folded ones.
            int end = map.at(at + w.size() - 1) + 1;
            // The map points at the first half of a surrogate pair; the second half is taken in
            // too, so that the run doesn't split the character.
            if (end < text.size() && text.at(end).isLowSurrogate())
                ++end;
            runs.append({start, end - start});
        }
    }
    // Runs were gathered word by word; the merge below compares each only with the last one, so
    // they must be in order of start.
    std::sort(runs.begin(), runs.end());
    QList<std::pair<int, int>> merged;
    for (const auto &run : runs) {
        // Touching runs are joined as well as overlapping ones. "ab" and "bc" in "abc" give (0,2)
        // and (1,2), which become (0,3).
        if (!merged.isEmpty() && run.first <= merged.last().first + merged.last().second) {
            const int end = std::max(merged.last().first + merged.last().second, run.first + run.second);
            merged.last().second = end - merged.last().first;
        } else {
            merged.append(run);
        }
    }
    return merged;
}

std::optional<QString> contentSnippet(const QString &path, const QString &text)
{
    const QStringList all = words(text);
    if (all.isEmpty())
        return std::nullopt;
    const std::optional<QByteArray> read = readRegularFile(PathText::encode(path), kSnippetFileCap);
    if (!read)
        return std::nullopt;
    const QByteArray &bytes = *read;
    if (!looksLikeText(path, bytes.left(4096)))
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString decoded = utf8(bytes);
    // One invalid sequence makes the whole file be read again as Latin-1, which accepts every
    // byte.
    if (utf8.hasError())
        decoded = QString::fromLatin1(bytes);

    const QString word = folded(all.first());
    qsizetype lineStart = 0;
    // Runs one step past the last character so that a final line without a line break is examined
    // too; the size test guards at() there.
    for (qsizetype i = 0; i <= decoded.size(); ++i) {
        if (i < decoded.size() && !isLineBreak(decoded.at(i)))
            continue;
        const QString line = trimmedSpacesAndTabs(decoded.mid(lineStart, i - lineStart));
        lineStart = i + 1;
        if (line.isEmpty())
            continue;
        QList<int> map;
        // Folding line by line keeps a match from spanning two lines, and the map then refers to
        // the trimmed line that is cut below.
        const QString foldedLine = foldedWithMap(line, map);
        const qsizetype at = foldedLine.indexOf(word);
        if (at < 0)
            continue;
        const int matchStart = map.at(at);
        int matchEnd = map.at(at + word.size() - 1) + 1;
        if (matchEnd < line.size() && line.at(matchEnd).isLowSurrogate())
            ++matchEnd;
        // The match covers at least one whole visible character: where "e" is followed by a
        // separate accent, matching "e" ends at 1 and is widened to 2.
        matchEnd = std::max(matchEnd, stepGraphemes(line, matchStart, 1));
        // The limits count visible characters, not QChars, so the cuts don't fall inside an
        // accented letter or a joined emoji.
        const int start = stepGraphemes(line, matchStart, -40);
        const int end = stepGraphemes(line, matchEnd, 80);
        QString out;
        if (start > 0)
            out.append(u'…');
        out.append(line.mid(start, end - start));
        if (end < line.size())
            out.append(u'…');
        return out;
    }
    return std::nullopt;
}

} // namespace ComputerSearch
