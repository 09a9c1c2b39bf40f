#include "browser/preview/MediaFacts.h"

#include "browser/preview/MediaBackend.h"
#include "browser/preview/PreviewPlayer.h"
#include "platform/FileInfo.h"
#include "platform/PathText.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

#include <cmath>

namespace {

QString factsText(const char *text) { return QCoreApplication::translate("FileInfo", text); }

}

bool MediaFacts::isMedia(const QString &mimeType)
{
    MediaBackend::choose(); // the reader runs on a worker: the backend is chosen here, first
    return mimeType.startsWith(QLatin1String("audio/")) || mimeType.startsWith(QLatin1String("video/"))
        || mimeType == QLatin1String("application/ogg");
}

MediaFacts MediaFacts::read(const QString &path, int limitMs)
{
    MediaBackend::choose();
    MediaFacts facts;
    if (PathText::hasKeptBytes(path))
        return facts;
    QMediaPlayer player;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    bool loaded = false;
    QObject::connect(&player, &QMediaPlayer::mediaStatusChanged, &loop, [&](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia) {
            loaded = true;
            loop.quit();
        } else if (status == QMediaPlayer::InvalidMedia) {
            loop.quit();
        }
    });
    QObject::connect(&player, &QMediaPlayer::errorOccurred, &loop, &QEventLoop::quit);
    limit.start(limitMs);
    player.setSource(QUrl::fromLocalFile(path));
    if (player.mediaStatus() == QMediaPlayer::LoadedMedia)
        loaded = true;
    else if (player.mediaStatus() != QMediaPlayer::InvalidMedia && player.error() == QMediaPlayer::NoError)
        loop.exec();
    if (!loaded)
        return facts;
    const QMediaMetaData meta = player.metaData();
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
    if (!tracks.isEmpty()) {
        if (size.width() <= 0)
            size = tracks.first().value(QMediaMetaData::Resolution).toSize();
        if (!(rate > 0))
            rate = tracks.first().value(QMediaMetaData::VideoFrameRate).toDouble();
    }
    if (size.width() > 0)
        facts.resolution = size;
    if (std::isfinite(rate) && rate > 0)
        facts.frameRate = rate;
    return facts;
}

void MediaFacts::addRows(FileInfo &info) const
{
    FileInfo found;
    if (seconds)
        found.addRow(factsText("Duration"), PreviewPlayer::timeText(*seconds));
    if (resolution)
        found.addRow(factsText("Resolution"), QString::number(resolution->width()) + QStringLiteral(" × ")
                                                  + QString::number(resolution->height()));
    if (frameRate)
        found.addRow(factsText("Frame rate"), factsText("%1 fps").arg(qint64(std::round(*frameRate))));
    qsizetype at = 0;
    for (qsizetype i = 0; i < info.rows.size(); ++i) {
        const QString &label = info.rows.at(i).label;
        if (label == factsText("Kind") || label == factsText("Size"))
            at = i + 1;
    }
    for (const FileInfo::Row &row : found.rows)
        info.rows.insert(at++, row);
}
