#pragma once

#include <QString>

#include <optional>

// Open at Login: the program starts when the user logs in (an autostart entry). There is
// no approval step here, so the only sentence for the user is a failure.
namespace OpenAtLogin {

bool isOn();
// Turns it on or off for the running program; none when there is nothing to tell.
std::optional<QString> set(bool on);

}
