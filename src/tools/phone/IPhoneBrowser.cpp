#include "tools/phone/IPhoneBrowser.h"

#include "platform/Defaults.h"
#include "platform/Mover.h"
#include "platform/SharedInstances.h"
#include "platform/WorkerPools.h"
#include "tools/phone/MuxSocket.h"
#include "tools/phone/PhoneMemory.h"
#include "tools/phone/PhonePictures.h"
#include "tools/phone/PhoneSession.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <unistd.h>

namespace {

QThreadPool *phonePool()
{
    static QThreadPool *pool = WorkerPools::make(4, 30'000);
    return pool;
}

template<typename F>
void onMainOf(QObject *object, F work)
{
    if (!object)
        return;
    QMetaObject::invokeMethod(object, std::move(work), Qt::QueuedConnection);
}

}

struct IPhoneBrowser::Mailbox {
    std::mutex lock;
    IPhoneBrowser *browser = nullptr;

    // Runs `work` with the browser on the main thread, unless the browser went first.
    template<typename F>
    void post(F work)
    {
        const std::lock_guard<std::mutex> guard(lock);
        if (!browser)
            return;
        IPhoneBrowser *to = browser;
        QMetaObject::invokeMethod(to, [to, work = std::move(work)]() mutable { work(to); }, Qt::QueuedConnection);
    }
};

struct IPhoneBrowser::PictureWork {
    struct Request {
        QString key;
        QString item;
        int pixels = 0;
        qint64 device = 0;
        QString serial;
        QString path;
        PhoneItem::Kind kind = PhoneItem::Kind::photo;
    };
    std::mutex lock;
    std::condition_variable idle;
    std::deque<Request> queue; // the newest at the back
    bool running = false;
    bool closed = false;

    static constexpr std::size_t kMostWaiting = 256;

    static QImage fetch(PhoneSession &session, const Request &request, bool &failed)
    {
        failed = false;
        const bool whole = request.kind == PhoneItem::Kind::screenshot || request.pixels > kTilePixels;
        const std::optional<QByteArray> bytes =
            session.readStart(request.path, whole ? PhonePictures::kWholeCap + 1 : PhonePictures::kHeadBytes);
        if (!bytes) {
            failed = true;
            return {};
        }
        if (whole)
            return bytes->size() > PhonePictures::kWholeCap ? QImage() : PhonePictures::decode(*bytes, request.pixels);
        const std::optional<QByteArray> thumbnail = PhonePictures::exifThumbnail(*bytes);
        return thumbnail ? PhonePictures::decode(*thumbnail, request.pixels) : QImage();
    }

    // Serves the waiting requests, newest first, over one session per phone, until none is
    // left or the browser goes.
    static void drain(const std::shared_ptr<PictureWork> &work, const std::shared_ptr<Mailbox> &mailbox)
    {
        std::unique_ptr<PhoneSession> session;
        qint64 sessionDevice = -1;
        for (;;) {
            Request request;
            {
                std::unique_lock<std::mutex> guard(work->lock);
                if (work->closed || work->queue.empty()) {
                    work->running = false;
                    work->idle.notify_all();
                    return;
                }
                request = std::move(work->queue.back());
                work->queue.pop_back();
            }
            if (!session || sessionDevice != request.device || session->outcome() != PhoneSession::Outcome::ok) {
                session = std::make_unique<PhoneSession>(request.device, request.serial);
                sessionDevice = request.device;
            }
            bool failed = false;
            const QImage image = session->outcome() == PhoneSession::Outcome::ok ? fetch(*session, request, failed) : QImage();
            if (failed)
                session.reset(); // a read cut off leaves the connection unusable
            mailbox->post([request, image](IPhoneBrowser *browser) {
                browser->pictureArrived(request.key, request.item, request.pixels, image);
            });
        }
    }
};

IPhoneBrowser &IPhoneBrowser::shared()
{
    // Made again after a reset of the shared objects, so it never keeps settings that went.
    static IPhoneBrowser *browser = nullptr;
    if (!browser) {
        browser = new IPhoneBrowser(Defaults::shared());
        SharedInstances::registerReset([] {
            delete browser;
            browser = nullptr;
        });
    }
    return *browser;
}

IPhoneBrowser::IPhoneBrowser(Defaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_mailbox(std::make_shared<Mailbox>())
    , m_pictureWork(std::make_shared<PictureWork>())
{
    m_mailbox->browser = this;
}

IPhoneBrowser::~IPhoneBrowser()
{
    {
        const std::lock_guard<std::mutex> guard(m_mailbox->lock);
        m_mailbox->browser = nullptr;
    }
    {
        // The picture worker ends after the request in hand; it never outlives the browser.
        std::unique_lock<std::mutex> guard(m_pictureWork->lock);
        m_pictureWork->closed = true;
        m_pictureWork->queue.clear();
        m_pictureWork->idle.wait(guard, [this] { return !m_pictureWork->running; });
    }
    {
        const std::lock_guard<std::mutex> lock(m_waitLock);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (const auto &flag : std::as_const(m_reads))
        *flag = true;
    if (m_listener && m_listener->joinable())
        m_listener->join();
}

void IPhoneBrowser::start()
{
    if (m_listener || !MuxSocket::daemonPath())
        return;
    m_listener = std::make_unique<std::thread>([this] { listen(); });
}

// The Listen connection, reopened while the daemon is away.
void IPhoneBrowser::listen()
{
    QSet<qint64> known;
    // While the daemon is away it is looked for again less and less often (0.5 s up to
    // 15 s), so an idle program without phones hardly wakes.
    int pause = 500;
    while (!m_stopping) {
        try {
            MuxSocket socket;
            socket.send(MuxSocket::message({{QStringLiteral("MessageType"), QStringLiteral("Listen")}}));
            const QVariantMap first = socket.readReply();
            if (first.value(QStringLiteral("MessageType")).toString() == u"Result"
                && first.value(QStringLiteral("Number")).toLongLong() != 0)
                throw MuxSocket::Failure();
            auto handle = [&](const QVariantMap &message) {
                const QString type = message.value(QStringLiteral("MessageType")).toString();
                const qint64 device = message.value(QStringLiteral("DeviceID")).toLongLong();
                if (type == u"Attached") {
                    const QVariantMap properties = message.value(QStringLiteral("Properties")).toMap();
                    const QVariant serial = properties.value(QStringLiteral("SerialNumber"));
                    if (properties.value(QStringLiteral("ConnectionType")).toString() != u"USB"
                        || serial.typeId() != QMetaType::QString)
                        return;
                    known.insert(device);
                    onMainOf(this, [this, device, s = serial.toString()] { attached(device, s); });
                } else if (type == u"Detached") {
                    known.remove(device);
                    onMainOf(this, [this, device] { detached(device); });
                }
            };
            pause = 500;
            if (first.value(QStringLiteral("MessageType")).toString() != u"Result")
                handle(first);
            while (!m_stopping) {
                if (!socket.waitReadable(200))
                    continue;
                handle(socket.readReply());
            }
        } catch (const MuxSocket::Failure &) {
            // The daemon went (or spoke nonsense): its phones are gone until it is back.
            for (qint64 device : std::as_const(known))
                onMainOf(this, [this, device] { detached(device); });
            known.clear();
        }
        std::unique_lock<std::mutex> lock(m_waitLock);
        m_wake.wait_for(lock, std::chrono::milliseconds(pause), [this] { return m_stopping.load(); });
        pause = std::min(pause * 2, 15000);
    }
}

std::optional<IPhoneBrowser::Phone> IPhoneBrowser::phone(const QString &id) const
{
    for (const Phone &phone : m_phones)
        if (phone.id == id)
            return phone;
    return std::nullopt;
}

void IPhoneBrowser::setPhone(const Phone &changed)
{
    for (Phone &phone : m_phones)
        if (phone.id == changed.id) {
            if (phone == changed)
                return;
            phone = changed;
            Q_EMIT phonesChanged();
            return;
        }
}

void IPhoneBrowser::attached(qint64 deviceID, const QString &serial)
{
    const QString id = PhoneLibrary::phoneID(serial);
    for (Phone &phone : m_phones)
        if (phone.id == id) {
            phone.deviceID = deviceID; // the same phone again: only its device changes
            return;
        }
    Phone phone;
    phone.id = id;
    phone.name = QStringLiteral("iPhone");
    phone.kind = QStringLiteral("iPhone");
    phone.deviceID = deviceID;
    phone.serial = serial;
    m_phones << phone;
    Q_EMIT phonesChanged();
    (void)QtConcurrent::run(phonePool(), [mailbox = m_mailbox, deviceID, id] {
        const std::optional<PhoneLockdown::Info> info = PhoneLockdown::info(deviceID);
        if (!info)
            return;
        mailbox->post([id, info](IPhoneBrowser *self) {
            std::optional<Phone> phone = self->phone(id);
            if (!phone)
                return;
            phone->name = info->name;
            if (info->deviceClass && !info->deviceClass->isEmpty())
                phone->kind = *info->deviceClass;
            self->setPhone(*phone);
        });
    });
}

void IPhoneBrowser::detached(qint64 deviceID)
{
    for (qsizetype i = 0; i < m_phones.size(); ++i) {
        if (m_phones.at(i).deviceID != deviceID)
            continue;
        const QString id = m_phones.at(i).id;
        m_phones.removeAt(i);
        if (const auto flag = m_reads.take(id))
            *flag = true;
        m_items.remove(id);
        m_paths.remove(id);
        m_onMac.remove(id);
        Q_EMIT phonesChanged();
        Q_EMIT itemsChanged(id);
        return;
    }
}

void IPhoneBrowser::setQuery(const QString &query)
{
    if (m_query == query)
        return;
    m_query = query;
    Q_EMIT queryChanged();
}

void IPhoneBrowser::open(const QString &id)
{
    std::optional<Phone> phone = this->phone(id);
    if (!phone || phone->state == Phone::State::reading)
        return;
    phone->state = Phone::State::reading;
    phone->percent = 0;
    setPhone(*phone);
    if (const auto old = m_reads.value(id))
        *old = true;
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    m_reads.insert(id, cancel);
    const qint64 device = phone->deviceID;
    const QString serial = phone->serial;
    (void)QtConcurrent::run(phonePool(), [mailbox = m_mailbox, id, device, serial, cancel] {
        const auto progress = [mailbox, id, cancel](int percent) {
            mailbox->post([id, percent, cancel](IPhoneBrowser *self) {
                if (*cancel)
                    return;
                if (std::optional<Phone> phone = self->phone(id); phone && phone->state == Phone::State::reading) {
                    phone->percent = percent;
                    self->setPhone(*phone);
                }
            });
        };
        PhoneSession::Catalogue catalogue =
            PhoneSession::readCatalogue(device, serial, QDateTime::currentDateTimeUtc(), progress, *cancel);
        mailbox->post([id, cancel, catalogue = std::move(catalogue)](IPhoneBrowser *self) {
            if (*cancel)
                return;
            std::optional<Phone> phone = self->phone(id);
            if (!phone)
                return;
            phone->battery = catalogue.battery;
            switch (catalogue.outcome) {
            case PhoneSession::Outcome::ok:
                self->m_items.insert(id, catalogue.items);
                self->m_paths.insert(id, catalogue.paths);
                self->m_pictureAsked.clear(); // pictures that gave nothing are asked again
                phone->state = Phone::State::ready;
                break;
            case PhoneSession::Outcome::restricted:
                phone->state = Phone::State::restricted;
                break;
            case PhoneSession::Outcome::gone:
                phone->state = Phone::State::connected;
                break;
            }
            self->setPhone(*phone);
            Q_EMIT self->itemsChanged(id);
            self->refreshOnMac(id);
        });
    });
}

void IPhoneBrowser::refreshOnMac(const QString &id)
{
    const QList<PhoneItem> items = m_items.value(id);
    const QHash<QString, QString> copied = PhoneMemory(m_defaults).copied(id);
    (void)QtConcurrent::run(phonePool(), [mailbox = m_mailbox, id, items, copied] {
        QSet<QString> present;
        for (const PhoneItem &item : items)
            if (const auto path = copied.constFind(item.id); path != copied.cend() && QFileInfo::exists(*path))
                present.insert(item.id);
        mailbox->post([id, present](IPhoneBrowser *self) {
            if (!self->phone(id) || self->m_onMac.value(id) == present)
                return;
            self->m_onMac.insert(id, present);
            Q_EMIT self->onMacChanged(id);
        });
    });
}

QSet<QString> IPhoneBrowser::takenNames(const QString &folder)
{
    QSet<QString> names;
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : entries)
        names.insert(name.toLower());
    return names;
}

IPhoneBrowser::CopyResult IPhoneBrowser::copyFiles(CopyJob job)
{
    CopyResult result;
    std::unique_ptr<PhoneSession> session;
    for (const PhoneLibrary::Copy &copy : std::as_const(job.copies)) {
        const QString &name = copy.name;
        if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/') || name.contains(QChar(0))
            || !job.paths.contains(copy.item.id)) {
            result.failed << copy.item.name;
            continue;
        }
        if (!session || session->outcome() != PhoneSession::Outcome::ok)
            session = std::make_unique<PhoneSession>(job.deviceID, job.serial);
        if (session->outcome() != PhoneSession::Outcome::ok) {
            result.failed << copy.item.name;
            continue;
        }
        const QString partial = job.folder + QStringLiteral("/.quendo-partial-")
                                + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toUpper() + u'-' + name;
        const QByteArray partialBytes = QFile::encodeName(partial);
        const int fd = ::open(partialBytes.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            result.failed << copy.item.name;
            continue;
        }
        bool ok = session->download(job.paths.value(copy.item.id), fd);
        ok = ::fsync(fd) == 0 && ok;
        ok = ::close(fd) == 0 && ok;
        ok = ok && QFileInfo(partial).size() == copy.item.size;
        QString placed;
        if (ok) {
            QString finalName = PhoneLibrary::freeName(name, job.taken);
            for (int attempt = 0; attempt < 1000; ++attempt) {
                job.taken.insert(finalName.toLower());
                const QString target = job.folder + u'/' + finalName;
                const int error = Mover::move(partial, target);
                if (error == 0) {
                    placed = target;
                    break;
                }
                if (error != EEXIST)
                    break;
                finalName = PhoneLibrary::freeName(name, job.taken);
            }
        } else {
            session.reset(); // a cut-off transfer leaves the connection unusable
        }
        if (placed.isEmpty()) {
            ::unlink(partialBytes.constData());
            result.failed << copy.item.name;
            continue;
        }
        result.copied << placed;
        result.ids << copy.item.id;
    }
    return result;
}

void IPhoneBrowser::copy(const QList<PhoneItem> &items, const QString &phoneID, const QString &folder,
                         std::function<void(const CopyResult &)> done)
{
    const std::optional<Phone> phone = this->phone(phoneID);
    const QHash<QString, QString> copied = PhoneMemory(m_defaults).copied(phoneID);
    QSet<QString> onMacNow;
    for (const PhoneItem &item : m_items.value(phoneID))
        if (const auto path = copied.constFind(item.id); path != copied.cend() && QFileInfo::exists(*path))
            onMacNow.insert(item.id);
    CopyJob job;
    job.deviceID = phone ? phone->deviceID : -1;
    job.serial = phone ? phone->serial : QString();
    job.paths = phone ? m_paths.value(phoneID) : QHash<QString, QString>();
    job.folder = QDir::cleanPath(folder);
    (void)QtConcurrent::run(phonePool(), [mailbox = m_mailbox, items, onMacNow, job, phoneID, done]() mutable {
        job.taken = takenNames(job.folder);
        const PhoneLibrary::Plan plan = PhoneLibrary::plan(items, onMacNow, job.taken);
        job.copies = plan.copies;
        CopyResult result = copyFiles(job);
        result.skipped = plan.skipped;
        mailbox->post([result, phoneID, onMacNow, done](IPhoneBrowser *self) {
            QHash<QString, QString> pairs;
            for (qsizetype i = 0; i < result.ids.size(); ++i)
                pairs.insert(result.ids.at(i), result.copied.at(i));
            PhoneMemory(self->m_defaults).remember(pairs, phoneID);
            if (self->phone(phoneID)) {
                QSet<QString> now = onMacNow;
                for (const QString &id : result.ids)
                    now.insert(id);
                if (self->m_onMac.value(phoneID) != now) {
                    self->m_onMac.insert(phoneID, now);
                    Q_EMIT self->onMacChanged(phoneID);
                }
            }
            if (done)
                done(result);
        });
    });
}

QImage IPhoneBrowser::picture(const QString &phoneID, const PhoneItem &item, int pixels)
{
    const QString key = item.id + u'@' + QString::number(pixels);
    if (const QImage *cached = m_pictures.object(key))
        return *cached;
    if (item.kind == PhoneItem::Kind::video || m_pictureAsked.contains(key))
        return {};
    const std::optional<Phone> phone = this->phone(phoneID);
    const QString path = m_paths.value(phoneID).value(item.id);
    if (!phone || path.isEmpty())
        return {};
    m_pictureAsked.insert(key);
    PictureWork &work = *m_pictureWork;
    bool start = false;
    {
        const std::lock_guard<std::mutex> guard(work.lock);
        work.queue.push_back({key, item.id, pixels, phone->deviceID, phone->serial, path, item.kind});
        // Tiles scrolled past long ago wait no more; they ask again when shown.
        while (work.queue.size() > PictureWork::kMostWaiting) {
            m_pictureAsked.remove(work.queue.front().key);
            work.queue.pop_front();
        }
        start = !work.running;
        work.running = true;
    }
    if (start)
        (void)QtConcurrent::run(phonePool(), [work = m_pictureWork, mailbox = m_mailbox] { PictureWork::drain(work, mailbox); });
    return {};
}

void IPhoneBrowser::pictureArrived(const QString &key, const QString &itemId, int pixels, const QImage &image)
{
    if (image.isNull())
        return; // kept as asked: not asked again until the catalogue is read again
    m_pictureAsked.remove(key);
    m_pictures.insert(key, new QImage(image));
    Q_EMIT pictureReady(itemId, pixels);
}
