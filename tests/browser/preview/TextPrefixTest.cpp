/*
 * Checks the two readers that turn a file into something to show: TextPrefix, which reads a
 * limited number of bytes as UTF-8 and trims text for layout, and StageImage, which decodes a
 * picture and shrinks a large one. Both answer unreadable input with an empty result, not an
 * error. The tests write real files into a TempHome and hand the readers paths as QString,
 * including a path with a byte that is not UTF-8.
 */
#include "TempHome.h"

#include "browser/preview/StageImage.h"
#include "browser/preview/TextPrefix.h"
#include "platform/PathText.h"
#include "support/Fifo.h"

#include <QBuffer>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <future>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Writes a file whose name ends in the byte 0xE9 (Latin-1 "é", not UTF-8) and returns its
// path as the listing gives it.
QString writeLatinNamed(const TempHome &home, const char *stem, const char *suffix, const QByteArray &content)
{
    // The name is put together as bytes, since going through QString would store "é" as two bytes
    // of UTF-8.
    const QByteArray bytes = PathText::encode(home.path()) + '/' + stem + '\xe9' + suffix;
    const int fd = ::open(bytes.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // EXPECT and not ASSERT, because a failing ASSERT returns without a value and this function
    // has to return a path.
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::write(fd, content.constData(), size_t(content.size())), content.size());
    ::close(fd);
    return PathText::decode(bytes);
}

}

TEST(TextPrefix, TheLimitCutsAndMarks)
{
    TempHome home;
    const qint64 limit = TextPrefix::kLimit;
    const QString exact = home.file(QStringLiteral("exact.txt"), QByteArray(limit, 'a'));
    const QString shorter = home.file(QStringLiteral("shorter.txt"), QByteArray(limit - 1, 'a'));
    const QString longer = home.file(QStringLiteral("longer.txt"), QByteArray(limit + 10, 'a'));

    // Reaching the limit is what adds the mark, even when nothing is left out: exactly limit bytes
    // get it, one byte fewer does not.
    EXPECT_EQ(TextPrefix::read(exact), QString(limit, u'a') + QStringLiteral("\n\n…"));
    EXPECT_EQ(TextPrefix::read(shorter), QString(limit - 1, u'a'));
    EXPECT_EQ(TextPrefix::read(longer), QString(limit, u'a') + QStringLiteral("\n\n…"));
}

TEST(TextPrefix, BytesThatAreNotUtf8BecomeReplacementCharacters)
{
    TempHome home;
    struct Case {
        const char *name;
        QByteArray bytes;
        qint64 limit;
        QString expected;
    };
    // In the third case 0xE9 would begin a longer UTF-8 sequence, but "!" cannot continue it, so
    // that byte alone is replaced and "!" survives.
    const Case cases[] = {
        {"empty", QByteArray(), 16, QString()},
        {"utf8", QByteArray("caf\xc3\xa9"), 16, QStringLiteral("café")},
        {"latin1", QByteArray("caf\xe9!"), 16, QStringLiteral("caf\uFFFD!")},
        // The cut falls inside "é" (two bytes): the half left is a replacement character.
        {"cut", QByteArray("ab\xc3\xa9xyz"), 3, QStringLiteral("ab\uFFFD\n\n…")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = home.file(QString::fromLatin1(c.name), c.bytes);
        EXPECT_EQ(TextPrefix::read(path, c.limit), c.expected);
    }
    EXPECT_EQ(TextPrefix::read(home.path(QStringLiteral("missing"))), QString());
}

TEST(TextPrefix, LongLinesAndManyLinesAreCutForLayout)
{
    const QString marker = TextPrefix::lineCutMarker();
    const QString end = TextPrefix::cutMarker();
    const QString pair = QStringLiteral("\U0001F600"); // two UTF-16 units
    // Line lengths count UTF-16 units. In the fourth case a cut at 4 would fall between the two
    // units of the pair, so it moves back to 3. A closing line break starts no further line:
    // "a\nb\n" is two lines and meets a count of 2 uncut.
    const struct {
        const char *what;
        QString text;
        int lineLimit;
        int lineCount;
        QString shown;
    } cases[] = {
        {"short lines stay", QStringLiteral("ab\ncd\n"), 4, 10, QStringLiteral("ab\ncd\n")},
        {"a long line is cut", QStringLiteral("abcdefgh\nxy"), 4, 10, QStringLiteral("abcd") + marker + QStringLiteral("\nxy")},
        {"a line at the limit stays", QStringLiteral("abcd"), 4, 10, QStringLiteral("abcd")},
        {"never half a character", QStringLiteral("abc") + pair + QStringLiteral("z"), 4, 10, QStringLiteral("abc") + marker},
        {"lines past the count go", QStringLiteral("a\nb\nc\nd"), 4, 2, QStringLiteral("a\nb") + end},
        {"the count met exactly", QStringLiteral("a\nb\n"), 4, 2, QStringLiteral("a\nb\n")},
        {"empty", QString(), 4, 2, QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TextPrefix::forLayout(c.text, c.lineLimit, c.lineCount), c.shown) << c.what;
}

TEST(TextPrefix, AFifoNamedLikeTextIsNeverWaitedOn)
{
    TempHome home;
    // Ends after the FIFO, whose end lets a reader stuck on it go.
    std::future<std::pair<QString, QImage>> read;
    const Fifo fifo(home.path(QStringLiteral("log.txt")));
    ASSERT_TRUE(fifo.made());
    // The async policy gives the read its own thread; a deferred one would never report ready to
    // wait_for. Opening a FIFO with no writer normally blocks, so finishing in time shows that
    // neither reader waited on it.
    read = std::async(std::launch::async, [&] {
        return std::make_pair(TextPrefix::read(fifo.path()), StageImage::load(fifo.path()));
    });
    ASSERT_EQ(read.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    const auto [text, picture] = read.get();
    EXPECT_TRUE(text.isEmpty());
    EXPECT_TRUE(picture.isNull());
}

TEST(StageImage, LargePicturesAreScaledDownWhileDecodingAndOthersGiveNothing)
{
    TempHome home;
    QImage big(4000, 1000, QImage::Format_RGB32);
    big.fill(Qt::red);
    const QString path = home.path(QStringLiteral("wide.png"));
    ASSERT_TRUE(big.save(path));
    const QImage loaded = StageImage::load(path);
    // The width comes down to 3200, which is 0.8 of 4000, and the height follows: 0.8 × 1000 is
    // 800, so the shape is kept.
    EXPECT_EQ(loaded.size(), QSize(3200, 800));

    QImage small(40, 30, QImage::Format_RGB32);
    small.fill(Qt::blue);
    const QString smallPath = home.path(QStringLiteral("small.png"));
    ASSERT_TRUE(small.save(smallPath));
    // A picture within the bounds keeps its size and is not enlarged.
    EXPECT_EQ(StageImage::load(smallPath).size(), QSize(40, 30));

    EXPECT_TRUE(StageImage::load(home.file(QStringLiteral("fake.png"), "not a picture")).isNull());
}

TEST(PeekReaders, ANameThatIsNotUtf8IsReadByItsOwnBytes)
{
    TempHome home;
    // A file whose name, read wrongly, would be that of a neighbour.
    home.file(QStringLiteral("caf\uFFFD.txt"), "the wrong file");
    const QString text = writeLatinNamed(home, "caf", ".txt", "the right file");
    // The path must still carry the original byte. With only the replacement character left, it
    // would equal the neighbour's path and the wrong text would be read.
    ASSERT_TRUE(PathText::hasKeptBytes(text));
    EXPECT_EQ(TextPrefix::read(text), QStringLiteral("the right file"));

    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QByteArray png;
    {
        // Encoded in memory, so that writeLatinNamed can store the bytes under a name that QString
        // alone cannot express.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(picture.save(&buffer, "PNG"));
    }
    const QString image = writeLatinNamed(home, "photo", ".png", png);
    EXPECT_EQ(StageImage::load(image).size(), QSize(30, 20));
}
