/*
 * Copies six settings into a plain value and writes them back through the setters; separately, it
 * switches the autostart entry when its state differs from the wanted one.
 */
#include "welcome/MakeYoursSnapshot.h"

#include "platform/Autostart.h"
#include "settings/AppSettings.h"

MakeYoursSnapshot MakeYoursSnapshot::of(const AppSettings &settings)
{
    // The list is positional and has to follow the struct's member order: the two colours share a
    // type, so swapping them would still compile.
    return {settings.folderStyle(), settings.folderColour(), settings.accentColour(),
            settings.viewMode(),    settings.soundEffects(), settings.showsTrayIcon()};
}

void MakeYoursSnapshot::restore(AppSettings &settings) const
{
    settings.setFolderStyle(folderStyle);
    settings.setFolderColour(folderColour);
    settings.setAccentColour(accentColour);
    settings.setViewMode(viewMode);
    settings.setSoundEffects(soundEffects);
    settings.setShowsTrayIcon(showsTrayIcon);
}

namespace MakeYours {

void applyOpenAtLogin(bool want, const std::function<bool()> &isOn, const std::function<void(bool)> &set)
{
    if (isOn() != want)
        set(want);
}

void applyOpenAtLogin(bool want)
{
    // A refusal is dropped here: the step goes on, and Settings shows the switch as it is.
    applyOpenAtLogin(want, &Autostart::isOn, [](bool on) { (void)Autostart::turn(on); });
}

}
