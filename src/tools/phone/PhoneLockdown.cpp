#include "tools/phone/PhoneLockdown.h"

#include "platform/ProcessInfo.h"
#include "tools/phone/QuietPipe.h"

#include <libimobiledevice/libimobiledevice.h>
#include <libimobiledevice/lockdown.h>
#include <plist/plist.h>
#include <usbmuxd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

constexpr char kNamingLabel[] = "Quendo";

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
    return qEnvironmentVariableIsSet("USBMUXD_SOCKET_ADDRESS") || !ProcessInfo::isRunningTests();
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

struct Events::Subscription {
    Handler handler;
    usbmuxd_subscription_context_t context = nullptr;

    static void arrived(const usbmuxd_event_t *event, void *data)
    {
        if (!event || !data || event->device.conn_type != CONNECTION_TYPE_USB || !event->device.udid[0])
            return;
        const auto *self = static_cast<const Subscription *>(data);
        switch (event->event) {
        case UE_DEVICE_ADD: self->handler(Kind::attached, attachedOf(event->device)); break;
        case UE_DEVICE_REMOVE: self->handler(Kind::detached, attachedOf(event->device)); break;
        case UE_DEVICE_PAIRED: self->handler(Kind::paired, attachedOf(event->device)); break;
        default: break;
        }
    }
};

Events::Events(Handler handler)
    : m_subscription(std::make_unique<Subscription>())
{
    m_subscription->handler = std::move(handler);
    if (!reachable())
        return;
    // The library waits for the daemon's socket to appear under /var/run; one named by the
    // variable lies elsewhere, and is looked for again each second instead.
    static std::once_flag elsewhere;
    std::call_once(elsewhere, [] {
        if (qEnvironmentVariableIsSet("USBMUXD_SOCKET_ADDRESS"))
            libusbmuxd_set_use_inotify(0);
    });
    if (usbmuxd_events_subscribe(&m_subscription->context, &Subscription::arrived, m_subscription.get()) != 0)
        m_subscription->context = nullptr;
}

Events::~Events()
{
    // Once this returns, the library calls the handler no more.
    if (m_subscription->context)
        usbmuxd_events_unsubscribe(m_subscription->context);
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
