#include "platform/FileItem.h"
#include "platform/Listing.h"
#include "platform/PathText.h"
#include "platform/TextPack.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>

#include <malloc.h>

#include <functional>
#include <thread>
#include <vector>

namespace {

qint64 heapInUse()
{
    const struct mallinfo2 info = ::mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

QString nameNumber(int i)
{
    return QStringLiteral("file-%1.jpg").arg(i, 6, 10, QLatin1Char('0'));
}

// Texts made on a thread cost their characters and a NUL, read and compare as the texts
// they are wherever their copies go, and give their memory back with the last of them.
TEST(TextPack, TextsCostTheirCharactersAndLiveAsLongAsTheirLastCopy)
{
    constexpr int kTexts = 20000;
    std::vector<QString> texts;
    texts.reserve(kTexts + 3);
    qint64 before = 0;
    qint64 after = 0;
    qint64 characters = 0;
    std::thread maker([&] {
        TextPack pack;
        const QString warm = pack.add(u"warm"); // the pack's first block
        before = heapInUse();
        for (int i = 0; i < kTexts; ++i) {
            const QByteArray bytes = nameNumber(i).toLatin1();
            texts.push_back(i % 2 ? pack.addAscii(bytes.constData(), bytes.size()) : pack.add(nameNumber(i)));
            characters += texts.back().size() + 1;
        }
        after = heapInUse();
        texts.push_back(pack.add(QString(TextPack::kLongestPacked + 1, QLatin1Char('z'))));
        texts.push_back(PathText::decode("caf\xc3\xa9 \xff", 7, pack)); // a kept byte keeps its stand-in
        texts.push_back(pack.add(QStringView()));
    });
    maker.join();
    // Twice the characters (UTF-16), and a little for the blocks they share.
    EXPECT_LT(double(after - before) / kTexts, 2.0 * double(characters) / kTexts + 1.0);

    for (int i = 0; i < kTexts; ++i) {
        ASSERT_EQ(texts[size_t(i)], nameNumber(i)) << i;
        ASSERT_EQ(texts[size_t(i)].utf16()[texts[size_t(i)].size()], 0) << i;
    }
    EXPECT_EQ(texts[kTexts], QString(TextPack::kLongestPacked + 1, QLatin1Char('z')));
    EXPECT_EQ(texts[kTexts + 1], PathText::decode(QByteArray("caf\xc3\xa9 \xff")));
    EXPECT_EQ(PathText::encode(texts[kTexts + 1]), QByteArray("caf\xc3\xa9 \xff"));
    EXPECT_TRUE(texts[kTexts + 2].isEmpty());

    // Copies taken on other threads while the first holders let go, in no particular order.
    std::vector<QString> copies(texts.size());
    std::vector<std::thread> takers;
    for (int t = 0; t < 4; ++t) {
        takers.emplace_back([&, t] {
            for (size_t i = size_t(t); i < texts.size(); i += 4) {
                copies[i] = texts[i];
                texts[i] = QString();
            }
        });
    }
    for (std::thread &taker : takers)
        taker.join();
    for (int i = 0; i < kTexts; ++i)
        ASSERT_EQ(copies[size_t(i)], nameNumber(i)) << i;

    std::vector<QString>().swap(copies);
    std::vector<QString>().swap(texts);
    // Every block went with its last text.
    EXPECT_LT(heapInUse() - before, 4096);
}

// A packed text is changed as any QString is: changing one never shows in its neighbours,
// alone in its block or not.
TEST(TextPack, ChangingATextLeavesItsNeighboursAlone)
{
    struct Case {
        const char *change;
        std::function<void(QString &)> apply;
        QString expected;
    };
    const Case cases[] = {
        {"append", [](QString &text) { text.append(QStringLiteral("-and-more-text")); }, QStringLiteral("bbbb-and-more-text")},
        {"prepend", [](QString &text) { text.prepend(QStringLiteral("xx")); }, QStringLiteral("xxbbbb")},
        {"a character", [](QString &text) { text[0] = u'Z'; }, QStringLiteral("Zbbb")},
        {"chop", [](QString &text) { text.chop(2); }, QStringLiteral("bb")},
        {"resize", [](QString &text) { text.resize(6, u'q'); }, QStringLiteral("bbbbqq")},
        {"squeeze", [](QString &text) { text.squeeze(); }, QStringLiteral("bbbb")},
        {"replace", [](QString &text) { text.replace(u'b', QStringLiteral("cc")); }, QStringLiteral("cccccccc")},
        {"insert", [](QString &text) { text.insert(2, QStringLiteral("--")); }, QStringLiteral("bb--bb")},
    };
    for (const Case &one : cases) {
        for (const bool alone : {false, true}) {
            QString first;
            QString second;
            QString third;
            {
                TextPack pack;
                first = pack.add(u"aaaa");
                second = pack.add(u"bbbb");
                third = pack.add(u"cccc");
            }
            if (alone) {
                first = QString();
                third = QString();
            }
            one.apply(second);
            EXPECT_EQ(second, one.expected) << one.change << (alone ? " alone" : " shared");
            EXPECT_EQ(second.utf16()[second.size()], 0) << one.change;
            if (!alone) {
                EXPECT_EQ(first, QStringLiteral("aaaa")) << one.change;
                EXPECT_EQ(third, QStringLiteral("cccc")) << one.change;
                EXPECT_EQ(first.utf16()[4], 0) << one.change;
            }
        }
    }
}

// A listing's names cost their characters, not a heap block each, whether its first
// screenful is read first or not; they are the names on disk.
TEST(TextPack, AListingsNamesCostTheirCharacters)
{
    TempHome home;
    constexpr int kFiles = 3000;
    const QString folder = home.path(QStringLiteral("Many"));
    QDir().mkpath(folder);
    for (int i = 0; i < kFiles; ++i)
        home.file(QStringLiteral("Many/") + nameNumber(i), "");
    struct Case {
        const char *mode;
        bool firstScreen;
        int threads;
    };
    const Case cases[] = {{"whole", false, 1}, {"first screen first", true, 1}, {"on four threads", true, 4}};
    for (const Case &one : cases) {
        Listing::Options options;
        options.nameKeys = false;
        options.threads = one.threads;
        if (one.firstScreen) {
            options.pickFirst = [](const QList<FileItem> &) { return std::vector<int>{0, 1, 2}; };
            options.first = [](QList<FileItem>) { };
        }
        Listing::list(folder, options); // the caches of kinds and types
        const qint64 before = heapInUse();
        const Listing::Result listed = Listing::list(folder, options);
        const qint64 after = heapInUse();
        ASSERT_EQ(listed.items.size(), kFiles) << one.mode;
        qint64 characters = 0;
        QStringList names;
        for (const FileItem &item : listed.items) {
            characters += item.name.size() + 1;
            names.append(item.name);
        }
        names.sort();
        for (int i = 0; i < kFiles; ++i)
            ASSERT_EQ(names.at(i), nameNumber(i)) << one.mode;
        // The record, its name's characters and a little for the blocks they share.
        EXPECT_LT(double(after - before) / kFiles, double(sizeof(FileItem)) + 2.0 * double(characters) / kFiles + 4.0)
            << one.mode;
    }
}

}
