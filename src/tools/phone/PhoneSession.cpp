#include "tools/phone/PhoneSession.h"

#include "tools/phone/MuxSocket.h"
#include "tools/phone/PhonePlist.h"

#include <QMap>
#include <QTimeZone>
#include <QtEndian>

#include <cerrno>
#include <unistd.h>

namespace {

constexpr QByteArrayView kAfcMagic("CFA6LPAA");
constexpr quint64 kAfcHeader = 40;
// Far above a listing of a folder of 20,000 names or a read of one chunk.
constexpr quint64 kAfcMaxPacket = 8 * 1024 * 1024;
constexpr quint64 kAfcChunk = 1024 * 1024;
constexpr qint64 kDownloadCap = qint64(64) * 1024 * 1024 * 1024;

enum AfcOperation : quint64 {
    afcStatus = 1, afcData = 2, afcReadDir = 3, afcFileInfo = 0x0A, afcFileOpen = 0x0D, afcFileOpenResult = 0x0E,
    afcFileRead = 0x0F, afcFileSeek = 0x11, afcFileClose = 0x14
};

QByteArray u64(quint64 value)
{
    QByteArray bytes(8, '\0');
    qToLittleEndian<quint64>(value, bytes.data());
    return bytes;
}

QByteArray afcPath(const QString &path)
{
    return path.toUtf8() + '\0';
}

QStringList zeroSeparated(const QByteArray &payload)
{
    QStringList parts;
    for (const QByteArray &part : payload.split('\0'))
        parts << QString::fromUtf8(part);
    if (!parts.isEmpty() && parts.constLast().isEmpty())
        parts.removeLast();
    return parts;
}

std::optional<QDateTime> nanosecondsDate(const QHash<QString, QString> &facts, const QString &key)
{
    bool ok = false;
    const qint64 ns = facts.value(key).toLongLong(&ok);
    if (!ok || ns <= 0)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(ns / 1'000'000, Qt::UTC);
}

}

QByteArray AfcClient::frame(quint64 operation, const QByteArray &header, const QByteArray &data)
{
    QByteArray packet(kAfcMagic.data(), kAfcMagic.size());
    packet.reserve(qsizetype(kAfcHeader) + header.size() + data.size());
    packet += u64(kAfcHeader + quint64(header.size() + data.size()));
    packet += u64(kAfcHeader + quint64(header.size()));
    packet += u64(m_packet++);
    packet += u64(operation);
    return packet + header + data;
}

AfcClient::Reply AfcClient::receive()
{
    const QByteArray head = m_socket.read(qint64(kAfcHeader));
    if (QByteArrayView(head).first(8) != kAfcMagic)
        throw MuxSocket::Failure();
    const quint64 entire = qFromLittleEndian<quint64>(head.constData() + 8);
    if (entire < kAfcHeader || entire > kAfcMaxPacket)
        throw MuxSocket::Failure();
    Reply reply{qFromLittleEndian<quint64>(head.constData() + 32), m_socket.read(qint64(entire - kAfcHeader))};
    if (reply.operation == afcStatus)
        reply.refused = reply.payload.size() < 8 || qFromLittleEndian<quint64>(reply.payload.constData()) != 0;
    return reply;
}

std::optional<AfcClient::Reply> AfcClient::request(quint64 operation, const QByteArray &header, const QByteArray &data)
{
    try {
        m_socket.send(frame(operation, header, data));
        Reply reply = receive();
        if (reply.refused)
            return std::nullopt;
        return reply;
    } catch (const MuxSocket::Failure &) {
        return std::nullopt;
    }
}

std::optional<QStringList> AfcClient::list(const QString &path)
{
    const std::optional<Reply> reply = request(afcReadDir, afcPath(path));
    if (!reply || reply->operation != afcData)
        return std::nullopt;
    QStringList names;
    for (const QString &name : zeroSeparated(reply->payload))
        if (name != u"." && name != u".." && !name.isEmpty() && !name.contains(u'/'))
            names << name;
    return names;
}

namespace {
QHash<QString, QString> factsOf(const QByteArray &payload)
{
    QHash<QString, QString> facts;
    // Pairs of zero-ended texts; only the names and values read here are kept as texts.
    qsizetype at = 0;
    while (at < payload.size()) {
        const qsizetype keyEnd = payload.indexOf('\0', at);
        if (keyEnd < 0)
            break;
        const qsizetype valueEnd = payload.indexOf('\0', keyEnd + 1);
        if (valueEnd < 0)
            break;
        facts.insert(QString::fromUtf8(payload.constData() + at, keyEnd - at),
                     QString::fromUtf8(payload.constData() + keyEnd + 1, valueEnd - keyEnd - 1));
        at = valueEnd + 1;
    }
    return facts;
}
// Answers asked for before the first is read: few enough that neither side's buffers fill.
constexpr qsizetype kAfcWindow = 64;
}

std::optional<QHash<QString, QString>> AfcClient::info(const QString &path)
{
    const std::optional<Reply> reply = request(afcFileInfo, afcPath(path));
    if (!reply || reply->operation != afcData)
        return std::nullopt;
    return factsOf(reply->payload);
}

std::optional<QList<std::optional<QHash<QString, QString>>>> AfcClient::infos(const QStringList &paths)
{
    QList<std::optional<QHash<QString, QString>>> all;
    all.reserve(paths.size());
    try {
        for (qsizetype start = 0; start < paths.size(); start += kAfcWindow) {
            const qsizetype end = std::min(paths.size(), start + kAfcWindow);
            QByteArray batch;
            for (qsizetype i = start; i < end; ++i)
                batch += frame(afcFileInfo, afcPath(paths.at(i)));
            m_socket.send(batch);
            for (qsizetype i = start; i < end; ++i) {
                const Reply reply = receive();
                if (reply.refused || reply.operation != afcData)
                    all << std::nullopt;
                else
                    all << factsOf(reply.payload);
            }
        }
    } catch (const MuxSocket::Failure &) {
        return std::nullopt;
    }
    return all;
}

std::optional<quint64> AfcClient::openForReading(const QString &path)
{
    const std::optional<Reply> reply = request(afcFileOpen, u64(1) + afcPath(path));
    if (!reply || reply->operation != afcFileOpenResult || reply->payload.size() < 8)
        return std::nullopt;
    return qFromLittleEndian<quint64>(reply->payload.constData());
}

std::optional<QByteArray> AfcClient::read(quint64 handle, quint64 count)
{
    const std::optional<Reply> reply = request(afcFileRead, u64(handle) + u64(count));
    if (!reply)
        return std::nullopt;
    if (reply->operation == afcStatus)
        return QByteArray();
    if (reply->operation != afcData || quint64(reply->payload.size()) > count)
        return std::nullopt;
    return reply->payload;
}

bool AfcClient::seek(quint64 handle, quint64 offset)
{
    const std::optional<Reply> reply = request(afcFileSeek, u64(handle) + u64(0) + u64(offset)); // from the start
    return reply && reply->operation == afcStatus;
}

std::optional<QList<AfcClient::Reply>> AfcClient::exchange(const QList<Request> &requests)
{
    QList<Reply> replies;
    replies.reserve(requests.size());
    try {
        for (qsizetype start = 0; start < requests.size(); start += kAfcWindow) {
            const qsizetype end = std::min(requests.size(), start + kAfcWindow);
            QByteArray batch;
            for (qsizetype i = start; i < end; ++i)
                batch += frame(requests.at(i).operation, requests.at(i).header);
            m_socket.send(batch);
            for (qsizetype i = start; i < end; ++i)
                replies << receive();
        }
    } catch (const MuxSocket::Failure &) {
        return std::nullopt;
    }
    return replies;
}

AfcClient::Request AfcClient::openRequest(const QString &path)
{
    return {afcFileOpen, u64(1) + afcPath(path)};
}

AfcClient::Request AfcClient::seekRequest(quint64 handle, quint64 offset)
{
    return {afcFileSeek, u64(handle) + u64(0) + u64(offset)};
}

AfcClient::Request AfcClient::readRequest(quint64 handle, quint64 count)
{
    return {afcFileRead, u64(handle) + u64(count)};
}

AfcClient::Request AfcClient::closeRequest(quint64 handle)
{
    return {afcFileClose, u64(handle)};
}

void AfcClient::close(quint64 handle)
{
    request(afcFileClose, u64(handle));
}

PhoneSession::PhoneSession(qint64 deviceID, const QString &serial)
{
    try {
        QVariantMap pairRecord;
        {
            MuxSocket daemon;
            daemon.send(MuxSocket::message({{QStringLiteral("MessageType"), QStringLiteral("ReadPairRecord")},
                                            {QStringLiteral("PairRecordID"), serial}}));
            const QVariantMap reply = daemon.readReply();
            const QVariant data = reply.value(QStringLiteral("PairRecordData"));
            if (data.typeId() != QMetaType::QByteArray) {
                m_outcome = Outcome::restricted; // never trusted on this computer
                return;
            }
            pairRecord = PhonePlist::dictionary(data.toByteArray()).value_or(QVariantMap());
        }
        const QVariant hostID = pairRecord.value(QStringLiteral("HostID"));
        const QVariant buid = pairRecord.value(QStringLiteral("SystemBUID"));
        if (hostID.typeId() != QMetaType::QString || buid.typeId() != QMetaType::QString) {
            m_outcome = Outcome::restricted;
            return;
        }
        m_lockdown = std::make_unique<MuxSocket>();
        PhoneLockdown::connect(*m_lockdown, deviceID, PhoneLockdown::kLockdownPort);
        m_lockdown->sendPacket({{QStringLiteral("Label"), QStringLiteral("Quendo")},
                                {QStringLiteral("Request"), QStringLiteral("StartSession")},
                                {QStringLiteral("HostID"), hostID},
                                {QStringLiteral("SystemBUID"), buid}});
        const std::optional<QVariantMap> session = m_lockdown->readPacket();
        if (!session) {
            m_outcome = Outcome::gone;
            return;
        }
        // A locked phone, a pending Trust question, a refused pairing, or a session that
        // wants encryption this client does not speak: nothing can be read.
        if (session->contains(QStringLiteral("Error")) || session->value(QStringLiteral("EnableSessionSSL")).toBool()) {
            m_outcome = Outcome::restricted;
            return;
        }
        if (const std::optional<QString> level = PhoneLockdown::value(
                QStringLiteral("BatteryCurrentCapacity"), *m_lockdown, QStringLiteral("com.apple.mobile.battery"))) {
            bool ok = false;
            const int percent = level->toInt(&ok);
            if (ok)
                m_battery = std::clamp(percent, 0, 100);
        }
        m_lockdown->sendPacket({{QStringLiteral("Label"), QStringLiteral("Quendo")},
                                {QStringLiteral("Request"), QStringLiteral("StartService")},
                                {QStringLiteral("Service"), QStringLiteral("com.apple.afc")}});
        const std::optional<QVariantMap> service = m_lockdown->readPacket();
        const QVariant port = service ? service->value(QStringLiteral("Port")) : QVariant();
        if (!service || service->contains(QStringLiteral("Error")) || port.typeId() != QMetaType::LongLong
            || port.toLongLong() < 1 || port.toLongLong() > 65535) {
            m_outcome = Outcome::restricted;
            return;
        }
        m_afcSocket = std::make_unique<MuxSocket>();
        PhoneLockdown::connect(*m_afcSocket, deviceID, quint16(port.toLongLong()));
        m_files = std::make_unique<AfcClient>(*m_afcSocket);
        m_outcome = Outcome::ok;
    } catch (const MuxSocket::Failure &) {
        m_outcome = Outcome::gone;
    }
}

PhoneSession::~PhoneSession() = default;

PhoneSession::Catalogue PhoneSession::readCatalogue(qint64 deviceID, const QString &serial, const QDateTime &now,
                                                    const std::function<void(int)> &progress,
                                                    const std::atomic<bool> &cancel)
{
    Catalogue catalogue;
    PhoneSession session(deviceID, serial);
    catalogue.outcome = session.outcome();
    catalogue.battery = session.battery();
    if (session.outcome() != Outcome::ok)
        return catalogue;
    AfcClient &files = *session.files();
    const std::optional<QStringList> top = files.list(QStringLiteral("/DCIM"));
    if (!top) {
        catalogue.outcome = Outcome::gone;
        return catalogue;
    }
    QSet<QString> used;
    qsizetype walked = 0;
    for (const QString &folderName : *top) {
        if (cancel) {
            catalogue.outcome = Outcome::gone;
            return catalogue;
        }
        const QString folder = QStringLiteral("/DCIM/") + folderName;
        const std::optional<QStringList> names = files.list(folder);
        if (!names) {
            // A phone that went away mid-walk gives no catalogue at all, never half of one.
            if (!files.info(folder)) {
                catalogue.outcome = Outcome::gone;
                return catalogue;
            }
            continue;
        }
        QStringList wanted, paths;
        QList<PhoneItem::Kind> kinds;
        for (const QString &name : *names)
            if (const std::optional<PhoneItem::Kind> kind = PhoneLibrary::kind(name)) {
                wanted << name;
                paths << folder + u'/' + name;
                kinds << *kind;
            }
        // The folder's facts at once; a file gone since the listing is left out.
        const std::optional<QList<std::optional<QHash<QString, QString>>>> known = files.infos(paths);
        if (!known) {
            catalogue.outcome = Outcome::gone;
            return catalogue;
        }
        QList<qsizetype> videos;
        QStringList videoPaths;
        QList<qint64> videoSizes;
        for (qsizetype i = 0; i < wanted.size(); ++i) {
            const QString &name = wanted.at(i);
            const QString &path = paths.at(i);
            const std::optional<PhoneItem::Kind> kind = kinds.at(i);
            const std::optional<QHash<QString, QString>> &facts = known->at(i);
            if (!facts || facts->value(QStringLiteral("st_ifmt")) != u"S_IFREG")
                continue;
            PhoneItem item;
            item.name = name;
            item.kind = *kind;
            item.size = std::max<qint64>(0, facts->value(QStringLiteral("st_size")).toLongLong());
            item.date = PhoneLibrary::takenDate({nanosecondsDate(*facts, QStringLiteral("st_birthtime")),
                                                 nanosecondsDate(*facts, QStringLiteral("st_mtime"))},
                                                now);
            item.id = PhoneLibrary::itemID(name, item.date, item.size, used);
            if (item.kind == PhoneItem::Kind::video) {
                videos << catalogue.items.size();
                videoPaths << path;
                videoSizes << item.size;
            }
            catalogue.paths.insert(item.id, path);
            catalogue.items << item;
        }
        // The folder's videos' lengths, many movies at a time.
        const QList<std::optional<double>> lengths = videoLengths(files, videoPaths, videoSizes);
        for (qsizetype v = 0; v < videos.size(); ++v)
            catalogue.items[videos.at(v)].length = lengths.value(v);
        ++walked;
        if (progress)
            progress(int(walked * 100 / std::max<qsizetype>(1, top->size())));
    }
    catalogue.outcome = Outcome::ok;
    return catalogue;
}

QList<std::optional<double>> PhoneSession::videoLengths(AfcClient &files, const QStringList &phonePaths, const QList<qint64> &sizes)
{
    const qsizetype count = phonePaths.size();
    QList<std::optional<double>> lengths(count);
    QList<AfcClient::Request> opens;
    for (const QString &path : phonePaths)
        opens << AfcClient::openRequest(path);
    const std::optional<QList<AfcClient::Reply>> opened = files.exchange(opens);
    if (!opened)
        return lengths;
    constexpr qint64 kWindow = 4096;
    struct Movie {
        std::optional<quint64> handle;
        QMap<qint64, QByteArray> windows; // offset -> bytes read there
        std::optional<qint64> wanted;     // the offset of the window it needs next
        bool done = false;
    };
    QList<Movie> movies(count);
    for (qsizetype i = 0; i < count; ++i) {
        const AfcClient::Reply &reply = opened->at(i);
        if (reply.operation == afcFileOpenResult && reply.payload.size() >= 8) {
            movies[i].handle = qFromLittleEndian<quint64>(reply.payload.constData());
            movies[i].wanted = 0;
        } else {
            movies[i].done = true;
        }
    }
    // Each round reads every window still wanted, then walks each movie's boxes again over
    // the windows it has; a movie that needs another window waits for the next round.
    for (int round = 0; round < 8; ++round) {
        QList<AfcClient::Request> reads;
        QList<qsizetype> whose;
        for (qsizetype i = 0; i < count; ++i)
            if (!movies[i].done && movies[i].wanted) {
                reads << AfcClient::seekRequest(*movies[i].handle, quint64(*movies[i].wanted))
                      << AfcClient::readRequest(*movies[i].handle, quint64(kWindow));
                whose << i;
            }
        if (reads.isEmpty())
            break;
        const std::optional<QList<AfcClient::Reply>> read = files.exchange(reads);
        if (!read)
            break;
        for (qsizetype n = 0; n < whose.size(); ++n) {
            Movie &movie = movies[whose.at(n)];
            const AfcClient::Reply &seeked = read->at(2 * n);
            const AfcClient::Reply &bytes = read->at(2 * n + 1);
            if (seeked.refused || bytes.refused || (bytes.operation != afcData && bytes.operation != afcStatus)
                || bytes.payload.size() > kWindow) {
                movie.done = true;
                continue;
            }
            movie.windows.insert(*movie.wanted, bytes.operation == afcData ? bytes.payload : QByteArray());
            movie.wanted.reset();
        }
        for (qsizetype i = 0; i < count; ++i) {
            Movie &movie = movies[i];
            if (movie.done || movie.wanted)
                continue;
            const PhoneLibrary::ReadAt readAt = [&](qint64 offset, qint64 size) -> std::optional<QByteArray> {
                if (offset < 0 || size <= 0 || size > 64)
                    return std::nullopt;
                // The window that holds these bytes; a short window ends at the file's end.
                auto it = movie.windows.upperBound(offset);
                if (it != movie.windows.begin()) {
                    --it;
                    const bool atEnd = it.value().size() < kWindow;
                    if (offset + size <= it.key() + it.value().size() || (atEnd && offset >= it.key()))
                        return it.value().mid(offset - it.key(), size);
                }
                if (!movie.wanted)
                    movie.wanted = offset;
                return std::nullopt;
            };
            const std::optional<double> length = PhoneLibrary::movieLength(sizes.value(i), readAt);
            if (!movie.wanted) {
                lengths[i] = length;
                movie.done = true;
            }
        }
    }
    QList<AfcClient::Request> closes;
    for (const Movie &movie : std::as_const(movies))
        if (movie.handle)
            closes << AfcClient::closeRequest(*movie.handle);
    files.exchange(closes);
    return lengths;
}

bool PhoneSession::download(const QString &phonePath, int fd)
{
    if (!m_files)
        return false;
    const std::optional<quint64> handle = m_files->openForReading(phonePath);
    if (!handle)
        return false;
    qint64 total = 0;
    bool ok = true;
    for (;;) {
        const std::optional<QByteArray> chunk = m_files->read(*handle, kAfcChunk);
        if (!chunk) {
            ok = false;
            break;
        }
        if (chunk->isEmpty())
            break;
        total += chunk->size();
        if (total > kDownloadCap) {
            ok = false;
            break;
        }
        qint64 written = 0;
        while (written < chunk->size()) {
            const ssize_t n = ::write(fd, chunk->constData() + written, size_t(chunk->size() - written));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                ok = false;
                break;
            }
            written += n;
        }
        if (!ok)
            break;
    }
    m_files->close(*handle);
    return ok;
}

std::optional<QByteArray> PhoneSession::readStart(const QString &phonePath, qint64 count)
{
    if (!m_files || count <= 0)
        return std::nullopt;
    const std::optional<quint64> handle = m_files->openForReading(phonePath);
    if (!handle)
        return std::nullopt;
    QByteArray bytes;
    bool ok = true;
    while (bytes.size() < count) {
        const std::optional<QByteArray> chunk = m_files->read(*handle, std::min<quint64>(kAfcChunk, quint64(count - bytes.size())));
        if (!chunk) {
            ok = false;
            break;
        }
        if (chunk->isEmpty())
            break;
        bytes += *chunk;
    }
    m_files->close(*handle);
    if (!ok)
        return std::nullopt;
    return bytes;
}
