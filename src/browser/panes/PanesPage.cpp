/*
 * Turns pages and bookmark scopes into text keys and reads the keys back, which lets a window keep
 * its history as plain strings. PanesPage::key() writes a word from kWords and, for three kinds, a
 * payload; PanesPage::fromKey() looks the word up in the same table and checks the payload. A
 * bookmarks page nests the scope's own key as its payload. Text that fails a check gives none
 * instead of a default page.
 */
#include "browser/panes/PanesPage.h"

#include <QCoreApplication>

#include <array>
#include <utility>

namespace {

using Kind = PanesPage::Kind;

// Each kind's word in a key; a payload follows the word after one space.
constexpr std::array<std::pair<Kind, const char *>, 8> kWords{{
    {Kind::bookmarks, "bookmarks"},
    {Kind::markdown, "markdown"},
    {Kind::iPhone, "iPhone"},
    {Kind::packages, "packages"},
    {Kind::agents, "agents"},
    {Kind::apps, "apps"},
    {Kind::aboutComputer, "aboutMac"},
    {Kind::home, "home"},
}};

}

QString BookmarkScope::title() const
{
    switch (kind) {
    case Kind::all: return QCoreApplication::translate("BookmarkScope", "All Bookmarks", "every saved link");
    case Kind::unsorted: return QCoreApplication::translate("BookmarkScope", "Unsorted", "the links in no collection");
    case Kind::favourites: return QCoreApplication::translate("BookmarkScope", "Starred", "the starred links (the folders section is Favourites)");
    case Kind::tag: return QLatin1Char('#') + tag;
    case Kind::collection: return {};
    }
    return {};
}

std::optional<BookmarkScope> BookmarkScope::fromKey(const QString &key)
{
    // Compared through key(), so the words for these three are spelled in one place only.
    for (const BookmarkScope &plain : {all(), unsorted(), favourites()})
        if (key == plain.key())
            return plain;
    // The prefix is 11 characters with its space, and the rest must parse as a UUID: a null one is
    // refused.
    if (key.startsWith(QLatin1String("collection "))) {
        const QUuid id = QUuid::fromString(key.mid(11));
        return id.isNull() ? std::nullopt : std::optional<BookmarkScope>(ofCollection(id));
    }
    if (key.startsWith(QLatin1String("tag ")))
        return ofTag(key.mid(4));
    return std::nullopt;
}

QString PanesPage::key() const
{
    QString word;
    for (const auto &[each, text] : kWords)
        if (each == kind)
            word = QLatin1String(text);
    switch (kind) {
    case Kind::bookmarks: return word + QLatin1Char(' ') + scope.key();
    case Kind::markdown: return word + QLatin1Char(' ') + QString::fromLatin1(url.toEncoded());
    case Kind::iPhone: return word + QLatin1Char(' ') + phone;
    default: return word;
    }
}

std::optional<PanesPage> PanesPage::fromKey(const QString &key)
{
    // Only the first space splits, so a payload may hold more: "bookmarks tag to read" gives the
    // word "bookmarks" and the payload "tag to read", which is the tag "to read".
    const qsizetype space = key.indexOf(QLatin1Char(' '));
    const QString word = space < 0 ? key : key.left(space);
    const QString payload = space < 0 ? QString() : key.mid(space + 1);
    for (const auto &[kind, text] : kWords) {
        if (word != QLatin1String(text))
            continue;
        switch (kind) {
        case Kind::bookmarks: {
            const std::optional<BookmarkScope> scope = BookmarkScope::fromKey(payload);
            return scope ? std::optional<PanesPage>(bookmarks(*scope)) : std::nullopt;
        }
        case Kind::markdown: {
            const QUrl url = QUrl::fromEncoded(payload.toLatin1());
            return url.isValid() && !url.isEmpty() ? std::optional<PanesPage>(markdown(url)) : std::nullopt;
        }
        case Kind::iPhone: return payload.isEmpty() ? std::nullopt : std::optional<PanesPage>(iPhone(payload));
        // Kinds without a payload refuse one: "home" is read, "home x" is not.
        default: return space < 0 ? std::optional<PanesPage>(of(kind)) : std::nullopt;
        }
    }
    return std::nullopt;
}
