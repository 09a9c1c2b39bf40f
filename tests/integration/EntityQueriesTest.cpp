/*
 * Checks the queries and replies that offer stored items as entities to other programs.
 * EntityQueries turns a snapshot of the stores into items and selects from them by id or by text.
 * AppEntities::describe then makes a map of named values from an item, with an optional picture.
 * EntitiesBus joins these steps, answers through a callback and limits the length of the reply.
 * The early tests use hand-made items, the later ones the fixture's stores.
 */
#include "IntegrationFixture.h"

#include "integration/AppBusObjects.h"
#include "integration/AppEntities.h"

namespace {

// Each call makes a new id, so items with equal texts would still be distinct. The detail and
// keywords stay empty unless given.
DesktopSearchItem item(const QString &title, const QString &detail = {}, const QStringList &keywords = {})
{
    DesktopSearchItem i;
    i.kind = DesktopSearchItem::Kind::workspace;
    i.id = QUuid::createUuid();
    i.title = title;
    i.detail = detail;
    i.keywords = keywords;
    return i;
}

QStringList titles(const QList<DesktopSearchItem> &items)
{
    QStringList list;
    for (const DesktopSearchItem &i : items)
        list.append(i.title);
    return list;
}

// Searches title, detail and keywords. Unlike the writer's find, which lets "ZURICH" match
// "Zürich", an accent counts here.
TEST(EntityQueries, MatchItemsFoldsCaseButNotAccents)
{
    const QList<DesktopSearchItem> items = {
        item(QStringLiteral("Café notes")),
        item(QStringLiteral("Cafe plan")),
        item(QStringLiteral("Zurich"), QStringLiteral("two\nlines")),
        item(QStringLiteral("Other"), {}, {QStringLiteral("Keyword")}),
    };
    struct Case {
        QString text;
        QStringList found;
    };
    // An e followed by U+0301, two code points that show as "é". The texts must be normalised
    // before they are compared, or this would miss the composed "Café".
    const QString decomposed = QStringLiteral("cafe\u0301");
    // Spaces and tabs at the ends are dropped, and text that is blank after that finds everything.
    // A line break is kept: "two\n" occurs in "two\nlines", while "lines\n" does not, as nothing
    // follows "lines".
    const Case cases[] = {
        {QStringLiteral("CAFÉ"), {QStringLiteral("Café notes")}},
        {decomposed, {QStringLiteral("Café notes")}},          // a combining accent equals the composed one
        {QStringLiteral("cafe"), {QStringLiteral("Cafe plan")}}, // no accent typed: the accented one is not found
        {QStringLiteral(" \t keyword\t"), {QStringLiteral("Other")}},
        {QStringLiteral("   "), titles(items)},
        {QStringLiteral("two\n"), {QStringLiteral("Zurich")}},   // the line break stays and must match
        {QStringLiteral("lines\n"), {}},
        {QStringLiteral("nothing"), {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(titles(EntityQueries::matchItems(items, c.text)), c.found) << qPrintable(c.text);
}

class EntityQueriesStores : public IntegrationFixture {};

TEST_F(EntityQueriesStores, ItemsForFollowStoreOrderAndSeeArchivedOnes)
{
    const QUuid a = newWorkspace(QStringLiteral("A"));
    const QUuid b = newWorkspace(QStringLiteral("B"));
    workspaces->archive(b, QDateTime::currentDateTimeUtc());
    // source() gives a function, and the second pair of parentheses calls it for the stores'
    // present state. This must come after the archiving for the items to reflect it.
    const QList<DesktopSearchItem> items = EntityQueries::entityItems(source()(), DesktopSearchItem::Kind::workspace);
    // The ids are asked for as b, a, b: the answer keeps the order of the items and names B once.
    EXPECT_EQ(titles(EntityQueries::itemsFor(items, {b, a, b})), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    // An unknown id is passed over, giving an empty list.
    EXPECT_EQ(titles(EntityQueries::itemsFor(items, {QUuid::createUuid()})), QStringList());
    // The switches do not limit the queries.
    defaults.setBoolean(QStringLiteral("spotlightWorkspaces"), false);
    EXPECT_EQ(EntityQueries::entityItems(source()(), DesktopSearchItem::Kind::workspace).size(), 2);
}

TEST(AppEntities, DescribeShowsEachKindsSubtitleAndKeywords)
{
    DesktopSearchItem blank = item(QStringLiteral("Thesis"));
    const QVariantMap workspace = *AppEntities::describe(blank, std::nullopt);
    // With nothing to show, the key is left out of the map rather than set to an empty text, so a
    // reader can test for its presence. The picture works the same way.
    EXPECT_FALSE(workspace.contains(QStringLiteral("subtitle")));
    EXPECT_FALSE(workspace.contains(QStringLiteral("picture")));
    EXPECT_EQ(workspace.value(QStringLiteral("line")).toString(), QStringLiteral("Workspace"));
    EXPECT_EQ(workspace.value(QStringLiteral("id")).toString(), DesktopSearchItem::idText(blank.id));

    const DesktopSearchItem collection =
        DesktopSearchItem::of(BookmarkCollection{QUuid::createUuid(), QStringLiteral("Keywords"), std::nullopt}, {});
    // The three bytes are no real picture: describe passes them on as they are, without decoding
    // them.
    const QVariantMap c = *AppEntities::describe(collection, QByteArray("png"));
    EXPECT_EQ(c.value(QStringLiteral("subtitle")).toString(), QStringLiteral("No links"));
    EXPECT_EQ(c.value(QStringLiteral("line")).toString(), QStringLiteral("Bookmarks collection \u00B7 No links"));
    EXPECT_EQ(c.value(QStringLiteral("keywords")).toStringList(),
              (QStringList{QStringLiteral("Collection"), QStringLiteral("Bookmarks")}));
    EXPECT_EQ(c.value(QStringLiteral("picture")).toByteArray(), QByteArray("png"));

    Bookmark b;
    b.id = QUuid::createUuid();
    b.url = QUrl(QStringLiteral("https://www.example.org/page"));
    DesktopSearchItem link = DesktopSearchItem::of(b);
    const QVariantMap l = *AppEntities::describe(link, std::nullopt);
    EXPECT_EQ(l.value(QStringLiteral("subtitle")).toString(), QStringLiteral("example.org"));
    EXPECT_EQ(l.value(QStringLiteral("url")).toString(), QStringLiteral("https://www.example.org/page"));
    // A link without a URL cannot be opened, so it yields no entity. The two kinds above have no
    // URL either and are still described.
    link.url.reset();
    EXPECT_EQ(AppEntities::describe(link, std::nullopt), std::nullopt);
    EXPECT_EQ(LinkEntity::from(link, std::nullopt), std::nullopt);
}

}

namespace {

class EntitiesReplies : public IntegrationFixture {};

// A store far larger than one reply: Suggest and a Find of every entity answer a bounded list.
TEST_F(EntitiesReplies, SuggestAndFindAnswerABoundedNumber)
{
    // 30 links beyond the limit, each on its own host, so it is the bound and not the supply that
    // sets the size of the answer.
    for (int i = 0; i < EntitiesBus::kMaxEntities + 30; ++i)
        newLink(QStringLiteral("https://site%1.example/page").arg(i));
    EntitiesBus entities({source(), [] { return true; }, {}});
    struct Case {
        EntitiesBus::Selection selection;
        QString text;
    };
    // Each case matches every link: all of them, an empty text, and a word found in each host. So
    // all three would exceed the limit if unbounded.
    const Case cases[] = {{EntitiesBus::Selection::all, {}},
                          {EntitiesBus::Selection::byText, {}},
                          {EntitiesBus::Selection::byText, QStringLiteral("example")}};
    for (const Case &c : cases) {
        // Unset means no answer yet, which an empty list could not tell apart from an answer
        // without entities.
        std::optional<QList<QVariantMap>> answer;
        entities.query(QStringLiteral("link"), c.selection, {}, c.text,
                       [&](const ActionOutcome &refusal, const QList<QVariantMap> &found) {
                           EXPECT_FALSE(refusal);
                           answer = found;
                       });
        // The answer may come after query returns. Stopping here on a timeout keeps the lines
        // below from reading an unset value.
        ASSERT_TRUE(waitFor([&] { return answer.has_value(); }));
        EXPECT_EQ(answer->size(), EntitiesBus::kMaxEntities) << qPrintable(c.text);
        QSet<QString> urls;
        for (const QVariantMap &entity : *answer)
            urls.insert(entity.value(QStringLiteral("url")).toString());
        // As each link has its own URL, a full set shows that no entity was repeated to fill the
        // reply.
        EXPECT_EQ(urls.size(), EntitiesBus::kMaxEntities);
    }
}

}
