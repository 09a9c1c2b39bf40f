/*
 * Picks a preview stage from an item's name and content type through a chain of tests in which the
 * first match returns, so their order matters. Folders, archives and property lists are settled
 * without the MIME database. For the rest the type is widened to its ancestors, so a subtype can
 * match through a parent.
 */
#include "browser/preview/PeekStageKind.h"

#include "platform/Archive.h"
#include "platform/FileItem.h"

#include <QMimeDatabase>
#include <QSet>

namespace {

// The type and every type it conforms to.
QStringList lineage(const QMimeType &type)
{
    QStringList names{type.name()};
    names += type.allAncestors();
    return names;
}

bool anyStartsWith(const QStringList &names, QLatin1String prefix)
{
    return std::any_of(names.cbegin(), names.cend(), [prefix](const QString &n) { return n.startsWith(prefix); });
}

bool anyIn(const QStringList &names, std::initializer_list<const char *> set)
{
    for (const char *wanted : set)
        if (names.contains(QLatin1String(wanted)))
            return true;
    return false;
}

}

namespace PeekStages {

PeekStageKind kind(const FileItem &item)
{
    if (item.isFolder || item.isLinkToFolder())
        return PeekStageKind::folder;
    // Without a dot this is the whole name, so a file called just "plist" would pass as one; the
    // test for a dot below prevents that.
    const QString extension = item.name.section(QLatin1Char('.'), -1).toLower();
    if (Archive::hasArchiveExtension(item.name))
        return PeekStageKind::archive;
    // A property list reads as code; a binary one (by its type here, by its first bytes once
    // read) gets the card instead.
    if (item.contentType == QLatin1String("application/x-bplist"))
        return PeekStageKind::other;
    if (extension == QLatin1String("plist") && item.name.contains(QLatin1Char('.')))
        return PeekStageKind::monospacedText;
    if (item.contentType.isEmpty())
        return PeekStageKind::other;
    static const QMimeDatabase mimes;
    const QMimeType type = mimes.mimeTypeForName(item.contentType);
    // A type the database does not know is judged by its own name alone.
    const QStringList names = type.isValid() ? lineage(type) : QStringList{item.contentType};
    if (names.contains(QLatin1String("application/pdf")))
        return PeekStageKind::pdf;
    // SVG falls through to the text tests, where its XML ancestry gives it the card.
    if (anyStartsWith(names, QLatin1String("image/")) && !names.contains(QLatin1String("image/svg+xml")))
        return PeekStageKind::image;
    if (anyStartsWith(names, QLatin1String("audio/")) || anyStartsWith(names, QLatin1String("video/")))
        return PeekStageKind::media;
    // Markup such as HTML can conform to text/plain too, so it has to be ruled out by name.
    if (!names.contains(QLatin1String("text/plain"))
        || anyIn(names, {"text/rtf", "application/rtf", "text/html", "application/xhtml+xml", "application/xml",
                         "text/xml"}))
        return PeekStageKind::other;
    // Only text gets this far. A text/x- name anywhere in the lineage means the fixed font, as for
    // text/x-python, except that logs stay in the interface font.
    if (anyIn(names, {"application/json", "application/javascript", "application/x-shellscript",
                      "application/x-yaml", "application/toml", "application/x-perl", "application/x-ruby",
                      "application/sql", "application/x-desktop"})
        || anyStartsWith(names, QLatin1String("text/x-")))
        return names.contains(QLatin1String("text/x-log")) ? PeekStageKind::text : PeekStageKind::monospacedText;
    return PeekStageKind::text;
}

}
