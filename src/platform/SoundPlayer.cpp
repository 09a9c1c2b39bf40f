/*
 * Plays a sound file through a prepared effect kept per file, turning a Vorbis file into a cached
 * WAV first. play() starts a WAV, or any file that already has an effect, at once; otherwise it
 * notes the wanted level in the shared SoundPlayers tables and sends the conversion to a worker.
 * The worker only makes the WAV and posts the result back to the application's thread, where the
 * tables are read again and the effect starts if the request still stands.
 */
#include "platform/SoundPlayer.h"

#include "platform/AtomicFile.h"
#include "platform/BaseDirs.h"
#include "platform/MediaModule.h"
#include "platform/PathText.h"
#include "platform/ProcessInfo.h"
#include "platform/RegularFile.h"
#include "platform/VorbisSound.h"
#include "platform/WorkerPools.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QThreadPool>
#include <QUrl>
#include <QVariantAnimation>

namespace {

// The tables have no lock, so they may be touched on the main thread only; the worker gets its
// path by value and leaves them alone.
struct SoundPlayers {
    QHash<QString, MediaModule::SoundEffect *> effects; // by the file asked for
    // An entry is also the permission to play: removing it cancels a sound whose WAV is still
    // being made.
    QHash<QString, float> readying;         // theme sounds being made into WAVs: the level asked for
    QSet<QString> unplayable;               // a format or file that gives no WAV
};

SoundPlayers &soundPlayers()
{
    static SoundPlayers made;
    return made;
}

std::function<bool()> &soundOutputCheck()
{
    static std::function<bool()> check;
    return check;
}

bool soundHasOutput()
{
    if (const std::function<bool()> &check = soundOutputCheck())
        return check();
    // Without the media library nothing plays.
    const MediaModule::Platform *media = MediaModule::platform();
    return media && media->hasAudioOutput();
}

bool isWav(const QString &filePath)
{
    return filePath.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive);
}

bool isVorbis(const QString &filePath)
{
    return filePath.endsWith(QLatin1String(".oga"), Qt::CaseInsensitive)
        || filePath.endsWith(QLatin1String(".ogg"), Qt::CaseInsensitive);
}

// Making a WAV reads and writes files: one worker of its own, so a sound never waits on the
// disk work of anything else.
QThreadPool *soundPool()
{
    return WorkerPools::pool(WorkerPools::Pool::Sounds);
}

// The WAV made of a Vorbis sound, in the cache: named by the sound's path and stamp, so a
// changed theme makes a new one. Empty when the sound cannot be made into one. Blocking.
QString wavMadeOf(const QString &filePath)
{
    QFile in;
    if (!RegularFile::open(in, filePath) || in.size() > VorbisSound::kMaxInputBytes)
        return {};
    const QFileInfo info(filePath);
    // The bounded read keeps memory limited even if the file grows after its size was checked.
    const QByteArray bytes = in.read(VorbisSound::kMaxInputBytes + 1);
    in.close();
    const QByteArray wav = VorbisSound::wavOf(bytes);
    if (wav.isEmpty())
        return {};
    // Path, size and modification time together form the stamp; the first 16 hex digits of its
    // hash (64 bits) follow the base name, so bell.oga becomes "bell-", those digits and ".wav".
    const QByteArray key = PathText::encode(filePath) + '\n' + QByteArray::number(info.size()) + '\n'
        + QByteArray::number(info.lastModified().toMSecsSinceEpoch());
    const QString folder = BaseDirs::cacheHome() + QStringLiteral("/quendo/sounds");
    const QString made = folder + QLatin1Char('/') + info.completeBaseName() + QLatin1Char('-')
        + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16))
        + QStringLiteral(".wav");
    QFile existing(made);
    // A cached file is kept only if its bytes equal the fresh conversion, so a truncated or
    // altered one is written anew.
    if (RegularFile::open(existing, made) && existing.size() == wav.size() && existing.readAll() == wav)
        return made;
    existing.close();
    AtomicFile::Options options;
    options.makeFolders = true;
    return AtomicFile::write(made, wav, options).ok() ? made : QString();
}

// `wavPath` matters only when the file has no effect yet; later calls may pass an empty one.
void startEffect(const QString &filePath, const QString &wavPath, float level)
{
    SoundPlayers &all = soundPlayers();
    MediaModule::SoundEffect *effect = all.effects.value(filePath);
    if (!effect) {
        const MediaModule::Platform *media = MediaModule::platform();
        if (!media)
            return;
        effect = media->newSoundEffect(wavPath, QCoreApplication::instance());
        all.effects.insert(filePath, effect);
    }
    effect->stop();
    effect->setVolume(level);
    effect->play();
}

void readyVorbis(const QString &filePath)
{
    QPointer<QCoreApplication> app(QCoreApplication::instance());
    soundPool()->start([filePath, app] {
        const QString wav = wavMadeOf(filePath);
        if (!app)
            return;
        QMetaObject::invokeMethod(app, [filePath, wav] {
            SoundPlayers &all = soundPlayers();
            // No entry means fadeOut() withdrew the request, or an earlier conversion of the same
            // file already took it.
            const auto asked = all.readying.constFind(filePath);
            if (asked == all.readying.constEnd())
                return;
            const float level = *asked;
            all.readying.erase(asked);
            // A failed conversion is remembered for the run and not tried again; a missing output
            // is not held against the file.
            if (wav.isEmpty())
                all.unplayable.insert(filePath);
            else if (soundHasOutput())
                startEffect(filePath, wav, level);
        }, Qt::QueuedConnection);
    });
}

}

namespace SoundPlayer {

bool play(const QString &filePath, double volume)
{
    if ((ProcessInfo::isRunningTests() && !soundOutputCheck()) || !QCoreApplication::instance())
        return false;
    SoundPlayers &all = soundPlayers();
    if (all.unplayable.contains(filePath) || (!isWav(filePath) && !isVorbis(filePath)) || !soundHasOutput())
        return false;
    const float level = float(qBound(0.0, volume, 1.0));
    if (all.effects.contains(filePath)) {
        startEffect(filePath, {}, level);
        return true;
    }
    if (isWav(filePath)) {
        startEffect(filePath, filePath, level);
        return true;
    }
    // Made into a WAV first: the sound plays once that is done.
    const bool started = all.readying.contains(filePath);
    // A repeated request replaces the level without a second conversion: play at 0.3, then at 0.8
    // while the WAV is being made, gives one sound at 0.8.
    all.readying.insert(filePath, level);
    if (!started)
        readyVorbis(filePath);
    // True here means the request was accepted; a conversion that fails later is not reported to
    // the caller.
    return true;
}

void fadeOut(const QString &filePath, double seconds)
{
    soundPlayers().readying.remove(filePath);
    MediaModule::SoundEffect *effect = soundPlayers().effects.value(filePath);
    if (!effect)
        return;
    // The effect owns the animation, so the fade cannot outlive it. The default 0.25 seconds
    // becomes 250 ms, and the next play() sets the volume anew.
    auto *fade = new QVariantAnimation(effect);
    fade->setStartValue(double(effect->volume()));
    fade->setEndValue(0.0);
    fade->setDuration(int(seconds * 1000));
    QObject::connect(fade, &QVariantAnimation::valueChanged, effect,
                     [effect](const QVariant &value) { effect->setVolume(float(value.toDouble())); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void setOutputCheckForTests(std::function<bool()> hasOutput)
{
    soundOutputCheck() = std::move(hasOutput);
}

bool isReadying(const QString &filePath)
{
    const SoundPlayers &all = soundPlayers();
    if (all.readying.contains(filePath))
        return true;
    // Once the WAV exists the entry is gone, and the effect itself tells whether it is still
    // loading.
    const MediaModule::SoundEffect *effect = all.effects.value(filePath);
    return effect && effect->isReadying();
}

}
