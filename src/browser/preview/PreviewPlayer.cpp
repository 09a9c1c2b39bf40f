/*
 * Drives one sound or video at a time: finds its length, fetches its content when that is only
 * online, makes an engine on demand and mirrors the engine's reports in its own state. load()
 * clears the previous item, and start() then makes the engine directly or by way of download() and
 * fetched(). m_auditioning holds the wish to play and outlives a change of file. Late reports are
 * told apart by the engine they came from, or by a fetch's generation number.
 */
#include "browser/preview/PreviewPlayer.h"

#include "browser/preview/MediaBackend.h"
#include "browser/preview/MediaFacts.h"
#include "browser/preview/PreviewMedia.h"
#include "platform/MediaModule.h"
#include "platform/RegularFile.h"
#include "platform/WorkerPools.h"

#include <QCoreApplication>
#include <QDir>
#include <QMimeDatabase>
#include <QPointer>
#include <QStringList>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace {

QString playerText(const char *text) { return QCoreApplication::translate("PreviewPlayer", text); }

// Within this much of the end, play starts again from the beginning.
constexpr double kRewindNearEnd = 0.05;
// Seconds at or above this are not a length.
constexpr double kUnusableSeconds = 1e9;

QString cannotPlayText() { return playerText("Quendo can’t play this file"); }

QString previewPlayerStandardPath(const QString &path) { return path.isEmpty() ? QString() : QDir::cleanPath(path); }

// The MIME types Qt Multimedia can decode, worked out once per process.
const QStringList &playableMimeTypes()
{
    // The first answer is kept for the whole process; canPlay() asks for it only once the library
    // is there.
    static const QStringList names = [] {
        MediaBackend::choose();
        // libavformat opens these too, though the backend's table leaves them out.
        QStringList out{QStringLiteral("audio/mpeg"), QStringLiteral("audio/ogg"), QStringLiteral("audio/x-vorbis+ogg"),
                        QStringLiteral("audio/x-opus+ogg")};
        if (const PreviewMedia::Functions *media = PreviewMedia::functions())
            out << media->playableMimeTypes();
        out.removeDuplicates();
        return out;
    }();
    return names;
}

class LocalPlayerCloud final : public PlayerCloud {
public:
    bool isCloudOnly(const QString &) const override { return false; }
    std::optional<qint64> cloudSize(const QString &) const override { return std::nullopt; }
    bool isOffline() const override { return false; }
    std::function<void()> fetch(const QString &, std::function<void(double)>, std::function<void(bool)> done) override
    {
        // Reports before fetch() has returned, a case download() is prepared for.
        done(true);
        return [] {};
    }
};

}

std::shared_ptr<PlayerCloud> PlayerCloud::local()
{
    static const std::shared_ptr<PlayerCloud> cloud = std::make_shared<LocalPlayerCloud>();
    return cloud;
}

PreviewPlayer::PreviewPlayer(PlayerEngine::Maker maker, std::shared_ptr<PlayerCloud> cloud, QObject *parent)
    : QObject(parent), m_maker(std::move(maker)), m_cloud(cloud ? std::move(cloud) : PlayerCloud::local())
{
    MediaBackend::choose();
}

PreviewPlayer::~PreviewPlayer()
{
    if (m_cancelFetch)
        m_cancelFetch();
    // The guarded pointer reads null if the engine has already gone, and deleting null does
    // nothing.
    delete m_engine.data();
}

bool PreviewPlayer::cannotPlay() const
{
    // A failed download sets m_problem too but does not count here, because it says nothing about
    // the file's format.
    return !m_problem.isEmpty() && (m_noLibrary || m_problem == cannotPlayText());
}

bool PreviewPlayer::usesLibrary() const
{
    // target() gives a pointer only when the maker holds exactly this kind of function pointer. A
    // lambda or other wrapper yields null and counts as a different maker, so load() skips its
    // library check.
    const auto *maker = m_maker.target<PlayerEngine *(*)(const QString &, PlayerEngine::Events)>();
    return maker && *maker == &PlayerEngine::makeMedia;
}

bool PreviewPlayer::usable(double seconds) { return std::isfinite(seconds) && seconds > 0 && seconds < kUnusableSeconds; }

QString PreviewPlayer::timeText(double seconds)
{
    // Whole seconds, rounded down: 59.9 gives 0:59 and 3725 gives 1:02:05. An unusable length
    // gives 0:00.
    const qint64 n = usable(seconds) ? qint64(std::floor(seconds)) : 0;
    if (n < 3600)
        return QStringLiteral("%1:%2").arg(n / 60).arg(n % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2:%3").arg(n / 3600).arg((n / 60) % 60, 2, 10, QLatin1Char('0')).arg(n % 60, 2, 10, QLatin1Char('0'));
}

bool PreviewPlayer::canPlay(const QString &path)
{
    static const QMimeDatabase mimes;
    // Matched by file name only, so the file is not opened.
    const QMimeType type = mimes.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return false;
    // Without the library its list of types is out of reach, so sounds and videos pass by type;
    // load() then shows the library's problem.
    if (!PreviewMedia::functions())
        return MediaFacts::isMedia(type.name());
    // inherits() also accepts subtypes of a listed type.
    for (const QString &name : playableMimeTypes())
        if (type.inherits(name))
            return true;
    return false;
}

void PreviewPlayer::load(const QString &path)
{
    const QString wanted = previewPlayerStandardPath(path);
    // Both sides are cleaned, so another spelling of the loaded path does not interrupt playback.
    // m_url itself keeps the path as given.
    if (wanted == previewPlayerStandardPath(m_url))
        return;
    reset();
    if (path.isEmpty()) {
        set(m_auditioning, false);
        return;
    }
    set(m_url, path);
    // Checked only for the library's own maker. m_noLibrary then keeps start() from replacing this
    // message.
    if (usesLibrary() && !PreviewMedia::functions()) {
        m_noLibrary = true;
        set(m_problem, MediaModule::problem());
        return;
    }
    if (m_cloud->isCloudOnly(path))
        markInCloud();
    else
        readLength();
    // reset() leaves m_auditioning alone, so once play has been asked for, the next file loaded
    // starts by itself. An online item waits for toggle() rather than downloading unasked.
    if (m_auditioning && !m_isInCloud)
        start();
}

// The length shows before the item plays; the engine's own, once it has one, stands.
void PreviewPlayer::readLength()
{
    const QPointer<PreviewPlayer> self(this);
    const QString path = m_url;
    auto done = [self, path](std::optional<double> seconds) {
        // The answer may come late: it is dropped when the player has gone, another file is loaded
        // or a length is already set.
        if (!self || self->m_url != path || !seconds || !usable(*seconds) || self->m_duration != 0)
            return;
        self->set(self->m_duration, *seconds);
    };
    if (m_lengthLookup) {
        m_lengthLookup(path, std::move(done));
        return;
    }
    MediaBackend::choose(); // on the main thread, before the worker opens the file
    WorkerPools::start(WorkerPools::Pool::MediaFacts, path, [path, done = std::move(done)]() mutable {
        // A pipe or device named like a sound would hold the worker for good.
        const std::optional<double> seconds = RegularFile::is(path) ? MediaFacts::read(path).seconds : std::nullopt;
        // Posted to the application object, so `done` runs on the main thread and the player is
        // never touched from the worker.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [done = std::move(done), seconds] { done(seconds); }, Qt::QueuedConnection);
    });
}

void PreviewPlayer::reset()
{
    stop();
    set(m_url, QString());
    set(m_duration, 0.0);
    set(m_isInCloud, false);
    set(m_cloudSize, std::optional<qint64>());
    set(m_problem, QString());
    m_noLibrary = false;
}

void PreviewPlayer::stop()
{
    cancelFetch();
    if (PlayerEngine *engine = m_engine.data()) {
        // Cleared before the calls below, so that whatever the engine reports during them no
        // longer counts as coming from the current one.
        m_engine = nullptr;
        engine->pause();
        engine->setVideoOutput(nullptr);
        engine->deleteLater(); // a report of it may still be queued; it finds no engine of ours
        Q_EMIT changed();
    }
    set(m_isPlaying, false);
    set(m_position, 0.0);
}

void PreviewPlayer::markInCloud()
{
    set(m_isInCloud, true);
    if (const std::optional<qint64> size = m_cloud->cloudSize(m_url); size && *size > 0)
        set(m_cloudSize, size);
}

void PreviewPlayer::toggle()
{
    // While a download runs this does nothing; pause() can still withdraw the wish to play.
    if (m_url.isEmpty() || m_downloading)
        return;
    if (m_isPlaying) {
        if (m_engine)
            m_engine->pause();
        set(m_isPlaying, false);
        set(m_auditioning, false);
        return;
    }
    set(m_auditioning, true);
    if (m_engine) {
        // In a 10 s item, play at 9.96 starts over and play at 9.9 goes on. After the end the
        // position equals the length, so it starts over too.
        if (m_duration > 0 && m_position >= m_duration - kRewindNearEnd)
            seek(0);
        resume();
    } else {
        start();
    }
}

void PreviewPlayer::start()
{
    // An existing engine is kept, so there is never a second one for the same item.
    if (m_url.isEmpty() || m_engine || m_noLibrary)
        return;
    set(m_problem, QString());
    if (m_isInCloud)
        download();
    else
        makeEngine(true);
}

void PreviewPlayer::makeEngine(bool play)
{
    const QPointer<PreviewPlayer> self(this);
    // Each report carries the engine it came from: one from a dropped engine does nothing.
    auto current = std::make_shared<QPointer<PlayerEngine>>();
    // `current` is filled only after the maker returns, so a report made during the making is
    // ignored. It is tested for null as well, because once both pointers are null they would
    // compare equal.
    auto ours = [self, current] { return self && *current && self->m_engine == *current; };
    PlayerEngine::Events events;
    events.tick = [self, ours](double seconds) {
        // During scrubbing the clock must not move the position away from where the user holds it.
        // NaN and infinity leave it as it was, while a negative time becomes 0.
        if (!ours() || self->m_scrubbing || std::isnan(seconds) || std::isinf(seconds))
            return;
        self->set(self->m_position, usable(seconds) ? seconds : 0.0);
    };
    events.ended = [self, ours] {
        if (!ours())
            return;
        self->set(self->m_isPlaying, false);
        self->set(self->m_position, self->m_duration);
    };
    events.checked = [self, ours](bool playable, double seconds) {
        if (!ours())
            return;
        if (!playable) {
            // This runs inside the engine's own report, so it relies on stop() deferring the
            // deletion. With the engine dropped, a later toggle() makes a new one.
            self->stop();
            self->set(self->m_problem, cannotPlayText());
        } else if (usable(seconds)) {
            // Replaces a length read earlier from the metadata; an unknown length, 0, leaves that
            // one in place.
            self->set(self->m_duration, seconds);
        }
    };
    PlayerEngine *engine = m_maker ? m_maker(m_url, std::move(events)) : nullptr;
    if (!engine) {
        set(m_problem, cannotPlayText());
        return;
    }
    *current = engine;
    // Set before resume(), which plays whatever m_engine points to.
    m_engine = engine;
    Q_EMIT changed();
    if (play)
        resume();
}

void PreviewPlayer::resume()
{
    if (m_engine)
        m_engine->play();
    set(m_isPlaying, true);
}

// Also withdraws the wish to play, so the next file loaded stays silent.
void PreviewPlayer::pause()
{
    if (m_engine)
        m_engine->pause();
    set(m_isPlaying, false);
    set(m_auditioning, false);
}

void PreviewPlayer::seek(double seconds)
{
    double to = seconds >= 0 ? seconds : 0; // NaN compares false: 0
    // An unknown length, 0, sets no upper bound. With a length of 10, a seek to 12 goes to 10.
    if (m_duration > 0)
        to = std::min(to, m_duration);
    set(m_position, to);
    if (m_engine)
        m_engine->seek(to);
}

void PreviewPlayer::download()
{
    // A set m_cancelFetch doubles as the mark of a running fetch.
    if (m_cancelFetch)
        return;
    if (m_cloud->isOffline()) {
        set(m_problem, playerText("Can’t download: you’re offline"));
        set(m_auditioning, false);
        return;
    }
    m_downloading = Download{0, m_cloudSize};
    Q_EMIT changed();
    const quint64 generation = ++m_fetchGeneration;
    const QPointer<PreviewPlayer> self(this);
    const QString url = m_url;
    m_cancelFetch = [] {};
    std::function<void()> cancel = m_cloud->fetch(
        url,
        [self, generation, url](double fraction) {
            // Lets a report through only for a living player, the same file and a fetch neither
            // cancelled nor replaced.
            if (self && self->m_fetchGeneration == generation && self->m_cancelFetch && self->m_url == url)
                self->progressed(fraction);
        },
        [self, generation, url](bool ok) {
            if (self && self->m_fetchGeneration == generation && self->m_cancelFetch && self->m_url == url)
                self->fetched(ok);
        });
    // A fetch that finished at once has already cleared the running download.
    if (m_cancelFetch && m_fetchGeneration == generation)
        m_cancelFetch = std::move(cancel);
}

void PreviewPlayer::progressed(double fraction)
{
    if (!std::isfinite(fraction) || !m_downloading)
        return;
    const double f = fraction <= 0 ? 0 : std::min(fraction, 1.0);
    Download next = *m_downloading;
    // A quarter of 4000 bytes gives 1000; without a known total the count stays at 0.
    next.done = next.total ? qint64(f * double(*next.total)) : 0;
    m_downloading = next;
    Q_EMIT changed();
}

void PreviewPlayer::fetched(bool ok)
{
    // Clears the download state after success as well, so a cloud's cancel call must accept being
    // run once its fetch has finished.
    cancelFetch();
    // A reported success counts only if the content is now really here.
    if (!ok || m_cloud->isCloudOnly(m_url)) {
        set(m_problem, m_cloud->isOffline() ? playerText("Can’t download: you’re offline") : playerText("Couldn’t download it"));
        set(m_auditioning, false);
        return;
    }
    set(m_isInCloud, false);
    // A pause asked for while the file came in stands: the item waits, ready, at its start.
    makeEngine(m_auditioning);
}

void PreviewPlayer::cancelFetch()
{
    if (!m_cancelFetch)
        return;
    // Moved out and cleared before it is called: a report raised from inside cancel() is then
    // ignored, and a nested cancelFetch() returns at once.
    std::function<void()> cancel = std::move(m_cancelFetch);
    m_cancelFetch = nullptr;
    ++m_fetchGeneration;
    cancel();
    m_downloading.reset();
    Q_EMIT changed();
}

// Drops the engine and any download when `target` is the loaded file or a folder above it. The
// item stays shown and can be started again, but does not start by itself.
void PreviewPlayer::letGo(const QString &target)
{
    if (m_url.isEmpty() || target.isEmpty())
        return;
    QString p = previewPlayerStandardPath(target);
    const QString q = previewPlayerStandardPath(m_url);
    // The closing slash keeps a folder "/a/b" from matching "/a/bc.mp3".
    if (!p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    if (q != previewPlayerStandardPath(target) && !q.startsWith(p))
        return;
    // Copied first, because reset() clears all four.
    const QString url = m_url;
    const bool inCloud = m_isInCloud;
    const std::optional<qint64> size = m_cloudSize;
    const double duration = m_duration;
    reset();
    set(m_url, url);
    set(m_isInCloud, inCloud);
    set(m_cloudSize, size);
    set(m_duration, duration);
    set(m_auditioning, false);
}
