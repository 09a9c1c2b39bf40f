#pragma once

#include "settings/FolderStyle.h"
#include "settings/ViewMode.h"

#include <QString>

#include <functional>
#include <optional>

class AppSettings;

// The six settings Make it yours changes, as they were when the step first showed, so Skip
// can put every one back (an absent colour is removed again).
struct MakeYoursSnapshot {
    FolderStyle folderStyle = FolderStyle::glass;
    std::optional<quint32> folderColour;
    std::optional<quint32> accentColour;
    ViewMode viewMode = ViewMode::icons;
    bool soundEffects = true;
    bool showsTrayIcon = true;
    bool operator==(const MakeYoursSnapshot &) const = default;

    static MakeYoursSnapshot of(const AppSettings &settings);
    // Writes back in order: style, folder colour, accent, view mode, sounds, tray icon.
    void restore(AppSettings &settings) const;
};

namespace MakeYours {

// Continue's login choice: the autostart entry is written only when `want` differs from
// whether it is on now. `isOn` and `set` are the autostart entry's (replaced in tests).
void applyOpenAtLogin(bool want, const std::function<bool()> &isOn, const std::function<void(bool)> &set);
// The same on this program's own autostart entry.
void applyOpenAtLogin(bool want);

}
