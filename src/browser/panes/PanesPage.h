#pragma once

#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

// Which links the Bookmarks page shows. (The bookmarks store gives the collections and
// tags; this is only the choice.)
struct BookmarkScope {
    enum class Kind : quint8 { all, unsorted, favourites, collection, tag };
    Kind kind = Kind::all;
    QUuid collection; // Kind::collection
    QString tag;      // Kind::tag

    static BookmarkScope all() { return {}; }
    static BookmarkScope unsorted() { return {Kind::unsorted, {}, {}}; }
    static BookmarkScope favourites() { return {Kind::favourites, {}, {}}; }
    static BookmarkScope ofCollection(const QUuid &id) { return {Kind::collection, id, {}}; }
    static BookmarkScope ofTag(const QString &tag) { return {Kind::tag, {}, tag}; }

    bool operator==(const BookmarkScope &other) const
    {
        return kind == other.kind && (kind != Kind::collection || collection == other.collection)
            && (kind != Kind::tag || tag == other.tag);
    }
    // A text that names the scope, distinct for every scope.
    QString key() const
    {
        switch (kind) {
        case Kind::all: return QStringLiteral("all");
        case Kind::unsorted: return QStringLiteral("unsorted");
        case Kind::favourites: return QStringLiteral("favourites");
        case Kind::collection: return QStringLiteral("collection ") + collection.toString(QUuid::WithoutBraces);
        case Kind::tag: return QStringLiteral("tag ") + tag;
        }
        return {};
    }
    // The scope a key() names; none for a text no scope gives.
    static std::optional<BookmarkScope> fromKey(const QString &key);
    // What the Bookmarks page and the sidebar call the scope ("All Bookmarks", "#tag"); empty
    // for a collection, which goes by its own name.
    QString title() const;
};

// A page a browser window shows in place of its folder view. Equal when the case and its
// payload are equal.
struct PanesPage {
    enum class Kind : quint8 { bookmarks, markdown, iPhone, packages, agents, apps, aboutComputer, home };
    Kind kind = Kind::home;
    BookmarkScope scope; // bookmarks
    QUrl url;            // markdown
    QString phone;       // iPhone: the phone's identifier

    static PanesPage bookmarks(const BookmarkScope &scope) { return {Kind::bookmarks, scope, {}, {}}; }
    static PanesPage markdown(const QUrl &url) { return {Kind::markdown, {}, url, {}}; }
    static PanesPage iPhone(const QString &id) { return {Kind::iPhone, {}, {}, id}; }
    static PanesPage of(Kind kind) { return {kind, {}, {}, {}}; }

    bool operator==(const PanesPage &other) const
    {
        if (kind != other.kind)
            return false;
        switch (kind) {
        case Kind::bookmarks: return scope == other.scope;
        case Kind::markdown: return url == other.url;
        case Kind::iPhone: return phone == other.phone;
        default: return true;
        }
    }
    // A text that names the page with its payload, distinct for every page; fromKey() reads
    // it back (the window keeps the pages of its history this way).
    QString key() const;
    static std::optional<PanesPage> fromKey(const QString &key);
};
