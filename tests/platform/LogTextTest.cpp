/*
 * Checks that text bound for the log comes out bounded in length and on one line, and that an
 * errno value yields some wording.
 */
#include "platform/LogText.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(LogText, CutsLongTextsAndWritesControlCharactersAsEscapes)
{
    const QString longText(100000, u'a');
    const QString cut = LogText::cut(longText);
    EXPECT_LT(cut.size(), LogText::kLimit + 40);
    EXPECT_TRUE(cut.startsWith(QString(LogText::kLimit, u'a')));
    // The tail counts what was dropped: 100000 characters less 99700 leaves 300 kept, so this text
    // has to change together with kLimit.
    EXPECT_TRUE(cut.endsWith(QStringLiteral("(99700 more characters)"))) << qPrintable(cut);

    EXPECT_EQ(LogText::cut(QStringLiteral("short")), QStringLiteral("short"));
    EXPECT_EQ(LogText::cut(QStringLiteral("one\nINFO forged line\x1b[0m")),
              QStringLiteral("one\\x0aINFO forged line\\x1b[0m"));
    // A character outside the basic plane is never cut in half.
    const QString emoji = QString(9, u'x') + QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral("tail");
    // The emoji fills UTF-16 units 9 and 10, so a limit of 10 falls between its two halves.
    const QString atPair = LogText::cut(emoji, 10);
    EXPECT_FALSE(atPair.at(atPair.indexOf(QStringLiteral("…")) - 1).isHighSurrogate()) << qPrintable(atPair);
    EXPECT_FALSE(LogText::reason(ENOENT).isEmpty());
}

}
