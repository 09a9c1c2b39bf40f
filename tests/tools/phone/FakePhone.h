#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// A USB multiplexer daemon, the lockdown service and the file service of phones, all in
// this process, on a Unix socket in a temporary folder that USBMUXD_SOCKET_ADDRESS points
// at while the object lives. It speaks what libimobiledevice and libusbmuxd ask: the pair
// record and system BUID the daemon keeps (with a certificate and key made at run time),
// the lockdown session whose TLS step it serves with that certificate, and AFC. What it
// answers is set by the test.
class FakePhone {
public:
    struct Device {
        qint64 id = 1;
        QString serial = QStringLiteral("00008110-000A1B2C3D4E5F60");
        QString connection = QStringLiteral("USB");
        std::optional<QString> name = QStringLiteral("Ada's iPhone");
        std::optional<QString> deviceClass = QStringLiteral("iPhone");
        bool refuseTunnel = false;
        bool paired = true;
        QString sessionError;  // e.g. "PasswordProtected", "InvalidHostID"
        bool hangUpAtTls = false; // unplugged as the session's TLS step begins
        int battery = 87;
    };
    struct File {
        QByteArray bytes;
        qint64 birthSeconds = 0;
    };

    FakePhone();
    ~FakePhone();

    QString socketPath() const { return m_path; }

    std::mutex lock;
    QList<Device> devices;
    QMap<QString, File> files; // "/DCIM/100APPLE/IMG_0001.JPG" -> file
    // Instead of the device list: these raw bytes, or silence.
    std::optional<QByteArray> listReply;
    bool listSilent = false;
    // The lockdown reply to GetValue "DeviceName": a raw length and body.
    std::optional<QByteArray> nameReply;
    // The file service hangs up after this many folder listings (detached mid-catalogue).
    int listingsBeforeHangUp = -1;
    // File facts: after this many, the next ones wait while it stays so (a slow walk), or
    // the file service hangs up (unplugged mid-walk); -1: never.
    int factsBeforeHold = -1;
    int factsBeforeHangUp = -1;
    int factsServed = 0;
    // Device lists served (ListDevices asked).
    int listsServed = 0;
    // Reading this file hangs up after half of it.
    QString dropMidFile;
    // Reading this file never ends: past its bytes it goes on with more.
    QString endlessFile;
    // Each read of a file's bytes waits this long first (a slow device).
    int readDelayMs = 0;
    // Bytes of each file read through the file service.
    QHash<QString, qint64> bytesServed;
    // Seen by the daemon: each Connect's PortNumber.
    QList<qint64> portsAsked;
    // Lockdown sessions that went through the TLS step, and pairings asked for (the program
    // never pairs: the daemon keeps the record the owner's Trust made).
    int secureSessions = 0;
    int pairRequests = 0;

    // Listen connections hear these.
    void attach(const Device &device);
    void detach(qint64 id);
    int listeners();
    // The daemon goes away (its socket and every connection close) and comes back.
    void stopDaemon();
    void startDaemon();
    // Listen connections hear that the owner tapped Trust: the daemon keeps a record now.
    void trust(qint64 id);

private:
    void acceptLoop();
    void serve(int fd);
    void serveListen(int fd, quint32 tag);
    void serveLockdown(int fd, const Device &device);
    void serveFiles(int fd);
    void closeConnections();

    QTemporaryDir m_dir;
    QString m_path;
    QByteArray m_oldAddress;
    bool m_hadAddress = false;
    int m_listen = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_acceptor;
    std::vector<std::thread> m_connections;
    std::vector<int> m_fds;
    std::condition_variable m_events;
    std::deque<QVariantMap> m_pending; // for listeners
    int m_listeners = 0;
    quint64 m_eventSerial = 0;
    std::vector<QVariantMap> m_eventLog;
};
