#pragma once

#include <QtGlobal>

#include <functional>
#include <optional>

class QObject;

// What the sidebar's Installed row reads of the developer packages feature, which fills
// these in when it starts: the number of packages (the last scan's, else the one remembered
// from an earlier run) and a way to hear when it changes. Unset: the row shows no count.
// Main thread only.
struct SidebarInstalled {
    std::function<std::optional<qint64>()> count;
    // Calls `changed` after every change of the count, until `context` goes.
    std::function<void(QObject *context, std::function<void()> changed)> watch;

    static SidebarInstalled &shared();
    // The same for the Applications row: the number of apps, once they have been read.
    static SidebarInstalled &applications();
};
