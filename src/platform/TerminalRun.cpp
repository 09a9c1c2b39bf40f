#include "platform/TerminalRun.h"

#include <QFileInfo>
#include <QHash>

namespace TerminalRun {

std::optional<QStringList> commandStart(const QString &program)
{
    // xfce4-terminal's and mate-terminal's "-e" take the command as one string, which a
    // path with a space would break: their "-x" takes the rest of the arguments as they are.
    static const QHash<QString, QStringList> &runs = *new QHash<QString, QStringList>{
        {QStringLiteral("gnome-terminal"), {QStringLiteral("--")}},
        {QStringLiteral("kgx"), {QStringLiteral("--")}},
        {QStringLiteral("konsole"), {QStringLiteral("-e")}},
        {QStringLiteral("xfce4-terminal"), {QStringLiteral("-x")}},
        {QStringLiteral("mate-terminal"), {QStringLiteral("-x")}},
        {QStringLiteral("lxterminal"), {QStringLiteral("-e")}},
        {QStringLiteral("ghostty"), {QStringLiteral("-e")}},
        {QStringLiteral("kitty"), {}},
        {QStringLiteral("alacritty"), {QStringLiteral("-e")}},
        {QStringLiteral("foot"), {}},
        {QStringLiteral("wezterm"), {QStringLiteral("start"), QStringLiteral("--")}},
        {QStringLiteral("tilix"), {QStringLiteral("-e")}},
        {QStringLiteral("terminator"), {QStringLiteral("-x")}},
        {QStringLiteral("xterm"), {QStringLiteral("-e")}},
        {QStringLiteral("x-terminal-emulator"), {QStringLiteral("-e")}},
    };
    const auto found = runs.constFind(QFileInfo(program).fileName());
    if (found == runs.constEnd())
        return std::nullopt;
    return *found;
}

}
