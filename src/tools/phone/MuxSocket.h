#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <exception>
#include <optional>

// One connection to the USB multiplexer daemon (a local stream socket). Every read and write
// waits at most the time-out for progress; replies are capped before any body byte is read.
// Blocking; any thread; one object per connection, closed when the object goes.
class MuxSocket {
public:
    struct Failure : std::exception {
        const char *what() const noexcept override { return "usbmux failure"; }
    };

    // The daemon's socket: the "UNIX:" path of USBMUXD_SOCKET_ADDRESS when set, else
    // /run/usbmuxd; under tests only the variable's path, never the system's socket.
    static std::optional<QString> daemonPath();
    // Milliseconds a read or write may wait (2,000 unless a test shortens it).
    static void setTimeoutForTesting(int milliseconds);
    static int timeoutMs();

    MuxSocket(); // throws Failure
    ~MuxSocket();
    MuxSocket(const MuxSocket &) = delete;
    MuxSocket &operator=(const MuxSocket &) = delete;

    int handle() const { return m_handle; }
    void send(const QByteArray &bytes);
    QByteArray read(qint64 count);
    // The framed usbmux request: a 16-byte little-endian header and an XML body.
    static QByteArray message(QVariantMap fields);
    QVariantMap readReply();

    // The lockdown (and other phone services') framing once the tunnel is open: a 4-byte
    // big-endian length and an XML body; replies of 1 to 999,999 bytes.
    void sendPacket(const QVariantMap &body);
    std::optional<QVariantMap> readPacket();

    // True when a byte can be read within `milliseconds`.
    bool waitReadable(int milliseconds) const;

private:
    static constexpr qint64 kReceiveBuffer = 64 * 1024;
    int m_handle = -1;
    QByteArray m_buffer; // received and not yet read
    qint64 m_bufferAt = 0;
};

// Naming the phones attached by cable through the daemon and each phone's lockdown service.
// Blocking; never fails towards its callers.
namespace PhoneLockdown {

struct Info {
    QString name;
    std::optional<QString> deviceClass;
    bool operator==(const Info &) const = default;
};

inline constexpr quint16 kLockdownPort = 62078;
// A port as the daemon's Connect wants it: its network-order bytes read little-endian.
constexpr qint64 wirePort(quint16 port) { return qint64(((port & 0xFF) << 8) | (port >> 8)); }

QHash<QString, Info> attachedPhones();
std::optional<Info> info(qint64 deviceID);
std::optional<QString> value(const QString &key, MuxSocket &socket, const QString &domain = {});
// Opens a tunnel to a port of the device; throws MuxSocket::Failure.
void connect(MuxSocket &socket, qint64 deviceID, quint16 port);

}
