#pragma once

// Registers the settings pages of the program's own features with the settings window and
// their rows with its search. app/main.cpp calls it before the first window.
void registerSettingsPages();
