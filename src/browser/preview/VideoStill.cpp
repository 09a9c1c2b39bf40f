#include "browser/preview/VideoStill.h"

#include "browser/preview/MediaBackend.h"
#include "platform/PathText.h"

#include <QEventLoop>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

QImage VideoStill::read(const QString &path, int side, int limitMs)
{
    MediaBackend::choose();
    if (PathText::hasKeptBytes(path) || side <= 0)
        return {};
    QMediaPlayer player;
    QVideoSink sink;
    player.setVideoSink(&sink); // no audio output: nothing is heard
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QImage still;
    QObject::connect(&sink, &QVideoSink::videoFrameChanged, &loop, [&](const QVideoFrame &frame) {
        if (!still.isNull() || !frame.isValid())
            return;
        const QImage picture = frame.toImage();
        if (picture.isNull())
            return;
        still = picture;
        loop.quit();
    });
    QObject::connect(&player, &QMediaPlayer::mediaStatusChanged, &loop, [&](QMediaPlayer::MediaStatus status) {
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
    player.stop();
    if (still.isNull())
        return {};
    if (still.width() > side || still.height() > side)
        still = still.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return still.convertToFormat(QImage::Format_RGB32);
}
