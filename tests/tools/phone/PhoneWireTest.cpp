#include "FakePhone.h"

#include "tools/phone/MuxSocket.h"
#include "tools/phone/PhonePlist.h"

#include <gtest/gtest.h>

#include <QtEndian>

namespace {

// Short waits, so a silent peer ends the test quickly.
struct ShortWaits {
    ShortWaits() { MuxSocket::setTimeoutForTesting(300); }
    ~ShortWaits() { MuxSocket::setTimeoutForTesting(2000); }
};

QByteArray headerOnly(quint32 length, const QByteArray &rest = {})
{
    QByteArray header(16, '\0');
    qToLittleEndian<quint32>(length, header.data());
    return header + rest;
}

QByteArray packetOf(quint32 length, const QByteArray &body)
{
    QByteArray bytes(4, '\0');
    qToBigEndian<quint32>(length, bytes.data());
    return bytes + body;
}

}

TEST(PhonePlist, RoundTripsEveryKindAndRefusesWhatIsNotAList)
{
    const QVariantMap value{{QStringLiteral("s"), QStringLiteral("a <&> b")},
                            {QStringLiteral("i"), qint64(-5)},
                            {QStringLiteral("t"), true},
                            {QStringLiteral("d"), QByteArray("\x00\x01\xff", 3)},
                            {QStringLiteral("a"), QVariantList{qint64(1), QStringLiteral("x")}},
                            {QStringLiteral("m"), QVariantMap{{QStringLiteral("k"), false}}}};
    EXPECT_EQ(PhonePlist::dictionary(PhonePlist::toXml(value)), value);

    QByteArray deep = "<plist>";
    for (int i = 0; i < 100; ++i)
        deep += "<array>";
    const QByteArray refused[] = {
        QByteArray(), QByteArray("bplist00\x01\x02"), QByteArray("<plist><dict><key>a</key></dict></plist>"),
        QByteArray("<plist><integer>12x</integer></plist>"), deep,
        QByteArray("<plist><dict><string>no key</string></dict></plist>"),
    };
    for (const QByteArray &bytes : refused)
        EXPECT_FALSE(PhonePlist::dictionary(bytes)) << bytes.left(40).constData();
    EXPECT_FALSE(PhonePlist::dictionary(PhonePlist::toXml(QVariantList{})));
}

TEST(PhoneLockdown, NamesOnlyUsbPhonesThatAnswer)
{
    FakePhone fake;
    FakePhone::Device usb;
    FakePhone::Device network;
    network.id = 2;
    network.serial = QStringLiteral("NET");
    network.connection = QStringLiteral("Network");
    FakePhone::Device refusing;
    refusing.id = 3;
    refusing.serial = QStringLiteral("REFUSES");
    refusing.refuseTunnel = true;
    FakePhone::Device nameless;
    nameless.id = 4;
    nameless.serial = QStringLiteral("NAMELESS");
    nameless.name = QString();
    FakePhone::Device classless;
    classless.id = 5;
    classless.serial = QStringLiteral("CLASSLESS");
    classless.name = QStringLiteral("Bob");
    classless.deviceClass.reset();
    FakePhone::Device repeated;
    repeated.id = 6;
    repeated.name = QStringLiteral("Later");
    fake.devices = {usb, network, refusing, nameless, classless, repeated};

    const QHash<QString, PhoneLockdown::Info> phones = PhoneLockdown::attachedPhones();
    EXPECT_EQ(phones.size(), 2);
    EXPECT_EQ(phones.value(usb.serial), (PhoneLockdown::Info{QStringLiteral("Later"), QStringLiteral("iPhone")}));
    EXPECT_EQ(phones.value(QStringLiteral("CLASSLESS")), (PhoneLockdown::Info{QStringLiteral("Bob"), std::nullopt}));
    std::lock_guard guard(fake.lock);
    EXPECT_FALSE(fake.portsAsked.isEmpty());
    for (qint64 port : std::as_const(fake.portsAsked))
        EXPECT_EQ(port, 32498);
}

TEST(PhoneLockdown, BadOrSilentDaemonRepliesGiveNothing)
{
    ShortWaits waits;
    struct Case {
        const char *what;
        std::optional<QByteArray> reply;
        bool silent;
    };
    const Case cases[] = {
        {"length 15", headerOnly(15, QByteArray(100, 'x')), false},
        {"length 16: an empty body", headerOnly(16), false},
        {"length 1,000,000", headerOnly(1'000'000, QByteArray(100, 'x')), false},
        {"garbage body", headerOnly(16 + 9, "not xml!!"), false},
        {"a short header", QByteArray("\x20\x00", 2), false},
        {"silence", std::nullopt, true},
    };
    for (const Case &c : cases) {
        FakePhone fake;
        fake.devices = {FakePhone::Device()};
        fake.listReply = c.reply;
        fake.listSilent = c.silent;
        EXPECT_TRUE(PhoneLockdown::attachedPhones().isEmpty()) << c.what;
    }
}

TEST(PhoneLockdown, LockdownReplyLengthsAreCapped)
{
    ShortWaits waits;
    const QByteArray named = PhonePlist::toXml(QVariantMap{{QStringLiteral("Value"), QStringLiteral("Ada")}});
    QByteArray padded = named;
    padded.append(QByteArray(999'999 - named.size(), ' '));
    struct Case {
        const char *what;
        QByteArray reply;
        bool named;
    };
    const Case cases[] = {
        {"length 0", packetOf(0, {}), false},
        {"length 999,999", packetOf(999'999, padded), true},
        {"length 1,000,000", packetOf(1'000'000, padded + ' '), false},
        {"garbage", packetOf(5, "12345"), false},
    };
    for (const Case &c : cases) {
        FakePhone fake;
        fake.devices = {FakePhone::Device()};
        fake.nameReply = c.reply;
        const std::optional<PhoneLockdown::Info> info = PhoneLockdown::info(1);
        EXPECT_EQ(info.has_value(), c.named) << c.what;
        if (info && c.named) {
            EXPECT_EQ(info->name, QStringLiteral("Ada"));
        }
    }
}

TEST(PhoneLockdown, NoDaemonGivesNothingAndMessagesAreFramed)
{
    {
        FakePhone fake; // sets the address, then goes: nothing listens there any more
    }
    const QByteArray gone = "UNIX:" + QDir::tempPath().toLocal8Bit() + "/no-such-usbmuxd-" + QByteArray::number(getpid());
    qputenv("USBMUXD_SOCKET_ADDRESS", gone);
    EXPECT_TRUE(PhoneLockdown::attachedPhones().isEmpty());
    qunsetenv("USBMUXD_SOCKET_ADDRESS");

    const QByteArray message = MuxSocket::message({{QStringLiteral("MessageType"), QStringLiteral("ListDevices")},
                                                   {QStringLiteral("ProgName"), QStringLiteral("other")}});
    EXPECT_EQ(qFromLittleEndian<quint32>(message.constData()), quint32(message.size()));
    EXPECT_EQ(qFromLittleEndian<quint32>(message.constData() + 4), 1u);
    EXPECT_EQ(qFromLittleEndian<quint32>(message.constData() + 8), 8u);
    const auto body = PhonePlist::dictionary(message.mid(16));
    ASSERT_TRUE(body);
    EXPECT_EQ(body->value(QStringLiteral("ProgName")), QStringLiteral("Quendo"));
    EXPECT_EQ(body->value(QStringLiteral("ClientVersionString")), QStringLiteral("Quendo"));
    EXPECT_EQ(PhoneLockdown::wirePort(62078), 32498);
}
