/*
 * Feeds small pieces of HTML to BookmarkPages and checks the title, site, kind, icon and picture
 * it finds. Most tests go through the parse helper below with one fixed page address; others call
 * the steps beneath it, such as decodeEntities, attributes, tags and text. What is missing comes
 * back as nullopt, except the icon, which falls back to /favicon.ico on the page's host.
 */
#include "bookmarks/BookmarkPages.h"

#include <gtest/gtest.h>

namespace {

const QUrl kPage(QStringLiteral("https://example.com:8443/blog/post.html"));

BookmarkPages::Found parse(const char *html, const QUrl &page = kPage)
{
    return BookmarkPages::parse(QString::fromUtf8(html), page);
}

TEST(PageMetadata, CapitalTagsAndReferencesAreRead)
{
    const auto found = parse(R"(<HTML><META PROPERTY="OG:TITLE" CONTENT="A &amp; B"><meta property=og:site_name content=Site>)");
    EXPECT_EQ(found.title, QStringLiteral("A & B"));
    EXPECT_EQ(found.site, QStringLiteral("Site"));
}

TEST(PageMetadata, TitleSourcesFallThroughInOrder)
{
    // Of two equal properties the first wins, and both win over the title element.
    EXPECT_EQ(parse(R"(<meta property="og:title" content="First"><meta property="og:title" content="Second"><title>T</title>)").title,
              QStringLiteral("First"));
    // A title of blanks counts as absent, so the next source is asked.
    EXPECT_EQ(parse(R"(<meta property="og:title" content="   "><meta name="twitter:title" content="Tw"><title>T</title>)").title,
              QStringLiteral("Tw"));
    // Runs of spaces and line breaks become one space, and the ends are trimmed.
    EXPECT_EQ(parse("<title lang=en>\n  Three\n   line\n title </title>").title, QStringLiteral("Three line title"));
    // Long values are cut, not refused: 400 characters leave 300 of a title, and below 50 leave 40
    // of a kind.
    EXPECT_EQ(parse(("<title>" + std::string(400, 'x') + "</title>").c_str()).title, QString(300, QLatin1Char('x')));
    EXPECT_EQ(parse(("<meta property='og:type' content='" + std::string(50, 'k') + "'>").c_str()).kind, QString(40, QLatin1Char('k')));
}

TEST(PageMetadata, CharacterReferences)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // Hexadecimal 1F600 is decimal 128512, so both forms give the same character. It lies above
    // U+FFFF and takes two QChars.
    EXPECT_EQ(BookmarkPages::decodeEntities(QStringLiteral("&#x1F600;&#128512;")), emoji + emoji);
    // What cannot be decoded stays as written: a lone surrogate, a number beyond Unicode, a name
    // that is not known, and a reference without its semicolon.
    EXPECT_EQ(BookmarkPages::decodeEntities(QStringLiteral("&#xD800;|&#99999999999;|&copy;|&NBSP;|&amp")),
              QStringLiteral("&#xD800;|&#99999999999;|&copy;| |&amp"));
    EXPECT_EQ(BookmarkPages::decodeEntities(QStringLiteral("&AMP;&ldquo;q&rdquo;")), QStringLiteral("&“q”"));
}

TEST(PageMetadata, IconsResolveAgainstThePageAndTouchIconsWin)
{
    EXPECT_EQ(parse(R"(<link rel="shortcut icon" href="/i.png">)").icon, QUrl(QStringLiteral("https://example.com:8443/i.png")));
    EXPECT_EQ(parse(R"(<link rel="icon" href="i.png">)").icon, QUrl(QStringLiteral("https://example.com:8443/blog/i.png")));
    // The touch icon wins although it comes second, so the order in the page does not decide.
    EXPECT_EQ(parse(R"(<link rel="icon" href="/a.png"><link rel="apple-touch-icon-precomposed" href="/t.png">)").icon,
              QUrl(QStringLiteral("https://example.com:8443/t.png")));
    // The rel value is compared by whole words: "icons" is not "icon", which leaves the fallback.
    EXPECT_EQ(parse(R"(<link rel="icons" href="/x.png">)").icon, QUrl(QStringLiteral("https://example.com:8443/favicon.ico")));
}

TEST(PageMetadata, PicturesMustBeWebLinks)
{
    EXPECT_EQ(parse(R"(<meta property="og:image" content="img/p.jpg">)").picture,
              QUrl(QStringLiteral("https://example.com:8443/blog/img/p.jpg")));
    // The data: picture is passed over rather than ending the search, and //cdn.example takes its
    // scheme from the page.
    EXPECT_EQ(parse(R"(<meta property="og:image" content="data:image/png;base64,AAAA"><meta name="twitter:image" content="//cdn.example/t.png">)").picture,
              QUrl(QStringLiteral("https://cdn.example/t.png")));
    EXPECT_EQ(parse(R"(<meta property="og:image" content="file:///etc/passwd">)").picture, std::nullopt);
}

TEST(PageMetadata, UnquotedValuesStopAtSpaceQuoteOrBracket)
{
    const auto attributes = BookmarkPages::attributes(QStringLiteral(R"( name=og:title content=Plain"x property='q' name="second")"));
    // Only the first three pairs are fixed; how the stray text after the quote is split is left
    // open.
    ASSERT_GE(attributes.size(), 3);
    EXPECT_EQ(attributes.at(0), std::make_pair(QStringLiteral("name"), QStringLiteral("og:title")));
    EXPECT_EQ(attributes.at(1), std::make_pair(QStringLiteral("content"), QStringLiteral("Plain")));
    EXPECT_EQ(attributes.at(2), std::make_pair(QStringLiteral("property"), QStringLiteral("q")));
}

TEST(PageMetadata, BrokenHtmlGivesWhatItCanAndNoMore)
{
    // Unclosed tags, a cut title, a tag without its closing bracket at the end.
    const auto found = parse("<html><head><meta property=\"og:site_name\" content=\"Kept\"><title>never closed <meta name=x");
    EXPECT_EQ(found.site, QStringLiteral("Kept"));
    EXPECT_EQ(found.title, std::nullopt);
    EXPECT_EQ(found.icon, QUrl(QStringLiteral("https://example.com:8443/favicon.ico")));
    // Invalid UTF-8 (a page cut inside a character) still decodes.
    const QString text = BookmarkPages::text(QByteArray("<title>caf\xC3", 11));
    // 0xC3 opens a two-byte character whose second byte is cut off, so the decoder puts U+FFFD in
    // its place.
    EXPECT_TRUE(text.endsWith(QChar(0xFFFD)));
}

TEST(PageMetadata, AHostilePageOfManyOpenTagsIsReadInOnePass)
{
    // Thousands of "<title" and "<meta" openings without closings: each scanner gives up at
    // the first one that cannot close, so this stays linear.
    QString html;
    // Twelve characters a round make 240,000 characters without a single closing bracket.
    for (int i = 0; i < 20000; ++i)
        html += QStringLiteral("<title<meta ");
    const auto found = BookmarkPages::parse(html, kPage);
    EXPECT_EQ(found.title, std::nullopt);
    EXPECT_TRUE(BookmarkPages::tags(html, {QStringLiteral("meta")}).isEmpty());
}

}
