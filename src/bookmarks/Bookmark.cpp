/*
 * Derives what a saved link shows and what kind it is, from its stored fields alone. Titles and
 * site names fall back step by step to the bare host, which the kind rules use too.
 * BookmarkKinds::of() cuts the address into views and sends them down a case-insensitive route
 * when they are ASCII, or a route with lowered copies otherwise; both must keep the same rules in
 * the same order. The extension, site and symbol lists are built once, on first use, and handed
 * out by reference.
 */
#include "bookmarks/Bookmark.h"

#include <algorithm>

QString Bookmark::bareHost() const
{
    QString host = url.host();
    if (host.isEmpty())
        host = url.toString();
    if (host.startsWith(QLatin1String("www.")))
        host.remove(0, 4);
    return host;
}

namespace {

bool sameData(const QString &a, const QString &b)
{
    // Compares buffers, not characters: equal texts held in separate buffers give false.
    return a.data_ptr() == b.data_ptr();
}

bool sameData(const std::optional<QString> &a, const std::optional<QString> &b)
{
    // Two unset values count as shared; one set and one unset do not.
    return a.has_value() == b.has_value() && (!a || sameData(*a, *b));
}

}

// Small fields are compared by value, texts and lists by their storage, so the cost does not grow
// with their length. A field added to Bookmark has to be added here too, or a yes would no longer
// mean equal.
bool Bookmark::sharesData(const Bookmark &other) const
{
    // QUrl shows its shared data only through the non-const accessor; it is only read.
    return id == other.id && const_cast<QUrl &>(url).data_ptr() == const_cast<QUrl &>(other.url).data_ptr()
        && sameData(pageTitle, other.pageTitle) && sameData(siteName, other.siteName)
        && sameData(customTitle, other.customTitle) && saved == other.saved
        && collections.isSharedWith(other.collections) && workspaces.isSharedWith(other.workspaces)
        && read == other.read && unreachable == other.unreachable && hasPicture == other.hasPicture
        && hasIcon == other.hasIcon && tags.isSharedWith(other.tags) && isFavourite == other.isFavourite
        && sameData(pageKind, other.pageKind);
}

QString Bookmark::title() const
{
    // Presence decides, not content: a custom title that is set but empty is still returned.
    if (customTitle)
        return *customTitle;
    if (pageTitle)
        return *pageTitle;
    // Without the page's own title, links of one site are told apart by their path.
    QString path = url.path(QUrl::PrettyDecoded);
    // "/docs/" on example.com becomes "example.com/docs", while a lone "/" shrinks to nothing and
    // leaves "example.com".
    while (path.endsWith(u'/'))
        path.chop(1);
    return path.isEmpty() ? bareHost() : bareHost() + path;
}

QString Bookmark::site() const
{
    return siteName ? *siteName : bareHost();
}

namespace BookmarkKinds {

const QStringList &imageExtensions()
{
    // Entries stay lower-case and without a dot, because of() also looks up a lowered extension by
    // exact match.
    static const QStringList list{QStringLiteral("png"),  QStringLiteral("jpg"),  QStringLiteral("jpeg"),
                                  QStringLiteral("gif"),  QStringLiteral("webp"), QStringLiteral("heic"),
                                  QStringLiteral("heif"), QStringLiteral("svg"),  QStringLiteral("tif"),
                                  QStringLiteral("tiff"), QStringLiteral("bmp"),  QStringLiteral("avif")};
    return list;
}

const QStringList &fileExtensions()
{
    // Split at single spaces: the space that ends the first literal keeps "csv" and "txt" from
    // fusing into one entry.
    static const QStringList list = QStringLiteral("pdf zip dmg pkg key pages numbers doc docx xls xlsx ppt pptx csv "
                                                   "txt rtf md epub sketch fig psd ai rar 7z gz tar")
                                        .split(QLatin1Char(' '));
    return list;
}

const QStringList &videoSites()
{
    static const QStringList list{QStringLiteral("youtube.com"), QStringLiteral("youtu.be"),
                                  QStringLiteral("vimeo.com"),   QStringLiteral("loom.com"),
                                  QStringLiteral("twitch.tv"),   QStringLiteral("dailymotion.com"),
                                  QStringLiteral("wistia.com")};
    return list;
}

namespace {

bool isAscii(QStringView text)
{
    // Empty text passes, so a link without an extension or a declared kind can still take the
    // ASCII route.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

// The rules below, for texts of plain ASCII: compared without case instead of lowered
// copies (the filter asks this of every link of a store of thousands).
std::optional<BookmarkKind> asciiKind(QStringView extension, QStringView host, QStringView kind)
{
    const auto inList = [&](const QStringList &list) {
        return !extension.isEmpty() && list.contains(extension, Qt::CaseInsensitive);
    };
    // Extensions come before the host: a .png address on a video site is an image.
    if (inList(imageExtensions()))
        return BookmarkKind::image;
    if (inList(fileExtensions()))
        return BookmarkKind::file;
    // A prefix is enough here, so "video.movie" counts; "article" below has to match whole.
    if (kind.startsWith(QLatin1String("video"), Qt::CaseInsensitive))
        return BookmarkKind::video;
    for (const QString &site : videoSites()) {
        // The dot check keeps to real subdomains. "m.youtube.com" has 13 characters and the site
        // 11, so index 1 is tested and is a dot; "notyoutube.com" has 14, and index 2 is a "t", so
        // it does not match.
        if (host.compare(site, Qt::CaseInsensitive) == 0
            || (host.size() > site.size() && host.endsWith(site, Qt::CaseInsensitive)
                && host.at(host.size() - site.size() - 1) == QLatin1Char('.')))
            return BookmarkKind::video;
    }
    if (kind.compare(QLatin1String("article"), Qt::CaseInsensitive) == 0)
        return BookmarkKind::article;
    return std::nullopt;
}

}

std::optional<BookmarkKind> of(const Bookmark &link)
{
    // The views below point into this string and into hostPart, so both must live until the kind
    // is decided.
    const QString path = link.url.path();
    const QStringView lastPart = QStringView(path).mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    // The last dot of the last path part counts: "/a/b.tar.gz" gives "gz", and a dot in a folder
    // name is ignored.
    const qsizetype dot = lastPart.lastIndexOf(QLatin1Char('.'));
    const QStringView extensionPart = dot < 0 ? QStringView() : lastPart.mid(dot + 1);
    const QString hostPart = link.bareHost();
    const QStringView kindPart = link.pageKind ? QStringView(*link.pageKind) : QStringView();
    if (isAscii(extensionPart) && isAscii(hostPart) && isAscii(kindPart))
        return asciiKind(extensionPart, hostPart, kindPart);
    const QString extension = extensionPart.toString().toLower();
    if (!extension.isEmpty() && imageExtensions().contains(extension))
        return BookmarkKind::image;
    if (!extension.isEmpty() && fileExtensions().contains(extension))
        return BookmarkKind::file;
    const QString kind = kindPart.toString().toLower();
    const QString host = hostPart.toLower();
    if (kind.startsWith(QLatin1String("video")))
        return BookmarkKind::video;
    for (const QString &site : videoSites()) {
        if (host == site || host.endsWith(QLatin1Char('.') + site))
            return BookmarkKind::video;
    }
    if (kind == QLatin1String("article"))
        return BookmarkKind::article;
    return std::nullopt;
}

}

const QStringList &BookmarkCollection::symbols()
{
    // Each literal but the last ends in a space, which keeps the names on either side of a line
    // break apart when the text is split.
    static const QStringList list =
        QStringLiteral("rectangle.stack link newspaper star heart bookmark flag lightbulb sparkles briefcase house "
                       "building.2 person person.2 graduationcap book books.vertical doc.text tray.full archivebox "
                       "shippingbox photo camera film music.note mic paintbrush pencil hammer wrench.and.screwdriver "
                       "chevron.left.forwardslash.chevron.right terminal cube gamecontroller chart.bar "
                       "dollarsign.circle creditcard cart gift airplane car leaf pawprint lock cloud globe calendar "
                       "clock")
            .split(QLatin1Char(' '));
    return list;
}
