/*
 * Checks the text Feedback builds for a report: the version line, the mail body that ends with it,
 * and the mailto address that carries both in percent-encoded form.
 */
#include "app/Feedback.h"

#include <gtest/gtest.h>

TEST(Feedback, VersionLineNamesThisSystemAndMarksWhatIsMissing)
{
    EXPECT_EQ(Feedback::versionLine(QStringLiteral("1.2"), QStringLiteral("45"), QStringLiteral("Debian GNU/Linux 12"),
                                    QStringLiteral("ThinkPad X1")),
              QStringLiteral("Quendo 1.2 (45) · Debian GNU/Linux 12 · ThinkPad X1"));
    // An empty version and an empty build each become a question mark, so the line keeps its
    // shape.
    EXPECT_EQ(Feedback::versionLine({}, {}, QStringLiteral("Fedora"), QStringLiteral("PC")),
              QStringLiteral("Quendo ? (?) · Fedora · PC"));
    EXPECT_FALSE(Feedback::versionLine().contains(QStringLiteral("macOS")));
}

TEST(Feedback, MailEncodesEverythingButUnreservedCharacters)
{
    const QString line = QStringLiteral("Quendo 1.0 (7) · Sys · PC");
    const QUrl url = Feedback::mailUrl(Feedback::Kind::bug, line, QStringLiteral("help@example.com"));
    const QString text = QString::fromLatin1(url.toEncoded());
    EXPECT_TRUE(text.startsWith(QStringLiteral("mailto:help@example.com?subject=Bug%20in%20Quendo&body=")))
        << text.toStdString();
    // Four line breaks leave room to write, then comes an em dash, encoded as its three UTF-8
    // bytes E2 80 94.
    EXPECT_TRUE(text.contains(QStringLiteral("What%20happened%2C%20and%20what%20you%20expected%3A%0A%0A%0A%0A%E2%80%94%0A")))
        << text.toStdString();
    // Parentheses are encoded too, as %28 and %29, and the middle dot becomes its two bytes C2 B7.
    EXPECT_TRUE(text.endsWith(QStringLiteral("Quendo%201.0%20%287%29%20%C2%B7%20Sys%20%C2%B7%20PC"))) << text.toStdString();
    EXPECT_EQ(QString::fromLatin1(QByteArray("a-._~Z9").toPercentEncoding()), QStringLiteral("a-._~Z9"));
}

TEST(Feedback, BodyEndsWithTheVersionLine)
{
    EXPECT_EQ(Feedback::mailBody(Feedback::Kind::idea, QStringLiteral("V")),
              QStringLiteral("What you wish Quendo did:\n\n\n\n") + QChar(0x2014) + QStringLiteral("\nV"));
    EXPECT_EQ(Feedback::menuTitle(Feedback::Kind::idea), QStringLiteral("Suggest a Feature…"));
}
