#include "FakePhone.h"

#include "tools/phone/PhoneLockdown.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <unistd.h>

namespace {

QByteArray packetOf(quint32 length, const QByteArray &body)
{
    QByteArray bytes(4, '\0');
    qToBigEndian<quint32>(length, bytes.data());
    return bytes + body;
}

}

// Phones are named through the library: by the daemon's list and each phone's lockdown
// service, without a session; a phone on the network, one that refuses the tunnel and one
// without a name are left out.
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

// A phone whose lockdown answers the name with what is not a property list is not named.
TEST(PhoneLockdown, ANameThatIsNoAnswerNamesNothing)
{
    struct Case {
        const char *what;
        QByteArray reply;
    };
    const Case cases[] = {
        {"length 0", packetOf(0, {})},
        {"garbage", packetOf(5, "12345")},
        {"a list that is not a dictionary", packetOf(9, "<array/>\n")},
    };
    for (const Case &c : cases) {
        FakePhone fake;
        fake.devices = {FakePhone::Device()};
        fake.nameReply = c.reply;
        EXPECT_FALSE(PhoneLockdown::info(FakePhone::Device().serial).has_value()) << c.what;
    }
}

// Without a daemon nothing is listed; under tests, with no fake daemon named, the system's
// daemon is never asked.
TEST(PhoneLockdown, NoDaemonGivesNothingAndTestsNeverAskTheSystemsDaemon)
{
    {
        FakePhone fake; // sets the address, then goes: nothing listens there any more
    }
    const QByteArray gone = "UNIX:" + QDir::tempPath().toLocal8Bit() + "/no-such-usbmuxd-" + QByteArray::number(getpid());
    qputenv("USBMUXD_SOCKET_ADDRESS", gone);
    EXPECT_TRUE(PhoneDaemon::reachable());
    EXPECT_FALSE(PhoneDaemon::attached().has_value());
    EXPECT_TRUE(PhoneLockdown::attachedPhones().isEmpty());
    qunsetenv("USBMUXD_SOCKET_ADDRESS");
    EXPECT_FALSE(PhoneDaemon::reachable());
    EXPECT_FALSE(PhoneDaemon::attached().has_value());
    EXPECT_FALSE(PhoneLockdown::info(FakePhone::Device().serial).has_value());
}
