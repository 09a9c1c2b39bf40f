/*
 * Lists the phones a usbmux daemon sees on USB, watches that list for changes, and reads a phone's
 * name and class from its lockdown service. attached() sends one plist request over its own socket
 * and parses the reply, or goes through libusbmuxd when the address is a network one. Events runs
 * a thread that calls attached() again and again, compares each list with the last and turns the
 * differences into handler calls. attachedPhones() passes each listed serial to info(), so the
 * serial must have the form the libraries look phones up by. Calls into the phone libraries come
 * after PhoneApi::functions() has succeeded.
 */
#include "tools/phone/PhoneLockdown.h"

#include "platform/ProcessInfo.h"
#include "tools/phone/PhoneApi.h"
#include "tools/phone/QuietPipe.h"

#include <usbmuxd-proto.h>

#include <QScopeGuard>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// The name given to the daemon in the list request and to lockdown as the client's label.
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
    // A failed open counts as no room, since a library's socket would need a descriptor too.
    if (probe < 0)
        return false;
    ::close(probe);
    // Where FD_SETSIZE is 1024 the bound is 960: a probe numbered 959 passes, 960 does not.
    return probe < FD_SETSIZE - kSelectSpare;
}

PhoneDaemon::Attached attachedOf(const usbmuxd_device_info_t &device)
{
    // The udid is a fixed array, so the length is bounded by its size rather than by a terminator
    // alone.
    return {device.handle, QString::fromUtf8(device.udid, int(strnlen(device.udid, sizeof device.udid)))};
}

// The daemon's socket as libusbmuxd finds it: USBMUXD_SOCKET_ADDRESS's "UNIX:<path>", else
// the system's. None for a network address, which is left to the library.
std::optional<QByteArray> daemonSocketPath()
{
    const QByteArray address = qgetenv("USBMUXD_SOCKET_ADDRESS");
    // "UNIX:/tmp/mux" gives "/tmp/mux"; a bare "UNIX:" is five characters, names no path and falls
    // through to the system's socket.
    if (address.startsWith("UNIX:") && address.size() > 5)
        return address.mid(5);
    // "host:1234" has a colon but no "UNIX:" before it, so it is a network address. Text without
    // any colon ends at the system's socket.
    if (!address.isEmpty() && !address.startsWith("UNIX:") && address.contains(':'))
        return std::nullopt;
    return QByteArrayLiteral(USBMUXD_SOCKET_FILE);
}

using Deadline = std::chrono::steady_clock::time_point;

// True once poll() reports anything for the descriptor, an error or hang-up included; the send or
// recv that follows then finds out which.
bool waitFor(int fd, short events, Deadline deadline)
{
    for (;;) {
        // Worked out anew each round, so an interrupted poll() goes on with what is left instead
        // of starting over. Less than a whole millisecond is cut to 0 and counts as expired.
        const qint64 left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return false;
        pollfd one{fd, events, 0};
        const int ready = ::poll(&one, 1, int(left));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

// True only when all bytes went out. The deadline is consulted only when the socket takes nothing
// more for now.
bool sendAll(int fd, const QByteArray &bytes, Deadline deadline)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // One send may take only part of the bytes, so the loop goes on from `done`. MSG_NOSIGNAL
        // turns a daemon that hung up into an error return; without it SIGPIPE could end the
        // program.
        const ssize_t sent = ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (sent > 0)
            done += sent;
        else if (sent < 0 && errno == EINTR)
            continue;
        else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(fd, POLLOUT, deadline))
            continue;
        else
            return false;
    }
    return true;
}

// Fills exactly `count` bytes or fails; a daemon that closes early is a failure, and `into` may
// then be partly written. A count of 0 succeeds without reading.
bool readAll(int fd, char *into, size_t count, Deadline deadline)
{
    size_t done = 0;
    while (done < count) {
        const ssize_t got = ::recv(fd, into + done, count - done, 0);
        if (got > 0)
            done += size_t(got);
        else if (got == 0)
            return false;
        else if (errno == EINTR)
            continue;
        else if ((errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(fd, POLLIN, deadline))
            continue;
        else
            return false;
    }
    return true;
}

constexpr quint32 kMuxVersion = 1;
constexpr quint32 kMuxPlist = 8;
constexpr quint32 kMuxHeader = 16;
// Bounds the buffer taken for an answer, whose length comes from the daemon.
constexpr quint32 kMostAnswer = 4 * 1024 * 1024;
// One deadline shared by the send and both reads, not a fresh five seconds for each.
constexpr std::chrono::seconds kAnswerWithin{5};

// One property list asked of the daemon and its answer, on a socket of our own that poll()
// watches and that is closed after. libusbmuxd's list call is not used for the watch: once
// one list went unanswered (a daemon restarting), it asks by a listening connection for
// good, which cuts the list short after a 100 ms pause.
std::optional<QByteArray> askDaemon(const QByteArray &socketPath, const QByteArray &request)
{
    sockaddr_un address{};
    // The path must leave room for its terminating zero, which the zeroed struct supplies: with a
    // 108-byte sun_path, 107 bytes fit. A zero byte inside would cut the path short and name
    // another socket.
    if (socketPath.isEmpty() || size_t(socketPath.size()) >= sizeof address.sun_path || socketPath.contains('\0'))
        return std::nullopt;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return std::nullopt;
    // Closes the socket on each return from here on.
    const auto closing = qScopeGuard([fd] { ::close(fd); });
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
    // The socket is already non-blocking, so a connection that cannot be made at once is a failure
    // here and not a wait.
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return std::nullopt;
    // Shared by all callers, which may be on different threads, hence atomic.
    static std::atomic<quint32> lastTag{0};
    QByteArray packet(kMuxHeader, '\0');
    // Four little-endian 32-bit words make the header: total length, version, message type, tag.
    // The length counts the header itself, so a 300-byte request is announced as 316.
    qToLittleEndian<quint32>(quint32(kMuxHeader + request.size()), packet.data());
    qToLittleEndian<quint32>(kMuxVersion, packet.data() + 4);
    qToLittleEndian<quint32>(kMuxPlist, packet.data() + 8);
    qToLittleEndian<quint32>(++lastTag, packet.data() + 12);
    packet += request;
    const Deadline deadline = std::chrono::steady_clock::now() + kAnswerWithin;
    if (!sendAll(fd, packet, deadline))
        return std::nullopt;
    char header[kMuxHeader];
    if (!readAll(fd, header, sizeof header, deadline))
        return std::nullopt;
    const quint32 length = qFromLittleEndian<quint32>(header);
    // The lower bound comes first because the subtraction is unsigned: a length of 10 minus 16
    // would wrap to 4294967290. The word at byte 8 is the message type, and anything but a plist
    // is refused.
    if (length < kMuxHeader || length - kMuxHeader > kMostAnswer || qFromLittleEndian<quint32>(header + 8) != kMuxPlist)
        return std::nullopt;
    QByteArray answer(qsizetype(length - kMuxHeader), '\0');
    if (!readAll(fd, answer.data(), size_t(answer.size()), deadline))
        return std::nullopt;
    return answer;
}

// None when the key is missing or holds something other than a string.
std::optional<QString> stringIn(plist_t dictionary, const char *key)
{
    // The node still belongs to the dictionary and must not be freed here; the text read from it
    // below is a copy, and that one is.
    const plist_t node = PhoneApi::phone().plist_dict_get_item(dictionary, key);
    if (!node || PhoneApi::phone().plist_get_node_type(node) != PLIST_STRING)
        return std::nullopt;
    char *text = nullptr;
    PhoneApi::phone().plist_get_string_val(node, &text);
    if (!text)
        return std::nullopt;
    const QString value = QString::fromUtf8(text);
    std::free(text);
    return value;
}

// The serial as libusbmuxd gives it, so that the other library calls find the phone by it:
// a newer phone's 24 characters with a dash after the eighth; at most 43 bytes.
QString librarySerial(const QString &serial, quint32 handle)
{
    QByteArray udid = serial.toUtf8().left(int(sizeof(usbmuxd_device_info_t::udid)) - 1);
    // Serials of other lengths keep their form. "0000803000112233AABBCCDD" becomes
    // "00008030-00112233AABBCCDD".
    if (udid.size() == 24)
        udid.insert(8, '-');
    // A serial of forty f's tells no phone from another, so its last eight characters give way to
    // the handle in hex: handle 26 makes it end in "0000001a".
    if (udid.compare("ffffffffffffffffffffffffffffffffffffffff", Qt::CaseInsensitive) == 0)
        udid = udid.left(32) + QByteArray::number(handle, 16).rightJustified(8, '0');
    return QString::fromUtf8(udid);
}

std::optional<QList<PhoneDaemon::Attached>> attachedThroughLibrary()
{
    const QuietPipe quiet;
    usbmuxd_device_info_t *list = nullptr;
    const int count = PhoneApi::phone().usbmuxd_get_device_list(&list);
    // A negative count is a failure and gives none; 0 is an answer and gives an empty list.
    if (count < 0)
        return std::nullopt;
    QList<PhoneDaemon::Attached> phones;
    for (int i = 0; i < count && list; ++i)
        if (list[i].conn_type == CONNECTION_TYPE_USB && list[i].udid[0])
            phones << attachedOf(list[i]);
    // The list can go now, as attachedOf() copied the handle and serial out of each entry.
    PhoneApi::phone().usbmuxd_device_list_free(&list);
    return phones;
}

std::optional<QString> stringValue(lockdownd_client_t lockdown, const char *key)
{
    plist_t node = nullptr;
    std::optional<QString> value;
    if (PhoneApi::phone().lockdownd_get_value(lockdown, nullptr, key, &node) == LOCKDOWN_E_SUCCESS && node
        && PhoneApi::phone().plist_get_node_type(node) == PLIST_STRING) {
        char *text = nullptr;
        PhoneApi::phone().plist_get_string_val(node, &text);
        if (text)
            value = QString::fromUtf8(text);
        std::free(text);
    }
    // Unlike the nodes stringIn() borrows from a dictionary, this one was handed over to the
    // caller, so it is freed whatever its type.
    PhoneApi::phone().plist_free(node);
    return value;
}

}

namespace PhoneDaemon {

bool reachable()
{
    // Asked anew before each use, because the lowest free descriptor changes as the process opens
    // and closes files.
    return daemonMayBeAsked() && socketsFitSelect();
}

// An empty list means the daemon answered and has no phone; none means there was no usable answer.
// Events treats the two differently in how long it rests.
std::optional<QList<Attached>> attached()
{
    if (!reachable())
        return std::nullopt;
    // The phone libraries are opened on the first look for a phone, on its worker, and only
    // once the daemon's socket is there: without a daemon (most starts) no library is opened.
    const std::optional<QByteArray> socketPath = daemonSocketPath();
    struct stat status;
    // A leftover ordinary file at the path counts as no daemon. A network address has no path to
    // look at and skips this test.
    if (socketPath && (::stat(socketPath->constData(), &status) != 0 || !S_ISSOCK(status.st_mode)))
        return std::nullopt;
    if (!PhoneApi::functions())
        return std::nullopt;
    if (!socketPath)
        return attachedThroughLibrary();
    plist_t request = PhoneApi::phone().plist_new_dict();
    // plist_dict_set_item() takes over each new node, so freeing the request later frees them all.
    PhoneApi::phone().plist_dict_set_item(request, "MessageType", PhoneApi::phone().plist_new_string("ListDevices"));
    PhoneApi::phone().plist_dict_set_item(request, "ClientVersionString", PhoneApi::phone().plist_new_string(kNamingLabel));
    PhoneApi::phone().plist_dict_set_item(request, "ProgName", PhoneApi::phone().plist_new_string(kNamingLabel));
    PhoneApi::phone().plist_dict_set_item(request, "kLibUSBMuxVersion", PhoneApi::phone().plist_new_uint(3));
    char *xml = nullptr;
    uint32_t xmlSize = 0;
    PhoneApi::phone().plist_to_xml(request, &xml, &xmlSize);
    PhoneApi::phone().plist_free(request);
    // Copies the text, which lets the library's buffer be freed before the daemon is asked.
    const QByteArray requestText(xml, xml ? qsizetype(xmlSize) : 0);
    std::free(xml);
    const std::optional<QByteArray> answer = askDaemon(*socketPath, requestText);
    if (!answer)
        return std::nullopt;
    plist_t reply = nullptr;
    PhoneApi::phone().plist_from_xml(answer->constData(), uint32_t(answer->size()), &reply);
    if (!reply)
        return std::nullopt;
    // The list, its entries and their properties all point into this tree, so it is freed only
    // when the function returns.
    const auto freeing = qScopeGuard([reply] { PhoneApi::phone().plist_free(reply); });
    // A refusal is a Result with its number instead of the list.
    const plist_t list = PhoneApi::phone().plist_get_node_type(reply) == PLIST_DICT ? PhoneApi::phone().plist_dict_get_item(reply, "DeviceList") : nullptr;
    if (!list || PhoneApi::phone().plist_get_node_type(list) != PLIST_ARRAY)
        return std::nullopt;
    QList<Attached> phones;
    for (uint32_t i = 0, count = PhoneApi::phone().plist_array_get_size(list); i < count; ++i) {
        const plist_t entry = PhoneApi::phone().plist_array_get_item(list, i);
        const plist_t properties = entry && PhoneApi::phone().plist_get_node_type(entry) == PLIST_DICT ? PhoneApi::phone().plist_dict_get_item(entry, "Properties") : nullptr;
        // Phones reached over the network are passed over. Here and below a malformed entry is
        // skipped alone, without losing the rest of the list.
        if (!properties || PhoneApi::phone().plist_get_node_type(properties) != PLIST_DICT || stringIn(properties, "ConnectionType") != QStringLiteral("USB"))
            continue;
        const std::optional<QString> serial = stringIn(properties, "SerialNumber");
        const plist_t id = PhoneApi::phone().plist_dict_get_item(properties, "DeviceID");
        if (!serial || serial->isEmpty() || !id || PhoneApi::phone().plist_get_node_type(id) != PLIST_UINT)
            continue;
        uint64_t handle = 0;
        PhoneApi::phone().plist_get_uint_val(id, &handle);
        // The same 32-bit handle goes into the record and into the serial's replacement digits.
        phones << Attached{quint32(handle), librarySerial(*serial, quint32(handle))};
    }
    return phones;
}

// What the thread and the Events object share. The handler and rest are set before the thread
// starts and left alone after; `stopping` is read and written under `lock`.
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

    // Rests between two looks; false tells run() to end.
    bool restFor(std::chrono::milliseconds pause)
    {
        // `wake` cannot cut short a rest that was handed in, so `stopping` is checked on both
        // sides of it and the destructor waits until it returns.
        if (rest)
            return !stopped() && rest(pause) && !stopped();
        std::unique_lock<std::mutex> guard(lock);
        // The predicate keeps a spurious wake-up from shortening the rest. wait_for() gives back
        // its last value: true once stopping, hence the negation.
        return !wake.wait_for(guard, pause, [this] { return stopping; });
    }

    // False also when the daemon cannot be asked just now; run() asks again at the next look, so a
    // pairing is then told later.
    static bool hasPairRecord(const QString &serial)
    {
        if (!reachable() || !PhoneApi::functions())
            return false;
        const QuietPipe quiet;
        char *record = nullptr;
        uint32_t size = 0;
        const bool found = PhoneApi::phone().usbmuxd_read_pair_record(serial.toUtf8().constData(), &record, &size) == 0;
        std::free(record);
        return found;
    }

    void run()
    {
        struct Known {
            Attached phone;
            // Set once a pair record was seen; from then on the record is not asked for while the
            // phone stays listed.
            bool trusted = false;
        };
        QList<Known> known;
        std::chrono::milliseconds pause = kFirstRetry;
        bool failedBefore = false;
        for (;;) {
            const std::optional<QList<Attached>> now = attached();
            if (now) {
                for (qsizetype i = 0; i < known.size(); ++i) {
                    // Compares handle and serial together. A phone replugged between two looks
                    // under a new handle is told as detached and then attached, because departures
                    // are handled first.
                    if (now->contains(known.at(i).phone))
                        continue;
                    handler(Kind::detached, known.at(i).phone);
                    // Stepping back after the removal keeps the entry that slides into this place
                    // from being skipped.
                    known.removeAt(i--);
                }
                for (const Attached &phone : *now) {
                    auto found = std::find_if(known.begin(), known.end(), [&](const Known &k) { return k.phone == phone; });
                    if (found == known.end()) {
                        // A phone whose record exists on arrival is stored as trusted and brings
                        // `attached` alone; `paired` is for a record that appears later.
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
                // Without an answer every known phone is told as gone. Those still plugged in are
                // told as attached again once the daemon answers.
                for (const Known &gone : std::as_const(known))
                    handler(Kind::detached, gone.phone);
                known.clear();
                // Failures in a row rest 500, 1000, 2000, 4000 and then 4000 ms each time. One
                // answer resets this, so the next failure starts at 500 again.
                pause = failedBefore ? std::min(pause * 2, kLongestRetry) : kFirstRetry;
                failedBefore = true;
            }
            // Stopping is noticed only during the rest; a look already under way is finished
            // first, handler calls included.
            if (!restFor(pause))
                return;
        }
    }
};

Events::Events(Handler handler, Rest rest)
    : m_watch(std::make_unique<Watch>())
{
    // Both must be in place before the thread starts, as it reads them without the lock.
    m_watch->handler = std::move(handler);
    m_watch->rest = std::move(rest);
    // No thread is started then, and the destructor has nothing to join.
    if (!daemonMayBeAsked())
        return;
    // The thread holds a plain pointer to the Watch, which stays valid because the destructor
    // joins before m_watch is released.
    m_watch->thread = std::thread([watch = m_watch.get()] { watch->run(); });
}

// Must not run on the handler's own thread, since a thread cannot join itself.
Events::~Events()
{
    {
        // Setting the flag under the lock keeps it from slipping in between the thread's check and
        // its sleep, where the notification would be lost.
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
    // A zero byte would end the C string early and look up a different serial.
    if (udid.isEmpty() || udid.contains('\0') || !PhoneDaemon::reachable() || !PhoneApi::functions())
        return std::nullopt;
    const QuietPipe quiet;
    idevice_t device = nullptr;
    if (PhoneApi::phone().idevice_new_with_options(&device, udid.constData(), IDEVICE_LOOKUP_USBMUX) != IDEVICE_E_SUCCESS)
        return std::nullopt;
    std::optional<Info> found;
    // A client without a session: the name and class are given to any computer.
    lockdownd_client_t lockdown = nullptr;
    if (PhoneApi::phone().lockdownd_client_new(device, &lockdown, kNamingLabel) == LOCKDOWN_E_SUCCESS && lockdown) {
        const std::optional<QString> name = stringValue(lockdown, "DeviceName");
        // The name decides: without one the phone is left out, while a missing class only leaves
        // that field empty.
        if (name && !name->isEmpty())
            found = Info{*name, stringValue(lockdown, "DeviceClass")};
        // The client goes before the device it was opened on.
        PhoneApi::phone().lockdownd_client_free(lockdown);
    }
    PhoneApi::phone().idevice_free(device);
    return found;
}

QHash<QString, Info> attachedPhones()
{
    QHash<QString, Info> found;
    // value_or() returns a list of its own, which the loop keeps alive after the temporary
    // optional is gone. A phone unplugged since the listing fails in info() and is left out.
    for (const PhoneDaemon::Attached &phone : PhoneDaemon::attached().value_or(QList<PhoneDaemon::Attached>()))
        if (std::optional<Info> named = info(phone.serial))
            found.insert(phone.serial, *named);
    return found;
}

}
