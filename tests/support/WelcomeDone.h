#pragma once

#include "platform/Defaults.h"

// Marks the welcome finished in the store of the current (test) home, so a program started
// there opens its browser window as a returning user's does.
inline void markWelcomeDone()
{
    Defaults::shared().setBoolean(QStringLiteral("welcomeFinished"), true);
    Defaults::shared().flush();
}
