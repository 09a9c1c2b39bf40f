/*
 * Reads facts and a still picture from media files, lists the decodable types and makes video
 * sinks, all through Qt Multimedia. The two readers turn an asynchronous player into a blocking
 * call: they run a local event loop until the player's signals, an error or a time limit ends it.
 * Events of the calling thread are therefore handled while they wait.
 */
#include "media/MediaParts.h"

#include "browser/preview/PreviewPlayer.h"
#include "platform/PathText.h"

#include <QEventLoop>
#include <QMediaFormat>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QMimeType>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include <cmath>

// Facts that could not be read keep the defaults of MediaFacts; a failure or a timeout gives them
// all as defaults.
MediaFacts readMediaFacts(const QString &path, int limitMs)
{
    MediaFacts facts;
    QMediaPlayer player;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    bool loaded = false;
    // The loop is the context of these connections. It is declared after the player and so
    // destroyed before it, which cuts them before the player is torn down.
    QObject::connect(&player, &QMediaPlayer::mediaStatusChanged, &loop, [&](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia) {
            loaded = true;
            loop.quit();
        } else if (status == QMediaPlayer::InvalidMedia) {
            loop.quit();
        }
    });
    QObject::connect(&player, &QMediaPlayer::errorOccurred, &loop, &QEventLoop::quit);
    // Started before the source is set, so that time spent inside setSource() counts against the
    // limit too.
    limit.start(limitMs);
    player.setSource(QUrl::fromLocalFile(path));
    // The status may already be settled when setSource() returns. A quit() sent before exec() is
    // lost, so waiting then would last the whole limit.
    if (player.mediaStatus() == QMediaPlayer::LoadedMedia)
        loaded = true;
    else if (player.mediaStatus() != QMediaPlayer::InvalidMedia && player.error() == QMediaPlayer::NoError)
        loop.exec();
    if (!loaded)
        return facts;
    const QMediaMetaData meta = player.metaData();
    // The player counts in milliseconds: 2500 becomes 2.5 seconds. When its own duration is not
    // usable, the one in the metadata is tried.
    double seconds = double(player.duration()) / 1000.0;
    if (!PreviewPlayer::usable(seconds))
        seconds = double(meta.value(QMediaMetaData::Duration).toLongLong()) / 1000.0;
    if (PreviewPlayer::usable(seconds))
        facts.seconds = seconds;
    if (!player.hasVideo())
        return facts;
    QSize size = meta.value(QMediaMetaData::Resolution).toSize();
    double rate = meta.value(QMediaMetaData::VideoFrameRate).toDouble();
    const QList<QMediaMetaData> tracks = player.videoTracks();
    // The file's own metadata goes first; the first video track fills in only what is missing
    // there.
    if (!tracks.isEmpty()) {
        if (size.width() <= 0)
            size = tracks.first().value(QMediaMetaData::Resolution).toSize();
        // Written as a negation so that a NaN rate counts as missing too.
        if (!(rate > 0))
            rate = tracks.first().value(QMediaMetaData::VideoFrameRate).toDouble();
    }
    if (size.width() > 0)
        facts.resolution = size;
    if (std::isfinite(rate) && rate > 0)
        facts.frameRate = rate;
    return facts;
}

// Plays the file until one frame turns into a picture. Gives a null image when none does before
// the end, an error or the limit.
QImage readVideoStill(const QString &path, int side, int limitMs)
{
    QMediaPlayer player;
    QVideoSink sink;
    player.setVideoSink(&sink); // no audio output: nothing is heard
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QImage still;
    QObject::connect(&sink, &QVideoSink::videoFrameChanged, &loop, [&](const QVideoFrame &frame) {
        // Frames still queued after the first picture must not replace it. One that cannot be
        // converted is passed over and the wait goes on.
        if (!still.isNull() || !frame.isValid())
            return;
        const QImage picture = frame.toImage();
        if (picture.isNull())
            return;
        still = picture;
        loop.quit();
    });
    QObject::connect(&player, &QMediaPlayer::mediaStatusChanged, &loop, [&](QMediaPlayer::MediaStatus status) {
        // A file without a picture to show reaches its end and stops the wait before the limit.
        if (status == QMediaPlayer::InvalidMedia || status == QMediaPlayer::EndOfMedia)
            loop.quit();
    });
    QObject::connect(&player, &QMediaPlayer::errorOccurred, &loop, &QEventLoop::quit);
    limit.start(limitMs);
    player.setSource(QUrl::fromLocalFile(path));
    if (player.error() == QMediaPlayer::NoError && player.mediaStatus() != QMediaPlayer::InvalidMedia) {
        player.play();
        loop.exec();
    }
    // Stopped while the sink still exists: it was declared after the player, so it is destroyed
    // first.
    player.stop();
    if (still.isNull())
        return {};
    // A picture is only made smaller: with a side of 256, 1920x1080 becomes 256x144, while 200x100
    // stays as it is.
    if (still.width() > side || still.height() > side)
        still = still.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return still.convertToFormat(QImage::Format_RGB32);
}

// Aliases are listed beside the main names, so a file matches under either. Formats sharing a type
// may repeat a name.
QStringList decodableMimeTypes()
{
    QStringList out;
    QMediaFormat probe;
    for (const QMediaFormat::FileFormat format : probe.supportedFileFormats(QMediaFormat::Decode)) {
        const QMimeType type = QMediaFormat(format).mimeType();
        if (type.isValid())
            out << type.name() << type.aliases();
    }
    return out;
}

// The parent owns the sink and is also the connection's context, so it must not be null. An
// invalid frame reaches the callback as a null image.
QObject *newMediaVideoSink(QObject *parent, std::function<void(const QImage &frame)> frames)
{
    auto *sink = new QVideoSink(parent);
    // Frames may come from the decoder's thread; the connection queues them to the parent's,
    // where a burst of them costs one picture each as the parent paints them.
    QObject::connect(sink, &QVideoSink::videoFrameChanged, parent, [frames = std::move(frames)](const QVideoFrame &frame) {
        frames(frame.isValid() ? frame.toImage() : QImage());
    });
    return sink;
}
