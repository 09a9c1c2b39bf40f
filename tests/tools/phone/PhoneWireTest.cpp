#include "FakePhone.h"
#include "FakePlist.h"

#include "tools/phone/PhoneLockdown.h"

#include "support/Eventually.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/resource.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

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

namespace {

// A daemon's socket that takes every connection and closes it at once, as a daemon in a
// restart loop or another program on its socket does; USBMUXD_SOCKET_ADDRESS names it while
// it lives.
class HangingUpDaemon {
public:
    HangingUpDaemon()
    {
        m_path = m_dir.path() + QStringLiteral("/usbmuxd");
        m_listen = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(m_path);
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        if (::bind(m_listen, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(m_listen, 64) != 0)
            ADD_FAILURE() << "no socket for the daemon";
        qputenv("USBMUXD_SOCKET_ADDRESS", "UNIX:" + path);
        m_acceptor = std::thread([this] {
            while (!m_stop) {
                pollfd one{m_listen, POLLIN, 0};
                if (::poll(&one, 1, 20) <= 0)
                    continue;
                const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0) {
                    ++m_connections;
                    ::close(fd);
                }
            }
        });
    }
    ~HangingUpDaemon()
    {
        m_stop = true;
        m_acceptor.join();
        ::close(m_listen);
        qunsetenv("USBMUXD_SOCKET_ADDRESS");
    }
    int connections() const { return m_connections; }

private:
    QTemporaryDir m_dir;
    QString m_path;
    int m_listen = -1;
    std::atomic_bool m_stop{false};
    std::atomic_int m_connections{0};
    std::thread m_acceptor;
};

int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
}

}

// A daemon that hangs up on every connection: the watch asks again only after rests that
// double up to the longest, and closes each connection, so the process's descriptors stay as
// they were (the library's listening thread connected again at once, a thousand times a
// second, keeping every socket, until the program aborted past FD_SETSIZE).
TEST(PhoneDaemon, ADaemonThatHangsUpIsAskedAgainAfterLongerRests)
{
    HangingUpDaemon daemon;
    const int before = openDescriptors();
    constexpr size_t kLooks = 12;
    std::mutex lock;
    std::vector<std::chrono::milliseconds> rests;
    {
        PhoneDaemon::Events events([](PhoneDaemon::Events::Kind, const PhoneDaemon::Attached &) {},
                                   [&](std::chrono::milliseconds pause) {
                                       std::lock_guard guard(lock);
                                       rests.push_back(pause);
                                       return rests.size() < kLooks;
                                   });
        ASSERT_EVENTUALLY([&] {
            std::lock_guard guard(lock);
            return rests.size() == kLooks;
        }());
    }
    using std::chrono::milliseconds;
    const std::vector<milliseconds> expected{milliseconds(500), milliseconds(1000), milliseconds(2000), milliseconds(4000),
                                             milliseconds(4000), milliseconds(4000), milliseconds(4000), milliseconds(4000),
                                             milliseconds(4000), milliseconds(4000), milliseconds(4000), milliseconds(4000)};
    EXPECT_EQ(rests, expected);
    EXPECT_EQ(PhoneDaemon::Events::kLongestRetry, milliseconds(4000));
    EXPECT_GE(daemon.connections(), int(kLooks));
    EXPECT_LE(daemon.connections(), int(2 * kLooks)); // a look or two each, never a storm
    EXPECT_LE(openDescriptors(), before + 1);
}

// With the process's descriptors numbered up past select()'s limit, the libraries are not
// asked at all (they would abort the program on such a socket), and they are again once
// descriptors are free.
TEST(PhoneDaemon, NoSocketPastSelectsLimitIsEverHandedToTheLibraries)
{
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    const rlimit saved = limit;
    if (limit.rlim_cur < FD_SETSIZE + 64) {
        if (limit.rlim_max < FD_SETSIZE + 64)
            GTEST_SKIP() << "this machine allows too few descriptors";
        limit.rlim_cur = FD_SETSIZE + 64;
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
    }
    FakePhone fake;
    fake.devices = {FakePhone::Device()};
    ASSERT_TRUE(PhoneDaemon::attached().has_value());
    std::vector<int> held;
    for (int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC); fd >= 0 && fd <= FD_SETSIZE + 8;
         fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC))
        held.push_back(fd);
    EXPECT_FALSE(PhoneDaemon::reachable());
    EXPECT_FALSE(PhoneDaemon::attached().has_value());
    EXPECT_FALSE(PhoneLockdown::info(FakePhone::Device().serial).has_value());
    for (const int fd : held)
        ::close(fd);
    EXPECT_TRUE(PhoneDaemon::reachable());
    EXPECT_TRUE(PhoneDaemon::attached().has_value());
    ::setrlimit(RLIMIT_NOFILE, &saved);
}

namespace {

QByteArray muxAnswer(const QByteArray &body, quint32 length)
{
    QByteArray header(16, '\0');
    qToLittleEndian<quint32>(length, header.data());
    qToLittleEndian<quint32>(1, header.data() + 4);
    qToLittleEndian<quint32>(8, header.data() + 8);
    qToLittleEndian<quint32>(1, header.data() + 12);
    return header + body;
}

QByteArray muxAnswer(const QByteArray &body)
{
    return muxAnswer(body, quint32(16 + body.size()));
}

}

// The list of phones is asked for anew at every look, whatever the daemon answered before: a
// daemon that hung up or gave a damaged list (libusbmuxd then asks by a listening connection
// for the rest of the process, which cuts lists short) leaves the next list read whole, and a
// damaged answer is no list at all. Serials read as the library gives them.
TEST(PhoneDaemon, EveryLookAsksForTheListWhateverTheDaemonAnsweredBefore)
{
    {
        HangingUpDaemon daemon;
        EXPECT_FALSE(PhoneDaemon::attached().has_value());
        ASSERT_EVENTUALLY(daemon.connections() >= 1);
    }
    struct Damaged {
        const char *what;
        QByteArray answer;
    };
    const Damaged damaged[] = {
        {"not a property list", muxAnswer("<plist><dict><key>DeviceList")},
        {"a refusal instead of the list",
         muxAnswer(FakePlist::toXml(QVariantMap{{QStringLiteral("MessageType"), QStringLiteral("Result")},
                                                {QStringLiteral("Number"), qint64(1)}}))},
        {"a list that is no array",
         muxAnswer(FakePlist::toXml(QVariantMap{{QStringLiteral("DeviceList"), QStringLiteral("none")}}))},
        {"a length past any list", muxAnswer("<?xml", 0xfffffff0u)},
        {"a length shorter than its header", muxAnswer({}, 8)},
        {"cut short", muxAnswer("<?xml", 4096)},
    };
    for (const Damaged &d : damaged) {
        FakePhone fake;
        fake.attach(FakePhone::Device());
        {
            std::lock_guard guard(fake.lock);
            fake.listReply = d.answer;
        }
        EXPECT_FALSE(PhoneDaemon::attached().has_value()) << d.what;
        std::lock_guard guard(fake.lock);
        EXPECT_EQ(fake.listsServed, 1) << d.what;
    }
    FakePhone fake;
    fake.attach(FakePhone::Device());
    FakePhone::Device newer;
    newer.id = 2;
    newer.serial = QStringLiteral("00008110000A1B2C3D4E5F61");
    fake.attach(newer);
    FakePhone::Device network;
    network.id = 3;
    network.serial = QStringLiteral("NET");
    network.connection = QStringLiteral("Network");
    fake.attach(network);
    const std::optional<QList<PhoneDaemon::Attached>> phones = PhoneDaemon::attached();
    ASSERT_TRUE(phones.has_value());
    const QList<PhoneDaemon::Attached> expected{{1, QStringLiteral("00008110-000A1B2C3D4E5F60")},
                                                {2, QStringLiteral("00008110-000A1B2C3D4E5F61")}};
    EXPECT_EQ(*phones, expected);
    {
        std::lock_guard guard(fake.lock);
        EXPECT_EQ(fake.listsServed, 1);
    }
    EXPECT_EQ(fake.listeners(), 0);
}
