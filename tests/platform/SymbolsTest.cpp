/*
 * Checks that symbol names resolve to icon files and that those files are drawn with the right
 * size, tint, alpha and device-pixel ratio. The tests call the static functions of Symbols
 * directly and judge the result by pixels, mostly through opaqueCount() or a peak alpha. Symbols
 * keeps state for the whole process, such as its parse count and the names it has warned about, so
 * several tests first draw, then note the count, and compare later draws with that. The last test
 * draws from many threads at once.
 */
#include "platform/Symbols.h"

#include <QFileInfo>
#include <QIcon>
#include <QPainter>
#include <QSet>
#include <QtConcurrent/QtConcurrentMap>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Counts each pixel with any alpha above zero, so faint antialiased edges count as much as solid
// ones. A null image has no width or height and gives 0.
int opaqueCount(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0;
    return count;
}

// Collects warnings while it lives.
class WarningCatcher {
public:
    // Empties the shared list first, so a catcher sees nothing left over from an earlier one.
    WarningCatcher()
    {
        s_messages.clear();
        // The handler is a plain function pointer, so the lambda can capture nothing and has to
        // write to a static list. While it is installed, messages of other types are dropped and
        // warnings are not passed on to the previous handler.
        m_previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            if (type == QtWarningMsg)
                s_messages << text;
        });
    }
    // Puts back the handler found at construction, so nested catchers have to end in reverse
    // order.
    ~WarningCatcher() { qInstallMessageHandler(m_previous); }
    QStringList messagesAbout(const QString &name) const { return s_messages.filter(name); }

private:
    static inline QStringList s_messages;
    QtMessageHandler m_previous = nullptr;
};

}

TEST(Symbols, EveryTableNameResolvesToAnExistingFile)
{
    // Collects the names to catch duplicates, and at the end to compare the number of distinct
    // rows with what names() reports.
    QSet<QString> seen;
    for (const Symbols::TableRow &row : Symbols::table()) {
        const QString name = QString::fromLatin1(row.name);
        EXPECT_FALSE(seen.contains(name)) << "listed twice: " << row.name;
        seen.insert(name);
        EXPECT_TRUE(Symbols::isKnown(name)) << row.name;
        const QString path = Symbols::filePath(name);
        // Being known and having a file are separate matters: a row can be in the table while none
        // of its icon names is found, and then the path is empty.
        EXPECT_FALSE(path.isEmpty()) << "no Breeze file for " << row.name << " among " << row.iconNames;
        EXPECT_TRUE(QFileInfo(path).isFile()) << row.name;
        EXPECT_TRUE(path.endsWith(QLatin1String(".svg"))) << row.name;
    }
    EXPECT_EQ(Symbols::names().size(), seen.size());
}

// A symbol draws what it names: the missing Downloads folder's dotted download circle is a
// download, not the clock of "download later".
TEST(Symbols, ASymbolNeverDrawsAnotherThingsIcon)
{
    const struct {
        const char *symbol;
        const char *drawnAs;    // the file it must resolve to
        const char *notDrawnAs; // a look-alike that means something else
    } cases[] = {
        {"arrow.down.circle.dotted", "folder-download.svg", "download-later.svg"},
        // Customize's sliders are no filter's funnel.
        {"slider.horizontal.3", "configure.svg", "view-filter.svg"},
    };
    for (const auto &each : cases) {
        const QString path = Symbols::filePath(QString::fromLatin1(each.symbol));
        EXPECT_TRUE(path.endsWith(QLatin1String(each.drawnAs))) << each.symbol << " draws " << path.toStdString();
        EXPECT_FALSE(path.endsWith(QLatin1String(each.notDrawnAs))) << each.symbol << " draws " << path.toStdString();
    }
}

TEST(Symbols, NamesTheFeaturesUseAreKnown)
{
    // A sample across kinds of files, special folders, the toolbar and toasts.
    for (const char *name : {"folder", "doc.richtext", "arrow.down.circle", "camera.viewfinder",
                             "shippingbox", "archivebox", "film", "music.note", "doc.text", "ellipsis",
                             "photo", "trash", "square.grid.2x2", "house", "lock", "tray",
                             "chevron.left.forwardslash.chevron.right", "magnifyingglass", "xmark", "suitcase",
                             "exclamationmark.triangle", "pin", "pin.fill", "return"})
        EXPECT_TRUE(Symbols::isKnown(QString::fromLatin1(name))) << name;
}

class SymbolsTint : public ::testing::TestWithParam<const char *> {};

TEST_P(SymbolsTint, EveryDrawnPixelTakesTheTint)
{
    const QString name = QString::fromLatin1(GetParam());
    const QColor tint(0xE0, 0x10, 0x40);
    // Both drawings are brought to the same unpremultiplied format, so that colours can be read
    // directly and the final comparison is about pixels, not formats.
    const QImage tinted = Symbols::image(name, 32, tint).convertToFormat(QImage::Format_ARGB32);
    const QImage plain = Symbols::image(name, 32).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(tinted.isNull());
    ASSERT_GT(opaqueCount(tinted), 20) << "nothing drawn for " << GetParam();
    // A tint may change colour only. A pixel gained or lost here would mean that the tint had
    // spilled outside the shape or eaten into it.
    EXPECT_EQ(opaqueCount(tinted), opaqueCount(plain)) << "tinting must keep the shape";
    int fullyOpaque = 0;
    for (int y = 0; y < tinted.height(); ++y) {
        for (int x = 0; x < tinted.width(); ++x) {
            const QRgb pixel = tinted.pixel(x, y);
            // Partly covered edge pixels can lose colour precision through premultiplied rounding,
            // so the exact comparison is kept to alpha 255.
            if (qAlpha(pixel) < 255)
                continue;
            ++fullyOpaque;
            EXPECT_EQ(QColor(pixel).rgb(), tint.rgb()) << GetParam() << " at " << x << "," << y;
        }
    }
    // Without this the loop could pass by skipping every pixel.
    EXPECT_GT(fullyOpaque, 0);
    EXPECT_NE(tinted, plain);
}

INSTANTIATE_TEST_SUITE_P(Table, SymbolsTint,
                         ::testing::Values("folder", "trash", "doc.text", "photo", "magnifyingglass",
                                           "arrow.down.circle", "ellipsis"));

TEST(Symbols, TintWithAlphaKeepsItsAlpha)
{
    const QImage image = Symbols::image(QStringLiteral("folder"), 32, QColor(0, 0, 255, 128))
                             .convertToFormat(QImage::Format_ARGB32);
    int maxAlpha = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            maxAlpha = qMax(maxAlpha, qAlpha(image.pixel(x, y)));
    // A fully covered pixel should end at the tint's own alpha, 128. The range 126 to 130 leaves
    // room for rounding, yet fails if the alpha is ignored (255) or applied twice (about 64).
    EXPECT_GE(maxAlpha, 126);
    EXPECT_LE(maxAlpha, 130);
}

TEST(Symbols, UnknownNameDrawsAStandInAndWarnsOnce)
{
    // The catcher has to be in place before the first drawing, because the warning comes only once
    // for a name. For the same reason the name must not be drawn by another test in this process.
    WarningCatcher catcher;
    const QString name = QStringLiteral("no.such.symbol.anywhere");
    EXPECT_FALSE(Symbols::isKnown(name));
    EXPECT_TRUE(Symbols::filePath(name).isEmpty());
    const QImage first = Symbols::image(name, 24, QColor(Qt::black));
    const QImage again = Symbols::image(name, 40);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.size(), QSize(24, 24));
    EXPECT_GT(opaqueCount(first), 10);
    EXPECT_FALSE(again.isNull());
    // The two drawings differ in size and tint and still give one warning, so it is counted by
    // name and not by request.
    EXPECT_EQ(catcher.messagesAbout(name).size(), 1);
    EXPECT_FALSE(Symbols::pixmap(name, 16).isNull());
    EXPECT_FALSE(Symbols::icon(name).pixmap(16, 16).isNull());
}

TEST(Symbols, SizeAndDevicePixelRatioAreRespected)
{
    struct Case {
        int logical;
        qreal ratio;
        int pixels;
    };
    // The image has logical size times ratio pixels on a side: 22 at 1.5 gives 33, and 33 / 1.5
    // gives back a device-independent size of 22.
    for (const Case &c : {Case{16, 1.0, 16}, Case{16, 2.0, 32}, Case{22, 1.5, 33}, Case{64, 1.0, 64}}) {
        const QImage image = Symbols::image(QStringLiteral("house"), c.logical, QColor(Qt::black), c.ratio);
        EXPECT_EQ(image.size(), QSize(c.pixels, c.pixels)) << c.logical << "@" << c.ratio;
        EXPECT_DOUBLE_EQ(image.devicePixelRatio(), c.ratio);
        EXPECT_EQ(image.deviceIndependentSize().toSize(), QSize(c.logical, c.logical));
        const QPixmap pixmap = Symbols::pixmap(QStringLiteral("house"), c.logical, QColor(Qt::black), c.ratio);
        EXPECT_EQ(pixmap.size(), QSize(c.pixels, c.pixels));
        EXPECT_DOUBLE_EQ(pixmap.devicePixelRatio(), c.ratio);
    }
    // A size or ratio that leaves nothing to draw gives a null image, not the picture used for
    // unknown names.
    EXPECT_TRUE(Symbols::image(QStringLiteral("house"), 0).isNull());
    EXPECT_TRUE(Symbols::image(QStringLiteral("house"), -5).isNull());
    EXPECT_TRUE(Symbols::image(QStringLiteral("house"), 16, QColor(), 0.0).isNull());
    // An absurd size is clamped, not allocated.
    EXPECT_LE(Symbols::image(QStringLiteral("house"), 1 << 20).width(), 1024);
}

TEST(Symbols, SameRequestGivesTheSameDrawingAndOtherTintsDiffer)
{
    const QImage a = Symbols::image(QStringLiteral("film"), 24, QColor(Qt::red));
    const QImage b = Symbols::image(QStringLiteral("film"), 24, QColor(Qt::red));
    const QImage c = Symbols::image(QStringLiteral("film"), 24, QColor(Qt::blue));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

// A symbol's file is parsed once on the main thread, whatever the size, tint or device-pixel
// ratio it is drawn at there, and once for each pixel size on a worker; every tint of one size
// has the same coverage.
TEST(Symbols, AFileIsParsedOnceOnTheMainThreadAndOncePerSizeOnAWorker)
{
    const QString name = QStringLiteral("arrow.clockwise");
    const QImage red = Symbols::image(name, 37, QColor(Qt::red));
    // Taken after the first drawing, because that one may or may not parse, depending on whether
    // an earlier test drew this symbol.
    const int before = Symbols::parseCount();
    const QImage blue = Symbols::image(name, 37, QColor(Qt::blue));
    const QImage own = Symbols::image(name, 37);
    const QImage larger = Symbols::image(name, 74, QColor(Qt::red));
    const QImage sharper = Symbols::image(name, 37, QColor(Qt::red), 2.0);
    Symbols::image(name, 41, QColor(Qt::green));
    EXPECT_EQ(Symbols::parseCount(), before) << "the main thread parsed the file again";
    // 37 at a ratio of 2.0 makes 74 pixels, so it has to be the same drawing as 74 asked for
    // directly.
    EXPECT_EQ(sharper.convertToFormat(QImage::Format_ARGB32), larger.convertToFormat(QImage::Format_ARGB32));
    QImage onWorker, again;
    // A fresh thread stands for a worker. It is joined before its images are read, so the main
    // thread never touches them while they are written. Size 53 is drawn nowhere earlier in this
    // test, and its second tint must reuse the first one's parse.
    std::thread([&] {
        onWorker = Symbols::image(name, 53, QColor(Qt::red));
        again = Symbols::image(name, 53, QColor(Qt::blue));
    }).join();
    EXPECT_EQ(Symbols::parseCount(), before + 1) << "a worker parses once for each size";
    EXPECT_EQ(onWorker.convertToFormat(QImage::Format_ARGB32), Symbols::image(name, 53, QColor(Qt::red)).convertToFormat(QImage::Format_ARGB32));
    // The loop below reads all three images at the same coordinates, so a difference in size has
    // to stop the test first.
    ASSERT_EQ(red.size(), blue.size());
    ASSERT_EQ(red.size(), own.size());
    int covered = 0;
    for (int y = 0; y < red.height(); ++y)
        for (int x = 0; x < red.width(); ++x) {
            EXPECT_EQ(qAlpha(red.pixel(x, y)), qAlpha(blue.pixel(x, y)));
            EXPECT_EQ(qAlpha(red.pixel(x, y)), qAlpha(own.pixel(x, y)));
            covered += qAlpha(red.pixel(x, y)) > 0;
        }
    EXPECT_GT(covered, 20);
    EXPECT_EQ(sharper.size(), QSize(74, 74));
}

// The program's icon as views paint it is its QIcon's own drawing, pixel for pixel, at each
// size and device-pixel ratio, and is parsed once for each size however often it is painted.
TEST(Symbols, TheProgramsIconDrawsAsItsIconAndIsParsedOncePerSize)
{
    const QIcon icon(QStringLiteral(":/icons/quendo.svg"));
    ASSERT_FALSE(icon.isNull());
    for (const qreal ratio : {1.0, 2.0})
        for (const int side : {16, 28, 64}) {
            const QImage drawn = Symbols::programImage(side, ratio);
            EXPECT_DOUBLE_EQ(drawn.devicePixelRatio(), ratio);
            EXPECT_EQ(drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                      icon.pixmap(QSize(side, side), ratio).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied))
                << side << "@" << ratio;
        }
    // By now 28 pixels have been drawn as 28 at 1.0. Both that request and 14 at 2.0, which is
    // also 28 pixels, must be answered without another parse, so what counts is the pixel size and
    // not the logical one.
    const int before = Symbols::parseCount();
    for (int i = 0; i < 3; ++i)
        Symbols::programImage(28, 1.0);
    Symbols::programImage(14, 2.0);
    EXPECT_EQ(Symbols::parseCount(), before);
    // Copies of one QIcon share a cache key, while icons built separately get different ones.
    EXPECT_EQ(Symbols::programIcon().cacheKey(), Symbols::programIcon().cacheKey()) << "one icon for every window";
}

TEST(Symbols, IconDrawsAtTheAskedSizeAndFadesWhenDisabled)
{
    const QIcon icon = Symbols::icon(QStringLiteral("trash"), QColor(Qt::black));
    ASSERT_FALSE(icon.isNull());
    const QPixmap normal = icon.pixmap(QSize(20, 20), 2.0);
    EXPECT_EQ(normal.size(), QSize(40, 40));
    EXPECT_DOUBLE_EQ(normal.devicePixelRatio(), 2.0);

    // Takes the peak alpha and not a pixel count, since fading lowers the alpha but leaves the
    // shape as it is.
    auto maxAlpha = [](const QPixmap &pixmap) {
        const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        int result = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                result = qMax(result, qAlpha(image.pixel(x, y)));
        return result;
    };
    const QPixmap disabled = icon.pixmap(QSize(20, 20), 1.0, QIcon::Disabled);
    // Drawn again at ratio 1.0, so that the normal and disabled peaks come from the same pixel
    // size.
    const int normalAlpha = maxAlpha(icon.pixmap(QSize(20, 20), 1.0));
    EXPECT_GT(normalAlpha, 150);
    EXPECT_LT(maxAlpha(disabled), normalAlpha / 2);
    EXPECT_GT(maxAlpha(disabled), 0);

    // The canvas starts fully transparent because opaqueCount() counts any alpha; whatever it
    // finds was painted by the icon.
    QImage canvas(30, 30, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    icon.paint(&painter, QRect(0, 0, 30, 30));
    // The painter must let go of the canvas before its pixels are read.
    painter.end();
    EXPECT_GT(opaqueCount(canvas), 20);
}

TEST(Symbols, DrawsFromManyThreadsAtOnce)
{
    QList<int> jobs;
    for (int i = 0; i < 400; ++i)
        jobs << i;
    const QStringList names = Symbols::names();
    // Blocks until every job is done, which is what lets the lambda hold names by reference. The
    // jobs only return a bool, and the expectations run afterwards on the test's own thread.
    const QList<bool> drawn = QtConcurrent::blockingMapped(jobs, [&names](int i) {
        // Every seventh job asks for one of three unknown names, so the fallback drawing and its
        // warning are also reached from several threads. Job 7 draws "unknown.1" at size 19 and
        // ratio 1.5; job 8 draws a table name at size 20 and ratio 2.0.
        const QString name = i % 7 == 0 ? QStringLiteral("unknown.%1").arg(i % 3) : names.at(i % names.size());
        const QImage image = Symbols::image(name, 12 + i % 20, QColor::fromHsv(i % 360, 200, 200), 1.0 + (i % 3) * 0.5);
        return !image.isNull() && opaqueCount(image) > 0;
    });
    for (bool ok : drawn)
        EXPECT_TRUE(ok);
}
