#include "TempHome.h"

#include "browser/preview/PreviewCache.h"

#include <gtest/gtest.h>

namespace {

// A picture of `bytesPerLine` × `height` bytes; its cost is twice that.
QImage picture(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return image;
}

}

TEST(PreviewCache, KeysTruncateSizesAndSeconds)
{
    struct Case {
        QSizeF size;
        std::optional<double> seconds;
        const char *expected;
    };
    const Case cases[] = {
        {{220, 130}, std::nullopt, "/m/cat.png#220x130"},
        {{63.9, 63.9}, 86.75, "/m/cat.png#63x63@86"},
        {{63.1, 63.1}, std::nullopt, "/m/cat.png#63x63"},
        {{64, 64}, 0.0, "/m/cat.png#64x64@0"},
        {{128, 128}, 1700000000.999, "/m/cat.png#128x128@1700000000"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PreviewCache::key(QStringLiteral("/m/cat.png"), c.size, c.seconds), QLatin1String(c.expected));
    // A "#" inside the path does not confuse where the path ends.
    const QString odd = QStringLiteral("/m/#1 x#2.png");
    EXPECT_EQ(PreviewCache::pathOf(PreviewCache::key(odd, {10, 10}, 5.0)), odd);
}

TEST(PreviewCache, AHitIsTheMostRecentlyUsed)
{
    PreviewCache cache;
    const QImage half = picture(1024, 2048); // 8 MiB of rows: costs 16 MiB, half the budget
    const QImage quarter = picture(1024, 1024); // 4 MiB of rows: costs 8 MiB, four fill the budget
    cache.insert(quarter, QStringLiteral("A"));
    cache.insert(quarter, QStringLiteral("B"));
    cache.insert(quarter, QStringLiteral("C"));
    cache.insert(quarter, QStringLiteral("D"));
    EXPECT_EQ(cache.bytes(), PreviewCache::kLimit);
    ASSERT_TRUE(cache.image(QStringLiteral("A")).has_value());
    cache.insert(quarter, QStringLiteral("E"));
    EXPECT_TRUE(cache.contains(QStringLiteral("A")));
    EXPECT_FALSE(cache.contains(QStringLiteral("B")));
    EXPECT_TRUE(cache.contains(QStringLiteral("C")));
    // Needing two places, the next two least recently used go.
    cache.insert(half, QStringLiteral("F"));
    EXPECT_FALSE(cache.contains(QStringLiteral("C")));
    EXPECT_FALSE(cache.contains(QStringLiteral("D")));
    EXPECT_TRUE(cache.contains(QStringLiteral("A")));
    EXPECT_TRUE(cache.contains(QStringLiteral("E")));
    EXPECT_EQ(cache.bytes(), PreviewCache::kLimit);
}

TEST(PreviewCache, ReplacingAKeyCountsItOnce)
{
    PreviewCache cache;
    cache.insert(picture(10, 10), QStringLiteral("A"));
    cache.insert(picture(20, 10), QStringLiteral("A"));
    EXPECT_EQ(cache.count(), 1);
    EXPECT_EQ(cache.bytes(), PreviewCache::costOf(picture(20, 10)));
    EXPECT_EQ(cache.image(QStringLiteral("A"))->width(), 20);
}

TEST(PreviewCache, TheLimitItselfIsAcceptedOneByteMoreIsNot)
{
    struct Case {
        qint64 cost;
        bool stored;
        int count;
    };
    const Case cases[] = {{PreviewCache::kLimit, true, 1}, {PreviewCache::kLimit + 1, false, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cost);
        PreviewCache cache;
        cache.insert(picture(4, 4), QStringLiteral("other"));
        cache.insert(picture(4, 4), QStringLiteral("big"));
        cache.insert(picture(4, 4), QStringLiteral("big"), c.cost);
        EXPECT_EQ(cache.contains(QStringLiteral("big")), c.stored);
        // Stored, it pushed the rest out; refused, the old entry of its key is gone too.
        EXPECT_EQ(cache.contains(QStringLiteral("other")), !c.stored);
        EXPECT_EQ(cache.count(), c.count);
        EXPECT_EQ(cache.bytes(), c.stored ? c.cost : PreviewCache::costOf(picture(4, 4)));
    }
}

TEST(PreviewCache, RemovingByKeyKeepsTheCountRight)
{
    PreviewCache cache;
    cache.insert(picture(4, 4), PreviewCache::key(QStringLiteral("/a"), {64, 64}));
    cache.insert(picture(4, 4), PreviewCache::key(QStringLiteral("/a"), {128, 128}));
    cache.insert(picture(8, 8), PreviewCache::key(QStringLiteral("/b"), {64, 64}));
    cache.removeIf([](const QString &key) { return PreviewCache::pathOf(key) == QLatin1String("/a"); });
    EXPECT_EQ(cache.count(), 1);
    EXPECT_EQ(cache.bytes(), PreviewCache::costOf(picture(8, 8)));
    // The order forgot them too: filling up evicts only what is left.
    cache.insert(picture(4, 4), QStringLiteral("x"), PreviewCache::kLimit - cache.bytes());
    EXPECT_EQ(cache.count(), 2);
}
