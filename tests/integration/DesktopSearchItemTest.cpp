/*
 * Checks how stores' records become DesktopSearchItem values and how lists of them are compared.
 * DesktopSearchItem::of builds title, detail, keywords and picture hints from a workspace, a
 * collection or a link, with fallbacks when a field is blank. DesktopSearchItems::make gathers the
 * items of the wanted kinds, byIdentifier keys them, and changes compares such a map with a new
 * list to find what to write and what to remove. The tests work on plain values with no stores,
 * files or clock.
 */
#include "integration/DesktopSearchItem.h"

#include <gtest/gtest.h>

namespace {

// The ids differ in their last digit alone, so their order is known. They are written in lower
// case, which lets the identifier test show that the case is changed.
const QUuid kA = QUuid::fromString(QStringLiteral("{0a1b2c3d-0000-4000-8000-00000000000a}"));
const QUuid kB = QUuid::fromString(QStringLiteral("{0a1b2c3d-0000-4000-8000-00000000000b}"));
const QUuid kC = QUuid::fromString(QStringLiteral("{0a1b2c3d-0000-4000-8000-00000000000c}"));

Workspace workspace(const QUuid &id, const QString &name, const QString &description, const QStringList &folders)
{
    Workspace w;
    w.id = id;
    w.name = name;
    w.description = description;
    w.colour = 0x2F6FDB;
    // Each folder is marked missing and gets a fresh id: its name can come from the path alone,
    // with nothing on disk.
    for (const QString &path : folders)
        w.folders.append({QUuid::createUuid(), QUrl::fromLocalFile(path), WorkspaceItemState::missing()});
    return w;
}

// Leaves the titles, the site name and the collections unset, so a test sees the fallbacks unless
// it fills them in.
Bookmark link(const QUuid &id, const QString &url)
{
    Bookmark b;
    b.id = id;
    b.url = QUrl(url);
    return b;
}

}

TEST(DesktopSearchItem, IdentifierIsTheKindAndTheUpperCaseId)
{
    DesktopSearchItem item = DesktopSearchItem::of(workspace(kA, QStringLiteral("Thesis"), {}, {}));
    EXPECT_EQ(item.identifier(), QStringLiteral("workspace:0A1B2C3D-0000-4000-8000-00000000000A"));
    EXPECT_EQ(DesktopSearchItem::kindOf(QStringLiteral("collection")), DesktopSearchItem::Kind::collection);
    // The kind's name must match in case too; "Link" is no kind, where "link" would be.
    EXPECT_EQ(DesktopSearchItem::kindOf(QStringLiteral("Link")), std::nullopt);
}

TEST(DesktopSearchItem, WorkspaceDetailFallsBackToItsFolderNames)
{
    // Description of spaces and line breaks only: the folder names, whatever their state.
    const DesktopSearchItem blank = DesktopSearchItem::of(
        workspace(kA, QStringLiteral("Thesis"), QStringLiteral("  \n\t "), {QStringLiteral("/x/Drafts"), QStringLiteral("/y/Data")}));
    // Each name is the last part of the folder's path, so "/x/Drafts" gives "Drafts", joined in
    // the order of the folders.
    EXPECT_EQ(blank.detail, QStringLiteral("Drafts, Data"));
    EXPECT_EQ(blank.keywords, (QStringList{QStringLiteral("Workspace"), QStringLiteral("Drafts"), QStringLiteral("Data")}));
    EXPECT_EQ(blank.colour, 0x2F6FDBu);
    EXPECT_EQ(blank.url, std::nullopt);

    const DesktopSearchItem empty = DesktopSearchItem::of(workspace(kA, QStringLiteral("Thesis"), {}, {}));
    EXPECT_EQ(empty.detail, QString());
    EXPECT_EQ(empty.keywords, QStringList{QStringLiteral("Workspace")});
    // With no detail, line() is the kind's label alone, without a dangling separator.
    EXPECT_EQ(empty.line(), QStringLiteral("Workspace"));

    const DesktopSearchItem described = DesktopSearchItem::of(
        workspace(kA, QStringLiteral("Thesis"), QStringLiteral("  Chapter two \n"), {QStringLiteral("/x/Drafts")}));
    // The text is trimmed at both ends, and once something is left the folder names are not used
    // for the detail.
    EXPECT_EQ(described.detail, QStringLiteral("Chapter two"));
    EXPECT_EQ(described.line(), QStringLiteral("Workspace \u00B7 Chapter two"));
}

TEST(DesktopSearchItem, CollectionCountsItsLinksInWords)
{
    // Two links are passed in but neither belongs to the collection yet: the count goes by
    // membership, not by the length of the list.
    BookmarkCollection reading{kA, QStringLiteral("Reading"), std::nullopt};
    QList<Bookmark> links = {link(kB, QStringLiteral("https://a.example")), link(kC, QStringLiteral("https://b.example"))};
    EXPECT_EQ(DesktopSearchItem::of(reading, links).detail, QStringLiteral("No links"));
    EXPECT_EQ(DesktopSearchItem::of(reading, links).symbol, QStringLiteral("rectangle.stack"));
    EXPECT_EQ(DesktopSearchItem::of(reading, links).line(), QStringLiteral("Bookmarks collection \u00B7 No links"));
    links[0].collections = {kA};
    EXPECT_EQ(DesktopSearchItem::of(reading, links).detail, QStringLiteral("1 link"));
    // The collection's id stands second in the list here, so membership must be looked for in the
    // whole list. The count is now 2 and the word turns plural.
    links[1].collections = {kB, kA};
    EXPECT_EQ(DesktopSearchItem::of(reading, links).detail, QStringLiteral("2 links"));
    // A symbol set on the collection replaces the default "rectangle.stack".
    reading.symbol = QStringLiteral("book");
    EXPECT_EQ(DesktopSearchItem::of(reading, links).symbol, QStringLiteral("book"));
    EXPECT_EQ(DesktopSearchItem::of(reading, links).keywords,
              (QStringList{QStringLiteral("Collection"), QStringLiteral("Bookmarks")}));
}

// The title is the custom title, else the page title, else the host; the detail is the site name,
// else the host. A URL with no host, such as a mailto one, stands in whole for it.
TEST(DesktopSearchItem, LinkTitleAndHost)
{
    struct Case {
        const char *url;
        // An unset value and an empty one differ: in the second row the custom title is set but
        // empty, so the title stays empty although a page title exists.
        std::optional<QString> custom, page, site;
        const char *title, *detail, *host;
    };
    const Case cases[] = {
        {"https://www.example.org/a", std::nullopt, std::nullopt, std::nullopt, "example.org", "example.org", "example.org"},
        {"https://www.example.org/a", QString(), QStringLiteral("Page"), std::nullopt, "", "example.org", "example.org"},
        {"https://news.example.org", std::nullopt, QStringLiteral("Page"), QStringLiteral("News"), "Page", "News", "news.example.org"},
        {"https://wwwexample.org", std::nullopt, std::nullopt, std::nullopt, "wwwexample.org", "wwwexample.org", "wwwexample.org"},
        {"mailto:someone@example.org", std::nullopt, std::nullopt, std::nullopt, "mailto:someone@example.org",
         "mailto:someone@example.org", "mailto:someone@example.org"},
    };
    for (const Case &c : cases) {
        Bookmark b = link(kA, QString::fromLatin1(c.url));
        b.customTitle = c.custom;
        b.pageTitle = c.page;
        b.siteName = c.site;
        const DesktopSearchItem item = DesktopSearchItem::of(b);
        EXPECT_EQ(item.title, QString::fromUtf8(c.title)) << c.url;
        EXPECT_EQ(item.detail, QString::fromUtf8(c.detail)) << c.url;
        EXPECT_EQ(item.keywords, (QStringList{QStringLiteral("Link"), QStringLiteral("Bookmark"), QString::fromUtf8(c.host)}))
            << c.url;
        EXPECT_EQ(item.url, QUrl(QString::fromLatin1(c.url)));
    }
}

TEST(DesktopSearchItems, MakeKeepsKindOrderAndSkipsSwitchedOffKinds)
{
    const QList<Workspace> workspaces = {workspace(kB, QStringLiteral("B"), {}, {}), workspace(kA, QStringLiteral("A"), {}, {})};
    const QList<BookmarkCollection> collections = {{kC, QStringLiteral("C"), std::nullopt}};
    const QList<Bookmark> links = {link(kA, QStringLiteral("https://a.example"))};
    // The kinds are given with link first, yet the result runs workspaces, collections, links.
    // Within a kind the order given is kept, so B comes before A. Workspace A and the link share
    // an id, and both stay.
    const QList<DesktopSearchItem> all = DesktopSearchItems::make(workspaces, collections, links,
                                                          {DesktopSearchItem::Kind::link, DesktopSearchItem::Kind::workspace,
                                                           DesktopSearchItem::Kind::collection});
    QStringList titles;
    for (const DesktopSearchItem &item : all)
        titles.append(item.title);
    EXPECT_EQ(titles, (QStringList{QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("a.example")}));
    const QList<DesktopSearchItem> linksOnly = DesktopSearchItems::make(workspaces, collections, links, {DesktopSearchItem::Kind::link});
    ASSERT_EQ(linksOnly.size(), 1);
    EXPECT_EQ(linksOnly.first().kind, DesktopSearchItem::Kind::link);
}

TEST(DesktopSearchItems, ChangesListNewAlteredAndGoneItems)
{
    const DesktopSearchItem a = DesktopSearchItem::of(workspace(kA, QStringLiteral("A"), {}, {}));
    const DesktopSearchItem b = DesktopSearchItem::of(workspace(kB, QStringLiteral("B"), {}, {}));
    const DesktopSearchItem linkC = DesktopSearchItem::of(link(kC, QStringLiteral("https://c.example")));
    // Has the same id as the link above. The kind in the identifier keeps the two apart in the
    // map, so four items are held.
    const DesktopSearchItem collectionC = DesktopSearchItem::of(BookmarkCollection{kC, QStringLiteral("C"), std::nullopt}, {});
    const QHash<QString, DesktopSearchItem> held = DesktopSearchItems::byIdentifier({a, b, linkC, collectionC});

    // Same identifier, new title: this counts as an altered item, not as one gone and one new.
    DesktopSearchItem renamedB = b;
    renamedB.title = QStringLiteral("B2");
    const DesktopSearchItem newA = DesktopSearchItem::of(workspace(QUuid::createUuid(), QStringLiteral("New"), {}, {}));
    const DesktopSearchItems::Changes changes = DesktopSearchItems::changes(held, {renamedB, a, newA});
    ASSERT_EQ(changes.changed.size(), 2);
    // Changed items follow the order of the new list. The unaltered a, between the two, is left
    // out.
    EXPECT_EQ(changes.changed.at(0), renamedB);
    EXPECT_EQ(changes.changed.at(1), newA);
    // Gone ones by identifier: collections before links.
    ASSERT_EQ(changes.removed.size(), 2);
    // The held items sit in a QHash, which has no fixed order, so the removed ones need a sort to
    // be predictable: "collection:" comes before "link:".
    EXPECT_EQ(changes.removed.at(0), collectionC);
    EXPECT_EQ(changes.removed.at(1), linkC);

    // The same four items again give neither changes nor removals.
    EXPECT_TRUE(DesktopSearchItems::changes(held, {a, b, linkC, collectionC}).isEmpty());
}

// Two items with one identifier cannot both be held; the later one is dropped rather than
// replacing the earlier.
TEST(DesktopSearchItems, SharedIdentifierKeepsTheFirst)
{
    const DesktopSearchItem first = DesktopSearchItem::of(workspace(kA, QStringLiteral("First"), {}, {}));
    const DesktopSearchItem second = DesktopSearchItem::of(workspace(kA, QStringLiteral("Second"), {}, {}));
    const QHash<QString, DesktopSearchItem> map = DesktopSearchItems::byIdentifier({first, second});
    ASSERT_EQ(map.size(), 1);
    EXPECT_EQ(map.value(first.identifier()).title, QStringLiteral("First"));
}
