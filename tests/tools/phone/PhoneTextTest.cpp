#include "TestPictures.h"

#include "browser/search/ComputerSearch.h"
#include "tools/phone/PhonePictures.h"
#include "tools/phone/PhoneText.h"

#include <gtest/gtest.h>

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
