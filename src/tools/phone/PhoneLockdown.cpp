#include "tools/phone/PhoneLockdown.h"

#include "platform/ProcessInfo.h"
#include "tools/phone/QuietPipe.h"

#include <libimobiledevice/libimobiledevice.h>
#include <libimobiledevice/lockdown.h>
#include <plist/plist.h>
#include <usbmuxd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/select.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr char kNamingLabel[] = "Quendo";
// Descriptors kept free below select()'s limit for the sockets one call of the libraries
// opens, and for other threads opening files meanwhile.
constexpr int kSelectSpare = 64;

bool daemonMayBeAsked()
{
    return qEnvironmentVariableIsSet("USBMUXD_SOCKET_ADDRESS") || !ProcessInfo::isRunningTests();
}

// Whether the next descriptor the process opens is numbered well below FD_SETSIZE: the
// kernel gives the lowest free number, so a probe tells what the libraries' next socket gets.
bool socketsFitSelect()
{
    const int probe = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (probe < 0)
        return false;
    ::close(probe);
    return probe < FD_SETSIZE - kSelectSpare;
}

PhoneDaemon::Attached attachedOf(const usbmuxd_device_info_t &device)
{
    return {device.handle, QString::fromUtf8(device.udid, int(strnlen(device.udid, sizeof device.udid)))};
}

std::optional<QString> stringValue(lockdownd_client_t lockdown, const char *key)
{
    plist_t node = nullptr;
    std::optional<QString> value;
    if (lockdownd_get_value(lockdown, nullptr, key, &node) == LOCKDOWN_E_SUCCESS && node
        && plist_get_node_type(node) == PLIST_STRING) {
        char *text = nullptr;
        plist_get_string_val(node, &text);
        if (text)
            value = QString::fromUtf8(text);
        std::free(text);
    }
    plist_free(node);
    return value;
}

}

namespace PhoneDaemon {

bool reachable()
{
    return daemonMayBeAsked() && socketsFitSelect();
}

std::optional<QList<Attached>> attached()
{
    if (!reachable())
        return std::nullopt;
    const QuietPipe quiet;
    usbmuxd_device_info_t *list = nullptr;
    const int count = usbmuxd_get_device_list(&list);
    if (count < 0)
        return std::nullopt;
    QList<Attached> phones;
    for (int i = 0; i < count && list; ++i)
        if (list[i].conn_type == CONNECTION_TYPE_USB && list[i].udid[0])
            phones << attachedOf(list[i]);
    usbmuxd_device_list_free(&list);
    return phones;
}

struct Events::Watch {
    Handler handler;
    Rest rest;
    std::mutex lock;
    std::condition_variable wake;
    bool stopping = false;
    std::thread thread;

    bool stopped()
    {
        const std::lock_guard<std::mutex> guard(lock);
        return stopping;
    }

    bool restFor(std::chrono::milliseconds pause)
    {
        if (rest)
            return !stopped() && rest(pause) && !stopped();
        std::unique_lock<std::mutex> guard(lock);
        return !wake.wait_for(guard, pause, [this] { return stopping; });
    }

    static bool hasPairRecord(const QString &serial)
    {
        if (!reachable())
            return false;
        const QuietPipe quiet;
        char *record = nullptr;
        uint32_t size = 0;
        const bool found = usbmuxd_read_pair_record(serial.toUtf8().constData(), &record, &size) == 0;
        std::free(record);
        return found;
    }

    void run()
    {
        struct Known {
            Attached phone;
            bool trusted = false;
        };
        QList<Known> known;
        std::chrono::milliseconds pause = kFirstRetry;
        bool failedBefore = false;
        for (;;) {
            const std::optional<QList<Attached>> now = attached();
            if (now) {
                for (qsizetype i = 0; i < known.size(); ++i) {
                    if (now->contains(known.at(i).phone))
                        continue;
                    handler(Kind::detached, known.at(i).phone);
                    known.removeAt(i--);
                }
                for (const Attached &phone : *now) {
                    auto found = std::find_if(known.begin(), known.end(), [&](const Known &k) { return k.phone == phone; });
                    if (found == known.end()) {
                        known.append({phone, hasPairRecord(phone.serial)});
                        handler(Kind::attached, phone);
                    } else if (!found->trusted && hasPairRecord(phone.serial)) {
                        found->trusted = true;
                        handler(Kind::paired, phone);
                    }
                }
                failedBefore = false;
                pause = kLookEvery;
            } else {
                for (const Known &gone : std::as_const(known))
                    handler(Kind::detached, gone.phone);
                known.clear();
                pause = failedBefore ? std::min(pause * 2, kLongestRetry) : kFirstRetry;
                failedBefore = true;
            }
            if (!restFor(pause))
                return;
        }
    }
};

Events::Events(Handler handler, Rest rest)
    : m_watch(std::make_unique<Watch>())
{
    m_watch->handler = std::move(handler);
    m_watch->rest = std::move(rest);
    if (!daemonMayBeAsked())
        return;
    m_watch->thread = std::thread([watch = m_watch.get()] { watch->run(); });
}

Events::~Events()
{
    {
        const std::lock_guard<std::mutex> guard(m_watch->lock);
        m_watch->stopping = true;
    }
    m_watch->wake.notify_all();
    // Once this returns, the handler is called no more.
    if (m_watch->thread.joinable())
        m_watch->thread.join();
}

}

namespace PhoneLockdown {

std::optional<Info> info(const QString &serial)
{
    const QByteArray udid = serial.toUtf8();
    if (udid.isEmpty() || udid.contains('\0') || !PhoneDaemon::reachable())
        return std::nullopt;
    const QuietPipe quiet;
    idevice_t device = nullptr;
    if (idevice_new_with_options(&device, udid.constData(), IDEVICE_LOOKUP_USBMUX) != IDEVICE_E_SUCCESS)
        return std::nullopt;
    std::optional<Info> found;
    // A client without a session: the name and class are given to any computer.
    lockdownd_client_t lockdown = nullptr;
    if (lockdownd_client_new(device, &lockdown, kNamingLabel) == LOCKDOWN_E_SUCCESS && lockdown) {
        const std::optional<QString> name = stringValue(lockdown, "DeviceName");
        if (name && !name->isEmpty())
            found = Info{*name, stringValue(lockdown, "DeviceClass")};
        lockdownd_client_free(lockdown);
    }
    idevice_free(device);
    return found;
}

QHash<QString, Info> attachedPhones()
{
    QHash<QString, Info> found;
    for (const PhoneDaemon::Attached &phone : PhoneDaemon::attached().value_or(QList<PhoneDaemon::Attached>()))
        if (std::optional<Info> named = info(phone.serial))
            found.insert(phone.serial, *named);
    return found;
}

}
