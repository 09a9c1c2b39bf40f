#pragma once

#include <QStringList>

#include <functional>

// Starting the program again (after a change that needs a fresh start): the running
// program starts its own executable again, then stops taking later launches and quits.
// It keeps listening until the new program has started, so a launch meanwhile never
// becomes a second program; the new program knows the old one by its process id and waits
// for it to stop listening instead of handing itself over. (Moving the program into an
// applications folder first does not exist here: programs are installed by the package
// manager.)
namespace Relaunch {

// Starts `program` with `arguments`, the environment carrying `variable`=`value`; true once
// it has started. Tests replace it.
using Starter = std::function<bool(const QString &program, const QStringList &arguments, const QByteArray &variable,
                                   const QString &value)>;

// Called once the new program has started, so that it does not hand itself over to this one.
void setReleaseInstance(std::function<void()> release);
void setStarter(Starter starter);
// Starts the program again with `arguments` and quits; false (the program keeps running
// and keeps listening) when it cannot be started.
bool relaunch(const QStringList &arguments = {});

}
