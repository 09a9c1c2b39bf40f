#pragma once

#include "tools/usage/DevServers.h"

#include <functional>

class QObject;
class QThreadPool;

namespace DevServers {

// Stops a server as the card's Stop asks, every wait on the program's clock: SIGINT (see
// Stop::begin), then after Stop::kInterruptSeconds SIGTERM to the server alone, then after
// Stop::kTerminateSeconds the answer; sooner as soon as the server ends. Each step that reads
// /proc or signals runs on `pool`; `done` runs on the main thread with whether the server no
// longer listens, once, never after `context` went. Main thread.
void stopServer(const DevServer &server, QThreadPool *pool, QObject *context, std::function<void(bool stopped)> done);

}
