#include "support/TempHome.h"

#include "app/LaunchArguments.h"

#include <gtest/gtest.h>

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
