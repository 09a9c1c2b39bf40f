#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The program's own short sounds (clicks, the move, shelf, tidy and trash sounds), made
// from a few lines of synthesis each rather than shipped as recordings. Each is written
// once as a WAV file to the cache folder, where the sound player reads it.
namespace SoundSynth {

// "SoundClickSoft", "SoundClickMouse", "SoundClickWood", "SoundMoved", "SoundShelf",
// "SoundTidied", "SoundTrash", and the window turn's "TurnSound" and "TurnStartSound".
QStringList names();
// 16-bit mono PCM WAV at 44.1 kHz; empty for an unknown name.
QByteArray wav(const QString &name);
// The sound's file in the cache folder, written on first use; empty when it cannot be.
QString file(const QString &name);

}
