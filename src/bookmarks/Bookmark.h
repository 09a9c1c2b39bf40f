#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <optional>

// A saved web link and what the page reader found for it. A plain value: equal when every
// field is.
struct Bookmark {
    QUuid id;
    QUrl url; // as saved, not normalised
    std::optional<QString> pageTitle;
    std::optional<QString> siteName;
    std::optional<QString> customTitle;
    QDateTime saved;
    QList<QUuid> collections; // in the order the link was put in them
    QList<QUuid> workspaces;
    bool read = false; // the page reader has finished with it
    bool unreachable = false; // it finished without reaching the page (no network, error status)
    bool hasPicture = false;
    bool hasIcon = false;
    QStringList tags;
    bool isFavourite = false;
    std::optional<QString> pageKind;

    bool operator==(const Bookmark &) const = default;
    // Whether both are copies of one value, every field sharing its data: a yes means equal
    // without reading a text; a no says nothing (ask ==).
    bool sharesData(const Bookmark &other) const;

    // The host (or the whole URL text without one), one leading "www." dropped.
    QString bareHost() const;
    // The custom title, else the page title, else the bare host.
    QString title() const;
    // The site name, else the bare host.
    QString site() const;
};

// What a link is, by its address and its page's declared type.
enum class BookmarkKind : quint8 { article, video, image, file };

namespace BookmarkKinds {
// The kind of a link, or none (by the extension first, then video sites, then article).
std::optional<BookmarkKind> of(const Bookmark &link);
const QStringList &imageExtensions();
const QStringList &fileExtensions();
const QStringList &videoSites();
}

// A named group of links.
struct BookmarkCollection {
    QUuid id;
    QString name;
    std::optional<QString> symbol; // none: the default symbol

    bool operator==(const BookmarkCollection &) const = default;

    // The symbol a collection without its own shows.
    static QString defaultSymbol() { return QStringLiteral("rectangle.stack"); }
    // The 48 symbols a collection may carry, in the order the symbol grids show them.
    static const QStringList &symbols();
    QString shownSymbol() const { return symbol.value_or(defaultSymbol()); }
};

// The undo record of a removal: both whole lists as they were before it.
struct BookmarksSnapshot {
    QList<Bookmark> links;
    QList<BookmarkCollection> collections;
    bool operator==(const BookmarksSnapshot &) const = default;
};
