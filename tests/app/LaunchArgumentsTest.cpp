#include "support/TempHome.h"

#include "app/LaunchArguments.h"

#include <gtest/gtest.h>

#include <QLoggingCategory>

TEST(LaunchArguments, PathsBecomeAbsoluteAndUrlsAreKeptApart)
{
    TempHome home;
    const QString folder = home.folder(QStringLiteral("Work/Sub"));
    const QString file = home.file(QStringLiteral("Work/a b.txt"));
    const auto parsed = LaunchArguments::parse(
        {QStringLiteral("-platform"), QStringLiteral("Sub"), QUrl::fromLocalFile(file).toString(),
         QStringLiteral("quendo://save?url=https://example.com"), QStringLiteral("missing"),
         QStringLiteral("https://example.com"), QStringLiteral("../Work/./Sub/")},
        home.path(QStringLiteral("Work")));
    EXPECT_EQ(parsed.paths, (QStringList{folder, file, folder}));
    EXPECT_EQ(parsed.urls, QList<QUrl>{QUrl(QStringLiteral("quendo://save?url=https://example.com"))});
    EXPECT_EQ(LaunchArguments::parse(LaunchArguments::forHandOff(parsed), QStringLiteral("/")), parsed);
}

TEST(LaunchArguments, AfterTwoDashesEveryArgumentIsAPathAndAColonMakesNoLink)
{
    TempHome home;
    const QString dash = home.file(QStringLiteral("Work/-x"));
    const QString colon = home.file(QStringLiteral("Work/notes:draft.txt"));
    const QString looksLikeLink = home.file(QStringLiteral("Work/quendo:old"));
    const QString work = home.path(QStringLiteral("Work"));
    const auto parsed = LaunchArguments::parse({QStringLiteral("notes:draft.txt"), QStringLiteral("-x"),
                                                QStringLiteral("--"), QStringLiteral("-x"),
                                                QStringLiteral("quendo:old"), QStringLiteral("--")},
                                               work);
    EXPECT_EQ(parsed.paths, (QStringList{colon, dash, looksLikeLink}));
    EXPECT_TRUE(parsed.urls.isEmpty());
    EXPECT_EQ(LaunchArguments::parse(LaunchArguments::forHandOff(parsed), QStringLiteral("/")), parsed);
    // A colon name that names no file is not taken for a path either.
    EXPECT_TRUE(LaunchArguments::parse({QStringLiteral("mailto:someone")}, work).paths.isEmpty());
}

namespace {
QStringList g_logged;
void keepMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_logged << message;
}
}

TEST(LaunchArguments, TheLogGetsACutCopyOfAnArgument)
{
    TempHome home;
    g_logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepMessage);
    QLoggingCategory::setFilterRules(QStringLiteral("quendo.launch.info=true"));
    LaunchArguments::parse({QString(20000, u'm'), QStringLiteral("x:") + QString(20000, u'u')}, home.path());
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);
    ASSERT_EQ(g_logged.size(), 2);
    for (const QString &line : std::as_const(g_logged))
        EXPECT_LT(line.size(), 600);
}

TEST(LaunchArguments, ALaunchWhoseItemsWereLeftOutOfTheHandOffSaysSoAndFails)
{
    const QString huge = QString(2000, u'h');
    const struct {
        qsizetype handed;
        QStringList leftOut;
        int exitCode;
        QStringList said;
    } cases[] = {
        {3, {}, 0, {}},
        {3, {huge}, 1, {QStringLiteral("was not opened (1 of 3)"), QStringLiteral("hhhh")}},
        {4, {QStringLiteral("/b"), QStringLiteral("/c")}, 1, {QStringLiteral("2 items were"), QStringLiteral("(of 4): /b /c")}},
    };
    for (const auto &row : cases) {
        const LaunchArguments::HandOffEnd end = LaunchArguments::afterHandOff(row.handed, row.leftOut);
        EXPECT_EQ(end.exitCode, row.exitCode) << row.leftOut.size();
        EXPECT_EQ(end.message.isEmpty(), row.said.isEmpty());
        for (const QString &words : row.said)
            EXPECT_TRUE(end.message.contains(words)) << qPrintable(end.message);
        EXPECT_LT(end.message.size(), 600); // a cut copy of what was left out
    }
}
