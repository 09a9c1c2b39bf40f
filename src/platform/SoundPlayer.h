#pragma once

#include <QString>

#include <functional>

// Plays short interface sounds from files, all through QSoundEffect, and only while the
// machine has an audio output: a media player's render thread dies with the program when it
// meets a missing device, a sound effect only fails. WAV files play as they are; the sound
// theme's Ogg Vorbis sounds are made into a WAV in the cache once (VorbisSound, on a worker)
// and play from there; any other format plays nothing. One prepared effect per file, kept for
// the run; a sound that comes while the same one still plays restarts it. Never plays under a
// test host. Every failure is silent. Main thread.
namespace SoundPlayer {

// Returns false when nothing will play (no audio output, a test host, a missing file).
bool play(const QString &filePath, double volume);
// Fades a playing sound to silence over `seconds` (the effect keeps running silently).
void fadeOut(const QString &filePath, double seconds = 0.25);

// Tests: lets play() run under a test host, `hasOutput` answering whether the machine has an
// audio output (null: nothing plays under tests again).
void setOutputCheckForTests(std::function<bool()> hasOutput);
// True while the sound of that file is still being readied to play: made into a WAV, or
// loaded by its effect.
bool isReadying(const QString &filePath);

}
