#include "FakePhone.h"

#include "tools/phone/PhonePlist.h"

#include <QSet>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr quint16 kFakeAfcPort = 50001;

bool fakeReadAll(int fd, char *into, size_t count)
{
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::recv(fd, into + done, count - done, 0);
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

bool fakeWriteAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

QByteArray muxFrame(const QVariantMap &body)
{
    const QByteArray xml = PhonePlist::toXml(body);
    QByteArray header(16, '\0');
    qToLittleEndian<quint32>(quint32(xml.size() + 16), header.data());
    qToLittleEndian<quint32>(1, header.data() + 4);
    qToLittleEndian<quint32>(8, header.data() + 8);
    qToLittleEndian<quint32>(1, header.data() + 12);
    return header + xml;
}

QByteArray packetFrame(const QVariantMap &body)
{
    const QByteArray xml = PhonePlist::toXml(body);
    QByteArray length(4, '\0');
    qToBigEndian<quint32>(quint32(xml.size()), length.data());
    return length + xml;
}

std::optional<QVariantMap> readMux(int fd)
{
    char header[16];
    if (!fakeReadAll(fd, header, 16))
        return std::nullopt;
    const quint32 length = qFromLittleEndian<quint32>(header);
    if (length < 16 || length > 1'000'000)
        return std::nullopt;
    QByteArray body(length - 16, '\0');
    if (!fakeReadAll(fd, body.data(), size_t(body.size())))
        return std::nullopt;
    return PhonePlist::dictionary(body);
}

std::optional<QVariantMap> readPacket(int fd)
{
    char length[4];
    if (!fakeReadAll(fd, length, 4))
        return std::nullopt;
    QByteArray body(qFromBigEndian<quint32>(length), '\0');
    if (body.size() > 1'000'000 || !fakeReadAll(fd, body.data(), size_t(body.size())))
        return std::nullopt;
    return PhonePlist::dictionary(body);
}

QVariantMap result(qint64 number)
{
    return {{QStringLiteral("MessageType"), QStringLiteral("Result")}, {QStringLiteral("Number"), number}};
}

QVariantMap attachedMessage(const FakePhone::Device &device)
{
    return {{QStringLiteral("MessageType"), QStringLiteral("Attached")},
            {QStringLiteral("DeviceID"), device.id},
            {QStringLiteral("Properties"),
             QVariantMap{{QStringLiteral("ConnectionType"), device.connection},
                         {QStringLiteral("SerialNumber"), device.serial},
                         {QStringLiteral("DeviceID"), device.id}}}};
}

QByteArray afcFrame(quint64 operation, const QByteArray &payload, quint64 packet)
{
    QByteArray frame("CFA6LPAA");
    QByteArray numbers(32, '\0');
    qToLittleEndian<quint64>(quint64(40 + payload.size()), numbers.data());
    qToLittleEndian<quint64>(40, numbers.data() + 8);
    qToLittleEndian<quint64>(packet, numbers.data() + 16);
    qToLittleEndian<quint64>(operation, numbers.data() + 24);
    return frame + numbers + payload;
}

}

FakePhone::FakePhone()
{
    m_path = m_dir.path() + QStringLiteral("/usbmuxd");
    m_hadAddress = qEnvironmentVariableIsSet("USBMUXD_SOCKET_ADDRESS");
    m_oldAddress = qgetenv("USBMUXD_SOCKET_ADDRESS");
    qputenv("USBMUXD_SOCKET_ADDRESS", "UNIX:" + m_path.toLocal8Bit());
    m_listen = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = m_path.toLocal8Bit();
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    ::bind(m_listen, reinterpret_cast<sockaddr *>(&address), sizeof address);
    ::listen(m_listen, 16);
    m_acceptor = std::thread([this] { acceptLoop(); });
}

FakePhone::~FakePhone()
{
    m_stop = true;
    m_events.notify_all();
    m_acceptor.join();
    {
        std::lock_guard guard(lock);
        for (int fd : m_fds)
            ::shutdown(fd, SHUT_RDWR);
    }
    for (std::thread &connection : m_connections)
        connection.join();
    for (int fd : m_fds)
        ::close(fd);
    ::close(m_listen);
    if (m_hadAddress)
        qputenv("USBMUXD_SOCKET_ADDRESS", m_oldAddress);
    else
        qunsetenv("USBMUXD_SOCKET_ADDRESS");
}

void FakePhone::acceptLoop()
{
    while (!m_stop) {
        pollfd one{m_listen, POLLIN, 0};
        if (::poll(&one, 1, 50) <= 0)
            continue;
        const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        std::lock_guard guard(lock);
        m_fds.push_back(fd);
        m_connections.emplace_back([this, fd] {
            serve(fd);
            std::lock_guard done(lock);
            if (!listSilent)
                ::shutdown(fd, SHUT_RDWR); // hang up, as a peer that went away does
        });
    }
}

void FakePhone::attach(const Device &device)
{
    std::lock_guard guard(lock);
    devices << device;
    m_eventLog.push_back(attachedMessage(device));
    m_events.notify_all();
}

void FakePhone::detach(qint64 id)
{
    std::lock_guard guard(lock);
    devices.removeIf([id](const Device &device) { return device.id == id; });
    m_eventLog.push_back({{QStringLiteral("MessageType"), QStringLiteral("Detached")}, {QStringLiteral("DeviceID"), id}});
    m_events.notify_all();
}

int FakePhone::listeners()
{
    std::lock_guard guard(lock);
    return m_listeners;
}

void FakePhone::serve(int fd)
{
    const std::optional<QVariantMap> request = readMux(fd);
    if (!request)
        return;
    const QString type = request->value(QStringLiteral("MessageType")).toString();
    if (type == u"ListDevices") {
        QByteArray reply;
        {
            std::lock_guard guard(lock);
            if (listSilent)
                return; // says nothing; the client's time-out ends it
            if (listReply) {
                reply = *listReply;
            } else {
                QVariantList list;
                for (const Device &device : std::as_const(devices))
                    list << QVariantMap{{QStringLiteral("DeviceID"), device.id},
                                        {QStringLiteral("MessageType"), QStringLiteral("Attached")},
                                        {QStringLiteral("Properties"), attachedMessage(device).value(QStringLiteral("Properties"))}};
                reply = muxFrame({{QStringLiteral("DeviceList"), list}});
            }
        }
        fakeWriteAll(fd, reply);
        return;
    }
    if (type == u"Listen")
        return serveListen(fd);
    if (type == u"ReadPairRecord") {
        bool paired = false;
        {
            std::lock_guard guard(lock);
            for (const Device &device : std::as_const(devices))
                if (device.serial == request->value(QStringLiteral("PairRecordID")).toString())
                    paired = device.paired;
        }
        if (!paired) {
            fakeWriteAll(fd, muxFrame(result(2)));
            return;
        }
        const QByteArray record = PhonePlist::toXml(QVariantMap{{QStringLiteral("HostID"), QStringLiteral("HOST-1")},
                                                                {QStringLiteral("SystemBUID"), QStringLiteral("BUID-1")}});
        fakeWriteAll(fd, muxFrame({{QStringLiteral("PairRecordData"), record}}));
        return;
    }
    if (type == u"Connect") {
        const qint64 id = request->value(QStringLiteral("DeviceID")).toLongLong();
        const qint64 port = request->value(QStringLiteral("PortNumber")).toLongLong();
        std::optional<Device> found;
        {
            std::lock_guard guard(lock);
            portsAsked << port;
            for (const Device &device : std::as_const(devices))
                if (device.id == id)
                    found = device;
        }
        const qint64 lockdownWire = 32498;
        const qint64 afcWire = ((kFakeAfcPort & 0xFF) << 8) | (kFakeAfcPort >> 8);
        if (!found || found->refuseTunnel || (port != lockdownWire && port != afcWire)) {
            fakeWriteAll(fd, muxFrame(result(3)));
            return;
        }
        fakeWriteAll(fd, muxFrame(result(0)));
        if (port == lockdownWire)
            serveLockdown(fd, *found);
        else
            serveFiles(fd);
    }
}

void FakePhone::serveListen(int fd)
{
    std::unique_lock guard(lock);
    ++m_listeners;
    size_t next = 0;
    guard.unlock();
    fakeWriteAll(fd, muxFrame(result(0)));
    guard.lock();
    // Devices attached before the listener came are announced first.
    std::vector<QVariantMap> backlog;
    for (const Device &device : std::as_const(devices))
        backlog.push_back(attachedMessage(device));
    next = m_eventLog.size();
    guard.unlock();
    for (const QVariantMap &message : backlog)
        fakeWriteAll(fd, muxFrame(message));
    guard.lock();
    while (!m_stop) {
        m_events.wait_for(guard, std::chrono::milliseconds(50));
        while (next < m_eventLog.size()) {
            const QVariantMap message = m_eventLog[next++];
            guard.unlock();
            const bool ok = fakeWriteAll(fd, muxFrame(message));
            guard.lock();
            if (!ok) {
                --m_listeners;
                return;
            }
        }
    }
    --m_listeners;
}

void FakePhone::serveLockdown(int fd, const Device &device)
{
    while (!m_stop) {
        const std::optional<QVariantMap> request = readPacket(fd);
        if (!request)
            return;
        const QString what = request->value(QStringLiteral("Request")).toString();
        QVariantMap reply{{QStringLiteral("Request"), what}};
        if (what == u"GetValue") {
            const QString key = request->value(QStringLiteral("Key")).toString();
            if (key == u"DeviceName") {
                std::lock_guard guard(lock);
                if (nameReply) {
                    fakeWriteAll(fd, *nameReply);
                    continue;
                }
            }
            if (key == u"DeviceName" && device.name)
                reply.insert(QStringLiteral("Value"), *device.name);
            else if (key == u"DeviceClass" && device.deviceClass)
                reply.insert(QStringLiteral("Value"), *device.deviceClass);
            else if (key == u"BatteryCurrentCapacity")
                reply.insert(QStringLiteral("Value"), qint64(device.battery));
            else
                reply.insert(QStringLiteral("Error"), QStringLiteral("MissingValue"));
        } else if (what == u"StartSession") {
            if (!device.sessionError.isEmpty())
                reply.insert(QStringLiteral("Error"), device.sessionError);
            else
                reply.insert(QStringLiteral("SessionID"), QStringLiteral("S-1"));
            reply.insert(QStringLiteral("EnableSessionSSL"), false);
        } else if (what == u"StartService") {
            reply.insert(QStringLiteral("Port"), qint64(kFakeAfcPort));
            reply.insert(QStringLiteral("EnableServiceSSL"), false);
        }
        if (!fakeWriteAll(fd, packetFrame(reply)))
            return;
    }
}

void FakePhone::serveFiles(int fd)
{
    QHash<quint64, QPair<QString, qint64>> open; // handle -> path, offset
    quint64 nextHandle = 1;
    int listings = 0;
    // Requests are taken from what arrived in one receive, and the answers to a run of them
    // go out together, as a device's bulk transfers do.
    QByteArray received;
    QByteArray answers;
    const auto take = [&](qsizetype count) -> std::optional<QByteArray> {
        while (received.size() < count) {
            if (!answers.isEmpty()) {
                if (!fakeWriteAll(fd, answers))
                    return std::nullopt;
                answers.clear();
            }
            char chunk[65536];
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0)
                return std::nullopt;
            received.append(chunk, n);
        }
        QByteArray part = received.left(count);
        received.remove(0, count);
        return part;
    };
    const auto flush = [&] {
        if (!answers.isEmpty())
            fakeWriteAll(fd, answers);
        answers.clear();
    };
    while (!m_stop) {
        const std::optional<QByteArray> head = take(40);
        if (!head || !head->startsWith("CFA6LPAA"))
            return flush();
        const char *header = head->constData();
        const quint64 entire = qFromLittleEndian<quint64>(header + 8);
        const quint64 packet = qFromLittleEndian<quint64>(header + 24);
        const quint64 operation = qFromLittleEndian<quint64>(header + 32);
        if (entire < 40 || entire > 1'000'000)
            return flush();
        const std::optional<QByteArray> body = take(qsizetype(entire - 40));
        if (!body)
            return flush();
        const QByteArray &payload = *body;
        const QString path = QString::fromUtf8(payload.constData() + (operation == 0x0D ? 8 : 0));
        std::unique_lock guard(lock);
        QByteArray reply;
        const QByteArray status0 = afcFrame(1, QByteArray(8, '\0'), packet);
        QByteArray notFound(8, '\0');
        qToLittleEndian<quint64>(8, notFound.data());
        if (operation == 3) { // read a folder
            if (listingsBeforeHangUp >= 0 && listings++ >= listingsBeforeHangUp) {
                guard.unlock();
                return flush();
            }
            QStringList names{QStringLiteral("."), QStringLiteral("..")};
            QSet<QString> seen;
            bool exists = false;
            // The paths under the folder sort together: from the first one on, while they match.
            const QString prefix = path + u'/';
            for (auto it = files.lowerBound(prefix); it != files.cend() && it.key().startsWith(prefix); ++it) {
                exists = true;
                const QString first = it.key().mid(prefix.size()).section(u'/', 0, 0);
                if (!seen.contains(first)) {
                    seen.insert(first);
                    names << first;
                }
            }
            reply = exists ? afcFrame(2, names.join(QChar(0)).toUtf8() + '\0', packet) : afcFrame(1, notFound, packet);
        } else if (operation == 0x0A) { // facts
            QStringList facts;
            if (files.contains(path)) {
                const File &file = files[path];
                const QString ns = QString::number(file.birthSeconds) + QStringLiteral("000000000");
                facts = QStringList{QStringLiteral("st_size"), QString::number(file.bytes.size()),
                                    QStringLiteral("st_ifmt"), QStringLiteral("S_IFREG"),
                                    QStringLiteral("st_birthtime"), ns, QStringLiteral("st_mtime"), ns};
            } else if (const auto it = files.lowerBound(path + u'/'); it != files.cend() && it.key().startsWith(path + u'/')) {
                facts = QStringList{QStringLiteral("st_size"), QStringLiteral("0"), QStringLiteral("st_ifmt"), QStringLiteral("S_IFDIR")};
            }
            reply = facts.isEmpty() ? afcFrame(1, notFound, packet)
                                    : afcFrame(2, facts.join(QChar(0)).toUtf8() + '\0', packet);
        } else if (operation == 0x0D) { // open
            if (files.contains(path)) {
                open.insert(nextHandle, {path, 0});
                QByteArray handle(8, '\0');
                qToLittleEndian<quint64>(nextHandle++, handle.data());
                reply = afcFrame(0x0E, handle, packet);
            } else {
                reply = afcFrame(1, notFound, packet);
            }
        } else if (operation == 0x0F) { // read
            const quint64 handle = qFromLittleEndian<quint64>(payload.constData());
            const quint64 count = qFromLittleEndian<quint64>(payload.constData() + 8);
            if (!open.contains(handle)) {
                reply = afcFrame(1, notFound, packet);
            } else {
                auto &[name, offset] = open[handle];
                const QByteArray &bytes = files[name].bytes;
                if (name == dropMidFile && offset + qint64(count) > bytes.size() / 2) {
                    guard.unlock();
                    flush();
                    fakeWriteAll(fd, afcFrame(2, bytes.mid(offset, bytes.size() / 2 - offset), packet).left(60));
                    return;
                }
                const QByteArray part = bytes.mid(offset, qsizetype(std::min<quint64>(count, 256 * 1024)));
                offset += part.size();
                bytesServed[name] += part.size();
                reply = afcFrame(2, part, packet);
            }
        } else if (operation == 0x11) { // seek: handle, whence, offset
            const quint64 handle = payload.size() >= 24 ? qFromLittleEndian<quint64>(payload.constData()) : 0;
            const quint64 whence = payload.size() >= 24 ? qFromLittleEndian<quint64>(payload.constData() + 8) : 9;
            const qint64 to = payload.size() >= 24 ? qFromLittleEndian<qint64>(payload.constData() + 16) : -1;
            if (open.contains(handle) && whence == 0 && to >= 0) {
                open[handle].second = to;
                reply = status0;
            } else {
                reply = afcFrame(1, notFound, packet);
            }
        } else if (operation == 0x14) {
            open.remove(qFromLittleEndian<quint64>(payload.constData()));
            reply = status0;
        } else {
            reply = afcFrame(1, notFound, packet);
        }
        guard.unlock();
        answers += reply;
        if (received.size() < 40) { // nothing more asked for yet: answer now
            if (!fakeWriteAll(fd, answers))
                return;
            answers.clear();
        }
    }
}
