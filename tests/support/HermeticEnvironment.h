#pragma once

#include <QString>

// What a test process sees of the machine, made the same on every machine before Qt
// starts: no desktop session (display, buses, desktop names, Qt's look overrides), the C
// locale, the Debian search path for programs, none of the developer tools' own folder
// variables, and fonts from the packages the project installs, through a font
// configuration of its own under `home`. The per-test homes (TempHome) then give each test
// its own XDG folders, data and config search paths included.
namespace HermeticEnvironment {

// Sets the process environment; call once, first thing in main(). A test program that a
// test starts as its child keeps the environment it was given.
void apply(const QString &home);

// Icon themes are looked for only under `home`, which holds the themes the project
// installs; call once the application exists. (Qt reads the search path once per process,
// so it cannot follow the per-test data folders.)
void useIconThemes(const QString &home);

// The program search path every test process starts with.
QString programPath();

}
