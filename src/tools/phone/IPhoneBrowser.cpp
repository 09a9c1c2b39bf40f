#include "tools/phone/IPhoneBrowser.h"

#include "browser/fileops/DriveWork.h"
#include "browser/preview/VideoStill.h"
#include "platform/AssignChanged.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/SharedInstances.h"
#include "platform/WorkerPools.h"
#include "tools/phone/PhoneLockdown.h"
#include "tools/phone/PhoneMemory.h"
#include "tools/phone/PhonePictures.h"
#include "tools/phone/PhoneSession.h"
#include "tools/phone/PhoneText.h"
#include "tools/phone/PhoneUsb.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <deque>

#include <unistd.h>

namespace {

QThreadPool *phonePool()
{
    return WorkerPools::pool(WorkerPools::Pool::Phone);
}

// The items whose remembered copy is still on the computer. Blocking: workers only.
QSet<QString> presentCopies(const QList<PhoneItem> &items, const QHash<QString, QString> &copied)
{
    QSet<QString> present;
    for (const PhoneItem &item : items)
        if (const auto path = copied.constFind(item.id); path != copied.cend() && QFileInfo::exists(*path))
            present.insert(item.id);
    return present;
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
        QString serial;
        QString path;
        PhoneItem::Kind kind = PhoneItem::Kind::photo;
        qint64 size = 0;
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
        // A video's picture is its first frame, decoded as the preview pane plays videos,
        // from a sample of it held in memory.
        if (request.kind == PhoneItem::Kind::video) {
            const int sample = session.videoSample(request.path, request.size);
            if (sample < 0)
                return {};
            const QImage still = VideoStill::read(QStringLiteral("/proc/self/fd/%1").arg(sample), request.pixels);
            ::close(sample);
            return still;
        }
        // A HEIC photo carries its thumbnail inside the file, not at its start as a JPEG does.
        const bool heif = request.path.endsWith(QLatin1String(".heic"), Qt::CaseInsensitive)
                          || request.path.endsWith(QLatin1String(".heif"), Qt::CaseInsensitive);
        const bool whole = request.kind == PhoneItem::Kind::screenshot || request.pixels > kTilePixels || heif;
        const std::optional<QByteArray> bytes =
            session.readStart(request.path, whole ? PhonePictures::kWholeCap + 1 : PhonePictures::kHeadBytes);
        if (!bytes) {
            failed = true;
            return {};
        }
        if (whole)
            return bytes->size() > PhonePictures::kWholeCap ? QImage() : PhonePictures::decode(*bytes, request.pixels);
        if (const std::optional<QByteArray> thumbnail = PhonePictures::exifThumbnail(*bytes))
            return PhonePictures::decode(*thumbnail, request.pixels);
        // A JPEG that carries no thumbnail of its own gets one from its whole picture, as a
        // screenshot does.
        const std::optional<QByteArray> all = session.readStart(request.path, PhonePictures::kWholeCap + 1);
        if (!all) {
            failed = true;
            return {};
        }
        return all->size() > PhonePictures::kWholeCap ? QImage() : PhonePictures::decode(*all, request.pixels);
    }

    // Serves the waiting requests, newest first, over one session per phone, until none is
    // left or the browser goes.
    static void drain(const std::shared_ptr<PictureWork> &work, const std::shared_ptr<Mailbox> &mailbox)
    {
        std::unique_ptr<PhoneSession> session;
        QString sessionSerial;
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
            if (!session || sessionSerial != request.serial || session->outcome() != PhoneSession::Outcome::ok) {
                session.reset();
                session = std::make_unique<PhoneSession>(request.serial);
                sessionSerial = request.serial;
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
    m_events.reset(); // the daemon's news stops here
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
    if (m_listener || !PhoneDaemon::reachable())
        return;
    using Kind = PhoneDaemon::Events::Kind;
    m_events = std::make_unique<PhoneDaemon::Events>([mailbox = m_mailbox](Kind kind, const PhoneDaemon::Attached &phone) {
        mailbox->post([kind, phone](IPhoneBrowser *self) {
            switch (kind) {
            case Kind::attached: self->attached(phone.handle, phone.serial); break;
            case Kind::detached: self->detached(phone.handle); break;
            case Kind::paired: self->paired(phone.handle); break;
            }
        });
    });
    m_listener = std::make_unique<std::thread>([this] { watchDaemon(); });
}

// Whether the daemon answers, asked now and then: while it does not, the phones the kernel
// sees on USB say so on their page. Its news of phones comes through the subscription.
void IPhoneBrowser::watchDaemon()
{
    int pause = 500;
    bool answered = false;
    while (!m_stopping) {
        if (PhoneDaemon::attached()) {
            answered = true;
            pause = 4000;
            m_mailbox->post([](IPhoneBrowser *self) { self->setService(Service::running); });
        } else {
            // Looked for again less and less often, up to every 4 s, so a phone plugged in
            // then shows soon.
            pause = answered ? 500 : std::min(pause * 2, 4000);
            answered = false;
            QList<std::pair<QString, QString>> seen;
            if (const std::optional<QString> usb = PhoneUsb::root())
                for (const PhoneUsb::Seen &one : PhoneUsb::attached(*usb))
                    seen.append({one.serial, one.product});
            const bool installed = PhoneUsb::daemonInstalled();
            m_mailbox->post([seen, installed](IPhoneBrowser *self) {
                self->setService(Service::missing, installed);
                self->seenOnUsb(seen);
            });
        }
        std::unique_lock<std::mutex> lock(m_waitLock);
        m_wake.wait_for(lock, std::chrono::milliseconds(pause), [this] { return m_stopping.load(); });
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
    m_textUnreachable.remove(id);
    bool seenBefore = false;
    for (Phone &phone : m_phones)
        if (phone.id == id) {
            phone.deviceID = deviceID; // the same phone again: only its device changes
            if (phone.state != Phone::State::unreachable)
                return;
            seenBefore = true; // listed from USB while the daemon was away: reachable now
            phone.state = Phone::State::connected;
        }
    if (!seenBefore) {
        Phone phone;
        phone.id = id;
        phone.name = QStringLiteral("iPhone");
        phone.kind = QStringLiteral("iPhone");
        phone.deviceID = deviceID;
        phone.serial = serial;
        m_phones << phone;
    }
    Q_EMIT phonesChanged();
    (void)QtConcurrent::run(phonePool(), [mailbox = m_mailbox, serial, id] {
        const std::optional<PhoneLockdown::Info> info = PhoneLockdown::info(serial);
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
        m_textUnreachable.remove(id);
        // A pass reading its screenshots ends: what it could not fetch stays unread.
        if (m_readingText && m_readingPhone == id)
            stopReadingScreenshots();
        bool texts = false;
        for (const PhoneItem &item : m_items.value(id)) {
            texts |= m_screenshotText.remove(item.id) > 0;
            texts |= m_screenshotsTooLarge.remove(item.id);
        }
        if (texts)
            Q_EMIT screenshotTextChanged();
        m_items.remove(id);
        m_paths.remove(id);
        m_indexes.remove(id);
        m_onComputer.remove(id);
        Q_EMIT phonesChanged();
        Q_EMIT itemsChanged(id);
        return;
    }
}

void IPhoneBrowser::paired(qint64 deviceID)
{
    for (const Phone &phone : std::as_const(m_phones))
        if (phone.deviceID == deviceID && phone.state == Phone::State::restricted) {
            Phone next = phone;
            next.state = Phone::State::connected; // the page opens it again
            setPhone(next);
        }
}

void IPhoneBrowser::setService(Service service, bool installed)
{
    if (m_service == service && m_daemonInstalled == installed)
        return;
    const bool changed = m_service != service;
    m_daemonInstalled = installed;
    if (!changed) {
        Q_EMIT serviceChanged();
        return;
    }
    m_service = service;
    m_seenOnUsb.clear();
    if (service == Service::running)
        // Phones listed from USB that the daemon does not announce soon are not there.
        QTimer::singleShot(3000, this, [this] {
            if (m_phones.removeIf([](const Phone &phone) { return phone.state == Phone::State::unreachable; }) > 0)
                Q_EMIT phonesChanged();
        });
    Q_EMIT serviceChanged();
}

void IPhoneBrowser::seenOnUsb(const QList<std::pair<QString, QString>> &serialsAndProducts)
{
    if (m_service != Service::missing)
        return;
    bool changed = false;
    QSet<QString> ids;
    const double now = Clock::shared().monotonic();
    for (const auto &[serial, product] : serialsAndProducts) {
        const QString id = PhoneLibrary::phoneID(serial);
        ids.insert(id);
        if (phone(id))
            continue;
        // The daemon is started when a phone is plugged in: only a phone it still does not
        // reach a moment later is shown as unreachable.
        const double first = m_seenOnUsb.value(id, now);
        m_seenOnUsb.insert(id, first);
        if (now - first < kUnreachableAfterSeconds)
            continue;
        Phone phone;
        phone.id = id;
        phone.name = product.isEmpty() ? QStringLiteral("iPhone") : product;
        phone.kind = phone.name;
        phone.state = Phone::State::unreachable;
        phone.deviceID = -1;
        phone.serial = serial;
        m_phones << phone;
        changed = true;
    }
    changed |= m_phones.removeIf([&](const Phone &phone) { return phone.state == Phone::State::unreachable && !ids.contains(phone.id); }) > 0;
    m_seenOnUsb.removeIf([&](QHash<QString, double>::iterator seen) { return !ids.contains(seen.key()); });
    if (changed)
        Q_EMIT phonesChanged();
}

void IPhoneBrowser::setReadingText(bool reading)
{
    assignChanged(this, m_readingText, reading, &IPhoneBrowser::readingTextChanged);
}

void IPhoneBrowser::readScreenshots(const QString &phoneID, const QList<PhoneItem> &items)
{
    QList<std::pair<QString, QString>> toRead; // item id, path on the phone
    const QHash<QString, QString> paths = m_paths.value(phoneID);
    for (const PhoneItem &item : items) {
        // Without a path (the catalogue not read yet) an item is left for a later pass.
        if (!m_screenshotText.contains(item.id) && !m_screenshotsTooLarge.contains(item.id) && paths.contains(item.id))
            toRead.append({item.id, paths.value(item.id)});
    }
    const std::optional<Phone> phone = this->phone(phoneID);
    if (toRead.isEmpty() || m_readingText || !phone || m_textUnavailable || m_textUnreachable.contains(phoneID))
        return;
    setReadingText(true);
    m_stopReading = std::make_shared<std::atomic<bool>>(false);
    m_readingPhone = phoneID;
    (void)QtConcurrent::run(phonePool(), [mailbox = m_mailbox, phoneID, serial = phone->serial, toRead, stop = m_stopReading] {
        PhoneText::Reader reader;
        if (!reader.ready()) {
            // Without the library or its English model nothing can be read: none is marked read.
            mailbox->post([stop](IPhoneBrowser *self) {
                if (!self->m_textUnavailable) {
                    self->m_textUnavailable = true;
                    Q_EMIT self->screenshotTextChanged();
                }
                if (self->m_stopReading == stop)
                    self->setReadingText(false);
            });
            return;
        }
        std::unique_ptr<PhoneSession> session;
        bool unreachable = false;
        for (const auto &[id, path] : toRead) {
            if (*stop)
                break;
            std::optional<QByteArray> bytes;
            // A read that fails is tried once more on a fresh session: the phone may have
            // gone (then nothing more is read, and the rest stays unread), or only this file.
            for (int attempt = 0; attempt < 2 && !bytes && !unreachable; ++attempt) {
                if (!session || session->outcome() != PhoneSession::Outcome::ok)
                    session = std::make_unique<PhoneSession>(serial);
                if (session->outcome() != PhoneSession::Outcome::ok)
                    unreachable = true;
                else if (!(bytes = session->readStart(path, PhonePictures::kWholeCap + 1)))
                    session.reset();
            }
            if (unreachable)
                break;
            // A picture that cannot be fetched from a phone that answers or cannot be decoded
            // reads as "" and is not read again; one too large to read is not read at all.
            bool tooLarge = bytes && bytes->size() > PhonePictures::kWholeCap;
            QString text;
            if (bytes && !tooLarge) {
                const QImage picture = PhonePictures::decode(*bytes, PhoneText::kPixels);
                tooLarge = picture.isNull() && PhonePictures::declaresTooLarge(*bytes);
                text = reader.read(picture);
            }
            mailbox->post([phoneID, id, text, tooLarge](IPhoneBrowser *self) {
                // A phone that left took its texts with it; what its pass read late stays out.
                if (!self->phone(phoneID))
                    return;
                if (tooLarge)
                    self->m_screenshotsTooLarge.insert(id);
                else
                    self->m_screenshotText.insert(id, text);
                Q_EMIT self->screenshotTextChanged();
            });
        }
        mailbox->post([stop, phoneID, unreachable](IPhoneBrowser *self) {
            // Not started again for a phone that does not answer, until it comes again.
            if (unreachable)
                self->m_textUnreachable.insert(phoneID);
            if (self->m_stopReading == stop)
                self->setReadingText(false);
        });
    });
}

void IPhoneBrowser::stopReadingScreenshots()
{
    // The pass ends after the item in hand, and only then is another one let start.
    if (m_stopReading)
        *m_stopReading = true;
}

void IPhoneBrowser::setQuery(const QString &query)
{
    assignChanged(this, m_query, query, &IPhoneBrowser::queryChanged);
}

void IPhoneBrowser::open(const QString &id, bool quietly)
{
    std::optional<Phone> phone = this->phone(id);
    if (!phone || phone->state == Phone::State::reading || phone->state == Phone::State::unreachable)
        return;
    // A quiet try of a restricted phone shows "reading" only once its session opened.
    quietly = quietly && phone->state == Phone::State::restricted;
    if (!quietly) {
        phone->state = Phone::State::reading;
        phone->percent = 0;
        setPhone(*phone);
    }
    if (const auto old = m_reads.value(id))
        *old = true;
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    m_reads.insert(id, cancel);
    const QString serial = phone->serial;
    (void)QtConcurrent::run(phonePool(), [mailbox = m_mailbox, id, serial, cancel, quietly] {
        const auto progress = [mailbox, id, cancel](int percent) {
            mailbox->post([id, percent, cancel](IPhoneBrowser *self) {
                if (*cancel)
                    return;
                std::optional<Phone> phone = self->phone(id);
                if (phone && (phone->state == Phone::State::reading || phone->state == Phone::State::restricted)) {
                    phone->state = Phone::State::reading;
                    phone->percent = percent;
                    self->setPhone(*phone);
                }
            });
        };
        // The first items are shown while the rest are read; each list is made here, off
        // the main thread.
        bool shown = false;
        const auto arrived = [&](const PhoneSession::Catalogue &soFar) {
            shown = true;
            auto index = std::make_shared<const PhoneLibrary::Index>(PhoneLibrary::index(soFar.items));
            mailbox->post([id, cancel, soFar, index](IPhoneBrowser *self) {
                if (!*cancel)
                    self->catalogueArrived(id, soFar.items, soFar.paths, index);
            });
        };
        PhoneSession::Catalogue catalogue =
            PhoneSession::readCatalogue(serial, QDateTime::currentDateTimeUtc(), progress, *cancel, arrived);
        std::shared_ptr<const PhoneLibrary::Index> index;
        if (catalogue.outcome == PhoneSession::Outcome::ok)
            index = std::make_shared<const PhoneLibrary::Index>(PhoneLibrary::index(catalogue.items));
        mailbox->post([id, cancel, quietly, shown, index, catalogue = std::move(catalogue)](IPhoneBrowser *self) {
            if (*cancel)
                return;
            if (self->m_reads.value(id) == cancel)
                self->m_reads.remove(id);
            std::optional<Phone> phone = self->phone(id);
            if (!phone)
                return;
            if (catalogue.battery)
                phone->battery = catalogue.battery;
            if (shown && catalogue.outcome != PhoneSession::Outcome::ok) {
                // Half a catalogue is never left shown.
                self->m_items.remove(id);
                self->m_paths.remove(id);
                self->m_indexes.remove(id);
            }
            switch (catalogue.outcome) {
            case PhoneSession::Outcome::ok:
                self->catalogueArrived(id, catalogue.items, catalogue.paths, index);
                phone = self->phone(id);
                if (catalogue.battery)
                    phone->battery = catalogue.battery;
                break;
            case PhoneSession::Outcome::locked:
            case PhoneSession::Outcome::untrusted:
                phone->state = Phone::State::restricted;
                phone->restriction = catalogue.outcome == PhoneSession::Outcome::locked ? Phone::Restriction::locked
                                                                                       : Phone::Restriction::untrusted;
                break;
            case PhoneSession::Outcome::gone:
                // A quiet try that failed leaves the phone as it was shown.
                if (!quietly || phone->state == Phone::State::reading)
                    phone->state = Phone::State::connected;
                break;
            }
            self->setPhone(*phone);
            Q_EMIT self->itemsChanged(id);
            self->refreshOnComputer(id);
        });
    });
}

void IPhoneBrowser::catalogueArrived(const QString &id, const QList<PhoneItem> &items, const QHash<QString, QString> &paths,
                                     const std::shared_ptr<const PhoneLibrary::Index> &index)
{
    std::optional<Phone> phone = this->phone(id);
    if (!phone)
        return;
    m_items.insert(id, items);
    m_paths.insert(id, paths);
    m_indexes.insert(id, index);
    if (phone->state != Phone::State::ready) {
        // Pictures that gave nothing, or were asked of the phone before, are asked again.
        m_pictureAsked.clear();
        m_pictureFailed.clear();
        phone->state = Phone::State::ready;
        setPhone(*phone);
    }
    if (isReading(id)) {
        // More come: the page shows these now.
        Q_EMIT itemsChanged(id);
        refreshOnComputer(id);
    }
}

std::shared_ptr<const PhoneLibrary::Index> IPhoneBrowser::index(const QString &id) const
{
    static const auto none = std::make_shared<const PhoneLibrary::Index>();
    const auto found = m_indexes.constFind(id);
    return found != m_indexes.cend() && *found ? *found : none;
}

bool IPhoneBrowser::isReading(const QString &id) const
{
    return m_reads.contains(id);
}

void IPhoneBrowser::refreshStatus(const QString &id)
{
    const std::optional<Phone> phone = this->phone(id);
    if (!phone || phone->state == Phone::State::unreachable || m_statusReads.contains(id))
        return;
    m_statusReads.insert(id);
    (void)QtConcurrent::run(phonePool(), [mailbox = m_mailbox, id, serial = phone->serial] {
        const std::optional<int> battery = PhoneSession::batteryOf(serial);
        mailbox->post([id, battery](IPhoneBrowser *self) {
            self->m_statusReads.remove(id);
            std::optional<Phone> phone = self->phone(id);
            if (!phone || !battery)
                return;
            phone->battery = battery;
            self->setPhone(*phone);
        });
    });
}

void IPhoneBrowser::refreshOnComputer(const QString &id)
{
    const QList<PhoneItem> items = m_items.value(id);
    const QHash<QString, QString> copied = PhoneMemory(m_defaults).copied(id);
    (void)QtConcurrent::run(phonePool(), [mailbox = m_mailbox, id, items, copied] {
        const QSet<QString> present = presentCopies(items, copied);
        mailbox->post([id, present](IPhoneBrowser *self) {
            if (!self->phone(id) || self->m_onComputer.value(id) == present)
                return;
            self->m_onComputer.insert(id, present);
            Q_EMIT self->onComputerChanged(id);
        });
    });
}

quint64 IPhoneBrowser::copy(const QList<PhoneItem> &items, const QString &phoneID, const QString &folder,
                            std::function<void(const CopyResult &)> done, std::function<void(const CopyProgress &)> progress)
{
    const std::optional<Phone> phone = this->phone(phoneID);
    const QHash<QString, QString> copied = PhoneMemory(m_defaults).copied(phoneID);
    const QList<PhoneItem> listed = m_items.value(phoneID);
    const quint64 number = ++m_lastCopy;
    CopyJob job;
    job.serial = phone ? phone->serial : QString();
    job.paths = phone ? m_paths.value(phoneID) : QHash<QString, QString>();
    job.folder = QDir::cleanPath(folder);
    job.cancel = std::make_shared<std::atomic<bool>>(false);
    m_copies.insert(number, job.cancel);
    if (progress)
        job.progress = [mailbox = m_mailbox, progress, number](const CopyProgress &now) {
            mailbox->post([progress, number, now](IPhoneBrowser *self) {
                if (self->m_copies.contains(number))
                    progress(now);
            });
        };
    (void)QtConcurrent::run(phonePool(), [mailbox = m_mailbox, items, listed, copied, job, phoneID, done, number]() mutable {
        // The folder's drive is not ejected while copies are written into it.
        const DriveWork::Scope busy({job.folder});
        // Which earlier copies are still on the computer: looked at here, never on the main
        // thread, where a copy on a dead share would hold the window.
        const QSet<QString> onComputerNow = presentCopies(listed, copied);
        job.taken = takenNames(job.folder);
        const PhoneLibrary::Plan plan = PhoneLibrary::plan(items, onComputerNow, job.taken);
        job.copies = plan.copies;
        CopyResult result = copyFiles(job);
        result.skipped = plan.skipped;
        mailbox->post([result, phoneID, onComputerNow, done, number](IPhoneBrowser *self) {
            self->m_copies.remove(number);
            QHash<QString, QString> pairs;
            for (qsizetype i = 0; i < result.ids.size(); ++i)
                pairs.insert(result.ids.at(i), result.copied.at(i));
            PhoneMemory(self->m_defaults).remember(pairs, phoneID);
            if (self->phone(phoneID)) {
                QSet<QString> now = onComputerNow;
                for (const QString &id : result.ids)
                    now.insert(id);
                if (self->m_onComputer.value(phoneID) != now) {
                    self->m_onComputer.insert(phoneID, now);
                    Q_EMIT self->onComputerChanged(phoneID);
                }
            }
            if (done)
                done(result);
        });
    });
    return number;
}

void IPhoneBrowser::cancelCopy(quint64 copy)
{
    if (const auto flag = m_copies.value(copy))
        *flag = true;
}

QImage IPhoneBrowser::picture(const QString &phoneID, const PhoneItem &item, int pixels, bool anew)
{
    const QString key = item.id + u'@' + QString::number(pixels);
    if (const QImage *cached = m_pictures.object(key))
        return *cached;
    if (m_pictureAsked.contains(key))
        return {};
    if (m_pictureFailed.contains(key)) {
        if (!anew)
            return {};
        m_pictureFailed.remove(key);
    }
    const std::optional<Phone> phone = this->phone(phoneID);
    const QString path = m_paths.value(phoneID).value(item.id);
    if (!phone || path.isEmpty())
        return {};
    m_pictureAsked.insert(key);
    PictureWork &work = *m_pictureWork;
    bool start = false;
    {
        const std::lock_guard<std::mutex> guard(work.lock);
        work.queue.push_back({key, item.id, pixels, phone->serial, path, item.kind, item.size});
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
    m_pictureAsked.remove(key);
    if (image.isNull()) {
        m_pictureFailed.insert(key);
        return;
    }
    m_pictures.insert(key, new QImage(image));
    Q_EMIT pictureReady(itemId, pixels);
}
