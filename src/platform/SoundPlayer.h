#pragma once

#include <QString>

// Plays short interface sounds from files: WAV through QSoundEffect, other formats (the
// sound theme's .oga) through QMediaPlayer. One prepared player per file, kept for the
// run; a sound that comes while the same one still plays restarts it. Never plays under a
// test host. Every failure is silent. Main thread.
namespace SoundPlayer {

// Returns false when nothing could be played (a test host, a missing file).
bool play(const QString &filePath, double volume);
// Fades a playing sound to silence over `seconds` (the player keeps running silently).
void fadeOut(const QString &filePath, double seconds = 0.25);

}
