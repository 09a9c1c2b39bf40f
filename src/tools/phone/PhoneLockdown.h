#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The usbmux daemon that reaches phones attached by cable, through libusbmuxd. Blocking;
// any thread.
namespace PhoneDaemon {

// Whether the daemon may be asked at all: the library's own socket, or the one
// USBMUXD_SOCKET_ADDRESS names; under tests only the latter, never the system's.
bool reachable();

struct Attached {
    quint32 handle = 0; // the daemon's number for this attachment
    QString serial;
    bool operator==(const Attached &) const = default;
};
// The phones the daemon lists on USB; none when it does not answer.
std::optional<QList<Attached>> attached();

// The daemon's news of phones: arrivals, departures (all of them when the daemon goes) and
// a Trust the owner tapped. The handler runs on the library's thread, never after the
// object went; the library connects again by itself whenever the daemon comes back.
class Events {
public:
    enum class Kind : quint8 { attached, detached, paired };
    using Handler = std::function<void(Kind, const Attached &)>;
    explicit Events(Handler handler);
    ~Events();
    Events(const Events &) = delete;
    Events &operator=(const Events &) = delete;

private:
    struct Subscription;
    std::unique_ptr<Subscription> m_subscription;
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
