#pragma once

#include <functional>

// The program's start behind the welcome: while the welcome is pending (not finished, or a
// folder check to resume) only the welcome window opens, links are refused and bring it
// forward, and the services wait; once the note's button finishes it they start without a
// relaunch. Main thread.
namespace WelcomeGate {

struct Hooks {
    std::function<void()> openBrowser;   // the launch's browser windows, when the welcome is done
    std::function<void()> startServices; // the shelf, the tray: run once the welcome is done
};

// Installs the link gate and opens either the welcome window or the browser. Returns true
// when the welcome window opened.
bool start(const Hooks &hooks);
// A later launch: true when the welcome is pending and came forward (the launch's paths
// and links are then dropped).
bool takeLaunch();

}
