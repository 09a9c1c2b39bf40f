/*
 * Holds one row per click sound, with its raw text, title, translator's note and volume factor,
 * and answers the lookups and volumeFactor() from those rows.
 */
#include "settings/ClickSound.h"

#include "settings/RawValue.h"

namespace {

struct ClickSoundRow {
    ClickSound value;
    const char *raw;
    const char *title;
    const char *comment;
    // Scales the chosen volume: with 0.33, a volume of 0.6 plays at about 0.2.
    double volumeFactor;
};

// Settings hold the raw text, not the enumerator's name, and the two can differ: computer is
// stored as "mac". Changing a raw text would orphan values already stored.
constexpr std::array<ClickSoundRow, 5> kClickSoundRows{{
    {ClickSound::off, "off", QT_TRANSLATE_NOOP("ClickSound", "Off"),
     "Settings › Motion and sound: no sound as a folder opens", 1.0},
    {ClickSound::soft, "soft", QT_TRANSLATE_NOOP("ClickSound", "Soft"),
     "Settings › Motion and sound: a low round tap as a folder opens", 1.0},
    {ClickSound::click, "click", QT_TRANSLATE_NOOP("ClickSound", "Click"),
     "Settings › Motion and sound: a soft muffled mouse click, press and release, as a folder opens", 1.0},
    {ClickSound::wood, "wood", QT_TRANSLATE_NOOP("ClickSound", "Wood"),
     "Settings › Motion and sound: a short dry knock as a folder opens", 1.0},
    {ClickSound::computer, "mac", QT_TRANSLATE_NOOP("ClickSound", "Computer"),
     "Settings › Motion and sound: the system's own tap sound, played quietly", 0.33},
}};

}

namespace ClickSounds {

RAW_TITLE_LOOKUPS(ClickSound, kClickSoundRows, "ClickSound")

double volumeFactor(ClickSound sound)
{
    return fieldOfTable(kClickSoundRows, sound, &ClickSoundRow::volumeFactor, 1.0);
}

}
