/*
 * Checks which custom-scheme URLs are accepted and what happens to the link inside. A table drives
 * accept, which only returns the link or nothing, and the later tests drive take, which logs
 * refusals and hands accepted links to the receiver.
 */
#include "app/UrlIntake.h"

#include <gtest/gtest.h>

namespace {

struct UrlCase {
    const char *url;
    const char *link; // nullptr: ignored
};

class SentUrls : public ::testing::TestWithParam<UrlCase> {};

TEST_P(SentUrls, OnlySaveWithAWebLinkIsTaken)
{
    const auto link = UrlIntake::accept(QUrl(QString::fromUtf8(GetParam().url)));
    if (GetParam().link)
        EXPECT_EQ(link, QUrl(QString::fromUtf8(GetParam().link))) << GetParam().url;
    else
        EXPECT_EQ(link, std::nullopt) << GetParam().url;
}

// An encoded link comes out decoded with its own query, so b=1 stays part of it. QUrl lowers the
// case of scheme and host, which lets the capital form match. Of two url values the first wins,
// and a link with no host is refused.
INSTANTIATE_TEST_SUITE_P(
    Table, SentUrls,
    ::testing::Values(UrlCase{"quendo://save?url=https%3A%2F%2Fexample.com%2Fa%3Fb%3D1", "https://example.com/a?b=1"},
                      UrlCase{"QUENDO://SAVE?url=http://example.org", "http://example.org"},
                      UrlCase{"quendo://save?url=https://a.example&url=https://b.example", "https://a.example"},
                      UrlCase{"quendo://save?url=javascript:alert(1)", nullptr},
                      UrlCase{"quendo://save?url=file:///etc/passwd", nullptr},
                      UrlCase{"quendo://save?url=https://", nullptr},
                      UrlCase{"quendo://save?link=https://example.com", nullptr},
                      UrlCase{"quendo://save", nullptr},
                      UrlCase{"quendo://open?url=https://example.com", nullptr},
                      UrlCase{"https://example.com", nullptr}));

TEST(UrlIntake, RejectedUrlsAreLoggedOnceAndNeverDelivered)
{
    QList<QUrl> delivered;
    UrlIntake::setReceiver([&](const QUrl &link) { delivered << link; });
    const QUrl bad(QStringLiteral("quendo://wipe?all=1"));
    // The log outlives a single test, so the growth is compared and not the total.
    const int before = int(UrlIntake::loggedForTesting().size());
    EXPECT_FALSE(UrlIntake::take(bad));
    EXPECT_FALSE(UrlIntake::take(bad));
    EXPECT_EQ(UrlIntake::loggedForTesting().size(), before + 1);
    EXPECT_TRUE(UrlIntake::take(QUrl(QStringLiteral("quendo://save?url=https://example.net/x"))));
    EXPECT_EQ(delivered, QList<QUrl>{QUrl(QStringLiteral("https://example.net/x"))});
    // The receiver captures a local by reference and must not outlive it.
    UrlIntake::setReceiver({});
}

TEST(UrlIntake, WithoutALinkInboxNothingIsReportedAsSaved)
{
    // With no receiver even an acceptable link must give false, so the caller cannot take it as
    // saved.
    UrlIntake::setReceiver({});
    EXPECT_FALSE(UrlIntake::take(QUrl(QStringLiteral("quendo://save?url=https://example.net/y"))));
}

}
