#include "platform/SoundPlayer.h"

#include "platform/ProcessInfo.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QMediaPlayer>
#include <QSoundEffect>
#include <QUrl>
#include <QVariantAnimation>

namespace {

struct Players {
    QHash<QString, QSoundEffect *> effects;
    QHash<QString, QMediaPlayer *> media;
};

Players &players()
{
    static Players made;
    return made;
}

}

namespace SoundPlayer {

bool play(const QString &filePath, double volume)
{
    if (ProcessInfo::isRunningTests() || !QFileInfo(filePath).isFile() || !QCoreApplication::instance())
        return false;
    const float level = float(qBound(0.0, volume, 1.0));
    Players &all = players();
    if (filePath.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive)) {
        QSoundEffect *effect = all.effects.value(filePath);
        if (!effect) {
            effect = new QSoundEffect(QCoreApplication::instance());
            effect->setSource(QUrl::fromLocalFile(filePath));
            all.effects.insert(filePath, effect);
        }
        effect->stop();
        effect->setVolume(level);
        effect->play();
        return true;
    }
    QMediaPlayer *player = all.media.value(filePath);
    if (!player) {
        player = new QMediaPlayer(QCoreApplication::instance());
        player->setAudioOutput(new QAudioOutput(player));
        player->setSource(QUrl::fromLocalFile(filePath));
        all.media.insert(filePath, player);
    }
    player->audioOutput()->setVolume(level);
    player->setPosition(0);
    player->play();
    return true;
}

void fadeOut(const QString &filePath, double seconds)
{
    Players &all = players();
    QObject *target = all.effects.value(filePath);
    if (!target)
        target = all.media.value(filePath);
    if (!target)
        return;
    QSoundEffect *effect = all.effects.value(filePath);
    QMediaPlayer *player = all.media.value(filePath);
    const double from = effect ? effect->volume() : player->audioOutput()->volume();
    auto *fade = new QVariantAnimation(target);
    fade->setStartValue(from);
    fade->setEndValue(0.0);
    fade->setDuration(int(seconds * 1000));
    QObject::connect(fade, &QVariantAnimation::valueChanged, target, [effect, player](const QVariant &value) {
        if (effect)
            effect->setVolume(float(value.toDouble()));
        else if (player)
            player->audioOutput()->setVolume(float(value.toDouble()));
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

}
