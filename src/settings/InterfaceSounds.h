#pragma once

#include "settings/ClickSound.h"

#include <QList>
#include <QString>

#include <functional>

// The program's interface sounds: event sounds for a few actions and the click as a pane
// opens a folder. Both follow the "soundEffects" setting and the desktop's switch for
// event sounds, and stay silent under a test host. Main thread.
namespace SoundEffects {

enum class Effect : quint8 {
    movedToTrash, // items of a pane went to the Trash
    emptiedTrash, // Smart Clean emptied the Trash
    moved,        // a transfer into a pane moved items
    shelfDrop,    // files dropped on the shelf or on a folder pinned to it
    tidied,       // a folder was tidied
    ejected,      // a drive was ejected
    connected,    // a drive appeared while the program is active
};

QList<Effect> all();
// The sound's file: the desktop's sound theme, or one of the program's own sounds; empty
// when it is missing.
QString file(Effect effect);
// Plays an event sound when the settings and the desktop allow it.
void play(Effect effect);
// The default sound callback of the models that play event sounds.
std::function<void(Effect)> playEffect();

// The desktop's switch for interface event sounds; on when it does not say.
bool systemInterfaceSoundsOn();

}

namespace ClickSounds {

// The click's file; empty for `off` and for a sound whose file is missing.
QString file(ClickSound sound);
// Plays a click at once at `volume` (times the sound's factor), with no checks of the
// switches: the settings' preview.
void play(ClickSound sound, double volume);
// The folder-open click, when the settings, the desktop and the host allow it.
void playOnOpen();
// Whether the settings and the desktop allow the folder-open click (a test host still
// keeps it silent).
bool wouldPlayOnOpen();

}
