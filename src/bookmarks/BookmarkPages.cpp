/*
 * Pulls a page's title, site name, picture, icon and kind out of its HTML without building a
 * document tree. parse() drives the work: tags() finds the meta and link tags, attributes() splits
 * each into names and values, and these are collected still encoded. clean() then decodes, tidies
 * and shortens a text, and resolve() makes an address absolute against the page. The collected
 * values must pass through one of those two before use, as nothing earlier decodes entities.
 */
#include "bookmarks/BookmarkPages.h"

#include "bookmarks/Bookmarks.h"
#include "platform/WebLink.h"

#include <QHash>
#include <QTextBoundaryFinder>

#include <cctype>

namespace {

// Both limits count grapheme clusters, as cutCharacters() does, not UTF-16 units.
constexpr int kTextLength = 300;
constexpr int kKindLength = 40;

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

bool matchesAt(const QString &text, qsizetype at, QLatin1String word)
{
    if (at + word.size() > text.size())
        return false;
    return QStringView(text).mid(at, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

// The regular-expression "\b" after a tag name: the next character is no word character.
bool boundaryAt(const QString &text, qsizetype at)
{
    // The end of the text is a boundary too, which also keeps at() within range.
    return at >= text.size() || !isWordChar(text.at(at));
}

bool isNameStart(QChar c)
{
    const ushort u = c.unicode();
    // ASCII letters only, unlike isWordChar(). The colon lets a prefixed name such as "xlink:href"
    // stay in one piece.
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u == ':';
}

bool isNameChar(QChar c)
{
    const ushort u = c.unicode();
    return isNameStart(c) || (u >= '0' && u <= '9') || u == '-' || u == '.';
}

QString cutCharacters(const QString &text, int length)
{
    // Cutting at grapheme boundaries never splits a surrogate pair or parts a letter from its
    // combining mark. With a length of 2, "e" plus a combining accent, then "x" and "y", is cut
    // after "x": three code units, two characters. Text with fewer clusters comes back whole. The
    // length must be at least 1, since the count is never 0 when compared.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() >= 0) {
        if (++count == length)
            return text.left(finder.position());
    }
    return text;
}

}

namespace BookmarkPages {

QString text(const QByteArray &bytes)
{
    // Invalid sequences become U+FFFD; no other character set is tried.
    return QString::fromUtf8(bytes);
}

// Returns the wanted tags in page order, each with the raw text between its name and the next ">".
// Names in the result are the lower-case literals below, whatever the page's case, so the set
// passed in has to be lower-case as well.
QList<Tag> tags(const QString &html, const QSet<QString> &names)
{
    QList<Tag> out;
    const qsizetype n = html.size();
    qsizetype i = html.indexOf(QLatin1Char('<'));
    while (i >= 0 && i < n) {
        QString name;
        for (const QLatin1String candidate : {QLatin1String("meta"), QLatin1String("link")}) {
            // The boundary check turns down longer names: "<metadata" starts with "meta" but goes
            // on with a letter.
            if (matchesAt(html, i + 1, candidate) && boundaryAt(html, i + 1 + candidate.size())) {
                name = candidate;
                break;
            }
        }
        if (name.isEmpty()) {
            // Another tag, a closing tag or a stray "<": step one past it and look for the next.
            i = html.indexOf(QLatin1Char('<'), i + 1);
            continue;
        }
        const qsizetype start = i + 1 + name.size();
        const qsizetype close = html.indexOf(QLatin1Char('>'), start);
        if (close < 0)
            break; // no later tag can close either
        // An unwanted tag is still skipped as a whole below, so a "<" among its attributes does
        // not start a tag.
        if (names.contains(name))
            out.append({name, html.mid(start, close - start)});
        i = html.indexOf(QLatin1Char('<'), close + 1);
    }
    return out;
}

// Splits the inside of a tag into pairs in source order, with names lowered and values left
// encoded. For property="og:title" content=Hi it gives ("property", "og:title") and ("content",
// "Hi"). Malformed pieces are passed over, and each path moves i forward, so the loop ends on
// whatever input it gets.
QList<std::pair<QString, QString>> attributes(const QString &text)
{
    QList<std::pair<QString, QString>> out;
    QSet<QString> seen;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        // Steps over spaces, the "/" of a self-closing tag and other characters that cannot begin
        // a name.
        if (!isNameStart(text.at(i))) {
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < n && isNameChar(text.at(end)))
            ++end;
        qsizetype j = end;
        while (j < n && text.at(j).isSpace())
            ++j;
        if (j >= n || text.at(j) != QLatin1Char('=')) {
            i = end; // a name without "=" is not recorded
            continue;
        }
        ++j;
        while (j < n && text.at(j).isSpace())
            ++j;
        if (j >= n) {
            i = end;
            continue;
        }
        QString value;
        qsizetype after = j;
        const QChar q = text.at(j);
        if (q == QLatin1Char('"') || q == QLatin1Char('\'')) {
            const qsizetype closing = text.indexOf(q, j + 1);
            // Without a closing quote, scanning resumes right after the name, so later attributes
            // can still be found.
            if (closing < 0) {
                i = end;
                continue;
            }
            value = text.mid(j + 1, closing - j - 1);
            after = closing + 1;
        } else {
            while (after < n && !text.at(after).isSpace() && text.at(after) != QLatin1Char('"')
                   && text.at(after) != QLatin1Char('\'') && text.at(after) != QLatin1Char('>'))
                ++after;
            // Spaces and quotes are already dealt with, so an empty unquoted value means that a
            // ">" follows the "=".
            if (after == j) {
                i = end;
                continue;
            }
            value = text.mid(j, after - j);
        }
        const QString name = text.mid(i, end - i).toLower();
        // The first of several attributes with the same name wins; parse() relies on this when it
        // fills its hash.
        if (!seen.contains(name)) {
            seen.insert(name);
            out.append({name, value});
        }
        i = after;
    }
    return out;
}

// Replaces character references in one pass from left to right. Output is never scanned again, so
// "&amp;lt;" becomes "&lt;" and not "<". A reference that is well formed but unknown or out of
// range is copied unchanged.
QString decodeEntities(const QString &text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    static const QHash<QString, QString> named{
        {QStringLiteral("amp"), QStringLiteral("&")},        {QStringLiteral("lt"), QStringLiteral("<")},
        {QStringLiteral("gt"), QStringLiteral(">")},         {QStringLiteral("quot"), QStringLiteral("\"")},
        {QStringLiteral("apos"), QStringLiteral("'")},       {QStringLiteral("nbsp"), QStringLiteral(" ")},
        {QStringLiteral("middot"), QString(QChar(0x00B7))},  {QStringLiteral("ndash"), QString(QChar(0x2013))},
        {QStringLiteral("mdash"), QString(QChar(0x2014))},   {QStringLiteral("hellip"), QString(QChar(0x2026))},
        {QStringLiteral("rsquo"), QString(QChar(0x2019))},   {QStringLiteral("lsquo"), QString(QChar(0x2018))},
        {QStringLiteral("rdquo"), QString(QChar(0x201D))},   {QStringLiteral("ldquo"), QString(QChar(0x201C))},
    };
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('&')) {
            out.append(c);
            ++i;
            continue;
        }
        // "&(#x[0-9a-fA-F]+|#[0-9]+|[a-zA-Z]+);"
        qsizetype j = i + 1;
        int kind = 0; // 1 hex, 2 decimal, 3 name
        // Each branch moves j past the longest run its form allows; the ";" is checked afterwards,
        // for all three at once. In "&#x41;" the run starts at index 3 and stops at the ";" at
        // index 5.
        if (j < n && text.at(j) == QLatin1Char('#')) {
            if (j + 1 < n && (text.at(j + 1) == QLatin1Char('x'))) {
                kind = 1;
                j += 2;
                while (j < n && isxdigit(text.at(j).toLatin1()) && text.at(j).unicode() < 128)
                    ++j;
            } else {
                kind = 2;
                j += 1;
                while (j < n && text.at(j).unicode() >= '0' && text.at(j).unicode() <= '9')
                    ++j;
            }
        } else {
            kind = 3;
            while (j < n && text.at(j).unicode() < 128 && std::isalpha(text.at(j).toLatin1()))
                ++j;
        }
        // Skips "&#x", "&#" or "&". When j has not moved past this point the body is empty, as in
        // "&#;".
        const qsizetype bodyStart = i + 1 + (kind == 1 ? 2 : kind == 2 ? 1 : 0);
        if (j == bodyStart || j >= n || text.at(j) != QLatin1Char(';')) {
            out.append(c); // not a reference: the "&" stays and scanning goes on after it
            ++i;
            continue;
        }
        const QString body = text.mid(bodyStart, j - bodyStart);
        std::optional<QString> replacement;
        if (kind == 1 || kind == 2) {
            bool ok = false;
            const qulonglong value = body.toULongLong(&ok, kind == 1 ? 16 : 10);
            // Surrogates and values past the last Unicode code point are no characters of their
            // own, so they get no replacement. Digits too long for the integer type fail through
            // ok. "41" read as hex is 65, which gives "A".
            if (ok && value <= 0xFFFFFFFFull && value < 0x110000 && !(value >= 0xD800 && value <= 0xDFFF)) {
                const char32_t scalar = char32_t(value);
                replacement = QString::fromUcs4(&scalar, 1);
            }
        } else {
            // The lookup ignores case, so "&AMP;" works like "&amp;".
            const auto it = named.constFind(body.toLower());
            if (it != named.cend())
                replacement = *it;
        }
        if (replacement)
            out += *replacement;
        else
            out += QStringView(text).mid(i, j - i + 1);
        // Goes on after the ";", whether the reference was replaced or copied.
        i = j + 1;
    }
    return out;
}

std::optional<QString> clean(const std::optional<QString> &value)
{
    if (!value)
        return std::nullopt;
    // Decoding comes first so that white space written as references is collapsed too: " A&amp;B
    // &#10; C " gives "A&B C". Text that is blank after this counts as missing, which lets callers
    // try their next source.
    const QString simplified = decodeEntities(*value).simplified();
    if (simplified.isEmpty())
        return std::nullopt;
    return cutCharacters(simplified, kTextLength);
}

std::optional<QUrl> resolve(const std::optional<QString> &value, const QUrl &page)
{
    // Addresses in attributes are encoded as well: the "&amp;" between query parameters has to
    // become "&" before parsing.
    const auto cleaned = clean(value);
    if (!cleaned)
        return std::nullopt;
    const QUrl relative(*cleaned, QUrl::TolerantMode);
    if (!relative.isValid())
        return std::nullopt;
    const QUrl absolute = page.resolved(relative);
    return WebLink::is(absolute) ? std::optional<QUrl>(absolute) : std::nullopt;
}

// Returns the raw text between the first title tag and its closing tag, or none when either is
// incomplete. Decoding and trimming are left to clean().
std::optional<QString> titleElement(const QString &html)
{
    qsizetype i = 0;
    while (true) {
        i = html.indexOf(QLatin1String("<title"), i, Qt::CaseInsensitive);
        if (i < 0)
            return std::nullopt;
        // 6 is the length of "<title". A longer name such as "<titlebar" fails the check, and the
        // search goes on behind it.
        if (boundaryAt(html, i + 6))
            break;
        i += 6;
    }
    // The opening tag may carry attributes, so the text starts after its ">".
    const qsizetype open = html.indexOf(QLatin1Char('>'), i + 6);
    if (open < 0)
        return std::nullopt;
    const qsizetype close = html.indexOf(QLatin1String("</title>"), open + 1, Qt::CaseInsensitive);
    if (close < 0)
        return std::nullopt;
    return html.mid(open + 1, close - open - 1);
}

Found parse(const QString &html, const QUrl &page)
{
    QHash<QString, QString> meta;
    QList<std::pair<QString, QString>> links;
    for (const Tag &tag : tags(html, {QStringLiteral("meta"), QStringLiteral("link")})) {
        QHash<QString, QString> a;
        for (const auto &[name, value] : attributes(tag.attributes))
            a.insert(name, value);
        if (tag.name == QLatin1String("meta")) {
            // "property" takes precedence over "name" when a tag has both.
            QString key = a.contains(QStringLiteral("property")) ? a.value(QStringLiteral("property"))
                                                                  : a.value(QStringLiteral("name"), QString());
            if (!a.contains(QStringLiteral("property")) && !a.contains(QStringLiteral("name")))
                continue;
            key = key.toLower();
            // The first tag with a given key wins. One without content is ignored and does not
            // block a later tag with the same key.
            if (!a.contains(QStringLiteral("content")) || meta.contains(key))
                continue;
            meta.insert(key, a.value(QStringLiteral("content")));
        } else if (a.contains(QStringLiteral("rel")) && a.contains(QStringLiteral("href"))) {
            links.append({a.value(QStringLiteral("rel")).toLower(), a.value(QStringLiteral("href"))});
        }
    }
    auto metaValue = [&](const char *key) -> std::optional<QString> {
        const auto it = meta.constFind(QLatin1String(key));
        return it == meta.cend() ? std::nullopt : std::optional<QString>(*it);
    };
    // Sources are tried in the order given; a blank one counts as missing, so an empty og:title
    // falls through to twitter:title and then to the title element.
    auto firstClean = [&](std::initializer_list<std::optional<QString>> sources) -> std::optional<QString> {
        for (const auto &source : sources) {
            if (auto c = clean(source))
                return c;
        }
        return std::nullopt;
    };
    Found found;
    found.title = firstClean({metaValue("og:title"), metaValue("twitter:title"), titleElement(html)});
    found.site = firstClean({metaValue("og:site_name"), metaValue("application-name")});
    for (const char *key : {"og:image:secure_url", "og:image", "twitter:image", "twitter:image:src"}) {
        // An address that resolve() rejects does not end the search; the next key is tried.
        if (auto url = resolve(metaValue(key), page)) {
            found.picture = url;
            break;
        }
    }
    std::optional<QString> iconHref;
    for (const auto &[rel, href] : links) {
        // A substring test, so "apple-touch-icon-precomposed" matches too. Such an icon beats a
        // plain one wherever it stands in the page.
        if (rel.contains(QLatin1String("apple-touch-icon"))) {
            iconHref = href;
            break;
        }
    }
    if (!iconHref) {
        for (const auto &[rel, href] : links) {
            // Whole words here: "shortcut icon" matches, while "mask-icon" does not.
            if (rel.split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(QLatin1String("icon"))) {
                iconHref = href;
                break;
            }
        }
    }
    // The well-known favicon address is used just when the page names no icon; a named one that
    // resolve() rejects leaves the icon unset.
    if (iconHref)
        found.icon = resolve(iconHref, page);
    else
        found.icon = page.resolved(QUrl(QStringLiteral("/favicon.ico")));
    // clean() has already cut to the general text limit; the kind gets the shorter one on top.
    if (auto kind = clean(metaValue("og:type")))
        found.kind = cutCharacters(*kind, kKindLength);
    return found;
}

}
