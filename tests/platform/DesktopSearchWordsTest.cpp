#include "platform/DesktopSearch.h"

#include <gtest/gtest.h>

namespace {

// Terms from the bus become at most kMaxWords words of at most kMaxWordLength characters each,
// split at any white space, empty pieces dropped; a huge term is cut as it is walked.
TEST(DesktopSearchWords, TermsBecomeBoundedWords)
{
    using DesktopSearch::boundedWords;
    EXPECT_EQ(boundedWords({QStringLiteral("  trip  plans\tq3\n"), QStringLiteral("zürich")}),
              (QStringList{QStringLiteral("trip"), QStringLiteral("plans"), QStringLiteral("q3"), QStringLiteral("zürich")}));
    EXPECT_TRUE(boundedWords({QStringLiteral("   "), QString()}).isEmpty());
    const QString longWord(DesktopSearch::kMaxWordLength * 3, QLatin1Char('a'));
    EXPECT_EQ(boundedWords({longWord + QStringLiteral(" b")}),
              (QStringList{QString(DesktopSearch::kMaxWordLength, QLatin1Char('a')), QStringLiteral("b")}));
    QString many;
    for (int i = 0; i < 100000; ++i)
        many += QStringLiteral("w%1 ").arg(i);
    const QStringList words = boundedWords({many, QStringLiteral("after")});
    ASSERT_EQ(words.size(), DesktopSearch::kMaxWords);
    EXPECT_EQ(words.first(), QStringLiteral("w0"));
    EXPECT_EQ(words.last(), QStringLiteral("w%1").arg(DesktopSearch::kMaxWords - 1));
}

}
