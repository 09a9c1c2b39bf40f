/*
 * Speaks to the usbmux daemon over a Unix socket, and through it to a phone's lockdown service. A
 * socket first carries daemon messages, a 16-byte little-endian header before a property list;
 * once a Connect is accepted, the same socket carries the phone's packets, a 4-byte big-endian
 * length before the list. Reading goes through one receive buffer, so bytes that arrive early wait
 * there for the next read. The socket's own steps throw Failure, while readPacket and the lookups
 * built on it give an empty result instead.
 */
#include "tools/phone/MuxSocket.h"

#include "platform/ProcessInfo.h"
#include "tools/phone/PhonePlist.h"

#include <QHash>
#include <QtEndian>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Read once by each constructor, so a change reaches only sockets opened afterwards.
std::atomic<int> g_muxTimeoutMs{2000};
// Bounds a length taken from the wire before read() allocates that many bytes.
constexpr quint32 kMuxMaxLength = 999'999;
constexpr quint32 kPacketMaxLength = 999'999;

}

std::optional<QString> MuxSocket::daemonPath()
{
    const QByteArray address = qgetenv("USBMUXD_SOCKET_ADDRESS");
    // "UNIX:/tmp/mux" gives "/tmp/mux"; a bare "UNIX:" or another form of address falls through to
    // the choices below.
    if (address.startsWith("UNIX:") && address.size() > 5)
        return QString::fromLocal8Bit(address.mid(5));
    // With no path the constructor throws, so a test that sets no address never reaches the
    // system's daemon.
    if (ProcessInfo::isRunningTests())
        return std::nullopt;
    return QStringLiteral("/run/usbmuxd");
}

void MuxSocket::setTimeoutForTesting(int milliseconds)
{
    g_muxTimeoutMs = milliseconds;
}

int MuxSocket::timeoutMs()
{
    return g_muxTimeoutMs;
}

MuxSocket::MuxSocket()
{
    const std::optional<QString> path = daemonPath();
    if (!path)
        throw Failure();
    const QByteArray encoded = path->toLocal8Bit();
    sockaddr_un address{};
    // The path must leave room for its closing zero, which the zeroed struct supplies, hence >=
    // rather than >.
    if (encoded.isEmpty() || size_t(encoded.size()) >= sizeof(address.sun_path))
        throw Failure();
    m_handle = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_handle < 0)
        throw Failure();
    const int ms = g_muxTimeoutMs;
    // 2500 ms becomes 2 s and 500000 µs. The limit holds for each send or receive call, not for a
    // whole message; a call that runs out returns -1 and ends as a Failure.
    timeval wait{ms / 1000, (ms % 1000) * 1000};
    ::setsockopt(m_handle, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    ::setsockopt(m_handle, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    // The destructor does not run for a constructor that throws, so the handle is closed here.
    if (::connect(m_handle, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(m_handle);
        m_handle = -1;
        throw Failure();
    }
}

MuxSocket::~MuxSocket()
{
    if (m_handle >= 0)
        ::close(m_handle);
}

void MuxSocket::send(const QByteArray &bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error here instead of a
        // SIGPIPE that would end the process. A send may take only part of the bytes, hence the
        // loop.
        const ssize_t n = ::send(m_handle, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw Failure();
        done += n;
    }
}

// Gives exactly `count` bytes or throws. Bytes taken before a throw are lost, so the place in the
// stream is then unknown.
QByteArray MuxSocket::read(qint64 count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    qint64 done = 0;
    // What an earlier receive brought beyond what was asked for comes first.
    const qint64 held = std::min<qint64>(count, m_buffer.size() - m_bufferAt);
    if (held > 0) {
        std::memcpy(bytes.data(), m_buffer.constData() + m_bufferAt, size_t(held));
        m_bufferAt += held;
        done = held;
    }
    // The loop below overwrites the buffer from its start. It is entered only when the held bytes
    // were too few, so the buffer is used up and empty by then.
    if (m_bufferAt == m_buffer.size()) {
        m_buffer.clear();
        m_bufferAt = 0;
    }
    while (done < count) {
        const qint64 wanted = count - done;
        // Small reads take whatever has arrived, up to a buffer's worth, so a run of short
        // answers costs one receive rather than two each.
        if (wanted < kReceiveBuffer) {
            m_buffer.resize(kReceiveBuffer);
            const ssize_t n = ::recv(m_handle, m_buffer.data(), size_t(kReceiveBuffer), 0);
            if (n < 0 && errno == EINTR)
                continue;
            // Zero means the other end closed, a negative value an error or a timeout. The buffer
            // was already grown for the receive, so it is cleared lest its meaningless bytes count
            // as held.
            if (n <= 0) {
                m_buffer.clear();
                throw Failure();
            }
            m_buffer.resize(n);
            // If a 300-byte reply arrives whole while its 16-byte header is asked for, 16 are
            // taken and the other 284 serve the next read without a receive.
            const qint64 take = std::min<qint64>(wanted, n);
            std::memcpy(bytes.data() + done, m_buffer.constData(), size_t(take));
            done += take;
            m_bufferAt = take;
            if (m_bufferAt == m_buffer.size()) {
                m_buffer.clear();
                m_bufferAt = 0;
            }
            continue;
        }
        // A large read goes straight into the result and asks for no more than is missing, so
        // nothing is left over to hold.
        const ssize_t n = ::recv(m_handle, bytes.data() + done, size_t(wanted), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw Failure();
        done += n;
    }
    return bytes;
}

bool MuxSocket::waitReadable(int milliseconds) const
{
    // poll sees only what the kernel still holds; without this, a caller would wait for bytes
    // already in the buffer.
    if (m_bufferAt < m_buffer.size())
        return true;
    pollfd one{m_handle, POLLIN, 0};
    const int n = ::poll(&one, 1, milliseconds);
    return n > 0;
}

QByteArray MuxSocket::message(QVariantMap fields)
{
    fields.insert(QStringLiteral("ClientVersionString"), QStringLiteral("Quendo"));
    fields.insert(QStringLiteral("ProgName"), QStringLiteral("Quendo"));
    const QByteArray body = PhonePlist::toXml(fields);
    QByteArray header(16, '\0');
    // The length counts the header too: a 400-byte body is sent as 416, and readReply subtracts
    // the same 16.
    qToLittleEndian<quint32>(quint32(body.size() + 16), header.data());
    qToLittleEndian<quint32>(1, header.data() + 4);
    qToLittleEndian<quint32>(8, header.data() + 8);
    qToLittleEndian<quint32>(1, header.data() + 12);
    return header + body;
}

QVariantMap MuxSocket::readReply()
{
    const QByteArray header = read(16);
    const quint32 length = qFromLittleEndian<quint32>(header.constData());
    // The lower bound also guards the unsigned subtraction below: a length of 15 would wrap to
    // 4294967295.
    if (length < 16 || length > kMuxMaxLength)
        throw Failure();
    const std::optional<QVariantMap> body = PhonePlist::dictionary(read(length - 16));
    if (!body)
        throw Failure();
    return *body;
}

void MuxSocket::sendPacket(const QVariantMap &body)
{
    const QByteArray xml = PhonePlist::toXml(body);
    QByteArray framed(4, '\0');
    // Unlike the daemon's header, this length leaves out its own four bytes and is big-endian.
    qToBigEndian<quint32>(quint32(xml.size()), framed.data());
    send(framed + xml);
}

// A bad length, a timeout, a closed connection and an unreadable list all give nullopt.
std::optional<QVariantMap> MuxSocket::readPacket()
{
    try {
        const quint32 length = qFromBigEndian<quint32>(read(4).constData());
        if (length < 1 || length > kPacketMaxLength)
            return std::nullopt;
        return PhonePlist::dictionary(read(length));
    } catch (const Failure &) {
        return std::nullopt;
    }
}

namespace PhoneLockdown {

namespace {

bool isInteger(const QVariant &value)
{
    return value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int;
}

}

// After this returns, the socket belongs to the phone's port: use sendPacket and readPacket, and
// open another socket for further daemon messages.
void connect(MuxSocket &socket, qint64 deviceID, quint16 port)
{
    socket.send(MuxSocket::message({{QStringLiteral("MessageType"), QStringLiteral("Connect")},
                                    {QStringLiteral("DeviceID"), deviceID},
                                    {QStringLiteral("PortNumber"), wirePort(port)}}));
    const QVariantMap reply = socket.readReply();
    const QVariant number = reply.value(QStringLiteral("Number"));
    // A missing Number would convert to 0 and pass for success, so its type is tested first.
    if (!isInteger(number) || number.toLongLong() != 0)
        throw MuxSocket::Failure();
}

std::optional<QString> value(const QString &key, MuxSocket &socket, const QString &domain)
{
    QVariantMap request{{QStringLiteral("Label"), QStringLiteral("Quendo")},
                        {QStringLiteral("Request"), QStringLiteral("GetValue")},
                        {QStringLiteral("Key"), key}};
    if (!domain.isEmpty())
        request.insert(QStringLiteral("Domain"), domain);
    try {
        socket.sendPacket(request);
    } catch (const MuxSocket::Failure &) {
        return std::nullopt;
    }
    const std::optional<QVariantMap> reply = socket.readPacket();
    if (!reply)
        return std::nullopt;
    const QVariant found = reply->value(QStringLiteral("Value"));
    if (found.typeId() == QMetaType::QString)
        return found.toString();
    // A battery level of 87 comes back as "87"; the same number asked without a domain gives
    // nullopt.
    if (isInteger(found) && !domain.isEmpty()) // the battery domain answers numbers
        return QString::number(found.toLongLong());
    return std::nullopt;
}

std::optional<Info> info(qint64 deviceID)
{
    try {
        MuxSocket socket;
        connect(socket, deviceID, kLockdownPort);
        const std::optional<QString> name = value(QStringLiteral("DeviceName"), socket);
        // The name is required, while a missing class still gives an Info with that part empty.
        if (!name || name->isEmpty())
            return std::nullopt;
        return Info{*name, value(QStringLiteral("DeviceClass"), socket)};
    } catch (const MuxSocket::Failure &) {
        return std::nullopt;
    }
}

// Keyed by serial. An empty result can mean no phones or no answer from the daemon.
QHash<QString, Info> attachedPhones()
{
    QHash<QString, Info> found;
    QVariantMap reply;
    try {
        MuxSocket socket;
        socket.send(MuxSocket::message({{QStringLiteral("MessageType"), QStringLiteral("ListDevices")}}));
        reply = socket.readReply();
    } catch (const MuxSocket::Failure &) {
        return found;
    }
    const QVariant list = reply.value(QStringLiteral("DeviceList"));
    if (list.typeId() != QMetaType::QVariantList)
        return found;
    for (const QVariant &entryValue : list.toList()) {
        const QVariantMap entry = entryValue.toMap();
        const QVariantMap properties = entry.value(QStringLiteral("Properties")).toMap();
        if (entry.isEmpty() || properties.isEmpty())
            continue;
        const QVariant type = properties.value(QStringLiteral("ConnectionType"));
        const QVariant serial = properties.value(QStringLiteral("SerialNumber"));
        const QVariant id = entry.value(QStringLiteral("DeviceID"));
        // Entries with another connection type are passed over, as are malformed ones.
        if (type.typeId() != QMetaType::QString || type.toString() != QLatin1String("USB") || !isInteger(id)
            || serial.typeId() != QMetaType::QString)
            continue;
        // Each phone is asked over a connection of its own; one that does not give its name is
        // left out.
        if (const std::optional<Info> named = info(id.toLongLong()))
            found.insert(serial.toString(), *named);
    }
    return found;
}

}
