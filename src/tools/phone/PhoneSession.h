#pragma once

#include "tools/phone/PhoneLibrary.h"

#include <QHash>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

// A session with one phone through libimobiledevice: the pair record the usbmux daemon
// keeps (made when the owner tapped Trust; nothing here pairs), the lockdown session with
// its TLS step, and the file service (AFC) started over it. Opened per piece of work, off
// the main thread; blocking; one thread at a time per session.
struct lockdownd_client_private;

class PhoneSession {
public:
    // Why a session did not open: the phone never trusted this computer (or stopped
    // trusting it), it is locked, or it went away or answered nonsense.
    enum class Outcome : quint8 { ok, untrusted, locked, gone };

    explicit PhoneSession(const QString &serial);
    ~PhoneSession();
    PhoneSession(const PhoneSession &) = delete;
    PhoneSession &operator=(const PhoneSession &) = delete;

    Outcome outcome() const { return m_outcome; }
    std::optional<int> battery() const { return m_battery; }
    // The battery's charge over a lockdown session of its own (no file service); none when
    // no session opens.
    static std::optional<int> batteryOf(const QString &serial);

    // The file service's answers; none when the service failed or refused.
    std::optional<QStringList> list(const QString &path);
    std::optional<QHash<QString, QString>> info(const QString &path);

    struct Catalogue {
        Outcome outcome = Outcome::gone;
        QList<PhoneItem> items;
        QHash<QString, QString> paths; // item id -> path on the phone
        std::optional<int> battery;
    };
    // Walks DCIM, the newest folders and names first (a camera numbers them as it goes);
    // `progress` gets the share of files read (0 … 100), and `arrived`, while the walk goes
    // on, the items read so far each time their number doubled from kFirstItems.
    static Catalogue readCatalogue(const QString &serial, const QDateTime &now, const std::function<void(int)> &progress,
                                   const std::atomic<bool> &cancel,
                                   const std::function<void(const Catalogue &soFar)> &arrived = {});
    static constexpr int kFirstItems = 200;

    enum class Download : quint8 { done, failed, changed, cancelled };
    // Copies one file of the phone into an open descriptor, reading no more than its known
    // `size` and one byte beyond (a file that is longer or shorter now has `changed`);
    // `progress` gets the bytes written so far. Checked for `cancel` between reads.
    Download download(const QString &phonePath, int fd, qint64 size, const std::atomic<bool> *cancel = nullptr,
                      const std::function<void(qint64)> &progress = {});
    // The first `count` bytes of a file of the phone (all of a shorter one); none on failure.
    std::optional<QByteArray> readStart(const QString &phonePath, qint64 count);
    // A movie's length from its header, read in small windows.
    std::optional<double> movieLength(const QString &phonePath, qint64 size);
    // Enough of a video of `size` bytes to show its first frame, in an unnamed file in
    // memory as long as the video: its first kVideoHead bytes and, where its index lies past
    // them, the index at its place; the rest a hole. The descriptor (its reading place at the
    // start), or -1 when the file cannot be read or its index is larger than kVideoIndexCap.
    int videoSample(const QString &phonePath, qint64 size);
    static constexpr qint64 kVideoHead = 8 * 1024 * 1024;
    static constexpr qint64 kVideoIndexCap = 32 * 1024 * 1024;

    // The largest read asked of the file service at once.
    static constexpr qint64 kChunk = 1024 * 1024;
    // A catalogue asks for files' facts over up to this many connections, one for each this
    // many files.
    static constexpr int kMostConnections = 4;
    static constexpr int kFilesPerConnection = 500;

private:
    struct Handles;
    static Outcome openLockdown(const QString &serial, Handles &handles, lockdownd_client_private **lockdown);
    std::unique_ptr<Handles> m_handles;
    Outcome m_outcome = Outcome::gone;
    std::optional<int> m_battery;
};
