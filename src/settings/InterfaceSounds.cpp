/*
 * Maps event effects and folder clicks to sound files and plays them. Two tables name for each
 * sound either a file of the desktop's sound theme or one of the program's own, and fileOf() turns
 * a row into a path. The play functions for events and for opening a folder check the switches at
 * each call, while ClickSounds::play() goes straight to the player. A sound without a file is
 * passed over silently.
 */
#include "settings/InterfaceSounds.h"

#include "platform/ProcessInfo.h"
#include "platform/SoundPlayer.h"
#include "platform/SystemLook.h"
#include "settings/AppSettings.h"
#include "settings/SoundSynth.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <array>

namespace {

// A sound of the desktop's sound theme (freedesktop), by its name.
QString themeSound(const char *name)
{
    // Searches the user's data folder before the system's, so a user's own copy of the sound wins;
    // the result is empty when none has it.
    return QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                  QStringLiteral("sounds/freedesktop/stereo/") + QLatin1String(name)
                                      + QStringLiteral(".oga"));
}

// Each row of the table sets one of the two names and leaves the other null. The row order is also
// the order of all().
struct EffectRow {
    SoundEffects::Effect effect;
    const char *themeName; // the sound theme's sound, or
    const char *ownName;   // the program's own sound
};

// The theme has no sound for moving to the Trash: the program makes its own swoosh.
constexpr std::array<EffectRow, 7> kEffects{{
    {SoundEffects::Effect::movedToTrash, nullptr, "SoundTrash"},
    {SoundEffects::Effect::emptiedTrash, "trash-empty", nullptr},
    {SoundEffects::Effect::moved, nullptr, "SoundMoved"},
    {SoundEffects::Effect::shelfDrop, nullptr, "SoundShelf"},
    {SoundEffects::Effect::tidied, nullptr, "SoundTidied"},
    {SoundEffects::Effect::ejected, "device-removed", nullptr},
    {SoundEffects::Effect::connected, "device-added", nullptr},
}};

// ClickSound::off has no row here, which is how it comes to have no file. The array's size must
// grow with the rows.
struct ClickRow {
    ClickSound sound;
    const char *themeName;
    const char *ownName;
};

// `computer` is the desktop's own short tap sound.
constexpr std::array<ClickRow, 4> kClicks{{
    {ClickSound::soft, nullptr, "SoundClickSoft"},
    {ClickSound::click, nullptr, "SoundClickMouse"},
    {ClickSound::wood, nullptr, "SoundClickWood"},
    {ClickSound::computer, "audio-volume-change", nullptr},
}};

// Serves both tables, since it needs only the two name fields. ownName is read only when themeName
// is null, so a row must have at least one of them.
template <typename Row>
QString fileOf(const Row &row)
{
    if (row.themeName)
        return themeSound(row.themeName);
    return SoundSynth::file(QString::fromLatin1(row.ownName));
}

}

namespace SoundEffects {

QList<Effect> all()
{
    // Built from the table, so an effect without a row is missing from this list and has no sound
    // in file().
    QList<Effect> list;
    for (const EffectRow &row : kEffects)
        list.append(row.effect);
    return list;
}

QString file(Effect effect)
{
    for (const EffectRow &row : kEffects) {
        if (row.effect == effect)
            return fileOf(row);
    }
    return {};
}

bool systemInterfaceSoundsOn()
{
    return SystemLook::shared().eventSoundsOn();
}

void play(Effect effect)
{
    // The switches are read on every call, so a change takes effect with the next sound. Nothing
    // is looked up unless all three conditions allow it.
    if (!AppSettings::shared().soundEffects() || ProcessInfo::isRunningTests() || !systemInterfaceSoundsOn())
        return;
    const QString path = file(effect);
    if (!path.isEmpty())
        SoundPlayer::play(path, 1.0);
}

std::function<void(Effect)> playEffect()
{
    // The callback goes through play(), so models that hold it still obey the switches as they
    // stand when the sound is due.
    return [](Effect effect) { play(effect); };
}

}

namespace ClickSounds {

QString file(ClickSound sound)
{
    for (const ClickRow &row : kClicks) {
        if (row.sound == sound)
            return fileOf(row);
    }
    return {};
}

void play(ClickSound sound, double volume)
{
    // Empty for off, so a preview of that choice plays nothing.
    const QString path = file(sound);
    if (!path.isEmpty())
        SoundPlayer::play(path, volume * volumeFactor(sound));
}

bool wouldPlayOnOpen()
{
    const AppSettings &settings = AppSettings::shared();
    // The test host is left out here on purpose of the split with playOnOpen(): tests can check
    // the decision without a sound being heard.
    return settings.soundEffects() && settings.clickSound() != ClickSound::off
        && SoundEffects::systemInterfaceSoundsOn();
}

void playOnOpen()
{
    if (wouldPlayOnOpen() && !ProcessInfo::isRunningTests())
        play(AppSettings::shared().clickSound(), AppSettings::shared().clickVolume());
}

}
