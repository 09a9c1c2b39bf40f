#pragma once

#include <QString>

#include <optional>

// The desktop's small ini-style settings files (kdeglobals, gtk's settings.ini, kcmfonts),
// read as the desktop writes them: a value runs to the end of its line, commas and all.
// Any thread.
namespace DesktopIni {

// One key of one group of the file at `path`, trimmed; none when absent or empty. Files are
// read whole and capped at a megabyte.
std::optional<QString> value(const QString &path, const QString &group, const QString &key);

}
