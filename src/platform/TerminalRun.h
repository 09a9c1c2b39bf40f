#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// How each terminal emulator runs a command in a new window: the arguments that end its own
// options, after which the command's own argument list follows untouched. The one table for
// Open In's terminals, an agent started in a terminal and a desktop entry marked
// Terminal=true. Pure; any thread.
namespace TerminalRun {

// The arguments before the command for the terminal `program` (a path or a bare name; its
// file name decides); none for a terminal the table does not know.
std::optional<QStringList> commandStart(const QString &program);

}
