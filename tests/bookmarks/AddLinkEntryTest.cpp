/*
 * Checks how a typed or pasted text becomes a link. A table puts each text through foundLink,
 * site, canAdd and notALink, and two more tests cover the line under the field and the naming of
 * sites. In the table canAdd is false only for blank text, so words without a link may be added
 * and get their error afterwards, through note.
 */
#include "bookmarks/AddLinkEntry.h"

#include <gtest/gtest.h>

namespace {

struct EntryCase {
    const char *text;
    const char *link; // "" when none is found
    // Compared only when a link is expected.
    const char *site;
    bool canAdd;
};

const EntryCase kEntryCases[] = {
    {"https://www.wikipedia.example/wiki/Link", "https://www.wikipedia.example/wiki/Link", "wikipedia.example", true},
    {"  http://news.example/a?b=c  ", "http://news.example/a?b=c", "news.example", true},
    {"read this: https://blog.example/post, later", "https://blog.example/post", "blog.example", true},
    {"www.shop.example/item", "http://www.shop.example/item", "shop.example", true},
    {"docs.example", "https://docs.example", "docs.example", true},            // a bare domain
    {"docs.example/guide/intro", "https://docs.example/guide/intro", "docs.example", true},
    {"report.pdf", "", "", true},                                              // a file name, not a site
    {"just some words", "", "", true},
    {"two words.example", "", "", true},
    {"ftp://files.example/a", "", "", true},
    {"mailto:someone@mail.example", "", "", true},
    {"   ", "", "", false},
    {"", "", "", false},
};

class AddLinkEntryCases : public ::testing::TestWithParam<EntryCase> {};

TEST_P(AddLinkEntryCases, FindsTheLinkAndItsSiteAndSaysWhenAddMayRun)
{
    const EntryCase &c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    const std::optional<QUrl> found = AddLinkEntry::foundLink(text);
    // An empty string starts with its terminating zero, so testing the first character tells "no
    // link expected" from a link.
    if (*c.link) {
        // ASSERT, not EXPECT: the lines below dereference the optional and must not run when it is
        // empty.
        ASSERT_TRUE(found) << c.text;
        EXPECT_EQ(found->toString(), QString::fromUtf8(c.link));
        EXPECT_EQ(AddLinkEntry::site(*found), QString::fromUtf8(c.site));
    } else {
        // The message is evaluated only when the check fails, which is just when found holds
        // something to print.
        EXPECT_FALSE(found) << c.text << " gave " << found->toString().toStdString();
    }
    EXPECT_EQ(AddLinkEntry::canAdd(text), c.canAdd) << c.text;
    // Only a text that is not blank and holds no link is "not a link".
    EXPECT_EQ(AddLinkEntry::notALink(text), !*c.link && !text.trimmed().isEmpty()) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Texts, AddLinkEntryCases, ::testing::ValuesIn(kEntryCases));

TEST(AddLinkEntry, TheLineUnderTheFieldNamesTheSiteAndTurnsRedOnlyAfterAFailedAdd)
{
    using AddLinkEntry::note;
    // The second argument says whether Add was already tried with this text.
    const auto plain = note(QString(), false);
    EXPECT_FALSE(plain.isError);
    EXPECT_TRUE(plain.text.contains(QStringLiteral("from its site, once")));

    const auto named = note(QStringLiteral("https://www.reading.example/a"), false);
    EXPECT_FALSE(named.isError);
    EXPECT_TRUE(named.text.contains(QStringLiteral("from reading.example, once"))) << named.text.toStdString();
    EXPECT_FALSE(named.text.contains(QStringLiteral("www.")));

    // Words: no error until Add was tried; a blank field never shows it.
    EXPECT_FALSE(note(QStringLiteral("hello there"), false).isError);
    const auto refused = note(QStringLiteral("hello there"), true);
    EXPECT_TRUE(refused.isError);
    EXPECT_EQ(refused.text, QStringLiteral("That doesn’t look like a link. Try one that starts with https://."));
    EXPECT_FALSE(note(QStringLiteral("   "), true).isError);
    // A link never shows the error, tried or not.
    EXPECT_FALSE(note(QStringLiteral("docs.example"), true).isError);
}

TEST(AddLinkEntry, ASiteWithoutAHostIsItsWholeAddress)
{
    EXPECT_EQ(AddLinkEntry::site(QUrl(QStringLiteral("https://WWW.Upper.example/x"))), QStringLiteral("upper.example"));
    EXPECT_EQ(AddLinkEntry::site(QUrl(QStringLiteral("https://www.www.example"))), QStringLiteral("www.example"));
    EXPECT_EQ(AddLinkEntry::site(QUrl(QStringLiteral("about:blank"))), QStringLiteral("about:blank"));
}

}
