/*
 * Passes the login setting to Autostart and turns a failure into a sentence for the user; the
 * system's reason goes in after the wording is adapted, so adapt() does not touch it.
 */
#include "shelf/OpenAtLogin.h"

#include "platform/Autostart.h"
#include "platform/PlatformWords.h"

#include <QCoreApplication>

namespace OpenAtLogin {

bool isOn()
{
    return Autostart::isOn();
}

std::optional<QString> set(bool on)
{
    const std::optional<QString> error = Autostart::set(on, QCoreApplication::applicationFilePath());
    if (!error)
        return std::nullopt;
    return PlatformWords::adapt(QCoreApplication::translate(
                                    "OpenAtLogin", "macOS didn't allow it: %1",
                                    "After turning Open at Login on or off fails; the value is the system's reason"))
        .arg(*error);
}

}
