#include "platform/WebLink.h"

#include <gtest/gtest.h>

namespace {

// The one web-link rule the share hand-off, the address intake and the link inbox use.
TEST(WebLink, OnlyWebPagesWithAHostAreLinks)
{
    const struct {
        const char *text;
        bool link;
    } cases[] = {
        {"https://example.test/a?b=c#d", true},
        {"  http://example.test  ", true},
        {"HTTPS://Example.TEST/", true},
        {"https://例え.テスト/", true},
        {"https:///no-host", false},
        {"https://", false},
        {"ftp://example.test/file", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.test", false},
        {"quendo://save?url=https://example.test", false},
        {"example.test", false},
        {"https://exa mple.test/", false}, // strict: a space in the host is no address
        {"", false},
    };
    // The two entry points must agree on each row. fromText() trims blanks itself, while is()
    // takes a parsed URL, so the test trims and parses strictly for it.
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(WebLink::fromText(text).has_value(), c.link) << c.text;
        EXPECT_EQ(WebLink::is(QUrl(text.trimmed(), QUrl::StrictMode)), c.link) << c.text;
    }
}

TEST(WebLink, ASaveAddressCarriesItsLinkExactly)
{
    // These links hold characters with a meaning of their own in a query. Left unencoded, "&d=e+f"
    // would start a second item and "#g" would become the fragment of the outer address.
    for (const char *link : {"https://example.test/a?b=c&d=e+f#g", "http://example.test/%20space", "https://example.test/ü"}) {
        const QUrl address = WebLink::saveAddress(QString::fromUtf8(link));
        EXPECT_TRUE(WebLink::isSaveAddress(address)) << link;
        const std::optional<QUrl> saved = WebLink::savedLink(address);
        ASSERT_TRUE(saved) << link;
        EXPECT_EQ(*saved, QUrl(QString::fromUtf8(link), QUrl::StrictMode)) << link;
    }
    const struct {
        const char *address;
        bool carries;
    } cases[] = {
        {"quendo://save?url=https%3A%2F%2Fexample.test", true},
        {"QUENDO://SAVE?url=https%3A%2F%2Fexample.test", true},
        {"quendo://save?title=x&url=https%3A%2F%2Fexample.test", true},
        // Only the first url item counts, and it must be a web page.
        {"quendo://save?url=file%3A%2F%2F%2Fetc%2Fpasswd&url=https%3A%2F%2Fexample.test", false},
        {"quendo://save?url=javascript%3Aalert(1)", false},
        {"quendo://save", false},
        {"quendo://open?url=https%3A%2F%2Fexample.test", false},
        {"https://example.test/?url=https%3A%2F%2Fexample.test", false},
    };
    // Letter case in the scheme and in "save" does not matter and other items may come first, but
    // both the scheme and the action have to match.
    for (const auto &c : cases)
        EXPECT_EQ(WebLink::savedLink(QUrl(QString::fromUtf8(c.address))).has_value(), c.carries) << c.address;
}

}
