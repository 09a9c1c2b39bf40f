/*
 * Follows typed text through PathResolver: cleaning it into an absolute path, resolving that to a
 * folder, a file or an explained failure, and suggesting entries to complete it. The fixture fills
 * a temporary home with names chosen to compete with each other. The last tests cover the cached
 * folder listings and the edit distance between names.
 */
#include "support/TempHome.h"

#include "browser/panes/PathResolver.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

using PathResolver::Resolution;

class PathResolverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // "Documents", "Downloads" and "doc.txt" share their first two letters when case is
        // ignored, and the two names with a dot are there to be hidden.
        home.folder(QStringLiteral("Documents/Work"));
        home.folder(QStringLiteral("Downloads"));
        home.folder(QStringLiteral("My Files"));
        home.folder(QStringLiteral(".git"));
        home.file(QStringLiteral(".gitignore"));
        home.file(QStringLiteral("doc.txt"));
        home.file(QStringLiteral("b"));
    }
    TempHome home;
};

TEST_F(PathResolverTest, TypedTextBecomesACleanAbsolutePath)
{
    const QString here = home.path();
    // Quotes are removed only as a pair, so a lone one is part of a name. "a/../b" is shortened as
    // text, since no "a" exists. A known user after the tilde gives that user's home, while an
    // unknown one leaves the text as an ordinary name in the current folder.
    const struct {
        const char *typed;
        QString expected;
    } cases[] = {
        {"~/Documents", QDir::homePath() + QStringLiteral("/Documents")},
        {"~", QDir::homePath()},
        {"\"~/Documents\"", QDir::homePath() + QStringLiteral("/Documents")},
        {"'My Files'", here + QStringLiteral("/My Files")},
        {"My\\ Files", here + QStringLiteral("/My Files")},
        {"a/../b", here + QStringLiteral("/b")},
        {"  Downloads/  ", here + QStringLiteral("/Downloads")},
        {"file:///usr/share", QStringLiteral("/usr/share")},
        {"file:///tmp/a%20b", QStringLiteral("/tmp/a b")},
        {"file://localhost/usr/share", QStringLiteral("/usr/share")},
        {"/usr//lib/./x", QStringLiteral("/usr/lib/x")},
        {"\"", here + QStringLiteral("/\"")},
        {"~root", QStringLiteral("/root")},
        {"~nosuchuser123/x", here + QStringLiteral("/~nosuchuser123/x")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PathResolver::path(QString::fromUtf8(c.typed), here), c.expected) << c.typed;
    EXPECT_EQ(PathResolver::path(QStringLiteral("   "), here), std::nullopt);
    EXPECT_EQ(PathResolver::path(QStringLiteral("file://server/share/x"), here), std::nullopt)
        << "another machine's file is not a folder under this one";
    EXPECT_EQ(PathResolver::resolve(QStringLiteral(" \t"), here), std::nullopt);
    EXPECT_TRUE(PathResolver::suggestions(QStringLiteral("  "), here, false, 8).isEmpty());
}

TEST_F(PathResolverTest, ResolvesFoldersFilesAndExplainsWhatIsMissing)
{
    const QString here = home.path();
    EXPECT_EQ(PathResolver::resolve(QStringLiteral("My\\ Files"), here)->kind, Resolution::Kind::folder);
    EXPECT_EQ(PathResolver::resolve(QStringLiteral("doc.txt"), here)->kind, Resolution::Kind::file);

    const auto missing = PathResolver::resolve(here + QStringLiteral("/Documnets/Work"), "/");
    ASSERT_EQ(missing->kind, Resolution::Kind::notFound);
    EXPECT_EQ(missing->failure.existingAncestor, here);
    EXPECT_EQ(missing->failure.missingName, QStringLiteral("Documnets"));
    // Only the misspelt part is replaced. The rest is kept because "Work" exists in the corrected
    // folder; "Play" below does not, so that suggestion stops at "Documents".
    EXPECT_EQ(missing->failure.suggestion, here + QStringLiteral("/Documents/Work"));

    const auto shorter = PathResolver::resolve(here + QStringLiteral("/Documnets/Play"), "/");
    EXPECT_EQ(shorter->failure.suggestion, here + QStringLiteral("/Documents"));

    // Two letters match only within one edit; three or more may begin a name.
    EXPECT_EQ(PathResolver::nearest(QStringLiteral("Dow"), here), here + QStringLiteral("/Downloads"));
    // As the beginning of a name, "Do" would fit "Documents", but two letters are too few for
    // that. The closest name by edits is "b", which is two away.
    EXPECT_EQ(PathResolver::nearest(QStringLiteral("Do"), here), std::nullopt);
    EXPECT_EQ(PathResolver::nearest(QStringLiteral("gi"), here), std::nullopt) << "hidden entries are never offered";
}

TEST_F(PathResolverTest, SuggestsFoldersFirstInNaturalOrderAndHidesDotNames)
{
    const QString here = home.path();
    for (const char *name : {"item10", "item2", "Item1"})
        home.file(QStringLiteral("list/") + QString::fromLatin1(name));
    home.folder(QStringLiteral("list/zeta"));
    auto names = [](const QList<PathResolver::Suggestion> &list) {
        QStringList out;
        for (const auto &s : list)
            out << QFileInfo(s.path).fileName() + (s.isFolder ? QStringLiteral("/") : QString());
        return out;
    };
    // Folders come first, so "zeta" leads despite its letter. Numbers are compared by value and
    // case is ignored: 1, 2, 10.
    EXPECT_EQ(names(PathResolver::suggestions(QStringLiteral("list/"), here, false, 8)),
              (QStringList{"zeta/", "Item1", "item2", "item10"}));
    // The limit is applied after sorting, so the first two of the full order remain.
    EXPECT_EQ(names(PathResolver::suggestions(QStringLiteral("list/"), here, false, 2)), (QStringList{"zeta/", "Item1"}));
    EXPECT_EQ(names(PathResolver::suggestions(QStringLiteral("DO"), here, false, 8)),
              (QStringList{"Documents/", "Downloads/", "doc.txt"}));
    // Typing the dot asks for hidden names, so they appear although the flag is false. With only a
    // folder typed, the flag decides.
    EXPECT_EQ(names(PathResolver::suggestions(QStringLiteral(".g"), here, false, 8)), (QStringList{".git/", ".gitignore"}));
    EXPECT_FALSE(names(PathResolver::suggestions(here + QStringLiteral("/"), here, false, 20)).contains(".git/"));
    EXPECT_TRUE(names(PathResolver::suggestions(here + QStringLiteral("/"), here, true, 20)).contains(".git/"));
    EXPECT_TRUE(PathResolver::suggestions(QStringLiteral("list/"), here, false, 0).isEmpty());
}

TEST_F(PathResolverTest, AFolderIsListedAgainOnlyAfterItChangesOrThreeSeconds)
{
    const QString folder = home.folder(QStringLiteral("cache"));
    // The counter is shared by the whole process, so only the difference from this value means
    // anything.
    const int before = PathResolver::Listings::listingCount();
    ASSERT_TRUE(PathResolver::Listings::entries(folder, 100.0));
    PathResolver::Listings::entries(folder, 101.0);
    EXPECT_EQ(PathResolver::Listings::listingCount(), before + 1);
    home.file(QStringLiteral("cache/new"));
    // The time is set five seconds ahead so that it surely differs from the first listing's, even
    // if the file was added within the same clock tick.
    TempHome::setModified(folder, QDateTime::currentDateTime().addSecs(5));
    EXPECT_EQ(PathResolver::Listings::entries(folder, 101.5)->size(), 1);
    EXPECT_EQ(PathResolver::Listings::listingCount(), before + 2);
    // The folder has not changed, but 105.0 is 3.5 seconds after the listing at 101.5, so it is
    // read again.
    PathResolver::Listings::entries(folder, 105.0);
    EXPECT_EQ(PathResolver::Listings::listingCount(), before + 3);
    // A missing folder gives no value, which is different from an empty list.
    EXPECT_EQ(PathResolver::Listings::entries(home.path(QStringLiteral("nothing")), 200.0), std::nullopt);
}

TEST(PathResolverDistance, CountsCharacters)
{
    // Two letters are replaced and a "g" is added, which makes three edits.
    EXPECT_EQ(PathResolver::editDistance(QStringLiteral("kitten"), QStringLiteral("sitting")), 3);
    EXPECT_EQ(PathResolver::editDistance({}, QStringLiteral("abc")), 3);
    // Swapped neighbours count as two edits: "ne" becomes "en" by replacing both letters.
    EXPECT_EQ(PathResolver::editDistance(QStringLiteral("Documnets"), QStringLiteral("Documents")), 2);
}

}
