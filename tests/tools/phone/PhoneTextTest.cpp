#include "FakePhone.h"
#include "TestPictures.h"

#include "support/Eventually.h"
#include "support/TempHome.h"

#include "platform/ComputerSearch.h"
#include "platform/Defaults.h"
#include "tools/phone/IPhoneBrowser.h"
#include "tools/phone/PhonePictures.h"
#include "tools/phone/PhoneText.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

QString folded(const QString &text)
{
    return ComputerSearch::folded(text);
}

}

// What is read from a picture, through the same decoding as the phone's screenshots: every
// line with its words, top to bottom; sideways text too; nothing from a picture without
// words or from bytes that are not a picture.
TEST(PhoneText, ReadsTheLinesDrawnInAPicture)
{
    struct Case {
        const char *what;
        QByteArray bytes;
        QString read; // folded; empty: nothing read
    };
    const QByteArray clear = TestPictures::screenshot({QStringLiteral("INVOICE 4521")});
    const Case cases[] = {
        {"one line", clear, QStringLiteral("invoice 4521")},
        {"three lines", TestPictures::screenshot({QStringLiteral("BOARDING PASS"), QStringLiteral("GATE 42"), QStringLiteral("SEAT 17C")}),
         QStringLiteral("boarding pass\ngate 42\nseat 17c")},
        {"light on dark", TestPictures::screenshot({QStringLiteral("RECEIPT TOTAL 38")}, true), QStringLiteral("receipt total 38")},
        {"turned sideways", TestPictures::screenshot({QStringLiteral("PARKING LEVEL 3")}, false, 90), QStringLiteral("parking level 3")},
        {"no words", TestPictures::screenshot({}), QString()},
        {"damaged", clear.left(clear.size() / 4) + QByteArray(300, '\0'), QString()},
        {"not a picture", QByteArray("this is not a picture at all"), QString()},
    };
    PhoneText::Reader reader;
    for (const Case &c : cases) {
        const QString read = reader.read(PhonePictures::decode(c.bytes, PhoneText::kPixels));
        EXPECT_EQ(folded(read), c.read) << c.what;
    }
    EXPECT_EQ(reader.read(QImage()), QString());
}

// The phone's screenshots are read one pass at a time, each once: a call while a pass runs
// leaves its items for a later call, a screenshot that is damaged or shows no words reads as
// "" and is not read again, and a call with nothing new to read starts no pass.
TEST(IPhoneBrowser, ReadsEachScreenshotOnceOnePassAtATime)
{
    TempHome home;
    FakePhone fake;
    const qint64 day = QDateTime::currentSecsSinceEpoch() - 86'400;
    const QByteArray words = TestPictures::screenshot({QStringLiteral("GATE 42")});
    const QString damagedPath = QStringLiteral("/DCIM/100APPLE/IMG_0002.PNG");
    fake.files.insert(QStringLiteral("/DCIM/100APPLE/IMG_0001.PNG"), {words, day});
    fake.files.insert(damagedPath, {words.left(words.size() / 4) + QByteArray(300, '\0'), day - 60});
    fake.files.insert(QStringLiteral("/DCIM/100APPLE/IMG_0003.PNG"), {TestPictures::screenshot({}), day - 120});
    fake.attach(FakePhone::Device());
    Defaults defaults(home.path(QStringLiteral("defaults.json")));
    IPhoneBrowser browser(defaults);
    browser.start();
    ASSERT_EVENTUALLY(!browser.phones().isEmpty());
    const QString phone = browser.phones().constFirst().id;
    browser.open(phone);
    ASSERT_EVENTUALLY(browser.items(phone).size() == 3);
    QList<PhoneItem> items = browser.items(phone);
    std::sort(items.begin(), items.end(), [](const PhoneItem &a, const PhoneItem &b) { return a.name < b.name; });
    const auto served = [&](const QString &path) {
        std::lock_guard guard(fake.lock);
        return fake.bytesServed.value(path);
    };
    const auto textOf = [&](int i) { return browser.screenshotText().value(items.at(i).id, QStringLiteral("<none>")); };

    browser.readScreenshots(phone, {items.at(0)});
    EXPECT_TRUE(browser.isReadingText());
    browser.readScreenshots(phone, {items.at(1), items.at(2)}); // a pass runs: left for later
    ASSERT_EVENTUALLY_WITH_TIMEOUT(!browser.isReadingText(), 30000);
    EXPECT_EQ(folded(textOf(0)), QStringLiteral("gate 42"));
    EXPECT_EQ(textOf(1), QStringLiteral("<none>"));
    EXPECT_EQ(textOf(2), QStringLiteral("<none>"));
    EXPECT_EQ(served(damagedPath), 0);

    const qint64 firstRead = served(QStringLiteral("/DCIM/100APPLE/IMG_0001.PNG"));
    browser.readScreenshots(phone, items);
    ASSERT_EVENTUALLY_WITH_TIMEOUT(!browser.isReadingText(), 30000);
    EXPECT_EQ(textOf(1), QString());
    EXPECT_EQ(textOf(2), QString());
    EXPECT_EQ(served(QStringLiteral("/DCIM/100APPLE/IMG_0001.PNG")), firstRead);
    const qint64 damagedRead = served(damagedPath);
    EXPECT_GT(damagedRead, 0);

    bool started = false;
    QObject::connect(&browser, &IPhoneBrowser::readingTextChanged, &browser, [&] { started |= browser.isReadingText(); });
    browser.readScreenshots(phone, items);
    QTest::qWait(200);
    EXPECT_FALSE(started);
    EXPECT_EQ(served(damagedPath), damagedRead);
}

// Unplugged while its screenshots are read, a phone keeps none of what the pass could not
// fetch: plugged in again, its screenshots are read then, and a word in one the pass never
// reached is found.
TEST(IPhoneBrowser, ScreenshotsAPassCouldNotFetchAreReadWhenThePhoneComesBack)
{
    TempHome home;
    FakePhone fake;
    const qint64 day = QDateTime::currentSecsSinceEpoch() - 86'400;
    const QStringList paths{QStringLiteral("/DCIM/100APPLE/IMG_0001.PNG"), QStringLiteral("/DCIM/100APPLE/IMG_0002.PNG"),
                            QStringLiteral("/DCIM/100APPLE/IMG_0003.PNG")};
    const QStringList words{QStringLiteral("GATE 42"), QStringLiteral("INVOICE 4521"), QStringLiteral("PARKING LEVEL 3")};
    for (int i = 0; i < 3; ++i)
        fake.files.insert(paths.at(i), {TestPictures::screenshot({words.at(i)}), day - 60 * i});
    fake.attach(FakePhone::Device());
    Defaults defaults(home.path(QStringLiteral("defaults.json")));
    IPhoneBrowser browser(defaults);
    browser.start();
    ASSERT_EVENTUALLY(!browser.phones().isEmpty());
    const QString phone = browser.phones().constFirst().id;
    browser.open(phone);
    ASSERT_EVENTUALLY(browser.items(phone).size() == 3);
    QList<PhoneItem> items = browser.items(phone);
    std::sort(items.begin(), items.end(), [](const PhoneItem &a, const PhoneItem &b) { return a.name < b.name; });

    // A slow phone: the first screenshot is read, then the cable comes out while the next
    // one is on its way.
    {
        std::lock_guard guard(fake.lock);
        fake.readDelayMs = 1500;
    }
    browser.readScreenshots(phone, items);
    ASSERT_EVENTUALLY_WITH_TIMEOUT(browser.screenshotText().size() == 1, 30000);
    fake.detach(FakePhone::Device().id);
    ASSERT_EVENTUALLY(browser.phones().isEmpty());
    ASSERT_EVENTUALLY_WITH_TIMEOUT(!browser.isReadingText(), 30000);
    EXPECT_TRUE(browser.screenshotText().isEmpty()) << "the phone's texts went with it";

    {
        std::lock_guard guard(fake.lock);
        fake.readDelayMs = 0;
    }
    fake.attach(FakePhone::Device());
    ASSERT_EVENTUALLY(!browser.phones().isEmpty());
    browser.open(phone);
    ASSERT_EVENTUALLY(browser.items(phone).size() == 3 && !browser.isReading(phone));
    browser.readScreenshots(phone, browser.items(phone));
    ASSERT_EVENTUALLY_WITH_TIMEOUT(!browser.isReadingText() && browser.screenshotText().size() == 3, 30000);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(folded(browser.screenshotText().value(items.at(i).id)), folded(words.at(i))) << items.at(i).name.toStdString();
}

// Without Tesseract's English data nothing can be read: no screenshot is marked as read,
// and the browser says the search cannot be made instead of finding nothing.
TEST(IPhoneBrowser, WithoutTheEnglishDataNoScreenshotIsMarkedReadAndTheBrowserSaysWhy)
{
    TempHome home;
    const QByteArray before = qgetenv("TESSDATA_PREFIX");
    const bool had = qEnvironmentVariableIsSet("TESSDATA_PREFIX");
    qputenv("TESSDATA_PREFIX", QFile::encodeName(home.folder(QStringLiteral("no-tessdata"))));
    FakePhone fake;
    const qint64 day = QDateTime::currentSecsSinceEpoch() - 86'400;
    fake.files.insert(QStringLiteral("/DCIM/100APPLE/IMG_0001.PNG"), {TestPictures::screenshot({QStringLiteral("GATE 42")}), day});
    fake.attach(FakePhone::Device());
    Defaults defaults(home.path(QStringLiteral("defaults.json")));
    {
        IPhoneBrowser browser(defaults);
        browser.start();
        ASSERT_EVENTUALLY(!browser.phones().isEmpty());
        const QString phone = browser.phones().constFirst().id;
        browser.open(phone);
        ASSERT_EVENTUALLY(browser.items(phone).size() == 1);
        EXPECT_FALSE(browser.isTextUnavailable());
        browser.readScreenshots(phone, browser.items(phone));
        ASSERT_EVENTUALLY_WITH_TIMEOUT(!browser.isReadingText() && browser.isTextUnavailable(), 30000);
        EXPECT_TRUE(browser.screenshotText().isEmpty());
        bool started = false;
        QObject::connect(&browser, &IPhoneBrowser::readingTextChanged, &browser, [&] { started |= browser.isReadingText(); });
        browser.readScreenshots(phone, browser.items(phone));
        EXPECT_FALSE(started) << "no pass starts again and again";
    }
    if (had)
        qputenv("TESSDATA_PREFIX", before);
    else
        qunsetenv("TESSDATA_PREFIX");
}
