#include "tools/phone/PhoneSession.h"

#include "tools/phone/PhoneLockdown.h"
#include "tools/phone/PhoneApi.h"
#include "tools/phone/QuietPipe.h"

#include <QMap>
#include <QSet>


#include <cerrno>
#include <cstdlib>
#include <thread>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr char kLabel[] = "Quendo";

QHash<QString, QString> pairsOf(char **list)
{
    QHash<QString, QString> pairs;
    for (char **at = list; at && at[0] && at[1]; at += 2)
        pairs.insert(QString::fromUtf8(at[0]), QString::fromUtf8(at[1]));
    return pairs;
}

std::optional<QDateTime> nanosecondsDate(const QHash<QString, QString> &facts, const QString &key)
{
    bool ok = false;
    const qint64 ns = facts.value(key).toLongLong(&ok);
    if (!ok || ns <= 0)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(ns / 1'000'000, Qt::UTC);
}

PhoneSession::Outcome outcomeOf(lockdownd_error_t error)
{
    switch (error) {
    case LOCKDOWN_E_SUCCESS: return PhoneSession::Outcome::ok;
    case LOCKDOWN_E_PASSWORD_PROTECTED: return PhoneSession::Outcome::locked;
    // A Trust question not answered yet, a refused one, or a pairing the phone forgot.
    case LOCKDOWN_E_PAIRING_DIALOG_RESPONSE_PENDING:
    case LOCKDOWN_E_USER_DENIED_PAIRING:
    case LOCKDOWN_E_INVALID_HOST_ID:
    case LOCKDOWN_E_MISSING_HOST_ID:
    case LOCKDOWN_E_INVALID_PAIR_RECORD:
    case LOCKDOWN_E_MISSING_PAIR_RECORD:
    case LOCKDOWN_E_PAIRING_FAILED:
        return PhoneSession::Outcome::untrusted;
    default: return PhoneSession::Outcome::gone;
    }
}

}

struct PhoneSession::Handles {
    idevice_t device = nullptr;
    afc_client_t files = nullptr;

    ~Handles()
    {
        if (files)
            PhoneApi::phone().afc_client_free(files);
        if (device)
            PhoneApi::phone().idevice_free(device);
    }
};

namespace {

std::optional<int> batteryOver(lockdownd_client_t lockdown)
{
    std::optional<int> battery;
    plist_t level = nullptr;
    if (PhoneApi::phone().lockdownd_get_value(lockdown, "com.apple.mobile.battery", "BatteryCurrentCapacity", &level) == LOCKDOWN_E_SUCCESS
        && level && PhoneApi::phone().plist_get_node_type(level) == PLIST_UINT) {
        uint64_t percent = 0;
        PhoneApi::phone().plist_get_uint_val(level, &percent);
        battery = int(std::min<uint64_t>(percent, 100));
    }
    PhoneApi::phone().plist_free(level);
    return battery;
}

}

// The lockdown session over the pair record the daemon keeps; `*lockdown` is the client
// when the outcome is ok, to be freed by the caller.
PhoneSession::Outcome PhoneSession::openLockdown(const QString &serial, Handles &handles, lockdownd_client_t *lockdown)
{
    *lockdown = nullptr;
    const QByteArray udid = serial.toUtf8();
    if (udid.isEmpty() || udid.contains('\0') || !PhoneDaemon::reachable() || !PhoneApi::functions())
        return Outcome::gone;
    // Only the record the daemon keeps: without it the phone has not trusted this computer,
    // and asking for a session now would start a pairing of our own.
    char *record = nullptr;
    uint32_t size = 0;
    const bool trusted = PhoneApi::phone().usbmuxd_read_pair_record(udid.constData(), &record, &size) == 0;
    std::free(record);
    if (PhoneApi::phone().idevice_new_with_options(&handles.device, udid.constData(), IDEVICE_LOOKUP_USBMUX) != IDEVICE_E_SUCCESS) {
        handles.device = nullptr;
        return Outcome::gone;
    }
    if (!trusted)
        return Outcome::untrusted;
    const lockdownd_error_t error = PhoneApi::phone().lockdownd_client_new_with_handshake(handles.device, lockdown, kLabel);
    if (error != LOCKDOWN_E_SUCCESS) {
        if (*lockdown)
            PhoneApi::phone().lockdownd_client_free(*lockdown);
        *lockdown = nullptr;
        return outcomeOf(error);
    }
    return Outcome::ok;
}

PhoneSession::PhoneSession(const QString &serial)
    : m_handles(std::make_unique<Handles>())
{
    const QuietPipe quiet;
    lockdownd_client_t lockdown = nullptr;
    m_outcome = openLockdown(serial, *m_handles, &lockdown);
    if (m_outcome != Outcome::ok)
        return;
    m_battery = batteryOver(lockdown);
    lockdownd_service_descriptor_t service = nullptr;
    const lockdownd_error_t error = PhoneApi::phone().lockdownd_start_service(lockdown, "com.apple.afc", &service);
    if (error == LOCKDOWN_E_SUCCESS && service) {
        if (PhoneApi::phone().afc_client_new(m_handles->device, service, &m_handles->files) != AFC_E_SUCCESS) {
            m_handles->files = nullptr;
            m_outcome = Outcome::gone;
        }
    } else {
        m_outcome = error == LOCKDOWN_E_PASSWORD_PROTECTED ? Outcome::locked : Outcome::gone;
    }
    if (service)
        PhoneApi::phone().lockdownd_service_descriptor_free(service);
    PhoneApi::phone().lockdownd_client_free(lockdown);
}

std::optional<int> PhoneSession::batteryOf(const QString &serial)
{
    const QuietPipe quiet;
    Handles handles;
    lockdownd_client_t lockdown = nullptr;
    if (openLockdown(serial, handles, &lockdown) != Outcome::ok)
        return std::nullopt;
    const std::optional<int> battery = batteryOver(lockdown);
    PhoneApi::phone().lockdownd_client_free(lockdown);
    return battery;
}

PhoneSession::~PhoneSession()
{
    const QuietPipe quiet;
    m_handles.reset();
}

std::optional<QStringList> PhoneSession::list(const QString &path)
{
    const QuietPipe quiet;
    if (!m_handles->files)
        return std::nullopt;
    char **entries = nullptr;
    if (PhoneApi::phone().afc_read_directory(m_handles->files, path.toUtf8().constData(), &entries) != AFC_E_SUCCESS) {
        PhoneApi::phone().afc_dictionary_free(entries);
        return std::nullopt;
    }
    QStringList names;
    for (char **at = entries; at && *at; ++at) {
        const QString name = QString::fromUtf8(*at);
        if (name != u"." && name != u".." && !name.isEmpty() && !name.contains(u'/'))
            names << name;
    }
    PhoneApi::phone().afc_dictionary_free(entries);
    return names;
}

std::optional<QHash<QString, QString>> PhoneSession::info(const QString &path)
{
    const QuietPipe quiet;
    if (!m_handles->files)
        return std::nullopt;
    char **facts = nullptr;
    if (PhoneApi::phone().afc_get_file_info(m_handles->files, path.toUtf8().constData(), &facts) != AFC_E_SUCCESS || !facts) {
        PhoneApi::phone().afc_dictionary_free(facts);
        return std::nullopt;
    }
    QHash<QString, QString> pairs = pairsOf(facts);
    PhoneApi::phone().afc_dictionary_free(facts);
    return pairs;
}

PhoneSession::Catalogue PhoneSession::readCatalogue(const QString &serial, const QDateTime &now,
                                                    const std::function<void(int)> &progress,
                                                    const std::atomic<bool> &cancel,
                                                    const std::function<void(const Catalogue &)> &arrived)
{
    Catalogue catalogue;
    PhoneSession session(serial);
    catalogue.outcome = session.outcome();
    catalogue.battery = session.battery();
    if (session.outcome() != Outcome::ok)
        return catalogue;
    const std::optional<QStringList> top = session.list(QStringLiteral("/DCIM"));
    if (!top) {
        catalogue.outcome = Outcome::gone;
        return catalogue;
    }
    // The camera roll's files, folder by folder, in the order the phone lists them.
    struct Entry {
        QString folder;
        QString name;
        PhoneItem::Kind kind;
        int listed = 0;       // place in the phone's own order
        bool later = false;   // its name came in a folder listed before: its id waits for the end
    };
    std::vector<Entry> entries;
    QSet<QString> namesSeen;
    for (const QString &folderName : *top) {
        const QString folder = QStringLiteral("/DCIM/") + folderName;
        const std::optional<QStringList> names = cancel ? std::nullopt : session.list(folder);
        if (!names) {
            // A phone that went away mid-walk gives no catalogue at all, never half of one.
            if (cancel || !session.info(folder)) {
                catalogue.outcome = Outcome::gone;
                return catalogue;
            }
            continue;
        }
        QSet<QString> here;
        for (const QString &name : *names)
            if (const std::optional<PhoneItem::Kind> kind = PhoneLibrary::kind(name)) {
                entries.push_back({folder, name, *kind, int(entries.size()), namesSeen.contains(name)});
                here.insert(name);
            }
        namesSeen.unite(here);
    }
    // The newest first: the last folder and the highest numbers, as a camera names them.
    std::vector<int> walk(entries.size());
    for (size_t i = 0; i < walk.size(); ++i)
        walk[i] = int(i);
    std::stable_sort(walk.begin(), walk.end(), [&](int a, int b) {
        const Entry &x = entries[size_t(a)], &y = entries[size_t(b)];
        if (x.folder != y.folder)
            return x.folder > y.folder;
        return x.name > y.name;
    });
    // Each file's facts (and a movie's length) cost a round trip to the phone: a few
    // connections ask at once, each for every n-th file of the walk.
    const qsizetype count = qsizetype(entries.size());
    const int connections = int(std::clamp<qsizetype>(count / kFilesPerConnection, 1, kMostConnections));
    std::vector<std::optional<QHash<QString, QString>>> facts(entries.size());
    std::vector<std::optional<double>> lengths(entries.size());
    // How far each connection is: every one of its files before this was asked.
    std::vector<std::atomic<qsizetype>> reached(static_cast<size_t>(connections));
    for (int n = 0; n < connections; ++n)
        reached[size_t(n)] = n;
    std::atomic<bool> failed{false};

    // Items are made in the order of the walk; an id stays what the phone's own order made
    // of it: only a name already seen in an earlier folder can be given a number, and such
    // items are made at the end in that order.
    QSet<QString> used;
    QSet<QString> foldersThere;
    qsizetype made = 0; // the walk's files made into items (or left out) so far
    std::vector<int> laterOnes;
    const auto makeItem = [&](int at) {
        const Entry &entry = entries[size_t(at)];
        const std::optional<QHash<QString, QString>> &known = facts[size_t(at)];
        if (!known) {
            // A file gone since the listing is left out; a folder or phone gone, everything.
            if (!foldersThere.contains(entry.folder)) {
                if (!session.info(entry.folder))
                    return false;
                foldersThere.insert(entry.folder);
            }
            return true;
        }
        if (known->value(QStringLiteral("st_ifmt")) != u"S_IFREG")
            return true;
        PhoneItem item;
        item.name = entry.name;
        item.kind = entry.kind;
        item.size = std::max<qint64>(0, known->value(QStringLiteral("st_size")).toLongLong());
        item.date = PhoneLibrary::takenDate({nanosecondsDate(*known, QStringLiteral("st_birthtime")),
                                             nanosecondsDate(*known, QStringLiteral("st_mtime"))},
                                            now);
        item.id = PhoneLibrary::itemID(entry.name, item.date, item.size, used);
        if (item.kind == PhoneItem::Kind::video)
            item.length = lengths[size_t(at)];
        catalogue.paths.insert(item.id, entry.folder + u'/' + entry.name);
        catalogue.items << item;
        return true;
    };
    const auto makeUpTo = [&](qsizetype end) {
        for (; made < end; ++made) {
            const int at = walk[size_t(made)];
            if (entries[size_t(at)].later)
                laterOnes.push_back(at);
            else if (!makeItem(at))
                return false;
        }
        return true;
    };
    qsizetype nextShown = kFirstItems;
    const auto work = [&](int first, PhoneSession &with) {
        for (qsizetype i = first; i < count; i += connections) {
            if (cancel || failed)
                return;
            const int at = walk[size_t(i)];
            const Entry &entry = entries[size_t(at)];
            const QString path = entry.folder + u'/' + entry.name;
            facts[size_t(at)] = with.info(path);
            if (facts[size_t(at)] && entry.kind == PhoneItem::Kind::video)
                lengths[size_t(at)] = with.movieLength(path, facts[size_t(at)]->value(QStringLiteral("st_size")).toLongLong());
            reached[size_t(first)] = i + connections;
            if (first != 0)
                continue;
            if (progress && i % 256 == 0)
                progress(int(i * 100 / std::max<qsizetype>(1, count)));
            // The first connection hands on what every connection has read so far.
            qsizetype ready = count;
            for (const std::atomic<qsizetype> &one : reached)
                ready = std::min<qsizetype>(ready, one);
            if (arrived && ready >= nextShown && ready < count) {
                if (!makeUpTo(ready)) {
                    failed = true;
                    return;
                }
                catalogue.outcome = Outcome::ok;
                arrived(catalogue);
                nextShown = ready * 2;
            }
        }
    };
    std::vector<std::thread> helpers;
    for (int n = 1; n < connections; ++n)
        helpers.emplace_back([&, n] {
            PhoneSession more(serial);
            if (more.outcome() != Outcome::ok)
                failed = true;
            else
                work(n, more);
            reached[size_t(n)] = count;
        });
    work(0, session);
    for (std::thread &helper : helpers)
        helper.join();
    if (cancel || failed || !makeUpTo(count)) {
        catalogue = Catalogue{Outcome::gone, {}, {}, catalogue.battery};
        return catalogue;
    }
    std::sort(laterOnes.begin(), laterOnes.end());
    for (int at : laterOnes)
        if (!makeItem(at)) {
            catalogue = Catalogue{Outcome::gone, {}, {}, catalogue.battery};
            return catalogue;
        }
    if (progress)
        progress(100);
    catalogue.outcome = Outcome::ok;
    return catalogue;
}

std::optional<double> PhoneSession::movieLength(const QString &phonePath, qint64 size)
{
    const QuietPipe quiet;
    if (!m_handles->files)
        return std::nullopt;
    uint64_t handle = 0;
    if (PhoneApi::phone().afc_file_open(m_handles->files, phonePath.toUtf8().constData(), AFC_FOPEN_RDONLY, &handle) != AFC_E_SUCCESS)
        return std::nullopt;
    constexpr qint64 kWindow = 4096;
    QMap<qint64, QByteArray> windows; // offset -> bytes read there
    int reads = 0;
    const PhoneLibrary::ReadAt readAt = [&](qint64 offset, qint64 count) -> std::optional<QByteArray> {
        if (offset < 0 || count <= 0 || count > 64)
            return std::nullopt;
        // The window that holds these bytes; a short window ends at the file's end.
        auto it = windows.upperBound(offset);
        if (it != windows.begin()) {
            --it;
            const bool atEnd = it.value().size() < kWindow;
            if (offset + count <= it.key() + it.value().size() || (atEnd && offset >= it.key()))
                return it.value().mid(offset - it.key(), count);
        }
        if (++reads > 16 || PhoneApi::phone().afc_file_seek(m_handles->files, handle, offset, SEEK_SET) != AFC_E_SUCCESS)
            return std::nullopt;
        QByteArray window(kWindow, Qt::Uninitialized);
        uint32_t got = 0;
        if (PhoneApi::phone().afc_file_read(m_handles->files, handle, window.data(), uint32_t(kWindow), &got) != AFC_E_SUCCESS || got > kWindow)
            return std::nullopt;
        window.truncate(got);
        windows.insert(offset, window);
        return window.left(count);
    };
    const std::optional<double> length = PhoneLibrary::movieLength(size, readAt);
    PhoneApi::phone().afc_file_close(m_handles->files, handle);
    return length;
}

int PhoneSession::videoSample(const QString &phonePath, qint64 size)
{
    const QuietPipe quiet;
    if (!m_handles->files || size <= 0)
        return -1;
    uint64_t handle = 0;
    if (PhoneApi::phone().afc_file_open(m_handles->files, phonePath.toUtf8().constData(), AFC_FOPEN_RDONLY, &handle) != AFC_E_SUCCESS)
        return -1;
    // Reads `count` bytes at `offset` of the video into the sample at the same place.
    const auto copyRange = [&](int fd, qint64 offset, qint64 count) {
        if (PhoneApi::phone().afc_file_seek(m_handles->files, handle, offset, SEEK_SET) != AFC_E_SUCCESS)
            return false;
        QByteArray buffer(int(std::min(count, kChunk)), Qt::Uninitialized);
        qint64 done = 0;
        while (done < count) {
            uint32_t got = 0;
            const qint64 wanted = std::min<qint64>(buffer.size(), count - done);
            if (PhoneApi::phone().afc_file_read(m_handles->files, handle, buffer.data(), uint32_t(wanted), &got) != AFC_E_SUCCESS || got == 0
                || qint64(got) > wanted)
                return false;
            if (::pwrite(fd, buffer.constData(), got, off_t(offset + done)) != qint64(got))
                return false;
            done += got;
        }
        return true;
    };
    const PhoneLibrary::ReadAt readAt = [&](qint64 offset, qint64 count) -> std::optional<QByteArray> {
        if (offset < 0 || count <= 0 || count > 64 || PhoneApi::phone().afc_file_seek(m_handles->files, handle, offset, SEEK_SET) != AFC_E_SUCCESS)
            return std::nullopt;
        QByteArray bytes(int(count), Qt::Uninitialized);
        uint32_t got = 0;
        if (PhoneApi::phone().afc_file_read(m_handles->files, handle, bytes.data(), uint32_t(count), &got) != AFC_E_SUCCESS || got > count)
            return std::nullopt;
        bytes.truncate(int(got));
        return bytes;
    };
    int fd = ::memfd_create("quendo-video-sample", MFD_CLOEXEC);
    bool made = fd >= 0 && ::ftruncate(fd, off_t(size)) == 0 && copyRange(fd, 0, std::min(size, kVideoHead));
    if (made) {
        const std::optional<std::pair<qint64, qint64>> index = PhoneLibrary::movieIndex(size, readAt);
        if (index && index->first + index->second > kVideoHead)
            made = index->second <= kVideoIndexCap
                && copyRange(fd, std::max(index->first, kVideoHead), index->first + index->second - std::max(index->first, kVideoHead));
    }
    PhoneApi::phone().afc_file_close(m_handles->files, handle);
    if (!made) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    ::lseek(fd, 0, SEEK_SET);
    return fd;
}

PhoneSession::Download PhoneSession::download(const QString &phonePath, int fd, qint64 size, const std::atomic<bool> *cancel,
                                              const std::function<void(qint64)> &progress)
{
    const QuietPipe quiet;
    if (!m_handles->files || size < 0)
        return Download::failed;
    uint64_t handle = 0;
    if (PhoneApi::phone().afc_file_open(m_handles->files, phonePath.toUtf8().constData(), AFC_FOPEN_RDONLY, &handle) != AFC_E_SUCCESS)
        return Download::failed;
    QByteArray buffer(kChunk, Qt::Uninitialized);
    qint64 written = 0;
    Download end = Download::done;
    for (;;) {
        if (cancel && *cancel) {
            end = Download::cancelled;
            break;
        }
        // One byte beyond what is left: a file that grew since the catalogue shows at once.
        const qint64 wanted = std::min<qint64>(kChunk, size - written + 1);
        uint32_t got = 0;
        if (PhoneApi::phone().afc_file_read(m_handles->files, handle, buffer.data(), uint32_t(wanted), &got) != AFC_E_SUCCESS) {
            end = Download::failed;
            break;
        }
        if (got == 0) {
            end = written == size ? Download::done : Download::changed;
            break;
        }
        if (qint64(got) > size - written) {
            end = Download::changed;
            break;
        }
        qint64 done = 0;
        while (done < got) {
            const ssize_t n = ::write(fd, buffer.constData() + done, size_t(got - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += n;
        }
        if (done < got) {
            end = Download::failed;
            break;
        }
        written += got;
        if (progress)
            progress(written);
    }
    PhoneApi::phone().afc_file_close(m_handles->files, handle);
    return end;
}

std::optional<QByteArray> PhoneSession::readStart(const QString &phonePath, qint64 count)
{
    const QuietPipe quiet;
    if (!m_handles->files || count <= 0)
        return std::nullopt;
    uint64_t handle = 0;
    if (PhoneApi::phone().afc_file_open(m_handles->files, phonePath.toUtf8().constData(), AFC_FOPEN_RDONLY, &handle) != AFC_E_SUCCESS)
        return std::nullopt;
    QByteArray bytes;
    bool ok = true;
    while (bytes.size() < count) {
        const qint64 wanted = std::min<qint64>(kChunk, count - bytes.size());
        const qsizetype at = bytes.size();
        bytes.resize(at + wanted);
        uint32_t got = 0;
        if (PhoneApi::phone().afc_file_read(m_handles->files, handle, bytes.data() + at, uint32_t(wanted), &got) != AFC_E_SUCCESS
            || qint64(got) > wanted) {
            ok = false;
            break;
        }
        bytes.resize(at + got);
        if (got == 0)
            break;
    }
    PhoneApi::phone().afc_file_close(m_handles->files, handle);
    if (!ok)
        return std::nullopt;
    return bytes;
}
