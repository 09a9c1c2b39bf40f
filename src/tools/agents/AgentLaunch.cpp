#include "tools/agents/AgentLaunch.h"


#include <QCoreApplication>
#include <QFileInfo>

namespace AgentLaunch {

QString shellQuoted(const QString &text)
{
    QString inner = text;
    inner.replace(QLatin1String("'"), QLatin1String("'\\''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

QString script(AgentKind agent, const QString &commandFile)
{
    const QString command = Agents::command(agent);
    QStringList lines;
    if (!commandFile.isEmpty())
        lines << QStringLiteral("export PATH=") + shellQuoted(QFileInfo(commandFile).path()) + QStringLiteral(":\"$PATH\"");
    lines << QStringLiteral("if command -v ") + command + QStringLiteral(" >/dev/null 2>&1; then exec ") + command +
                 QStringLiteral("; fi");
    //: Printed in the terminal when an AI agent's command isn't found; the value is the agent's name (Claude Code, Codex…)
    const QString missing = 
        QCoreApplication::translate("AgentLaunch", "%1 isn't installed as a command on this computer, so it didn't start.")
            .arg(Agents::name(agent));
    //: Printed in the terminal under the line saying the agent isn't installed; the value is a web address
    const QString how = QCoreApplication::translate("AgentLaunch", "How to install it: %1")
                            .arg(Agents::installPage(agent).toString(QUrl::FullyEncoded));
    lines << QStringLiteral("printf '%s\\n' ") + shellQuoted(missing);
    lines << QStringLiteral("printf '%s\\n' ") + shellQuoted(how);
    lines << QStringLiteral("exec \"${SHELL:-/bin/sh}\" -l");
    return lines.join(QLatin1Char('\n'));
}

QString scriptIn(AgentKind agent, const QString &folder, const QString &commandFile)
{
    return QStringLiteral("cd -- ") + shellQuoted(folder) + QStringLiteral(" || exit 1\n") + script(agent, commandFile);
}

QStringList shellCommand(AgentKind agent, const QString &folder, const QString &commandFile)
{
    return {QStringLiteral("/bin/sh"), QStringLiteral("-lc"), scriptIn(agent, folder, commandFile)};
}

}
