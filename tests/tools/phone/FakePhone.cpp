/*
 * Plays a usbmuxd daemon and the phones behind it inside the test process, on a Unix socket that
 * USBMUXD_SOCKET_ADDRESS points clients to. An accept thread gives each connection a thread of its
 * own, which reads one mux request and answers it, stays on to send events for Listen, or after
 * Connect turns the same socket into a lockdown or file service. The test's calls and the
 * connection threads share the devices, files, event log and counters under one mutex, and
 * m_events wakes the listeners. Replies are mostly built under that mutex and sent after it is
 * released. Stopping joins the accept thread first, then ends the connections, then closes the
 * listening socket.
 */
#include "FakePhone.h"

#include "FakePlist.h"

#include <QSet>
#include <QtEndian>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// StartService hands out this port, and serve accepts it in Connect with its two bytes swapped, so
// both places must use the constant.
constexpr quint16 kFakeAfcPort = 50001;

// The certificate and key the fake's pair record and TLS step use: made once per run, so no
// key is ever committed.
struct Identity {
    QByteArray certificate; // PEM
    QByteArray key;         // PEM, RSA
};

// Runs one of OpenSSL's PEM writers against a memory BIO and returns what it wrote. The data
// pointer belongs to the BIO, so the bytes are copied into the QByteArray before BIO_free.
QByteArray pemOf(const std::function<int(BIO *)> &write)
{
    BIO *bio = BIO_new(BIO_s_mem());
    write(bio);
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    QByteArray pem(data, qsizetype(size));
    BIO_free(bio);
    return pem;
}

const Identity &identity()
{
    // A function-local static is built once even when several connection threads arrive together,
    // so the pair record and the TLS context share one key.
    static const Identity made = [] {
        EVP_PKEY *key = EVP_RSA_gen(2048);
        X509 *certificate = X509_new();
        // The version field counts from zero, so 2 means X.509 version 3.
        X509_set_version(certificate, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
        // Valid from an hour ago, so a small clock difference does not make the certificate not
        // yet valid.
        X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
        X509_gmtime_adj(X509_getm_notAfter(certificate), 7 * 24 * 3600);
        X509_set_pubkey(certificate, key);
        // This is the certificate's own name object, not a copy: adding to it changes the
        // certificate, and it must not be freed here.
        X509_NAME *name = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("Fake phone"), -1, -1, 0);
        // Issuer equals subject and the certificate's own key signs it, which makes it
        // self-signed.
        X509_set_issuer_name(certificate, name);
        X509_sign(certificate, key, EVP_sha256());
        Identity identity;
        identity.certificate = pemOf([&](BIO *bio) { return PEM_write_bio_X509(bio, certificate); });
        identity.key = pemOf([&](BIO *bio) {
            // The traditional form writes an RSA PRIVATE KEY block, where the plain PEM writer
            // would give a PKCS#8 one.
            return PEM_write_bio_PrivateKey_traditional(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
        });
        X509_free(certificate);
        EVP_PKEY_free(key);
        return identity;
    }();
    return made;
}

SSL_CTX *serverContext()
{
    static SSL_CTX *context = [] {
        SSL_CTX *made = SSL_CTX_new(TLS_server_method());
        // The library asks for old protocol versions from phones it knows little about.
        SSL_CTX_set_security_level(made, 0);
        // Zero lets OpenSSL go down to the lowest version it was built with.
        SSL_CTX_set_min_proto_version(made, 0);
        BIO *certificate = BIO_new_mem_buf(identity().certificate.constData(), int(identity().certificate.size()));
        X509 *x509 = PEM_read_bio_X509(certificate, nullptr, nullptr, nullptr);
        BIO *key = BIO_new_mem_buf(identity().key.constData(), int(identity().key.size()));
        EVP_PKEY *pkey = PEM_read_bio_PrivateKey(key, nullptr, nullptr, nullptr);
        SSL_CTX_use_certificate(made, x509);
        SSL_CTX_use_PrivateKey(made, pkey);
        // The context took its own references to the certificate and the key, so the local ones
        // are released here.
        X509_free(x509);
        EVP_PKEY_free(pkey);
        BIO_free(certificate);
        BIO_free(key);
        return made;
    }();
    return context;
}

// The fake's TLS goes over the socket with MSG_NOSIGNAL, as the library's own sends do: a
// client that hung up must not end the test program with SIGPIPE.
BIO_METHOD *socketMethod()
{
    static BIO_METHOD *method = [] {
        BIO_METHOD *made = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "fake phone socket");
        // The descriptor travels as an integer inside the BIO's data pointer, which startTls sets.
        // No destroy callback is given, so freeing the BIO leaves the socket open.
        BIO_meth_set_write(made, [](BIO *bio, const char *data, int size) {
            return int(::send(int(intptr_t(BIO_get_data(bio))), data, size_t(size), MSG_NOSIGNAL));
        });
        BIO_meth_set_read(made, [](BIO *bio, char *data, int size) {
            return int(::recv(int(intptr_t(BIO_get_data(bio))), data, size_t(size), 0));
        });
        // OpenSSL flushes during the handshake and takes 0 as a failure, so flush must report 1
        // although nothing is buffered here.
        BIO_meth_set_ctrl(made, [](BIO *, int command, long, void *) -> long { return command == BIO_CTRL_FLUSH ? 1 : 0; });
        BIO_meth_set_create(made, [](BIO *bio) {
            // A BIO not marked as initialised refuses reads and writes.
            BIO_set_init(bio, 1);
            return 1;
        });
        return made;
    }();
    return method;
}

// One connection's bytes, plain or through TLS once the lockdown session asked for it.
struct Channel {
    // Borrowed: the destructor does not close it, so short-lived channels can wrap the same socket
    // one after another, as readMux and fakeWriteAll do.
    int fd = -1;
    SSL *ssl = nullptr;

    ~Channel()
    {
        // Frees the BIO along with the session, since SSL_set_bio handed it over.
        if (ssl)
            SSL_free(ssl);
    }
    // Loops until exactly count bytes are in, since a 16-byte header may arrive as 10 and then 6.
    // False means the peer closed, the socket failed or TLS ended; bytes read so far are then lost
    // to the caller.
    bool read(char *into, size_t count)
    {
        size_t done = 0;
        while (done < count) {
            const ssize_t n = ssl ? SSL_read(ssl, into + done, int(count - done)) : ::recv(fd, into + done, count - done, 0);
            if (n <= 0)
                return false;
            done += size_t(n);
        }
        return true;
    }
    // Goes on after short sends until all bytes are out. Empty input sends nothing and counts as
    // success.
    bool write(const QByteArray &bytes)
    {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ssl ? SSL_write(ssl, bytes.constData() + done, int(bytes.size() - done))
                                  : ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            done += n;
        }
        return true;
    }
    // Runs the server side of the handshake on the open socket. Call it after the plain reply that
    // announces TLS has been written, because from here on read and write go through ssl. After a
    // failure ssl stays set, and the destructor frees it.
    bool startTls()
    {
        ssl = SSL_new(serverContext());
        BIO *bio = BIO_new(socketMethod());
        BIO_set_data(bio, reinterpret_cast<void *>(intptr_t(fd)));
        SSL_set_bio(ssl, bio, bio);
        if (SSL_accept(ssl) != 1) {
            ERR_clear_error();
            return false;
        }
        return true;
    }
    // The client ended TLS (after StopSession): answer its closing and go on in plain.
    void endTls()
    {
        // Needs a running TLS session. Data still arriving is thrown away until the client's
        // closing message makes SSL_read return 0; only then is the fake's own closing sent.
        // Clearing ssl is what turns read and write back to plain.
        char byte = 0;
        while (SSL_read(ssl, &byte, 1) > 0) {
        }
        SSL_shutdown(ssl);
        SSL_free(ssl);
        ssl = nullptr;
        ERR_clear_error();
    }
};

bool fakeWriteAll(int fd, const QByteArray &bytes)
{
    Channel channel{fd};
    return channel.write(bytes);
}

// Builds a mux message: a 16-byte little-endian header, then the XML. The length counts the header
// too, so 300 bytes of XML give 316. Replies carry the request's tag, while serveListen sends its
// announcements with tag 0.
QByteArray muxFrame(const QVariantMap &body, quint32 tag = 1)
{
    const QByteArray xml = FakePlist::toXml(body);
    QByteArray header(16, '\0');
    qToLittleEndian<quint32>(quint32(xml.size() + 16), header.data());
    qToLittleEndian<quint32>(1, header.data() + 4);
    qToLittleEndian<quint32>(8, header.data() + 8);
    qToLittleEndian<quint32>(tag, header.data() + 12);
    return header + xml;
}

// Lockdown framing differs from muxFrame: the length is big-endian and leaves out its own four
// bytes, so 300 bytes of XML are preceded by 00 00 01 2C.
QByteArray packetFrame(const QVariantMap &body)
{
    const QByteArray xml = FakePlist::toXml(body);
    QByteArray length(4, '\0');
    qToBigEndian<quint32>(quint32(xml.size()), length.data());
    return length + xml;
}

struct MuxRequest {
    quint32 tag = 0;
    QVariantMap body;
};

// Reads one whole mux message in plain. An empty result covers a closed socket, a bad length and a
// body that is no dictionary alike, and serve then ends the connection.
std::optional<MuxRequest> readMux(int fd)
{
    Channel channel{fd};
    char header[16];
    if (!channel.read(header, 16))
        return std::nullopt;
    const quint32 length = qFromLittleEndian<quint32>(header);
    // The lower bound must come before the subtraction below: a length of 10 would wrap round to
    // about four billion.
    if (length < 16 || length > 1'000'000)
        return std::nullopt;
    QByteArray body(length - 16, '\0');
    if (!channel.read(body.data(), size_t(body.size())))
        return std::nullopt;
    const std::optional<QVariantMap> map = FakePlist::dictionary(body);
    if (!map)
        return std::nullopt;
    return MuxRequest{qFromLittleEndian<quint32>(header + 12), *map};
}

// Takes the caller's channel rather than a descriptor, because the TLS state has to outlast a
// single packet.
std::optional<QVariantMap> readPacket(Channel &channel)
{
    char length[4];
    if (!channel.read(length, 4))
        return std::nullopt;
    QByteArray body(qFromBigEndian<quint32>(length), '\0');
    if (body.size() > 1'000'000 || !channel.read(body.data(), size_t(body.size())))
        return std::nullopt;
    return FakePlist::dictionary(body);
}

// Number 0 answers an accepted Listen or Connect; serve sends 2 when there is no pair record to
// give and 3 when a Connect is refused.
QVariantMap result(qint64 number)
{
    return {{QStringLiteral("MessageType"), QStringLiteral("Result")}, {QStringLiteral("Number"), number}};
}

// Used for events and, through its Properties, for ListDevices, so a phone looks the same both
// ways. The network address holds zero bytes, so its first part is given an explicit length;
// without that it would end at the first zero.
QVariantMap attachedMessage(const FakePhone::Device &device)
{
    QVariantMap properties{{QStringLiteral("ConnectionType"), device.connection},
                           {QStringLiteral("SerialNumber"), device.serial},
                           {QStringLiteral("DeviceID"), device.id},
                           {QStringLiteral("ProductID"), qint64(0x12a8)}};
    // A phone reached over the network comes with its address, as the daemon gives it.
    if (device.connection == u"Network")
        properties.insert(QStringLiteral("NetworkAddress"), QByteArray(QByteArray("\x10\x02\x00\x00\xc0\xa8\x01\x14", 8) + QByteArray(8, '\0')));
    return {{QStringLiteral("MessageType"), QStringLiteral("Attached")},
            {QStringLiteral("DeviceID"), device.id},
            {QStringLiteral("Properties"), properties}};
}

QVariantMap pairRecord()
{
    // One certificate and key fill the host, root and device roles, so the device certificate in
    // the record is the one serverContext presents in the handshake.
    const QByteArray certificate = identity().certificate, key = identity().key;
    return {{QStringLiteral("HostID"), QStringLiteral("5E9A1C2D-0000-4000-8000-00000000C0DE")},
            {QStringLiteral("SystemBUID"), QStringLiteral("A1B2C3D4-0000-4000-8000-00000000B01D")},
            {QStringLiteral("HostCertificate"), certificate},
            {QStringLiteral("HostPrivateKey"), key},
            {QStringLiteral("RootCertificate"), certificate},
            {QStringLiteral("RootPrivateKey"), key},
            {QStringLiteral("DeviceCertificate"), certificate},
            {QStringLiteral("WiFiMACAddress"), QStringLiteral("00:00:00:00:00:00")}};
}

// Builds a file service message: 8 bytes of magic, four little-endian numbers, then the payload.
// The first number is the total length, so an 8-byte handle gives 48. The packet number echoes the
// request's.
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
    // qgetenv gives an empty value both for an unset variable and for one set to nothing; this
    // flag lets the destructor restore the right one of the two.
    m_hadAddress = qEnvironmentVariableIsSet("USBMUXD_SOCKET_ADDRESS");
    m_oldAddress = qgetenv("USBMUXD_SOCKET_ADDRESS");
    qputenv("USBMUXD_SOCKET_ADDRESS", "UNIX:" + m_path.toLocal8Bit());
    // Makes the RSA key now, so its cost does not fall into a client's first handshake or pair
    // record request.
    identity();
    startDaemon();
}

FakePhone::~FakePhone()
{
    // The threads use this object's members, so they must be joined before those are destroyed.
    stopDaemon();
    if (m_hadAddress)
        qputenv("USBMUXD_SOCKET_ADDRESS", m_oldAddress);
    else
        qunsetenv("USBMUXD_SOCKET_ADDRESS");
}

// Can be called again after stopDaemon, but not while the daemon runs: assigning to a thread that
// is still joinable ends the program. The old socket file is removed first because bind fails on
// an existing path.
void FakePhone::startDaemon()
{
    m_stop = false;
    m_listen = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = m_path.toLocal8Bit();
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    ::unlink(encoded.constData());
    ::bind(m_listen, reinterpret_cast<sockaddr *>(&address), sizeof address);
    ::listen(m_listen, 16);
    // Started after listen, so a client can connect as soon as startDaemon returns; until the loop
    // runs it waits in the backlog.
    m_acceptor = std::thread([this] { acceptLoop(); });
}

void FakePhone::stopDaemon()
{
    // Makes a second stop harmless, such as the destructor's after the test has stopped the daemon
    // itself.
    if (m_listen < 0)
        return;
    m_stop = true;
    m_events.notify_all();
    // Once this returns, no new connection can be added, so closeConnections below sees them all.
    // The listening socket is closed later because the loop polls it until it ends.
    m_acceptor.join();
    closeConnections();
    ::close(m_listen);
    m_listen = -1;
    ::unlink(m_path.toLocal8Bit().constData());
}

void FakePhone::closeConnections()
{
    std::vector<std::thread> connections;
    {
        // Shutting down wakes threads blocked in a read but keeps the descriptor numbers taken.
        // The threads are moved out here and joined without the lock, because each takes it on its
        // way out and would otherwise deadlock with this function.
        std::lock_guard guard(lock);
        for (int fd : m_fds)
            ::shutdown(fd, SHUT_RDWR);
        connections.swap(m_connections);
    }
    for (std::thread &connection : connections)
        connection.join();
    std::lock_guard guard(lock);
    // Closing comes after the joins; earlier, a number could be reused while a thread was still
    // reading from it.
    for (int fd : m_fds)
        ::close(fd);
    m_fds.clear();
}

void FakePhone::acceptLoop()
{
    while (!m_stop) {
        pollfd one{m_listen, POLLIN, 0};
        // Waits at most 50 ms at a time, so a stop is noticed even when nobody connects.
        if (::poll(&one, 1, 50) <= 0)
            continue;
        const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // Held over both additions, so closeConnections finds a descriptor and its thread
        // together.
        std::lock_guard guard(lock);
        m_fds.push_back(fd);
        m_connections.emplace_back([this, fd] {
            serve(fd);
            std::lock_guard done(lock);
            // Only a shutdown: the descriptor stays in m_fds and is closed by closeConnections.
            // With listSilent the socket stays open, so the client meets silence rather than a
            // hang-up.
            if (!listSilent)
                ::shutdown(fd, SHUT_RDWR); // hang up, as a peer that went away does
        });
    }
}

// The device and its event are added under one lock, which serveListen relies on to announce each
// phone once.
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
    // Logged even when no device had this id.
    m_eventLog.push_back({{QStringLiteral("MessageType"), QStringLiteral("Detached")}, {QStringLiteral("DeviceID"), id}});
    m_events.notify_all();
}

// Makes later ReadPairRecord requests for the device succeed and tells the listeners.
void FakePhone::trust(qint64 id)
{
    std::lock_guard guard(lock);
    for (Device &device : devices)
        if (device.id == id)
            device.paired = true;
    m_eventLog.push_back({{QStringLiteral("MessageType"), QStringLiteral("Paired")}, {QStringLiteral("DeviceID"), id}});
    m_events.notify_all();
}

// A listener counts from the moment its request is read, before its result is sent. A client that
// left is counted until a later event fails to send or the daemon stops, so the number can lag.
int FakePhone::listeners()
{
    std::lock_guard guard(lock);
    return m_listeners;
}

// Answers the one mux request of a connection. Returning hangs up, so an unreadable or unknown
// request ends without a reply.
void FakePhone::serve(int fd)
{
    const std::optional<MuxRequest> request = readMux(fd);
    if (!request)
        return;
    const quint32 tag = request->tag;
    const QVariantMap &body = request->body;
    const QString type = body.value(QStringLiteral("MessageType")).toString();
    if (type == u"ListDevices") {
        QByteArray reply;
        {
            std::lock_guard guard(lock);
            ++listsServed;
            if (listSilent)
                return; // says nothing; the client's time-out ends it
            if (listReply) {
                // Sent exactly as the test gave it, with no frame or tag added, so it can be
                // malformed on purpose.
                reply = *listReply;
            } else {
                QVariantList list;
                for (const Device &device : std::as_const(devices))
                    list << QVariantMap{{QStringLiteral("DeviceID"), device.id},
                                        {QStringLiteral("MessageType"), QStringLiteral("Attached")},
                                        {QStringLiteral("Properties"), attachedMessage(device).value(QStringLiteral("Properties"))}};
                reply = muxFrame({{QStringLiteral("DeviceList"), list}}, tag);
            }
        }
        fakeWriteAll(fd, reply);
        return;
    }
    if (type == u"Listen")
        return serveListen(fd, tag);
    if (type == u"ReadBUID") {
        fakeWriteAll(fd, muxFrame({{QStringLiteral("BUID"), pairRecord().value(QStringLiteral("SystemBUID"))}}, tag));
        return;
    }
    if (type == u"ReadPairRecord") {
        // An unknown serial leaves this false and is answered like a phone that is not paired.
        bool paired = false;
        {
            std::lock_guard guard(lock);
            for (const Device &device : std::as_const(devices))
                if (device.serial == body.value(QStringLiteral("PairRecordID")).toString())
                    paired = device.paired;
        }
        if (!paired) {
            fakeWriteAll(fd, muxFrame(result(2), tag));
            return;
        }
        // The record is a plist of its own, carried as data inside the reply's plist.
        fakeWriteAll(fd, muxFrame({{QStringLiteral("PairRecordData"), FakePlist::toXml(pairRecord())}}, tag));
        return;
    }
    if (type == u"Connect") {
        const qint64 id = body.value(QStringLiteral("DeviceID")).toLongLong();
        const qint64 port = body.value(QStringLiteral("PortNumber")).toLongLong();
        // A copy, so an open tunnel keeps the phone as it was at Connect, even after detach or
        // trust.
        std::optional<Device> found;
        {
            std::lock_guard guard(lock);
            // Noted before the checks, so refused ports are listed too, as the number the client
            // sent.
            portsAsked << port;
            for (const Device &device : std::as_const(devices))
                if (device.id == id)
                    found = device;
        }
        // Connect carries the port with its bytes swapped: 62078 is 0xF27E, which becomes 0x7EF2,
        // or 32498. In the same way 50001, 0xC351, becomes 0x51C3, or 20931.
        const qint64 lockdownWire = 32498;
        const qint64 afcWire = ((kFakeAfcPort & 0xFF) << 8) | (kFakeAfcPort >> 8);
        if (!found || found->refuseTunnel || (port != lockdownWire && port != afcWire)) {
            fakeWriteAll(fd, muxFrame(result(3), tag));
            return;
        }
        // The last mux message on this socket; what follows is lockdown or file service traffic.
        fakeWriteAll(fd, muxFrame(result(0), tag));
        if (port == lockdownWire)
            serveLockdown(fd, *found);
        else
            serveFiles(fd);
    }
}

void FakePhone::serveListen(int fd, quint32 tag)
{
    std::unique_lock guard(lock);
    ++m_listeners;
    size_t next = 0;
    // Released around each send, so a client slow to read does not block the rest of the fake.
    guard.unlock();
    fakeWriteAll(fd, muxFrame(result(0), tag));
    guard.lock();
    // Devices attached before the listener came are announced first.
    std::vector<QVariantMap> backlog;
    for (const Device &device : std::as_const(devices))
        backlog.push_back(attachedMessage(device));
    // Taken under the same lock as the backlog, so no phone is missed or announced twice. With two
    // phones attached and two log entries, both go out from the backlog and next is 2, the place
    // of the third event.
    next = m_eventLog.size();
    guard.unlock();
    for (const QVariantMap &message : backlog)
        fakeWriteAll(fd, muxFrame(message, 0));
    guard.lock();
    while (!m_stop) {
        // The stop flag is set without the lock, so its wake-up can be missed; the 50 ms limit
        // bounds the delay.
        m_events.wait_for(guard, std::chrono::milliseconds(50));
        while (next < m_eventLog.size()) {
            // Copied, because attach may grow the log while the lock is released for the send.
            const QVariantMap message = m_eventLog[next++];
            guard.unlock();
            const bool ok = fakeWriteAll(fd, muxFrame(message, 0));
            guard.lock();
            if (!ok) {
                --m_listeners;
                return;
            }
        }
    }
    --m_listeners;
}

// Answers lockdown requests one by one until the client leaves. An unknown request gets its name
// back with nothing else.
void FakePhone::serveLockdown(int fd, const Device &device)
{
    Channel channel{fd};
    while (!m_stop) {
        const std::optional<QVariantMap> request = readPacket(channel);
        if (!request)
            return;
        const QString what = request->value(QStringLiteral("Request")).toString();
        QVariantMap reply{{QStringLiteral("Request"), what}};
        // The switch to or from TLS waits until the reply is out, as the client expects that reply
        // in the old mode.
        bool secure = false, insecure = false;
        if (what == u"QueryType") {
            reply.insert(QStringLiteral("Type"), QStringLiteral("com.apple.mobile.lockdown"));
        } else if (what == u"GetValue") {
            const QString key = request->value(QStringLiteral("Key")).toString();
            if (key == u"DeviceName") {
                std::lock_guard guard(lock);
                if (nameReply) {
                    // Raw bytes in place of the whole packet, so the test supplies the length
                    // prefix too.
                    channel.write(*nameReply);
                    continue;
                }
            }
            if (key == u"DeviceName" && device.name)
                reply.insert(QStringLiteral("Value"), *device.name);
            else if (key == u"DeviceClass" && device.deviceClass)
                reply.insert(QStringLiteral("Value"), *device.deviceClass);
            else if (key == u"ProductVersion")
                reply.insert(QStringLiteral("Value"), QStringLiteral("17.4"));
            else if (key == u"BatteryCurrentCapacity")
                reply.insert(QStringLiteral("Value"), qint64(device.battery));
            else
                reply.insert(QStringLiteral("Error"), QStringLiteral("MissingValue"));
        } else if (what == u"StartSession") {
            if (!device.sessionError.isEmpty()) {
                reply.insert(QStringLiteral("Error"), device.sessionError);
            } else if (device.hangUpAtTls) {
                // Whatever the program writes next meets a closed pipe.
                ::shutdown(fd, SHUT_RD);
                // Reading was shut down before this reply is sent, so the client cannot slip its
                // first TLS message in.
                reply.insert(QStringLiteral("SessionID"), QStringLiteral("S-1"));
                reply.insert(QStringLiteral("EnableSessionSSL"), true);
                channel.write(packetFrame(reply));
                return;
            } else {
                reply.insert(QStringLiteral("SessionID"), QStringLiteral("S-1"));
                reply.insert(QStringLiteral("EnableSessionSSL"), true);
                secure = true;
            }
        } else if (what == u"Pair" || what == u"ValidatePair") {
            // Pairing is refused each time and only counted; a phone becomes paired through trust.
            std::lock_guard guard(lock);
            ++pairRequests;
            reply.insert(QStringLiteral("Error"), QStringLiteral("UserDeniedPairing"));
        } else if (what == u"StopSession") {
            // Stays false without TLS, since endTls needs a session to read from.
            insecure = channel.ssl;
        } else if (what == u"StartService") {
            if (!channel.ssl) {
                reply.insert(QStringLiteral("Error"), QStringLiteral("NoRunningSession"));
            } else {
                reply.insert(QStringLiteral("Service"), request->value(QStringLiteral("Service")));
                reply.insert(QStringLiteral("Port"), qint64(kFakeAfcPort));
                reply.insert(QStringLiteral("EnableServiceSSL"), false);
            }
        }
        if (!channel.write(packetFrame(reply)))
            return;
        if (secure) {
            if (!channel.startTls())
                return;
            // Counted after the handshake, so failed ones do not show.
            std::lock_guard guard(lock);
            ++secureSessions;
        }
        if (insecure)
            channel.endTls();
    }
}

// Serves file requests until the client leaves. Handles and the listing count belong to this
// connection, while files, factsServed and bytesServed are shared with the others.
void FakePhone::serveFiles(int fd)
{
    QHash<quint64, QPair<QString, qint64>> open; // handle -> path, offset
    // Starts at 1, so the 0 that stands in for the handle of a short request matches no open file.
    quint64 nextHandle = 1;
    int listings = 0;
    Channel channel{fd};
    const auto take = [&](qsizetype count) -> std::optional<QByteArray> {
        QByteArray part(count, '\0');
        if (!channel.read(part.data(), size_t(count)))
            return std::nullopt;
        return part;
    };
    while (!m_stop) {
        const std::optional<QByteArray> head = take(40);
        if (!head || !head->startsWith("CFA6LPAA"))
            return;
        const char *header = head->constData();
        const quint64 entire = qFromLittleEndian<quint64>(header + 8);
        const quint64 packet = qFromLittleEndian<quint64>(header + 24);
        const quint64 operation = qFromLittleEndian<quint64>(header + 32);
        // The total includes the 40-byte header, so anything less would make the body size below
        // negative.
        if (entire < 40 || entire > 1'000'000)
            return;
        const std::optional<QByteArray> body = take(qsizetype(entire - 40));
        if (!body)
            return;
        const QByteArray &payload = *body;
        // An open names its mode in the first 8 bytes, then the path.
        const QString path = QString::fromUtf8(payload.mid(operation == 0x0D ? 8 : 0).constData());
        std::unique_lock guard(lock);
        QByteArray reply;
        const QByteArray status0 = afcFrame(1, QByteArray(8, '\0'), packet);
        QByteArray notFound(8, '\0');
        qToLittleEndian<quint64>(8, notFound.data());
        if (operation == 3) { // read a folder
            // A negative limit turns this off. With 2, two listings on this connection succeed and
            // the third hangs up.
            if (listingsBeforeHangUp >= 0 && listings++ >= listingsBeforeHangUp)
                return;
            QStringList names{QStringLiteral("."), QStringLiteral("..")};
            QSet<QString> seen;
            bool exists = false;
            // The paths under the folder sort together: from the first one on, while they match.
            const QString prefix = path + u'/';
            for (auto it = files.lowerBound(prefix); it != files.cend() && it.key().startsWith(prefix); ++it) {
                exists = true;
                // Folders exist only through the files below them. With /DCIM/a/1.jpg,
                // /DCIM/a/2.jpg and /DCIM/b.jpg, listing /DCIM gives a once and then b.jpg.
                const QString first = it.key().mid(prefix.size()).section(u'/', 0, 0);
                if (!seen.contains(first)) {
                    seen.insert(first);
                    names << first;
                }
            }
            reply = exists ? afcFrame(2, names.join(QChar(0)).toUtf8() + '\0', packet) : afcFrame(1, notFound, packet);
        } else if (operation == 0x0A) { // facts
            // Holds the request until the test raises the limit or the daemon stops. The lock is
            // let go while sleeping, so the test and other connections can go on.
            while (factsBeforeHold >= 0 && factsServed >= factsBeforeHold && !m_stop) {
                guard.unlock();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                guard.lock();
            }
            if (factsBeforeHangUp >= 0 && factsServed >= factsBeforeHangUp)
                return;
            ++factsServed;
            QStringList facts;
            if (files.contains(path)) {
                const File &file = files[path];
                // Seconds become nanoseconds by adding nine zeros as text: 1700000000 turns into
                // 1700000000000000000.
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
            // A short request names no handle, as a real device would answer it.
            const quint64 handle = payload.size() >= 16 ? qFromLittleEndian<quint64>(payload.constData()) : 0;
            const quint64 count = payload.size() >= 16 ? qFromLittleEndian<quint64>(payload.constData() + 8) : 0;
            if (!open.contains(handle)) {
                reply = afcFrame(1, notFound, packet);
            } else {
                // Bound by reference, so moving offset below moves the position kept for the
                // handle.
                auto &[name, offset] = open[handle];
                const QByteArray &bytes = files[name].bytes;
                // The first read reaching past the middle is cut off. For 1000 bytes read 400 at a
                // time, the second read announces the 100 bytes up to the middle, a frame of 140,
                // but sends 60 bytes of it and hangs up.
                if (name == dropMidFile && offset + qint64(count) > bytes.size() / 2) {
                    guard.unlock();
                    channel.write(afcFrame(2, bytes.mid(offset, bytes.size() / 2 - offset), packet).left(60));
                    return;
                }
                // A reply holds at most 256 KiB, so a client asking for more must read again; the
                // offset moves by what was sent.
                const qint64 most = std::min<qint64>(qint64(count), 256 * 1024);
                QByteArray part = bytes.mid(offset, most);
                // Fills up past the real end, so this file never gives the empty read that ends
                // others: 10 bytes read with a count of 100 give 10 and then 90 fillers.
                if (name == endlessFile && part.size() < most)
                    part += QByteArray(most - part.size(), 'e');
                offset += part.size();
                bytesServed[name] += part.size();
                reply = afcFrame(2, part, packet);
                if (readDelayMs > 0) {
                    // Copied while locked, since the sleep runs without the lock and the test may
                    // change the field.
                    const int delay = readDelayMs;
                    guard.unlock();
                    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
                    guard.lock();
                }
            }
        } else if (operation == 0x11) { // seek: handle, whence, offset
            const quint64 handle = payload.size() >= 24 ? qFromLittleEndian<quint64>(payload.constData()) : 0;
            const quint64 whence = payload.size() >= 24 ? qFromLittleEndian<quint64>(payload.constData() + 8) : 9;
            const qint64 to = payload.size() >= 24 ? qFromLittleEndian<qint64>(payload.constData() + 16) : -1;
            // Only whence 0, counted from the start, is served. A position past the end is
            // accepted, and an ordinary file then reads as empty.
            if (open.contains(handle) && whence == 0 && to >= 0) {
                open[handle].second = to;
                reply = status0;
            } else {
                reply = afcFrame(1, notFound, packet);
            }
        } else if (operation == 0x14) {
            // Forgets the handle; one that is not open gets the same success reply.
            if (payload.size() >= 8)
                open.remove(qFromLittleEndian<quint64>(payload.constData()));
            reply = status0;
        } else {
            reply = afcFrame(1, notFound, packet);
        }
        // The reply is complete, so the send can run without the lock.
        guard.unlock();
        if (!channel.write(reply))
            return;
    }
}
