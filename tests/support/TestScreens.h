#pragma once

#include <QString>

class QScreen;
class QWidget;

// The screens of the offscreen platform the tests run on, the same on every machine: the
// primary one, 2560 × 1600, where windows open unless a test places them, with room for
// every size a test gives its window; beside it a short one, 1280 × 720, and a wide one,
// 1920 × 1080, for what must fit the screen it opens on.
namespace TestScreens {

// Before the application exists: gives the offscreen platform these screens, through a
// configuration written in `folder` (which must outlive the application). Another
// platform is left as it is.
void configure(const QString &folder);

QScreen *primary();
QScreen *shortScreen();
QScreen *wide();

// Puts a window that has not been shown yet at the top left of `screen`'s free area, so
// that it opens on that screen.
void placeOn(QWidget &window, QScreen *screen);

}
