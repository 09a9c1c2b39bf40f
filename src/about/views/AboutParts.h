#pragma once

// About This Computer as a page of the browser window, its toolbar item, the About window
// and the Help menu's commands, and What's New over the browser windows. Called once from
// main() before the first window.
void registerAboutParts();

#include "about/AboutWindow.h"

struct AboutActions;
class AboutWindowView;

namespace AboutParts {
// Shows the About window at a section, making it on first use.
AboutWindowView *openAboutWindow(AboutSection section);
// What the About window's pages do in the running program.
AboutActions actions();
// A guide topic's Show Me: the browser window opens the feature; the shelf opens itself.
void performShowMe(ShowMe action);
}
