/*
 * Starts the program's own executable with this process's id in its environment, and only then
 * runs the release hook and quits. The starter and the hook live in function-local statics, so
 * both can be replaced at run time.
 */
#include "app/Relaunch.h"

#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

namespace Relaunch {

namespace {

std::function<void()> &releaseHook()
{
    static std::function<void()> hook;
    return hook;
}

bool startDetached(const QString &program, const QStringList &arguments, const QByteArray &variable,
                   const QString &value)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // setProcessEnvironment() replaces the whole environment, so the copy starts from the current
    // one.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(variable), value);
    process.setProcessEnvironment(environment);
    return process.startDetached();
}

Starter &starter()
{
    static Starter start = startDetached;
    return start;
}

}

void setReleaseInstance(std::function<void()> release)
{
    releaseHook() = std::move(release);
}

void setStarter(Starter start)
{
    // An empty starter brings the real one back.
    starter() = start ? std::move(start) : Starter(startDetached);
}

bool relaunch(const QStringList &arguments)
{
    if (!starter()(QCoreApplication::applicationFilePath(), arguments, QByteArray(SingleInstance::kReplacesVariable),
                   QString::number(QCoreApplication::applicationPid())))
        return false;
    // A failed start returns before this, so the hook is still there for the next try.
    if (releaseHook()) {
        releaseHook()();
        releaseHook() = nullptr;
    }
    QCoreApplication::quit();
    return true;
}

}
