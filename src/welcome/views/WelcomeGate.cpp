/*
 * Sends a first start and later launches either to the welcome or past it, by the settings'
 * welcome-done flag.
 */
#include "welcome/views/WelcomeGate.h"

#include "bookmarks/LinkInbox.h"
#include "settings/AppSettings.h"
#include "welcome/views/WelcomeWindow.h"

namespace WelcomeGate {

bool start(const Hooks &hooks)
{
    LinkIntake::welcomeGate() = [] { return AppSettings::shared().isWelcomeDone(); };
    LinkIntake::whenShut() = [] { WelcomeWindow::bringForward(); };
    // Read before anything opens, so the result tells which way this start went.
    const bool pending = !AppSettings::shared().isWelcomeDone();
    if (pending)
        WelcomeWindow::open();
    else if (hooks.openBrowser)
        hooks.openBrowser();
    if (hooks.startServices)
        AppSettings::shared().whenWelcomeDone(hooks.startServices);
    return pending;
}

bool takeLaunch()
{
    return !AppSettings::shared().isWelcomeDone() && WelcomeWindow::bringForward();
}

}
