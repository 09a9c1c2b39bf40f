#include "CleanFixtures.h"

#include "platform/Xattr.h"
#include "tools/clean/Duplicates.h"
#include "tools/clean/FactsWalk.h"
#include "tools/clean/Freed.h"

#include <QFile>

#include <utility>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace BrushUp;
using namespace CleanFixtures;

namespace {

constexpr qint64 kMB = 1'200'000;

// Writes `bytes` over the file at `offset`, its length kept.
bool overwrite(const QString &path, qint64 offset, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.seek(offset) && file.write(bytes) == bytes.size();
}

QList<Item> search(TempHome &home, const QDateTime &now)
{
    const Places places = CleanFixtures::places(home, now);
    return findDuplicates(places, gatherFileFacts(places, 500, {}));
}

}

TEST(SmartCleanDuplicates, TheKeepAndTickRulesChooseTheCopyThatStaysAndTheSpareOnes)
{
    // Each case: two files of equal contents; which stays, and whether the other is ticked.
    const struct {
        const char *first;
        const char *second;
        const char *kept;
        bool ticked;
    } cases[] = {
        {"Documents/report.pdf", "Documents/report 2.pdf", "Documents/report.pdf", true},
        {"Documents/photo.jpg", "Downloads/photo.jpg", "Documents/photo.jpg", true},
        {"Documents/a/notes.txt", "Documents/b/plan.txt", "", false},
        {"Downloads/Report.PDF", "Desktop/report.pdf", "", true},
        {"Documents/song copy.mp3", "Documents/song.mp3", "Documents/song.mp3", true},
        {"Documents/draft (1).odt", "Pictures/draft.odt", "Pictures/draft.odt", false},
        {"Documents/report_3.pdf", "Documents/report.pdf", "Documents/report.pdf", true},
    };
    char fill = 'a';
    for (const auto &c : cases) {
        TempHome home;
        const QString a = sized(home, QString::fromUtf8(c.first), kMB, fill);
        const QString b = sized(home, QString::fromUtf8(c.second), kMB, fill);
        ++fill;
        const QList<Item> items = search(home, nowAhead(8));
        ASSERT_EQ(items.size(), 1) << c.first;
        const Item &copy = items.first();
        if (*c.kept) {
            EXPECT_EQ(*copy.kept, home.path(QString::fromUtf8(c.kept))) << c.first;
        }
        EXPECT_TRUE(copy.url == a || copy.url == b);
        EXPECT_EQ(copy.ticked, c.ticked) << c.first << " / " << c.second;
        EXPECT_EQ(copy.isAside, !c.ticked);
        EXPECT_EQ(copy.group->id, QStringLiteral("kept:") + *copy.kept);
        EXPECT_EQ(copy.reason, copy.group->line);
    }
}

TEST(SmartCleanDuplicates, YoungCopiesSmallFilesAndFilesThatDifferInTheMiddleAreLeftAlone)
{
    TempHome home;
    sized(home, QStringLiteral("Documents/a.bin"), kMB, 'x');
    sized(home, QStringLiteral("Documents/a copy.bin"), kMB, 'x');
    // A copy only six days old is listed unticked with its age.
    QList<Item> items = search(home, nowAhead(6));
    ASSERT_EQ(items.size(), 1);
    EXPECT_FALSE(items.first().ticked);
    EXPECT_EQ(items.first().reason, QStringLiteral("Added 6 days ago"));

    TempHome other;
    sized(other, QStringLiteral("Documents/small1"), 999'999, 's');
    sized(other, QStringLiteral("Documents/small2"), 999'999, 's');
    // Equal at both 64 KiB ends, different in the middle.
    const QString m1 = sized(other, QStringLiteral("Documents/m1"), kMB, 'm');
    const QString m2 = sized(other, QStringLiteral("Documents/m2"), kMB, 'm');
    ASSERT_TRUE(overwrite(m2, kMB / 2, "different"));
    EXPECT_EQ(fingerprint(m1, true), fingerprint(m2, true));
    EXPECT_NE(fingerprint(m1, false), fingerprint(m2, false));
    EXPECT_TRUE(search(other, nowAhead(30)).isEmpty());
}

TEST(SmartCleanDuplicates, AFileThatCannotBeReadToTheEndMatchesNothing)
{
    TempHome home;
    const QString a = sized(home, QStringLiteral("Documents/a.bin"), 3 * kMB, 'r');
    const QString b = sized(home, QStringLiteral("Documents/b.bin"), 3 * kMB, 'r');
    EXPECT_EQ(fingerprint(a, false), fingerprint(b, false));
    // The disk fails on the second block: what was read must not stand for the file.
    int calls = 0;
    auto failing = [&calls](int fd, char *buffer, qint64 size, qint64 offset) -> qint64 {
        if (++calls == 2) {
            errno = EIO;
            return -1;
        }
        return ::pread(fd, buffer, size_t(size), off_t(offset));
    };
    const QString first = fingerprint(a, false, failing);
    calls = 0;
    const QString second = fingerprint(b, false, failing);
    EXPECT_NE(first, second);
    EXPECT_NE(first, fingerprint(a, false));
    // The same for the partial fingerprint's end window.
    calls = 0;
    const QString partial = fingerprint(a, true, failing);
    EXPECT_NE(partial, fingerprint(a, true));
    EXPECT_NE(fingerprint(home.path(QStringLiteral("Documents/missing")), true),
              fingerprint(home.path(QStringLiteral("Documents/missing")), true));
}

TEST(SmartCleanDuplicates, ContentsAreComparedThroughoutAndAFileReadBadlyMatchesNone)
{
    TempHome home;
    constexpr qint64 size = 3 * kMB;
    const QStringList equal{sized(home, QStringLiteral("Documents/a.bin"), size, 'e'),
                            sized(home, QStringLiteral("Documents/b.bin"), size, 'e'),
                            sized(home, QStringLiteral("Pictures/c.bin"), size, 'e')};
    // The same at both ends, one byte apart in the middle; another length; gone.
    const QString middle = sized(home, QStringLiteral("Documents/d.bin"), size, 'e');
    ASSERT_TRUE(overwrite(middle, size / 2, "x"));
    const QString longer = sized(home, QStringLiteral("Documents/e.bin"), size + 1, 'e');
    const QStringList urls = equal + QStringList{middle, longer, home.path(QStringLiteral("Documents/gone.bin"))};
    EXPECT_EQ(equalContents(urls, size), (QList<QList<int>>{{0, 1, 2}}));
    EXPECT_EQ(equalContents({equal.at(0), middle}, size), QList<QList<int>>{});

    // The disk fails in the middle of b: what was read of it must not stand for all of it.
    const auto pathOf = [](int fd) { return QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd)); };
    const auto failingB = [&](int fd, char *buffer, qint64 length, qint64 offset) -> qint64 {
        if (offset > 0 && pathOf(fd) == equal.at(1)) {
            errno = EIO;
            return -1;
        }
        return ::pread(fd, buffer, size_t(length), off_t(offset));
    };
    EXPECT_EQ(equalContents(urls, size, failingB), (QList<QList<int>>{{0, 2}}));
    // Two files, one of them short of its length when read: no part at all.
    const auto shortA = [&](int fd, char *buffer, qint64 length, qint64 offset) -> qint64 {
        if (pathOf(fd) == equal.at(0) && offset + length >= size)
            return 0;
        return ::pread(fd, buffer, size_t(length), off_t(offset));
    };
    EXPECT_EQ(equalContents({equal.at(0), equal.at(1)}, size, shortA), QList<QList<int>>{});
}

TEST(SmartCleanDuplicates, HardLinksOfTheKeptFileAreNotListedAndNeverCountTwice)
{
    // Each case: files of equal contents, some of them hard links (`link` names the file it
    // links to). The keep rules decide by place alone (a file right in Downloads loses), so
    // no case hangs on which file was made first. A file with several names is one copy:
    // listed under one of its names at most, never under the kept file's.
    const struct {
        const char *what;
        std::vector<std::pair<const char *, const char *>> files; // name, and the file it links to
        const char *kept;
        std::vector<const char *> listable; // the listed item is one of these
        int notListed;                      // copies the suggestion drops: they free nothing
    } cases[] = {
        {"a link of the kept file",
         {{"Documents/a.bin", nullptr}, {"Documents/b.bin", "Documents/a.bin"}, {"Downloads/c.bin", nullptr}},
         "Documents/a.bin", {"Downloads/c.bin"}, 0},
        {"a link of the copy that goes",
         {{"Downloads/a.bin", nullptr}, {"Downloads/b.bin", "Downloads/a.bin"}, {"Documents/c.bin", nullptr}},
         "Documents/c.bin", {"Downloads/a.bin", "Downloads/b.bin"}, 1},
        {"links of both",
         {{"Downloads/a.bin", nullptr}, {"Documents/b.bin", nullptr}, {"Downloads/d.bin", "Downloads/a.bin"},
          {"Documents/e.bin", "Documents/b.bin"}},
         "Documents/b.bin", {"Downloads/a.bin", "Downloads/d.bin"}, 1},
        {"only links of one file",
         {{"Documents/a.bin", nullptr}, {"Pictures/b.bin", "Documents/a.bin"}, {"Downloads/c.bin", "Documents/a.bin"}},
         "", {}, 0},
    };
    char fill = 'h';
    for (const auto &c : cases) {
        TempHome home;
        for (const auto &[name, target] : c.files) {
            if (!target) {
                sized(home, QString::fromUtf8(name), kMB, fill);
                continue;
            }
            home.folder(QString::fromUtf8(name).section(u'/', 0, -2));
            ASSERT_EQ(::link(QFile::encodeName(home.path(QString::fromUtf8(target))).constData(),
                             QFile::encodeName(home.path(QString::fromUtf8(name))).constData()),
                      0)
                << c.what;
        }
        ++fill;
        const QList<Item> items = search(home, nowAhead(10));
        if (c.listable.empty()) {
            EXPECT_TRUE(items.isEmpty()) << c.what;
            continue;
        }
        ASSERT_EQ(items.size(), 1) << c.what;
        const Item &copy = items.first();
        EXPECT_EQ(*copy.kept, home.path(QString::fromUtf8(c.kept))) << c.what;
        QStringList listable;
        for (const char *name : c.listable)
            listable << home.path(QString::fromUtf8(name));
        EXPECT_TRUE(listable.contains(copy.url)) << c.what << ": " << copy.url.toStdString();
        EXPECT_NE(linkIdentity(copy.url), linkIdentity(*copy.kept)) << c.what;
        // A copy with another name still frees nothing when it goes alone.
        const Suggestion suggestion = makeSuggestion(Kind::duplicates, stamped(items));
        EXPECT_EQ(suggestion.notListed, c.notListed) << c.what;
        EXPECT_EQ(suggestion.items.size(), 1 - c.notListed) << c.what;
    }
}

TEST(SmartCleanDuplicates, ClonesThatShareTheirStorageTakeNoExtraSpace)
{
    TempHome home;
    const QString original = sized(home, QStringLiteral("Documents/a.bin"), kMB, 'c');
    const QString clone = home.path(QStringLiteral("Documents/b.bin"));
    const int from = ::open(QFile::encodeName(original).constData(), O_RDONLY);
    const int to = ::open(QFile::encodeName(clone).constData(), O_WRONLY | O_CREAT, 0644);
    const bool cloned = ::ioctl(to, FICLONE, from) == 0;
    ::close(from);
    ::close(to);
    if (!cloned)
        GTEST_SKIP() << "the file system here makes no reflinks";
    EXPECT_EQ(storageIdentity(original), storageIdentity(clone));
    const QList<Item> items = search(home, nowAhead(10));
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first().bytes, 0);
    EXPECT_TRUE(items.first().ownSize);
    const Suggestion suggestion = makeSuggestion(Kind::duplicates, stamped(items));
    EXPECT_TRUE(suggestion.items.isEmpty());
    EXPECT_EQ(suggestion.notListed, 1);
}

TEST(SmartCleanDuplicates, ASearchLeavesAccessTimesAsTheyWere)
{
    TempHome home;
    const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-40);
    const QString a = sized(home, QStringLiteral("Documents/a.bin"), kMB, 't');
    const QString b = sized(home, QStringLiteral("Pictures/b.bin"), kMB, 't');
    for (const QString &path : {a, b})
        setTimes(path, old, old);
    ASSERT_EQ(search(home, nowAhead(10)).size(), 1);
    for (const QString &path : {a, b}) {
        struct stat status;
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
        EXPECT_EQ(qint64(status.st_atime), old.toSecsSinceEpoch()) << path.toStdString();
    }
}
