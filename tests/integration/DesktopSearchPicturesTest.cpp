/*
 * Checks the pictures made for search items and the SearchProviderWriter that publishes items with
 * them. DesktopSearchPictures draws a folder or a tile, caches the result, and re-encodes icon
 * files to bounded PNGs. The writer takes items through index, answers find with identifiers, and
 * turns those into results with describe or into a hook call with activate. Since index may still
 * be reading icons when it returns, the tests wait for its callback before they look at the
 * contents.
 */
#include "IntegrationFixture.h"

#include "integration/SearchProviderWriter.h"
#include "integration/DesktopSearchPictures.h"

#include <QBuffer>
#include <QImageReader>

namespace {

// Unreadable bytes give a null image of size 0 x 0, so the size checks in the tests fail on them
// as well.
QImage decoded(const QByteArray &png)
{
    QImage image;
    image.loadFromData(png, "PNG");
    return image;
}

// Builds test input in memory: QBuffer writes straight into bytes, so the array is complete once
// save returns.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

class DesktopSearchPicturesTest : public IntegrationFixture {
protected:
    // The cache is reached through static functions and outlives a test. It is cleared on both
    // sides so that cachedKeys() lists only what the test itself drew.
    DesktopSearchPicturesTest() { DesktopSearchPictures::clearCache(); }
    ~DesktopSearchPicturesTest() override { DesktopSearchPictures::clearCache(); }
};

TEST_F(DesktopSearchPicturesTest, DrawnPicturesAreSquarePngsCachedPerColourAndSymbol)
{
    DesktopSearchItem purple;
    purple.kind = DesktopSearchItem::Kind::workspace;
    purple.colour = 0x6B56DC;
    DesktopSearchItem plain = purple;
    // With no colour set, the folder takes the same default as purple's 0x6B56DC, so both pictures
    // are equal and share a cache entry.
    plain.colour.reset();
    const std::optional<QByteArray> a = DesktopSearchPictures::picture(purple);
    const std::optional<QByteArray> b = DesktopSearchPictures::picture(plain);
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(decoded(*a).size(), QSize(256, 256));

    DesktopSearchItem collection;
    collection.kind = DesktopSearchItem::Kind::collection;
    const std::optional<QByteArray> tile = DesktopSearchPictures::picture(collection);
    ASSERT_TRUE(tile);
    const QImage image = decoded(*tile);
    ASSERT_EQ(image.size(), QSize(256, 256));
    // An 8-point (16-pixel) clear margin around the tile's square, the square filled.
    EXPECT_EQ(qAlpha(image.pixel(8, 128)), 0);
    // The margin covers pixels 0 to 15 and 240 to 255. Pixel 8 lies in its middle, 247 mirrors it
    // on the far side, and 20 is four pixels inside the square.
    EXPECT_EQ(qAlpha(image.pixel(128, 8)), 0);
    EXPECT_EQ(qAlpha(image.pixel(247, 128)), 0);
    EXPECT_EQ(qAlpha(image.pixel(20, 128)), 255);
    // The folder's key holds its colour in decimal: 0x6B56DC is 7034588. Two folder pictures were
    // asked for, but there is one key.
    EXPECT_EQ(DesktopSearchPictures::cachedKeys(),
              (QStringList{QStringLiteral("folder-7034588"), QStringLiteral("tile-rectangle.stack")}));
}

TEST_F(DesktopSearchPicturesTest, PicturesFromDiskAreDecodedBoundedAndEncodedAgain)
{
    QImage big(1000, 500, QImage::Format_RGB32);
    big.fill(Qt::red);
    const std::optional<QByteArray> scaled = DesktopSearchPictures::reencoded(encoded(big, "JPG"));
    ASSERT_TRUE(scaled);
    EXPECT_TRUE(scaled->startsWith("\x89PNG"));
    // The longer side is brought down to 256 and the shape is kept: 1000 x 500 becomes 256 x 128.
    EXPECT_EQ(decoded(*scaled).size(), QSize(256, 128));

    // One pixel too wide and only 4 high: the limit holds for each side, so few pixels in total do
    // not help.
    QImage huge(DesktopSearchPictures::kMaxSourceSide + 1, 4, QImage::Format_RGB32);
    huge.fill(Qt::blue);
    EXPECT_EQ(DesktopSearchPictures::reencoded(encoded(huge, "PNG")), std::nullopt);
    EXPECT_EQ(DesktopSearchPictures::reencoded(QByteArray("<svg onload='x'/>")), std::nullopt);
    EXPECT_EQ(DesktopSearchPictures::reencoded(QByteArray()), std::nullopt);

    // A site icon file: re-encoded, never handed on as its bytes.
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(Qt::green);
    // These are BMP bytes in a file named .png: the icon is read by its content, not by its name.
    const QByteArray gif = encoded(icon, "BMP");
    const QString file = home.file(QStringLiteral("icons/icon.png"), gif);
    const std::optional<QByteArray> read = DesktopSearchPictures::linkIcon(file);
    ASSERT_TRUE(read);
    EXPECT_NE(*read, gif);
    // A picture already within the bound keeps its size; it is not enlarged to 256.
    EXPECT_EQ(decoded(*read).size(), QSize(32, 32));
    EXPECT_EQ(DesktopSearchPictures::linkIcon(home.path(QStringLiteral("icons/missing.png"))), std::nullopt);
    EXPECT_EQ(DesktopSearchPictures::linkIcon(home.folder(QStringLiteral("icons/folder.png"))), std::nullopt);
}

class SearchProviderWriterTest : public IntegrationFixture {
protected:
    // The hooks hold this, so a writer must not outlive the fixture. The tests keep it as a local
    // of the test body, which ends first.
    SearchProviderWriter::Hooks hooks()
    {
        SearchProviderWriter::Hooks h;
        h.open = [this](const DesktopSearchItem &item) { picked.append(item); };
        h.showProgram = [this] { ++shown; };
        h.iconFolder = home.folder(QStringLiteral("icons"));
        return h;
    }
    void indexAndWait(SearchProviderWriter &writer, const QList<DesktopSearchItem> &items)
    {
        bool done = false;
        // Takes the reported result, so a write that reports failure leaves the wait unmet and
        // fails the expectation.
        writer.index(items, [&](bool ok) { done = ok; });
        EXPECT_TRUE(waitFor([&] { return done; }));
    }
    QList<DesktopSearchItem> picked;
    int shown = 0;
};

TEST_F(SearchProviderWriterTest, FindsPublishedItemsByEveryWordFolded)
{
    newWorkspace(QStringLiteral("Zürich trip"), QStringLiteral("Hotels and trains"));
    newWorkspace(QStringLiteral("Zurich"));
    newLink(QStringLiteral("https://www.zurich.example/tickets"));
    SearchProviderWriter writer(hooks());
    indexAndWait(writer, DesktopSearchItems::make(workspaces->all(), {}, bookmarks->links(),
                                             {DesktopSearchItem::Kind::workspace, DesktopSearchItem::Kind::link}));
    ASSERT_EQ(writer.count(), 3);

    QStringList names;
    for (const DesktopSearchResult &result : writer.describe(writer.find({QStringLiteral("ZURICH")})))
        names.append(result.name);
    // The name as typed first, then names that begin with it, then the rest.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Zurich"), QStringLiteral("Zürich trip"), QStringLiteral("zurich.example")}));
    // Each word may match in a different field: "zurich" in the name "Zürich trip", "trains" in
    // its description. One word without a match, such as "planes", rules the item out.
    EXPECT_EQ(writer.find({QStringLiteral("zurich"), QStringLiteral("trains")}).size(), 1);
    EXPECT_TRUE(writer.find({QStringLiteral("zurich"), QStringLiteral("planes")}).isEmpty());
    const QList<DesktopSearchResult> described = writer.describe({QStringLiteral("workspace:NOT-AN-ID")});
    EXPECT_TRUE(described.isEmpty());

    // value(0) gives an empty string when nothing is found, which the next line catches before the
    // id is used.
    const QString id = writer.find({QStringLiteral("example")}).value(0);
    ASSERT_FALSE(id.isEmpty());
    const DesktopSearchResult link = writer.describe({id}).value(0);
    EXPECT_EQ(link.description, QStringLiteral("Bookmark \u00B7 zurich.example"));
    EXPECT_EQ(decoded(link.picture).size(), QSize(256, 256)); // no icon saved: the link tile
    writer.activate(id);
    // A well-formed identifier that was never published: nothing is opened, so picked stays at
    // one.
    writer.activate(QStringLiteral("link:0A1B2C3D-0000-4000-8000-00000000000A"));
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked.first().kind, DesktopSearchItem::Kind::link);
}

TEST_F(SearchProviderWriterTest, ARemovalWinsOverAnIconStillBeingRead)
{
    const QUuid id = newLink(QStringLiteral("https://example.org"));
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::green);
    // The writer looks in iconFolder for the link's upper-case id followed by "-icon.png".
    home.file(QStringLiteral("icons/") + DesktopSearchItem::idText(id) + QStringLiteral("-icon.png"), encoded(icon, "PNG"));
    SearchProviderWriter writer(hooks());
    const QList<DesktopSearchItem> items = DesktopSearchItems::make({}, {}, bookmarks->links(), {DesktopSearchItem::Kind::link});

    bool indexed = false;
    writer.index(items, [&](bool) { indexed = true; });
    // Called straight after index, without waiting, so the removal arrives while the earlier write
    // may be unfinished.
    writer.remove(items, [](bool) {});
    // Without this wait a count of 0 would prove nothing, as the icon's result could still arrive
    // and add the item.
    ASSERT_TRUE(waitFor([&] { return indexed; }));
    EXPECT_EQ(writer.count(), 0);

    // The removal affects only the write before it: the same items can be published again.
    indexAndWait(writer, items);
    ASSERT_EQ(writer.count(), 1);
    // 16 x 16 shows that the saved icon was used; the drawn tile would be 256 x 256.
    EXPECT_EQ(decoded(writer.describe({items.first().identifier()}).value(0).picture).size(), QSize(16, 16));
    bool cleared = false;
    writer.removeAll([&](bool ok) { cleared = ok; });
    // Checked without waiting: removeAll reports before it returns.
    EXPECT_TRUE(cleared);
    EXPECT_EQ(writer.count(), 0);
}

}
