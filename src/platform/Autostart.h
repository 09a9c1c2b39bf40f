#pragma once

#include <QString>

#include <optional>

// Starting the program when the user logs in, by the freedesktop autostart rules: an entry
// $XDG_CONFIG_HOME/autostart/quendo.desktop that names the program. The entry is ours when
// it carries our mark; it counts as on while it is ours and not Hidden=true. It is written
// atomically, its Exec line quoted as desktop entries quote it; no other entry is ever
// touched. Blocking but tiny; main thread.
namespace Autostart {

// The entry's path ($XDG_CONFIG_HOME, else ~/.config).
QString entryPath();
bool isOn();
// Writes (on) or removes (off) our entry for `program` (an absolute path). None when it
// worked; otherwise why not, for the user.
std::optional<QString> set(bool on, const QString &program);
// Open at Login for the running program, the one way every switch of it goes: set() with
// this program's path; none when it worked, otherwise the sentence for the user.
std::optional<QString> turn(bool on);

// The Exec value for `program`: the path quoted when it holds a reserved character, then
// escaped for a string value, with "%" doubled.
QString execValue(const QString &program);
// The whole entry for `program`.
QString entryText(const QString &program);

}
