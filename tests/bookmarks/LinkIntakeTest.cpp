/*
 * Follows web links from raw input to the store. The first tests check parsing: one word, a save
 * address, a clipboard's text and urls, and running text. The next check LinkInbox, which saves a
 * group of links as one delivery and words it, and LinkHandOffs, which gathers a burst on the
 * shared clock. The last ones check the gate that holds links back during the welcome, and
 * LinkKey, which follows its setting and passes on the copied link when fired. Tables give the
 * expected result for each input, with null for no link.
 */
#include "bookmarks/Bookmarks.h"
#include "bookmarks/LinkDetector.h"
#include "bookmarks/LinkHandOffs.h"
#include "bookmarks/LinkInbox.h"
#include "bookmarks/LinkKey.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "settings/AppSettings.h"

#include "TempHome.h"
#include "support/Eventually.h"
#include "platform/WebLink.h"

#include <QCoreApplication>
#include <QMimeData>

#include <gtest/gtest.h>

namespace {

struct WordCase {
    const char *text;
    const char *link; // nullptr: no link
};

class OneWord : public ::testing::TestWithParam<WordCase> {};

TEST_P(OneWord, StandsForALinkOrNot)
{
    // The whole text is judged as one word; picking links out of sentences is tested separately
    // with webLinks and LinkDetector. The text is printed on failure because the rows share this
    // one body.
    const auto link = LinkIntake::linkFromText(QString::fromUtf8(GetParam().text));
    if (GetParam().link)
        EXPECT_EQ(link, QUrl(QString::fromUtf8(GetParam().link))) << GetParam().text;
    else
        EXPECT_EQ(link, std::nullopt) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, OneWord,
    ::testing::Values(WordCase{"example.com", "https://example.com"},
                      WordCase{"example.com/path?q=1", "https://example.com/path?q=1"},
                      WordCase{"notes.md", nullptr},
                      WordCase{"www.notes.md", "https://www.notes.md"},
                      WordCase{"notes.md/", "https://notes.md/"},
                      WordCase{"user@example.com", nullptr},
                      WordCase{"example.com:8080", nullptr},
                      WordCase{"example..com", nullptr},
                      WordCase{"example.c", nullptr},
                      WordCase{"example.abcdefghijklmnopqrstuvwxy", nullptr},
                      WordCase{"example.c0m", nullptr},
                      WordCase{"xn--bcher-kva.example", "https://xn--bcher-kva.example"},
                      WordCase{"bücher.de", "https://bücher.de"},
                      WordCase{"localhost", nullptr},
                      WordCase{"mailto:a@example.com", nullptr},
                      WordCase{"javascript:alert(1)", nullptr},
                      WordCase{"file:///etc/passwd", nullptr},
                      WordCase{"ftp://example.com", nullptr},
                      WordCase{"https://example.com/x", "https://example.com/x"}));

struct HandOffCase {
    const char *url;
    const char *link;
};

class HandOffs : public ::testing::TestWithParam<HandOffCase> {};

TEST_P(HandOffs, CarryOnlyAWebLinkInTheirFirstUrlItem)
{
    // The argument is the whole save address; the link is taken from its query.
    const auto link = WebLink::savedLink(QUrl(QString::fromUtf8(GetParam().url)));
    if (GetParam().link)
        EXPECT_EQ(link, QUrl(QString::fromUtf8(GetParam().link))) << GetParam().url;
    else
        EXPECT_EQ(link, std::nullopt) << GetParam().url;
}

// QUrl lowers the case of scheme and host, so the first row matches, but the key "url" in the
// query keeps its case and "URL" is not found. Of two url items the first counts. The value must
// be a web link itself, and a host other than "save" gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, HandOffs,
    ::testing::Values(HandOffCase{"QUENDO://SAVE?url=https://example.com", "https://example.com"},
                      HandOffCase{"quendo://save?url=https://a.example&url=https://b.example", "https://a.example"},
                      HandOffCase{"quendo://save?URL=https://a.example", nullptr},
                      HandOffCase{"quendo://save?url=notes.md", nullptr},
                      HandOffCase{"quendo://save?url=mailto:a@b.c", nullptr},
                      HandOffCase{"quendo://save", nullptr},
                      HandOffCase{"quendo://open?url=https://example.com", nullptr}));

TEST(CopiedLink, AgreesWithItsTextOrGivesNothing)
{
    const QUrl web(QStringLiteral("https://example.com/a"));
    // Wraps a literal as the optional text, so that copied text can be told from std::nullopt,
    // which means no text was copied.
    const auto text = [](const char *t) { return std::optional<QString>(QString::fromUtf8(t)); };
    EXPECT_EQ(LinkIntake::copiedLink(text("example.com"), {}, false), QUrl(QStringLiteral("https://example.com")));
    // "words.com" alone would pass, but a text of two words is not taken as a link.
    EXPECT_EQ(LinkIntake::copiedLink(text("two words.com"), {}, false), std::nullopt);
    EXPECT_EQ(LinkIntake::copiedLink(text("https://example.com/a"), {web}, false), web);
    // Text and url agree despite the capitals and the final slash. The result is the url as
    // copied, not the spelling in the text.
    EXPECT_EQ(LinkIntake::copiedLink(text("https://EXAMPLE.com/a/"), {web}, false), web);
    // A text that is not the url's own address makes the pair ambiguous, so nothing is given,
    // while the same url without any text is accepted on the next line.
    EXPECT_EQ(LinkIntake::copiedLink(text("A page title"), {web}, false), std::nullopt);
    EXPECT_EQ(LinkIntake::copiedLink(std::nullopt, {web}, false), web);
    // Text and url agree here, as in an earlier case that gives the link; the true flag alone
    // turns the result into nothing.
    EXPECT_EQ(LinkIntake::copiedLink(text("https://example.com/a"), {web}, true), std::nullopt);
    // One link is wanted, so two urls give none rather than the first.
    EXPECT_EQ(LinkIntake::copiedLink(std::nullopt, {web, QUrl(QStringLiteral("https://b.example"))}, false), std::nullopt);
    EXPECT_EQ(LinkIntake::copiedLink(std::nullopt, {QUrl(QStringLiteral("file:///tmp/x"))}, false), std::nullopt);
}

TEST(WebLinks, UrlsFirstThenTextDuplicatesDroppedAtMostTwenty)
{
    // The links sit among brackets, a comma, a full stop and curly quotes, none of which may end
    // up in an address. The second and the last address repeat others.
    const QString running = QStringLiteral("See https://a.example/page/ and (https://a.example/page), "
                                           "then www.b.example. Also “https://c.example/x”.");
    const QList<QUrl> links = LinkIntake::webLinks({running}, {QUrl(QStringLiteral("https://c.example/x")),
                                                               QUrl(QStringLiteral("file:///etc/passwd"))});
    EXPECT_EQ(links, (QList<QUrl>{QUrl(QStringLiteral("https://c.example/x")), QUrl(QStringLiteral("https://a.example/page/")),
                                  QUrl(QStringLiteral("http://www.b.example"))}));
    QString many;
    for (int i = 0; i < 30; ++i)
        many += QStringLiteral("https://site%1.example/ ").arg(i);
    // Thirty links go in and the first twenty are kept. Numbering starts at 0, so the last one is
    // site19.
    const QList<QUrl> capped = LinkIntake::webLinks({many}, {});
    ASSERT_EQ(capped.size(), 20);
    EXPECT_EQ(capped.last(), QUrl(QStringLiteral("https://site19.example/")));
}

TEST(LinkDetector, KeepsBalancedBracketsAndDropsSentencePunctuation)
{
    // The bracket pair around b belongs to the address. The next closing bracket has no partner
    // inside it, so it is dropped along with the full stop.
    EXPECT_EQ(LinkDetector::find(QStringLiteral("(see https://en.example/wiki/A_(b)).")),
              QList<QUrl>{QUrl(QStringLiteral("https://en.example/wiki/A_(b)"))});
    EXPECT_EQ(LinkDetector::find(QStringLiteral("nohttps://x.example wwwx.example ftp://z.example")), QList<QUrl>{});
}

// Built in the order of need: settings, store, inbox. The fixed time is handed to take, so a saved
// date can be compared exactly.
struct Inbox {
    TempHome home;
    Defaults defaults{home.path(QStringLiteral("defaults.json"))};
    Bookmarks store{defaults};
    LinkInbox inbox{store};
    QDateTime now = QDateTime(QDate(2026, 1, 2), QTime(3, 4), Qt::UTC);
};

TEST(LinkInbox, ThreeLinksOneSavedBeforeMakeOneDelivery)
{
    Inbox s;
    const QUuid reading = s.store.addCollection(QStringLiteral("Reading"), std::nullopt);
    const QUuid old = s.store.add(QUrl(QStringLiteral("https://old.example/")), reading)->id;
    int shown = 0;
    s.inbox.show = [&](const LinkInbox::Delivery &) { ++shown; };
    // The middle address has another case and no final slash, and still finds the link saved
    // before.
    const auto d = s.inbox.take({}, {QUrl(QStringLiteral("https://new1.example/")), QUrl(QStringLiteral("https://OLD.example")),
                                     QUrl(QStringLiteral("https://new2.example/x"))},
                                LinkIntake::Source::selection, s.now);
    // The hook runs once for the delivery, not once for each link.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(d.newCount, 2);
    ASSERT_EQ(d.links.size(), 3);
    // Links keep the order they came in, known and new ones mixed, so index 1 is the old link.
    EXPECT_EQ(d.links.at(1), old);
    // The delivery notes which collections a link was in before it arrived. A later move needs
    // this to know which memberships it may take back.
    EXPECT_EQ(d.before.value(old), QList<QUuid>{reading});
    EXPECT_EQ(d.before.value(d.links.at(0)), QList<QUuid>{});
    EXPECT_EQ(s.store.link(d.links.at(0))->saved, s.now);
    EXPECT_EQ(s.inbox.firstLine(), QStringLiteral("Saved 3 links"));
    // Two sites are named and the rest counted: 3 links less 2 named leaves "1 more".
    EXPECT_EQ(s.inbox.secondLine(), QStringLiteral("new1.example, old.example and 1 more"));
}

TEST(LinkInbox, MovingTwiceLeavesNewLinksInTheSecondAndKeepsEarlierMemberships)
{
    Inbox s;
    const QUuid a = s.store.addCollection(QStringLiteral("A"), std::nullopt);
    const QUuid b = s.store.addCollection(QStringLiteral("B"), std::nullopt);
    // Already in A before the delivery, unlike y.example, which is new. The moves below must treat
    // the two differently.
    const QUuid wasInA = s.store.add(QUrl(QStringLiteral("https://x.example/")), a)->id;
    s.inbox.take({}, {QUrl(QStringLiteral("https://x.example/")), QUrl(QStringLiteral("https://y.example/"))},
                 LinkIntake::Source::selection, s.now);
    const QUuid fresh = s.inbox.delivery()->links.at(1);
    // The first move puts the new link in A, and the second takes it out again and puts it in B.
    // The older link was in A on its own account, so it stays there and gains B. Repeating the
    // move to B changes nothing.
    s.inbox.move(a);
    s.inbox.move(b);
    s.inbox.move(b);
    EXPECT_EQ(s.store.link(fresh)->collections, QList<QUuid>{b});
    EXPECT_EQ(s.store.link(wasInA)->collections, (QList<QUuid>{a, b}));
    EXPECT_EQ(s.inbox.firstLine(), QStringLiteral("Saved 2 links to B"));
    // Removes the collection last moved to, so the next delivery shows that moving still works
    // without it. With a single link the first line leaves out the number.
    s.store.deleteCollection(b);
    s.inbox.take({}, {QUrl(QStringLiteral("https://z.example/"))}, LinkIntake::Source::selection, s.now);
    s.inbox.move(a);
    EXPECT_EQ(s.inbox.firstLine(), QStringLiteral("Saved to A"));
}

// Here count is the number of links delivered and fresh how many of them are new. A null
// collection is passed on as std::nullopt.
struct LineCase {
    int count;
    int fresh;
    const char *collection;
    LinkIntake::Source source;
    const char *text;
};

class FirstLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(FirstLines, AreWordedByCountNewAndCollection)
{
    const auto &c = GetParam();
    EXPECT_EQ(LinkInbox::firstLineText(c.count, c.fresh, c.collection ? std::optional<QString>(QString::fromUtf8(c.collection)) : std::nullopt, c.source),
              QString::fromUtf8(c.text));
}

// A collection decides the wording even when nothing is new, as in the first two rows. Without
// one, a single new link among two is enough for "Saved 2 links", while none new gives the
// "Already" line. With no links at all, the source picks the sentence.
INSTANTIATE_TEST_SUITE_P(Table, FirstLines,
                         ::testing::Values(LineCase{3, 0, "Work", LinkIntake::Source::selection, "Saved 3 links to Work"},
                                           LineCase{1, 0, "Work", LinkIntake::Source::selection, "Saved to Work"},
                                           LineCase{2, 1, nullptr, LinkIntake::Source::selection, "Saved 2 links"},
                                           LineCase{1, 1, nullptr, LinkIntake::Source::selection, "Saved to Quendo"},
                                           LineCase{2, 0, nullptr, LinkIntake::Source::selection, "Already in Quendo"},
                                           LineCase{0, 0, nullptr, LinkIntake::Source::copied, "No link copied"},
                                           LineCase{0, 0, nullptr, LinkIntake::Source::selection, "No link in what you selected"}));

TEST(LinkInbox, SecondLineNamesOneLinkBySiteWhenItHasNoTitleYet)
{
    using P = QList<std::pair<QString, QString>>;
    // Each pair is a title and a site. When they are equal the name is shown once, not twice with
    // a dot between.
    EXPECT_EQ(LinkInbox::secondLineText({{"example.com", "example.com"}}, LinkIntake::Source::selection), QStringLiteral("example.com"));
    EXPECT_EQ(LinkInbox::secondLineText(P{{"A page", "example.com"}}, LinkIntake::Source::selection),
              QStringLiteral("A page · example.com"));
    // Three links but two sites: a repeated site is named once, in order of first appearance.
    EXPECT_EQ(LinkInbox::secondLineText(P{{"1", "a.x"}, {"2", "b.x"}, {"3", "a.x"}}, LinkIntake::Source::selection),
              QStringLiteral("a.x, b.x"));
    // Five sites, two named, so 5 - 2 = 3 more. With no links the line turns into a hint on what
    // to do.
    EXPECT_EQ(LinkInbox::secondLineText(P{{"1", "a"}, {"2", "b"}, {"3", "c"}, {"4", "d"}, {"5", "e"}}, LinkIntake::Source::selection),
              QStringLiteral("a, b and 3 more"));
    EXPECT_EQ(LinkInbox::secondLineText({}, LinkIntake::Source::selection),
              QStringLiteral("Select text with a web link, then try again"));
}

TEST(LinkInbox, AHandOffWithoutALinkStillMakesADeliveryThatExplains)
{
    Inbox s;
    // Empty input still sets the current delivery, so there is a first line to show, while the
    // store stays untouched.
    const auto d = s.inbox.take({}, {}, LinkIntake::Source::selection, s.now);
    EXPECT_TRUE(d.links.isEmpty());
    EXPECT_EQ(s.inbox.firstLine(), QStringLiteral("No link in what you selected"));
    EXPECT_TRUE(s.store.links().isEmpty());
}

TEST(LinkHandOffs, ABurstSavesAtMostTwentyLinksInOneDelivery)
{
    ManualClock clock;
    // Shared before the hand-offs are built, as their waiting is measured by advancing this clock.
    Clock::setShared(&clock);
    QList<QList<QUrl>> deliveries;
    LinkHandOffs handOffs([&](const QList<QUrl> &links) { deliveries << links; });
    for (int i = 0; i < 50; ++i)
        handOffs.take(QUrl(QStringLiteral("https://s%1.example/").arg(i)));
    // Taking a link only collects it; nothing is delivered until kGather has passed.
    EXPECT_TRUE(deliveries.isEmpty());
    clock.advance(LinkHandOffs::kGather);
    ASSERT_EQ(deliveries.size(), 1);
    // The first twenty of the fifty are kept, s0 to s19. The other thirty are dropped, not put
    // off: the next delivery holds just the two late links.
    EXPECT_EQ(deliveries.first().size(), 20);
    EXPECT_EQ(deliveries.first().last(), QUrl(QStringLiteral("https://s19.example/")));
    // More links right after wait for the spacing, then come as one more delivery.
    handOffs.take(QUrl(QStringLiteral("https://late1.example/")));
    handOffs.take(QUrl(QStringLiteral("https://late2.example/")));
    // The gathering time is over, but the last delivery was too recent, so the links wait on.
    // Advancing by kSpacing as well brings both in one delivery.
    clock.advance(LinkHandOffs::kGather);
    EXPECT_EQ(deliveries.size(), 1);
    clock.advance(LinkHandOffs::kSpacing);
    ASSERT_EQ(deliveries.size(), 2);
    EXPECT_EQ(deliveries.at(1).size(), 2);
    Clock::setShared(nullptr);
}

TEST(LinkIntake, LinksThatArriveWhileTheWelcomeIsUnfinishedAreNotKept)
{
    TempHome home;
    // The gate is asked when links arrive; while it returns false, receive drops them. It is set
    // here to follow the shared settings.
    LinkIntake::welcomeGate() = [] { return AppSettings::shared().isWelcomeDone(); };
    const QUrl link(QStringLiteral("https://early.example/"));
    LinkIntake::receive({}, {link}, LinkIntake::Source::selection);
    // Neither the store nor the inbox may show a trace: the links are refused before a delivery is
    // made.
    EXPECT_TRUE(Bookmarks::shared().links().isEmpty());
    EXPECT_FALSE(LinkInbox::shared().delivery());
    AppSettings::shared().setWelcomeFinishedInMemory(true);
    // The same link has to be sent again to be saved, now that the gate is open.
    LinkIntake::receive({}, {link}, LinkIntake::Source::selection);
    EXPECT_EQ(Bookmarks::shared().links().size(), 1);
    EXPECT_TRUE(LinkInbox::shared().delivery());
    // The gate outlives the test, so it is emptied, or later tests would still run behind it.
    LinkIntake::welcomeGate() = {};
}

}

namespace {

// The save-link key with a grab and an intake of the test's own.
struct LinkKeyRig {
    TempHome home;
    Defaults defaults{home.path(QStringLiteral("keys.json"))};
    AppSettings settings{defaults};
    QList<ShelfShortcut> taken;
    int released = 0;
    // When true, the grab reports failure, but the attempt is still added to taken.
    bool refuse = false;
    QList<std::pair<QList<QUrl>, LinkIntake::Source>> received;
    QMimeData copied;
    // Declared last because its callbacks use the members above, which must be built before it and
    // outlive it. The grab has one call that takes the keys and returns whether it got them, and
    // one that gives them back. The intake records urls and source and ignores the texts. The
    // copied data stays owned by the rig and stands in for the system clipboard.
    LinkKey key{settings,
                LinkKey::Grab{[this](const ShelfShortcut &s) {
                                  taken.append(s);
                                  return !refuse;
                              },
                              [this] { ++released; }},
                [this](const QStringList &, const QList<QUrl> &urls, LinkIntake::Source source) {
                    received.append({urls, source});
                },
                [this] { return &copied; }};
};

TEST(LinkKey, FollowsItsSettingAndSavesTheOneCopiedLink)
{
    LinkKeyRig rig;
    // The keys are taken on start, not when the object is built, and the setting begins with the
    // default shortcut.
    rig.key.start();
    ASSERT_EQ(rig.taken, QList<ShelfShortcut>{ShelfShortcut::defaultLink()});
    EXPECT_FALSE(rig.key.refused());
    // The same keys again take nothing anew; others are taken in their place.
    rig.settings.setLinkShortcutInMemory(ShelfShortcut::defaultLink());
    // Lets a pending change notice run first; without it, a wrong second grab could come after the
    // count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.taken.size(), 1);
    const ShelfShortcut other{quint32(Qt::Key_K), ShelfShortcut::kCommand | ShelfShortcut::kOption, QStringLiteral("K")};
    // Set before the setting changes, since the grab reads it at the moment it is asked. The new
    // keys are then recorded as tried and the key reports itself refused.
    rig.refuse = true;
    rig.settings.setLinkShortcutInMemory(other);
    // The change may reach the key through the event loop, so the test waits for it instead of
    // checking at once.
    ASSERT_EVENTUALLY(rig.taken.size() == 2);
    EXPECT_EQ(rig.taken.last(), other);
    EXPECT_TRUE(rig.key.refused());
    // Off: the key is given back and no refusal is left.
    rig.settings.setLinkShortcutInMemory(std::nullopt);
    ASSERT_EVENTUALLY(rig.released == 1);
    EXPECT_FALSE(rig.key.refused());

    // Pressed: the one web link copied goes in as copied; anything else is an empty delivery.
    struct CopiedCase {
        QString text;
        QList<QUrl> urls;
        std::optional<QUrl> link;
    };
    const QUrl page(QStringLiteral("https://example.org/a"));
    // An empty text or url list means that kind is not put on the data. Spaces around a lone link
    // are ignored, a url alone is enough, and two words, a local file or two urls give no link.
    const CopiedCase cases[] = {
        {QStringLiteral("  https://example.org/a "), {}, page},
        {QString(), {page}, page},
        {QStringLiteral("two words"), {}, std::nullopt},
        {QString(), {QUrl::fromLocalFile(rig.home.path(QStringLiteral("file.txt")))}, std::nullopt},
        {QString(), {page, QUrl(QStringLiteral("https://example.org/b"))}, std::nullopt},
    };
    for (const CopiedCase &c : cases) {
        // The setters below are conditional, so text or urls from the row before would otherwise
        // remain.
        rig.copied.clear();
        if (!c.text.isEmpty())
            rig.copied.setText(c.text);
        if (!c.urls.isEmpty())
            rig.copied.setUrls(c.urls);
        rig.received.clear();
        // Called directly in place of a key press; it works although the shortcut was switched off
        // above.
        rig.key.fire();
        // One press makes exactly one delivery, with an empty list when there is no link, so that
        // the user can be told nothing was found.
        ASSERT_EQ(rig.received.size(), 1) << c.text.toStdString();
        EXPECT_EQ(rig.received.first().first, c.link ? QList<QUrl>{*c.link} : QList<QUrl>{}) << c.text.toStdString();
        EXPECT_EQ(rig.received.first().second, LinkIntake::Source::copied);
    }
}

}
