#include "app/Relaunch.h"

#include <QCoreApplication>
#include <QProcess>

namespace Relaunch {

namespace {
std::function<void()> &releaseHook()
{
    static std::function<void()> hook;
    return hook;
}
}

void setReleaseInstance(std::function<void()> release)
{
    releaseHook() = std::move(release);
}

bool relaunch(const QStringList &arguments)
{
    if (releaseHook()) {
        releaseHook()();
        releaseHook() = nullptr;
    }
    if (!QProcess::startDetached(QCoreApplication::applicationFilePath(), arguments))
        return false;
    QCoreApplication::quit();
    return true;
}

}
