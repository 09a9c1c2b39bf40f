#include "platform/PathText.h"

#include <gtest/gtest.h>

namespace {

TEST(PathText, EveryNameComesBackAsTheBytesItWas)
{
    const QList<QByteArray> names = {
        "plain.txt",
        "caf\xC3\xA9.txt",                   // valid UTF-8
        "Latin-1 caf\xE9.txt",               // a lone byte
        "\xFF\xFE",                          // nothing valid at all
        "cut \xE2\x82",                      // a sequence cut short
        "overlong \xC0\xAF",                 // an overlong "/"
        "surrogate \xED\xA0\x80",            // an encoded surrogate
        "emoji \xF0\x9F\x98\x80 and \xF0\x9F", // a whole one and half of one
        "replacement \xEF\xBF\xBD",          // a real U+FFFD
    };
    for (const QByteArray &name : names) {
        const QString text = PathText::decode(name);
        EXPECT_EQ(PathText::encode(text), name) << name.toHex().constData();
    }
    // Valid names read as their text; a lone byte never reads as a real U+FFFD.
    EXPECT_EQ(PathText::decode(QByteArray("caf\xC3\xA9")), QString::fromUtf8("caf\xC3\xA9"));
    EXPECT_NE(PathText::decode(QByteArray("a\xE9")), PathText::decode(QByteArray("a\xEF\xBF\xBD")));
    EXPECT_FALSE(PathText::hasKeptBytes(PathText::decode(QByteArray("caf\xC3\xA9"))));
    EXPECT_TRUE(PathText::hasKeptBytes(PathText::decode(QByteArray("a\xE9"))));
    EXPECT_EQ(PathText::shown(PathText::decode(QByteArray("a\xE9"))), QString::fromUtf8("a\xEF\xBF\xBD"));
    // Paths built from such names keep them.
    const QString path = QStringLiteral("/home/u/") + PathText::decode(QByteArray("\xE9t\xE9"));
    EXPECT_EQ(PathText::encode(path), QByteArray("/home/u/\xE9t\xE9"));
}

TEST(PathText, FileUrlsCarryTheExactBytes)
{
    const QString path = QStringLiteral("/home/u/") + PathText::decode(QByteArray("caf\xE9 1.txt"));
    const QUrl url = PathText::fileUrl(path);
    EXPECT_TRUE(url.isLocalFile());
    EXPECT_TRUE(url.toEncoded().contains("caf%E9%201.txt")) << url.toEncoded().constData();
    EXPECT_EQ(PathText::pathOfUrl(url), path);
    EXPECT_EQ(PathText::pathOfUrl(QUrl::fromLocalFile(QStringLiteral("/a b/\u00e9"))), QStringLiteral("/a b/\u00e9"));
}

}
