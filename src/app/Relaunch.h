#pragma once

#include <QStringList>

#include <functional>

// Starting the program again (after a change that needs a fresh start): the running
// program stops taking later launches, starts its own executable again and quits. (Moving
// the program into an applications folder first does not exist here: programs are
// installed by the package manager.)
namespace Relaunch {

// Called before the new program starts, so that it does not hand itself over to this one.
void setReleaseInstance(std::function<void()> release);
// Starts the program again with `arguments` and quits; false (the program keeps running)
// when it cannot be started.
bool relaunch(const QStringList &arguments = {});

}
