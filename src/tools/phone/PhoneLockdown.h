#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// The usbmux daemon that reaches phones attached by cable, through libusbmuxd. Blocking;
// any thread.
namespace PhoneDaemon {

// Whether the daemon may be asked at all: the library's own socket, or the one
// USBMUXD_SOCKET_ADDRESS names; under tests only the latter, never the system's. Never while
// a new socket would be numbered past what select() can watch: libusbmuxd and
// libimobiledevice wait on their sockets with select(), which ends the program for such a
// descriptor.
bool reachable();

struct Attached {
    quint32 handle = 0; // the daemon's number for this attachment
    QString serial;
    bool operator==(const Attached &) const = default;
};
// The phones the daemon lists on USB; none when it does not answer.
std::optional<QList<Attached>> attached();

// The daemon's news of phones: arrivals, departures (all of them when the daemon goes) and
// a Trust the owner tapped (its pair record appeared). A watch of its own reads the daemon's
// list every kLookEvery and tells what changed, rather than the library's listening thread,
// which connects again at once, without end and without closing, to a daemon that hangs up.
// A daemon that does not answer is asked again after a rest that doubles each time, from
// kFirstRetry up to kLongestRetry. The handler runs on the watch's thread, never after the
// object went.
class Events {
public:
    enum class Kind : quint8 { attached, detached, paired };
    using Handler = std::function<void(Kind, const Attached &)>;
    // The watch's rest between looks: false when it is to end. Tests hand in their own.
    using Rest = std::function<bool(std::chrono::milliseconds)>;
    static constexpr std::chrono::milliseconds kLookEvery{1000};
    static constexpr std::chrono::milliseconds kFirstRetry{500};
    static constexpr std::chrono::milliseconds kLongestRetry{4000};

    explicit Events(Handler handler, Rest rest = {});
    ~Events();
    Events(const Events &) = delete;
    Events &operator=(const Events &) = delete;

private:
    struct Watch;
    std::unique_ptr<Watch> m_watch;
};

}

// Naming the phones attached by cable: the name the owner gave each and its device class,
// from the phone's lockdown service without a session (no pairing needed). Blocking; never
// fails towards its callers: a phone that does not answer is left out.
namespace PhoneLockdown {

struct Info {
    QString name;
    std::optional<QString> deviceClass;
    bool operator==(const Info &) const = default;
};

// Every USB-attached phone that answers, by serial number.
QHash<QString, Info> attachedPhones();
std::optional<Info> info(const QString &serial);

}
