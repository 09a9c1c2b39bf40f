#pragma once

#include "settings/MotionStyle.h"

#include <QPointer>

#include <functional>

class QWidget;

// The window cross-fade beside tables: the window's current look is laid over it and
// faded out, so its new content fades in underneath. Call it before the content changes.
namespace WindowCrossFade {

// Fades `window` with `animation`; nothing happens for a window that is not shown.
void play(QWidget *window, const MotionAnimation &animation);
// The cross-fade of the window that holds `view`, with the style in force (none: nothing);
// the callback ArrivalMotion::setCrossFade takes. Holds the view weakly.
std::function<void()> forView(QWidget *view);

}
