/*
 * Declares the media functions with plain types, a QObject for the video sink for instance, so
 * that whoever includes this needs no Qt Multimedia, Qt PDF or libvorbis header. The tables hold
 * these functions' addresses, so a signature changes together with its table's type.
 */
#pragma once

#include "browser/preview/MediaFacts.h"
#include "browser/preview/PlayerEngine.h"
#include "platform/MediaModule.h"

#include <QImage>
#include <QStringList>

#include <functional>

// The media library's own functions, each the real work behind one entry of its tables.
PlayerEngine *makeMediaEngine(const QString &path, PlayerEngine::Events events);
MediaFacts readMediaFacts(const QString &path, int limitMs);
QImage readVideoStill(const QString &path, int side, int limitMs);
QStringList decodableMimeTypes();
QObject *newMediaVideoSink(QObject *parent, std::function<void(const QImage &frame)> frames);
bool mediaHasAudioOutput();
MediaModule::SoundEffect *newMediaSoundEffect(const QString &wavPath, QObject *parent);
std::unique_ptr<MediaModule::PdfDocument> openMediaPdf(QIODevice *device, bool anyThread);
QByteArray wavOfVorbis(const QByteArray &ogg);
